// The entry field class: editing, selection, scrolling and drawing of one line of text.
#include "platform/win/controls/entry_field.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <utility>

#include "platform/res/resources.h"
#include "platform/win/controls/control_support.h"
#include "platform/win/dialogs.h"

namespace platform {
namespace {

using namespace controls;

// Edits a text that is stored as the window's own text; the state beside it holds only positions
// and flags. Typing and deleting go through ReplaceSelection, which checks the new text and sets
// it, and the WM_TEXTCHANGED this raises marks the change, repaints and tells the owner. Cursor
// moves go through SetSelection, which clamps and scrolls. Painting reads the state without
// changing it.
constexpr int32_t kDefaultLimit = 32;
constexpr int32_t kBorder = 2;  // the sunken border of ES_MARGIN
// Applies to the left and right only, leaving 2 clear inside the border; top and bottom use
// kPlainInset.
constexpr int32_t kMargin = 4;  // text inset with ES_MARGIN
constexpr int32_t kPlainInset = 1;

struct EntryField {
    // Checked when the user edits; a text set from outside may be longer.
    int32_t limit = kDefaultLimit;
    // Both are boundaries between characters, from 0 to the text's length. Equal values mean no
    // selection, and the anchor may lie after the cursor, so use SelFirst and SelLast for the
    // range.
    int32_t anchor = 0;  // the selection runs from anchor to cursor
    int32_t cursor = 0;
    int32_t firstChar = 0;  // the first character shown
    bool insertMode = true;
    bool changed = false;
    bool editing = false;   // the field itself is setting its text
    bool tracking = false;  // button 1 is selecting
};

uint32_t StyleOf(HWND hwnd) {
    return QueryWindowStyle(hwnd);
}

int32_t SelFirst(const EntryField& e) {
    return std::min(e.anchor, e.cursor);
}
int32_t SelLast(const EntryField& e) {
    return std::max(e.anchor, e.cursor);
}

RECTL TextArea(HWND hwnd) {
    const RECTL r = RectOf(hwnd);
    const int32_t inset = (StyleOf(hwnd) & ES_MARGIN) ? kMargin : kPlainInset;
    return RECTL{r.xLeft + inset, r.yBottom + kPlainInset, r.xRight - inset, r.yTop - kPlainInset};
}

// Measures the field's text (or a text it may take) in its own font.
class Ruler {
  public:
    // Takes a copy of the window text now, so later changes are not measured. The presentation
    // space is held until the ruler is destroyed.
    explicit Ruler(HWND hwnd) : Ruler(hwnd, TextOf(hwnd)) {}
    Ruler(HWND hwnd, std::string text) : ps_(GetPS(hwnd)), text_(std::move(text)) {
        PrepareControlPS(ps_, hwnd);
    }
    ~Ruler() { ReleasePS(ps_); }
    // A copy would release the same presentation space twice.
    Ruler(const Ruler&) = delete;
    Ruler& operator=(const Ruler&) = delete;
    // The width of characters from .. to - 1.
    int32_t Width(int32_t from, int32_t to) const {
        if (to <= from) return 0;
        return MeasureLookText(
            ps_, text_.substr(static_cast<size_t>(from), static_cast<size_t>(to - from)).c_str(), false);
    }
    int32_t Length() const { return static_cast<int32_t>(text_.size()); }

  private:
    HPS ps_;
    std::string text_;
};

// Scrolls so that the cursor is in view.
void ShowCursor(HWND hwnd, EntryField& e) {
    if (StyleOf(hwnd) & ES_MULTILINE) return;  // lines wrap, they never scroll sideways
    const Ruler ruler(hwnd);
    const RECTL area = TextArea(hwnd);
    const int32_t width = area.xRight - area.xLeft;
    // The clamp brings the view back when the cursor has moved left of it; the loop then drops
    // characters until the part before the cursor is narrower than the area, which leaves room for
    // the caret. With an area of 100, characters 10 wide and the cursor at 15, firstChar goes from
    // 0 to 6.
    e.firstChar = std::clamp(e.firstChar, 0, std::max(0, std::min(e.cursor, ruler.Length())));
    while (e.firstChar < e.cursor && ruler.Width(e.firstChar, e.cursor) >= width) ++e.firstChar;
}

// Callers may pass positions outside the text: Left at the start asks for -1 and gets 0, and
// EM_SETSEL with 0 and 65535 on "abc" selects 0 to 3.
void SetSelection(HWND hwnd, EntryField& e, int32_t anchor, int32_t cursor) {
    const int32_t length = QueryWindowTextLength(hwnd);
    e.anchor = std::clamp(anchor, 0, length);
    e.cursor = std::clamp(cursor, 0, length);
    ShowCursor(hwnd, e);
    InvalidateRect(hwnd, nullptr, false);
}

// Whether text with the cursor at `cursor` still fits the field without scrolling.
bool FitsWithoutScrolling(HWND hwnd, const EntryField& e, const std::string& text, int32_t cursor) {
    if (StyleOf(hwnd) & (ES_AUTOSCROLL | ES_MULTILINE)) return true;
    const RECTL area = TextArea(hwnd);
    // Measures the same span with the same strict bound as ShowCursor, so an accepted edit does
    // not push the view to the right.
    return Ruler(hwnd, text).Width(std::min(e.firstChar, cursor), cursor) < area.xRight - area.xLeft;
}

// Puts text in place of the selection, the cursor after it. False (with the alarm) when the
// field refuses it.
bool ReplaceSelection(HWND hwnd, EntryField& e, const std::string& insert, bool overtype) {
    // A read-only field refuses quietly, without the alarm.
    if (StyleOf(hwnd) & ES_READONLY) return false;
    std::string text = TextOf(hwnd);
    int32_t first = SelFirst(e), last = SelLast(e);
    // Overtyping widens an empty selection over as many characters as are put in, but not past the
    // end: "X" at position 1 of "abcd" gives "aXcd", and at position 4 it is appended.
    if (overtype && first == last)
        last =
            std::min<int32_t>(last + static_cast<int32_t>(insert.size()), static_cast<int32_t>(text.size()));
    // Must be worked out before the replacement, as it uses the old size: 5 characters with 2
    // selected and 1 inserted make 4.
    const int32_t grown =
        static_cast<int32_t>(text.size()) - (last - first) + static_cast<int32_t>(insert.size());
    text.replace(static_cast<size_t>(first), static_cast<size_t>(last - first), insert);
    const int32_t cursor = first + static_cast<int32_t>(insert.size());
    // Deleting is exempt from the limit, so a text that is already too long can still be
    // shortened.
    if ((grown > e.limit && !insert.empty()) || !FitsWithoutScrolling(hwnd, e, text, cursor)) {
        Alarm(WA_WARNING);
        return false;
    }
    // Placed before the text is set, because the owner is told of the change during SetWindowText
    // and may ask for the selection then.
    e.anchor = e.cursor = cursor;
    // Keeps TextChanged from resetting the cursor, and is needed only while SetWindowText runs.
    e.editing = true;
    SetWindowText(hwnd, text.c_str());
    e.editing = false;
    ShowCursor(hwnd, e);
    return true;
}

bool AcceptsCharacter(HWND hwnd, const EntryField& e, char c) {
    if ((StyleOf(hwnd) & ES_NUMERIC) == 0) return true;
    // isdigit is undefined for negative values, which a plain char above 127 can have.
    if (std::isdigit(static_cast<unsigned char>(c))) return true;
    const std::string text = TextOf(hwnd);
    // A minus sign may go only at the start, and only if none remains after the selection: in "-5"
    // it is refused at position 0 but may replace the selected "-".
    return c == '-' && SelFirst(e) == 0 &&
           text.find('-', static_cast<size_t>(SelLast(e))) == std::string::npos;
}

// Deletes the selection, or the character before (backward) or after the cursor.
void DeleteAt(HWND hwnd, EntryField& e, bool backward) {
    // Without a selection, the anchor is moved one character away to make one: Backspace at
    // position 2 of "abc" selects and removes "b". At the end of the text in that direction there
    // is nothing to do.
    if (e.anchor == e.cursor) {
        const int32_t length = QueryWindowTextLength(hwnd);
        if (backward ? e.cursor == 0 : e.cursor >= length) return;
        e.anchor = backward ? e.cursor - 1 : e.cursor + 1;
    }
    ReplaceSelection(hwnd, e, "", false);
}

void MoveCursor(HWND hwnd, EntryField& e, int32_t to, bool extend) {
    // Without `extend` the anchor goes along with the cursor, which drops the selection.
    SetSelection(hwnd, e, extend ? e.anchor : to, to);
}

// Returns false for keys the field leaves to its owner.
bool HandleVirtualKey(HWND hwnd, EntryField& e, uint32_t key, bool shift) {
    const int32_t length = QueryWindowTextLength(hwnd);
    switch (key) {
        case VK_LEFT:
            MoveCursor(hwnd, e, e.cursor - 1, shift);
            return true;
        case VK_RIGHT:
            MoveCursor(hwnd, e, e.cursor + 1, shift);
            return true;
        case VK_HOME:
            MoveCursor(hwnd, e, 0, shift);
            return true;
        case VK_END:
            MoveCursor(hwnd, e, length, shift);
            return true;
        case VK_BACKSPACE:
        case VK_DELETE:
            DeleteAt(hwnd, e, key == VK_BACKSPACE);
            return true;
        case VK_INSERT:
            e.insertMode = !e.insertMode;
            // The caret's width shows the mode, so it has to be drawn again.
            InvalidateRect(hwnd, nullptr, false);
            return true;
        case VK_NEWLINE:
            // In a field of one line this key is left to the owner; a combination box closes its
            // list with it.
            if ((StyleOf(hwnd) & ES_MULTILINE) == 0) return false;
            ReplaceSelection(hwnd, e, "\n", false);
            return true;
        default:
            return false;
    }
}

MRESULT HandleKey(HWND hwnd, EntryField& e, MPARAM mp1, MPARAM mp2) {
    const uint16_t flags = LowWord(mp1);
    if (flags & KC_KEYUP) return DefaultWindowProc(hwnd, WM_CHAR, mp1, mp2);
    // A virtual key not handled here goes on to the character test, because Space comes as a
    // virtual key and still has to be typed.
    if ((flags & KC_VIRTUALKEY) && HandleVirtualKey(hwnd, e, HighWord(mp2), (flags & KC_SHIFT) != 0))
        return 1;
    const uint16_t c = LowWord(mp2);
    const bool editKey = (flags & KC_VIRTUALKEY) && HighWord(mp2) != VK_SPACE;
    // Codes below 32 are controls and those from 256 up do not fit a char. Combinations with Ctrl
    // or Alt are left to the default procedure.
    if ((flags & KC_CHAR) && !editKey && c >= 32 && c < 256 && (flags & (KC_CTRL | KC_ALT)) == 0) {
        const char ch = static_cast<char>(c);
        if (!AcceptsCharacter(hwnd, e, ch)) {
            Alarm(WA_WARNING);
        } else {
            ReplaceSelection(hwnd, e, std::string(1, ch), !e.insertMode);
        }
        // A refused character also counts as handled, so it is not passed on after the alarm.
        return 1;
    }
    return DefaultWindowProc(hwnd, WM_CHAR, mp1, mp2);
}

// The character boundary nearest to x (window coordinates).
int32_t HitTest(HWND hwnd, const EntryField& e, int32_t x) {
    const Ruler ruler(hwnd);
    const int32_t left = TextArea(hwnd).xLeft;
    int32_t best = e.firstChar, bestDistance = std::abs(x - left);
    // Widths grow with i, so the search ends once the distance grows. With the left edge at 4,
    // characters 10 wide and x at 17, the distances are 13, 3 and 7, which gives boundary 1. A tie
    // takes the right one.
    for (int32_t i = e.firstChar + 1; i <= ruler.Length(); ++i) {
        const int32_t distance = std::abs(x - (left + ruler.Width(e.firstChar, i)));
        if (distance > bestDistance) break;
        best = i;
        bestDistance = distance;
    }
    return best;
}

MRESULT HandlePointer(HWND hwnd, EntryField& e, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    const int32_t x = ParamPoint(mp1).x;
    switch (msg) {
        case WM_BUTTON1DOWN: {
            SetFocus(hwnd);
            // With the capture, the moves and the release arrive even when the pointer leaves the
            // field.
            SetCapture(hwnd);
            e.tracking = true;
            const int32_t at = HitTest(hwnd, e, x);
            SetSelection(hwnd, e, (LowWord(mp2) & PF_SHIFT) ? e.anchor : at, at);
            return 1;
        }
        case WM_BUTTON1DBLCLK:
            SetSelection(hwnd, e, 0, QueryWindowTextLength(hwnd));
            return 1;
        case WM_MOUSEMOVE:
            if (e.tracking) {
                const RECTL area = TextArea(hwnd);
                // Beyond an edge each move shifts the cursor by one character, and SetSelection
                // scrolls it into view; inside, the cursor follows the pointer.
                const int32_t at = x >= area.xRight ? e.cursor + 1
                                   : x < area.xLeft ? e.cursor - 1
                                                    : HitTest(hwnd, e, x);
                SetSelection(hwnd, e, e.anchor, at);
            }
            SetPointer(QuerySystemPointer(SPTR_TEXT));
            return 1;
        default:  // WM_BUTTON1UP
            // The capture is given up only if this field took it for a selection.
            if (e.tracking) SetCapture(0);
            e.tracking = false;
            return 1;
    }
}

// The caret of a field of several lines (whose selection is not shown).
void PaintLinesCaret(HWND hwnd, const EntryField& e, HPS ps, const RECTL& area, const std::string& shown,
                     uint32_t flags) {
    // The position is counted within the drawn text, which starts at firstChar.
    const POINTL at = LocateLookText(ps, shown.c_str(), area, flags, e.cursor - e.firstChar);
    const RECTL caret{at.x, at.y, at.x + (e.insertMode ? 1 : 2), at.y + QueryLookFontSize(ps).height};
    FillLookRect(ps, IntersectRect(caret, area), ForegroundOf(hwnd, SYSCLR_WINDOWTEXT));
}

void PaintField(HWND hwnd, const EntryField& e, HPS ps, const RECTL& r) {
    const bool readOnly = (StyleOf(hwnd) & ES_READONLY) != 0;
    FillLookRect(ps, r, BackgroundOf(hwnd, readOnly ? SYSCLR_DIALOGBACKGROUND : SYSCLR_WINDOW));
    if (StyleOf(hwnd) & ES_MARGIN) DrawBevel(ps, r, kBorder, false);
    const RECTL area = TextArea(hwnd);
    const std::string text = TextOf(hwnd);
    // substr throws if its start lies beyond the end of the text.
    const int32_t first = std::min<int32_t>(e.firstChar, static_cast<int32_t>(text.size()));
    const std::string shown = text.substr(static_cast<size_t>(first));
    const uint32_t flags = ((StyleOf(hwnd) & ES_MULTILINE) ? DT_WORDBREAK : DT_VCENTER) |
                           (IsWindowEnabled(hwnd) ? 0 : DT_HALFTONE);
    DrawLookText(ps, shown.c_str(), area, ForegroundOf(hwnd, SYSCLR_WINDOWTEXT), flags);
    if (!HasFocus(hwnd)) return;
    if (StyleOf(hwnd) & ES_MULTILINE) {
        PaintLinesCaret(hwnd, e, ps, area, shown, flags);
        return;
    }
    // Turns a character position into an x coordinate. Positions left of the view give the left
    // edge, so a selection that starts there is drawn from the edge.
    const auto xOf = [&](int32_t i) {
        const int32_t at = std::max(i, first) - first;
        return area.xLeft + MeasureLookText(ps, shown.substr(0, static_cast<size_t>(at)).c_str(), false);
    };
    const LookFontSize font = QueryLookFontSize(ps);
    // Centres the line: an area from 1 to 21 with a font 16 high gives a bottom of 3 and a top of
    // 19.
    const int32_t bottom = (area.yBottom + area.yTop - font.height) / 2;
    if (e.anchor != e.cursor) {
        // The selected part is drawn again over the plain text. Its end is not left of the view,
        // as ShowCursor keeps firstChar at or before the cursor.
        const int32_t selFirst = std::max(SelFirst(e), first);
        const RECTL band =
            IntersectRect(RECTL{xOf(selFirst), bottom, xOf(SelLast(e)), bottom + font.height}, area);
        FillLookRect(ps, band, QuerySystemColor(SYSCLR_HILITEBACKGROUND));
        const std::string selected =
            text.substr(static_cast<size_t>(selFirst), static_cast<size_t>(SelLast(e) - selFirst));
        // Uses the full height of the area, so that centring puts these characters exactly over
        // the ones drawn before.
        DrawLookText(ps, selected.c_str(), RECTL{band.xLeft, area.yBottom, band.xRight, area.yTop},
                     QuerySystemColor(SYSCLR_HILITEFOREGROUND), DT_VCENTER);
    }
    const int32_t caret = xOf(e.cursor);
    FillLookRect(
        ps, IntersectRect(RECTL{caret, bottom, caret + (e.insertMode ? 1 : 2), bottom + font.height}, area),
        ForegroundOf(hwnd, SYSCLR_WINDOWTEXT));
}

// A change of the text: by the field itself (cursor already placed) or from outside (the cursor
// goes to the start).
void TextChanged(HWND hwnd, EntryField& e) {
    if (!e.editing) {
        // The old positions may lie beyond the end of the new text.
        e.anchor = e.cursor = e.firstChar = 0;
    }
    e.changed = true;
    InvalidateRect(hwnd, nullptr, false);
    NotifyOwner(hwnd, EN_CHANGE);
}

void FocusChanged(HWND hwnd, EntryField& e, bool gained) {
    // A drag cannot go on without the focus; left set, the flag would make later pointer moves
    // change the selection.
    if (!gained && e.tracking) {
        e.tracking = false;
        SetCapture(0);
    }
    InvalidateRect(hwnd, nullptr, false);
    NotifyOwner(hwnd, gained ? EN_SETFOCUS : EN_KILLFOCUS);
}

MRESULT HandleFieldMessage(HWND hwnd, EntryField& e, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_PAINT:
            PaintControl(hwnd, [&](HPS ps, const RECTL& r) { PaintField(hwnd, e, ps, r); });
            return 0;
        case WM_CHAR:
            return HandleKey(hwnd, e, mp1, mp2);
        case WM_BUTTON1DOWN:
        case WM_BUTTON1DBLCLK:
        case WM_BUTTON1UP:
        case WM_MOUSEMOVE:
            return HandlePointer(hwnd, e, msg, mp1, mp2);
        case WM_SETFOCUS:
            FocusChanged(hwnd, e, mp2 != 0);
            return 0;
        case WM_TEXTCHANGED:
            TextChanged(hwnd, e);
            return 0;
        case EM_SETSEL:
            SetSelection(hwnd, e, LowWord(mp1), HighWord(mp1));
            return 1;
        case EM_QUERYSEL:
            // The answer is in ascending order and does not tell which end is the cursor.
            return MakeParam(static_cast<uint16_t>(SelFirst(e)), static_cast<uint16_t>(SelLast(e)));
        case EM_SETTEXTLIMIT:
            e.limit = LowWord(mp1);
            return 1;
        case EM_QUERYCHANGED: {
            const bool was = e.changed;
            // Asking clears the flag, so the next answer covers only changes made since.
            e.changed = false;
            return was ? 1 : 0;
        }
        case EM_SETINSERTMODE: {
            const bool was = e.insertMode;
            e.insertMode = mp1 != 0;
            InvalidateRect(hwnd, nullptr, false);
            return was ? 1 : 0;
        }
        case WM_QUERYDLGCODE:
            return DLGC_ENTRYFIELD;
        default:
            return DefaultControlProc(hwnd, msg, mp1, mp2);
    }
}

MRESULT EntryFieldProc(HWND hwnd, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_CREATE) {
        EntryField* e = CreateState<EntryField>(hwnd);
        int32_t chars = 0;
        const auto* line = reinterpret_cast<const ControlTemplate*>(mp1);
        // Only a positive "chars" value replaces the default limit. The pointer is null for a
        // field created without a template line, as the combination box does.
        if (line != nullptr && FindControlData(*line, "chars", &chars) && chars > 0) e->limit = chars;
        return 0;
    }
    if (msg == WM_DESTROY) {
        if (QueryCapture() == hwnd) SetCapture(0);
        DestroyState<EntryField>(hwnd);
        return 0;
    }
    EntryField* e = StateOf<EntryField>(hwnd);
    // Messages that come before the state is created or after it is freed get the default
    // handling.
    return e ? HandleFieldMessage(hwnd, *e, msg, mp1, mp2) : DefaultWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace

bool RegisterEntryFieldClass() {
    RegisterStyleWords({{"ES_LEFT", ES_LEFT},
                        {"ES_AUTOSCROLL", ES_AUTOSCROLL},
                        {"ES_MARGIN", ES_MARGIN},
                        {"ES_READONLY", ES_READONLY},
                        {"ES_NUMERIC", ES_NUMERIC},
                        {"ES_MULTILINE", ES_MULTILINE}});
    return RegisterClass(kEntryFieldClass, EntryFieldProc, 0, 4);
}

}  // namespace platform
