// A table of records of one kind kept per window (handles are never reused).
#pragma once

#include "platform/shared_table.h"
#include "platform/types.h"

namespace platform::win {

template <typename Record>
using WindowRecords = SharedTable<HWND, Record>;

}  // namespace platform::win
