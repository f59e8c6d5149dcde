// Processor bands: the change area split over several threads, each band on its own copies.
#include "canvas/processor_bands.h"

#include <algorithm>

#include "canvas/operation_snapshot.h"
#include "engine/image_list.h"
#include "engine/memory.h"
#include "engine/row_access.h"

namespace canvas {

namespace {

// The height of a worker's own decode buffer, in rows of bytesPerRow bytes.
constexpr int32_t kDecodeRows = 6;

template <typename T>
T* AllocateRecord() {
    return static_cast<T*>(engine::AllocateZeroedMemory(sizeof(T)));
}

// Bands never share a row pair: band 0 starts at the area's top, every later band at an even row.
struct BandLayout {
    int32_t count;
    int32_t rowsPerBand;  // even
    int32_t first;
    int32_t last;
    // An odd first row gives band 0 one extra row, so that the next band begins on an even one.
    // With first 3 and rowsPerBand 8, FirstEnd is 3 + 8 - 1 + 1 = 11, so band 0 is rows 3 to 11,
    // band 1 starts at 12 and band 2 at 20. With first 4 the end is 11 as well.
    int32_t Start(int32_t band) const {
        return band == 0 ? first : FirstEnd() + 1 + (band - 1) * rowsPerBand;
    }
    int32_t End(int32_t band) const { return band == count - 1 ? last : Start(band + 1) - 1; }
    int32_t FirstEnd() const { return first + rowsPerBand - 1 + (first & 1); }
};

// An odd band height is raised to the next even one, and the area is cut at the image's last row.
// For rows 0 to 17 in 6 bands of 3, the height becomes 4 and the starts are 0, 4, 8, 12, 16 and
// 20. Row 20 lies past 17, so 5 bands remain and the last holds rows 16 and 17.
BandLayout LayOutBands(int32_t count, int32_t rowsPerBand, const ChangeArea& area, int32_t height) {
    BandLayout layout{count, rowsPerBand + (rowsPerBand & 1), area.top, std::min(area.bottom, height - 1)};
    // Rounding the band height up can leave the last bands without rows.
    while (layout.count > 1 && layout.Start(layout.count - 1) > layout.last) --layout.count;
    return layout;
}

// Frees only the four records. A context made for the block has to be released before this,
// because it is reached through the block. After a failed allocation in MakeJob some of the
// pointers are null.
void FreeBandCopies(shell::OperationParameterBlock* block, CanvasRecord* canvas, ChangeArea* area,
                    BandJob* job) {
    engine::FreeMemory(&block);
    engine::FreeMemory(&canvas);
    engine::FreeMemory(&area);
    engine::FreeMemory(&job);
}

// The band's own snapshot and image state; 0 or -2 (the snapshot's own failure was shown).
int PrepareBandContext(shell::OperationParameterBlock* block, CanvasRecord* operationCanvas,
                       CanvasRecord* bandCanvas, const shell::OperationParameterBlock* operationBlock) {
    if (PrepareOperationSnapshot(block, operationCanvas, bandCanvas) != 0) return engine::kOutOfMemory;
    engine::EngineContext* context = block->engineContext;
    // The band's context takes over the neighborhood source of the operation's own context, so all
    // bands read their neighbors from the same source.
    context->neighborhoodSource = operationBlock->engineContext->neighborhoodSource;
    engine::EngineImage* image = context->currentImage;
    // A snapshot taken for one processor already gave the context its own image state; a band
    // context whose image is compressed always owns its state.
    if (image != nullptr && image->compressed == 1 && block->settings.numberOfProcessors != 1) {
        CopyImageStateToWorker(context, nullptr);
    }
    // The private context is destroyed here because MakeJob, on a failure, frees just the four
    // records.
    if (context->currentImage == nullptr) {
        DestroyPrivateContext(block);
        return engine::kOutOfMemory;
    }
    return engine::kOk;
}

// The order matters: the row cache is flushed while its buffers still exist, then the image state
// is freed, and the context goes last because both earlier steps work through it.
void ReleaseBandContext(shell::OperationParameterBlock* block) {
    engine::EngineContext* context = block->engineContext;
    if (context->currentImage->compressed == 1) {
        engine::FlushRowCache(context);
        FreeWorkerImageState(context);
    }
    DestroyPrivateContext(block);
}

struct BandRun {
    shell::OperationParameterBlock* block;
    CanvasRecord* canvas;
    const ChangeArea* area;
    uint8_t filled;
    BandRowWork work;
};

// The bands of one composite: each band's job gets its own copies of the block, the canvas
// record and the change area, its own snapshot and its band's rows.
class OperationBandJobs final : public BandJobs {
  public:
    OperationBandJobs(const BandRun& run, const BandLayout& layout)
        : BandJobs(RunOperationBandThread, true), run_(run), layout_(layout) {}

    // Builds all that one band needs, or frees what it got and returns null. A finished job
    // belongs to whoever runs it: RunOperationBandThread frees it at its end, and DropJob does so
    // for a job that is not run.
    void* MakeJob(int32_t i, platform::HSEM done) override {
        auto* block = AllocateRecord<shell::OperationParameterBlock>();
        auto* canvas = AllocateRecord<CanvasRecord>();
        auto* area = AllocateRecord<ChangeArea>();
        auto* job = AllocateRecord<BandJob>();
        if (block == nullptr || canvas == nullptr || area == nullptr || job == nullptr ||
            PrepareBandContext(block, run_.canvas, canvas, run_.block) != 0) {
            FreeBandCopies(block, canvas, area, job);
            return nullptr;
        }
        *area = *run_.area;
        area->top = std::min(layout_.Start(i), layout_.last);
        area->bottom = layout_.End(i);
        // Only the middle band reports progress: band 2 of 4, and also band 2 of 5.
        const auto progress = static_cast<uint8_t>(i == layout_.count / 2 ? 1 : 0);
        *job = BandJob{block, canvas, area, run_.filled, done, progress, run_.work};
        return job;
    }

    // Takes the same release steps as the end of RunOperationBandThread, but runs no rows and
    // posts no semaphore.
    void DropJob(void* argument) override {
        auto* job = static_cast<BandJob*>(argument);
        ReleaseBandContext(job->block);
        FreeBandCopies(job->block, job->canvas, job->area, job);
    }

  private:
    const BandRun run_;
    const BandLayout layout_;
};

// The answer of a composite whose band handing stopped early.
int StopCode(BandStop stop) {
    switch (stop) {
        case BandStop::NoJob:
            return engine::kOutOfMemory;
        case BandStop::NoThread:
            return kBandSystemResources;
        default:
            return engine::kOk;
    }
}

}  // namespace

// The abort check comes before each row, so a row that has begun is finished. An area whose top
// lies below its bottom row does no work and counts as completed.
bool RunRows(shell::OperationParameterBlock* block, CanvasRecord* canvas, const ChangeArea& area,
             uint8_t filled, uint8_t progress, BandRowWork work) {
    for (int32_t row = area.top; row <= area.bottom; ++row) {
        if (platform::CheckThreadControl()) return false;
        work(block, canvas, area, row, filled, progress);
    }
    return true;
}

int SplitIntoBands(shell::OperationParameterBlock* privateBlock, CanvasRecord* privateCanvas,
                   const ChangeArea& area, uint8_t filled, BandRowWork work, OperationBands* bands) {
    int32_t rowsPerBand = 0;
    const int32_t count = CountBands(privateBlock->settings.numberOfProcessors, privateCanvas->zoom,
                                     area.bottom - area.top + 1, kMinimumOperationBandRows, rowsPerBand);
    const BandLayout layout = LayOutBands(count, rowsPerBand, area, privateCanvas->height);
    // With a single band, or with filled 0, the calling thread does all rows on the operation's
    // private block, and no semaphores or copies are made.
    if (layout.count == 1 || filled == 0) {
        RunRows(privateBlock, privateCanvas, area, filled, 1, work);
        return engine::kOk;
    }
    int rc = CreateBandSemaphores(*bands, layout.count);
    // Without semaphores no band can be waited for, so the whole area is done here. The error code
    // is still returned, although the rows were worked on.
    if (rc != engine::kOk) {
        RunRows(privateBlock, privateCanvas, area, filled, 1, work);
        return rc;
    }
    OperationBandJobs jobs(BandRun{privateBlock, privateCanvas, &area, filled, work}, layout);
    const BandHandOut handOut = HandOutBands(*bands, jobs);
    rc = StopCode(handOut.stop);
    if (rc != engine::kOk) {
        // The bands before handOut.next have been handed out, so the calling thread takes every
        // row from that band's start to the area's bottom. If band 2 of 4 could not be started and
        // its start is row 20, rows 20 and up are done here while bands 0 and 1 do theirs.
        ChangeArea rest = area;
        rest.top = layout.Start(handOut.next);
        RunRows(privateBlock, privateCanvas, rest, filled, 1, work);
    }
    // The join is needed after a failure too, since bands handed out earlier may still be working
    // on the image.
    JoinBands(*bands);
    return rc;
}

// An abort in RunRows leads to the same cleanup as a full run. The semaphore handle is copied out
// because the job is freed before the post, and the post comes last so that a thread it wakes
// finds the band's context and copies already released.
void RunOperationBandThread(void* argument) {
    auto* job = static_cast<BandJob*>(argument);
    RunRows(job->block, job->canvas, *job->area, job->filled, job->progress, job->work);
    ReleaseBandContext(job->block);
    const platform::HSEM event = job->event;
    FreeBandCopies(job->block, job->canvas, job->area, job);
    platform::PostEventSem(event);
}

// The second argument is not used. The image to copy is the one the worker's context points to, so
// that has to be the shared image at the time of the call.
int CopyImageStateToWorker(engine::EngineContext* worker, const engine::EngineContext* /*main*/) {
    return CopyImageStateWithSlots(worker, worker->currentImage->slots);
}

// Copies the shared image record, then replaces the parts a worker must own. The pointers are
// cleared straight after the copy because the failure path frees every one of them: a pointer left
// from the copy would free memory of the shared image.
int CopyImageStateWithSlots(engine::EngineContext* worker, uint8_t slots) {
    const engine::EngineImage* shared = worker->currentImage;
    auto* image = AllocateRecord<engine::EngineImage>();
    if (image == nullptr) return engine::kOutOfMemory;
    *image = *shared;
    image->slots = std::max<uint8_t>(slots, 1);
    image->next = nullptr;
    image->rowTable = image->secondRowTable = nullptr;
    image->pixels = image->undoCopy = image->decodeBuffer = nullptr;
    image->cacheTags = image->secondCacheTags = nullptr;
    image->cacheCursor = image->secondCacheCursor = image->decodeCursor = 0;
    worker->currentImage = image;
    // A shared image without row cache tags gets no buffers, and the worker's record is complete
    // at this point.
    if (shared->cacheTags == nullptr) return engine::kOk;

    // Each slot holds a pair of rows. With 4 slots and 300 bytes per row there are 8 rows, so
    // pixels and undoCopy take 2400 bytes each.
    const size_t rows = 2 * static_cast<size_t>(image->slots);
    const size_t cacheBytes = rows * static_cast<size_t>(image->bytesPerRow);
    image->rowTable = static_cast<uint8_t**>(engine::AllocateMemory(rows * sizeof(uint8_t*)));
    image->secondRowTable = static_cast<uint8_t**>(engine::AllocateMemory(rows * sizeof(uint8_t*)));
    image->pixels = static_cast<uint8_t*>(engine::AllocateMemory(cacheBytes));
    image->undoCopy = static_cast<uint8_t*>(engine::AllocateMemory(cacheBytes));
    const bool decodes = shared->decodeBuffer != nullptr;
    if (decodes) {
        image->decodeBuffer = static_cast<uint8_t*>(engine::AllocateMemory(kDecodeRows * image->bytesPerRow));
    }
    // The decode buffer counts as missing only if the shared image has one. After this failure the
    // context's current image is null, which PrepareBandContext reports as out of memory.
    if (image->rowTable == nullptr || image->secondRowTable == nullptr || image->pixels == nullptr ||
        image->undoCopy == nullptr || (decodes && image->decodeBuffer == nullptr) ||
        engine::CreateRowCacheTables(worker) != engine::kOk) {
        FreeWorkerImageState(worker);
        worker->currentImage = nullptr;
        return engine::kOutOfMemory;
    }
    engine::FillRowTable(worker, image->pixels);
    engine::FillBackupRowTable(worker, image->undoCopy);
    // The tags were copied from the shared record and describe its decode buffer. They are set to
    // -1 because nothing has been decoded into the new buffer yet.
    for (int32_t& tag : image->decodeTags) tag = -1;
    return engine::kOk;
}

// The image record itself is freed as well, so the context must point to a worker's own copy and
// not to the shared image. A context without an image is left alone.
void FreeWorkerImageState(engine::EngineContext* worker) {
    engine::EngineImage* image = worker->currentImage;
    if (image == nullptr) return;
    engine::FreeMemory(&image->rowTable);
    engine::FreeMemory(&image->secondRowTable);
    engine::FreeMemory(&image->pixels);
    engine::FreeMemory(&image->undoCopy);
    engine::FreeMemory(&image->decodeBuffer);
    engine::FreeMemory(&image->cacheTags);
    engine::FreeMemory(&image->secondCacheTags);
    engine::FreeMemory(&worker->currentImage);
}

}  // namespace canvas
