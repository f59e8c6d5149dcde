// The button class: push buttons, check boxes and radio buttons.
#include "platform/win/controls/button.h"

#include <algorithm>
#include <vector>

#include "platform/win/controls/control_support.h"
#include "platform/win/dialogs.h"

namespace platform {
namespace {

using namespace controls;

// ButtonProc attaches a Button record to the window at WM_CREATE, frees it at WM_DESTROY and hands
// other messages to HandleButtonMessage with that record. Clicks by pointer, Space or message all
// end in Act, which posts a command or help request for a push button and otherwise updates the
// check state and notifies the owner. Pressed and checked changes go through SetShown, which only
// invalidates the window; WM_PAINT later draws from the record. Radio buttons reach their siblings
// by messages, never through each other's records.
struct Button {
    bool checked = false;
    bool hilite = false;
    bool tracking = false;   // button 1 went down on it and the capture is held
    bool spaceDown = false;  // Space went down while it had the focus
    bool isDefault = false;
};

constexpr int32_t kMarkSize = 12;  // the check box's box and the radio button's circle
constexpr int32_t kTextGap = 4;

uint32_t KindOf(HWND hwnd) {
    return QueryWindowStyle(hwnd) & BS_PRIMARYSTYLES;
}
bool IsPushButton(HWND hwnd) {
    return KindOf(hwnd) == BS_PUSHBUTTON;
}
bool IsRadio(HWND hwnd) {
    return KindOf(hwnd) == BS_RADIOBUTTON || KindOf(hwnd) == BS_AUTORADIOBUTTON;
}

// Sets a state the button shows (pressed or checked), repainting it when the state changes.
void SetShown(HWND hwnd, bool& state, bool on) {
    // Pointer moves during a press call this repeatedly, so an unchanged state must not cause a
    // repaint.
    if (state == on) return;
    state = on;
    InvalidateRect(hwnd, nullptr, false);
}

// The siblings of the window's group in template order. Controls stand in that order from the
// bottom of the z-order up, so a group runs upward from its WS_GROUP member.
std::vector<HWND> GroupOf(HWND hwnd) {
    HWND first = hwnd;
    // Walks back until a WS_GROUP member or the last sibling. With A (WS_GROUP), B, C, D
    // (WS_GROUP) in template order, starting at C stops at A; the second loop then adds B and C
    // and stops before D.
    for (HWND earlier = QueryWindow(first, QW_NEXT);
         (QueryWindowStyle(first) & WS_GROUP) == 0 && earlier != 0; earlier = QueryWindow(first, QW_NEXT)) {
        first = earlier;
    }
    std::vector<HWND> group{first};
    for (HWND later = QueryWindow(first, QW_PREV); later != 0 && (QueryWindowStyle(later) & WS_GROUP) == 0;
         later = QueryWindow(later, QW_PREV)) {
        group.push_back(later);
    }
    return group;
}

std::vector<HWND> RadiosOfGroup(HWND hwnd) {
    std::vector<HWND> radios;
    for (HWND member : GroupOf(hwnd)) {
        // Each member is asked what it is, so the group may mix in other controls, and they are
        // left out.
        if (SendMessage(member, WM_QUERYDLGCODE, 0, 0) & DLGC_RADIOBUTTON) radios.push_back(member);
    }
    return radios;
}

// The index counts radio buttons only: in a group of one other control and two radio buttons, the
// second of them checked, the result is 1. With none checked it is -1.
MRESULT CheckIndexOfGroup(HWND hwnd) {
    const std::vector<HWND> radios = RadiosOfGroup(hwnd);
    for (size_t i = 0; i < radios.size(); ++i) {
        if (SendMessage(radios[i], BM_QUERYCHECK, 0, 0) != 0) return i;
    }
    return static_cast<MRESULT>(-1);
}

// What a click does: the command or help of a push button, the state change and notice of the
// others.
void Act(HWND hwnd, Button& b, bool byPointer) {
    const uint32_t style = QueryWindowStyle(hwnd);
    switch (style & BS_PRIMARYSTYLES) {
        case BS_PUSHBUTTON:
            PostToOwner(hwnd, (style & BS_HELP) ? WM_HELP : WM_COMMAND,
                        MakeParam(CMDSRC_PUSHBUTTON, byPointer));
            return;
        case BS_AUTOCHECKBOX:
            SetShown(hwnd, b.checked, !b.checked);
            break;
        case BS_AUTORADIOBUTTON:
            // The siblings are cleared by BM_SETCHECK, which repaints them without a BN_CLICKED of
            // their own. Clicking a button that is already checked leaves it checked but still
            // notifies the owner.
            for (HWND other : RadiosOfGroup(hwnd)) {
                if (other != hwnd) SendMessage(other, BM_SETCHECK, 0, 0);
            }
            SetShown(hwnd, b.checked, true);
            break;
        // BS_CHECKBOX and BS_RADIOBUTTON do not change by themselves: the owner gets BN_CLICKED
        // and sets the check with BM_SETCHECK.
        default:
            break;
    }
    NotifyOwner(hwnd, BN_CLICKED);
}

uint32_t TextFlags(HWND hwnd, uint32_t placing) {
    return placing | DT_VCENTER | DT_MNEMONIC | (IsWindowEnabled(hwnd) ? 0 : DT_HALFTONE);
}

void PaintPushButton(HWND hwnd, const Button& b, HPS ps, RECTL r) {
    FillLookRect(ps, r, BackgroundOf(hwnd, SYSCLR_BUTTONMIDDLE));
    if (b.isDefault) {
        DrawOutline(ps, r, QuerySystemColor(SYSCLR_WINDOWFRAME));
        // The default frame takes one pel on each side, so the bevel, text and focus rectangle
        // move inside it.
        r = RECTL{r.xLeft + 1, r.yBottom + 1, r.xRight - 1, r.yTop - 1};
    }
    DrawBevel(ps, r, 2, !b.hilite);
    const int32_t shift = b.hilite ? 1 : 0;
    // A pressed button shifts its text one pel right and, as y grows upward, one pel down. For a
    // pressed 80 by 24 button at the origin without the default frame, the text rectangle is (3,
    // 1) to (79, 21).
    const RECTL text{r.xLeft + 2 + shift, r.yBottom + 2 - shift, r.xRight - 2 + shift, r.yTop - 2 - shift};
    DrawLookText(ps, TextOf(hwnd).c_str(), text, ForegroundOf(hwnd, SYSCLR_WINDOWTEXT),
                 TextFlags(hwnd, DT_CENTER));
    if (HasFocus(hwnd)) DrawFocusRect(ps, RECTL{r.xLeft + 3, r.yBottom + 3, r.xRight - 3, r.yTop - 3});
}

void DrawCheckMark(HPS ps, const RECTL& box, RGBColor color) {
    SetColor(ps, static_cast<int32_t>(color));
    // Two passes, the second one pel higher, thicken the stroke. In a 12-pel box at the origin the
    // first runs from (2, 6) down to (5, 3) and up to (9, 9).
    for (int32_t thick = 0; thick < 2; ++thick) {
        const POINTL start{box.xLeft + 2, box.yBottom + 6 + thick};
        const POINTL points[] = {{box.xLeft + 5, box.yBottom + 3 + thick},
                                 {box.xRight - 3, box.yTop - 3 + thick}};
        Move(ps, &start);
        PolyLine(ps, 2, points);
    }
}

void DrawCircle(HPS ps, POINTL centre, int32_t radius, RGBColor color, int32_t control) {
    // Equal axes and no shear make the arc a circle, and the multiplier of 1 in FullArc keeps its
    // radius as given.
    const ARCPARAMS arc{radius, radius, 0, 0};
    SetColor(ps, static_cast<int32_t>(color));
    SetArcParams(ps, &arc);
    Move(ps, &centre);
    FullArc(ps, control, MAKEFIXED(1, 0));
}

void DrawMark(HWND hwnd, const Button& b, HPS ps, const RECTL& box, RGBColor ink) {
    const RGBColor face = QuerySystemColor(b.hilite ? SYSCLR_BUTTONMIDDLE : SYSCLR_WINDOW);
    const RGBColor edge = QuerySystemColor(SYSCLR_WINDOWFRAME);
    if (!IsRadio(hwnd)) {
        FillLookRect(ps, box, face);
        DrawOutline(ps, box, edge);
        if (b.checked) DrawCheckMark(ps, box, ink);
        return;
    }
    // A 12-pel box gives a radius of 6 and a checked dot of radius 3. The face is filled first so
    // that it does not cover the edge.
    const int32_t radius = (box.xRight - box.xLeft) / 2;
    const POINTL centre{box.xLeft + radius, box.yBottom + radius};
    DrawCircle(ps, centre, radius, face, DRO_FILL);
    DrawCircle(ps, centre, radius, edge, DRO_OUTLINE);
    if (b.checked) DrawCircle(ps, centre, radius - 3, ink, DRO_OUTLINEFILL);
}

void PaintMarkButton(HWND hwnd, const Button& b, HPS ps, const RECTL& r) {
    FillLookRect(ps, r, BackgroundOf(hwnd, SYSCLR_DIALOGBACKGROUND));
    // A control lower than kMarkSize shrinks its mark to fit. At a height of 20 the mark is 12
    // pels and sits from y 4 to 16, and the text starts 16 pels from the left edge.
    const int32_t size = std::min(kMarkSize, r.yTop - r.yBottom);
    const int32_t bottom = (r.yBottom + r.yTop - size) / 2;
    const RGBColor ink = ForegroundOf(hwnd, SYSCLR_WINDOWTEXT);
    DrawMark(hwnd, b, ps, RECTL{r.xLeft, bottom, r.xLeft + size, bottom + size}, ink);
    const std::string text = TextOf(hwnd);
    const RECTL place{r.xLeft + size + kTextGap, r.yBottom, r.xRight, r.yTop};
    DrawLookText(ps, text.c_str(), place, ink, TextFlags(hwnd, DT_LEFT));
    // The focus rectangle hugs the text, not the whole control, and is cut off at the right edge;
    // a button without text shows none.
    if (HasFocus(hwnd) && !text.empty()) {
        const int32_t right = std::min(r.xRight, place.xLeft + MeasureLookText(ps, text.c_str(), true) + 2);
        DrawFocusRect(ps, RECTL{place.xLeft - 2, r.yBottom, right, r.yTop});
    }
}

MRESULT DialogCode(HWND hwnd, const Button& b) {
    switch (KindOf(hwnd)) {
        case BS_PUSHBUTTON:
            return DLGC_BUTTON | DLGC_PUSHBUTTON | (b.isDefault ? DLGC_DEFAULT : 0);
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
            return DLGC_BUTTON | DLGC_CHECKBOX;
        // Both radio kinds land here. RadiosOfGroup relies on this answer to find them.
        default:
            return DLGC_BUTTON | DLGC_RADIOBUTTON;
    }
}

bool IsSpace(MPARAM mp2) {
    // Either the virtual key or the character is enough to count as Space.
    return HighWord(mp2) == VK_SPACE || LowWord(mp2) == ' ';
}

MRESULT HandleKey(HWND hwnd, Button& b, MPARAM mp1, MPARAM mp2) {
    if (!IsSpace(mp2)) return DefaultWindowProc(hwnd, WM_CHAR, mp1, mp2);
    if ((LowWord(mp1) & KC_KEYUP) == 0) {
        b.spaceDown = true;
        SetShown(hwnd, b.hilite, true);
    } else if (b.spaceDown) {
        b.spaceDown = false;
        SetShown(hwnd, b.hilite, false);
        Act(hwnd, b, false);
    }
    return 1;
}

MRESULT HandlePointer(HWND hwnd, Button& b, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_BUTTON1DBLCLK:
            // A double click on a check box or radio button only notifies and starts no tracking,
            // so the release after it is ignored and the box toggles once. A push button falls
            // through and treats it as a new press, so two quick clicks give two commands.
            if (!IsPushButton(hwnd)) {
                NotifyOwner(hwnd, BN_DBLCLICKED);
                return 1;
            }
            [[fallthrough]];
        case WM_BUTTON1DOWN:
            if ((QueryWindowStyle(hwnd) & BS_NOPOINTERFOCUS) == 0) SetFocus(hwnd);
            // With the capture held, moves and the release arrive even when the pointer has left
            // the button, so the press can be ended properly.
            SetCapture(hwnd);
            b.tracking = true;
            SetShown(hwnd, b.hilite, true);
            return 1;
        case WM_MOUSEMOVE:
            // Dragging off the button shows it released and dragging back shows it pressed again,
            // while tracking goes on.
            if (b.tracking) SetShown(hwnd, b.hilite, PointInRect(RectOf(hwnd), ParamPoint(mp1)));
            return DefaultWindowProc(hwnd, msg, mp1, mp2);
        default:  // WM_BUTTON1UP
            if (!b.tracking) return 1;
            b.tracking = false;
            SetCapture(0);
            SetShown(hwnd, b.hilite, false);
            // A release outside the button cancels the click.
            if (PointInRect(RectOf(hwnd), ParamPoint(mp1))) Act(hwnd, b, true);
            return 1;
    }
}

MRESULT HandleButtonMessage(HWND hwnd, Button& b, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_PAINT:
            PaintControl(hwnd, [&](HPS ps, const RECTL& r) {
                if (IsPushButton(hwnd)) {
                    PaintPushButton(hwnd, b, ps, r);
                } else {
                    PaintMarkButton(hwnd, b, ps, r);
                }
            });
            return 0;
        case WM_BUTTON1DOWN:
        case WM_BUTTON1UP:
        case WM_BUTTON1DBLCLK:
        case WM_MOUSEMOVE:
            return HandlePointer(hwnd, b, msg, mp1, mp2);
        case WM_CHAR:
            return HandleKey(hwnd, b, mp1, mp2);
        case WM_SETFOCUS:
            // Painting asks HasFocus for the focus rectangle, so a focus change needs a repaint.
            InvalidateRect(hwnd, nullptr, false);
            return 0;
        case BM_CLICK:
        case WM_PRESSCONTROL:
            // A disabled button ignores both messages, and the 0 tells the sender of
            // WM_PRESSCONTROL that nothing was pressed.
            if (!IsWindowEnabled(hwnd)) return 0;
            Act(hwnd, b, false);
            return msg == WM_PRESSCONTROL ? 1 : 0;
        case BM_QUERYCHECK:
            return b.checked ? 1 : 0;
        case BM_SETCHECK: {
            const bool was = b.checked;
            // Setting the check sends no notice to the owner, and a push button ignores it. The
            // answer is the state before the call.
            if (!IsPushButton(hwnd)) SetShown(hwnd, b.checked, mp1 != 0);
            return was ? 1 : 0;
        }
        case BM_QUERYCHECKINDEX:
            return CheckIndexOfGroup(hwnd);
        case BM_QUERYHILITE:
            return b.hilite ? 1 : 0;
        case BM_SETHILITE: {
            const bool was = b.hilite;
            SetShown(hwnd, b.hilite, mp1 != 0);
            return was ? 1 : 0;
        }
        case BM_SETDEFAULT:
            // Only a push button can become the default; for the other kinds the flag stays false
            // whatever mp1 says.
            b.isDefault = mp1 != 0 && IsPushButton(hwnd);
            InvalidateRect(hwnd, nullptr, false);
            return 1;
        case WM_QUERYDLGCODE:
            return DialogCode(hwnd, b);
        default:
            return DefaultControlProc(hwnd, msg, mp1, mp2);
    }
}

MRESULT ButtonProc(HWND hwnd, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_CREATE) {
        CreateState<Button>(hwnd)->isDefault = IsPushButton(hwnd) && (QueryWindowStyle(hwnd) & BS_DEFAULT);
        return 0;
    }
    if (msg == WM_DESTROY) {
        // Gives up the capture if the button is destroyed in the middle of a press, so it does not
        // stay with a window that is gone.
        if (QueryCapture() == hwnd) SetCapture(0);
        DestroyState<Button>(hwnd);
        return 0;
    }
    Button* b = StateOf<Button>(hwnd);
    // A message that finds no record gets the default handling, so the handlers can take the
    // Button by reference.
    return b ? HandleButtonMessage(hwnd, *b, msg, mp1, mp2) : DefaultWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace

// The result is that of the class registration alone.
bool RegisterButtonClass() {
    RegisterStyleWords({{"BS_PUSHBUTTON", BS_PUSHBUTTON},
                        {"BS_CHECKBOX", BS_CHECKBOX},
                        {"BS_AUTOCHECKBOX", BS_AUTOCHECKBOX},
                        {"BS_RADIOBUTTON", BS_RADIOBUTTON},
                        {"BS_AUTORADIOBUTTON", BS_AUTORADIOBUTTON},
                        {"BS_HELP", BS_HELP},
                        {"BS_DEFAULT", BS_DEFAULT},
                        {"BS_NOPOINTERFOCUS", BS_NOPOINTERFOCUS}});
    return RegisterClass(kButtonClass, ButtonProc, 0, 4);
}

}  // namespace platform
