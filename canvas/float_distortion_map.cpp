#include "canvas/float_distortion_map.h"

#include <algorithm>

#include "canvas/float_state.h"
#include "engine/float_resample.h"
#include "engine/floating_image.h"
#include "engine/mask_planes.h"
#include "engine/memory.h"
#include "shell/error_reporter.h"
#include "shell/parameter_block.h"

namespace canvas {

namespace {

// The bounding box of the current mask as a float record, the float itself left as it was.
engine::FloatingImage MaskBoundsOf(engine::EngineContext* context) {
    engine::FloatingImage& f = *context->currentImage->floatingImage;
    const engine::FloatingImage kept = f;
    engine::ComputeMaskBounds(context);
    const engine::FloatingImage target = f;
    f = kept;
    return target;
}

int MapOntoMask(engine::EngineContext* context, CanvasRecord* canvas,
                engine::FloatInterpolation interpolation) {
    engine::LoadDistortionMask(context);
    const engine::FloatingImage target = MaskBoundsOf(context);
    engine::FloatingImage& f = *context->currentImage->floatingImage;
    const int32_t width = target.right - target.left + 1, height = target.bottom - target.top + 1;
    if (width <= 0 || height <= 0) {
        engine::LoadImageMask(context);
        return engine::kNothingThere;
    }
    engine::FreeMemory(&f.backupPixels);
    auto* result = static_cast<uint8_t*>(engine::AllocateMemory(static_cast<size_t>(width) * height * 3));
    if (result == nullptr ||
        engine::ResampleImageRows(context, f.pixels, engine::FloatWidth(f), engine::FloatHeight(f), result,
                                  width, height, target, true, interpolation, canvas) != engine::kOk) {
        engine::FreeMemory(&result);
        engine::LoadImageMask(context);
        return engine::kOutOfMemory;
    }
    engine::ReplaceFloatPixels(context, result, target.left, target.top, target.right, target.bottom);
    engine::KeyOutUnmaskedFloatPixels(context);
    engine::LoadImageMask(context);
    return engine::kOk;
}

}  // namespace

int MapFloatToDistortionMask(CanvasRecord* canvas) {
    const shell::OperationParameterBlock& block = shell::gOperationParameterBlock;
    const auto interpolation =
        static_cast<engine::FloatInterpolation>(std::min<uint8_t>(block.settings.interpolation, 2));
    const int rc = OnCanvasImage(
        canvas, [&](engine::EngineContext* context) { return MapOntoMask(context, canvas, interpolation); });
    if (rc == engine::kOutOfMemory) shell::ShowErrorMessage(engine::kOutOfMemory);
    return rc;
}

}  // namespace canvas
