// The window a dialog lives in: a frame with the dialog border, title bar and system menu its
// template asks for, sized so that the template's area lies inside them.
#include "platform/win/dialogs/dialog_internal.h"
#include "platform/win/frames.h"

namespace platform::dialogs {

HWND CreateDialogFrame(HWND parent, HWND owner, const char* title, uint32_t frameFlags, int32_t x, int32_t y,
                       int32_t cx, int32_t cy, uint16_t id) {
    const HWND frame =
        CreateStdWindow(parent, WS_CLIPCHILDREN, frameFlags, nullptr, title, 0, 0, 0, nullptr, id);
    if (frame == 0) return 0;
    SetOwner(frame, owner);
    RECTL outer{0, 0, cx, cy};
    CalcFrameRect(frame, &outer, false);
    SetWindowPos(frame, 0, x, y, outer.xRight - outer.xLeft, outer.yTop - outer.yBottom, SWP_MOVE | SWP_SIZE);
    return frame;
}

POINTL DialogAreaOrigin(HWND dialog) {
    RECTL area{};
    QueryWindowRect(dialog, &area);
    CalcFrameRect(dialog, &area, true);
    return POINTL{area.xLeft, area.yBottom};
}

}  // namespace platform::dialogs
