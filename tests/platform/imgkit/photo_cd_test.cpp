// Photo CD: the size index picks the resolution, and a turned file still comes as it is stored,
// with its turn reported by IMGLOW_get_image_orientation.
#include <gtest/gtest.h>

#include "kit_test_support.h"

namespace imgkit_test {
namespace {

using namespace platform;

// Makes a fresh 768 by 512 Photo CD file with GraphicsMagick for each test, in a directory that
// goes away with the fixture.
class ImgkitPhotoCd : public testing::Test {
  protected:
    void SetUp() override {
        // Skipping in SetUp also keeps the test body from running, so a machine without gm reports
        // a skip, not a failure.
        if (!HaveCommand("gm")) GTEST_SKIP() << "gm is not installed";
        // A picture that is not symmetric, so a turn shows.
        ASSERT_EQ(
            RunCommand("gm convert -size 768x512 gradient:red-blue -fill white -draw 'rectangle 0,0 200,100' "
                       "'PCD:" +
                       stored.string() + "'"),
            0);
    }
    // The file with its rotation field (byte 0xE02, low two bits) set.
    std::filesystem::path Turned(uint8_t field) {
        std::vector<uint8_t> bytes = ReadBytes(stored);
        // The whole byte is replaced, so its upper six bits become zero. A file too short to hold
        // the field throws here.
        bytes.at(0xE02) = field;
        auto path = dir / ("turned" + std::to_string(field) + ".pcd");
        WriteBytes(path, bytes);
        return path;
    }
    TempDirectory dir;
    // Must stay below dir: members are initialised in the order they are declared, and this one is
    // built from dir.
    std::filesystem::path stored = dir / "stored.pcd";
};

TEST_F(ImgkitPhotoCd, SizeIndexPicksTheResolution) {
    EXPECT_EQ(FileTypeOf(stored), IMGLOW_TYPE_PHOTO_CD);
    struct Case {
        int32_t index, width, height;
    } cases[] = {{0, 768, 512}, {1, 384, 256}, {2, 192, 128}};
    // Each step of the index halves both sides, from 768 by 512 down to 192 by 128.
    for (const Case& c : cases) {
        LoadResult load = LoadPicture(stored, c.index);
        ASSERT_EQ(load.result, IMGLOW_OK) << c.index;
        EXPECT_EQ(load.header.width, c.width) << c.index;
        EXPECT_EQ(load.header.height, c.height) << c.index;
        EXPECT_EQ(load.header.bitsPerPixel, 24);
        EXPECT_EQ(static_cast<int32_t>(load.rows.size()), c.height);
    }
}

TEST_F(ImgkitPhotoCd, TurnedFilesReportTheirTurnAndComeAsStored) {
    EXPECT_EQ(IMGLOW_get_image_orientation(stored.c_str()), 0);
    LoadResult asStored = LoadPicture(stored, 2);
    ASSERT_EQ(asStored.result, IMGLOW_OK);
    // Fields 1 and 3 are quarter turns in opposite directions. Field 2 is expected to report 0,
    // the same as the unturned file.
    struct Case {
        uint8_t field;
        int32_t degrees;
    } cases[] = {{1, 270}, {3, 90}, {2, 0}};
    for (const Case& c : cases) {
        auto path = Turned(c.field);
        EXPECT_EQ(IMGLOW_get_image_orientation(path.c_str()), c.degrees) << int(c.field);
        LoadResult load = LoadPicture(path, 2);
        ASSERT_EQ(load.result, IMGLOW_OK);
        // Width and height are not swapped, even for the quarter turns, and the rows must equal
        // those of the unturned file.
        EXPECT_EQ(load.header.width, 192);
        EXPECT_EQ(load.header.height, 128);
        EXPECT_EQ(load.rows, asStored.rows) << int(c.field);
    }
}

TEST(ImgkitPhotoCdOrientation, IsZeroForOtherAndMissingFiles) {
    TempDirectory dir;
    // 100 bytes end well before offset 0xE02. The filler 3 would mean 90 degrees as a rotation
    // field, so a value taken from the wrong place would show.
    WriteBytes(dir / "short", std::vector<uint8_t>(100, 3));
    EXPECT_EQ(IMGLOW_get_image_orientation((dir / "short").c_str()), 0);
    EXPECT_EQ(IMGLOW_get_image_orientation((dir / "missing").c_str()), 0);
    EXPECT_EQ(IMGLOW_get_image_orientation(dir.path().c_str()), 0);
    EXPECT_EQ(IMGLOW_get_image_orientation(nullptr), 0);
}

}  // namespace
}  // namespace imgkit_test
