// The engine-wide list of row pairs being coded, guarded by the busy-list mutex.
#pragma once

#include <cstdint>

#include "engine/engine.h"
#include "platform/sys/sys.h"

namespace engine {

// Start-up creates the busy-list mutex (stored also in the caller's handle); exit closes it.
int CreateRowCodecMutex(platform::HSEM* handle);
int CloseRowCodecMutex();

// Waits (yielding) while another thread codes the record, then marks it busy.
void ClaimRowPair(const CompressedRowPair* pair);
void ReleaseRowPair(const CompressedRowPair* pair);

// Entries of the list: 0 before the first claim, then 10, growing by 10.
int32_t QueryRowPairBusyListCapacity();
// Frees the list; only the main context's destruction at shutdown calls it.
void ReleaseRowPairBusyList();

}  // namespace engine
