#include "canvas/stroke_row_cache.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

#include "canvas/processor_bands.h"
#include "engine/image_list.h"
#include "engine/row_access.h"

namespace canvas {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int32_t kMostSlots = 255;

// A stroke's cache between its steps, by the canvas image it caches.
struct HeldStroke {
    const uint8_t* image;
    engine::EngineImage* state;
    Clock::time_point written;
};

// The table itself is shared by every canvas; each entry belongs to its canvas's mutex holder.
std::mutex gHeldMutex;
std::vector<HeldStroke> gHeldStrokes;

bool TakeHeldStroke(const uint8_t* image, HeldStroke* taken) {
    const std::lock_guard lock(gHeldMutex);
    const auto found = std::find_if(gHeldStrokes.begin(), gHeldStrokes.end(),
                                    [image](const HeldStroke& held) { return held.image == image; });
    if (found == gHeldStrokes.end()) return false;
    *taken = *found;
    gHeldStrokes.erase(found);
    return true;
}

void PutHeldStroke(const HeldStroke& held) {
    const std::lock_guard lock(gHeldMutex);
    gHeldStrokes.push_back(held);
}

// A one-processor operation's context owns its image state (its snapshot made it); otherwise it
// reads the canvas's shared one.
bool OwnsImageState(const shell::OperationParameterBlock* block) {
    return block->settings.numberOfProcessors == 1;
}

// Encodes the context's own cache back and frees it.
void FlushAndFreeState(engine::EngineContext* context) {
    engine::FlushRowCache(context);
    FreeWorkerImageState(context);
}

void FlushAndFreeHeld(engine::EngineImage* state) {
    auto scratch = std::make_unique<engine::EngineContext>();
    scratch->currentImage = state;
    FlushAndFreeState(scratch.get());
}

// After the hold: a context that owned its state is left with none (its release then frees
// nothing), one that shared the canvas's state has it again.
void LeaveContext(engine::EngineContext* context, const shell::OperationParameterBlock* block,
                  const CanvasRecord* canvas) {
    context->currentImage = nullptr;
    if (!OwnsImageState(block)) engine::SelectImageByBuffer(context, canvas->pixelRows);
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
    const bool freeDraw = block->currentTool == shell::kToolFreeDraw;
    HeldStroke held{};
    const bool found = TakeHeldStroke(canvas->pixelRows, &held);
    if (found && (!freeDraw || block->newStroke == 1)) FlushAndFreeHeld(held.state);
    if (OwnsImageState(block)) {
        FlushAndFreeState(context);
        engine::SelectImageByBuffer(context, canvas->pixelRows);
    }
    keeps_ = freeDraw;
    if (found && freeDraw && block->newStroke == 0) {
        context->currentImage = held.state;
        written_ = held.written;
        held_ = true;
        return;
    }
    if (CopyImageStateWithSlots(context, BrushRowCacheSlots(context->brushStamp->height)) == engine::kOk) {
        context->currentImage->pairIndexedSlots = 1;
        written_ = Clock::now();
        held_ = true;
        return;
    }
    // No memory for the larger cache: the context goes on with a cache as the canvas has it.
    keeps_ = false;
    engine::SelectImageByBuffer(context, canvas->pixelRows);
    if (OwnsImageState(block) && CopyImageStateToWorker(context, nullptr) != engine::kOk)
        context->currentImage = nullptr;
}

StrokeRowCacheHold::~StrokeRowCacheHold() {
    if (!held_) return;
    engine::EngineContext* context = block_->engineContext;
    if (keeps_) {
        PutHeldStroke(HeldStroke{canvas_->pixelRows, context->currentImage, written_});
    } else {
        FlushAndFreeState(context);
    }
    LeaveContext(context, block_, canvas_);
}

bool StrokeRowCacheHold::ready() const {
    return block_->engineContext->currentImage != nullptr;
}

void StrokeRowCacheHold::WriteBack() {
    engine::EngineContext* context = block_->engineContext;
    if (context->currentImage->compressed != 1) return;
    if (!keeps_) {
        engine::FlushRowCache(context);
        return;
    }
    const Clock::time_point now = Clock::now();
    if (now - written_ < kStrokeWriteBackInterval) return;
    engine::WriteBackRowCache(context);
    written_ = now;
}

void ReleaseHeldStroke(const CanvasRecord* canvas) {
    HeldStroke held{};
    if (TakeHeldStroke(canvas->pixelRows, &held)) FlushAndFreeHeld(held.state);
}

}  // namespace canvas
