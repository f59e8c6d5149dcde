// The 3 x 3 and 5 x 5 neighbourhood kernels. Each works on the neighbours cached by the last
// FetchNeighborhood3x3 (or 5x5) and a centre the caller gives, channel by channel with one formula
// for all three channels; quotients truncate toward zero and results are clamped to 0..255.
#pragma once

#include <cstdint>

#include "engine/engine.h"

namespace engine {

// Every 3 x 3 kernel: (context, out red, out green, out blue, centre red, centre green, centre blue).
using Kernel3x3 = void (*)(const EngineContext* context, int32_t* red, int32_t* green, int32_t* blue,
                           int32_t centreRed, int32_t centreGreen, int32_t centreBlue);

// Averages: all nine; the cross (centre and the four edge neighbours); the centre with rows y - 1
// and y + 1; the centre with columns x - 1 and x + 1; the Gaussian (4 centre, 2 edges, 1 corners) / 16.
extern const Kernel3x3 ComputeAverage3x3;
extern const Kernel3x3 ComputeAverageCross3x3;
extern const Kernel3x3 ComputeAverageRows3x3;
extern const Kernel3x3 ComputeAverageColumns3x3;
extern const Kernel3x3 ComputeGaussian3x3;
// Sharpening: 9c - all eight; 7c - rows y -/+ 1; 7c - columns x -/+ 1; 5c + corners - 2 edges;
// 5c - edges; 2c - the nine-average.
extern const Kernel3x3 ComputeHighPass3x3;
extern const Kernel3x3 ComputeSharpenNoHorizontal3x3;
extern const Kernel3x3 ComputeSharpenNoVertical3x3;
extern const Kernel3x3 ComputeSharpenCorners3x3;
extern const Kernel3x3 ComputeHighPassCross3x3;
extern const Kernel3x3 ComputeUnsharpMask3x3;
// Rank filters: the median of nine; the sixth smallest of the eight neighbours and the centre thrice.
extern const Kernel3x3 ComputeMedian3x3;
extern const Kernel3x3 ComputeWeightedMedian3x3;
// Over the cross; weighted 0 plain, 1 weighted: (min + max) / 2 or (min + max + c) / 3; min or
// (c + min) / 2; max or (c + max) / 2.
void ComputeMidRangeCross(const EngineContext*, int32_t*, int32_t*, int32_t*, int32_t, int32_t, int32_t,
                          int weighted);
void ComputeMinimumCross(const EngineContext*, int32_t*, int32_t*, int32_t*, int32_t, int32_t, int32_t,
                         int weighted);
void ComputeMaximumCross(const EngineContext*, int32_t*, int32_t*, int32_t*, int32_t, int32_t, int32_t,
                         int weighted);
// Edges: (SW + 2S + SE) - (NW + 2N + NE); (NW + 2W + SW) - (NE + 2E + SE); (W + 2SW + S) -
// (N + 2NE + E); the largest of those three, each clamped; 8c - all eight; edges - 4c;
// 4c + corners - 2 edges.
extern const Kernel3x3 ComputeHorizontalSobel3x3;
extern const Kernel3x3 ComputeVerticalSobel3x3;
extern const Kernel3x3 ComputeDiagonalSobel3x3;
extern const Kernel3x3 ComputeMultiPassSobel3x3;
extern const Kernel3x3 ComputeLaplacian3x3;
extern const Kernel3x3 ComputeLaplacianCross3x3;
extern const Kernel3x3 ComputeLaplacianCorners3x3;

// The median of nine values.
int32_t MedianOfNine(const int32_t values[9]);

// The 5 x 5 kernel on the cached 24 neighbours and the centre: the weighted sum, divided by the
// sum of the weights when that is not 0, plus the offset, clamped. An all-zero kernel gives the
// centre itself, without the offset.
void Convolve5x5(const EngineContext* context, int32_t* red, int32_t* green, int32_t* blue, int32_t centreRed,
                 int32_t centreGreen, int32_t centreBlue, const KernelRecord& kernel);

// Convolve5x5 at each of `count` pixels of row y of a plain current image from column `left`, each
// with the image pixel as its centre and the window FetchNeighborhood5x5 reads (source 0), into
// `out`. Inside the image the row is convolved whole; near its edges pixel by pixel through the
// 5 x 5 cache, which is left holding the last such window.
void Convolve5x5Row(EngineContext* context, int32_t left, int32_t y, int32_t count,
                    const KernelRecord& kernel, NeighborValue* out);

// 1 when the mid-value (min + max) / 2 of the given pixel differs by less than the threshold from
// that of the cached south neighbour and from that of the cached east neighbour, else 0.
int IsWithinEdgeThreshold(const EngineContext* context, int32_t red, int32_t green, int32_t blue,
                          int32_t threshold);

}  // namespace engine
