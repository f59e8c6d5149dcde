// Pointers, icons and bitmaps of the program, and the splash file drawn at build time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <ostream>
#include <vector>

#include "platform/res/resources.h"

namespace {

using platform::BitmapResource;
using platform::PointerResource;

// x and y from the lower left, as the hot spot counts; the pixels are stored top row first.
bool Opaque(const PointerResource& p, int32_t x, int32_t y) {
    // y is flipped to reach the stored row: in a 32 by 32 pointer y = 0 is row 31, so (3, 0) reads
    // pixel 31 * 32 + 3 = 995. The caller has to keep x and y inside the picture, since nothing
    // here checks them.
    return (p.pixels[static_cast<size_t>(p.height - 1 - y) * p.width + x] >> 24) != 0;
}

// Canvas pointers, the drag pointer and the sixteen tool-button icons.
std::vector<uint32_t> PointerIds() {
    // Ids must be unique because each becomes part of a test name. The hot spot search is skipped
    // for ids up to 17, so a pointer added here needs a higher id to have it run.
    std::vector<uint32_t> ids = {101, 102, 503, 533, 829, 830, 455};
    for (uint32_t id = 2; id <= 17; ++id) ids.push_back(id);
    return ids;
}

class PointerTest : public ::testing::TestWithParam<uint32_t> {};

TEST_P(PointerTest, Is32By32WithItsHotSpotOnOrBesideTheShape) {
    PointerResource p;
    ASSERT_TRUE(platform::LoadPointerResource(0, GetParam(), &p));
    ASSERT_EQ(p.width, 32);
    ASSERT_EQ(p.height, 32);
    // Opaque indexes this buffer without a bounds check, so a wrong size has to end the test here.
    ASSERT_EQ(p.pixels.size(), 32u * 32u);
    ASSERT_GE(p.xHotspot, 0);
    ASSERT_LT(p.xHotspot, 32);
    ASSERT_GE(p.yHotspot, 0);
    ASSERT_LT(p.yHotspot, 32);
    const auto opaque =
        std::count_if(p.pixels.begin(), p.pixels.end(), [](uint32_t v) { return (v >> 24) != 0; });
    // A picture decoded as wholly clear has 0 opaque pixels and one decoded as a full square has
    // 1024; both fail.
    EXPECT_GT(opaque, 40);
    EXPECT_LT(opaque, 32 * 32);
    if (GetParam() <= 17) return;  // tool-button icons are only drawn, never pointed with
    // The hot spot is where the pointer acts: on the shape or within a pixel of it (a cross-hair's
    // centre or a lens's middle may be clear).
    bool near = false;
    // The search covers a 9 by 9 square, up to four pixels each way, and both loops stop at the
    // first opaque pixel.
    for (int32_t dy = -4; dy <= 4 && !near; ++dy) {
        for (int32_t dx = -4; dx <= 4 && !near; ++dx) {
            const int32_t x = p.xHotspot + dx, y = p.yHotspot + dy;
            // The range checks come first so that && keeps Opaque from reading outside the
            // picture: a hot spot at (0, 0) starts the search at (-4, -4).
            near = x >= 0 && x < 32 && y >= 0 && y < 32 && Opaque(p, x, y);
        }
    }
    EXPECT_TRUE(near);
}

INSTANTIATE_TEST_SUITE_P(Pointers, PointerTest, ::testing::ValuesIn(PointerIds()),
                         [](const auto& info) { return "Pointer" + std::to_string(info.param); });

TEST(IconTest, MainFrameIconIs32By32) {
    PointerResource icon;
    ASSERT_TRUE(platform::LoadIconResource(0, 1, &icon));
    EXPECT_EQ(icon.width, 32);
    EXPECT_EQ(icon.height, 32);
}

TEST(BitmapTest, StatusButtonFacesComeInASmallAndALargePair) {
    const std::pair<uint32_t, int32_t> faces[] = {{38, 12}, {40, 12}, {39, 16}, {41, 16}};
    for (const auto& [id, side] : faces) {
        BitmapResource b;
        ASSERT_TRUE(platform::LoadBitmapResource(0, id, &b)) << id;
        EXPECT_EQ(b.width, side) << id;
        EXPECT_EQ(b.height, side) << id;
    }
    // Pressed and normal faces differ.
    BitmapResource normal, pressed;
    ASSERT_TRUE(platform::LoadBitmapResource(0, 38, &normal));
    ASSERT_TRUE(platform::LoadBitmapResource(0, 40, &pressed));
    EXPECT_NE(normal.bits, pressed.bits);
}

// Two 4-bit pixels share a byte, the left one in the high half: x = 6 is the high half of byte 3
// and x = 7 its low half. Rows lie bottom first, so y needs no flip as it does in Opaque.
uint8_t IndexAt(const BitmapResource& b, int32_t x, int32_t yFromBottom) {
    const uint8_t byte = b.bits[static_cast<size_t>(yFromBottom) * b.rowBytes + static_cast<size_t>(x / 2)];
    return x % 2 == 0 ? byte >> 4 : byte & 0x0F;
}

struct BrushShape {
    uint32_t base;
    int32_t widths[12];
    int32_t heights[12];
};

// The last two rows expect equal extents, so this table cannot tell 894 to 905 from 906 to 917;
// the diagonal test does that for the largest size.
const BrushShape kBrushShapes[] = {
    {841, {1, 2, 4, 5, 6, 8, 10, 12, 14, 16, 18, 20}, {1, 2, 4, 5, 6, 8, 10, 12, 14, 16, 18, 20}},
    {858, {1, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22}, {1, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22}},
    {870, {3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25}, {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}},
    {882, {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}, {3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25}},
    {894, {3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25}, {3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25}},
    {906, {3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25}, {3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25}},
};

// gtest finds this function through the namespace of BrushShape, so the two must stay together;
// without it a failure prints the struct as raw bytes.
void PrintTo(const BrushShape& shape, std::ostream* os) {
    *os << "brushes from " << shape.base;
}

class BrushTest : public ::testing::TestWithParam<BrushShape> {};

TEST_P(BrushTest, EachSizeIsCentredWithItsExtentInIndexZero) {
    const BrushShape& shape = GetParam();
    for (int size = 0; size < 12; ++size) {
        BitmapResource b;
        const uint32_t id = shape.base + static_cast<uint32_t>(size);
        ASSERT_TRUE(platform::LoadBitmapResource(0, id, &b)) << id;
        ASSERT_EQ(b.width, 40);
        ASSERT_EQ(b.height, 40);
        ASSERT_EQ(b.bitCount, 4);
        ASSERT_EQ(b.palette.size(), 16u) << id;
        EXPECT_EQ(b.palette[0], 0x000000u);
        EXPECT_EQ(b.palette[8], 0xCCCCCCu);
        // The limits start inside out so that the first shape pixel replaces them all. With no
        // such pixel the width comes to -1 - 40 + 1 = -40 and fails below.
        int32_t left = 40, right = -1, bottom = 40, top = -1;
        for (int32_t y = 0; y < 40; ++y) {
            for (int32_t x = 0; x < 40; ++x) {
                const uint8_t index = IndexAt(b, x, y);
                ASSERT_TRUE(index == 0 || index == 8) << id;
                if (index != 0) continue;
                left = std::min(left, x), right = std::max(right, x);
                bottom = std::min(bottom, y), top = std::max(top, y);
            }
        }
        const int32_t w = shape.widths[size], h = shape.heights[size];
        EXPECT_EQ(right - left + 1, w) << id;
        EXPECT_EQ(top - bottom + 1, h) << id;
        // The division cuts, so odd slack goes to the right and the top: a width of 5 gives left =
        // 17, with 17 columns free before the shape and 18 after it.
        EXPECT_EQ(left, (40 - w) / 2) << id;
        EXPECT_EQ(bottom, (40 - h) / 2) << id;
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, BrushTest, ::testing::ValuesIn(kBrushShapes),
                         [](const auto& info) { return "Base" + std::to_string(info.param.base); });

TEST(BrushTest, DiagonalsRiseAndFallTheWayTheirShapeSays) {
    BitmapResource rising, falling;
    ASSERT_TRUE(platform::LoadBitmapResource(0, 894 + 11, &rising));
    ASSERT_TRUE(platform::LoadBitmapResource(0, 906 + 11, &falling));
    // 25 x 25 squares from (7, 7): rising holds its lower-left and upper-right corners.
    EXPECT_EQ(IndexAt(rising, 7, 7), 0);
    EXPECT_EQ(IndexAt(rising, 31, 31), 0);
    EXPECT_NE(IndexAt(rising, 7, 31), 0);
    EXPECT_EQ(IndexAt(falling, 7, 31), 0);
    EXPECT_EQ(IndexAt(falling, 31, 7), 0);
    EXPECT_NE(IndexAt(falling, 7, 7), 0);
}

TEST(SplashFileTest, HoldsA450By248PictureOfBgrRowsExactly) {
    std::ifstream in(TN_SPLASH_PATH, std::ios::binary);
    ASSERT_TRUE(in.good());
    // The extra parentheses round the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    // The rows are unpadded: 450 * 3 is 1350 bytes, which a writer rounding up to multiples of
    // four would make 1352.
    ASSERT_EQ(bytes.size(), 8u + 450u * 3u * 248u);
    // Lowest byte first, so 450 is stored as C2 01 00 00. The top byte is made unsigned before its
    // shift to keep it out of an int's sign bit.
    const auto le32 = [&](size_t at) {
        return static_cast<int32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                    static_cast<uint32_t>(bytes[at + 3]) << 24);
    };
    EXPECT_EQ(le32(0), 450);
    EXPECT_EQ(le32(4), 248);
    // A picture, not a blank: rows differ from each other and hold many colours.
    const size_t row = 450 * 3;
    const auto rowAt = [&](int y) { return bytes.begin() + 8 + static_cast<long>(row) * y; };
    EXPECT_FALSE(std::equal(rowAt(10), rowAt(10) + static_cast<long>(row), rowAt(124)));
    std::vector<uint32_t> colours;
    // Takes every 97th pixel. The factor 3 keeps the offset on a pixel start, and 97 shares no
    // factor with 450, so the samples move across the columns.
    for (size_t at = 8; at + 3 <= bytes.size(); at += 3 * 97) {
        colours.push_back(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16);
    }
    std::sort(colours.begin(), colours.end());
    EXPECT_GT(std::unique(colours.begin(), colours.end()) - colours.begin(), 50);
}

}  // namespace
