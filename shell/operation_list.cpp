/*
 * Holds the shared call table, empty until start-up fills it.
 */
#include "shell/operation_list.h"

namespace shell {

OperationListCalls gOperationList{};

}  // namespace shell
