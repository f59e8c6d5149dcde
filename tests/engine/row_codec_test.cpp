#include "engine/row_codec.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/memory.h"
#include "engine_test_support.h"

namespace {

using engine::CompressedRowPair;

// A record with empty one-byte buffers, as the codec replaces every buffer it codes.
class PairHolder {
  public:
    PairHolder() {
        for (int plane = 0; plane < 4; ++plane) {
            pair_.buffers[plane] = static_cast<uint8_t*>(engine::AllocateZeroedMemory(1));
            pair_.sizes[plane] = 1;
        }
    }
    ~PairHolder() {
        for (uint8_t*& buffer : pair_.buffers) engine::FreeMemory(&buffer);
    }
    CompressedRowPair* get() { return &pair_; }
    std::vector<uint8_t> Plane(int plane) const {
        return std::vector<uint8_t>(pair_.buffers[plane], pair_.buffers[plane] + pair_.sizes[plane]);
    }

  private:
    CompressedRowPair pair_{};
};

// Two rows with room for the lossy codec's spare pixel.
struct RowPair {
    explicit RowPair(int32_t width) : row0(3 * (width + 1), 0), row1(3 * (width + 1), 0) {}
    std::vector<uint8_t> row0, row1;
};

void SetPixel(std::vector<uint8_t>& row, int x, uint8_t blue, uint8_t green, uint8_t red) {
    row[3 * x] = blue;
    row[3 * x + 1] = green;
    row[3 * x + 2] = red;
}

TEST(LosslessRowPairCode, CodesEachPlaneAsDeltaBitsOrRaw) {
    // Blue 5, 5, 7, 4 gives the bits 1, 0110, 00001; green is flat; red alternates 0 and 255 and
    // is stored raw because its code would be longer than the plane.
    RowPair rows(2);
    SetPixel(rows.row0, 0, 5, 9, 0);
    SetPixel(rows.row0, 1, 5, 9, 255);
    SetPixel(rows.row1, 0, 7, 9, 0);
    SetPixel(rows.row1, 1, 4, 9, 255);
    PairHolder pair;
    engine::EncodeRowPair(rows.row0.data(), rows.row1.data(), 2, pair.get(), 1);

    EXPECT_EQ(pair.Plane(0), (std::vector<uint8_t>{5, 176, 64}));
    EXPECT_EQ(pair.Plane(1), (std::vector<uint8_t>{9, 0xE0}));
    EXPECT_EQ(pair.Plane(3), (std::vector<uint8_t>{0, 255, 0, 255}));
    EXPECT_EQ(pair.get()->sizes[2], 1);
    EXPECT_EQ(pair.get()->rawFlags, 8);

    RowPair decoded(2);
    engine::DecodeRowPair(decoded.row0.data(), decoded.row1.data(), 2, pair.get(), 1);
    EXPECT_TRUE(std::equal(decoded.row0.begin(), decoded.row0.begin() + 6, rows.row0.begin()));
    EXPECT_TRUE(std::equal(decoded.row1.begin(), decoded.row1.begin() + 6, rows.row1.begin()));
}

TEST(LosslessRowPairCode, OneColourCodesAsFirstByteAndSameBits) {
    RowPair rows(5);
    for (int x = 0; x < 5; ++x) {
        SetPixel(rows.row0, x, 10, 20, 30);
        SetPixel(rows.row1, x, 10, 20, 30);
    }
    PairHolder pair;
    engine::EncodeRowPair(rows.row0.data(), rows.row1.data(), 5, pair.get(), 1);
    // Nine same bits: one full byte and one bit of the next.
    EXPECT_EQ(pair.Plane(0), (std::vector<uint8_t>{10, 0xFF, 0x80}));
    EXPECT_EQ(pair.Plane(1), (std::vector<uint8_t>{20, 0xFF, 0x80}));
    EXPECT_EQ(pair.Plane(3), (std::vector<uint8_t>{30, 0xFF, 0x80}));
    EXPECT_EQ(pair.get()->rawFlags, 0);
}

TEST(LosslessRowPairCode, StepFrom255To1GoesDownBy254) {
    RowPair rows(20);
    for (int x = 0; x < 20; ++x) {
        SetPixel(rows.row0, x, x == 0 ? 255 : 1, 0, 0);
        SetPixel(rows.row1, x, 1, 0, 0);
    }
    PairHolder pair;
    engine::EncodeRowPair(rows.row0.data(), rows.row1.data(), 20, pair.get(), 1);
    // 0, 254 zeros, 1, then 38 same bits: 294 bits after the first byte.
    std::vector<uint8_t> expected(38, 0);
    expected[0] = 255;
    expected[32] = 0x01;
    for (int i = 33; i < 37; ++i) expected[i] = 0xFF;
    expected[37] = 0xFC;
    EXPECT_EQ(pair.Plane(0), expected);
    EXPECT_EQ(pair.get()->rawFlags & 1, 0);

    RowPair decoded(20);
    engine::DecodeRowPair(decoded.row0.data(), decoded.row1.data(), 20, pair.get(), 1);
    EXPECT_EQ(decoded.row0, rows.row0);
    EXPECT_EQ(decoded.row1, rows.row1);
}

// Encodes every row pair of the picture and decodes it again.
std::vector<uint8_t> RoundTrip(const std::vector<uint8_t>& picture, int32_t width, int32_t height,
                               uint8_t lossless, std::vector<uint8_t>* codes = nullptr) {
    std::vector<uint8_t> result(picture.size());
    for (int32_t y = 0; y < height; y += 2) {
        RowPair rows(width);
        const size_t rowBytes = 3 * static_cast<size_t>(width);
        std::memcpy(rows.row0.data(), &picture[y * rowBytes], rowBytes);
        std::memcpy(rows.row1.data(), &picture[(y + 1) * rowBytes], rowBytes);
        PairHolder pair;
        engine::EncodeRowPair(rows.row0.data(), rows.row1.data(), width, pair.get(), lossless);
        if (codes != nullptr) {
            for (int plane = 0; plane < 4; ++plane) {
                const std::vector<uint8_t> bytes = pair.Plane(plane);
                codes->insert(codes->end(), bytes.begin(), bytes.end());
            }
        }
        RowPair decoded(width);
        engine::DecodeRowPair(decoded.row0.data(), decoded.row1.data(), width, pair.get(), lossless);
        std::memcpy(&result[y * rowBytes], decoded.row0.data(), rowBytes);
        std::memcpy(&result[(y + 1) * rowBytes], decoded.row1.data(), rowBytes);
    }
    return result;
}

// The delta bit code written one bit at a time, straight from its rules; empty when abandoned.
std::vector<uint8_t> ReferenceDeltaCode(const std::vector<uint8_t>& plane, int64_t limit) {
    std::vector<bool> bits;
    for (size_t i = 1; i < plane.size(); ++i) {
        const int step = plane[i] - plane[i - 1];
        if (step == 0) {
            bits.push_back(true);
            continue;
        }
        bits.push_back(false);
        for (int k = 0; k < std::abs(step); ++k) bits.push_back(step > 0);
        bits.push_back(step < 0);
    }
    const int64_t length = 2 + static_cast<int64_t>(bits.size() / 8);
    if (bits.size() >= 8 && length > limit) return {};
    std::vector<uint8_t> code(static_cast<size_t>(length), 0);
    code[0] = plane[0];
    for (size_t b = 0; b < bits.size(); ++b) {
        if (bits[b]) code[1 + b / 8] |= static_cast<uint8_t>(0x80 >> (b % 8));
    }
    return code;
}

TEST(LosslessRowPairCode, CodesMatchTheBitByBitRules) {
    for (uint32_t seed : {1u, 2u, 3u}) {
        const int32_t width = 517;
        const std::vector<uint8_t> photo = engine_test::MakePhotoLikeImage(width, 2, seed);
        std::vector<uint8_t> picture = photo;
        // Some noise and flat stretches so that steps of every size and long runs occur.
        const std::vector<uint8_t> noise = engine_test::MakeNoiseImage(width, 2, seed);
        for (size_t i = 0; i < picture.size(); ++i) {
            if (i % 1000 < 6) picture[i] = noise[i];
            if (i % 1000 > 800) picture[i] = 77;
        }
        RowPair rows(width);
        std::memcpy(rows.row0.data(), picture.data(), 3 * width);
        std::memcpy(rows.row1.data(), picture.data() + 3 * width, 3 * width);
        PairHolder pair;
        engine::EncodeRowPair(rows.row0.data(), rows.row1.data(), width, pair.get(), 1);
        const int planes[3] = {0, 1, 3};
        for (int channel = 0; channel < 3; ++channel) {
            std::vector<uint8_t> plane(2 * width);
            for (int32_t x = 0; x < 2 * width; ++x) plane[x] = picture[3 * x + channel];
            const std::vector<uint8_t> expected = ReferenceDeltaCode(plane, 2 * width);
            const bool raw = pair.get()->rawFlags & (1 << planes[channel]);
            EXPECT_FALSE(raw) << "seed " << seed << " channel " << channel;
            EXPECT_EQ(pair.Plane(planes[channel]), raw ? plane : expected)
                << "seed " << seed << " channel " << channel;
        }
    }
}

TEST(LosslessRowPairCode, RoundTripsEveryByteOfPhotoAndNoise) {
    struct Case {
        const char* name;
        std::vector<uint8_t> picture;
        int32_t width;
    };
    const Case cases[] = {
        {"photo", engine_test::MakePhotoLikeImage(301, 64, 7), 301},
        {"noise", engine_test::MakeNoiseImage(256, 64, 11), 256},
        {"narrow noise", engine_test::MakeNoiseImage(1, 64, 3), 1},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> codes;
        EXPECT_EQ(RoundTrip(c.picture, c.width, 64, 1, &codes), c.picture) << c.name;
        EXPECT_LE(codes.size(), c.picture.size() + 32 * 4) << c.name;  // never beyond raw planes
    }
}

TEST(LossyRowPairCode, GivesTheBytesOfTheAlgorithmForAnOddWidth) {
    // Width 7: limits 2 bytes (chroma) and 4 bytes (green). Values chosen so that green of row 0
    // and the blue chroma are packed, the rest delta-coded, and a block sum of -3 truncates to 0.
    RowPair rows(7);
    const uint8_t row0[7][3] = {{3, 5, 7},   {255, 250, 249}, {0, 0, 0}, {6, 255, 252},
                                {250, 1, 2}, {248, 248, 248}, {47, 4, 3}};
    const uint8_t row1[7][3] = {{57, 81, 82},  {80, 87, 86},  {2, 80, 80}, {0, 83, 85},
                                {255, 80, 84}, {249, 86, 80}, {29, 85, 87}};
    for (int x = 0; x < 7; ++x) {
        SetPixel(rows.row0, x, row0[x][0], row0[x][1], row0[x][2]);
        SetPixel(rows.row1, x, row1[x][0], row1[x][1], row1[x][2]);
    }
    PairHolder pair;
    engine::EncodeRowPair(rows.row0.data(), rows.row1.data(), 7, pair.get(), 0);

    // The spare pixel holds a copy of the last one.
    EXPECT_EQ(std::vector<uint8_t>(rows.row0.begin() + 21, rows.row0.end()),
              (std::vector<uint8_t>{47, 4, 3}));
    EXPECT_EQ(std::vector<uint8_t>(rows.row1.begin() + 21, rows.row1.end()),
              (std::vector<uint8_t>{29, 85, 87}));
    // Blue chroma 0, -12, 18, -1 packed in 6-bit sign-magnitude fields at bits 24, 18, 12, 6.
    EXPECT_EQ(pair.Plane(0), (std::vector<uint8_t>{0x40, 0x28, 0xB1, 0x00}));
    // Green of row 0 (5-bit 0, 31, 0, 31, 0, 31, 0, 0) packed six to a word.
    EXPECT_EQ(pair.Plane(1), (std::vector<uint8_t>{0x1F, 0x7C, 0xF0, 0x01, 0, 0, 0, 0}));
    // Green of row 1 is 10 throughout: the first byte and seven same bits.
    EXPECT_EQ(pair.Plane(2), (std::vector<uint8_t>{10, 0xFE}));
    // Red chroma is 0 in every block.
    EXPECT_EQ(pair.Plane(3), (std::vector<uint8_t>{0, 0xE0}));
    EXPECT_EQ(pair.get()->rawFlags, 3);

    RowPair decoded(7);
    engine::DecodeRowPair(decoded.row0.data(), decoded.row1.data(), 7, pair.get(), 0);
    const std::vector<uint8_t> expected0 = {0,   0, 0, 248, 248, 248, 0, 0, 0, 152, 248, 248,
                                            144, 0, 0, 248, 248, 248, 0, 0, 0, 0,   0,   0};
    const std::vector<uint8_t> expected1 = {80,  80, 80, 80,  80, 80, 0,  80, 80, 0,  80, 80,
                                            224, 80, 80, 224, 80, 80, 72, 80, 80, 72, 80, 80};
    EXPECT_EQ(decoded.row0, expected0);
    EXPECT_EQ(decoded.row1, expected1);
}

TEST(LossyRowPairCode, DecodesMultiplesOfEightAndWhiteAs248) {
    const std::vector<uint8_t> photo = engine_test::MakePhotoLikeImage(64, 16, 5);
    for (uint8_t byte : RoundTrip(photo, 64, 16, 0)) ASSERT_EQ(byte % 8, 0);

    const std::vector<uint8_t> white(6 * 4 * 3, 255);
    for (uint8_t byte : RoundTrip(white, 6, 4, 0)) EXPECT_EQ(byte, 248);

    // One pixel a row: limits of 0 bytes; with the spare copies the block's chroma is
    // (13 + 13 - 1 - 1) / 4 = 6 for blue and (-6 - 6 + 1 + 1) / 4 = -2 for red.
    const std::vector<uint8_t> narrow = {200, 100, 50, 10, 20, 30};
    EXPECT_EQ(RoundTrip(narrow, 1, 2, 0), (std::vector<uint8_t>{144, 96, 80, 64, 16, 0}));
}

TEST(LossyRowPairCode, PackedPlanesDecodeEveryValueUpToTheLast) {
    // Alternating greens and chroma force packing; widths whose value counts are not multiples of
    // five (chroma) or six (green) fill the last word partly.
    for (int32_t width : {7, 13, 22}) {
        std::vector<uint8_t> picture(static_cast<size_t>(width) * 2 * 3);
        for (int32_t i = 0; i < width * 2; ++i) {
            const bool odd = (i % width) % 2 == 1;
            picture[3 * i + 0] = odd ? 16 : 200;
            picture[3 * i + 1] = odd ? 240 : 8;
            picture[3 * i + 2] = odd ? 64 : 128;
        }
        const std::vector<uint8_t> decoded = RoundTrip(picture, width, 2, 0);
        for (int32_t i = 0; i < width * 2; ++i) {
            ASSERT_EQ(decoded[3 * i + 1], picture[3 * i + 1] & 0xF8) << "width " << width << " pixel " << i;
        }
    }
}

}  // namespace
