// Placing windows over dialog items, the display's memory device context, the open-canvas test,
// the measuring of the owner-drawn colour items and the Shift-key test.
#include "shell/window_services.h"

#include "platform/res/resources.h"
#include "shell/main_window.h"

namespace shell {
namespace {

constexpr uint32_t kDisplayDriverString = 7;  // "Display"
constexpr uint32_t kDisplayTokenString = 8;   // "*"
constexpr int32_t kMeasuredRight = -5;
constexpr platform::MRESULT kMeasuredHeight = 15;

}  // namespace

void PlaceWindowOverItem(platform::HWND window, platform::HWND dialog, uint16_t itemId) {
    platform::SWP item{};
    platform::QueryDialogItemPos(dialog, itemId, &item);
    platform::SetWindowPos(window, platform::HWND_TOP, item.x, item.y, item.cx, item.cy,
                           platform::SWP_MOVE | platform::SWP_SIZE | platform::SWP_ZORDER);
}

void OpenDisplayMemoryDC(platform::HDC* dc) {
    char token[16] = {}, driver[16] = {};
    platform::LoadStringResource(0, kDisplayTokenString, token, sizeof token);
    platform::LoadStringResource(0, kDisplayDriverString, driver, sizeof driver);
    *dc = platform::OpenMemoryDC(token, driver);
}

bool IsAnyCanvasOpen(platform::HWND workspace) {
    return platform::QueryWindow(workspace, platform::QW_TOP) != 0;
}

platform::MRESULT MeasureMenuItem(platform::OWNERITEM* item) {
    const bool swatch = item->idItem >= kFirstPaletteItem && item->idItem <= kLastPaletteItem;
    if (!swatch && item->idItem != kCurrentColorItem) return 0;
    item->rclItem.xRight = kMeasuredRight;
    item->rclItem.yTop = swatch ? 15 : 25;
    return kMeasuredHeight;
}

bool IsShiftDown() {
    return (platform::QueryKeyState(platform::VK_SHIFT) & 0x8000) != 0;
}

}  // namespace shell
