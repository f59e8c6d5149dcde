// The help viewer: a frame titled with the help window's title whose client shows a button bar
// (Contents, Back), the panel's title and its wrapped text with links, and a vertical scroll bar.
//
// Keys: arrows, Page Up/Down, Home and End scroll; Tab and Shift+Tab move between links; Enter
// follows the selected link; Backspace and Alt+B go back; Alt+C shows the contents; Esc hides
// the viewer.
#include "platform/hlp/help_viewer.h"

#include <algorithm>

#include "platform/hlp/help_layout.h"
#include "platform/win/frames.h"
#include "platform/win/win.h"

namespace platform::help {
namespace {

// Shows help panels in a frame window whose client draws everything but the scroll bar itself. The
// client's window pointer holds a ViewerState, which CreateViewer attaches and WM_DESTROY frees.
// Links, buttons and ShowViewerPanel go through Follow, which records the panel being left, while
// GoBack takes one off that record; both end in Show, which lays the text out and asks for a
// repaint. Painting, clicking and keyboard selection share the same rectangle functions, so what
// is drawn and what can be hit agree. Layout must run before scrolling or painting can use the
// lines, as it sets both them and their height.
constexpr const char* kViewerClass = "TintoraHelpViewer";
constexpr uint16_t kScrollBarId = 1;
constexpr int32_t kButtonBarHeight = 30;
constexpr int32_t kHeadingHeight = 28;
constexpr int32_t kMargin = 8;
constexpr int32_t kScrollBarWidth = 16;
constexpr int32_t kButtonWidth = 80;
constexpr int32_t kViewerWidth = 520;
constexpr int32_t kViewerHeight = 420;
constexpr RGBColor kLinkColor = 0x0000B0;
constexpr const char* kHeadingFont = "12.Helv";
constexpr int32_t kHeadingFontId = 201;

enum class Button { Contents, Back };

// The state of one viewer. LayOut derives lines and lineHeight from the panel, the font and the
// window's width; the other fields record what is shown and where the user is. The shared pointer
// keeps the instance data alive even after the registry has dropped it.
struct ViewerState {
    std::shared_ptr<const InstanceData> data;
    uint32_t panel = 0;
    std::vector<uint32_t> history;  // panels shown before, for Back
    std::vector<TextLine> lines;
    int32_t lineHeight = 16;
    // First line shown; LayOut and ScrollTo keep it between 0 and LastTopLine.
    int32_t topLine = 0;
    int32_t selected = -1;  // index into the link pieces, in reading order
};

ViewerState* StateOf(HWND viewer) {
    return static_cast<ViewerState*>(QueryWindowPtr(viewer, 0));
}

// ---- Geometry (window coordinates, y upward) ----------------------------------------------------

RECTL ClientRect(HWND viewer) {
    RECTL r{};
    QueryWindowRect(viewer, &r);
    return r;
}

// Buttons sit 4 pels inside the bar at top and bottom. In a client 300 high both span y 274 to
// 296, with Contents at x 8 to 88 and Back at x 96 to 176.
RECTL ButtonRect(const RECTL& c, Button b) {
    const int32_t left = kMargin + (b == Button::Back ? kButtonWidth + kMargin : 0);
    const int32_t top = c.yTop - 4;
    return RECTL{left, top - (kButtonBarHeight - 8), left + kButtonWidth, top};
}

RECTL HeadingRect(const RECTL& c) {
    const int32_t top = c.yTop - kButtonBarHeight;
    return RECTL{kMargin, top - kHeadingHeight, c.xRight - kMargin, top};
}

// Takes what is left under the heading, less the margins and the scroll bar's strip. In a client
// 300 high it runs from y 8 up to 242.
RECTL BodyRect(const RECTL& c) {
    return RECTL{kMargin, kMargin, c.xRight - kScrollBarWidth - kMargin, HeadingRect(c).yBottom};
}

// Counts whole lines only: a body 234 high with lines of 16 holds 14. The minimum of 1 keeps
// paging and scrolling moving in a window too small for a single line.
int32_t VisibleLines(const ViewerState& s, const RECTL& c) {
    return std::max<int32_t>(1, (BodyRect(c).yTop - BodyRect(c).yBottom) / s.lineHeight);
}

// The largest topLine that still fills the body: 40 lines with 14 visible give 26. Text that fits
// entirely gives 0, so it cannot scroll.
int32_t LastTopLine(const ViewerState& s, const RECTL& c) {
    return std::max<int32_t>(0, static_cast<int32_t>(s.lines.size()) - VisibleLines(s, c));
}

// The rectangle of a piece of line index, or empty when the line is scrolled out.
RECTL PieceRect(const ViewerState& s, const RECTL& c, int32_t line, const LinePiece& piece) {
    const RECTL body = BodyRect(c);
    const int32_t row = line - s.topLine;
    if (row < 0 || row >= VisibleLines(s, c)) return RECTL{0, 0, 0, 0};
    // Rows count downward while y grows upward, hence the subtraction. With the body's top at 242
    // and lines of 16, row 2 spans y 194 to 210.
    const int32_t top = body.yTop - row * s.lineHeight;
    return RECTL{body.xLeft + piece.x, top - s.lineHeight, body.xLeft + piece.x + piece.width, top};
}

// The link pieces in reading order, as (line, piece) indices.
std::vector<std::pair<int32_t, int32_t>> LinkPieces(const ViewerState& s) {
    // Built anew on each call, because the indices hold only for the current lines. A link spread
    // over several pieces yields one entry for each.
    std::vector<std::pair<int32_t, int32_t>> links;
    for (size_t l = 0; l < s.lines.size(); ++l) {
        for (size_t p = 0; p < s.lines[l].pieces.size(); ++p) {
            if (s.lines[l].pieces[p].link != 0)
                links.emplace_back(static_cast<int32_t>(l), static_cast<int32_t>(p));
        }
    }
    return links;
}

// ---- Layout and scrolling ------------------------------------------------------------------------

void UpdateScrollBar(HWND viewer, const ViewerState& s) {
    const RECTL c = ClientRect(viewer);
    const HWND bar = WindowFromID(viewer, kScrollBarId);
    const RECTL body = BodyRect(c);
    SetWindowPos(bar, HWND_TOP, c.xRight - kScrollBarWidth, body.yBottom, kScrollBarWidth,
                 body.yTop - body.yBottom, SWP_MOVE | SWP_SIZE);
    // The range ends at LastTopLine, so a slider position is a topLine as it stands, and
    // HandleScroll can pass it on without scaling.
    SendMessage(bar, SBM_SETSCROLLBAR, static_cast<MPARAM>(s.topLine), MakeParam(0, LastTopLine(s, c)));
    SendMessage(bar, SBM_SETTHUMBSIZE,
                MakeParam(static_cast<uint16_t>(VisibleLines(s, c)), static_cast<uint16_t>(s.lines.size())),
                0);
}

void LayOut(HWND viewer, ViewerState& s) {
    const HelpPanel* panel = FindHelpPanel(*s.data->library, s.panel);
    const HPS ps = GetPS(viewer);
    // Selects the body font, so it must come before both the line height and the text widths are
    // measured.
    PrepareControlPS(ps, viewer);
    // At least 1, since VisibleLines divides by it.
    s.lineHeight = std::max<int32_t>(1, QueryLookFontSize(ps).height);
    const RECTL body = BodyRect(ClientRect(viewer));
    const MeasureText measure = [ps](std::string_view text) {
        // The view need not end in a null character, so it is copied into a string first.
        return MeasureLookText(ps, std::string(text).c_str(), false);
    };
    // Measuring uses ps, so the lines must be complete before it is released. An unknown panel
    // gives no lines, and the body stays blank.
    s.lines = panel != nullptr ? LayOutParagraphs(panel->paragraphs, body.xRight - body.xLeft, measure)
                               : std::vector<TextLine>{};
    ReleasePS(ps);
    // Needs the new lines and line height. If 40 lines had topLine 26 and the body now holds 20
    // lines, topLine drops to 20 and the last page stays full.
    s.topLine = std::clamp(s.topLine, 0, LastTopLine(s, ClientRect(viewer)));
    UpdateScrollBar(viewer, s);
}

void ScrollTo(HWND viewer, ViewerState& s, int32_t topLine) {
    // Callers may pass a target beyond either end, such as topLine - 1 at the top; it is limited
    // here.
    const int32_t clamped = std::clamp(topLine, 0, LastTopLine(s, ClientRect(viewer)));
    if (clamped == s.topLine) return;
    s.topLine = clamped;
    SendMessage(WindowFromID(viewer, kScrollBarId), SBM_SETPOS, static_cast<MPARAM>(s.topLine), 0);
    InvalidateRect(viewer, nullptr, false);
}

// Switches panels without touching the history, which is left to Follow and GoBack. The position
// is reset before LayOut, which would otherwise carry the old panel's topLine over.
void Show(HWND viewer, ViewerState& s, uint32_t panel) {
    s.panel = panel;
    s.topLine = 0;
    s.selected = -1;
    LayOut(viewer, s);
    InvalidateRect(viewer, nullptr, false);
}

void Follow(HWND viewer, ViewerState& s, uint32_t panel) {
    // Following the current panel does nothing, so it adds no history entry and keeps the scroll
    // position.
    if (panel == 0 || panel == s.panel || FindHelpPanel(*s.data->library, panel) == nullptr) return;
    // A new viewer has panel 0, which is not recorded: Back stays disabled after the first panel.
    if (s.panel != 0) s.history.push_back(s.panel);
    Show(viewer, s, panel);
}

void GoBack(HWND viewer, ViewerState& s) {
    if (s.history.empty()) return;
    const uint32_t panel = s.history.back();
    s.history.pop_back();
    // Show rather than Follow, which would push the panel being left and make Back alternate
    // between two panels.
    Show(viewer, s, panel);
}

// ---- Painting ------------------------------------------------------------------------------------

void PaintButton(HPS ps, const RECTL& box, const char* text, bool enabled) {
    FillLookRect(ps, box, ColorOfIndex(SYSCLR_BUTTONMIDDLE));
    DrawBevel(ps, box, 2, true);
    DrawLookText(ps, text, box, ColorOfIndex(SYSCLR_WINDOWTEXT),
                 DT_CENTER | DT_VCENTER | DT_MNEMONIC | (enabled ? 0 : DT_HALFTONE));
}

void PaintButtonBar(HPS ps, const ViewerState& s, const RECTL& c) {
    // Clears the whole client, so it has to come before anything else is drawn.
    FillLookRect(ps, c, ColorOfIndex(SYSCLR_WINDOW));
    const RECTL bar{c.xLeft, c.yTop - kButtonBarHeight, c.xRight, c.yTop};
    FillLookRect(ps, bar, ColorOfIndex(SYSCLR_DIALOGBACKGROUND));
    PaintButton(ps, ButtonRect(c, Button::Contents), "~Contents", true);
    PaintButton(ps, ButtonRect(c, Button::Back), "~Back", !s.history.empty());
}

// Leaves ps in the heading's font: the caller prepares it again for the body.
void PaintHeading(HPS ps, const ViewerState& s, const RECTL& c) {
    const HelpPanel* panel = FindHelpPanel(*s.data->library, s.panel);
    if (panel == nullptr) return;
    std::string heading = panel->title;
    // A panel 30101 titled Printing then reads "Printing [30101]".
    if (s.data->showPanelIds) heading += " [" + std::to_string(panel->id) + "]";
    SetPresParamFont(ps, kHeadingFont, kHeadingFontId);
    DrawLookText(ps, heading.c_str(), HeadingRect(c), ColorOfIndex(SYSCLR_WINDOWTEXT), DT_LEFT | DT_VCENTER);
}

// A link's underline runs on under the space to the next word of the same link.
int32_t UnderlineEnd(const TextLine& line, size_t piece, const RECTL& r) {
    // If a piece starts at x 0 and is 38 wide, and the next piece of the same link starts at 42,
    // the underline runs 42 pels, covering the gap. The last piece of a link or line stops at its
    // own right edge.
    const bool continues =
        piece + 1 < line.pieces.size() && line.pieces[piece + 1].link == line.pieces[piece].link;
    return continues ? r.xLeft + line.pieces[piece + 1].x - line.pieces[piece].x : r.xRight;
}

void PaintBody(HPS ps, const ViewerState& s, const RECTL& c) {
    const RGBColor textColor = ColorOfIndex(SYSCLR_WINDOWTEXT);
    for (size_t l = 0; l < s.lines.size(); ++l) {
        const TextLine& line = s.lines[l];
        for (size_t p = 0; p < line.pieces.size(); ++p) {
            const LinePiece& piece = line.pieces[p];
            const RECTL r = PieceRect(s, c, static_cast<int32_t>(l), piece);
            // Pieces of lines scrolled out of the body have an empty rectangle.
            if (IsRectEmpty(r)) continue;
            // Measured widths can fall a pel or two short of the drawn glyphs: clip at the text
            // area's edge rather than at the piece's.
            const RECTL textBox{r.xLeft, r.yBottom, BodyRect(c).xRight, r.yTop};
            DrawLookText(ps, piece.text.c_str(), textBox, piece.link != 0 ? kLinkColor : textColor,
                         DT_LEFT | DT_VCENTER);
            if (piece.link != 0) {
                FillLookRect(ps, RECTL{r.xLeft, r.yBottom + 1, UnderlineEnd(line, p, r), r.yBottom + 2},
                             kLinkColor);
            }
        }
    }
    // Drawn after all text, so the focus frame lies on top. The index is checked against the
    // current links, and -1 means that nothing is selected.
    const auto links = LinkPieces(s);
    if (s.selected >= 0 && s.selected < static_cast<int32_t>(links.size())) {
        const auto [l, p] = links[s.selected];
        const RECTL r = PieceRect(s, c, l, s.lines[l].pieces[p]);
        if (!IsRectEmpty(r)) DrawFocusRect(ps, RECTL{r.xLeft - 2, r.yBottom, r.xRight + 2, r.yTop});
    }
}

void Paint(HWND viewer, ViewerState& s) {
    RECTL update{};
    // The whole client is drawn whatever the update rectangle says.
    const HPS ps = BeginPaint(viewer, &update);
    PrepareControlPS(ps, viewer);
    const RECTL c = ClientRect(viewer);
    PaintButtonBar(ps, s, c);
    PaintHeading(ps, s, c);
    PrepareControlPS(ps, viewer);
    PaintBody(ps, s, c);
    EndPaint(ps);
}

// ---- Input ---------------------------------------------------------------------------------------

void Click(HWND viewer, ViewerState& s, const POINTL& at) {
    const RECTL c = ClientRect(viewer);
    if (PointInRect(ButtonRect(c, Button::Contents), at))
        return Follow(viewer, s, s.data->library->contentsPanel);
    if (PointInRect(ButtonRect(c, Button::Back), at)) return GoBack(viewer, s);
    for (size_t l = 0; l < s.lines.size(); ++l) {
        for (const LinePiece& piece : s.lines[l].pieces) {
            if (piece.link != 0 && PointInRect(PieceRect(s, c, static_cast<int32_t>(l), piece), at)) {
                // Must leave the loops at once: Follow replaces s.lines, which both loops are
                // walking and piece refers into. The link id is passed by value, so it survives
                // that.
                return Follow(viewer, s, piece.link);
            }
        }
    }
}

void MoveSelection(HWND viewer, ViewerState& s, bool backward) {
    const auto links = LinkPieces(s);
    if (links.empty()) return;
    const auto count = static_cast<int32_t>(links.size());
    if (s.selected < 0) {
        // With nothing selected, Tab starts at the first link and Shift+Tab at the last.
        s.selected = backward ? count - 1 : 0;
    } else {
        // Wraps at both ends. Stepping back adds count - 1 instead of subtracting 1, which avoids
        // a negative remainder: with 5 links, back from 0 gives (0 + 4) % 5 = 4.
        s.selected = (s.selected + (backward ? count - 1 : 1)) % count;
    }
    const int32_t line = links[s.selected].first;
    const int32_t visible = VisibleLines(s, ClientRect(viewer));
    if (line < s.topLine) ScrollTo(viewer, s, line);
    if (line >= s.topLine + visible) ScrollTo(viewer, s, line - visible + 1);
    // Needed even after ScrollTo, which asks for no repaint when the position stays the same.
    InvalidateRect(viewer, nullptr, false);
}

void FollowSelection(HWND viewer, ViewerState& s) {
    const auto links = LinkPieces(s);
    // Without a selection Enter has no effect, though HandleKey still reports the key as handled.
    if (s.selected < 0 || s.selected >= static_cast<int32_t>(links.size())) return;
    const auto [l, p] = links[s.selected];
    Follow(viewer, s, s.lines[l].pieces[p].link);
}

// Alt with a button's mnemonic presses it.
bool HandleMnemonic(HWND viewer, ViewerState& s, char key) {
    switch (key) {
        case 'c':
        case 'C':
            Follow(viewer, s, s.data->library->contentsPanel);
            return true;
        case 'b':
        case 'B':
            GoBack(viewer, s);
            return true;
        default:
            return false;
    }
}

// Returns true when the key was used, which ViewerProc turns into its answer to WM_CHAR.
bool HandleKey(HWND viewer, ViewerState& s, MPARAM mp1, MPARAM mp2) {
    const uint16_t flags = LowWord(mp1);
    if ((flags & KC_KEYUP) != 0) return false;
    // Tested before the virtual keys, so a character typed with Alt goes to the mnemonics and
    // nowhere else.
    if ((flags & KC_CHAR) != 0 && (flags & KC_ALT) != 0)
        return HandleMnemonic(viewer, s, static_cast<char>(LowWord(mp2)));
    if ((flags & KC_VIRTUALKEY) == 0) return false;
    const int32_t page = VisibleLines(s, ClientRect(viewer));
    switch (HighWord(mp2)) {
        case VK_UP:
            ScrollTo(viewer, s, s.topLine - 1);
            return true;
        case VK_DOWN:
            ScrollTo(viewer, s, s.topLine + 1);
            return true;
        case VK_PAGEUP:
            ScrollTo(viewer, s, s.topLine - page);
            return true;
        case VK_PAGEDOWN:
            ScrollTo(viewer, s, s.topLine + page);
            return true;
        case VK_HOME:
            ScrollTo(viewer, s, 0);
            return true;
        case VK_END:
            // Past the last valid top line on purpose; ScrollTo brings it back to LastTopLine.
            ScrollTo(viewer, s, static_cast<int32_t>(s.lines.size()));
            return true;
        case VK_TAB:
            MoveSelection(viewer, s, (flags & KC_SHIFT) != 0);
            return true;
        case VK_NEWLINE:
        case VK_ENTER:
            FollowSelection(viewer, s);
            return true;
        case VK_BACKSPACE:
            GoBack(viewer, s);
            return true;
        case VK_ESC:
            // The client's parent is the frame. Hiding it keeps the state, so the panel and
            // history are still there when it is shown again.
            ShowWindow(QueryWindow(viewer, QW_PARENT), false);
            return true;
        default:
            return false;
    }
}

void HandleScroll(HWND viewer, ViewerState& s, MPARAM mp2) {
    const int32_t page = VisibleLines(s, ClientRect(viewer));
    switch (HighWord(mp2)) {
        case SB_LINEUP:
            return ScrollTo(viewer, s, s.topLine - 1);
        case SB_LINEDOWN:
            return ScrollTo(viewer, s, s.topLine + 1);
        case SB_PAGEUP:
            return ScrollTo(viewer, s, s.topLine - page);
        case SB_PAGEDOWN:
            return ScrollTo(viewer, s, s.topLine + page);
        // Tracking is handled like the final position, so the text moves while the slider is
        // dragged.
        case SB_SLIDERTRACK:
        case SB_SLIDERPOSITION:
            return ScrollTo(viewer, s, static_cast<int16_t>(LowWord(mp2)));
        default:
            return;
    }
}

MRESULT ViewerProc(HWND viewer, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    ViewerState* s = StateOf(viewer);
    // Covers messages that arrive before CreateViewer has attached the state, and those after
    // WM_DESTROY has removed it.
    if (s == nullptr) return DefaultWindowProc(viewer, msg, mp1, mp2);
    switch (msg) {
        case WM_DESTROY:
            // Cleared before the delete, so a later message finds no state rather than a freed
            // one.
            SetWindowPtr(viewer, 0, nullptr);
            delete s;
            return 0;
        case WM_PAINT:
            Paint(viewer, *s);
            return 0;
        case WM_SIZE:
            LayOut(viewer, *s);
            return 0;
        case WM_BUTTON1DOWN:
            DefaultWindowProc(viewer, msg, mp1, mp2);
            Click(viewer, *s, ParamPoint(mp1));
            return 1;
        case WM_CHAR:
            return HandleKey(viewer, *s, mp1, mp2) ? 1 : 0;
        case WM_VSCROLL:
            HandleScroll(viewer, *s, mp2);
            return 0;
        case WM_CLOSE:
            // Closing the frame only hides it: the next request shows it again.
            ShowWindow(QueryWindow(viewer, QW_PARENT), false);
            return 0;
        default:
            return DefaultWindowProc(viewer, msg, mp1, mp2);
    }
}

}  // namespace

HWND CreateViewer(std::shared_ptr<const InstanceData> data, HWND owner) {
    // The extra window bytes hold the ViewerState pointer.
    RegisterClass(kViewerClass, ViewerProc, CS_CLIPCHILDREN, sizeof(void*));
    HWND client = NULLHANDLE;
    const HWND frame = CreateStdWindow(HWND_DESKTOP, WS_CLIPCHILDREN,
                                       FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINMAX, kViewerClass,
                                       data->title.c_str(), WS_CLIPCHILDREN, 0, 0, &client);
    if (frame == NULLHANDLE || client == NULLHANDLE) {
        // A frame without a client is useless, so it is destroyed and the caller gets no window at
        // all.
        if (frame != NULLHANDLE) DestroyWindow(frame);
        return NULLHANDLE;
    }
    if (owner != NULLHANDLE) SetOwner(frame, owner);
    // From here the client window owns the state, and WM_DESTROY deletes it.
    auto* state = new ViewerState;
    state->data = std::move(data);
    SetWindowPtr(client, 0, state);
    // Created without a size, since UpdateScrollBar places it. State and scroll bar both exist
    // before the frame is sized below, so a layout that this sets off finds them.
    CreateWindow(client, kScrollBarClass, "", WS_VISIBLE | SBS_VERT, 0, 0, 0, 0, client, HWND_TOP,
                 kScrollBarId, nullptr);
    // Centers the frame, but never left of the screen's edge: on a screen 1024 wide x is (1024 -
    // 520) / 2 = 252, on one 400 wide it is 0.
    const int32_t x = std::max<int32_t>(0, (QuerySystemValue(SV_CXSCREEN) - kViewerWidth) / 2);
    const int32_t y = std::max<int32_t>(0, (QuerySystemValue(SV_CYSCREEN) - kViewerHeight) / 2);
    SetWindowPos(frame, HWND_TOP, x, y, kViewerWidth, kViewerHeight, SWP_MOVE | SWP_SIZE);
    return frame;
}

bool ShowViewerPanel(HWND viewer, uint32_t panel) {
    const HWND client = WindowFromID(viewer, FID_CLIENT);
    ViewerState* s = StateOf(client);
    // Checked here because Follow ignores an unknown panel without telling the caller.
    if (s == nullptr || FindHelpPanel(*s->data->library, panel) == nullptr) return false;
    Follow(client, *s, panel);
    // Reached also when the panel is already current, so a repeated request brings a hidden viewer
    // back where it was.
    SetWindowPos(viewer, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE);
    // The client, not the frame, handles the keys.
    SetFocus(client);
    return true;
}

uint32_t QueryViewerPanel(HWND viewer) {
    const ViewerState* s = StateOf(WindowFromID(viewer, FID_CLIENT));
    return s != nullptr ? s->panel : 0;
}

}  // namespace platform::help
