/*
 * Loads the red, green and blue that a stage starts from at the context's current point. They come
 * from the saved-area lookup, from a plain row pointer, or from a read by position that is then
 * unpacked. The caller passes the row pointer in and must keep it in step with the current point;
 * a null pointer leads to the read by position.
 */
#include "engine/stage_input.h"

#include "engine/neighbourhood_fetch.h"
#include "engine/pixel_packing.h"
#include "engine/row_access.h"
#include "engine/source_pixel_lookup.h"

namespace engine {

namespace {

void ReadBlueGreenRed(const uint8_t* pixel, int32_t* red, int32_t* green, int32_t* blue) {
    *blue = pixel[0];
    *green = pixel[1];
    *red = pixel[2];
}

}  // namespace

void GetPlainRowPointer(EngineContext* context, uint8_t** pointer) {
    const EngineImage* image = context->currentImage;
    if (image->compressed) {
        *pointer = nullptr;
        // Compressed pixels have no fixed address, and the null makes FetchStageInput use
        // ReadPixel instead.
        return;
    }
    *pointer = image->pixels +
               static_cast<size_t>(context->currentY) * static_cast<size_t>(image->bytesPerRow) +
               static_cast<size_t>(context->currentX) * context->pixelFormat->bytesPerPixel;
}

bool IsSavedAreaInputStageArmed(const EffectSettings& e) {
    return e.channelSwap.channelSwapActive || e.invert.active || e.solarize.active ||
           e.edgeDetection.active || e.specialFilter.active || e.customFilter.active ||
           e.hueSaturation.active || e.histogram.channels != 0 || e.colorMapsActive ||
           e.brightnessContrast.active || e.dodgeBurn.active || e.greyConversion.active ||
           e.colorBalance.active || e.colorBalance.advancedActive || e.tonalCompression.active ||
           e.noise.active;
}

void FetchStageInput(EngineContext* context, int32_t* red, int32_t* green, int32_t* blue, int32_t* mark,
                     const uint8_t* rowPointer) {
    *mark = 1;
    const EffectSettings& effects = context->effects;
    const bool antiAliasedSpan =
        effects.merge.antiAliasEdges == 1 && context->maskEditMode == 0 && effects.spanFlag != 0;
    // The saved area is tested first, so a valid row pointer is ignored when it applies. During a
    // span the armed stages do not count: only the anti-aliased edge leads there.
    if (antiAliasedSpan || (effects.spanFlag == 0 && IsSavedAreaInputStageArmed(effects))) {
        FetchSourcePixel(context, context->currentX, context->currentY, kSourceSavedArea, red, green, blue);
    } else if (rowPointer != nullptr) {
        ReadBlueGreenRed(rowPointer, red, green, blue);
    } else {
        uint32_t value = 0;
        ReadPixel(context, context->currentX, context->currentY, &value);
        UnpackPixelValue(red, green, blue, value, context);
    }
}

}  // namespace engine
