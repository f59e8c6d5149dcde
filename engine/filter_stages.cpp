#include "engine/filter_stages.h"

#include <cstdlib>
#include <initializer_list>

#include "engine/neighbourhood_kernels.h"
#include "engine/tone_zone_gate.h"

namespace engine {

namespace {

using Pixel = NeighborValue;

// The kernel of a stage by its selector; a selector with no kernel leaves the centre.
Pixel RunKernel(const EngineContext* context, std::initializer_list<Kernel3x3> kernels, uint8_t selector,
                const Pixel& centre) {
    Pixel result = centre;
    if (selector < kernels.size()) {
        kernels.begin()[selector](context, &result.red, &result.green, &result.blue, centre.red, centre.green,
                                  centre.blue);
    }
    return result;
}

Pixel Inverted(const Pixel& pixel) {
    return Pixel{255 - pixel.red, 255 - pixel.green, 255 - pixel.blue};
}

// The strength step every filter ends with.
void ApplyAmount(const EngineContext* context, int32_t* red, int32_t* green, int32_t* blue,
                 const Pixel& result, int32_t amount) {
    if (amount == 100) {
        *red = result.red;
        *green = result.green;
        *blue = result.blue;
        return;
    }
    BlendByAmount(context, red, green, blue, result.red, result.green, result.blue, amount);
}

// The tone-zone gate, then the edge mode: 1 filters only where the contrast test passes, 2 only
// where it fails.
bool FilterReaches(const EngineContext* context, const FilterSettings& settings, const Pixel& pixel) {
    if (!PassesToneZoneGate(context, settings.zones, pixel.red, pixel.green, pixel.blue)) return false;
    if (settings.process == 0) return true;
    const int within = IsWithinEdgeThreshold(context, pixel.red, pixel.green, pixel.blue, settings.threshold);
    return !((settings.process == 1 && within == 0) || (settings.process == 2 && within == 1));
}

void ApplyFilterFrame(const EngineContext* context, const FilterSettings& settings,
                      std::initializer_list<Kernel3x3> kernels, int32_t* red, int32_t* green, int32_t* blue) {
    const Pixel centre{*red, *green, *blue};
    if (!FilterReaches(context, settings, centre)) return;
    ApplyAmount(context, red, green, blue, RunKernel(context, kernels, settings.filter, centre),
                settings.strength);
}

// Moves every channel of `pixel` toward its grey by (100 - retention) percent.
void RetainColour(Pixel* pixel, int32_t retention) {
    if (retention == 100) return;
    const int32_t grey = (pixel->red + pixel->green + pixel->blue) / 3;
    for (int32_t* channel : {&pixel->red, &pixel->green, &pixel->blue}) {
        *channel += (100 - retention) * (grey - *channel) / 100;
    }
}

Pixel Convolved(const EngineContext* context, const Pixel& centre, const KernelRecord& kernel) {
    Pixel result{};
    Convolve5x5(context, &result.red, &result.green, &result.blue, centre.red, centre.green, centre.blue,
                kernel);
    return result;
}

using WeightedKernel3x3 = void (*)(const EngineContext*, int32_t*, int32_t*, int32_t*, int32_t, int32_t,
                                   int32_t, int);

// A cross kernel with its weighted flag fixed, to sit in a stage's kernel list.
template <WeightedKernel3x3 kernel, int weighted>
void WithWeighting(const EngineContext* context, int32_t* red, int32_t* green, int32_t* blue,
                   int32_t centreRed, int32_t centreGreen, int32_t centreBlue) {
    kernel(context, red, green, blue, centreRed, centreGreen, centreBlue, weighted);
}

}  // namespace

void ApplySmoothing(EngineContext* context, int32_t* red, int32_t* green, int32_t* blue) {
    ApplyFilterFrame(context, context->effects.smoothing,
                     {ComputeAverage3x3, ComputeAverageCross3x3, ComputeAverageRows3x3,
                      ComputeAverageColumns3x3, ComputeGaussian3x3},
                     red, green, blue);
}

void ApplySharpen(EngineContext* context, int32_t* red, int32_t* green, int32_t* blue) {
    ApplyFilterFrame(context, context->effects.sharpen,
                     {ComputeHighPass3x3, ComputeSharpenNoHorizontal3x3, ComputeSharpenNoVertical3x3,
                      ComputeSharpenCorners3x3, ComputeHighPassCross3x3, ComputeUnsharpMask3x3},
                     red, green, blue);
}

void ApplyNoiseReduction(EngineContext* context, int32_t* red, int32_t* green, int32_t* blue) {
    ApplyFilterFrame(context, context->effects.noiseReduction,
                     {ComputeMedian3x3, ComputeWeightedMedian3x3, WithWeighting<ComputeMidRangeCross, 0>,
                      WithWeighting<ComputeMidRangeCross, 1>, WithWeighting<ComputeMinimumCross, 0>,
                      WithWeighting<ComputeMinimumCross, 1>, WithWeighting<ComputeMaximumCross, 0>,
                      WithWeighting<ComputeMaximumCross, 1>},
                     red, green, blue);
}

void ApplyEdgeDetection(EngineContext* context, int32_t* red, int32_t* green, int32_t* blue) {
    const EdgeDetectionSettings& settings = context->effects.edgeDetection;
    const Pixel centre{*red, *green, *blue};
    if (!PassesToneZoneGate(context, settings.zones, centre.red, centre.green, centre.blue)) return;
    Pixel result = RunKernel(
        context,
        {ComputeMultiPassSobel3x3, ComputeHorizontalSobel3x3, ComputeVerticalSobel3x3,
         ComputeDiagonalSobel3x3, ComputeLaplacian3x3, ComputeLaplacianCross3x3, ComputeLaplacianCorners3x3},
        settings.filter, centre);
    if (settings.invert == 1) result = Inverted(result);
    ApplyAmount(context, red, green, blue, result, settings.strength);
}

void ApplySpecialFilter(EngineContext* context, int32_t* red, int32_t* green, int32_t* blue) {
    const SpecialFilterSettings& settings = context->effects.specialFilter;
    const Pixel centre{*red, *green, *blue};
    if (!PassesToneZoneGate(context, settings.zones, centre.red, centre.green, centre.blue)) return;
    Pixel result = Convolved(context, centre, context->specialKernel);
    if (settings.invert == 1) result = Inverted(result);
    RetainColour(&result, settings.chroma);
    ApplyAmount(context, red, green, blue, result, settings.strength);
}

void ApplyCustomFilter(EngineContext* context, int32_t* red, int32_t* green, int32_t* blue) {
    const CustomFilterSettings& settings = context->effects.customFilter;
    const Pixel centre{*red, *green, *blue};
    if (!PassesToneZoneGate(context, settings.zones, centre.red, centre.green, centre.blue)) return;
    Pixel result = Convolved(context, centre, settings.customKernel);
    if (settings.invert == 1) result = Inverted(result);
    ApplyAmount(context, red, green, blue, result, settings.strength);
}

void BlendByAmount(const EngineContext*, int32_t* red, int32_t* green, int32_t* blue, int32_t newRed,
                   int32_t newGreen, int32_t newBlue, int32_t amount) {
    *red = std::abs(*red - (*red - newRed) * amount / 100);
    *green = std::abs(*green - (*green - newGreen) * amount / 100);
    *blue = std::abs(*blue - (*blue - newBlue) * amount / 100);
}

}  // namespace engine
