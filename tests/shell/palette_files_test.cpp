// Palette files: 200 little-endian 0x00RRGGBB entries in 800 bytes, written through a replacement
// and read back only when sound.
#include "shell/palette_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/parameter_block.h"
#include "tests/support/temp_folder.h"

namespace shell {
namespace {

// Fixture with a folder of its own and a full set of 200 colours; the tests compare what comes
// back from disk with these.
class PaletteFilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.made());
        // The three channels step by 1, 3 and 5 per entry, so swapped channels or shifted entries
        // show. Entry 199 is 0xC958E3, still within 24 bits.
        for (int i = 0; i < kPaletteEntries; ++i) colors_[i] = static_cast<uint32_t>(i * 0x010305) & 0xFFFFFF;
    }

    std::string Path(const char* name) const { return folder_ / name; }

    testsupport::TempFolder folder_;
    uint32_t colors_[kPaletteEntries];
};

TEST_F(PaletteFilesTest, ASavedPaletteLoadsBackAndSavesByteForByte) {
    colors_[1] = 0xFF123456;  // only the low 24 bits are stored
    ASSERT_TRUE(WritePaletteFile(Path("a.pal"), colors_));
    const std::vector<uint8_t> bytes = testsupport::ReadFileBytes(Path("a.pal"));
    ASSERT_EQ(bytes.size(), kPaletteFileBytes);
    // Entry 1 takes bytes 4 to 7: 0x123456 is stored low byte first, and the top byte 0xFF given
    // above is stored as 0.
    EXPECT_EQ((std::vector<uint8_t>(bytes.begin() + 4, bytes.begin() + 8)),
              (std::vector<uint8_t>{0x56, 0x34, 0x12, 0}));
    uint32_t read[kPaletteEntries] = {};
    ASSERT_EQ(ReadPaletteFile(Path("a.pal"), read), PaletteFileResult::Read);
    EXPECT_EQ(read[1], 0x123456u);
    EXPECT_EQ(read[199], colors_[199]);
    ASSERT_TRUE(WritePaletteFile(Path("b.pal"), read));
    EXPECT_EQ(testsupport::ReadFileBytes(Path("b.pal")), bytes);
}

// A file of any other length, or with a top byte set, changes nothing.
TEST_F(PaletteFilesTest, ADamagedOrMissingFileLeavesTheColoursAlone) {
    // Every fourth byte is the top byte of an entry, so clearing those makes 200 valid entries of
    // 0x070707.
    std::vector<uint8_t> sound(kPaletteFileBytes, 7);
    for (size_t i = 3; i < sound.size(); i += 4) sound[i] = 0;
    std::vector<uint8_t> marked = sound;
    // Byte 483, the top byte of entry 120: the length stays right, so only a check of each entry
    // can find it.
    marked[4 * 120 + 3] = 1;
    // An empty file, one of 799 bytes, the marked one of 800 and one of 801.
    const std::vector<std::vector<uint8_t>> damaged = {
        {},
        std::vector<uint8_t>(sound.begin(), sound.end() - 1),
        marked,
        [&] {
            std::vector<uint8_t> longer = sound;
            longer.push_back(0);
            return longer;
        }(),
    };
    for (const std::vector<uint8_t>& file : damaged) {
        testsupport::WriteFileBytes(Path("d.pal"), file);
        uint32_t read[kPaletteEntries] = {};
        // A known colour that must still be there after the refusal.
        read[0] = 0xABCDEF;
        EXPECT_EQ(ReadPaletteFile(Path("d.pal"), read), PaletteFileResult::Damaged) << file.size();
        EXPECT_EQ(read[0], 0xABCDEFu);
    }
    uint32_t read[kPaletteEntries] = {};
    EXPECT_EQ(ReadPaletteFile(Path("none.pal"), read), PaletteFileResult::Unreadable);
    // The folder itself exists but cannot be read as a file, which counts as unreadable and not as
    // damaged.
    EXPECT_EQ(ReadPaletteFile(folder_.path(), read), PaletteFileResult::Unreadable);
}

}  // namespace
}  // namespace shell
