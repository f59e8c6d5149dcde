// The canvas window thread (anchor block, queue, the class, the frame in the workspace and the
// message loop) and the canvas client's window procedure with its busy filter.
#include "canvas/canvas_window.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <vector>

#include "canvas/canvas_close.h"
#include "canvas/canvas_input.h"
#include "canvas/canvas_paint.h"
#include "canvas/colour_editors.h"
#include "canvas/cursor_guidelines.h"
#include "canvas/float_commands.h"
#include "canvas/float_drag_drop.h"
#include "canvas/float_marquee.h"
#include "canvas/input_hook.h"
#include "canvas/menu_refresh.h"
#include "canvas/scroll_bars.h"
#include "canvas/tools/shape_tool.h"
#include "canvas/window_routines.h"
#include "canvas/zoom_request.h"
#include "canvas/zoom_view.h"
#include "platform/res/resources.h"
#include "platform/win/controls.h"
#include "platform/win/controls/scroll_bar.h"
#include "platform/win/frames.h"
#include "platform/win/input.h"
#include "platform/win/menus.h"
#include "shell/parameter_block.h"
#include "shell/shell_state.h"
#include "shell/thread_wrappers.h"

namespace canvas {

namespace {

constexpr int32_t kCanvasQueueSize = 15;
constexpr uint32_t kStatusIndicatorString = 98;
constexpr uint32_t kCanvasFrameFlags =
    platform::FCF_TITLEBAR | platform::FCF_SYSMENU | platform::FCF_SIZEBORDER | platform::FCF_MINBUTTON |
    platform::FCF_MAXBUTTON | platform::FCF_VERTSCROLL | platform::FCF_HORZSCROLL | platform::FCF_NOBYTEALIGN;

// Makes the frame and its client; false when the class or the frame cannot be made.
bool CreateCanvasFrame(CanvasWindowThreadParams* params) {
    if (!platform::RegisterClass(kCanvasClientClass, CanvasWindowProcedure,
                                 platform::CS_SYNCPAINT | platform::CS_SIZEREDRAW, 4)) {
        return false;
    }
    *params->frame = platform::CreateStdWindow(shell::gShell.workspace, 0, kCanvasFrameFlags,
                                               kCanvasClientClass, nullptr, 0, 0, 0, params->client, 0);
    return *params->frame != platform::NULLHANDLE;
}

// Float commands that reached the canvas while paints of it were pending, in their order. Each
// canvas window has a thread of its own, so the list is the thread's.
struct DeferredCommand {
    platform::HWND window;
    uint32_t msg;
    platform::MPARAM mp1, mp2;
};
thread_local std::vector<DeferredCommand> gDeferredFloatCommands;

// The event a float change's waiter waits on; 0 for other messages and changes nobody waits for.
platform::HSEM WaiterOf(uint32_t msg, platform::MPARAM mp2) {
    return msg == kFloatChangeMessage ? static_cast<platform::HSEM>(mp2) : 0;
}

// Frees a float change that has run or will not run, and lets its waiter go on.
void ReleaseFloatChange(platform::MPARAM mp1, platform::MPARAM mp2) {
    delete reinterpret_cast<std::function<void()>*>(mp1);
    if (mp2 != 0) platform::PostEventSem(static_cast<platform::HSEM>(mp2));
}

// At the end of the window's thread: the float changes still held back will not run.
void DropDeferredCommands() {
    for (const DeferredCommand& c : gDeferredFloatCommands)
        if (c.msg == kFloatChangeMessage) ReleaseFloatChange(c.mp1, c.mp2);
    gDeferredFloatCommands.clear();
}

// Messages that still reach a canvas while paints of it are pending.
bool PassesWhileBusy(uint32_t msg) {
    switch (msg) {
        case platform::WM_SIZE:
        case platform::WM_PAINT:
        case platform::WM_CLOSE:
        case platform::WM_MINMAXFRAME:
        case platform::WM_MOUSEMOVE:
        case kRedrawOverlaysMessage:
        case kBusyCountMessage:
        case kChainedClickMessage:
        case kHoldGuidelinesMessage:
        case kToggleGuidelinesMessage:
            return true;
        case platform::WM_BUTTON1UP:
            return shell::gOperationParameterBlock.currentTool == shell::kToolFreeDraw;
        default:
            return false;
    }
}

bool IsScrollCommandTracking(platform::MPARAM mp2) {
    const uint16_t command = platform::HighWord(mp2);
    return command == platform::SB_SLIDERTRACK || command == platform::SB_ENDSCROLL;
}

platform::MRESULT OnActivation(platform::HWND window, uint32_t msg, platform::MPARAM mp1,
                               platform::MPARAM mp2) {
    const bool gained = msg == platform::WM_SETFOCUS ? mp2 == 1 : mp1 == 1;
    if (gained) {
        MakeCanvasCurrent(window);
        DeactivateOtherCanvases(window);
    }
    return platform::DefaultWindowProc(window, msg, mp1, mp2);
}

platform::MRESULT OnScroll(CanvasRecord* canvas, uint32_t msg, platform::MPARAM mp2) {
    if (IsScrollCommandTracking(mp2)) return 1;
    // The float's outline is taken off before the pixels move; the scroll puts it back.
    if (ShowsFloatOutline(*canvas)) RedrawFloatOutline(canvas);
    const uint16_t command = platform::HighWord(mp2);
    const auto slider = static_cast<int16_t>(platform::LowWord(mp2));
    const ScrollAxis axis = msg == platform::WM_VSCROLL ? ScrollAxis::Vertical : ScrollAxis::Horizontal;
    HandleScroll(*canvas, axis, command, slider);
    return 1;
}

platform::MRESULT OnPrivateMessage(CanvasRecord* canvas, uint32_t msg, platform::MPARAM mp1,
                                   platform::MPARAM mp2) {
    switch (msg) {
        case kRedrawOverlaysMessage:
            RedrawCanvasOverlays(canvas->clientWindow, static_cast<platform::HSEM>(mp1), LastPointer());
            return 1;
        case kZoomMessage: {
            ZoomRequest* request = reinterpret_cast<ZoomRequest*>(mp1);
            SetCanvasZoom(request->factor, request->x, request->y, *canvas);
            delete request;
            return 1;
        }
        case kBusyCountMessage:
            ChangeBusyCount(canvas, mp1, LastPointer());
            return 1;
        case kFloatChangeMessage:
            (*reinterpret_cast<std::function<void()>*>(mp1))();
            ReleaseFloatChange(mp1, mp2);
            return 1;
        case kChainedClickMessage:
            HandleChainedClick(*canvas, mp1);
            return 1;
        case kHoldGuidelinesMessage:
            if (!IsPointerOver(canvas->clientWindow)) HoldCursorGuidelines(*canvas);
            return 1;
        case kToggleGuidelinesMessage:
            ToggleCursorGuidelines(*canvas);
            return 1;
        default:
            if (msg >= kFirstFloatCommandMessage && msg <= kLastFloatCommandMessage)
                return HandleFloatCommand(canvas, msg, mp1);
            // Rulers on/off and their rebuild come with the rulers.
            return 1;
    }
}

// A paint that began after the waiter saw the canvas idle (a synchronous paint is sent ahead of
// the posted destroy) would lose the destroy to the busy filter: the waiter starts again instead.
platform::MRESULT OnDestroyRequest(CanvasRecord* canvas) {
    if (canvas == nullptr) return 0;
    if (BusyCountOf(*canvas).load() > 0) {
        StartCanvasIdleWaiter(canvas);
    } else {
        DestroyCanvasWindow(canvas);
    }
    return 1;
}

bool IsPrivateMessage(uint32_t msg) {
    return msg == kRedrawOverlaysMessage || msg == kToggleRulersMessage || msg == kRebuildRulersMessage ||
           msg == kZoomMessage || msg == kBusyCountMessage || msg == kChainedClickMessage ||
           msg == kFloatChangeMessage || msg == kHoldGuidelinesMessage || msg == kToggleGuidelinesMessage ||
           (msg >= kFirstFloatCommandMessage && msg <= kLastFloatCommandMessage);
}

}  // namespace

void RunCanvasWindowThread(void* argument) {
    auto* params = static_cast<CanvasWindowThreadParams*>(argument);
    CanvasRecord* canvas = params->canvas;
    const platform::HAB anchor = platform::InitializeAnchorBlock();
    canvas->threadAnchor = anchor;
    canvas->threadQueue = platform::CreateMessageQueue(anchor, kCanvasQueueSize);
    platform::SetQueueShutdown(canvas->threadQueue, false);
    params->result = 0;
    if (!CreateCanvasFrame(params)) {
        params->result = -1;
        platform::DestroyMessageQueue(canvas->threadQueue);
        platform::TerminateAnchorBlock(anchor);
        platform::PostEventSem(params->event);
        return;
    }
    platform::SetInputHook(InputHook);
    platform::SetWindowPtr(*params->client, 0, canvas);
    platform::PostEventSem(params->event);
    platform::QMSG message;
    while (platform::GetMessage(&message)) platform::DispatchMessage(message);
    DropDeferredCommands();
    // A canvas abandoned during its creation ends the loop with the quit message instead of
    // destroying its windows and queue itself.
    const platform::HMQ queue = platform::QueryCurrentQueue();
    if (queue != 0) {
        platform::DestroyMessageQueue(queue);
        platform::TerminateAnchorBlock(anchor);
    }
}

platform::MRESULT FilterBusyCanvasMessages(platform::HWND window, uint32_t msg, platform::MPARAM mp1,
                                           platform::MPARAM mp2) {
    CanvasRecord* canvas = GetCanvasOfWindow(window);
    if (canvas == nullptr) {
        if (msg == kFloatChangeMessage) ReleaseFloatChange(mp1, mp2);
        return msg == platform::WM_CREATE ? 1 : 0;
    }
    if (BusyCountOf(*canvas).load() <= 0) return 1;
    if ((msg >= kFirstFloatCommandMessage && msg <= kLastFloatCommandMessage) || msg == kFloatChangeMessage) {
        // A float command the user chose (a menu item, a dialog's OK) is not lost to a repaint
        // that happens to be running: it waits and runs once the canvas is idle.
        gDeferredFloatCommands.push_back({window, msg, mp1, mp2});
        return 0;
    }
    return PassesWhileBusy(msg) ? 1 : 0;
}

platform::MRESULT CanvasWindowProcedure(platform::HWND window, uint32_t msg, platform::MPARAM mp1,
                                        platform::MPARAM mp2) {
    if (msg == kDestroyCanvasMessage) return OnDestroyRequest(GetCanvasOfWindow(window));
    if (FilterBusyCanvasMessages(window, msg, mp1, mp2) == 0)
        return platform::DefaultWindowProc(window, msg, mp1, mp2);
    CanvasRecord* canvas = GetCanvasOfWindow(window);
    if (IsPrivateMessage(msg)) return OnPrivateMessage(canvas, msg, mp1, mp2);
    switch (msg) {
        case platform::WM_CREATE:
            AddStatusMenuItem(window);
            break;
        case platform::WM_SIZE:
            // Fitting the client beside the rulers and laying the rulers out come with the rulers.
            UpdateCanvasScrollBars(*canvas);
            return 1;
        case platform::WM_ACTIVATE:
        case platform::WM_SETSELECTION:
        case platform::WM_SETFOCUS:
            return OnActivation(window, msg, mp1, mp2);
        case platform::WM_PAINT:
            StartCanvasPaint(canvas, LastPointer());
            break;
        case platform::WM_CLOSE:
            // A shape or stroke in progress ends here, so no capture outlives the window.
            CancelToolShape(*canvas);
            CloseCanvasWindow(window);
            return 1;
        case platform::WM_VSCROLL:
        case platform::WM_HSCROLL:
            return OnScroll(canvas, msg, mp2);
        case platform::WM_MINMAXFRAME:
            LimitMaximizedFrame(reinterpret_cast<platform::SWP*>(mp1), canvas);
            break;
        case platform::WM_MOUSEMOVE:
            HandleCanvasPointerMove(*canvas, mp1, mp2);
            return 0;
        case platform::WM_BUTTON1DOWN:
        case platform::WM_BUTTON2DOWN:
            HandleCanvasButtonDown(*canvas, msg, mp1, mp2);
            break;
        case platform::WM_BUTTON1UP:
            HandleCanvasButton1Up(*canvas, mp1);
            break;
        case platform::WM_BUTTON2UP:
            HandleCanvasButton2Up(*canvas, mp1);
            break;
        case platform::WM_BUTTON1DBLCLK:
            if (shell::gOperationParameterBlock.currentTool == shell::kToolColorPicker)
                ShowColorEditorDialog(shell::gShell.mainFrame, ApplyColorAsCurrent, 0);
            break;
        case platform::WM_CHAR:
            if (HandleCanvasKey(*canvas, mp1, mp2)) return 1;
            break;
        case platform::WM_BEGINDRAG:
            if (shell::gOperationParameterBlock.floatMask.InFloatMode()) DragFloat(canvas);
            return 1;
        case platform::DM_DRAGOVER:
            return AnswerFloatDragOver(window, reinterpret_cast<platform::DRAGINFO*>(mp1));
        case platform::DM_DROP:
            if (reinterpret_cast<platform::DRAGINFO*>(mp1)->hwndSource != window)
                shell::PostMessageWithRetry(window, kDroppedFloatMessage, 0, 0);
            break;
        case kDroppedFloatMessage:
            DropFloatOnCanvas(canvas);
            break;
        default:
            break;
    }
    return platform::DefaultWindowProc(window, msg, mp1, mp2);
}

void AddStatusMenuItem(platform::HWND client) {
    const platform::HWND frame = platform::QueryWindow(client, platform::QW_PARENT);
    const platform::HWND systemMenu = platform::WindowFromID(frame, platform::FID_SYSMENU);
    platform::MENUITEM top{};
    const platform::MRESULT topId = platform::SendMessage(systemMenu, platform::MM_ITEMIDFROMPOSITION, 0, 0);
    if (!platform::SendMessage(systemMenu, platform::MM_QUERYITEM,
                               platform::MakeParam(platform::LowWord(topId), 0),
                               reinterpret_cast<platform::MPARAM>(&top)) ||
        top.hwndSubMenu == 0) {
        return;
    }
    char text[64] = {};
    platform::LoadStringResource(0, kStatusIndicatorString, text, sizeof text);
    platform::MENUITEM item{platform::MIT_END, platform::MIS_TEXT, 0, kStatusIndicatorCommand, 0, 0};
    platform::SendMessage(top.hwndSubMenu, platform::MM_INSERTITEM, reinterpret_cast<platform::MPARAM>(&item),
                          reinterpret_cast<platform::MPARAM>(text));
}

void ChangeBusyCount(CanvasRecord* canvas, platform::MPARAM change, platform::POINTL pointer) {
    std::atomic_ref<int32_t> busy = BusyCountOf(*canvas);
    const int32_t now = change == 1 ? busy.fetch_add(1) + 1 : busy.fetch_sub(1) - 1;
    // With the pointer inside the canvas the tool pointer is set again (tool pointer).
    if (now == 0) {
        RedrawCanvasOverlaysSync(canvas);
        RefreshCanvasViewItems(canvas);
        for (const DeferredCommand& c : gDeferredFloatCommands) {
            const platform::HSEM waiter = WaiterOf(c.msg, c.mp2);
            if (!platform::PostMessageWithDropEvent(c.window, c.msg, c.mp1, c.mp2, waiter) &&
                c.msg == kFloatChangeMessage)
                ReleaseFloatChange(c.mp1, c.mp2);
        }
        gDeferredFloatCommands.clear();
        return;
    }
    // The paint would cover the rubber band and the guidelines: they are drawn again once the
    // last paint has ended.
    DrawToolOutline(*canvas, pointer, 0);
    HideCursorGuidelines(*canvas);
}

void RedrawCanvasOverlays(platform::HWND client, platform::HSEM event, platform::POINTL pointer) {
    // DrawToolOutline draws only for a client holding the capture.
    CanvasRecord* canvas = GetCanvasOfWindow(client);
    if (canvas != nullptr) {
        DrawToolOutline(*canvas, pointer, 1);
        ShowCursorGuidelines(*canvas, pointer);
    }
    if (event != 0) platform::PostEventSem(event);
}

void RedrawCanvasOverlaysSync(CanvasRecord* canvas) {
    if (platform::QueryCurrentThreadId() == canvas->windowThreadId) {
        platform::SendMessage(canvas->clientWindow, kRedrawOverlaysMessage, 0, 0);
        return;
    }
    platform::HSEM event = 0;
    if (platform::CreateEventSem(&event, true) != platform::NO_ERROR) return;
    uint32_t posts = 0;
    platform::ResetEventSem(event, &posts);
    // The drop event releases the wait when the window goes before it handles the message. The
    // wait answers what other threads send meanwhile, since the redraw may send to this thread.
    if (platform::PostMessageWithDropEvent(canvas->clientWindow, kRedrawOverlaysMessage, event, 0, event)) {
        platform::WaitEventSemHandlingSends(event, platform::SEM_INDEFINITE_WAIT);
    }
    platform::CloseEventSem(event);
}

bool RealizeCanvasPalettes(CanvasRecord* canvas) {
    bool repainted = false;
    platform::HWND clients[kMostCanvasWindows];
    const int32_t listed = std::min(ListCanvasClients(clients, kMostCanvasWindows), kMostCanvasWindows);
    const auto isView = [canvas](platform::HWND client) {
        const CanvasRecord* view = GetCanvasOfWindow(client);
        return view != nullptr && view->canvasId == canvas->canvasId;
    };
    for (int32_t i = 0; i < listed; ++i) {
        if (!isView(clients[i])) continue;
        const CanvasRecord* view = GetCanvasOfWindow(clients[i]);
        uint32_t changed = 0;
        platform::RealizePalette(clients[i],
                                 LoadPaletteSetting(view->customPalette) == 1 ? view->clientPS : 0, &changed);
        if (changed == 0) continue;
        InvalidateCanvasViews(canvas, nullptr);
        repainted = true;
    }
    return repainted;
}

void LimitMaximizedFrame(platform::SWP* position, CanvasRecord* canvas) {
    if (position == nullptr || canvas == nullptr || (position->fl & platform::SWP_MAXIMIZE) == 0) return;
    const platform::RECTL full = GetFullViewFrameRect(*canvas);
    position->cx = std::min(position->cx, full.xRight - full.xLeft);
    position->cy = std::min(position->cy, full.yTop - full.yBottom);
    platform::RECTL workspace{};
    platform::QueryWindowRect(shell::gShell.workspace, &workspace);
    position->x = (workspace.xRight - position->cx) / 2;
    position->y = (workspace.yTop - position->cy) / 2;
}

void DeactivateOtherCanvases(platform::HWND client) {
    platform::HWND clients[kMostCanvasWindows];
    const int32_t listed = std::min(ListCanvasClients(clients, kMostCanvasWindows), kMostCanvasWindows);
    for (int32_t i = 0; i < listed; ++i) {
        if (clients[i] == client) continue;
        platform::SendMessage(platform::QueryWindow(clients[i], platform::QW_PARENT), platform::WM_ACTIVATE,
                              0, 0);
    }
}

}  // namespace canvas
