// Band threads: the band count of a processor setting, every band run once with the last on the
// calling thread, the band thread ids readable while they run, and the join after a hand-out that
// stopped early.
#include "canvas/band_threads.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>

namespace {

using canvas::BandStop;

TEST(BandThreads, CountBandsUsesThreadsOnlyAboveOneProcessor) {
    struct Case {
        int32_t processors;
        float zoom;
        int32_t rows, minimumRows;
        int32_t count, rowsPerBand;
    };
    const Case cases[] = {
        {1, 1.0f, 5, 8, 1, 5},     {0, 1.0f, 100, 8, 1, 100},     {1, 4.0f, 20, 8, 1, 20},
        {2, 1.0f, 15, 8, 1, 7},    {4, 1.0f, 121, 50, 2, 60},     {8, 3.0f, 1001, 50, 6, 166},
        {64, 1.0f, 512, 8, 64, 8}, {200, 1.0f, 6400, 8, 64, 100},
    };
    for (const Case& c : cases) {
        int32_t rowsPerBand = -1;
        EXPECT_EQ(canvas::CountBands(c.processors, c.zoom, c.rows, c.minimumRows, rowsPerBand), c.count)
            << c.processors << " processors, " << c.rows << " rows at zoom " << c.zoom;
        EXPECT_EQ(rowsPerBand, c.rowsPerBand) << c.processors << " processors, " << c.rows << " rows";
    }
}

constexpr int32_t kBands = 4;

// Jobs that note the thread each band ran on. A job for band failAt cannot be made. With
// holdBands, the bands on threads of their own wait until the last band has read their ids.
class NotingJobs final : public canvas::BandJobs {
  public:
    NotingJobs(canvas::BandThreads& bands, int32_t failAt, bool stopsOnAbort, bool holdBands)
        : BandJobs(Run, stopsOnAbort), bands_(bands), failAt_(failAt), holdBands_(holdBands) {}

    void* MakeJob(int32_t band, platform::HSEM done) override {
        if (band == failAt_) return nullptr;
        ++made;
        return new Job{this, band, done};
    }
    void DropJob(void* job) override { delete static_cast<Job*>(job); }

    std::array<std::atomic<platform::ThreadId>, kBands> ranOn{};
    std::array<platform::ThreadId, kBands> idsSeenByLastBand{};
    int32_t made = 0;

  private:
    struct Job {
        NotingJobs* owner;
        int32_t band;
        platform::HSEM done;
    };

    static void Run(void* argument) {
        auto* job = static_cast<Job*>(argument);
        NotingJobs& jobs = *job->owner;
        jobs.ranOn[job->band] = platform::QueryCurrentThreadId();
        if (job->band == kBands - 1) {
            jobs.ReadBandThreads();
        } else {
            while (jobs.holdBands_ && !jobs.released_) platform::YieldTimeSlice();
        }
        const platform::HSEM done = job->done;
        delete job;
        platform::PostEventSem(done);
    }

    // The bands before the last have started and wait: their ids are in the band threads.
    void ReadBandThreads() {
        for (int32_t i = 0; i < kBands - 1; ++i) {
            while (ranOn[i] == 0) platform::YieldTimeSlice();
            idsSeenByLastBand[i] = std::atomic_ref<platform::ThreadId>(bands_.threads[i]).load();
        }
        released_ = true;
    }

    canvas::BandThreads& bands_;
    const int32_t failAt_;
    const bool holdBands_;
    std::atomic<bool> released_{false};
};

TEST(BandThreads, EveryBandRunsOnceWithTheLastOnTheCallingThread) {
    canvas::BandThreads bands{};
    ASSERT_EQ(canvas::CreateBandSemaphores(bands, kBands), 0);
    NotingJobs jobs(bands, -1, true, true);
    const canvas::BandHandOut handOut = canvas::HandOutBands(bands, jobs);
    canvas::JoinBands(bands);
    EXPECT_EQ(handOut.stop, BandStop::None);
    EXPECT_EQ(handOut.next, kBands);
    EXPECT_EQ(jobs.ranOn[kBands - 1], platform::QueryCurrentThreadId());
    for (int32_t i = 0; i < kBands - 1; ++i) {
        EXPECT_NE(jobs.ranOn[i], platform::QueryCurrentThreadId()) << "band " << i;
        // The ids are there while the bands run, for pausing or stopping them.
        EXPECT_EQ(jobs.idsSeenByLastBand[i], jobs.ranOn[i]) << "band " << i;
    }
    EXPECT_EQ(bands.count, 0);
    EXPECT_EQ(bands.records, nullptr);
    for (platform::ThreadId thread : bands.threads) EXPECT_EQ(thread, 0);
}

TEST(BandThreads, AJobThatCannotBeMadeStopsTheHandOutAndTheJoinStillEnds) {
    canvas::BandThreads bands{};
    ASSERT_EQ(canvas::CreateBandSemaphores(bands, kBands), 0);
    NotingJobs jobs(bands, 2, true, false);
    const canvas::BandHandOut handOut = canvas::HandOutBands(bands, jobs);
    canvas::JoinBands(bands);
    EXPECT_EQ(handOut.stop, BandStop::NoJob);
    EXPECT_EQ(handOut.next, 2);
    EXPECT_EQ(jobs.made, 2);
    EXPECT_NE(jobs.ranOn[0], 0);
    EXPECT_NE(jobs.ranOn[1], 0);
    EXPECT_EQ(jobs.ranOn[2], 0);
    EXPECT_EQ(jobs.ranOn[3], 0);
    EXPECT_EQ(bands.count, 0);
}

// The fan-out runs on a thread of its own that was asked to abort before it hands out bands.
struct AbortedFanOut {
    bool stopsOnAbort;
    canvas::BandHandOut handOut{BandStop::None, -1};
    int32_t made = 0;
    std::atomic<bool> done{false};
};

void RunAbortedFanOut(void* argument) {
    auto* run = static_cast<AbortedFanOut*>(argument);
    platform::RequestThreadAbort(platform::QueryCurrentThreadId());
    canvas::BandThreads bands{};
    if (canvas::CreateBandSemaphores(bands, kBands) == 0) {
        NotingJobs jobs(bands, -1, run->stopsOnAbort, false);
        run->handOut = canvas::HandOutBands(bands, jobs);
        canvas::JoinBands(bands);
        run->made = jobs.made;
    }
    run->done = true;
}

TEST(BandThreads, AnAbortStopsTheHandOutOnlyOfJobsThatStopOnOne) {
    for (bool stopsOnAbort : {true, false}) {
        SCOPED_TRACE(stopsOnAbort ? "stops on abort" : "ignores abort");
        AbortedFanOut run{stopsOnAbort};
        platform::ThreadId thread = 0;
        ASSERT_EQ(platform::StartThread(&thread, RunAbortedFanOut, &run, platform::kProgramStack), 0);
        // A thread that has ended already is not found any more.
        const int ended = platform::WaitThreadEnd(thread, 20000);
        ASSERT_TRUE(ended == platform::NO_ERROR || ended == platform::ERROR_THREAD_NOT_FOUND) << ended;
        ASSERT_TRUE(run.done);
        EXPECT_EQ(run.handOut.stop, stopsOnAbort ? BandStop::Aborted : BandStop::None);
        EXPECT_EQ(run.handOut.next, stopsOnAbort ? 0 : kBands);
        EXPECT_EQ(run.made, stopsOnAbort ? 0 : kBands);
    }
}

}  // namespace
