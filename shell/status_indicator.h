// The Status Indicator: a modeless dialog per canvas, on the canvas's window thread, listing the
// canvas's running operations with their state, with Pause, Resume, Kill and the priority choice.
// Its buttons act through short threads that take the running-operations mutex.
#pragma once

#include <cstdint>
#include <string>

#include "canvas/canvas_record.h"
#include "platform/win/win.h"
#include "shell/running_operations.h"

namespace shell {

// For message 4198 on the canvas frame's thread: brings the canvas's dialog to the top and
// refreshes it, or creates it; the hand-shake event is posted either way.
void ShowStatusIndicator(canvas::CanvasRecord* canvas);
platform::MRESULT StatusIndicatorDialogProcedure(platform::HWND dialog, uint32_t msg, platform::MPARAM mp1,
                                                 platform::MPARAM mp2);
// The string id of a drawing tool's name (Full Canvas, Line ...), 0 for a tool that draws nothing.
uint32_t ToolLabelString(int32_t tool);
// The list line of an operation: its label padded to 19 characters, then its state.
std::string FormatOperationLine(const RunningOperationRecord& record);

}  // namespace shell
