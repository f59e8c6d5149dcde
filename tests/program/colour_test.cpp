// The drawing palette as a user meets it: the floating colour palette window, the Colors menu's
// entries, the Color Editor and the Palette Editor. The palette state is read once the program
// has ended.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "canvas/continuous_palette.h"
#include "canvas/info_area.h"
#include "canvas/palette_grid.h"
#include "engine/colour_models.h"
#include "platform/win/controls/button.h"
#include "shell/builtin_defaults.h"
#include "shell/parameter_block.h"
#include "shell/program_profiles.h"
#include "tests/platform/win/dialog_items.h"
#include "tests/platform/win/top_windows.h"
#include "tests/program/program_harness.h"

namespace program_test {
namespace {

constexpr uint16_t kColorsMenu = 0;
constexpr uint16_t kViewMenu = 1030;
constexpr uint16_t kFirstPaletteCommand = 235;
constexpr uint16_t kPaletteEditorCommand = 436;
constexpr uint16_t kToggleColorPaletteCommand = 438;

constexpr uint16_t kFirstModelRadio = 108;      // RGB, CMY, HSB, HLS
constexpr uint16_t kFirstScrollBar = 112;       // three a model, in the same order
constexpr uint16_t kPaletteEditorSpread = 102;  // radio buttons of the Palette Editor
constexpr uint16_t kPaletteEditorSwap = 103;
constexpr uint16_t kPaletteEditorPick = 105;
constexpr uint16_t kPaletteEditorCopy = 108;

using ColourTest = ProgramTest;

bool RunsPaletteGrid(HWND window) {
    return QueryWindowProc(window) == canvas::PaletteWindowProcedure;
}

HWND PaletteWindowFrame() {
    return wintest::FindTopWindow([](HWND w) { return RunsPaletteGrid(WindowFromID(w, FID_CLIENT)); });
}

// The client of a frame inside a dialog that the test accepts: the "Palet" grid of an editor, the
// swatches of a Load Palette page.
HWND ClientInDialog(HWND dialog, bool (*accepts)(HWND client)) {
    const HENUM children = BeginEnumWindows(dialog);
    HWND found = 0;
    while (HWND child = GetNextWindow(children)) {
        const HWND client = WindowFromID(child, FID_CLIENT);
        if (client != 0 && accepts(client)) found = client;
    }
    EndEnumWindows(children);
    return found;
}

HWND GridOfDialog(HWND dialog) {
    return ClientInDialog(dialog, RunsPaletteGrid);
}

POINTL CellCentre(HWND grid, int32_t cell) {
    RECTL client{};
    QueryWindowRect(grid, &client);
    const RECTL r = canvas::GridCellRect(canvas::GridGeometryOf(10, 20, client), cell);
    POINTL centre{(r.xLeft + r.xRight) / 2, (r.yBottom + r.yTop) / 2};
    MapWindowPoints(grid, HWND_DESKTOP, &centre, 1);
    return centre;
}

void ClickCell(HWND grid, int32_t cell) {
    const POINTL at = CellCentre(grid, cell);
    ProgramTest::Click(at.x, at.y);
}

void ClickItem(HWND dialog, uint16_t id) {
    ProgramTest::ClickWindow(QueryDialogItem(dialog, id));
}

// The right arrow of a horizontal scroll bar.
void ClickRightArrow(HWND dialog, uint16_t bar) {
    const RECTL r = ProgramTest::DesktopRect(QueryDialogItem(dialog, bar));
    ProgramTest::Click(r.xRight - 2, (r.yBottom + r.yTop) / 2);
}

void ExitProgram() {
    ProgramTest::Key(0, 'x', display::kCtrl);
}

// The palette the program starts with (built here before it starts, as start-up builds it).
shell::DrawingPalette DefaultPalette() {
    shell::BuildDefaultPalette();
    return shell::gDrawingPalette;
}

// Colors > Palette Editor...: the editor's dialog, or 0.
HWND OpenPaletteEditor() {
    ProgramTest::ChooseMenuItem(WindowFromID(ProgramTest::MainFrame(), FID_MENU), kColorsMenu,
                                kPaletteEditorCommand);
    return ProgramTest::WaitForTopWindow();
}

// Whether the drawing palette holds exactly the entries of palette.
bool HoldsEntriesOf(const shell::DrawingPalette& palette) {
    return std::memcmp(shell::gDrawingPalette.entries, palette.entries, sizeof palette.entries) == 0;
}

uint32_t Rgb(uint8_t red, uint8_t green, uint8_t blue) {
    return static_cast<uint32_t>(red) << 16 | static_cast<uint32_t>(green) << 8 | blue;
}

TEST_F(ColourTest, ClickingACellMakesItsEntryCurrentAndShowsItInTheInfoArea) {
    Start();
    ASSERT_TRUE(WaitUntilRunning());
    const HWND frame = PaletteWindowFrame();
    ASSERT_NE(frame, 0u);
    EXPECT_TRUE(IsWindowVisible(frame));
    const HWND grid = WindowFromID(frame, FID_CLIENT);
    ClickCell(grid, 57);
    EXPECT_EQ(canvas::LastReportedWindow(), grid);  // the readout and hint panes show the cell
    const HWND bar = WindowFromID(MainFrame(), FID_MENU);
    OpenMenu(bar, kColorsMenu);
    const RECTL item = MenuItemRect(bar, 217);
    const RGBColor shown = ScreenPixel((item.xLeft + item.xRight) / 2, (item.yBottom + item.yTop) / 2);
    Key(VK_ESC);
    Key(VK_ESC);
    ExitProgram();
    ASSERT_EQ(WaitForEnd(), 0);
    EXPECT_EQ(shell::gDrawingPalette.selectedEntry, 57);
    EXPECT_EQ(shell::gDrawingPalette.currentColor, shell::gDrawingPalette.entries[57]);
    EXPECT_EQ(shown, shell::gDrawingPalette.entries[57]);
}

// The command of an entry selects it, and the palette window marks its cell with an etched box.
TEST_F(ColourTest, ColorsMenuEntrySelectsItsEntryInThePaletteWindow) {
    Start();
    ASSERT_TRUE(WaitUntilRunning());
    const HWND grid = WindowFromID(PaletteWindowFrame(), FID_CLIENT);
    ChooseMenuItem(WindowFromID(MainFrame(), FID_MENU), kColorsMenu, kFirstPaletteCommand + 42);
    RECTL client{};
    QueryWindowRect(grid, &client);
    const RECTL cell = canvas::GridCellRect(canvas::GridGeometryOf(10, 20, client), 42);
    POINTL corners[2] = {{cell.xLeft, cell.yBottom}, {cell.xLeft + 1, cell.yBottom + 1}};
    MapWindowPoints(grid, HWND_DESKTOP, corners, 2);
    const RGBColor outer = ScreenPixel(corners[0].x, corners[0].y);
    const RGBColor inner = ScreenPixel(corners[1].x, corners[1].y);
    ExitProgram();
    ASSERT_EQ(WaitForEnd(), 0);
    EXPECT_EQ(shell::gDrawingPalette.selectedEntry, 42);
    EXPECT_EQ(shell::gDrawingPalette.currentColor, shell::gDrawingPalette.entries[42]);
    EXPECT_EQ(outer, 0xFFFFFFu);
    EXPECT_EQ(inner, 0x000000u);
}

// A double click opens the Color Editor on the entry; one step up of each model's first component,
// applied each time, gives the colour the conversions give.
TEST_F(ColourTest, ColorEditorEditsTheEntryInEveryModel) {
    const uint32_t start = DefaultPalette().entries[57];
    uint8_t red = static_cast<uint8_t>(start >> 16), green = static_cast<uint8_t>(start >> 8),
            blue = static_cast<uint8_t>(start);
    ASSERT_LT(red, 255);
    ASSERT_GT(red, 0);
    Start();
    ASSERT_TRUE(WaitUntilRunning());
    const POINTL at = CellCentre(WindowFromID(PaletteWindowFrame(), FID_CLIENT), 57);
    DoubleClick(at.x, at.y);
    const HWND editor = WaitForTopWindow();
    ASSERT_NE(editor, 0u);
    char title[32] = {};
    QueryWindowText(editor, sizeof title, title);
    EXPECT_STREQ(title, "Color Editor");
    for (int model = 0; model < 4; ++model) {
        ClickItem(editor, static_cast<uint16_t>(kFirstModelRadio + model));
        EXPECT_TRUE(
            IsWindowVisible(QueryDialogItem(editor, static_cast<uint16_t>(kFirstScrollBar + 3 * model))));
        ClickRightArrow(editor, static_cast<uint16_t>(kFirstScrollBar + 3 * model));
        PressButton(editor, "~Apply");
    }
    PressButton(editor, "~Close");
    EXPECT_FALSE(IsWindow(editor));
    ClickWindow(Workspace());  // the palette window kept the focus; the main window takes the keys
    ExitProgram();
    ASSERT_EQ(WaitForEnd(), 0);
    red = static_cast<uint8_t>(red + 1);  // RGB: red up
    red = static_cast<uint8_t>(red - 1);  // CMY: cyan up is red down
    int32_t hue = 0, saturation = 0, value = 0;
    engine::ConvertRgbToHsv(red, green, blue, &hue, &saturation, &value);
    engine::ConvertHsvToRgb(hue + 1, saturation, value, &red, &green, &blue);
    int32_t lightness = 0;
    engine::ConvertRgbToHls(red, green, blue, &hue, &lightness, &saturation);
    engine::ConvertHlsToRgb(hue + 1, lightness, saturation, &red, &green, &blue);
    EXPECT_EQ(shell::gDrawingPalette.entries[57], Rgb(red, green, blue));
    EXPECT_EQ(shell::gDrawingPalette.currentColor, Rgb(red, green, blue));
    EXPECT_EQ(shell::gDrawingPalette.selectedEntry, 57);
}

// The strip shown over placeholder 101, 102 or 103 of the Color Editor.
HWND StripOver(HWND editor, uint16_t placeholder) {
    SWP place{};
    QueryDialogItemPos(editor, placeholder, &place);
    const HENUM children = BeginEnumWindows(editor);
    HWND found = 0;
    while (HWND child = GetNextWindow(children)) {
        SWP at{};
        QueryWindowPos(child, &at);
        if (IsWindowVisible(child) && RunsPaletteGrid(WindowFromID(child, FID_CLIENT)) && at.x == place.x &&
            at.y == place.y)
            found = WindowFromID(child, FID_CLIENT);
    }
    EndEnumWindows(children);
    return found;
}

// The current colour's editor (command 217): a click on a grey cell of the HSB saturation strip
// changes nothing, one on a cell below 101 sets the saturation, and Close hands nothing over.
TEST_F(ColourTest, ColorEditorIgnoresGreyCellsAndCloseAppliesNothing) {
    const uint32_t current = DefaultPalette().entries[30];
    Start();
    ASSERT_TRUE(WaitUntilRunning());
    ChooseMenuItem(WindowFromID(MainFrame(), FID_MENU), kColorsMenu, 217);
    const HWND editor = WaitForTopWindow();
    ASSERT_NE(editor, 0u);
    ClickItem(editor, static_cast<uint16_t>(kFirstModelRadio + 2));  // HSB
    const HWND saturation = StripOver(editor, 102);
    ASSERT_NE(saturation, 0u);
    const uint16_t saturationValue = 131;  // the HSB saturation's value text
    const std::string before = wintest::ItemText(editor, saturationValue);
    RECTL client{};
    QueryWindowRect(saturation, &client);
    const canvas::GridGeometry grid = canvas::GridGeometryOf(8, 13, client);
    const auto clickStripCell = [&](int32_t cell) {
        const RECTL r = canvas::GridCellRect(grid, cell);
        POINTL at{(r.xLeft + r.xRight) / 2, (r.yBottom + r.yTop) / 2};
        MapWindowPoints(saturation, HWND_DESKTOP, &at, 1);
        Click(at.x, at.y);
    };
    clickStripCell(103);
    EXPECT_EQ(wintest::ItemText(editor, saturationValue), before);
    clickStripCell(40);
    EXPECT_EQ(wintest::ItemText(editor, saturationValue), "40");
    PressButton(editor, "~Close");
    ClickWindow(Workspace());
    ExitProgram();
    ASSERT_EQ(WaitForEnd(), 0);
    EXPECT_EQ(shell::gDrawingPalette.currentColor, current);
    EXPECT_EQ(shell::gDrawingPalette.selectedEntry, 30);
}

// Spread from 10 to 14 writes the ramp into 10 .. 13; Pick is set again after the click; OK keeps it.
TEST_F(ColourTest, PaletteEditorSpreadsARampBetweenTwoEntries) {
    shell::DrawingPalette expected = DefaultPalette();
    shell::BuildColorRamp(expected.entries[10], expected.entries[14], 4, expected.entries + 10);
    Start();
    ASSERT_TRUE(WaitUntilRunning());
    const HWND dialog = OpenPaletteEditor();
    ASSERT_NE(dialog, 0u);
    EXPECT_FALSE(IsWindowEnabled(PaletteWindowFrame()));
    const HWND grid = GridOfDialog(dialog);
    ASSERT_NE(grid, 0u);
    ClickCell(grid, 10);  // Pick
    ClickItem(dialog, kPaletteEditorSpread);
    ClickCell(grid, 14);
    EXPECT_EQ(SendDialogItemMessage(dialog, kPaletteEditorPick, BM_QUERYCHECK, 0, 0), 1u);
    EXPECT_EQ(SendDialogItemMessage(dialog, kPaletteEditorSpread, BM_QUERYCHECK, 0, 0), 0u);
    PressButton(dialog, "~OK");
    EXPECT_TRUE(IsWindowEnabled(PaletteWindowFrame()));
    ExitProgram();
    ASSERT_EQ(WaitForEnd(), 0);
    EXPECT_TRUE(HoldsEntriesOf(expected));
    EXPECT_EQ(shell::gDrawingPalette.selectedEntry, 30);  // the selection at opening comes back
    EXPECT_EQ(shell::gDrawingPalette.currentColor, expected.entries[30]);
}

TEST_F(ColourTest, PaletteEditorCancelRestoresEveryEntry) {
    const shell::DrawingPalette original = DefaultPalette();
    Start();
    ASSERT_TRUE(WaitUntilRunning());
    const HWND dialog = OpenPaletteEditor();
    ASSERT_NE(dialog, 0u);
    const HWND grid = GridOfDialog(dialog);
    ClickCell(grid, 3);
    for (const uint16_t operation : {kPaletteEditorCopy, kPaletteEditorSwap, kPaletteEditorSpread}) {
        ClickItem(dialog, operation);
        ClickCell(grid, 60);
    }
    PressButton(dialog, "~Cancel");
    ExitProgram();
    ASSERT_EQ(WaitForEnd(), 0);
    EXPECT_TRUE(HoldsEntriesOf(original));
    EXPECT_EQ(shell::gDrawingPalette.selectedEntry, 30);
}

// Undo takes every entry back to the opening; Get Current Color puts the colour current at opening
// into the selected entry; OK keeps that.
TEST_F(ColourTest, PaletteEditorUndoesEditsAndTakesTheOpeningColour) {
    shell::DrawingPalette expected = DefaultPalette();
    expected.entries[3] = expected.entries[30];  // entry 30 is current when the editor opens
    Start();
    ASSERT_TRUE(WaitUntilRunning());
    const HWND dialog = OpenPaletteEditor();
    ASSERT_NE(dialog, 0u);
    const HWND grid = GridOfDialog(dialog);
    ClickCell(grid, 3);
    ClickItem(dialog, kPaletteEditorCopy);
    ClickCell(grid, 60);
    PressButton(dialog, "Undo");
    PressButton(dialog, "Get Current Color");
    PressButton(dialog, "~OK");
    ExitProgram();
    ASSERT_EQ(WaitForEnd(), 0);
    EXPECT_TRUE(HoldsEntriesOf(expected));
    EXPECT_EQ(shell::gDrawingPalette.selectedEntry, 30);
}

// A layout stored by an earlier run on this screen size is taken when the window is made.
TEST_F(ColourTest, PaletteWindowTakesItsStoredLayout) {
    const int32_t width = kWidth, height = kHeight, hidden = 0;
    SWP stored{};
    stored.x = 100;
    stored.y = 120;
    stored.cx = 130;
    stored.cy = 240;
    WriteProgramProfileValue("SCREENINFO", "SCREENWIDTH", &width, 4);
    WriteProgramProfileValue("SCREENINFO", "SCREENHEIGHT", &height, 4);
    WriteProgramProfileValue("TNVIEWS", "PALETTEWINDOWPOS", &stored, sizeof stored);
    WriteProgramProfileValue("TNVIEWS", "PALETTEWINDOWVISIBILITY", &hidden, 4);
    Start();
    ASSERT_TRUE(WaitUntilRunning());
    const HWND frame = PaletteWindowFrame();
    ASSERT_NE(frame, 0u);
    EXPECT_FALSE(IsWindowVisible(frame));
    SWP now{};
    QueryWindowPos(frame, &now);
    EXPECT_EQ(now.x, 100);
    EXPECT_EQ(now.y, 120);
    EXPECT_EQ(now.cx, 130);
    EXPECT_EQ(now.cy, 240);
    ExitProgram();
    EXPECT_EQ(WaitForEnd(), 0);
}

// View > Hide Color Palette hides the window, its system menu's Close shows it again, and the
// visibility and place at exit go to TN.INI.
TEST_F(ColourTest, PaletteWindowIsToggledAndItsLayoutStored) {
    Start();
    ASSERT_TRUE(WaitUntilRunning());
    const HWND frame = PaletteWindowFrame();
    ChooseMenuItem(WindowFromID(MainFrame(), FID_MENU), kViewMenu, kToggleColorPaletteCommand);
    EXPECT_FALSE(IsWindowVisible(frame));
    PostMessage(WindowFromID(frame, FID_CLIENT), WM_CLOSE, 0, 0);
    Idle();
    EXPECT_TRUE(IsWindowVisible(frame));
    SWP shown{};
    QueryWindowPos(frame, &shown);
    ChooseMenuItem(WindowFromID(MainFrame(), FID_MENU), kViewMenu, kToggleColorPaletteCommand);
    ExitProgram();
    ASSERT_EQ(WaitForEnd(), 0);
    const shell::StoredWindowLayout stored = shell::ReadPaletteWindowLayout(kWidth, kHeight);
    EXPECT_TRUE(stored.visibilityStored);
    EXPECT_FALSE(stored.visible);
    EXPECT_TRUE(stored.positionInside);
    EXPECT_EQ(stored.position.x, shown.x);
    EXPECT_EQ(stored.position.cy, shown.cy);
}

constexpr uint16_t kFileMenu = 1010;
constexpr uint16_t kLoadPaletteCommand = 441;

// A palette of 0x101010 with 0x123456 at entries 7 and 150.
std::vector<uint8_t> PaletteBytes() {
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 200; ++i) {
        const uint32_t color = (i == 7 || i == 150) ? 0x123456 : 0x101010;
        for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<uint8_t>(color >> (8 * b)));
    }
    return bytes;
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A swatch of the top page becomes the current colour; Load then replaces the palette and selects
// the highest entry of that colour.
TEST_F(ColourTest, LoadPaletteTakesASwatchAndThenTheWholeFile) {
    WriteFile(FolderPath("palette/Bright.pal"), PaletteBytes());
    Start();
    ASSERT_TRUE(WaitUntilRunning());
    ChooseMenuItem(WindowFromID(MainFrame(), FID_MENU), kFileMenu, kLoadPaletteCommand);
    const HWND dialog = WaitForTopWindow();
    ASSERT_NE(dialog, 0u);
    char title[32] = {};
    QueryWindowText(dialog, sizeof title, title);
    EXPECT_STREQ(title, "Load Palette");
    const HWND page = static_cast<HWND>(SendDialogItemMessage(
        dialog, 101, BKM_QUERYPAGEWINDOWHWND,
        SendDialogItemMessage(dialog, 101, BKM_QUERYPAGEID, 0, MakeParam(BKA_TOP, 0)), 0));
    ASSERT_NE(page, 0u);
    const HWND grid = ClientInDialog(page, [](HWND) { return true; });
    ASSERT_NE(grid, 0u);
    ClickCell(grid, 7);
    PressButton(dialog, "~Load");
    ExitProgram();
    ASSERT_EQ(WaitForEnd(), 0);
    EXPECT_EQ(shell::gDrawingPalette.currentColor, 0x123456u);
    EXPECT_EQ(shell::gDrawingPalette.selectedEntry, 150);
    EXPECT_EQ(shell::gDrawingPalette.entries[0], 0x101010u);
    EXPECT_EQ(shell::gDrawingPalette.entries[7], 0x123456u);
}

// A palette file of the wrong length is refused with a message and changes nothing.
TEST_F(ColourTest, LoadingADamagedPaletteSaysSoAndChangesNothing) {
    std::vector<uint8_t> bytes = PaletteBytes();
    bytes.pop_back();
    WriteFile(FolderPath("palette/Short.pal"), bytes);
    const shell::DrawingPalette original = DefaultPalette();
    Start();
    ASSERT_TRUE(WaitUntilRunning());
    ChooseMenuItem(WindowFromID(MainFrame(), FID_MENU), kFileMenu, kLoadPaletteCommand);
    const HWND dialog = WaitForTopWindow();
    ASSERT_NE(dialog, 0u);
    PressButton(dialog, "~Load");
    const HWND box = WaitForTopWindow();
    ASSERT_NE(box, 0u);
    EXPECT_TRUE(ShowsMessage(box, "Load Palette",
                             "The palette file Short.pal is damaged (it must hold exactly 200 colours in 800 "
                             "bytes); nothing was loaded.",
                             MB_OK | MB_ERROR | MB_MOVEABLE));
    PressButton(box, "~OK");
    ExitProgram();
    ASSERT_EQ(WaitForEnd(), 0);
    EXPECT_TRUE(HoldsEntriesOf(original));
    EXPECT_EQ(shell::gDrawingPalette.selectedEntry, 30);
}

constexpr uint16_t kToggleContinuousPaletteCommand = 442;
constexpr uint16_t kContinuousRgbCommand = 443;
constexpr uint16_t kContinuousLargeFormatCommand = 446;

HWND ContinuousPalette() {
    return wintest::FindTopWindow(
        [](HWND w) { return QueryWindowProc(w) == canvas::ContinuousPaletteDialogProcedure; });
}

// The size of the window's client: its rectangle less the frame.
SIZEL ClientSize(HWND window) {
    RECTL rect{};
    QueryWindowRect(window, &rect);
    CalcFrameRect(window, &rect, true);
    return {rect.xRight - rect.xLeft, rect.yTop - rect.yBottom};
}

// View > Show Continuous Tone Palette shows it in HLS at one pel a cell; RGB and Large Format from
// its system menu resize it; a click makes the colour under the pointer current.
TEST_F(ColourTest, ContinuousTonePaletteMakesTheColourUnderThePointerCurrent) {
    Start();
    ASSERT_TRUE(WaitUntilRunning());
    const HWND window = ContinuousPalette();
    ASSERT_NE(window, 0u);
    EXPECT_FALSE(IsWindowVisible(window));
    ChooseMenuItem(WindowFromID(MainFrame(), FID_MENU), kViewMenu, kToggleContinuousPaletteCommand);
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(ClientSize(window).cx, 100);
    EXPECT_EQ(ClientSize(window).cy, 180);
    PostMessage(window, WM_COMMAND, kContinuousRgbCommand, MakeParam(CMDSRC_MENU, 0));
    Idle();
    EXPECT_EQ(ClientSize(window).cx, 256);
    EXPECT_EQ(ClientSize(window).cy, 128);
    PostMessage(window, WM_COMMAND, kContinuousLargeFormatCommand, MakeParam(CMDSRC_MENU, 0));
    Idle();
    EXPECT_EQ(ClientSize(window).cx, 512);
    // Column 3 x 8 + 1 and row 5 x 4 + 1 of the RGB field: red 5, green 3, blue 9 levels of 8.
    POINTL cell{QuerySystemValue(SV_CXDLGFRAME) + 2 * 25 + 1, QuerySystemValue(SV_CYDLGFRAME) + 2 * 21 + 1};
    MapWindowPoints(window, HWND_DESKTOP, &cell, 1);
    const RGBColor shown = ScreenPixel(cell.x, cell.y);
    Click(cell.x, cell.y);
    ChooseMenuItem(WindowFromID(MainFrame(), FID_MENU), kViewMenu, kToggleContinuousPaletteCommand);
    EXPECT_FALSE(IsWindowVisible(window));
    ExitProgram();
    ASSERT_EQ(WaitForEnd(), 0);
    EXPECT_EQ(shown, 0x281848u);
    EXPECT_EQ(shell::gDrawingPalette.currentColor, 0x281848u);
    EXPECT_EQ(shell::gDrawingPalette.selectedEntry, -1);
    EXPECT_EQ(shell::gWindowLayout.continuousPaletteMode, 0);
    EXPECT_EQ(shell::gWindowLayout.continuousPaletteCellSize, 2);
}

}  // namespace
}  // namespace program_test
