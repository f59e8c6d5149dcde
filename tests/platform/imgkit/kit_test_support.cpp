/*
 * Builds small pictures in memory, passes them through the kit's save and load calls and brings
 * both sides to 24-bit rows that tests can compare. On a save, the header and colour table go into
 * one buffer and the row callback copies out the rows the kit asks for. On a load, the header
 * callback has to come first, because the row callback works out each row's length from the header
 * stored in the LoadResult. Both directions carry their state through the kit's user data pointer,
 * and file, shell and temporary directory helpers complete the set.
 */
#include "kit_test_support.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace imgkit_test {

using platform::ImageKitColor;
using platform::ImageKitHeader;

TestPicture MakeTrueColorPicture(int32_t width, int32_t height) {
    TestPicture picture{width, height, 24, {}, {}};
    for (int32_t y = 0; y < height; ++y) {
        std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
        for (int32_t x = 0; x < width; ++x) {
            row[3 * x] = static_cast<uint8_t>(x * 7 + y * 3);
            // Multiplication binds tighter than ^, and the cast keeps the low 8 bits. At x = 1, y
            // = 2 this is 13 ^ 58 = 55.
            row[3 * x + 1] = static_cast<uint8_t>(x * 13 ^ y * 29);
            row[3 * x + 2] = static_cast<uint8_t>((x + y) * 31 + 5);
        }
        picture.rows.push_back(std::move(row));
    }
    return picture;
}

// Width and height must be at least 2, since the gradients divide by one less than each.
TestPicture MakeSmoothPicture(int32_t width, int32_t height) {
    TestPicture picture{width, height, 24, {}, {}};
    for (int32_t y = 0; y < height; ++y) {
        std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
        for (int32_t x = 0; x < width; ++x) {
            row[3 * x] = static_cast<uint8_t>(255 * x / (width - 1));
            row[3 * x + 1] = static_cast<uint8_t>(255 * y / (height - 1));
            // The quotient stays between -100 and 100, so this channel never wraps. In a 64 by 64
            // picture it runs from 79 at the bottom left to 177 at the top right.
            row[3 * x + 2] = static_cast<uint8_t>(128 + 100 * (x - y) / (width + height));
        }
        picture.rows.push_back(std::move(row));
    }
    return picture;
}

TestPicture MakeIndexedPicture(int32_t width, int32_t height) {
    TestPicture picture{width, height, 8, {}, {}};
    // The first value is the entry's own number, so no two colours are alike.
    for (int i = 0; i < 256; ++i)
        picture.palette.push_back(ImageKitColor{static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i),
                                                static_cast<uint8_t>(i * 37 + 11), 0});
    for (int32_t y = 0; y < height; ++y) {
        std::vector<uint8_t> row(static_cast<size_t>(width));
        // Indices count on from row to row and wrap at 256. A 16 by 16 picture uses each index
        // exactly once; a smaller one leaves the end of the table unused.
        for (int32_t x = 0; x < width; ++x) row[x] = static_cast<uint8_t>(x + y * width);
        picture.rows.push_back(std::move(row));
    }
    return picture;
}

namespace {

// The leftmost pixel sits in the highest bits. At 4 bits the byte 0x31 gives 3 and then 1; at 1
// bit, pixel 10 is bit 5 of byte 1. Any depth other than 8 or 4 is read as 1 bit.
uint8_t PackedIndex(const std::vector<uint8_t>& row, int32_t x, int bits) {
    if (bits == 8) return row[x];
    if (bits == 4) return (x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4;
    return (row[x >> 3] >> (7 - (x & 7))) & 1;
}

std::vector<uint8_t> ExpandRow(const std::vector<uint8_t>& row, int32_t width, int bits,
                               const std::vector<ImageKitColor>& palette) {
    // Only the pixel bytes are taken, so anything after them in the row is left out of a
    // comparison.
    if (bits == 24) return std::vector<uint8_t>(row.begin(), row.begin() + 3 * width);
    std::vector<uint8_t> out;
    for (int32_t x = 0; x < width; ++x) {
        uint8_t index = PackedIndex(row, x, bits);
        // At 1 bit the palette is not consulted: a set bit is white. At other depths an index
        // beyond the table throws instead of reading past it.
        ImageKitColor c = bits == 1 ? (index ? ImageKitColor{255, 255, 255, 0} : ImageKitColor{0, 0, 0, 0})
                                    : palette.at(index);
        out.insert(out.end(), {c.blue, c.green, c.red});
    }
    return out;
}

// Holds the const picture behind the callback's plain void pointer. It does not own the picture,
// which must outlive the save call.
struct SaveSource {
    const TestPicture* picture;
};

// Row numbers count from the top, as in the picture. The whole row is copied, so the buffer must
// have room for it; a number outside the picture throws.
int32_t ProvideRow(void* userData, uint8_t* buffer, int32_t kitRow) {
    const TestPicture& picture = *static_cast<SaveSource*>(userData)->picture;
    const std::vector<uint8_t>& row = picture.rows.at(kitRow);
    std::memcpy(buffer, row.data(), row.size());
    return 0;
}

int32_t TakeHeader(ImageKitHeader* header, void* userData) {
    auto& load = *static_cast<LoadResult*>(userData);
    ++load.headerCalls;
    load.header = *header;
    if (header->bitsPerPixel < 24) {
        // The colour table starts headerSize bytes after the start of the header and has one entry
        // for each possible index: 2 at 1 bit, 16 at 4, 256 at 8.
        const auto* table =
            reinterpret_cast<const ImageKitColor*>(reinterpret_cast<uint8_t*>(header) + header->headerSize);
        load.palette.assign(table, table + (size_t{1} << header->bitsPerPixel));
    }
    return load.stopAtHeader ? -1 : 0;
}

int32_t TakeRow(uint8_t* rowData, void* userData, int32_t kitRow) {
    auto& load = *static_cast<LoadResult*>(userData);
    // Rounds up to whole bytes: 10 pixels at 1 bit take 2 bytes, 37 pixels at 24 bits take 111.
    // Padding after that is not stored, so rows compare equal to those of a test picture.
    size_t bytes = (static_cast<size_t>(load.header.width) * load.header.bitsPerPixel + 7) / 8;
    load.rows.emplace_back(rowData, rowData + bytes);
    load.kitRows.push_back(kitRow);
    // The row is stored before the count is checked, so a limit of 3 leaves three rows in the
    // result, and a limit of 0 still keeps the first.
    return load.stopAfterRows >= 0 && static_cast<int>(load.rows.size()) >= load.stopAfterRows ? -1 : 0;
}

}  // namespace

std::vector<std::vector<uint8_t>> ExpandToTrueColor(const LoadResult& load) {
    std::vector<std::vector<uint8_t>> rows;
    for (const auto& row : load.rows)
        rows.push_back(ExpandRow(row, load.header.width, load.header.bitsPerPixel, load.palette));
    return rows;
}

std::vector<std::vector<uint8_t>> TrueColorRows(const TestPicture& picture) {
    std::vector<std::vector<uint8_t>> rows;
    for (const auto& row : picture.rows)
        rows.push_back(ExpandRow(row, picture.width, picture.bits, picture.palette));
    return rows;
}

int32_t SavePictureTo(int fd, const TestPicture& picture, int32_t formatCode) {
    // The kit receives this byte buffer as a header pointer, hence the alignment. It must hold the
    // header and a full 256-entry table.
    alignas(ImageKitHeader) uint8_t buffer[platform::kImageKitHeaderBufferBytes] = {};
    ImageKitHeader header{};
    header.headerSize = sizeof header;
    header.width = picture.width;
    header.height = picture.height;
    header.planes = 1;
    header.bitsPerPixel = static_cast<uint16_t>(picture.bits);
    header.resolutionX = picture.resolutionX;
    header.resolutionY = picture.resolutionY;
    header.colorsUsed = header.colorsImportant = picture.bits == 8 ? 256 : 0;
    std::memcpy(buffer, &header, sizeof header);
    // The table follows the header directly, the same layout TakeHeader reads on a load.
    if (!picture.palette.empty())
        std::memcpy(buffer + sizeof header, picture.palette.data(),
                    picture.palette.size() * sizeof(ImageKitColor));
    SaveSource source{&picture};
    return platform::IMGLOW_save_bitmap(fd, reinterpret_cast<ImageKitHeader*>(buffer), formatCode, ProvideRow,
                                        &source);
}

// An existing file is truncated, so a test may save to the same path repeatedly. A file that
// cannot be created throws, which keeps it apart from the kit's own error results.
int32_t SavePicture(const std::filesystem::path& path, const TestPicture& picture, int32_t formatCode) {
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw std::runtime_error("cannot create " + path.string());
    int32_t result = SavePictureTo(fd, picture, formatCode);
    close(fd);
    return result;
}

// The settings carry the stop conditions in; the callbacks then fill the same object.
LoadResult LoadPicture(const std::filesystem::path& path, int32_t sizeIndex, LoadResult settings) {
    LoadResult load = std::move(settings);
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // A failed open is not caught here: the kit gets the descriptor -1 and its answer becomes the
    // result.
    load.result = platform::IMGLOW_decompress_bitmap(fd, 0, sizeIndex, TakeRow, &load, TakeHeader);
    if (fd >= 0) close(fd);
    return load;
}

int32_t FileTypeOf(const std::filesystem::path& path) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    int32_t type = platform::IMGLOW_get_filetype_fd(fd);
    if (fd >= 0) close(fd);
    return type;
}

// A file that cannot be opened gives an empty vector.
std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void WritePpm(const std::filesystem::path& path, const TestPicture& picture) {
    std::string head =
        "P6\n" + std::to_string(picture.width) + " " + std::to_string(picture.height) + "\n255\n";
    std::vector<uint8_t> bytes(head.begin(), head.end());
    // Rows hold blue first while PPM wants red first, so each triple is written in reverse.
    for (const auto& row : TrueColorRows(picture))
        for (size_t i = 0; i < row.size(); i += 3)
            bytes.insert(bytes.end(), {row[i + 2], row[i + 1], row[i]});
    WriteBytes(path, bytes);
}

// Returns -1 when the shell cannot be started or does not exit normally, for instance when a
// signal ends it.
int RunCommand(const std::string& command, std::string* output) {
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return -1;
    std::array<char, 256> chunk;
    std::string text;
    while (size_t n = fread(chunk.data(), 1, chunk.size(), pipe)) text.append(chunk.data(), n);
    // The output has been read to its end by now, so the command cannot be left blocked on a full
    // pipe.
    int status = pclose(pipe);
    if (output != nullptr) *output = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool HaveCommand(const std::string& name) {
    return RunCommand("command -v " + name + " >/dev/null 2>&1") == 0;
}

TempDirectory::TempDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "imgkit-XXXXXX").string();
    // mkdtemp replaces the X characters in place, which is why it gets the string's own writable
    // buffer.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDirectory::~TempDirectory() {
    // With an error code remove_all reports a failure there instead of throwing out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace imgkit_test
