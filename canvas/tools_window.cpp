/*
 * Builds the tool palette dialog, arranges its buttons and keeps its title and style menu in step
 * with the program state. Loading the dialog runs Initialize, which creates the buttons, computes
 * the layout of each style and restores the stored style and place. From then on a style item of
 * the system menu arrives as WM_COMMAND and goes through SetToolsWindowStyle, which uses the
 * layouts computed earlier. The window handle, layouts and former title bar procedure are shared
 * through gTools, while the current style lives in the shell's window layout.
 */
#include "canvas/tools_window.h"

#include "canvas/colour_selection.h"
#include "canvas/popup_menu.h"
#include "canvas/tool_buttons.h"
#include "canvas/window_routines.h"
#include "platform/display/display.h"
#include "platform/keys.h"
#include "platform/res/resources.h"
#include "platform/win/dialogs.h"
#include "platform/win/frames.h"
#include "platform/win/menus.h"
#include "resources/dialog_ids.h"
#include "shell/parameter_block.h"
#include "shell/program_profiles.h"
#include "shell/shell_state.h"

namespace canvas {

// The position in this table is also the cell number that LayOutTools passes to ToolButtonOrigin,
// so reordering entries moves buttons on screen. Each value doubles as the child window id that
// ToolButton looks up.
const int32_t kToolTable[kToolButtonCount] = {
    shell::kToolColorPicker, shell::kToolZoom,      shell::kToolPolygon,       shell::kToolFill,
    shell::kToolEllipse,     shell::kToolCircle,    shell::kToolParallelogram, shell::kToolMasking,
    shell::kToolTriangle,    shell::kToolRectangle, shell::kToolLine,          shell::kToolFreeDraw,
    shell::kToolText,        shell::kToolCurve,     shell::kToolFullCanvas,    kCurrentColorButton,
};

namespace {

using platform::HWND;
using platform::MPARAM;
using platform::MRESULT;

constexpr uint32_t kFirstStyleText = 272;  // "Vertical Text" ... "Horizontal Icon"
constexpr uint32_t kDrawTitle = 509;
constexpr uint32_t kEraseTitle = 510;

// A dialog of 0 means there is no window: so it is before WM_INITDLG and again after
// DestroyToolsWindow. The layouts are indexed by style, and titleBarProcedure receives what the
// subclass procedure does not consume.
struct ToolsWindowState {
    HWND dialog = 0;
    ToolLayoutTable layouts{};
    platform::WindowProc titleBarProcedure = nullptr;
};
ToolsWindowState gTools;

// Returns a reference into the shell's layout record, so assigning to it changes the style held
// there directly.
uint8_t& CurrentStyle() {
    return shell::gWindowLayout.toolsWindowStyle;
}

// One measurement serves all styles, so changing the style needs no new one. It has to run before
// LayOutTools reads the table.
void ComputeLayouts(HWND dialog) {
    const platform::SIZEL text = MeasureToolButtonTexts(dialog);
    gTools.layouts = ComputeToolLayouts(text.cx, text.cy, platform::QuerySystemValue(platform::SV_CXICON),
                                        platform::QuerySystemValue(platform::SV_CYICON));
}

// The vertical styles sit at the top-right corner of the main window's client, the horizontal
// ones at its bottom centre; on top of the z-order.
void PlaceToolsWindow(HWND window, bool horizontal) {
    platform::RECTL rect{};
    platform::QueryWindowRect(shell::gShell.workspace, &rect);
    // The window system's y axis points upwards: the first point is the lower left corner, the
    // second the upper right. Both are mapped to desktop coordinates in one call.
    platform::POINTL corners[2] = {{rect.xLeft, rect.yBottom}, {rect.xRight, rect.yTop}};
    platform::MapWindowPoints(shell::gShell.workspace, platform::HWND_DESKTOP, corners, 2);
    platform::SWP size{};
    platform::QueryWindowPos(window, &size);
    const int32_t right = corners[1].x, bottom = corners[0].y, top = corners[1].y;
    const int32_t x = horizontal ? (right - size.cx) / 2 : right - size.cx;
    // A window's position is its lower left corner, so a vertical palette 300 high under a top
    // edge at 1000 gets y = 700.
    const int32_t y = horizontal ? bottom : top - size.cy;
    platform::SetWindowPos(window, platform::HWND_TOP, x, y, 0, 0, platform::SWP_MOVE | platform::SWP_ZORDER);
}

// Sizes the frame to the style's client, places it, and puts every button into its cell.
void LayOutTools(HWND window, uint8_t style) {
    // The style indexes the table unchecked; SetToolsWindowStyle rejects values out of range
    // before calling.
    const ToolLayout& layout = gTools.layouts[style];
    platform::RECTL frame{0, 0, layout.clientWidth, layout.clientHeight};
    // With false the call turns a client rectangle into the frame rectangle around it; with true,
    // further down, it does the reverse.
    platform::CalcFrameRect(window, &frame, false);
    const int32_t width = frame.xRight - frame.xLeft, height = frame.yTop - frame.yBottom;
    // The size is set first because PlaceToolsWindow reads it back from the window to work out the
    // position.
    platform::SetWindowPos(window, 0, 0, 0, width, height, platform::SWP_SIZE);
    PlaceToolsWindow(window, IsHorizontalToolsStyle(style));
    // The buttons are children of the frame, so their positions need the client's offset within
    // it. With a border 4 wide, a cell at x = 30 is placed at 34.
    platform::RECTL client{0, 0, width, height};
    platform::CalcFrameRect(window, &client, true);
    for (int32_t entry = 0; entry < kToolButtonCount; ++entry) {
        const platform::POINTL at = ToolButtonOrigin(style, layout, entry);
        platform::SetWindowPos(ToolButton(kToolTable[entry]), 0, client.xLeft + at.x, client.yBottom + at.y,
                               layout.cellWidth, layout.cellHeight, platform::SWP_MOVE | platform::SWP_SIZE);
    }
}

// The style and, when the stored screen size is the current one and the stored rectangle lies on
// the screen, the position and visibility; otherwise the window is shown where its style puts it.
void RestoreToolsWindowLayout(HWND window) {
    const platform::SIZEL screen = platform::display::QueryScreenSize();
    // This lays out the buttons and places the window by its style; a usable stored position then
    // overrides that place. The window is still hidden afterwards, so both paths below must set
    // its visibility.
    SetToolsWindowStyle(window, shell::ReadToolsWindowStyle(screen.cx, screen.cy));
    const shell::StoredWindowLayout stored = shell::ReadToolsWindowLayout(screen.cx, screen.cy);
    if (stored.screenMatches && stored.positionInside) {
        const platform::SWP& p = stored.position;
        platform::SetWindowPos(window, 0, p.x, p.y, p.cx, p.cy, platform::SWP_MOVE | platform::SWP_SIZE);
        // A stored position without a stored visibility counts as visible.
        platform::ShowWindow(window, !stored.visibilityStored || stored.visible);
        return;
    }
    platform::ShowWindow(window, true);
}

HWND TitleBar(HWND dialog) {
    return platform::WindowFromID(dialog, platform::FID_TITLEBAR);
}

// The title bar never stays highlighted; the Tab key's release opens the pop-up menu.
MRESULT ToolPaletteTitleBarWindowProcedure(HWND bar, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    // The highlight message still goes on to the former procedure; the posted message switches the
    // highlight off afterwards. As that one carries 0, it does not trigger this branch again.
    if (msg == platform::TBM_SETHILITE && mp1 != 0) {
        KeepCanvasAndMainFrameActive();
        platform::PostMessage(bar, platform::TBM_SETHILITE, 0, 0);
    }
    if (msg == platform::WM_CHAR && (platform::LowWord(mp1) & platform::KC_KEYUP) != 0 &&
        platform::HighWord(mp2) == platform::VK_TAB) {
        ShowPopupMenuAtPointer();
        return 1;
    }
    return gTools.titleBarProcedure(bar, msg, mp1, mp2);
}

void Initialize(HWND dialog) {
    shell::gOperationParameterBlock.currentTool = shell::kToolFreeDraw;
    // Set before the layout is restored, because ToolButton finds the buttons through this handle.
    gTools.dialog = dialog;
    // Without this reset, a stored style equal to the value already in the layout record would
    // look applied, and the buttons would not be laid out.
    CurrentStyle() = kNoToolsStyle;
    CreateToolButtons(dialog);
    ComputeLayouts(dialog);
    gTools.titleBarProcedure = platform::SubclassWindow(TitleBar(dialog), ToolPaletteTitleBarWindowProcedure);
    RestoreToolsWindowLayout(dialog);
}

// SetToolsWindowStyle leaves the window hidden after a change, hence the explicit show.
void ChooseStyle(HWND dialog, uint8_t style) {
    SetToolsWindowStyle(dialog, style);
    platform::ShowWindow(dialog, true);
    CheckToolsWindowStyleItem(dialog);
}

}  // namespace

MRESULT ToolPaletteDialogProcedure(HWND dialog, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case platform::WM_INITDLG:
            Initialize(dialog);
            // A result of 1 tells the dialog manager not to set the focus to a control itself.
            return 1;
        case platform::WM_ACTIVATE:
            // The canvas and the main frame keep the activation, and the keys go back to them.
            if (mp1 != 0) {
                KeepCanvasAndMainFrameActive();
                ReturnFocusFromColourWindow();
            }
            return 0;
        case platform::WM_COMMAND: {
            const uint16_t id = platform::LowWord(mp1);
            // The item ids run on in style order from 196, so id 198 selects style 2. Other
            // commands reach the default procedure.
            if (id >= kFirstToolsStyleCommand && id < kFirstToolsStyleCommand + kToolsStyleCount) {
                ChooseStyle(dialog, static_cast<uint8_t>(id - kFirstToolsStyleCommand));
                return 0;
            }
            break;
        }
        default:
            break;
    }
    return platform::DefaultDialogProc(dialog, msg, mp1, mp2);
}

// Ignoring values out of range keeps them from indexing past the layout table. The style is
// recorded only after the layout is done.
void SetToolsWindowStyle(HWND window, uint8_t style) {
    if (style == CurrentStyle() || style >= kToolsStyleCount) return;
    platform::ShowWindow(window, false);
    LayOutTools(window, style);
    CurrentStyle() = style;
}

// Since LayOutTools also places the window, one that the user has moved returns to its style's
// position.
void RelayOutToolsWindow() {
    const HWND dialog = gTools.dialog;
    if (dialog == 0) return;
    const bool visible = platform::IsWindowVisible(dialog);
    const uint8_t style = CurrentStyle();
    ComputeLayouts(dialog);
    // Clearing the style gets past the equality test in SetToolsWindowStyle, which would otherwise
    // skip the layout. If no valid style was set, the vertical icon style is used.
    CurrentStyle() = kNoToolsStyle;
    SetToolsWindowStyle(dialog, style < kToolsStyleCount ? style : kVerticalIconStyle);
    if (visible) platform::ShowWindow(dialog, true);
}

void CheckToolsWindowStyleItem(HWND frame) {
    for (uint8_t style = 0; style < kToolsStyleCount; ++style)
        CheckSystemMenuItem(frame, kFirstToolsStyleCommand + style, style == CurrentStyle());
}

bool CreateToolsWindow() {
    const HWND dialog =
        platform::LoadDialog(platform::HWND_DESKTOP, shell::gShell.mainFrame, ToolPaletteDialogProcedure, 0,
                             dlg::ToolsWindow::kDialog, nullptr);
    if (dialog == 0) return false;
    AddSystemMenuItem(dialog, platform::MIS_SEPARATOR, 0, "");
    for (uint8_t style = 0; style < kToolsStyleCount; ++style) {
        char text[32] = {};
        platform::LoadStringResource(0, kFirstStyleText + style, text, sizeof text);
        AddSystemMenuItem(dialog, platform::MIS_TEXT, kFirstToolsStyleCommand + style, text);
    }
    // The dialog procedure has already restored the style while loading, but the items exist only
    // now, so the check mark is set here.
    CheckToolsWindowStyleItem(dialog);
    return true;
}

// Must run before DestroyToolsWindow, as ToolButton returns 0 once the dialog handle is cleared.
void ReleaseToolButtonIcons() {
    for (const int32_t id : kToolTable) platform::SendMessage(ToolButton(id), kFreeToolIconMessage, 0, 0);
}

void DestroyToolsWindow() {
    if (gTools.dialog != 0) platform::DestroyWindow(gTools.dialog);
    // Cleared after the destruction, because the title bar may still receive messages that need
    // the former procedure.
    gTools = {};
}

HWND ToolsWindow() {
    return gTools.dialog;
}

void ToggleToolsWindow() {
    if (gTools.dialog != 0) platform::ShowWindow(gTools.dialog, !platform::IsWindowVisible(gTools.dialog));
}

void QueryToolsWindowLayout(int32_t* visible, platform::SWP* position) {
    *visible = platform::IsWindowVisible(gTools.dialog) ? 1 : 0;
    platform::QueryWindowPos(gTools.dialog, position);
}

// Only ids in the table are looked up, so another child of the dialog, such as its title bar,
// cannot be returned by its id.
HWND ToolButton(int32_t toolId) {
    if (gTools.dialog == 0) return 0;
    for (const int32_t id : kToolTable)
        if (id == toolId) return platform::WindowFromID(gTools.dialog, static_cast<uint16_t>(id));
    return 0;
}

void PressToolButton(int32_t toolId, uint32_t message) {
    if (const HWND button = ToolButton(toolId)) platform::SendMessage(button, message, 0, 0);
}

void RepaintCurrentColorButton() {
    if (const HWND button = ToolButton(kCurrentColorButton)) platform::InvalidateRect(button, nullptr, false);
}

// Outside mask mode the buffer stays empty, which removes the title.
void ShowMaskEditingTitle() {
    if (gTools.dialog == 0) return;
    char title[16] = {};
    if (shell::gOperationParameterBlock.floatMask.MaskMode() != 0) {
        const bool erasing = shell::gOperationParameterBlock.engineContext->eraseMask != 0;
        platform::LoadStringResource(0, erasing ? kEraseTitle : kDrawTitle, title, sizeof title);
    }
    platform::SetWindowText(gTools.dialog, title);
}

void SetMaskErasing(bool erasing) {
    // Under the engine lock: an operation starting meanwhile copies the main context whole.
    {
        const platform::MutexHold engine(shell::gOperationParameterBlock.engineMutex);
        shell::gOperationParameterBlock.engineContext->eraseMask = erasing ? 1 : 0;
    }
    // Called after the lock is released, so loading and setting the title does not hold up an
    // operation waiting for the engine.
    ShowMaskEditingTitle();
}

}  // namespace canvas
