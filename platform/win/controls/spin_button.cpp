// The spin button control: limits and value, the typed field, arrows, masters and servants.
#include "platform/win/controls/spin_button.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <string>
#include <vector>

#include "platform/res/resources.h"
#include "platform/win/controls.h"
#include "platform/win/controls/control_support.h"
#include "platform/win/controls/scroll_bar.h"
#include "platform/win/dialogs.h"
#include "platform/win/win.h"

namespace platform {
namespace {

using namespace controls;

// A servant tells its master that it joined (mp1 1) or left (0); mp2 the servant.
constexpr uint32_t kLinkServant = 0x021F;
// The longest such value is "-2147483648", ten digits and the minus.
constexpr int32_t kMaxTextLimit = 11;  // a signed 32-bit value in decimal
constexpr int32_t kTextMargin = 3;

// The current value is kept apart from the window text: typing changes only the text, and
// TakeTypedValue carries it over. Two rules hold between messages: lower <= upper, which
// std::clamp needs, and value lies within the limits.
struct Spin {
    int32_t lower = 0;
    int32_t upper = 0;
    int32_t value = 0;
    // Limits typing only; Show writes a value of any length.
    int32_t textLimit = kMaxTextLimit;
    bool hasField = true;
    bool hasArrows = true;
    bool numericOnly = false;
    bool readOnly = false;
    bool wraps = true;
    bool replaceOnType = true;  // the text is selected: the next character replaces it
    // The two ends of a link: a servant stores its master here, a master lists its servants below.
    // SetMaster and the kLinkServant message keep both ends in step.
    HWND master = 0;
    std::vector<HWND> servants;
    int32_t pressed = 0;  // +1 the up arrow, -1 the down arrow
};

// The whole text must be a number. "12a" stops at the 'a', short of the end, and fails; so do
// "+5", a leading blank, an empty text and a number too large for 32 bits.
bool ParseNumber(const std::string& text, int32_t* number) {
    const char* end = text.data() + text.size();
    auto [at, error] = std::from_chars(text.data(), end, *number);
    return !text.empty() && error == std::errc() && at == end;
}

// Shows a value (brought inside the limits) and makes it the current one.
void Show(HWND hwnd, Spin& s, int32_t value) {
    // The value is stored before the text is set, because the text change reaches the owner as
    // SPBN_CHANGE and the owner may ask for the value in answer.
    s.value = std::clamp(value, s.lower, s.upper);
    s.replaceOnType = true;
    SetWindowText(hwnd, std::to_string(s.value).c_str());
}

// Takes the typed text over as SPBM_QUERYVALUE's mode says; true when it was a valid value.
bool TakeTypedValue(HWND hwnd, Spin& s, uint16_t mode) {
    int32_t typed = 0;
    bool number = ParseNumber(TextOf(hwnd), &typed);
    bool valid = number && typed >= s.lower && typed <= s.upper;
    // The caller still learns whether the text is valid, but the value stays. With value 5 and the
    // text "8" in limits 0 to 10, the answer is true and the value is still 5.
    if (mode == SPBQ_DONOTUPDATE) return valid;
    if (valid) {
        // The text is left as typed: "007" makes the value 7 and stays "007" until the next Show.
        s.value = typed;
    } else if (mode == SPBQ_ALWAYSUPDATE) {
        // With limits 0 to 100, "150" is passed on as 150 and Show brings it down to 100, while
        // "abc" shows the current value again.
        Show(hwnd, s, number ? typed : s.value);
    }
    return valid;
}

// Text that is no valid value is dropped: with limits 0 to 10, value 5 and "99" in the field, one
// step up gives 6.
void Step(HWND hwnd, Spin& s, int32_t steps) {
    TakeTypedValue(hwnd, s, SPBQ_UPDATEIFVALID);
    // 64 bits wide, so that a step past the largest 32-bit value is seen as beyond the limit and
    // does not overflow.
    int64_t next = int64_t{s.value} + steps;
    // Wrapping lands on the opposite limit and does not carry the remainder: with limits 0 to 10,
    // value 9 and 5 steps, 14 becomes 0, not 3. Without wrapping, the clamp below makes it 10.
    if (s.wraps && next > s.upper) next = s.lower;
    if (s.wraps && next < s.lower) next = s.upper;
    Show(hwnd, s, static_cast<int32_t>(std::clamp<int64_t>(next, s.lower, s.upper)));
}

// One press or repeat of an arrow: the owner hears of it, then the spin button (or the servant
// of this master that has the focus) steps unless the owner took the step.
void ArrowStep(HWND hwnd, Spin& s, int32_t direction) {
    if (NotifyOwner(hwnd, direction > 0 ? SPBN_UPARROW : SPBN_DOWNARROW) != 0) return;
    HWND focus = QueryFocus();
    if (std::find(s.servants.begin(), s.servants.end(), focus) != s.servants.end()) {
        // The servant steps by its own limits and wrap style; the master's value stays as it is.
        SendMessage(focus, direction > 0 ? SPBM_SPINUP : SPBM_SPINDOWN, 1, 0);
    } else {
        Step(hwnd, s, direction);
    }
}

// The arrow column (or the whole window for arrows only), and the field beside it.
RECTL ArrowsRect(HWND hwnd, const Spin& s) {
    RECTL r = RectOf(hwnd);
    // An empty column at the right edge, so that FieldRect gets the full width.
    if (!s.hasArrows) return RECTL{r.xRight, 0, r.xRight, r.yTop};
    // Two thirds of the height, but at least 8 pels: a window 100 wide and 24 high has a column of
    // 16 from x = 84, and one 9 high gets 8 instead of 6.
    if (s.hasField) r.xLeft = std::max(0, r.xRight - std::max(8, r.yTop * 2 / 3));
    return r;
}

RECTL FieldRect(HWND hwnd, const Spin& s) {
    RECTL r = RectOf(hwnd);
    // Without a field the arrows start at the window's left edge, so this rectangle comes out
    // empty and PaintField draws nothing.
    r.xRight = ArrowsRect(hwnd, s).xLeft;
    return r;
}

RECTL ArrowRect(HWND hwnd, const Spin& s, int32_t direction) {
    RECTL r = ArrowsRect(hwnd, s);
    // Y grows upwards, so the up arrow has the half above the middle. At a height of 17 the middle
    // is 8, and the upper half gets the odd pel.
    int32_t middle = r.yBottom + (r.yTop - r.yBottom) / 2;
    if (direction > 0) r.yBottom = middle;
    if (direction < 0) r.yTop = middle;
    return r;
}

MRESULT ButtonDown(HWND hwnd, Spin& s, POINTL p) {
    // An arrows-only button leaves the focus where it is; ArrowStep needs that to find the servant
    // that has it.
    if (s.hasField) SetFocus(hwnd);
    int32_t direction = PointInRect(ArrowRect(hwnd, s, 1), p)    ? 1
                        : PointInRect(ArrowRect(hwnd, s, -1), p) ? -1
                                                                 : 0;
    if (direction == 0) return 1;
    s.pressed = direction;
    SetCapture(hwnd);
    InvalidateRect(hwnd, nullptr, false);
    // The first step comes at once. The timer is started afterwards with the first delay, and
    // Repeat then changes it to the repeat interval.
    ArrowStep(hwnd, s, direction);
    StartTimer(hwnd, kRepeatTimer, kFirstRepeatMs);
    return 1;
}

MRESULT ButtonUp(HWND hwnd, Spin& s) {
    // A release without a pressed arrow, such as after a click in the field, must not send
    // SPBN_ENDSPIN.
    if (s.pressed == 0) return 1;
    s.pressed = 0;
    StopTimer(hwnd, kRepeatTimer);
    SetCapture(0);
    InvalidateRect(hwnd, nullptr, false);
    NotifyOwner(hwnd, SPBN_ENDSPIN);
    return 1;
}

// Steps for as long as the arrow counts as pressed, wherever the pointer is by then. A tick that
// arrives after the release only stops the timer.
void Repeat(HWND hwnd, Spin& s) {
    if (s.pressed == 0) {
        StopTimer(hwnd, kRepeatTimer);
        return;
    }
    StartTimer(hwnd, kRepeatTimer, kRepeatMs);
    ArrowStep(hwnd, s, s.pressed);
}

// Judges one character against the text it would be added to. When the shown text is about to be
// replaced, that text is empty, so a full field still accepts the character. A minus must come
// first, and only when negative values are within the limits.
bool Accepts(const Spin& s, const std::string& text, char c) {
    if (static_cast<int32_t>(text.size()) >= s.textLimit) return false;
    if (!s.numericOnly) return c >= ' ';
    return (c >= '0' && c <= '9') || (c == '-' && text.empty() && s.lower < 0);
}

// Changes the text alone; the value follows when the field is queried or spun.
MRESULT TypeCharacter(HWND hwnd, Spin& s, char c) {
    std::string text = s.replaceOnType ? std::string() : TextOf(hwnd);
    if (!Accepts(s, text, c)) {
        Alarm(WA_WARNING);
        return 1;
    }
    SetWindowText(hwnd, (text + c).c_str());
    s.replaceOnType = false;
    return 1;
}

MRESULT Backspace(HWND hwnd, Spin& s) {
    // While the text counts as selected, Backspace clears the whole field instead of one
    // character.
    std::string text = s.replaceOnType ? std::string() : TextOf(hwnd);
    if (!text.empty()) text.pop_back();
    SetWindowText(hwnd, text.c_str());
    s.replaceOnType = false;
    return 1;
}

MRESULT Key(HWND hwnd, Spin& s, MPARAM mp1, MPARAM mp2) {
    uint16_t flags = LowWord(mp1);
    if (flags & KC_KEYUP) return DefaultWindowProc(hwnd, WM_CHAR, mp1, mp2);
    // 0 stands for "no virtual key", which the character test further down relies on.
    uint16_t key = (flags & KC_VIRTUALKEY) ? HighWord(mp2) : 0;
    // Up and Down spin a servant through its master link and a master through its arrows; an
    // unlinked servant leaves them to its owner.
    if ((key == VK_UP || key == VK_DOWN) && s.master != 0) {
        // Steps directly, without the SPBN_UPARROW or SPBN_DOWNARROW notice that ArrowStep sends
        // first.
        Step(hwnd, s, key == VK_UP ? 1 : -1);
        return 1;
    }
    if ((key == VK_UP || key == VK_DOWN) && s.hasArrows) {
        ArrowStep(hwnd, s, key == VK_UP ? 1 : -1);
        return 1;
    }
    // Combinations with Ctrl or Alt are not text and go on to the default procedure, as do keys
    // for a read-only field or one without a field.
    bool editable = s.hasField && !s.readOnly && (flags & (KC_CTRL | KC_ALT)) == 0;
    if (editable && key == VK_BACKSPACE) return Backspace(hwnd, s);
    char c = static_cast<char>(LowWord(mp2));
    if (editable && (flags & KC_CHAR) && key == 0 && c != '\0') return TypeCharacter(hwnd, s, c);
    return DefaultWindowProc(hwnd, WM_CHAR, mp1, mp2);
}

void PaintField(HPS ps, HWND hwnd, const Spin& s) {
    RECTL field = FieldRect(hwnd, s);
    if (IsRectEmpty(field)) return;
    bool focused = HasFocus(hwnd);
    FillLookRect(ps, field, BackgroundOf(hwnd, SYSCLR_WINDOW));
    DrawBevel(ps, field, 1, false);
    std::string text = TextOf(hwnd);
    int32_t width = MeasureLookText(ps, text.c_str(), false);
    RECTL inner{field.xLeft + kTextMargin, field.yBottom + 2, field.xRight - 2, field.yTop - 2};
    RGBColor ink = ForegroundOf(hwnd, SYSCLR_WINDOWTEXT);
    // Only the focused field shows the selection. The highlight is as wide as the text, cut off at
    // the field's inner edge.
    if (focused && s.replaceOnType && !text.empty()) {
        RECTL selected{inner.xLeft, inner.yBottom, std::min(inner.xRight, inner.xLeft + width), inner.yTop};
        FillLookRect(ps, selected, QuerySystemColor(SYSCLR_HILITEBACKGROUND));
        ink = QuerySystemColor(SYSCLR_HILITEFOREGROUND);
    }
    uint32_t flags = DT_LEFT | DT_VCENTER | (IsWindowEnabled(hwnd) ? 0 : DT_HALFTONE);
    DrawLookText(ps, text.c_str(), inner, ink, flags);
    if (focused && !s.replaceOnType) {
        // The insertion bar stands after the last character, as typing only appends. It is held
        // inside the field when the text is wider.
        int32_t x = std::min(inner.xRight - 1, inner.xLeft + width);
        FillLookRect(ps, RECTL{x, inner.yBottom, x + 1, inner.yTop}, QuerySystemColor(SYSCLR_WINDOWTEXT));
    }
}

void Paint(HWND hwnd, const Spin& s, HPS ps) {
    PaintField(ps, hwnd, s);
    if (s.hasArrows) {
        bool enabled = IsWindowEnabled(hwnd);
        DrawArrowButton(ps, ArrowRect(hwnd, s, 1), ArrowDirection::Up, s.pressed > 0, enabled);
        DrawArrowButton(ps, ArrowRect(hwnd, s, -1), ArrowDirection::Down, s.pressed < 0, enabled);
    }
}

void ReadTemplate(const ControlTemplate& line, Spin& s) {
    FindControlData(line, "min", &s.lower);
    FindControlData(line, "max", &s.upper);
    if (FindControlData(line, "chars", &s.textLimit)) s.textLimit = std::clamp(s.textLimit, 1, kMaxTextLimit);
    // Limits the wrong way round collapse to the lower one: "min" 10 with "max" 5 gives 10 to 10.
    // A "min" of 5 alone lifts the default upper limit of 0 to 5.
    s.upper = std::max(s.upper, s.lower);
}

MRESULT Create(HWND hwnd, MPARAM createData) {
    auto s = std::make_unique<Spin>();
    uint32_t style = QueryWindowStyle(hwnd);
    s->hasField = (style & SPBS_NOFIELD) == 0;
    // SPBS_MASTER is not looked at: a spin button without SPBS_SERVANT has arrows.
    s->hasArrows = (style & SPBS_SERVANT) == 0;
    s->numericOnly = (style & SPBS_NUMERICONLY) != 0;
    s->readOnly = (style & SPBS_READONLY) != 0;
    s->wraps = (style & SPBS_NOWRAP) == 0;
    const auto* line = reinterpret_cast<const ControlTemplate*>(createData);
    if (line != nullptr) ReadTemplate(*line, *s);
    s->value = s->lower;
    // Shown before the state is attached, so that creation sends no change notice.
    SetWindowText(hwnd, std::to_string(s->value).c_str());
    SetWindowPtr(hwnd, 0, s.release());
    return 0;
}

void SetMaster(HWND hwnd, Spin& s, HWND master) {
    // The old master is told first, so that the servant is not left in two lists when it changes
    // masters.
    if (s.master != 0) SendMessage(s.master, kLinkServant, 0, hwnd);
    s.master = master;
    if (master != 0) SendMessage(master, kLinkServant, 1, hwnd);
}

void LinkServant(Spin& s, bool join, HWND servant) {
    // Removing before adding keeps a servant in the list once, however often it joins.
    s.servants.erase(std::remove(s.servants.begin(), s.servants.end(), servant), s.servants.end());
    if (join) s.servants.push_back(servant);
}

void Destroy(HWND hwnd, Spin* s) {
    // Leaves its own master while the state is still attached; the state goes last.
    SetMaster(hwnd, *s, 0);
    std::vector<HWND> servants;
    // Each servant answers the unlinking with a kLinkServant message that erases it from this
    // master's list. The loop runs over a copy taken out of the state, so that the erasing does
    // not disturb it.
    servants.swap(s->servants);
    for (HWND servant : servants) SendMessage(servant, SPBM_SETMASTER, 0, 0);
    DestroyState<Spin>(hwnd);
}

void FocusChanged(HWND hwnd, Spin& s, bool gained) {
    // Typing after a focus change starts afresh. Text typed before is neither taken over nor reset
    // here.
    s.replaceOnType = true;
    InvalidateRect(hwnd, nullptr, false);
    NotifyOwner(hwnd, gained ? SPBN_SETFOCUS : SPBN_KILLFOCUS);
}

MRESULT Handle(HWND hwnd, Spin& s, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case SPBM_SETLIMITS:
            s.upper = static_cast<int32_t>(mp1);
            // The upper limit wins here, unlike in the template: upper 5 with lower 10 gives 5 to
            // 5.
            s.lower = std::min(static_cast<int32_t>(mp2), s.upper);
            Show(hwnd, s, s.value);
            return 1;
        case SPBM_SETCURRENTVALUE:
            Show(hwnd, s, static_cast<int32_t>(mp1));
            return 1;
        case SPBM_QUERYVALUE: {
            bool valid = TakeTypedValue(hwnd, s, HighWord(mp2));
            // The mode has been applied by now, so the caller gets the value after the update. A
            // null mp1 only applies the mode and answers validity.
            if (mp1 != 0) *reinterpret_cast<int32_t*>(mp1) = s.value;
            return valid ? 1 : 0;
        }
        case SPBM_SETTEXTLIMIT:
            s.textLimit = std::clamp(static_cast<int32_t>(mp1), 1, kMaxTextLimit);
            return 1;
        case SPBM_SETMASTER:
            SetMaster(hwnd, s, static_cast<HWND>(mp1));
            return 1;
        case SPBM_SPINUP:
        case SPBM_SPINDOWN:
            Step(hwnd, s, (msg == SPBM_SPINUP ? 1 : -1) * static_cast<int32_t>(mp1));
            return 1;
        case kLinkServant:
            LinkServant(s, mp1 != 0, static_cast<HWND>(mp2));
            return 1;
        // Reached for typed and spun text alike, which makes it the one place that sends
        // SPBN_CHANGE. The value is not touched.
        case WM_TEXTCHANGED:
            InvalidateRect(hwnd, nullptr, false);
            NotifyOwner(hwnd, SPBN_CHANGE);
            return 0;
        case WM_BUTTON1DOWN:
            return ButtonDown(hwnd, s, ParamPoint(mp1));
        case WM_BUTTON1UP:
            return ButtonUp(hwnd, s);
        case WM_TIMER:
            if (mp1 == kRepeatTimer) Repeat(hwnd, s);
            return 0;
        case WM_CHAR:
            return Key(hwnd, s, mp1, mp2);
        case WM_SETFOCUS:
            FocusChanged(hwnd, s, mp2 != 0);
            return 0;
        case WM_QUERYDLGCODE:
            return s.hasField ? DLGC_ENTRYFIELD : 0;
        case WM_PAINT:
            PaintControl(hwnd, [&](HPS ps, const RECTL&) { Paint(hwnd, s, ps); });
            return 0;
        default:
            return DefaultControlProc(hwnd, msg, mp1, mp2);
    }
}

MRESULT SpinButtonProc(HWND hwnd, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_CREATE) return Create(hwnd, mp1);
    Spin* s = StateOf<Spin>(hwnd);
    // No state exists until Create attaches it, so the text set during creation ends up here and
    // not in Handle.
    if (s == nullptr) return DefaultWindowProc(hwnd, msg, mp1, mp2);
    if (msg == WM_DESTROY) {
        Destroy(hwnd, s);
        return 0;
    }
    return Handle(hwnd, *s, msg, mp1, mp2);
}

}  // namespace

bool RegisterSpinButtonClass() {
    RegisterStyleWords({{"SPBS_NUMERICONLY", SPBS_NUMERICONLY},
                        {"SPBS_READONLY", SPBS_READONLY},
                        {"SPBS_MASTER", SPBS_MASTER},
                        {"SPBS_SERVANT", SPBS_SERVANT},
                        {"SPBS_NOFIELD", SPBS_NOFIELD},
                        {"SPBS_NOWRAP", SPBS_NOWRAP}});
    return RegisterClass(kSpinButtonClass, SpinButtonProc, 0, 4);
}

}  // namespace platform
