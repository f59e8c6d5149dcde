// The adjustment and effect dialogs that menu commands open, each with a live preview. OK in
// float mode applies the effect to the floating image; OK otherwise arms the effect.
#pragma once

#include <cstdint>

#include "canvas/canvas_record.h"
#include "platform/types.h"

namespace effects {

using canvas::CanvasRecord;
using platform::HWND;

void ShowAdjustColorMapsDialog(HWND mainWindow, CanvasRecord* canvas);
void ShowGammaDialog(HWND mainWindow, CanvasRecord* canvas);
void ShowBrightnessContrastDialog(HWND mainWindow, CanvasRecord* canvas);
void ShowDodgeBurnDialog(HWND mainWindow, CanvasRecord* canvas);
void ShowAdjustHistogramDialog(HWND mainWindow, CanvasRecord* canvas);
void ShowHueSaturationDialog(HWND mainWindow, CanvasRecord* canvas);
void ShowPosterizeDialog(HWND mainWindow, CanvasRecord* canvas);
void ShowSolarizeDialog(HWND mainWindow, CanvasRecord* canvas);
void ShowThresholdDialog(HWND mainWindow, CanvasRecord* canvas);
void ShowInvertDialog(HWND mainWindow, CanvasRecord* canvas);
void ShowSmoothingDialog(HWND mainWindow, CanvasRecord* canvas);
void ShowSharpenDialog(HWND mainWindow, CanvasRecord* canvas);
void ShowNoiseReductionDialog(HWND mainWindow, CanvasRecord* canvas);
void ShowEdgeDetectionDialog(HWND mainWindow, CanvasRecord* canvas);
void ShowSpecialFiltersDialog(HWND mainWindow, CanvasRecord* canvas);
void ShowCustomFiltersDialog(HWND mainWindow, CanvasRecord* canvas);
// mode 0 the texture map, 1 the density map.
void ShowTexturizeDialog(HWND mainWindow, CanvasRecord* canvas, int32_t mode);
void ShowPixelDisplacementDialog(HWND mainWindow, CanvasRecord* canvas);
void ShowGradientsDialog(HWND mainWindow, CanvasRecord* canvas);
void ShowGreyConversionDialog(HWND mainWindow, CanvasRecord* canvas);
void ShowColorBalanceDialog(HWND mainWindow, CanvasRecord* canvas);
void ShowAdvancedColorBalanceDialog(HWND mainWindow, CanvasRecord* canvas);
void ShowTonalCompressionDialog(HWND mainWindow, CanvasRecord* canvas);
void ShowNoiseDialog(HWND mainWindow, CanvasRecord* canvas);
void ShowJpegCleanerDialog(HWND mainWindow, CanvasRecord* canvas);
void ShowChannelSwapDialog(HWND mainWindow, CanvasRecord* canvas);
// Dialogs that arm nothing.
void ShowTonalRangeDialog(HWND mainWindow, CanvasRecord* canvas);
void ShowExamineEdgesDialog(HWND mainWindow, CanvasRecord* canvas);
void ShowDrawingMergeControlDialog(HWND mainWindow, CanvasRecord* canvas);

}  // namespace effects
