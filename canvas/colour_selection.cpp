/*
 * Keeps the selected entry of the drawing palette, the current colour and the windows that show
 * them in step. The selecting functions write the shared palette's selectedEntry, call
 * SetCurrentColor where the current colour is to change, and repaint what depends on it. The rest
 * runs the floating palette window, whose handles and former frame procedure sit in
 * gPaletteWindow; its subclassed frame hands the active look back to the canvas and main frame.
 * Creation fills that record before sizing the window, and destruction zeroes it, after which
 * toggling and repainting do nothing.
 */
#include "canvas/colour_selection.h"

#include "canvas/palette_grid.h"
#include "canvas/tools_window.h"
#include "engine/mask_planes.h"
#include "platform/display/display.h"
#include "platform/win/frames.h"
#include "platform/win/input.h"
#include "shell/builtin_defaults.h"
#include "shell/parameter_block.h"
#include "shell/program_profiles.h"
#include "shell/shell_state.h"

namespace canvas {

namespace {

using platform::HWND;
using platform::MPARAM;
using platform::MRESULT;

constexpr int32_t kClientHeight = 200;
constexpr int32_t kSmallScreenClientHeight = 80;  // on screens at most 640 pels wide
constexpr int32_t kSmallScreenWidth = 640;
constexpr int32_t kMinimumTrackWidth = 50;
constexpr int32_t kMinimumTrackHeight = 100;
constexpr int kPickerPointer = 1;  // pointer 102 among the canvas pointers

struct PaletteWindow {
    HWND frame = 0;
    HWND client = 0;
    platform::WindowProc frameProcedure = nullptr;
};
PaletteWindow gPaletteWindow;

shell::DrawingPalette& Palette() {
    return shell::gDrawingPalette;
}

MRESULT PaletteFrameWindowProcedure(HWND frame, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    const platform::WindowProc saved = gPaletteWindow.frameProcedure;
    switch (msg) {
        case platform::WM_ACTIVATE:
            if (mp1 == 0) break;
            KeepCanvasAndMainFrameActive();
            // The posted message comes back here with mp1 0 and goes on to the saved procedure, so
            // the frame is drawn inactive and the exchange ends after one round.
            platform::PostMessage(frame, platform::WM_ACTIVATE, 0, 0);
            return 0;
        case platform::WM_QUERYTRACKINFO: {
            // The saved procedure fills the structure first; the changes below would be
            // overwritten if they came before it.
            const MRESULT answer = saved(frame, msg, mp1, mp2);
            auto* track = reinterpret_cast<platform::TRACKINFO*>(mp2);
            if (platform::IsWindowVisible(frame)) {
                track->ptlMinTrackSize = {kMinimumTrackWidth, kMinimumTrackHeight};
                // TF_MOVE is the combination of all four side flags, so this holds only while a
                // border is dragged. The grid makes the size change by whole multiples of the
                // column and row counts, which keeps the cells equal.
                if ((mp1 & platform::TF_MOVE) != platform::TF_MOVE) {
                    track->fs |= platform::TF_GRID;
                    track->cxGrid = kPaletteColumns;
                    track->cyGrid = kPaletteRows;
                }
            }
            return answer;
        }
        default:
            break;
    }
    return saved(frame, msg, mp1, mp2);
}

// Goes through the subclass procedure, which sets its own minimum only for a visible frame. It
// must therefore run while the window is still hidden to get the frame's default minimum.
int32_t MinimumTrackWidth(HWND frame) {
    platform::TRACKINFO track{};
    platform::SendMessage(frame, platform::WM_QUERYTRACKINFO, platform::TF_MOVE,
                          reinterpret_cast<MPARAM>(&track));
    return track.ptlMinTrackSize.x;
}

// Client 200 pels high (80 on small screens), as wide as the minimum tracking width raised to whole
// columns; the lower-right corner at the main window client's.
void SizeAndPlace(HWND frame) {
    const int32_t screenWidth = platform::QuerySystemValue(platform::SV_CXSCREEN);
    const int32_t height = screenWidth <= kSmallScreenWidth ? kSmallScreenClientHeight : kClientHeight;
    // Rounds up to a multiple of the column count: with 10 columns, a minimum of 53 would give 62
    // / 10 * 10 = 60.
    const int32_t width =
        (MinimumTrackWidth(frame) + kPaletteColumns - 1) / kPaletteColumns * kPaletteColumns;
    platform::RECTL rect{0, 0, width, height};
    platform::CalcFrameRect(frame, &rect, false);
    const int32_t cx = rect.xRight - rect.xLeft, cy = rect.yTop - rect.yBottom;
    platform::RECTL workspace{};
    platform::QueryWindowRect(shell::gShell.workspace, &workspace);
    platform::POINTL corner{workspace.xRight, 0};
    platform::MapWindowPoints(shell::gShell.workspace, platform::HWND_DESKTOP, &corner, 1);
    platform::SetWindowPos(frame, 0, corner.x - cx, corner.y, cx, cy,
                           platform::SWP_MOVE | platform::SWP_SIZE);
}

void RestoreLayout(HWND frame) {
    const platform::SIZEL screen = platform::display::QueryScreenSize();
    const shell::StoredWindowLayout layout = shell::ReadPaletteWindowLayout(screen.cx, screen.cy);
    if (!layout.screenMatches) {
        platform::ShowWindow(frame, true);
        return;
    }
    if (layout.positionInside) {
        const platform::SWP& p = layout.position;
        platform::SetWindowPos(frame, 0, p.x, p.y, p.cx, p.cy, platform::SWP_MOVE | platform::SWP_SIZE);
    }
    // Hides the window only when a stored setting says so; with no stored visibility it is shown.
    platform::ShowWindow(frame, !layout.visibilityStored || layout.visible);
}

}  // namespace

// Compares all 32 bits, so color must have a zero top byte to match a 0x00RRGGBB entry. If entries
// 3 and 7 are equal, last false gives 3 and last true gives 7.
int32_t FindPaletteEntry(uint32_t color, bool last) {
    int32_t found = -1;
    for (int32_t i = 0; i < shell::kPaletteEntries; ++i) {
        if (Palette().entries[i] != color) continue;
        found = i;
        if (!last) break;
    }
    return found;
}

// Does not repaint the palette grid, so a caller that needs the new selection shown there must do
// that itself.
void SelectPaletteEntry(int32_t index) {
    if (index < 0 || index >= shell::kPaletteEntries) return;
    Palette().selectedEntry = index;
    shell::SetCurrentColor(index, 0);
    RepaintCurrentColorButton();
}

void MakeColorCurrent(uint32_t color) {
    Palette().selectedEntry = FindPaletteEntry(color & 0xFFFFFF, false);
    // Passes -1 even when an equal entry was found: the current colour is set by value here, and
    // the entry is only marked as selected.
    shell::SetCurrentColor(-1, color);
    RepaintCurrentColorButton();
    RepaintPaletteWindow();
}

// Works the other way round from MakeColorCurrent: the engine's colour is already set and only the
// selection follows it, so SetCurrentColor is not called.
void SelectPaletteEntryOfColor() {
    const engine::EngineContext* context = shell::gOperationParameterBlock.engineContext;
    Palette().selectedEntry = FindPaletteEntry(engine::GetPackedDrawingColor(context), true);
    RepaintPaletteWindow();
}

void ShowPickerPointer() {
    platform::SetPointer(shell::gShell.canvasPointers[kPickerPointer]);
}

void ReturnFocusFromColourWindow() {
    const HWND client = shell::QueryActiveCanvasClient(shell::gShell.workspace);
    platform::SetFocus(client != 0 ? client : shell::gShell.mainFrame);
}

void KeepCanvasAndMainFrameActive() {
    if (const HWND canvas = shell::QueryActiveCanvasClient(shell::gShell.workspace))
        platform::SendMessage(platform::QueryWindow(canvas, platform::QW_PARENT), platform::WM_ACTIVATE, 1,
                              0);
    platform::SendMessage(shell::gShell.mainFrame, platform::WM_ACTIVATE, 1, 0);
}

void RepaintPaletteWindow() {
    if (gPaletteWindow.client != 0) platform::InvalidateRect(gPaletteWindow.client, nullptr, false);
}

bool CreatePaletteWindow() {
    if (!RegisterPaletteGridClass()) return false;
    auto* params = new PaletteGridParams{kPaletteColumns, kPaletteRows, kColorPaletteGrid};
    HWND client = 0;
    const HWND frame = platform::CreateStdWindow(
        platform::HWND_DESKTOP, 0,
        platform::FCF_TITLEBAR | platform::FCF_SYSMENU | platform::FCF_SIZEBORDER | platform::FCF_NOBYTEALIGN,
        kPaletteGridClass, "", 0, 0, 0, &client);
    if (frame == 0 || client == 0) {
        if (frame != 0) platform::DestroyWindow(frame);
        // The grid has not been given the parameters yet, so destroying the frame cannot free
        // them.
        delete params;
        return false;
    }
    platform::SetOwner(frame, shell::gShell.mainFrame);
    // The saved procedure has to be in the record before the messages below, because the new
    // procedure forwards to it.
    gPaletteWindow = {frame, client, platform::SubclassWindow(frame, PaletteFrameWindowProcedure)};
    platform::SendMessage(frame, platform::WM_ACTIVATE, 1, 0);
    platform::SetWindowPtr(client, 0, params);
    SizeAndPlace(frame);
    RestoreLayout(frame);
    return true;
}

void ToggleColorPaletteWindow() {
    if (gPaletteWindow.frame != 0)
        platform::ShowWindow(gPaletteWindow.frame, !platform::IsWindowVisible(gPaletteWindow.frame));
}

void DestroyPaletteWindow() {
    if (gPaletteWindow.frame != 0) platform::DestroyWindow(gPaletteWindow.frame);
    // Cleared only after the destroy call, since messages sent during destruction still need the
    // saved procedure.
    gPaletteWindow = {};
}

HWND PaletteWindowFrame() {
    return gPaletteWindow.frame;
}

// Must run before DestroyPaletteWindow, which zeroes the frame handle used here.
void QueryPaletteWindowLayout(int32_t* visible, platform::SWP* position) {
    *visible = platform::IsWindowVisible(gPaletteWindow.frame) ? 1 : 0;
    platform::QueryWindowPos(gPaletteWindow.frame, position);
}

}  // namespace canvas
