#include "engine/effect_pipeline.h"

#include <algorithm>
#include <vector>

#include "engine/colour_stages.h"
#include "engine/curve_tables.h"
#include "engine/filter_stages.h"
#include "engine/map_stages.h"
#include "engine/neighbourhood_fetch.h"
#include "engine/neighbourhood_kernels.h"
#include "engine/source_pixel_lookup.h"
#include "engine/stage_input.h"
#include "engine/tone_stages.h"

namespace engine {

namespace {

// One pipeline call: the pixel being computed and whether the stage input has been read into it.
class PipelineRun {
  public:
    explicit PipelineRun(EngineContext* context) : context_(context) {
        uint8_t* pointer = nullptr;
        GetPlainRowPointer(context, &pointer);
        rowPointer_ = pointer;
    }
    // A run on a pixel of a plain image's row, given that row and the rows either side of it, and
    // the 5 x 5 kernel's result at the pixel when the caller convolved the row whole (else null).
    PipelineRun(EngineContext* context, const uint8_t* const rows[3], const NeighborValue* convolved)
        : context_(context),
          convolved_(convolved),
          rows_(rows),
          rowPointer_(rows[1] + 3 * static_cast<size_t>(context->currentX)) {}
    // A run on a pixel already read, as the stage input.
    PipelineRun(EngineContext* context, const NeighborValue& pixel)
        : context_(context), pixel_(pixel), mark_(1) {}

    EngineContext* context() const { return context_; }
    int32_t* red() { return &pixel_.red; }
    int32_t* green() { return &pixel_.green; }
    int32_t* blue() { return &pixel_.blue; }
    NeighborValue& pixel() { return pixel_; }

    // The image pixel at the current point: straight from a plain image's row.
    void ReadCurrentPixel() {
        if (rowPointer_ != nullptr) {
            pixel_ = NeighborValue{rowPointer_[2], rowPointer_[1], rowPointer_[0]};
        } else {
            FetchSourcePixel(context_, context_->currentX, context_->currentY, kSourceImage, &pixel_.red,
                             &pixel_.green, &pixel_.blue);
        }
    }
    const NeighborValue* convolved() const { return convolved_; }

    void MarkFetched() { mark_ = 1; }
    void ClearMark() { mark_ = 0; }
    // The stage input into the pixel, once per call until the mark is cleared.
    void FetchIfNeeded() {
        if (mark_ == 0)
            FetchStageInput(context_, &pixel_.red, &pixel_.green, &pixel_.blue, &mark_, rowPointer_);
    }
    // The stage input into a pixel of its own, the unprocessed one the last stages mix with.
    NeighborValue Unprocessed() {
        NeighborValue before{};
        FetchStageInput(context_, &before.red, &before.green, &before.blue, &mark_, rowPointer_);
        return before;
    }

    // A stage that works on the stage input.
    template <typename Stage>
    void Run(Stage stage) {
        FetchIfNeeded();
        stage(context_, &pixel_.red, &pixel_.green, &pixel_.blue);
    }
    // The same for the neighbourhood stages, whose window is read before the first of them.
    template <typename Stage>
    void RunOn3x3(Stage stage) {
        FetchIfNeeded();
        if (!has3x3_) FetchThreeByThree();
        has3x3_ = true;
        stage(context_, &pixel_.red, &pixel_.green, &pixel_.blue);
    }
    template <typename Stage>
    void RunOn5x5(Stage stage) {
        FetchIfNeeded();
        if (!has5x5_) FetchNeighborhood5x5(context_, context_->currentX, context_->currentY, kSourceImage);
        has5x5_ = true;
        stage(context_, &pixel_.red, &pixel_.green, &pixel_.blue);
    }

  private:
    void FetchThreeByThree() {
        const int32_t x = context_->currentX;
        if (rows_ != nullptr && x >= 1 && x + 1 < context_->currentImage->width) {
            FetchInteriorNeighborhood3x3(context_, rows_, x);
        } else {
            FetchNeighborhood3x3(context_, x, context_->currentY, kSourceImage);
        }
    }

    EngineContext* context_;
    const NeighborValue* convolved_ = nullptr;
    const uint8_t* const* rows_ = nullptr;
    const uint8_t* rowPointer_ = nullptr;
    NeighborValue pixel_{};
    int32_t mark_ = 0;
    bool has3x3_ = false;
    bool has5x5_ = false;
};

// Smoothing, Sharpen, Noise Reduction and Edge Detection, on one 3 x 3 window.
void RunThreeByThreeStages(PipelineRun& run, const EffectSettings& e) {
    if (e.smoothing.active) run.RunOn3x3(ApplySmoothing);
    if (e.sharpen.active) run.RunOn3x3(ApplySharpen);
    if (e.noiseReduction.active) run.RunOn3x3(ApplyNoiseReduction);
    if (e.edgeDetection.active) run.RunOn3x3(ApplyEdgeDetection);
}

// Gradient, clone, displacement and the neighbourhood filters.
void RunPlaceAndFilterStages(PipelineRun& run, const EffectSettings& e, int32_t x, int32_t y) {
    EngineContext* context = run.context();
    if (e.gradient.gradientActive && e.gradient.gradientExtent > 0) {
        EvaluateGradientAtPoint(context, x, y);
        if (e.gradient.varyPaletteColors == 1) run.MarkFetched();
    }
    run.ReadCurrentPixel();
    if (e.clone.active) {
        CloneSourcePixel(context, run.red(), run.green(), run.blue());
        run.MarkFetched();
    }
    if (e.displacement.displacementActive) run.Run(DisplacePixel);
    RunThreeByThreeStages(run, e);
    if (const NeighborValue* convolved = run.convolved()) {
        const auto stage = e.specialFilter.active ? ApplySpecialFilterResult : ApplyCustomFilterResult;
        run.Run([&](EngineContext* c, int32_t* r, int32_t* g, int32_t* b) { stage(c, r, g, b, *convolved); });
    } else {
        if (e.specialFilter.active) run.RunOn5x5(ApplySpecialFilter);
        if (e.customFilter.active) run.RunOn5x5(ApplyCustomFilter);
    }
}

// The tone and colour stages, curves to channel swap.
void RunToneAndColourStages(PipelineRun& run, const EffectSettings& e) {
    if (e.colorMapsActive) run.Run(ApplyCurveTables);
    if (e.gamma.active) run.Run(ApplyGammaTables);
    if (e.brightnessContrast.active) run.Run(ApplyBrightnessContrast);
    if (e.colorBalance.active) run.Run(ApplyColorBalance);
    if (e.colorBalance.advancedActive) run.Run(ApplyColorOffsetTables);
    if (e.jpegCleaner.active) run.Run(CleanJpegBlockEdges);
    if (e.tonalCompression.active) run.Run(ApplyTonalCompression);
    if (e.dodgeBurn.active) run.Run(ApplyLightnessShift);
    if (e.histogram.channels != 0) run.Run(ApplyHistogramTables);
    if (e.hueSaturation.active) run.Run(ShiftHueSaturation);
    if (e.posterize.active) run.Run(ApplyPosterizeTables);
    if (e.solarize.active) run.Run(ApplySolarize);
    if (e.threshold.active) run.Run(ApplyThreshold);
    if (e.invert.active) run.Run(ApplyInvertAmount);
    if (e.texture.textureActive) run.Run(ApplyTextureMap);
    if (e.channelSwap.channelSwapActive) run.Run(SwapChannels);
}

// Grey conversion, noise, and the stages that mix with the unprocessed pixel.
void RunFinalStages(PipelineRun& run, const EffectSettings& e) {
    EngineContext* context = run.context();
    if (e.greyConversion.active) {
        run.FetchIfNeeded();
        const NeighborValue before = run.pixel();
        ConvertToGrey(context, run.red(), run.green(), run.blue());
        if (e.greyConversion.strength != 100) {
            BlendGreyscaleWithOriginal(context, run.red(), run.green(), run.blue(), before.red, before.green,
                                       before.blue);
        }
    }
    if (e.noise.active) {
        run.FetchIfNeeded();
        AddPixelNoise(context, run.red(), run.green(), run.blue(), e.noise.amount, e.noise.colour,
                      e.noise.absolute);
    }
    if (e.density.densityActive) {
        const NeighborValue before = run.Unprocessed();
        run.ClearMark();
        ApplyFadeMap(context, run.red(), run.green(), run.blue(), before.red, before.green, before.blue);
    }
    if (e.merge.blendMode != 0 || e.merge.mergeOpacity != 100) {
        const NeighborValue before = run.Unprocessed();
        if (e.merge.blendMode != 0) {
            BlendWithOriginalByMode(context, run.red(), run.green(), run.blue(), before.red, before.green,
                                    before.blue);
        }
        if (e.merge.mergeOpacity != 100) {
            BlendWithOriginalByOpacity(context, run.red(), run.green(), run.blue(), before.red, before.green,
                                       before.blue);
        }
        run.ClearMark();
    }
    if (e.channelMaskActive) {
        const NeighborValue before = run.Unprocessed();
        ApplyChannelMask(context, run.red(), run.green(), run.blue(), before.red, before.green, before.blue);
    }
}

void EnterPipeline(EngineContext* context) {
    context->effects.merge.antiAliasEdges = 0;
    context->effects.spanFlag = 1;
    context->brushStamp->intensity = 0;
}

// The pixel through the pipeline; for a pixel of a plain image's row, given the rows around it
// and its 5 x 5 kernel's result or null.
void ApplyPipeline(EngineContext* context, uint8_t* red, uint8_t* green, uint8_t* blue, int32_t x, int32_t y,
                   const uint8_t* const rows[3] = nullptr, const NeighborValue* convolved = nullptr) {
    const EffectSettings& e = context->effects;
    EnterPipeline(context);
    // Every read of this call is of a place inside the image.
    const int32_t savedX = context->currentX, savedY = context->currentY;
    context->currentX = std::clamp(savedX, 0, context->currentImage->width - 1);
    context->currentY = std::clamp(savedY, 0, context->currentImage->height - 1);

    PipelineRun run = rows != nullptr ? PipelineRun(context, rows, convolved) : PipelineRun(context);
    RunPlaceAndFilterStages(run, e, x, y);
    RunToneAndColourStages(run, e);
    RunFinalStages(run, e);

    context->currentX = savedX;
    context->currentY = savedY;
    *red = static_cast<uint8_t>(*run.red());
    *green = static_cast<uint8_t>(*run.green());
    *blue = static_cast<uint8_t>(*run.blue());
}

bool AllZonesOn(const ToneZoneSwitches& z) {
    return z.highlights == 1 && z.shadows == 1 && z.midtones == 1;
}

// The groups of armed stages that decide how a row can be run, a bit each.
enum ArmedStages : uint32_t {
    kPlaceStages = 1,         // gradient, clone, displacement
    kThreeByThreeStages = 2,  // Smoothing, Sharpen, Noise Reduction, Edge Detection
    kSpecialFilterStage = 4,
    kCustomFilterStage = 8,
    kChannelTableStages = 16,  // stages that change each channel by its own value alone
    kOtherStages = 32,
};

uint32_t FindArmedStages(const EngineContext* context) {
    const EffectSettings& e = context->effects;
    const MapSlot* slots = context->mapSlots;
    const bool hlsCurves =
        e.colorMapsActive && (slots[kMapHue].table != nullptr || slots[kMapLightness].table != nullptr ||
                              slots[kMapSaturation].table != nullptr);
    // A stage whose tone-zone gate is open for some zones only looks at all three channels.
    const bool gatedTableStage =
        hlsCurves || (e.brightnessContrast.active && !AllZonesOn(e.brightnessContrast.zones)) ||
        (e.posterize.active && !AllZonesOn(e.posterize.zones)) ||
        (e.invert.active && !AllZonesOn(e.invert.zones)) ||
        (e.colorBalance.active && (e.colorBalance.zones.highlights != 1 ||
                                   e.colorBalance.zones.midtones != 1 || e.colorBalance.zones.shadows != 1));
    const bool tableStage = e.colorMapsActive || e.gamma.active || e.brightnessContrast.active ||
                            e.colorBalance.active || e.colorBalance.advancedActive ||
                            e.tonalCompression.active || e.histogram.channels != 0 || e.posterize.active ||
                            e.solarize.active || e.invert.active;
    const bool place = (e.gradient.gradientActive && e.gradient.gradientExtent > 0) || e.clone.active ||
                       e.displacement.displacementActive;
    const bool threeByThree =
        e.smoothing.active || e.sharpen.active || e.noiseReduction.active || e.edgeDetection.active;
    const bool other = gatedTableStage || e.jpegCleaner.active || e.dodgeBurn.active ||
                       e.hueSaturation.active || e.threshold.active || e.texture.textureActive ||
                       e.channelSwap.channelSwapActive || e.greyConversion.active || e.noise.active ||
                       e.density.densityActive || e.merge.blendMode != 0 || e.merge.mergeOpacity != 100 ||
                       e.channelMaskActive;
    return (place ? kPlaceStages : 0u) | (threeByThree ? kThreeByThreeStages : 0u) |
           (e.specialFilter.active ? kSpecialFilterStage : 0u) |
           (e.customFilter.active ? kCustomFilterStage : 0u) | (tableStage ? kChannelTableStages : 0u) |
           (other ? kOtherStages : 0u);
}

// Each channel of the row through the armed stages' chain, built as a table of the 256 values.
void ApplyChannelTablesToRow(EngineContext* context, const uint8_t* in, int32_t count, uint8_t* out) {
    uint8_t tables[3][256];  // blue, green, red
    for (int32_t v = 0; v < 256; ++v) {
        PipelineRun run(context, NeighborValue{v, v, v});
        RunToneAndColourStages(run, context->effects);
        tables[0][v] = static_cast<uint8_t>(*run.blue());
        tables[1][v] = static_cast<uint8_t>(*run.green());
        tables[2][v] = static_cast<uint8_t>(*run.red());
    }
    const size_t bytes = 3 * static_cast<size_t>(count);
    for (size_t k = 0; k < bytes; k += 3) {
        out[k] = tables[0][in[k]];
        out[k + 1] = tables[1][in[k + 1]];
        out[k + 2] = tables[2][in[k + 2]];
    }
}

// The kernel of the Special or Custom Filters when that stage is the first to see the pixel, so
// that its centre is the image pixel and the row can be convolved whole; else null.
const KernelRecord* WholeRowKernel(const EngineContext* context, uint32_t armed) {
    const uint32_t filters = armed & (kSpecialFilterStage | kCustomFilterStage);
    if ((armed & (kPlaceStages | kThreeByThreeStages)) != 0 || filters == 0 ||
        filters == (kSpecialFilterStage | kCustomFilterStage)) {
        return nullptr;
    }
    return filters == kSpecialFilterStage ? &context->specialKernel
                                          : &context->effects.customFilter.customKernel;
}

}  // namespace

int ApplyEffectPipelineToPixel(EngineContext* context, uint8_t* red, uint8_t* green, uint8_t* blue, int32_t x,
                               int32_t y) {
    ApplyPipeline(context, red, green, blue, x, y);
    return kOk;
}

int ApplyEffectPipelineToRow(EngineContext* context, int32_t left, int32_t y, int32_t count, uint8_t* out) {
    const EngineImage* image = context->currentImage;
    if (image->compressed != 0) return kNothingThere;
    // The whole-row ways read the row itself; a row reaching outside the image goes pixel by pixel.
    const bool inside =
        left >= 0 && count >= 0 && left + count <= image->width && y >= 0 && y < image->height;
    const uint32_t armed = inside ? FindArmedStages(context) : kOtherStages;
    const uint8_t* in =
        inside ? image->pixels + static_cast<size_t>(y) * image->bytesPerRow + 3 * static_cast<size_t>(left)
               : nullptr;
    if ((armed & ~kChannelTableStages) == 0) {
        EnterPipeline(context);
        ApplyChannelTablesToRow(context, in, count, out);
        return kOk;
    }
    thread_local std::vector<NeighborValue> convolved;
    const KernelRecord* kernel = WholeRowKernel(context, armed);
    if (kernel != nullptr) {
        convolved.resize(static_cast<size_t>(count));
        Convolve5x5Row(context, left, y, count, *kernel, convolved.data());
        if (armed == kSpecialFilterStage || armed == kCustomFilterStage) {
            EnterPipeline(context);
            ApplyFiveByFiveFilterToRow(context, armed == kSpecialFilterStage, in, count, convolved.data(),
                                       out);
            return kOk;
        }
    }
    // The row and the rows either side of it, clamped into the image.
    const uint8_t* rows[3] = {};
    for (int j = 0; inside && j < 3; ++j) {
        rows[j] = image->pixels +
                  static_cast<size_t>(std::clamp(y - 1 + j, 0, image->height - 1)) * image->bytesPerRow;
    }
    // Only 3 x 3 filters: each pixel's stage input and window go straight to them.
    if (armed == kThreeByThreeStages) {
        EnterPipeline(context);
        context->currentY = y;
        for (int32_t x = left; x < left + count; ++x, out += 3) {
            context->currentX = x;
            PipelineRun run(context, rows, nullptr);
            RunThreeByThreeStages(run, context->effects);
            out[0] = static_cast<uint8_t>(*run.blue());
            out[1] = static_cast<uint8_t>(*run.green());
            out[2] = static_cast<uint8_t>(*run.red());
        }
        return kOk;
    }
    for (int32_t i = 0; i < count; ++i, out += 3) {
        context->currentX = left + i;
        context->currentY = y;
        ApplyPipeline(context, out + 2, out + 1, out, left + i, y, inside ? rows : nullptr,
                      kernel != nullptr ? &convolved[i] : nullptr);
    }
    return kOk;
}

}  // namespace engine
