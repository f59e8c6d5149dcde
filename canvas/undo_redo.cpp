/*
 * Keeps a linked list of undo records for each canvas, each holding the image under a rectangle as
 * it was before an operation. SaveUndoBeforeOperation appends a record and fills it, with plain
 * rows of 3 bytes a pixel or, on a compressed canvas, with copies of whole row pairs. The newest
 * record is at the tail with level 1; the oldest is at the head with the highest level. Undo and
 * redo are the same step: an exchange swaps record and canvas, so a second exchange restores the
 * first state. A Free Draw record can grow while its stroke does, through CommitUndoRows.
 */
#include "canvas/undo_redo.h"

#include <utility>

#include "canvas/canvas_undo_copy.h"
#include "canvas/stroke_row_cache.h"
#include "engine/engine.h"
#include "engine/memory.h"
#include "platform/sys/sys.h"
#include "shell/error_reporter.h"
#include "shell/parameter_block.h"

namespace canvas {
namespace {

// Null selects the engine's zeroing allocator.
UndoAllocator g_allocator = nullptr;

void* AllocateUndo(size_t bytes) {
    return g_allocator ? g_allocator(bytes) : engine::AllocateZeroedMemory(bytes);
}

// The row number is widened before the multiplication, so the offset of a late row in a large
// image does not overflow 32 bits.
uint8_t* CanvasRow(const CanvasRecord* canvas, int32_t y) {
    return canvas->pixelRows + static_cast<size_t>(y) * canvas->rowBytes;
}

// Both edges belong to the rectangle: x0 = 10 and x1 = 19 are ten pixels, 30 bytes.
size_t RectRowBytes(const UndoRecord* record) {
    return static_cast<size_t>(record->x1 - record->x0 + 1) * 3;
}

// Counts the row pairs the rectangle touches, where pair n holds rows 2n and 2n + 1. Rows 3 to 6
// give 6/2 - 3/2 + 1 = 3 pairs, covering rows 2 to 7.
int32_t PairCopyCount(const UndoRecord* record) {
    return record->y1 / 2 - record->y0 / 2 + 1;
}

// Gives the pair a buffer of the given size holding those bytes; false leaves it unchanged.
bool ReplacePairBuffer(engine::CompressedRowPair* pair, int plane, const uint8_t* bytes, int32_t size) {
    // An empty plane still gets one byte, so a null result can only mean that the allocation
    // failed.
    auto* buffer = static_cast<uint8_t*>(AllocateUndo(size > 0 ? size : 1));
    if (!buffer) return false;
    engine::CopyMemoryBytes(bytes, buffer, size);
    engine::ReleaseMemoryBlock(pair->buffers[plane]);
    pair->buffers[plane] = buffer;
    return true;
}

// After a failure the copy is partly filled; the caller frees it with the record.
int CopyPair(const engine::CompressedRowPair* source, engine::CompressedRowPair* copy) {
    copy->rawFlags = source->rawFlags;
    for (int plane = 0; plane < 4; ++plane) {
        copy->sizes[plane] = source->sizes[plane];
        if (!ReplacePairBuffer(copy, plane, source->buffers[plane], source->sizes[plane])) return -1;
    }
    return 0;
}

// Swaps the code buffers, sizes and flags of the copy and the canvas pair; the pair records
// stay in place and nothing is allocated, so the exchange cannot fail half way.
void ExchangePair(engine::CompressedRowPair* copy, engine::CompressedRowPair* pair) {
    for (int plane = 0; plane < 4; ++plane) {
        std::swap(copy->buffers[plane], pair->buffers[plane]);
        std::swap(copy->sizes[plane], pair->sizes[plane]);
    }
    std::swap(copy->rawFlags, pair->rawFlags);
}

// Swaps row by row through one scratch row, so the extra memory is a single row whatever the
// height. The scratch is allocated before any pixel moves, so a failure with -12 leaves canvas and
// record untouched.
int ExchangePlain(CanvasRecord* canvas, UndoRecord* record) {
    const size_t rowBytes = RectRowBytes(record);
    auto* scratch = static_cast<uint8_t*>(AllocateUndo(rowBytes));
    if (!scratch) return -12;
    uint8_t* saved = record->pixels;
    for (int32_t y = record->y0; y <= record->y1; ++y, saved += rowBytes) {
        uint8_t* segment = CanvasRow(canvas, y) + static_cast<size_t>(record->x0) * 3;
        engine::CopyMemoryBytes(segment, scratch, rowBytes);
        engine::CopyMemoryBytes(saved, segment, rowBytes);
        engine::CopyMemoryBytes(scratch, saved, rowBytes);
    }
    engine::ReleaseMemoryBlock(scratch);
    return 0;
}

// Whole pairs change hands, including columns outside x0 to x1 and a neighbouring row when y0 is
// odd or y1 even. Copy 0 belongs to pair y0 / 2, the same numbering that CopyRowPairsForUndo uses.
void ExchangeCompressed(CanvasRecord* canvas, UndoRecord* record) {
    const int32_t first = record->y0 / 2;
    for (int32_t i = 0; i < PairCopyCount(record); ++i)
        ExchangePair(record->pairCopies[i], canvas->compressedRows[first + i]);
}

// Rows in the mirror are packed at the image width, independent of the canvas's own rowBytes.
size_t MirrorRowBytes(const CanvasRecord* canvas) {
    return static_cast<size_t>(canvas->width) * 3;
}

// The rows must lie within the record's y0 to y1, and pixels must point at row y0, because the
// target offset is counted from there.
void CopyRowsIntoRecord(UndoRecord* record, const CanvasRecord* canvas, int32_t y0, int32_t y1) {
    const size_t rowBytes = RectRowBytes(record);
    uint8_t* saved = record->pixels + static_cast<size_t>(y0 - record->y0) * rowBytes;
    for (int32_t y = y0; y <= y1; ++y, saved += rowBytes)
        engine::CopyMemoryBytes(CanvasRow(canvas, y) + static_cast<size_t>(record->x0) * 3, saved, rowBytes);
}

// Reserves the mirror of the whole image (one page more, as a band need not start on a page)
// and commits the record's band in it.
int ReserveFreeDrawRecord(UndoRecord* record, const CanvasRecord* canvas) {
    // Reserving takes address space only, so a small stroke on a large image commits just its own
    // rows. The pixels pointer is set to where row y0 lies in the mirror, which lets the record
    // grow upwards without moving saved rows.
    const size_t stride = MirrorRowBytes(canvas);
    record->reservation =
        platform::ReserveMemory(stride * static_cast<size_t>(canvas->height) + platform::kPageSize);
    if (!record->reservation) return -1;
    const size_t offset = static_cast<size_t>(record->y0) * stride;
    record->pixels = static_cast<uint8_t*>(record->reservation) + offset;
    const size_t rows = static_cast<size_t>(record->y1 - record->y0 + 1);
    return platform::CommitMemory(record->reservation, offset, rows * RectRowBytes(record)) == 0 ? 0 : -1;
}

// With any of these effects active, SaveUndoBeforeOperation makes a copy even if the canvas has no
// undo levels.
bool NeedsSourceCopy(const engine::EffectSettings& effects) {
    return effects.smoothing.active || effects.sharpen.active || effects.noiseReduction.active ||
           effects.edgeDetection.active || effects.specialFilter.active || effects.customFilter.active ||
           effects.displacement.displacementActive;
}

}  // namespace

// Blocks from the given allocator are released through the engine's memory functions, so it must
// return memory they can free. Null restores the default.
void SetUndoAllocator(UndoAllocator allocator) {
    g_allocator = allocator;
}

uint8_t CountUndoRecords(const CanvasRecord* canvas) {
    uint8_t count = 0;
    for (UndoRecord* r = canvas->undoHead; r; r = r->next) ++count;
    return count;
}

UndoRecord* FindUndoRecordByLevel(const CanvasRecord* canvas, uint8_t level) {
    for (UndoRecord* r = canvas->undoHead; r; r = r->next)
        if (r->level == level) return r;
    return nullptr;
}

UndoRecord* FindLastUndoRecord(const CanvasRecord* canvas) {
    UndoRecord* last = canvas->undoHead;
    while (last && last->next) last = last->next;
    return last;
}

// The amount may be negative: -1 takes back the shift made by an append.
void ShiftUndoLevelNumbers(CanvasRecord* canvas, int8_t amount) {
    for (UndoRecord* r = canvas->undoHead; r; r = r->next) r->level = static_cast<uint8_t>(r->level + amount);
}

UndoRecord* AppendUndoRecord(CanvasRecord* canvas) {
    auto* record = static_cast<UndoRecord*>(AllocateUndo(sizeof(UndoRecord)));
    if (!record) return nullptr;
    *record = UndoRecord{};
    UndoRecord* last = FindLastUndoRecord(canvas);
    if (last) {
        last->next = record;
        // The new record is already linked with level 0, so this shift also raises it to 1 while
        // each older record moves up by one. Levels 2, 1 become 3, 2, 1.
        ShiftUndoLevelNumbers(canvas, 1);
    } else {
        canvas->undoHead = record;
        record->level = 1;
    }
    return record;
}

// With undoLevels at 3 and records 3, 2, 1, level 3 is freed and the append renumbers the rest to
// 3 and 2, with the new record at 1. If the append fails, the oldest record is gone all the same.
UndoRecord* DropOldestAndAppendUndoRecord(CanvasRecord* canvas) {
    FreeUndoRecordByLevel(canvas, canvas->undoLevels);
    return AppendUndoRecord(canvas);
}

// Null slots are skipped, so a record whose copying stopped half way can be freed too.
void FreeRowPairCopies(UndoRecord* record) {
    if (!record->pairCopies) return;
    for (int32_t i = 0; i < PairCopyCount(record); ++i) {
        engine::CompressedRowPair* copy = record->pairCopies[i];
        if (!copy) continue;
        for (uint8_t* buffer : copy->buffers) engine::ReleaseMemoryBlock(buffer);
        engine::ReleaseMemoryBlock(copy);
    }
    engine::FreeMemory(&record->pairCopies);
}

// Unlinks through a pointer to the link, which treats the head like any other record. The
// remaining levels are not renumbered; a caller that removes the newest record has to shift them
// itself.
void FreeUndoRecord(CanvasRecord* canvas, UndoRecord* record) {
    if (!record) return;
    UndoRecord** link = &canvas->undoHead;
    while (*link && *link != record) link = &(*link)->next;
    if (*link) *link = record->next;
    // The running operation must not keep reading a freed record.
    if (canvas->undoNewest == record) canvas->undoNewest = nullptr;
    FreeRowPairCopies(record);
    // With a reservation, pixels points into it and is no block of its own, so the whole
    // reservation is released instead.
    if (record->reservation)
        platform::ReleaseMemory(record->reservation);
    else
        engine::ReleaseMemoryBlock(record->pixels);
    engine::ReleaseMemoryBlock(record);
}

void FreeUndoRecordByLevel(CanvasRecord* canvas, uint8_t level) {
    FreeUndoRecord(canvas, FindUndoRecordByLevel(canvas, level));
}

// Relies on the levels running from 1 to the count without gaps. Going downwards, the loop stops
// at 0 before the unsigned counter could wrap.
void FreeAllUndoRecords(CanvasRecord* canvas) {
    for (uint8_t level = CountUndoRecords(canvas); level >= 1; --level) FreeUndoRecordByLevel(canvas, level);
}

// Going from 5 levels to 2 frees levels 5, 4 and 3; levels without a record are passed over. The
// canvas's own undoLevels is not changed here.
void DropUndoLevelsAbove(uint8_t newLimit, uint8_t oldLimit, CanvasRecord* canvas) {
    for (int level = oldLimit; level > newLimit; --level)
        FreeUndoRecordByLevel(canvas, static_cast<uint8_t>(level));
}

// Counts image data only: 100 by 50 pixels give 300 * 50 = 15000 bytes, and compressed copies the
// sum of their plane sizes. Record structures and pointer tables are left out.
uint64_t ComputeUndoMemoryInUse(const CanvasRecord* canvas) {
    uint64_t bytes = 0;
    for (UndoRecord* r = canvas->undoHead; r; r = r->next) {
        if (!canvas->compressed) {
            bytes += static_cast<uint64_t>(RectRowBytes(r)) * (r->y1 - r->y0 + 1);
            continue;
        }
        for (int32_t i = 0; r->pairCopies && i < PairCopyCount(r); ++i)
            if (r->pairCopies[i])
                for (int32_t size : r->pairCopies[i]->sizes) bytes += static_cast<uint64_t>(size);
    }
    return bytes;
}

int CopyRowPairsForUndo(UndoRecord* record, const CanvasRecord* canvas) {
    const size_t slots = static_cast<size_t>(PairCopyCount(record)) + 1;
    record->pairCopies =
        static_cast<engine::CompressedRowPair**>(AllocateUndo(slots * sizeof(engine::CompressedRowPair*)));
    if (!record->pairCopies) return -1;
    const int32_t first = record->y0 / 2;
    for (int32_t i = 0; i < PairCopyCount(record); ++i) {
        auto* copy = static_cast<engine::CompressedRowPair*>(AllocateUndo(sizeof(engine::CompressedRowPair)));
        if (!copy) return -1;
        *copy = engine::CompressedRowPair{};
        // Stored before it is filled, so that FreeRowPairCopies finds it if CopyPair fails.
        record->pairCopies[i] = copy;
        if (CopyPair(canvas->compressedRows[first + i], copy) != 0) return -1;
    }
    return 0;
}

// Returns -1 on failure and leaves what it has allocated in the record, which the caller must
// free. Only Free Draw on an uncompressed canvas gets a reservation, and so can grow later.
int FillUndoRecord(UndoRecord* record, const CanvasRecord* canvas, const UndoRect& rect, int32_t toolId) {
    record->x0 = rect.x0;
    record->y0 = rect.y0;
    record->x1 = rect.x1;
    record->y1 = rect.y1;
    if (canvas->compressed) {
        record->pixels = static_cast<uint8_t*>(AllocateUndo(1));
        if (!record->pixels) return -1;
        return CopyRowPairsForUndo(record, canvas);
    }
    if (toolId == shell::kToolFreeDraw) {
        if (ReserveFreeDrawRecord(record, canvas) != 0) return -1;
    } else {
        const size_t rows = static_cast<size_t>(rect.y1 - rect.y0 + 1);
        record->pixels = static_cast<uint8_t*>(AllocateUndo(RectRowBytes(record) * rows));
        if (!record->pixels) return -1;
    }
    CopyRowsIntoRecord(record, canvas, rect.y0, rect.y1);
    return 0;
}

// Extends a Free Draw record by a band of rows, to be saved before the stroke changes them. Rows
// saved earlier stay valid only if the record spans the full image width, since its row size then
// equals the mirror's stride.
int CommitUndoRows(UndoRecord* record, const CanvasRecord* canvas, int32_t bandY0, int32_t bandY1) {
    if (!record->reservation) return -1;
    // The band must overlap or touch the record, or unsaved rows would lie between them. For a
    // record of rows 10 to 20, band 5 to 9 is accepted and 5 to 8 refused.
    if (bandY1 + 1 < record->y0 || bandY0 > record->y1 + 1) return -1;
    const size_t stride = MirrorRowBytes(canvas);
    const size_t offset = static_cast<size_t>(bandY0) * stride;
    const size_t bytes = static_cast<size_t>(bandY1 - bandY0 + 1) * stride;
    if (platform::CommitMemory(record->reservation, offset, bytes) != 0) return -1;
    // The limits move only after the commit has succeeded, so a failure leaves the record as it
    // was.
    if (bandY0 < record->y0) {
        record->y0 = bandY0;
        record->pixels = static_cast<uint8_t*>(record->reservation) + offset;
    }
    if (bandY1 > record->y1) record->y1 = bandY1;
    CopyRowsIntoRecord(record, canvas, bandY0, bandY1);
    return 0;
}

int SaveUndoBeforeOperation(const engine::EffectSettings& effects, CanvasRecord* canvas, const UndoRect& rect,
                            int32_t toolId) {
    // Without undo levels nothing is saved unless an active effect needs the copy. In that case
    // the drop below looks for level 0, finds none, and a record is simply appended.
    if (canvas->undoLevels == 0 && !NeedsSourceCopy(effects)) return 0;
    UndoRecord* record = canvas->undoLevels > CountUndoRecords(canvas)
                             ? AppendUndoRecord(canvas)
                             : DropOldestAndAppendUndoRecord(canvas);
    canvas->undoNewest = record;
    if (record && FillUndoRecord(record, canvas, rect, toolId) != 0) {
        // Freeing also clears undoNewest, and the shift gives the older records back the levels
        // they had before the append.
        FreeUndoRecord(canvas, record);
        ShiftUndoLevelNumbers(canvas, -1);
        record = nullptr;
    }
    if (record) return 0;
    shell::ShowErrorFromWorker(-12);
    return -12;
}

int ExchangeUndoRecord(CanvasRecord* canvas, UndoRecord* record) {
    if (!canvas->compressed) return ExchangePlain(canvas, record);
    // Done before the row pairs' buffers change hands; the plain path does not need it.
    ReleaseHeldStroke(canvas);
    ExchangeCompressed(canvas, record);
    return 0;
}

// Returns -1 when no record has that level and -12 when the plain exchange has no memory for its
// scratch row. In mask mode the image is saved after the exchange, so that it holds the exchanged
// pixels.
int ExchangeUndoRecordByLevel(CanvasRecord* canvas, uint8_t level,
                              const shell::OperationParameterBlock& block) {
    UndoRecord* record = FindUndoRecordByLevel(canvas, level);
    if (!record) return -1;
    const int rc = ExchangeUndoRecord(canvas, record);
    if (rc == 0 && block.floatMask.MaskMode()) SaveCanvasImageForUndo(block, canvas);
    return rc;
}

}  // namespace canvas
