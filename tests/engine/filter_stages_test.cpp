/*
 * Runs the engine's filter stages on single pixels and compares the colours they leave. The stages
 * take the neighbours from the context and not from their arguments, so a window has to be cached
 * there first: the fixture stores one known neighbourhood, while the last test fetches a window
 * for each pixel of an image. A test then fills in a stage's settings and calls it. Expected
 * values are fixed numbers, or in the last test recomputed from the pixel array.
 */
#include "engine/filter_stages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/neighbourhood_fetch.h"
#include "engine/source_pixel_lookup.h"
#include "engine/tone_zone_gate.h"
#include "engine_test_support.h"
#include "stage_test_values.h"

namespace {

using engine::NeighborValue;
using engine_test::CacheWorkedNeighbourhood;
using engine_test::ContextHolder;
using engine_test::kWorkedCentre;
using engine_test::Rgb;

using Stage = void (*)(engine::EngineContext*, int32_t*, int32_t*, int32_t*);
// The stage changes the channels in place; the pixel is taken by value, so the caller's colour
// stays as it was.
Rgb Staged(Stage stage, engine::EngineContext* context, Rgb pixel) {
    stage(context, &pixel.red, &pixel.green, &pixel.blue);
    return pixel;
}

// Active, with the three tone zones on. The closing zeros leave the edge mode off, so pixels are
// filtered whatever the contrast around them.
engine::FilterSettings Filter(uint8_t kernel, uint8_t strength) {
    return engine::FilterSettings{1, kernel, {1, 1, 1}, strength, 0, 0};
}

class FilterStages : public ::testing::Test {
  protected:
    void SetUp() override {
        CacheWorkedNeighbourhood(c);  // Smoothing 0 gives (96, 93, 106) for its centre
        c->effects.toneShadowLimit = 60;
        c->effects.toneHighlightLimit = 200;
    }
    ContextHolder context;
    // Initialised from the member above, so the two must keep this order.
    engine::EngineContext* c = context.get();
};

TEST_F(FilterStages, StrengthBlendsTowardTheKernelResult) {
    struct Case {
        uint8_t strength;
        Rgb expected;
    };
    // |c - (c - new) x s / 100|: red |40 - (-56 x 30 / 100)| = 56, green 100 - 2, blue 100 + 1.
    const Case cases[] = {{100, {96, 93, 106}}, {30, {56, 98, 101}}, {0, kWorkedCentre}};
    // Integer division drops the fraction toward zero: green 7 x 30 / 100 gives 2 and blue -6 x 30
    // / 100 gives -1.
    for (const Case& k : cases) {
        c->effects.smoothing = Filter(0, k.strength);
        EXPECT_EQ(Staged(engine::ApplySmoothing, c, kWorkedCentre), k.expected) << int{k.strength};
    }
    c->effects.smoothing = Filter(9, 100);  // no such kernel: the centre stays
    EXPECT_EQ(Staged(engine::ApplySmoothing, c, kWorkedCentre), kWorkedCentre);
}

// Each call starts again from the same centre and the same cached window, so no result builds on
// the one before.
TEST_F(FilterStages, EachThreeByThreeStagePicksItsKernelBySelector) {
    c->effects.sharpen = Filter(0, 100);
    EXPECT_EQ(Staged(engine::ApplySharpen, c, kWorkedCentre), (Rgb{0, 160, 40}));
    c->effects.sharpen = Filter(5, 100);
    EXPECT_EQ(Staged(engine::ApplySharpen, c, kWorkedCentre), (Rgb{0, 107, 94}));
    c->effects.noiseReduction = Filter(1, 100);
    EXPECT_EQ(Staged(engine::ApplyNoiseReduction, c, kWorkedCentre), (Rgb{40, 100, 100}));
    c->effects.noiseReduction = Filter(3, 100);
    EXPECT_EQ(Staged(engine::ApplyNoiseReduction, c, kWorkedCentre), (Rgb{86, 96, 103}));
    c->effects.noiseReduction = Filter(7, 100);
    EXPECT_EQ(Staged(engine::ApplyNoiseReduction, c, kWorkedCentre), (Rgb{125, 105, 110}));
    c->effects.edgeDetection = engine::EdgeDetectionSettings{1, 0, {1, 1, 1}, 100, 0};
    EXPECT_EQ(Staged(engine::ApplyEdgeDetection, c, kWorkedCentre), (Rgb{255, 0, 60}));
    c->effects.edgeDetection.filter = 4;
    c->effects.edgeDetection.invert = 1;
    EXPECT_EQ(Staged(engine::ApplyEdgeDetection, c, kWorkedCentre), (Rgb{255, 195, 255}));
}

TEST_F(FilterStages, ToneZoneGateLeavesSwitchedOffZonesAlone) {
    struct Case {
        engine::ToneZoneSwitches zones;  // highlights, shadows, midtones
        Rgb pixel;
        bool passes;
    };
    // The grey is the channel mean with its fraction dropped: (60 + 60 + 62) / 3 gives 60 and
    // still counts as shadow, (200 + 200 + 201) / 3 gives 200 and already counts as highlight.
    // Both limits belong to the outer zones.
    const Case cases[] = {
        {{1, 1, 1}, {0, 0, 0}, true},
        {{1, 0, 1}, {60, 60, 62}, false},  // grey 60: shadows, at the limit
        {{1, 0, 1}, {61, 61, 61}, true},   // grey 61: midtones
        {{1, 1, 0}, {61, 61, 61}, false},
        {{0, 1, 1}, {200, 200, 201}, false},  // grey 200: highlights, at the limit
        {{0, 1, 1}, {199, 199, 199}, true},
        {{1, 0, 0}, {255, 255, 255}, true},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(engine::PassesToneZoneGate(c, k.zones, k.pixel.red, k.pixel.green, k.pixel.blue), k.passes)
            << k.pixel;
    }
    c->effects.smoothing = Filter(0, 100);
    c->effects.smoothing.zones = {1, 1, 0};  // the centre's grey is 80: midtones
    EXPECT_EQ(Staged(engine::ApplySmoothing, c, kWorkedCentre), kWorkedCentre);
}

TEST_F(FilterStages, EdgeModesFilterOnlyFlatAreasOrOnlyEdges) {
    // The centre's mid-value is 70; east (100, 110, 90) has 100 and south (210, 80, 120) 145.
    struct Case {
        uint8_t process;
        int32_t threshold;
        bool filtered;
    };
    // The step to the south is 145 - 70 = 75 and decides here, the one to the east being 30. Mode
    // 1 filters while the step is below the threshold, so 76 filters and 75 does not; mode 2 is
    // the reverse, and mode 0 ignores the threshold.
    const Case cases[] = {{1, 76, true}, {1, 75, false}, {2, 76, false}, {2, 75, true}, {0, 0, true}};
    for (const Case& k : cases) {
        c->effects.smoothing = Filter(0, 100);
        c->effects.smoothing.process = k.process;
        c->effects.smoothing.threshold = k.threshold;
        const Rgb expected = k.filtered ? Rgb{96, 93, 106} : kWorkedCentre;
        EXPECT_EQ(Staged(engine::ApplySmoothing, c, kWorkedCentre), expected)
            << int{k.process} << " " << k.threshold;
    }
}

TEST_F(FilterStages, SpecialFilterRetainsColourByPercent) {
    // With equal cells and equal weights the window's mean is the pixel itself, so the results
    // depend on retention and inversion alone.
    for (NeighborValue& cell : c->neighbors5x5) cell = {30, 60, 90};
    std::fill(std::begin(c->specialKernel.weights), std::end(c->specialKernel.weights), 1);
    c->effects.specialFilter = engine::SpecialFilterSettings{1, 0, {1, 1, 1}, 100, 100, 0, 0};
    struct Case {
        uint8_t retention;
        uint8_t invert;
        Rgb expected;
    };
    // Retention scales each channel's distance from the grey: 100 keeps the colour and 0 leaves
    // the grey of 60. After inversion red is 195 + 50 x (225 - 195) / 100 = 210.
    const Case cases[] = {
        {100, 0, {30, 60, 90}},
        {0, 0, {60, 60, 60}},
        {50, 0, {45, 60, 75}},     // 30 + 50 x (60 - 30) / 100
        {50, 1, {210, 195, 180}},  // inverted first: (225, 195, 165), grey 195
    };
    for (const Case& k : cases) {
        c->effects.specialFilter.chroma = k.retention;
        c->effects.specialFilter.invert = k.invert;
        EXPECT_EQ(Staged(engine::ApplySpecialFilter, c, Rgb{30, 60, 90}), k.expected) << int{k.retention};
    }
}

// A slow reference: the custom filter of every pixel of a photograph-like image, its window taken
// straight from the pixel array by the pipeline's edge rule.
TEST(CustomFilter, PhotographMatchesAWindowTakenFromThePixelArray) {
    ContextHolder context;
    engine::EngineContext* c = context.get();
    constexpr int32_t kWidth = 37, kHeight = 23;
    engine_test::ImageHolder holder(c, engine_test::ImageShape{kWidth, kHeight, false, true, 0});
    const std::vector<uint8_t> photo = engine_test::MakePhotoLikeImage(kWidth, kHeight, 11);
    // The photograph is packed at 111 bytes a row while the image's rows are 114 apart, so the
    // rows are copied one by one.
    for (int32_t y = 0; y < kHeight; ++y) {
        std::copy_n(photo.begin() + 3 * kWidth * y, 3 * kWidth,
                    holder.buffer() + static_cast<size_t>(y) * holder.image()->bytesPerRow);
    }
    // The weights add up to 17: a flat area of 100 gives 1700 / 17 + 5 = 105 before the blend.
    const int32_t weights[25] = {0, -1, -1, -1, 0, -1, 2,  3, 2,  -1, -1, 3, 9,
                                 3, -1, -1, 2,  3, 2,  -1, 0, -1, -1, -1, 0};
    engine::CustomFilterSettings& settings = c->effects.customFilter;
    settings = engine::CustomFilterSettings{1, {1, 1, 1}, 70, 0, {}};
    std::copy(weights, weights + 25, settings.customKernel.weights);
    settings.customKernel.offset = 5;
    int32_t weightSum = 0;
    for (int32_t w : weights) weightSum += w;
    auto channel = [&](int32_t x, int32_t y, int k) {
        return int32_t{
            photo[3 * (std::clamp(y, 0, kHeight - 1) * kWidth + std::clamp(x, 0, kWidth - 1)) + k]};
    };
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) {
            Rgb expected{};
            for (int k = 0; k < 3; ++k) {
                // At the left the window shifts instead of repeating the edge: x = 0 and x = 1
                // both take columns 0 to 4. The other sides repeat the border pixel, so x = 36
                // takes 34, 35, 36, 36, 36 and y = 0 takes rows 0, 0, 0, 1, 2.
                const int32_t first = std::max(x - 2, 0);
                int32_t sum = 0;
                for (int32_t j = 0; j < 5; ++j) {
                    for (int32_t i = 0; i < 5; ++i) {
                        // After that shift the middle cell would be column 2, so for x = 0 and x =
                        // 1 the pixel's own value has to be put there.
                        const bool centre = i == 2 && j == 2;
                        sum += weights[5 * j + i] *
                               (centre ? channel(x, y, k) : channel(first + i, y - 2 + j, k));
                    }
                }
                const int32_t filtered = std::clamp(sum / weightSum + 5, 0, 255);
                const int32_t own = channel(x, y, k);
                const int32_t blended = std::abs(own - (own - filtered) * 70 / 100);
                (k == 0 ? expected.blue : k == 1 ? expected.green : expected.red) = blended;
            }
            engine::FetchNeighborhood5x5(c, x, y, engine::kSourceImage);
            Rgb got{channel(x, y, 2), channel(x, y, 1), channel(x, y, 0)};
            engine::ApplyCustomFilter(c, &got.red, &got.green, &got.blue);
            ASSERT_EQ(got, expected) << x << "," << y;
        }
    }
}

}  // namespace
