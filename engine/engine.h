// Shared records of the image engine: the engine context, image records, row pairs, pixel format.
// Pixels are 3 bytes blue, green, red; row 0 (the bottom row on screen) comes first in memory.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/effect_settings.h"

namespace engine {

// Engine result codes.
constexpr int kOk = 0;
constexpr int kNothingThere = -1;
constexpr int kOutOfMemory = -2;
constexpr int kBadSize = -4;
constexpr int kSnapshotExists = -5;
constexpr int kMaskBitAlreadySet = -9;

// The key colour marks a place that holds no pixel (bytes in memory order).
constexpr uint8_t kKeyBlue = 250, kKeyGreen = 255, kKeyRed = 255;

// One bit a pixel, (width + 8) / 8 bytes a row; bit 0 is the leftmost pixel of a byte.
using MaskPlane = uint8_t*;

// The pixel format asked for, and the context's copy of it with the channel maxima filled.
struct PixelFormatRequest {
    uint8_t redShift;
    uint8_t greenShift;
    uint8_t blueShift;
    uint8_t bytesPerPixel;
    uint8_t rowOrder;
    uint8_t redBits;
    uint8_t greenBits;
    uint8_t blueBits;
    int32_t redMaximum;
    int32_t greenMaximum;
    int32_t blueMaximum;
    int32_t result;  // written by CreateEngineContext: 0, -2 or -4
};
static_assert(sizeof(PixelFormatRequest) == 24);

// Two rows coded as four planes; see row_codec.h for the codings.
struct CompressedRowPair {
    uint8_t* buffers[4];
    int32_t sizes[4];
    uint8_t rawFlags;  // 1, 2, 4, 8: plane 0..3 stored raw (lossless) or packed (lossy)
};

struct FloatingImage {
    uint8_t* pixels;
    int32_t left, top, right, bottom;  // inclusive
    uint8_t* backupPixels;
    int32_t backupLeft, backupTop, backupRight, backupBottom;
    int32_t pasteX, pasteY;
};

// One canvas image: its rows, plain or as compressed row pairs behind a row cache, its masks,
// floating image and undo copy. Kept in memory only, so byte counts are 64-bit.
struct EngineImage {
    int32_t width;
    int32_t height;
    int32_t bytesPerRow;
    int64_t imageBytes;
    uint8_t* pixels;    // plain: every row; compressed: the row cache's slot rows. Identity for lookups
    uint8_t* undoCopy;  // plain: a second image buffer; compressed: the undo cache's slot rows
    uint8_t* snapshot;
    uint8_t** rowTable;        // plain: height rows; compressed: 2 per slot
    uint8_t** secondRowTable;  // compressed: 2 per slot, into the undo copy's slot rows
    MaskPlane protectionMask;
    MaskPlane imageMask;
    MaskPlane distortionMask;
    EngineImage* next;
    uint8_t compressed;
    CompressedRowPair** rowPairs;      // (height + 1) / 2; pair n holds rows 2n and 2n + 1
    CompressedRowPair** undoRowPairs;  // null until the undo copy is made
    int32_t cacheCursor;
    int32_t secondCacheCursor;
    int32_t* cacheTags;        // row pair held by each slot, -1 = empty; then each slot's changed flag
    int32_t* secondCacheTags;  // the same for the undo cache
    uint8_t lossless;
    uint8_t slots;
    // 1: both caches keep pair p in slot p mod slots, so a range of up to `slots` consecutive
    // pairs, sliding either way, never evicts its own pairs; 0: slots are reused in turn.
    uint8_t pairIndexedSlots;
    MaskPlane currentMask;
    FloatingImage* floatingImage;
    uint8_t* decodeBuffer;  // compressed: six rows, three decoded pairs for the source lookup
    int32_t decodeTags[3];
    int32_t decodeCursor;
};

// The block handed to CreateImageRecord.
struct EngineContext;
struct EngineImageParams {
    EngineContext* engineContext;
    uint8_t lossless;
    uint8_t slots;
    int32_t width;
    int32_t height;
    int32_t bytesPerRow;
    uint8_t takeSnapshot;
    uint8_t compressed;
    uint8_t** pixelBuffer;             // in: a buffer or null; out: the buffer used
    CompressedRowPair*** rowPairsOut;  // receives the row-pair array (null for plain images)
    MaskPlane initialCurrentMask;
    uint8_t* initialUndoCopy;
};

// The area a running operation saved before changing it: inclusive bounds, its pixels (plain
// images: rows of (right - left + 1) x 3 bytes from its top row) and, for compressed images,
// copies of the row pairs from pair top / 2 to pair bottom / 2, each the full image width.
struct SavedArea {
    int32_t left, top, right, bottom;
    uint8_t* pixels;
    CompressedRowPair** pairCopies;
};

// Shape records of the shape being rasterised.
struct CircleShape {
    int32_t centerX, centerY;
    int32_t rimX, rimY;
    uint8_t fill;
    double blendFraction;
    int32_t runningX, runningY, runningError;
};
struct LineSegmentShape {
    int32_t x0, y0, x1, y1;
};
struct EllipseShape {
    int32_t centerX, centerY;
    int32_t radiusX, radiusY;
    uint8_t fill;
};
struct RectangleShape {
    int32_t x0, y0, x1, y1;
    uint8_t fill;
};
struct TriangleShape {
    int32_t x[3], y[3];
    uint8_t fill;
};
struct PolygonShape {
    int32_t x[20], y[20];
    int32_t count;
    uint8_t fill;
};
struct ParallelogramShape {
    int32_t x[4], y[4];
    uint8_t fill;
};
struct FreeDrawSegment {
    int32_t x0, y0, x1, y1;
};

struct BrushStamp {
    int32_t width, height;
    int32_t column, row;
    uint8_t* paintOnceMap;
    uint8_t flag;
    uint8_t* shape;  // width x height bytes; below 246 opaque with that intensity
    uint8_t* cursor;
    int32_t intensity;
};

using ShapeCallback = int (*)(EngineContext* context);

// Red, green, blue of one neighbour in the neighbourhood caches.
struct NeighborValue {
    int32_t red, green, blue;
};

constexpr int kAntiAliasLinesOption = 1;  // index into drawingOptions

// The record through which every engine operation is called.
struct EngineContext {
    CircleShape* circle;
    LineSegmentShape* lineSegment;
    EllipseShape* ellipse;
    RectangleShape* rectangle;
    TriangleShape* triangle;
    PolygonShape* polygon;
    ParallelogramShape* parallelogram;
    FreeDrawSegment* freeDrawSegment;
    BrushStamp* brushStamp;
    PixelFormatRequest* pixelFormat;

    EngineImage* currentImage;
    EngineImage* imageList;

    int32_t redMaximum, greenMaximum, blueMaximum;

    SavedArea* neighborhoodSource;
    NeighborValue neighbors3x3[8];
    NeighborValue neighbors5x5[24];
    KernelRecord specialKernel;

    int32_t paintRed, paintGreen, paintBlue;
    uint32_t paintValue;
    uint32_t scratchPixel;

    int32_t shapeKind;  // the ToolId of the shape
    ShapeCallback shapeCallback;

    int32_t currentX, currentY;

    uint8_t drawingOptions[3];
    int32_t stampAlpha;
    uint8_t fillOption;
    uint8_t maskEditMode;
    uint8_t maskRepaintAllowed;

    uint8_t floatMergeMode;
    int32_t floatMergeOpacity;
    uint8_t floatChannelRed, floatChannelGreen, floatChannelBlue;
    uint8_t eraseMask;
    uint8_t useUndoCopy;    // 1: row-pair lookups of a compressed image go to the undo cache
    uint8_t holdUndo;       // 1: drawing operations save no new undo record, the newest one stays
    uint8_t brushSoftness;  // softening passes of the brush, 0 to 15

    MapSlot mapSlots[kMapSlotCount];
    int32_t mapAreaWidth;
    int32_t mapAreaHeight;

    EffectSettings effects;
};

}  // namespace engine
