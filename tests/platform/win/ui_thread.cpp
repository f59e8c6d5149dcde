/*
 * Gives tests threads with a message loop and windows that record what they receive. Constructing
 * a UiThread starts Main and waits until its runner window exists; Run then sends that window the
 * address of a function to call on its thread. Recorder windows on all threads share one journal
 * and one optional extra handler.
 */
#include "tests/platform/win/ui_thread.h"

namespace wintest {
namespace {

constexpr uint32_t kRunWork = WM_USER + 900;

std::mutex g_extraLock;
Extra g_extra;

MRESULT RecorderProc(HWND hwnd, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    TheJournal().Add(Received{hwnd, msg, mp1, mp2, std::this_thread::get_id()});
    // The handler is copied under the lock and called outside it, so it may itself send to another
    // recorder or change the handler without blocking.
    Extra extra;
    {
        std::lock_guard<std::mutex> hold(g_extraLock);
        extra = g_extra;
    }
    MRESULT result = 0;
    if (extra && extra(hwnd, msg, mp1, mp2, &result)) return result;
    return DefaultWindowProc(hwnd, msg, mp1, mp2);
}

MRESULT RunnerProc(HWND hwnd, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    // mp1 is the address of the caller's function object. It stays valid because the sender waits
    // in SendMessage until this returns.
    if (msg == kRunWork) {
        (*reinterpret_cast<const std::function<void()>*>(mp1))();
        return 1;
    }
    return DefaultWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace

Journal& TheJournal() {
    static Journal journal;
    return journal;
}

void RegisterRecorders() {
    RegisterClass("Recorder", RecorderProc, 0, 8);
    RegisterClass("SyncRecorder", RecorderProc, CS_SYNCPAINT, 8);
    RegisterClass("TestRunner", RunnerProc, 0, 0);
}

void SetExtraHandler(Extra extra) {
    std::lock_guard<std::mutex> hold(g_extraLock);
    g_extra = std::move(extra);
}

UiThread::UiThread() {
    RegisterRecorders();
    thread_ = std::thread([this] { Main(); });
    std::unique_lock<std::mutex> hold(lock_);
    // The flag covers a notification sent before the wait began as well as a spurious wake-up.
    // runner_ is set before it under the same lock.
    ready_.wait(hold, [this] { return started_; });
}

UiThread::~UiThread() {
    Stop();
}

void UiThread::Main() {
    HAB anchor = InitializeAnchorBlock();
    HMQ queue = CreateMessageQueue(anchor, 0);
    HWND runner = CreateWindow(HWND_OBJECT, "TestRunner", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 0, nullptr);
    {
        std::lock_guard<std::mutex> hold(lock_);
        runner_ = runner;
        started_ = true;
    }
    ready_.notify_all();
    QMSG m;
    while (GetMessage(&m)) DispatchMessage(m);
    DestroyMessageQueue(queue);
    TerminateAnchorBlock(anchor);
}

void UiThread::Run(const std::function<void()>& work) {
    SendMessage(runner_, kRunWork, reinterpret_cast<MPARAM>(&work), 0);
}

void UiThread::Stop() {
    // A stopped thread is no longer joinable, so the destructor may follow an explicit Stop.
    if (!thread_.joinable()) return;
    HMQ queue = 0;
    // QueryCurrentQueue answers for the calling thread, so the question has to be asked on the UI
    // thread.
    Run([&] { queue = QueryCurrentQueue(); });
    PostQueueMessage(queue, WM_QUIT, 0, 0);
    thread_.join();
}

HWND MakeRecorder(UiThread& on, HWND parent, int32_t x, int32_t y, int32_t cx, int32_t cy, bool visible,
                  const char* cls) {
    HWND hwnd = 0;
    // A window belongs to the thread that creates it, hence the call through Run. A failed
    // creation leaves 0.
    on.Run([&] {
        hwnd = CreateWindow(parent, cls, "", visible ? WS_VISIBLE : 0, x, y, cx, cy, 0, HWND_TOP, 0, nullptr);
    });
    return hwnd;
}

}  // namespace wintest
