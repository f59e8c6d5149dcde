// The geometric dialogs: in mask mode they act on the floating image; from the whole-canvas path
// they leave their results in the canvas's transform fields. Each answers 1 for OK, 2 for Cancel.
#pragma once

#include <cstdint>

#include "canvas/canvas_record.h"
#include "platform/types.h"

namespace effects {

int32_t ShowResizeDialog(platform::HWND mainWindow, canvas::CanvasRecord* canvas);
int32_t ShowArbitraryRotateDialog(platform::HWND mainWindow, canvas::CanvasRecord* canvas);
int32_t ShowCoonsWarpDialog(platform::HWND mainWindow, canvas::CanvasRecord* canvas);
int32_t ShowPointWarpDialog(platform::HWND mainWindow, canvas::CanvasRecord* canvas);
int32_t ShowElasticImageDialog(platform::HWND mainWindow, canvas::CanvasRecord* canvas);

}  // namespace effects
