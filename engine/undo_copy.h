// The undo copy of an engine image: a second copy of its pixels taken before a change, which
// undo, mask erasing and the float commands read back. A plain image keeps one buffer laid out like
// its pixel buffer; a compressed one keeps a deep copy of its row pairs and a second, read-only
// row cache over them. The copies work on the coded pairs only: decoded rows in a row cache are
// not copied, so operations flush the cache before the image is saved.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/engine.h"

namespace engine {

// Memory for the undo copy and the current mask; tests replace it to make allocations fail.
using UndoCopyAllocator = void* (*)(size_t bytes);
void SetUndoCopyAllocator(UndoCopyAllocator allocator);  // null restores the default

// When the current image has no current mask: makes the undo copy and a zeroed current mask.
// 0, or -2 with nothing left allocated. An image that has a current mask is left as it is.
int AllocateMaskAndUndoBuffers(EngineContext* context);
// Makes the undo copy of the current image as a copy of its pixels (replacing an older one);
// 0, or -2 with nothing left allocated and any older copy kept.
int AllocateUndoCopy(EngineContext* context);
// Copies the image into its undo copy, then empties the undo row cache; 0, -2, or -1 when the
// image has no undo copy.
int SaveImageForUndo(EngineContext* context);
// Copies the undo copy over the image, then empties the image's row cache so that no decoded
// row of the old state is written back; 0, -2, or -1 without an undo copy. Both hold the undo
// state afterwards.
int RestoreImageFromUndo(EngineContext* context);
// Copies a plain image's image bytes, source first.
void CopyPlainImage(const EngineImage* image, const uint8_t* source, uint8_t* destination);
// Copies every pair's flags, sizes and code bytes into the matching pair of `to`, each into new
// buffers. 0, or -2 when a pair's buffers cannot be had: that pair keeps its old contents, the
// pairs before it are copied already and the rest are untouched.
int CopyRowPairs(EngineContext* context, CompressedRowPair* const* from, CompressedRowPair** to);
// Fills undoPairs, one entry a row pair, with new deep copies of the image's pairs; 0, or -2 with
// every pair it made freed and its entry null again.
int CreateUndoRowPairs(EngineContext* context, CompressedRowPair* const* imagePairs,
                       CompressedRowPair** undoPairs);
// Frees the undo copy, the undo row pairs with their array and the current mask, and forgets the
// floating image's pixel buffer, which the caller has taken over.
void FreeUndoAndMaskBuffers(EngineContext* context);

}  // namespace engine
