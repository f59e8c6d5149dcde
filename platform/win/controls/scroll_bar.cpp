// The scroll bar control: layout along the bar, mouse and key handling, repeat, painting.
#include "platform/win/controls/scroll_bar.h"

#include <algorithm>

#include "platform/res/resources.h"
#include "platform/win/controls.h"
#include "platform/win/controls/control_support.h"
#include "platform/win/dialogs.h"
#include "platform/win/win.h"

namespace platform {
namespace {

using namespace controls;

// Keeps a range, a position and the part being pressed, and turns mouse, key and timer input into
// messages to the owner. ScrollBarProc finds the window's state and Handle shares the messages
// out; LayOut works out the spans afresh from the window size and the state each time, so painting
// and hit testing agree. ButtonDown starts an action, MouseMove and Repeat carry it on and
// ButtonUp ends it, with pressed tying them together. Arrow, page and key commands leave pos
// alone, for the owner to change with SBM_SETPOS; a released thumb sets it directly.
constexpr int32_t kMinThumb = 6;

enum class Part : uint8_t { None, LineBack, LineForward, PageBack, PageForward, Thumb };

struct ScrollBar {
    bool vertical = false;
    int16_t first = 0;
    int16_t last = 0;
    int16_t pos = 0;
    // visible of total is the thumb's share of the shaft; total 0, the starting value, means no
    // share is known, and ThumbLength then makes the thumb about as long as the bar is broad.
    uint16_t visible = 0;
    uint16_t total = 0;
    Part pressed = Part::None;
    bool pointerOnPressed = false;  // the pointer is over the pressed arrow
    int32_t grab = 0;               // pointer offset inside the thumb while it is dragged
    // Meaningful only while pressed is Thumb: LayOut then places the thumb here and not at pos, so
    // an SBM_SETPOS arriving during a drag cannot pull it from the pointer.
    int16_t trackPos = 0;
    int32_t pointerAlong = 0;  // the last pointer position along the bar
    uint16_t keyDown = 0;      // the command of the key held, 0 for none
};

// The bar's parts as spans along it, measured from the left end, or from the top end of a
// vertical bar, so that "forward" is towards larger positions either way.
struct Layout {
    int32_t length = 0;  // along the bar
    int32_t cross = 0;   // across it
    int32_t arrow = 0;   // length of each arrow box
    int32_t thumbStart = 0;
    int32_t thumbLength = 0;
    bool hasThumb = false;
};

int32_t ShaftLength(const Layout& l) {
    return std::max(0, l.length - 2 * l.arrow);
}

// A thumb in proportion to visible / total, but not under half the bar's breadth or kMinThumb,
// whichever is more, unless the shaft itself is shorter. With a shaft of 100 and a breadth of 16,
// 10 of 50 gives 20 pels, while 1 of 50 would give 2 and is raised to 8.
int32_t ThumbLength(const ScrollBar& bar, int32_t shaft, int32_t cross) {
    int32_t minimum = std::min(shaft, std::max(kMinThumb, cross / 2));
    if (bar.total == 0 || bar.visible >= bar.total) return std::min(shaft, std::max(minimum, cross));
    return std::max(minimum, static_cast<int32_t>(int64_t{shaft} * bar.visible / bar.total));
}

// Maps first to 0 and last to exactly travel, rounding down between: position 25 in 0 to 100 over
// 80 pels of travel gives 20. TrackThumb does the reverse.
int32_t ThumbOffset(const ScrollBar& bar, int16_t position, int32_t travel) {
    int32_t span = bar.last - bar.first;
    if (span <= 0) return 0;
    return static_cast<int32_t>(int64_t{travel} * (position - bar.first) / span);
}

// A raised (or, pressed, sunken) button face.
void DrawFace(HPS ps, const RECTL& box, bool pressed) {
    FillLookRect(ps, box, QuerySystemColor(SYSCLR_BUTTONMIDDLE));
    DrawBevel(ps, box, 1, !pressed);
}

Layout LayOut(HWND hwnd, const ScrollBar& bar) {
    RECTL r = RectOf(hwnd);
    Layout l;
    l.length = bar.vertical ? r.yTop : r.xRight;
    l.cross = bar.vertical ? r.xRight : r.yTop;
    // On a bar shorter than two squares the arrows share the length: 20 long and 16 across gives
    // arrows of 10 and no shaft, so no thumb.
    l.arrow = std::min(l.cross, l.length / 2);
    int32_t shaft = ShaftLength(l);
    l.hasThumb = bar.last > bar.first && shaft > 0;
    if (!l.hasThumb) return l;
    l.thumbLength = ThumbLength(bar, shaft, l.cross);
    int16_t shown = bar.pressed == Part::Thumb ? bar.trackPos : bar.pos;
    l.thumbStart = l.arrow + ThumbOffset(bar, shown, shaft - l.thumbLength);
    return l;
}

// A span along the bar as a window rectangle.
RECTL SpanRect(const ScrollBar& bar, const Layout& l, int32_t start, int32_t end) {
    // Window y grows upwards from the bottom while spans run down from the top, so the ends swap:
    // in a bar 100 long, the span 0 to 16 becomes y 84 to 100.
    if (bar.vertical) return RECTL{0, l.length - end, l.cross, l.length - start};
    return RECTL{start, 0, end, l.cross};
}

int32_t AlongOf(const ScrollBar& bar, const Layout& l, POINTL p) {
    // The extra 1 is there because p names a pel, not an edge: in a bar 100 long the top row is y
    // 99 and must give 0.
    return bar.vertical ? l.length - 1 - p.y : p.x;
}

// Tests the arrows first, so positions beyond either end count as that end's arrow; MouseMove
// therefore checks separately that the pointer is inside the bar.
Part HitTest(const Layout& l, int32_t along) {
    if (along < l.arrow) return Part::LineBack;
    if (along >= l.length - l.arrow) return Part::LineForward;
    if (!l.hasThumb) return Part::None;
    if (along < l.thumbStart) return Part::PageBack;
    if (along >= l.thumbStart + l.thumbLength) return Part::PageForward;
    return Part::Thumb;
}

uint16_t CommandOf(Part part) {
    switch (part) {
        case Part::LineBack:
            return SB_LINEUP;
        case Part::LineForward:
            return SB_LINEDOWN;
        case Part::PageBack:
            return SB_PAGEUP;
        case Part::PageForward:
            return SB_PAGEDOWN;
        default:
            return 0;
    }
}

// Uses SendMessage, so the owner has handled the command, and may have changed pos through
// SBM_SETPOS, by the time this returns; callers that go on using pos see the new value.
void Tell(HWND hwnd, const ScrollBar& bar, uint16_t command, int16_t position) {
    SendMessage(QueryWindow(hwnd, QW_OWNER), bar.vertical ? WM_VSCROLL : WM_HSCROLL,
                MakeParam(QueryWindowId(hwnd), 0), MakeParam(static_cast<uint16_t>(position), command));
}

int16_t Clamp(const ScrollBar& bar, int32_t position) {
    if (bar.last <= bar.first) return bar.first;
    return static_cast<int16_t>(std::clamp<int32_t>(position, bar.first, bar.last));
}

void Redraw(HWND hwnd) {
    InvalidateRect(hwnd, nullptr, false);
}

// Whether a held part still acts: an arrow while the pointer is on it, a page area while the
// thumb has not yet reached the pointer.
bool PartStillActs(const ScrollBar& bar, const Layout& l) {
    switch (bar.pressed) {
        case Part::LineBack:
        case Part::LineForward:
            return bar.pointerOnPressed;
        case Part::PageBack:
            // The layout follows pos, so paging stops once the owner has moved the thumb up to the
            // pointer; the timer keeps running, and moving the pointer further on makes the part
            // act again.
            return l.hasThumb && bar.pointerAlong < l.thumbStart;
        case Part::PageForward:
            return l.hasThumb && bar.pointerAlong >= l.thumbStart + l.thumbLength;
        default:
            return false;
    }
}

MRESULT ButtonDown(HWND hwnd, ScrollBar& bar, POINTL p) {
    Layout l = LayOut(hwnd, bar);
    if (bar.last <= bar.first) return 1;
    bar.pointerAlong = AlongOf(bar, l, p);
    Part part = HitTest(l, bar.pointerAlong);
    if (part == Part::None) return 1;
    bar.pressed = part;
    bar.pointerOnPressed = true;
    SetCapture(hwnd);
    if (part == Part::Thumb) {
        bar.grab = bar.pointerAlong - l.thumbStart;
        bar.trackPos = bar.pos;
    } else {
        Tell(hwnd, bar, CommandOf(part), bar.pos);
        StartTimer(hwnd, kRepeatTimer, kFirstRepeatMs);
    }
    Redraw(hwnd);
    return 1;
}

void TrackThumb(HWND hwnd, ScrollBar& bar, const Layout& l) {
    int32_t travel = ShaftLength(l) - l.thumbLength;
    if (travel <= 0) return;
    int32_t offset = std::clamp(bar.pointerAlong - bar.grab - l.arrow, 0, travel);
    int32_t span = bar.last - bar.first;
    // Rounds to the nearest position by adding half the divisor: offset 42 of 80 over a span of
    // 100 is 52.5 and becomes 53, offset 41 is 51.25 and becomes 51.
    int16_t tracked = Clamp(bar, bar.first + (int64_t{offset} * span * 2 + travel) / (2 * travel));
    if (tracked == bar.trackPos) return;
    bar.trackPos = tracked;
    Redraw(hwnd);
    Tell(hwnd, bar, SB_SLIDERTRACK, tracked);
}

MRESULT MouseMove(HWND hwnd, ScrollBar& bar, POINTL p) {
    if (bar.pressed == Part::None) return DefaultWindowProc(hwnd, WM_MOUSEMOVE, 0, 0);
    Layout l = LayOut(hwnd, bar);
    bar.pointerAlong = AlongOf(bar, l, p);
    bool inside = PointInRect(SpanRect(bar, l, 0, l.length), p);
    if (bar.pressed == Part::Thumb) {
        TrackThumb(hwnd, bar, l);
    } else if (bar.pressed == Part::LineBack || bar.pressed == Part::LineForward) {
        bool on = inside && HitTest(l, bar.pointerAlong) == bar.pressed;
        if (on != bar.pointerOnPressed) Redraw(hwnd);
        bar.pointerOnPressed = on;
    }
    return DefaultWindowProc(hwnd, WM_MOUSEMOVE, 0, 0);
}

MRESULT ButtonUp(HWND hwnd, ScrollBar& bar) {
    if (bar.pressed == Part::None) return 1;
    Part was = bar.pressed;
    bar.pressed = Part::None;
    StopTimer(hwnd, kRepeatTimer);
    SetCapture(0);
    Redraw(hwnd);
    if (was == Part::Thumb) {
        // Stored before the message so that an owner asking SBM_QUERYPOS in its handler gets the
        // new position. Any SBM_SETPOS sent during the drag is overridden here.
        bar.pos = bar.trackPos;
        Tell(hwnd, bar, SB_SLIDERPOSITION, bar.pos);
    }
    Tell(hwnd, bar, SB_ENDSCROLL, bar.pos);
    return 1;
}

void Repeat(HWND hwnd, ScrollBar& bar) {
    if (bar.pressed == Part::None || bar.pressed == Part::Thumb) {
        StopTimer(hwnd, kRepeatTimer);
        return;
    }
    StartTimer(hwnd, kRepeatTimer, kRepeatMs);
    if (PartStillActs(bar, LayOut(hwnd, bar))) Tell(hwnd, bar, CommandOf(bar.pressed), bar.pos);
}

// Answers 0 for a key the bar does not use, a value no SB_* command has; arrow keys across the
// bar's direction are among these, and Key passes them on to DefaultWindowProc.
uint16_t KeyCommand(const ScrollBar& bar, uint16_t virtualKey) {
    switch (virtualKey) {
        case VK_PAGEUP:
            return SB_PAGEUP;
        case VK_PAGEDOWN:
            return SB_PAGEDOWN;
        case VK_UP:
            return bar.vertical ? SB_LINEUP : 0;
        case VK_DOWN:
            return bar.vertical ? SB_LINEDOWN : 0;
        case VK_LEFT:
            return bar.vertical ? 0 : SB_LINELEFT;
        case VK_RIGHT:
            return bar.vertical ? 0 : SB_LINERIGHT;
        default:
            return 0;
    }
}

MRESULT Key(HWND hwnd, ScrollBar& bar, MPARAM mp1, MPARAM mp2) {
    uint16_t flags = LowWord(mp1);
    uint16_t command = (flags & KC_VIRTUALKEY) ? KeyCommand(bar, HighWord(mp2)) : 0;
    if (command == 0) return DefaultWindowProc(hwnd, WM_CHAR, mp1, mp2);
    if (bar.last <= bar.first) return 1;
    if ((flags & KC_KEYUP) == 0) {
        // Remembers the latest command so that SB_ENDSCROLL follows its own key: with Page Down
        // held and then Page Up pressed, letting go of Page Down sends nothing and letting go of
        // Page Up sends the end.
        bar.keyDown = command;
        Tell(hwnd, bar, command, bar.pos);
    } else if (bar.keyDown == command) {
        bar.keyDown = 0;
        Tell(hwnd, bar, SB_ENDSCROLL, bar.pos);
    }
    return 1;
}

void PaintArrow(HPS ps, const ScrollBar& bar, const Layout& l, Part which, bool enabled) {
    bool back = which == Part::LineBack;
    int32_t start = back ? 0 : l.length - l.arrow;
    ArrowDirection direction = bar.vertical ? (back ? ArrowDirection::Up : ArrowDirection::Down)
                                            : (back ? ArrowDirection::Left : ArrowDirection::Right);
    DrawArrowButton(ps, SpanRect(bar, l, start, start + l.arrow), direction,
                    bar.pressed == which && bar.pointerOnPressed, enabled);
}

void Paint(HWND hwnd, const ScrollBar& bar, HPS ps) {
    Layout l = LayOut(hwnd, bar);
    FillLookRect(ps, SpanRect(bar, l, l.arrow, l.length - l.arrow), QuerySystemColor(SYSCLR_BUTTONLIGHT));
    bool enabled = bar.last > bar.first && IsWindowEnabled(hwnd);
    PaintArrow(ps, bar, l, Part::LineBack, enabled);
    PaintArrow(ps, bar, l, Part::LineForward, enabled);
    if (l.hasThumb) {
        RECTL thumb = SpanRect(bar, l, l.thumbStart, l.thumbStart + l.thumbLength);
        DrawFace(ps, thumb, false);
        if (HasFocus(hwnd))
            DrawFocusRect(ps, RECTL{thumb.xLeft + 2, thumb.yBottom + 2, thumb.xRight - 2, thumb.yTop - 2});
    }
}

void SetRange(HWND hwnd, ScrollBar& bar, int16_t position, int16_t first, int16_t last) {
    bar.first = first;
    // A last below first collapses to an empty range: 10 to 5 becomes 10 to 10, and the position
    // 10. Both ends must be set before the position is limited.
    bar.last = std::max(first, last);
    bar.pos = Clamp(bar, position);
    Redraw(hwnd);
}

void ReadTemplate(const ControlTemplate& line, ScrollBar& bar) {
    int32_t first = 0, last = 0;
    FindControlData(line, "min", &first);
    FindControlData(line, "max", &last);
    bar.first = static_cast<int16_t>(first);
    bar.last = std::max(bar.first, static_cast<int16_t>(last));
    bar.pos = bar.first;
}

MRESULT Create(HWND hwnd, MPARAM createData) {
    ScrollBar* bar = CreateState<ScrollBar>(hwnd);
    bar->vertical = (QueryWindowStyle(hwnd) & SBS_VERT) != 0;
    const auto* line = reinterpret_cast<const ControlTemplate*>(createData);
    if (line != nullptr) ReadTemplate(*line, *bar);
    return 0;
}

MRESULT Handle(HWND hwnd, ScrollBar& bar, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case SBM_SETSCROLLBAR:
            SetRange(hwnd, bar, static_cast<int16_t>(LowWord(mp1)), static_cast<int16_t>(LowWord(mp2)),
                     static_cast<int16_t>(HighWord(mp2)));
            return 1;
        case SBM_SETPOS:
            // Sends the owner nothing, so it can be used from within the WM_HSCROLL or WM_VSCROLL
            // handler without starting another round.
            bar.pos = Clamp(bar, static_cast<int16_t>(LowWord(mp1)));
            Redraw(hwnd);
            return 1;
        case SBM_QUERYPOS:
            // The cast through uint16_t keeps a negative position in the low word: -1 comes back
            // as 0xFFFF, and the caller must cast to int16_t to get the sign.
            return static_cast<uint16_t>(bar.pos);
        case SBM_QUERYRANGE:
            return MakeParam(static_cast<uint16_t>(bar.first), static_cast<uint16_t>(bar.last));
        case SBM_SETTHUMBSIZE:
            bar.visible = LowWord(mp1);
            bar.total = HighWord(mp1);
            Redraw(hwnd);
            return 1;
        case WM_BUTTON1DOWN:
            return ButtonDown(hwnd, bar, ParamPoint(mp1));
        case WM_MOUSEMOVE:
            return MouseMove(hwnd, bar, ParamPoint(mp1));
        case WM_BUTTON1UP:
            return ButtonUp(hwnd, bar);
        case WM_TIMER:
            if (mp1 == kRepeatTimer) Repeat(hwnd, bar);
            return 0;
        case WM_CHAR:
            return Key(hwnd, bar, mp1, mp2);
        case WM_SETFOCUS:
        case WM_ENABLE:
            Redraw(hwnd);
            return 0;
        case WM_QUERYDLGCODE:
            return DLGC_SCROLLBAR;
        case WM_PAINT:
            PaintControl(hwnd, [&](HPS ps, const RECTL&) { Paint(hwnd, bar, ps); });
            return 0;
        default:
            return DefaultWindowProc(hwnd, msg, mp1, mp2);
    }
}

MRESULT ScrollBarProc(HWND hwnd, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_CREATE) return Create(hwnd, mp1);
    ScrollBar* bar = StateOf<ScrollBar>(hwnd);
    if (msg == WM_DESTROY) {
        DestroyState<ScrollBar>(hwnd);
        return 0;
    }
    if (bar == nullptr) return DefaultWindowProc(hwnd, msg, mp1, mp2);
    return Handle(hwnd, *bar, msg, mp1, mp2);
}

}  // namespace

bool RegisterScrollBarClass() {
    RegisterStyleWords({{"SBS_HORZ", SBS_HORZ}, {"SBS_VERT", SBS_VERT}});
    return RegisterClass(kScrollBarClass, ScrollBarProc, 0, 4);
}

void DrawArrowButton(HPS ps, const RECTL& box, ArrowDirection direction, bool pressed, bool enabled) {
    DrawFace(ps, box, pressed);
    // One pel right and down, as y grows upwards, so the arrow head sinks with the face.
    int32_t shift = pressed ? 1 : 0;
    int32_t width = box.xRight - box.xLeft;
    int32_t height = box.yTop - box.yBottom;
    bool upright = direction == ArrowDirection::Up || direction == ArrowDirection::Down;
    int32_t rows = std::max(1, std::min(width, height) / 3);
    int32_t cx = box.xLeft + width / 2 + shift;
    int32_t cy = box.yBottom + height / 2 - shift;
    RGBColor color = ColorOfIndex(enabled ? SYSCLR_WINDOWTEXT : SYSCLR_BUTTONDARK);
    // Row 0 is the tip; each further row is one pel longer on both sides.
    for (int32_t i = 0; i < rows; ++i) {
        int32_t along = i - rows / 2;
        // Up and Right have their tip at the larger coordinate. In a 16 by 16 box rows is 5: for
        // Up, row 0 is 1 pel at cy + 2 and row 4 is 9 pels at cy - 2.
        int32_t tip =
            (direction == ArrowDirection::Up || direction == ArrowDirection::Right) ? -along : along;
        RECTL line = upright ? RECTL{cx - i, cy + tip, cx + i + 1, cy + tip + 1}
                             : RECTL{cx + tip, cy - i, cx + tip + 1, cy + i + 1};
        FillLookRect(ps, line, color);
    }
}

}  // namespace platform
