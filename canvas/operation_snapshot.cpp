// The operation snapshot: private copies of the block and the canvas, and a private engine context.
#include "canvas/operation_snapshot.h"

#include <atomic>

#include "canvas/processor_bands.h"
#include "engine/engine_context.h"
#include "engine/image_list.h"
#include "engine/memory.h"
#include "engine/row_access.h"
#include "platform/sys/sys.h"
#include "shell/error_reporter.h"
#include "shell/operation_context.h"

namespace canvas {

namespace {

// Reapply draws with the tool, zoom and view of the last drawing on this canvas.
void ApplyReapply(shell::OperationParameterBlock* block, const CanvasRecord* canvas,
                  CanvasRecord* privateCanvas) {
    if (shell::gOperationParameterBlock.operationKind != kOperationReapply) return;
    block->operationKind = kOperationDraw;
    block->currentTool = canvas->lastDrawTool;
    privateCanvas->zoom = canvas->lastDrawZoom;
    privateCanvas->viewOriginX = canvas->lastDrawOriginX;
    privateCanvas->viewOriginY = canvas->lastDrawOriginY;
}

// A drawing outside mask mode is remembered on the real canvas for a later Reapply.
void RecordLastDrawing(const shell::OperationParameterBlock* block, CanvasRecord* canvas,
                       const CanvasRecord* privateCanvas) {
    if (block->operationKind != kOperationDraw || block->floatMask.maskMode != 0) return;
    canvas->lastDrawTool = block->currentTool;
    canvas->lastDrawZoom = privateCanvas->zoom;
    canvas->lastDrawOriginX = privateCanvas->viewOriginX;
    canvas->lastDrawOriginY = privateCanvas->viewOriginY;
}

// Fills the private context under the engine mutex; 0 or the error code to show.
int FillPrivateContext(shell::OperationParameterBlock* block, CanvasRecord* canvas) {
    engine::EngineContext* privateContext = shell::InitializeOperationContext(block);
    if (privateContext == nullptr) return engine::kOutOfMemory;
    const engine::EngineContext* mainContext = shell::gOperationParameterBlock.engineContext;
    CopyEffectSettingsToWorker(privateContext, mainContext, canvas, block);
    engine::SelectImageByBuffer(privateContext, canvas->pixelRows);
    const engine::EngineImage* image = privateContext->currentImage;
    if (block->settings.numberOfProcessors == 1 && image != nullptr && image->compressed == 1) {
        // The operation refuses to run on an image without its own state (its context keeps
        // no current image then).
        if (CopyImageStateToWorker(privateContext, mainContext) != 0) privateContext->currentImage = nullptr;
    }
    return engine::kOk;
}

// The window thread and the paint threads change counters of the live record through atomics
// while an operation copies it, so the copy reads it byte by byte the same way.
void CopyCanvasRecord(CanvasRecord* to, const CanvasRecord* from) {
    auto* target = reinterpret_cast<unsigned char*>(to);
    auto* source = reinterpret_cast<unsigned char*>(const_cast<CanvasRecord*>(from));
    for (size_t i = 0; i < sizeof(CanvasRecord); ++i) {
        target[i] = std::atomic_ref<unsigned char>(source[i]).load(std::memory_order_relaxed);
    }
}

uint32_t* CopyDrawingPalette() {
    constexpr size_t kBytes = sizeof(shell::gDrawingPalette.entries);
    auto* colors = static_cast<uint32_t*>(engine::AllocateMemory(kBytes));
    if (colors != nullptr) engine::CopyMemoryBytes(shell::gDrawingPalette.entries, colors, kBytes);
    return colors;
}

}  // namespace

void CopyEffectSettingsToWorker(engine::EngineContext* privateContext,
                                const engine::EngineContext* mainContext, const CanvasRecord* canvas,
                                const shell::OperationParameterBlock* /*privateBlock*/) {
    engine::CopyEngineContextSettings(privateContext, mainContext);
    engine::EffectSettings& effects = privateContext->effects;
    effects.toneShadowLimit = canvas->toneShadowLimit;
    effects.toneHighlightLimit = canvas->toneHighlightLimit;
    effects.gammaRed = canvas->gammaRed;
    effects.gammaGreen = canvas->gammaGreen;
    effects.gammaBlue = canvas->gammaBlue;
    if (effects.gradient.gradientActive != 1) return;
    effects.gradient.gradientNoise = mainContext->effects.gradient.gradientNoise / 400.0f;
    // The gradient draws with its own copy of the drawing palette; without one it draws nothing.
    effects.gradientColors = CopyDrawingPalette();
    if (effects.gradientColors == nullptr) effects.gradient.gradientActive = 0;
}

int PrepareOperationSnapshot(shell::OperationParameterBlock* privateBlock, CanvasRecord* canvas,
                             CanvasRecord* privateCanvas) {
    *privateBlock = shell::gOperationParameterBlock;
    CopyCanvasRecord(privateCanvas, canvas);
    ApplyReapply(privateBlock, canvas, privateCanvas);
    RecordLastDrawing(privateBlock, canvas, privateCanvas);

    platform::RequestMutexSem(privateBlock->engineMutex, platform::SEM_INDEFINITE_WAIT);
    const int rc = FillPrivateContext(privateBlock, canvas);
    platform::ReleaseMutexSem(privateBlock->engineMutex);
    if (rc != engine::kOk) {
        shell::ShowErrorFromWorker(rc);
        return -1;
    }
    return 0;
}

void DestroyPrivateContext(shell::OperationParameterBlock* privateBlock) {
    engine::EngineContext* context = privateBlock->engineContext;
    if (context == nullptr) return;
    engine::FreeMemory(&context->effects.gradientColors);
    engine::DestroyEngineContext(context, 0);
    privateBlock->engineContext = nullptr;
}

void ReleaseOperationContext(shell::OperationParameterBlock* privateBlock) {
    engine::EngineContext* context = privateBlock->engineContext;
    if (context == nullptr) return;
    const engine::EngineImage* image = context->currentImage;
    if (privateBlock->settings.numberOfProcessors == 1 && image != nullptr && image->compressed == 1) {
        engine::FlushRowCache(context);
        FreeWorkerImageState(context);
    }
    DestroyPrivateContext(privateBlock);
}

}  // namespace canvas
