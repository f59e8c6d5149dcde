#include "shell/operation_context.h"

#include "engine/engine_context.h"

namespace shell {

engine::EngineContext* InitializeOperationContext(OperationParameterBlock* block) {
    block->contextRequest = engine::TrueColorPixelFormat();
    block->engineContext = engine::CreateEngineContext(&block->contextRequest);
    // The new context's 40 by 40 brush copied from the main one (CopyBrushToNewContext) comes with
    // the canvas brush routines.
    return block->engineContext;
}

}  // namespace shell
