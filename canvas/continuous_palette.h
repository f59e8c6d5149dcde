// The continuous-tone palette: a modeless window (dialog 4100) showing every colour of one model as
// a field of cells; a click makes the colour under the pointer current.
#pragma once

#include <cstdint>

#include "platform/win/win.h"

namespace canvas {

enum ContinuousPaletteMode : int32_t { kContinuousRgb = 0, kContinuousHsb = 2, kContinuousHls = 4 };

// The grid of a mode in cells: RGB 256 x 128, HLS and HSB 100 x 180.
struct ContinuousGrid {
    int32_t columns, rows;
};
ContinuousGrid ContinuousGridOf(int32_t mode);
// The colour (0x00RRGGBB) of a cell, column 0 at the left and row 0 at the bottom; -1 outside.
int32_t ContinuousCellColor(int32_t mode, int32_t column, int32_t row);
// The colour under a point of the window (the cells start past the dialog frame); -1 where no
// cell is.
int32_t ContinuousColorAt(int32_t mode, int32_t cellWidth, int32_t cellHeight, int32_t x, int32_t y);

// Made hidden at start-up, owned by the main frame, in the stored mode and cell size; its stored
// position and visibility are restored. Shown or hidden by command 442; destroyed at exit.
bool CreateContinuousPaletteWindow();
void ToggleContinuousPaletteWindow();
void DestroyContinuousPaletteWindow();
platform::HWND ContinuousPaletteWindow();
// Whether the window is visible, and its position, for TN.INI at exit.
void QueryContinuousPaletteLayout(int32_t* visible, platform::SWP* position);
platform::MRESULT ContinuousPaletteDialogProcedure(platform::HWND dialog, uint32_t msg, platform::MPARAM mp1,
                                                   platform::MPARAM mp2);

}  // namespace canvas
