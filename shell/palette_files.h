// Palette files (.pal in the program's "palette" folder): the 200 drawing-palette entries in
// order, each 32-bit little-endian 0x00RRGGBB (bytes blue, green, red, 0), 800 bytes, no header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace shell {

constexpr size_t kPaletteFileBytes = 800;

enum class PaletteFileResult { Read, Unreadable, Damaged };

// Reads the file into colors (200 entries); colors is left alone unless the file is exactly 800
// bytes and every entry's top byte is 0 (Damaged otherwise; Unreadable when it cannot be read).
PaletteFileResult ReadPaletteFile(const std::string& path, uint32_t* colors);
// Writes the 200 colours through a temporary file renamed over path; false on any failure, the
// old file then left as it was.
bool WritePaletteFile(const std::string& path, const uint32_t* colors);
// The path of a file of the palette folder, "" when it would not fit a path buffer.
std::string PaletteFolderPath(const std::string& name);

}  // namespace shell
