// Dialog launchers of the canvas windows that menu commands open.
#pragma once

#include <cstdint>

#include "canvas/canvas_record.h"
#include "platform/types.h"

namespace canvas {

// Create New Canvas.
void ShowCreateCanvasDialog(platform::HWND owner);
// Set Units of Measure.
void ShowUnitsDialog(platform::HWND owner, CanvasRecord* canvas);
// Tools Settings, dialog 500, opened at the page of a tool id.
void ShowToolsSettingsDialog(int32_t toolId);
// The standard font dialog for the text tool, owned by the Text page: 1 when a font was chosen
// (it and its point size are then the text tool's), 2 otherwise.
int32_t SelectTextFont(platform::HWND owner);
// Undo/Redo, and Undo/Redo Settings.
void ShowUndoRedoDialog(platform::HWND owner);
void ShowUndoRedoSettingsDialog(platform::HWND owner, CanvasRecord* canvas);
// Ruler Settings, dialog 3000.
void ShowRulerSettingsDialog(platform::HWND owner, CanvasRecord* canvas);
// Calibrate Palette Settings, dialog 3100, and the recalibration of a canvas's display palette.
void ShowCalibratePaletteDialog(platform::HWND owner, CanvasRecord* canvas);
void StartPaletteRecalibration(CanvasRecord* canvas);
// Palette Editor, dialog 3500; Load Palette, dialog 4000.
void ShowPaletteEditorDialog(platform::HWND owner);
void ShowLoadPaletteDialog();
// Floating Image Merge Control, dialog 4200.
void ShowFloatMergeDialog(platform::HWND owner, CanvasRecord* canvas);
// Brush Settings, dialog 7400.
void ShowBrushSettingsDialog(platform::HWND owner);
// Clone, dialog 7300, with the canvas as the clone source.
void ShowCloneDialog(platform::HWND owner, CanvasRecord* source);
// Channel Mask, dialog 8200.
void ShowChannelMaskDialog(platform::HWND owner, CanvasRecord* canvas);

}  // namespace canvas
