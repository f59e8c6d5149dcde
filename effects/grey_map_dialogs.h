// Opening grey maps as canvases and saving a canvas as a grey map.
#pragma once

#include <cstdint>

#include "canvas/canvas_record.h"
#include "platform/types.h"

namespace effects {

// folder: "texture", "displace" or "density".
void ShowOpenTextureMapDialog(platform::HWND mainWindow, canvas::CanvasRecord* canvas, const char* folder);
// kind: 4 texture map, 5 displacement map, 9 8-bit mask.
void ShowSaveGreyMapDialog(platform::HWND mainWindow, canvas::CanvasRecord* canvas, int32_t kind);

}  // namespace effects
