/*
 * Rotates the floating image, first by an exact right-angle turn when the angle is past 90
 * degrees, then by shears for what is left. The sheared image is a new buffer that takes the place
 * of the float's pixels.
 */
#include "engine/float_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "engine/float_resample.h"
#include "engine/floating_image.h"
#include "engine/geometric_transforms.h"
#include "engine/memory.h"
#include "engine/operation_progress.h"

namespace engine {

int RotateFloatByShears(EngineContext* context, double radians, int32_t progressBase, int32_t passes,
                        void* canvas) {
    FloatingImage* f = context->currentImage->floatingImage;
    // Freed before the shears so that its memory is available while the rotated image is built.
    FreeMemory(&f->backupPixels);
    const PackedImage source{f->pixels, FloatWidth(*f), FloatHeight(*f)};
    PackedImage rotated{};
    const int result = RotateByShearsInto(source, radians, {progressBase, passes, canvas}, &rotated);
    if (result != kOk) return result;
    // The float owns rotated.pixels from here on; the rectangle is inclusive, hence the - 1.
    ReplaceFloatPixels(context, rotated.pixels, 0, 0, rotated.width - 1, rotated.height - 1);
    return kOk;
}

int RotateFloatByAngle(EngineContext* context, int32_t degrees, void* canvas) {
    struct Reduction {
        int32_t above, turn, passes, base;
    };
    // The engine's right-angle turn counts counter-clockwise on screen: its 270 turns clockwise.
    constexpr Reduction kReductions[] = {{270, 90, 2, 50}, {180, 180, 3, 66}, {90, 270, 4, 75}};
    int32_t base = 0, passes = 1;
    for (const Reduction& r : kReductions) {
        // The rows run from the largest angle down, so the first match is the right one. 200
        // degrees takes the 180 row: two flips fill up to a third of the bar each, and the
        // remaining 20 degrees of shears start at 66.
        if (degrees <= r.above) continue;
        int32_t turnBase = 0;
        if (RotateFloatByRightAngle(context, r.turn, &turnBase, r.passes, canvas) != kOk) return kOutOfMemory;
        degrees -= r.above;
        base = r.base;
        passes = r.passes;
        break;
    }
    return RotateFloatByShears(context, degrees * kRotationRadiansPerDegree, base, passes, canvas);
}

}  // namespace engine
