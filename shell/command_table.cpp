// The command table. Rows that open another part's dialog call it here; rows with rules of
// their own name the dispatcher's handlers (shell/command_handlers.h).
#include "shell/command_table.h"

#include <array>

#include "canvas/canvas_dialogs.h"
#include "canvas/float_mask_commands.h"
#include "effects/effect_dialogs.h"
#include "effects/geometry_dialogs.h"
#include "effects/grey_map_dialogs.h"
#include "output/file_dialogs.h"
#include "output/print_dialogs.h"
#include "shell/command_handlers.h"
#include "shell/parameter_block.h"
#include "shell/settings_notebooks.h"

namespace shell {
namespace {

using C = const CommandCall&;
using engine::EffectSettings;

// A dialog of the form (main window, active canvas); what it returns is not used.
template <auto Dialog>
void Open(C c) {
    // Dialog is a template argument, so each Open<...> is a separate plain function with the
    // handler's signature and can stand directly in a row or be passed on as the openDialog or
    // onFloat argument of another handler. The canvas is handed over untested: rows marked kAny,
    // such as 182 and 531, pass on whatever the call holds, so a dialog used there has to cope
    // with having no canvas.
    Dialog(c.window, c.canvas);
}

// Serves both 102 and 825, with the mode alone telling the dialog whether it opens or saves. The
// path buffer lives only for this call, so a name left in it is dropped on return and the next
// call begins with an empty one.
void ShowImageFile(uint16_t mode) {
    // The braces zero the whole array, so the dialog starts from an empty string and not from
    // leftover stack bytes.
    char path[kPathBufferBytes] = {};
    output::ShowImageFileDialog(path, mode);
}

// The dialog takes the kind by address, and that address is of this call's own copy. Whatever is
// written there is lost on return and never reaches the row, so 440 starts with 0 each time; the
// pointer must not be kept after the call ends.
void SaveMapFile(C c, int32_t kind) {
    output::ShowSaveMapFileDialog(c.window, &kind);
}

// Flips a flag held as a byte: 0 becomes 1 and any other value becomes 0, so 5 goes to 0 and then
// to 1. Flipping the lowest bit instead would turn 2 into 3 and leave the flag set. The reference
// makes the change land in the caller's setting, as rows 230, 231 and 522 need.
void ToggleByte(uint8_t& value) {
    value = value ? 0 : 1;
}

// Returns a reference because row 486 writes floatUndo through it; with a copy the setting in the
// shared parameter block would stay as it was. TurnFloatUndoOff, the handler of 487, clears the
// same field.
FloatMaskState& Float() {
    return gOperationParameterBlock.floatMask;
}

// Handlers under this mark may read through call.canvas without a test, as SaveAndFloatImageMask
// and SaveCurrentMask do. Before such a row is changed to kAny, its handler needs a null check.
constexpr bool kCanvas = true;  // the command acts on the active canvas
// A handler under this mark can't count on a canvas: TurnFloatUndoOff, in row 487, first clears
// the setting and then returns early when call.canvas is null.
constexpr bool kAny = false;

// Each row gives the first and last id it covers, both included, then the handler and whether a
// canvas is needed. The rows are grouped by subject and not sorted by id (190 stands before 188),
// so a search must not rely on ascending order. Ids may have gaps: 126 and 148 fall between the
// zoom ranges and have no row. A handler that covers several ids tells them apart by call.id: 477
// and 478 both run SetMaskEditing, which erases only for 478, and 462 to 464 post message 4215
// with the id as its parameter.
const CommandEntry kTable[] = {
    {kFirstPluginCommand, kLastPluginCommand, RunPluginMenuItem, kAny},

    // File and program
    {101, 101, [](C c) { canvas::ShowCreateCanvasDialog(c.window); }, kAny},
    {102, 102, [](C) { ShowImageFile(output::kOpenImageMode); }, kAny},
    {824, 824, [](C c) { output::SaveImageToCurrentFile(c.window, c.canvas); }, kCanvas},
    {825, 825, [](C) { ShowImageFile(output::kSaveImageAsMode); }, kCanvas},
    {826, 826, [](C c) { PostToActiveCanvas(c, platform::WM_CLOSE); }, kCanvas},
    {833, 836, [](C c) { output::OpenRecentImage(c.id); }, kAny},
    {169, 169, DuplicateCanvas, kCanvas},
    {530, 530, Open<output::ShowPrintDialog>, kCanvas},
    {531, 531, Open<output::ShowPrinterSetupDialog>, kAny},
    {532, 532, Open<output::ShowPageSetupDialog>, kCanvas},
    {831, 831, [](C c) { output::ShowLoadGraphicsStateDialog(c.window, c.canvas, c.id); }, kAny},
    {832, 832, [](C c) { output::ShowSaveGraphicsStateDialog(c.window, c.canvas, c.id); }, kAny},
    {923, 923, Open<output::ShowSeparationSetupDialog>, kAny},
    {837, 837, ShowProductInformation, kAny},
    {232, 232, StartExit, kAny},
    {440, 440, [](C c) { SaveMapFile(c, 0); }, kAny},
    {441, 441, [](C) { canvas::ShowLoadPaletteDialog(); }, kAny},
    {515, 515, [](C c) { effects::ShowOpenTextureMapDialog(c.window, c.canvas, "texture"); }, kAny},
    {520, 520, [](C c) { effects::ShowOpenTextureMapDialog(c.window, c.canvas, "displace"); }, kAny},
    {920, 920, [](C c) { effects::ShowOpenTextureMapDialog(c.window, c.canvas, "density"); }, kAny},
    {516, 516, [](C c) { effects::ShowSaveGreyMapDialog(c.window, c.canvas, 4); }, kCanvas},
    {519, 519, [](C c) { effects::ShowSaveGreyMapDialog(c.window, c.canvas, 5); }, kCanvas},
    {919, 919, [](C c) { effects::ShowSaveGreyMapDialog(c.window, c.canvas, 9); }, kCanvas},

    // View and windows
    {106, 125, RequestZoom, kCanvas},
    {127, 146, RequestZoom, kCanvas},
    {149, 168, RequestZoom, kCanvas},
    {147, 147, RequestZoom, kCanvas},
    {185, 185, ToggleCursorGuidelines, kCanvas},
    {186, 186, [](C c) { PostToActiveCanvas(c, 4202); }, kCanvas},
    {187, 187, Open<canvas::ShowRulerSettingsDialog>, kCanvas},
    {190, 190, FitCanvasToWindow, kCanvas},
    {188, 188, Open<canvas::ShowCalibratePaletteDialog>, kCanvas},
    {193, 193, [](C c) { canvas::StartPaletteRecalibration(c.canvas); }, kCanvas},
    {191, 191, Open<canvas::ShowUnitsDialog>, kCanvas},
    {183, 183, [](C) { ToggleTitleBar(); }, kAny},
    {189, 189, [](C) { ToggleMenuBar(); }, kAny},
    {200, 200, ToggleToolsWindow, kAny},
    {438, 438, ToggleColorPaletteWindow, kAny},
    {442, 442, ToggleContinuousPaletteWindow, kAny},
    {226, 226, ToggleInfoArea, kAny},
    {228, 228, PlaceInfoAreaBelow, kAny},
    {229, 229, PlaceInfoAreaAbove, kAny},
    {230, 230, [](C) { ToggleByte(gWindowLayout.infoAreaHelpStatus); }, kAny},
    {231, 231, [](C) { ToggleByte(gOperationParameterBlock.settings.popupLocked); }, kAny},

    // Settings and history
    {192, 192, [](C) { ShowProgramOperationSettings(); }, kAny},
    {184, 184, [](C) { ShowCanvasCreationSettings(); }, kAny},
    {182, 182, Open<canvas::ShowUndoRedoSettingsDialog>, kAny},
    {194, 194, [](C c) { canvas::ShowUndoRedoDialog(c.window); }, kAny},
    {201, 201, [](C) { canvas::ShowToolsSettingsDialog(gOperationParameterBlock.currentTool); }, kAny},
    {170, 181, RunToolSettingsCommand, kAny},
    {233, 233, RunToolSettingsCommand, kAny},
    {439, 439, RunToolSettingsCommand, kAny},

    // Tools and colours
    {202, 216, SelectToolFromMenu, kAny},
    {449, 449, TurnMaskModeOn, kAny},
    {448, 448, TurnMaskModeOff, kAny},
    {217, 217, EditCurrentColor, kAny},
    {235, 434, SelectPaletteEntry, kAny},
    {436, 436, [](C c) { canvas::ShowPaletteEditorDialog(c.window); }, kAny},
    {42, 58, SelectBrushSizeFromMenu, kAny},
    {499, 499, [](C c) { canvas::ShowBrushSettingsDialog(c.window); }, kAny},

    // Floating image and masks
    {450, 450, [](C c) { PostToActiveCanvas(c, 4212); }, kCanvas},
    {451, 451, [](C c) { RunGeometryCommand(c, [](C f) { canvas::CopyFloatToClipboard(f.canvas); }); },
     kCanvas},
    {456, 456, CutFloat, kCanvas},
    {452, 452, [](C) { canvas::PasteClipboardAsCanvas(); }, kAny},
    {453, 453, EmptyClipboard, kAny},
    {454, 454, [](C c) { PostToActiveCanvas(c, 4211); }, kCanvas},
    {932, 932, SaveAndFloatImageMask, kCanvas},
    {457, 457, [](C c) { PostToActiveCanvas(c, 4217); }, kCanvas},
    {458, 458, Open<canvas::ShowFloatMergeDialog>, kCanvas},
    {488, 488, [](C c) { PostToActiveCanvas(c, 4219); }, kCanvas},
    {485, 485, [](C c) { PostToActiveCanvas(c, 4210); }, kCanvas},
    {486, 486, [](C) { Float().floatUndo = 1; }, kAny},
    {487, 487, TurnFloatUndoOff, kAny},
    {460, 460, [](C c) { PostToActiveCanvas(c, 4213); }, kCanvas},
    {461, 461, [](C c) { PostToActiveCanvas(c, 4214); }, kCanvas},
    {462, 464, [](C c) { RunGeometryCommand(c, [](C f) { PostToActiveCanvas(f, 4215, f.id); }); }, kCanvas},
    {469, 469, MapToDistortionMask, kCanvas},
    {482, 482, SaveCurrentMask, kCanvas},
    {471, 471, SaveCurrentMask, kCanvas},
    {470, 470, SaveCurrentMask, kCanvas},
    {483, 483, [](C c) { canvas::ShowSavedImageMask(c.canvas); }, kCanvas},
    {474, 474, [](C c) { canvas::ShowSavedProtectionMask(c.canvas); }, kCanvas},
    {473, 473, [](C c) { canvas::ShowSavedDistortionMask(c.canvas); }, kCanvas},
    {477, 478, SetMaskEditing, kAny},
    {479, 479, [](C c) { canvas::InvertImageMask(c.canvas); }, kCanvas},
    {480, 480, [](C c) { canvas::ClearImageMask(c.canvas); }, kCanvas},
    {481, 481, ToggleProtection, kAny},
    {522, 522, [](C) { ToggleByte(gOperationParameterBlock.engineContext->holdUndo); }, kAny},

    // Geometry
    {489, 489, [](C c) { RunGeometryCommand(c, Open<effects::ShowResizeDialog>); }, kCanvas},
    {494, 494, [](C c) { RunGeometryCommand(c, Open<effects::ShowArbitraryRotateDialog>); }, kCanvas},
    {490, 490, [](C c) { RunWarpCommand(c, Open<effects::ShowCoonsWarpDialog>); }, kCanvas},
    {491, 491, [](C c) { RunWarpCommand(c, Open<effects::ShowPointWarpDialog>); }, kCanvas},
    {929, 929, [](C c) { RunWarpCommand(c, Open<effects::ShowElasticImageDialog>); }, kCanvas},
    {933, 933, [](C c) { TransformIntoNewCanvas(c.window, c.canvas, c.id); }, kCanvas},

    // Image effects
    {493, 493,
     [](C c) { RunLiveEffect(MainEffects().colorMapsActive, c, Open<effects::ShowAdjustColorMapsDialog>); },
     kCanvas},
    {496, 496, [](C c) { RunLiveEffect(MainEffects().gamma.active, c, Open<effects::ShowGammaDialog>); },
     kCanvas},
    {500, 500,
     [](C c) {
         // The byte goes by reference so that the handler can disarm the effect in place, and the
         // dialog goes as a function so that it opens only if the handler decides so. With the
         // byte at 1 and Shift up, the effect goes off and no dialog appears; with the byte at 0,
         // the dialog opens whether Shift is down or not.
         RunLiveEffect(MainEffects().brightnessContrast.active, c,
                       Open<effects::ShowBrightnessContrastDialog>);
     },
     kCanvas},
    {502, 502,
     [](C c) { RunLiveEffect(MainEffects().dodgeBurn.active, c, Open<effects::ShowDodgeBurnDialog>); },
     kCanvas},
    {504, 504,
     [](C c) {
         // This byte holds channels, not a plain on or off value, so it needs its own handler. A
         // value of 4 counts as armed here, while RunLiveEffect, which looks for exactly 1, would
         // take it as not armed and open the dialog.
         RunHistogramEffect(MainEffects().histogram.channels, c, Open<effects::ShowAdjustHistogramDialog>);
     },
     kCanvas},
    {495, 495,
     [](C c) {
         RunLiveEffect(MainEffects().hueSaturation.active, c, Open<effects::ShowHueSaturationDialog>);
     },
     kCanvas},
    {497, 497,
     [](C c) { RunLiveEffect(MainEffects().posterize.active, c, Open<effects::ShowPosterizeDialog>); },
     kCanvas},
    {195, 195,
     [](C c) { RunLiveEffect(MainEffects().solarize.active, c, Open<effects::ShowSolarizeDialog>); },
     kCanvas},
    {505, 505,
     [](C c) { RunLiveEffect(MainEffects().threshold.active, c, Open<effects::ShowThresholdDialog>); },
     kCanvas},
    {506, 506, [](C c) { RunLiveEffect(MainEffects().invert.active, c, Open<effects::ShowInvertDialog>); },
     kCanvas},
    {507, 507,
     [](C c) { RunLiveEffect(MainEffects().smoothing.active, c, Open<effects::ShowSmoothingDialog>); },
     kCanvas},
    {508, 508, [](C c) { RunLiveEffect(MainEffects().sharpen.active, c, Open<effects::ShowSharpenDialog>); },
     kCanvas},
    {509, 509,
     [](C c) {
         RunLiveEffect(MainEffects().noiseReduction.active, c, Open<effects::ShowNoiseReductionDialog>);
     },
     kCanvas},
    {510, 510,
     [](C c) {
         RunLiveEffect(MainEffects().edgeDetection.active, c, Open<effects::ShowEdgeDetectionDialog>);
     },
     kCanvas},
    {511, 511,
     [](C c) {
         RunLiveEffect(MainEffects().specialFilter.active, c, Open<effects::ShowSpecialFiltersDialog>);
     },
     kCanvas},
    {512, 512,
     [](C c) { RunLiveEffect(MainEffects().customFilter.active, c, Open<effects::ShowCustomFiltersDialog>); },
     kCanvas},
    {514, 514,
     [](C c) {
         // Has to be a reference: RunMapEffect changes the armed byte and frees the map, and on a
         // copy the engine's own settings would still show the effect as armed.
         EffectSettings& e = MainEffects();
         // For an armed effect the map is freed even when Shift is held, so the reopened dialog
         // starts with no loaded map. The dialog needs a third argument, which Open cannot pass,
         // hence the small lambda; 0 selects the texture use, where row 918 passes 1 to the same
         // dialog.
         RunMapEffect(e.texture.textureActive, e.texture.textureMap, c,
                      [](C d) { effects::ShowTexturizeDialog(d.window, d.canvas, 0); });
     },
     kCanvas},
    {918, 918,
     [](C c) {
         EffectSettings& e = MainEffects();
         // Shares its dialog with row 514 but hands over the density byte and map. The final 1 has
         // to agree with that pair, or the dialog would work on a different effect from the one
         // just disarmed.
         RunMapEffect(e.density.densityActive, e.density.densityMap, c,
                      [](C d) { effects::ShowTexturizeDialog(d.window, d.canvas, 1); });
     },
     kCanvas},
    {517, 517,
     [](C c) {
         EffectSettings& e = MainEffects();
         // Follows the same rules as the texture and density rows, but this dialog takes only the
         // window and the canvas, so Open serves without a lambda.
         RunMapEffect(e.displacement.displacementActive, e.displacement.displacementMap, c,
                      Open<effects::ShowPixelDisplacementDialog>);
     },
     kCanvas},
    {498, 498,
     [](C c) { RunLiveEffect(MainEffects().gradient.gradientActive, c, Open<effects::ShowGradientsDialog>); },
     kCanvas},
    {921, 921,
     [](C c) {
         RunLiveEffect(MainEffects().greyConversion.active, c, Open<effects::ShowGreyConversionDialog>);
     },
     kCanvas},
    {922, 922,
     [](C c) { RunLiveEffect(MainEffects().colorBalance.active, c, Open<effects::ShowColorBalanceDialog>); },
     kCanvas},
    {926, 926,
     [](C c) {
         // The advanced dialog has its own armed byte inside the same colorBalance settings that
         // row 922 uses, so disarming one of the two here leaves the other's byte alone.
         RunLiveEffect(MainEffects().colorBalance.advancedActive, c,
                       Open<effects::ShowAdvancedColorBalanceDialog>);
     },
     kCanvas},
    {927, 927,
     [](C c) {
         RunLiveEffect(MainEffects().tonalCompression.active, c, Open<effects::ShowTonalCompressionDialog>);
     },
     kCanvas},
    {928, 928, [](C c) { RunLiveEffect(MainEffects().noise.active, c, Open<effects::ShowNoiseDialog>); },
     kCanvas},
    {931, 931,
     [](C c) { RunLiveEffect(MainEffects().jpegCleaner.active, c, Open<effects::ShowJpegCleanerDialog>); },
     kCanvas},
    {523, 523,
     [](C c) {
         RunLiveEffect(MainEffects().channelSwap.channelSwapActive, c, Open<effects::ShowChannelSwapDialog>);
     },
     kCanvas},
    {521, 521,
     [](C c) { RunLiveEffect(MainEffects().channelMaskActive, c, Open<canvas::ShowChannelMaskDialog>); },
     kCanvas},
    {528, 528, RunCloneCommand, kCanvas},
    {501, 501, Open<effects::ShowTonalRangeDialog>, kCanvas},
    {524, 524, Open<effects::ShowExamineEdgesDialog>, kCanvas},
    {526, 526, Open<effects::ShowDrawingMergeControlDialog>, kCanvas},
    {525, 525, TurnAllEffectsOff, kAny},

    // Operations
    {234, 234, ReapplyLastDrawing, kCanvas},
};

}  // namespace

// The span is a view of the static array, not a copy, so it stays valid as long as the program
// runs and callers cannot change rows through it. Its length comes from the array itself, so a new
// row needs no count kept in step.
std::span<const CommandEntry> CommandTable() {
    return kTable;
}

}  // namespace shell
