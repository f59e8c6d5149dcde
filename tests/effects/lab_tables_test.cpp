// The labs' own tables and the merge step of their float apply.
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

#include "effects/contrast_table.h"
#include "effects/histogram_tables.h"
#include "effects/lab_framework.h"
#include "effects/merge_blend.h"
#include "effects/posterize_tables.h"
#include "engine/tone_stages.h"
#include "engine_test_support.h"
#include "shell/parameter_block.h"

namespace {

using Mapping = std::pair<int32_t, int32_t>;  // value in, value out

struct TableCase {
    int32_t parameter;
    std::initializer_list<Mapping> mappings;
};

TEST(PosterizeTable, SwitchesAtTheFirstBandThenEveryStep) {
    const TableCase cases[] = {
        {2, {{0, 0}, {126, 0}, {127, 255}, {255, 255}}},
        {3, {{84, 0}, {85, 127}, {211, 127}, {212, 254}, {255, 254}}},  // the top level is 254
        {4, {{62, 0}, {63, 85}, {147, 85}, {148, 170}, {232, 170}, {233, 255}}},
        {255, {{0, 0}, {1, 1}, {128, 128}, {255, 255}}},
    };
    for (const TableCase& c : cases) {
        uint8_t table[256];
        effects::BuildPosterizeTable(c.parameter, table);
        for (const auto& [in, out] : c.mappings)
            EXPECT_EQ(table[in], out) << c.parameter << " levels, " << in;
    }
}

TEST(ContrastTable, StretchesAboutTheMiddleAndTruncatesTowardZero) {
    const TableCase cases[] = {
        {100, {{0, 0}, {127, 127}, {200, 255}}},
        {-50, {{0, 64}, {255, 191}}},
        {-100, {{0, 127}, {255, 127}}},
        {0, {{0, 0}, {99, 99}, {255, 255}}},
    };
    for (const TableCase& c : cases) {
        uint8_t table[256];
        effects::BuildContrastTable(c.parameter, table);
        for (const auto& [in, out] : c.mappings)
            EXPECT_EQ(table[in], out) << "contrast " << c.parameter << ", " << in;
    }
}

// The lab's one table gives what the engine's Brightness/Contrast stage gives on every value.
TEST(BrightnessContrastTable, MapsEveryValueAsTheEngineStage) {
    engine_test::ContextHolder context;
    engine::BrightnessContrastSettings& stage = context.get()->effects.brightnessContrast;
    stage.zones = {1, 1, 1};
    const std::pair<int32_t, int32_t> cases[] = {{0, 0},     {20, 30},  {-100, 0}, {0, -100},
                                                 {100, 100}, {-37, 64}, {55, -20}, {0, 45}};
    for (const auto& [brightness, contrast] : cases) {
        stage.brightness = brightness;
        stage.contrast = contrast;
        effects::BuildContrastTable(contrast, stage.contrastTable);
        uint8_t table[256];
        effects::BuildBrightnessContrastTable(brightness, contrast, stage.contrastTable, table);
        for (int32_t v = 0; v < 256; ++v) {
            int32_t red = v, green = v, blue = v;
            engine::ApplyBrightnessContrast(context.get(), &red, &green, &blue);
            EXPECT_EQ(table[v], red) << "brightness " << brightness << " contrast " << contrast << ", " << v;
        }
    }
}

TEST(HistogramTable, ClipsOutsideTheLevelsAndStepsByModeSplitAtHalfTheUpperLevel) {
    struct Case {
        int32_t lower, upper, lowMode, highMode;
        std::initializer_list<Mapping> mappings;
    };
    const Case cases[] = {
        {0, 255, 1, 1, {{0, 0}, {127, 127}, {128, 128}, {255, 255}}},  // steps of 1 whatever the modes
        {50, 200, 0, 0, {{0, 0}, {49, 0}, {50, 0}, {200, 254}, {201, 255}, {255, 255}}},
        // Shadows compress: 151 / 256 a step up to entry 100, then 256 / 151 from there.
        {50, 200, 1, 0, {{0, 50}, {49, 50}, {50, 0}, {100, 29}, {101, 30}, {200, 197}, {201, 255}}},
        {50, 200, 0, 1, {{49, 0}, {101, 86}, {200, 144}, {201, 200}, {255, 200}}},
        // Half the upper level lies below the lower one: every step follows the highlights.
        {150, 250, 1, 0, {{0, 150}, {149, 150}, {150, 0}, {250, 253}, {251, 255}}},
    };
    for (const Case& c : cases) {
        int32_t table[256] = {};
        effects::BuildHistogramTable(c.lower, c.upper, table, c.lowMode, c.highMode);
        for (const auto& [in, out] : c.mappings)
            EXPECT_EQ(table[in], out)
                << c.lower << " - " << c.upper << " modes " << c.lowMode << c.highMode << ", " << in;
    }
}

// BlendWithOriginal reads the main context's merge settings.
class MergeStep : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_ = shell::gOperationParameterBlock.engineContext;
        shell::gOperationParameterBlock.engineContext = context_.get();
    }
    void TearDown() override { shell::gOperationParameterBlock.engineContext = saved_; }
    // One channel value (all three the same) changed to a, before b: the merged value.
    uint8_t Merge(uint8_t mode, uint8_t opacity, uint8_t a, uint8_t b) {
        context_.get()->effects.merge.blendMode = mode;
        context_.get()->effects.merge.mergeOpacity = opacity;
        uint8_t row[6] = {0, 0, 0, a, a, a};
        effects::BlendWithOriginal(b, b, b, row, 3);
        EXPECT_TRUE(row[0] == 0 && row[3] == row[4] && row[4] == row[5]);
        return row[3];
    }
    engine_test::ContextHolder context_;
    engine::EngineContext* saved_ = nullptr;
};

TEST_F(MergeStep, ModeThenOpacityOnThePixelAtTheOffset) {
    struct Case {
        uint8_t mode, opacity, a, b, merged;
    };
    const Case cases[] = {
        {5, 100, 16, 16, 255},  {5, 100, 3, 50, 150},    // the plain product, limited
        {4, 100, 100, 150, 0},  {4, 100, 150, 100, 50},  // changed minus before, not the distance
        {0, 50, 255, 0, 127},   {0, 1, 255, 0, 2},       // opacity alone
        {3, 50, 200, 100, 177},                          // add, then the opacity mix
        {9, 100, 40, 90, 40},                            // an unknown mode keeps the change
    };
    for (const Case& c : cases)
        EXPECT_EQ(Merge(c.mode, c.opacity, c.a, c.b), c.merged)
            << "mode " << +c.mode << ", opacity " << +c.opacity;
}

// The point row contract on a fixture row, the effect full inversion (b, g, r a pixel): a hole,
// a midtone grey 100, a shadow that inverts to the key colour, a highlight and a midtone colour.
TEST_F(MergeStep, PointRowSkipsHolesGatesByZoneMergesAndNeverMakesTheKeyColour) {
    struct Case {
        const char* name;
        bool floatMode, merge, gate;
        uint8_t opacity;
        std::vector<uint8_t> expected;
    };
    const std::vector<uint8_t> fixture = {250, 255, 255, 100, 100, 100, 5, 0, 0, 200, 200, 200, 150, 70, 40};
    const Case cases[] = {
        {"float, midtones off",
         true,
         false,
         true,
         100,
         {250, 255, 255, 100, 100, 100, 251, 255, 255, 55, 55, 55, 150, 70, 40}},
        {"canvas, no gate",
         false,
         false,
         false,
         100,
         {5, 0, 0, 155, 155, 155, 251, 255, 255, 55, 55, 55, 105, 185, 215}},
        {"float, 20% opacity",
         true,
         true,
         false,
         20,
         {250, 255, 255, 111, 111, 111, 54, 51, 51, 171, 171, 171, 141, 93, 75}},
    };
    const auto invert = [](int32_t* red, int32_t* green, int32_t* blue) {
        engine::InvertTowardsAmount(100, red, green, blue);
    };
    for (const Case& c : cases) {
        context_.get()->effects.merge.blendMode = 0;
        context_.get()->effects.merge.mergeOpacity = c.opacity;
        const effects::PointRowSettings settings{nullptr, c.floatMode, c.merge, c.gate, {1, 1, 0}, 79, 176};
        std::vector<uint8_t> row = fixture;
        effects::ApplyPointEffectToPixels(settings, row.data(), 5, invert);
        EXPECT_EQ(row, c.expected) << c.name;
    }
}

}  // namespace
