// The minimise, maximise (restore while maximised) and close buttons at the right of the title
// row. A button acts when button 1 is released over it: WM_SYSCOMMAND to the frame.
#include <vector>

#include "platform/win/frames/frame_internal.h"

namespace platform::frames {
namespace {

// Draws a frame's window buttons and turns clicks on them into system commands. Buttons works out
// the list anew from the owner frame's flags and style, and painting, hit test and command all
// index that list, so a button's place and its meaning agree. MinMaxProc keeps the pressed button
// in a window word and holds the capture from press to release.
constexpr int32_t kPressedWord = 0;  // 1 + the index of the pressed button, 0 for none

// The order is the order on screen from the left. With all three flags a maximised frame gives
// SC_MINIMIZE, SC_RESTORE, SC_CLOSE; with FCF_SYSMENU alone, close has index 0.
std::vector<uint16_t> Buttons(HWND control) {
    const HWND frame = QueryWindow(control, QW_OWNER);
    const uint32_t flags = QueryFrameFlags(frame);
    const bool maximized = (QueryWindowStyle(frame) & WS_MAXIMIZED) != 0;
    std::vector<uint16_t> buttons;
    if (flags & FCF_MINBUTTON) buttons.push_back(SC_MINIMIZE);
    if (flags & FCF_MAXBUTTON) buttons.push_back(maximized ? SC_RESTORE : SC_MAXIMIZE);
    if (flags & FCF_SYSMENU) buttons.push_back(SC_CLOSE);
    return buttons;
}

RECTL ButtonRect(HWND control, size_t index) {
    RECTL r{};
    QueryWindowRect(control, &r);
    const int32_t x = static_cast<int32_t>(index) * kTitleBarHeight;
    return RECTL{x, 0, x + kTitleBarHeight, r.yTop};
}

void DrawGlyph(HPS ps, uint16_t command, const RECTL& r, RGBColor color) {
    // For a button from 0 to 20, l is 5 and rt is 14, which leaves a glyph 9 wide.
    const int32_t l = r.xLeft + 5, b = r.yBottom + 5, rt = r.xRight - 6, t = r.yTop - 6;
    switch (command) {
        case SC_MINIMIZE:
            FillLookRect(ps, RECTL{l, b, rt, b + 2}, color);
            break;
        case SC_MAXIMIZE:
            DrawOutline(ps, RECTL{l, b, rt, t}, color);
            FillLookRect(ps, RECTL{l, t - 2, rt, t}, color);
            break;
        case SC_RESTORE:
            DrawOutline(ps, RECTL{l + 3, b + 3, rt, t}, color);
            DrawOutline(ps, RECTL{l, b, rt - 3, t - 3}, color);
            break;
        default:  // close: a cross
            SetColor(ps, static_cast<int32_t>(color));
            // The second pass, one pixel to the right, thickens both strokes.
            for (int32_t i = 0; i < 2; ++i) {
                POINTL a{l + i, b}, c{rt - 1 + i, t - 1}, d{l + i, t - 1}, e{rt - 1 + i, b};
                Move(ps, &a);
                Line(ps, &c);
                Move(ps, &d);
                Line(ps, &e);
            }
            break;
    }
}

void PaintButtons(HWND control) {
    HPS ps = BeginPaint(control, nullptr);
    if (ps == 0) return;
    PrepareControlPS(ps, control);
    const std::vector<uint16_t> buttons = Buttons(control);
    const uint32_t pressed = QueryWindowULong(control, kPressedWord);
    RECTL all{};
    QueryWindowRect(control, &all);
    FillLookRect(ps, all, QuerySystemColor(SYSCLR_BUTTONMIDDLE));
    for (size_t i = 0; i < buttons.size(); ++i) {
        const RECTL r = ButtonRect(control, i);
        // The window word counts from 1, so 0 matches no button and none is drawn pressed.
        DrawBevel(ps, r, 1, pressed != i + 1);
        DrawGlyph(ps, buttons[i], r, QuerySystemColor(SYSCLR_WINDOWTEXT));
    }
    EndPaint(ps);
}

// 1 + the index of the button under a point, 0 for none.
uint32_t ButtonAt(HWND control, MPARAM mp1) {
    const POINTL p = ParamPoint(mp1);
    const size_t count = Buttons(control).size();
    for (size_t i = 0; i < count; ++i) {
        if (PointInRect(ButtonRect(control, i), p)) return static_cast<uint32_t>(i + 1);
    }
    return 0;
}

void SetPressed(HWND control, uint32_t pressed) {
    SetWindowULong(control, kPressedWord, pressed);
    InvalidateRect(control, nullptr, false);
}

MRESULT MinMaxProc(HWND control, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_PAINT:
            PaintButtons(control);
            return 0;
        case WM_BUTTON1DOWN:
            // A press beside the buttons stores 0, and its release then does nothing. The capture
            // brings the release here even when the pointer has left the control.
            SetPressed(control, ButtonAt(control, mp1));
            SetCapture(control);
            return 1;
        case WM_BUTTON1UP: {
            // Read before SetPressed clears it.
            const uint32_t pressed = QueryWindowULong(control, kPressedWord);
            if (QueryCapture() == control) SetCapture(NULLHANDLE);
            SetPressed(control, 0);
            const std::vector<uint16_t> buttons = Buttons(control);
            // Releasing over another button or outside cancels the click. The test for 0 matters:
            // a press and a release that both miss would compare equal, and pressed - 1 would wrap
            // round.
            if (pressed != 0 && pressed == ButtonAt(control, mp1)) {
                // Posted, so this handler is done with the control before the frame acts on the
                // command.
                PostMessage(QueryWindow(control, QW_OWNER), WM_SYSCOMMAND, buttons[pressed - 1], 0);
            }
            return 1;
        }
        default:
            return DefaultWindowProc(control, msg, mp1, mp2);
    }
}

}  // namespace

void RegisterMinMaxClass() {
    // The 4 extra bytes hold the word at kPressedWord.
    RegisterClass(kMinMaxClass, MinMaxProc, CS_SYNCPAINT, 4);
}

}  // namespace platform::frames
