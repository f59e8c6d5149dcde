/*
 * Turns a pointer position in a canvas window into the average colour of a small image square and,
 * when asked, makes that colour current. The point is mapped to image coordinates, the square is
 * fitted inside the image, and its rows are read through the main engine context, whose row cache
 * is dropped before returning. Width and height come from the canvas record but the pixels from
 * that context, so both must describe the same image.
 */
#include "canvas/colour_picker.h"

#include <algorithm>

#include "canvas/colour_selection.h"
#include "canvas/info_area.h"
#include "canvas/tools_window.h"
#include "canvas/view_transform.h"
#include "engine/row_access.h"
#include "shell/builtin_defaults.h"
#include "shell/parameter_block.h"

namespace canvas {

namespace {

constexpr int32_t kLargestSample = 10;

engine::EngineContext* MainContext() {
    return shell::gOperationParameterBlock.engineContext;
}

int32_t SampleSize() {
    return std::clamp<int32_t>(shell::gOperationParameterBlock.tools.current.colorPicker.sampleSize, 1,
                               kLargestSample);
}

// Leaves the last pixel of the extent unread: size 5 at 99 in an extent of 100 starts at min(97,
// 94) = 94 and covers 94 to 98. The inner max keeps the upper bound from falling below 0, since
// std::clamp needs its bounds in order.
int32_t PlaceAlong(int32_t at, int32_t size, int32_t extent) {
    return std::clamp(at - size / 2, 0, std::max(extent - 1 - size, 0));
}

uint32_t AverageOfSquare(engine::EngineContext* context, const SampleSquare& square) {
    uint8_t row[3 * (kLargestSample + 1)];
    uint32_t sums[3] = {};  // blue, green, red
    for (int32_t y = square.y; y < square.y + square.size; ++y) {
        engine::ReadImagePixels(context, square.x, y, square.size, row);
        for (int32_t i = 0; i < 3 * square.size; ++i) sums[i % 3] += row[i];
    }
    const auto pixels = static_cast<uint32_t>(square.size * square.size);
    return (sums[2] / pixels) << 16 | (sums[1] / pixels) << 8 | sums[0] / pixels;
}

}  // namespace

SampleSquare PlaceSampleSquare(int32_t x, int32_t y, int32_t n, int32_t width, int32_t height) {
    const int32_t size = std::max(std::min({n, width - 1, height - 1}), 1);
    return {PlaceAlong(x, size, width), PlaceAlong(y, size, height), size};
}

uint32_t SampleCanvasColor(const PickRequest& request, bool select) {
    const CanvasRecord& canvas = *request.canvas;
    int16_t x = request.x, y = request.y;
    MapWindowPointToImage(ViewMapping{canvas.zoom, canvas.viewOriginX, canvas.viewOriginY}, x, y);
    engine::EngineContext* context = MainContext();
    const uint32_t color =
        AverageOfSquare(context, PlaceSampleSquare(x, y, SampleSize(), canvas.width, canvas.height));
    if (select) {
        // The index is -1 when no entry has this colour, so the colour itself is passed along with
        // it.
        shell::gDrawingPalette.selectedEntry = FindPaletteEntry(color, true);
        shell::SetCurrentColor(shell::gDrawingPalette.selectedEntry, color);
        RepaintCurrentColorButton();
        RepaintPaletteWindow();
    }
    engine::DropRowCacheAfterReading(context);
    return color;
}

void ShowPickedColor(const CanvasRecord& canvas, int16_t x, int16_t y) {
    const uint32_t color = SampleCanvasColor({canvas.clientWindow, &canvas, x, y}, false);
    ShowPackedColorReadout(canvas.clientWindow, color);
    ShowPickerSwatch(color);
}

}  // namespace canvas
