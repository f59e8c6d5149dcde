// Saving: the rows asked for, arguments refused before any row is asked for, write failures, and
// the bytes every kind of destination gets.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>

#include "kit_test_support.h"

namespace imgkit_test {
namespace {

using namespace platform;

// Passed to the save as userData, so a test can see afterwards which rows were asked for and in
// what order. Rows count from 0, so the default stopAtRow of -1 matches none of them.
struct RowSource {
    std::vector<int32_t> asked;
    int stopAtRow = -1;
};

int32_t GreyRow(void* userData, uint8_t* buffer, int32_t kitRow) {
    auto& source = *static_cast<RowSource*>(userData);
    source.asked.push_back(kitRow);
    // Fills 12 bytes, one row of a 4-pixel 24-bit picture, with a grey that names the row: row 5
    // becomes 50. In a wider picture the bytes after the twelfth would not be set here.
    std::memset(buffer, kitRow * 10, 3 * 4);
    // The row is recorded and filled before the stop is signalled, so the stopping row counts as
    // asked for.
    return kitRow == source.stopAtRow ? -1 : 0;
}

ImageKitHeader TrueColorHeader(int32_t width, int32_t height) {
    ImageKitHeader header{};
    header.headerSize = 40;
    header.width = width;
    header.height = height;
    header.planes = 1;
    header.bitsPerPixel = 24;
    return header;
}

class ImgkitSave : public testing::Test {
  protected:
    // Flags given by a caller replace the default set instead of adding to it, so O_CREAT has to
    // be repeated where the file may be missing, and old contents survive unless O_TRUNC is named.
    // The caller closes the descriptor.
    int OpenNew(const char* name, int flags = O_RDWR | O_CREAT | O_TRUNC) {
        return open((dir / name).c_str(), flags | O_CLOEXEC, 0644);
    }
    TempDirectory dir;
};

TEST_F(ImgkitSave, AsksForEveryRowOnceFromTheTop) {
    ImageKitHeader header = TrueColorHeader(4, 6);
    RowSource source;
    int fd = OpenNew("rows.bmp");
    EXPECT_EQ(IMGLOW_save_bitmap(fd, &header, IMGLOW_SAVE_BMP, GreyRow, &source), IMGLOW_OK);
    close(fd);
    // Comparing the whole list catches a skipped, repeated or out-of-order row at once.
    EXPECT_EQ(source.asked, (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
    LoadResult load = LoadPicture(dir / "rows.bmp");
    ASSERT_EQ(load.rows.size(), 6u);
    EXPECT_EQ(load.rows[5][0], 50);  // kit row 5 is the bottom row
}

// Stopping at row 2 leaves three entries, for rows 0, 1 and 2. The file staying at 0 bytes means
// no output may reach the descriptor while the callback can still stop the save.
TEST_F(ImgkitSave, RowCallbackStopWritesNothing) {
    ImageKitHeader header = TrueColorHeader(4, 6);
    RowSource source;
    source.stopAtRow = 2;
    int fd = OpenNew("stopped.tif");
    EXPECT_EQ(IMGLOW_save_bitmap(fd, &header, IMGLOW_SAVE_TIFF, GreyRow, &source), IMGLOW_STOPPED);
    close(fd);
    EXPECT_EQ(source.asked.size(), 3u);
    EXPECT_EQ(std::filesystem::file_size(dir / "stopped.tif"), 0u);
}

TEST_F(ImgkitSave, BadArgumentsAreRefusedBeforeAnyRow) {
    // Hands back a changed copy of the good header, so a refusal can only come from the change
    // made.
    auto with = [](auto change) {
        ImageKitHeader header = TrueColorHeader(4, 6);
        change(header);
        return header;
    };
    struct Case {
        const char* what;
        ImageKitHeader header;
        // The last four cases keep the good header and vary only this code. In the size case above
        // them, 30000 x 30000 x 3 gives 2,700,000,000 bytes, over the 2,147,483,648 of 2^31.
        int32_t code;
    } cases[] = {
        {"header size 12", with([](ImageKitHeader& h) { h.headerSize = 12; }), IMGLOW_SAVE_BMP},
        {"16 bits", with([](ImageKitHeader& h) { h.bitsPerPixel = 16; }), IMGLOW_SAVE_BMP},
        {"4 bits", with([](ImageKitHeader& h) { h.bitsPerPixel = 4; }), IMGLOW_SAVE_BMP},
        {"zero width", with([](ImageKitHeader& h) { h.width = 0; }), IMGLOW_SAVE_BMP},
        {"negative height", with([](ImageKitHeader& h) { h.height = -6; }), IMGLOW_SAVE_BMP},
        {"too wide", with([](ImageKitHeader& h) { h.width = 200000; }), IMGLOW_SAVE_BMP},
        {"over 2^31 bytes", with([](ImageKitHeader& h) { h.width = h.height = 30000; }), IMGLOW_SAVE_BMP},
        {"Photo CD", TrueColorHeader(4, 6), 39},
        {"EPS", TrueColorHeader(4, 6), 14},
        {"CMYK TIFF", TrueColorHeader(4, 6), 1000},
        {"unknown code", TrueColorHeader(4, 6), 7},
    };
    // One descriptor serves all the cases, so the single size check at the end covers every
    // refusal.
    int fd = OpenNew("refused");
    for (Case& c : cases) {
        RowSource source;
        EXPECT_EQ(IMGLOW_save_bitmap(fd, &c.header, c.code, GreyRow, &source), IMGLOW_ERROR_INVALID)
            << c.what;
        EXPECT_TRUE(source.asked.empty()) << c.what;
    }
    ImageKitHeader header = TrueColorHeader(4, 6);
    EXPECT_EQ(IMGLOW_save_bitmap(fd, nullptr, IMGLOW_SAVE_BMP, GreyRow, nullptr), IMGLOW_ERROR_INVALID);
    EXPECT_EQ(IMGLOW_save_bitmap(fd, &header, IMGLOW_SAVE_BMP, nullptr, nullptr), IMGLOW_ERROR_INVALID);
    close(fd);
    EXPECT_EQ(std::filesystem::file_size(dir / "refused"), 0u);
}

TEST_F(ImgkitSave, WriteFailuresAreReported) {
    ImageKitHeader header = TrueColorHeader(4, 6);
    RowSource source;
    int readOnly = OpenNew("read-only", O_RDONLY | O_CREAT);
    EXPECT_EQ(IMGLOW_save_bitmap(readOnly, &header, IMGLOW_SAVE_BMP, GreyRow, &source), IMGLOW_ERROR_WRITE);
    // This check has to follow the first save directly: the later saves share the same source and
    // may add to its list.
    EXPECT_TRUE(source.asked.empty());
    close(readOnly);
    // A descriptor that is not open is reported as a write failure, not as a bad argument.
    EXPECT_EQ(IMGLOW_save_bitmap(-1, &header, IMGLOW_SAVE_BMP, GreyRow, &source), IMGLOW_ERROR_WRITE);

    // On Linux /dev/full opens normally and fails writes with "no space left"; a system without it
    // skips this part.
    int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
    if (full >= 0) {
        EXPECT_EQ(IMGLOW_save_bitmap(full, &header, IMGLOW_SAVE_BMP, GreyRow, &source), IMGLOW_ERROR_WRITE);
        close(full);
    }
    ImageKitHeader wide = TrueColorHeader(70000, 1);  // wider than an IFF header can say
    int fd = OpenNew("wide.iff");
    // 70000 is above 65535, the most a 16-bit width can hold. The limit belongs to the format, so
    // the result is a write error and not the invalid-argument code that a width of 200000 gets.
    EXPECT_EQ(IMGLOW_save_bitmap(fd, &wide, IMGLOW_SAVE_IFF, GreyRow, &source), IMGLOW_ERROR_WRITE);
    close(fd);
}

// A save over a longer old file that was opened without truncation leaves only the new file.
TEST_F(ImgkitSave, CutsALongerOldFile) {
    WriteBytes(dir / "old.tga", std::vector<uint8_t>(10000, 0xAB));
    ImageKitHeader header = TrueColorHeader(4, 6);
    RowSource source;
    int fd = OpenNew("old.tga", O_RDWR);
    ASSERT_EQ(IMGLOW_save_bitmap(fd, &header, IMGLOW_SAVE_TGA, GreyRow, &source), IMGLOW_OK);
    close(fd);
    // The pixels take 4 x 6 x 3 = 72 bytes, so 200 leaves room for headers, while an uncut file
    // would still have 10000.
    EXPECT_LT(std::filesystem::file_size(dir / "old.tga"), 200u);
    LoadResult load = LoadPicture(dir / "old.tga");
    EXPECT_EQ(load.result, IMGLOW_OK);
    EXPECT_EQ(load.rows.size(), 6u);
}

// The encoder writes a regular file from its start itself; for a pipe, a file written after bytes of
// the caller's or one opened for appending, the kit copies what the encoder wrote. Every destination gets the
// same bytes, and the file position ends after them.
TEST_F(ImgkitSave, EveryDestinationGetsTheSameBytes) {
    // The odd width makes rows of 111 bytes, so a format that pads its rows, such as BMP, has
    // padding to write.
    const TestPicture picture = MakeTrueColorPicture(37, 23);
    const std::vector<uint8_t> prefix = {'t', 'n', 0, 1};
    // Saves into the named file after its first `skip` bytes; the file position must end after the save.
    auto saveInto = [&](const char* name, int32_t code, size_t skip, int flags = 0) {
        int fd = OpenNew(name, O_RDWR | O_CREAT | flags);
        // With O_APPEND each write goes to the end of the file whatever position is set here,
        // which is why the append case can pass 0.
        EXPECT_EQ(lseek(fd, static_cast<off_t>(skip), SEEK_SET), static_cast<off_t>(skip));
        EXPECT_EQ(SavePictureTo(fd, picture, code), IMGLOW_OK);
        const off_t end = lseek(fd, 0, SEEK_CUR);
        close(fd);
        std::vector<uint8_t> bytes = ReadBytes(dir / name);
        // Holds only if the old tail was cut as well as the position moved.
        EXPECT_EQ(end, static_cast<off_t>(bytes.size()));
        return bytes;
    };
    for (int32_t code : {IMGLOW_SAVE_TIFF, IMGLOW_SAVE_TIFF_LZW, IMGLOW_SAVE_BMP, IMGLOW_SAVE_PICT}) {
        SCOPED_TRACE(code);
        WriteBytes(dir / "whole", std::vector<uint8_t>(100000, 0xAB));  // an old, longer file
        const std::vector<uint8_t> whole = saveInto("whole", code, 0);
        ASSERT_FALSE(whole.empty());
        EXPECT_EQ(saveInto("whole", code, 0), whole);

        WriteBytes(dir / "after", prefix);
        std::vector<uint8_t> expected = prefix;
        expected.insert(expected.end(), whole.begin(), whole.end());
        // Equal bytes after the 4-byte prefix mean that offsets stored in the picture count from
        // its own start, not from the start of the file.
        EXPECT_EQ(saveInto("after", code, prefix.size()), expected);
        WriteBytes(dir / "appended", prefix);
        EXPECT_EQ(saveInto("appended", code, 0, O_APPEND), expected);

        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        ASSERT_LT(whole.size(), 65536u);  // fits the pipe's buffer, so no reader needs to run meanwhile
        EXPECT_EQ(SavePictureTo(ends[1], picture, code), IMGLOW_OK);
        // The write end has to be closed before reading, or the loop would wait for more data
        // instead of seeing the end.
        close(ends[1]);
        // One spare byte lets output that is too long show up as a different size.
        std::vector<uint8_t> piped(whole.size() + 1);
        ssize_t got = 0, n = 0;
        while ((n = read(ends[0], piped.data() + got, piped.size() - static_cast<size_t>(got))) > 0) got += n;
        close(ends[0]);
        piped.resize(static_cast<size_t>(got));
        EXPECT_EQ(piped, whole);
    }
}

}  // namespace
}  // namespace imgkit_test
