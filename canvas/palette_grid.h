// The "Palet" window class: every grid of colour cells of the colour-choosing windows (the colour
// palette window, the Palette Editor's grid and the Color Editor's twelve component strips), and
// the cell geometry that the Load Palette swatches share.
#pragma once

#include <cstdint>

#include "platform/win/win.h"

namespace canvas {

constexpr const char* kPaletteGridClass = "Palet";
constexpr int32_t kPaletteColumns = 10;
constexpr int32_t kPaletteRows = 20;

// What a grid's cells show and what a click on one does.
enum PaletteGridType : uint8_t {
    kColorPaletteGrid = 0,
    kPaletteEditorGrid = 1,
    kRedStrip = 2,
    kGreenStrip = 3,
    kBlueStrip = 4,
    kCyanStrip = 5,
    kMagentaStrip = 6,
    kYellowStrip = 7,
    kHsbHueStrip = 8,
    kHsbSaturationStrip = 9,
    kHsbBrightnessStrip = 10,
    kHlsHueStrip = 11,
    kHlsLightnessStrip = 12,
    kHlsSaturationStrip = 13,
    kLoadPaletteSwatches = 14,
};

// The create record of every grid window, in its window word 0; the window frees it.
struct PaletteGridParams {
    int32_t columns;
    int32_t rows;
    uint8_t type;
};

// Cells of a client W x H: K = (W + 1) / columns wide, L = (H + 1) / rows high, numbered column by
// column from the top left.
struct GridGeometry {
    int32_t columns, rows;
    int32_t cellWidth, cellHeight;
    int32_t height;  // H
};
GridGeometry GridGeometryOf(int32_t columns, int32_t rows, const platform::RECTL& client);
// The cell under (x, y), or -1 where no cell lies (the strip right of the last column, above the
// top row or outside the client).
int32_t GridCellAt(const GridGeometry& grid, int32_t x, int32_t y);
platform::RECTL GridCellRect(const GridGeometry& grid, int32_t cell);

// Registers "Palet" (synchronous paint, 4 window bytes); the grids of the editors rely on it.
bool RegisterPaletteGridClass();
// A bordered "Palet" grid, child and owned by the dialog, laid over the placeholder item so that
// its client is the placeholder's size raised to whole cells. 0 when it cannot be made (the
// record is then freed).
platform::HWND CreateGridOverItem(platform::HWND dialog, uint16_t placeholder, int32_t columns, int32_t rows,
                                  PaletteGridType type);
// Moves the frame to the placeholder, sized for a client of the placeholder's size raised to the
// next multiples of columns and rows; shows it and hides the placeholder.
void PlaceGridOverItem(platform::HWND frame, platform::HWND dialog, uint16_t placeholder, int32_t columns,
                       int32_t rows);
// The "Palet" window procedure.
platform::MRESULT PaletteWindowProcedure(platform::HWND window, uint32_t msg, platform::MPARAM mp1,
                                         platform::MPARAM mp2);
// Fills every cell with colorOf(cell) (0x00RRGGBB) and marks the cell marked (-1: none) with an
// etched box, its right edge one pel in.
void PaintGridCells(platform::HPS ps, const GridGeometry& grid, uint32_t (*colorOf)(int32_t, const void*),
                    const void* data, int32_t marked);

}  // namespace canvas
