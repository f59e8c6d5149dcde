// Message throughput of the window manager: posts dispatched per second on one thread and
// across threads, and the round trip of a send to a window of another thread.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/win/win.h"

using namespace platform;
using Clock = std::chrono::steady_clock;

namespace {

constexpr uint32_t kCount = WM_USER + 1;
constexpr uint32_t kEcho = WM_USER + 2;
std::atomic<uint64_t> g_handled{0};

// Counts posted messages and answers sent ones, so one window class serves both kinds of
// measurement.
MRESULT BenchProc(HWND hwnd, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    if (msg == kCount) {
        // Relaxed order is enough, because the counter publishes no other data.
        g_handled.fetch_add(1, std::memory_order_relaxed);
        return 0;
    }
    // An answer that depends on the parameter lets SendRoundTrip check each reply: 5 has to come
    // back as 6.
    if (msg == kEcho) return mp1 + 1;
    return DefaultWindowProc(hwnd, msg, mp1, mp2);
}

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// A thread with a queue and one window, looping until WM_QUIT.
struct LoopThread {
    std::atomic<HWND> window{0};
    std::atomic<HMQ> queue{0};
    std::thread thread;
    LoopThread() {
        thread = std::thread([this] {
            // Made on the new thread itself, since a queue and its windows belong to the thread
            // that creates them.
            HMQ q = CreateMessageQueue(InitializeAnchorBlock(), 0);
            window = CreateWindow(HWND_OBJECT, "Bench", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 0, nullptr);
            // Stored after the window, because the constructor waits for the queue alone. Once it
            // is seen as nonzero, the window handle is there too.
            queue = q;
            QMSG m;
            while (GetMessage(&m)) DispatchMessage(m);
            DestroyMessageQueue(q);
        });
        while (queue.load() == 0) std::this_thread::yield();
    }
    ~LoopThread() {
        // WM_QUIT makes GetMessage return false, which ends the loop and lets the join finish.
        PostQueueMessage(queue, WM_QUIT, 0, 0);
        thread.join();
    }
};

void PostsOnOneThread(uint64_t n) {
    std::thread([n] {
        HMQ q = CreateMessageQueue(InitializeAnchorBlock(), 0);
        HWND w = CreateWindow(HWND_OBJECT, "Bench", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 0, nullptr);
        g_handled = 0;
        auto start = Clock::now();
        for (uint64_t i = 0; i < n; ++i) {
            PostMessage(w, kCount, i, 0);
            // Posts 63, 127 and so on trigger a drain, so no more than 64 messages pile up in the
            // queue.
            if (i % 64 == 63) {  // drain in batches, as a busy program would
                QMSG m;
                while (PeekMessage(&m, true)) DispatchMessage(m);
            }
        }
        // Takes what is left after the last full batch. 2,000,000 posts are exactly 31,250
        // batches, so that count leaves nothing here.
        QMSG m;
        while (PeekMessage(&m, true)) DispatchMessage(m);
        double s = Seconds(start);
        std::printf("posts dispatched, one thread:    %10.0f per second (%llu in %.3f s)\n", g_handled / s,
                    static_cast<unsigned long long>(g_handled.load()), s);
        DestroyMessageQueue(q);
    }).join();
}

void PostsAcrossThreads(uint64_t n, int posters) {
    LoopThread loop;
    g_handled = 0;
    auto start = Clock::now();
    // Room for eight posters, the upper limit for the posters argument.
    std::thread threads[8];
    for (int t = 0; t < posters; ++t) {
        threads[t] = std::thread([&, t] {
            // The posters share the n numbers by stride: of four, poster 1 sends 1, 5, 9 and so
            // on. The total stays n even when it doesn't divide evenly.
            for (uint64_t i = t; i < n; i += posters) PostMessage(loop.window, kCount, i, 0);
        });
    }
    // The clock runs on until the window's thread has handled all n messages, so the rate covers
    // dispatching as well as posting.
    for (int t = 0; t < posters; ++t) threads[t].join();
    while (g_handled.load() < n) std::this_thread::yield();
    double s = Seconds(start);
    std::printf("posts dispatched, %d poster(s):   %10.0f per second (%llu in %.3f s)\n", posters, n / s,
                static_cast<unsigned long long>(n), s);
}

void SendRoundTrip(uint64_t n, bool senderHasQueue) {
    LoopThread loop;
    std::thread([&] {
        // Without a queue q stays 0, which also skips the destroy at the end.
        HMQ q = senderHasQueue ? CreateMessageQueue(InitializeAnchorBlock(), 0) : 0;
        for (int i = 0; i < 1000; ++i) SendMessage(loop.window, kEcho, i, 0);  // warm up
        auto start = Clock::now();
        uint64_t wrong = 0;
        // Adds one for each reply that isn't i + 1; a nonzero sum is flagged in the printed line.
        for (uint64_t i = 0; i < n; ++i) wrong += SendMessage(loop.window, kEcho, i, 0) != i + 1;
        double s = Seconds(start);
        std::printf("send round trip to another thread (sender %s): %6.2f us%s\n",
                    senderHasQueue ? "with a queue   " : "without a queue", s * 1e6 / n,
                    wrong ? " (WRONG ANSWERS)" : "");
        if (q) DestroyMessageQueue(q);
    }).join();
}

}  // namespace

int main() {
    // Comes first, because each test creates its window from this class.
    RegisterClass("Bench", BenchProc, 0, 0);
    PostsOnOneThread(2000000);
    PostsAcrossThreads(2000000, 1);
    PostsAcrossThreads(2000000, 4);
    SendRoundTrip(200000, false);
    SendRoundTrip(200000, true);
    return 0;
}
