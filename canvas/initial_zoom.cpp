/*
 * Chooses a canvas's opening zoom by trying the table's factors in order and taking the first that
 * passes two size tests. ChooseInitialZoom stores what FittingZoom finds, and FittingZoom leaves
 * the tests to ZoomFitsFrame. The canvas's frame window must already exist, because its borders
 * enter the sizes.
 */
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
    // False asks for the frame rectangle around a given client rectangle, not the reverse.
    platform::CalcFrameRect(frame, &rect, false);
    return {rect.xRight - rect.xLeft, rect.yTop - rect.yBottom};
}

}  // namespace

bool ZoomFitsFrame(const CanvasRecord& canvas, platform::SIZEL workspace, float factor,
                   bool withinWorkspace) {
    const MinimumView view = QueryMinimumView(canvas);
    const FrameSize minimum = FrameSizeForClient(canvas.frameWindow, view.width, view.height);
    // Sizes are cut to whole pixels: 333 at factor 0.5 gives 166.
    const auto width = static_cast<int32_t>(static_cast<float>(canvas.width) * factor);
    const auto height = static_cast<int32_t>(static_cast<float>(canvas.height) * factor);
    if (width < minimum.width || height < minimum.height) return false;
    if (!withinWorkspace) return true;
    const FrameSize zoomed = FrameSizeForClient(canvas.frameWindow, width, height);
    return workspace.cx >= zoomed.width && workspace.cy >= zoomed.height;
}

float FittingZoom(const CanvasRecord& canvas) {
    platform::RECTL area{};
    platform::QueryWindowRect(shell::gShell.workspace, &area);
    const platform::SIZEL workspace{area.xRight - area.xLeft, area.yTop - area.yBottom};
    ZoomFactorTable table;
    BuildZoomFactorTable(table);
    for (const float factor : table) {
        if (ZoomFitsFrame(canvas, workspace, factor, true)) return factor;
    }
    // When no factor passes, the canvas keeps the zoom it has.
    return canvas.zoom;
}

void ChooseInitialZoom(CanvasRecord& canvas) {
    canvas.zoom = FittingZoom(canvas);
}

}  // namespace canvas
