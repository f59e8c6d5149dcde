// A canvas's display palette: the optimized palette that its views show through on a palette
// display, shared by every view of the image, and its two dialogs, Calibrate Palette Settings and
// Canvas Information.
#pragma once

#include <cstdint>
#include <string>

#include "canvas/canvas_record.h"

namespace canvas {

// Whether the display manages palettes (its device capabilities say so).
bool DisplayHasPaletteManager();
// Selects palette into the client and strip presentation spaces of every view of canvas number
// canvasId.
void SelectGroupPalette(int32_t canvasId, platform::HPAL palette);
// Takes the palette out of every view of canvas number canvasId and deletes it.
void DeleteGroupPalettes(int32_t canvasId);
// The views show the canvas again: on a palette display with its palette realised (its own one, or
// the default palette without), each view repainted; elsewhere simply repainted.
void ShowCanvasThroughItsPalette(CanvasRecord* canvas);

// The Canvas Information dialog's values (items 110 to 120), as it shows them.
struct CanvasInformation {
    std::string name, size, compressionType, compressionRatio, bytesSaved, width, height, paletteType,
        undoLevels;
};
CanvasInformation DescribeCanvas(const CanvasRecord& canvas);
// Dialog 2600 for the canvas, owned by owner.
void ShowCanvasInformationDialog(platform::HWND owner, CanvasRecord* canvas);

}  // namespace canvas
