// Row access to the current image of a context: plain rows directly, compressed rows through the
// row cache (a few slots of decoded row pairs; a slot whose rows were written is encoded back into
// its pair when the slot is reused or flushed, one that was only read is dropped).
// Callers keep x, y and n inside the image; these operations do not check.
#pragma once

#include <cstdint>

#include "engine/engine.h"

namespace engine {

// Each returns the count of pixels handled.
int32_t WritePixels(EngineContext* context, int32_t x, int32_t y, int32_t n, const uint8_t* source);
int32_t ReadImagePixels(EngineContext* context, int32_t x, int32_t y, int32_t n, uint8_t* destination);
// One pixel as its packed value (the pixel's bytes, first byte lowest).
int32_t ReadPixel(EngineContext* context, int32_t x, int32_t y, uint32_t* value);
// One pixel of the undo copy: plain images read undoBuffer (same stride), compressed ones the
// undo cache.
int32_t ReadUndoPixel(EngineContext* context, int32_t x, int32_t y, uint32_t* value,
                      const uint8_t* undoBuffer);
int32_t WriteCompressedPixels(EngineContext* context, int32_t x, int32_t y, int32_t n, const uint8_t* source);
int32_t ReadCompressedPixels(EngineContext* context, int32_t x, int32_t y, int32_t n, uint8_t* destination);

// The two rows of a row pair, from the row cache (the undo cache while the use-undo byte is 1).
// The caller may write into them: the slot counts as changed.
void GetRowPair(EngineContext* context, int32_t pair, uint8_t** firstRow, uint8_t** secondRow);
void GetUndoRowPair(EngineContext* context, int32_t pair, uint8_t** firstRow, uint8_t** secondRow);
// Row y of the current image to read only: the plain buffer's row, or the cached row of its pair,
// which this read does not mark as changed.
const uint8_t* ReadRowPointer(EngineContext* context, int32_t y);
// Encodes every changed slot back into its pair and empties the cache.
void FlushRowCache(EngineContext* context);
// Encodes every changed slot back into its pair; the slots keep their rows, now unchanged.
void WriteBackRowCache(EngineContext* context);
// Empties the cache without encoding: writes since the rows were decoded are lost.
void InvalidateRowCache(EngineContext* context);
// The end of a whole-image reader that only copied rows out: a compressed current image's cache
// is emptied, so that rows others write into its pairs later are not read from stale slots.
void DropRowCacheAfterReading(EngineContext* context);
// Both tag tables all -1, both cursors 0; -2 when out of memory, nothing left allocated.
int CreateRowCacheTables(EngineContext* context);
void InvalidateUndoRowCache(EngineContext* context);
// Points the undo cache's row table at 2 x slots rows of the buffer and empties the undo cache.
void FillBackupRowTable(EngineContext* context, uint8_t* buffer);

// Maps n pixels (blue, green, red) through the context's gamma tables, unless all three gammas
// are 1.0; loading and saving image files both map their rows so.
void MapRowThroughGamma(const EngineContext* context, uint8_t* row, int32_t n);

// Load path: stores one decoded file row, mapped through the gamma tables unless all three
// gammas are 1.0. Rotation 0 writes row y from column x; 90 writes image column y, the row
// reversed; 270 writes image column width - 1 - y in order. Pixels outside the image are skipped.
void StoreDecodedFileRow(EngineContext* context, int32_t x, int32_t n, int32_t y, uint8_t* row,
                         int32_t rotation);

}  // namespace engine
