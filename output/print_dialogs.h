// Printing and separation set-up dialogs.
#pragma once

#include "canvas/canvas_record.h"
#include "platform/types.h"

namespace output {

void ShowPrintDialog(platform::HWND mainWindow, canvas::CanvasRecord* canvas);
void ShowPrinterSetupDialog(platform::HWND mainWindow, canvas::CanvasRecord* canvas);
void ShowPageSetupDialog(platform::HWND mainWindow, canvas::CanvasRecord* canvas);
void ShowSeparationSetupDialog(platform::HWND mainWindow, canvas::CanvasRecord* canvas);

}  // namespace output
