// The kit's own IFF ILBM codec on hand-built files, and its ByteRun1 packing.
#include <gtest/gtest.h>

#include <string>

#include "kit_test_support.h"
#include "platform/imgkit/byte_run1.h"

namespace imgkit_test {
namespace {

using namespace platform;
using Bytes = std::vector<uint8_t>;

void PutBe16(Bytes& out, uint32_t v) {
    out.insert(out.end(), {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)});
}
void PutBe32(Bytes& out, uint32_t v) {
    PutBe16(out, v >> 16);
    PutBe16(out, v & 0xFFFF);
}

Bytes Chunk(const std::string& id, const Bytes& data) {
    Bytes out(id.begin(), id.end());
    PutBe32(out, static_cast<uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    if (data.size() & 1) out.push_back(0);
    return out;
}

Bytes Form(const std::vector<Bytes>& chunks) {
    Bytes body = {'I', 'L', 'B', 'M'};
    for (const Bytes& c : chunks) body.insert(body.end(), c.begin(), c.end());
    Bytes out = {'F', 'O', 'R', 'M'};
    PutBe32(out, static_cast<uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

Bytes Bmhd(uint32_t width, uint32_t height, uint8_t planes, uint8_t masking, uint8_t compression) {
    Bytes b;
    PutBe16(b, width);
    PutBe16(b, height);
    PutBe32(b, 0);
    b.insert(b.end(), {planes, masking, compression, 0});
    PutBe16(b, 0);
    b.insert(b.end(), {1, 1});
    PutBe16(b, width);
    PutBe16(b, height);
    return Chunk("BMHD", b);
}

Bytes Cmap(const std::vector<std::array<uint8_t, 3>>& rgb) {
    Bytes b;
    for (const auto& c : rgb) b.insert(b.end(), c.begin(), c.end());
    return Chunk("CMAP", b);
}

class ImgkitIffFixture : public testing::Test {
  protected:
    LoadResult Load(const Bytes& file) {
        WriteBytes(dir / "fixture.iff", file);
        return LoadPicture(dir / "fixture.iff");
    }
    TempDirectory dir;
};

// One plane, white at index 0 and black at 1: handed over as 1 bit with white as 1. The file's
// first row is 0xA5 0x80 (10 pixels in a 2-byte plane row), the second its inverse.
TEST_F(ImgkitIffFixture, BlackAndWhitePlaneBecomesOneBitWithWhiteSet) {
    Bytes file = Form(
        {Bmhd(10, 2, 1, 0, 0), Cmap({{255, 255, 255}, {0, 0, 0}}), Chunk("BODY", {0xA5, 0x80, 0x5A, 0x7F})});
    LoadResult load = Load(file);
    ASSERT_EQ(load.result, IMGLOW_OK);
    ASSERT_EQ(load.header.bitsPerPixel, 1);
    ASSERT_EQ(load.rows.size(), 2u);
    EXPECT_EQ(load.rows[0][0], 0x5A);
    EXPECT_EQ(load.rows[0][1] & 0xC0, 0x40);
    EXPECT_EQ(load.rows[1][0], 0xA5);
    EXPECT_EQ(load.rows[1][1] & 0xC0, 0x80);
}

// Two planes packed with ByteRun1, a repeat run spanning the end of plane 0 and the whole of
// plane 1, a -128 no-op, and a literal; a 3-byte odd chunk before the header is skipped by its pad.
TEST_F(ImgkitIffFixture, ByteRun1RunsAcrossPlaneRowsAndOddChunksAreSkipped) {
    // Row 0: plane 0 = FF FF, plane 1 = FF 00 -> pixels 0..7 index 3, 8..15 index 1.
    // Row 1: plane 0 = 00 00 (run of 4 zeros covers plane 0 and plane 1) -> index 0.
    Bytes body = {0xFF, 0xFF,        // repeat FF twice  (plane 0)
                  0x80,              // no-op
                  0x01, 0xFF, 0x00,  // literal FF 00  (plane 1)
                  0xFD, 0x00};       // repeat 00 four times (row 1, both planes)
    Bytes file =
        Form({Chunk("ANNO", {'a', 'b', 'c'}), Bmhd(16, 2, 2, 0, 1),
              Cmap({{10, 20, 30}, {40, 50, 60}, {70, 80, 90}, {100, 110, 120}}), Chunk("BODY", body)});
    LoadResult load = Load(file);
    ASSERT_EQ(load.result, IMGLOW_OK);
    ASSERT_EQ(load.header.bitsPerPixel, 4);
    EXPECT_EQ(load.palette[3].red, 100);
    EXPECT_EQ(load.palette[1].blue, 60);
    ASSERT_EQ(load.rows.size(), 2u);
    EXPECT_EQ(load.rows[0], Bytes({0x33, 0x33, 0x33, 0x33, 0x11, 0x11, 0x11, 0x11}));
    EXPECT_EQ(load.rows[1], Bytes(8, 0x00));
}

// 24 planes, red in planes 0-7 (low bit first), then green, then blue; an odd-length body padded.
TEST_F(ImgkitIffFixture, TwentyFourPlanesGiveBlueGreenRedRows) {
    // One row of 3 pixels: (r, g, b) = (1, 128, 255), (255, 0, 2), (0, 0, 0). A plane row is 2 bytes.
    const uint8_t red[3] = {1, 255, 0}, green[3] = {128, 0, 0}, blue[3] = {255, 2, 0};
    Bytes body;
    for (const uint8_t* channel : {red, green, blue})
        for (int bit = 0; bit < 8; ++bit) {
            uint8_t plane = 0;
            for (int x = 0; x < 3; ++x) plane |= static_cast<uint8_t>(((channel[x] >> bit) & 1) << (7 - x));
            body.insert(body.end(), {plane, 0});
        }
    body.push_back(0xEE);  // a stray odd byte after the rows
    LoadResult load = Load(Form({Bmhd(3, 1, 24, 0, 0), Chunk("BODY", body)}));
    ASSERT_EQ(load.result, IMGLOW_OK);
    ASSERT_EQ(load.header.bitsPerPixel, 24);
    EXPECT_EQ(load.rows.at(0), Bytes({255, 128, 1, 2, 0, 255, 0, 0, 0}));
}

// A mask plane after the colour planes is not part of the colour; without CMAP planes read as grey.
TEST_F(ImgkitIffFixture, MaskPlaneIsSkippedAndMissingColourMapGivesGrey) {
    Bytes body = {0xF0, 0x00, 0x0F, 0x00, 0xFF, 0xFF};  // plane 0, plane 1, mask
    LoadResult load = Load(Form({Bmhd(8, 1, 2, 1, 0), Chunk("BODY", body)}));
    ASSERT_EQ(load.result, IMGLOW_OK);
    ASSERT_EQ(load.header.bitsPerPixel, 4);
    EXPECT_EQ(load.rows.at(0), Bytes({0x11, 0x11, 0x22, 0x22}));
    EXPECT_EQ(load.palette[1].green, 85);
    EXPECT_EQ(load.palette[2].green, 170);
}

TEST_F(ImgkitIffFixture, DamagedOrOversizedFilesAreRefusedBeforeAnyCallback) {
    struct Case {
        const char* what;
        Bytes file;
        int32_t result;
    } cases[] = {
        {"body too short", Form({Bmhd(16, 2, 1, 0, 0), Chunk("BODY", {1, 2, 3})}),
         IMGLOW_ERROR_NOT_RECOGNISED},
        {"packed body ends in a run", Form({Bmhd(16, 1, 1, 0, 1), Chunk("BODY", {0x05, 1})}),
         IMGLOW_ERROR_NOT_RECOGNISED},
        {"no body", Form({Bmhd(16, 1, 1, 0, 0)}), IMGLOW_ERROR_NOT_RECOGNISED},
        {"zero width", Form({Bmhd(0, 1, 1, 0, 0), Chunk("BODY", {0, 0})}), IMGLOW_ERROR_NOT_RECOGNISED},
        {"12 planes", Form({Bmhd(1, 1, 12, 0, 0), Chunk("BODY", Bytes(24, 0))}), IMGLOW_ERROR_NOT_RECOGNISED},
        {"unknown compression", Form({Bmhd(1, 1, 1, 0, 2), Chunk("BODY", {0, 0})}),
         IMGLOW_ERROR_NOT_RECOGNISED},
        {"large picture, tiny body", Form({Bmhd(25000, 25000, 24, 0, 1), Chunk("BODY", {0x81, 0})}),
         IMGLOW_ERROR_NOT_RECOGNISED},
        {"huge picture, tiny body", Form({Bmhd(65535, 65535, 24, 0, 1), Chunk("BODY", {0x81, 0})}),
         IMGLOW_ERROR_NO_MEMORY},
    };
    for (Case& c : cases) {
        LoadResult load = Load(c.file);
        EXPECT_EQ(load.result, c.result) << c.what;
        EXPECT_EQ(load.headerCalls, 0) << c.what;
        EXPECT_TRUE(load.rows.empty()) << c.what;
    }
    Bytes chunkPastEnd = Form({Bmhd(16, 1, 1, 0, 0), Chunk("BODY", {0, 0})});
    chunkPastEnd[chunkPastEnd.size() - 3] = 0x40;  // BODY length 0x40 where 2 bytes follow
    EXPECT_EQ(Load(chunkPastEnd).result, IMGLOW_ERROR_NOT_RECOGNISED);
}

TEST(ImgkitByteRun1, UnpacksInPiecesAcrossRunsAndStopsAtTheEnd) {
    Bytes packed = {0x02, 'a', 'b', 'c', 0xFE, 'x', 0x80, 0x00, 'z'};  // "abc", "xxx", no-op, "z"
    imgkit::ByteRun1Reader reader(packed.data(), packed.size());
    Bytes out(7);
    ASSERT_TRUE(reader.Fill(out.data(), 2));
    ASSERT_TRUE(reader.Fill(out.data() + 2, 2));
    ASSERT_TRUE(reader.Fill(out.data() + 4, 3));
    EXPECT_EQ(std::string(out.begin(), out.end()), "abcxxxz");
    uint8_t more;
    EXPECT_FALSE(reader.Fill(&more, 1));
}

TEST(ImgkitByteRun1, PackedDataUnpacksToTheOriginal) {
    Bytes mixed;
    for (int i = 0; i < 300; ++i) mixed.push_back(static_cast<uint8_t>(i % 7 == 0 ? 9 : i / 40));
    const Bytes cases[] = {{}, {42}, Bytes(300, 7), {1, 2, 1, 2, 1, 2}, {5, 5, 6, 6, 6, 7}, mixed};
    for (const Bytes& original : cases) {
        Bytes packed;
        imgkit::PackByteRun1(original.data(), original.size(), packed);
        Bytes unpacked(original.size());
        imgkit::ByteRun1Reader reader(packed.data(), packed.size());
        ASSERT_TRUE(reader.Fill(unpacked.data(), unpacked.size()));
        EXPECT_EQ(unpacked, original);
        uint8_t extra;
        EXPECT_FALSE(reader.Fill(&extra, 1)) << "packed data longer than needed";
    }
    Bytes packed;
    imgkit::PackByteRun1(cases[2].data(), 300, packed);
    EXPECT_EQ(packed.size(), 6u);  // runs of 128, 128 and 44
}

}  // namespace
}  // namespace imgkit_test
