#include "canvas/canvas_input.h"

#include <algorithm>
#include <atomic>

#include "canvas/canvas_close.h"
#include "canvas/canvas_window.h"
#include "canvas/colour_picker.h"
#include "canvas/cursor_guidelines.h"
#include "canvas/float_commands.h"
#include "canvas/float_marquee.h"
#include "canvas/float_mask_commands.h"
#include "canvas/info_area.h"
#include "canvas/initial_zoom.h"
#include "canvas/popup_menu.h"
#include "canvas/tools/shape_tool.h"
#include "canvas/tools/shape_view.h"
#include "canvas/tools/tool_table.h"
#include "canvas/tools_window.h"
#include "canvas/window_routines.h"
#include "canvas/zoom_view.h"
#include "platform/win/frames.h"
#include "platform/win/input.h"
#include "platform/win/system.h"
#include "platform/win/win.h"
#include "shell/parameter_block.h"
#include "shell/shell_state.h"
#include "shell/thread_wrappers.h"

namespace canvas {

namespace {

// LastPointerX in the low and LastPointerY in the high 16 bits, so that a reader on another thread
// always gets the two of one move.
std::atomic<uint32_t> gLastPointer{0};

// The remembered frame rectangle F5 sets, so that the frame may grow to show the whole image.
constexpr int32_t kUnlimitedFrameExtent = 9000000;

shell::OperationParameterBlock& Block() {
    return shell::gOperationParameterBlock;
}

bool IsActiveCanvas(const CanvasRecord& canvas) {
    return shell::GetActiveCanvas() == &canvas;
}

// Button 1 went down on the float and its canvas holds the capture until it is released.
bool IsFloatDragged(const CanvasRecord& canvas) {
    return HoldsFloat(canvas) && HoldsCapture(canvas);
}

platform::POINTL KeepLastPointer(platform::MPARAM mp1) {
    const platform::POINTL at = platform::ParamPoint(mp1);
    const auto x = static_cast<uint16_t>(std::max(at.x, 0));
    const auto y = static_cast<uint16_t>(std::max(at.y, 0));
    gLastPointer = static_cast<uint32_t>(x) | static_cast<uint32_t>(y) << 16;
    return LastPointer();
}

void ShowPointerReadout(const CanvasRecord& canvas, platform::POINTL at) {
    if (Block().currentTool == shell::kToolColorPicker && !Block().floatMask.InFloatMode()) {
        ShowPickedColor(canvas, static_cast<int16_t>(at.x), static_cast<int16_t>(at.y));
        return;
    }
    ShowPointerPosition(static_cast<int16_t>(at.x), static_cast<int16_t>(at.y), canvas);
}

void ShowHint(const CanvasRecord& canvas, platform::POINTL at) {
    if (IsActiveCanvas(canvas)) {
        ShowCanvasToolHint(static_cast<int16_t>(at.x), static_cast<int16_t>(at.y), canvas.clientWindow);
    }
}

bool IsBeingLoadedOrSaved(CanvasRecord& canvas) {
    shell::ImageFileOptions& files = Block().imageFiles;
    return std::atomic_ref(files.loadingCanvas).load() == &canvas ||
           std::atomic_ref(files.savingCanvas).load() == &canvas;
}

ToolEvent ToolEventOf(CanvasRecord& canvas, uint32_t message, platform::MPARAM mp1) {
    const platform::POINTL at = platform::ParamPoint(mp1);
    return {canvas.clientWindow, message, &canvas, static_cast<int16_t>(at.x), static_cast<int16_t>(at.y)};
}

// F2 zooms in and F3 out by the keyboard zoom speed, F4 shows the image at 1 and F5 at the zoom that
// fits the workspace; the frame is then centred in the workspace.
void HandleZoomKey(CanvasRecord& canvas, uint16_t key) {
    if (IsFloatDragged(canvas)) return;
    if (IsFrameMinimised(canvas.frameWindow)) {
        platform::Alarm(platform::WA_NOTE);
        return;
    }
    const int32_t speed = Block().settings.keyboardZoomSpeed;
    const platform::POINTL at = LastPointer();
    if (key == platform::VK_F5) {
        const float fitting = FittingZoom(canvas);
        RememberFrameRect(canvas, {0, 0, kUnlimitedFrameExtent, kUnlimitedFrameExtent});
        if (fitting != canvas.zoom) ChangeCanvasZoom(canvas, fitting, at.x, at.y);
    } else {
        const float factor = key == platform::VK_F2   ? GetZoomInFactor(canvas, speed)
                             : key == platform::VK_F3 ? GetZoomOutFactor(canvas, speed)
                                                      : 1.0f;
        ChangeCanvasZoom(canvas, factor, at.x, at.y);
    }
    // The guidelines stay held until the pointer moves over the canvas again.
    if (canvas.guidelinesHeld == 0) DrawCursorGuidelines(canvas, 0, 0, false, kGuidelinesHeld);
    DrawToolOutline(canvas, at, 0);
    CentreFrameInWorkspace(canvas.frameWindow, shell::gShell.workspace);
    DrawToolOutline(canvas, at, 1);
}

void HandleKeyUp(CanvasRecord& canvas, uint16_t key) {
    switch (key) {
        case platform::VK_TAB:
            ShowPopupMenuAtPointer();
            break;
        case platform::VK_F2:
        case platform::VK_F3:
        case platform::VK_F4:
        case platform::VK_F5:
            HandleZoomKey(canvas, key);
            break;
        default: {
            const ToolHandlers* tool = CurrentTool();
            if (tool != nullptr && tool->keyUp != nullptr) tool->keyUp(canvas, key);
            break;
        }
    }
}

// The rubber band (unless the tool keeps it for this move) and, on the active canvas, the cursor
// guidelines are erased before the view may scroll under them and drawn again at the pointer; the
// tool's own move step follows.
void FollowPointer(CanvasRecord& canvas, platform::POINTL pointer, platform::POINTL at,
                   platform::MPARAM mp2) {
    const bool active = IsActiveCanvas(canvas);
    const auto x = static_cast<int16_t>(at.x), y = static_cast<int16_t>(at.y);
    const ToolHandlers* tool = CurrentTool();
    const bool band =
        tool == nullptr || tool->bandFollowsMove == nullptr || tool->bandFollowsMove(canvas, pointer);
    if (band) DrawToolOutline(canvas, at, 0);
    if (active) DrawCursorGuidelines(canvas, x, y, false, 0);
    AutoScrollAtEdge(canvas, pointer);
    if (active) DrawCursorGuidelines(canvas, x, y, true, 0);
    if (band) DrawToolOutline(canvas, at, 1);
    if (tool != nullptr && tool->move != nullptr) tool->move(canvas, at, platform::LowWord(mp2));
}

}  // namespace

bool IsArrowKey(uint16_t key) {
    return key == platform::VK_LEFT || key == platform::VK_RIGHT || key == platform::VK_UP ||
           key == platform::VK_DOWN;
}

platform::POINTL LastPointer() {
    const uint32_t packed = gLastPointer.load();
    return platform::POINTL{static_cast<int16_t>(packed & 0xFFFF), static_cast<int16_t>(packed >> 16)};
}

void HandleCanvasPointerMove(CanvasRecord& canvas, platform::MPARAM mp1, platform::MPARAM mp2) {
    if (shell::GetActiveCanvas() == nullptr) return;
    StoreLiveField<uint8_t>(canvas.pointerInside, 1);
    const platform::POINTL at = KeepLastPointer(mp1);
    if (BusyCountOf(canvas).load() == 0) FollowPointer(canvas, platform::ParamPoint(mp1), at, mp2);
    // Setting the tool pointer comes with the tool pointers.
    if (IsActiveCanvas(canvas)) {
        ShowPointerReadout(canvas, at);
        ShowHint(canvas, at);
    }
    if (HoldsFloat(canvas)) {
        SetFloatHandlePointer(&canvas);
        ShowFloatDragFeedback(&canvas, at.x, at.y);
    }
}

void HandleCanvasButtonDown(CanvasRecord& canvas, uint32_t message, platform::MPARAM mp1,
                            platform::MPARAM mp2) {
    const platform::HWND client = canvas.clientWindow;
    if (platform::QueryFocus() != client) {
        // The click that activates a canvas goes to the object window, so that it does not draw.
        const CanvasRecord* active = shell::GetActiveCanvas();
        if (active != nullptr && active != &canvas) platform::SetCapture(shell::gShell.objectWindow);
        platform::SetFocus(client);
    }
    MakeCanvasCurrent(client);
    DeactivateOtherCanvases(client);
    if (message == platform::WM_BUTTON1DOWN && HoldsFloat(canvas)) {
        const platform::POINTL at = platform::ParamPoint(mp1);
        GrabFloat(&canvas, at.x, at.y);
    }
    const ToolHandlers* tool = CurrentTool();
    if (tool != nullptr && tool->buttonDown != nullptr)
        tool->buttonDown(canvas, message, platform::LowWord(mp2));
}

void HandleCanvasButton1Up(CanvasRecord& canvas, platform::MPARAM mp1) {
    Block().newStroke = 1;
    if (IsBeingLoadedOrSaved(canvas)) {
        platform::Alarm(platform::WA_NOTE);
        return;
    }
    const ToolHandlers* tool = CurrentTool();
    if (tool != nullptr && tool->strokeEnd != nullptr && Block().floatMask.NoFloat() != 0) {
        tool->strokeEnd(canvas);
        return;
    }
    ShowHint(canvas, LastPointer());
    if (BusyCountOf(canvas).load() != 0) return;
    if (HoldsFloat(canvas)) EndFloatDrag(&canvas);
    HandleToolClickAt(ToolEventOf(canvas, platform::WM_BUTTON1UP, mp1));
}

void HandleCanvasButton2Up(CanvasRecord& canvas, platform::MPARAM mp1) {
    ShowHint(canvas, LastPointer());
    if (BusyCountOf(canvas).load() != 0) return;
    HandleToolClickAt(ToolEventOf(canvas, platform::WM_BUTTON2UP, mp1));
    if (Block().floatMask.InFloatMode()) LeaveFloatResizeMode(&canvas);
}

bool HandleCanvasKey(CanvasRecord& canvas, platform::MPARAM mp1, platform::MPARAM mp2) {
    const uint16_t flags = platform::LowWord(mp1);
    if ((flags & platform::KC_VIRTUALKEY) == 0) return false;
    const uint16_t key = platform::HighWord(mp2);
    if ((flags & platform::KC_KEYUP) != 0) {
        HandleKeyUp(canvas, key);
        return false;
    }
    bool taken = false;
    if (IsArrowKey(key) && HoldsFloat(canvas) && !IsFloatDragged(canvas)) {
        NudgeFloat(&canvas, key);
        taken = true;
    }
    if (key == platform::VK_INSERT && Block().floatMask.MaskMode() != 0)
        SetMaskErasing(Block().engineContext->eraseMask == 0);
    const ToolHandlers* tool = CurrentTool();
    if (tool != nullptr && tool->keyDown != nullptr && tool->keyDown(canvas, key)) taken = true;
    // An arrow that moved the float or changed a shape goes no further: the frame would scroll the
    // view under the float or the shape's rubber band.
    return taken && IsArrowKey(key);
}

void HandleChainedClick(CanvasRecord& canvas, platform::MPARAM mp1) {
    if (BusyCountOf(canvas).load() != 0) {
        shell::YieldTimeSlice();
        platform::PostMessage(canvas.clientWindow, kChainedClickMessage, mp1, 0);
        return;
    }
    HandleCanvasButton1Up(canvas, mp1);
}

void HandleToolClickAt(const ToolEvent& event) {
    if (Block().floatMask.InFloatMode()) return;
    const ToolHandlers* tool = CurrentTool();
    if (tool == nullptr) return;
    const auto click = event.message == platform::WM_BUTTON1UP ? tool->button1Up : tool->button2Up;
    if (click != nullptr) click(event);
}

}  // namespace canvas
