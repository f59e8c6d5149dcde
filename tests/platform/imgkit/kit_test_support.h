// Helpers for the imaging kit tests: small pictures made in the test, saving and loading them through
// the kit's calls, temporary files and running command-line tools.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/imgkit/imgkit.h"

namespace imgkit_test {

// A picture as the caller of the kit sees it: rows from the top, 3 bytes a pixel (blue, green, red)
// at 24 bits, one index a byte at 8 bits with a 256-entry colour table.
struct TestPicture {
    int32_t width = 0;
    int32_t height = 0;
    int bits = 24;
    std::vector<platform::ImageKitColor> palette;
    std::vector<std::vector<uint8_t>> rows;
    int32_t resolutionX = 72;
    int32_t resolutionY = 72;
};

// A 24-bit picture with every channel varying (no two neighbouring rows alike).
TestPicture MakeTrueColorPicture(int32_t width, int32_t height);
// A smooth 24-bit picture for lossy formats.
TestPicture MakeSmoothPicture(int32_t width, int32_t height);
// An 8-bit picture whose 256 colour-table entries are all different and all used.
TestPicture MakeIndexedPicture(int32_t width, int32_t height);

// What a decode handed to the callbacks.
struct LoadResult {
    int32_t result = 0;
    int headerCalls = 0;
    platform::ImageKitHeader header{};
    std::vector<platform::ImageKitColor> palette;
    std::vector<std::vector<uint8_t>> rows;  // as delivered, packed at the header's depth
    std::vector<int32_t> kitRows;            // the row numbers given, in order
    int stopAfterRows = -1;                  // the row callback answers -1 after this many rows
    bool stopAtHeader = false;
};

// The rows of a load as 24-bit blue-green-red rows (palette rows through their colour table;
// 1-bit rows as black and white).
std::vector<std::vector<uint8_t>> ExpandToTrueColor(const LoadResult& load);
// The 24-bit rows of a test picture (8-bit pictures through their colour table).
std::vector<std::vector<uint8_t>> TrueColorRows(const TestPicture& picture);

// Saves through IMGLOW_save_bitmap to an open descriptor; returns the kit's result.
int32_t SavePictureTo(int fd, const TestPicture& picture, int32_t formatCode);
// Saves through IMGLOW_save_bitmap into a new file; returns the kit's result.
int32_t SavePicture(const std::filesystem::path& path, const TestPicture& picture, int32_t formatCode);
// Decodes through IMGLOW_decompress_bitmap from an open read-only descriptor.
LoadResult LoadPicture(const std::filesystem::path& path, int32_t sizeIndex = 0, LoadResult settings = {});
// IMGLOW_get_filetype_fd on a file opened read-only.
int32_t FileTypeOf(const std::filesystem::path& path);

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

// Writes a binary PPM of the picture's 24-bit rows, for the command-line tools to compare against.
void WritePpm(const std::filesystem::path& path, const TestPicture& picture);

// Runs a shell command; returns its exit status and fills output with its standard output.
int RunCommand(const std::string& command, std::string* output = nullptr);
bool HaveCommand(const std::string& name);

// A directory removed with the fixture.
class TempDirectory {
  public:
    TempDirectory();
    ~TempDirectory();
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

}  // namespace imgkit_test
