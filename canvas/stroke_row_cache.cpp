#include "canvas/stroke_row_cache.h"

#include <algorithm>

#include "canvas/processor_bands.h"
#include "engine/image_list.h"
#include "engine/row_access.h"

namespace canvas {

namespace {

constexpr int32_t kMostSlots = 255;

// A one-processor operation's context already owns its image state (the snapshot made it);
// otherwise it reads the canvas's shared one.
bool OwnsImageState(const shell::OperationParameterBlock* block) {
    return block->settings.numberOfProcessors == 1;
}

// Back to the shared image record of the canvas.
void DropOwnState(engine::EngineContext* context, const CanvasRecord* canvas) {
    engine::FlushRowCache(context);
    FreeWorkerImageState(context);
    engine::SelectImageByBuffer(context, canvas->pixelRows);
}

}  // namespace

uint8_t BrushRowCacheSlots(int32_t brushHeight) {
    return static_cast<uint8_t>(std::clamp(brushHeight / 2 + 2, 1, kMostSlots));
}

StrokeRowCacheHold::StrokeRowCacheHold(shell::OperationParameterBlock* block, const CanvasRecord* canvas)
    : block_(block), canvas_(canvas) {
    engine::EngineContext* context = block->engineContext;
    const engine::EngineImage* image = context->currentImage;
    if (image == nullptr || image->compressed != 1 || image->cacheTags == nullptr) return;
    const uint8_t slots = BrushRowCacheSlots(context->brushStamp->height);
    if (OwnsImageState(block)) DropOwnState(context, canvas);
    if (CopyImageStateWithSlots(context, slots) == engine::kOk) {
        context->currentImage->pairIndexedSlots = 1;
        held_ = true;
        return;
    }
    // No memory for the larger cache: the context goes on with the state it had.
    engine::SelectImageByBuffer(context, canvas->pixelRows);
    if (OwnsImageState(block) && CopyImageStateToWorker(context, nullptr) != engine::kOk)
        context->currentImage = nullptr;
}

StrokeRowCacheHold::~StrokeRowCacheHold() {
    if (held_) Restore();
}

bool StrokeRowCacheHold::ready() const {
    return block_->engineContext->currentImage != nullptr;
}

void StrokeRowCacheHold::Restore() {
    engine::EngineContext* context = block_->engineContext;
    DropOwnState(context, canvas_);
    if (OwnsImageState(block_) && CopyImageStateToWorker(context, nullptr) != engine::kOk)
        context->currentImage = nullptr;
}

}  // namespace canvas
