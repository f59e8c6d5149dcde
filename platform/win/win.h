// The window manager of the stand-in layer: per-thread message queues, window classes, the
// window tree, sending and posting, painting, input, timers, pointers and system values.
//
// Every call may be made from any thread unless it says otherwise. A thread owns the windows it
// creates and handles their messages in its own loop; calls on windows of other threads are
// carried out so that the window's owner sees its messages on its own thread. Handles are
// never reused: a call on a destroyed window fails or reads 0.
#pragma once

#include <cstdint>

#include "platform/gpi/gpi.h"
#include "platform/sys/sys.h"
#include "platform/types.h"
#include "platform/win/input.h"
#include "platform/win/messages.h"
#include "platform/win/resource_images.h"
#include "platform/win/system.h"

namespace platform {

using HAB = uint32_t;
using HMQ = uint32_t;
using HENUM = uint32_t;

// ---- Anchor blocks and message queues --------------------------------------------------------

// Prepares the calling thread for window calls. Returns a non-zero handle.
HAB InitializeAnchorBlock();
// Returns 1 for a handle that InitializeAnchorBlock gave, 0 otherwise.
int TerminateAnchorBlock(HAB anchor);

// Gives the calling thread its message queue. Queues grow as needed; the size is a hint.
// Returns 0 when the thread already has one.
HMQ CreateMessageQueue(HAB anchor, int32_t size);
// Destroys the calling thread's queue and the windows the thread still owns. May be called from
// inside a window procedure: the thread's GetMessage returns false once the handler returns.
bool DestroyMessageQueue(HMQ queue);
// The calling thread's queue, or 0.
HMQ QueryCurrentQueue();
// A queue for a worker (message boxes): anchor block, queue, no part in shutdown. On a thread
// that already has a queue, that queue is returned and the matching destroy does nothing.
HMQ CreateWorkerMessageQueue();
bool DestroyWorkerMessageQueue(HMQ queue);
// Whether the queue receives the quit message of a system shutdown (true by default).
bool SetQueueShutdown(HMQ queue, bool takesPart);
// A system shutdown: posts WM_QUIT to every queue that takes part.
void BroadcastShutdown();

// Waits for the next message: sent messages are handled on the way; posted and input messages
// come in arrival order, then WM_PAINT for invalid windows, then WM_TIMER. False for WM_QUIT
// (stored in message) and when the thread has no queue (any more).
bool GetMessage(QMSG* message);
// As GetMessage without waiting; false when nothing is there. With remove false the message
// stays queued.
bool PeekMessage(QMSG* message, bool remove);
MRESULT DispatchMessage(const QMSG& message);

// ---- Sending and posting ---------------------------------------------------------------------

// Queues a message for the window's thread. False only when the window is gone.
bool PostMessage(HWND window, uint32_t msg, MPARAM mp1, MPARAM mp2);
// As PostMessage; when the message is discarded because its window was destroyed or its queue
// ended before it was dispatched, `event` is posted so that a waiter is released.
bool PostMessageWithDropEvent(HWND window, uint32_t msg, MPARAM mp1, MPARAM mp2, HSEM event);
// Queues a window-less message (such as WM_QUIT) for a queue.
bool PostQueueMessage(HMQ queue, uint32_t msg, MPARAM mp1, MPARAM mp2);
// Calls the window procedure: directly on the owner's thread; from another thread it waits
// until the owner has handled it, handling sends made to the caller meanwhile. Any thread may
// send, also one without a queue. 0 for a window that is gone.
MRESULT SendMessage(HWND window, uint32_t msg, MPARAM mp1, MPARAM mp2);

// Waits as WaitEventSem does, handling the messages other threads send to the calling thread
// meanwhile (as a sender does while it waits for its answer), so that a thread it waits for may
// send to it. As WaitEventSem on a thread without a queue.
int WaitEventSemHandlingSends(HSEM event, uint32_t timeoutMs);

// ---- Window classes and procedures ----------------------------------------------------------

// Class styles. Siblings above a window always clip it, and a size change always repaints the
// whole window, so CS_CLIPSIBLINGS and CS_SIZEREDRAW hold for every class.
constexpr uint32_t CS_SIZEREDRAW = 0x04000000;
constexpr uint32_t CS_SYNCPAINT = 0x02000000;
constexpr uint32_t CS_CLIPSIBLINGS = 0x10000000;
constexpr uint32_t CS_CLIPCHILDREN = 0x20000000;

// Registers a class; registering a name again replaces its procedure, styles and window bytes
// for windows created afterwards. Names are matched exactly.
bool RegisterClass(const char* name, WindowProc procedure, uint32_t classStyle, uint32_t windowBytes);
// The procedure a class gives its windows, or null.
WindowProc QueryClassProc(const char* name);
// Replaces a window's procedure and returns the old one (null for a window that is gone).
WindowProc SubclassWindow(HWND window, WindowProc procedure);
WindowProc QueryWindowProc(HWND window);
// Default processing: WM_PAINT validates, button-down gives the window the focus, pointer move
// sets the arrow pointer, WM_CLOSE posts WM_QUIT to the window's queue, WM_CHAR is sent on to
// the owner (when it has one other than the desktop or object window); others answer 0.
MRESULT DefaultWindowProc(HWND window, uint32_t msg, MPARAM mp1, MPARAM mp2);

// ---- The window tree -------------------------------------------------------------------------

constexpr HWND HWND_DESKTOP = 1;  // the screen
constexpr HWND HWND_OBJECT = 2;   // parent of windows that are never shown
constexpr HWND HWND_TOP = 3;      // insert-behind values
constexpr HWND HWND_BOTTOM = 4;

// Window styles. The low 16 bits are left to the classes.
constexpr uint32_t WS_VISIBLE = 0x80000000;
constexpr uint32_t WS_DISABLED = 0x40000000;
constexpr uint32_t WS_CLIPCHILDREN = 0x20000000;
constexpr uint32_t WS_CLIPSIBLINGS = 0x10000000;
constexpr uint32_t WS_SYNCPAINT = 0x02000000;

// Creates a window owned by the calling thread, which must have a queue. Sends WM_CREATE (and
// WM_SIZE when the size is not empty) on the calling thread; never waits on the parent's or the
// owner's thread. Returns 0 on failure. insertBehind is HWND_TOP, HWND_BOTTOM or a sibling.
HWND CreateWindow(HWND parent, const char* className, const char* text, uint32_t style, int32_t x, int32_t y,
                  int32_t cx, int32_t cy, HWND owner, HWND insertBehind, uint16_t id, void* createData);
// Destroys the window and its children, each on its owner's thread with WM_DESTROY.
bool DestroyWindow(HWND window);
bool IsWindow(HWND window);
// True when window is ancestor or a descendant of it.
bool IsChildOf(HWND window, HWND ancestor);

constexpr int32_t QW_NEXT = 0;    // the sibling below
constexpr int32_t QW_PREV = 1;    // the sibling above
constexpr int32_t QW_TOP = 2;     // the topmost child
constexpr int32_t QW_BOTTOM = 3;  // the bottom child
constexpr int32_t QW_OWNER = 4;
constexpr int32_t QW_PARENT = 5;
constexpr int32_t QW_FIRSTCHILD = QW_TOP;
HWND QueryWindow(HWND window, int32_t relation);
bool SetParent(HWND window, HWND newParent);
bool SetOwner(HWND window, HWND newOwner);
// The child of parent with the id, or 0.
HWND WindowFromID(HWND parent, uint16_t id);
uint16_t QueryWindowId(HWND window);
uint32_t QueryWindowStyle(HWND window);
// Sets the style bits in mask to those of bits; WS_VISIBLE and WS_DISABLED are left to
// ShowWindow and EnableWindow. From any thread; the window is not told.
bool SetWindowBits(HWND window, uint32_t mask, uint32_t bits);
// The deepest showing window under a desktop point (HWND_DESKTOP when none).
HWND WindowFromPoint(const POINTL& desktopPoint);

// Children in z-order, topmost first, as they were when the enumeration began.
HENUM BeginEnumWindows(HWND parent);
HWND GetNextWindow(HENUM enumeration);  // 0 at the end
bool EndEnumWindows(HENUM enumeration);

// ---- Position, size, visibility -------------------------------------------------------------

constexpr uint32_t SWP_SIZE = 0x0001;
constexpr uint32_t SWP_MOVE = 0x0002;
constexpr uint32_t SWP_ZORDER = 0x0004;
constexpr uint32_t SWP_SHOW = 0x0008;
constexpr uint32_t SWP_HIDE = 0x0010;
constexpr uint32_t SWP_ACTIVATE = 0x0080;

// The position record, as it is stored in profiles: 36 bytes, all fields 32-bit.
struct SWP {
    uint32_t fl;
    int32_t cy;
    int32_t cx;
    int32_t y;
    int32_t x;
    HWND hwndInsertBehind;
    HWND hwnd;
    uint32_t reserved1;
    uint32_t reserved2;
};
static_assert(sizeof(SWP) == 36, "the position record is stored as 36 bytes");

// Moves, sizes, restacks, shows or hides in one call; x, y relative to the parent. The window
// gets WM_SIZE, WM_MOVE and WM_SHOW on its own thread (queued when the caller is another
// thread, so that the call never waits on the owner); what it uncovers is repainted. A hidden
// top-level window that was active or held the focus hands both to its owner (when that takes
// input; without an owner, to the topmost top-level window that does).
bool SetWindowPos(HWND window, HWND insertBehind, int32_t x, int32_t y, int32_t cx, int32_t cy,
                  uint32_t flags);
// fl holds SWP_SHOW or SWP_HIDE; hwndInsertBehind the sibling above (HWND_TOP when topmost).
bool QueryWindowPos(HWND window, SWP* position);
// {0, 0, cx, cy}
bool QueryWindowRect(HWND window, RECTL* rect);
// Converts points from one window's coordinates to another's (HWND_DESKTOP for the screen).
bool MapWindowPoints(HWND from, HWND to, POINTL* points, int32_t count);
bool ShowWindow(HWND window, bool show);
// True when the window and every ancestor up to the desktop are visible.
bool IsWindowVisible(HWND window);
// Enables or disables a window of any thread; it gets WM_ENABLE as SetWindowPos notes go.
bool EnableWindow(HWND window, bool enable);
// True when neither the window nor an ancestor is disabled.
bool IsWindowEnabled(HWND window);

// ---- Text and window words -------------------------------------------------------------------

bool SetWindowText(HWND window, const char* text);
// Copies at most bytes - 1 characters and a terminating 0; returns the characters copied.
int32_t QueryWindowText(HWND window, int32_t bytes, char* text);
int32_t QueryWindowTextLength(HWND window);

// Window words: the class's window bytes, 16-bit values at even offsets and 32-bit values at
// multiples of 4. Every window has word 0, pointer-sized whatever the byte count; a 16- or
// 32-bit write there clears the pointer's upper half. A window that is gone, or an offset
// outside the bytes, reads 0 and refuses writes.
bool SetWindowUShort(HWND window, int32_t offset, uint16_t value);
uint16_t QueryWindowUShort(HWND window, int32_t offset);
bool SetWindowULong(HWND window, int32_t offset, uint32_t value);
uint32_t QueryWindowULong(HWND window, int32_t offset);
bool SetWindowPtr(HWND window, int32_t offset, void* value);  // offset 0 only
void* QueryWindowPtr(HWND window, int32_t offset);

// ---- Painting --------------------------------------------------------------------------------

// Adds a rectangle (null: the whole window) to the update region, clipped to what is visible,
// with or without the children. CS_SYNCPAINT windows get WM_PAINT at once on their own
// thread, and ahead of posted messages when invalidated from another thread.
bool InvalidateRect(HWND window, const RECTL* rect, bool includeChildren);
bool InvalidateRegion(HWND window, const RECTL* rects, int32_t count, bool includeChildren);
// The bounds of the update region; false when it is empty.
bool QueryUpdateRect(HWND window, RECTL* rect);
bool ValidateRect(HWND window, const RECTL* rect);
// A presentation space drawing into the window, clipped to its visible region; stores the
// bounds of the update region (possibly empty) and validates the window.
HPS BeginPaint(HWND window, RECTL* update);
bool EndPaint(HPS ps);
// A fresh presentation space for any window, from any thread.
HPS GetPS(HWND window);
bool ReleasePS(HPS ps);
// Moves the visible pixels of the window by (dx, dy) and invalidates what is uncovered.
bool ScrollWindow(HWND window, int32_t dx, int32_t dy);
// Paints the window and its children now if they are invalid, on the owner's thread.
bool UpdateWindow(HWND window);

// ---- For tests -------------------------------------------------------------------------------

// Waits until every queue is empty, no paint is pending and every thread owning a queue waits
// for a message. False at the time limit.
bool WaitUntilIdle(uint32_t timeoutMs);

}  // namespace platform

#include "platform/win/clipboard.h"
#include "platform/win/controls.h"
#include "platform/win/controls/notebook.h"
#include "platform/win/controls/scroll_bar.h"
#include "platform/win/controls/slider.h"
#include "platform/win/controls/spin_button.h"
#include "platform/win/dialogs.h"
#include "platform/win/drag_drop.h"
#include "platform/win/frames.h"
#include "platform/win/menus.h"
