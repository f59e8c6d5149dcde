/*
 * Computes filtered pixels from 3 x 3 and 5 x 5 windows, one pixel at a time or, for the 5 x 5
 * convolution, a row at a time. The per-pixel functions take the centre as arguments and read the
 * surrounding cells from the context's caches, so the matching fetch has to run for the same pixel
 * before the call. Run3x3 applies one formula to each channel and clamps the result to 0..255.
 * Convolve5x5Row sums the interior columns straight from the image rows and falls back to a fetch
 * and Convolve5x5 for the other columns.
 */
#include "engine/neighbourhood_kernels.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <numeric>
#include <vector>

#include "engine/neighbourhood_fetch.h"
#include "engine/source_pixel_lookup.h"

// Whole-row kernels get an AVX2 build beside the plain one, chosen at run time. Sanitized builds
// keep the plain one alone: the run-time choice would run before the sanitizer has started, and
// their test runs then cover the plain build that machines without AVX2 use.
#if defined(TN_SANITIZED)
#define TN_ROW_KERNEL
#else
#define TN_ROW_KERNEL [[gnu::target_clones("avx2", "default")]]
#endif

namespace engine {

namespace {

// One channel of the 3 x 3 window.
struct Cells {
    // Signed 32-bit cells let the formulas go below 0 or above 255 on the way; clamping comes
    // afterwards in Run3x3.
    int32_t nw, n, ne, w, c, e, sw, s, se;
    int32_t Edges() const { return n + w + e + s; }
    int32_t Corners() const { return nw + ne + sw + se; }
    int32_t Ring() const { return Edges() + Corners(); }
    // The cross is the centre and its four edge neighbours; the corners play no part in the
    // minimum or maximum.
    int32_t CrossMinimum() const { return std::min({c, n, w, e, s}); }
    int32_t CrossMaximum() const { return std::max({c, n, w, e, s}); }
};
using Formula = int32_t (*)(const Cells&);

// Takes 64 bits so that the wide convolution sums are clamped before they are narrowed.
int32_t ClampByte(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, 0, 255));
}

// The cache holds eight cells without the centre, so the centre goes in after cache[3] and the
// east cell is cache[4], not cache[5]. The member pointer selects the channel.
Cells CellsOf(const NeighborValue* cache, int32_t NeighborValue::*channel, int32_t centre) {
    return Cells{cache[0].*channel, cache[1].*channel, cache[2].*channel, cache[3].*channel, centre,
                 cache[4].*channel, cache[5].*channel, cache[6].*channel, cache[7].*channel};
}

// The formula is a template argument, so each instance is a plain function of the same signature.
// The centre values come in by copy, so the outputs may point at the variables they were read
// from.
template <Formula formula>
void Run3x3(const EngineContext* context, int32_t* red, int32_t* green, int32_t* blue, int32_t centreRed,
            int32_t centreGreen, int32_t centreBlue) {
    const NeighborValue* cache = context->neighbors3x3;
    *red = ClampByte(formula(CellsOf(cache, &NeighborValue::red, centreRed)));
    *green = ClampByte(formula(CellsOf(cache, &NeighborValue::green, centreGreen)));
    *blue = ClampByte(formula(CellsOf(cache, &NeighborValue::blue, centreBlue)));
}

int32_t Average(const Cells& v) {
    return (v.c + v.Ring()) / 9;
}
int32_t AverageCross(const Cells& v) {
    return (v.c + v.Edges()) / 5;
}
int32_t AverageRows(const Cells& v) {
    return (v.c + v.nw + v.n + v.ne + v.sw + v.s + v.se) / 7;
}
int32_t AverageColumns(const Cells& v) {
    return (v.c + v.nw + v.ne + v.w + v.e + v.sw + v.se) / 7;
}
// The weights add up to 4 + 8 + 4 = 16, so a flat area keeps its value.
int32_t Gaussian(const Cells& v) {
    return (4 * v.c + 2 * v.Edges() + v.Corners()) / 16;
}
// The weights of this and the next sharpening formulas add up to 1, so flat areas stay unchanged
// while differences grow: a centre of 110 among eight cells of 100 gives 990 - 800 = 190.
int32_t HighPass(const Cells& v) {
    return 9 * v.c - v.Ring();
}
int32_t SharpenNoHorizontal(const Cells& v) {
    return 7 * v.c - (v.nw + v.n + v.ne + v.sw + v.s + v.se);
}
int32_t SharpenNoVertical(const Cells& v) {
    return 7 * v.c - (v.nw + v.ne + v.w + v.e + v.sw + v.se);
}
int32_t SharpenCorners(const Cells& v) {
    return 5 * v.c - 2 * v.Edges() + v.Corners();
}
int32_t HighPassCross(const Cells& v) {
    return 5 * v.c - v.Edges();
}
// Adds the centre's distance from the window average to the centre. With 110 among cells of 100
// the average is 910 / 9 = 101 and the result 220 - 101 = 119.
int32_t UnsharpMask(const Cells& v) {
    return 2 * v.c - Average(v);
}
int32_t Median(const Cells& v) {
    const int32_t values[9] = {v.nw, v.n, v.ne, v.w, v.c, v.e, v.sw, v.s, v.se};
    return MedianOfNine(values);
}
// The centre counts three times, which makes 11 values with the middle at index 5. It therefore
// survives unless more than five neighbours lie below it or more than five above it, where the
// plain median allows only four.
int32_t WeightedMedian(const Cells& v) {
    int32_t values[11] = {v.nw, v.n, v.ne, v.w, v.c, v.c, v.c, v.e, v.sw, v.s, v.se};
    std::nth_element(values, values + 5, values + 11);
    return values[5];
}
int32_t MidRange(const Cells& v) {
    return (v.CrossMinimum() + v.CrossMaximum()) / 2;
}
int32_t WeightedMidRange(const Cells& v) {
    return (v.CrossMinimum() + v.CrossMaximum() + v.c) / 3;
}
int32_t Minimum(const Cells& v) {
    return v.CrossMinimum();
}
int32_t WeightedMinimum(const Cells& v) {
    return (v.c + v.CrossMinimum()) / 2;
}
int32_t Maximum(const Cells& v) {
    return v.CrossMaximum();
}
int32_t WeightedMaximum(const Cells& v) {
    return (v.c + v.CrossMaximum()) / 2;
}
// The three Sobel weights add up to 0, so a flat area gives 0. The sign is kept and Run3x3 clamps
// negatives to 0, so this one responds only where the lower row is brighter than the upper; the
// vertical one needs a brighter left side, the diagonal one a brighter lower left.
int32_t HorizontalSobel(const Cells& v) {
    return (v.sw + 2 * v.s + v.se) - (v.nw + 2 * v.n + v.ne);
}
int32_t VerticalSobel(const Cells& v) {
    return (v.nw + 2 * v.w + v.sw) - (v.ne + 2 * v.e + v.se);
}
int32_t DiagonalSobel(const Cells& v) {
    return (v.w + 2 * v.sw + v.s) - (v.n + 2 * v.ne + v.e);
}
// Each direction is clamped before the maximum is taken, so a strong negative response counts as 0
// and not by its size.
int32_t MultiPassSobel(const Cells& v) {
    return std::max(
        {ClampByte(HorizontalSobel(v)), ClampByte(VerticalSobel(v)), ClampByte(DiagonalSobel(v))});
}
int32_t Laplacian(const Cells& v) {
    return 8 * v.c - v.Ring();
}
// The sign is opposite to that of Laplacian: this is positive where the centre is darker than its
// edge neighbours, the other where it is brighter than its ring.
int32_t LaplacianCross(const Cells& v) {
    return v.Edges() - 4 * v.c;
}
int32_t LaplacianCorners(const Cells& v) {
    return 4 * v.c - 2 * v.Edges() + v.Corners();
}

// Halfway between the smallest and largest channel: (200, 100, 50) gives (50 + 200) / 2 = 125.
int32_t MidValue(int32_t red, int32_t green, int32_t blue) {
    return (std::min({red, green, blue}) + std::max({red, green, blue})) / 2;
}

// Sums of weight x value over the 25 cells of the windows of `count` columns from `first`, blue,
// green and red apart, in 32 bits: the caller has checked that no sum can leave that range.
TN_ROW_KERNEL void AccumulateWindowSums(const uint8_t* const rows[5], int32_t first, int32_t count,
                                        const int32_t* weights, int32_t* sums) {
    // Channels are interleaved, so the inner loop treats a row as 3 * count independent values.
    // The rows must be readable from column first - 2 to first + count + 1.
    const size_t values = 3 * static_cast<size_t>(count);
    std::fill(sums, sums + values, 0);
    for (int j = 0; j < 5; ++j) {
        for (int i = 0; i < 5; ++i) {
            const int32_t weight = weights[5 * j + i];
            if (weight == 0) continue;
            const uint8_t* source = rows[j] + 3 * static_cast<size_t>(first + i - 2);
            for (size_t k = 0; k < values; ++k) sums[k] += weight * source[k];
        }
    }
}

// Integer factors of a kernel whose weight in row j, column i is rowFactors[j] x columnFactors[i];
// false when it has none (or is all zero).
bool SplitKernel(const int32_t* weights, int32_t* rowFactors, int32_t* columnFactors) {
    const int32_t* pivotRow = nullptr;
    for (int j = 0; j < 5 && pivotRow == nullptr; ++j) {
        if (std::any_of(weights + 5 * j, weights + 5 * j + 5, [](int32_t w) { return w != 0; })) {
            pivotRow = weights + 5 * j;
        }
    }
    if (pivotRow == nullptr) return false;
    // The first non-zero row divided by its greatest common divisor gives the column factors.
    // Reducing it matters: with a first row of 2 4 6 4 2 the factors are 1 2 3 2 1, and a later
    // row of 1 2 3 2 1 still gets the whole factor 1. The divisor cannot be 0 here because the row
    // has a non-zero weight.
    int64_t divisor = 0;
    for (int i = 0; i < 5; ++i) divisor = std::gcd(divisor, int64_t{pivotRow[i]});
    for (int i = 0; i < 5; ++i) columnFactors[i] = static_cast<int32_t>(pivotRow[i] / divisor);
    const int pivot =
        static_cast<int>(std::find_if(pivotRow, pivotRow + 5, [](int32_t w) { return w != 0; }) - pivotRow);
    for (int j = 0; j < 5; ++j) {
        const int32_t* row = weights + 5 * j;
        // This division may truncate; the check of all five products below then rejects the
        // kernel. On rejection rowFactors may be partly filled and must not be used.
        const int64_t factor = int64_t{row[pivot]} / columnFactors[pivot];
        for (int i = 0; i < 5; ++i) {
            if (factor * columnFactors[i] != row[i]) return false;
        }
        rowFactors[j] = static_cast<int32_t>(factor);
    }
    return true;
}

// The same sums for a kernel split into row and column factors: the five rows weighted into one
// row of columns, then five columns of that row weighted across; the same integers, in 10 products
// a value instead of 25.
TN_ROW_KERNEL void AccumulateSplitWindowSums(const uint8_t* const rows[5], int32_t first, int32_t count,
                                             const int32_t* rowFactors, const int32_t* columnFactors,
                                             int32_t* columns, int32_t* sums) {
    // The intermediate row has two extra columns on each side for the horizontal pass. Its values
    // fit 32 bits whenever the final sums do, because at least one column factor is 1 or more in
    // size.
    const size_t span = 3 * static_cast<size_t>(count + 4);
    std::fill(columns, columns + span, 0);
    for (int j = 0; j < 5; ++j) {
        const int32_t factor = rowFactors[j];
        if (factor == 0) continue;
        const uint8_t* source = rows[j] + 3 * static_cast<size_t>(first - 2);
        for (size_t k = 0; k < span; ++k) columns[k] += factor * source[k];
    }
    const size_t values = 3 * static_cast<size_t>(count);
    std::fill(sums, sums + values, 0);
    for (int i = 0; i < 5; ++i) {
        const int32_t factor = columnFactors[i];
        if (factor == 0) continue;
        // Entry 0 of the intermediate row is column first - 2, so the factor with i = 2 falls on
        // the pixel's own column.
        const int32_t* source = columns + 3 * i;
        for (size_t k = 0; k < values; ++k) sums[k] += factor * source[k];
    }
}

// (sum / divisor, or the sum itself for a divisor of 0) + offset, clamped. A quotient of two
// integers below 2^53 in size truncates the same in double precision as in integers: the exact
// quotient is an integer, which the division gives exactly, or lies at least 1 / |divisor| from
// every integer, more than the division's rounding error (below |sum / divisor| x 2^-53).
TN_ROW_KERNEL void FinishWindowSums(const int32_t* sums, size_t values, int64_t divisor, int32_t offset,
                                    int32_t* results) {
    const double d = static_cast<double>(divisor);
    for (size_t k = 0; k < values; ++k) {
        // Truncates toward zero as the integer division in Convolve5x5 does, so both paths agree.
        // A sum of 1000 with divisor 16 and offset 10 gives 62 + 10 = 72.
        const int64_t quotient =
            divisor != 0 ? static_cast<int64_t>(static_cast<double>(sums[k]) / d) : int64_t{sums[k]};
        results[k] = ClampByte(quotient + offset);
    }
}

}  // namespace

const Kernel3x3 ComputeAverage3x3 = Run3x3<Average>;
const Kernel3x3 ComputeAverageCross3x3 = Run3x3<AverageCross>;
const Kernel3x3 ComputeAverageRows3x3 = Run3x3<AverageRows>;
const Kernel3x3 ComputeAverageColumns3x3 = Run3x3<AverageColumns>;
const Kernel3x3 ComputeGaussian3x3 = Run3x3<Gaussian>;
const Kernel3x3 ComputeHighPass3x3 = Run3x3<HighPass>;
const Kernel3x3 ComputeSharpenNoHorizontal3x3 = Run3x3<SharpenNoHorizontal>;
const Kernel3x3 ComputeSharpenNoVertical3x3 = Run3x3<SharpenNoVertical>;
const Kernel3x3 ComputeSharpenCorners3x3 = Run3x3<SharpenCorners>;
const Kernel3x3 ComputeHighPassCross3x3 = Run3x3<HighPassCross>;
const Kernel3x3 ComputeUnsharpMask3x3 = Run3x3<UnsharpMask>;
const Kernel3x3 ComputeMedian3x3 = Run3x3<Median>;
const Kernel3x3 ComputeWeightedMedian3x3 = Run3x3<WeightedMedian>;
const Kernel3x3 ComputeHorizontalSobel3x3 = Run3x3<HorizontalSobel>;
const Kernel3x3 ComputeVerticalSobel3x3 = Run3x3<VerticalSobel>;
const Kernel3x3 ComputeDiagonalSobel3x3 = Run3x3<DiagonalSobel>;
const Kernel3x3 ComputeMultiPassSobel3x3 = Run3x3<MultiPassSobel>;
const Kernel3x3 ComputeLaplacian3x3 = Run3x3<Laplacian>;
const Kernel3x3 ComputeLaplacianCross3x3 = Run3x3<LaplacianCross>;
const Kernel3x3 ComputeLaplacianCorners3x3 = Run3x3<LaplacianCorners>;

// Only a weighted value of exactly 1 selects the weighted formula; any other value selects the
// plain one. The minimum and maximum versions follow the same rule.
void ComputeMidRangeCross(const EngineContext* context, int32_t* red, int32_t* green, int32_t* blue,
                          int32_t centreRed, int32_t centreGreen, int32_t centreBlue, int weighted) {
    (weighted == 1 ? Run3x3<WeightedMidRange> : Run3x3<MidRange>)(context, red, green, blue, centreRed,
                                                                  centreGreen, centreBlue);
}

void ComputeMinimumCross(const EngineContext* context, int32_t* red, int32_t* green, int32_t* blue,
                         int32_t centreRed, int32_t centreGreen, int32_t centreBlue, int weighted) {
    (weighted == 1 ? Run3x3<WeightedMinimum> : Run3x3<Minimum>)(context, red, green, blue, centreRed,
                                                                centreGreen, centreBlue);
}

void ComputeMaximumCross(const EngineContext* context, int32_t* red, int32_t* green, int32_t* blue,
                         int32_t centreRed, int32_t centreGreen, int32_t centreBlue, int weighted) {
    (weighted == 1 ? Run3x3<WeightedMaximum> : Run3x3<Maximum>)(context, red, green, blue, centreRed,
                                                                centreGreen, centreBlue);
}

// Works on a copy because nth_element reorders its input; index 4 has four values on either side.
int32_t MedianOfNine(const int32_t values[9]) {
    int32_t sorted[9];
    std::copy(values, values + 9, sorted);
    std::nth_element(sorted, sorted + 4, sorted + 9);
    return sorted[4];
}

void Convolve5x5(const EngineContext* context, int32_t* red, int32_t* green, int32_t* blue, int32_t centreRed,
                 int32_t centreGreen, int32_t centreBlue, const KernelRecord& kernel) {
    const int32_t* weights = kernel.weights;
    // The divisor is the sum of all 25 weights, starting with the centre weight at index 12, and
    // is built up together with the channel sums.
    int64_t divisor = weights[12];
    // Tracked apart from the divisor, since weights such as 1 and -1 also add up to 0 without the
    // kernel being empty.
    bool allZero = weights[12] == 0;
    int64_t sums[3] = {int64_t{weights[12]} * centreRed, int64_t{weights[12]} * centreGreen,
                       int64_t{weights[12]} * centreBlue};
    // The cache leaves the centre out: its cells 0 to 11 take weights 0 to 11, cells 12 to 23
    // weights 13 to 24.
    auto add = [&](const NeighborValue& cell, int32_t weight) {
        divisor += weight;
        allZero = allZero && weight == 0;
        sums[0] += int64_t{weight} * cell.red;
        sums[1] += int64_t{weight} * cell.green;
        sums[2] += int64_t{weight} * cell.blue;
    };
    const NeighborValue* cells = context->neighbors5x5;
    for (int k = 0; k < 12; ++k) add(cells[k], weights[k]);
    for (int k = 12; k < 24; ++k) add(cells[k], weights[k + 1]);
    // An all-zero kernel passes the centre through, without the offset.
    if (allZero) {
        *red = centreRed;
        *green = centreGreen;
        *blue = centreBlue;
        return;
    }
    for (int64_t& sum : sums) {
        // A zero weight sum, as edge kernels have, leaves the sum undivided. The offset is added
        // after the division, so it is not scaled.
        if (divisor != 0) sum /= divisor;
        sum = ClampByte(sum + kernel.offset);
    }
    *red = static_cast<int32_t>(sums[0]);
    *green = static_cast<int32_t>(sums[1]);
    *blue = static_cast<int32_t>(sums[2]);
}

// Writes count results, with out[0] for column left. The middle stretch reads image->pixels
// directly as rows of 3-byte pixels, bytesPerRow apart.
void Convolve5x5Row(EngineContext* context, int32_t left, int32_t y, int32_t count,
                    const KernelRecord& kernel, NeighborValue* out) {
    const EngineImage* image = context->currentImage;
    const int32_t* weights = kernel.weights;
    int64_t divisor = 0, magnitude = 0;
    for (int k = 0; k < 25; ++k) {
        divisor += weights[k];
        magnitude += std::abs(int64_t{weights[k]});
    }
    // The worst case is each cell at 255 with the weights' signs all alike, so the sizes of the
    // weights may add up to at most 8421504. Larger kernels go through onePixel with its 64-bit
    // sums.
    const bool fits = magnitude * 255 <= std::numeric_limits<int32_t>::max();
    // Columns whose window lies inside the image, when the sums fit 32 bits and the kernel is not
    // all zero (which gives the centre).
    const int32_t first = std::max(left, 2);
    // A window reaches two columns right, so the end, which is exclusive, is width - 2. With width
    // 10, left 0 and count 10, columns 2 to 7 are summed here and 0, 1, 8 and 9 go through
    // onePixel.
    const int32_t last = fits && magnitude != 0 ? std::min(left + count, image->width - 2) : first;
    // The fetch overwrites the context's 5 x 5 cache and must come before the convolution that
    // reads it. Its default edge rule shifts the window near the left border, which the direct row
    // sums do not reproduce.
    const auto onePixel = [&](int32_t x) {
        int32_t red = 0, green = 0, blue = 0;
        FetchSourcePixel(context, x, y, kSourceImage, &red, &green, &blue);
        FetchNeighborhood5x5(context, x, y, kSourceImage);
        NeighborValue& result = out[x - left];
        Convolve5x5(context, &result.red, &result.green, &result.blue, red, green, blue, kernel);
    };
    for (int32_t x = left; x < std::min(first, left + count); ++x) onePixel(x);
    if (last > first) {
        const uint8_t* rows[5];
        for (int j = 0; j < 5; ++j) {
            // Rows beyond the image repeat the border row, as in the fetch: for y = 0 the five
            // rows are 0, 0, 0, 1, 2.
            rows[j] = image->pixels +
                      static_cast<size_t>(std::clamp(y - 2 + j, 0, image->height - 1)) * image->bytesPerRow;
        }
        const size_t values = 3 * static_cast<size_t>(last - first);
        // The sums, the results, and the split kernel's row of columns.
        thread_local std::vector<int32_t> sums;
        // Sums and results take values entries each, and the intermediate row takes values + 12
        // for its four extra columns. For 10 columns that is 30 + 30 + 42 = 102. The buffer stays
        // with the thread, so later rows can reuse its memory.
        sums.resize(3 * values + 12);
        int32_t rowFactors[5], columnFactors[5];
        if (SplitKernel(weights, rowFactors, columnFactors)) {
            AccumulateSplitWindowSums(rows, first, last - first, rowFactors, columnFactors,
                                      sums.data() + 2 * values, sums.data());
        } else {
            AccumulateWindowSums(rows, first, last - first, weights, sums.data());
        }
        FinishWindowSums(sums.data(), values, divisor, kernel.offset, sums.data() + values);
        // Blue, green, red in memory.
        for (int32_t x = first; x < last; ++x) {
            const int32_t* bgr = sums.data() + values + 3 * static_cast<size_t>(x - first);
            out[x - left] = NeighborValue{bgr[2], bgr[1], bgr[0]};
        }
    }
    // On a narrow image last can fall below first: width 3 gives last 1 and first 2. Taking the
    // larger keeps columns already done by the first loop from being computed again.
    for (int32_t x = std::max(last, first); x < left + count; ++x) onePixel(x);
}

// Compares the pixel with its south (6) and east (4) neighbours from the 3 x 3 cache, which must
// be filled first. A difference equal to the threshold already fails: mid values 125 and 140 with
// threshold 15 return 0.
int IsWithinEdgeThreshold(const EngineContext* context, int32_t red, int32_t green, int32_t blue,
                          int32_t threshold) {
    const int32_t own = MidValue(red, green, blue);
    for (const NeighborValue& neighbor : {context->neighbors3x3[6], context->neighbors3x3[4]}) {
        if (std::abs(own - MidValue(neighbor.red, neighbor.green, neighbor.blue)) >= threshold) return 0;
    }
    return 1;
}

}  // namespace engine
