/*
 * Splits rows into bands, runs the bands at once and waits for them, with BandThreads as the
 * shared state. CountBands picks the number, CreateBandSemaphores makes the events, HandOutBands
 * starts the jobs and JoinBands waits and cleans up, in that order. Events start out posted and
 * are reset only when their band is about to run, so JoinBands also works after an early stop:
 * bands that were not handed out don't hold it up.
 */
#include "canvas/band_threads.h"

#include <algorithm>
#include <atomic>

#include "engine/engine.h"
#include "engine/memory.h"
#include "shell/thread_wrappers.h"

namespace canvas {

namespace {

void StoreBandThread(BandThreads& bands, int32_t i, platform::ThreadId thread) {
    std::atomic_ref<platform::ThreadId>(bands.threads[i]).store(thread);
}

// made is the number of events that exist, so a failure halfway closes just those.
void CloseBandSemaphores(BandThreads& bands, int32_t made) {
    for (int32_t i = 0; i < made; ++i) platform::CloseEventSem(bands.records[i].sem);
    if (bands.waitAll != 0) platform::CloseMuxWaitSem(bands.waitAll);
    engine::FreeMemory(&bands.records);
    bands.waitAll = 0;
    bands.count = 0;
}

}  // namespace

void ChooseRenderThreadCount(float zoom, int32_t& rowsPerBand, int32_t& count, int32_t windowRows,
                             int32_t minimumRows) {
    // The fraction is dropped: zoom 2.7 counts as 2, and anything up to 1 counts as 1.
    const uint32_t z = zoom > 1.0f ? static_cast<uint32_t>(zoom) : 1u;
    rowsPerBand = windowRows / count;
    // With 100 rows, 8 bands, zoom 2 and a minimum of 16, count falls to 3: 100 / 3 = 33 and 33 /
    // 2 = 16, while 4 bands give only 25 / 2 = 12.
    while (static_cast<uint32_t>(rowsPerBand) / z < static_cast<uint32_t>(minimumRows)) {
        --count;
        if (count == 1) {
            break;
        }
        rowsPerBand = windowRows / count;
    }
}

int32_t CountBands(int32_t processors, float zoom, int32_t rows, int32_t minimumRows, int32_t& rowsPerBand) {
    rowsPerBand = rows;
    if (processors <= 1) return 1;
    // The cap keeps band numbers inside the threads array.
    int32_t count = std::min(processors, kMostBands);
    ChooseRenderThreadCount(zoom, rowsPerBand, count, rows, minimumRows);
    return count;
}

int CreateBandSemaphores(BandThreads& bands, int32_t count) {
    bands.waitAll = 0;
    bands.count = 0;
    bands.records =
        static_cast<platform::SemRecord*>(engine::AllocateZeroedMemory(sizeof(platform::SemRecord) * count));
    if (bands.records == nullptr) return engine::kOutOfMemory;
    for (int32_t i = 0; i < count; ++i) {
        if (platform::CreateEventSem(&bands.records[i].sem, true) != platform::NO_ERROR) {
            CloseBandSemaphores(bands, i);
            return kBandSystemResources;
        }
        bands.records[i].user = static_cast<uintptr_t>(i);
    }
    if (platform::CreateMuxWaitSem(&bands.waitAll, bands.records, static_cast<uint32_t>(count),
                                   platform::DCMW_WAIT_ALL) != platform::NO_ERROR) {
        // Keeps the cleanup from closing a wait-all semaphore that was not made.
        bands.waitAll = 0;
        CloseBandSemaphores(bands, count);
        return kBandSystemResources;
    }
    bands.count = count;
    return engine::kOk;
}

BandHandOut HandOutBands(BandThreads& bands, BandJobs& jobs) {
    const int32_t last = bands.count - 1;
    for (int32_t i = 0; i <= last; ++i) {
        if (jobs.stopsOnAbort && platform::IsAbortRequested()) return {BandStop::Aborted, i};
        const platform::HSEM event = bands.records[i].sem;
        void* job = jobs.MakeJob(i, event);
        if (job == nullptr) return {BandStop::NoJob, i};
        uint32_t posts = 0;
        // Reset only after the job exists, so a failed MakeJob leaves the event posted.
        platform::ResetEventSem(event, &posts);
        if (i == last) {
            jobs.runJob(job);
            break;
        }
        platform::ThreadId thread = 0;
        if (shell::StartThread(&thread, jobs.runJob, job, shell::kThreadStackBytes) != 0) {
            // The job never ran, so nothing else will free it or post its event. Without the post,
            // JoinBands would wait forever.
            jobs.DropJob(job);
            platform::PostEventSem(event);
            return {BandStop::NoThread, i};
        }
        StoreBandThread(bands, i, thread);
    }
    return {BandStop::None, bands.count};
}

void JoinBands(BandThreads& bands) {
    uintptr_t user = 0;
    platform::WaitMuxWaitSem(bands.waitAll, platform::SEM_INDEFINITE_WAIT, &user);
    CloseBandSemaphores(bands, bands.count);
    // Clears every slot, because count is already 0 once the semaphores are closed.
    for (int32_t i = 0; i < kMostBands; ++i) StoreBandThread(bands, i, 0);
}

}  // namespace canvas
