/*
 * Converts between separate channels and one packed value with the shifts and maxima the context
 * holds.
 */
#include "engine/pixel_packing.h"

namespace engine {

namespace {

// Shifting a 32-bit value by 32 or more is undefined in C++, hence the test. The channel is not
// masked, so one too large spills into the bits above its own.
uint32_t ShiftIn(int32_t channel, uint8_t shift) {
    return shift >= 32 ? 0u : static_cast<uint32_t>(channel) << shift;
}

// The maximum serves as a bit mask, so it must be of the form 31 or 255.
int32_t ShiftOut(uint32_t value, uint8_t shift, int32_t maximum) {
    return shift >= 32 ? 0 : static_cast<int32_t>((value >> shift) & static_cast<uint32_t>(maximum));
}

}  // namespace

void PackPixelValue(int32_t red, int32_t green, int32_t blue, uint32_t* value, const EngineContext* context) {
    const PixelFormatRequest& format = *context->pixelFormat;
    *value =
        ShiftIn(red, format.redShift) | ShiftIn(green, format.greenShift) | ShiftIn(blue, format.blueShift);
}

void UnpackPixelValue(int32_t* red, int32_t* green, int32_t* blue, uint32_t value,
                      const EngineContext* context) {
    const PixelFormatRequest& format = *context->pixelFormat;
    *red = ShiftOut(value, format.redShift, context->redMaximum);
    *green = ShiftOut(value, format.greenShift, context->greenMaximum);
    *blue = ShiftOut(value, format.blueShift, context->blueMaximum);
}

}  // namespace engine
