// Whole-canvas commands on the operation thread: the command is stored in the canvas and the
// thread runs the geometric transform on packed copies of the image, then writes the result back.
#pragma once

#include <cstdint>

#include "canvas/canvas_record.h"

namespace canvas {

// The whole-canvas commands besides the engine's transforms.
constexpr int32_t kCopyCommand = 451;
constexpr int32_t kResizeCanvasCommand = 933;
constexpr int32_t kMapToDistortionMaskCommand = 4216;

// The Coons, point-to-point and elastic warps of the whole canvas.
bool IsWarpCommand(int32_t command);

// Where Resize Canvas puts the old image in the new canvas, counted in image rows from row 0 (the
// bottom of the canvas) and in columns from the left: by the anchor's column and row of the 3 x 3
// grid of position boxes, wherever the new side is longer; 0 where it is not.
struct CanvasOffset {
    int32_t x, y;
};
CanvasOffset ComputeResizedCanvasOffset(int32_t oldWidth, int32_t oldHeight, int32_t newWidth,
                                        int32_t newHeight, uint16_t anchor);

// Stores the command in the canvas and starts its operation thread for the geometric commands and
// Resize Canvas (which copies the packed source at the chosen anchor into the result canvas); Copy
// puts the canvas's floating image on the clipboard at once. 0, or -1 when the thread could not be
// started or the command has no whole-canvas work here.
int RunCanvasCommand(CanvasRecord* canvas, int32_t command);
// Deletes the warp records a dialog left in the canvas for an operation that did not start.
void ReleaseWarpRecords(CanvasRecord* canvas);
// Copies count packed rows of width pixels into the plain canvas's rows from row 0, under its paint
// mutex.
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
