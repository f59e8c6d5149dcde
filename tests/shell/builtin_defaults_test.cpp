// The built-in defaults that start-up puts in place, and the resets of the settings pages.
#include "shell/builtin_defaults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

#include "engine/memory.h"
#include "platform/display/display.h"
#include "shell/parameter_block.h"
#include "shell/record_defaults.h"
#include "shell/tool_defaults.h"
#include "shell_test_support.h"

namespace {

using shell::gDrawingPalette;
using shell::gOperationParameterBlock;
using shell::ProgramSettings;
using shell_test::ShellDefaultsTest;

// Returns a reference into the live block, not a copy, so it shows the settings as they stand at
// the moment of each check.
const ProgramSettings& Settings() {
    return gOperationParameterBlock.settings;
}

// The body sets nothing itself: the values have to be in place when it starts. Several of them are
// repeated as the expected results of the page resets further down, so a changed default has to be
// changed in both places.
TEST_F(ShellDefaultsTest, ProgramOperationPagesShowTheirDefaults) {
    EXPECT_EQ(Settings().panningEnabled, 1);
    EXPECT_EQ(Settings().panScrollSpeed, 10);
    EXPECT_EQ(Settings().panWithSliderBars, 0);
    EXPECT_EQ(Settings().canvasRepaintMode, 1);
    EXPECT_EQ(Settings().numberOfProcessors, 1);
    EXPECT_EQ(Settings().interpolation, 2);
    EXPECT_EQ(Settings().statusIndicatorDisplay, 1);
    EXPECT_EQ(Settings().coordinateOutput, 0);
    EXPECT_EQ(Settings().colorModelReport, 0);
    EXPECT_EQ(Settings().keyboardZoomSpeed, 1);
    EXPECT_EQ(Settings().popupLocked, 0);
    const shell::PressureVariation& pressure = gOperationParameterBlock.pressureVariation;
    // One sum covers the three switches. It stands for three zeros only as long as no switch can
    // be negative, since 1 and -1 would cancel out.
    EXPECT_EQ(pressure.varyOpacity + pressure.varyBrushSize + pressure.varyPaletteColor, 0);
}

TEST_F(ShellDefaultsTest, CanvasCreationPagesShowTheirDefaults) {
    EXPECT_EQ(Settings().compressionTechnique, 0);
    EXPECT_EQ(Settings().compressionCacheSize, 12);
    EXPECT_EQ(Settings().undoLevels, 1);
    EXPECT_EQ(Settings().colorReduction, 4096);
    EXPECT_EQ(Settings().dithering, 1);
    EXPECT_EQ(Settings().autoRecalibratePalette, 0);
    // The f suffix matters: 0.86 as a double is a different value from the float nearest to it, so
    // the exact comparison would fail without it.
    EXPECT_EQ(Settings().redGamma, 0.86f);
    EXPECT_EQ(Settings().greenGamma, 0.86f);
    EXPECT_EQ(Settings().blueGamma, 0.86f);
    EXPECT_EQ(Settings().redGammaSlider, 43);
    EXPECT_EQ(Settings().greenGammaSlider, 43);
    EXPECT_EQ(Settings().blueGammaSlider, 43);
    const shell::MonitorTone& tone = Settings().monitorTone;
    EXPECT_EQ(tone.redBlack, 0);
    EXPECT_EQ(tone.redWhite, 255);
    EXPECT_EQ(tone.greenBlack, 0);
    EXPECT_EQ(tone.greenWhite, 255);
    EXPECT_EQ(tone.blueBlack, 0);
    EXPECT_EQ(tone.blueWhite, 255);
    EXPECT_EQ(Settings().nextCanvasNumber, 0);
}

TEST_F(ShellDefaultsTest, StartsWithTheLineToolAndPaletteEntryThirty) {
    EXPECT_EQ(gOperationParameterBlock.currentTool, shell::kToolLine);
    EXPECT_EQ(gDrawingPalette.selectedEntry, 30);
    // The same colour is held in several places that have to agree: entry 30 of the palette, the
    // current colour, and the engine's split and packed paint values. 0x728C00 splits into red
    // 0x72, green 0x8C and blue 0x00.
    EXPECT_EQ(gDrawingPalette.currentColor, 0x728C00u);
    const engine::EngineContext* context = gOperationParameterBlock.engineContext;
    EXPECT_EQ(context->paintRed, 0x72);
    EXPECT_EQ(context->paintGreen, 0x8C);
    EXPECT_EQ(context->paintBlue, 0x00);
    EXPECT_EQ(context->paintValue, 0x728C00u);
}

TEST_F(ShellDefaultsTest, DefaultPaletteRampsStartOneStepPastTheirFromColour) {
    // The values fit ramps that leave out the from colour and end on the to colour. From white to
    // black in 20 steps, the first is 255 - 12.75 = 242.25, cut to 0xF2, and entry 19 is black.
    // Entry 30 fits step 11 from red to green: red 255 - 140.25 = 114.75 gives 0x72 and green
    // 140.25 gives 0x8C.
    const struct {
        int entry;
        uint32_t color;
    } kEntries[] = {
        {0, 0xF2F2F2},   {19, 0x000000},  {20, 0xF20C00},  {30, 0x728C00},  {140, 0xFFFF19},
        {150, 0xF0E7EB}, {159, 0x690F3F}, {170, 0xD8B39E}, {179, 0x643F00}, {199, 0xFF0000},
    };
    for (const auto& e : kEntries) {
        EXPECT_EQ(gDrawingPalette.entries[e.entry], e.color) << "entry " << e.entry;
    }
    // The colours use the low 24 bits only; anything in the top byte would break comparisons with
    // plain RGB values such as 0x728C00.
    for (uint32_t entry : gDrawingPalette.entries) EXPECT_EQ(entry >> 24, 0u);
}

TEST_F(ShellDefaultsTest, ColorRampOfZeroStepsWritesNothing) {
    // The 7s are markers: a slot that still holds 7 after a call was not written.
    uint32_t ramp[2] = {7, 7};
    shell::BuildColorRamp(0xFFFFFF, 0x000000, 0, ramp);
    EXPECT_EQ(ramp[0], 7u);
    // With a single step the ramp goes straight to its to colour, and the marker in ramp[1] shows
    // that nothing is written past the requested count.
    shell::BuildColorRamp(0x000000, 0xFFFFFF, 1, ramp);
    EXPECT_EQ(ramp[0], 0xFFFFFFu);
    EXPECT_EQ(ramp[1], 7u);
}

TEST_F(ShellDefaultsTest, ToolGroupsTakeTheirDefaults) {
    const shell::ToolGroups& tools = gOperationParameterBlock.tools.current;
    EXPECT_EQ(tools.line.drawingMethod, 2);
    EXPECT_EQ(tools.line.linking, 0);
    EXPECT_EQ(tools.line.tSquare, 0);
    EXPECT_EQ(tools.rectangle.settings.filled, 1);
    EXPECT_EQ(tools.polygon.sides, 5);
    EXPECT_EQ(tools.polygon.filled, 1);
    EXPECT_EQ(tools.circle.drawingMethod, 1);
    EXPECT_EQ(tools.ellipse.drawingMethod, 1);
    EXPECT_EQ(tools.freeDraw.strokeMode, 2);
    EXPECT_EQ(tools.fill.tolerances[0] + tools.fill.tolerances[1] + tools.fill.tolerances[2], 0);
    EXPECT_EQ(tools.colorPicker.sampleSize, 1);
    // The number and its text are stored separately, so a changed default sample size needs both.
    EXPECT_STREQ(tools.colorPicker.sampleSizeText, "Single Pixel");
    EXPECT_EQ(tools.floatEdge.edgeSoftness, 0);
    EXPECT_EQ(tools.floatEdge.marqueeRight, 0);
    EXPECT_EQ(gOperationParameterBlock.zoomIncrement, 1);
    EXPECT_EQ(gOperationParameterBlock.tools.text.direction, 1);
    // A terminator in first place is enough to make the text empty, whatever follows it in the
    // array.
    EXPECT_EQ(gOperationParameterBlock.tools.text.text[0], '\0');
    EXPECT_EQ(gOperationParameterBlock.tools.text.pointHeight, 36);
    EXPECT_EQ(gOperationParameterBlock.tools.curve.filled, 1);
    EXPECT_EQ(gOperationParameterBlock.tools.curvePoints, nullptr);
    EXPECT_EQ(gOperationParameterBlock.engineContext->effects.maskTint, 4);
}

TEST_F(ShellDefaultsTest, FileAndWindowStateDefaults) {
    const shell::OperationParameterBlock& b = gOperationParameterBlock;
    EXPECT_EQ(b.imageFiles.saveFormatIndex, 7);
    EXPECT_EQ(b.imageFiles.openFormatIndex, 10);
    EXPECT_EQ(b.imageFiles.jpegQuality, 100);
    EXPECT_EQ(b.imageFiles.openChoice, 0);
    EXPECT_EQ(b.imageFiles.loadingCanvas, nullptr);
    EXPECT_EQ(b.imageFiles.saveCheckBoxes[0] + b.imageFiles.saveCheckBoxes[1], 0);
    EXPECT_EQ(b.saveBitsPerPixel, 24);
    EXPECT_EQ(b.canvasWindows.firstState, 1);
    EXPECT_EQ(b.canvasWindows.secondState, 1);
    EXPECT_EQ(b.printerAvailable, 0);
    EXPECT_EQ(b.print.printing, 0);
    EXPECT_EQ(b.pluginList, nullptr);
    EXPECT_EQ(b.exportItemsPresent + b.acquireItemsPresent, 0);
    EXPECT_EQ(b.stackPreviews, 1);
    EXPECT_EQ(shell::gClosingCount.load(), 0);
    EXPECT_EQ(shell::gWindowLayout.infoAreaLocation, 0);
    EXPECT_EQ(shell::gWindowLayout.infoAreaHelpStatus, 1);
    EXPECT_EQ(shell::gWindowLayout.continuousPaletteMode, 4);
    EXPECT_EQ(shell::gWindowLayout.continuousPaletteCellSize, 1);
    // This id lies among the menu's brush items, 42 to 53, at position 46 - 41 = 5.
    EXPECT_EQ(b.brushes.brushSizeId, 46);
    EXPECT_EQ(b.brushes.brushSoftening, 7421);
    EXPECT_STREQ(b.fileTypeText, "All Formats");
}

TEST_F(ShellDefaultsTest, PopupMenuHomeIsTheDesktopCentreLessThirtyAndFifty) {
    // The odd sizes show the rounding: 1023 / 2 is cut to 511 and 767 / 2 to 383, so the home is
    // (481, 333). The display has to be open while SetPopupMenuHome runs.
    ASSERT_TRUE(platform::display::OpenDisplay("headless", 1023, 767));
    shell::SetPopupMenuHome();
    // The result is kept in the parameter block, so it can be checked after the display is closed.
    // Closing comes before the checks so that none of them can leave it open.
    platform::display::CloseDisplay();
    EXPECT_EQ(gOperationParameterBlock.popupHomeX, 511 - 30);
    EXPECT_EQ(gOperationParameterBlock.popupHomeY, 383 - 50);
}

TEST_F(ShellDefaultsTest, EffectDefaultsDisarmEveryEffectAndFreeTheMaps) {
    // A reference into the live context, so the values dirtied here are the ones the reset works
    // on and the checks below see its result. Each field is first given a value other than its
    // default; otherwise a reset that did nothing would pass.
    engine::EffectSettings& e = gOperationParameterBlock.engineContext->effects;
    e.gamma.active = e.sharpen.active = e.gradient.gradientActive = e.noise.active = 1;
    e.histogram.channels = 1;
    e.texture.textureActive = 1;
    // The buffers come from the engine's own allocator because SetEffectDefaults takes them over.
    // What the test can observe is that both pointers are null afterwards.
    e.texture.textureMap.data = static_cast<uint8_t*>(engine::AllocateMemory(64));
    e.displacement.displacementMap.data = static_cast<uint8_t*>(engine::AllocateMemory(64));
    // Breaks the curve at one point: entry 10 has to return from 99 to 10, since the default curve
    // maps every value to itself.
    gOperationParameterBlock.pen.pressureCurve[10] = 99;
    shell::SetEffectDefaults();
    EXPECT_EQ(e.gamma.active + e.sharpen.active + e.gradient.gradientActive + e.noise.active, 0);
    EXPECT_EQ(e.histogram.channels, 0);
    EXPECT_EQ(e.texture.textureActive, 0);
    EXPECT_EQ(e.texture.textureMap.data, nullptr);
    EXPECT_EQ(e.displacement.displacementMap.data, nullptr);
    // ASSERT ends the test at the first wrong entry instead of reporting up to 256 of them.
    for (int i = 0; i < 256; ++i) ASSERT_EQ(gOperationParameterBlock.pen.pressureCurve[i], i);
    // (-1, -1) lies outside the curve's 0 to 255 range, so no point can be mistaken for one on the
    // curve.
    for (const engine::ControlCurvePoint& p : gOperationParameterBlock.pen.pressureCurvePoints.points) {
        EXPECT_EQ(p.x, -1);
        EXPECT_EQ(p.y, -1);
    }
}

TEST_F(ShellDefaultsTest, EffectSettingsTakeTheirDefaults) {
    const engine::EffectSettings& e = gOperationParameterBlock.engineContext->effects;
    // The opacity is kept in three separate places, the merge effect, the saved drawing and the
    // engine context, and each has to start at 100.
    EXPECT_EQ(e.merge.mergeOpacity, 100);
    EXPECT_EQ(gOperationParameterBlock.savedDrawing.drawingOpacity, 100);
    EXPECT_EQ(gOperationParameterBlock.engineContext->floatMergeOpacity, 100);
    EXPECT_EQ(e.sharpen.filter, 5);
    EXPECT_EQ(e.sharpen.threshold, 40);
    EXPECT_EQ(e.specialFilter.chroma, 100);
    EXPECT_EQ(e.displacement.whiteMovement, 3);
    EXPECT_EQ(e.displacement.horizontalStrength, 10);
    EXPECT_EQ(e.gradient.gradientStyle, 4);
    EXPECT_EQ(e.gradient.varyOpacity, 1);
    // A sample of a table that maps a value to itself; the grey table below is checked in full.
    EXPECT_EQ(e.gradient.gradientMap.table[200], 200);
    EXPECT_EQ(e.greyConversion.shades, 255);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(e.greyConversion.greyTable[i], i) << i;
    EXPECT_EQ(e.channelMask.ranges[0].high, 359);
    EXPECT_EQ(e.channelMask.ranges[8].high, 255);
    EXPECT_EQ(e.tonalCompression.maximumHighlight, 255);
    EXPECT_EQ(e.noise.amount, 10);
    EXPECT_EQ(e.jpegCleaner.randomize, 1);
    // The monitor gamma tables: trunc(255 x (i / 255)^0.86).
    EXPECT_EQ(e.gamma.redTable[0], 0);
    // (128 / 255)^0.86 is about 0.5528, and times 255 that is 140.97. The expected 140 shows that
    // the fraction is cut; rounding would give 141.
    EXPECT_EQ(e.gamma.redTable[128], 140);
    // The ends stay put for any positive gamma, because 0 and 1 raised to it are unchanged.
    EXPECT_EQ(e.gamma.blueTable[255], 255);
    const shell::RememberedDialogValues& d = gOperationParameterBlock.dialogs;
    // The gamma remembered for the dialog starts at 1.0, which changes nothing, and is separate
    // from the monitor's 0.86 used for the tables above.
    EXPECT_EQ(d.gammas[2], 1.0);
    EXPECT_EQ(d.hueSaturation[3], 359);
    EXPECT_EQ(d.thresholdUpper, 128);
    EXPECT_EQ(d.invert[1], 200);
    EXPECT_EQ(d.smoothingThreshold, 40);
    EXPECT_EQ(d.histogramHigh[3], 255);
    EXPECT_EQ(d.histogramModes[7], 0);
    EXPECT_EQ(gOperationParameterBlock.floatMask.NoFloat(), 1);
    EXPECT_EQ(gOperationParameterBlock.floatMask.floatUndo, 1);
    EXPECT_EQ(gOperationParameterBlock.floatMask.colorEditorValue, 111);
}

// Each page reset changes its own fields and nothing else of the settings.
struct ResetCase {
    const char* name;
    // std::function takes both the plain reset functions and the lambda that MonitorTone needs,
    // because its reset wants a pointer argument.
    std::function<void()> reset;
    // Makes by hand, on a copy of the settings, the changes that reset is expected to make on the
    // live ones.
    std::function<void(ProgramSettings&)> expected;
};

// WithParamInterface adds the parameter without a second gtest base class; TestWithParam would
// bring in another testing::Test beside the one from ShellDefaultsTest.
class PageResetTest : public ShellDefaultsTest, public ::testing::WithParamInterface<ResetCase> {};

TEST_P(PageResetTest, ChangesOnlyItsOwnFields) {
    ProgramSettings& settings = gOperationParameterBlock.settings;
    // Fills every byte, padding included, with a pattern that is no default, so both a field left
    // unset and a field changed by mistake show up. This works only while ProgramSettings is plain
    // data: an owning member such as a std::string would be destroyed by the fill.
    std::memset(static_cast<void*>(&settings), 0x5A, sizeof(settings));
    ProgramSettings expected;
    // memcpy rather than an assignment, because an assignment need not copy the padding and the
    // comparison below looks at that too. The copy has to be taken before the reset runs.
    std::memcpy(static_cast<void*>(&expected), &settings, sizeof(settings));
    GetParam().expected(expected);
    GetParam().reset();
    // Comparing bytes covers fields that no case mentions. If ResetInterpolation also touched
    // dithering, for instance, those bytes would no longer be 0x5A and the test would fail.
    EXPECT_EQ(std::memcmp(&settings, &expected, sizeof(settings)), 0);
}

// A new settings page needs one more case here, with a name of letters and digits that no other
// case uses, since gtest builds the test name from it. The lambda must list every field the reset
// sets; one left out keeps 0x5A in the copy and fails.
INSTANTIATE_TEST_SUITE_P(
    Pages, PageResetTest,
    ::testing::Values(
        ResetCase{"Panning", shell::ResetPanning,
                  [](ProgramSettings& s) {
                      s.panningEnabled = 1;
                      s.panScrollSpeed = 10;
                      s.panWithSliderBars = 0;
                  }},
        ResetCase{"Interpolation", shell::ResetInterpolation,
                  [](ProgramSettings& s) { s.interpolation = 2; }},
        ResetCase{"Processors", shell::ResetProcessorCount,
                  [](ProgramSettings& s) { s.numberOfProcessors = 1; }},
        ResetCase{"Repaint", shell::ResetRepaintMode, [](ProgramSettings& s) { s.canvasRepaintMode = 1; }},
        ResetCase{"KeyboardZoom", shell::ResetKeyboardZoomSpeed,
                  [](ProgramSettings& s) { s.keyboardZoomSpeed = 1; }},
        ResetCase{"ColorModel", shell::ResetColorModelReport,
                  [](ProgramSettings& s) { s.colorModelReport = 0; }},
        ResetCase{"Coordinates", shell::ResetCoordinateOutput,
                  [](ProgramSettings& s) { s.coordinateOutput = 0; }},
        ResetCase{"StatusIndicator", shell::ResetStatusIndicatorMode,
                  [](ProgramSettings& s) { s.statusIndicatorDisplay = 1; }},
        ResetCase{"MonitorTone",
                  [] { shell::ResetMonitorTone(&gOperationParameterBlock.settings.monitorTone); },
                  [](ProgramSettings& s) { s.monitorTone = {0, 255, 0, 255, 0, 255}; }},
        ResetCase{"UndoLevels", shell::ResetUndoLevels, [](ProgramSettings& s) { s.undoLevels = 1; }},
        ResetCase{"Compression", shell::ResetCompression,
                  [](ProgramSettings& s) {
                      // The technique and the cache size belong to one reset, so both have to be
                      // listed together.
                      s.compressionTechnique = 0;
                      s.compressionCacheSize = 12;
                  }},
        ResetCase{"Palette", shell::ResetPaletteSettings,
                  [](ProgramSettings& s) {
                      // The gammas are not listed, so this reset has to leave them as they were,
                      // although they are checked beside these fields in the canvas creation test.
                      s.colorReduction = 4096;
                      s.dithering = 1;
                      s.autoRecalibratePalette = 0;
                  }}),
    [](const ::testing::TestParamInfo<ResetCase>& info) { return std::string(info.param.name); });

TEST_F(ShellDefaultsTest, PressureVariationResetClearsTheThreeSwitches) {
    // These switches lie beside settings in the parameter block, not inside it, so the byte
    // comparison of PageResetTest cannot cover them. All three start at 1 so that each has to be
    // cleared.
    gOperationParameterBlock.pressureVariation = {1, 1, 1};
    shell::ResetPressureVariation();
    EXPECT_EQ(gOperationParameterBlock.pressureVariation.varyOpacity, 0);
    EXPECT_EQ(gOperationParameterBlock.pressureVariation.varyBrushSize, 0);
    EXPECT_EQ(gOperationParameterBlock.pressureVariation.varyPaletteColor, 0);
}

// A font description as the public font list gives it.
platform::FONTMETRICS FontOf(const char* face, uint16_t definition, uint16_t type, int32_t match) {
    // The zero fill supplies the terminator after a short face name.
    platform::FONTMETRICS font{};
    // Copies at most the size of the field, so a face that fills it ends without a terminator.
    std::memcpy(font.szFacename, face, std::min(std::strlen(face), sizeof font.szFacename));
    font.fsDefn = definition;
    font.fsType = type;
    font.lMatch = match;
    // From here on the values are the same for every font and differ from zero, so the checks can
    // tell a copied field from one left blank.
    font.idRegistry = 3;
    font.usCodePage = 850;
    font.lMaxBaselineExt = 40;
    font.lAveCharWidth = 17;
    // Every font is given as bold, so that a selection of 0 in the result proves that this field
    // is not taken over.
    font.fsSelection = platform::FATTR_SEL_BOLD;
    return font;
}

TEST_F(ShellDefaultsTest, TheTextToolTakesTheFirstOutlineFontAtThirtySixPoints) {
    shell::TextToolSettings& text = gOperationParameterBlock.tools.text;
    text.font = shell::FontAttributes{};
    // 12 differs from the 36 that a successful call sets, so it shows whether the call changed
    // anything.
    text.pointWidth = text.pointHeight = 12;
    const platform::FONTMETRICS bitmapOnly[] = {FontOf("System", 0, platform::FM_TYPE_KERNING, 1)};
    shell::SetTextFontFromOutlineMetrics(bitmapOnly, 1);
    EXPECT_EQ(text.pointHeight, 12) << "no outline font changes nothing";
    // The blank record assigned above has length 0, so a length still at 0 means the font was not
    // filled in at all.
    EXPECT_EQ(text.font.recordLength, 0);

    // A face of the full 32 characters is kept whole.
    const char* longFace = "Liberation Sans Narrow Condensed";
    // Guards the test's own input: a shorter name would no longer reach the case without a
    // terminator.
    ASSERT_EQ(std::strlen(longFace), 32u);
    // System is first but has no outline flag, and Courier has the flag but comes later. Only the
    // middle entry may be chosen, which its match number 7 confirms below.
    const platform::FONTMETRICS fonts[] = {
        FontOf("System", 0, 0, 1),
        FontOf(longFace, platform::FM_DEFN_OUTLINE, platform::FM_TYPE_KERNING | platform::FM_TYPE_DBCS, 7),
        FontOf("Courier", platform::FM_DEFN_OUTLINE, 0, 8)};
    shell::SetTextFontFromOutlineMetrics(fonts, 3);
    const shell::FontAttributes& font = text.font;
    EXPECT_EQ(font.recordLength, 56);
    EXPECT_EQ(font.selection, 0);
    EXPECT_EQ(font.match, 7);
    // The length is given explicitly because a 32-character face leaves no room for a terminator,
    // and a plain conversion would read past the field.
    EXPECT_EQ(std::string(font.faceName, sizeof font.faceName), longFace);
    EXPECT_EQ(font.registry, 3);
    EXPECT_EQ(font.codePage, 850);
    EXPECT_EQ(font.maxBaselineExtent, 40);
    EXPECT_EQ(font.averageCharWidth, 17);
    // A double-byte font is a multi-byte one too.
    EXPECT_EQ(font.type,
              platform::FATTR_TYPE_KERNING | platform::FATTR_TYPE_MBCS | platform::FATTR_TYPE_DBCS);
    EXPECT_EQ(font.fontUse, 12);
    EXPECT_EQ(text.pointWidth, 36);
    EXPECT_EQ(text.pointHeight, 36);

    // Multi-byte without double-byte: the double-byte flag brings the multi-byte one with it, but
    // not the other way round.
    const platform::FONTMETRICS multiByte[] = {
        FontOf("Mincho", platform::FM_DEFN_OUTLINE, platform::FM_TYPE_MBCS, 9)};
    shell::SetTextFontFromOutlineMetrics(multiByte, 1);
    // The kerning and double-byte flags of the previous font are gone, so the type is built anew
    // on each call and not added to.
    EXPECT_EQ(font.type, platform::FATTR_TYPE_MBCS);
    // Mincho has six letters, so index 6 held the t of Liberation until this call.
    EXPECT_EQ(font.faceName[6], '\0') << "a shorter face leaves nothing of the longer one";
}

}  // namespace
