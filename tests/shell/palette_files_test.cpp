// Palette files: 200 little-endian 0x00RRGGBB entries in 800 bytes, written through a replacement
// and read back only when sound.
#include "shell/palette_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "shell/parameter_block.h"

namespace shell {
namespace {

namespace fs = std::filesystem;

class PaletteFilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/tn-palette-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        for (int i = 0; i < kPaletteEntries; ++i) colors_[i] = static_cast<uint32_t>(i * 0x010305) & 0xFFFFFF;
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string Path(const char* name) const { return folder_ + "/" + name; }
    static std::vector<uint8_t> Bytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    std::string folder_;
    uint32_t colors_[kPaletteEntries];
};

TEST_F(PaletteFilesTest, ASavedPaletteLoadsBackAndSavesByteForByte) {
    colors_[1] = 0xFF123456;  // only the low 24 bits are stored
    ASSERT_TRUE(WritePaletteFile(Path("a.pal"), colors_));
    const std::vector<uint8_t> bytes = Bytes(Path("a.pal"));
    ASSERT_EQ(bytes.size(), kPaletteFileBytes);
    EXPECT_EQ((std::vector<uint8_t>(bytes.begin() + 4, bytes.begin() + 8)),
              (std::vector<uint8_t>{0x56, 0x34, 0x12, 0}));
    uint32_t read[kPaletteEntries] = {};
    ASSERT_EQ(ReadPaletteFile(Path("a.pal"), read), PaletteFileResult::Read);
    EXPECT_EQ(read[1], 0x123456u);
    EXPECT_EQ(read[199], colors_[199]);
    ASSERT_TRUE(WritePaletteFile(Path("b.pal"), read));
    EXPECT_EQ(Bytes(Path("b.pal")), bytes);
}

// A file of any other length, or with a top byte set, changes nothing.
TEST_F(PaletteFilesTest, ADamagedOrMissingFileLeavesTheColoursAlone) {
    std::vector<uint8_t> sound(kPaletteFileBytes, 7);
    for (size_t i = 3; i < sound.size(); i += 4) sound[i] = 0;
    std::vector<uint8_t> marked = sound;
    marked[4 * 120 + 3] = 1;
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
        Write(Path("d.pal"), file);
        uint32_t read[kPaletteEntries] = {};
        read[0] = 0xABCDEF;
        EXPECT_EQ(ReadPaletteFile(Path("d.pal"), read), PaletteFileResult::Damaged) << file.size();
        EXPECT_EQ(read[0], 0xABCDEFu);
    }
    uint32_t read[kPaletteEntries] = {};
    EXPECT_EQ(ReadPaletteFile(Path("none.pal"), read), PaletteFileResult::Unreadable);
    EXPECT_EQ(ReadPaletteFile(folder_, read), PaletteFileResult::Unreadable);
}

}  // namespace
}  // namespace shell
