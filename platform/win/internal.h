// The window manager's shared state. One lock guards every table; window procedures, hooks and
// drawing are always called with it released. Never take DesktopLock() while holding it.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/win/region.h"
#include "platform/win/win.h"

namespace platform::win {

using Clock = std::chrono::steady_clock;
using Lock = std::unique_lock<std::mutex>;

struct PostedMessage {
    QMSG qmsg;
    HSEM dropEvent = 0;  // posted when the message is discarded undispatched
    bool input = false;  // came from the input router: hooks see it
};

// A message sent from another thread, living on the sender's stack until done. A record with
// an action runs the action on the owner's thread instead of calling the window procedure.
struct SentMessage {
    HWND hwnd = NULLHANDLE;
    uint32_t msg = 0;
    MPARAM mp1 = 0;
    MPARAM mp2 = 0;
    std::function<MRESULT()> action;
    MRESULT result = 0;
    std::atomic<bool> done{false};            // set under the lock; the sender may also look without it
    std::condition_variable* wake = nullptr;  // the sender's
};

struct Timer {
    HWND hwnd;
    uint32_t id;
    uint32_t periodMs;
    Clock::time_point due;
};

struct Queue {
    HMQ handle = 0;
    std::deque<PostedMessage> posted;
    std::deque<SentMessage*> sent;
    std::vector<HWND> syncPaint;  // CS_SYNCPAINT windows invalidated from other threads
    std::set<HWND> invalid;       // windows of this queue with an update region
    std::vector<InputHook> hooks;
    std::vector<Timer> timers;
    std::condition_variable wake;
    bool destroyed = false;
    bool takesShutdown = true;
    bool waiting = false;  // blocked in GetMessage with nothing to do
    HSEM sendArrived = 0;  // posted when a send arrives while the thread waits on an event
    int workerReuses = 0;
};

struct Window {
    HWND handle = NULLHANDLE;
    WindowProc proc = nullptr;
    uint32_t classStyle = 0;
    uint32_t style = 0;
    uint16_t id = 0;
    HWND parent = NULLHANDLE;
    HWND owner = NULLHANDLE;
    std::vector<HWND> children;  // topmost first
    int32_t x = 0, y = 0, cx = 0, cy = 0;
    std::string text;
    uint32_t wordBytes = 0;
    std::vector<uint8_t> words;
    std::shared_ptr<Queue> queue;
    Region update;  // window coordinates
    bool destroying = false;
    int paintDepth = 0;            // WM_PAINT handlers running for it
    uint64_t cacheGeneration = 0;  // visibleCache is valid while it equals the manager's
    Region visibleCache;           // desktop coordinates, clipped as the window draws
    std::map<uint32_t, std::vector<uint8_t>> presParams;  // PP_* id -> value bytes
};

// A window's position and size, relative to its parent.
struct WindowBox {
    int32_t x, y, cx, cy;
};

struct ClassRecord {
    WindowProc proc = nullptr;
    uint32_t style = 0;
    uint32_t windowBytes = 0;
};

struct Enumeration {
    std::vector<HWND> windows;
    size_t next = 0;
};

struct WindowManager {
    std::mutex lock;
    std::unordered_map<HWND, std::unique_ptr<Window>> windows;
    std::unordered_map<std::string, ClassRecord> classes;
    std::vector<std::shared_ptr<Queue>> queues;
    std::unordered_map<HENUM, Enumeration> enumerations;
    HWND nextHandle = 16;
    HMQ nextQueue = 1;
    HAB nextAnchor = 1;
    HENUM nextEnumeration = 1;
    uint64_t generation = 1;  // bumped by every change of the tree, geometry or visibility
    HWND focus = NULLHANDLE;
    HWND active = NULLHANDLE;
    HWND capture = NULLHANDLE;
};

WindowManager& Manager();
// The calling thread's queue (null when it has none).
std::shared_ptr<Queue>& CurrentQueue();
// Registers the drawing host and the input router (once).
void ConnectToScreen();

// ---- Under the lock ---------------------------------------------------------------------------

// A live window (the desktop and object windows included), or null.
Window* FindWindow(const Lock& held, HWND hwnd);
void TreeChanged(const Lock& held);
bool OwnedByCaller(const Window& w);
// The window's lower-left corner on the desktop.
POINTL DesktopOrigin(const Lock& held, const Window& w);
RECTL DesktopRect(const Lock& held, const Window& w);
// The sibling below (step +1) or above (step -1), or 0.
HWND SiblingOf(const Lock& held, const Window& w, int step);
// The deepest showing window under a desktop point (the desktop when none), null off screen.
Window* WindowAt(const Lock& held, const POINTL& desktopPoint);
// The window is ancestor itself or lies below it.
bool IsAncestor(const Lock& held, HWND ancestor, const Window& w);
// Neither the window nor an ancestor is disabled.
bool IsEnabledChain(const Lock& held, const Window& w);
// Visible itself and every ancestor up to the desktop.
bool IsShowing(const Lock& held, const Window& w);
bool ClipsChildren(const Window& w);
// What of the window can be seen on the desktop; with clipChildren its children are left out.
Region VisibleArea(const Lock& held, const Window& w, bool clipChildren);
// The visible region drawing uses (cached).
const Region& DrawingRegion(const Lock& held, Window& w);

// Work that must wait until the lock is released: synchronous paints and desktop fills.
struct Deferred {
    std::vector<HWND> syncPaints;
    Region desktopFill;
    std::vector<HSEM> dropEvents;
};
// Adds a desktop area (window coordinates of w) to w's update region.
void AddInvalid(const Lock& held, Window& w, Region area, Deferred* later);
// Hands a desktop area to the topmost showing windows that cover it (desktop for the rest).
void Expose(const Lock& held, const Region& area, Deferred* later);
void RemoveInvalid(const Lock& held, Window& w);
// Calls the window procedure with WM_PAINT, noting that the window is painting.
MRESULT PaintNow(HWND hwnd, MPARAM mp1, MPARAM mp2);
// Runs deferred work; call without the lock.
void RunDeferred(Deferred& later);

// Queue posting under the lock.
void Enqueue(const Lock& held, Queue& queue, const PostedMessage& message);
// Takes the window's posted messages out of its queue, collecting their drop events.
void DiscardPosted(const Lock& held, Queue& queue, HWND hwnd, std::vector<HSEM>* dropEvents);
void PostDropEvents(const std::vector<HSEM>& events);
void RemoveTimers(const Lock& held, Queue& queue, HWND hwnd);
// Clears focus, activation and capture held by a window that goes.
void ForgetInputWindow(const Lock& held, HWND hwnd);
uint32_t MessageTime();
POINTL PointerPosition(const Lock& held);
bool IsKeyDown(const Lock& held, uint32_t virtualKey);

// ---- Without the lock --------------------------------------------------------------------------

// Runs action on the window's owner thread (directly when that is the caller, or when the owner
// has no live queue) and returns its result; 0 when the window is gone.
MRESULT RunOnOwnerThread(HWND hwnd, std::function<MRESULT()> action);
// Delivers a notification: a direct call on the owner's thread, else posted.
void Notify(HWND hwnd, uint32_t msg, MPARAM mp1, MPARAM mp2);
// A hidden top-level window that was active or held the focus hands both back, to its owner.
void HandBackInput(HWND hidden);
// Gives the window the pointer capture while button 1 is still held, in one step with the input
// router, so that the button's release can only come to the window. False, without a capture,
// when the button is already up (its release went to the window under the pointer then).
bool CaptureWhileButton1Held(HWND window);
// Handles one message sent from another thread; the lock is released meanwhile.
void HandleSent(Lock& held, Queue& queue);
// Calls the input hooks of the queue for a message.
void RunInputHooks(Lock& held, Queue& queue, const QMSG& message);
// Called on the queue's thread for every input message taken from a queue, before the hooks
// (which see the message as it came) and with the lock released; it may rewrite the message
// (WM_NULL to a window of 0 drops it). The frames and menus install it for accelerators, menu
// mode and activation by click.
using InputTranslator = void (*)(QMSG* message);
void SetInputTranslator(InputTranslator translator);
void RunInputTranslator(Lock& held, QMSG* message);
// GetMessage for a loop run inside the thread's own (a modal dialog, frame tracking): false ends
// the inner loop, and a quit message is queued again so that the thread's own loop ends too.
bool GetNestedMessage(QMSG* message);
// Takes a due timer's WM_TIMER, if any; stores the next due time in nextDue.
bool TakeDueTimer(const Lock& held, Queue& queue, QMSG* message, Clock::time_point* nextDue);

}  // namespace platform::win
