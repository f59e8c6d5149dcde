// The static class: texts, group boxes, frames, rectangles, bitmaps and icons.
#include "platform/win/controls/static.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/res/resources.h"
#include "platform/win/controls/control_support.h"
#include "platform/win/dialogs.h"
#include "platform/win/resource_images.h"

namespace platform {
namespace {

using namespace controls;

// The image a bitmap or icon static shows; owned when the static loaded it from its text.
struct Static {
    // 0 means there is no image, and PaintImage then leaves just the background.
    uint32_t handle = 0;
    // False for a handle from SM_SETHANDLE, which belongs to the caller and must not be deleted
    // here.
    bool owned = false;
};

// The style bits that are passed on to the text drawing; the mask keeps the kind number in the low
// bits from being read as drawing flags.
constexpr uint32_t kTextFlags = DT_CENTER | DT_RIGHT | DT_VCENTER | DT_BOTTOM | DT_WORDBREAK | DT_MNEMONIC;
constexpr int32_t kGroupTitleIndent = 8;

// The kind is a number, not a set of flags, so it must be compared whole: SS_FGNDRECT (5) contains
// the bits of SS_BITMAP (4).
uint32_t KindOf(HWND hwnd) {
    return QueryWindowStyle(hwnd) & SS_PRIMARYSTYLES;
}

RGBColor Foreground(HWND hwnd) {
    return ForegroundOf(hwnd, KindOf(hwnd) == SS_TEXT || KindOf(hwnd) == SS_GROUPBOX ? SYSCLR_WINDOWTEXT
                                                                                     : SYSCLR_WINDOWFRAME);
}
RGBColor Background(HWND hwnd) {
    return BackgroundOf(hwnd, SYSCLR_DIALOGBACKGROUND);
}

// Averages the three channels in one go. The masks drop the bit that each shift pushes into the
// channel below, and the last term restores the 1 lost when both values are odd: 0xFF and 0x01
// give 0x7F + 0 + 1 = 0x80.
RGBColor HalfWay(RGBColor a, RGBColor b) {
    return ((a >> 1) & 0x7F7F7F) + ((b >> 1) & 0x7F7F7F) + (a & b & 0x010101);
}

// ---- Images -----------------------------------------------------------------------------------

void ReleaseImage(HWND hwnd, Static& s) {
    // The kind decides how the handle is freed, since bitmaps and icons have separate calls. The
    // reset afterwards makes a second call harmless.
    if (s.owned) {
        if (KindOf(hwnd) == SS_BITMAP) DeleteBitmap(s.handle);
        if (KindOf(hwnd) == SS_ICON) DestroyPointer(s.handle);
    }
    s = Static{};
}

// Loads the image "#id" of the text names.
void LoadImageOfText(HWND hwnd, Static& s) {
    // The old image goes first, so a text that is not of the form "#id" leaves the static without
    // an image.
    ReleaseImage(hwnd, s);
    const std::string text = TextOf(hwnd);
    if (text.size() < 2 || text[0] != '#') return;
    // Reads digits up to the first other character: "#12ab" gives 12, and "#abc" gives 0.
    const uint32_t id = static_cast<uint32_t>(std::strtoul(text.c_str() + 1, nullptr, 10));
    s.handle = KindOf(hwnd) == SS_BITMAP ? LoadBitmap(0, id) : LoadIcon(0, id);
    s.owned = s.handle != 0;
}

// The icon's pixels over the background, as a 24-bit bitmap (bottom row first).
HBITMAP IconBitmap(const display::PointerImage& image, RGBColor back) {
    // Rows are padded in a bitmap, so their starts must be computed from the stride and not from
    // width x 3.
    const int32_t stride = RowStride(image.width, 24);
    std::vector<uint8_t> rows(static_cast<size_t>(stride) * image.height, 0);
    for (int32_t y = 0; y < image.height; ++y) {
        for (int32_t x = 0; x < image.width; ++x) {
            // The source has its top row first and the bitmap its bottom row, so at height 32 row
            // 0 is read from row 31.
            const uint32_t argb = image.argb[static_cast<size_t>(image.height - 1 - y) * image.width + x];
            uint8_t* p = rows.data() + static_cast<size_t>(y) * stride + x * 3;
            const uint32_t alpha = argb >> 24;
            // The lowest byte of the colour is blue, which is also the first byte of a 24-bit
            // pixel, so both run in the same order.
            for (int c = 0; c < 3; ++c) {
                const uint32_t fore = (argb >> (8 * c)) & 0xFF, under = (back >> (8 * c)) & 0xFF;
                // Weighs icon and background by alpha; 127 rounds to the nearest value. 10 at
                // alpha 200 over 0 is (2000 + 127) / 255 = 8, where plain division gives 7. Alpha
                // 0 yields exactly the background, 255 exactly the icon.
                p[c] = static_cast<uint8_t>((fore * alpha + under * (255 - alpha) + 127) / 255);
            }
        }
    }
    BITMAPINFOHEADER2 header{};
    header.cbFix = sizeof header;
    header.cx = static_cast<uint32_t>(image.width);
    header.cy = static_cast<uint32_t>(image.height);
    header.cPlanes = 1;
    header.cBitCount = 24;
    // The header is passed twice: once for the bitmap to create, once to describe the layout of
    // the rows it is filled from.
    return CreateBitmap(0, &header, CBM_INIT, rows.data(), &header);
}

void PaintImage(HWND hwnd, const Static& s, HPS ps, const RECTL& r) {
    if (s.handle == 0) return;
    if (KindOf(hwnd) == SS_BITMAP) {
        BITMAPINFOHEADER2 header{};
        header.cbFix = kShortBitmapHeader;
        if (!QueryBitmapParameters(s.handle, &header)) return;
        // Images sit at the upper left, while drawing starts from the lower left: in a window 40
        // high, a bitmap 32 high starts at y = 8. A taller one starts below 0 and loses its bottom
        // part.
        const POINTL at{r.xLeft, r.yTop - static_cast<int32_t>(header.cy)};
        DrawBitmap(ps, s.handle, &at);
        return;
    }
    display::PointerImage image;
    if (!QueryPointerImage(s.handle, &image) || image.width <= 0 || image.height <= 0) return;
    // Built anew for each painting, since the background colour is mixed into its pixels, and
    // deleted right after use.
    const HBITMAP bitmap = IconBitmap(image, Background(hwnd));
    const POINTL at{r.xLeft, r.yTop - image.height};
    DrawBitmap(ps, bitmap, &at);
    DeleteBitmap(bitmap);
}

// ---- Painting ---------------------------------------------------------------------------------

void PaintGroupBox(HWND hwnd, HPS ps, const RECTL& r) {
    const LookFontSize font = QueryLookFontSize(ps);
    // The top edge runs through the middle of the title: with a font 16 high and the box's top at
    // 100, the title spans 84 to 100 and the edge lies at 92.
    const RECTL frame{r.xLeft, r.yBottom, r.xRight, r.yTop - font.height / 2};
    // Two outlines shifted by one pel make an etched line. The dark one is drawn second and covers
    // the light one where they cross.
    DrawOutline(ps, RECTL{frame.xLeft + 1, frame.yBottom, frame.xRight, frame.yTop - 1},
                QuerySystemColor(SYSCLR_BUTTONLIGHT));
    DrawOutline(ps, RECTL{frame.xLeft, frame.yBottom + 1, frame.xRight - 1, frame.yTop},
                QuerySystemColor(SYSCLR_BUTTONDARK));
    const std::string title = TextOf(hwnd);
    if (title.empty()) return;
    const int32_t width = MeasureLookText(ps, title.c_str(), true);
    const RECTL place{r.xLeft + kGroupTitleIndent, r.yTop - font.height,
                      r.xLeft + kGroupTitleIndent + width + 4, r.yTop};
    // Wipes the frame line behind the title, with 2 pels to spare on either side. It has to follow
    // the outlines and precede the text, and the intersection keeps it inside the box when the
    // title is too long.
    FillLookRect(ps, IntersectRect(place, r), Background(hwnd));
    DrawLookText(ps, title.c_str(), RECTL{place.xLeft + 2, place.yBottom, place.xRight, place.yTop},
                 Foreground(hwnd), DT_MNEMONIC | (IsWindowEnabled(hwnd) ? 0 : DT_HALFTONE));
}

void PaintStatic(HWND hwnd, const Static& s, HPS ps, const RECTL& r) {
    const uint32_t kind = KindOf(hwnd);
    const RGBColor fore = Foreground(hwnd), back = Background(hwnd);
    // Painted for each kind first; text, frames and images cover only part of it.
    FillLookRect(ps, r, back);
    switch (kind) {
        case SS_TEXT:
            DrawLookText(ps, TextOf(hwnd).c_str(), r, fore,
                         (QueryWindowStyle(hwnd) & kTextFlags) | (IsWindowEnabled(hwnd) ? 0 : DT_HALFTONE));
            break;
        case SS_GROUPBOX:
            PaintGroupBox(hwnd, ps, r);
            break;
        case SS_BITMAP:
        case SS_ICON:
            PaintImage(hwnd, s, ps, r);
            break;
        case SS_FGNDRECT:
            FillLookRect(ps, r, fore);
            break;
        case SS_HALFTONERECT:
            FillLookRect(ps, r, HalfWay(fore, back));
            break;
        case SS_FGNDFRAME:
            DrawOutline(ps, r, fore);
            break;
        case SS_HALFTONEFRAME:
            DrawOutline(ps, r, HalfWay(fore, back));
            break;
        default:  // SS_BKGNDRECT, SS_BKGNDFRAME: the background is all there is to see
            break;
    }
}

// Relies on the mouse messages being numbered consecutively, both ends included; the two drag
// messages are tested separately.
bool IsPointerMessage(uint32_t msg) {
    return (msg >= WM_MOUSEMOVE && msg <= WM_BUTTON3UP) || msg == WM_BEGINDRAG || msg == WM_ENDDRAG;
}

// Hands a pointer message to the parent, as if the static were not there.
MRESULT PassToParent(HWND hwnd, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    const HWND parent = QueryWindow(hwnd, QW_PARENT);
    // A static directly on the desktop has no owner window to pass the message to.
    if (parent == NULLHANDLE || parent == HWND_DESKTOP) return DefaultWindowProc(hwnd, msg, mp1, mp2);
    POINTL p = ParamPoint(mp1);
    // The point is relative to the static and must become relative to the parent: (5, 5) in a
    // static at (20, 30) arrives as (25, 35). The parent's answer is returned as the static's own.
    MapWindowPoints(hwnd, parent, &p, 1);
    return SendMessage(parent, msg, PointParam(p.x, p.y), mp2);
}

MRESULT HandleStaticMessage(HWND hwnd, Static& s, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    if (IsPointerMessage(msg)) return PassToParent(hwnd, msg, mp1, mp2);
    switch (msg) {
        case WM_PAINT:
            PaintControl(hwnd, [&](HPS ps, const RECTL& r) { PaintStatic(hwnd, s, ps, r); });
            return 0;
        case WM_TEXTCHANGED:
            // The text names the image, so a new text loads anew and also displaces a handle set
            // with SM_SETHANDLE.
            if (KindOf(hwnd) == SS_BITMAP || KindOf(hwnd) == SS_ICON) LoadImageOfText(hwnd, s);
            InvalidateRect(hwnd, nullptr, false);
            return 0;
        case SM_SETHANDLE: {
            const uint32_t before = s.handle;
            ReleaseImage(hwnd, s);
            // ReleaseImage has cleared the owned mark, so the caller's handle is shown without
            // being taken over.
            s.handle = static_cast<uint32_t>(mp1);
            InvalidateRect(hwnd, nullptr, false);
            return before;
        }
        case SM_QUERYHANDLE:
            return s.handle;
        case WM_QUERYDLGCODE:
            return DLGC_STATIC;
        default:
            return DefaultControlProc(hwnd, msg, mp1, mp2);
    }
}

MRESULT StaticProc(HWND hwnd, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_CREATE) {
        Static* s = CreateState<Static>(hwnd);
        // Loads the image named by the text the window is created with; later texts come through
        // WM_TEXTCHANGED.
        if (KindOf(hwnd) == SS_BITMAP || KindOf(hwnd) == SS_ICON) LoadImageOfText(hwnd, *s);
        return 0;
    }
    Static* s = StateOf<Static>(hwnd);
    if (msg == WM_DESTROY) {
        // The image must go before the state, which holds the only record of the handle and of who
        // owns it.
        if (s) ReleaseImage(hwnd, *s);
        DestroyState<Static>(hwnd);
        return 0;
    }
    return s ? HandleStaticMessage(hwnd, *s, msg, mp1, mp2) : DefaultWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace

bool RegisterStaticClass() {
    RegisterStyleWords({{"SS_TEXT", SS_TEXT},
                        {"SS_GROUPBOX", SS_GROUPBOX},
                        {"SS_ICON", SS_ICON},
                        {"SS_BITMAP", SS_BITMAP},
                        {"SS_FGNDRECT", SS_FGNDRECT},
                        {"SS_HALFTONERECT", SS_HALFTONERECT},
                        {"SS_BKGNDRECT", SS_BKGNDRECT},
                        {"SS_FGNDFRAME", SS_FGNDFRAME},
                        {"SS_HALFTONEFRAME", SS_HALFTONEFRAME},
                        {"SS_BKGNDFRAME", SS_BKGNDFRAME},
                        {"DT_WORDBREAK", DT_WORDBREAK},
                        {"DT_MNEMONIC", DT_MNEMONIC},
                        {"DT_HALFTONE", DT_HALFTONE}});
    return RegisterClass(kStaticClass, StaticProc, 0, 4);
}

}  // namespace platform
