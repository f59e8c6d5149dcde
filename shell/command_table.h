// The command table: every command id the dispatcher handles and the handler it runs.
#pragma once

#include <span>

#include "shell/command_dispatcher.h"

namespace shell {

std::span<const CommandEntry> CommandTable();

}  // namespace shell
