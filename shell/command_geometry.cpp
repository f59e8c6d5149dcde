// Geometric commands: on the floating image in mask mode, otherwise on the whole canvas.
#include "canvas/float_mask_commands.h"
#include "shell/command_handlers.h"
#include "shell/parameter_block.h"

namespace shell {

void RunGeometryCommand(const CommandCall& call, CommandHandler onFloat) {
    if (gOperationParameterBlock.floatMask.maskMode != 0) {
        onFloat(call);
    } else {
        TransformIntoNewCanvas(call.window, call.canvas, call.id);
    }
}

void RunWarpCommand(const CommandCall& call, CommandHandler onFloat) {
    if (gOperationParameterBlock.floatMask.floatResize != 0) canvas::LeaveFloatResizeMode(call.canvas);
    RunGeometryCommand(call, onFloat);
}

}  // namespace shell
