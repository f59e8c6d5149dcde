/*
 * Keeps a context's linked list of image records and the buffers that hang from them. Creation
 * checks the size, builds a zeroed record with its own tables and masks, finds or allocates the
 * pixel buffer, and appends the record as the current image. The steps after that (row table, row
 * pairs, snapshot) work through the context, so they need the record linked and current first, and
 * a failure there unlinks it again. Callers identify an image by the address of its pixel buffer,
 * which destruction leaves allocated. A compressed image holds a small cache of uncompressed rows
 * as its pixels, plus coded row pairs.
 */
#include "engine/image_list.h"

#include "engine/memory.h"
#include "engine/row_access.h"

namespace engine {

namespace {

// Both factors are widened before multiplying, so 70000 bytes by 40000 rows gives 2,800,000,000,
// which a 32-bit signed product could not hold.
size_t RowBytes(int32_t bytesPerRow, int64_t rows) {
    return static_cast<size_t>(bytesPerRow) * static_cast<size_t>(rows);
}

// A compressed image's buffer holds 2 x slots rows whatever its height: with 8 slots and 300 bytes
// a row that is 16 x 300 = 4800 bytes. An uncompressed one holds all its rows.
size_t PixelBufferBytes(uint8_t compressed, int32_t bytesPerRow, int32_t height, uint8_t slots) {
    return RowBytes(bytesPerRow, compressed ? 2 * static_cast<int64_t>(slots) : height);
}

int BytesPerPixel(const EngineContext* context) {
    return context->pixelFormat->bytesPerPixel;
}

// Sizes that creation refuses with -4.
bool IsAcceptableImageSize(const EngineImageParams& params, int bytesPerPixel) {
    if (params.width < 1 || params.height < 1) return false;
    if (params.compressed && params.slots < 1) return false;
    const int64_t minimum = static_cast<int64_t>(bytesPerPixel) * params.width;
    if (params.bytesPerRow < minimum) return false;
    // The lossy codec writes one pixel past an odd width.
    const bool lossyOdd = params.compressed && params.lossless != 1 && params.width % 2 == 1;
    // With 3 bytes a pixel, a lossy image 5 pixels wide needs rows of at least 15 + 3 = 18 bytes;
    // at width 6 the plain minimum of 18 is enough.
    return !lossyOdd || params.bytesPerRow >= minimum + bytesPerPixel;
}

void FreeFloatingImage(FloatingImage** floating) {
    if (*floating == nullptr) return;
    FreeMemory(&(*floating)->pixels);
    FreeMemory(&(*floating)->backupPixels);
    FreeMemory(floating);
}

// The pairs and their code buffers go before the array that points to them. The count comes from
// the height, so the record must still be intact here.
void FreeUndoRowPairs(EngineImage* image) {
    if (image->undoRowPairs == nullptr) return;
    FreeRowPairs(image->undoRowPairs, RowPairCount(image->height));
    FreeMemory(&image->undoRowPairs);
}

// Frees everything the record owns and the record; the pixel buffer and row pairs are not touched.
void FreeImageRecord(EngineImage* image) {
    FreeMemory(&image->undoCopy);
    FreeUndoRowPairs(image);
    if (image->floatingImage != nullptr) {
        FreeMemory(&image->floatingImage->pixels);
        FreeMemory(&image->floatingImage->backupPixels);
    }
    FreeMemory(&image->currentMask);
    FreeMemory(&image->rowTable);
    FreeMemory(&image->protectionMask);
    FreeMemory(&image->imageMask);
    FreeMemory(&image->distortionMask);
    FreeMemory(&image->snapshot);
    FreeMemory(&image->rowPairs);
    FreeMemory(&image->cacheTags);
    FreeMemory(&image->secondCacheTags);
    FreeMemory(&image->secondRowTable);
    FreeMemory(&image->decodeBuffer);
    FreeFloatingImage(&image->floatingImage);
    // This releases the record through the local parameter, so the pointer held by the caller is
    // not reset and must not be used afterwards.
    FreeMemory(&image);
}

// An uncompressed table has one entry per image row and may start unfilled, because FillRowTable
// writes every entry. The compressed tables start zeroed, and for the row pairs this matters:
// FreeRowPairs skips null entries, so cleanup works when few or no pairs were made. On failure,
// whatever was allocated stays in the record for the caller to discard.
int AllocateRowTables(EngineImage* image) {
    if (!image->compressed) {
        image->rowTable =
            static_cast<uint8_t**>(AllocateMemory(sizeof(uint8_t*) * static_cast<size_t>(image->height)));
        return image->rowTable ? kOk : kOutOfMemory;
    }
    const size_t entries = 2 * static_cast<size_t>(image->slots);
    image->rowTable = static_cast<uint8_t**>(AllocateZeroedMemory(sizeof(uint8_t*) * entries));
    image->secondRowTable = static_cast<uint8_t**>(AllocateZeroedMemory(sizeof(uint8_t*) * entries));
    image->rowPairs = static_cast<CompressedRowPair**>(
        AllocateZeroedMemory(sizeof(CompressedRowPair*) * static_cast<size_t>(RowPairCount(image->height))));
    return image->rowTable && image->secondRowTable && image->rowPairs ? kOk : kOutOfMemory;
}

int AllocateSavedMasks(EngineImage* image) {
    const size_t bytes = MaskPlaneBytes(image->width, image->height);
    image->protectionMask = static_cast<uint8_t*>(AllocateZeroedMemory(bytes));
    image->imageMask = static_cast<uint8_t*>(AllocateZeroedMemory(bytes));
    image->distortionMask = static_cast<uint8_t*>(AllocateZeroedMemory(bytes));
    return image->protectionMask && image->imageMask && image->distortionMask ? kOk : kOutOfMemory;
}

int AllocateDecodeBuffer(EngineImage* image) {
    image->decodeBuffer = static_cast<uint8_t*>(AllocateMemory(RowBytes(image->bytesPerRow, 6)));
    if (image->decodeBuffer == nullptr) return kOutOfMemory;
    // The zeroed record would leave 0 in the tags, so -1 has to be written explicitly.
    for (int32_t& tag : image->decodeTags) tag = -1;
    image->decodeCursor = 0;
    return kOk;
}

// The new record goes at the tail and becomes current. Its next pointer is null from the zeroed
// allocation, which ends the list.
void AppendImageRecord(EngineContext* context, EngineImage* image) {
    EngineImage* last = FindLastImageRecord(context);
    if (last == nullptr) {
        context->imageList = image;
    } else {
        last->next = image;
    }
    context->currentImage = image;
}

// Walks the links rather than the records, so removing the head needs no special case. The record
// must be in the list, as the loop has no test for its end. If it was the current image, the
// context is left with none and no neighbour is chosen.
void UnlinkImageRecord(EngineContext* context, EngineImage* image) {
    EngineImage** link = &context->imageList;
    while (*link != image) link = &(*link)->next;
    *link = image->next;
    if (context->currentImage == image) context->currentImage = nullptr;
}

// The record's own allocations, before it joins the list.
int BuildImageRecord(EngineImage* image, const EngineImageParams& params) {
    image->width = params.width;
    image->height = params.height;
    image->compressed = params.compressed;
    image->lossless = params.lossless;
    image->slots = params.slots;
    // From here the record holds the caller's mask and undo copy, and FreeImageRecord will release
    // them. Creation that fails must detach them first, which DiscardImageRecord does.
    image->currentMask = params.initialCurrentMask;
    image->undoCopy = params.initialUndoCopy;
    image->bytesPerRow = params.bytesPerRow;
    image->imageBytes = static_cast<int64_t>(params.height) * params.bytesPerRow;
    if (AllocateRowTables(image) != kOk || AllocateSavedMasks(image) != kOk) return kOutOfMemory;
    image->floatingImage = static_cast<FloatingImage*>(AllocateZeroedMemory(sizeof(FloatingImage)));
    return image->floatingImage ? kOk : kOutOfMemory;
}

// Frees a record that never joined a list; the caller's mask and undo copy stay the caller's.
void DiscardImageRecord(EngineImage* image) {
    image->currentMask = nullptr;
    image->undoCopy = nullptr;
    FreeImageRecord(image);
}

// Undoes a failed creation: the record leaves the list and the previous current image returns.
void AbandonImageRecord(EngineContext* context, EngineImage* image, EngineImage* previousCurrent,
                        uint8_t* ownBuffer) {
    // The pairs must be freed while the record still exists, since FreeImageRecord releases just
    // the array. Entries that were never filled are null and are skipped.
    if (image->compressed && image->rowPairs != nullptr) {
        FreeRowPairs(image->rowPairs, RowPairCount(image->height));
    }
    UnlinkImageRecord(context, image);
    // Has to follow the unlinking, which sets the current image to null because the abandoned
    // record was current.
    context->currentImage = previousCurrent;
    DiscardImageRecord(image);
    // Null when the caller supplied the pixel buffer, so that buffer is left alone.
    FreeMemory(&ownBuffer);
}

}  // namespace

// A null *pixelBuffer asks for a buffer to be allocated, and its address is handed back on success
// alone; a buffer passed in is used as it is. The row pair output is cleared first, so it reads
// null after a failure and for an uncompressed image.
int CreateImageRecord(EngineImageParams* params) {
    EngineContext* context = params->engineContext;
    if (params->rowPairsOut != nullptr) *params->rowPairsOut = nullptr;
    if (!IsAcceptableImageSize(*params, BytesPerPixel(context))) return kBadSize;

    auto* image = static_cast<EngineImage*>(AllocateZeroedMemory(sizeof(EngineImage)));
    if (image == nullptr) return kOutOfMemory;
    if (BuildImageRecord(image, *params) != kOk) {
        DiscardImageRecord(image);
        return kOutOfMemory;
    }

    uint8_t* ownBuffer = nullptr;
    if (*params->pixelBuffer == nullptr) {
        ownBuffer = AllocatePixelBuffer(image->compressed, image->bytesPerRow, image->height, image->slots);
        if (ownBuffer == nullptr) {
            DiscardImageRecord(image);
            return kOutOfMemory;
        }
    }
    image->pixels = ownBuffer != nullptr ? ownBuffer : *params->pixelBuffer;

    EngineImage* previousCurrent = context->currentImage;
    AppendImageRecord(context, image);
    FillRowTable(context, image->pixels);
    // The order matters: CreateRowPairs works on the current image and TakeImageSnapshot looks the
    // record up in the list by its buffer, so both depend on the append above. Any failure here is
    // reported as kOutOfMemory.
    if (CreateRowPairs(context) != kOk ||
        (params->takeSnapshot == 1 && TakeImageSnapshot(context, image->pixels) != kOk) ||
        (image->compressed && AllocateDecodeBuffer(image) != kOk)) {
        AbandonImageRecord(context, image, previousCurrent, ownBuffer);
        return kOutOfMemory;
    }
    if (ownBuffer != nullptr) *params->pixelBuffer = ownBuffer;
    if (image->compressed && params->rowPairsOut != nullptr) *params->rowPairsOut = image->rowPairs;
    return kOk;
}

// Compares addresses, not contents; if two records share a buffer, the earlier one is found. An
// empty list gives kNothingThere and an unknown buffer kBadSize, with the output null in both
// cases.
int FindImageByBuffer(EngineContext* context, const uint8_t* pixelBuffer, EngineImage** record) {
    *record = nullptr;
    if (context->imageList == nullptr) return kNothingThere;
    for (EngineImage* image = context->imageList; image != nullptr; image = image->next) {
        if (image->pixels == pixelBuffer) {
            *record = image;
            return kOk;
        }
    }
    return kBadSize;
}

int SelectImageByBuffer(EngineContext* context, const uint8_t* pixelBuffer) {
    EngineImage* image;
    const int rc = FindImageByBuffer(context, pixelBuffer, &image);
    // A failed lookup leaves the current image as it was.
    if (rc == kOk) context->currentImage = image;
    return rc;
}

EngineImage* FindLastImageRecord(EngineContext* context) {
    EngineImage* image = context->imageList;
    while (image != nullptr && image->next != nullptr) image = image->next;
    return image;
}

// An unknown buffer also gives kOk, so the result does not tell whether a record was removed. The
// pixel buffer itself remains for its holder to release.
int DestroyImageRecord(EngineContext* context, const uint8_t* pixelBuffer) {
    EngineImage* image;
    if (FindImageByBuffer(context, pixelBuffer, &image) != kOk) return kOk;
    UnlinkImageRecord(context, image);
    FreeImageRecord(image);
    return kOk;
}

void DestroyAllImageRecords(EngineContext* context) {
    while (context->imageList != nullptr) {
        EngineImage* image = context->imageList;
        // The head moves on before the record is freed, because the next pointer lives inside that
        // record.
        context->imageList = image->next;
        FreeImageRecord(image);
    }
    context->currentImage = nullptr;
}

// Drops the undo data, current mask and floating image pixels of every record while the records
// stay listed with their saved masks and snapshots. The FloatingImage struct is kept too; creation
// guarantees it exists, so it is used here without a null test.
void FreeImageWorkBuffers(EngineContext* context) {
    for (EngineImage* image = context->imageList; image != nullptr; image = image->next) {
        FreeMemory(&image->undoCopy);
        FreeUndoRowPairs(image);
        FreeMemory(&image->currentMask);
        FreeMemory(&image->floatingImage->pixels);
        FreeMemory(&image->floatingImage->backupPixels);
    }
}

int TakeImageSnapshot(EngineContext* context, const uint8_t* pixelBuffer) {
    EngineImage* image;
    const int rc = FindImageByBuffer(context, pixelBuffer, &image);
    if (rc != kOk) return rc;
    // A record holds one snapshot at a time; a second request is refused and the first stays
    // unchanged.
    if (image->snapshot != nullptr) return kSnapshotExists;
    // For a compressed image this size covers the cached rows, not the whole picture.
    const size_t bytes = PixelBufferBytes(image->compressed, image->bytesPerRow, image->height, image->slots);
    image->snapshot = static_cast<uint8_t*>(AllocateMemory(bytes));
    if (image->snapshot == nullptr) return kOutOfMemory;
    CopyMemoryBytes(image->pixels, image->snapshot, bytes);
    return kOk;
}

uint8_t* AllocatePixelBuffer(uint8_t compressed, int32_t bytesPerRow, int32_t height, uint8_t slots) {
    const size_t bytes = PixelBufferBytes(compressed, bytesPerRow, height, slots);
    auto* buffer = static_cast<uint8_t*>(AllocateMemory(bytes));
    // Uncompressed pixels start with every byte at 255, while a compressed image's row cache is
    // left unfilled.
    if (buffer != nullptr && !compressed) FillMemoryBytes(buffer, 255, bytes);
    return buffer;
}

// Entry y points y x bytesPerRow into the buffer. The row count must match the one
// AllocateRowTables used: the height, or 2 x slots for a compressed image.
void FillRowTable(EngineContext* context, uint8_t* buffer) {
    EngineImage* image = context->currentImage;
    const int64_t rows = image->compressed ? 2 * static_cast<int64_t>(image->slots) : image->height;
    for (int64_t y = 0; y < rows; ++y) image->rowTable[y] = buffer + RowBytes(image->bytesPerRow, y);
}

namespace {

// Code buffer sizes of a new pair: lossy 0..3, lossless 0..3.
int32_t NewCodeBufferBytes(int32_t width, uint8_t lossless, int plane) {
    if (lossless == 1) return plane == 2 ? 1 : width / 4 + 3;
    return (plane == 0 || plane == 3) ? width / 16 + 3 : width / 8 + 3;
}

// A pair whose every plane is the code of zeros: it decodes to black.
CompressedRowPair* CreateBlackRowPair(int32_t width, uint8_t lossless) {
    auto* pair = static_cast<CompressedRowPair*>(AllocateZeroedMemory(sizeof(CompressedRowPair)));
    if (pair == nullptr) return nullptr;
    for (int plane = 0; plane < 4; ++plane) {
        const int32_t bytes = NewCodeBufferBytes(width, lossless, plane);
        pair->buffers[plane] = static_cast<uint8_t*>(AllocateMemory(static_cast<size_t>(bytes)));
        if (pair->buffers[plane] == nullptr) {
            // The pair was allocated zeroed, so planes not yet reached are null and the shared
            // cleanup can take a half-built pair.
            FreeRowPairs(&pair, 1);
            return nullptr;
        }
        pair->sizes[plane] = bytes;
        const bool coded = lossless != 1 || plane != 2;
        FillMemoryBytes(pair->buffers[plane], coded ? 255 : 0, static_cast<size_t>(bytes));
        // The code of zeros is a 0 byte followed by 255s. The lossless plane 2 is a single byte,
        // already 0.
        pair->buffers[plane][0] = 0;
    }
    return pair;
}

}  // namespace

int CreateRowPairs(EngineContext* context) {
    EngineImage* image = context->currentImage;
    if (!image->compressed) return kOk;
    if (CreateRowCacheTables(context) != kOk) return kOutOfMemory;
    const int32_t count = RowPairCount(image->height);
    for (int32_t n = 0; n < count; ++n) {
        image->rowPairs[n] = CreateBlackRowPair(image->width, image->lossless);
        if (image->rowPairs[n] == nullptr) {
            // Just the n pairs made so far are released; the failed entry is null and the later
            // ones still are from the zeroed array. The array itself stays with the record.
            FreeRowPairs(image->rowPairs, n);
            FreeMemory(&image->cacheTags);
            FreeMemory(&image->secondCacheTags);
            return kOutOfMemory;
        }
    }
    return kOk;
}

void FreeRowPairs(CompressedRowPair** pairs, int32_t count) {
    for (int32_t n = 0; n < count; ++n) {
        if (pairs[n] == nullptr) continue;
        for (uint8_t*& buffer : pairs[n]->buffers) FreeMemory(&buffer);
        FreeMemory(&pairs[n]);
    }
}

// Needs a current image. The upper bounds are exclusive: at width 100, x = 99 gives kOk and x =
// 100 gives kNothingThere.
int CheckPointInImage(int32_t x, int32_t y, EngineContext* context) {
    const EngineImage* image = context->currentImage;
    return x >= 0 && x < image->width && y >= 0 && y < image->height ? kOk : kNothingThere;
}

}  // namespace engine
