#include "canvas/initial_zoom.h"

#include "canvas/zoom.h"
#include "canvas/zoom_view.h"
#include "platform/win/frames.h"
#include "platform/win/win.h"
#include "shell/shell_state.h"

namespace canvas {

namespace {

struct FrameSize {
    int32_t width;
    int32_t height;
};

FrameSize FrameSizeForClient(platform::HWND frame, int32_t width, int32_t height) {
    platform::RECTL rect{0, 0, width, height};
    platform::CalcFrameRect(frame, &rect, false);
    return {rect.xRight - rect.xLeft, rect.yTop - rect.yBottom};
}

bool IsUsable(const CanvasRecord& canvas, FrameSize minimum, FrameSize workspace, float factor) {
    const auto width = static_cast<int32_t>(static_cast<float>(canvas.width) * factor);
    const auto height = static_cast<int32_t>(static_cast<float>(canvas.height) * factor);
    if (width < minimum.width || height < minimum.height) return false;
    const FrameSize zoomed = FrameSizeForClient(canvas.frameWindow, width, height);
    return workspace.width >= zoomed.width && workspace.height >= zoomed.height;
}

}  // namespace

float FittingZoom(const CanvasRecord& canvas) {
    platform::RECTL area{};
    platform::QueryWindowRect(shell::gShell.workspace, &area);
    const FrameSize workspace{area.xRight - area.xLeft, area.yTop - area.yBottom};
    const MinimumView view = QueryMinimumView(canvas);
    const FrameSize minimum = FrameSizeForClient(canvas.frameWindow, view.width, view.height);
    ZoomFactorTable table;
    BuildZoomFactorTable(table);
    for (const float factor : table) {
        if (IsUsable(canvas, minimum, workspace, factor)) return factor;
    }
    return canvas.zoom;
}

void ChooseInitialZoom(CanvasRecord& canvas) {
    canvas.zoom = FittingZoom(canvas);
}

}  // namespace canvas
