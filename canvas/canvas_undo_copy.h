// The undo copy of a canvas's engine image, which mask editing keeps (see engine/undo_copy.h).
// Each selects the canvas's image in the block's engine context under the engine mutex.
#pragma once

#include <functional>

#include "canvas/canvas_record.h"

namespace shell {
struct OperationParameterBlock;
}

namespace canvas {

// Selects the canvas's image in the block's context and runs work on it under the engine mutex;
// its result, or -1 when the canvas has no image in the context.
int RunOnCanvasImage(const shell::OperationParameterBlock& block, const CanvasRecord* canvas,
                     const std::function<int(engine::EngineContext*)>& work);
// 0; -1 when the canvas has no image in the context or the image has no undo copy; -2.
int SaveCanvasImageForUndo(const shell::OperationParameterBlock& block, const CanvasRecord* canvas);
int RestoreCanvasImageFromUndo(const shell::OperationParameterBlock& block, const CanvasRecord* canvas);

}  // namespace canvas
