/*
 * Changes the three channel values of one pixel in place, one routine to a stage, with most
 * settings read from the context. Stages limited to tone zones ask the gate about the incoming
 * values and leave the pixel alone when it refuses. Stages that add offsets or noise clamp
 * afterwards, while table stages index by the low byte. As each result replaces its input, the
 * order in which stages are called decides the outcome.
 */
#include "engine/tone_stages.h"

#include <cstdlib>
#include <initializer_list>

#include "engine/colour_models.h"
#include "engine/tone_zone_gate.h"
#include "platform/sys/sys.h"

namespace engine {

namespace {

// With strength 100 a draw of 8000 gives -800000 / 32767 = -24, and a draw of 32767 gives 100.
int32_t NoiseAmount(int32_t strength) {
    const int32_t r = platform::NextRandom();
    int32_t n = strength * r;
    if (r < 16383) n = -n;
    return n / platform::kRandomMaximum;
}

// With n = 25 a channel of 100 becomes 125 either way, but a channel of 40 becomes 65 in absolute
// mode and 50 in percent mode, where 0 stays 0.
int32_t AddNoise(int32_t channel, int32_t n, int32_t absolute) {
    if (absolute == 1) return channel + n;
    const float f = static_cast<float>(n) / 100.0f;
    const auto value = static_cast<float>(channel);
    return static_cast<int32_t>(value * f + value);
}

}  // namespace

void MapToToneRange(int32_t* red, int32_t* green, int32_t* blue, uint8_t low, uint8_t high) {
    // The difference is taken as an int, so a high below low gives a negative factor and reverses
    // the tones. With low 51 and high 204, f is 0.6 and a value of 100 becomes 111.
    const float f = static_cast<float>(high - low) / 255.0f;
    for (int32_t* v : {red, green, blue}) *v = static_cast<int32_t>(static_cast<float>(*v) * f + low);
}

void ApplyGammaTables(const EngineContext* context, int32_t* red, int32_t* green, int32_t* blue) {
    const GammaCorrectionSettings& gamma = context->effects.gamma;
    MapThroughTables(gamma.redTable, gamma.greenTable, gamma.blueTable, red, green, blue);
}

void ApplyBrightnessContrast(const EngineContext* context, int32_t* red, int32_t* green, int32_t* blue) {
    const BrightnessContrastSettings& settings = context->effects.brightnessContrast;
    if (!PassesToneZoneGate(context, settings.zones, *red, *green, *blue)) return;
    // Brightness comes before contrast and is clamped, because the contrast table is indexed by
    // the low byte: 250 + 20 must arrive as 255, not wrap to 14.
    if (settings.brightness != 0) {
        AddBrightness(settings.brightness, red, green, blue);
    }
    if (settings.contrast != 0) {
        const uint8_t* table = settings.contrastTable;
        MapThroughTables(table, table, table, red, green, blue);
    }
}

void ApplyColorBalance(const EngineContext* context, int32_t* red, int32_t* green, int32_t* blue) {
    const ColorBalanceSettings& settings = context->effects.colorBalance;
    // The gate has to see the values before the offsets, which could move the pixel into another
    // zone.
    if (!PassesToneZoneGate(context, settings.zones, *red, *green, *blue)) return;
    *red += settings.redOffset;
    *green += settings.greenOffset;
    *blue += settings.blueOffset;
    ClampToChannelMaxima(red, green, blue, context);
}

void ApplyColorOffsetTables(const EngineContext* context, int32_t* red, int32_t* green, int32_t* blue) {
    const AdvancedColorBalanceTables& tables = context->effects.advancedColorBalance;
    *red += tables.red[TableIndex(*red)];
    *green += tables.green[TableIndex(*green)];
    *blue += tables.blue[TableIndex(*blue)];
    // Each offset was looked up by the channel's own value, and the sum can leave the channel's
    // range, so it is clamped here.
    ClampToChannelMaxima(red, green, blue, context);
}

void ApplyTonalCompression(const EngineContext* context, int32_t* red, int32_t* green, int32_t* blue) {
    const TonalCompressionSettings& settings = context->effects.tonalCompression;
    MapToToneRange(red, green, blue, static_cast<uint8_t>(settings.minimumShadow),
                   static_cast<uint8_t>(settings.maximumHighlight));
}

void ApplyHistogramTables(const EngineContext* context, int32_t* red, int32_t* green, int32_t* blue) {
    const HistogramSettings& settings = context->effects.histogram;
    // The bits combine, and the grey table runs first, so the single-channel tables work on its
    // result. A value of 5 sends the three channels through the grey table and then green through
    // its own.
    if (settings.channels & 1)
        MapThroughTables(settings.greyTable, settings.greyTable, settings.greyTable, red, green, blue);
    if (settings.channels & 2) *red = settings.redTable[TableIndex(*red)];
    if (settings.channels & 4) *green = settings.greenTable[TableIndex(*green)];
    if (settings.channels & 8) *blue = settings.blueTable[TableIndex(*blue)];
}

void ApplyPosterizeTables(const EngineContext* context, int32_t* red, int32_t* green, int32_t* blue) {
    const PosterizeSettings& settings = context->effects.posterize;
    if (!PassesToneZoneGate(context, settings.zones, *red, *green, *blue)) return;
    MapThroughTables(settings.redTable, settings.greenTable, settings.blueTable, red, green, blue);
}

void ApplySolarize(const EngineContext* context, int32_t* red, int32_t* green, int32_t* blue) {
    SolarizeChannels(context->effects.solarize.mode, red, green, blue);
}

void ApplyThreshold(const EngineContext* context, int32_t* red, int32_t* green, int32_t* blue) {
    const ThresholdSettings& settings = context->effects.threshold;
    ThresholdChannels(settings.lower, settings.upper, red, green, blue);
}

void ApplyInvertAmount(const EngineContext* context, int32_t* red, int32_t* green, int32_t* blue) {
    const InvertSettings& settings = context->effects.invert;
    if (!PassesToneZoneGate(context, settings.zones, *red, *green, *blue)) return;
    // Amount 50 gives a top of 127, so 200 becomes 73 and 100 becomes 27.
    InvertTowardsAmount(settings.amount, red, green, blue);
}

void ConvertToGrey(const EngineContext* context, int32_t* red, int32_t* green, int32_t* blue) {
    const GreyConversionSettings& settings = context->effects.greyConversion;
    // Green alone stands for the grey when the method is neither 0 nor 1. For red 200, green 100,
    // blue 50 the grey is 116 by method 0, 124 by method 1 and 100 otherwise, before the grey
    // table is applied.
    int32_t grey = *green;
    if (settings.method == 0) grey = (*red + *green + *blue) / 3;
    if (settings.method == 1) grey = (30 * *red + 59 * *green + 11 * *blue) / 100;
    *red = *green = *blue = settings.greyTable[TableIndex(grey)];
}

void BlendGreyscaleWithOriginal(const EngineContext* context, int32_t* red, int32_t* green, int32_t* blue,
                                int32_t sourceRed, int32_t sourceGreen, int32_t sourceBlue) {
    // The source values are the pixel's colour to mix back in: strength 100 keeps the grey, 0
    // returns the source, and 25 turns 200 over a source of 100 into 125.
    const uint32_t p = context->effects.greyConversion.strength;
    *red = MixPercent(p, *red, sourceRed);
    *green = MixPercent(p, *green, sourceGreen);
    *blue = MixPercent(p, *blue, sourceBlue);
}

void AddPixelNoise(const EngineContext* context, int32_t* red, int32_t* green, int32_t* blue,
                   int32_t strength, int32_t perChannel, int32_t absolute) {
    // Separate draws shift the channels apart and so tint the pixel; one shared draw in absolute
    // mode moves them by the same amount until the clamp.
    if (perChannel == 1) {
        for (int32_t* v : {red, green, blue}) *v = AddNoise(*v, NoiseAmount(strength), absolute);
    } else {
        const int32_t n = NoiseAmount(strength);
        for (int32_t* v : {red, green, blue}) *v = AddNoise(*v, n, absolute);
    }
    ClampToChannelMaxima(red, green, blue, context);
}

}  // namespace engine
