/*
 * Converts the drawing palette between 32-bit colours in memory and four-byte file entries.
 * Reading checks the whole file before it stores a colour, and writing builds the whole image
 * before the file is replaced.
 */
#include "shell/palette_files.h"

#include <vector>

#include "platform/prf/file_io.h"
#include "shell/parameter_block.h"
#include "shell/path_buffer.h"
#include "shell/program_profiles.h"

namespace shell {

namespace {

constexpr size_t kEntryBytes = 4;
static_assert(kPaletteFileBytes == kEntryBytes * kPaletteEntries);

}  // namespace

PaletteFileResult ReadPaletteFile(const std::string& path, uint32_t* colors) {
    std::vector<uint8_t> bytes;
    // One byte more than a palette holds tells a longer file from a sound one.
    if (platform::prf::ReadFileBytes(path, kPaletteFileBytes + 1, &bytes) != platform::prf::ReadResult::Read)
        return PaletteFileResult::Unreadable;
    if (bytes.size() != kPaletteFileBytes) return PaletteFileResult::Damaged;
    // A separate pass before the conversion, so a bad last entry cannot leave colors half
    // replaced.
    for (size_t i = 0; i < kPaletteEntries; ++i) {
        if (bytes[kEntryBytes * i + 3] != 0) return PaletteFileResult::Damaged;
    }
    for (size_t i = 0; i < kPaletteEntries; ++i) {
        const uint8_t* entry = bytes.data() + kEntryBytes * i;
        // Bytes 30 20 10 00 (hex) become 0x00102030.
        colors[i] = static_cast<uint32_t>(entry[2]) << 16 | static_cast<uint32_t>(entry[1]) << 8 | entry[0];
    }
    return PaletteFileResult::Read;
}

bool WritePaletteFile(const std::string& path, const uint32_t* colors) {
    std::vector<uint8_t> bytes;
    bytes.reserve(kPaletteFileBytes);
    for (size_t i = 0; i < kPaletteEntries; ++i) {
        // Clears the top byte, which ReadPaletteFile requires to be 0: 0xFF102030 is written as 30
        // 20 10 00.
        const uint32_t color = colors[i] & 0xFFFFFF;
        for (size_t b = 0; b < kEntryBytes; ++b) bytes.push_back(static_cast<uint8_t>(color >> (8 * b)));
    }
    return platform::prf::ReplaceFile(path, bytes);
}

std::string PaletteFolderPath(const std::string& name) {
    char path[kPathBufferBytes];
    return BuildProgramFilePath(("palette/" + name).c_str(), "", path) ? std::string(path) : std::string();
}

}  // namespace shell
