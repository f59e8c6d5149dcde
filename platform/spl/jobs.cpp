// Jobs: the open items read into job settings, raw jobs by handle, and drawn pages.
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/shared_table.h"
#include "platform/spl/spooler.h"

namespace platform {

namespace spl {

namespace {

// The number after "KEY=" in text, clamped to low .. high; fallback when text does not hold one.
int32_t ReadParameter(const char* text, const char* key, int32_t low, int32_t high, int32_t fallback) {
    // The key is found anywhere in the text and its first occurrence counts. For copies "COP=250"
    // gives 99, "COP=0" gives 1, and "COP=x" gives the fallback.
    if (!text) return fallback;
    const char* found = std::strstr(text, key);
    if (!found) return fallback;
    char* end = nullptr;
    const long value = std::strtol(found + std::strlen(key), &end, 10);
    // strtol leaves end at its start when it finds no digits, which tells a missing number from a
    // real zero.
    if (end == found + std::strlen(key)) return fallback;
    return static_cast<int32_t>(std::clamp<long>(value, low, high));
}

}  // namespace

// count says how many leading items the caller supplied, so an item is read only when count covers
// its position: the job properties are the third, the queue-processor parameters the seventh, the
// spooler parameters the eighth.
JobSettings ReadJobSettings(const DEVOPENSTRUC& open, int32_t count) {
    JobSettings settings;
    if (count > 2) settings.options = JobOptionsOf(open.pdriv);
    if (count > 6) settings.copies = ReadParameter(open.pszQueueProcParams, "COP=", 1, 99, 1);
    if (count > 7) settings.priority = ReadParameter(open.pszSpoolerParams, "PRTY=", 1, 100, 50);
    return settings;
}

std::unique_ptr<JobSink> StartJob(const SpoolerConfiguration& configuration, const Queue& queue,
                                  const JobSettings& settings, const std::string& name, DocumentKind kind) {
    // Cleaning the name here covers both kinds of queue; a tab or line break would otherwise split
    // the folder queue's index line.
    const std::string cleanName = WithoutControlCharacters(name.c_str());
    if (queue.folder) return StartFolderJob(configuration, settings, cleanName, kind);
    return StartCupsJob(queue, settings, cleanName, kind);
}

}  // namespace spl

namespace {

// The state behind one handle. sink is set only while a document is open, and ended then bars a
// second one. Configuration and queue are fixed at open, so a later change of configuration does
// not move the job.
struct RawJob {
    std::mutex lock;  // serialises calls on one handle
    SpoolerConfiguration configuration;
    spl::Queue queue;
    spl::JobSettings settings;
    std::unique_ptr<spl::JobSink> sink;
    bool ended = false;
};

SharedTable<HSPL, RawJob>& RawJobs() {
    static SharedTable<HSPL, RawJob> table;
    return table;
}

// Starts at 1 because 0 is SplQmOpen's failure result. Only uniqueness matters, so relaxed
// ordering is enough.
HSPL NextSpoolHandle() {
    static std::atomic<HSPL> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

template <class F>
bool WithRawJob(HSPL spool, F&& f) {
    // The shared pointer keeps the job alive if another thread closes the handle meanwhile. It is
    // declared before the guard, so the mutex is unlocked before the job can be destroyed.
    std::shared_ptr<RawJob> job = RawJobs().Find(spool);
    if (!job) return false;
    std::lock_guard hold(job->lock);
    return f(*job);
}

// The caller holds job.lock. The document counts as ended even when Finish fails, so a failed job
// cannot be finished again or restarted on the same handle.
bool EndDocument(RawJob& job) {
    if (!job.sink) return false;
    const bool finished = job.sink->Finish();
    job.sink.reset();
    job.ended = true;
    return finished;
}

}  // namespace

HSPL SplQmOpen(const char* token, int32_t count, const DEVOPENSTRUC* data) {
    // At least four items are needed because the data type, read next, is the fourth.
    if (!token || std::strcmp(token, "*") != 0 || !data || count < 4 || count > 8) return 0;
    if (!data->pszDataType || std::strcmp(data->pszDataType, "PM_Q_RAW") != 0) return 0;
    auto job = std::make_shared<RawJob>();
    job->configuration = spl::CurrentConfiguration();
    if (!spl::FindQueue(job->configuration, data->pszLogAddress, &job->queue)) return 0;
    job->settings = spl::ReadJobSettings(*data, count);
    const HSPL handle = NextSpoolHandle();
    // The job enters the table only once it is filled in, so no other call can find it half
    // prepared.
    RawJobs().Add(handle, std::move(job));
    return handle;
}

bool SplQmStartDoc(HSPL spool, const char* documentName) {
    return WithRawJob(spool, [&](RawJob& job) {
        // A start that fails leaves both sink and ended unset, so the caller may try again.
        if (job.sink || job.ended) return false;
        job.sink = spl::StartJob(job.configuration, job.queue, job.settings, documentName ? documentName : "",
                                 spl::DocumentKind::PostScript);
        return job.sink != nullptr;
    });
}

bool SplQmWrite(HSPL spool, int32_t length, const void* data) {
    return WithRawJob(spool, [&](RawJob& job) {
        // A negative length must be refused before the cast, which would turn it into a huge size.
        // Null data is accepted with length 0.
        if (!job.sink || length < 0 || (!data && length > 0)) return false;
        return job.sink->Write(data, static_cast<size_t>(length));
    });
}

bool SplQmEndDoc(HSPL spool) {
    return WithRawJob(spool, [](RawJob& job) { return EndDocument(job); });
}

bool SplQmAbort(HSPL spool) {
    std::shared_ptr<RawJob> job = RawJobs().Take(spool);
    if (!job) return false;
    // Waits for a call already working on this job, so the sink is not aborted in the middle of a
    // write.
    std::lock_guard hold(job->lock);
    if (job->sink) job->sink->Abort();
    job->sink.reset();
    return true;
}

bool SplQmClose(HSPL spool) {
    std::shared_ptr<RawJob> job = RawJobs().Take(spool);
    if (!job) return false;
    std::lock_guard hold(job->lock);
    // Closing without an open document succeeds; otherwise the result tells whether the pending
    // document was finished.
    return !job->sink || EndDocument(*job);
}

bool SpoolPageDocument(const DEVOPENSTRUC& open, const char* documentName, const PageRaster& page) {
    if (!page.bits || page.width <= 0 || page.height <= 0) return false;
    const SpoolerConfiguration configuration = spl::CurrentConfiguration();
    spl::Queue queue;
    if (!spl::FindQueue(configuration, open.pszLogAddress, &queue)) return false;
    std::unique_ptr<spl::JobSink> sink =
        spl::StartJob(configuration, queue, spl::ReadJobSettings(open, 8), documentName ? documentName : "",
                      spl::DocumentKind::Raster);
    if (!sink) return false;
    if (!spl::WritePageDocument(*sink, page)) {
        // Part of the page may already be in the sink, so the job is cancelled rather than
        // finished.
        sink->Abort();
        return false;
    }
    return sink->Finish();
}

}  // namespace platform
