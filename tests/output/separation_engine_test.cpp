// The separation engine on hand-worked values: each step of a pixel, one whole pixel through every
// step, and the threaded row against the same row on one thread.
#include "output/separation_engine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "engine/colour_models.h"
#include "shell/parameter_block.h"
#include "shell/record_defaults.h"

namespace {

using output::Inks;
using shell::SeparationSetup;

SeparationSetup DefaultSetup() {
    SeparationSetup setup{};
    shell::SetSeparationSetupDefaults(&setup);
    return setup;
}

// A set-up whose tables are flat: every entry of each table the given value.
SeparationSetup FlatSetup(uint8_t ramp, uint8_t tolerance, uint8_t greyBalance, uint8_t dotGain) {
    SeparationSetup setup = DefaultSetup();
    std::memset(setup.blackRampTable, ramp, 256);
    std::memset(setup.ucrToleranceTable, tolerance, 256);
    for (uint8_t* table : {setup.greyBalanceTableC, setup.greyBalanceTableM, setup.greyBalanceTableY})
        std::memset(table, greyBalance, 256);
    for (uint8_t* table :
         {setup.dotGainTableC, setup.dotGainTableM, setup.dotGainTableY, setup.dotGainTableK})
        std::memset(table, dotGain, 256);
    return setup;
}

void ExpectInks(const Inks& got, const Inks& want) {
    EXPECT_EQ(got.c, want.c);
    EXPECT_EQ(got.m, want.m);
    EXPECT_EQ(got.y, want.y);
    EXPECT_EQ(got.k, want.k);
}

class SeparationEngine : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { ASSERT_EQ(engine::InitializeColorMatrices(), 0); }
    void TearDown() override { shell::gOperationParameterBlock.settings.numberOfProcessors = 1; }
};

TEST_F(SeparationEngine, WorkerCountAndSlices) {
    struct Case {
        int32_t count, processors, workers;
        std::vector<int32_t> slices;
    } cases[] = {
        {39, 2, 1, {39}},
        {40, 2, 2, {20, 20}},
        {100, 3, 3, {33, 33, 34}},
        {0, 8, 1, {0}},
        {100, 8, 5, {20, 20, 20, 20, 20}},
        {10000, 200, 64, {}},  // the setting is at most 64
    };
    for (const Case& c : cases) {
        const int32_t workers = output::ChooseCmykWorkerCount(c.count, c.processors);
        EXPECT_EQ(workers, c.workers) << c.count << " " << c.processors;
        int32_t next = 0;
        for (size_t i = 0; i < c.slices.size(); ++i) {
            int32_t first = 0, pixels = 0;
            output::CmykWorkerSlice(c.count, workers, static_cast<int32_t>(i), &first, &pixels);
            EXPECT_EQ(first, next);
            EXPECT_EQ(pixels, c.slices[i]);
            next += pixels;
        }
    }
}

TEST_F(SeparationEngine, ToneRangeAndGreyBalance) {
    int32_t r = 0, g = 128, b = 255;
    output::MapToToneRange(&r, &g, &b, 10, 210);  // scale 200 / 255
    EXPECT_EQ(r, 10);
    EXPECT_EQ(g, 110);
    EXPECT_EQ(b, 210);

    // Each ink indexes its own table; 54 adds 4 % of 255 (10.2), 40 takes 10 % away, 100 adds half.
    SeparationSetup setup = FlatSetup(0, 0, 50, 50);
    std::memset(setup.greyBalanceTableC, 54, 256);
    std::memset(setup.greyBalanceTableM, 40, 256);
    std::memset(setup.greyBalanceTableY, 100, 256);
    Inks inks{100, 5, 250, 0};
    output::ApplyGreyBalance(&inks, &setup);
    ExpectInks(inks, {110, 0, 255, 0});
}

TEST_F(SeparationEngine, BlackGeneration) {
    // GenerateBlack: even a percent of 0 divides by 1.0001, so full ink becomes 254.
    Inks full{255, 255, 255, 0};
    output::GenerateBlack(&full, 0);
    ExpectInks(full, {254, 254, 254, 0});
    Inks half{200, 100, 150, 0};
    output::GenerateBlack(&half, 50);  // K = 50 % of 100
    ExpectInks(half, {186, 62, 124, 50});

    // UCR: darkness 127 or less gives no black and leaves the inks.
    const SeparationSetup setup = FlatSetup(50, 0, 50, 50);
    Inks light{100, 100, 100, 7};
    output::ApplyUcr(&light, &setup);
    ExpectInks(light, {100, 100, 100, 0});
    // Darkness 200: percent 50 x (200 - 128) / 127 = 28, K = 56.
    Inks dark{200, 200, 200, 0};
    output::ApplyUcr(&dark, &setup);
    ExpectInks(dark, {184, 184, 184, 56});

    // GCR: darkness 200 takes the ramp's 50 % of the smallest ink; UCA stays out below 95 %.
    Inks gcr{200, 200, 200, 0};
    output::ApplyGcr(&gcr, &setup);
    EXPECT_EQ(gcr.k, 100);
}

TEST_F(SeparationEngine, UnderColorAdditionOnlyInsideItsDarknessRange) {
    SeparationSetup setup = DefaultSetup();
    setup.ucaThreshold = setup.ucaCeiling = 0;  // darkness 0..2 only
    setup.ucaCyanAmount = 10;                   // 25.5 ink units
    setup.ucaMagentaAmount = 100;
    Inks inside{0, 250, 0, 0};
    output::UnderColorAddition(&inside, 2, &setup);
    ExpectInks(inside, {25, 255, 0, 0});
    Inks outside{0, 250, 0, 0};
    output::UnderColorAddition(&outside, 3, &setup);
    ExpectInks(outside, {0, 250, 0, 0});
}

TEST_F(SeparationEngine, DotGainAndInkLimits) {
    // Below 50 raises the ink (dot loss), clamped at 255 with black included; 0 stays 0.
    SeparationSetup setup = FlatSetup(0, 0, 50, 40);
    std::memset(setup.dotGainTableK, 30, 256);
    std::memset(setup.dotGainTableY, 60, 256);
    Inks inks{200, 0, 33, 250};
    output::ApplyDotGain(&inks, &setup);
    ExpectInks(inks, {220, 0, 30, 255});  // yellow: 33 - 330 / 100

    // The black limit lowers every K by the same amount, never below 0.
    setup.blackInkLimit = 80;  // 51 ink units
    Inks black{0, 0, 0, 100};
    output::ApplyInkLimits(&black, &setup);
    EXPECT_EQ(black.k, 49);
    Inks light{0, 0, 0, 40};
    output::ApplyInkLimits(&light, &setup);
    EXPECT_EQ(light.k, 0);

    // The total limit leaves C + M + Y at (total - black) % of 255, each lowered by its share.
    setup.blackInkLimit = 100;
    setup.totalInkLimit = 200;
    Inks over{200, 100, 0, 9};
    output::ApplyInkLimits(&over, &setup);
    ExpectInks(over, {170, 85, 0, 9});
    setup.totalInkLimit = 300;
    Inks full{255, 255, 255, 0};
    output::ApplyInkLimits(&full, &setup);
    ExpectInks(full, {170, 170, 170, 0});
}

TEST_F(SeparationEngine, FoldAndDensityColors) {
    uint8_t row[] = {255, 0, 0, 0, 255, 255, 255, 255, 200, 100, 0, 128};
    output::FoldBlackIntoInks(row, 3);
    const uint8_t folded[] = {255, 0, 0, 0, 0, 0, 0, 255, 99, 49, 0, 128};
    EXPECT_EQ(std::memcmp(row, folded, sizeof row), 0);

    struct Case {
        int32_t density, kind;
        uint32_t color;
    } cases[] = {
        {0, 0, 0xFFFFFF},   {0, 3, 0xFFFFFF},   {0, 4, 0x000000},   {100, 0, 0x9BFFFF},
        {100, 1, 0xFF9BFF}, {100, 2, 0xFFFF9B}, {100, 3, 0x9B9B9B}, {100, 4, 0x646464},
    };
    for (const Case& c : cases) {
        uint32_t color = 0x123456;
        output::PlateDensityColor(&color, c.density, c.kind);
        EXPECT_EQ(color, c.color) << c.density << " " << c.kind;
    }
    uint32_t unchanged = 0x123456;
    output::PlateDensityColor(&unchanged, 50, 9);
    EXPECT_EQ(unchanged, 0x123456u);
}

// Black under the defaults: inks 255 (grey balance clamps cyan), GCR with the ramp's 99 % gives
// K 252 and inks 252, the total limit of 200 % takes each to 170, and the boost's HLS round trip
// (lightness 33 %) gives 171.
TEST_F(SeparationEngine, BlackPixelThroughEveryStep) {
    const SeparationSetup setup = DefaultSetup();
    uint8_t rgb[3] = {0, 0, 0};
    uint8_t cmyk[4] = {};
    output::ConvertPixelsToCmyk(rgb, cmyk, 1, &setup, nullptr);
    EXPECT_EQ(cmyk[0], 171);
    EXPECT_EQ(cmyk[1], 171);
    EXPECT_EQ(cmyk[2], 171);
    EXPECT_EQ(cmyk[3], 252);

    // No black generation: K is 0 before dot gain and stays 0.
    SeparationSetup none = setup;
    none.blackGeneration = output::kBlackNone;
    uint8_t again[3] = {0, 0, 0};
    output::ConvertPixelsToCmyk(again, cmyk, 1, &none, nullptr);
    EXPECT_EQ(cmyk[3], 0);
}

TEST_F(SeparationEngine, MonitorGammaOnlyWhenNotOne) {
    const SeparationSetup setup = DefaultSetup();
    canvas::CanvasRecord neutral{};
    neutral.gammaRed = neutral.gammaGreen = neutral.gammaBlue = 1.0;
    canvas::CanvasRecord bright = neutral;
    bright.gammaRed = bright.gammaGreen = bright.gammaBlue = 2.2;
    auto cyanOf = [&](const canvas::CanvasRecord* canvas) {
        uint8_t rgb[3] = {128, 128, 128}, cmyk[4] = {};
        output::ConvertPixelsToCmyk(rgb, cmyk, 1, &setup, canvas);
        return cmyk[0];
    };
    EXPECT_EQ(cyanOf(&neutral), cyanOf(nullptr));
    EXPECT_LT(cyanOf(&bright), cyanOf(nullptr));  // a lighter grey needs less ink
}

TEST_F(SeparationEngine, PreviewSkipsToneGreyBalanceAndDotGain) {
    SeparationSetup setup = FlatSetup(0, 0, 100, 0);  // both would raise every ink to 255
    setup.blackGeneration = output::kBlackNone;
    setup.colorBoost = 0;
    setup.maximumHighlight = 0;  // the tonal range would make every pixel black
    uint8_t rgb[3] = {255, 255, 255}, cmyk[4] = {};
    output::ConvertPreviewPixelsToCmyk(rgb, cmyk, 1, &setup, nullptr);
    EXPECT_LT(cmyk[0], 20);
    EXPECT_LT(cmyk[1], 20);
    EXPECT_LT(cmyk[2], 20);
}

// The row's inks equal the steps applied one by one to the averaged pixels the call leaves in its
// input row, for random set-ups (tables beyond 100 included, as only a damaged set-up holds them).
TEST_F(SeparationEngine, RowEqualsTheStepsOnRandomSetups) {
    std::mt19937 random(7);
    for (int trial = 0; trial < 40; ++trial) {
        SeparationSetup setup = DefaultSetup();
        for (uint8_t* table : {setup.blackRampTable, setup.ucrToleranceTable, setup.greyBalanceTableC,
                               setup.greyBalanceTableM, setup.greyBalanceTableY, setup.dotGainTableC,
                               setup.dotGainTableM, setup.dotGainTableY, setup.dotGainTableK})
            for (int i = 0; i < 256; ++i)
                table[i] = static_cast<uint8_t>(random() % (trial % 4 == 0 ? 256 : 101));
        setup.blackGeneration = static_cast<uint8_t>(trial % 3);
        setup.minimumShadow = static_cast<uint8_t>(random() % 60);
        setup.maximumHighlight = static_cast<uint8_t>(195 + random() % 61);
        setup.blackInkLimit = static_cast<int32_t>(random() % 101);
        setup.totalInkLimit = static_cast<int32_t>(200 + random() % 201);
        setup.ucaThreshold = static_cast<uint8_t>(random() % 101);
        setup.ucaCeiling = 100;
        setup.ucaCyanAmount = static_cast<uint8_t>(random() % 101);
        setup.colorBoost = 0;
        std::vector<uint8_t> rgb(300 * 3), cmyk(300 * 4);
        for (uint8_t& byte : rgb) byte = static_cast<uint8_t>(random());
        for (int i = 1; i < 300; i += 3)
            std::memcpy(&rgb[3 * i], &rgb[3 * i - 3], 3);  // runs of equal pixels
        output::ConvertPixelsToCmyk(rgb.data(), cmyk.data(), 300, &setup, nullptr);
        for (int i = 0; i < 300; ++i) {
            const uint8_t* p = &rgb[3 * i];
            int32_t r = p[2], g = p[1], b = p[0];
            output::MapToToneRange(&r, &g, &b, setup.minimumShadow, setup.maximumHighlight);
            Inks inks{255 - r, 255 - g, 255 - b, 0};
            output::ApplyGreyBalance(&inks, &setup);
            if (setup.blackGeneration == output::kBlackUcr) output::ApplyUcr(&inks, &setup);
            if (setup.blackGeneration == output::kBlackGcr) output::ApplyGcr(&inks, &setup);
            output::ApplyDotGain(&inks, &setup);
            output::ApplyInkLimits(&inks, &setup);
            // The boost's round trip through HLS, with nothing added.
            int32_t h, l, sat;
            engine::ConvertRgbToHls(static_cast<uint8_t>(255 - inks.c), static_cast<uint8_t>(255 - inks.m),
                                    static_cast<uint8_t>(255 - inks.y), &h, &l, &sat);
            uint8_t red, green, blue;
            engine::ConvertHlsToRgb(h, l, sat, &red, &green, &blue);
            const uint8_t want[4] = {static_cast<uint8_t>(255 - red), static_cast<uint8_t>(255 - green),
                                     static_cast<uint8_t>(255 - blue), static_cast<uint8_t>(inks.k)};
            ASSERT_EQ(std::memcmp(&cmyk[4 * i], want, 4), 0) << "trial " << trial << " pixel " << i;
        }
    }
}

std::vector<uint8_t> RandomRow(int32_t pixels, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> row(static_cast<size_t>(pixels) * 3);
    for (uint8_t& byte : row) byte = static_cast<uint8_t>(random());
    return row;
}

std::vector<uint8_t> OnOneThread(std::vector<uint8_t> rgb, const SeparationSetup& setup) {
    std::vector<uint8_t> cmyk(rgb.size() / 3 * 4);
    output::ConvertPixelsToCmyk(rgb.data(), cmyk.data(), static_cast<int32_t>(rgb.size() / 3), &setup,
                                nullptr);
    return cmyk;
}

std::vector<uint8_t> Threaded(std::vector<uint8_t> rgb, const SeparationSetup& setup) {
    std::vector<uint8_t> cmyk(rgb.size() / 3 * 4, 0xEE);
    output::ConvertRowToCmyk(rgb.data(), cmyk.data(), static_cast<int32_t>(rgb.size() / 3), &setup, nullptr);
    return cmyk;
}

TEST_F(SeparationEngine, ThreadedRowEqualsOneThreadForEverySetting) {
    const SeparationSetup setup = DefaultSetup();
    for (const int32_t pixels : {1, 39, 40, 1001}) {
        const std::vector<uint8_t> row = RandomRow(pixels, static_cast<unsigned>(pixels));
        const std::vector<uint8_t> expected = OnOneThread(row, setup);
        for (const uint8_t processors : {1, 2, 3, 8, 64}) {
            shell::gOperationParameterBlock.settings.numberOfProcessors = processors;
            EXPECT_EQ(Threaded(row, setup), expected) << pixels << " pixels, " << int{processors};
        }
    }
}

// Rows from several threads at once share the workers; each still gets its own row's inks.
TEST_F(SeparationEngine, RowsFromManyThreadsShareTheWorkers) {
    const SeparationSetup setup = DefaultSetup();
    shell::gOperationParameterBlock.settings.numberOfProcessors = 16;
    constexpr int kCallers = 6;
    std::vector<std::vector<uint8_t>> rows, expected, got(kCallers);
    for (int i = 0; i < kCallers; ++i) {
        rows.push_back(RandomRow(700, 100 + i));
        expected.push_back(OnOneThread(rows[i], setup));
    }
    std::vector<std::thread> callers;
    for (int i = 0; i < kCallers; ++i)
        callers.emplace_back([&, i] {
            for (int repeat = 0; repeat < 20; ++repeat) got[i] = Threaded(rows[i], setup);
        });
    for (std::thread& caller : callers) caller.join();
    for (int i = 0; i < kCallers; ++i) EXPECT_EQ(got[i], expected[i]) << i;
}

}  // namespace
