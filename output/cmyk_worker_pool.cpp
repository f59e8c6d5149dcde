#include "output/cmyk_worker_pool.h"

#include <atomic>
#include <mutex>
#include <new>
#include <vector>

#include "output/separation_engine.h"
#include "platform/sys/sys.h"
#include "shell/thread_wrappers.h"

namespace output {

namespace {

// The slices of one row. Whoever is running takes the next slice not yet taken, so a worker that
// the scheduler wakes late leaves its slice to the others instead of holding the row up.
struct Row {
    int32_t count;
    int32_t slices;
    SliceFunction convert;
    void* argument;
    std::atomic<int32_t> next{0};
};

void ConvertSlicesLeft(Row& row) {
    for (int32_t i; (i = row.next.fetch_add(1, std::memory_order_relaxed)) < row.slices;) {
        int32_t first = 0, pixels = 0;
        CmykWorkerSlice(row.count, row.slices, i, &first, &pixels);
        row.convert(row.argument, first, pixels);
    }
}

// A worker's state: idle, asked to help with a row, or helping. The row's thread takes back a
// request the worker has not picked up yet, and waits only for a worker that is helping.
enum WorkerState : int32_t { kIdle, kAsked, kHelping };

// One worker thread. row is written before state becomes kAsked and read only once the worker has
// moved it to kHelping; done is posted when it goes back to kIdle from kHelping.
struct Worker {
    platform::HSEM wake = 0;
    platform::HSEM done = 0;
    platform::ThreadId thread = 0;
    std::atomic<int32_t> state{kIdle};
    Row* row = nullptr;
};

void RunWorker(void* argument) {
    auto* worker = static_cast<Worker*>(argument);
    for (;;) {
        if (platform::WaitEventSem(worker->wake, platform::SEM_INDEFINITE_WAIT) != platform::NO_ERROR) return;
        uint32_t posts = 0;
        platform::ResetEventSem(worker->wake, &posts);
        int32_t asked = kAsked;
        if (!worker->state.compare_exchange_strong(asked, kHelping, std::memory_order_acquire)) continue;
        ConvertSlicesLeft(*worker->row);
        worker->state.store(kIdle, std::memory_order_release);
        platform::PostEventSem(worker->done);
    }
}

void CloseWorkerSemaphores(const Worker& worker) {
    if (worker.wake != 0) platform::CloseEventSem(worker.wake);
    if (worker.done != 0) platform::CloseEventSem(worker.done);
}

// A new worker waiting for its first row, or null when its semaphores or thread cannot be had.
Worker* StartWorker() {
    auto* worker = new (std::nothrow) Worker;
    if (worker == nullptr) return nullptr;
    if (platform::CreateEventSem(&worker->wake, false) != platform::NO_ERROR ||
        platform::CreateEventSem(&worker->done, true) != platform::NO_ERROR ||
        shell::StartThread(&worker->thread, RunWorker, worker, shell::kThreadStackBytes) != 0) {
        CloseWorkerSemaphores(*worker);
        delete worker;
        return nullptr;
    }
    return worker;
}

// The workers, idle or lent to a row. They live as long as the process.
class WorkerPool {
  public:
    // Lends up to wanted idle workers, starting new ones while fewer than kMostCmykWorkers exist;
    // the number lent.
    int32_t Lend(int32_t wanted, Worker** lent) {
        std::lock_guard<std::mutex> hold(lock_);
        int32_t count = 0;
        while (count < wanted && !idle_.empty()) {
            lent[count++] = idle_.back();
            idle_.pop_back();
        }
        while (count < wanted && started_ < kMostCmykWorkers) {
            Worker* worker = StartWorker();
            if (worker == nullptr) break;
            ++started_;
            lent[count++] = worker;
        }
        return count;
    }

    void TakeBack(Worker* const* lent, int32_t count) {
        std::lock_guard<std::mutex> hold(lock_);
        idle_.insert(idle_.end(), lent, lent + count);
    }

  private:
    std::mutex lock_;
    std::vector<Worker*> idle_;
    int32_t started_ = 0;
};

WorkerPool& Pool() {
    static WorkerPool& pool = *new WorkerPool;  // never destroyed: its threads outlive main
    return pool;
}

void AskForHelp(Worker* worker, Row* row) {
    uint32_t posts = 0;
    platform::ResetEventSem(worker->done, &posts);
    worker->row = row;
    worker->state.store(kAsked, std::memory_order_release);
    platform::PostEventSem(worker->wake);
}

// Takes the request back when the worker has not picked it up, else waits until it has helped.
void Release(Worker* worker) {
    int32_t asked = kAsked;
    if (worker->state.compare_exchange_strong(asked, kIdle, std::memory_order_acq_rel)) return;
    platform::WaitEventSem(worker->done, platform::SEM_INDEFINITE_WAIT);
}

}  // namespace

void RunCmykSlices(int32_t count, int32_t workers, SliceFunction convert, void* argument) {
    Row row{count, workers, convert, argument};
    // The calling thread converts slices too rather than wait idle.
    Worker* lent[kMostCmykWorkers];
    const int32_t had = Pool().Lend(workers - 1, lent);
    for (int32_t i = 0; i < had; ++i) AskForHelp(lent[i], &row);
    ConvertSlicesLeft(row);
    for (int32_t i = 0; i < had; ++i) Release(lent[i]);
    Pool().TakeBack(lent, had);
}

}  // namespace output
