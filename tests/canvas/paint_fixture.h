// A canvas record painted into memory bitmaps: the image, its display strip and a client bitmap
// that stands in for the window, with the rows of the image plain or as compressed row pairs.
#pragma once

#include <cstdint>
#include <vector>

#include "canvas/canvas_record.h"

namespace canvas::test {

// Image pixel (column, row) as blue, green, red.
struct Pixel {
    uint8_t blue, green, red;
    bool operator==(const Pixel&) const = default;
};
Pixel ImagePixel(int32_t column, int32_t row);

class PaintFixture {
  public:
    PaintFixture(int32_t width, int32_t height, int32_t clientWidth, int32_t clientHeight, bool compressed);
    ~PaintFixture();
    PaintFixture(const PaintFixture&) = delete;
    PaintFixture& operator=(const PaintFixture&) = delete;

    CanvasRecord& canvas() { return canvas_; }
    // The red table inverts, so a paint that skips the tables shows.
    Pixel Shown(const Pixel& image) const;
    Pixel ClientPixel(int32_t x, int32_t y) const;
    // Marks the whole client so that pels a paint leaves alone can be told apart.
    void ClearClient();

    static constexpr Pixel kUntouched{1, 2, 3};

  private:
    CanvasRecord canvas_{};
    int32_t clientWidth_;
    int32_t clientHeight_;
    std::vector<uint8_t> pixels_;
    std::vector<uint8_t> displayRow_;
    std::vector<engine::CompressedRowPair*> pairs_;
    platform::HDC stripDC_ = 0;
    platform::HDC clientDC_ = 0;
    platform::HBITMAP clientBitmap_ = 0;
    platform::HPS clientPS_ = 0;
};

}  // namespace canvas::test
