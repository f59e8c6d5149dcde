// The clipboard of this process: one store that every thread shares, opened by one thread at a
// time. It holds bitmaps; a bitmap put on it belongs to it from then on and is deleted when the
// clipboard is emptied or the bitmap replaced. Other programs' clipboards are out of its reach.
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace platform {

using HAB = uint32_t;

// Clipboard formats.
constexpr uint32_t CF_BITMAP = 2;  // the data is an HBITMAP

// Opens the clipboard for the calling thread, waiting while another thread has it open. False
// when the calling thread has it open already.
bool OpenClipboard(HAB anchor);
// Closes it; false when the calling thread does not have it open.
bool CloseClipboard(HAB anchor);
// Deletes everything on it. Only while the calling thread has it open.
bool EmptyClipboard(HAB anchor);
// Puts data of a format on it, replacing (and deleting) what that format held. Only while the
// calling thread has it open; CF_BITMAP only, with a bitmap that exists.
bool SetClipboardData(HAB anchor, uintptr_t data, uint32_t format);
// The data of a format, or 0 when there is none or the calling thread does not have it open.
// The clipboard keeps it.
uintptr_t QueryClipboardData(HAB anchor, uint32_t format);

}  // namespace platform
