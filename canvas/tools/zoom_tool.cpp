// The Zoom tool's click on a canvas: button 1 zooms in, button 2 out, about the clicked point.
#include "canvas/canvas_window.h"
#include "canvas/tools/tools.h"
#include "canvas/zoom_request.h"
#include "canvas/zoom_view.h"
#include "platform/win/win.h"
#include "shell/parameter_block.h"

namespace canvas {

namespace {

void ZoomToolClick(const ToolEvent& event) {
    const int32_t step = shell::gOperationParameterBlock.zoomIncrement;
    const float factor = event.message == platform::WM_BUTTON1UP ? GetZoomInFactor(*event.canvas, step)
                                                                 : GetZoomOutFactor(*event.canvas, step);
    // The client applies the zoom about the point and frees the request.
    auto* request = new ZoomRequest{factor, event.x, event.y};
    platform::SendMessage(event.client, kZoomMessage, reinterpret_cast<platform::MPARAM>(request), 0);
}

}  // namespace

const ToolHandlers kZoomTool = {.button1Up = ZoomToolClick, .button2Up = ZoomToolClick};

}  // namespace canvas
