// Floating-image and mask commands of the canvases: the mask overlay (the masked pixels tinted in
// the image itself) and its removal, Clear, Invert and Show Mask, the float's undo snapshot and the
// undo record of its area, and the commands the Edit menu runs.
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
// Float resize mode ended on the canvas's window thread; returns once it has.
void LeaveFloatResizeMode(CanvasRecord* canvas);

// Tints every pixel of the current mask in the canvas's image and invalidates its views.
void PaintMaskOverlay(CanvasRecord* canvas);
// Gives every canvas that shows the overlay its untinted image back from the undo copy and sets
// its overlay flag to newFlag, invalidating its views when asked (or, keeping the float's canvas,
// every such canvas but the float's).
void RemoveMaskOverlays(uint8_t newFlag, bool invalidate);
void RemoveMaskOverlaysKeepFloatCanvas(uint8_t newFlag);
// Makes the saved mask of the mask kind the current mask of the active canvas and shows it; 0, or
// the error that kept the canvas from getting a mask.
int ShowSavedMask();
// Copies the float's pixels into its backup before they change (with float undo or float-resize
// mode on); 0, or -12 after the error was shown.
int SaveFloatUndoSnapshot(CanvasRecord* canvas);
// An undo record of the float's area on the canvas as the image was before the float was pasted.
void SaveFloatAreaUndo(CanvasRecord* canvas);
void SaveFloatAreaUndoCompressed(CanvasRecord* canvas);
// Whether some open canvas has that client window.
bool IsCanvasClientWindow(platform::HWND window);

}  // namespace canvas
