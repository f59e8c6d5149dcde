/*
 * Changes one pixel at a time, in place, through pointers to its three channels. Work on hue,
 * lightness or saturation goes through a pair of helpers that convert to whole-number HLS and
 * back; the other stages calculate on the channels directly. Blends and masks also receive the
 * pixel as it was before processing, by value, so writing the result cannot disturb it. Nothing is
 * kept between calls, and settings are read from the context but not changed.
 */
#include "engine/colour_stages.h"

#include <algorithm>
#include <utility>

#include "engine/colour_models.h"
#include "engine/tone_stages.h"

namespace engine {

namespace {

// Hue, lightness, saturation of a pixel whose channels are bytes.
struct Hls {
    // The order hue, lightness, saturation is relied on by the enum below and by the mask, which
    // pairs component k with switch k and range k.
    int32_t component[3];
};

Hls ToHls(int32_t red, int32_t green, int32_t blue) {
    Hls hls;
    // The casts keep the low eight bits, so 256 would turn into 0 and -1 into 255. Channels must
    // already be in 0 to 255 here.
    ConvertRgbToHls(static_cast<uint8_t>(red), static_cast<uint8_t>(green), static_cast<uint8_t>(blue),
                    &hls.component[0], &hls.component[1], &hls.component[2]);
    return hls;
}

void FromHls(const Hls& hls, int32_t* red, int32_t* green, int32_t* blue) {
    uint8_t r, g, b;
    ConvertHlsToRgb(hls.component[0], hls.component[1], hls.component[2], &r, &g, &b);
    *red = r;
    *green = g;
    *blue = b;
}

enum { kHue, kLightness, kSaturation };

// Blend mode 6, 7 or 8: the one component of the processed pixel, the other two of the pixel before.
void TakeOneComponent(int component, int32_t* red, int32_t* green, int32_t* blue, int32_t beforeRed,
                      int32_t beforeGreen, int32_t beforeBlue) {
    const Hls processed = ToHls(*red, *green, *blue);
    // Starting from the pixel before keeps two of its components. With processed HLS (200, 70,
    // 10), before (30, 40, 50) and the lightness component, the result is (30, 70, 50).
    Hls result = ToHls(beforeRed, beforeGreen, beforeBlue);
    result.component[component] = processed.component[component];
    FromHls(result, red, green, blue);
}

// Whether the channel mask puts back component k of the unprocessed pixel, whose value in the
// mask's model is `value`.
bool PutsBack(const ChannelMaskSettings& mask, int k, int32_t value, const ChannelMaskRange& range) {
    // Both ends belong to the range, and a range with low above high contains no value.
    const bool within = range.low <= value && value <= range.high;
    // For switches of 0 or 1 the second rule is the exact opposite of the first. With range 50 to
    // 100, switch 1 and value 70, the first puts the old component back and the second keeps the
    // processed one.
    if (mask.insideSwitch == 1) return mask.componentSwitches[k] == 1 && within;
    return mask.componentSwitches[k] == 0 || !within;
}

}  // namespace

void ApplyLightnessShift(const EngineContext* context, int32_t* red, int32_t* green, int32_t* blue) {
    const DodgeBurnSettings& settings = context->effects.dodgeBurn;
    // A pixel that fails the gate returns before any HLS conversion, so its bytes stay exactly as
    // they were.
    if (!PassesToneZoneGate(context, settings.zones, *red, *green, *blue)) return;
    ShiftLightness(settings.exposure, red, green, blue);
}

void ShiftLightness(int32_t shift, int32_t* red, int32_t* green, int32_t* blue) {
    Hls hls = ToHls(*red, *green, *blue);
    // Clamped before converting back, so that lightness stays a percentage: 90 + 25 gives 100.
    hls.component[kLightness] = std::clamp(hls.component[kLightness] + shift, 0, 100);
    FromHls(hls, red, green, blue);
}

void ShiftHueSaturation(const EngineContext* context, int32_t* red, int32_t* green, int32_t* blue) {
    const HueSaturationSettings& settings = context->effects.hueSaturation;
    // Without this return a neutral setting would still send pixels through whole-number HLS,
    // which can alter their bytes.
    if (settings.hueShift == 0 && settings.saturationShift == 0) return;
    Hls hls = ToHls(*red, *green, *blue);
    int32_t& hue = hls.component[kHue];
    // The test uses the hue before its shift, so the saturation shift below applies to the same
    // pixels even if their hue leaves the range.
    if (hue < settings.hueLow || hue > settings.hueHigh) return;
    if (settings.hueShift != 0) {
        hue += settings.hueShift;
        if (hue > 359) hue = 359 - hue;
        if (hue < 0) hue += 359;
    }
    if (settings.saturationShift != 0) {
        int32_t& saturation = hls.component[kSaturation];
        saturation += settings.saturationShift;
        if (saturation >= 100) saturation = 99;
        if (saturation < 0) saturation = 0;
    }
    FromHls(hls, red, green, blue);
}

void SwapChannels(const EngineContext* context, int32_t* red, int32_t* green, int32_t* blue) {
    // Complementing into C, M, Y, swapping and complementing back swaps the same two of R, G, B,
    // so both colour models swap alike.
    const ChannelSwapSettings& settings = context->effects.channelSwap;
    // The pair number does not change here, so at most one swap runs; a number outside 0 to 2
    // leaves the pixel alone.
    if (settings.swapPair == 0) std::swap(*red, *green);
    if (settings.swapPair == 1) std::swap(*red, *blue);
    if (settings.swapPair == 2) std::swap(*green, *blue);
}

void BlendWithOriginalByMode(const EngineContext* context, int32_t* red, int32_t* green, int32_t* blue,
                             int32_t beforeRed, int32_t beforeGreen, int32_t beforeBlue) {
    CombineByBlendMode(context->effects.merge.blendMode, red, green, blue, beforeRed, beforeGreen,
                       beforeBlue);
}

void CombineByBlendMode(uint8_t mode, int32_t* red, int32_t* green, int32_t* blue, int32_t beforeRed,
                        int32_t beforeGreen, int32_t beforeBlue) {
    int32_t* processed[3] = {red, green, blue};
    const int32_t before[3] = {beforeRed, beforeGreen, beforeBlue};
    // Both sums are taken before any channel is written, so the choice in modes 1 and 2 is made
    // once for the whole pixel.
    const int32_t processedSum = *red + *green + *blue, beforeSum = beforeRed + beforeGreen + beforeBlue;
    const auto each = [&](auto combine) {
        for (int i = 0; i < 3; ++i) *processed[i] = combine(*processed[i], before[i]);
    };
    const auto takeBefore = [&] { each([](int32_t, int32_t o) { return o; }); };
    switch (mode) {
        case 1:
            // The pixel with the larger sum wins whole, without mixing channels: (200, 0, 0)
            // against (90, 90, 90) before is 200 against 270, so the old pixel is taken. A tie
            // keeps the processed one.
            if (processedSum < beforeSum) takeBefore();
            break;
        case 2:
            if (processedSum > beforeSum) takeBefore();
            break;
        case 3:
            each([](int32_t a, int32_t o) { return std::min(a + o, 255); });
            break;
        case 4:
            each([](int32_t a, int32_t o) { return std::max(a - o, 0); });
            break;
        case 5:
            // The plain product is capped, not scaled down: 10 x 20 gives 200, 20 x 20 gives 255,
            // and a 0 on either side gives 0.
            each([](int32_t a, int32_t o) { return std::min(a * o, 255); });
            break;
        case 6:
            TakeOneComponent(kHue, red, green, blue, beforeRed, beforeGreen, beforeBlue);
            break;
        case 7:
            TakeOneComponent(kLightness, red, green, blue, beforeRed, beforeGreen, beforeBlue);
            break;
        case 8:
            TakeOneComponent(kSaturation, red, green, blue, beforeRed, beforeGreen, beforeBlue);
            break;
        default:
            break;
    }
}

void BlendWithOriginalByOpacity(const EngineContext* context, int32_t* red, int32_t* green, int32_t* blue,
                                int32_t beforeRed, int32_t beforeGreen, int32_t beforeBlue) {
    const uint32_t p = context->effects.merge.mergeOpacity;
    int32_t* processed[3] = {red, green, blue};
    const int32_t before[3] = {beforeRed, beforeGreen, beforeBlue};
    for (int i = 0; i < 3; ++i) *processed[i] = MixPercent(p, *processed[i], before[i]);
}

void ApplyChannelMask(const EngineContext* context, int32_t* red, int32_t* green, int32_t* blue,
                      int32_t beforeRed, int32_t beforeGreen, int32_t beforeBlue) {
    const ChannelMaskSettings& mask = context->effects.channelMask;
    int32_t* processed[3] = {red, green, blue};
    const int32_t before[3] = {beforeRed, beforeGreen, beforeBlue};
    if (mask.hlsSwitch == 1) {
        // Each decision below looks at the unprocessed pixel, so what one model puts back does not
        // affect the tests of the next. The three component switches are shared by the models,
        // while each model has its own three ranges.
        const Hls unprocessed = ToHls(beforeRed, beforeGreen, beforeBlue);
        Hls result = ToHls(*red, *green, *blue);
        for (int k = 0; k < 3; ++k) {
            if (PutsBack(mask, k, unprocessed.component[k], mask.ranges[k]))
                result.component[k] = unprocessed.component[k];
        }
        // Runs even when no component was put back, so switching HLS on sends every pixel through
        // the conversion.
        FromHls(result, red, green, blue);
    }
    if (mask.rgbSwitch == 1) {
        for (int k = 0; k < 3; ++k) {
            if (PutsBack(mask, k, before[k], mask.ranges[3 + k])) *processed[k] = before[k];
        }
    }
    if (mask.cmySwitch == 1) {
        for (int k = 0; k < 3; ++k) {
            // The range is tested on the complement, but the channel itself is restored, which
            // restores its complement too. A red of 200 is tested as cyan 55.
            if (PutsBack(mask, k, 255 - before[k], mask.ranges[6 + k])) *processed[k] = before[k];
        }
    }
}

}  // namespace engine
