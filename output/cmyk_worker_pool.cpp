#include "output/cmyk_worker_pool.h"

#include <mutex>
#include <new>
#include <vector>

#include "output/separation_engine.h"
#include "platform/sys/sys.h"
#include "shell/thread_wrappers.h"

namespace output {

namespace {

// One worker thread and its slice. The slice fields are written by the row's thread before it
// posts wake and read by the worker after; done is posted once the slice is written.
struct Worker {
    platform::HSEM wake = 0;
    platform::HSEM done = 0;
    platform::ThreadId thread = 0;
    SliceFunction convert = nullptr;
    void* argument = nullptr;
    int32_t first = 0;
    int32_t pixels = 0;
};

void RunWorker(void* argument) {
    auto* worker = static_cast<Worker*>(argument);
    for (;;) {
        if (platform::WaitEventSem(worker->wake, platform::SEM_INDEFINITE_WAIT) != platform::NO_ERROR) return;
        uint32_t posts = 0;
        platform::ResetEventSem(worker->wake, &posts);
        worker->convert(worker->argument, worker->first, worker->pixels);
        platform::PostEventSem(worker->done);
    }
}

void CloseWorkerSemaphores(const Worker& worker) {
    if (worker.wake != 0) platform::CloseEventSem(worker.wake);
    if (worker.done != 0) platform::CloseEventSem(worker.done);
}

// A new worker waiting for its first slice, or null when its semaphores or thread cannot be had.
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

}  // namespace

void RunCmykSlices(int32_t count, int32_t workers, SliceFunction convert, void* argument) {
    // The calling thread converts the last slice itself rather than wait idle.
    Worker* lent[kMostCmykWorkers];
    const int32_t had = Pool().Lend(workers - 1, lent);
    for (int32_t i = 0; i < had; ++i) {
        Worker* worker = lent[i];
        uint32_t posts = 0;
        platform::ResetEventSem(worker->done, &posts);
        worker->convert = convert;
        worker->argument = argument;
        CmykWorkerSlice(count, workers, i, &worker->first, &worker->pixels);
        platform::PostEventSem(worker->wake);
    }
    // The last slice, and any that found no worker, are converted here.
    for (int32_t i = had; i < workers; ++i) {
        int32_t first = 0, pixels = 0;
        CmykWorkerSlice(count, workers, i, &first, &pixels);
        convert(argument, first, pixels);
    }
    for (int32_t i = 0; i < had; ++i) platform::WaitEventSem(lent[i]->done, platform::SEM_INDEFINITE_WAIT);
    Pool().TakeBack(lent, had);
}

}  // namespace output
