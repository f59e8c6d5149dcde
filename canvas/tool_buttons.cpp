// The tools window's buttons, window class "ToolsClass": each paints its tool's icon or text,
// pressed while its tool is current (the Masking button while mask mode is on). Button 1 chooses
// the tool; on the Masking button it switches mask mode on, and button 2 there switches it off.
#include "canvas/tool_buttons.h"

#include <algorithm>
#include <cstring>

#include "canvas/float_mask_commands.h"
#include "canvas/info_area.h"
#include "canvas/menu_refresh.h"
#include "canvas/tools_window.h"
#include "engine/image_list.h"
#include "engine/mask_planes.h"
#include "platform/res/resources.h"
#include "platform/sys/sys.h"
#include "platform/win/controls.h"
#include "platform/win/input.h"
#include "shell/error_reporter.h"
#include "shell/operation_list.h"
#include "shell/parameter_block.h"
#include "shell/shell_state.h"
#include "shell/window_services.h"

namespace canvas {

namespace {

using platform::HWND;
using platform::MPARAM;
using platform::MRESULT;

// Word 0 of a button: its text and its icon (pointer resource entry + 2).
struct ToolButtonData {
    // CreateToolButtons passes this array's size as the limit when it loads the text, so a longer
    // label needs a larger array here.
    char text[51];
    // Owned by the button; 0 once FreeIcon has destroyed it.
    platform::HPOINTER icon;
};

shell::OperationParameterBlock& Block() {
    return shell::gOperationParameterBlock;
}

engine::EngineContext* MainContext() {
    return Block().engineContext;
}

// The busy test is a function pointer that may be unset; the canvases then count as idle and mask
// mode can be switched.
bool AnyCanvasBusy() {
    return shell::gOperationList.isAnyCanvasBusy != nullptr && shell::gOperationList.isAnyCanvasBusy() != 0;
}

// Null once WM_DESTROY has cleared the window word, so callers test the result before using it.
ToolButtonData* DataOf(HWND button) {
    return static_cast<ToolButtonData*>(platform::QueryWindowPtr(button, 0));
}

int32_t IdOf(HWND button) {
    return platform::QueryWindowId(button);
}

// Two buttons can look pressed at once: the current tool's, and Masking while mask mode is on,
// because mask mode goes with a drawing tool and does not replace it.
bool ShowsPressed(int32_t id) {
    return id == Block().currentTool || (id == shell::kToolMasking && Block().floatMask.MaskMode() != 0);
}

// The face less one pel right and top in pale grey (dark grey pressed) with its bevel; then the
// swatch's colour, or the icon or the text of the style.
void PaintToolButton(HWND button, platform::HPS ps, bool pressed, const ToolButtonData& data, int32_t id) {
    // The pressed look is a parameter and is not worked out here, so that DrawButton can show a
    // state that has not been recorded yet.
    platform::RECTL rect{};
    platform::QueryWindowRect(button, &rect);
    // A window of 40 by 20 pels gets a face from 0 to 39 and 0 to 19; the last column and row stay
    // outside the fill.
    const platform::RECTL face{rect.xLeft, rect.yBottom, rect.xRight - 1, rect.yTop - 1};
    platform::PrepareControlPS(ps, button);
    platform::FillLookRect(ps, face,
                           platform::ColorOfIndex(pressed ? platform::CLR_DARKGRAY : platform::CLR_PALEGRAY));
    // The bevel comes after the fill, which would paint over it.
    shell::Draw3DFrame(button, ps, pressed, nullptr);
    // The swatch shows the current colour in every window style. Its fill starts one pel in from
    // the left and bottom, so the bevel there stays visible.
    if (id == kCurrentColorButton) {
        platform::FillLookRect(ps, {face.xLeft + 1, face.yBottom + 1, face.xRight, face.yTop},
                               shell::gDrawingPalette.currentColor);
        return;
    }
    if (IsIconToolsStyle(shell::gWindowLayout.toolsWindowStyle)) {
        platform::DrawPointer(ps, 1, 1, data.icon);
        return;
    }
    const int32_t text = pressed ? platform::SYSCLR_PRESSEDTEXT : platform::SYSCLR_OUTPUTTEXT;
    platform::DrawLookText(ps, data.text, face, platform::ColorOfIndex(text),
                           platform::DT_CENTER | platform::DT_VCENTER);
}

// Paints at once, without waiting for WM_PAINT. A later WM_PAINT asks ShowsPressed, so a caller
// must also bring the recorded state into line with what it drew.
void DrawButton(HWND button, bool pressed) {
    const ToolButtonData* data = DataOf(button);
    if (data == nullptr) return;
    const platform::HPS ps = platform::GetPS(button);
    PaintToolButton(button, ps, pressed, *data, IdOf(button));
    platform::ReleasePS(ps);
}

void Paint(HWND button) {
    // BeginPaint and EndPaint run even when the button has no data: they validate the update
    // region, and without them WM_PAINT would keep coming back.
    const platform::HPS ps = platform::BeginPaint(button, nullptr);
    if (const ToolButtonData* data = DataOf(button))
        PaintToolButton(button, ps, ShowsPressed(IdOf(button)), *data, IdOf(button));
    platform::EndPaint(ps);
}

void SwitchMaskModeOn(HWND button) {
    engine::EngineContext* context = MainContext();
    // Asked before anything is drawn or changed, so a refusal leaves button and modes as they
    // were. With the context already in mask editing nothing would switch, and a busy canvas is no
    // obstacle.
    if (context->maskEditMode == 0 && AnyCanvasBusy()) {
        shell::ShowStringMessage(kMaskOnWhileBusyString);
        return;
    }
    DrawButton(button, true);
    engine::SetMaskEditMode(context, 1);
    shell::FloatMaskState& state = Block().floatMask;
    // NoFloat is 0 while there is a float; its canvas leaves resize mode before mask mode is
    // recorded.
    if (state.NoFloat() == 0 && state.FloatCanvas() != nullptr) LeaveFloatResizeMode(state.FloatCanvas());
    state.SetMaskMode(1);
    // The options and the title are refreshed last, when both the context and the float state hold
    // the new mode.
    RefreshDrawingOptions();
    ShowMaskEditingTitle();
}

// Both refusals come before the first change. After them the overlays go, then the work buffers,
// and only then are the modes cleared, with the wait pointer shown meanwhile.
void SwitchMaskModeOff(HWND button) {
    shell::FloatMaskState& state = Block().floatMask;
    // A modal dialog may be working on the float: it stays.
    if (state.NoFloat() == 0 && state.MaskMode() != 0 &&
        !platform::IsWindowEnabled(shell::gShell.mainFrame)) {
        platform::Alarm(platform::WA_NOTE);
        return;
    }
    engine::EngineContext* context = MainContext();
    if (context->maskEditMode != 0 && AnyCanvasBusy()) {
        shell::ShowStringMessage(kMaskOffWhileBusyString);
        return;
    }
    shell::SetSystemPointer(platform::SPTR_WAIT);
    // The views are repainted: left alone they would go on showing the tint of a mask that is gone.
    RemoveMaskOverlays(0, true);
    {
        // Operations copy the main context under this mutex, so none can copy it while its buffers
        // are being freed. The block ends the hold before the button is drawn.
        const platform::MutexHold locked(Block().engineMutex);
        engine::FreeImageWorkBuffers(context);
    }
    DrawButton(button, false);
    engine::SetMaskEditMode(context, 0);
    state.SetMaskMode(0);
    // Leaving mask mode also gives up the float, which is why a float in use behind a modal dialog
    // stops the switch above.
    state.SetNoFloat(1);
    ShowMaskEditingTitle();
    shell::SetSystemPointer(platform::SPTR_ARROW);
    RefreshDrawingOptions();
}

// Masking only switches its mode and leaves the current tool alone. A press on the swatch or on
// the tool already chosen does nothing.
void Button1Pressed(HWND button) {
    const int32_t id = IdOf(button);
    if (id == shell::kToolMasking) return SwitchMaskModeOn(button);
    if (id == kCurrentColorButton || id == Block().currentTool) return;
    DrawButton(button, true);
    // The old button is found through currentTool, so the new id may be stored only after this
    // line.
    if (const HWND current = ToolButton(Block().currentTool)) DrawButton(current, false);
    Block().currentTool = id;
}

// Reached from both kFreeToolIconMessage and WM_DESTROY; zeroing the handle keeps the second call
// from destroying the icon twice.
void FreeIcon(HWND button) {
    ToolButtonData* data = DataOf(button);
    if (data == nullptr || data->icon == 0) return;
    platform::DestroyPointer(data->icon);
    data->icon = 0;
}

}  // namespace

MRESULT ToolButtonWindowProcedure(HWND button, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case platform::WM_CREATE:
            // The first parameter carries the data that CreateToolButtons gave to CreateWindow;
            // from here on the button owns it and deletes it in WM_DESTROY.
            platform::SetWindowPtr(button, 0, reinterpret_cast<void*>(mp1));
            return 0;
        case platform::WM_PAINT:
            Paint(button);
            return 0;
        case platform::WM_BUTTON1DOWN:
            Button1Pressed(button);
            return 1;
        case platform::WM_BUTTON2DOWN:
            if (IdOf(button) == shell::kToolMasking) SwitchMaskModeOff(button);
            return 1;
        case platform::WM_MOUSEMOVE:
            // The move still goes on to the default procedure after the hint.
            ShowToolButtonHint(IdOf(button), button);
            break;
        case platform::WM_PRESPARAMCHANGED:
            // A new font can change the text sizes on which the cells are based, so the whole
            // window is laid out again.
            RelayOutToolsWindow();
            return 0;
        case kFreeToolIconMessage:
            FreeIcon(button);
            return 0;
        case platform::WM_DESTROY:
            // The icon goes first, as its handle is kept in the data deleted next.
            FreeIcon(button);
            delete DataOf(button);
            platform::SetWindowPtr(button, 0, nullptr);
            return 0;
        default:
            break;
    }
    return platform::DefaultWindowProc(button, msg, mp1, mp2);
}

// The buttons are made with no size or position; the window's layout places them later.
bool CreateToolButtons(HWND dialog) {
    if (!platform::RegisterClass(kToolButtonClass, ToolButtonWindowProcedure, platform::CS_SYNCPAINT, 4))
        return false;
    for (int32_t entry = 0; entry < kToolButtonCount; ++entry) {
        auto* data = new ToolButtonData{};
        // Entry n takes string 28 + n and pointer 2 + n, so entry 15 gets string 43 and pointer
        // 17. The order of kToolTable must match both resources.
        platform::LoadStringResource(0, kFirstToolText + static_cast<uint32_t>(entry), data->text,
                                     sizeof data->text);
        data->icon = platform::LoadPointer(0, kFirstToolIcon + static_cast<uint32_t>(entry));
        const HWND button =
            platform::CreateWindow(dialog, kToolButtonClass, "", platform::WS_VISIBLE, 0, 0, 0, 0, dialog,
                                   platform::HWND_TOP, static_cast<uint16_t>(kToolTable[entry]), data);
        // No button exists to free the icon and the data, so they are freed here.
        if (button == 0) {
            platform::DestroyPointer(data->icon);
            delete data;
            return false;
        }
    }
    return true;
}

// Width and height are maximised separately and may come from different buttons: texts of 40 by 12
// and 30 by 16 give 40 by 16.
platform::SIZEL MeasureToolButtonTexts(HWND dialog) {
    platform::SIZEL largest{0, 0};
    for (const int32_t id : kToolTable) {
        const HWND button = platform::WindowFromID(dialog, static_cast<uint16_t>(id));
        const ToolButtonData* data = DataOf(button);
        if (data == nullptr) continue;
        const platform::HPS ps = platform::GetPS(button);
        // The same preparation as in painting, so a text is measured as it will be drawn.
        platform::PrepareControlPS(ps, button);
        platform::POINTL box[platform::TXTBOX_COUNT] = {};
        platform::QueryTextBox(ps, static_cast<int32_t>(std::strlen(data->text)), data->text,
                               platform::TXTBOX_COUNT, box);
        largest.cx = std::max(largest.cx, box[platform::TXTBOX_TOPRIGHT].x - box[platform::TXTBOX_TOPLEFT].x);
        largest.cy = std::max(largest.cy, platform::QueryLookFontSize(ps).height);
        platform::ReleasePS(ps);
    }
    return largest;
}

}  // namespace canvas
