// RECALL.INI: the recent images in order, at most four, each path whole or not at all.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/prf/prf.h"
#include "shell/parameter_block.h"
#include "shell/program_profiles.h"
#include "shell_test_support.h"

namespace {

using shell::gRecentImageList;
using shell_test::ProgramFolderTest;

// Works on the global list of recent images and on a RECALL.INI in the test's own program folder,
// which can be written and read without the code under test.
class RecallIniTest : public ProgramFolderTest {
  protected:
    // Replaces the list from its first slot on. The paths are copied without a length check, so
    // each must fit its slot with the terminating zero; slots past the new count keep their old
    // text.
    void SetList(std::initializer_list<std::string> paths) {
        gRecentImageList.count = 0;
        for (const std::string& path : paths) {
            std::strcpy(gRecentImageList.paths[gRecentImageList.count++], path.c_str());
        }
    }

    // Stores exactly the characters of the string with no terminating zero, so a value may be
    // empty or hold a zero inside.
    void WriteRaw(const char* key, const std::string& value) {
        WriteProfileValue("RECALL.INI", "IMAGERECALL", key, value.data(),
                          static_cast<uint32_t>(value.size()));
    }

    // The size is the room in the buffer on the way in and the stored length on the way out. A key
    // that is absent gives size 0 and an empty string.
    std::string ReadRaw(const char* key, uint32_t* size) {
        platform::HINI ini = platform::OpenProfile(FilePath("RECALL.INI").c_str());
        char buffer[400] = {};
        *size = sizeof(buffer);
        if (!platform::QueryProfileData(ini, "IMAGERECALL", key, buffer, size)) *size = 0;
        platform::CloseProfile(ini);
        return std::string(buffer, *size);
    }
};

TEST_F(RecallIniTest, FourImagesSurviveInOrderWithTheirCount) {
    SetList({"/images/a.tif", "/images/b.bmp", "/images/c.jpg", "/images/d.pcx"});
    shell::WriteRecentImages();
    uint32_t size = 0;
    EXPECT_EQ(ReadRaw("RECALLIMAGE2", &size), "/images/b.bmp");
    EXPECT_EQ(size, 13u) << "stored without a terminating zero";
    // The count is one byte of value 4, not the digit "4".
    EXPECT_EQ(ReadRaw("IMAGESAVAILABLEFORRECALL", &size), std::string(1, '\4'));
    // With the count at zero, the four images expected below have to be counted by the read.
    SetList({});
    shell::ReadRecentImages();
    ASSERT_EQ(gRecentImageList.count, 4);
    EXPECT_STREQ(gRecentImageList.paths[0], "/images/a.tif");
    EXPECT_STREQ(gRecentImageList.paths[3], "/images/d.pcx");
}

TEST_F(RecallIniTest, ReadingStopsAtTheFirstMissingEntry) {
    // Entry 2 is left out, so the read must stop there and never reach entry 3.
    WriteRaw("RECALLIMAGE1", "/one.tif");
    WriteRaw("RECALLIMAGE3", "/three.tif");
    shell::ReadRecentImages();
    ASSERT_EQ(gRecentImageList.count, 1);
    EXPECT_STREQ(gRecentImageList.paths[0], "/one.tif");
}

TEST_F(RecallIniTest, LongestPathSurvivesAndLongerOnesAreRefusedNotCut) {
    // 259 characters, which with the terminating zero take 260 bytes.
    const std::string longest = "/" + std::string(258, 'p');
    SetList({longest});
    shell::WriteRecentImages();
    shell::ReadRecentImages();
    ASSERT_EQ(gRecentImageList.count, 1);
    EXPECT_EQ(std::string(gRecentImageList.paths[0]), longest);

    // Now 260 characters, one too many. Unlike a missing key, a refused value does not end the
    // read: entry 2 is still taken, and moves up to the first place.
    WriteRaw("RECALLIMAGE1", longest + "q");
    WriteRaw("RECALLIMAGE2", "/kept.tif");
    // The length 10 is given so that the zero in the middle becomes part of the value.
    WriteRaw("RECALLIMAGE3", std::string("/with\0zero", 10));
    WriteRaw("RECALLIMAGE4", "");
    shell::ReadRecentImages();
    ASSERT_EQ(gRecentImageList.count, 1);
    EXPECT_STREQ(gRecentImageList.paths[0], "/kept.tif");
}

TEST_F(RecallIniTest, WritesAtMostFourAndLeavesKeysPastTheCount) {
    // The two images written below leave this third key in place. The reader goes by the entries
    // it finds and not by the stored count of 2, hence the 3 below.
    WriteRaw("RECALLIMAGE3", "/older.tif");
    SetList({"/a.tif", "/b.tif"});
    shell::WriteRecentImages();
    uint32_t size = 0;
    EXPECT_EQ(ReadRaw("RECALLIMAGE3", &size), "/older.tif");
    EXPECT_EQ(ReadRaw("IMAGESAVAILABLEFORRECALL", &size), std::string(1, '\2'));
    shell::ReadRecentImages();
    EXPECT_EQ(gRecentImageList.count, 3) << "the entry left from an earlier run is read again";

    SetList({"/1", "/2", "/3", "/4"});
    // Far more than the four paths set. The writer must limit both the entries and the stored
    // count to four.
    gRecentImageList.count = 200;
    shell::WriteRecentImages();
    EXPECT_EQ(ReadRaw("IMAGESAVAILABLEFORRECALL", &size), std::string(1, '\4'));
    EXPECT_EQ(ReadRaw("RECALLIMAGE5", &size), "");
}

TEST_F(RecallIniTest, AbsentFileGivesAnEmptyList) {
    // The stale entry shows that the read empties the list even when there is no file.
    SetList({"/stale.tif"});
    shell::ReadRecentImages();
    EXPECT_EQ(gRecentImageList.count, 0);
}

TEST_F(RecallIniTest, ProgramFolderTooLongForAPathIsRefused) {
    char path[shell::kPathBufferBytes];
    // The folder with its trailing "/" and "RECALL.INI" make 259 characters.
    shell::SetProgramDirectory("/" + std::string(247, 'd'));
    EXPECT_TRUE(shell::BuildProgramFilePath("RECALL", ".INI", path));
    EXPECT_EQ(std::strlen(path), 259u);
    // One character more makes 260, which no longer fits with its zero; the builder then returns
    // false and leaves an empty string.
    shell::SetProgramDirectory("/" + std::string(248, 'd'));
    EXPECT_FALSE(shell::BuildProgramFilePath("RECALL", ".INI", path));
    EXPECT_STREQ(path, "");
    SetList({"/stale.tif"});
    shell::ReadRecentImages();
    EXPECT_EQ(gRecentImageList.count, 0);
    // With no path to be built, the write only has to return without harm.
    shell::WriteRecentImages();
}

}  // namespace
