// The whole-image geometric transforms on packed copies of an image (3 bytes a pixel, rows of
// width x 3 bytes, row 0 first): mirror, flip, quarter and half turns, rotation by any angle
// through three line shears, the row resampler of Resize and the per-pixel sampler of the warps.
// Progress goes through ReportOperationProgress with the caller's canvas handle; every line is a
// control point where a kill stops the work with kTransformStopped: a transform that makes new
// pixels then leaves the image as it was, one that works in place leaves it half done, and the
// caller writes nothing back to the canvas either way.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/engine.h"

namespace engine {

constexpr int kTransformStopped = -3;

// Transform command ids (the canvas record's transformCommand).
constexpr int32_t kMirrorCommand = 4213;
constexpr int32_t kFlipCommand = 4214;
constexpr int32_t kRotate90Command = 462;
constexpr int32_t kRotate180Command = 463;
constexpr int32_t kRotate270Command = 464;
constexpr int32_t kArbitraryRotateCommand = 494;
constexpr int32_t kResizeCommand = 489;
constexpr int32_t kPointWarpCommand = 491;
constexpr int32_t kElasticImageCommand = 929;

// The arbitrary rotation's degrees-to-radians factor (not the exact pi / 180).
constexpr double kRotationRadiansPerDegree = 0.0174533;

// Interpolation setting of the program.
constexpr uint8_t kNearestNeighbour = 0;
constexpr uint8_t kBilinear = 1;
constexpr uint8_t kBicubic = 2;

// A packed image whose pixels come from AllocateMemory; the transforms that change its size
// replace the pixels and release the old ones.
struct PackedImage {
    uint8_t* pixels;
    int32_t width;
    int32_t height;
};

// Where a multi-pass transform stands on the progress bar: each pass reports
// base + truncate(step / steps x 100 / passes) and then adds its last value to base.
struct PassProgress {
    int32_t base;
    int32_t passes;
    void* canvas;
};

size_t PackedBytes(int32_t width, int32_t height);

// The key colour as a pixel (IsKeyColourPixel tests for it).
extern const uint8_t kKeyPixel[3];

// Truncation toward zero of a value that may be infinite or not a number (a division by an
// extent of 0): NaN gives 0, values beyond the type's range its nearest limit.
int32_t TruncateToInt32(double value);
int64_t TruncateToInt64(double value);

// A packed copy of the context's current image, read row by row (a compressed image's pending
// writes are encoded first, and its cache is left empty); null without memory.
uint8_t* CopyImageToBuffer(EngineContext* context);
// Writes a packed image of the current image's size into it, row by row; a compressed image's
// rows are encoded at the end.
void WriteBackWorkBuffer(EngineContext* context, const uint8_t* buffer);

// Pixel k of each row exchanged with pixel length - 1 - k.
int MirrorRows(PassProgress* progress, uint8_t* pixels, int32_t length, int32_t rows);
// Row k exchanged with row rows - 1 - k; -2 when the scratch row cannot be had, nothing changed.
int FlipRows(PassProgress* progress, uint8_t* pixels, int32_t length, int32_t rows);
// Angle 90: result (x, y) = source (y, height - 1 - x), a quarter turn clockwise with row 0 at
// the top; 180 a half turn; 270 a quarter turn counter-clockwise. The base is not changed.
// -2 when the new pixels cannot be had, the image unchanged.
int TurnQuarter(PackedImage* image, int32_t angle, int32_t base, int32_t passes, void* canvas);
// The quarter and half turn commands 462, 463 and 464.
int TurnByCommand(PackedImage* image, int32_t command, void* canvas);

struct RotatedSize {
    int32_t width;
    int32_t height;
};
RotatedSize ComputeRotatedCanvasSize(double degrees, int32_t width, int32_t height);

// Shifts one line of pixels (stride bytes apart in both lines) by a fractional number of pixels
// into a destination line of count pixels; uncovered places take the key colour.
void ShearLineInterpolated(const uint8_t* source, int32_t length, int32_t count, double shift,
                           ptrdiff_t stride, uint8_t* destination);
// Counter-clockwise with row 0 at the top, 0 < radians <= 90 degrees; -2 when a work buffer
// cannot be had, the image unchanged.
int RotateByShears(PackedImage* image, double radians, PassProgress progress);
// The same into new pixels, the source left as it is.
int RotateByShearsInto(const PackedImage& source, double radians, PassProgress progress,
                       PackedImage* rotated);
// Arbitrary Rotate by degrees: a quarter or half turn first for angles past 90, then the shears.
int RotateByAngle(PackedImage* image, double degrees, void* canvas);

// One output row of count pixels from a source row of length pixels (and, for bicubic, the next
// source row, blended by the fraction of rowPosition); -2 without memory for its column steps.
int ResampleRow(const uint8_t* row, const uint8_t* nextRow, int32_t length, int32_t count, float rowPosition,
                uint8_t interpolation, uint8_t* output);
// Resamples the whole source into the target's size, row by row.
int ResampleImageRows(const PackedImage& source, PackedImage* target, uint8_t interpolation, void* canvas);
// Resize: the image's pixels replaced by a resampled copy of width x height; -2 without memory.
int ResizeImage(PackedImage* image, int32_t width, int32_t height, uint8_t interpolation, void* canvas);

// The buffers a warp sampler reads and writes: both width x height packed images.
struct WarpBuffers {
    const uint8_t* source;
    uint8_t* destination;
    int32_t width;
    int32_t height;
    uint8_t interpolation;
    void* canvas;  // progress handle
};

constexpr uint8_t kWarpSampleMode = 10;
constexpr uint8_t kOutsideKeyColour = 1;
constexpr uint8_t kOutsideReflect = 2;

// Writes destination (dx, dy) from source (sx, sy), mixing in the right, lower and lower-right
// neighbours by the fractions when the mode is 10 and interpolation is on.
using WarpSampler = void (*)(int32_t sx, int32_t sy, int32_t dx, int32_t dy, uint8_t mode, float fx, float fy,
                             const WarpBuffers& buffers, uint8_t outsideRule);
void SampleWarpSource(int32_t sx, int32_t sy, int32_t dx, int32_t dy, uint8_t mode, float fx, float fy,
                      const WarpBuffers& buffers, uint8_t outsideRule);
// Folds a coordinate into 0..size - 1 by mirroring at both ends (-1 becomes 1, size becomes size - 1).
int32_t ReflectIntoRange(int64_t coordinate, int32_t size);

}  // namespace engine
