// What the floating-image commands share: the program's float and mask state and the way to a
// canvas's image in the main engine context.
#pragma once

#include <functional>

#include "canvas/canvas_undo_copy.h"
#include "shell/parameter_block.h"

namespace canvas {

inline shell::OperationParameterBlock& FloatBlock() {
    return shell::gOperationParameterBlock;
}
inline shell::FloatMaskState& FloatState() {
    return shell::gOperationParameterBlock.floatMask;
}
// Runs work on the canvas's image under the engine mutex; its result, or -1 without the image.
inline int OnCanvasImage(const CanvasRecord* canvas, const std::function<int(engine::EngineContext*)>& work) {
    return RunOnCanvasImage(shell::gOperationParameterBlock, canvas, work);
}

}  // namespace canvas
