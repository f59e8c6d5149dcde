/*
 * Runs engine work on a canvas's image under the engine mutex; saving and restoring the undo copy
 * differ only in the function they hand over.
 */
#include "canvas/canvas_undo_copy.h"

#include "engine/image_list.h"
#include "engine/undo_copy.h"
#include "platform/sys/sys.h"
#include "shell/parameter_block.h"

namespace canvas {

int RunOnCanvasImage(const shell::OperationParameterBlock& block, const CanvasRecord* canvas,
                     const std::function<int(engine::EngineContext*)>& work) {
    if (block.engineContext == nullptr) return engine::kNothingThere;
    // Held from the selection to the end of the work, so that no other holder can select another
    // image in between.
    platform::RequestMutexSem(block.engineMutex, platform::SEM_INDEFINITE_WAIT);
    int rc = engine::SelectImageByBuffer(block.engineContext, canvas->pixelRows);
    // A failed selection skips the work but still reaches the release below.
    rc = rc == engine::kOk ? work(block.engineContext) : engine::kNothingThere;
    platform::ReleaseMutexSem(block.engineMutex);
    return rc;
}

int SaveCanvasImageForUndo(const shell::OperationParameterBlock& block, const CanvasRecord* canvas) {
    return RunOnCanvasImage(block, canvas, engine::SaveImageForUndo);
}

int RestoreCanvasImageFromUndo(const shell::OperationParameterBlock& block, const CanvasRecord* canvas) {
    return RunOnCanvasImage(block, canvas, engine::RestoreImageFromUndo);
}

}  // namespace canvas
