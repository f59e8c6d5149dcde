#include "shell/operation_context.h"

#include "engine/engine_context.h"

namespace shell {

engine::EngineContext* InitializeOperationContext(OperationParameterBlock* block) {
    block->contextRequest = engine::TrueColorPixelFormat();
    block->engineContext = engine::CreateEngineContext(&block->contextRequest);
    // An operation's snapshot then copies the main context's brush into it.
    return block->engineContext;
}

}  // namespace shell
