// Placing windows over dialog items, the display's memory device context, the open-canvas test,
// the measuring of the owner-drawn colour items, the Shift-key test, the system pointers and the
// bevels and boxes drawn on windows and menu items.
#include "shell/window_services.h"

#include "platform/res/resources.h"

namespace shell {
namespace {

constexpr uint32_t kDisplayDriverString = 7;  // "Display"
constexpr uint32_t kDisplayTokenString = 8;   // "*"
constexpr int32_t kMeasuredRight = -5;
constexpr platform::MRESULT kMeasuredHeight = 15;
constexpr platform::RGBColor kWhite = 0xFFFFFF;
constexpr platform::RGBColor kDarkGrey = 0x808080;
constexpr platform::RGBColor kBlack = 0x000000;

// One side of a bevel or box: a polyline from `from` through the corner to `to`.
void DrawEdges(platform::HPS ps, platform::RGBColor color, const platform::POINTL& from,
               const platform::POINTL& corner, const platform::POINTL& to) {
    // The colour is an RGB value and not a table index, so Draw3DFrame and DrawEtchedBox switch ps
    // to RGB mode before they get here.
    platform::SetColor(ps, static_cast<int32_t>(color));
    // PolyLine starts at the current position, which is why the start point is set here and the
    // array holds just the other two.
    platform::Move(ps, &from);
    const platform::POINTL points[2] = {corner, to};
    platform::PolyLine(ps, 2, points);
}

// The outline of the pels of r (its right and top edges are outside it).
void DrawOutline(platform::HPS ps, platform::RGBColor color, const platform::RECTL& r) {
    // For a rectangle from 0 to 10 the lines run on pels 0 and 9.
    const int32_t right = r.xRight - 1, top = r.yTop - 1;
    DrawEdges(ps, color, {r.xLeft, r.yBottom}, {r.xLeft, top}, {right, top});
    DrawEdges(ps, color, {right, top}, {right, r.yBottom}, {r.xLeft, r.yBottom});
}

}  // namespace

void PlaceWindowOverItem(platform::HWND window, platform::HWND dialog, uint16_t itemId) {
    platform::SWP item{};
    platform::QueryDialogItemPos(dialog, itemId, &item);
    platform::SetWindowPos(window, platform::HWND_TOP, item.x, item.y, item.cx, item.cy,
                           platform::SWP_MOVE | platform::SWP_SIZE | platform::SWP_ZORDER);
}

std::string LoadResourceText(uint32_t id) {
    // The zero fill makes the result an empty string when nothing is loaded.
    char text[256] = {};
    platform::LoadStringResource(0, id, text, sizeof text);
    return text;
}

void OpenDisplayMemoryDC(platform::HDC* dc) {
    char token[16] = {}, driver[16] = {};
    platform::LoadStringResource(0, kDisplayTokenString, token, sizeof token);
    platform::LoadStringResource(0, kDisplayDriverString, driver, sizeof driver);
    *dc = platform::OpenMemoryDC(token, driver);
}

platform::HBITMAP CreateDisplayRowBitmap(platform::HDC dc, platform::HPS ps, int32_t width) {
    int32_t format[2] = {1, 24};
    // A count of 2 has room for one pair, planes and bits per pel, so only the first format comes
    // back and replaces the initial values.
    if (!platform::QueryDeviceBitmapFormats(dc, 2, format)) return 0;
    platform::BITMAPINFOHEADER2 header{};
    header.cbFix = sizeof(header);
    header.cx = static_cast<uint32_t>(width);
    header.cy = 1;
    header.cPlanes = static_cast<uint16_t>(format[0]);
    header.cBitCount = static_cast<uint16_t>(format[1]);
    header.cxResolution = 70;
    header.cyResolution = 70;
    // No initial bits are passed, so the caller has to write the row before relying on its
    // contents.
    return platform::CreateBitmap(ps, &header, 0, nullptr, nullptr);
}

bool IsAnyCanvasOpen(platform::HWND workspace) {
    // Asks for the topmost child of the workspace; a null handle means that it has no child
    // windows.
    return platform::QueryWindow(workspace, platform::QW_TOP) != 0;
}

platform::MRESULT MeasureMenuItem(platform::OWNERITEM* item) {
    const bool swatch = item->idItem >= kFirstPaletteItem && item->idItem <= kLastPaletteItem;
    // Other items leave here with their rectangle unchanged.
    if (!swatch && item->idItem != kCurrentColorItem) return 0;
    item->rclItem.xRight = kMeasuredRight;
    item->rclItem.yTop = swatch ? 15 : 25;
    return kMeasuredHeight;
}

bool IsShiftDown() {
    // The high bit says that the key is down; the low bit holds the toggle state and has to be
    // masked out.
    return (platform::QueryKeyState(platform::VK_SHIFT) & 0x8000) != 0;
}

void SetSystemPointer(int32_t n) {
    switch (n) {
        case 1:
        case 2:
        case 3:
        case 5:
        case 6:
        case 7:
        case 8:
        case 9:
        case 13:
            platform::SetPointer(platform::QuerySystemPointer(n));
            break;
        default:
            break;
    }
}

// rect is read only when window is 0, so it may be null with a window but must be valid without
// one.
void Draw3DFrame(platform::HWND window, platform::HPS ps, bool pressed, const platform::RECTL* rect) {
    platform::RECTL r{};
    if (window != 0) {
        platform::QueryWindowRect(window, &r);
    } else {
        r = *rect;
    }
    // The right and top edges of a rectangle lie outside it: in a window 20 wide the last column
    // is 19, and a line at 20 would not show.
    r.xRight -= 1;
    r.yTop -= 1;
    const platform::RGBColor topLeft = pressed ? kDarkGrey : kWhite;
    const platform::RGBColor bottomRight = pressed ? kWhite : kDarkGrey;
    // Without RGB mode the colour values would be taken as indexes into the colour table.
    platform::CreateLogColorTable(ps, 0, platform::LCOLF_RGB, 0, 0, nullptr);
    DrawEdges(ps, topLeft, {r.xLeft, r.yBottom}, {r.xLeft, r.yTop}, {r.xRight, r.yTop});
    // Runs from the corner where the first stroke ended back to the one where it began, so it is
    // drawn over both shared corners.
    DrawEdges(ps, bottomRight, {r.xRight, r.yTop}, {r.xRight, r.yBottom}, {r.xLeft, r.yBottom});
}

void DrawEtchedBox(platform::HPS ps, const platform::RECTL& rect) {
    platform::CreateLogColorTable(ps, 0, platform::LCOLF_RGB, 0, 0, nullptr);
    // With rect from 0 to 10 the black lines lie on pels 1 and 8 and the white ones on 0 and 9, so
    // the two outlines do not overlap.
    DrawOutline(ps, kBlack, {rect.xLeft + 1, rect.yBottom + 1, rect.xRight - 1, rect.yTop - 1});
    DrawOutline(ps, kWhite, rect);
}

}  // namespace shell
