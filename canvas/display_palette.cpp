/*
 * Keeps the display palette in step across the views of one canvas number and runs the two dialogs
 * about it. ForEachView finds those views in the workspace's window list, and the group functions
 * work through it. Accepting the calibration dialog stores its choices, and a change of palette
 * type or dithering then deletes the group's old palettes and starts the palette operation. The
 * information dialog shows strings built by DescribeCanvas and changes nothing in the canvas.
 */
#include "canvas/display_palette.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "canvas/canvas_dialogs.h"
#include "canvas/canvas_window.h"
#include "canvas/operation_thread.h"
#include "canvas/window_routines.h"
#include "platform/gpi/gpi.h"
#include "platform/win/controls/button.h"
#include "platform/win/dialog_kit.h"
#include "resources/dialog_ids.h"
#include "shell/parameter_block.h"
#include "shell/window_services.h"

namespace canvas {

namespace {

using platform::HWND;
using platform::MPARAM;
using platform::MRESULT;

namespace calibrate = dlg::CalibratePalette;
namespace information = dlg::CanvasInformation;

constexpr int32_t kKilobyte = 1024;

// Calls visit with every canvas record of the workspace's views of canvas number canvasId.
template <typename Visit>
void ForEachView(int32_t canvasId, Visit visit) {
    platform::HWND clients[kMostCanvasWindows];
    // The returned count is capped at the array's size, so the loop cannot run past the handles
    // that clients has room for.
    const int32_t listed = std::min(ListCanvasClients(clients, kMostCanvasWindows), kMostCanvasWindows);
    for (int32_t i = 0; i < listed; ++i) {
        CanvasRecord* view = GetCanvasOfWindow(clients[i]);
        if (view != nullptr && view->canvasId == canvasId) visit(*view);
    }
}

int64_t PixelBytes(const CanvasRecord& canvas) {
    // Widening the first factor makes the whole product 64-bit: 40000 x 30000 pixels take
    // 3,600,000,000 bytes, more than a 32-bit integer holds.
    return int64_t{canvas.width} * canvas.height * 3;
}

int64_t StoredKilobytes(const CanvasRecord& canvas) {
    if (canvas.compressed == 0 || canvas.compressedRows == nullptr) return PixelBytes(canvas) / kKilobyte;
    int64_t bytes = 0;
    // Rows are compressed two at a time and an odd last row has a pair of its own, so a height of
    // 5 gives (5 + 1) / 2 = 3 pairs. A null pair adds nothing to the sum.
    for (int32_t pair = 0; pair < (canvas.height + 1) / 2; ++pair) {
        const engine::CompressedRowPair* rows = canvas.compressedRows[pair];
        if (rows == nullptr) continue;
        for (const int32_t size : rows->sizes) bytes += size;
    }
    return bytes / kKilobyte;
}

std::string Format(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// ---- Calibrate Palette Settings ---------------------------------------------------------------

void RecalibrateGroup(CanvasRecord* canvas) {
    // Each view has its own record, so the palette type is copied to the whole group before the
    // operation starts.
    ForEachView(canvas->canvasId, [canvas](CanvasRecord& view) {
        StorePaletteSetting(view.customPalette, canvas->customPalette);
    });
    StartPaletteRecalibration(canvas);
}

void InitializeCalibrate(HWND dialog, CanvasRecord* canvas) {
    const uint16_t type = canvas->customPalette == 1 ? calibrate::kCustomPalette : calibrate::kDefaultPalette;
    platform::SendDialogItemMessage(dialog, type, platform::BM_SETCHECK, 1, 0);
    platform::SendDialogItemMessage(dialog, calibrate::kDithering, platform::BM_SETCHECK, canvas->dither != 0,
                                    0);
    platform::SendDialogItemMessage(dialog, calibrate::kAutoRecalibrate, platform::BM_SETCHECK,
                                    shell::gOperationParameterBlock.settings.autoRecalibratePalette != 0, 0);
    // The dialog's existing title serves as the prefix, and the canvas name is appended to it.
    char title[128] = "";
    platform::QueryWindowText(dialog, sizeof title, title);
    platform::SetWindowText(dialog, (std::string(title) + canvas->name).c_str());
    CenterAndActivate(dialog);
}

// A change of palette type recalibrates the group; with the type unchanged only a change of the
// dithering does.
void ApplyCalibrate(HWND dialog) {
    CanvasRecord* canvas = platform::DialogDataOf<CanvasRecord>(dialog);
    platform::ShowWindow(dialog, false);
    shell::gOperationParameterBlock.settings.autoRecalibratePalette =
        IsButtonChecked(dialog, calibrate::kAutoRecalibrate) ? 1 : 0;
    // The old values are read before the controls overwrite them, because the comparison below
    // decides whether to recalibrate. A change of the automatic setting alone is stored without
    // starting anything.
    const uint8_t oldPalette = canvas->customPalette, oldDither = canvas->dither;
    StorePaletteSetting(canvas->dither, IsButtonChecked(dialog, calibrate::kDithering) ? 1 : 0);
    StorePaletteSetting(canvas->customPalette, IsButtonChecked(dialog, calibrate::kCustomPalette) ? 1 : 0);
    if (canvas->customPalette != oldPalette || canvas->dither != oldDither) RecalibrateGroup(canvas);
    platform::DismissDialog(dialog, platform::DID_OK);
}

MRESULT CalibratePaletteSettingsDialogProcedure(HWND dialog, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    if (msg == platform::WM_INITDLG) {
        // The canvas passed to RunModalDialog arrives in mp2 and is kept as dialog data, which is
        // where ApplyCalibrate finds it when OK is pressed.
        InitializeCalibrate(dialog, platform::KeepDialogData<CanvasRecord>(dialog, mp2));
        return 0;
    }
    return platform::HandleDialogCommands(dialog, msg, mp1, mp2, {{platform::DID_OK, ApplyCalibrate}});
}

// ---- Canvas Information ---------------------------------------------------------------------------

void InitializeInformation(HWND dialog, const CanvasRecord* canvas) {
    // The items below point into the strings of info, so it has to stay alive until the last text
    // is set.
    const CanvasInformation info = DescribeCanvas(*canvas);
    const std::pair<uint16_t, const std::string*> items[] = {
        {information::kName, &info.name},
        {information::kSize, &info.size},
        {information::kCompressionType, &info.compressionType},
        {information::kCompressionRatio, &info.compressionRatio},
        {information::kBytesSaved, &info.bytesSaved},
        {information::kWidth, &info.width},
        {information::kHeight, &info.height},
        {information::kPaletteType, &info.paletteType},
        {information::kUndoLevels, &info.undoLevels},
    };
    for (const auto& [id, text] : items) platform::SetDialogItemText(dialog, id, text->c_str());
    CenterAndActivate(dialog);
}

MRESULT CanvasInformationDialogProcedure(HWND dialog, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    // OK (107) and command 1 end it through default processing.
    if (msg == platform::WM_INITDLG) {
        InitializeInformation(dialog, platform::KeepDialogData<CanvasRecord>(dialog, mp2));
        return 0;
    }
    return platform::DefaultDialogProc(dialog, msg, mp1, mp2);
}

}  // namespace

bool DisplayHasPaletteManager() {
    platform::HDC dc = 0;
    // The memory device context is opened just for this query and closed again whether or not the
    // query succeeds. A context that cannot be opened counts as no palette manager.
    shell::OpenDisplayMemoryDC(&dc);
    int32_t graphics = 0;
    const bool queried =
        dc != 0 && platform::QueryDeviceCaps(dc, platform::CAPS_ADDITIONAL_GRAPHICS, 1, &graphics);
    if (dc != 0) platform::CloseDC(dc);
    return queried && (graphics & platform::CAPS_PALETTE_MANAGER) != 0;
}

void SelectGroupPalette(int32_t canvasId, platform::HPAL palette) {
    ForEachView(canvasId, [palette](CanvasRecord& view) {
        platform::SelectPalette(view.clientPS, palette);
        platform::SelectPalette(view.stripPS, palette);
    });
}

void DeleteGroupPalettes(int32_t canvasId) {
    ForEachView(canvasId, [](CanvasRecord& view) {
        // The handle is read before it is deselected, since the space no longer reports it
        // afterwards. Both spaces let go of it before the delete because GPI refuses to delete a
        // palette that is still selected.
        const platform::HPAL palette = platform::QueryPalette(view.clientPS);
        platform::SelectPalette(view.clientPS, 0);
        platform::SelectPalette(view.stripPS, 0);
        if (palette != 0 && palette != platform::HPAL_ERROR) platform::DeletePalette(palette);
    });
}

void ShowCanvasThroughItsPalette(CanvasRecord* canvas) {
    // Realising also puts the default palette back for a canvas that now goes without its own.
    if (DisplayHasPaletteManager() && RealizeCanvasPalettes(canvas)) return;
    // Reached without a palette manager and also when realising fails, so the views are repainted
    // in either case.
    InvalidateCanvasViews(canvas, nullptr);
}

void StartPaletteRecalibration(CanvasRecord* canvas) {
    DeleteGroupPalettes(canvas->canvasId);
    StartCanvasOperation(canvas, kOperationPalette);
}

void ShowCalibratePaletteDialog(HWND owner, CanvasRecord* canvas) {
    platform::RunModalDialog(owner, CalibratePaletteSettingsDialogProcedure, calibrate::kDialog, canvas);
}

// Sizes are whole kilobytes, rounded down. A 640 x 480 image has 921600 bytes, or 900 Kb; stored
// in 300 Kb it shows the ratio 3.00 : 1 and 600Kb saved.
CanvasInformation DescribeCanvas(const CanvasRecord& canvas) {
    CanvasInformation info;
    const bool compressed = canvas.compressed != 0;
    const int64_t stored = StoredKilobytes(canvas);
    info.name = canvas.name;
    info.size = std::to_string(stored) + "Kb";
    // The technique matters only for a compressed canvas: 1 is lossless and every other value is
    // shown as lossy.
    info.compressionType = !compressed ? "None" : canvas.compressionTechnique == 1 ? "Lossless" : "Lossy";
    if (!compressed) {
        info.compressionRatio = info.bytesSaved = "None";
    } else {
        // An image stored in less than 1 Kb has no ratio to show.
        info.compressionRatio = stored == 0 ? "Under 1Kb stored"
                                            : Format("%-5.2f", static_cast<double>(PixelBytes(canvas)) /
                                                                   kKilobyte / static_cast<double>(stored)) +
                                                  " : 1";
        info.bytesSaved = std::to_string((PixelBytes(canvas) - stored * kKilobyte) / kKilobyte) + "Kb";
    }
    info.width = std::to_string(canvas.width);
    info.height = std::to_string(canvas.height);
    // The dithering is mentioned only with the optimized palette; with the default palette the
    // flag is left out of the text.
    info.paletteType = canvas.customPalette == 1
                           ? std::string("Optimized palette") +
                                 (canvas.dither == 1 ? ", with diffusion" : ", without diffusion")
                           : "Default palette";
    info.undoLevels = std::to_string(canvas.undoLevels);
    return info;
}

void ShowCanvasInformationDialog(HWND owner, CanvasRecord* canvas) {
    platform::RunModalDialog(owner, CanvasInformationDialogProcedure, information::kDialog, canvas);
}

}  // namespace canvas
