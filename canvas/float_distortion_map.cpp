/*
 * Reshapes pixels row by row into the saved Distortion Mask, taking them from the float or from
 * the whole image. For the float, the mask is loaded, its bounding box measured, the float
 * resampled to that box and its pixels replaced, and then the image mask is loaded again. For the
 * whole image, the mask plane pointer is swapped while the work runs and the result goes to a
 * second canvas. That path takes its size from the float's rectangle, which must be set
 * beforehand; SelectDistortionMaskBounds does so when there is no current mask.
 */
#include "canvas/float_distortion_map.h"

#include <algorithm>
#include <atomic>
#include <functional>

#include "canvas/canvas_command.h"
#include "canvas/float_state.h"
#include "canvas/window_routines.h"
#include "engine/float_resample.h"
#include "engine/floating_image.h"
#include "engine/geometric_transforms.h"
#include "engine/mask_planes.h"
#include "engine/memory.h"
#include "shell/error_reporter.h"
#include "shell/parameter_block.h"
#include "shell/window_services.h"

namespace canvas {

namespace {

// The bounding box of the current mask as a float record, the float itself left as it was.
engine::FloatingImage MaskBoundsOf(engine::EngineContext* context) {
    engine::FloatingImage& f = *context->currentImage->floatingImage;
    // ComputeMaskBounds writes its box into the image's own float record, so the record is saved
    // here and put back once the box has been read out.
    const engine::FloatingImage kept = f;
    engine::ComputeMaskBounds(context);
    const engine::FloatingImage target = f;
    f = kept;
    return target;
}

engine::FloatInterpolation InterpolationSetting() {
    const auto setting =
        std::atomic_ref<uint8_t>(shell::gOperationParameterBlock.settings.interpolation).load();
    // Settings above 2 count as 2, so a stored 7 still gives a value the cast can take.
    return static_cast<engine::FloatInterpolation>(std::min<uint8_t>(setting, 2));
}

bool IsEmpty(const engine::FloatingImage& bounds) {
    // The edges are inclusive: left 10 with right 10 is one pixel wide, and only right 9 makes the
    // box empty.
    return bounds.right < bounds.left || bounds.bottom < bounds.top;
}

// The saved Distortion Mask stands in for the image's current mask plane while work runs.
int WithDistortionPlane(engine::EngineContext* context, const std::function<int()>& work) {
    engine::EngineImage& image = *context->currentImage;
    if (image.distortionMask == nullptr) return engine::kNothingThere;
    // Only the pointer changes hands, so no plane is copied; it must be put back after the work,
    // or later masking would use the Distortion Mask as the image's own mask.
    const engine::MaskPlane current = image.currentMask;
    image.currentMask = image.distortionMask;
    const int rc = work();
    image.currentMask = current;
    return rc;
}

// The whole image resampled into the float's rectangle, row by row into the Distortion Mask's set
// bits, the rest key-coloured; rows from row 0 of the result canvas.
int MapWholeImage(engine::EngineContext* context, CanvasRecord* result) {
    engine::FloatingImage& f = *context->currentImage->floatingImage;
    if (IsEmpty(f)) return engine::kNothingThere;
    const int32_t width = engine::FloatWidth(f), height = engine::FloatHeight(f);
    uint8_t* image = engine::CopyImageToBuffer(context);
    // Three bytes a pixel: 200 x 100 needs 60000. The cast comes first so that the product is not
    // formed in 32 bits.
    auto* pixels = static_cast<uint8_t*>(engine::AllocateMemory(static_cast<size_t>(width) * height * 3));
    int rc = image != nullptr && pixels != nullptr ? engine::kOk : engine::kOutOfMemory;
    if (rc == engine::kOk) {
        const engine::EngineImage& source = *context->currentImage;
        rc = engine::ResampleImageRows(context, image, source.width, source.height, pixels, width, height, f,
                                       true, InterpolationSetting(), result);
    }
    if (rc == engine::kOk) {
        // KeyOutUnmaskedFloatPixels works on the float record, so the record lends its pixel
        // pointer to the result for that call. The float's own pointer must be back before the
        // buffer is freed below, or the record would point at freed memory.
        uint8_t* const floatPixels = f.pixels;
        f.pixels = pixels;
        engine::KeyOutUnmaskedFloatPixels(context);
        f.pixels = floatPixels;
        CopyRowsToCanvas(result, pixels, width, height);
    }
    engine::FreeMemory(&image);
    engine::FreeMemory(&pixels);
    return rc;
}

int MapOntoMask(engine::EngineContext* context, CanvasRecord* canvas,
                engine::FloatInterpolation interpolation) {
    // Each way out below loads the image mask again, since the Distortion Mask is needed only for
    // the measuring, resampling and keying in between.
    engine::LoadDistortionMask(context);
    const engine::FloatingImage target = MaskBoundsOf(context);
    engine::FloatingImage& f = *context->currentImage->floatingImage;
    const int32_t width = target.right - target.left + 1, height = target.bottom - target.top + 1;
    if (width <= 0 || height <= 0) {
        engine::LoadImageMask(context);
        return engine::kNothingThere;
    }
    // Freed only after the empty-mask test, so that a mask without pixels leaves the earlier
    // backup in place too.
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
    // Keying comes after the replacement because it works on the float's current pixels, and
    // before the image mask returns because the Distortion Mask decides which pixels stay.
    engine::KeyOutUnmaskedFloatPixels(context);
    engine::LoadImageMask(context);
    return engine::kOk;
}

}  // namespace

int MapFloatToDistortionMask(CanvasRecord* canvas) {
    const engine::FloatInterpolation interpolation = InterpolationSetting();
    const int rc = OnCanvasImage(
        canvas, [&](engine::EngineContext* context) { return MapOntoMask(context, canvas, interpolation); });
    // Only -2 is reported; an empty mask goes back to the caller as -1 without a message.
    if (rc == engine::kOutOfMemory) shell::ShowErrorMessage(engine::kOutOfMemory);
    return rc;
}

bool SelectDistortionMaskBounds(CanvasRecord* canvas) {
    return OnCanvasImage(canvas, [](engine::EngineContext* context) {
               // With a current mask the float's rectangle is taken as it stands and only tested
               // for being empty. Without one the computed box stays in the float record, unlike
               // in MaskBoundsOf, for MapImageToDistortionMask to use.
               if (context->currentImage->currentMask == nullptr) {
                   WithDistortionPlane(context, [context] {
                       engine::ComputeMaskBounds(context);
                       return engine::kOk;
                   });
               }
               return IsEmpty(*context->currentImage->floatingImage) ? engine::kNothingThere : engine::kOk;
           }) == engine::kOk;
}

int MapImageToDistortionMask(CanvasRecord* source, CanvasRecord* result) {
    shell::SetSystemPointer(platform::SPTR_WAIT);
    const int rc = OnCanvasImage(source, [result](engine::EngineContext* context) {
        return WithDistortionPlane(context, [context, result] { return MapWholeImage(context, result); });
    });
    if (rc == engine::kOutOfMemory) shell::ShowErrorMessage(engine::kOutOfMemory);
    // Runs whatever the outcome, as does the return to the arrow pointer.
    InvalidateCanvasViews(result, nullptr);
    shell::SetSystemPointer(platform::SPTR_ARROW);
    return rc;
}

}  // namespace canvas
