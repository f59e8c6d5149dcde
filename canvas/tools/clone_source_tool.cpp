// The clone-source tool, current while the Clone dialog is open: a button-1 click on a canvas
// chooses the image pixel there as the point that strokes start cloning from.
#include "canvas/tools/tools.h"
#include "canvas/view_transform.h"
#include "platform/sys/sys.h"
#include "shell/parameter_block.h"

namespace canvas {

namespace {

void PickCloneSource(const ToolEvent& event) {
    const CanvasRecord& canvas = *event.canvas;
    int16_t x = event.x, y = event.y;
    MapWindowPointToImage(ViewMapping{canvas.zoom, canvas.viewOriginX, canvas.viewOriginY}, x, y);
    shell::OperationParameterBlock& block = shell::gOperationParameterBlock;
    // Operations copy the main context's clone settings under the engine mutex. Showing the point
    // in the dialog's preview comes with the Clone dialog.
    platform::RequestMutexSem(block.engineMutex, platform::SEM_INDEFINITE_WAIT);
    block.engineContext->effects.clone.sourceOffsetX = x;
    block.engineContext->effects.clone.sourceOffsetY = y;
    platform::ReleaseMutexSem(block.engineMutex);
}

}  // namespace

const ToolHandlers kCloneSourceTool = {.button1Up = PickCloneSource};

}  // namespace canvas
