/*
 * Runs the windows that show a grid of coloured cells: the colour palette, the Palette Editor's
 * grid and the component strips of the Color Editor. One window procedure serves them all and
 * tells them apart by the type in a parameter record attached to each window. Painting, clicks and
 * pointer moves derive the geometry anew from the window's present size, so a cell is hit where it
 * is drawn. Palette grids work on the shared drawing palette, strips on the open Color Editor. The
 * record is attached after the window is created and freed when it is destroyed; without it,
 * messages get default handling.
 */
#include "canvas/palette_grid.h"

#include <string>

#include "canvas/colour_editors.h"
#include "canvas/colour_selection.h"
#include "canvas/info_area.h"
#include "canvas/info_area_text.h"
#include "canvas/input_hook.h"
#include "canvas/popup_menu.h"
#include "engine/colour_models.h"
#include "platform/win/dialogs.h"
#include "platform/win/frames.h"
#include "resources/dialog_ids.h"
#include "shell/parameter_block.h"
#include "shell/shell_state.h"
#include "shell/window_services.h"

namespace canvas {

namespace {

using platform::HWND;
using platform::MPARAM;
using platform::MRESULT;

constexpr uint32_t kGrey = 0xCCCCCC;
constexpr int32_t kPercentCells = 100;  // cells above 100 of the percent strips are grey
constexpr auto Rgb = PackRgb;

uint32_t HsvColor(int32_t hue, int32_t saturation, int32_t value) {
    uint8_t red = 0, green = 0, blue = 0;
    engine::ConvertHsvToRgb(hue, saturation, value, &red, &green, &blue);
    return Rgb(red, green, blue);
}

uint32_t HlsColor(int32_t hue, int32_t lightness, int32_t saturation) {
    uint8_t red = 0, green = 0, blue = 0;
    engine::ConvertHlsToRgb(hue, lightness, saturation, &red, &green, &blue);
    return Rgb(red, green, blue);
}

// On these strips the cell number is a percentage, so only cells 0 to 100 have a meaning:
// StripCellColor greys the rest and Click ignores them.
bool IsPercentStrip(uint8_t type) {
    return type == kHsbSaturationStrip || type == kHsbBrightnessStrip || type == kHlsLightnessStrip ||
           type == kHlsSaturationStrip;
}

// Depends on the strip types being numbered without a foreign type between the red and the HLS
// saturation strip; ReadoutItemOf counts from the same start.
bool IsComponentStrip(uint8_t type) {
    return type >= kRedStrip && type <= kHlsSaturationStrip;
}

// The colour of cell v of a component strip, the editor's present hue where the strip follows it.
uint32_t StripCellColor(uint8_t type, int32_t v, const ColorEditorRecord* editor) {
    if (IsPercentStrip(type) && v > kPercentCells) return kGrey;
    const auto c = static_cast<uint8_t>(v);
    // Cyan, magenta and yellow take light away, so these strips start white at cell 0 and reach
    // the full ink at 255. Cell 200 of the cyan strip has inverse 55 and becomes (55, 255, 255).
    const auto inverse = static_cast<uint8_t>(255 - v);
    switch (type) {
        case kRedStrip:
            return Rgb(c, 0, 0);
        case kGreenStrip:
            return Rgb(0, c, 0);
        case kBlueStrip:
            return Rgb(0, 0, c);
        case kCyanStrip:
            return Rgb(inverse, 255, 255);
        case kMagentaStrip:
            return Rgb(255, inverse, 255);
        case kYellowStrip:
            return Rgb(255, 255, inverse);
        case kHsbHueStrip:
            return HsvColor(v, 100, 100);
        case kHsbSaturationStrip:
            // Without an open editor there is no hue to follow, and hue 0 stands in.
            return HsvColor(editor != nullptr ? editor->hsbHue : 0, v, 100);
        case kHsbBrightnessStrip:
            // Saturation 0 makes this strip run from black to white, whatever hue the editor
            // holds; the HLS lightness strip does the same.
            return HsvColor(0, 0, v);
        case kHlsHueStrip:
            return HlsColor(v, 50, 100);
        case kHlsLightnessStrip:
            return HlsColor(0, v, 0);
        default:  // kHlsSaturationStrip
            return HlsColor(editor != nullptr ? editor->hlsHue : 0, 50, v);
    }
}

// Carries the strip's type and editor through the untyped data argument of PaintGridCells. It is
// needed only during that call, so PaintGrid keeps it on its stack.
struct StripPaint {
    uint8_t type;
    const ColorEditorRecord* editor;
};

// The cell number is the palette index itself, so a palette grid must not have more cells than the
// palette has entries.
uint32_t PaletteEntryOfCell(int32_t cell, const void*) {
    return shell::gDrawingPalette.entries[cell];
}

uint32_t StripColorOfCell(int32_t cell, const void* data) {
    const auto* strip = static_cast<const StripPaint*>(data);
    return StripCellColor(strip->type, cell, strip->editor);
}

// Null before CreateGridOverItem attaches the parameters and again once WM_DESTROY has cleared
// them.
PaletteGridParams* ParamsOf(HWND window) {
    return static_cast<PaletteGridParams*>(platform::QueryWindowPtr(window, 0));
}

GridGeometry GeometryOf(HWND window, const PaletteGridParams& params) {
    platform::RECTL client{};
    platform::QueryWindowRect(window, &client);
    return GridGeometryOf(params.columns, params.rows, client);
}

void PaintGrid(HWND window, const PaletteGridParams& params) {
    platform::RECTL update{};
    const platform::HPS ps = platform::BeginPaint(window, &update);
    // Switches the presentation space to RGB colours, so that the fills take cell colours as
    // packed values and not as colour table indices.
    platform::CreateLogColorTable(ps, 0, platform::LCOLF_RGB, 0, 0, nullptr);
    const GridGeometry grid = GeometryOf(window, params);
    if (params.type == kColorPaletteGrid || params.type == kPaletteEditorGrid) {
        PaintGridCells(ps, grid, PaletteEntryOfCell, nullptr, shell::gDrawingPalette.selectedEntry);
    } else if (IsComponentStrip(params.type)) {
        const ColorEditorRecord* editor = OpenColorEditor();
        const StripPaint strip{params.type, editor};
        // The component's value is also the number of the cell to mark; -1 leaves the strip
        // unmarked when no editor is open.
        const int32_t marked = editor != nullptr ? ComponentOf(*editor, params.type) : -1;
        PaintGridCells(ps, grid, StripColorOfCell, &strip, marked);
    }
    // Reached for every type, even one that draws nothing, because each BeginPaint needs its
    // EndPaint.
    platform::EndPaint(ps);
}

void Click(HWND window, const PaletteGridParams& params, int32_t cell) {
    if (cell < 0) return;
    switch (params.type) {
        case kColorPaletteGrid:
            SelectPaletteEntry(cell);
            platform::InvalidateRect(window, nullptr, false);
            ReturnFocusFromColourWindow();
            return;
        case kPaletteEditorGrid:
            ClickPaletteEditorCell(cell);
            // Repaints the whole grid whatever the click did, since Spread can change many cells
            // and Pick moves the mark.
            platform::InvalidateRect(window, nullptr, false);
            return;
        default:
            if (!IsComponentStrip(params.type)) return;
            if (IsPercentStrip(params.type) && cell > kPercentCells) return;
            ChangeColorComponent(params.type, cell);
            return;
    }
}

// The readout item of a strip's component: 148 for the first of its model, 149 and 150 after.
uint16_t ReadoutItemOf(uint8_t type) {
    // The models share three readouts, which requires their types to follow each other in threes.
    // A type 4 past kRedStrip gives 4 % 3 = 1, the second item.
    return static_cast<uint16_t>(dlg::ColorEditor::kFirstReadout + (type - kRedStrip) % 3);
}

void ShowCellUnderPointer(HWND window, const PaletteGridParams& params, int32_t cell) {
    if (params.type == kColorPaletteGrid || params.type == kPaletteEditorGrid) {
        // Off the cells a palette grid leaves the last colour showing, while a strip empties its
        // readout below.
        if (cell < 0) return;
        const uint32_t color = shell::gDrawingPalette.entries[cell];
        ShowPackedColorReadout(window, color);
        if (params.type == kColorPaletteGrid) ShowToolButtonHint(kHintPaletteCell, window);
        return;
    }
    const ColorEditorRecord* editor = OpenColorEditor();
    if (!IsComponentStrip(params.type) || editor == nullptr) return;
    platform::SetDialogItemText(editor->dialog, ReadoutItemOf(params.type),
                                cell < 0 ? "" : std::to_string(cell).c_str());
}

void ClearReadout(const PaletteGridParams& params) {
    const ColorEditorRecord* editor = OpenColorEditor();
    if (IsComponentStrip(params.type) && editor != nullptr)
        platform::SetDialogItemText(editor->dialog, ReadoutItemOf(params.type), "");
}

// The key code in mp2 counts only when KC_VIRTUALKEY is set. Waiting for the release gives one
// menu per key press, however often the held key repeats.
bool IsTabKeyUp(MPARAM mp1, MPARAM mp2) {
    const uint16_t flags = platform::LowWord(mp1);
    return (flags & platform::KC_VIRTUALKEY) != 0 && (flags & platform::KC_KEYUP) != 0 &&
           platform::HighWord(mp2) == platform::VK_TAB;
}

}  // namespace

GridGeometry GridGeometryOf(int32_t columns, int32_t rows, const platform::RECTL& client) {
    // Window coordinates grow upwards, so the height is top minus bottom. Adding 1 lets a client
    // one pixel short of a whole multiple keep its full cells: 199 pixels in 10 columns give 20,
    // not 19. Columns and rows must not be zero.
    const int32_t width = client.xRight - client.xLeft, height = client.yTop - client.yBottom;
    return {columns, rows, (width + 1) / columns, (height + 1) / rows, height};
}

int32_t GridCellAt(const GridGeometry& grid, int32_t x, int32_t y) {
    // Negative positions are turned away before dividing, because division rounds towards zero and
    // would put x = -5 in column 0.
    if (grid.cellWidth <= 0 || grid.cellHeight <= 0 || x < 0 || y < 0) return -1;
    const int32_t column = x / grid.cellWidth;
    // Cells are numbered down each column from the top, but y counts from the bottom. With 10
    // columns, 20 rows and cells of 12 x 10, the point (30, 185) is in column 2; 185 / 10 = 18
    // gives row 19 - 18 = 1, so the cell is 2 * 20 + 1 = 41.
    const int32_t row = grid.rows - 1 - y / grid.cellHeight;
    if (column >= grid.columns || row < 0 || row >= grid.rows) return -1;
    return column * grid.rows + row;
}

// The reverse of GridCellAt. In a grid 200 high with 20 rows and cells of 12 x 10, cell 41 is
// column 2, row 1 and spans x 24 to 36, y 180 to 190. The cell must be in range.
platform::RECTL GridCellRect(const GridGeometry& grid, int32_t cell) {
    const int32_t column = cell / grid.rows, row = cell % grid.rows;
    return {column * grid.cellWidth, grid.height - (row + 1) * grid.cellHeight, (column + 1) * grid.cellWidth,
            grid.height - row * grid.cellHeight};
}

void PaintGridCells(platform::HPS ps, const GridGeometry& grid, uint32_t (*colorOf)(int32_t, const void*),
                    const void* data, int32_t marked) {
    const int32_t cells = grid.columns * grid.rows;
    for (int32_t cell = 0; cell < cells; ++cell) {
        const platform::RECTL rect = GridCellRect(grid, cell);
        platform::FillRect(ps, &rect, static_cast<int32_t>(colorOf(cell, data)));
    }
    // The mark is drawn after all cells, so no neighbour paints over it. A number outside the
    // grid, such as -1, means no mark.
    if (marked < 0 || marked >= cells) return;
    platform::RECTL rect = GridCellRect(grid, marked);
    rect.xRight -= 1;
    shell::DrawEtchedBox(ps, rect);
}

bool RegisterPaletteGridClass() {
    // The last argument reserves the window storage in which CreateGridOverItem keeps the
    // parameter pointer.
    return platform::RegisterClass(kPaletteGridClass, PaletteWindowProcedure, platform::CS_SYNCPAINT, 4);
}

void PlaceGridOverItem(HWND frame, HWND dialog, uint16_t placeholder, int32_t columns, int32_t rows) {
    platform::SWP item{};
    platform::QueryDialogItemPos(dialog, placeholder, &item);
    // Rounds the placeholder's size up to a multiple of the cell count, so that the cells come out
    // equal: 205 pixels for 10 columns become 210, while 200 stays 200.
    const auto roundUp = [](int32_t value, int32_t step) { return (value + step - 1) / step * step; };
    platform::RECTL rect{0, 0, roundUp(item.cx, columns), roundUp(item.cy, rows)};
    // With false the call goes from a client rectangle to the frame around it, which makes
    // allowance for the border.
    platform::CalcFrameRect(frame, &rect, false);
    platform::SetWindowPos(
        frame, platform::HWND_TOP, item.x, item.y, rect.xRight, rect.yTop,
        platform::SWP_MOVE | platform::SWP_SIZE | platform::SWP_ZORDER | platform::SWP_SHOW);
    platform::ShowDialogItem(dialog, placeholder, false);
}

// Returns the frame, which the caller destroys, or 0 on failure. The parameters belong to this
// function until they are attached to the client; from then on the client's WM_DESTROY frees them.
HWND CreateGridOverItem(HWND dialog, uint16_t placeholder, int32_t columns, int32_t rows,
                        PaletteGridType type) {
    auto* params = new PaletteGridParams{columns, rows, type};
    HWND client = 0;
    const HWND frame = platform::CreateStdWindow(dialog, 0, platform::FCF_BORDER | platform::FCF_NOBYTEALIGN,
                                                 kPaletteGridClass, "", 0, 0, 0, &client);
    if (frame == 0 || client == 0) {
        // The client has no parameters yet, so destroying the frame does not free them and the
        // delete below is the only one.
        if (frame != 0) platform::DestroyWindow(frame);
        delete params;
        return 0;
    }
    platform::SetOwner(frame, dialog);
    // Attached before PlaceGridOverItem shows the frame, so the first visible paint already knows
    // the grid's type.
    platform::SetWindowPtr(client, 0, params);
    PlaceGridOverItem(frame, dialog, placeholder, columns, rows);
    return frame;
}

MRESULT PaletteWindowProcedure(HWND window, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    PaletteGridParams* params = ParamsOf(window);
    if (params == nullptr) return platform::DefaultWindowProc(window, msg, mp1, mp2);
    const platform::POINTL at = platform::ParamPoint(mp1);
    switch (msg) {
        case platform::WM_PAINT:
            PaintGrid(window, *params);
            return 0;
        case platform::WM_BUTTON1UP:
            Click(window, *params, GridCellAt(GeometryOf(window, *params), at.x, at.y));
            return 1;
        case platform::WM_BUTTON1DBLCLK:
            // The first click's button-up has already gone through Click by now. Strips accept the
            // double click and do nothing with it.
            if (params->type == kColorPaletteGrid || params->type == kPaletteEditorGrid)
                EditInColorEditor(window, ApplyColorToGridEntry, window);
            return 1;
        case platform::WM_MOUSEMOVE:
            ShowPickerPointer();
            ShowCellUnderPointer(window, *params, GridCellAt(GeometryOf(window, *params), at.x, at.y));
            return 1;
        case kPointerLeftMessage:
            ClearReadout(*params);
            return 0;
        case platform::WM_CHAR:
            // Other keys leave the switch and get default handling.
            if (!IsTabKeyUp(mp1, mp2)) break;
            ShowPopupMenuAtPointer();
            return 1;
        case platform::WM_CLOSE:
            ToggleColorPaletteWindow();
            return 0;
        case platform::WM_DESTROY:
            // Cleared before the delete, so that a message arriving later finds null instead of
            // freed memory.
            platform::SetWindowPtr(window, 0, nullptr);
            delete params;
            return 0;
        default:
            break;
    }
    return platform::DefaultWindowProc(window, msg, mp1, mp2);
}

}  // namespace canvas
