/*
 * Stores fixed starting values in the global parameter block, the window layout and the drawing
 * palette. SetBuiltInDefaults runs the small resets one after another; a reset called singly just
 * stores its own fields and repaints nothing. The palette is computed from a table of colour ramps
 * and has to be built before the default colour is selected, because SetCurrentColor reads the
 * colour from its entries. That colour then goes to both the engine context and the palette
 * record.
 */
#include "shell/builtin_defaults.h"

#include "engine/pixel_packing.h"
#include "platform/res/resources.h"
#include "platform/win/system.h"
#include "shell/record_defaults.h"
#include "shell/tool_defaults.h"

namespace shell {

namespace {

constexpr uint32_t kAllFormatsString = 15;
constexpr int32_t kDefaultColorEntry = 30;

// Colours are 0xRRGGBB. The steps of all ramps add up to 200, the size of the palette;
// BuildDefaultPalette does not check this, so a longer table would write past the entries.
struct ColorRamp {
    uint32_t from, to;
    int32_t steps;
};
constexpr ColorRamp kDefaultRamps[] = {
    {0xFFFFFF, 0x000000, 20}, {0xFF0000, 0x00FF00, 20}, {0xFF0000, 0x0000FF, 20}, {0x00FF00, 0x0000FF, 20},
    {0x00FFFF, 0xFF00FF, 20}, {0xFFFF00, 0xFF00FF, 20}, {0xFFFF00, 0x00FFFF, 20}, {0xFFFF00, 0xFFFFFF, 10},
    {0xFFFFFF, 0x690F40, 10}, {0xFFFFFF, 0x000071, 10}, {0xE5C0B0, 0x644000, 10}, {0x00FF00, 0xFFFFFF, 10},
    {0xFFFFFF, 0xFF0000, 10},
};

ProgramSettings& Settings() {
    return gOperationParameterBlock.settings;
}

float Channel(uint32_t color, int shift) {
    return static_cast<float>((color >> shift) & 0xFF);
}

// The brush state; the brush bitmaps and the stamp are made when the brushes are set up.
void SetBrushDefaults() {
    BrushState& brushes = gOperationParameterBlock.brushes;
    brushes.brushShape = 0;
    brushes.brushSoftening = 7421;
    brushes.brushSizeId = 46;
}

void SetTextAndZoomDefaults() {
    ResetTextToolSettings();
    // The reset comes first so that the size and angle stored below stand, whatever it puts in
    // those fields.
    gOperationParameterBlock.tools.text.pointWidth = 36;
    gOperationParameterBlock.tools.text.pointHeight = 36;
    gOperationParameterBlock.tools.text.angleX = 1;
    ResetZoomIncrement();
}

void SetOperationDefaults() {
    OperationParameterBlock& b = gOperationParameterBlock;
    b.stackPreviews = 1;
    b.newStroke = 1;
    gClosingCount = 0;
    b.printerAvailable = 0;
    b.imageFiles.saveFormatIndex = 7;
    b.imageFiles.openFormatIndex = 10;
    b.canvasWindows.secondState = 1;
    // The capacity is sizeof the field, so fileTypeText has to stay an array; for a pointer this
    // would pass the pointer's size.
    platform::LoadStringResource(0, kAllFormatsString, b.fileTypeText, sizeof(b.fileTypeText));
}

void SetFileAndToolStateDefaults() {
    OperationParameterBlock& b = gOperationParameterBlock;
    b.print.printing = 0;
    b.tools.curvePointCount = 0;
    // These pointers, like the canvas and plug-in pointers below, are overwritten without freeing
    // anything, so a call after start-up would lose what they held.
    b.tools.curvePoints = nullptr;
    b.tools.curveSharpness = nullptr;
    b.floatMask.blendFilledEdges = 0;
    b.tools.current.floatEdge.edgeSoftness = 0;
    // Runs after SetEffectDefaults in SetBuiltInDefaults, so this tint replaces any that call has
    // set.
    b.engineContext->effects.maskTint = 4;
    b.engineContext->brushSoftness = 0;
    b.imageFiles.loadingCanvas = nullptr;
    b.imageFiles.savingCanvas = nullptr;
    b.pluginList = nullptr;
    b.saveBitsPerPixel = 24;
    b.imageFiles.jpegQuality = 100;
    b.imageFiles.openChoice = 0;
    b.canvasWindows.firstState = 1;
    b.imageFiles.saveCheckBoxes[0] = 0;
    b.imageFiles.saveCheckBoxes[1] = 0;
    b.exportItemsPresent = 0;
    b.acquireItemsPresent = 0;
}

void SetWindowLayoutDefaults() {
    gWindowLayout.continuousPaletteMode = 4;
    gWindowLayout.continuousPaletteCellSize = 1;
    gWindowLayout.infoAreaLocation = 0;
    gWindowLayout.infoAreaHelpStatus = 1;
}

}  // namespace

void SetBuiltInDefaults() {
    OperationParameterBlock& b = gOperationParameterBlock;
    SetBrushDefaults();
    ResetPanning();
    ResetProcessorCount();
    ResetPressureVariation();
    ResetInterpolation();
    ResetStatusIndicatorMode();
    SetTextAndZoomDefaults();
    ResetKeyboardZoomSpeed();
    ResetCoordinateOutput();
    ResetPaletteSettings();
    ResetCompression();
    ResetUndoLevels();
    ResetRepaintMode();
    SetPopupMenuHome();
    ResetColorModelReport();
    SetEffectDefaults();
    InitializeToolDefaults();
    ResetAllToolSettings();
    SetOperationDefaults();
    SetFileAndToolStateDefaults();
    SetWindowLayoutDefaults();
    SetSeparationSetupDefaults(&b.separation);
    ResetColorBalanceCurves(&b.colorBalanceCurves);
    SetPostScriptOptionsDefaults(&b.postScript);
    ResetMonitorTone(&b.settings.monitorTone);
    BuildDefaultPalette();
    SelectDefaultColor();
}

void BuildColorRamp(uint32_t from, uint32_t to, int32_t count, uint32_t* destination) {
    // Nothing is written for a count of 0 or less, which also keeps the division below from
    // dividing by zero.
    if (count <= 0) return;
    const auto steps = static_cast<float>(count);
    const float stepRed = (Channel(to, 16) - Channel(from, 16)) / steps;
    const float stepGreen = (Channel(to, 8) - Channel(from, 8)) / steps;
    const float stepBlue = (Channel(to, 0) - Channel(from, 0)) / steps;
    float red = Channel(from, 16), green = Channel(from, 8), blue = Channel(from, 0);
    for (int32_t i = 0; i < count; ++i) {
        // The step is added before storing, so from itself is left out: white to black in 20 steps
        // of -12.75 starts at 242 and ends at 0. Steps such as -19.1 are inexact in a float, so
        // computing from + i x step instead could change a truncated channel.
        blue += stepBlue;
        green += stepGreen;
        red += stepRed;
        destination[i] = static_cast<uint32_t>(red) << 16 | static_cast<uint32_t>(green) << 8 |
                         static_cast<uint32_t>(blue);
    }
}

void BuildDefaultPalette() {
    uint32_t* entry = gDrawingPalette.entries;
    for (const ColorRamp& ramp : kDefaultRamps) {
        BuildColorRamp(ramp.from, ramp.to, ramp.steps, entry);
        entry += ramp.steps;
    }
}

uint32_t SetCurrentColor(int32_t index, uint32_t rgb) {
    // Any index outside the palette, not just -1, takes rgb. selectedEntry is left alone, so a
    // caller that changes the selection stores it separately, as SelectDefaultColor does.
    const uint32_t color = (index >= 0 && index < kPaletteEntries) ? gDrawingPalette.entries[index] : rgb;
    const int32_t red = (color >> 16) & 0xFF, green = (color >> 8) & 0xFF, blue = color & 0xFF;
    engine::EngineContext* context = gOperationParameterBlock.engineContext;
    context->paintRed = red;
    context->paintGreen = green;
    context->paintBlue = blue;
    engine::PackPixelValue(red, green, blue, &context->paintValue, context);
    gDrawingPalette.currentColor = static_cast<uint32_t>(red << 16 | green << 8 | blue);
    return gDrawingPalette.currentColor;
}

void SelectDefaultColor() {
    gDrawingPalette.selectedEntry = kDefaultColorEntry;
    // The 0 is ignored because the index is valid. Entry 30 is the eleventh of the red to green
    // ramp, which starts at entry 20: red 255 - 11 x 12.75 = 114, green 140, so 0x728C00.
    SetCurrentColor(kDefaultColorEntry, 0);
}

void SetPopupMenuHome() {
    // A 1920 x 1080 screen gives 930, 490. The position is computed once per call and does not
    // follow a later change of screen size.
    gOperationParameterBlock.popupHomeX = platform::QuerySystemValue(platform::SV_CXSCREEN) / 2 - 30;
    gOperationParameterBlock.popupHomeY = platform::QuerySystemValue(platform::SV_CYSCREEN) / 2 - 50;
}

void ResetPressureVariation() {
    gOperationParameterBlock.pressureVariation = {0, 0, 0};
}
void ResetInterpolation() {
    Settings().interpolation = 2;
}
void ResetProcessorCount() {
    Settings().numberOfProcessors = 1;
}
void ResetRepaintMode() {
    Settings().canvasRepaintMode = 1;
}
void ResetKeyboardZoomSpeed() {
    Settings().keyboardZoomSpeed = 1;
}
void ResetColorModelReport() {
    Settings().colorModelReport = 0;
}
void ResetCoordinateOutput() {
    Settings().coordinateOutput = 0;
}
void ResetStatusIndicatorMode() {
    Settings().statusIndicatorDisplay = 1;
}

void ResetPanning() {
    Settings().panningEnabled = 1;
    Settings().panScrollSpeed = 10;
    Settings().panWithSliderBars = 0;
}

// Writes to the caller's tone, not directly to the block, so a separate copy can be reset too.
void ResetMonitorTone(MonitorTone* tone) {
    *tone = MonitorTone{0, 255, 0, 255, 0, 255};
}
void ResetUndoLevels() {
    Settings().undoLevels = 1;
}

void ResetCompression() {
    Settings().compressionTechnique = 0;
    Settings().compressionCacheSize = 12;
}

// The palette entries stay as they are; BuildDefaultPalette is a separate call.
void ResetPaletteSettings() {
    Settings().colorReduction = 4096;
    Settings().dithering = 1;
    Settings().autoRecalibratePalette = 0;
}

}  // namespace shell
