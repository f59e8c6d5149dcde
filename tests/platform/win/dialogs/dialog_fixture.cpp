/*
 * Runs dialogs with a procedure whose answers a test can set, and keeps what that procedure saw.
 * The procedure works on the thread that owns the dialog while the test reads from another, so the
 * shared state is global: the message list, the behaviour and the texts lie under one mutex, and
 * single values are atomics. A test sets the behaviour, starts a dialog, waits for the handle that
 * WM_INITDLG publishes, sends input and then reads the records.
 */
#include "tests/platform/win/dialogs/dialog_fixture.h"

#include <chrono>
#include <mutex>

#include "platform/res/resources.h"
#include "tests/platform/win/input_driver.h"

namespace dialogs_test {
namespace {

std::mutex g_lock;
std::vector<Seen> g_seen;
Behaviour g_behaviour;
std::string g_textAfterDismiss;
std::string g_typed;
std::atomic<HWND> g_lastDialog{0};
std::atomic<int32_t> g_previewLevel{-1};
std::atomic<MPARAM> g_initParameter{0};

void Record(HWND dialog, uint32_t msg, MPARAM mp1) {
    std::lock_guard<std::mutex> hold(g_lock);
    g_seen.push_back(Seen{dialog, msg, mp1});
}

// Hands out a copy, so the lock is free again while the procedure makes window calls that may lead
// back into it.
Behaviour CurrentBehaviour() {
    std::lock_guard<std::mutex> hold(g_lock);
    return g_behaviour;
}

MRESULT OnCommand(HWND dialog, MPARAM mp1, MPARAM mp2) {
    const Behaviour b = CurrentBehaviour();
    const uint16_t id = LowWord(mp1);
    if (b.nestOnCommand != 0 && id == b.nestOnCommand) {
        // Returns only when the nested dialog has ended. That dialog uses the same procedure, so
        // it is recorded too and becomes the last dialog.
        RunDialog(HWND_DESKTOP, dialog, TestDialogProc(), 0, kNoCancelDialog, nullptr);
        return 0;
    }
    if (b.dismissOnOk && id == DID_OK) {
        // The item is read after the dismiss on purpose: the dialog's windows must still be there
        // while its procedure is running.
        DismissDialog(dialog, 77);
        char text[64] = {};
        QueryDialogItemText(dialog, 101, sizeof text, text);
        // Taken only after the window calls, because g_lock is not recursive and a message they
        // cause may need it.
        std::lock_guard<std::mutex> hold(g_lock);
        g_textAfterDismiss = text;
        return 0;
    }
    return DefaultDialogProc(dialog, WM_COMMAND, mp1, mp2);
}

MRESULT DialogProc(HWND dialog, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_INITDLG: {
            Record(dialog, msg, mp1);
            g_initParameter = mp2;
            // Stored after the record and the parameter, so a thread that sees the handle finds
            // both of them in place.
            g_lastDialog = dialog;
            const Behaviour b = CurrentBehaviour();
            if (b.focusAtInit == 0) return DefaultDialogProc(dialog, msg, mp1, mp2);
            FocusDialogItem(dialog, b.focusAtInit);
            // Tells the dialog manager that the focus is already set, so it does not move it to
            // the first tab stop.
            return 1;
        }
        case WM_COMMAND:
            Record(dialog, msg, mp1);
            return OnCommand(dialog, mp1, mp2);
        case WM_HELP:
        case WM_CONTROL:
            Record(dialog, msg, mp1);
            return DefaultDialogProc(dialog, msg, mp1, mp2);
        default:
            return DefaultDialogProc(dialog, msg, mp1, mp2);
    }
}

// A field that takes plain characters and leaves keys with Alt or a virtual key to the dialog.
MRESULT FieldProc(HWND hwnd, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_QUERYDLGCODE:
            // Marks the window as an entry field, so the dialog lets plain letters through to it
            // and does not take them as mnemonics.
            return DLGC_ENTRYFIELD;
        case WM_CHAR: {
            const uint16_t flags = LowWord(mp1);
            // Key releases are left out too, or each character would count twice.
            if ((flags & KC_CHAR) && !(flags & (KC_ALT | KC_VIRTUALKEY | KC_KEYUP))) {
                std::lock_guard<std::mutex> hold(g_lock);
                g_typed += static_cast<char>(LowWord(mp2));
                return 1;
            }
            return DefaultWindowProc(hwnd, msg, mp1, mp2);
        }
        default:
            return DefaultWindowProc(hwnd, msg, mp1, mp2);
    }
}

MRESULT PreviewProc(HWND hwnd, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    // mp1 is 0 for a window made without control data and must not be dereferenced then.
    if (msg == WM_CREATE && mp1 != 0) {
        int32_t level = -1;
        FindControlData(*reinterpret_cast<const ControlTemplate*>(mp1), "level", &level);
        g_previewLevel = level;
    }
    return DefaultWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace

void SetBehaviour(const Behaviour& behaviour) {
    std::lock_guard<std::mutex> hold(g_lock);
    g_behaviour = behaviour;
}

WindowProc TestDialogProc() {
    return DialogProc;
}

std::string TextReadAfterDismiss() {
    std::lock_guard<std::mutex> hold(g_lock);
    return g_textAfterDismiss;
}

int32_t PreviewLevel() {
    return g_previewLevel;
}

MPARAM InitParameter() {
    return g_initParameter;
}

std::string FieldTyped() {
    std::lock_guard<std::mutex> hold(g_lock);
    return g_typed;
}

void DialogTest::SetUp() {
    ASSERT_TRUE(display::OpenDisplay("headless", kWidth, kHeight));
    InitializeAnchorBlock();
    RegisterClass("TestField", FieldProc, 0, 0);
    RegisterClass("TestPreview", PreviewProc, CS_SYNCPAINT, 4);
    // Stays outside the block below, since it takes the same lock itself.
    ClearSeen();
    {
        std::lock_guard<std::mutex> hold(g_lock);
        g_behaviour = Behaviour{};
        g_textAfterDismiss.clear();
        g_typed.clear();
    }
    g_lastDialog = 0;
    g_previewLevel = -1;
    owner = wintest::MakeRecorder(ui, HWND_DESKTOP, 0, 0, 100, 60);
    Idle();
    // Cleared once the queues are idle, so the messages from making the owner do not show up in a
    // test's journal.
    wintest::TheJournal().Clear();
}

void DialogTest::TearDown() {
    // The UI thread owns windows on the display, so it stops before the display closes.
    ui.Stop();
    display::CloseDisplay();
}

std::vector<Seen> DialogTest::SeenOf(uint32_t msg) {
    std::lock_guard<std::mutex> hold(g_lock);
    std::vector<Seen> out;
    for (const Seen& s : g_seen) {
        if (s.msg == msg) out.push_back(s);
    }
    return out;
}

void DialogTest::ClearSeen() {
    std::lock_guard<std::mutex> hold(g_lock);
    g_seen.clear();
}

void DialogTest::Idle() {
    ASSERT_TRUE(WaitUntilIdle(3000));
}

void DialogTest::Key(uint32_t virtualKey, uint32_t character, uint32_t modifiers) {
    ASSERT_TRUE(wintest::PressKey(virtualKey, character, modifiers));
}

void DialogTest::ClickOn(HWND window) {
    RECTL r{};
    QueryWindowRect(window, &r);
    // A window's own coordinates start at 0, so half of the right and top edges is its middle:
    // (20, 7) for a window of 40 by 14. ClickAt then needs that point on the desktop.
    POINTL p{r.xRight / 2, r.yTop / 2};
    MapWindowPoints(window, HWND_DESKTOP, &p, 1);
    ASSERT_TRUE(wintest::ClickAt(p.x, p.y));
}

// The last handle stays stored after its dialog has gone. A test that runs several dialogs passes
// the previous handle as notThis, so the old one is not taken for the new. Gives 0 after 3
// seconds.
HWND DialogTest::WaitForDialog(HWND notThis) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (std::chrono::steady_clock::now() < until) {
        const HWND d = g_lastDialog;
        if (d != 0 && d != notThis) {
            // The handle is published in the middle of WM_INITDLG, so the focus and the first
            // paint may still be to come.
            Idle();
            return d;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return 0;
}

// Finds dialogs with procedures of their own, which do not set g_lastDialog, by looking at the
// topmost desktop window and its owner.
HWND DialogTest::WaitForOwnedDialog() const {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (std::chrono::steady_clock::now() < until) {
        const HWND top = QueryWindow(HWND_DESKTOP, QW_TOP);
        if (top != owner && QueryWindow(top, QW_OWNER) == owner && IsWindowVisible(top)) {
            Idle();
            return top;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return 0;
}

ModalThread::ModalThread(std::function<uint32_t()> work)
    : thread_([this, work = std::move(work)] {
          const HAB anchor = InitializeAnchorBlock();
          // Message queues belong to threads, so a modal dialog on this one needs its own queue
          // before the work starts.
          const HMQ queue = CreateMessageQueue(anchor, 0);
          result_ = work();
          DestroyMessageQueue(queue);
          TerminateAnchorBlock(anchor);
      }) {}

// Waits for the work, so a test must have its dialog dismissed before this object goes out of
// scope.
ModalThread::~ModalThread() {
    if (thread_.joinable()) thread_.join();
}

// To be called once at most: a second join of the same thread throws. The destructor skips a
// thread joined here.
uint32_t ModalThread::Join() {
    thread_.join();
    return result_;
}

}  // namespace dialogs_test
