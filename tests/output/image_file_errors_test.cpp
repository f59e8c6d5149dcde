// Files that are no images, cannot be opened or cannot be written: each gives its code, makes no
// canvas, and a failed save leaves the old file as it was. A damaged file gives its code after the
// rows that could be read.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "image_file_fixture.h"
#include "output/image_files.h"

namespace output_test {
namespace {

using namespace platform;

class ImageFileErrors : public ImageFileTest {
  protected:
    // A small picture saved as a BMP file.
    std::string SavedBmp(const std::string& name) {
        MakeCanvas(32, 16);
        for (int32_t y = 0; y < 16; ++y)
            WriteRow(y, std::vector<uint8_t>(32 * 3, static_cast<uint8_t>(y * 9)));
        const std::string path = folder / name;
        EXPECT_EQ(Save(path, IMGLOW_SAVE_BMP), 0);
        return path;
    }
    static void PutLe32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
    }
    TempFolder folder;
};

TEST_F(ImageFileErrors, BadFilesGiveTheirCodesBeforeAnyCanvasIsMade) {
    const std::string bmp = SavedBmp("good.bmp");
    std::vector<uint8_t> bytes = ReadFileBytes(bmp);
    WriteFileBytes(folder / "empty.bmp", {});
    WriteFileBytes(folder / "text.bmp", std::vector<uint8_t>(300, 'x'));
    WriteFileBytes(folder / "truncated.bmp", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 60));
    std::vector<uint8_t> huge = bytes;
    PutLe32(huge, 18, 1000000);  // width and height of a million pixels each
    PutLe32(huge, 22, 1000000);
    WriteFileBytes(folder / "huge.bmp", huge);
    std::filesystem::create_directory(folder / "folder.bmp");
    struct Case {
        const char* name;
        int32_t result;
    } cases[] = {
        {"empty.bmp", output::kImageNotRecognised},     {"text.bmp", output::kImageNotRecognised},
        {"truncated.bmp", output::kImageNotRecognised}, {"huge.bmp", output::kImageNotRecognised},
        {"folder.bmp", output::kImageCannotOpen},       {"missing.bmp", output::kImageCannotOpen},
    };
    for (const Case& c : cases) {
        record = shell::ImageFileRecord{};
        record.operationBlock = block.get();
        record.canvas = &canvas;
        int fd = 0;
        record.stopFlag = output::kReadHeaderOnly;
        EXPECT_EQ(output::ReadImageFile((folder / c.name).c_str(), &record, &fd), c.result) << c.name;
        EXPECT_EQ(fd, -1) << c.name;
        EXPECT_EQ(record.widthText[0], '\0') << c.name;  // no size for a canvas
    }
}

TEST_F(ImageFileErrors, UnreadableFileCannotBeOpened) {
    const std::string path = SavedBmp("locked.bmp");
    chmod(path.c_str(), 0);
    if (access(path.c_str(), R_OK) == 0) GTEST_SKIP() << "this user reads every file";
    EXPECT_EQ(ReadHeader(path), output::kImageCannotOpen);
}

// The type comes from the contents, whatever the name says.
TEST_F(ImageFileErrors, WrongExtensionStillLoadsByContents) {
    const std::string bmp = SavedBmp("picture.bmp");
    std::filesystem::rename(bmp, folder / "picture.jpg");
    const std::vector<uint8_t> top = Row(15);
    ASSERT_EQ(Load(folder / "picture.jpg"), 0);
    EXPECT_STREQ(record.formatDescription, "BMP - Bit Map image file format");
    EXPECT_EQ(Row(15).size(), 101u * 3);
    EXPECT_TRUE(std::equal(top.begin(), top.end(), Row(15).begin()));
}

// A JPEG cut short is read whole (its decoder makes up the missing part) and reported damaged: the
// rows before the cut as in the whole file, the rest made up, none left white.
TEST_F(ImageFileErrors, ADamagedJpegIsReadAsFarAsItCanBeAndReportedDamaged) {
    MakeCanvas(120, 110);
    for (int32_t y = 0; y < 110; ++y) {
        std::vector<uint8_t> row(120 * 3);
        for (size_t i = 0; i < row.size(); ++i) row[i] = static_cast<uint8_t>(i / 3 + y + (i % 3) * 40);
        WriteRow(y, row);
    }
    ASSERT_EQ(Save(folder / "whole.jpg", IMGLOW_SAVE_JPEG), 0);
    const std::vector<uint8_t> bytes = ReadFileBytes(folder / "whole.jpg");
    WriteFileBytes(folder / "cut.jpg", std::vector<uint8_t>(bytes.begin(), bytes.begin() + bytes.size() / 2));
    ASSERT_EQ(Load(folder / "whole.jpg"), 0);
    const std::vector<uint8_t> top = Row(109);
    EXPECT_EQ(Load(folder / "cut.jpg"), output::kImageDamaged);
    EXPECT_EQ(canvas.width, 120);
    EXPECT_EQ(canvas.height, 110);
    EXPECT_EQ(Row(109), top);
    EXPECT_NE(Row(0), std::vector<uint8_t>(120 * 3, 255)) << "the bottom row was stored";
}

class SaveFailures : public ImageFileErrors {
  protected:
    // The names in the folder, to see that no temporary file is left behind.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(folder / "")))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(SaveFailures, AFailedSaveKeepsTheOldFileAndLeavesNothingBeside) {
    const std::string path = SavedBmp("old.bmp");
    const std::vector<uint8_t> old = ReadFileBytes(path);
    EXPECT_NE(Save(path, IMGLOW_TYPE_PHOTO_CD), 0);  // a format the kit does not write
    EXPECT_EQ(ReadFileBytes(path), old);
    EXPECT_EQ(Names(), std::vector<std::string>{"old.bmp"});
}

TEST_F(SaveFailures, ATargetThatCannotBeCreatedGivesMinusSix) {
    MakeCanvas(8, 8);
    EXPECT_EQ(Save(folder / "no-such-folder/picture.bmp", IMGLOW_SAVE_BMP), output::kImageCannotOpen);
    std::filesystem::create_directory(folder / "taken.bmp");
    EXPECT_EQ(Save(folder / "taken.bmp", IMGLOW_SAVE_BMP), output::kImageCannotOpen);
    EXPECT_TRUE(std::filesystem::is_directory(folder / "taken.bmp"));
}

TEST_F(SaveFailures, ASuccessfulSaveReplacesTheOldFileKeepingItsPermissions) {
    const std::string path = SavedBmp("picture.bmp");
    chmod(path.c_str(), 0640);
    MakeCanvas(8, 8);
    ASSERT_EQ(Save(path, IMGLOW_SAVE_TIFF), 0);
    EXPECT_STREQ(record.path, path.c_str());
    ASSERT_EQ(ReadHeader(path), 0);
    EXPECT_STREQ(record.formatDescription, "TIF - Tagged image file format");
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(Names(), std::vector<std::string>{"picture.bmp"});
}

}  // namespace
}  // namespace output_test
