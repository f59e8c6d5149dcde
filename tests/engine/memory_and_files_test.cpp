/*
 * Exercises thin wrappers over memory, text, number and file calls, checking return values and the
 * bytes left behind. The memory and text tests stand alone. The file tests share a fixture that
 * makes a private temporary folder, and within a test the steps build on one another: a file is
 * created, reopened with other flags and finally emptied. Failures are reported as -1 by the file
 * calls, so handles are compared with that or with 0 and above.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "engine/file_handles.h"
#include "engine/memory.h"

namespace {

TEST(MemoryWrappers, FreeClearsThePointerAndAcceptsNull) {
    auto* block = static_cast<uint8_t*>(engine::AllocateZeroedMemory(16));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block[15], 0);
    engine::FreeMemory(&block);
    EXPECT_EQ(block, nullptr);
    // The first call set the pointer to null, so a second one must be harmless and not free the
    // block twice.
    engine::FreeMemory(&block);
    EXPECT_EQ(block, nullptr);
}

TEST(MemoryWrappers, CopyTakesTheSourceFirst) {
    const uint8_t source[3] = {1, 2, 3};
    uint8_t destination[3] = {9, 9, 9};
    // Source comes before destination, the reverse of memcpy. A count of 0 must leave the
    // destination at 9.
    engine::CopyMemoryBytes(source, destination, 0);
    EXPECT_EQ(destination[0], 9);
    engine::CopyMemoryBytes(source, destination, 2);
    EXPECT_EQ(destination[1], 2);
    EXPECT_EQ(destination[2], 9);
    // The value comes before the count: swapped, this would write 3 into seven bytes of a
    // three-byte array.
    engine::FillMemoryBytes(destination, 7, 3);
    EXPECT_EQ(destination[2], 7);
}

TEST(MemoryWrappers, NumbersAndText) {
    // Room for the longest case of a 32-bit value: 32 binary digits, a sign and the terminator.
    char text[34];
    const struct {
        int32_t value;
        int radix;
        // The smallest int is written as a subtraction because 2147483648 does not fit an int. It
        // also has no positive counterpart, so a conversion that simply negates it would overflow.
        const char* expected;
    } cases[] = {{0, 10, "0"}, {-2147483647 - 1, 10, "-2147483648"}, {255, 16, "ff"}, {5, 2, "101"}};
    for (const auto& c : cases) {
        engine::ConvertIntegerToText(c.value, text, c.radix);
        EXPECT_STREQ(text, c.expected);
    }
    // Rounds down and not towards zero: a plain cast would turn -0.5 into 0.
    EXPECT_EQ(engine::FloorToInteger(-0.5), -1);
    EXPECT_EQ(engine::FloorToInteger(2.999), 2);
    EXPECT_EQ(engine::ComputeSquareRoot(6.25), 2.5);
    engine::CopyString(text, "abc");
    EXPECT_STREQ(text, "abc");
}

class FileWrappers : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/tn_engine_files_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        path = folder + "/file.bin";
    }
    void TearDown() override {
        // The file goes first, since rmdir removes only an empty folder.
        std::remove(path.c_str());
        rmdir(folder.c_str());
    }
    std::string folder, path;
};

// The flag values build on each other. 72 opens an existing file, adding 256 gives 328, which also
// creates a missing one, and adding 16 more gives 344, which empties what is there.
TEST_F(FileWrappers, ProgramFlagCombinationsBehaveAsTheProgramExpects) {
    EXPECT_EQ(engine::OpenFileHandle(path.c_str(), 72, 0), -1);  // open existing: missing
    EXPECT_EQ(engine::OpenFileHandle(path.c_str(), 68, 0), -1);

    int handle = engine::OpenFileHandle(path.c_str(), 328, 0);  // create, read-write
    ASSERT_GE(handle, 0);
    EXPECT_EQ(engine::WriteFileHandle(handle, "abcdef", 6), 6);
    EXPECT_EQ(engine::SeekFileHandle(handle, 1, 0), 1);
    // Zeroed so that the 5 bytes read from offset 1 end in a terminator for the string comparison.
    char bytes[8] = {};
    EXPECT_EQ(engine::ReadFileHandle(handle, bytes, 8), 5);  // fewer at the end of the file
    EXPECT_STREQ(bytes, "bcdef");
    // The last argument picks the origin: 0 the start, 1 the current position, 2 the end. Two back
    // from the end of 6 bytes is 4.
    EXPECT_EQ(engine::SeekFileHandle(handle, -2, 2), 4);
    EXPECT_EQ(engine::CloseFileHandle(handle), 0);
    struct stat status {};
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0600, 0600u);  // readable and writable whatever the permission

    handle = engine::OpenFileHandle(path.c_str(), 328, 0);  // create on an existing file keeps it
    EXPECT_EQ(engine::SeekFileHandle(handle, 0, 2), 6);
    engine::CloseFileHandle(handle);

    handle = engine::OpenFileHandle(path.c_str(), 68, 0);  // read-only
    EXPECT_EQ(engine::ReadFileHandle(handle, bytes, 3), 3);
    EXPECT_EQ(engine::WriteFileHandle(handle, "x", 1), -1);
    engine::CloseFileHandle(handle);

    handle = engine::OpenFileHandle(path.c_str(), 72, 0);  // read-write on the existing file
    EXPECT_EQ(engine::WriteFileHandle(handle, "Z", 1), 1);
    engine::CloseFileHandle(handle);

    handle = engine::OpenFileHandle(path.c_str(), 344, 0);  // replace: truncated to 0
    EXPECT_EQ(engine::SeekFileHandle(handle, 0, 2), 0);
    engine::CloseFileHandle(handle);
}

TEST_F(FileWrappers, AppendExclusiveWriteOnlyAndBackslashPaths) {
    EXPECT_EQ(engine::OpenFileHandle(path.c_str(), 256 | 2 | 32, 0) >= 0, true);  // exclusive create
    EXPECT_EQ(engine::OpenFileHandle(path.c_str(), 256 | 2 | 32, 0), -1);         // exists now
    int handle = engine::OpenFileHandle(path.c_str(), 32 | 64, 0);
    char byte;
    EXPECT_EQ(engine::ReadFileHandle(handle, &byte, 1), -1);  // write-only
    EXPECT_EQ(engine::WriteFileHandle(handle, "ab", 2), 2);
    engine::CloseFileHandle(handle);
    handle = engine::OpenFileHandle(path.c_str(), 1 | 8 | 64, 0);  // append
    // Moving to the start must not matter in append mode: the byte still lands after "ab", so the
    // position afterwards is 3 and not 1.
    engine::SeekFileHandle(handle, 0, 0);
    engine::WriteFileHandle(handle, "c", 1);
    EXPECT_EQ(engine::SeekFileHandle(handle, 0, 1), 3);
    engine::CloseFileHandle(handle);

    // A backslash has to act as a folder separator; taken literally, it would name a file that
    // does not exist.
    std::string backslashed = folder + "\\file.bin";
    handle = engine::OpenFileHandle(backslashed.c_str(), 68, 0);
    EXPECT_GE(handle, 0);
    EXPECT_EQ(engine::CloseFileHandle(handle), 0);
    // Closing a handle a second time reports -1, as does seeking on a negative one.
    EXPECT_EQ(engine::CloseFileHandle(handle), -1);
    EXPECT_EQ(engine::SeekFileHandle(-1, 0, 0), -1);
}

// A file only read must be a regular one: a named pipe with no writer would block the open.
TEST_F(FileWrappers, ReadOnlyOpenOfSomethingElseThanAFileFailsAtOnce) {
    const std::string pipe = folder + "/pipe";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_EQ(engine::OpenFileHandle(pipe.c_str(), 68, 0), -1);
    EXPECT_EQ(engine::OpenFileHandle(folder.c_str(), 68, 0), -1);
    // The pipe is removed here because TearDown deletes only file.bin, and a leftover entry would
    // keep the folder from being removed.
    std::remove(pipe.c_str());
}

}  // namespace
