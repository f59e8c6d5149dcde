// Engine image records and the image list of an engine context.
// Callers hold the engine mutex around creation, selection and destruction.
#pragma once

#include <cstdint>

#include "engine/engine.h"

namespace engine {

// Creates the record, appends it to the context's list and makes it the current image.
// 0, -2 (out of memory) or -4 (a size of 0 or below, a row stride smaller than width x bytes per
// pixel, or one too small for the extra pixel the lossy codec needs at an odd width).
int CreateImageRecord(EngineImageParams* params);
// 0, -1 (the list is empty) or -4 (no record has that buffer); on 0 the record becomes current.
int SelectImageByBuffer(EngineContext* context, const uint8_t* pixelBuffer);
int FindImageByBuffer(EngineContext* context, const uint8_t* pixelBuffer, EngineImage** record);
EngineImage* FindLastImageRecord(EngineContext* context);
// Unlinks and frees the record with that buffer; its pixel buffer and row pairs are the canvas's.
int DestroyImageRecord(EngineContext* context, const uint8_t* pixelBuffer);
void DestroyAllImageRecords(EngineContext* context);
// Frees every record's undo copy, undo row pairs, current mask and float pixel and backup buffers.
void FreeImageWorkBuffers(EngineContext* context);
// 0, -1, -4 (lookup), -5 (a snapshot exists already) or -2.
int TakeImageSnapshot(EngineContext* context, const uint8_t* pixelBuffer);
// Compressed: slots x 2 rows, contents undefined; plain: every row, every byte 255.
uint8_t* AllocatePixelBuffer(uint8_t compressed, int32_t bytesPerRow, int32_t height, uint8_t slots);
void FillRowTable(EngineContext* context, uint8_t* buffer);
// Builds the row-cache tables and the black row pairs of a compressed current image; 0 or -2.
int CreateRowPairs(EngineContext* context);
// Frees each pair's four buffers and the pair; the array itself is left to the caller.
void FreeRowPairs(CompressedRowPair** pairs, int32_t count);
// 0 when (x, y) lies in the current image, else -1.
int CheckPointInImage(int32_t x, int32_t y, EngineContext* context);

// Row pairs of an image of this height.
inline int32_t RowPairCount(int32_t height) {
    return (height + 1) / 2;
}
// Bytes of one mask plane of the image.
inline size_t MaskPlaneBytes(int32_t width, int32_t height) {
    return static_cast<size_t>((width + 8) / 8) * static_cast<size_t>(height);
}

}  // namespace engine
