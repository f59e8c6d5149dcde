// Band threads: work split into horizontal bands that run at once, each band but the last on a
// thread of its own and the last on the calling thread, which then waits for all of them through
// one event semaphore a band and a wait-all semaphore over those. The repaint of a compressed
// canvas and the composite of an operation both band this way; each decides its own band count,
// band rows and band work.
#pragma once

#include <cstdint>

#include "platform/sys/sys.h"

namespace canvas {

constexpr int32_t kMostBands = 64;
// The code of semaphores or threads that could not be had.
constexpr int kBandSystemResources = -13;

// Lowers count (at least 2 on entry) until every band of windowRows / count rows has at least
// minimumRows rows after dividing by the integer zoom; rowsPerBand gets the band height.
void ChooseRenderThreadCount(float zoom, int32_t& rowsPerBand, int32_t& count, int32_t windowRows,
                             int32_t minimumRows);

// The band count for rows under a processor setting: 1 when the setting is 1 or less, else the
// setting (at most kMostBands) as ChooseRenderThreadCount lowers it. rowsPerBand gets the band
// height, all the rows for one band.
int32_t CountBands(int32_t processors, float zoom, int32_t rows, int32_t minimumRows, int32_t& rowsPerBand);

// The semaphores and threads of running bands. Thread ids are 0 where no thread runs; they are
// written atomically, so that another thread may read them while the bands run.
struct BandThreads {
    platform::HSEM waitAll;
    platform::SemRecord* records;
    int32_t count;
    platform::ThreadId threads[kMostBands];
};

// What the caller of a fan-out supplies: the job of each band and the thread entry that runs one.
class BandJobs {
  public:
    BandJobs(platform::ThreadEntry runJob, bool stopsOnAbort) : runJob(runJob), stopsOnAbort(stopsOnAbort) {}

    // Band i's job, which posts done once its band has ended; null when it cannot be made.
    virtual void* MakeJob(int32_t band, platform::HSEM done) = 0;
    // Frees a job whose thread could not be started; its event is posted for it.
    virtual void DropJob(void* job) = 0;

    // A band's thread entry: runs the job, frees it and posts its event.
    const platform::ThreadEntry runJob;
    // No further band is handed out once the calling thread was asked to abort.
    const bool stopsOnAbort;

  protected:
    ~BandJobs() = default;
};

// The event semaphores of count bands (created posted) and the wait-all over them; 0, -2 (out of
// memory) or -13 (semaphores). Nothing stays open on failure.
int CreateBandSemaphores(BandThreads& bands, int32_t count);

// Why handing out bands ended, and the first band neither started nor run.
enum class BandStop : uint8_t { None, NoJob, NoThread, Aborted };
struct BandHandOut {
    BandStop stop;
    int32_t next;
};

// Hands out every band of the semaphores: each job runs on a thread of its own started with the
// program's stack, and the last band's job on this thread. Stops at a job that cannot be made, at
// a thread that does not start, or at an abort of this thread when the jobs stop on one.
BandHandOut HandOutBands(BandThreads& bands, BandJobs& jobs);

// Waits until every band has ended, closes the semaphores and clears the thread ids.
void JoinBands(BandThreads& bands);

}  // namespace canvas
