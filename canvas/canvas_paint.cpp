#include "canvas/canvas_paint.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "canvas/band_threads.h"
#include "canvas/display_tables.h"
#include "canvas/window_routines.h"
#include "engine/palette_indexes.h"
#include "engine/row_codec.h"
#include "platform/win/frames.h"
#include "shell/thread_wrappers.h"

namespace canvas {

namespace {

using platform::RECTL;

constexpr int32_t kOutOfMemory = -2;
constexpr int32_t kSemaphoresFailed = -13;
constexpr int32_t kPaletteColors = 256;  // the palette read from the strip

int32_t Truncate(float value) {
    return static_cast<int32_t>(value);
}

// A compressed paint's buffer: the two decoded rows of a pair, then its own display row.
constexpr int32_t kJobBufferRows = 3;

// The lossy decoder writes one pixel more than an odd width, so each buffer row has room for it.
int32_t BufferRowBytes(const CanvasRecord& canvas) {
    return canvas.rowBytes + 3;
}

// A compressed paint's buffer for the canvas; null without memory.
uint8_t* NewJobBuffer(const CanvasRecord& canvas) {
    return new (std::nothrow) uint8_t[static_cast<size_t>(BufferRowBytes(canvas)) * kJobBufferRows];
}

// The job's decoded rows and display row in its buffer.
void UseJobBuffer(PaintJob& job, uint8_t* buffer) {
    job.rowBuffer = buffer;
    job.displayRow = buffer + static_cast<size_t>(BufferRowBytes(*job.canvas)) * 2;
}

// Bits of one 24-bit strip row; the strip bitmap's own width governs the transfer.
void WriteStripRow(CanvasRecord& canvas, int32_t stripRow, const uint8_t* displayRow) {
    platform::BITMAPINFOHEADER2 info{};
    info.cbFix = platform::kShortBitmapHeader;
    info.cx = static_cast<uint32_t>(canvas.width);
    info.cy = 1;
    info.cPlanes = 1;
    info.cBitCount = 24;
    shell::SetBitmapBitsWithRetry(canvas.stripPS, stripRow, 1, displayRow, &info);
}

// The nearest-colour cache of a paint of a canvas with its own display palette (colorReduction cells,
// at least 4,096, all empty); null for the other canvases, or without memory (24 bits then).
std::unique_ptr<uint8_t[]> NewColorCache(const CanvasRecord& canvas) {
    if (LoadPaletteSetting(canvas.customPalette) == 0) return nullptr;
    const size_t cells = static_cast<size_t>(std::max(canvas.colorReduction, engine::kPaletteCacheCells));
    std::unique_ptr<uint8_t[]> cache(new (std::nothrow) uint8_t[cells]);
    if (cache) std::memset(cache.get(), engine::kEmptyPaletteCacheCell, cells);
    return cache;
}

bool IsBandJob(const PaintJob& job) {
    return job.bandSemaphore != 0;
}

// The image row to show: a plain canvas's own row, or the decoded row of a compressed one (its pair
// decoded unless the job holds it already).
const uint8_t* SourceRow(PaintJob& job, int32_t imageRow) {
    CanvasRecord& canvas = *job.canvas;
    if (canvas.compressedRows == nullptr) {
        return canvas.pixelRows + static_cast<size_t>(imageRow) * canvas.rowBytes;
    }
    const int32_t pair = imageRow / 2;
    const int32_t stride = BufferRowBytes(canvas);
    if (pair != job.currentPair) {
        engine::DecodeRowPair(job.rowBuffer, job.rowBuffer + stride, canvas.width,
                              canvas.compressedRows[pair], canvas.compressionTechnique);
        job.currentPair = pair;
    }
    return job.rowBuffer + (imageRow % 2) * stride;
}

// Maps the columns the copy shows through the display tables, into the job's own display row when
// it has one, and writes the strip row; a band takes stripMutex for the write, and the copy to the
// window releases it.
void RenderRow(PaintJob& job, int32_t imageRow, int32_t stripRow) {
    CanvasRecord& canvas = *job.canvas;
    const uint8_t* source = SourceRow(job, imageRow);
    uint8_t* display = job.displayRow != nullptr ? job.displayRow : canvas.displayRow;
    const size_t offset = static_cast<size_t>(job.firstColumn) * 3;
    ApplyDisplayTables(canvas.displayTableRed, canvas.displayTableGreen, canvas.displayTableBlue,
                       source + offset, job.lastColumn - job.firstColumn, display + offset);
    if (IsBandJob(job)) {
        platform::RequestMutexSem(canvas.stripMutex, platform::SEM_INDEFINITE_WAIT);
    }
    if (job.colorCache != nullptr && LoadPaletteSetting(canvas.customPalette) != 0 &&
        RenderPaletteRow(canvas, stripRow, display, job.colorCache, job.firstColumn, job.lastColumn) == 0) {
        return;
    }
    WriteStripRow(canvas, stripRow, display);
}

// Only the strip columns a copy shows need the display tables.
void SetShownColumns(PaintJob& job, const RECTL& columns) {
    const int32_t width = job.canvas->width;
    job.firstColumn = std::clamp(columns.xLeft, 0, width);
    job.lastColumn = std::clamp(columns.xRight + 1, job.firstColumn, width);
}

// Stretches strip columns and rows [source) onto the window rectangle [target) of the client, and
// ends the row's hold on the strip when the job is a band.
void CopyStripToWindow(PaintJob& job, const RECTL& source, const RECTL& target) {
    CanvasRecord& canvas = *job.canvas;
    const platform::POINTL points[4] = {{target.xLeft, target.yBottom},
                                        {target.xRight, target.yTop},
                                        {source.xLeft, source.yBottom},
                                        {source.xRight, source.yTop}};
    shell::BitBltWithRetry(canvas.clientPS, canvas.stripPS, 4, points, platform::ROP_SRCCOPY,
                           platform::BBO_IGNORE);
    if (IsBandJob(job)) {
        platform::ReleaseMutexSem(canvas.stripMutex);
    }
}

// The whole image squeezed into the rectangle of a minimised frame, one window row at a time.
void PaintSqueezedRows(PaintJob& job) {
    const CanvasRecord& canvas = *job.canvas;
    const RECTL& rect = job.rect;
    const int32_t rows = rect.yTop - rect.yBottom;
    if (rows == 0) {
        return;
    }
    const float scale = static_cast<float>(canvas.height) / static_cast<float>(rows);
    SetShownColumns(job, {0, 0, canvas.width, 1});
    for (int32_t i = 0; i < rows; ++i) {
        RenderRow(job, Truncate(static_cast<float>(i) * scale), 0);
        CopyStripToWindow(job, {0, 0, canvas.width, 1}, {rect.xLeft, i, rect.xRight, i + 1});
    }
}

// Where a paint starts: its rectangle on the zoom grid and the image rows it needs.
struct RowPlan {
    RECTL rect;
    int32_t rowCount;
    int32_t firstRow;
    float reduction;
    float pixelsPerRow;
};

RowPlan PlanRows(const CanvasRecord& canvas, const RECTL& requested) {
    RowPlan plan{requested, 0, 0, 0.0f, 0.0f};
    AlignRectToZoomGrid(canvas.zoom, plan.rect);
    plan.rowCount = CountImageRowsInRect(canvas.zoom, plan.rect);
    plan.firstRow = MapWindowYToImageRow(canvas.zoom, LoadViewOrigin(canvas.viewOriginY), plan.rect.yBottom);
    plan.reduction = GetZoomReduction(canvas.zoom);
    plan.pixelsPerRow = GetWindowPixelsPerImageRow(canvas.zoom, plan.rect, plan.rowCount);
    return plan;
}

int32_t ImageRowAt(const CanvasRecord& canvas, const RowPlan& plan, int32_t offset) {
    const int32_t row =
        Truncate(static_cast<float>(offset) / plan.reduction + static_cast<float>(plan.firstRow));
    if (row > canvas.height - 1) {
        return canvas.height - 1;
    }
    return row < 0 ? 0 : row;
}

// The window rows that strip rows [from, to) of the paint cover; the last band reaches the top.
RECTL WindowBand(const RowPlan& plan, int32_t from, int32_t to) {
    const auto bottom = static_cast<float>(plan.rect.yBottom);
    return {plan.rect.xLeft, Truncate(static_cast<float>(from) * plan.pixelsPerRow + bottom),
            plan.rect.xRight, Truncate(static_cast<float>(to) * plan.pixelsPerRow + bottom)};
}

RECTL StripColumns(const CanvasRecord& canvas, const RECTL& rect, int32_t stripRows) {
    const float originX = LoadViewOrigin(canvas.viewOriginX);
    return {Truncate(static_cast<float>(rect.xLeft) / canvas.zoom + originX), 0,
            Truncate(static_cast<float>(rect.xRight) / canvas.zoom + originX), stripRows};
}

void RaiseToTop(RECTL& band, const RowPlan& plan) {
    if (band.yTop < plan.rect.yTop) {
        band.yTop = plan.rect.yTop;
    }
}

void PaintCompressedRows(PaintJob& job) {
    const CanvasRecord& canvas = *job.canvas;
    const RowPlan plan = PlanRows(canvas, job.rect);
    SetShownColumns(job, StripColumns(canvas, plan.rect, 1));
    for (int32_t s = 0; s < plan.rowCount; ++s) {
        RenderRow(job, ImageRowAt(canvas, plan, s), 0);
        RECTL band = WindowBand(plan, s, s + 1);
        if (s + 1 == plan.rowCount) {
            RaiseToTop(band, plan);
        }
        CopyStripToWindow(job, StripColumns(canvas, plan.rect, 1), band);
    }
}

void FreeBandJob(PaintJob* job) {
    delete[] job->rowBuffer;
    delete job;
}

PaintJob* NewBandJob(CanvasRecord& canvas, const RECTL& rect, platform::HSEM semaphore, uint8_t* cache) {
    auto* job = new (std::nothrow) PaintJob{&canvas, rect, semaphore, nullptr, nullptr, -1, 0, 0, cache};
    if (job == nullptr) {
        return nullptr;
    }
    uint8_t* buffer = NewJobBuffer(canvas);
    if (buffer == nullptr) {
        delete job;
        return nullptr;
    }
    UseJobBuffer(*job, buffer);
    return job;
}

// The bands of one paint: band i covers rowsPerBand window rows from the bottom of the rectangle,
// its top at most the rectangle's, and the last band reaches the rectangle's top.
class PaintBandJobs final : public BandJobs {
  public:
    PaintBandJobs(CanvasRecord& canvas, const RECTL& rect, int32_t rowsPerBand, int32_t count, uint8_t* cache)
        : BandJobs(PaintRowBandThread, false),
          canvas_(canvas),
          rect_(rect),
          rowsPerBand_(rowsPerBand),
          count_(count),
          cache_(cache) {}

    void* MakeJob(int32_t i, platform::HSEM done) override {
        RECTL band{rect_.xLeft, rect_.yBottom + i * rowsPerBand_, rect_.xRight,
                   rect_.yBottom + (i + 1) * rowsPerBand_};
        if (band.yTop > rect_.yTop || i == count_ - 1) {
            band.yTop = rect_.yTop;
        }
        return NewBandJob(canvas_, band, done, cache_);
    }

    void DropJob(void* job) override { FreeBandJob(static_cast<PaintJob*>(job)); }

  private:
    CanvasRecord& canvas_;
    const RECTL rect_;
    const int32_t rowsPerBand_;
    const int32_t count_;
    uint8_t* const cache_;  // shared by the bands: a cell only ever goes from empty to its index
};

}  // namespace

void AlignRectToZoomGrid(float zoom, RECTL& rect) {
    if (zoom <= 1.0f) {
        return;
    }
    const int32_t z = Truncate(zoom);
    auto down = [z](int32_t v) { return v - ((v % z) + z) % z; };
    auto up = [z](int32_t v) { return v + (z - ((v % z) + z) % z) % z; };
    rect.yBottom = down(rect.yBottom);
    rect.xLeft = down(rect.xLeft);
    rect.yTop = up(rect.yTop);
    rect.xRight = up(rect.xRight);
}

int32_t CountImageRowsInRect(float zoom, const RECTL& rect) {
    const int32_t rows = rect.yTop - rect.yBottom;
    return zoom > 1.0f ? Truncate(static_cast<float>(rows) / zoom) : rows;
}

int32_t MapWindowYToImageRow(float zoom, float viewOriginY, int32_t bottom) {
    return Truncate(static_cast<float>(Truncate(static_cast<float>(bottom) / zoom)) + viewOriginY);
}

float GetZoomReduction(float zoom) {
    return zoom >= 1.0f ? 1.0f : zoom;
}

float GetWindowPixelsPerImageRow(float zoom, const RECTL& rect, int32_t rowCount) {
    if (zoom > 1.0f && rowCount != 0) {
        return static_cast<float>(rect.yTop - rect.yBottom) / static_cast<float>(rowCount);
    }
    return 1.0f;
}

void PaintPlainRows(PaintJob& job) {
    if (IsFrameMinimised(job.canvas->frameWindow)) {
        PaintSqueezedRows(job);
        return;
    }
    const CanvasRecord& canvas = *job.canvas;
    const RowPlan plan = PlanRows(canvas, job.rect);
    SetShownColumns(job, StripColumns(canvas, plan.rect, 1));
    const int32_t n = plan.rowCount;
    int32_t s = 0;
    while (s <= n) {
        int32_t j = 0;
        for (;;) {
            RenderRow(job, ImageRowAt(canvas, plan, j + s), j);
            if (j + s == n || ++j == kPlainStripRows) {
                break;
            }
        }
        const bool last = j + s == n;
        RECTL band = WindowBand(plan, s, j + s);
        if (last) {
            RaiseToTop(band, plan);
        }
        CopyStripToWindow(job, StripColumns(canvas, plan.rect, j), band);
        s = last ? n + 1 : s + j;
    }
}

void PaintRowBandThread(void* argument) {
    auto* job = static_cast<PaintJob*>(argument);
    if (IsFrameMinimised(job->canvas->frameWindow)) {
        PaintSqueezedRows(*job);
    } else {
        PaintCompressedRows(*job);
    }
    // A band's job is its own: it frees itself and tells the painter that waits on the bands.
    if (IsBandJob(*job)) {
        const platform::HSEM done = job->bandSemaphore;
        FreeBandJob(job);
        platform::PostEventSem(done);
    }
}

int32_t PaintCanvasRect(CanvasRecord& canvas, const RECTL& rect) {
    const std::unique_ptr<uint8_t[]> cache = NewColorCache(canvas);
    PaintJob job{&canvas, rect, 0, nullptr, nullptr, -1, 0, 0, cache.get()};
    if (canvas.compressedRows == nullptr) {
        PaintPlainRows(job);
        return 0;
    }
    const std::unique_ptr<uint8_t[]> buffer(NewJobBuffer(canvas));
    if (!buffer) {
        return kOutOfMemory;
    }
    UseJobBuffer(job, buffer.get());
    PaintRowBandThread(&job);
    return 0;
}

int32_t RenderPaletteRow(CanvasRecord& canvas, int32_t stripRow, const uint8_t* displayRow, uint8_t* cache,
                         int32_t first, int32_t last) {
    const platform::HPAL palette = platform::QueryPalette(canvas.stripPS);
    if (palette == 0 || palette == platform::HPAL_ERROR) return kOutOfMemory;
    platform::RGBColor colors[kPaletteColors] = {};
    platform::QueryPaletteInfo(palette, 0, kPaletteColors, colors);
    const size_t headerBytes = platform::kShortBitmapHeader + sizeof(platform::RGB2) * kPaletteColors;
    const std::unique_ptr<uint8_t[]> header(new (std::nothrow) uint8_t[headerBytes]());
    const std::unique_ptr<uint8_t[]> indices(new (std::nothrow)
                                                 uint8_t[2 * static_cast<size_t>(canvas.width) + 8]());
    if (!header || !indices) return kOutOfMemory;
    auto* info = reinterpret_cast<platform::BITMAPINFOHEADER2*>(header.get());
    info->cbFix = platform::kShortBitmapHeader;
    info->cx = static_cast<uint32_t>(canvas.width);
    info->cy = 1;
    info->cPlanes = 1;
    info->cBitCount = 8;
    auto* table = reinterpret_cast<platform::RGB2*>(header.get() + platform::kShortBitmapHeader);
    uint8_t shifted[4 * kPaletteColors] = {};
    for (int32_t i = 0; i < kPaletteColors; ++i) {
        const platform::RGBColor c = colors[i];
        table[i] = {static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c >> 16), 0};
        shifted[4 * i] = static_cast<uint8_t>((c & 0xFF) >> 4);
        shifted[4 * i + 1] = static_cast<uint8_t>((c >> 8 & 0xFF) >> 4);
        shifted[4 * i + 2] = static_cast<uint8_t>((c >> 16 & 0xFF) >> 4);
    }
    engine::MapRowToPaletteIndexes(displayRow, indices.get(), shifted, first, last - first, cache, stripRow,
                                   LoadPaletteSetting(canvas.dither) != 0);
    shell::SetBitmapBitsWithRetry(canvas.stripPS, stripRow, 1, indices.get(), info);
    return 0;
}

int32_t PaintCanvasBands(CanvasRecord& canvas, const RECTL& rect, int32_t processors) {
    int32_t rowsPerBand = 0;
    const int32_t count =
        CountBands(processors, canvas.zoom, rect.yTop - rect.yBottom + 1, kMinimumBandRows, rowsPerBand);
    if (count == 1) {
        PaintCanvasRect(canvas, rect);
        return 0;
    }
    BandThreads bands{};
    if (CreateBandSemaphores(bands, count) != 0) {
        return kSemaphoresFailed;
    }
    const std::unique_ptr<uint8_t[]> cache = NewColorCache(canvas);
    PaintBandJobs jobs(canvas, rect, rowsPerBand, count, cache.get());
    const BandHandOut handOut = HandOutBands(bands, jobs);
    JoinBands(bands);
    return handOut.stop == BandStop::None ? 0 : kOutOfMemory;
}

}  // namespace canvas
