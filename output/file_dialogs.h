// Opening and saving images, the recent images, map files and graphics states.
#pragma once

#include <cstdint>

#include "canvas/canvas_record.h"
#include "platform/types.h"

namespace output {

constexpr uint16_t kOpenImageMode = 102;
constexpr uint16_t kSaveImageAsMode = 825;

// Runs the open or save file dialog and starts the load or the save; the chosen path goes to
// result (260 bytes).
void ShowImageFileDialog(char* result, uint16_t mode);
void SaveImageToCurrentFile(platform::HWND mainWindow, canvas::CanvasRecord* canvas);
// Command 833 to 836: recent image id - 832.
void OpenRecentImage(uint16_t commandId);
// kind: the record's first word, 0 for a palette.
void ShowSaveMapFileDialog(platform::HWND owner, const int32_t* kind);
void ShowLoadGraphicsStateDialog(platform::HWND mainWindow, canvas::CanvasRecord* canvas, uint16_t commandId);
void ShowSaveGraphicsStateDialog(platform::HWND mainWindow, canvas::CanvasRecord* canvas, uint16_t commandId);

}  // namespace output
