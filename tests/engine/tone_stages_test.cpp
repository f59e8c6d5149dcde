/*
 * Runs the per-pixel tone and colour stages on single pixels and compares exact results. A test
 * writes settings into the fixture's context, then passes a pixel through Run, or through Blend
 * when the stage also needs the unprocessed pixel. Settings stay in place until overwritten, so
 * later steps of a test build on earlier ones. Inputs are chosen at limits, where clamping,
 * rounding and order of operations show.
 */
#include "engine/tone_stages.h"

#include <gtest/gtest.h>

#include "engine/colour_models.h"
#include "engine/colour_stages.h"
#include "engine_test_support.h"
#include "platform/sys/sys.h"

namespace {

struct Px {
    int32_t r, g, b;
    bool operator==(const Px&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Px& p) {
    return out << "(" << p.r << ", " << p.g << ", " << p.b << ")";
}

using Stage = void (*)(const engine::EngineContext*, int32_t*, int32_t*, int32_t*);
using BlendStage = void (*)(const engine::EngineContext*, int32_t*, int32_t*, int32_t*, int32_t, int32_t,
                            int32_t);

// Expected colours go through the engine's own conversion, so they carry the same rounding to
// bytes as the stage's result.
Px Hls(int32_t h, int32_t l, int32_t s) {
    uint8_t r, g, b;
    engine::ConvertHlsToRgb(h, l, s, &r, &g, &b);
    return {r, g, b};
}

struct StageCase {
    Px in, out;
};

class Stages : public ::testing::Test {
  protected:
    engine::EngineContext* ctx() const { return context.get(); }
    engine::EffectSettings& fx() const { return ctx()->effects; }
    // The pixel is taken by value because the stage changes it in place; the caller's input stays
    // intact for the failure message.
    Px Run(Stage stage, Px p) const {
        stage(ctx(), &p.r, &p.g, &p.b);
        return p;
    }
    Px Blend(BlendStage stage, Px p, Px before) const {
        stage(ctx(), &p.r, &p.g, &p.b, before.r, before.g, before.b);
        return p;
    }
    void ExpectCases(Stage stage, std::initializer_list<StageCase> cases) const {
        for (const StageCase& c : cases) EXPECT_EQ(Run(stage, c.in), c.out) << "from " << c.in;
    }
    // A reversed table makes a skipped or doubled lookup visible, and the result reveals which
    // index was used.
    static void Descending(uint8_t* table) {
        for (int i = 0; i < 256; ++i) table[i] = static_cast<uint8_t>(255 - i);
    }
    engine_test::ContextHolder context;
};

TEST_F(Stages, BrightnessClampsThenContrastTableMaps) {
    fx().brightnessContrast.zones = {1, 1, 1};
    fx().brightnessContrast.brightness = 300;
    ExpectCases(engine::ApplyBrightnessContrast, {{{0, 100, 255}, {255, 255, 255}}});
    fx().brightnessContrast.brightness = -300;
    ExpectCases(engine::ApplyBrightnessContrast, {{{0, 100, 255}, {0, 0, 0}}});
    fx().brightnessContrast.brightness = 10;
    fx().brightnessContrast.contrast = 1;
    Descending(fx().brightnessContrast.contrastTable);
    // Brightness comes first and is clamped before the lookup: 250 + 10 stops at 255, which the
    // table maps to 0. With the table first, the result would be 5 + 10 = 15.
    ExpectCases(engine::ApplyBrightnessContrast, {{{0, 100, 250}, {245, 145, 0}}});
}

TEST_F(Stages, ToneZoneGateLeavesSwitchedOffZonesAlone) {
    // Both limits belong to the outer zones: grey 60 is still a shadow and grey 200 already a
    // highlight, so midtones run from 61 to 199.
    fx().toneShadowLimit = 60;
    fx().toneHighlightLimit = 200;
    fx().brightnessContrast.brightness = 5;
    fx().brightnessContrast.zones = {1, 0, 1};  // highlights, shadows off, midtones
    ExpectCases(engine::ApplyBrightnessContrast, {
                                                     {{60, 60, 62}, {60, 60, 62}},        // grey 60: shadows
                                                     {{61, 61, 61}, {66, 66, 66}},        // midtones
                                                     {{200, 200, 200}, {205, 205, 205}},  // highlights
                                                 });
    // Limits that overlap put a grey in both outer zones: either switch off leaves it alone.
    fx().toneShadowLimit = 200;
    fx().toneHighlightLimit = 100;
    for (const engine::ToneZoneSwitches zones :
         {engine::ToneZoneSwitches{1, 0, 1}, engine::ToneZoneSwitches{0, 1, 1}})
        EXPECT_FALSE(engine::PassesToneZoneGate(zones, 200, 100, 150, 150, 150));
    // Grey 150 counts as shadow and as highlight here, not as a midtone, so the switched-off
    // midtones do not hold it back.
    EXPECT_TRUE(engine::PassesToneZoneGate(engine::ToneZoneSwitches{1, 1, 0}, 200, 100, 150, 150, 150));
    // Colour balance uses the same two limits, so they are put back before it is tested.
    fx().toneShadowLimit = 60;
    fx().toneHighlightLimit = 200;
    // Colour balance keeps its switches highlights, midtones, shadows.
    fx().colorBalance.zones = {1, 0, 1};
    // The values 1, 0, 1 now switch off midtones, where above they switched off shadows: grey 100
    // stays as it is. In the other zones the sums are clamped, so blue 10 - 20 gives 0 and red 250
    // + 20 gives 255.
    fx().colorBalance.redOffset = 20;
    fx().colorBalance.blueOffset = -20;
    ExpectCases(engine::ApplyColorBalance, {
                                               {{100, 100, 100}, {100, 100, 100}},
                                               {{10, 20, 10}, {30, 20, 0}},
                                               {{250, 250, 250}, {255, 250, 230}},
                                           });
}

TEST_F(Stages, TableStages) {
    Descending(fx().gamma.redTable);
    for (int i = 0; i < 256; ++i)
        fx().gamma.greenTable[i] = fx().gamma.blueTable[i] = static_cast<uint8_t>(i / 2);
    // Each channel uses its own table: red 0 is reversed to 255, and green 100 and blue 201 are
    // halved to 50 and 100, rounded down.
    ExpectCases(engine::ApplyGammaTables, {{{0, 100, 201}, {255, 50, 100}}});

    for (int i = 0; i < 256; ++i) {
        // The entries are signed offsets to be added, not replacement values: 50 - 100 stops at 0
        // and 200 + 100 at 255. The green table is left untouched, so 7 stays.
        fx().advancedColorBalance.red[i] = fx().advancedColorBalance.blue[i] =
            static_cast<int8_t>(i < 128 ? -100 : 100);
    }
    ExpectCases(engine::ApplyColorOffsetTables, {{{50, 7, 200}, {0, 7, 255}}});

    // Bit 1 sends all channels through the grey table and bit 8 then sends blue through its own.
    // Blue 20 becomes 235 and then 9; in the opposite order it would end as 255 - 9 = 246.
    fx().histogram.channels = 1 | 8;
    Descending(fx().histogram.greyTable);
    for (int i = 0; i < 256; ++i) fx().histogram.blueTable[i] = 9;
    ExpectCases(engine::ApplyHistogramTables, {{{0, 10, 20}, {255, 245, 9}}});

    fx().posterize.zones = {1, 1, 1};
    for (int i = 0; i < 256; ++i) {
        // The mask keeps the top two bits, so red 200 becomes 192. The other channels just get
        // their lowest bit set: 200 becomes 201 and 2 becomes 3.
        fx().posterize.redTable[i] = static_cast<uint8_t>(i & 0xc0);
        fx().posterize.greenTable[i] = fx().posterize.blueTable[i] = static_cast<uint8_t>(i | 1);
    }
    ExpectCases(engine::ApplyPosterizeTables, {{{200, 200, 2}, {192, 201, 3}}});
}

TEST_F(Stages, TonalCompressionMapsIntoTheRange) {
    // Equal ends squeeze the whole input range into one value, while 0 and 255 below leave the
    // pixel unchanged.
    fx().tonalCompression.minimumShadow = 80;
    fx().tonalCompression.maximumHighlight = 80;
    ExpectCases(engine::ApplyTonalCompression, {{{0, 128, 255}, {80, 80, 80}}});
    fx().tonalCompression.minimumShadow = 0;
    fx().tonalCompression.maximumHighlight = 255;
    ExpectCases(engine::ApplyTonalCompression, {{{0, 128, 255}, {0, 128, 255}}});
    fx().tonalCompression.minimumShadow = 100;
    fx().tonalCompression.maximumHighlight = 355;  // the low byte, 99: the range runs downward
    ExpectCases(engine::ApplyTonalCompression, {{{0, 0, 0}, {100, 100, 100}}});
}

TEST_F(Stages, SolarizeThresholdAndInvert) {
    // Mode 0 inverts components from 128 upward and mode 1 those below 128, so 127 and 128 test
    // both sides of the boundary. In mode 0, 128 becomes 127 and 127 stays.
    fx().solarize.mode = 0;
    ExpectCases(engine::ApplySolarize, {{{127, 128, 255}, {127, 127, 0}}});
    fx().solarize.mode = 1;
    ExpectCases(engine::ApplySolarize, {{{127, 128, 0}, {128, 128, 255}}});

    // The decision is made for the whole pixel by its grey: at or below 100 it turns black, at or
    // above 150 white, and in between it keeps its colour.
    fx().threshold.lower = 100;
    fx().threshold.upper = 150;
    ExpectCases(engine::ApplyThreshold, {
                                            {{100, 100, 102}, {0, 0, 0}},
                                            {{150, 150, 150}, {255, 255, 255}},
                                            {{125, 120, 130}, {125, 120, 130}},
                                        });
    fx().threshold.lower = 200;  // above the high limit: the white rule comes last
    ExpectCases(engine::ApplyThreshold, {{{150, 150, 150}, {255, 255, 255}}});

    fx().invert.zones = {1, 1, 1};
    // The results are distances from 255 * amount / 100, not a mix with the inverted value. At 50
    // that point is 127, so 0 gives 127, 127 gives 0 and 255 gives 128. At 100 this is full
    // inversion, and at 0 nothing changes.
    fx().invert.amount = 50;
    ExpectCases(engine::ApplyInvertAmount, {{{0, 127, 255}, {127, 0, 128}}});
    fx().invert.amount = 100;
    ExpectCases(engine::ApplyInvertAmount, {{{0, 127, 255}, {255, 128, 0}}});
    fx().invert.amount = 0;
    ExpectCases(engine::ApplyInvertAmount, {{{0, 127, 255}, {0, 127, 255}}});
}

TEST_F(Stages, GreyConversionMethodsAndGreyOpacity) {
    Descending(fx().greyConversion.greyTable);
    const Px colour{30, 60, 90};
    const int32_t greys[] = {60, 54, 60};  // average, (30 R + 59 G + 11 B) / 100, green
    for (uint8_t method = 0; method < 3; ++method) {
        fx().greyConversion.method = method;
        // The grey is looked up in the table after it is computed, so the weighted 5430 / 100 = 54
        // comes out as 201 and a grey of 60 as 195.
        const int32_t shade = 255 - greys[method];
        EXPECT_EQ(Run(engine::ConvertToGrey, colour), (Px{shade, shade, shade})) << int(method);
    }
    fx().greyConversion.strength = 40;
    // The strength is the share of the processed pixel: green is 40 percent of 100 plus 60 percent
    // of 50, which is 70.
    EXPECT_EQ(Blend(engine::BlendGreyscaleWithOriginal, {100, 100, 100}, {0, 50, 255}), (Px{40, 70, 193}));
}

TEST_F(Stages, NoiseDrawsFromTheThreadsGenerator) {
    // From seed 1 the generator gives 16838, 5758, 10113: +51, -17 and -30 at strength 100.
    platform::SeedRandom(1);
    Px p{100, 100, 100};
    engine::AddPixelNoise(ctx(), &p.r, &p.g, &p.b, 100, 1, 1);
    EXPECT_EQ(p, (Px{151, 83, 70}));

    // Seeding again repeats the first draw, so both forms of noise can be checked against the same
    // +51.
    platform::SeedRandom(1);
    p = {100, 0, 255};
    engine::AddPixelNoise(ctx(), &p.r, &p.g, &p.b, 100, 0, 0);  // one draw, +51 percent
    // The draw scales each component here instead of being added, so black stays 0 and 255 is
    // clamped.
    EXPECT_EQ(p, (Px{151, 0, 255}));

    for (int i = 0; i < 200; ++i) {
        Px q{0, 0, 0};
        engine::AddPixelNoise(ctx(), &q.r, &q.g, &q.b, 100, 1, 1);
        // From black, a negative draw stops at 0 and a positive one cannot exceed the strength of
        // 100.
        EXPECT_TRUE(q.r >= 0 && q.r <= 100 && q.g <= 100 && q.b <= 100) << q;
        Px still{5, 6, 7};
        engine::AddPixelNoise(ctx(), &still.r, &still.g, &still.b, 0, 1, 1);
        EXPECT_EQ(still, (Px{5, 6, 7}));
    }
}

TEST_F(Stages, LightnessShiftHoldsLightnessInRange) {
    fx().dodgeBurn.zones = {1, 1, 1};
    // Pure red has lightness 50, so +60 is held at 100, which is white, and -60 at 0, which is
    // black. The smaller shift gives 40 with hue and saturation kept.
    fx().dodgeBurn.exposure = 60;
    ExpectCases(engine::ApplyLightnessShift, {{{255, 0, 0}, {255, 255, 255}}});
    fx().dodgeBurn.exposure = -60;
    ExpectCases(engine::ApplyLightnessShift, {{{255, 0, 0}, {0, 0, 0}}});
    fx().dodgeBurn.exposure = -10;
    ExpectCases(engine::ApplyLightnessShift, {{{255, 0, 0}, Hls(0, 40, 100)}});
}

TEST_F(Stages, HueShiftFoldsAtTheTopAndSaturationStopsAt99) {
    engine::HueSaturationSettings& hs = fx().hueSaturation;
    hs = {1, 20, 0, 0, 359};
    const Px at350 = Hls(350, 50, 100);  // (255, 0, 42), whose hue is 350 again
    // 350 + 20 passes the top of the range and is folded back to 348, not wrapped round to 10.
    ExpectCases(engine::ShiftHueSaturation, {{at350, Hls(348, 50, 100)}});  // 359 - 370 + 359
    hs.hueShift = -10;
    // Below zero 359 is added, not 360, so the result is 349.
    ExpectCases(engine::ShiftHueSaturation, {{{255, 0, 0}, Hls(349, 50, 100)}});  // hue 0: -10 + 359

    hs = {1, 0, 10, 0, 359};
    const Px at95 = Hls(200, 50, 95);
    int32_t h, l, s;
    engine::ConvertRgbToHls(at95.r, at95.g, at95.b, &h, &l, &s);
    // Rounding to bytes could shift the saturation, and the next case needs exactly 95: 95 + 10
    // must stop at 99. Hue and lightness are also taken from this conversion, since they may
    // differ slightly from 200 and 50.
    ASSERT_EQ(s, 95);
    ExpectCases(engine::ShiftHueSaturation, {{at95, Hls(h, l, 99)}});
    hs.saturationShift = -200;
    ExpectCases(engine::ShiftHueSaturation, {{at95, Hls(h, l, 0)}});

    hs = {1, 30, 30, 100, 200};  // outside the hue range nothing changes, not even by conversion
    // The pixel's hue is 350, outside 100 to 200. Exact bytes are expected because a trip through
    // HLS could change them by rounding.
    ExpectCases(engine::ShiftHueSaturation, {{{255, 0, 42}, {255, 0, 42}}});
}

TEST_F(Stages, ChannelSwapPairsInBothModels) {
    // Pair 0 swaps red and green, 1 red and blue, 2 green and blue, and both models must agree on
    // this.
    for (uint8_t model : {0, 1}) {
        fx().channelSwap.swapModel = model;
        fx().channelSwap.swapPair = 0;
        ExpectCases(engine::SwapChannels, {{{1, 2, 3}, {2, 1, 3}}});
        fx().channelSwap.swapPair = 1;
        ExpectCases(engine::SwapChannels, {{{1, 2, 3}, {3, 2, 1}}});
        fx().channelSwap.swapPair = 2;
        ExpectCases(engine::SwapChannels, {{{1, 2, 3}, {1, 3, 2}}});
    }
}

TEST_F(Stages, BlendModesAndOpacity) {
    // Modes 1 and 2 compare these sums and keep one whole pixel, the larger and the smaller sum
    // respectively. A choice per channel would give a mixture such as (100, 50, 200) instead.
    const Px a{100, 50, 20}, o{10, 20, 200};  // sums 170 and 230
    struct ModeCase {
        uint8_t mode;
        Px processed, before, out;
    };
    int32_t ha[3], ho[3];
    engine::ConvertRgbToHls(100, 50, 20, &ha[0], &ha[1], &ha[2]);
    engine::ConvertRgbToHls(10, 20, 200, &ho[0], &ho[1], &ho[2]);
    // Mode 3 adds, mode 4 subtracts the unprocessed pixel and stops at 0, and mode 5 multiplies
    // and stops at 255, as 16 * 16 does. Modes 6, 7 and 8 take only hue, lightness or saturation
    // from the processed pixel and the other two from the unprocessed one.
    const ModeCase cases[] = {
        {0, a, o, a},
        {1, a, o, o},
        {1, a, a, a},
        {2, a, o, a},
        {2, o, a, a},
        {3, a, o, {110, 70, 220}},
        {4, a, o, {90, 30, 0}},
        {5, {16, 10, 2}, {16, 20, 3}, {255, 200, 6}},
        {6, a, o, Hls(ha[0], ho[1], ho[2])},
        {7, a, o, Hls(ho[0], ha[1], ho[2])},
        {8, a, o, Hls(ho[0], ho[1], ha[2])},
    };
    for (const ModeCase& c : cases) {
        fx().merge.blendMode = c.mode;
        EXPECT_EQ(Blend(engine::BlendWithOriginalByMode, c.processed, c.before), c.out) << int(c.mode);
    }
    fx().merge.mergeOpacity = 30;
    // The processed pixel weighs 30 percent: red is 30 + 7 = 37, green 15 + 14 = 29 and blue 6 +
    // 140 = 146.
    EXPECT_EQ(Blend(engine::BlendWithOriginalByOpacity, a, o), (Px{37, 29, 146}));
    fx().merge.mergeOpacity = 100;
    EXPECT_EQ(Blend(engine::BlendWithOriginalByOpacity, a, o), a);
}

TEST_F(Stages, ChannelMaskPutsBackTheUnprocessedComponents) {
    engine::ChannelMaskSettings& m = fx().channelMask;
    const Px processed{200, 200, 200}, before{50, 60, 250};
    m.rgbSwitch = 1;
    // Ranges are tested against the unprocessed pixel. Red 50 is switched on and inside its range,
    // green 60 is inside but switched off, and blue 250 is switched on but outside, so red alone
    // matches.
    m.ranges[3] = {0, 100};
    m.ranges[4] = {0, 255};
    m.ranges[5] = {0, 100};
    m.componentSwitches[0] = 1;
    m.componentSwitches[1] = 0;
    m.componentSwitches[2] = 1;
    m.insideSwitch = 1;  // protect switched-on components inside their ranges: red only
    EXPECT_EQ(Blend(engine::ApplyChannelMask, processed, before), (Px{50, 200, 200}));
    // The same match now means the opposite: red keeps its processed 200, while green and blue
    // return to 60 and 250.
    m.insideSwitch = 0;  // select them: everything else comes back
    EXPECT_EQ(Blend(engine::ApplyChannelMask, processed, before), (Px{200, 60, 250}));

    m.rgbSwitch = 0;
    // The three component switches are shared by all colour models, so the first now stands for
    // cyan and the third for yellow.
    m.cmySwitch = 1;
    m.insideSwitch = 1;
    m.ranges[6] = {200, 255};  // cyan of the unprocessed red 50 is 205
    m.ranges[8] = {0, 10};     // yellow of 250 is 5
    EXPECT_EQ(Blend(engine::ApplyChannelMask, processed, before), (Px{50, 200, 250}));

    m.cmySwitch = 0;
    m.hlsSwitch = 1;
    m.ranges[0] = {0, 359};
    m.componentSwitches[0] = 1;
    // With hue alone switched on and its range covering the full circle, the unprocessed hue
    // returns while lightness and saturation stay processed.
    m.componentSwitches[1] = m.componentSwitches[2] = 0;
    int32_t hb, lb, sb, hp, lp, sp;
    engine::ConvertRgbToHls(50, 60, 250, &hb, &lb, &sb);
    engine::ConvertRgbToHls(10, 100, 40, &hp, &lp, &sp);
    EXPECT_EQ(Blend(engine::ApplyChannelMask, {10, 100, 40}, before), Hls(hb, lp, sp));
}

}  // namespace
