#include "engine/effect_pipeline.h"

#include <algorithm>

#include "engine/colour_stages.h"
#include "engine/curve_tables.h"
#include "engine/filter_stages.h"
#include "engine/map_stages.h"
#include "engine/neighbourhood_fetch.h"
#include "engine/source_pixel_lookup.h"
#include "engine/stage_input.h"
#include "engine/tone_stages.h"

namespace engine {

namespace {

// One pipeline call: the pixel being computed and whether the stage input has been read into it.
class PipelineRun {
  public:
    explicit PipelineRun(EngineContext* context) : context_(context) {
        GetPlainRowPointer(context, &rowPointer_);
    }

    EngineContext* context() const { return context_; }
    int32_t* red() { return &pixel_.red; }
    int32_t* green() { return &pixel_.green; }
    int32_t* blue() { return &pixel_.blue; }
    NeighborValue& pixel() { return pixel_; }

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
        if (!has3x3_) FetchNeighborhood3x3(context_, context_->currentX, context_->currentY, kSourceImage);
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
    EngineContext* context_;
    uint8_t* rowPointer_ = nullptr;
    NeighborValue pixel_{};
    int32_t mark_ = 0;
    bool has3x3_ = false;
    bool has5x5_ = false;
};

// Gradient, clone, displacement and the neighbourhood filters.
void RunPlaceAndFilterStages(PipelineRun& run, const EffectSettings& e, int32_t x, int32_t y) {
    EngineContext* context = run.context();
    if (e.gradient.gradientActive && e.gradient.gradientExtent > 0) {
        EvaluateGradientAtPoint(context, x, y);
        if (e.gradient.varyPaletteColors == 1) run.MarkFetched();
    }
    FetchSourcePixel(context, context->currentX, context->currentY, kSourceImage, run.red(), run.green(),
                     run.blue());
    if (e.clone.active) {
        CloneSourcePixel(context, run.red(), run.green(), run.blue());
        run.MarkFetched();
    }
    if (e.displacement.displacementActive) run.Run(DisplacePixel);
    if (e.smoothing.active) run.RunOn3x3(ApplySmoothing);
    if (e.sharpen.active) run.RunOn3x3(ApplySharpen);
    if (e.noiseReduction.active) run.RunOn3x3(ApplyNoiseReduction);
    if (e.edgeDetection.active) run.RunOn3x3(ApplyEdgeDetection);
    if (e.specialFilter.active) run.RunOn5x5(ApplySpecialFilter);
    if (e.customFilter.active) run.RunOn5x5(ApplyCustomFilter);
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

}  // namespace

int ApplyEffectPipelineToPixel(EngineContext* context, uint8_t* red, uint8_t* green, uint8_t* blue, int32_t x,
                               int32_t y) {
    EffectSettings& e = context->effects;
    e.merge.antiAliasEdges = 0;
    e.spanFlag = 1;
    context->brushStamp->intensity = 0;
    // Every read of this call is of a place inside the image.
    const int32_t savedX = context->currentX, savedY = context->currentY;
    context->currentX = std::clamp(savedX, 0, context->currentImage->width - 1);
    context->currentY = std::clamp(savedY, 0, context->currentImage->height - 1);

    PipelineRun run(context);
    RunPlaceAndFilterStages(run, e, x, y);
    RunToneAndColourStages(run, e);
    RunFinalStages(run, e);

    context->currentX = savedX;
    context->currentY = savedY;
    *red = static_cast<uint8_t>(*run.red());
    *green = static_cast<uint8_t>(*run.green());
    *blue = static_cast<uint8_t>(*run.blue());
    return kOk;
}

int ApplyEffectPipelineToRow(EngineContext* context, int32_t left, int32_t y, int32_t count, uint8_t* out) {
    if (context->currentImage->compressed != 0) return kNothingThere;
    for (int32_t i = 0; i < count; ++i, out += 3) {
        context->currentX = left + i;
        context->currentY = y;
        ApplyEffectPipelineToPixel(context, out + 2, out + 1, out, left + i, y);
    }
    return kOk;
}

}  // namespace engine
