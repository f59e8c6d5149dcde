// Whole-canvas commands on the operation thread: the command is stored in the canvas and the
// thread runs the geometric transform on packed copies of the image, then writes the result back.
#pragma once

#include <cstdint>

#include "canvas/canvas_record.h"

namespace canvas {

// Stores the command in the canvas and starts its operation thread for the geometric commands;
// 0, or -1 when the thread could not be started or the command has no whole-canvas work here.
int RunCanvasCommand(CanvasRecord* canvas, int32_t command);
// Deletes the warp records a dialog left in the canvas for an operation that did not start.
void ReleaseWarpRecords(CanvasRecord* canvas);
// Copies count packed rows of width pixels into the plain canvas's rows from row 0.
void CopyRowsToCanvas(CanvasRecord* canvas, const uint8_t* buffer, int32_t width, int32_t count);
// The work of operation kind 7.
void InstallCanvasCommandOperation();

// Mirror and flip reach the canvas window as messages; with mask mode off they belong to the whole
// canvas, which the dispatcher above this library handles through the routine installed here.
using WholeCanvasCommand = void (*)(CanvasRecord* canvas, uint16_t command);
void InstallWholeCanvasCommand(WholeCanvasCommand command);
// True when a whole-canvas routine was installed and was given the command.
bool RunWholeCanvasCommand(CanvasRecord* canvas, uint16_t command);

}  // namespace canvas
