/*
 * Keeps a second copy of the current image from which the image can be put back. A plain image has
 * one flat block; a compressed one has an array of pairs with code buffers of their own, plus a
 * block of slot rows. Allocating builds and fills the new copy before the old one is freed, while
 * saving and restoring copy between blocks that must already exist. After pairs are overwritten,
 * the row cache that may hold their decoded rows is invalidated.
 */
#include "engine/undo_copy.h"

#include "engine/image_list.h"
#include "engine/memory.h"
#include "engine/row_access.h"

namespace engine {

namespace {

// Blocks from this allocator are freed with the engine's own release calls, so a replacement must
// return memory that those can free.
UndoCopyAllocator gAllocator = AllocateMemory;

template <typename T>
T* Allocate(size_t bytes) {
    return static_cast<T*>(gAllocator(bytes));
}

template <typename T>
T* AllocateZeroed(size_t bytes) {
    T* block = Allocate<T>(bytes);
    // CopyRowPair releases a record's old buffers, so a new record must start with null pointers
    // and not with leftover bytes.
    if (block != nullptr) FillMemoryBytes(block, 0, bytes);
    return block;
}

size_t PlainImageBytes(const EngineImage* image) {
    return static_cast<size_t>(image->imageBytes);
}

size_t SlotRowBytes(const EngineImage* image) {
    // A slot holds a pair, hence two rows: 4 slots of 300-byte rows take 2400 bytes.
    return 2 * static_cast<size_t>(image->slots) * static_cast<size_t>(image->bytesPerRow);
}

size_t PairArrayBytes(const EngineImage* image) {
    return sizeof(CompressedRowPair*) * static_cast<size_t>(RowPairCount(image->height));
}

// A code buffer of at least one byte, so that an empty plane still has a block of its own.
size_t CodeBytes(int32_t size) {
    return size > 0 ? static_cast<size_t>(size) : 1;
}

void FreeCodeBuffers(uint8_t* (&buffers)[4]) {
    for (uint8_t*& buffer : buffers) FreeMemory(&buffer);
}

// New buffers holding the source pair's code bytes; false with none left allocated.
bool CopyCodeBuffers(const CompressedRowPair* source, uint8_t* (&buffers)[4]) {
    for (int plane = 0; plane < 4; ++plane) {
        buffers[plane] = Allocate<uint8_t>(CodeBytes(source->sizes[plane]));
        if (buffers[plane] == nullptr) {
            // The caller passes in four nulls, so freeing the four buffers after a failure at
            // plane 2 meets only the blocks made for planes 0 and 1, and nulls.
            FreeCodeBuffers(buffers);
            return false;
        }
        CopyMemoryBytes(source->buffers[plane], buffers[plane], static_cast<size_t>(source->sizes[plane]));
    }
    return true;
}

// Replaces the destination pair's buffers by copies of the source's; false leaves it unchanged.
bool CopyRowPair(const CompressedRowPair* source, CompressedRowPair* destination) {
    // The new buffers are gathered here first; once they exist nothing below can fail, so the
    // record never ends up with a mixture of old and new planes.
    uint8_t* buffers[4] = {};
    if (!CopyCodeBuffers(source, buffers)) return false;
    for (int plane = 0; plane < 4; ++plane) {
        ReleaseMemoryBlock(destination->buffers[plane]);
        destination->buffers[plane] = buffers[plane];
        destination->sizes[plane] = source->sizes[plane];
    }
    destination->rawFlags = source->rawFlags;
    return true;
}

void FreeUndoRowPairArray(EngineImage* image) {
    if (image->undoRowPairs == nullptr) return;
    // The count comes from the image's height, which must therefore stay the same for as long as
    // the pairs exist.
    FreeRowPairs(image->undoRowPairs, RowPairCount(image->height));
    FreeMemory(&image->undoRowPairs);
}

// Frees the undo copy of either kind; the undo cache is left empty so nothing reads freed rows.
void FreeUndoCopy(EngineContext* context) {
    EngineImage* image = context->currentImage;
    // This block holds the pixels of a plain image or the slot rows of a compressed one, so it is
    // freed in both cases.
    FreeMemory(&image->undoCopy);
    if (!image->compressed) return;
    FreeUndoRowPairArray(image);
    InvalidateUndoRowCache(context);
}

int AllocatePlainUndoCopy(EngineImage* image) {
    auto* copy = Allocate<uint8_t>(PlainImageBytes(image));
    if (copy == nullptr) return kOutOfMemory;
    CopyPlainImage(image, image->pixels, copy);
    ReleaseMemoryBlock(image->undoCopy);
    image->undoCopy = copy;
    return kOk;
}

int AllocateCompressedUndoCopy(EngineContext* context) {
    EngineImage* image = context->currentImage;
    auto* pairs = AllocateZeroed<CompressedRowPair*>(PairArrayBytes(image));
    auto* slotRows = Allocate<uint8_t>(SlotRowBytes(image));
    // The order of the tests keeps CreateUndoRowPairs from running without an array. It takes back
    // its own records when it fails, which leaves just the two blocks to release here.
    if (pairs == nullptr || slotRows == nullptr ||
        CreateUndoRowPairs(context, image->rowPairs, pairs) != kOk) {
        ReleaseMemoryBlock(pairs);
        ReleaseMemoryBlock(slotRows);
        return kOutOfMemory;
    }
    // The old copy has to go before the new pointers are stored, or this call would free the new
    // blocks.
    FreeUndoCopy(context);
    image->undoRowPairs = pairs;
    image->undoCopy = slotRows;
    FillBackupRowTable(context, slotRows);
    return kOk;
}

bool HasUndoCopy(const EngineImage* image) {
    // For a compressed image the pair array decides, as undoCopy there holds slot rows and not the
    // saved image.
    return image->compressed ? image->undoRowPairs != nullptr : image->undoCopy != nullptr;
}

}  // namespace

void SetUndoCopyAllocator(UndoCopyAllocator allocator) {
    gAllocator = allocator != nullptr ? allocator : AllocateMemory;
}

int AllocateMaskAndUndoBuffers(EngineContext* context) {
    EngineImage* image = context->currentImage;
    // An existing mask ends the call at once, and the undo copy is not refreshed.
    if (image->currentMask != nullptr) return kOk;
    if (AllocateUndoCopy(context) != kOk) return kOutOfMemory;
    image->currentMask = AllocateZeroed<uint8_t>(MaskPlaneBytes(image->width, image->height));
    if (image->currentMask != nullptr) return kOk;
    // Without a mask the undo copy is dropped too, so that a later call starts again with both.
    FreeUndoCopy(context);
    return kOutOfMemory;
}

int AllocateUndoCopy(EngineContext* context) {
    EngineImage* image = context->currentImage;
    return image->compressed ? AllocateCompressedUndoCopy(context) : AllocatePlainUndoCopy(image);
}

int SaveImageForUndo(EngineContext* context) {
    EngineImage* image = context->currentImage;
    if (!HasUndoCopy(image)) return kNothingThere;
    if (!image->compressed) {
        CopyPlainImage(image, image->pixels, image->undoCopy);
        return kOk;
    }
    // On failure the pairs before the failing one are already replaced and the rest are still old.
    // The cache is therefore invalidated before the result is returned, whatever it is.
    const int rc = CopyRowPairs(context, image->rowPairs, image->undoRowPairs);
    InvalidateUndoRowCache(context);
    return rc;
}

int RestoreImageFromUndo(EngineContext* context) {
    EngineImage* image = context->currentImage;
    if (!HasUndoCopy(image)) return kNothingThere;
    if (!image->compressed) {
        CopyPlainImage(image, image->undoCopy, image->pixels);
        return kOk;
    }
    const int rc = CopyRowPairs(context, image->undoRowPairs, image->rowPairs);
    // Here the image's own pairs have changed, so its row cache is emptied and not the undo cache.
    InvalidateRowCache(context);
    return rc;
}

void CopyPlainImage(const EngineImage* image, const uint8_t* source, uint8_t* destination) {
    CopyMemoryBytes(source, destination, PlainImageBytes(image));
}

int CopyRowPairs(EngineContext* context, CompressedRowPair* const* from, CompressedRowPair** to) {
    const int32_t count = RowPairCount(context->currentImage->height);
    for (int32_t n = 0; n < count; ++n) {
        if (!CopyRowPair(from[n], to[n])) return kOutOfMemory;
    }
    return kOk;
}

int CreateUndoRowPairs(EngineContext* context, CompressedRowPair* const* imagePairs,
                       CompressedRowPair** undoPairs) {
    const int32_t count = RowPairCount(context->currentImage->height);
    for (int32_t n = 0; n < count; ++n) {
        undoPairs[n] = AllocateZeroed<CompressedRowPair>(sizeof(CompressedRowPair));
        if (undoPairs[n] == nullptr) {
            // Record n itself was not allocated, so only the n records before it are freed.
            FreeRowPairs(undoPairs, n);
            return kOutOfMemory;
        }
    }
    // Copying starts once every record exists; if it fails, the whole count can be freed, because
    // records not yet reached still have null buffers.
    for (int32_t n = 0; n < count; ++n) {
        if (!CopyRowPair(imagePairs[n], undoPairs[n])) {
            FreeRowPairs(undoPairs, count);
            return kOutOfMemory;
        }
    }
    return kOk;
}

void FreeUndoAndMaskBuffers(EngineContext* context) {
    EngineImage* image = context->currentImage;
    FreeUndoCopy(context);
    FreeMemory(&image->currentMask);
    // The floating image loses only its pointer here; nothing is freed through it.
    if (image->floatingImage != nullptr) image->floatingImage->pixels = nullptr;
}

}  // namespace engine
