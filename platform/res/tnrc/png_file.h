// Reads a PNG file as 8-bit RGBA.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tnrc {

struct RgbaImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;  // 0xAARRGGBB, top row first
};

// False, with a message, when the file is missing or not a PNG that libpng can read.
bool ReadPngFile(const std::string& path, RgbaImage* image, std::string* error);

}  // namespace tnrc
