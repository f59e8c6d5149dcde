// Floating-image and mask commands of the canvases that the Edit menu runs.
#pragma once

#include "canvas/canvas_record.h"

namespace canvas {

void InvertImageMask(CanvasRecord* canvas);
void ClearImageMask(CanvasRecord* canvas);
void ShowSavedImageMask(CanvasRecord* canvas);
void ShowSavedProtectionMask(CanvasRecord* canvas);
void ShowSavedDistortionMask(CanvasRecord* canvas);
void CopyFloatToClipboard(CanvasRecord* canvas);
void PasteClipboardAsCanvas();
void LeaveFloatResizeMode(CanvasRecord* canvas);

}  // namespace canvas
