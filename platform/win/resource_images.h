// Bitmaps, pointers and icons made from a module's resources.
#pragma once

#include <cstdint>

#include "platform/gpi/gpi.h"
#include "platform/sys/sys.h"
#include "platform/win/input.h"

namespace platform {

// A bitmap of resource id of module (0: the program), in the resource's own depth with its colour
// table; 0 when there is no such resource or it cannot be made.
HBITMAP LoadBitmap(HMODULE module, uint32_t id);
// A pointer (with its hot spot) or an icon of the module's resources; 0 when missing.
HPOINTER LoadPointer(HMODULE module, uint32_t id);
HPOINTER LoadIcon(HMODULE module, uint32_t id);

}  // namespace platform
