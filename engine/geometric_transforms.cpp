/*
 * Turns, mirrors, shears, resizes and samples images held as packed rows of three-byte pixels, and
 * copies the current image into such a buffer and back. An arbitrary angle is first reduced by
 * quarter turns that move pixels unchanged, and three shear passes do the rest. Resizing works out
 * column steps and row positions once, then makes the output rows from them in bands. Work that
 * changes the size builds a new buffer and swaps it in through ReplacePixels, while mirroring and
 * flipping work in place. PassProgress carries the percentage reached from one pass to the next.
 */
#include "engine/geometric_transforms.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "engine/floating_image.h"
#include "engine/line_bands.h"
#include "engine/memory.h"
#include "engine/operation_progress.h"
#include "engine/row_access.h"
#include "platform/sys/sys.h"

namespace engine {

namespace {

bool SamePixel(const uint8_t* a, const uint8_t* b) {
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}
void CopyPixel(const uint8_t* from, uint8_t* to) {
    to[0] = from[0];
    to[1] = from[1];
    to[2] = from[2];
}

// Each pass gets an equal share of 100, truncated: step 5 of 10 with two passes gives 0.5 x 100 /
// 2 = 25. The step count must not be zero.
int32_t StepPercent(double step, double steps, int32_t passes) {
    return static_cast<int32_t>(step / steps * 100.0 / passes);
}

// Reports step k of a pass and answers whether a kill asked the work to stop.
bool ReportStep(const PassProgress& progress, int32_t* last, double step, double steps, int32_t passes) {
    *last = StepPercent(step, steps, passes);
    ReportOperationProgress(progress.base + *last, progress.canvas);
    return platform::CheckThreadControl();
}

// The base grows by what the last step reported, not by the pass's full share: four rows in a
// single pass end at step 3, so it grows by 75.
void EndPass(PassProgress* progress, int32_t last) {
    progress->base += last;
    ReportOperationProgress(kProgressEnd, progress->canvas);
}

uint8_t* NewPixels(int32_t width, int32_t height) {
    return static_cast<uint8_t*>(AllocateMemory(PackedBytes(width, height)));
}

// Takes ownership of the new pixels and frees the old ones, so the new buffer must be complete and
// must not depend on the old one by the time this is called.
void ReplacePixels(PackedImage* image, uint8_t* pixels, int32_t width, int32_t height) {
    FreeMemory(&image->pixels);
    image->pixels = pixels;
    image->width = width;
    image->height = height;
}

// The weighted sum of two pixels, byte by byte, truncated.
void BlendPixels(const uint8_t* c, double wc, const uint8_t* n, double wn, uint8_t* out) {
    // The callers' two weights add up to 1, which keeps the sum within a byte. Truncation rounds
    // down: half of 255 and half of 0 give 127.
    for (int b = 0; b < 3; ++b) out[b] = static_cast<uint8_t>(wc * c[b] + wn * n[b]);
}

// A blend never lands on the key colour's first byte by accident.
void AvoidKeyByte(const uint8_t* c, const uint8_t* n, uint8_t* d) {
    // Only the blue byte is tested, so a blend that merely shares the key's blue is lowered by one
    // as well. Two key-coloured sources are exempt, since their blend is meant to remain a hole.
    if (!(IsKeyColourPixel(c) && IsKeyColourPixel(n)) && d[0] == kKeyBlue) d[0] = kKeyBlue - 1;
}

// A blended pixel inside a shear run: key-coloured neighbours are never mixed in.
void RunPixel(const uint8_t* c, double wc, const uint8_t* n, double wn, uint8_t* d) {
    // The blend is written first and then replaced by the one neighbour that is not a hole, so the
    // edge of a hole stays sharp and no key colour bleeds into the picture. The order matters: the
    // copies must come after the blend.
    BlendPixels(c, wc, n, wn, d);
    AvoidKeyByte(c, n, d);
    const bool cKey = IsKeyColourPixel(c), nKey = IsKeyColourPixel(n);
    if (cKey && !nKey) CopyPixel(n, d);
    if (nKey && !cKey) CopyPixel(c, d);
}

// The first covered pixel of a positive shift.
void EndPixel(const uint8_t* c, double wc, const uint8_t* n, double wn, uint8_t* d) {
    BlendPixels(c, wc, n, wn, d);
    AvoidKeyByte(c, n, d);
    const bool cKey = IsKeyColourPixel(c), nKey = IsKeyColourPixel(n);
    if (cKey && !nKey) CopyPixel(n, d);
    const bool keyLike = c[0] == kKeyBlue && c[1] == kKeyGreen && c[2] != kKeyRed;
    // When both pixels are holes this copy puts back the exact key colour, whatever the blend
    // truncated to.
    if (nKey && !keyLike) CopyPixel(c, d);
}

// One shear pass over lines, spread over the transform threads; the base grows by the value the
// pass's last line reports.
constexpr int32_t kShearChunk = 16;
// Lines may run at the same time and in any order, so shearLine must write nothing but its own
// line. The result is kTransformStopped when the bands did not all run, and the base is then left
// as it was.
template <typename ShearLine>
int RunShearPass(PassProgress* progress, int32_t lines, ShearLine shearLine) {
    const int32_t passes = 3 * progress->passes;
    const bool whole = RunLinesInBands(
        lines, kShearChunk,
        [&](int32_t first, int32_t end) {
            for (int32_t k = first; k < end; ++k) shearLine(k);
        },
        [&](int32_t done) {
            ReportOperationProgress(progress->base + StepPercent(std::min(done, lines - 1), lines, passes),
                                    progress->canvas);
        });
    if (!whole) return kTransformStopped;
    // With no lines the percentage would be 0 / 0, which has no integer value, hence the test.
    if (lines > 0) progress->base += StepPercent(lines - 1, lines, passes);
    return kOk;
}

// Column positions and weights of a row resampling, the same for every row: source pixel, the
// pixel after it (the same one where there is none or no interpolation) and the two percentages.
struct ColumnStep {
    int32_t pixel;
    int32_t next;
    int32_t nextWeight;
    int32_t weight;
    bool copy;
};

// Needs a length of at least 1 and a position that is not negative. Position 2.25 gives pixel 2 at
// 75 percent and pixel 3 at 25. The last pixel has no neighbour to mix with and is copied.
ColumnStep ColumnAt(float position, int32_t length, uint8_t interpolation) {
    // Accumulated positions can drift past the row's end; they stay on its last pixel.
    const int32_t k = std::min(static_cast<int32_t>(position), length - 1);
    ColumnStep step{k, k, 0, 100, true};
    if (interpolation == kNearestNeighbour || k + 1 > length - 1) return step;
    const float fraction = position - static_cast<float>(k);
    step.next = k + 1;
    step.nextWeight = static_cast<int32_t>(fraction * 100.0f);
    // Both weights are truncated separately, so they can add up to 99 but not to more than 100: a
    // fraction of one third gives 33 and 66. The blended byte therefore cannot overflow.
    step.weight = static_cast<int32_t>((1.0f - fraction) * 100.0f);
    step.copy = false;
    return step;
}

void ResampleColumn(const uint8_t* row, const ColumnStep& step, uint8_t* out) {
    const uint8_t* p = row + 3 * static_cast<size_t>(step.pixel);
    if (step.copy) {
        CopyPixel(p, out);
        return;
    }
    const uint8_t* n = row + 3 * static_cast<size_t>(step.next);
    for (int b = 0; b < 3; ++b)
        out[b] = static_cast<uint8_t>((step.nextWeight * n[b] + step.weight * p[b]) / 100);
}

struct RowBlend {
    int32_t nextWeight;
    int32_t weight;
};

// Uses the same rule as the columns: row position 2.75 gives the next row 75 percent and the row
// itself 25.
RowBlend RowBlendAt(float rowPosition) {
    const float fraction = rowPosition - std::trunc(rowPosition);
    return {static_cast<int32_t>(fraction * 100.0f), static_cast<int32_t>((1.0f - fraction) * 100.0f)};
}

void ResampleAcross(const uint8_t* row, const ColumnStep* steps, int32_t count, uint8_t* output) {
    for (int32_t x = 0; x < count; ++x) ResampleColumn(row, steps[x], output + 3 * static_cast<size_t>(x));
}

// Bicubic: each byte of the row resampled across blended with the next row's by the row fraction.
void BlendRows(const uint8_t* first, const uint8_t* second, float rowPosition, size_t bytes,
               uint8_t* output) {
    // The output may be the same buffer as the first row, because each byte is read before it is
    // written at the same place. ResampleRow relies on this.
    const RowBlend blend = RowBlendAt(rowPosition);
    for (size_t b = 0; b < bytes; ++b)
        output[b] = static_cast<uint8_t>((blend.weight * first[b] + blend.nextWeight * second[b]) / 100);
}

// The source position advances by length / count, a 32-bit float, per output pixel.
void FillColumnSteps(int32_t length, int32_t count, uint8_t interpolation, ColumnStep* steps) {
    // The position is a running sum, not x times the advance. The two round differently in 32-bit
    // floats, so changing the form can change which pixels are picked. Length 4 to count 8
    // advances by 0.5: 0, 0.5, 1 and so on up to 3.5.
    const float advance = static_cast<float>(length) / static_cast<float>(count);
    float position = 0.0f;
    for (int32_t x = 0; x < count; ++x) {
        steps[x] = ColumnAt(position, length, interpolation);
        position += advance;
    }
}

// Output rows first..end - 1. Each source row is resampled across once and kept while the next
// output rows use it (an enlargement takes the same rows again and again); false without memory.
constexpr int32_t kResampleChunk = 32;
bool ResampleRowRange(const PackedImage& source, PackedImage* target, const ColumnStep* steps,
                      const float* positions, uint8_t interpolation, int32_t first, int32_t end) {
    const size_t rowBytes = PackedBytes(target->width, 1);
    // The cache belongs to this call, so bands running side by side do not share slots.
    std::vector<uint8_t> cache;
    try {
        cache.resize(2 * rowBytes);
    } catch (const std::bad_alloc&) {
        return false;
    }
    uint8_t* slots[2] = {cache.data(), cache.data() + rowBytes};
    int32_t held[2] = {-1, -1};
    // The row resampled across, from the cache or made into the slot that does not hold `keep`.
    const auto across = [&](int32_t row, int32_t keep) {
        for (int i = 0; i < 2; ++i)
            if (held[i] == row) return slots[i];
        // The slot holding the other row of the pair must survive, since the caller still has a
        // pointer into it. With rows 4 and 5 held, the pair 5 and 6 finds 5 in its slot and
        // overwrites 4 with 6.
        const int i = held[0] == keep ? 1 : 0;
        ResampleAcross(source.pixels + PackedBytes(source.width, row), steps, target->width, slots[i]);
        held[i] = row;
        return slots[i];
    };
    for (int32_t k = first; k < end; ++k) {
        const int32_t row = std::min(static_cast<int32_t>(positions[k]), source.height - 1);
        uint8_t* out = target->pixels + rowBytes * k;
        // Every mode but kBicubic takes one source row without mixing it with the next; such a
        // mode may still have blended across the columns.
        if (interpolation != kBicubic) {
            std::memcpy(out, across(row, -1), rowBytes);
            continue;
        }
        // At the bottom edge the next row is the row itself, so nothing past the source is read
        // and the cached row is blended with itself.
        const int32_t next = std::min(row + 1, source.height - 1);
        const uint8_t* upper = across(row, next);
        BlendRows(upper, across(next, row), positions[k], rowBytes, out);
    }
    return true;
}

}  // namespace

// Stands in for pixels outside the source in shears and warps. Its byte order is that of the
// buffers: blue, green, red.
const uint8_t kKeyPixel[3] = {kKeyBlue, kKeyGreen, kKeyRed};

// Also serves as the offset of a row: PackedBytes(10, 3) = 90 is where row 3 of a ten-pixel-wide
// image begins. A negative size counts as 0, so a negative row would give row 0; callers must
// check the range first. The product is formed in size_t, not in 32-bit integers.
size_t PackedBytes(int32_t width, int32_t height) {
    return static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0)) * 3;
}

// Converting a double that is NaN or out of range to an integer is undefined in C++, so NaN
// becomes 0 and other values are clamped first.
int32_t TruncateToInt32(double value) {
    if (std::isnan(value)) return 0;
    return static_cast<int32_t>(std::clamp(value, double{INT32_MIN}, double{INT32_MAX}));
}

int64_t TruncateToInt64(double value) {
    // The limits are the largest doubles inside the 64-bit range.
    constexpr double kLimit = 9.2233720368547748e18;
    if (std::isnan(value)) return 0;
    // The largest 64-bit integer would round up to 2^63 as a double, one past the range, so it
    // cannot serve as the upper limit.
    return static_cast<int64_t>(std::clamp(value, -kLimit, kLimit));
}

// The caller owns the returned buffer and must free it; null means there was no memory for it.
uint8_t* CopyImageToBuffer(EngineContext* context) {
    const EngineImage& image = *context->currentImage;
    uint8_t* buffer = NewPixels(image.width, image.height);
    if (buffer == nullptr) return nullptr;
    const bool compressed = image.compressed != 0;
    if (compressed) FlushRowCache(context);
    for (int32_t y = 0; y < image.height; ++y)
        ReadImagePixels(context, 0, y, image.width, buffer + PackedBytes(image.width, y));
    if (compressed) DropRowCacheAfterReading(context);
    return buffer;
}

// The buffer must have the current image's width and height, with packed rows. It is only read and
// stays the caller's.
void WriteBackWorkBuffer(EngineContext* context, const uint8_t* buffer) {
    const EngineImage& image = *context->currentImage;
    for (int32_t y = 0; y < image.height; ++y)
        WritePixels(context, 0, y, image.width, buffer + PackedBytes(image.width, y));
    if (image.compressed != 0) FlushRowCache(context);
}

// Pixel j changes places with pixel length - 1 - j. With length 5 the pairs are 0 and 4, 1 and 3,
// and pixel 2 stays. A stop leaves the rows done so far mirrored.
int MirrorRows(PassProgress* progress, uint8_t* pixels, int32_t length, int32_t rows) {
    int32_t last = 0;
    for (int32_t k = 0; k < rows; ++k) {
        uint8_t* row = pixels + PackedBytes(length, k);
        for (int32_t j = 0; j < length / 2; ++j)
            std::swap_ranges(row + 3 * j, row + 3 * j + 3, row + 3 * (length - 1 - j));
        if (ReportStep(*progress, &last, k, rows, progress->passes)) return kTransformStopped;
    }
    EndPass(progress, last);
    return kOk;
}

int FlipRows(PassProgress* progress, uint8_t* pixels, int32_t length, int32_t rows) {
    const size_t rowBytes = PackedBytes(length, 1);
    auto* spare = static_cast<uint8_t*>(AllocateMemory(rowBytes));
    if (spare == nullptr) return kOutOfMemory;
    int32_t last = 0;
    int result = kOk;
    // Swapping pairs of rows covers only half of them, and an odd middle row stays where it is.
    // The loop ends through the result instead of returning, so the spare row is freed on a stop
    // too.
    for (int32_t k = 0; k < rows / 2 && result == kOk; ++k) {
        uint8_t* low = pixels + rowBytes * k;
        uint8_t* high = pixels + rowBytes * (rows - 1 - k);
        std::memcpy(spare, low, rowBytes);
        std::memcpy(low, high, rowBytes);
        std::memcpy(high, spare, rowBytes);
        if (ReportStep(*progress, &last, k, rows / 2.0, progress->passes)) result = kTransformStopped;
    }
    FreeMemory(&spare);
    if (result == kOk) EndPass(progress, last);
    return result;
}

// The progress is a local copy, so the caller's base does not move and must be set by the caller
// for later work. Any angle other than 180 and 270 gives the plain quarter turn.
int TurnQuarter(PackedImage* image, int32_t angle, int32_t base, int32_t passes, void* canvas) {
    PassProgress progress{base, passes, canvas};
    const int32_t w = image->width, h = image->height;
    if (angle == 180) {
        const int result = FlipRows(&progress, image->pixels, w, h);
        return result != kOk ? result : MirrorRows(&progress, image->pixels, w, h);
    }
    uint8_t* turned = NewPixels(w, h);
    if (turned == nullptr) return kOutOfMemory;
    // Result column k, top to bottom, takes source row h - 1 - k, left to right.
    int32_t last = 0;
    for (int32_t k = 0; k < h; ++k) {
        const uint8_t* source = image->pixels + PackedBytes(w, h - 1 - k);
        // Source pixel (x, y) lands in column h - 1 - y, row x. In an image 3 wide and 2 high,
        // pixel (2, 1) goes to column 0, row 2.
        for (int32_t y = 0; y < w; ++y) CopyPixel(source + 3 * y, turned + PackedBytes(h, y) + 3 * k);
        if (ReportStep(progress, &last, k, h, passes)) {
            FreeMemory(&turned);
            return kTransformStopped;
        }
    }
    // From here the image is h wide and w high, which is why the passes below take the sizes
    // swapped. If one of them fails, the image stays turned with its new size.
    ReplacePixels(image, turned, h, w);
    if (angle == 270) {
        // A half turn on top of the quarter: a quarter turn the other way.
        int result = MirrorRows(&progress, image->pixels, h, w);
        if (result == kOk) result = FlipRows(&progress, image->pixels, h, w);
        if (result != kOk) return result;
    }
    ReportOperationProgress(kProgressEnd, canvas);
    return kOk;
}

// The commands count opposite to TurnQuarter's angles, so 90 maps to 270. The pass counts match
// the work: a turn, a mirror and a flip make three. An unknown command leaves the image alone.
int TurnByCommand(PackedImage* image, int32_t command, void* canvas) {
    switch (command) {
        case kRotate90Command:
            return TurnQuarter(image, 270, 0, 3, canvas);
        case kRotate180Command:
            return TurnQuarter(image, 180, 0, 2, canvas);
        case kRotate270Command:
            return TurnQuarter(image, 90, 0, 1, canvas);
        default:
            return kNothingThere;
    }
}

// Gives the size RotateByShearsInto produces, so the two formulas must stay in step. They suit
// angles from 0 to 90, where sine and cosine are not negative. A 100 x 50 image at 30 degrees
// becomes 112 x 94.
RotatedSize ComputeRotatedCanvasSize(double degrees, int32_t width, int32_t height) {
    const double r = degrees * kRotationRadiansPerDegree;
    return {static_cast<int32_t>(height * std::sin(r) + width * std::cos(r) + 1),
            static_cast<int32_t>(width * std::sin(r) + height * std::cos(r) + 1)};
}

// Moves a line by a fractional shift; the stride makes it serve rows and columns alike. Each of
// the count places is written, so the destination needs no clearing beforehand.
void ShearLineInterpolated(const uint8_t* source, int32_t length, int32_t count, double shift,
                           ptrdiff_t stride, uint8_t* destination) {
    const auto n = static_cast<int32_t>(shift);
    const double f = std::fabs(shift - n);
    // A read outside the source line takes the key colour.
    const auto at = [&](int32_t k) { return k >= 0 && k < length ? source + k * stride : kKeyPixel; };
    const auto put = [&](int32_t r) { return destination + r * stride; };
    int32_t r = 0;
    for (; r < std::min(n, count); ++r) CopyPixel(kKeyPixel, put(r));
    int32_t e = std::min(n + length, count);
    if (f == 0.0) {
        const int32_t first = shift < 0 ? -n : 0;
        for (r = std::max(n, 0); r < e; ++r) CopyPixel(at(first + r - std::max(n, 0)), put(r));
    } else {
        double wc = 0, wn = 0;
        int32_t current = 0;
        // The sign is taken from the shift and not from n, because -0.25 truncates to 0. With
        // shift 1.25, place 2 lies at source position 0.75 and so takes 0.25 of pixel 0 and 0.75
        // of pixel 1.
        if (shift > 0) {
            if (n < count) {
                if (length >= 2)
                    EndPixel(at(0), 1.0 - f, at(1), f, put(n));
                else
                    CopyPixel(at(0), put(n));
            }
            wc = f;
            wn = 1.0 - f;
            r = n + 1;
        } else {
            wc = 1.0 - f;
            wn = f;
            current = -n;
            r = 0;
            // Leaves one place for the copy after the loop. With shift -1.25, length 5 and count
            // 6, places 0 and 1 are blended, 2 copies pixel 3, 3 copies pixel 4, and 4 and 5
            // become holes.
            if (e < count) --e;
        }
        for (; r < e; ++r, ++current) {
            const uint8_t* c = at(current);
            const uint8_t* next = at(current + 1);
            if (r == e - 1 || SamePixel(c, next))
                CopyPixel(c, put(r));
            else
                RunPixel(c, wc, next, wn, put(r));
        }
        r = std::max(r, 0);
        if (r < count) CopyPixel(at(current), put(r++));
    }
    for (r = std::max(r, 0); r < count; ++r) CopyPixel(kKeyPixel, put(r));
}

// The image is replaced only after all three shears succeed; a stop or lack of memory leaves it
// unchanged.
int RotateByShears(PackedImage* image, double radians, PassProgress progress) {
    PackedImage rotated{};
    const int result = RotateByShearsInto(*image, radians, progress, &rotated);
    if (result == kOk) ReplacePixels(image, rotated.pixels, rotated.width, rotated.height);
    return result;
}

// Rotates by slanting rows, then columns, then rows again. The sizes assume an angle from 0 to a
// quarter turn; a negative tangent would make the first buffer narrower than the source. On
// success the caller owns the pixels in rotated.
int RotateByShearsInto(const PackedImage& image, double radians, PassProgress progress,
                       PackedImage* rotated) {
    const int32_t w = image.width, h = image.height;
    const double s = std::sin(radians), t = std::tan(radians / 2), c = std::cos(radians);
    const auto w1 = static_cast<int32_t>(w + h * t + 1);
    const auto h2 = static_cast<int32_t>(w * s + h * c + 1);
    const auto w3 = static_cast<int32_t>(h * s + w * c + 1);
    uint8_t* a = NewPixels(w1, h2);
    uint8_t* b = NewPixels(w1, h);
    if (a == nullptr || b == nullptr) {
        FreeMemory(&a);
        FreeMemory(&b);
        return kOutOfMemory;
    }
    const uint8_t* source = image.pixels;
    int result = RunShearPass(&progress, h, [&](int32_t i) {
        ShearLineInterpolated(source + PackedBytes(w, i), w, w1, i * t, 3, b + PackedBytes(w1, i));
    });
    // Offsets the column shifts so that column 0 moves furthest and column w - 1 not at all: 100
    // columns at 30 degrees give 49.5. The last pass subtracts it again, so its slant is zero at
    // row o.
    const double o = (w - 1) * s;
    const auto columnStride = static_cast<ptrdiff_t>(PackedBytes(w1, 1));
    if (result == kOk) {
        result = RunShearPass(&progress, w1, [&](int32_t j) {
            ShearLineInterpolated(b + 3 * j, h, h2, o - j * s, columnStride, a + 3 * j);
        });
    }
    // Released before the result is allocated, so no more than two working buffers exist at a
    // time.
    FreeMemory(&b);
    uint8_t* pixels = result == kOk ? NewPixels(w3, h2) : nullptr;
    if (result == kOk && pixels == nullptr) result = kOutOfMemory;
    if (result == kOk) {
        result = RunShearPass(&progress, h2, [&](int32_t i) {
            ShearLineInterpolated(a + PackedBytes(w1, i), w1, w3, (i - o) * t, 3,
                                  pixels + PackedBytes(w3, i));
        });
    }
    FreeMemory(&a);
    if (result != kOk) {
        FreeMemory(&pixels);
        return result;
    }
    *rotated = {pixels, w3, h2};
    ReportOperationProgress(kProgressEnd, progress.canvas);
    return kOk;
}

int RotateByAngle(PackedImage* image, double degrees, void* canvas) {
    if (degrees == 270) return TurnByCommand(image, kRotate270Command, canvas);
    if (degrees == 180) return TurnByCommand(image, kRotate180Command, canvas);
    struct Reduction {
        double above;
        int32_t turn, passes, base;
    };
    // The entries run from the largest angle down and only the first match applies. 200 degrees
    // takes a half turn and leaves 20 for the shears, which begin at 66 because two of three
    // passes are done. Exactly 90 matches none and goes to the shears whole.
    constexpr Reduction kReductions[] = {{270, 90, 2, 50}, {180, 180, 3, 66}, {90, 270, 4, 75}};
    PassProgress progress{0, 1, canvas};
    for (const Reduction& reduction : kReductions) {
        if (degrees <= reduction.above) continue;
        const int result = TurnQuarter(image, reduction.turn, 0, reduction.passes, canvas);
        if (result != kOk) return result;
        progress = {reduction.base, reduction.passes, canvas};
        degrees -= reduction.above;
        break;
    }
    return RotateByShears(image, degrees * kRotationRadiansPerDegree, progress);
}

// The next row is read only for kBicubic. When memory runs out for it, the output already holds
// the first row's pixels, so its contents count only on kOk.
int ResampleRow(const uint8_t* row, const uint8_t* nextRow, int32_t length, int32_t count, float rowPosition,
                uint8_t interpolation, uint8_t* output) {
    if (length <= 0 || count <= 0) return kOk;
    auto* steps = static_cast<ColumnStep*>(AllocateMemory(sizeof(ColumnStep) * static_cast<size_t>(count)));
    if (steps == nullptr) return kOutOfMemory;
    FillColumnSteps(length, count, interpolation, steps);
    ResampleAcross(row, steps, count, output);
    if (interpolation == kBicubic) {
        // The next row across, then the two blended in place.
        auto* second = static_cast<uint8_t*>(AllocateMemory(PackedBytes(count, 1)));
        if (second == nullptr) {
            FreeMemory(&steps);
            return kOutOfMemory;
        }
        ResampleAcross(nextRow, steps, count, second);
        BlendRows(output, second, rowPosition, PackedBytes(count, 1), output);
        FreeMemory(&second);
    }
    FreeMemory(&steps);
    return kOk;
}

int ResampleImageRows(const PackedImage& source, PackedImage* target, uint8_t interpolation, void* canvas) {
    if (source.width <= 0 || source.height <= 0 || target->width <= 0 || target->height <= 0) return kOk;
    // The column steps are the same for every row, and the row positions a running 32-bit sum:
    // both worked out once, so that the rows can be made in any order.
    std::vector<ColumnStep> steps(target->width);
    std::vector<float> positions(target->height);
    try {
        FillColumnSteps(source.width, target->width, interpolation, steps.data());
        const float advance = static_cast<float>(source.height) / static_cast<float>(target->height);
        float position = 0.0f;
        for (float& p : positions) {
            p = position;
            position += advance;
        }
    } catch (const std::bad_alloc&) {
        return kOutOfMemory;
    }
    // Bands may fail on different threads, so the flag is atomic. It is read only after
    // RunLinesInBands returns, and a stop takes precedence over it.
    std::atomic<bool> outOfMemory{false};
    const bool whole = RunLinesInBands(
        target->height, kResampleChunk,
        [&](int32_t first, int32_t end) {
            if (!ResampleRowRange(source, target, steps.data(), positions.data(), interpolation, first, end))
                outOfMemory.store(true);
        },
        [&](int32_t done) { ReportOperationProgress(StepPercent(done, target->height, 1), canvas); });
    if (!whole) return kTransformStopped;
    if (outOfMemory.load()) return kOutOfMemory;
    ReportOperationProgress(kProgressEnd, canvas);
    return kOk;
}

// Source rows are still read while output rows are written, hence the separate target. The image
// keeps its pixels and size unless the resampling succeeds.
int ResizeImage(PackedImage* image, int32_t width, int32_t height, uint8_t interpolation, void* canvas) {
    PackedImage target{NewPixels(width, height), width, height};
    if (target.pixels == nullptr) return kOutOfMemory;
    const int result = ResampleImageRows(*image, &target, interpolation, canvas);
    if (result != kOk) {
        FreeMemory(&target.pixels);
        return result;
    }
    ReplacePixels(image, target.pixels, width, height);
    return kOk;
}

// With size 4 the period is 7: 4 gives 3, 5 gives 2, 7 gives 0, and -1 becomes 6 and gives 1. The
// last pixel is thus repeated at its edge and pixel 0 is not. The size must be at least 1.
int32_t ReflectIntoRange(int64_t coordinate, int32_t size) {
    // Mirroring at 0 (c -> -c) and at size - 0.5 (c -> 2 size - c - 1) repeats every 2 size - 1
    // places, so the repeated folding reduces to one remainder.
    const int64_t period = 2 * int64_t{size} - 1;
    int64_t c = coordinate % period;
    if (c < 0) c += period;
    return static_cast<int32_t>(c >= size ? period - c : c);
}

void SampleWarpSource(int32_t sx, int32_t sy, int32_t dx, int32_t dy, uint8_t mode, float fx, float fy,
                      const WarpBuffers& buffers, uint8_t outsideRule) {
    const int32_t w = buffers.width, h = buffers.height;
    const auto pixel = [&](int32_t x, int32_t y) { return buffers.source + PackedBytes(w, y) + 3 * x; };
    uint8_t* out = buffers.destination + PackedBytes(w, dy) + 3 * static_cast<size_t>(dx);
    const bool inside = sx >= 0 && sx < w && sy >= 0 && sy < h;
    if (!inside) {
        if (outsideRule == kOutsideReflect)
            CopyPixel(pixel(ReflectIntoRange(sx, w), ReflectIntoRange(sy, h)), out);
        else if (outsideRule == kOutsideKeyColour)
            CopyPixel(kKeyPixel, out);
        // With any other outside rule nothing is written, so the destination pixel keeps what it
        // held.
        return;
    }
    // Blending reads the pixel to the right and the row below, so the last column and the last row
    // are copied instead.
    if (sx + 1 >= w || sy + 1 >= h || mode != kWarpSampleMode || buffers.interpolation == kNearestNeighbour) {
        CopyPixel(pixel(sx, sy), out);
        return;
    }
    // The opposite weight is 100 minus this one, so each pair adds up to exactly 100. With 25
    // across, bytes 100 and 200 give (75 x 100 + 25 x 200) / 100 = 125.
    const int32_t across = static_cast<int32_t>(fx * 100.0f), down = static_cast<int32_t>(fy * 100.0f);
    const uint8_t *p00 = pixel(sx, sy), *p10 = pixel(sx + 1, sy);
    const uint8_t *p01 = pixel(sx, sy + 1), *p11 = pixel(sx + 1, sy + 1);
    for (int b = 0; b < 3; ++b) {
        const int32_t top = ((100 - across) * p00[b] + across * p10[b]) / 100;
        const int32_t bottom = ((100 - across) * p01[b] + across * p11[b]) / 100;
        out[b] = static_cast<uint8_t>(((100 - down) * top + down * bottom) / 100);
    }
}

}  // namespace engine
