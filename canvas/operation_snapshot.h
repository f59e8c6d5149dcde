// The snapshot an operation takes before it touches a canvas: private copies of the global
// parameter block and of the canvas record, and a private engine context filled from the main
// one, so that changes the user makes while the operation runs do not reach it.
#pragma once

#include <cstdint>

#include "canvas/canvas_record.h"
#include "engine/engine.h"
#include "shell/parameter_block.h"

namespace canvas {

// Operation kinds the snapshot treats apart.
constexpr int32_t kOperationDraw = 0;
constexpr int32_t kOperationReapply = 4;

// Fills privateBlock, privateCanvas and the private context (privateBlock->engineContext).
// 0, or -1 after the error box was shown; on -1 nothing is left to clean up.
int PrepareOperationSnapshot(shell::OperationParameterBlock* privateBlock, CanvasRecord* canvas,
                             CanvasRecord* privateCanvas);
// The same for work that runs on `processors` processors instead of the program's setting, which
// stays as it is.
int PrepareOperationSnapshot(shell::OperationParameterBlock* privateBlock, CanvasRecord* canvas,
                             CanvasRecord* privateCanvas, uint8_t processors);
// The settings groups of the main context copied into the private one; held under the engine mutex.
void CopyEffectSettingsToWorker(engine::EngineContext* privateContext,
                                const engine::EngineContext* mainContext, const CanvasRecord* canvas,
                                const shell::OperationParameterBlock* privateBlock);
// Frees what the snapshot made for the operation (the private context with its palette and map
// copies, the curve arrays) and clears the block's pointers to them.
void DestroyPrivateContext(shell::OperationParameterBlock* privateBlock);
// The end of an operation's snapshot: a one-processor operation's own image state written back
// and freed, then the private context.
void ReleaseOperationContext(shell::OperationParameterBlock* privateBlock);
// Lets the engine's clone stage store a new clone anchor into the canvas record it names.
void InstallCloneAnchorWriter();

}  // namespace canvas
