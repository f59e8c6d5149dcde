/*
 * Answers the messages of the workspace window and keeps the frame, the workspace and the info
 * area arranged. MainWindowProcedure is the entry: cases that return end a message there, while
 * cases that break pass it on to the default procedure as well. Menu commands go through OnCommand
 * to the dispatcher or the help instance, and menu openings go to the updaters that set the item
 * states. LayoutMainWindow works from the frame's current size, the info area's visibility and
 * gWindowLayout.infoAreaLocation, so a change to these must be made before it is called.
 */
#include "shell/main_window.h"

#include "canvas/canvas_window.h"
#include "canvas/float_drag_drop.h"
#include "canvas/info_area.h"
#include "canvas/operation_thread.h"
#include "canvas/popup_menu.h"
#include "platform/display/display.h"
#include "platform/hlp/help.h"
#include "shell/command_dispatcher.h"
#include "shell/command_handlers.h"
#include "shell/help.h"
#include "shell/menu_state.h"
#include "shell/parameter_block.h"
#include "shell/shell_state.h"
#include "shell/startup.h"
#include "shell/thread_wrappers.h"
#include "shell/window_services.h"

namespace shell {

namespace {

bool IsPaletteItem(int32_t id) {
    return id >= kFirstPaletteItem && id <= kLastPaletteItem;
}

// Admits just the ids DrawColorItem can handle: that routine takes anything but kCurrentColorItem
// for a palette entry and turns the id into an index, so a wider test here would read outside the
// entries.
bool IsColorItem(int32_t id) {
    return IsPaletteItem(id) || id == kCurrentColorItem;
}

// Returns 1 even when there is no help instance, so a help command counts as handled and goes no
// further.
platform::MRESULT SendHelpRequest(uint32_t request) {
    if (gShell.help != 0) platform::SendMessage(gShell.help, request, 0, 0);
    return 1;
}

// Packs the low byte of each paint component as 0xRRGGBB: red 255, green 128 and blue 0 give
// 0xFF8000. While there is no engine context, the palette's own current colour stands in.
platform::RGBColor CurrentDrawingColor() {
    const engine::EngineContext* context = gOperationParameterBlock.engineContext;
    if (context == nullptr) return gDrawingPalette.currentColor;
    return static_cast<platform::RGBColor>((context->paintRed & 0xFF) << 16 |
                                           (context->paintGreen & 0xFF) << 8 | (context->paintBlue & 0xFF));
}

platform::MRESULT DrawColorItem(platform::OWNERITEM* item) {
    const bool highlighted = (item->fsAttribute & platform::MIA_HILITED) != 0;
    // Clearing the bits in both the new and the old attributes tells the menu that the states are
    // already drawn, so it adds no highlight, check or frame itself. The highlight must be read
    // before this.
    item->fsAttribute &= ~uint32_t{platform::MIA_HILITED | platform::MIA_CHECKED | platform::MIA_FRAMED};
    item->fsAttributeOld &= ~uint32_t{platform::MIA_HILITED | platform::MIA_CHECKED | platform::MIA_FRAMED};
    // Puts the presentation space in RGB mode, so that FillRect takes its colour argument as an
    // RGB value and not as a colour index.
    platform::CreateLogColorTable(item->hps, 0, platform::LCOLF_RGB, 0, 0, nullptr);
    platform::RECTL rect = item->rclItem;
    if (item->idItem == kCurrentColorItem) {
        rect = {rect.xLeft + 1, rect.yBottom + 1, rect.xRight - 1, rect.yTop - 1};
        platform::FillRect(item->hps, &rect, static_cast<int32_t>(CurrentDrawingColor()));
        if (highlighted) Draw3DFrame(0, item->hps, true, &rect);
        return 1;
    }
    const int32_t entry = item->idItem - kFirstPaletteItem;
    platform::FillRect(item->hps, &rect, static_cast<int32_t>(gDrawingPalette.entries[entry]));
    // The highlight wins over the selection mark: an entry that is both gets the 3D frame alone.
    if (highlighted) {
        Draw3DFrame(0, item->hps, true, &rect);
    } else if (entry == gDrawingPalette.selectedEntry) {
        rect.xRight -= 1;
        DrawEtchedBox(item->hps, rect);
    }
    return 1;
}

platform::MRESULT OnCommand(platform::HWND window, uint32_t msg, platform::MPARAM mp1, platform::MPARAM mp2) {
    switch (platform::LowWord(mp1)) {
        case kUsingHelpCommand:
            return SendHelpRequest(platform::HM_DISPLAY_HELP);
        case kGeneralHelpCommand:
            return SendHelpRequest(platform::HM_EXT_HELP);
        case kHelpContentsCommand:
            return SendHelpRequest(platform::HM_HELP_CONTENTS);
        default:
            DispatchMenuCommand(window, msg, mp1, mp2);
            return platform::DefaultWindowProc(window, msg, mp1, mp2);
    }
}

void PaintWorkspace(platform::HWND window) {
    platform::RECTL update{};
    const platform::HPS ps = platform::BeginPaint(window, &update);
    platform::RECTL all{};
    platform::QueryWindowRect(window, &all);
    platform::FillRect(ps, &all, platform::SYSCLR_WINDOW);
    platform::EndPaint(ps);
}

// Waits for the key's release, so that a held, repeating Tab opens the pop-up menu once.
bool IsTabKeyUp(platform::MPARAM mp1, platform::MPARAM mp2) {
    const uint16_t flags = platform::LowWord(mp1);
    return (flags & platform::KC_VIRTUALKEY) && (flags & platform::KC_KEYUP) &&
           platform::HighWord(mp2) == platform::VK_TAB;
}

constexpr int32_t kReadoutPaneWidth = 202;
constexpr int32_t kInfoAreaMargin = 5;

// 0 while the info area is hidden (or missing), else the maximum baseline extent of the readout
// pane's font plus 5.
int32_t InfoAreaHeight(platform::HWND area, platform::HWND readout) {
    if (area == 0 || !platform::IsWindowVisible(area)) return 0;
    const platform::HPS ps = platform::GetPS(readout);
    platform::PrepareControlPS(ps, readout);
    platform::FONTMETRICS metrics{};
    platform::QueryFontMetrics(ps, &metrics);
    platform::ReleasePS(ps);
    return metrics.lMaxBaselineExt + kInfoAreaMargin;
}

// Puts the info area below (0) or above (1) the workspace and repaints it.
void PlaceInfoArea(uint8_t location) {
    // Must be stored before the layout, which reads it to decide the order of the two windows.
    gWindowLayout.infoAreaLocation = location;
    LayoutMainWindow();
    const canvas::InfoAreaWindows info = canvas::InfoArea();
    for (platform::HWND window : {info.area, info.readout, info.hint}) {
        platform::InvalidateRect(window, nullptr, false);
        PostMessageWithRetry(window, platform::WM_PAINT, 0, 0);
    }
}

}  // namespace

platform::MRESULT MainWindowProcedure(platform::HWND window, uint32_t msg, platform::MPARAM mp1,
                                      platform::MPARAM mp2) {
    // Meaningful for the draw and measure messages alone; in the others mp2 carries something
    // else, so the pointer must not be followed outside those two cases.
    auto* item = reinterpret_cast<platform::OWNERITEM*>(mp2);
    switch (msg) {
        // The close is replaced by a posted Exit command, which then takes the same path as the
        // menu item. Returning here keeps the default procedure from acting on the close itself.
        case platform::WM_CLOSE:
            platform::PostMessage(window, platform::WM_COMMAND, kExitCommand, 0);
            return 1;
        case platform::WM_SIZE:
            LayoutMainWindow();
            break;
        case platform::WM_SCREENSIZE:
            PlaceMainFrame(gShell.mainFrame, 0);
            return 0;
        case platform::WM_PAINT:
            PaintWorkspace(window);
            break;
        case platform::WM_COMMAND:
            return OnCommand(window, msg, mp1, mp2);
        case platform::HM_ERROR:
            if (gShell.help != 0) ReportHelpError();
            break;
        case platform::HM_HELPSUBITEM_NOT_FOUND:
            return 0;
        case platform::HM_QUERY_KEYS_HELP:
            return kKeysHelpPanel;
        case platform::WM_DRAWITEM:
            if (item != nullptr && IsColorItem(item->idItem)) return DrawColorItem(item);
            break;
        case platform::WM_MEASUREITEM:
            return MeasureMenuItem(item);
        case platform::WM_BUTTON2UP:
            canvas::ShowPopupMenuAtPointer();
            break;
        case platform::WM_CHAR:
            if (IsTabKeyUp(mp1, mp2)) canvas::ShowPopupMenuAtPointer();
            break;
        case platform::WM_INITMENU:
            RouteMenuInitialization(platform::LowWord(mp1));
            break;
        case canvas::kRefreshFileItemsMessage:
            UpdateFileMenuItems();
            break;
        case canvas::kRefreshFloatMaskItemsMessage:
            UpdateImageMenuItems();
            break;
        case canvas::kRefreshEditItemsMessage:
            UpdateEditMenuItems();
            break;
        case platform::DM_DRAGOVER:
            return canvas::AnswerFloatDragOver(window, reinterpret_cast<platform::DRAGINFO*>(mp1));
        // Posting lets the drop message finish first; the new canvas is made when the posted
        // message comes round.
        case platform::DM_DROP:
            PostMessageWithRetry(window, canvas::kDroppedFloatMessage, 0, 0);
            break;
        case canvas::kDroppedFloatMessage:
            canvas::CopyFloatToNewCanvas();
            break;
        default:
            break;
    }
    return platform::DefaultWindowProc(window, msg, mp1, mp2);
}

void PlaceMainFrame(platform::HWND frame, uint32_t flags) {
    const platform::SIZEL screen = platform::display::QueryScreenSize();
    // A 1024 by 768 screen gives a frame 767 high starting at y 1, which leaves row 0 free, as y
    // counts from the bottom. HWND_TOP takes effect only if flags include SWP_ZORDER.
    platform::SetWindowPos(frame, platform::HWND_TOP, 0, 1, screen.cx, screen.cy - 1,
                           platform::SWP_MOVE | platform::SWP_SIZE | flags);
}

void LayoutMainWindow() {
    if (gShell.workspace == 0) return;
    const canvas::InfoAreaWindows info = canvas::InfoArea();
    const int32_t h = InfoAreaHeight(info.area, info.readout);
    platform::RECTL rect{};
    platform::QueryWindowRect(gShell.mainFrame, &rect);
    // Turns the frame's rectangle into that of its client area, in the frame's own coordinates,
    // which the moves of the workspace and the info area below need.
    platform::CalcFrameRect(gShell.mainFrame, &rect, true);
    const int32_t width = rect.xRight - rect.xLeft, height = rect.yTop - rect.yBottom;
    // With a client area from y 4 to 504 and h 21, "below" puts the info area at 4 and the
    // workspace at 25, while "above" puts the workspace at 4 and the info area at 483. The
    // workspace is 479 high either way.
    const bool above = gWindowLayout.infoAreaLocation != 0;
    const int32_t workspaceBottom = above ? rect.yBottom : rect.yBottom + h;
    const int32_t areaBottom = above ? rect.yTop - h : rect.yBottom;
    platform::SetWindowPos(gShell.workspace, platform::HWND_TOP, rect.xLeft, workspaceBottom, width,
                           height - h,
                           platform::SWP_MOVE | platform::SWP_SIZE | platform::SWP_ZORDER |
                               platform::SWP_SHOW | platform::SWP_ACTIVATE);
    if (info.area == 0) return;
    const uint32_t moveAndSize = platform::SWP_MOVE | platform::SWP_SIZE;
    platform::SetWindowPos(info.area, 0, rect.xLeft, areaBottom, width, h, moveAndSize);
    platform::SetWindowPos(info.readout, 0, 1, 1, kReadoutPaneWidth, h - 2, moveAndSize);
    platform::SetWindowPos(info.hint, 0, kReadoutPaneWidth + 1, 1, width - kReadoutPaneWidth, h - 2,
                           moveAndSize);
}

void ToggleInfoArea(const CommandCall&) {
    const canvas::InfoAreaWindows info = canvas::InfoArea();
    if (info.area == 0) return;
    // The area's visibility decides for all three windows, so they cannot drift apart. The layout
    // has to follow, because the height it reserves depends on that visibility.
    const bool show = !platform::IsWindowVisible(info.area);
    for (platform::HWND window : {info.area, info.readout, info.hint}) platform::ShowWindow(window, show);
    LayoutMainWindow();
    // Fitting every canvas frame into the smaller workspace comes with the settings notebooks' bar
    // hiding routines.
}

void PlaceInfoAreaBelow(const CommandCall&) {
    PlaceInfoArea(0);
}

void PlaceInfoAreaAbove(const CommandCall&) {
    PlaceInfoArea(1);
}

}  // namespace shell
