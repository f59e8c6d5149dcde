#include "platform/stddlg/dialog_support.h"

#include "platform/win/win.h"

namespace platform::stddlg {

ControlTemplate Control(const char* cls, uint16_t id, const char* text, int32_t x, int32_t y, int32_t cx,
                        int32_t cy, std::vector<std::string> styles) {
    ControlTemplate control;
    control.className = cls;
    control.id = id;
    control.text = text;
    control.x = x;
    control.y = y;
    control.cx = cx;
    control.cy = cy;
    control.styles = std::move(styles);
    return control;
}

void CenterOnDesktop(HWND dialog) {
    SWP position{};
    QueryWindowPos(dialog, &position);
    const int32_t x = (QuerySystemValue(SV_CXSCREEN) - position.cx) / 2;
    const int32_t y = (QuerySystemValue(SV_CYSCREEN) - position.cy) / 2;
    SetWindowPos(dialog, 0, x, y, 0, 0, SWP_MOVE);
}

}  // namespace platform::stddlg
