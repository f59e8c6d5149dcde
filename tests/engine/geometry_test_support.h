// Packed images for the geometry tests: grey pixels (one value in all three bytes) laid out by
// rows, row 0 first, owned the way the transforms expect (AllocateMemory).
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/engine.h"
#include "engine/geometric_transforms.h"
#include "engine/memory.h"

namespace geometry_test {

using Rows = std::vector<std::vector<int>>;
constexpr int kKey = -1;  // the key colour in a Rows table

class Packed {
  public:
    explicit Packed(const Rows& rows)
        : image_{nullptr, static_cast<int32_t>(rows.empty() ? 0 : rows[0].size()),
                 static_cast<int32_t>(rows.size())} {
        image_.pixels =
            static_cast<uint8_t*>(engine::AllocateMemory(engine::PackedBytes(image_.width, image_.height)));
        for (int32_t y = 0; y < image_.height; ++y)
            for (int32_t x = 0; x < image_.width; ++x) Set(x, y, rows[y][x]);
    }
    Packed(int32_t width, int32_t height, int value) : Packed(Rows(height, std::vector<int>(width, value))) {}
    ~Packed() { engine::FreeMemory(&image_.pixels); }
    Packed(const Packed&) = delete;
    Packed& operator=(const Packed&) = delete;

    engine::PackedImage* get() { return &image_; }
    uint8_t* pixels() { return image_.pixels; }
    int32_t width() const { return image_.width; }
    int32_t height() const { return image_.height; }
    uint8_t* At(int32_t x, int32_t y) { return image_.pixels + engine::PackedBytes(image_.width, y) + 3 * x; }
    void Set(int32_t x, int32_t y, int value) {
        uint8_t* p = At(x, y);
        if (value == kKey) {
            p[0] = engine::kKeyBlue;
            p[1] = engine::kKeyGreen;
            p[2] = engine::kKeyRed;
        } else {
            std::memset(p, value, 3);
        }
    }
    // The grey value of a pixel, kKey for the key colour, -2 for any other pixel not grey.
    int Value(int32_t x, int32_t y) {
        const uint8_t* p = At(x, y);
        if (p[0] == engine::kKeyBlue && p[1] == engine::kKeyGreen && p[2] == engine::kKeyRed) return kKey;
        return p[0] == p[1] && p[1] == p[2] ? p[0] : -2;
    }
    Rows Values() {
        Rows rows(image_.height, std::vector<int>(image_.width));
        for (int32_t y = 0; y < image_.height; ++y)
            for (int32_t x = 0; x < image_.width; ++x) rows[y][x] = Value(x, y);
        return rows;
    }

  private:
    engine::PackedImage image_;
};

}  // namespace geometry_test
