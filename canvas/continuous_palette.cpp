/*
 * Shows a modeless palette dialog that paints a whole colour model as a grid of tiny cells, and
 * makes the clicked cell's colour current. Nothing is stored per cell: painting and hit testing
 * both compute the colour from mode, column and row through ContinuousCellColor, and both start
 * from the same frame offset, so they must change together. A record attached to the dialog holds
 * the mode and cell size; menu choices update it and the shared layout settings, then resize the
 * window. The title bar serves as a swatch for the colour under the pointer.
 */
#include "canvas/continuous_palette.h"

#include <initializer_list>

#include "canvas/colour_editors.h"
#include "canvas/colour_selection.h"
#include "canvas/info_area.h"
#include "canvas/info_area_text.h"
#include "canvas/input_hook.h"
#include "canvas/window_routines.h"
#include "engine/colour_models.h"
#include "platform/display/display.h"
#include "platform/win/dialog_kit.h"
#include "platform/win/frames.h"
#include "platform/win/menus.h"
#include "resources/dialog_ids.h"
#include "shell/parameter_block.h"
#include "shell/program_profiles.h"
#include "shell/shell_state.h"
#include "shell/window_services.h"

namespace canvas {

namespace {

using platform::HWND;
using platform::MPARAM;
using platform::MRESULT;

constexpr uint16_t kRgbCommand = 443;
constexpr uint16_t kHlsCommand = 444;
constexpr uint16_t kHsbCommand = 445;
constexpr uint16_t kLargeFormatCommand = 446;
constexpr uint16_t kSmallFormatCommand = 447;
constexpr int32_t kLargeCells = 2, kSmallCells = 1;

// The create record, freed when the window is destroyed.
struct ContinuousPaletteRecord {
    // A value other than RGB or HSB is treated as HLS by the menu check, the grid size and the
    // colour computation alike.
    int32_t mode;
    int32_t cellWidth;
    int32_t cellHeight;
};

HWND gWindow = 0;

ContinuousPaletteRecord* RecordOf(HWND dialog) {
    return platform::DialogDataOf<ContinuousPaletteRecord>(dialog);
}

// The dialog's coordinates include its border, so the grid starts this far in. PaintCells adds the
// offset and ContinuousColorAt takes it off again.
platform::POINTL FrameOffset() {
    return {platform::QuerySystemValue(platform::SV_CXDLGFRAME),
            platform::QuerySystemValue(platform::SV_CYDLGFRAME)};
}

// Resizes the dialog so that its client holds the grid.
void SizeWindow(HWND dialog, const ContinuousPaletteRecord& record) {
    const ContinuousGrid grid = ContinuousGridOf(record.mode);
    platform::RECTL rect{0, 0, grid.columns * record.cellWidth, grid.rows * record.cellHeight};
    platform::CalcFrameRect(dialog, &rect, false);
    platform::SetWindowPos(dialog, 0, 0, 0, rect.xRight - rect.xLeft, rect.yTop - rect.yBottom,
                           platform::SWP_SIZE);
}

uint16_t CommandOfMode(int32_t mode) {
    return mode == kContinuousRgb ? kRgbCommand : mode == kContinuousHsb ? kHsbCommand : kHlsCommand;
}

void CheckChoices(HWND dialog, const ContinuousPaletteRecord& record) {
    for (const uint16_t id : {kRgbCommand, kHlsCommand, kHsbCommand})
        CheckSystemMenuItem(dialog, id, id == CommandOfMode(record.mode));
    CheckSystemMenuItem(dialog, kLargeFormatCommand, record.cellWidth == kLargeCells);
    CheckSystemMenuItem(dialog, kSmallFormatCommand, record.cellWidth != kLargeCells);
}

void Initialize(HWND dialog, ContinuousPaletteRecord* record) {
    // The order matters: centring at the end needs the final size, and the menu items must exist
    // before CheckChoices can mark them.
    SizeWindow(dialog, *record);
    AddSystemMenuItem(dialog, platform::MIS_SEPARATOR, 0, "");
    AddSystemMenuItem(dialog, platform::MIS_TEXT, kLargeFormatCommand, "Large Format");
    AddSystemMenuItem(dialog, platform::MIS_TEXT, kSmallFormatCommand, "Small Format");
    AddSystemMenuItem(dialog, platform::MIS_SEPARATOR, 0, "");
    AddSystemMenuItem(dialog, platform::MIS_TEXT, kRgbCommand, "RGB");
    AddSystemMenuItem(dialog, platform::MIS_TEXT, kHlsCommand, "HLS");
    AddSystemMenuItem(dialog, platform::MIS_TEXT, kHsbCommand, "HSB");
    CheckChoices(dialog, *record);
    CenterWindowOnDesktop(dialog);
}

void ChooseMode(HWND dialog, int32_t mode) {
    ContinuousPaletteRecord& record = *RecordOf(dialog);
    if (record.mode == mode) return;
    record.mode = mode;
    shell::gWindowLayout.continuousPaletteMode = static_cast<uint8_t>(mode);
    // Hiding and showing forces a full repaint. Resizing alone would not do so between HSB and
    // HLS, whose grids have the same size.
    platform::ShowWindow(dialog, false);
    SizeWindow(dialog, record);
    platform::ShowWindow(dialog, true);
    CheckChoices(dialog, record);
}

void ChooseCellSize(HWND dialog, int32_t size) {
    ContinuousPaletteRecord& record = *RecordOf(dialog);
    if (record.cellWidth == size) return;
    record.cellWidth = record.cellHeight = size;
    platform::ShowWindow(dialog, false);
    SizeWindow(dialog, record);
    // Changing the cell size centres the window again, whereas ChooseMode leaves it where it is.
    CenterWindowOnDesktop(dialog);
    platform::ShowWindow(dialog, true);
    shell::gWindowLayout.continuousPaletteCellSize = static_cast<uint8_t>(size);
    CheckChoices(dialog, record);
}

HWND TitleBar(HWND dialog) {
    return platform::WindowFromID(dialog, platform::FID_TITLEBAR);
}

void PaintCells(HWND dialog, const ContinuousPaletteRecord& record) {
    // The RGB grid takes 256 * 128 = 32768 separate fills, hence the wait pointer.
    shell::SetSystemPointer(platform::SPTR_WAIT);
    const ContinuousGrid grid = ContinuousGridOf(record.mode);
    const platform::POINTL offset = FrameOffset();
    const platform::HPS ps = platform::GetPS(dialog);
    // Puts the presentation space in RGB mode; without it the packed colours below would be taken
    // as colour table indexes.
    platform::CreateLogColorTable(ps, 0, platform::LCOLF_RGB, 0, 0, nullptr);
    for (int32_t row = 0; row < grid.rows; ++row) {
        for (int32_t column = 0; column < grid.columns; ++column) {
            const int32_t x = offset.x + column * record.cellWidth, y = offset.y + row * record.cellHeight;
            const platform::RECTL cell{x, y, x + record.cellWidth, y + record.cellHeight};
            platform::FillRect(ps, &cell, ContinuousCellColor(record.mode, column, row));
        }
    }
    platform::ReleasePS(ps);
    shell::SetSystemPointer(platform::SPTR_ARROW);
    platform::InvalidateRect(TitleBar(dialog), nullptr, false);
}

// Paints straight over the title bar without keeping any state, so the next repaint of the bar
// brings the normal title back. That is why callers invalidate it once the pointer leaves the
// cells.
void FillTitleBar(HWND dialog, int32_t color) {
    const HWND title = TitleBar(dialog);
    platform::RECTL rect{};
    platform::QueryWindowRect(title, &rect);
    const platform::HPS ps = platform::GetPS(title);
    platform::CreateLogColorTable(ps, 0, platform::LCOLF_RGB, 0, 0, nullptr);
    platform::FillRect(ps, &rect, color);
    platform::ReleasePS(ps);
}

// Needs the dialog's record to be attached; the dialog procedure checks this before calling either
// user of it. Gives -1 off the grid.
int32_t ColorAt(HWND dialog, MPARAM mp1) {
    const ContinuousPaletteRecord& record = *RecordOf(dialog);
    const platform::POINTL at = platform::ParamPoint(mp1);
    return ContinuousColorAt(record.mode, record.cellWidth, record.cellHeight, at.x, at.y);
}

void PointerMoved(HWND dialog, MPARAM mp1) {
    if (!platform::IsWindowEnabled(dialog)) return;
    ShowPickerPointer();
    const int32_t color = ColorAt(dialog, mp1);
    // Off the grid the hint, readout and title bar swatch are all reset; otherwise they would go
    // on showing the last cell.
    if (color < 0) {
        ShowToolButtonHint(0, 0);
        ShowColorReadout(0, 0, 0, 0);
        platform::InvalidateRect(TitleBar(dialog), nullptr, false);
        return;
    }
    FillTitleBar(dialog, color);
    ShowToolButtonHint(kHintPaletteCell, dialog);
    ShowPackedColorReadout(dialog, color);
}

void Clicked(HWND dialog, MPARAM mp1) {
    // Comes before the enabled test, so focus goes back to the canvas even when the click chooses
    // nothing.
    ReturnFocusFromColourWindow();
    if (!platform::IsWindowEnabled(dialog)) return;
    const int32_t color = ColorAt(dialog, mp1);
    if (color >= 0) MakeColorCurrent(static_cast<uint32_t>(color));
}

void RestoreLayout(HWND window) {
    const platform::SIZEL screen = platform::display::QueryScreenSize();
    const shell::StoredWindowLayout layout = shell::ReadContinuousPaletteWindowLayout(screen.cx, screen.cy);
    if (!layout.screenMatches) return;
    // Only the position is restored, because the size follows from mode and cell size. Without a
    // usable one the window stays centred, as Initialize left it.
    if (layout.positionInside)
        platform::SetWindowPos(window, 0, layout.position.x, layout.position.y, 0, 0, platform::SWP_MOVE);
    if (layout.visibilityStored) platform::ShowWindow(window, layout.visible);
}

}  // namespace

ContinuousGrid ContinuousGridOf(int32_t mode) {
    // RGB has 256 * 128 = 32768 cells, one for each mix of 32 levels per component. The other
    // models have a column per percent and a row per two degrees of hue.
    return mode == kContinuousRgb ? ContinuousGrid{256, 128} : ContinuousGrid{100, 180};
}

int32_t ContinuousCellColor(int32_t mode, int32_t column, int32_t row) {
    const ContinuousGrid grid = ContinuousGridOf(mode);
    // -1 cannot be mistaken for a colour, as packed colours run from 0 to 0xFFFFFF.
    if (column < 0 || row < 0 || column >= grid.columns || row >= grid.rows) return -1;
    uint8_t red = 0, green = 0, blue = 0;
    // Column 21, row 6 gives green 21 / 8 = 2, blue 5 + 8 * 2 = 21 and red 6 / 4 = 1, which times
    // 8 is 0x0810A8. The highest level is 31 * 8 = 248, so full 255 does not occur in this mode.
    if (mode == kContinuousRgb) {
        // Blocks of 8 x 4 cells for the 32 blue levels, 32 across for green, 32 block rows for red.
        const int32_t levelGreen = column / 8, levelBlue = column % 8 + 8 * (row % 4), levelRed = row / 4;
        return static_cast<int32_t>(PackRgb(static_cast<uint8_t>(levelRed * 8),
                                            static_cast<uint8_t>(levelGreen * 8),
                                            static_cast<uint8_t>(levelBlue * 8)));
    }
    // Hue runs from 0 to 358 and percent from 1 to 100. One percentage drives two components at
    // once, so a row is a single path through the model: at 100 HSB reaches the full hue, while
    // HLS, with lightness 100, reaches white.
    const int32_t hue = 2 * row, percent = column + 1;
    if (mode == kContinuousHsb) {
        engine::ConvertHsvToRgb(hue, percent, percent, &red, &green, &blue);
    } else {
        engine::ConvertHlsToRgb(hue, percent, percent, &red, &green, &blue);
    }
    return static_cast<int32_t>(PackRgb(red, green, blue));
}

int32_t ContinuousColorAt(int32_t mode, int32_t cellWidth, int32_t cellHeight, int32_t x, int32_t y) {
    if (cellWidth <= 0 || cellHeight <= 0) return -1;
    const platform::POINTL offset = FrameOffset();
    x -= offset.x;
    y -= offset.y;
    // Tested before dividing, because integer division rounds toward zero and would put x = -1
    // with cells of 2 into column 0. Past the offset, the point (43, 13) with cells of 2 falls in
    // column 21, row 6.
    if (x < 0 || y < 0) return -1;
    return ContinuousCellColor(mode, x / cellWidth, y / cellHeight);
}

MRESULT ContinuousPaletteDialogProcedure(HWND dialog, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    // Null until WM_INITDLG attaches the record and again after WM_DESTROY, so the paint and mouse
    // cases test it first.
    ContinuousPaletteRecord* record = RecordOf(dialog);
    switch (msg) {
        case platform::WM_INITDLG:
            Initialize(dialog, platform::KeepDialogData<ContinuousPaletteRecord>(dialog, mp2));
            return 1;
        case platform::WM_PAINT: {
            // The default procedure goes first: it validates the update region and draws the
            // background, which would otherwise cover the cells.
            const MRESULT answer = platform::DefaultDialogProc(dialog, msg, mp1, mp2);
            if (record != nullptr) PaintCells(dialog, *record);
            return answer;
        }
        case platform::WM_MOUSEMOVE:
            if (record != nullptr) PointerMoved(dialog, mp1);
            return 1;
        case kPointerLeftMessage:
            platform::InvalidateRect(TitleBar(dialog), nullptr, false);
            return 0;
        case platform::WM_BUTTON1UP:
            if (record != nullptr) Clicked(dialog, mp1);
            return 1;
        case platform::WM_BUTTON1DBLCLK:
            // The button-up of the first click has already made the cell's colour current, so the
            // editor starts from that colour.
            EditInColorEditor(shell::gShell.mainFrame, ApplyColorAsCurrent, 0);
            return 1;
        case platform::WM_ACTIVATE:
            if (mp1 != 0) KeepCanvasAndMainFrameActive();
            return 0;
        case platform::WM_DESTROY:
            // Detached before it is freed, so messages that still arrive during destruction find
            // null and not a dangling pointer.
            platform::ForgetDialogData(dialog);
            delete record;
            return platform::DefaultDialogProc(dialog, msg, mp1, mp2);
        default:
            return platform::HandleDialogCommands(
                dialog, msg, mp1, mp2,
                {{kRgbCommand, [](HWND d) { ChooseMode(d, kContinuousRgb); }},
                 {kHlsCommand, [](HWND d) { ChooseMode(d, kContinuousHls); }},
                 {kHsbCommand, [](HWND d) { ChooseMode(d, kContinuousHsb); }},
                 {kLargeFormatCommand, [](HWND d) { ChooseCellSize(d, kLargeCells); }},
                 {kSmallFormatCommand, [](HWND d) { ChooseCellSize(d, kSmallCells); }}});
    }
}

bool CreateContinuousPaletteWindow() {
    const shell::WindowLayoutSettings& layout = shell::gWindowLayout;
    // A stored size other than 2 becomes 1, so the cell size used as a divisor in hit testing is
    // never 0.
    const int32_t cells = layout.continuousPaletteCellSize == kLargeCells ? kLargeCells : kSmallCells;
    // Owned here until the dialog exists; from then on its WM_DESTROY case frees the record.
    auto* record = new ContinuousPaletteRecord{layout.continuousPaletteMode, cells, cells};
    gWindow =
        platform::LoadDialog(platform::HWND_DESKTOP, shell::gShell.mainFrame,
                             ContinuousPaletteDialogProcedure, 0, dlg::ContinuousPalette::kDialog, record);
    if (gWindow == 0) {
        delete record;
        return false;
    }
    RestoreLayout(gWindow);
    return true;
}

void ToggleContinuousPaletteWindow() {
    if (gWindow != 0) platform::ShowWindow(gWindow, !platform::IsWindowVisible(gWindow));
}

void DestroyContinuousPaletteWindow() {
    if (gWindow != 0) platform::DestroyWindow(gWindow);
    // With the handle at 0, a later toggle or second destroy does nothing.
    gWindow = 0;
}

HWND ContinuousPaletteWindow() {
    return gWindow;
}

// Has to be called while the window exists, that is before DestroyContinuousPaletteWindow clears
// the handle.
void QueryContinuousPaletteLayout(int32_t* visible, platform::SWP* position) {
    *visible = platform::IsWindowVisible(gWindow) ? 1 : 0;
    platform::QueryWindowPos(gWindow, position);
}

}  // namespace canvas
