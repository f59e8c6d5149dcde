// Message boxes: a dialog of the layer's own, laid out to its text, run modally on the calling
// thread.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/display/display.h"
#include "platform/win/controls/look.h"
#include "platform/win/dialogs/dialog_internal.h"
#include "platform/win/frames.h"

namespace platform {
namespace {

// Layout in dialog units.
constexpr int32_t kMargin = 6;
// The same gap separates neighbouring buttons, the button row from the body above it, and the icon
// from the text.
constexpr int32_t kGap = 6;
constexpr int32_t kButtonCx = 40;
constexpr int32_t kButtonCy = 14;
// Text is wrapped at this width, so a box without an icon is at most 200 + 2 * 6 = 212 units wide;
// even three buttons need only 3 * 40 + 2 * 6 = 132 between the margins.
constexpr int32_t kMaxTextCx = 200;

struct ButtonEntry {
    uint32_t id;
    const char* text;
};

// What the box's procedure needs, in the box's window coordinates.
struct BoxContent {
    std::string text;
    uint32_t style = 0;
    // Both rectangles stay empty until the box exists, because converting them needs its window.
    RECTL iconRect{};
    RECTL textRect{};
};

// The order is the left-to-right order on screen and the one DefaultIndex counts in. An unknown
// button value falls back to a single OK, so the list is never empty.
std::vector<ButtonEntry> ButtonsOf(uint32_t style) {
    switch (style & 0x000F) {
        case MB_OKCANCEL:
            return {{MBID_OK, "~OK"}, {MBID_CANCEL, "~Cancel"}};
        case MB_YESNO:
            return {{MBID_YES, "~Yes"}, {MBID_NO, "~No"}};
        case MB_YESNOCANCEL:
            return {{MBID_YES, "~Yes"}, {MBID_NO, "~No"}, {MBID_CANCEL, "~Cancel"}};
        default:
            return {{MBID_OK, "~OK"}};
    }
}

// The bits stay in place, unshifted, so that the result compares directly with MB_ERROR and its
// siblings.
uint32_t IconOf(uint32_t style) {
    return style & 0x00F0;
}

// Has to agree with ButtonsOf: a new button set with a Cancel must be named here too, or Escape is
// ignored and the box gets no close control for it.
bool HasCancel(uint32_t style) {
    const uint32_t buttons = style & 0x000F;
    return buttons == MB_OKCANCEL || buttons == MB_YESNOCANCEL;
}

// Pels to dialog units, rounded up so that what is measured fits: a character of the system font
// is 4 units wide and 8 high.
SIZEL PelsToUnits(SIZEL pels) {
    const auto units = [](int32_t length, int32_t perChar, int32_t charPels) {
        // Adding charPels - 1 before dividing rounds up: 17 pels at 6 pels per 4-unit character
        // give (68 + 5) / 6 = 12 units, not 11. A font size of zero returns the length unchanged
        // instead of dividing by it.
        return charPels > 0 ? (length * perChar + charPels - 1) / charPels : length;
    };
    return SIZEL{units(pels.cx, 4, DialogUnitsToPelsX(4)), units(pels.cy, 8, DialogUnitsToPelsY(8))};
}

// The size the text takes in the system font, wrapped at maxWidth pels. DrawLookText gives the
// height of all the lines whatever it draws, so a one-pel strip on a memory PS measures it.
SIZEL MeasureText(const std::string& text, int32_t maxWidth) {
    const HDC dc = OpenMemoryDC("*", "Display");
    const SIZEL page{0, 0};
    const HPS ps = CreatePS(dc, &page, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
    SIZEL size{0, 0};
    // If the font cannot be set, the size stays zero and the box is laid out as if it had no text.
    if (SetPresParamFont(ps, kSystemFont, kLookFontId)) {
        // Short text keeps its own width, so that the box shrinks to it; longer text is capped at
        // the width it is wrapped to.
        size.cx = std::min(MeasureLookText(ps, text.c_str(), false), maxWidth);
        size.cy = DrawLookText(ps, text.c_str(), RECTL{0, 0, maxWidth, 1}, 0, DT_WORDBREAK);
    }
    DestroyPS(ps);
    CloseDC(dc);
    return size;
}

ControlTemplate ButtonTemplate(const ButtonEntry& button, int32_t x, bool isDefault) {
    ControlTemplate control;
    control.className = "button";
    control.id = static_cast<int32_t>(button.id);
    control.text = button.text;
    control.x = x;
    control.y = kMargin;
    control.cx = kButtonCx;
    control.cy = kButtonCy;
    control.styles = {"BS_PUSHBUTTON", "WS_GROUP", "WS_TABSTOP"};
    if (isDefault) control.styles.push_back("BS_DEFAULT");
    return control;
}

// Counts from 0 and is clamped to the last button: MB_DEFBUTTON3 on a Yes/No box gives min(2, 1) =
// 1, the No button. The count must be at least 1, since count - 1 is unsigned and would wrap.
size_t DefaultIndex(uint32_t style, size_t count) {
    const size_t wanted = (style & MB_DEFBUTTON3) ? 2 : (style & MB_DEFBUTTON2) ? 1 : 0;
    return std::min(wanted, count - 1);
}

// Position and size are scaled separately, so that rounding of the position cannot change the
// width or height in pels.
RECTL UnitsToRect(HWND box, int32_t x, int32_t y, int32_t cx, int32_t cy) {
    const POINTL origin = dialogs::DialogAreaOrigin(box);
    const int32_t left = origin.x + DialogUnitsToPelsX(x), bottom = origin.y + DialogUnitsToPelsY(y);
    return RECTL{left, bottom, left + DialogUnitsToPelsX(cx), bottom + DialogUnitsToPelsY(cy)};
}

// The template of the box, and where its icon and text go (in dialog units, filled in once the
// box exists).
struct BoxLayout {
    DialogTemplate dialog;
    // bodyY and bodyCy give the band above the buttons that icon and text share.
    int32_t iconX, textX, bodyY, bodyCy;
    SIZEL icon, text;
};

// Stacks the box from the bottom up: margin, button row, gap, body, margin. One line of text 8
// units high without an icon gives bodyY = 6 + 14 + 6 = 26 and a height of 26 + 8 + 6 = 40.
BoxLayout LayOut(const BoxContent& content, const char* title, uint16_t id) {
    BoxLayout layout{};
    const SIZEL textPels = MeasureText(content.text, DialogUnitsToPelsX(kMaxTextCx));
    layout.text = PelsToUnits(textPels);
    if (IconOf(content.style) != MB_NOICON) {
        layout.icon = PelsToUnits(SIZEL{QuerySystemValue(SV_CXICON), QuerySystemValue(SV_CYICON)});
    }
    const std::vector<ButtonEntry> buttons = ButtonsOf(content.style);
    const auto count = static_cast<int32_t>(buttons.size());
    const int32_t rowCx = count * kButtonCx + (count - 1) * kGap;
    // Without an icon its size is still zero from the initialisation, and the gap beside it is
    // dropped as well, so the text starts at the margin.
    const int32_t iconArea = layout.icon.cx > 0 ? layout.icon.cx + kGap : 0;
    const int32_t boxCx = std::max(iconArea + layout.text.cx, rowCx) + 2 * kMargin;
    layout.bodyCy = std::max(layout.text.cy, layout.icon.cy);
    layout.bodyY = kMargin + kButtonCy + kGap;
    layout.iconX = kMargin;
    layout.textX = kMargin + iconArea;

    DialogTemplate& dialog = layout.dialog;
    dialog.id = id;
    dialog.title = title != nullptr ? title : "";
    dialog.cx = boxCx;
    dialog.cy = layout.bodyY + layout.bodyCy + kMargin;
    dialog.styles = {"FS_DLGBORDER", "FS_TITLEBAR"};
    // The close control is there when closing has a meaning: Cancel, or the one OK.
    if (HasCancel(content.style) || count == 1) dialog.styles.push_back("FS_SYSMENU");
    const size_t defaultIndex = DefaultIndex(content.style, buttons.size());
    for (size_t i = 0; i < buttons.size(); ++i) {
        // The row is centred in the box: for OK and Cancel under text 100 units wide, boxCx is 112
        // and rowCx 86, so the buttons start at 13 and 59.
        const int32_t x = (boxCx - rowCx) / 2 + static_cast<int32_t>(i) * (kButtonCx + kGap);
        dialog.controls.push_back(ButtonTemplate(buttons[i], x, i == defaultIndex));
    }
    return layout;
}

void FillCircle(HPS ps, const POINTL& centre, int32_t radius, RGBColor color) {
    SetColor(ps, static_cast<int32_t>(color));
    // The arc is drawn around the current position, so the move to the centre has to come first;
    // the multiplier of 1 below leaves the radius as given.
    Move(ps, &centre);
    const ARCPARAMS circle{radius, radius, 0, 0};
    SetArcParams(ps, &circle);
    FullArc(ps, DRO_FILL, MAKEFIXED(1, 0));
}

void FillTriangle(HPS ps, const RECTL& r, RGBColor color) {
    SetColor(ps, static_cast<int32_t>(color));
    const POINTL start{r.xLeft, r.yBottom};
    // Right and top edges of a rectangle lie just outside it, hence the - 1. The last point
    // returns to the start and closes the outline.
    const POINTL rest[] = {{r.xRight - 1, r.yBottom}, {(r.xLeft + r.xRight) / 2, r.yTop - 1}, start};
    BeginArea(ps, BA_NOBOUNDARY);
    Move(ps, &start);
    PolyLine(ps, 3, rest);
    EndArea(ps);
}

// A cross of thick diagonal strokes.
void DrawCross(HPS ps, const POINTL& c, int32_t arm, RGBColor color) {
    SetColor(ps, static_cast<int32_t>(color));
    // Three strokes side by side, shifted by -1, 0 and 1 pel, make each diagonal thicker.
    for (int32_t t = -1; t <= 1; ++t) {
        const POINTL a{c.x - arm + t, c.y - arm}, b{c.x + arm + t, c.y + arm};
        const POINTL d{c.x - arm + t, c.y + arm}, e{c.x + arm + t, c.y - arm};
        Move(ps, &a);
        Line(ps, &b);
        Move(ps, &d);
        Line(ps, &e);
    }
}

// A bar with a dot: "!" with the dot below, "i" with the dot above.
void DrawMark(HPS ps, const RECTL& r, bool dotBelow, RGBColor color) {
    // For a rectangle 32 pels high from 0, w is 4: the "!" has its dot at 4 to 8 and its bar at 12
    // to 24, the "i" its bar at 4 to 20 and its dot at 24 to 28. The minimum of 2 keeps the mark
    // visible in small icons.
    const int32_t cx = (r.xLeft + r.xRight) / 2, h = r.yTop - r.yBottom, w = std::max(2, h / 8);
    const int32_t dotBottom = dotBelow ? r.yBottom + h / 8 : r.yTop - h / 4;
    const int32_t barBottom = dotBelow ? dotBottom + 2 * w : r.yBottom + h / 8;
    const int32_t barTop = dotBelow ? r.yTop - h / 4 : dotBottom - w;
    FillLookRect(ps, RECTL{cx - w / 2, dotBottom, cx - w / 2 + w, dotBottom + w}, color);
    FillLookRect(ps, RECTL{cx - w / 2, barBottom, cx - w / 2 + w, barTop}, color);
}

void DrawIcon(HPS ps, const RECTL& r, uint32_t icon) {
    const POINTL centre{(r.xLeft + r.xRight) / 2, (r.yBottom + r.yTop) / 2};
    const int32_t radius = std::min(r.xRight - r.xLeft, r.yTop - r.yBottom) / 2 - 1;
    switch (icon) {
        case MB_ERROR:
            FillCircle(ps, centre, radius, 0xD02020);
            DrawCross(ps, centre, radius / 2, 0xFFFFFF);
            break;
        case MB_WARNING:
            FillTriangle(ps, r, 0xF0C000);
            // The top is lowered by an eighth because the triangle narrows towards its tip.
            DrawMark(ps, RECTL{r.xLeft, r.yBottom, r.xRight, r.yTop - (r.yTop - r.yBottom) / 8}, true,
                     0x000000);
            break;
        case MB_INFORMATION:
            FillCircle(ps, centre, radius, 0x2050C0);
            DrawMark(ps, r, false, 0xFFFFFF);
            break;
        default:
            break;
    }
}

void PaintBody(HWND box, const BoxContent& content) {
    const HPS ps = GetPS(box);
    if (ps == 0) return;
    PrepareControlPS(ps, box);
    DrawIcon(ps, content.iconRect, IconOf(content.style));
    DrawLookText(ps, content.text.c_str(), content.textRect, QuerySystemColor(SYSCLR_WINDOWTEXT),
                 DT_WORDBREAK);
    ReleasePS(ps);
}

// Picks the button with the same two functions as LayOut, so that the focus lands on the one
// created with BS_DEFAULT.
void FocusDefaultButton(HWND box, uint32_t style) {
    const std::vector<ButtonEntry> buttons = ButtonsOf(style);
    FocusDialogItem(box, static_cast<uint16_t>(buttons[DefaultIndex(style, buttons.size())].id));
}

// Escape and the close control mean Cancel; a box without Cancel takes them as its one OK, and
// a Yes/No box waits for an answer.
MRESULT AnswerCancel(HWND box, const BoxContent& content) {
    if (HasCancel(content.style)) return DismissDialog(box, MBID_CANCEL);
    if (ButtonsOf(content.style).size() == 1) return DismissDialog(box, MBID_OK);
    return 0;
}

MRESULT MessageBoxProc(HWND box, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    // Null until WM_INITDLG has stored the pointer, so the cases below test it before use.
    const auto* content = static_cast<const BoxContent*>(QueryWindowPtr(box, 0));
    switch (msg) {
        case WM_INITDLG:
            SetWindowPtr(box, 0, reinterpret_cast<void*>(mp2));
            // The style is taken from mp2 because content was read before the pointer was stored.
            FocusDefaultButton(box, reinterpret_cast<const BoxContent*>(mp2)->style);
            return 1;
        case WM_PAINT: {
            // Default painting runs first, so that icon and text end up on top of it.
            const MRESULT painted = DefaultDialogProc(box, msg, mp1, mp2);
            if (content != nullptr) PaintBody(box, *content);
            return painted;
        }
        case WM_COMMAND:
            if (LowWord(mp1) == DID_CANCEL && content != nullptr) return AnswerCancel(box, *content);
            return DefaultDialogProc(box, msg, mp1, mp2);
        case WM_TRACKFRAME:  // only a movable box moves
            if (content != nullptr && !(content->style & MB_MOVEABLE)) return 0;
            return DefaultDialogProc(box, msg, mp1, mp2);
        default:
            return DefaultDialogProc(box, msg, mp1, mp2);
    }
}

void CentreInParent(HWND box) {
    RECTL area{}, own{};
    QueryWindowRect(QueryWindow(box, QW_PARENT), &area);
    QueryWindowRect(box, &own);
    // A box larger than its parent keeps its top-left corner (title bar) in view.
    const int32_t x = std::max(0, (area.xRight - own.xRight) / 2);
    // In a parent 600 high, a box of 200 goes to min(200, 400) = 200, the middle; a box of 700
    // goes to min(-50, -100) = -100, which puts its top edge at the parent's.
    const int32_t y = std::min((area.yTop - own.yTop) / 2, area.yTop - own.yTop);
    SetWindowPos(box, 0, x, y, 0, 0, SWP_MOVE);
}

// Nobody sees the headless screen, so its boxes also go to the standard error stream.
void EchoOnHeadlessScreen(const char* title, const std::string& text) {
    if (std::strcmp(display::QueryDisplayKind(), "headless") != 0) return;
    if (title != nullptr && title[0] != '\0')
        std::fprintf(stderr, "%s: %s\n", title, text.c_str());
    else
        std::fprintf(stderr, "%s\n", text.c_str());
}

}  // namespace

// The content lives on this stack frame and the window keeps a pointer to it, so the box must be
// destroyed before returning. MBID_ERROR means that the thread has no message queue or that the
// box could not be created.
uint32_t MessageBox(HWND parent, HWND owner, const char* text, const char* title, uint16_t id,
                    uint32_t style) {
    if (QueryCurrentQueue() == 0) return MBID_ERROR;
    BoxContent content;
    content.text = text != nullptr ? text : "";
    content.style = style;
    EchoOnHeadlessScreen(title, content.text);
    const BoxLayout layout = LayOut(content, title, id);
    const HWND box = dialogs::LoadDialogFromTemplate(parent, owner, MessageBoxProc, layout.dialog, &content);
    if (box == 0) return MBID_ERROR;
    // The icon is centred in the height of the body, while the text below is aligned to its top.
    // Both are set before ProcessDialog shows the box.
    content.iconRect = UnitsToRect(box, layout.iconX, layout.bodyY + (layout.bodyCy - layout.icon.cy) / 2,
                                   layout.icon.cx, layout.icon.cy);
    content.textRect = UnitsToRect(box, layout.textX, layout.bodyY + layout.bodyCy - layout.text.cy,
                                   layout.text.cx, layout.text.cy);
    CentreInParent(box);
    const uint32_t answer = ProcessDialog(box);
    // ProcessDialog only hides the box, so it is destroyed here.
    DestroyWindow(box);
    return answer;
}

}  // namespace platform
