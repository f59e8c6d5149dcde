/*
 * Computes the position-dependent steps of the effect pipeline from the context's settings. The
 * gradient turns a point into a position from 0 to 1 and uses it to look up opacity and paint
 * colour. The clone, displacement, texture and fade steps work on the channel values passed in, at
 * the context's current point, and leave them unchanged when their source or map is absent.
 * Displacement hands over to the clone step when cloning is active, with the current point moved
 * for the length of that call.
 */
#include "engine/map_stages.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>

#include "engine/colour_models.h"
#include "engine/neighbourhood_fetch.h"
#include "engine/pixel_packing.h"
#include "engine/row_access.h"
#include "platform/sys/sys.h"

namespace engine {

namespace {

std::atomic<CloneAnchorWriter> gCloneAnchorWriter{nullptr};

constexpr int32_t kGradientColorCount = 200;

// The map coordinate along one axis.
int32_t MapCoordinate(int32_t position, int32_t mapExtent, int32_t imageExtent, uint8_t tile) {
    // Stretching a map of 100 over an image of 400 takes position 399 to 99.75, cut to 99;
    // repeating it takes 399 % 100 = 99.
    int32_t coordinate = position;
    if (tile == 1) {
        if (coordinate >= mapExtent) coordinate %= mapExtent;
    } else {
        const float ratio = static_cast<float>(mapExtent) / static_cast<float>(imageExtent);
        coordinate = static_cast<int32_t>(static_cast<float>(position) * ratio);
    }
    // Repeat wraps at the far end alone, so a negative position ends up at 0 here. The extent must
    // be at least 1, or the clamp's bounds would cross.
    return std::clamp(coordinate, 0, mapExtent - 1);
}

// The map stages ask this first, because the lookup divides by the map's size and reads its data
// unchecked.
bool HoldsMap(const LoadedGreyMap& map) {
    return map.data != nullptr && map.width > 0 && map.height > 0;
}

// The map byte at the context's current point of its current image.
uint8_t MapValueAtCurrentPoint(const EngineContext* context, const LoadedGreyMap& map, uint8_t tile) {
    const EngineImage* image = context->currentImage;
    return GreyMapValueAt(map, tile, context->currentX, context->currentY, image->width, image->height);
}

// Where t lies along the gradient, before jitter and clamping.
float GradientPosition(const GradientSettings& gradient, int32_t dx, int32_t dy) {
    switch (gradient.gradientStyle) {
        case 1:
            return static_cast<float>(dx) / static_cast<float>(gradient.gradientExtent);
        case 2:
            return static_cast<float>(dy) / static_cast<float>(gradient.gradientExtent);
        case 3:
        case 4:
            return static_cast<float>(dx + dy) / static_cast<float>(gradient.gradientExtent);
        default:
            return static_cast<float>(std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy) /
                                      gradient.gradientRadius);
    }
}

// The jitter's lopsided spread: + jitter x r / 32767 for r of 16383 and above, - for smaller r.
float GradientJitter(float jitter) {
    // With jitter 0.2, r = 16382 gives about -0.1 and r = 16383 about +0.1; shifts between those
    // two do not occur.
    const int r = platform::NextRandom();
    const float j = jitter * (static_cast<float>(r) / static_cast<float>(platform::kRandomMaximum));
    return r < 16383 ? -j : j;
}

// The % operator keeps the sign of the value, so -3 in an extent of 10 gives -3 and is lifted to
// 7.
int32_t WrapInto(int32_t value, int32_t extent) {
    const int32_t wrapped = value % extent;
    return wrapped < 0 ? wrapped + extent : wrapped;
}

}  // namespace

uint8_t GreyMapValueAt(const LoadedGreyMap& map, uint8_t tile, int32_t x, int32_t y, int32_t imageWidth,
                       int32_t imageHeight) {
    const int32_t mx = MapCoordinate(x, map.width, imageWidth, tile);
    const int32_t my = MapCoordinate(y, map.height, imageHeight, tile);
    return map.data[static_cast<size_t>(my) * static_cast<size_t>(map.width) + static_cast<size_t>(mx)];
}

void RotatePointAboutCentre(int32_t* x, int32_t* y, double angle, int32_t centreX, int32_t centreY) {
    // Both offsets are taken before either co-ordinate is overwritten. The rotated offset is
    // truncated before the centre is added, so rounding pulls the point towards the centre. A
    // quarter turn takes the offset (10, 0) to (0, -10).
    const double dx = *x - centreX;
    const double dy = *y - centreY;
    const double cosine = std::cos(angle);
    const double sine = std::sin(angle);
    *x = static_cast<int32_t>(cosine * dx + sine * dy) + centreX;
    *y = static_cast<int32_t>(-sine * dx + cosine * dy) + centreY;
}

void EvaluateGradientAtPoint(EngineContext* context, int32_t x, int32_t y) {
    EffectSettings& effects = context->effects;
    const GradientSettings& gradient = effects.gradient;
    RotatePointAboutCentre(&x, &y, gradient.gradientAngle, gradient.gradientCenterX,
                           gradient.gradientCenterY);
    // The point is rotated first and its distances are then taken without sign, so the gradient
    // runs alike on opposite sides of the centre.
    float t = GradientPosition(gradient, std::abs(x - gradient.gradientCenterX),
                               std::abs(y - gradient.gradientCenterY));
    if (gradient.gradientNoise > 0.0f) t += GradientJitter(gradient.gradientNoise);
    // Jitter can push t out of range, and t picks the table entries below, so it is clamped before
    // the inversion and the lookups.
    if (t > 1.0f) t = 1.0f;
    if (!(t >= 0.0f)) t = 0.0f;  // a zero extent or radius gives no number; it counts as 0
    if (gradient.gradientInvert == 1) t = 1.0f - t;
    // The factors 99 and 199 keep the index within 0 to 99 and 0 to 199: t = 0.5 picks opacity
    // step 49 and colour step 99.
    if (gradient.varyOpacity == 1)
        effects.merge.mergeOpacity = gradient.opacitySteps[static_cast<int32_t>(99.0f * t)];
    if (gradient.varyPaletteColors == 1 && effects.gradientColors != nullptr) {
        SetPaintColorFromTable(context, gradient.colorSteps[static_cast<int32_t>(199.0f * t)]);
    }
}

void SetPaintColorFromTable(EngineContext* context, int32_t index) {
    // Never past the table's 200 colours, whatever a damaged index table holds.
    const uint32_t colour = context->effects.gradientColors[std::clamp(index, 0, kGradientColorCount - 1)];
    SetContextPaintColor(static_cast<int32_t>((colour >> 16) & 0xFFu),
                         static_cast<int32_t>((colour >> 8) & 0xFFu), static_cast<int32_t>(colour & 0xFFu),
                         context);
}

void CloneSourcePixel(EngineContext* context, int32_t* red, int32_t* green, int32_t* blue) {
    CloneSettings& clone = context->effects.clone;
    EngineImage* source = clone.sourceImage;
    if (source == nullptr || source->width <= 0 || source->height <= 0) return;
    // The first pixel cloned fixes the stroke start, so the source offset is the source point that
    // belongs to that pixel; later pixels keep their distance from it.
    if (clone.strokeStartX == -1 || clone.strokeStartY == -1) {
        clone.strokeStartX = context->currentX;
        clone.strokeStartY = context->currentY;
        StoreCloneAnchor(clone.strokeStartX, clone.strokeStartY, clone.anchorCanvas);
    }
    // With offset 10, start 100 and current x 105 the source column is 15, which a source 12 wide
    // wraps to 3.
    const int32_t sx = WrapInto(clone.sourceOffsetX + context->currentX - clone.strokeStartX, source->width);
    const int32_t sy = WrapInto(clone.sourceOffsetY + context->currentY - clone.strokeStartY, source->height);
    EngineImage* current = context->currentImage;
    // ReadPixel gets its image through the context, so the source stands in as current image for
    // the one read and the real one is put back before unpacking.
    context->currentImage = source;
    uint32_t value = 0;
    ReadPixel(context, sx, sy, &value);
    context->currentImage = current;
    UnpackPixelValue(red, green, blue, value, context);
}

void DisplacePixel(EngineContext* context, int32_t* red, int32_t* green, int32_t* blue) {
    const DisplacementSettings& settings = context->effects.displacement;
    if (!HoldsMap(settings.displacementMap)) return;
    // Map value 128 moves nothing; black gives 128 and white -127, so dark and light areas move in
    // opposite directions.
    const int32_t e =
        128 - MapValueAtCurrentPoint(context, settings.displacementMap, settings.displacementTile);
    if (e == 0) return;
    // Dark and light areas have their own movement setting: 1 moves along x, 2 along y, 3 along
    // both; other values leave the pixel alone.
    const uint8_t direction = e < 0 ? settings.whiteMovement : settings.blackMovement;
    if (direction < 1 || direction > 3) return;
    // Strength is a percentage of e: at 50, black moves by 64 and white by -63, the fraction being
    // cut.
    const int32_t dx = direction == 2 ? 0 : static_cast<int32_t>(e * (settings.horizontalStrength / 100.0));
    const int32_t dy = direction == 1 ? 0 : static_cast<int32_t>(e * (settings.verticalStrength / 100.0));
    // The clone step finds its source from the current point, so that point is moved for the call
    // and then moved back for the stages that follow.
    if (context->effects.clone.active == 1) {
        context->currentX += dx;
        context->currentY += dy;
        CloneSourcePixel(context, red, green, blue);
        context->currentX -= dx;
        context->currentY -= dy;
        return;
    }
    FetchSourcePixel(context, context->currentX + dx, context->currentY + dy, 0, red, green, blue);
}

void ApplyTextureMap(EngineContext* context, int32_t* red, int32_t* green, int32_t* blue) {
    const TextureSettings& settings = context->effects.texture;
    if (!HoldsMap(settings.textureMap)) return;
    // Map value 128 is neutral; the shift runs from -128 to 127, which is why the channels are
    // clamped afterwards.
    const int32_t c = MapValueAtCurrentPoint(context, settings.textureMap, settings.textureTile) - 128;
    *red += c;
    *green += c;
    *blue += c;
    ClampToChannelMaxima(red, green, blue, context);
}

void ApplyFadeMap(EngineContext* context, int32_t* red, int32_t* green, int32_t* blue, int32_t unprocessedRed,
                  int32_t unprocessedGreen, int32_t unprocessedBlue) {
    const DensitySettings& settings = context->effects.density;
    if (!HoldsMap(settings.densityMap)) return;
    // With f = 128, a channel of 200 over an unprocessed 100 gives (25600 + 12700) / 255 = 150.
    const int32_t f = MapValueAtCurrentPoint(context, settings.densityMap, settings.densityTile);
    *red = (f * *red + (255 - f) * unprocessedRed) / 255;
    *green = (f * *green + (255 - f) * unprocessedGreen) / 255;
    *blue = (f * *blue + (255 - f) * unprocessedBlue) / 255;
    ClampToChannelMaxima(red, green, blue, context);
}

void InstallCloneAnchorWriter(CloneAnchorWriter writer) {
    gCloneAnchorWriter.store(writer);
}

void StoreCloneAnchor(int32_t x, int32_t y, void* canvas) {
    // Loaded once, so the pointer tested is the pointer called even if another thread installs a
    // writer in between.
    const CloneAnchorWriter writer = gCloneAnchorWriter.load();
    if (writer != nullptr && canvas != nullptr) writer(x, y, canvas);
}

}  // namespace engine
