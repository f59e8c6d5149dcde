// The list box class: items, sorting, selection, scrolling, pointer and keys, drawing.
#include "platform/win/controls/list_box.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "platform/win/controls/control_support.h"
#include "platform/win/controls/scroll_bar.h"
#include "platform/win/dialogs.h"

namespace platform {
namespace {

using namespace controls;

// Shared by the drawn bevel, the item area and the scroll bar's position, so that items and bar
// stay inside the sunken edge.
constexpr int32_t kBorder = 2;
constexpr int32_t kTextInset = 2;
constexpr int32_t kRowExtra = 2;  // pels between rows beyond the font's height

// The handle is a number kept for the owner: the list stores and returns it but never interprets
// it, and a new item starts with 0.
struct Item {
    std::string text;
    MPARAM handle = 0;
};

// Between messages, selected is -1 or a valid index, and top lies in 0 .. MaxTop. Code that
// changes the items must adjust selected itself and then call ItemsChanged, which restores top and
// the bar.
struct ListBox {
    std::vector<Item> items;
    int32_t selected = -1;
    int32_t top = 0;
    int32_t rowHeight = 0;  // 0: measure again
    HWND bar = NULLHANDLE;
    bool tracking = false;
};

int32_t Count(const ListBox& l) {
    return static_cast<int32_t>(l.items.size());
}

// ---- Items ----------------------------------------------------------------------------------------

std::string Lower(std::string s) {
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which a plain char above 127 may be.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// a before b, letters compared without regard to case.
bool CaselessLess(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
}

// After the items that sort before text or equal to it.
int32_t SortedPlace(const ListBox& l, const std::string& text, bool ascending) {
    // The binary search needs items already sorted in the same direction. With apple, Banana,
    // cherry, an ascending "banana" gets index 2, after its equal; in the descending order cherry,
    // Banana, apple it gets 2 as well, which keeps equal items in order of insertion.
    const auto at =
        ascending ? std::upper_bound(
                        l.items.begin(), l.items.end(), text,
                        [](const std::string& t, const Item& item) { return CaselessLess(t, item.text); })
                  : std::upper_bound(
                        l.items.begin(), l.items.end(), text,
                        [](const std::string& t, const Item& item) { return CaselessLess(item.text, t); });
    return static_cast<int32_t>(at - l.items.begin());
}

// Changes only the items and the selection; the caller must follow with ItemsChanged. Null text is
// stored as an empty item.
int32_t InsertItem(ListBox& l, int16_t where, const char* text) {
    const std::string s = text ? text : "";
    int32_t at = where;
    if (where == LIT_END) at = Count(l);
    // The special values are negative, so they must be turned into real places before the range
    // check below, which rejects other negatives. An index equal to the count is accepted and
    // appends.
    if (where == LIT_SORTASCENDING || where == LIT_SORTDESCENDING)
        at = SortedPlace(l, s, where == LIT_SORTASCENDING);
    if (at < 0 || at > Count(l)) return LIT_ERROR;
    l.items.insert(l.items.begin() + at, Item{s, 0});
    // Keeps the same item selected when it moves down: with 2 selected, an insertion at 2 makes it
    // 3. With nothing selected (-1) this never applies, since at is at least 0.
    if (l.selected >= at) ++l.selected;
    return at;
}

bool Matches(const std::string& item, const std::string& wanted, uint16_t flags) {
    const bool exact = (flags & LSS_CASESENSITIVE) != 0;
    const std::string a = exact ? item : Lower(item), b = exact ? wanted : Lower(wanted);
    // Substring is tested first, so it wins when both it and LSS_PREFIX are set.
    if (flags & LSS_SUBSTRING) return a.find(b) != std::string::npos;
    // An item shorter than the wanted prefix compares unequal, without any read past its end.
    if (flags & LSS_PREFIX) return a.compare(0, b.size(), b) == 0;
    return a == b;
}

int32_t Search(const ListBox& l, uint16_t flags, int16_t after, const char* text) {
    const std::string wanted = text ? text : "";
    const int32_t n = Count(l);
    // Each item is tested once, with the starting item last: with 4 items and after = 1 the order
    // is 2, 3, 0, 1. A negative after starts at item 0. An empty list skips the loop, so the
    // modulo never divides by zero.
    const int32_t start = after < 0 ? 0 : after + 1;
    for (int32_t k = 0; k < n; ++k) {
        const int32_t i = (start + k) % n;
        if (Matches(l.items[static_cast<size_t>(i)].text, wanted, flags)) return i;
    }
    return LIT_NONE;
}

// ---- Layout and scrolling ---------------------------------------------------------------------

int32_t RowHeight(HWND hwnd, ListBox& l) {
    // The measured height is cached until WM_PRESPARAMCHANGED resets it to 0. If the presentation
    // space can't be prepared it stays 0, and the next call tries again.
    if (l.rowHeight == 0) {
        const HPS ps = GetPS(hwnd);
        if (PrepareControlPS(ps, hwnd)) l.rowHeight = QueryLookFontSize(ps).height + kRowExtra;
        ReleasePS(ps);
    }
    // At least 1, because callers divide by the result.
    return std::max(1, l.rowHeight);
}

// Asks the bar's own window style, so there is no separate flag to keep in step with UpdateBar.
bool BarShown(const ListBox& l) {
    return l.bar != NULLHANDLE && (QueryWindowStyle(l.bar) & WS_VISIBLE) != 0;
}

// The origin is at the bottom left, and the right and top edges are exclusive. A visible bar takes
// its width from the right side only, so showing or hiding it does not alter the number of rows.
RECTL ItemArea(HWND hwnd, const ListBox& l) {
    const RECTL r = RectOf(hwnd);
    const int32_t bar = BarShown(l) ? QuerySystemValue(SV_CXVSCROLL) : 0;
    return RECTL{r.xLeft + kBorder, r.yBottom + kBorder, r.xRight - kBorder - bar, r.yTop - kBorder};
}

// Counts whole rows only, and at least one even in a tiny window: an area 76 high with rows of 18
// gives 4, though a fifth is partly drawn.
int32_t Rows(HWND hwnd, ListBox& l) {
    const RECTL area = ItemArea(hwnd, l);
    return std::max(1, (area.yTop - area.yBottom) / RowHeight(hwnd, l));
}

// The highest top that still fills the window: 10 items in 4 rows give 6. It is 0 when everything
// fits.
int32_t MaxTop(HWND hwnd, ListBox& l) {
    return std::max(0, Count(l) - Rows(hwnd, l));
}

// Must run after a change of the item count, the top, the window size or the row height, since the
// bar keeps its own copy of position, range and thumb size.
void UpdateBar(HWND hwnd, ListBox& l) {
    if (l.bar == NULLHANDLE) return;
    const RECTL r = RectOf(hwnd);
    const int32_t width = QuerySystemValue(SV_CXVSCROLL);
    const bool needed = Count(l) > Rows(hwnd, l);
    SetWindowPos(l.bar, HWND_TOP, r.xRight - kBorder - width, r.yBottom + kBorder, width,
                 r.yTop - r.yBottom - 2 * kBorder, SWP_MOVE | SWP_SIZE | (needed ? SWP_SHOW : SWP_HIDE));
    const int32_t rows = Rows(hwnd, l);
    // The range ends at the same value as MaxTop, so the slider's end position shows the last item
    // on the bottom row.
    SendMessage(l.bar, SBM_SETSCROLLBAR, static_cast<MPARAM>(l.top),
                MakeParam(0, static_cast<uint16_t>(std::max(0, Count(l) - rows))));
    SendMessage(l.bar, SBM_SETTHUMBSIZE,
                MakeParam(static_cast<uint16_t>(rows), static_cast<uint16_t>(Count(l))), 0);
}

void SetTop(HWND hwnd, ListBox& l, int32_t top) {
    top = std::clamp(top, 0, MaxTop(hwnd, l));
    // A request that clamps to the present top sends no LN_SCROLL, so scrolling on at either end
    // is silent.
    if (top == l.top) return;
    l.top = top;
    InvalidateRect(hwnd, nullptr, false);
    UpdateBar(hwnd, l);
    NotifyOwner(hwnd, LN_SCROLL);
}

// Scrolls as little as possible. With 4 rows and top 0, index 5 gives top 2, which puts the item
// on the last whole row. An index of -1 leaves the view alone.
void ShowItem(HWND hwnd, ListBox& l, int32_t index) {
    if (index < 0) return;
    if (index < l.top) SetTop(hwnd, l, index);
    if (index >= l.top + Rows(hwnd, l)) SetTop(hwnd, l, index - Rows(hwnd, l) + 1);
}

// Items changed: the top stays in range and the scroll bar follows.
void ItemsChanged(HWND hwnd, ListBox& l) {
    // Set directly and not through SetTop: the owner gets no LN_SCROLL, and the bar is updated
    // even if the top stays the same, because the item count may have changed.
    l.top = std::clamp(l.top, 0, MaxTop(hwnd, l));
    UpdateBar(hwnd, l);
    l.top = std::clamp(l.top, 0, MaxTop(hwnd, l));
    InvalidateRect(hwnd, nullptr, false);
}

// Selects an item (or none); unless always, the owner hears only of a change.
void Select(HWND hwnd, ListBox& l, int32_t index, bool always = false) {
    if (index == l.selected && !always) return;
    // Stored before any notice goes out, so an owner that queries the selection on LN_SCROLL or
    // LN_SELECT gets the new one. If the item has to be scrolled into view, LN_SCROLL comes first.
    l.selected = index;
    ShowItem(hwnd, l, index);
    InvalidateRect(hwnd, nullptr, false);
    NotifyOwner(hwnd, LN_SELECT);
}

// ---- Input ----------------------------------------------------------------------------------------

// The item under a window point, or -1.
int32_t ItemAt(HWND hwnd, ListBox& l, POINTL p) {
    const RECTL area = ItemArea(hwnd, l);
    if (!PointInRect(area, p)) return -1;
    // The 1 is taken off because yTop is exclusive. With yTop 78, height 18 and top 0, y 77 to 60
    // give item 0 and y 59 gives item 1. The space below the last item yields an index past the
    // end, hence the check that follows.
    const int32_t index = l.top + (area.yTop - 1 - p.y) / RowHeight(hwnd, l);
    return index < Count(l) ? index : -1;
}

MRESULT HandleKey(HWND hwnd, ListBox& l, MPARAM mp1, MPARAM mp2) {
    const uint16_t flags = LowWord(mp1);
    // Key releases, plain characters and every key in an empty list go to the default procedure.
    // From here on the list has at least one item, so last is never negative.
    if ((flags & KC_KEYUP) || (flags & KC_VIRTUALKEY) == 0 || Count(l) == 0)
        return DefaultWindowProc(hwnd, WM_CHAR, mp1, mp2);
    const int32_t last = Count(l) - 1, rows = Rows(hwnd, l), at = l.selected;
    switch (HighWord(mp2)) {
        case VK_UP:
            // With nothing selected, at is -1 and the clamp picks item 0; Down also gives 0. At
            // the ends the index does not change, so Select sends nothing.
            Select(hwnd, l, std::max(0, at - 1));
            return 1;
        case VK_DOWN:
            Select(hwnd, l, std::min(last, at + 1));
            return 1;
        case VK_PAGEUP:
            Select(hwnd, l, std::max(0, at - rows));
            return 1;
        case VK_PAGEDOWN:
            // No selection counts as item 0 here, so with 4 rows the first Page Down goes to item
            // 4, or to the last item of a shorter list.
            Select(hwnd, l, std::min(last, std::max(0, at) + rows));
            return 1;
        case VK_HOME:
            Select(hwnd, l, 0);
            return 1;
        case VK_END:
            Select(hwnd, l, last);
            return 1;
        case VK_NEWLINE:
        case VK_ENTER:
            NotifyOwner(hwnd, LN_ENTER);
            return 1;
        default:
            return DefaultWindowProc(hwnd, WM_CHAR, mp1, mp2);
    }
}

// While button 1 drags outside the items, the list scrolls towards the pointer.
void Track(HWND hwnd, ListBox& l, POINTL p) {
    const RECTL area = ItemArea(hwnd, l);
    if (Count(l) == 0) return;
    if (p.y >= area.yTop) {
        // Picks the item just above the view, which makes Select scroll by one row. Each call
        // moves one step, so the scrolling advances with the pointer messages.
        Select(hwnd, l, std::max(0, l.top - 1));
    } else if (p.y < area.yBottom) {
        Select(hwnd, l, std::min(Count(l) - 1, l.top + Rows(hwnd, l)));
    } else {
        // The x position is clamped into the area, so a drag that strays sideways, even over the
        // scroll bar, still follows the rows. Below the last item the selection stays as it is.
        const int32_t index = ItemAt(hwnd, l, POINTL{std::clamp(p.x, area.xLeft, area.xRight - 1), p.y});
        if (index >= 0) Select(hwnd, l, index);
    }
}

MRESULT HandlePointer(HWND hwnd, ListBox& l, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    const POINTL p = ParamPoint(mp1);
    switch (msg) {
        case WM_BUTTON1DOWN:
            SetFocus(hwnd);
            // With the capture, moves and the button release arrive even when the pointer is
            // outside the window; Track relies on this to scroll.
            SetCapture(hwnd);
            l.tracking = true;
            Track(hwnd, l, p);
            return 1;
        case WM_BUTTON1DBLCLK: {
            const int32_t index = ItemAt(hwnd, l, p);
            // A double click on empty space tells the owner nothing. The item is selected first,
            // so the owner finds it as the selection when LN_ENTER arrives.
            if (index >= 0) {
                Select(hwnd, l, index);
                NotifyOwner(hwnd, LN_ENTER);
            }
            return 1;
        }
        case WM_MOUSEMOVE:
            if (l.tracking) Track(hwnd, l, p);
            return DefaultWindowProc(hwnd, msg, mp1, mp2);
        default:  // WM_BUTTON1UP
            // Only a press that started tracking took the capture; the release after a double
            // click has none to give back.
            if (l.tracking) SetCapture(0);
            l.tracking = false;
            return 1;
    }
}

MRESULT HandleScroll(HWND hwnd, ListBox& l, MPARAM mp2) {
    const int32_t rows = Rows(hwnd, l);
    switch (HighWord(mp2)) {
        case SB_LINEUP:
            SetTop(hwnd, l, l.top - 1);
            break;
        case SB_LINEDOWN:
            SetTop(hwnd, l, l.top + 1);
            break;
        case SB_PAGEUP:
            SetTop(hwnd, l, l.top - rows);
            break;
        case SB_PAGEDOWN:
            SetTop(hwnd, l, l.top + rows);
            break;
        case SB_SLIDERTRACK:
        case SB_SLIDERPOSITION:
            // The slider position is itself a top index, since UpdateBar sets the range in items.
            // SetTop clamps it like the line and page steps.
            SetTop(hwnd, l, static_cast<int16_t>(LowWord(mp2)));
            break;
        default:
            break;
    }
    return 0;
}

// ---- Drawing --------------------------------------------------------------------------------------

void PaintList(HWND hwnd, ListBox& l, HPS ps, const RECTL& r) {
    FillLookRect(ps, r, BackgroundOf(hwnd, SYSCLR_WINDOW));
    DrawBevel(ps, r, kBorder, false);
    const RECTL area = ItemArea(hwnd, l);
    const int32_t height = RowHeight(hwnd, l);
    const RGBColor ink = ForegroundOf(hwnd, SYSCLR_WINDOWTEXT);
    const uint32_t flags = DT_TOP | (IsWindowEnabled(hwnd) ? 0 : DT_HALFTONE);
    for (int32_t i = l.top; i < Count(l); ++i) {
        const int32_t rowTop = area.yTop - (i - l.top) * height;
        // Rows are drawn until one would start at or below the bottom edge. With an area from 78
        // down to 2 and height 18, the tops are 78, 60, 42, 24 and 6; the fifth row is clipped to
        // 4 pels and the next, at -12, ends the loop.
        if (rowTop <= area.yBottom) break;
        const RECTL row = IntersectRect(RECTL{area.xLeft, rowTop - height, area.xRight, rowTop}, area);
        const bool selected = i == l.selected;
        if (selected) FillLookRect(ps, row, QuerySystemColor(SYSCLR_HILITEBACKGROUND));
        // Placed from the row's top, so that a row cut by the bottom edge keeps its place.
        const RECTL text{row.xLeft + kTextInset, row.yBottom, row.xRight, rowTop - kRowExtra / 2};
        DrawLookText(ps, l.items[static_cast<size_t>(i)].text.c_str(), text,
                     selected ? QuerySystemColor(SYSCLR_HILITEFOREGROUND) : ink, flags);
        // The focus rectangle marks the selected row only, so a focused list without a selection
        // shows none.
        if (selected && HasFocus(hwnd)) DrawFocusRect(ps, row);
    }
}

// ---- Messages -------------------------------------------------------------------------------------

bool ValidIndex(const ListBox& l, MPARAM mp1) {
    const int16_t i = static_cast<int16_t>(LowWord(mp1));
    return i >= 0 && i < Count(l);
}

MRESULT QueryItemText(const ListBox& l, MPARAM mp1, MPARAM mp2) {
    char* buffer = reinterpret_cast<char*>(mp2);
    const int32_t size = static_cast<int16_t>(HighWord(mp1));
    if (buffer == nullptr || size <= 0) return 0;
    if (!ValidIndex(l, mp1)) {
        // The buffer becomes an empty string for a bad index, whereas a null buffer or a size that
        // is not positive leaves memory untouched.
        buffer[0] = '\0';
        return 0;
    }
    const std::string& text = l.items[LowWord(mp1)].text;
    // One place is reserved for the terminator, which copy does not write: size 5 with "Courier"
    // stores "Cour" and answers 4.
    const size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
    text.copy(buffer, n);
    buffer[n] = '\0';
    return n;
}

MRESULT DeleteItem(HWND hwnd, ListBox& l, MPARAM mp1) {
    if (ValidIndex(l, mp1)) {
        const int32_t i = LowWord(mp1);
        l.items.erase(l.items.begin() + i);
        // The order is harmless to a cleared selection, as -1 is never above i. A later selection
        // moves up with its item: 3 selected and 1 deleted gives 2. The owner gets no LN_SELECT
        // for either.
        if (l.selected == i) l.selected = -1;
        if (l.selected > i) --l.selected;
        ItemsChanged(hwnd, l);
    }
    return static_cast<MRESULT>(Count(l));
}

MRESULT SelectItem(HWND hwnd, ListBox& l, MPARAM mp1, MPARAM mp2) {
    const int16_t i = static_cast<int16_t>(LowWord(mp1));
    // Handled before the index check, which would reject LIT_NONE. Select sends LN_SELECT for the
    // deselection too, unless nothing was selected.
    if (mp2 == 0 && (i == LIT_NONE || i == l.selected)) {
        Select(hwnd, l, -1);
        return 1;
    }
    if (!ValidIndex(l, mp1)) return 0;
    // The true forces the notice even for the item already selected. Deselecting a valid item that
    // is not the selected one changes nothing and still answers 1.
    if (mp2 != 0) Select(hwnd, l, i, true);
    return 1;
}

MRESULT HandleListMessage(HWND hwnd, ListBox& l, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case LM_QUERYITEMCOUNT:
            return static_cast<MRESULT>(Count(l));
        case LM_INSERTITEM: {
            const int32_t at =
                InsertItem(l, static_cast<int16_t>(LowWord(mp1)), reinterpret_cast<const char*>(mp2));
            ItemsChanged(hwnd, l);
            return SignedResult(at);
        }
        case LM_DELETEITEM:
            return DeleteItem(hwnd, l, mp1);
        case LM_DELETEALL:
            l.items.clear();
            l.selected = -1;
            ItemsChanged(hwnd, l);
            return 1;
        case LM_SELECTITEM:
            return SelectItem(hwnd, l, mp1, mp2);
        case LM_QUERYSELECTION:
            return SignedResult(l.selected);
        case LM_QUERYITEMTEXTLENGTH:
            return ValidIndex(l, mp1) ? l.items[LowWord(mp1)].text.size() : 0;
        case LM_QUERYITEMTEXT:
            return QueryItemText(l, mp1, mp2);
        case LM_SETITEMHANDLE:
            if (!ValidIndex(l, mp1)) return 0;
            l.items[LowWord(mp1)].handle = mp2;
            return 1;
        case LM_QUERYITEMHANDLE:
            return ValidIndex(l, mp1) ? l.items[LowWord(mp1)].handle : 0;
        case LM_SEARCHSTRING:
            return SignedResult(Search(l, LowWord(mp1), static_cast<int16_t>(HighWord(mp1)),
                                       reinterpret_cast<const char*>(mp2)));
        case LM_SETTOPINDEX:
            SetTop(hwnd, l, static_cast<int16_t>(LowWord(mp1)));
            return 1;
        case LM_QUERYTOPINDEX:
            // An empty list has top 0, which would look like a real index, so it is answered
            // separately.
            return SignedResult(Count(l) == 0 ? LIT_NONE : l.top);
        default:
            return DefaultWindowProc(hwnd, msg, mp1, mp2);
    }
}

// The messages that change what fits, WM_SIZE and WM_PRESPARAMCHANGED, end in ItemsChanged so that
// top and bar match the new layout.
MRESULT HandleMessage(HWND hwnd, ListBox& l, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_PAINT:
            PaintControl(hwnd, [&](HPS ps, const RECTL& r) { PaintList(hwnd, l, ps, r); });
            return 0;
        case WM_CHAR:
            return HandleKey(hwnd, l, mp1, mp2);
        case WM_BUTTON1DOWN:
        case WM_BUTTON1DBLCLK:
        case WM_BUTTON1UP:
        case WM_MOUSEMOVE:
            return HandlePointer(hwnd, l, msg, mp1, mp2);
        case WM_VSCROLL:
            return HandleScroll(hwnd, l, mp2);
        case WM_SIZE:
            ItemsChanged(hwnd, l);
            return 0;
        case WM_SETFOCUS:
            // The repaint adds or removes the focus rectangle. A nonzero mp2 means the focus is
            // arriving.
            InvalidateRect(hwnd, nullptr, false);
            NotifyOwner(hwnd, mp2 != 0 ? LN_SETFOCUS : LN_KILLFOCUS);
            return 0;
        case WM_PRESPARAMCHANGED:
            // Must come before ItemsChanged, which would otherwise compute the rows from the old
            // font's height.
            l.rowHeight = 0;
            ItemsChanged(hwnd, l);
            return 0;
        default:
            // The test relies on the LM_ numbers lying between these two; a new message outside
            // them would never reach HandleListMessage.
            if (msg >= LM_QUERYITEMCOUNT && msg <= LM_DELETEALL)
                return HandleListMessage(hwnd, l, msg, mp1, mp2);
            return DefaultControlProc(hwnd, msg, mp1, mp2);
    }
}

MRESULT ListBoxProc(HWND hwnd, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_CREATE) {
        // The bar starts with no size, and UpdateBar places it and decides whether it shows. The
        // list box is its parent and its owner, so its scroll messages come back to this
        // procedure.
        CreateState<ListBox>(hwnd)->bar =
            CreateWindow(hwnd, kScrollBarClass, "", SBS_VERT, 0, 0, 0, 0, hwnd, HWND_TOP, 0, nullptr);
        return 0;
    }
    if (msg == WM_DESTROY) {
        // The window may be destroyed in the middle of a drag, so the capture is given up before
        // the state goes.
        if (QueryCapture() == hwnd) SetCapture(0);
        DestroyState<ListBox>(hwnd);
        return 0;
    }
    ListBox* l = StateOf<ListBox>(hwnd);
    // Messages that arrive while there is no state get default handling, so HandleMessage can take
    // the list by reference.
    return l ? HandleMessage(hwnd, *l, msg, mp1, mp2) : DefaultWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace

// Has to succeed before a window of this class can be created.
bool RegisterListBoxClass() {
    return RegisterClass(kListBoxClass, ListBoxProc, 0, 4);
}

}  // namespace platform
