// Printing and separation set-up dialogs.
#pragma once

#include <cstdint>

#include "canvas/canvas_record.h"
#include "platform/types.h"

namespace output {

// Print (dialog 7600): copies and print type for the canvas; "Print" stores them and starts the
// print operation. The dismiss result (DID_OK after "Print").
uint32_t ShowPrintDialog(platform::HWND mainWindow, canvas::CanvasRecord* canvas);
// Printer Setup (dialog 7500): the queue and its job properties. The dismiss result.
uint32_t ShowPrinterSetupDialog(platform::HWND mainWindow, canvas::CanvasRecord* canvas);
// Page Setup (dialog 7700): printed size, printer gamma, marks and centring. The dismiss result.
uint32_t ShowPageSetupDialog(platform::HWND mainWindow, canvas::CanvasRecord* canvas);
void ShowSeparationSetupDialog(platform::HWND mainWindow, canvas::CanvasRecord* canvas);

// Starts the print of the canvas on its operation thread.
void StartPrintOperation(canvas::CanvasRecord* canvas);

}  // namespace output
