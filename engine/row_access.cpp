/*
 * Moves pixels between callers and the current image, either straight from the plain buffer or
 * through cached, decoded row pairs. A compressed access runs from CompressedRow to FetchRowPair,
 * which picks the undo cache or the main one; a hit returns pointers into the slot, a miss decodes
 * the pair first. Main slots carry a changed flag, so written rows reach their pair on eviction,
 * flush or write-back, whereas undo slots are simply overwritten. CreateRowCacheTables has to run
 * before any cached access.
 */
#include "engine/row_access.h"

#include <cstring>

#include "engine/memory.h"
#include "engine/row_codec.h"

namespace engine {

namespace {

int BytesPerPixel(const EngineContext* context) {
    return context->pixelFormat->bytesPerPixel;
}

size_t PixelOffset(const EngineContext* context, int32_t x) {
    return static_cast<size_t>(x) * static_cast<size_t>(BytesPerPixel(context));
}

// More than two pixels go as one block, one or two byte by byte.
void CopyPixels(const uint8_t* source, uint8_t* destination, int32_t n, int bytesPerPixel) {
    const size_t bytes = static_cast<size_t>(n) * static_cast<size_t>(bytesPerPixel);
    if (n > 2) {
        std::memcpy(destination, source, bytes);
        return;
    }
    for (size_t i = 0; i < bytes; ++i) destination[i] = source[i];
}

// The bytes 10, 20 and 30 (hexadecimal) of a three-byte pixel give 302010.
uint32_t PackedFromBytes(const uint8_t* bytes, int bytesPerPixel) {
    uint32_t value = 0;
    for (int i = 0; i < bytesPerPixel; ++i) value |= static_cast<uint32_t>(bytes[i]) << (8 * i);
    return value;
}

int32_t ReadOnePixel(EngineContext* context, int32_t x, int32_t y, uint32_t* value) {
    uint8_t bytes[4] = {};
    ReadImagePixels(context, x, y, 1, bytes);
    *value = PackedFromBytes(bytes, BytesPerPixel(context));
    return 1;
}

// The changed flag of a slot of the row cache: 1 once its rows may have been written since they
// were decoded. The flags follow the slots' tags in the same table.
int32_t& SlotChanged(const EngineImage* image, int32_t slot) {
    // With 4 slots the table has 8 entries, and the flag of slot 1 is entry 5.
    return image->cacheTags[image->slots + slot];
}

// Writes a slot's rows back into its pair only when they were changed: re-encoding rows that were
// only read would alter a lossy pair and costs as much as the read.
void EncodeSlotIfChanged(EngineImage* image, int32_t slot) {
    if (SlotChanged(image, slot) == 0) return;
    EncodeRowPair(image->rowTable[2 * slot], image->rowTable[2 * slot + 1], image->width,
                  image->rowPairs[image->cacheTags[slot]], image->lossless);
    SlotChanged(image, slot) = 0;
}

void DecodeIntoSlot(uint8_t** rowTable, int32_t slot, const EngineImage* image, CompressedRowPair* pair) {
    DecodeRowPair(rowTable[2 * slot], rowTable[2 * slot + 1], image->width, pair, image->lossless);
}

void ReturnSlotRows(uint8_t** rowTable, int32_t slot, uint8_t** firstRow, uint8_t** secondRow) {
    *firstRow = rowTable[2 * slot];
    *secondRow = rowTable[2 * slot + 1];
}

// Overwrites whatever the slot held, so a changed pair has to be encoded out of it before this
// call.
void DecodeIntoCacheSlot(EngineImage* image, int32_t slot, int32_t pair) {
    DecodeIntoSlot(image->rowTable, slot, image, image->rowPairs[pair]);
    image->cacheTags[slot] = pair;
    SlotChanged(image, slot) = 0;
}

// The slot that holds the pair: its own slot (pair mod slots) with pair-indexed slots; else the
// first empty slot or, when none is empty, the slot at the cursor. A changed pair leaving its
// slot is written back first.
int32_t FindRowCacheSlot(EngineImage* image, int32_t pair) {
    if (image->pairIndexedSlots == 1) {
        // Pair 9 with 4 slots can only be in slot 1, so no search is needed; pairs 1, 5 and 13
        // compete for that slot.
        const int32_t slot = pair % image->slots;
        if (image->cacheTags[slot] == pair) return slot;
        if (image->cacheTags[slot] != -1) EncodeSlotIfChanged(image, slot);
        DecodeIntoCacheSlot(image, slot, pair);
        return slot;
    }
    // Slots fill from the front and are emptied all together, so no pair can sit behind an empty
    // slot and the search may stop there.
    for (int32_t slot = 0; slot < image->slots; ++slot) {
        if (image->cacheTags[slot] == pair) return slot;
        if (image->cacheTags[slot] == -1) {
            DecodeIntoCacheSlot(image, slot, pair);
            return slot;
        }
    }
    // All slots are taken: the cursor replaces them in turn, with 4 slots going 0, 1, 2, 3 and
    // back to 0, however recently a slot was used.
    const int32_t victim = image->cacheCursor;
    EncodeSlotIfChanged(image, victim);
    DecodeIntoCacheSlot(image, victim, pair);
    image->cacheCursor = victim + 1 == image->slots ? 0 : victim + 1;
    return victim;
}

// A fetch for writing marks the slot changed.
void FetchRowPair(EngineContext* context, int32_t pair, bool writing, uint8_t** firstRow,
                  uint8_t** secondRow) {
    // The writing flag has no effect here: the undo cache has no changed flags, and its rows are
    // not encoded back.
    if (context->useUndoCopy == 1) {
        GetUndoRowPair(context, pair, firstRow, secondRow);
        return;
    }
    EngineImage* image = context->currentImage;
    const int32_t slot = FindRowCacheSlot(image, pair);
    if (writing) SlotChanged(image, slot) = 1;
    ReturnSlotRows(image->rowTable, slot, firstRow, secondRow);
}

// Row 7 is the second row of pair 3. The pointer leads to the start of the row; callers add the
// pixel offset.
uint8_t* CompressedRow(EngineContext* context, int32_t y, bool writing) {
    uint8_t* first;
    uint8_t* second;
    FetchRowPair(context, y / 2, writing, &first, &second);
    return (y & 1) ? second : first;
}

// Writes the row's pixels one at a time down image column `column`; pixel i goes to row
// `reversed ? n - 1 - i : i`.
void StoreRowAsColumn(EngineContext* context, int32_t column, int32_t n, const uint8_t* row, bool reversed) {
    const EngineImage* image = context->currentImage;
    if (column < 0 || column >= image->width) return;
    const int bytesPerPixel = BytesPerPixel(context);
    // With n 10, height 8 and reversed order, rows 0 to 7 take pixels 9 down to 2, and pixels 1
    // and 0 are dropped.
    for (int32_t i = 0; i < n; ++i) {
        const int32_t source = reversed ? n - 1 - i : i;
        if (i < image->height)
            WritePixels(context, column, i, 1, row + static_cast<size_t>(source) * bytesPerPixel);
    }
}

}  // namespace

// Plain images are written through the row table but read from the pixel buffer by stride, so a
// later read sees the write only if both describe the same rows.
int32_t WritePixels(EngineContext* context, int32_t x, int32_t y, int32_t n, const uint8_t* source) {
    const EngineImage* image = context->currentImage;
    if (image->compressed) return WriteCompressedPixels(context, x, y, n, source);
    CopyPixels(source, image->rowTable[y] + PixelOffset(context, x), n, BytesPerPixel(context));
    return n;
}

int32_t ReadImagePixels(EngineContext* context, int32_t x, int32_t y, int32_t n, uint8_t* destination) {
    const EngineImage* image = context->currentImage;
    if (image->compressed) return ReadCompressedPixels(context, x, y, n, destination);
    const uint8_t* row = image->pixels + static_cast<size_t>(y) * static_cast<size_t>(image->bytesPerRow);
    CopyPixels(row + PixelOffset(context, x), destination, n, BytesPerPixel(context));
    return n;
}

int32_t ReadPixel(EngineContext* context, int32_t x, int32_t y, uint32_t* value) {
    return ReadOnePixel(context, x, y, value);
}

// For a compressed image, raising the use-undo byte around the read routes it to the undo cache.
// The byte is 0 afterwards, whatever it was before, so a caller that relies on it must set it
// again.
int32_t ReadUndoPixel(EngineContext* context, int32_t x, int32_t y, uint32_t* value,
                      const uint8_t* undoBuffer) {
    const EngineImage* image = context->currentImage;
    context->useUndoCopy = 1;
    if (image->compressed) {
        ReadOnePixel(context, x, y, value);
    } else {
        const uint8_t* row = undoBuffer + static_cast<size_t>(y) * static_cast<size_t>(image->bytesPerRow);
        *value = PackedFromBytes(row + PixelOffset(context, x), BytesPerPixel(context));
    }
    context->useUndoCopy = 0;
    return 1;
}

int32_t WriteCompressedPixels(EngineContext* context, int32_t x, int32_t y, int32_t n,
                              const uint8_t* source) {
    CopyPixels(source, CompressedRow(context, y, true) + PixelOffset(context, x), n, BytesPerPixel(context));
    return n;
}

int32_t ReadCompressedPixels(EngineContext* context, int32_t x, int32_t y, int32_t n, uint8_t* destination) {
    CopyPixels(CompressedRow(context, y, false) + PixelOffset(context, x), destination, n,
               BytesPerPixel(context));
    return n;
}

// Outside undo mode, a pair fetched here is encoded again on eviction or flush even if the caller
// only read it; ReadRowPointer avoids that cost.
void GetRowPair(EngineContext* context, int32_t pair, uint8_t** firstRow, uint8_t** secondRow) {
    FetchRowPair(context, pair, true, firstRow, secondRow);
}

// On a compressed image the pointer leads into a cache slot, and a later fetch may reuse that slot
// and change the bytes behind it. The use-undo byte redirects compressed rows only; a plain image
// ignores it.
const uint8_t* ReadRowPointer(EngineContext* context, int32_t y) {
    const EngineImage* image = context->currentImage;
    if (image->compressed == 0) return image->pixels + static_cast<size_t>(y) * image->bytesPerRow;
    return CompressedRow(context, y, false);
}

// Works like FindRowCacheSlot on separate tables, with undoRowPairs as the source. Nothing is
// encoded before a slot is overwritten, so writes into these rows are lost once the slot is
// reused.
void GetUndoRowPair(EngineContext* context, int32_t pair, uint8_t** firstRow, uint8_t** secondRow) {
    EngineImage* image = context->currentImage;
    if (image->pairIndexedSlots == 1) {
        const int32_t slot = pair % image->slots;
        if (image->secondCacheTags[slot] != pair) {
            DecodeIntoSlot(image->secondRowTable, slot, image, image->undoRowPairs[pair]);
            image->secondCacheTags[slot] = pair;
        }
        ReturnSlotRows(image->secondRowTable, slot, firstRow, secondRow);
        return;
    }
    for (int32_t slot = 0; slot < image->slots; ++slot) {
        if (image->secondCacheTags[slot] == pair) {
            ReturnSlotRows(image->secondRowTable, slot, firstRow, secondRow);
            return;
        }
        if (image->secondCacheTags[slot] == -1) {
            DecodeIntoSlot(image->secondRowTable, slot, image, image->undoRowPairs[pair]);
            image->secondCacheTags[slot] = pair;
            ReturnSlotRows(image->secondRowTable, slot, firstRow, secondRow);
            return;
        }
    }
    const int32_t victim = image->secondCacheCursor;
    DecodeIntoSlot(image->secondRowTable, victim, image, image->undoRowPairs[pair]);
    image->secondCacheTags[victim] = pair;
    image->secondCacheCursor = victim + 1 == image->slots ? 0 : victim + 1;
    ReturnSlotRows(image->secondRowTable, victim, firstRow, secondRow);
}

// Empty slots are skipped because their tag of -1 names no pair to encode into. The cursor stays
// where it is; it matters again only once every slot is full.
void FlushRowCache(EngineContext* context) {
    EngineImage* image = context->currentImage;
    for (int32_t slot = 0; slot < image->slots; ++slot) {
        if (image->cacheTags[slot] == -1) continue;
        EncodeSlotIfChanged(image, slot);
        image->cacheTags[slot] = -1;
    }
}

void WriteBackRowCache(EngineContext* context) {
    EngineImage* image = context->currentImage;
    for (int32_t slot = 0; slot < image->slots; ++slot) {
        if (image->cacheTags[slot] != -1) EncodeSlotIfChanged(image, slot);
    }
}

void InvalidateRowCache(EngineContext* context) {
    EngineImage* image = context->currentImage;
    for (int32_t slot = 0; slot < image->slots; ++slot) {
        image->cacheTags[slot] = -1;
        // Clearing the flag as well lets CreateRowCacheTables use this function to initialise both
        // halves of its new table.
        SlotChanged(image, slot) = 0;
    }
}

// Discards changed slots too, so a caller that wrote pixels needs FlushRowCache instead.
void DropRowCacheAfterReading(EngineContext* context) {
    const EngineImage* image = context->currentImage;
    if (image != nullptr && image->compressed == 1) InvalidateRowCache(context);
}

// The slot count must be set before the call, since it sizes both tables. Earlier tables must
// already be released, as their pointers are overwritten.
int CreateRowCacheTables(EngineContext* context) {
    EngineImage* image = context->currentImage;
    const size_t bytes = sizeof(int32_t) * image->slots;
    image->cacheTags = static_cast<int32_t*>(AllocateMemory(2 * bytes));  // tags, then changed flags
    image->secondCacheTags = static_cast<int32_t*>(AllocateMemory(bytes));
    if (image->cacheTags == nullptr || image->secondCacheTags == nullptr) {
        FreeMemory(&image->cacheTags);
        FreeMemory(&image->secondCacheTags);
        return kOutOfMemory;
    }
    image->cacheCursor = 0;
    image->secondCacheCursor = 0;
    InvalidateRowCache(context);
    InvalidateUndoRowCache(context);
    return kOk;
}

void InvalidateUndoRowCache(EngineContext* context) {
    EngineImage* image = context->currentImage;
    for (int32_t slot = 0; slot < image->slots; ++slot) image->secondCacheTags[slot] = -1;
}

// Rows 2s and 2s + 1 serve slot s. Only pointers are stored, so the buffer must hold 2 x slots x
// bytesPerRow bytes and outlive its use by the undo cache. The undo tags must be allocated
// already.
void FillBackupRowTable(EngineContext* context, uint8_t* buffer) {
    EngineImage* image = context->currentImage;
    for (int32_t row = 0; row < 2 * image->slots; ++row) {
        image->secondRowTable[row] =
            buffer + static_cast<size_t>(row) * static_cast<size_t>(image->bytesPerRow);
    }
    image->secondCacheCursor = 0;
    InvalidateUndoRowCache(context);
}

// Changes the row in place, three bytes a pixel whatever the image's pixel format, so mapping the
// same row twice applies the tables twice.
void MapRowThroughGamma(const EngineContext* context, uint8_t* row, int32_t n) {
    const EffectSettings& effects = context->effects;
    if (effects.gammaRed == 1.0 && effects.gammaGreen == 1.0 && effects.gammaBlue == 1.0) return;
    const GammaCorrectionSettings& gamma = effects.gamma;
    for (int32_t i = 0; i < n; ++i, row += 3) {
        row[0] = gamma.blueTable[row[0]];
        row[1] = gamma.greenTable[row[1]];
        row[2] = gamma.redTable[row[2]];
    }
}

void StoreDecodedFileRow(EngineContext* context, int32_t x, int32_t n, int32_t y, uint8_t* row,
                         int32_t rotation) {
    MapRowThroughGamma(context, row, n);
    const EngineImage* image = context->currentImage;
    // For 90 and 270 the file row's number selects a column and x is not used; any other value is
    // stored unrotated.
    if (rotation == 90) {
        StoreRowAsColumn(context, y, n, row, true);
    } else if (rotation == 270) {
        StoreRowAsColumn(context, image->width - 1 - y, n, row, false);
    } else if (y >= 0 && y < image->height && x >= 0 && x < image->width) {
        // Width 100, x 90 and n 20 leave 10 pixels. WritePixels does not check, so the rest would
        // run past the row's end.
        const int32_t count = n < image->width - x ? n : image->width - x;
        WritePixels(context, x, y, count, row);
    }
}

}  // namespace engine
