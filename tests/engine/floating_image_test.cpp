// The floating image: lifting the whole image or the masked area (key-coloured pixels nudged,
// unmasked ones keyed out), flips and right-angle turns, merging back by every merge mode with
// channel switches, opacity and protection, pastes partly outside, progress reports, and plain
// and compressed images alike.
#include "engine/floating_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "engine/mask_planes.h"
#include "engine/memory.h"
#include "engine/operation_progress.h"
#include "engine/row_access.h"
#include "engine/undo_copy.h"
#include "engine_test_support.h"

namespace {

using engine_test::ContextHolder;
using engine_test::ImageHolder;
using Rgb = std::array<uint8_t, 3>;  // red, green, blue

// Each pixel's colour by position, distinct everywhere.
Rgb Pattern(int32_t x, int32_t y) {
    // Red gives the column and green the row, so a misplaced pixel shows where it came from. The
    // largest green here is 108, so the pattern never equals the key colour, whose green is 255.
    return {static_cast<uint8_t>(10 + x), static_cast<uint8_t>(100 + y), static_cast<uint8_t>(7 * x + y)};
}

// The parameter picks the image's storage, false for plain and true for compressed; the fixture's
// tests run with both and expect the same pixels.
class FloatTest : public ::testing::TestWithParam<bool> {
  protected:
    static constexpr int32_t kWidth = 12, kHeight = 9;
    ContextHolder context;
    ImageHolder holder{context.get(), {kWidth, kHeight, GetParam(), true, uint8_t(GetParam() ? 4 : 0)}};

    // Fills the image with the pattern, then sets the plainest merge: mode 0, full opacity and all
    // channels on, so that a paste puts the float's pixels in unchanged.
    void SetUp() override {
        ASSERT_EQ(holder.result(), 0);
        for (int32_t y = 0; y < kHeight; ++y) {
            for (int32_t x = 0; x < kWidth; ++x) Put(x, y, Pattern(x, y));
        }
        Settle();
        engine::EngineContext* c = context.get();
        c->floatMergeMode = 0;
        c->floatMergeOpacity = 100;
        c->floatChannelRed = c->floatChannelGreen = c->floatChannelBlue = 1;
    }
    // Runs before the members are destroyed, while the floating record still exists.
    void TearDown() override { engine::FreeMemory(&Float().pixels); }

    // Rows written into a compressed image's cache are coded into their pairs.
    void Settle() {
        if (GetParam()) engine::FlushRowCache(context.get());
    }
    engine::FloatingImage& Float() { return *holder.image()->floatingImage; }
    // Pixels lie in memory as blue, green, red, while Rgb starts with red; Put, At and FloatAt
    // turn the order round.
    void Put(int32_t x, int32_t y, Rgb c) {
        const uint8_t bytes[3] = {c[2], c[1], c[0]};
        engine::WritePixels(context.get(), x, y, 1, bytes);
    }
    Rgb At(int32_t x, int32_t y) {
        uint8_t bytes[3];
        engine::ReadImagePixels(context.get(), x, y, 1, bytes);
        return {bytes[2], bytes[1], bytes[0]};
    }
    // i and j count from the float's top left corner. A float 10 wide has pixel (9, 1) at byte (1
    // x 10 + 9) x 3 = 57.
    Rgb FloatAt(int32_t i, int32_t j) {
        const engine::FloatingImage& f = Float();
        const uint8_t* p = f.pixels + (static_cast<size_t>(j) * (f.right - f.left + 1) + i) * 3;
        return {p[2], p[1], p[0]};
    }
    void SetMaskBit(int32_t x, int32_t y) {
        size_t byte;
        uint8_t bit;
        engine::LocateMaskBit(context.get(), x, y, &byte, &bit);
        holder.image()->currentMask[byte] |= bit;
    }
};

TEST_P(FloatTest, AWholeFloatNudgesKeyColouredPixelsAndMergesThemBackAsSuch) {
    Put(3, 4, {255, 255, 250});
    Settle();
    ASSERT_EQ(engine::FloatWholeImage(context.get()), 0);
    const engine::FloatingImage& f = Float();
    EXPECT_EQ((std::array{f.left, f.top, f.right, f.bottom, f.pasteX, f.pasteY}),
              (std::array{0, 0, kWidth - 1, kHeight - 1, 0, 0}));
    // Lifting lowers blue by one, so that the paste does not take the pixel for a hole; the image
    // gets 249 back and not 250.
    EXPECT_EQ(FloatAt(3, 4), (Rgb{255, 255, 249}));
    EXPECT_EQ(FloatAt(5, 6), Pattern(5, 6));
    ASSERT_EQ(engine::PasteFloatIntoImage(context.get(), nullptr, 1), 0);
    EXPECT_EQ(At(3, 4), (Rgb{255, 255, 249})) << "no pixel of the image is lost as a hole";
    EXPECT_EQ(At(11, 8), Pattern(11, 8));
}

TEST_P(FloatTest, AMaskedFloatTakesTheMaskBoundsAndKeysOutUnmaskedPixels) {
    ASSERT_EQ(engine::AllocateMaskAndUndoBuffers(context.get()), 0);
    engine::ComputeMaskBounds(context.get());
    // With no bit set, left is beyond right, which is how an empty mask shows; lifting then
    // answers kNothingThere and leaves the pixels null.
    EXPECT_EQ((std::array{Float().left, Float().top, Float().right, Float().bottom}),
              (std::array{1000000, 1000000, 0, 0}));
    EXPECT_EQ(engine::FloatMaskedArea(context.get()), engine::kNothingThere);
    EXPECT_EQ(Float().pixels, nullptr);

    SetMaskBit(2, 3);
    SetMaskBit(4, 5);
    SetMaskBit(11, 4);  // the last valid bit of a row's last byte
    // The bounds are worked out afresh here, as the bits were set after the earlier call. Columns
    // 2, 4 and 11 with rows 3, 5 and 4 give (2, 3) to (11, 5), a float of 10 x 3 pixels.
    ASSERT_EQ(engine::FloatMaskedArea(context.get()), 0);
    const engine::FloatingImage& f = Float();
    EXPECT_EQ((std::array{f.left, f.top, f.right, f.bottom, f.pasteX, f.pasteY}),
              (std::array{2, 3, 11, 5, 2, 3}));
    EXPECT_EQ(FloatAt(0, 0), Pattern(2, 3));
    EXPECT_EQ(FloatAt(2, 2), Pattern(4, 5));
    EXPECT_EQ(FloatAt(9, 1), Pattern(11, 4));
    EXPECT_EQ(FloatAt(1, 0), (Rgb{255, 255, 250})) << "an unmasked pixel is a hole";
}

TEST_P(FloatTest, APasteOverTheEdgeMergesOnlyTheOverlapAndSkipsHoles) {
    ASSERT_EQ(engine::FloatWholeImage(context.get()), 0);
    uint8_t* hole = Float().pixels + (1 * kWidth + 1) * 3;  // float pixel (1, 1)
    hole[0] = 250, hole[1] = 255, hole[2] = 255;
    // Of the 12 x 9 float just columns 10 and 11 of rows 0 and 1 overlap the image, four pixels in
    // all; the rest has to be cut off before a pixel is touched.
    Float().pasteX = -10;  // float column 10 lands on image column 0
    Float().pasteY = 7;    // float rows 0 and 1 land on image rows 7 and 8
    ASSERT_EQ(engine::PasteFloatIntoImage(context.get(), nullptr, 1), 0);
    EXPECT_EQ(At(0, 7), Pattern(10, 0));
    EXPECT_EQ(At(1, 8), Pattern(11, 1));
    EXPECT_EQ(At(2, 8), Pattern(2, 8)) << "past the float's right edge";
    EXPECT_EQ(At(0, 6), Pattern(0, 6)) << "below the paste";
}

TEST_P(FloatTest, RightAngleTurnsAndFlipsMoveEveryPixel) {
    engine::FloatingImage& f = Float();
    // The rectangle has to be set before the copy, which takes from it what to lift.
    f.left = 1, f.top = 2, f.right = 3, f.bottom = 3, f.pasteX = 1, f.pasteY = 2;  // 3 x 2
    ASSERT_EQ(engine::CopyImageRegionToFloat(context.get()), 0);
    int32_t base = 0;
    ASSERT_EQ(engine::RotateFloatByRightAngle(context.get(), 90, &base, 1, nullptr), 0);
    // The quarter turn makes 3 x 2 into 2 x 3 and shifts the corner from (1, 2) to (2, 1), so the
    // centre moves by just half a pixel each way.
    EXPECT_EQ((std::array{f.left, f.top, f.right, f.bottom}), (std::array{2, 1, 3, 3})) << "2 wide, 3 high";
    // New (i, j) is old (j, 1 - i): new row j holds old column j, old top row first.
    for (int32_t j = 0; j < 3; ++j) {
        EXPECT_EQ(FloatAt(0, j), Pattern(1 + j, 3));
        EXPECT_EQ(FloatAt(1, j), Pattern(1 + j, 2));
    }
    const std::vector<uint8_t> quarter(f.pixels, f.pixels + 18);
    ASSERT_EQ(engine::RotateFloatByRightAngle(context.get(), 180, &base, 1, nullptr), 0);
    for (int32_t j = 0; j < 3; ++j) {
        for (int32_t i = 0; i < 2; ++i) {
            // Half a turn takes new (i, j) from old (1 - i, 2 - j): (0, 0) comes from the last
            // pixel, at byte (2 x 2 + 1) x 3 = 15.
            const uint8_t* was = quarter.data() + ((2 - j) * 2 + (1 - i)) * 3;
            EXPECT_EQ(FloatAt(i, j), (Rgb{was[2], was[1], was[0]})) << "upside down and mirrored";
        }
    }
    // 270 from the start equals 90 then 180: compare against a second float turned that way.
    const std::vector<uint8_t> threeQuarters(f.pixels, f.pixels + 18);
    // The second float uses the same record, so the first one's pixels are freed before it and the
    // rectangle is set back.
    engine::FreeMemory(&f.pixels);
    f.left = 1, f.top = 2, f.right = 3, f.bottom = 3;
    ASSERT_EQ(engine::CopyImageRegionToFloat(context.get()), 0);
    ASSERT_EQ(engine::RotateFloatByRightAngle(context.get(), 270, &base, 1, nullptr), 0);
    EXPECT_EQ(std::vector<uint8_t>(f.pixels, f.pixels + 18), threeQuarters);
    EXPECT_EQ((std::array{f.left, f.top, f.right, f.bottom}), (std::array{2, 1, 3, 3}));
}

INSTANTIATE_TEST_SUITE_P(PlainAndCompressed, FloatTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Compressed" : "Plain"; });

// One pixel merged by mode, channel switches and opacity (P the image pixel, F the float's).
struct MergeCase {
    const char* name;
    uint8_t mode;
    Rgb image, floating;
    int32_t opacity;
    std::array<uint8_t, 3> channels;
    Rgb expected;
};

class MergeTest : public ::testing::TestWithParam<MergeCase> {};

TEST_P(MergeTest, MergesOnePixel) {
    const MergeCase& m = GetParam();
    ContextHolder context;
    ImageHolder holder{context.get(), {4, 4, false, true, 0}};
    ASSERT_EQ(holder.result(), 0);
    engine::EngineContext* c = context.get();
    c->floatMergeMode = m.mode;
    c->floatMergeOpacity = m.opacity;
    c->floatChannelRed = m.channels[0], c->floatChannelGreen = m.channels[1],
    c->floatChannelBlue = m.channels[2];
    uint8_t pixel[3] = {m.image[2], m.image[1], m.image[0]};
    const uint8_t floating[3] = {m.floating[2], m.floating[1], m.floating[0]};
    engine::MergeFloatPixel(c, pixel, floating, 1, 1);
    EXPECT_EQ((Rgb{pixel[2], pixel[1], pixel[0]}), m.expected);
}

constexpr std::array<uint8_t, 3> kAll{1, 1, 1};
// Lighter and Darker compare the sums of the three channels: the image has 60, so a float of 61 is
// lighter, 59 is darker and 60 keeps the image. Add stops at 255 and Subtract at 0. Multiply does
// not scale: 10 x 20 is 200, and 16 x 16 = 256 is cut to 255. A grey float takes all saturation
// from pure red and leaves its lightness, 255 / 2 = 127 in whole numbers. A channel switched off
// keeps the image's value.
INSTANTIATE_TEST_SUITE_P(
    Modes, MergeTest,
    ::testing::Values(
        MergeCase{"Always", 0, {10, 20, 30}, {200, 100, 50}, 100, kAll, {200, 100, 50}},
        MergeCase{"LighterTaken", 1, {10, 20, 30}, {0, 0, 61}, 100, kAll, {0, 0, 61}},
        MergeCase{"LighterTieKeepsImage", 1, {10, 20, 30}, {0, 0, 60}, 100, kAll, {10, 20, 30}},
        MergeCase{"DarkerTaken", 2, {10, 20, 30}, {0, 0, 59}, 100, kAll, {0, 0, 59}},
        MergeCase{"DarkerTieKeepsImage", 2, {10, 20, 30}, {60, 0, 0}, 100, kAll, {10, 20, 30}},
        MergeCase{"Add", 3, {10, 200, 30}, {5, 100, 1}, 100, kAll, {15, 255, 31}},
        MergeCase{"AddRedOnly", 3, {10, 20, 30}, {5, 5, 5}, 100, {1, 0, 0}, {15, 20, 30}},
        MergeCase{"SubtractImageMinusFloat", 4, {10, 20, 30}, {5, 25, 30}, 100, kAll, {5, 0, 0}},
        MergeCase{"MultiplyPlainProduct", 5, {10, 16, 1}, {20, 16, 0}, 100, kAll, {200, 255, 0}},
        MergeCase{"HueOfTheFloat", 6, {255, 0, 0}, {0, 255, 0}, 100, kAll, {0, 255, 0}},
        MergeCase{"SaturationOfAGreyFloat", 8, {255, 0, 0}, {9, 9, 9}, 100, kAll, {127, 127, 127}},
        MergeCase{"HalfOpacity", 0, {100, 0, 255}, {0, 100, 55}, 50, kAll, {50, 50, 155}},
        MergeCase{"HalfOpacityGreenOnly", 0, {100, 0, 255}, {0, 100, 55}, 50, {0, 1, 0}, {100, 50, 255}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FloatProtectionTest, ProtectedPixelsKeepTheirValueInEveryMode) {
    ContextHolder context;
    ImageHolder holder{context.get(), {4, 4, false, true, 0}};
    ASSERT_EQ(holder.result(), 0);
    engine::EngineContext* c = context.get();
    size_t byte;
    uint8_t bit;
    engine::LocateMaskBit(c, 2, 1, &byte, &bit);
    holder.image()->protectionMask[byte] |= bit;
    c->effects.protectionSwitch = 1;
    c->floatMergeOpacity = 100;
    c->floatChannelRed = c->floatChannelGreen = c->floatChannelBlue = 1;
    const uint8_t floating[3] = {200, 100, 50};
    for (uint8_t mode = 0; mode <= 8; ++mode) {
        c->floatMergeMode = mode;
        uint8_t guarded[3] = {1, 2, 3}, open[3] = {1, 2, 3};
        // The same values go in at a protected place, (2, 1), and at an open one, (1, 1), so a
        // difference between the two can come from nothing but protection.
        engine::MergeFloatPixel(c, guarded, floating, 2, 1);
        engine::MergeFloatPixel(c, open, floating, 1, 1);
        EXPECT_EQ(std::vector<uint8_t>(guarded, guarded + 3), (std::vector<uint8_t>{1, 2, 3})) << int(mode);
        // The open pixel must change, or the guarded one staying put would prove nothing. Mode 2
        // is left out: the float's sum of 350 is not below the image's 6.
        if (mode != 2) {  // a lighter float never merges "If Darker"
            EXPECT_NE(std::vector<uint8_t>(open, open + 3), (std::vector<uint8_t>{1, 2, 3})) << int(mode);
        }
    }
}

// The row form of the merge gives what MergeFloatPixel gives pixel by pixel, in every setting:
// modes, opacities, channel switches and protection, holes and a near-key pixel among the values.
TEST(FloatMergeRowTest, MatchesThePixelMergeInEverySetting) {
    // The row covers columns 3 to 16 of 20, so the three columns left over at each end show a
    // write outside it.
    constexpr int32_t kWidth = 20, kFirst = 3, kCount = 14, kY = 1;
    ContextHolder context;
    ImageHolder holder{context.get(), {kWidth, 3, false, true, 0}};
    ASSERT_EQ(holder.result(), 0);
    engine::EngineContext* c = context.get();
    for (const int32_t x : {4, 9, 16}) {
        size_t byte;
        uint8_t bit;
        engine::LocateMaskBit(c, x, kY, &byte, &bit);
        holder.image()->protectionMask[byte] |= bit;
    }
    std::vector<uint8_t> image(3 * kWidth), floating(3 * kCount);
    // The products wrap at 256, giving uneven but repeatable values: byte 5 is 5 x 53 + 7 = 272,
    // stored as 16.
    for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i * 53 + 7);
    for (size_t i = 0; i < floating.size(); ++i) floating[i] = static_cast<uint8_t>(i * 29 + 90);
    // The near-key pixel differs in red alone, so a test for holes that ignored red would lose it.
    const uint8_t key[3] = {250, 255, 255}, nearKey[3] = {250, 255, 254};
    std::copy(key, key + 3, floating.begin() + 3 * 2);
    std::copy(nearKey, nearKey + 3, floating.begin() + 3 * 5);
    constexpr std::array<uint8_t, 3> kSwitches[] = {{1, 1, 1}, {1, 0, 0}, {0, 1, 1}, {0, 0, 0}};
    for (uint8_t mode = 0; mode <= 8; ++mode) {
        for (const int32_t opacity : {100, 60, 0}) {
            for (const auto& channels : kSwitches) {
                for (const uint8_t protection : {0, 1}) {
                    c->floatMergeMode = mode;
                    c->floatMergeOpacity = opacity;
                    c->floatChannelRed = channels[0], c->floatChannelGreen = channels[1],
                    c->floatChannelBlue = channels[2];
                    c->effects.protectionSwitch = protection;
                    // Fresh copies for each of the 9 x 3 x 4 x 2 = 216 settings, so that none
                    // starts from another's result.
                    std::vector<uint8_t> byRow = image, byPixel = image;
                    engine::MergeFloatRow(c, byRow.data(), floating.data(), kFirst, kCount, kY);
                    for (int32_t j = 0; j < kCount; ++j) {
                        const uint8_t* source = floating.data() + 3 * j;
                        // The row merge has to skip holes by itself, while the pixel merge is
                        // called here for solid pixels only.
                        if (!engine::IsKeyColourPixel(source))
                            engine::MergeFloatPixel(c, byPixel.data() + 3 * (kFirst + j), source, kFirst + j,
                                                    kY);
                    }
                    EXPECT_EQ(byRow, byPixel)
                        << "mode " << int(mode) << " opacity " << opacity << " switches " << int(channels[0])
                        << int(channels[1]) << int(channels[2]) << " protection " << int(protection);
                }
            }
        }
    }
}

// Global because the reporter is a lambda without captures, which can reach nothing local.
std::vector<int32_t> gReports;

TEST(FloatProgressTest, FlipsChainTheirShareOfOneBarAndEndIt) {
    engine::InstallProgressReporter([](int32_t percent, void*) { gReports.push_back(percent); });
    ContextHolder context;
    ImageHolder holder{context.get(), {4, 4, false, true, 0}};
    ASSERT_EQ(holder.result(), 0);
    // The reporter is already installed, so lifting must report nothing, or the list below would
    // not start with 10.
    ASSERT_EQ(engine::FloatWholeImage(context.get()), 0);
    int32_t base = 10;
    ASSERT_EQ(engine::FlipFloatVertically(context.get(), &base, 2, nullptr), 0);  // 2 steps of 4 rows
    ASSERT_EQ(engine::FlipFloatHorizontally(context.get(), &base, 2, nullptr), 0);
    // Each of the 2 steps is worth 50. The vertical flip reports twice, 25 apart, as four rows
    // make two pairs; the horizontal one reports four times, 12.5 apart with the fraction dropped.
    // A flip leaves its last percent in base, so the next goes on from 35, and -1 ends each run.
    EXPECT_EQ(gReports, (std::vector<int32_t>{10, 35, -1, 35, 47, 60, 72, -1}));
    EXPECT_EQ(base, 72);
    // Taken out again, so that later tests do not report into this list. There is no fixture here,
    // so the float's pixels are freed by hand while the holder is still alive.
    engine::InstallProgressReporter(nullptr);
    engine::FreeMemory(&holder.image()->floatingImage->pixels);
}

}  // namespace
