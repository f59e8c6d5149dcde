// The notebook control: pages, their tabs and status lines, page windows, turning pages.
#include "platform/win/controls/notebook.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/win/controls.h"
#include "platform/win/controls/control_support.h"
#include "platform/win/win.h"

namespace platform {
namespace {

using namespace controls;

// Posted to itself when the first page came on top by its insertion (see the header).
constexpr uint32_t kAnnounceTop = 0x027F;
constexpr int32_t kBorder = 3;  // the page area's bevel and the gap inside it
constexpr int32_t kTabTextExtraWidth = 12;
constexpr int32_t kTabTextExtraHeight = 7;
constexpr int32_t kStatusExtraHeight = 4;

struct Page {
    // Handed out from 1 upward, so 0 can stand for "no page" in queries and notices.
    uint32_t id = 0;
    uint16_t style = 0;
    std::string tab;
    std::string status;
    // 0 while the page has no window. The notebook shows, hides and moves it but does not destroy
    // it.
    HWND window = 0;
    uint32_t data = 0;
};

struct Notebook {
    std::vector<Page> pages;
    uint32_t nextId = 1;
    // The id of the page on top, 0 until the first page is inserted.
    uint32_t top = 0;
    bool announced = false;  // the owner has been told which page is on top
    SIZEL tabSize{0, 0};     // set by BKM_SETDIMENSIONS; 0 measures the texts
    bool colorIsIndex = true;
    int32_t color = SYSCLR_PAGEBACKGROUND;
};

// The pointer goes into the vector, so it holds only until the next InsertPage. Look the page up
// again after anything that lets the owner run, such as a sent notice.
Page* FindPage(Notebook& b, uint32_t id) {
    auto it = std::find_if(b.pages.begin(), b.pages.end(), [id](const Page& p) { return p.id == id; });
    return it == b.pages.end() ? nullptr : &*it;
}

int32_t IndexOf(const Notebook& b, uint32_t id) {
    for (size_t i = 0; i < b.pages.size(); ++i) {
        if (b.pages[i].id == id) return static_cast<int32_t>(i);
    }
    return -1;
}

// The size of the major tabs: as set, else measured from the texts in the notebook's font.
SIZEL MeasuredTabSize(HWND hwnd, const Notebook& b) {
    HPS ps = GetPS(hwnd);
    PrepareControlPS(ps, hwnd);
    int32_t widest = 0;
    for (const Page& p : b.pages) widest = std::max(widest, MeasureLookText(ps, p.tab.c_str(), true));
    // With no pages, or with empty tab texts, the width is just the 12 extra pels.
    SIZEL size{widest + kTabTextExtraWidth, QueryLookFontSize(ps).height + kTabTextExtraHeight};
    ReleasePS(ps);
    return size;
}

// The size of the major tabs, made lower when they would not all fit down the side.
SIZEL TabSize(HWND hwnd, const Notebook& b) {
    // A set size counts only when both sides are above zero; otherwise both are measured again on
    // each call, so tabs follow changes of text and font.
    SIZEL size = b.tabSize.cx > 0 && b.tabSize.cy > 0 ? b.tabSize : MeasuredTabSize(hwnd, b);
    RECTL r = RectOf(hwnd);
    int32_t count = std::max<int32_t>(1, static_cast<int32_t>(b.pages.size()));
    // With a height of 203 and 10 pages each tab gets at most (203 - 3) / 10 = 20 pels. The count
    // is at least 1 to avoid dividing by zero, and the height at least 1 however small the window
    // is.
    size.cy = std::max(1, std::min(size.cy, (r.yTop - kBorder) / count));
    return size;
}

int32_t StatusHeight() {
    return QuerySystemFontSize().height + kStatusExtraHeight;
}

RECTL PageArea(HWND hwnd, const SIZEL& tab) {
    RECTL r = RectOf(hwnd);
    // The tabs take their width off the right side; a window narrower than a tab gets a page area
    // of no width.
    r.xRight = std::max(0, r.xRight - tab.cx);
    return r;
}

const Page* TopPage(Notebook& b) {
    return FindPage(b, b.top);
}

// Where the page windows go: the page area inside its border, above the status line.
RECTL PageWindowRect(HWND hwnd, Notebook& b, const SIZEL& tab) {
    RECTL r = PageArea(hwnd, tab);
    r = RECTL{r.xLeft + kBorder, r.yBottom + kBorder, r.xRight - kBorder, r.yTop - kBorder};
    const Page* top = TopPage(b);
    // The status line is at the bottom and y grows upward, so raising yBottom makes room for it.
    // The result depends on the style of the page on top and must be worked out again after a
    // turn.
    if (top != nullptr && (top->style & BKA_STATUSTEXTON)) r.yBottom += StatusHeight();
    return r;
}

// Tab 0 is the highest. With a window 200 high and tabs of 20, tab 0 spans 177 to 197 and tab 1
// spans 157 to 177. Both painting and hit testing use this, so clicks match what is drawn.
RECTL TabRect(HWND hwnd, const SIZEL& tab, int32_t index) {
    RECTL r = RectOf(hwnd);
    int32_t top = r.yTop - kBorder - index * tab.cy;
    return RECTL{r.xRight - tab.cx, top - tab.cy, r.xRight, top};
}

// Does nothing when the page on top has no window. It has to run after each change to the page
// area or the page on top: a resize, new tab dimensions, a turn or a new page window.
void PlaceTopWindow(HWND hwnd, Notebook& b) {
    const Page* top = TopPage(b);
    if (top == nullptr || top->window == 0) return;
    RECTL r = PageWindowRect(hwnd, b, TabSize(hwnd, b));
    SetWindowPos(top->window, HWND_TOP, r.xLeft, r.yBottom, r.xRight - r.xLeft, r.yTop - r.yBottom,
                 SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ZORDER);
}

void Announce(HWND hwnd, Notebook& b, uint32_t was) {
    // Set before the notice goes out, so an owner that turns to this same page while handling it
    // returns early from TurnTo instead of being notified again.
    b.announced = true;
    // The record lives on the stack, which works because SendMessage returns only after the owner
    // has handled it.
    PAGESELECTNOTIFY notice{hwnd, was, b.top};
    SendMessage(QueryWindow(hwnd, QW_OWNER), WM_CONTROL, MakeParam(QueryWindowId(hwnd), BKN_PAGESELECTED),
                reinterpret_cast<MPARAM>(&notice));
}

bool TurnTo(HWND hwnd, Notebook& b, uint32_t id) {
    Page* page = FindPage(b, id);
    if (page == nullptr) return false;
    // A page that came on top by insertion has not been announced yet, so turning to it still goes
    // on to send the notice.
    if (b.top == id && b.announced) return true;
    // An unannounced page is reported as 0. After inserting pages 1 and 2, turning straight to 2
    // sends "from 0 to 2", since the owner was not told about 1.
    uint32_t was = b.announced ? b.top : 0;
    const Page* old = TopPage(b);
    if (old != nullptr && old->window != 0 && old->id != id) ShowWindow(old->window, false);
    // Set before the notice, so that a window the owner gives the page while handling it is
    // recognised by SetPageWindow as the top one and placed at once.
    b.top = id;
    InvalidateRect(hwnd, nullptr, false);
    Announce(hwnd, b, was);
    // Finds the page on top afresh. The owner may have inserted pages or turned to another during
    // the notice, so page and old must not be used from here on.
    PlaceTopWindow(hwnd, b);
    return true;
}

uint32_t InsertPage(HWND hwnd, Notebook& b, uint16_t style, uint16_t order) {
    // Refused before an id is used up, so a failed insertion changes nothing.
    if (order != BKA_LAST) return 0;
    Page page;
    page.id = b.nextId++;
    page.style = style;
    b.pages.push_back(page);
    if (b.top == 0) {
        b.top = page.id;
        // Posted rather than sent, because the caller does not have the new id until this returns.
        // It can then set texts and a window, or turn to another page, before the notice.
        PostMessage(hwnd, kAnnounceTop, 0, 0);
    }
    InvalidateRect(hwnd, nullptr, false);
    return page.id;
}

bool SetPageWindow(HWND hwnd, Notebook& b, uint32_t id, HWND window) {
    Page* page = FindPage(b, id);
    if (page == nullptr) return false;
    // The window being replaced is hidden, as nothing here would hide it once the page has
    // forgotten it.
    if (page->window != 0 && page->window != window) ShowWindow(page->window, false);
    page->window = window;
    // Passing 0 detaches the window; the page stays and simply shows an empty area.
    if (window == 0) return true;
    // Placement uses coordinates inside the notebook, so the window has to be its child first.
    if (QueryWindow(window, QW_PARENT) != hwnd) SetParent(window, hwnd);
    if (id == b.top) {
        PlaceTopWindow(hwnd, b);
    } else {
        ShowWindow(window, false);
    }
    return true;
}

uint32_t QueryPageId(Notebook& b, uint32_t id, uint16_t which) {
    if (b.pages.empty()) return 0;
    // The position matters only for BKA_NEXT and BKA_PREV. An unknown id gives -1, which both
    // answer with 0, as they do at the ends: there is no wrapping round.
    int32_t at = IndexOf(b, id);
    switch (which) {
        case BKA_TOP:
            return b.top;
        case BKA_FIRST:
            return b.pages.front().id;
        case BKA_LAST:
            return b.pages.back().id;
        case BKA_NEXT:
            return at >= 0 && at + 1 < static_cast<int32_t>(b.pages.size()) ? b.pages[at + 1].id : 0;
        case BKA_PREV:
            return at > 0 ? b.pages[at - 1].id : 0;
        default:
            return 0;
    }
}

bool SetText(HWND hwnd, Notebook& b, uint32_t id, const char* text, bool tab) {
    Page* page = FindPage(b, id);
    if (page == nullptr) return false;
    (tab ? page->tab : page->status) = text ? text : "";
    // Repaints everything, because without a set tab size a longer text widens all the tabs and
    // narrows the page area.
    InvalidateRect(hwnd, nullptr, false);
    return true;
}

MRESULT ButtonDown(HWND hwnd, Notebook& b, POINTL p) {
    SIZEL tab = TabSize(hwnd, b);
    for (int32_t i = 0; i < static_cast<int32_t>(b.pages.size()); ++i) {
        if (PointInRect(TabRect(hwnd, tab, i), p)) {
            // The focus is taken before TurnTo sends its notice, so an owner that moves the focus
            // while handling it is not overruled afterwards. A click on the tab already on top and
            // announced only takes the focus.
            SetFocus(hwnd);
            TurnTo(hwnd, b, b.pages[static_cast<size_t>(i)].id);
            return 1;
        }
    }
    return 1;
}

MRESULT Key(HWND hwnd, Notebook& b, MPARAM mp1, MPARAM mp2) {
    uint16_t flags = LowWord(mp1);
    // Character keys become 0 here and so go to the default procedure below.
    uint16_t key = (flags & KC_VIRTUALKEY) ? HighWord(mp2) : 0;
    uint16_t which = (key == VK_UP || key == VK_LEFT)      ? BKA_PREV
                     : (key == VK_DOWN || key == VK_RIGHT) ? BKA_NEXT
                                                           : 0;
    if (which == 0) return DefaultWindowProc(hwnd, WM_CHAR, mp1, mp2);
    // Only the press turns the page. The release is still answered as handled, and so is an arrow
    // key at the first or last page, where there is nowhere to go.
    if ((flags & KC_KEYUP) == 0) {
        uint32_t next = QueryPageId(b, b.top, which);
        if (next != 0) TurnTo(hwnd, b, next);
    }
    return 1;
}

void PaintTabs(HPS ps, HWND hwnd, const Notebook& b, const SIZEL& tab, RGBColor page) {
    RGBColor ink = ForegroundOf(hwnd, SYSCLR_WINDOWTEXT);
    uint32_t textFlags = DT_CENTER | DT_VCENTER | DT_MNEMONIC | (IsWindowEnabled(hwnd) ? 0 : DT_HALFTONE);
    for (int32_t i = 0; i < static_cast<int32_t>(b.pages.size()); ++i) {
        const Page& p = b.pages[static_cast<size_t>(i)];
        RECTL r = TabRect(hwnd, tab, i);
        bool onTop = p.id == b.top;
        FillLookRect(ps, r, onTop ? page : QuerySystemColor(SYSCLR_BUTTONMIDDLE));
        // Comes after the fill and before the joining strip, which has to paint over the bevel's
        // left edge.
        DrawBevel(ps, r, 1, true);
        // The tab on top joins its page: no edge between them.
        if (onTop) FillLookRect(ps, RECTL{r.xLeft, r.yBottom + 1, r.xLeft + 1, r.yTop - 1}, page);
        DrawLookText(ps, p.tab.c_str(), r, ink, textFlags);
        // The focus is shown on the tab of the page on top, the one the arrow keys move from.
        if (onTop && HasFocus(hwnd))
            DrawFocusRect(ps, RECTL{r.xLeft + 2, r.yBottom + 2, r.xRight - 2, r.yTop - 2});
    }
}

void Paint(HWND hwnd, Notebook& b, HPS ps, const RECTL& all) {
    SIZEL tab = TabSize(hwnd, b);
    FillLookRect(ps, all, BackgroundOf(hwnd, SYSCLR_DIALOGBACKGROUND));
    RGBColor page = b.colorIsIndex ? ColorOfIndex(b.color) : static_cast<RGBColor>(b.color);
    RECTL area = PageArea(hwnd, tab);
    FillLookRect(ps, area, page);
    // Two of the border's three pels are bevel, which leaves one pel between it and the page
    // window.
    DrawBevel(ps, area, 2, true);
    const Page* top = TopPage(b);
    if (top != nullptr && (top->style & BKA_STATUSTEXTON)) {
        // The strip that PageWindowRect leaves free below the page window. Keep the two in step,
        // or the window will cover the text.
        RECTL status{area.xLeft + kBorder + 2, area.yBottom + kBorder, area.xRight - kBorder,
                     area.yBottom + kBorder + StatusHeight()};
        RGBColor ink = ForegroundOf(hwnd, SYSCLR_WINDOWTEXT);
        DrawLookText(ps, top->status.c_str(), status, ink, DT_LEFT | DT_VCENTER);
    }
    PaintTabs(ps, hwnd, b, tab, page);
}

MRESULT Handle(HWND hwnd, Notebook& b, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    // Meaningful for the messages that carry a page id in mp1; the others read mp1 in their own
    // way.
    uint32_t id = static_cast<uint32_t>(mp1);
    switch (msg) {
        case BKM_INSERTPAGE:
            return InsertPage(hwnd, b, LowWord(mp2), HighWord(mp2));
        case BKM_SETTABTEXT:
        case BKM_SETSTATUSLINETEXT:
            return SetText(hwnd, b, id, reinterpret_cast<const char*>(mp2), msg == BKM_SETTABTEXT);
        case BKM_SETPAGEWINDOWHWND:
            return SetPageWindow(hwnd, b, id, static_cast<HWND>(mp2));
        case BKM_QUERYPAGEWINDOWHWND: {
            const Page* page = FindPage(b, id);
            return page ? page->window : 0;
        }
        case BKM_SETPAGEDATA: {
            Page* page = FindPage(b, id);
            if (page != nullptr) page->data = static_cast<uint32_t>(mp2);
            return page != nullptr;
        }
        case BKM_QUERYPAGEDATA: {
            const Page* page = FindPage(b, id);
            return page ? page->data : 0;
        }
        case BKM_QUERYPAGEID:
            return QueryPageId(b, id, LowWord(mp2));
        case BKM_TURNTOPAGE:
            return TurnTo(hwnd, b, id);
        case BKM_SETDIMENSIONS:
            if (mp2 != BKA_MAJORTAB) return 0;
            b.tabSize = SIZEL{LowWord(mp1), HighWord(mp1)};
            InvalidateRect(hwnd, nullptr, false);
            // The tab width sets the right edge of the page area, so the page window has to move
            // with it.
            PlaceTopWindow(hwnd, b);
            return 1;
        case BKM_SETNOTEBOOKCOLORS:
            if (mp2 != BKA_BACKGROUNDPAGECOLORINDEX && mp2 != BKA_BACKGROUNDPAGECOLOR) return 0;
            b.colorIsIndex = mp2 == BKA_BACKGROUNDPAGECOLORINDEX;
            b.color = static_cast<int32_t>(mp1);
            InvalidateRect(hwnd, nullptr, false);
            return 1;
        case kAnnounceTop:
            // Posted by the first insertion. If a page has been turned to since, the owner already
            // knows and nothing is sent.
            if (!b.announced && b.top != 0) TurnTo(hwnd, b, b.top);
            return 0;
        case WM_SIZE:
            PlaceTopWindow(hwnd, b);
            return 0;
        case WM_BUTTON1DOWN:
            return ButtonDown(hwnd, b, ParamPoint(mp1));
        case WM_CHAR:
            return Key(hwnd, b, mp1, mp2);
        case WM_SETFOCUS:
        case WM_ENABLE:
        case WM_PRESPARAMCHANGED:
            InvalidateRect(hwnd, nullptr, false);
            return 0;
        case WM_PAINT:
            PaintControl(hwnd, [&](HPS ps, const RECTL& all) { Paint(hwnd, b, ps, all); });
            return 0;
        default:
            return DefaultWindowProc(hwnd, msg, mp1, mp2);
    }
}

MRESULT NotebookProc(HWND hwnd, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_CREATE) {
        CreateState<Notebook>(hwnd);
        return 0;
    }
    // Null before WM_CREATE has made the state and after WM_DESTROY has freed it. Messages outside
    // that span go to the default procedure, and Handle can count on having a state.
    Notebook* b = StateOf<Notebook>(hwnd);
    if (msg == WM_DESTROY) {
        DestroyState<Notebook>(hwnd);
        return 0;
    }
    if (b == nullptr) return DefaultWindowProc(hwnd, msg, mp1, mp2);
    return Handle(hwnd, *b, msg, mp1, mp2);
}

}  // namespace

bool RegisterNotebookClass() {
    RegisterStyleWords(
        {{"BKS_MAJORTABRIGHT", BKS_MAJORTABRIGHT}, {"BKS_STATUSTEXTLEFT", BKS_STATUSTEXTLEFT}});
    // CS_CLIPCHILDREN keeps the notebook's own painting, which fills the whole window, off the
    // page windows.
    return RegisterClass(kNotebookClass, NotebookProc, CS_CLIPCHILDREN, 4);
}

}  // namespace platform
