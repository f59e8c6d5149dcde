// The engine context of an operation parameter block: the main block's at start-up, an
// operation's private one when it takes its snapshot.
#pragma once

#include "engine/engine.h"
#include "shell/parameter_block.h"

namespace shell {

// Fills the block's pixel-format request (red 16, green 8, blue 0, 3 bytes, 8 bits each) and
// creates its engine context into the block; returns it, null when it could not be made.
engine::EngineContext* InitializeOperationContext(OperationParameterBlock* block);

}  // namespace shell
