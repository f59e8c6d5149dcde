/*
 * Filters one pixel at a time in three steps: a gate decides whether the pixel is touched, a
 * kernel computes a new value from the cached neighbourhood and the incoming centre, and that
 * value is mixed into the caller's channels by a percentage. The 3 x 3 stages choose their kernel
 * from a list by number. The 5 x 5 stages share one frame, whether they convolve on the spot or
 * are handed a result computed beforehand for a whole row. The JPEG block cleaner stands apart: it
 * has no gate and no strength, and replaces the pixel outright.
 */
#include "engine/filter_stages.h"

#include <cstdlib>
#include <initializer_list>

#include "engine/neighbourhood_fetch.h"
#include "engine/neighbourhood_kernels.h"
#include "engine/source_pixel_lookup.h"
#include "engine/stage_input.h"
#include "engine/tone_stages.h"
#include "engine/tone_zone_gate.h"

namespace engine {

namespace {

using Pixel = NeighborValue;

// The kernel of a stage by its selector; a selector with no kernel leaves the centre.
Pixel RunKernel(const EngineContext* context, std::initializer_list<Kernel3x3> kernels, uint8_t selector,
                const Pixel& centre) {
    Pixel result = centre;
    // The selector is an index into the list, so the order in which a stage writes its kernels
    // gives each filter number its meaning.
    if (selector < kernels.size()) {
        kernels.begin()[selector](context, &result.red, &result.green, &result.blue, centre.red, centre.green,
                                  centre.blue);
    }
    return result;
}

// A channel of 40 becomes 215, and a value within 0 to 255 stays within it.
Pixel Inverted(const Pixel& pixel) {
    return Pixel{255 - pixel.red, 255 - pixel.green, 255 - pixel.blue};
}

// The strength step every filter ends with.
void ApplyAmount(const EngineContext* context, int32_t* red, int32_t* green, int32_t* blue,
                 const Pixel& result, int32_t amount) {
    // At 100 the blend would arrive at the same value but without its sign, since BlendByAmount
    // ends in an absolute value; the shortcut hands the result over as it is.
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
    // Process 0 has no edge mode, so the threshold plays no part and the contrast test is not run.
    if (settings.process == 0) return true;
    const int within = IsWithinEdgeThreshold(context, pixel.red, pixel.green, pixel.blue, settings.threshold);
    // A process value other than 1 or 2 lets the pixel through whichever way the test comes out.
    return !((settings.process == 1 && within == 0) || (settings.process == 2 && within == 1));
}

void ApplyFilterFrame(const EngineContext* context, const FilterSettings& settings,
                      std::initializer_list<Kernel3x3> kernels, int32_t* red, int32_t* green, int32_t* blue) {
    // The channels are both the input and the place the blend writes to, so the centre is copied
    // first. A pixel the gate refuses keeps its incoming value.
    const Pixel centre{*red, *green, *blue};
    if (!FilterReaches(context, settings, centre)) return;
    ApplyAmount(context, red, green, blue, RunKernel(context, kernels, settings.filter, centre),
                settings.strength);
}

// Moves every channel of `pixel` toward its grey by (100 - retention) percent.
void RetainColour(Pixel* pixel, int32_t retention) {
    if (retention == 100) return;
    // The grey is taken before the loop because the loop changes the channels it is made from.
    // With retention 40, the pixel (200, 100, 60) has grey 120 and moves 60 percent of the way:
    // 200 - 48 = 152, 100 + 12 = 112 and 60 + 36 = 96. Retention 0 makes all three channels equal
    // to the grey.
    const int32_t grey = (pixel->red + pixel->green + pixel->blue) / 3;
    for (int32_t* channel : {&pixel->red, &pixel->green, &pixel->blue}) {
        *channel += (100 - retention) * (grey - *channel) / 100;
    }
}

// Turns the three output pointers of Convolve5x5 into one returned pixel, the form
// RunFiveByFiveFilter expects from its callable.
Pixel Convolved(const EngineContext* context, const Pixel& centre, const KernelRecord& kernel) {
    Pixel result{};
    Convolve5x5(context, &result.red, &result.green, &result.blue, centre.red, centre.green, centre.blue,
                kernel);
    return result;
}

// What the 5 x 5 filters do around their kernel's result: gate, invert, move toward grey by
// (100 - retention) percent, amount.
struct FiveByFiveFrame {
    // A reference into the context's settings, not a copy: a frame must not outlive the context it
    // was made from.
    const ToneZoneSwitches& zones;
    uint8_t invert;
    int32_t retention;
    uint8_t strength;
};
// The chroma setting serves as the retention, so 100 keeps the kernel's colours and 0 leaves grey.
FiveByFiveFrame SpecialFilterFrame(const EngineContext* context) {
    const SpecialFilterSettings& s = context->effects.specialFilter;
    return FiveByFiveFrame{s.zones, s.invert, s.chroma, s.strength};
}
// Retention is fixed at 100 here, which makes RetainColour return at once.
FiveByFiveFrame CustomFilterFrame(const EngineContext* context) {
    const CustomFilterSettings& s = context->effects.customFilter;
    return FiveByFiveFrame{s.zones, s.invert, 100, s.strength};
}

template <typename Convolution>
void RunFiveByFiveFilter(const EngineContext* context, const FiveByFiveFrame& frame, int32_t* red,
                         int32_t* green, int32_t* blue, Convolution convolution) {
    const Pixel centre{*red, *green, *blue};
    // The gate judges the incoming pixel, not the filtered one, and comes before the callable so
    // that a refused pixel costs no convolution.
    if (!PassesToneZoneGate(context, frame.zones, centre.red, centre.green, centre.blue)) return;
    Pixel result = convolution(centre);
    // Inverting and moving toward grey work on the kernel's result alone; the amount step then
    // brings the incoming pixel back in. Doing them after the amount would invert and grey the
    // unfiltered share as well.
    if (frame.invert == 1) result = Inverted(result);
    RetainColour(&result, frame.retention);
    ApplyAmount(context, red, green, blue, result, frame.strength);
}

using WeightedKernel3x3 = void (*)(const EngineContext*, int32_t*, int32_t*, int32_t*, int32_t, int32_t,
                                   int32_t, int);

// A cross kernel with its weighted flag fixed, to sit in a stage's kernel list.
template <WeightedKernel3x3 kernel, int weighted>
void WithWeighting(const EngineContext* context, int32_t* red, int32_t* green, int32_t* blue,
                   int32_t centreRed, int32_t centreGreen, int32_t centreBlue) {
    // With the flag as a template argument, the function takes the same arguments as the other 3 x
    // 3 kernels and can stand beside them in one list.
    kernel(context, red, green, blue, centreRed, centreGreen, centreBlue, weighted);
}

// The mean of the pixels at the given offsets from the current point, read clamped into the image.
template <size_t count>
Pixel MeanAround(EngineContext* context, const int32_t (&offsets)[count][2]) {
    Pixel sum{0, 0, 0};
    for (const auto& offset : offsets) {
        Pixel p{};
        FetchSourcePixel(context, context->currentX + offset[0], context->currentY + offset[1], kSourceImage,
                         &p.red, &p.green, &p.blue);
        sum = Pixel{sum.red + p.red, sum.green + p.green, sum.blue + p.blue};
    }
    // The count comes from the array's own size, so sum and divisor cannot disagree. The division
    // truncates: two neighbours of 10 and 13 give 11.
    constexpr int32_t n = static_cast<int32_t>(count);
    return Pixel{sum.red / n, sum.green / n, sum.blue / n};
}

// A quarter of the unprocessed pixel mixed back in, then half of a 2c - mean sharpening.
void ResharpenCleanedPixel(EngineContext* context, Pixel* pixel) {
    uint8_t* rowPointer = nullptr;
    GetPlainRowPointer(context, &rowPointer);
    Pixel before{};
    int32_t mark = 0;
    FetchStageInput(context, &before.red, &before.green, &before.blue, &mark, rowPointer);
    *pixel = Pixel{MixPercent(75, pixel->red, before.red), MixPercent(75, pixel->green, before.green),
                   MixPercent(75, pixel->blue, before.blue)};
    // The unsharp mask gets no position, only the centre, and takes its neighbours from the cache,
    // so the cache is loaded for the current point first. This replaces the neighbourhood it held
    // before.
    FetchNeighborhood3x3(context, context->currentX, context->currentY, kSourceImage);
    Pixel sharpened{};
    ComputeUnsharpMask3x3(context, &sharpened.red, &sharpened.green, &sharpened.blue, pixel->red,
                          pixel->green, pixel->blue);
    // For a channel of 120 whose neighbourhood mean is 100, the sharpened value is 2 x 120 - 100 =
    // 140, and half of the step gives 130.
    BlendByAmount(context, &pixel->red, &pixel->green, &pixel->blue, sharpened.red, sharpened.green,
                  sharpened.blue, 50);
}

}  // namespace

void ApplySmoothing(EngineContext* context, int32_t* red, int32_t* green, int32_t* blue) {
    // Filter numbers 0 to 4 follow this order; inserting a kernel anywhere but at the end would
    // change what existing settings select.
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
    // Each cross kernel fills two places, unweighted and then weighted, so numbers 2 to 7 go in
    // pairs: 4 is the minimum without weights and 5 the same with them.
    ApplyFilterFrame(context, context->effects.noiseReduction,
                     {ComputeMedian3x3, ComputeWeightedMedian3x3, WithWeighting<ComputeMidRangeCross, 0>,
                      WithWeighting<ComputeMidRangeCross, 1>, WithWeighting<ComputeMinimumCross, 0>,
                      WithWeighting<ComputeMinimumCross, 1>, WithWeighting<ComputeMaximumCross, 0>,
                      WithWeighting<ComputeMaximumCross, 1>},
                     red, green, blue);
}

// Has its own sequence instead of ApplyFilterFrame because the result may have to be inverted
// between kernel and amount. There is no edge mode, just the tone-zone gate. With invert at 1, a
// filter number past the list gives the negative of the incoming pixel, since RunKernel then
// returns the centre.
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

// The kernel is read from the context and not from the settings block, so specialKernel must hold
// the wanted filter before the stage runs.
void ApplySpecialFilter(EngineContext* context, int32_t* red, int32_t* green, int32_t* blue) {
    RunFiveByFiveFilter(
        context, SpecialFilterFrame(context), red, green, blue,
        [context](const Pixel& centre) { return Convolved(context, centre, context->specialKernel); });
}

void ApplySpecialFilterResult(const EngineContext* context, int32_t* red, int32_t* green, int32_t* blue,
                              const NeighborValue& convolved) {
    // The callable ignores the centre because the convolution is already done; the centre still
    // decides the gate and takes part in the amount.
    RunFiveByFiveFilter(context, SpecialFilterFrame(context), red, green, blue,
                        [&convolved](const Pixel&) { return convolved; });
}

void ApplyCustomFilter(EngineContext* context, int32_t* red, int32_t* green, int32_t* blue) {
    RunFiveByFiveFilter(context, CustomFilterFrame(context), red, green, blue,
                        [context](const Pixel& centre) {
                            // Here the kernel is part of the filter's own settings block, unlike
                            // the special filter's.
                            return Convolved(context, centre, context->effects.customFilter.customKernel);
                        });
}

void ApplyCustomFilterResult(const EngineContext* context, int32_t* red, int32_t* green, int32_t* blue,
                             const NeighborValue& convolved) {
    RunFiveByFiveFilter(context, CustomFilterFrame(context), red, green, blue,
                        [&convolved](const Pixel&) { return convolved; });
}

void ApplyFiveByFiveFilterToRow(const EngineContext* context, bool special, const uint8_t* in, int32_t count,
                                const NeighborValue* convolved, uint8_t* out) {
    const FiveByFiveFrame frame = special ? SpecialFilterFrame(context) : CustomFilterFrame(context);
    // With these settings each step of the frame would pass the kernel's result through unchanged,
    // so the row can take the results directly without running the frame for each pixel.
    const bool kernelOnly = frame.zones.highlights == 1 && frame.zones.shadows == 1 &&
                            frame.zones.midtones == 1 && frame.invert != 1 && frame.retention == 100 &&
                            frame.strength == 100;
    for (int32_t i = 0; i < count; ++i, in += 3, out += 3) {
        Pixel pixel = convolved[i];
        if (!kernelOnly) {
            // Row bytes are blue, green, red. The pixel is read in full before its output is
            // written, so in and out may be the same row.
            pixel = Pixel{in[2], in[1], in[0]};
            RunFiveByFiveFilter(context, frame, &pixel.red, &pixel.green, &pixel.blue,
                                [&](const Pixel&) { return convolved[i]; });
        }
        // The casts keep the low eight bits, so the values have to be within 0 to 255 by now.
        out[0] = static_cast<uint8_t>(pixel.blue);
        out[1] = static_cast<uint8_t>(pixel.green);
        out[2] = static_cast<uint8_t>(pixel.red);
    }
}

void CleanJpegBlockEdges(EngineContext* context, int32_t* red, int32_t* green, int32_t* blue) {
    // The pixel itself is in none of these offset lists: its incoming value does not enter the
    // mean that replaces it.
    static constexpr int32_t kVertical[2][2] = {{0, 1}, {0, -1}};
    static constexpr int32_t kHorizontal[2][2] = {{1, 0}, {-1, 0}};
    static constexpr int32_t kCross[4][2] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};
    const JpegCleanerSettings& settings = context->effects.jpegCleaner;
    const int32_t y = context->currentY;
    // With upperLeftOrigin at 1 the grid is counted from the last row down. At height 20, rows 12
    // and 11 give 8 mod 8 = 0 and 9 mod 8 = 1, the two rows that touch across a block boundary.
    const int32_t gridRow = (settings.upperLeftOrigin == 1 ? context->currentImage->height - y : y) % 8;
    const bool edgeRow = gridRow == 0 || gridRow == 1;
    // Columns 7 and 8, or 15 and 16, are the pair on either side of a block boundary.
    const bool edgeColumn = context->currentX % 8 == 0 || context->currentX % 8 == 7;
    Pixel cleaned{};
    if (edgeRow && edgeColumn) {
        cleaned = MeanAround(context, kCross);
    } else if (edgeRow || edgeColumn) {
        cleaned = edgeRow ? MeanAround(context, kVertical) : MeanAround(context, kHorizontal);
        // The noise goes in before the resharpening, which therefore works on the noisy value.
        if (settings.randomize == 1)
            AddPixelNoise(context, &cleaned.red, &cleaned.green, &cleaned.blue, 3, 1, 0);
        if (settings.resharpen == 1) ResharpenCleanedPixel(context, &cleaned);
    } else {
        return;
    }
    *red = cleaned.red;
    *green = cleaned.green;
    *blue = cleaned.blue;
}

// The step truncates, so the result stops short on the old value's side: from 200 toward 101 at 33
// the step is 3267 / 100 = 32, giving 168. A blend that falls below zero is mirrored back: from 10
// toward -50 at 50 it reaches -20 and becomes 20.
void BlendByAmount(const EngineContext*, int32_t* red, int32_t* green, int32_t* blue, int32_t newRed,
                   int32_t newGreen, int32_t newBlue, int32_t amount) {
    *red = std::abs(*red - (*red - newRed) * amount / 100);
    *green = std::abs(*green - (*green - newGreen) * amount / 100);
    *blue = std::abs(*blue - (*blue - newBlue) * amount / 100);
}

}  // namespace engine
