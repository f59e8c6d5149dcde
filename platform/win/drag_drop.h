// Direct manipulation between the windows of this program: a drag started by a window of the
// calling thread, the windows under the pointer asked whether they take it (on their own
// threads), the drag pointer shown meanwhile, and a drop on the window that said yes.
#pragma once

#include <cstdint>

#include "platform/types.h"
#include "platform/win/input.h"
#include "platform/win/messages.h"

namespace platform {

// Operations: what a drop would do.
constexpr uint16_t DO_COPY = 0x0010;
constexpr uint16_t DO_MOVE = 0x0020;
constexpr uint16_t DO_DEFAULT = 0xBFFE;  // the user held no key that chooses one
constexpr uint16_t DO_UNKNOWN = 0xBFFF;  // the target's own operation

// Indicators in the low word of the answer to DM_DRAGOVER; the high word is the operation.
constexpr uint16_t DOR_NODROP = 0;     // not here, not now
constexpr uint16_t DOR_DROP = 1;       // a drop here is taken
constexpr uint16_t DOR_NODROPOP = 2;   // not with this operation
constexpr uint16_t DOR_NEVERDROP = 3;  // never in this window: it is not asked again until left

constexpr size_t kDragTextBytes = 260;

struct DRAGITEM {
    HWND hwndItem;       // the window the item comes from
    uintptr_t ulItemID;  // the source's own value
    char type[kDragTextBytes];
    char rendering[kDragTextBytes];
    char containerName[kDragTextBytes];
    char sourceName[kDragTextBytes];
    char targetName[kDragTextBytes];
    uint16_t fsControl;
    uint16_t fsSupportedOps;
};

// The drag, shared by source and targets (one address space). The items follow the record.
struct DRAGINFO {
    HWND hwndSource;       // set by Drag
    uint16_t usOperation;  // set by Drag: DO_DEFAULT
    POINTL ptlPointer;     // set by Drag: the pointer on the desktop at the last message
    uint32_t cditem;
};

// The image shown at the pointer while a drop is possible: a pointer's image drawn with its
// lower-left corner at the hot spot plus the offset.
struct DRAGIMAGE {
    HPOINTER pointer;
    int32_t cxOffset;
    int32_t cyOffset;
};

// The most items one drag carries.
constexpr uint32_t kMostDragItems = 1024;

// ---- Messages to targets (mp1 the DRAGINFO) ------------------------------------------------------

// The pointer moved over the window during a drag; mp2 the pointer on the desktop (PointParam).
// Answers MakeParam(indicator, operation). Default processing answers DOR_NODROP.
constexpr uint32_t DM_DRAGOVER = 0x0320;
// The drag left the window, or ended without a drop on it.
constexpr uint32_t DM_DRAGLEAVE = 0x0321;
// The items were dropped on the window, which last answered DOR_DROP. The source frees the
// record once the answer is back: a target that needs it later copies what it needs.
constexpr uint32_t DM_DROP = 0x0322;

// A record for that many items, zeroed; null when memory for it cannot be had (or for 0 items,
// or more than kMostDragItems).
DRAGINFO* AllocDragInfo(uint32_t items);
bool FreeDragInfo(DRAGINFO* info);
// Item index of the record, or null.
DRAGITEM* QueryDragItem(DRAGINFO* info, uint32_t index);

// Runs the drag from source, a window of the calling thread, until button 2 comes up (a drop
// when the window under the pointer last answered DOR_DROP) or Escape cancels. Meanwhile the
// source holds the pointer capture, other messages of the thread are handled as usual, and
// the pointer shows the image (image null: the arrow) where a drop is possible and the
// not-allowed pointer elsewhere; capture and pointer are restored afterwards. Returns the
// window dropped on, 0 when there was no drop or the arguments are wrong.
HWND Drag(HWND source, DRAGINFO* info, const DRAGIMAGE* image);

}  // namespace platform
