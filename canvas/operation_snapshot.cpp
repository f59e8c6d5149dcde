// The operation snapshot: private copies of the block and the canvas, and a private engine context.
#include "canvas/operation_snapshot.h"

#include <atomic>

#include "canvas/operation_thread.h"
#include "canvas/processor_bands.h"
#include "canvas/shape_bounds.h"
#include "engine/curve_tables.h"
#include "engine/engine_context.h"
#include "engine/image_list.h"
#include "engine/map_stages.h"
#include "engine/memory.h"
#include "engine/row_access.h"
#include "engine/undo_copy.h"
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
    if (block->operationKind != kOperationDraw || block->floatMask.MaskMode() != 0) return;
    canvas->lastDrawTool = block->currentTool;
    canvas->lastDrawZoom = privateCanvas->zoom;
    canvas->lastDrawOriginX = privateCanvas->viewOriginX;
    canvas->lastDrawOriginY = privateCanvas->viewOriginY;
}

// Mask painting is never feathered.
void ClearFeatherInMaskPainting(shell::OperationParameterBlock* block) {
    const shell::FloatMaskState& mask = block->floatMask;
    if (mask.MaskMode() == 1 && mask.NoFloat() == 1) block->floatMask.blendFilledEdges = 0;
}

// The curve tool draws from copies of the global point and sharpness arrays, which the operation
// owns; without them (another tool, or no memory) its pointers are null.
void CopyCurveArrays(shell::OperationParameterBlock* block) {
    shell::ToolSettings& tools = block->tools;
    const shell::ToolSettings& global = shell::gOperationParameterBlock.tools;
    tools.curvePoints = nullptr;
    tools.curveSharpness = nullptr;
    if (block->currentTool != shell::kToolCurve || global.curvePointCount <= 0 ||
        global.curvePoints == nullptr || global.curveSharpness == nullptr)
        return;
    const auto count = static_cast<size_t>(global.curvePointCount);
    auto* points = static_cast<platform::POINTL*>(engine::AllocateMemory(count * sizeof(platform::POINTL)));
    auto* sharpness = static_cast<int32_t*>(engine::AllocateMemory(count * sizeof(int32_t)));
    if (points == nullptr || sharpness == nullptr) {
        engine::FreeMemory(&points);
        engine::FreeMemory(&sharpness);
        return;
    }
    engine::CopyMemoryBytes(global.curvePoints, points, count * sizeof(platform::POINTL));
    engine::CopyMemoryBytes(global.curveSharpness, sharpness, count * sizeof(int32_t));
    tools.curvePoints = points;
    tools.curveSharpness = sharpness;
}

// In mask mode every kind but load and save works on the current mask: the main context's image
// gets its mask plane and undo copy, and the canvas then shows its mask overlay.
int PrepareMaskPlane(const shell::OperationParameterBlock* block, CanvasRecord* canvas) {
    const int32_t kind = block->operationKind;
    if (block->floatMask.MaskMode() == 0 || kind == kOperationLoad || kind == kOperationSave ||
        LoadLiveField(canvas->maskOverlayShown) != 0)
        return engine::kOk;
    const int rc = engine::AllocateMaskAndUndoBuffers(shell::gOperationParameterBlock.engineContext);
    if (rc == engine::kOk) StoreLiveField<uint8_t>(canvas->maskOverlayShown, 1);
    return rc;
}

// The maps an armed texture, fade or displacement reads, each copied for the operation (the
// private context keeps no other map); Free Draw reads the main context's maps. An effect whose
// map cannot be copied is off for this operation.
void CopyArmedMaps(engine::EffectSettings& effects, const shell::OperationParameterBlock* block) {
    if (block->currentTool == shell::kToolFreeDraw) return;
    const auto copy = [](uint8_t& active, engine::LoadedGreyMap& map) {
        const uint8_t* source = map.data;
        map.data = nullptr;  // an effect that is not armed reads no map
        if (active != 1 || source == nullptr) return;
        const size_t bytes = static_cast<size_t>(map.width) * static_cast<size_t>(map.height);
        auto* data = static_cast<uint8_t*>(engine::AllocateMemory(bytes));
        if (data != nullptr) engine::CopyMemoryBytes(source, data, bytes);
        map.data = data;
        if (data == nullptr) active = 0;
    };
    copy(effects.texture.textureActive, effects.texture.textureMap);
    copy(effects.density.densityActive, effects.density.densityMap);
    copy(effects.displacement.displacementActive, effects.displacement.displacementMap);
}

// The map copies CopyArmedMaps made.
void FreeArmedMaps(engine::EffectSettings& effects, const shell::OperationParameterBlock* block) {
    if (block->currentTool == shell::kToolFreeDraw) return;
    for (uint8_t** data : {&effects.texture.textureMap.data, &effects.density.densityMap.data,
                           &effects.displacement.displacementMap.data})
        engine::FreeMemory(data);
}

// Fills the private context under the engine mutex; 0 or the error code to show.
int FillPrivateContext(shell::OperationParameterBlock* block, CanvasRecord* canvas) {
    engine::EngineContext* privateContext = shell::InitializeOperationContext(block);
    if (privateContext == nullptr) return engine::kOutOfMemory;
    int rc = CopyBrushToNewContext(block);
    if (rc == engine::kOk) rc = PrepareMaskPlane(block, canvas);
    if (rc != engine::kOk) {
        DestroyPrivateContext(block);
        return rc;
    }
    const engine::EngineContext* mainContext = shell::gOperationParameterBlock.engineContext;
    CopyEffectSettingsToWorker(privateContext, mainContext, canvas, block);
    engine::SelectImageByBuffer(privateContext, canvas->pixelRows);
    const engine::EngineImage* image = privateContext->currentImage;
    if (block->settings.numberOfProcessors == 1 && image != nullptr && image->compressed == 1) {
        // The operation refuses to run on an image without its own state (its context keeps
        // no current image then).
        if (CopyImageStateToWorker(privateContext, mainContext) != 0) privateContext->currentImage = nullptr;
    }
    // Without its tables (out of memory) the curves stage changes nothing; the operation goes on.
    if (privateContext->effects.colorMapsActive == 1) engine::BuildCurveLookupTables(privateContext);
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
                                const shell::OperationParameterBlock* privateBlock) {
    engine::CopyEngineContextSettings(privateContext, mainContext);
    engine::EffectSettings& effects = privateContext->effects;
    CopyArmedMaps(effects, privateBlock);
    if (effects.clone.active == 1) {
        // The canvas's clone anchor is where its strokes start reading the source point.
        effects.clone.strokeStartX = canvas->cloneOffsetX;
        effects.clone.strokeStartY = canvas->cloneOffsetY;
        effects.clone.anchorCanvas = const_cast<CanvasRecord*>(canvas);
    }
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
    return PrepareOperationSnapshot(privateBlock, canvas, privateCanvas,
                                    shell::gOperationParameterBlock.settings.numberOfProcessors);
}

int PrepareOperationSnapshot(shell::OperationParameterBlock* privateBlock, CanvasRecord* canvas,
                             CanvasRecord* privateCanvas, uint8_t processors) {
    *privateBlock = shell::gOperationParameterBlock;
    privateBlock->settings.numberOfProcessors = processors;
    CopyCanvasRecord(privateCanvas, canvas);
    ClearFeatherInMaskPainting(privateBlock);
    ApplyReapply(privateBlock, canvas, privateCanvas);
    CopyCurveArrays(privateBlock);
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
    engine::FreeMemory(&privateBlock->tools.curvePoints);
    engine::FreeMemory(&privateBlock->tools.curveSharpness);
    engine::EngineContext* context = privateBlock->engineContext;
    if (context == nullptr) return;
    engine::FreeMemory(&context->effects.gradientColors);
    if (context->effects.colorMapsActive == 1) engine::FreeCurveLookupTables(context);
    FreeArmedMaps(context->effects, privateBlock);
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

void InstallCloneAnchorWriter() {
    engine::InstallCloneAnchorWriter([](int32_t x, int32_t y, void* canvas) {
        auto* record = static_cast<CanvasRecord*>(canvas);
        StoreLiveField(record->cloneOffsetX, x);
        StoreLiveField(record->cloneOffsetY, y);
    });
}

}  // namespace canvas
