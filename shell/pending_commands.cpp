// The ledger of what is left: every command handler whose part is not built yet answers here
// with a plain message box and does nothing else. Each later part removes its entries; the file
// goes when the last one does.
#include "shell/pending_commands.h"

#include "canvas/canvas_dialogs.h"
#include "canvas/float_mask_commands.h"
#include "effects/effect_dialogs.h"
#include "effects/geometry_dialogs.h"
#include "effects/grey_map_dialogs.h"
#include "output/file_dialogs.h"
#include "output/print_dialogs.h"
#include "platform/win/dialogs.h"
#include "shell/command_handlers.h"
#include "shell/error_reporter.h"
#include "shell/settings_notebooks.h"
#include "shell/shell_state.h"

namespace shell {
namespace {

// The handler's name is ignored here, so each command shows the same text; only a replacement
// reporter can tell them apart.
void ShowNotAvailableBox(const char*) {
    platform::MessageBox(platform::HWND_DESKTOP, gShell.mainFrame, "This command is not available yet.",
                         nullptr, 0, platform::MB_OK | platform::MB_MOVEABLE);
}

// Starts out as the message box, so commands can report before a replacement is set.
NotAvailableReporter gReporter = ShowNotAvailableBox;

}  // namespace

// The common path of the handlers below. The reporter is called without a null test, so one must
// be in place.
void ReportNotAvailable(const char* handler) {
    gReporter(handler);
}

// Swaps the reporter and hands back the old one, which the caller passes in again to restore it.
NotAvailableReporter SetNotAvailableReporter(NotAvailableReporter reporter) {
    const NotAvailableReporter previous = gReporter;
    gReporter = reporter;
    return previous;
}

// ---- The dispatcher's rows that wait for other parts (see shell/command_handlers.h) ---------

void RunPluginMenuItem(const CommandCall&) {
    // The string repeats the function's own name, since that is all a recorder has to identify the
    // command. Keep the two the same when renaming.
    ReportNotAvailable("RunPluginMenuItem");
}

void DuplicateCanvas(const CommandCall&) {
    ReportNotAvailable("DuplicateCanvas");
}

// The call argument is unnamed and unread, so no protection state changes here.
void ToggleProtection(const CommandCall&) {
    ReportNotAvailable("ToggleProtection");
}

void ReapplyLastDrawing(const CommandCall&) {
    ReportNotAvailable("ReapplyLastDrawing");
}

}  // namespace shell

// ---- effects/effect_dialogs.h ----

namespace effects {

// Definitions in this namespace must match the signatures in their header. When the real dialog is
// added elsewhere, this one has to go in the same change, or the linker finds two definitions.
void ShowAdjustColorMapsDialog(HWND, CanvasRecord*) {
    shell::ReportNotAvailable("ShowAdjustColorMapsDialog");
}

void ShowHueSaturationDialog(HWND, CanvasRecord*) {
    shell::ReportNotAvailable("ShowHueSaturationDialog");
}

void ShowSmoothingDialog(HWND, CanvasRecord*) {
    shell::ReportNotAvailable("ShowSmoothingDialog");
}

void ShowSharpenDialog(HWND, CanvasRecord*) {
    shell::ReportNotAvailable("ShowSharpenDialog");
}

void ShowNoiseReductionDialog(HWND, CanvasRecord*) {
    shell::ReportNotAvailable("ShowNoiseReductionDialog");
}

void ShowEdgeDetectionDialog(HWND, CanvasRecord*) {
    shell::ReportNotAvailable("ShowEdgeDetectionDialog");
}

void ShowSpecialFiltersDialog(HWND, CanvasRecord*) {
    shell::ReportNotAvailable("ShowSpecialFiltersDialog");
}

void ShowCustomFiltersDialog(HWND, CanvasRecord*) {
    shell::ReportNotAvailable("ShowCustomFiltersDialog");
}

// The extra number is ignored, so each value of it gets the same answer.
void ShowTexturizeDialog(HWND, CanvasRecord*, int32_t) {
    shell::ReportNotAvailable("ShowTexturizeDialog");
}

void ShowPixelDisplacementDialog(HWND, CanvasRecord*) {
    shell::ReportNotAvailable("ShowPixelDisplacementDialog");
}

void ShowGradientsDialog(HWND, CanvasRecord*) {
    shell::ReportNotAvailable("ShowGradientsDialog");
}

void ShowGreyConversionDialog(HWND, CanvasRecord*) {
    shell::ReportNotAvailable("ShowGreyConversionDialog");
}

// A separate entry from the advanced dialog below, and each reports its own name, so a recorder
// can tell which of the two was chosen.
void ShowColorBalanceDialog(HWND, CanvasRecord*) {
    shell::ReportNotAvailable("ShowColorBalanceDialog");
}

void ShowAdvancedColorBalanceDialog(HWND, CanvasRecord*) {
    shell::ReportNotAvailable("ShowAdvancedColorBalanceDialog");
}

void ShowTonalCompressionDialog(HWND, CanvasRecord*) {
    shell::ReportNotAvailable("ShowTonalCompressionDialog");
}

void ShowNoiseDialog(HWND, CanvasRecord*) {
    shell::ReportNotAvailable("ShowNoiseDialog");
}

void ShowJpegCleanerDialog(HWND, CanvasRecord*) {
    shell::ReportNotAvailable("ShowJpegCleanerDialog");
}

void ShowChannelSwapDialog(HWND, CanvasRecord*) {
    shell::ReportNotAvailable("ShowChannelSwapDialog");
}

void ShowExamineEdgesDialog(HWND, CanvasRecord*) {
    shell::ReportNotAvailable("ShowExamineEdgesDialog");
}

}  // namespace effects

// ---- effects/grey_map_dialogs.h ----

namespace effects {

// The path argument is not read, so no texture map is opened and the caller's string is left
// alone.
void ShowOpenTextureMapDialog(platform::HWND, canvas::CanvasRecord*, const char*) {
    shell::ReportNotAvailable("ShowOpenTextureMapDialog");
}

// Returns nothing, so a caller cannot learn from it that no map was saved.
void ShowSaveGreyMapDialog(platform::HWND, canvas::CanvasRecord*, int32_t) {
    shell::ReportNotAvailable("ShowSaveGreyMapDialog");
}

}  // namespace effects

// ---- output/file_dialogs.h ----

namespace output {

// The table pointer is not followed, and no file is written.
void ShowSaveMapFileDialog(platform::HWND, const int32_t*) {
    shell::ReportNotAvailable("ShowSaveMapFileDialog");
}

// Loading and saving a graphics state both ignore their number argument, and neither touches the
// canvas.
void ShowLoadGraphicsStateDialog(platform::HWND, canvas::CanvasRecord*, uint16_t) {
    shell::ReportNotAvailable("ShowLoadGraphicsStateDialog");
}

void ShowSaveGraphicsStateDialog(platform::HWND, canvas::CanvasRecord*, uint16_t) {
    shell::ReportNotAvailable("ShowSaveGraphicsStateDialog");
}

}  // namespace output

// ---- output/print_dialogs.h ----

namespace output {

// Leaves the separation set-up in the parameter block as it was.
void ShowSeparationSetupDialog(platform::HWND, canvas::CanvasRecord*) {
    shell::ReportNotAvailable("ShowSeparationSetupDialog");
}

}  // namespace output

// ---- canvas/canvas_dialogs.h ----

namespace canvas {

void ShowRulerSettingsDialog(platform::HWND, CanvasRecord*) {
    shell::ReportNotAvailable("ShowRulerSettingsDialog");
}

void ShowCloneDialog(platform::HWND, CanvasRecord*) {
    shell::ReportNotAvailable("ShowCloneDialog");
}

// The canvas is not read, so its channel mask stays unchanged.
void ShowChannelMaskDialog(platform::HWND, CanvasRecord*) {
    shell::ReportNotAvailable("ShowChannelMaskDialog");
}

}  // namespace canvas

// ---- shell/settings_notebooks.h ----

namespace shell {

// These last handlers take no window or canvas; the box finds its owner through gShell instead.
void ShowProgramOperationSettings() {
    shell::ReportNotAvailable("ShowProgramOperationSettings");
}

void ShowCanvasCreationSettings() {
    shell::ReportNotAvailable("ShowCanvasCreationSettings");
}

// Only reports: the title bar is neither shown nor hidden, and no setting is flipped. The same
// holds for ToggleMenuBar.
void ToggleTitleBar() {
    shell::ReportNotAvailable("ToggleTitleBar");
}

void ToggleMenuBar() {
    shell::ReportNotAvailable("ToggleMenuBar");
}

}  // namespace shell
