/*
 * Maps every output pixel to a source position inside a patch bounded by four edges, and hands
 * that position to a sampler. Control points are first scaled from the control area to the image,
 * then each edge becomes a 51-point curve, which is resampled to one point per output column or
 * row. The walk adds a part that depends on the column to a part that depends on the row, both in
 * fixed point with 20 fraction bits. Its tables are filled before the rows start and only read
 * afterwards, so rows do not depend on each other.
 */
#include "engine/coons_warp.h"

#include <cmath>
#include <new>

#include "engine/engine.h"
#include "engine/line_bands.h"
#include "engine/operation_progress.h"

namespace engine {

namespace {

// Divisor first, then one coefficient a point, for 2 to 5 points.
constexpr int32_t kRows2[2][3] = {{1, 1, 0}, {1, 0, 1}};
// The middle row gives (-v0 + 4 v1 - v2) / 2: values 0, 10, 0 need a control value of 20, since
// the curve's middle is then 0.5 x 20 = 10.
constexpr int32_t kRows3[3][4] = {{1, 1, 0, 0}, {2, -1, 4, -1}, {1, 0, 0, 1}};
constexpr int32_t kRows4[4][5] = {{1, 1, 0, 0, 0}, {6, -5, 18, -9, 2}, {6, 2, -9, 18, -5}, {1, 0, 0, 0, 1}};
// In each table the coefficients of a row add up to its divisor, so equal values come back
// unchanged, and the first and last rows pin the curve to the end points.
constexpr int32_t kRows5[5][6] = {{1, 1, 0, 0, 0, 0},
                                  {12, -13, 48, -36, 16, -3},
                                  {18, 13, -64, 120, -64, 13},
                                  {12, -3, 16, -36, 48, -13},
                                  {1, 0, 0, 0, 0, 1}};

// The row must be below count. Any count other than 2, 3 or 4 gets the five-point table.
const int32_t* CoefficientRow(int32_t count, int32_t row) {
    switch (count) {
        case 2:
            return kRows2[row];
        case 3:
            return kRows3[row];
        case 4:
            return kRows4[row];
        default:
            return kRows5[row];
    }
}

constexpr double kFixedOne = 1048576.0;  // 20 fraction bits
constexpr int kFixedShift = 20;
constexpr int64_t kFractionMask = (int64_t{1} << kFixedShift) - 1;

int64_t Fixed(float value) {
    // The product is formed in double, so the float loses nothing before the half unit is added:
    // 1.5 becomes 1572864.
    return TruncateToInt64(value * kFixedOne + 0.5);
}

using WeightTable = int32_t[kCurveSteps + 1][kEdgeControlPoints];

// Weights are cut to whole thousandths, so a row can add up to slightly less than 1000. At k = 25
// they are 62, 250, 375, 250 and 62, together 999. At k = 0 and k = 50 one weight is exactly 1000
// and the rest are 0, so the curve's ends are exact.
void FillWeightTable(WeightTable weights) {
    for (int32_t k = 0; k <= kCurveSteps; ++k) {
        const float t = static_cast<float>(k) / static_cast<float>(kCurveSteps);
        for (int32_t i = 0; i < kEdgeControlPoints; ++i)
            weights[k][i] = static_cast<int32_t>(BernsteinWeight(i, kEdgeControlPoints - 1, t) * 1000.0f);
    }
}

// The five control values of one coordinate, truncated to integers.
void ControlValues(const float* values, int32_t* controls) {
    float exact[kEdgeControlPoints];
    ComputeBezierControlPoints(exact, values, kEdgeControlPoints);
    for (int i = 0; i < kEdgeControlPoints; ++i) controls[i] = static_cast<int32_t>(exact[i]);
}

// The patch takes the stored edges in the order C, B, A, D.
CoonsEdge* PatchEdge(int32_t index, CoonsEdge* a, CoonsEdge* b, CoonsEdge* c, CoonsEdge* d) {
    // The index counts top, right, bottom, left, the same order as the list pointers in
    // WarpByCoonsPatch; the two must change together.
    CoonsEdge* const order[4] = {c, b, a, d};
    return order[index];
}

EdgePointList ToEdgePoints(const std::vector<ControlPoint>& curve) {
    EdgePointList points;
    points.reserve(curve.size());
    for (const ControlPoint& p : curve) points.push_back({static_cast<float>(p.x), static_cast<float>(p.y)});
    return points;
}

EdgePoint Midpoint(const EdgePoint& a, const EdgePoint& b) {
    return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

constexpr int32_t kWalkChunk = 8;

// The fixed-point position and per-row step of one column: the line from top to bottom.
struct ColumnStepper {
    // Holds the position at row 0. It is not advanced during the walk; row i is reached as x + i *
    // dx.
    int64_t x, y, dx, dy;
};

}  // namespace

float EvaluateCoefficientRow(const float* values, const int32_t* row, int32_t count) {
    float sum = 0.0f;
    for (int32_t k = 0; k < count; ++k) sum += static_cast<float>(row[k + 1]) * values[k];
    return sum / static_cast<float>(row[0]);
}

// The two arrays must not overlap, because every row reads the original values after earlier
// controls have been written.
void ComputeBezierControlPoints(float* controls, const float* values, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        controls[i] = EvaluateCoefficientRow(values, CoefficientRow(count, i), count);
}

float BernsteinWeight(int32_t i, int32_t n, float t) {
    int32_t product = 1, factorial = 1;
    // The product is n! / i! and the factorial (n - i)!, so their quotient is a whole number: for
    // n = 4, i = 2 it is 12 / 2 = 6. In 32 bits this holds for n up to 12.
    for (int32_t k = n; k > i; --k) product *= k;
    for (int32_t k = 2; k <= n - i; ++k) factorial *= k;
    float result = static_cast<float>(product / factorial);
    for (int32_t k = 0; k < i; ++k) result *= t;
    for (int32_t k = 0; k < n - i; ++k) result *= 1.0f - t;
    return result;
}

std::vector<ControlPoint> BuildEdgeCurve(const CoonsEdge& edge) {
    float xs[kEdgeControlPoints], ys[kEdgeControlPoints];
    for (int i = 0; i < kEdgeControlPoints; ++i) {
        xs[i] = static_cast<float>(edge.points[i].x);
        ys[i] = static_cast<float>(edge.points[i].y);
    }
    int32_t cx[kEdgeControlPoints], cy[kEdgeControlPoints];
    ControlValues(xs, cx);
    ControlValues(ys, cy);
    WeightTable weights;
    FillWeightTable(weights);
    std::vector<ControlPoint> curve;
    curve.reserve(kCurveSteps + 1);
    for (int32_t k = 0; k <= kCurveSteps; ++k) {
        // Sums need 64 bits, as a weight of 1000 times a coordinate above about two million no
        // longer fits in 32.
        int64_t x = 0, y = 0;
        for (int i = 0; i < kEdgeControlPoints; ++i) {
            x += int64_t{weights[k][i]} * cx[i];
            y += int64_t{weights[k][i]} * cy[i];
        }
        curve.push_back({static_cast<int32_t>(x / 1000), static_cast<int32_t>(y / 1000)});
    }
    return curve;
}

// Only the first two points are read, and all five are written. A second call on the same edge
// would take the new quarter point for its far end and shorten the line, so call it once per edge.
void StraightenEdge(CoonsEdge* edge, int32_t patchIndex) {
    const ControlPoint p = edge->points[0], r = edge->points[1];
    const auto half = [](ControlPoint a, ControlPoint b) {
        return ControlPoint{(a.x + b.x) / 2, (a.y + b.y) / 2};
    };
    const ControlPoint m = half(p, r);
    // Bottom and left are turned round so that the four edges form one loop. This happens for
    // straight edges only; curved ones are used in the direction they are stored.
    const bool forwards = patchIndex < 2;
    const ControlPoint start = forwards ? p : r, end = forwards ? r : p;
    // From 0 to 100 the points are 0, 25, 50, 75, 100, or the reverse for patch edges 2 and 3.
    const ControlPoint line[kEdgeControlPoints] = {start, half(start, m), m, half(end, m), end};
    for (int i = 0; i < kEdgeControlPoints; ++i) edge->points[i] = line[i];
}

EdgePointList ResampleByArcLength(const EdgePointList& points, int32_t count) {
    EdgePointList out;
    if (points.empty() || count <= 0) return out;
    out.reserve(count);
    double total = 0;
    for (size_t k = 0; k + 1 < points.size(); ++k)
        total += std::hypot(double{points[k + 1].x} - points[k].x, double{points[k + 1].y} - points[k].y);
    if (total > 0) {
        // For a count of 1 the step is infinite in IEEE arithmetic, which does no harm because the
        // first sample already fills the list.
        const double step = total / (count - 1);
        // The distance from the next sample to the end of the current segment. The small start
        // value keeps rounding from losing the last sample, at the price of placing samples that
        // much early.
        double r = 0.0001;
        for (size_t k = 0; k + 1 < points.size() && static_cast<int32_t>(out.size()) < count; ++k) {
            const EdgePoint& start = points[k];
            const EdgePoint& end = points[k + 1];
            const double length = std::hypot(double{end.x} - start.x, double{end.y} - start.y);
            r += length;
            // Along points 0, 10, 20 with count 5 the step is 5. The first segment starts with r =
            // 10.0001 and yields about 0, 5 and 10; r then stands at -4.9999, and adding the next
            // length makes it 5.0001, which yields about 15 and 20.
            for (; r > 0 && static_cast<int32_t>(out.size()) < count; r -= step) {
                // Reached when the list begins with repeated points, where dividing by the length
                // would be a division by zero.
                if (length == 0) {
                    out.push_back(end);
                    continue;
                }
                out.push_back({static_cast<float>(end.x - (double{end.x} - start.x) * r / length),
                               static_cast<float>(end.y - (double{end.y} - start.y) * r / length)});
            }
        }
    }
    // An edge of length 0 is its first point throughout; rounding that leaves the list short
    // repeats its last point.
    while (static_cast<int32_t>(out.size()) < count) out.push_back(out.empty() ? points.front() : out.back());
    return out;
}

EdgePointList ResampleByIndex(const EdgePointList& points, int32_t count) {
    EdgePointList out;
    if (points.empty() || count <= 0) return out;
    const auto last = static_cast<int32_t>(points.size()) - 1;
    for (int32_t i = 0; i < count; ++i) {
        // Spreads samples evenly over the indices, whatever the distances: three points and count
        // 5 put sample 1 at 2 * 1 / 4 = 0.5, halfway between the first two.
        const double position = count > 1 ? static_cast<double>(last) * i / (count - 1) : 0;
        const auto k = static_cast<int32_t>(position);
        // Keeps points[k + 1] inside the list for the final sample, and makes a one-point list
        // repeat its point.
        if (k >= last) {
            out.push_back(points.back());
            continue;
        }
        const double f = position - k;
        out.push_back({static_cast<float>(points[k].x + (double{points[k + 1].x} - points[k].x) * f),
                       static_cast<float>(points[k].y + (double{points[k + 1].y} - points[k].y) * f)});
    }
    return out;
}

PatchEdges ResampleEnvelopeEdges(const PatchEdges& edges, int32_t n, int32_t m, int32_t mode) {
    // Opposite edges get the same count, which the patch walk requires. Any mode other than 0
    // resamples by index.
    const auto resample = mode == 0 ? ResampleByArcLength : ResampleByIndex;
    return {resample(edges.top, n), resample(edges.right, m), resample(edges.bottom, n),
            resample(edges.left, m)};
}

int TraverseCoonsPatch(const PatchEdges& edges, int32_t originX, int32_t originY, WarpSampler sampler,
                       const WarpBuffers& buffers) {
    // These are last indices, not sizes: the grid has n + 1 columns and m + 1 rows.
    const auto n = static_cast<int32_t>(edges.top.size()) - 1;
    const auto m = static_cast<int32_t>(edges.right.size()) - 1;
    // Empty or mismatched edges are not an error: the call succeeds without a single sampler call.
    if (n < 0 || m < 0 || static_cast<int32_t>(edges.bottom.size()) != n + 1 ||
        static_cast<int32_t>(edges.left.size()) != m + 1)
        return kOk;
    const EdgePointList &top = edges.top, &right = edges.right, &bottom = edges.bottom, &left = edges.left;
    // Corners run clockwise from top left. Each averages the two edge ends that meet there, so
    // edges that do not quite touch share the gap.
    const EdgePoint c1 = Midpoint(left[m], top[0]), c2 = Midpoint(top[n], right[0]);
    const EdgePoint c3 = Midpoint(right[m], bottom[0]), c4 = Midpoint(bottom[n], left[0]);
    // A side of one point has no steps along it.
    const auto fm = static_cast<float>(m), fn = static_cast<float>(n);
    std::vector<ColumnStepper> columns(n + 1);
    for (int32_t j = 0; j <= n; ++j) {
        // The bottom edge runs right to left, so the point below top[j] is bottom[n - j]. The left
        // edge is read backwards in walkRow for the same reason.
        columns[j] = {Fixed(top[j].x), Fixed(top[j].y), m > 0 ? Fixed((bottom[n - j].x - top[j].x) / fm) : 0,
                      m > 0 ? Fixed((bottom[n - j].y - top[j].y) / fm) : 0};
    }
    // v is a running 32-bit sum of 1 / M; the steppers' and the row's integer sums are the same
    // as products of their steps, so that rows can be walked in any order.
    std::vector<float> rowFractions(m + 1);
    const float rowStep = m > 0 ? 1.0f / fm : 0.0f;
    float sum = 0.0f;
    for (float& v : rowFractions) {
        v = sum;
        sum += rowStep;
    }
    const auto walkRow = [&](int32_t i) {
        const float v = rowFractions[i];
        const EdgePoint& l = left[m - i];
        const EdgePoint& r = right[i];
        // The row's part is the blend of left and right edges minus the blend of the four corners,
        // which the column part would otherwise count twice. The added 0.5f is half a pixel, so
        // the later shift yields the nearest whole pixel; the last 0.5 only rounds the fixed-point
        // value. With an undistorted rectangle this part is 0.5 throughout, and column j reads
        // source j with fraction 0.5.
        int64_t x = TruncateToInt64((l.x - (1 - v) * c1.x - v * c4.x + 0.5f) * kFixedOne + 0.5);
        int64_t y = TruncateToInt64((l.y - (1 - v) * c1.y - v * c4.y + 0.5f) * kFixedOne + 0.5);
        const int64_t dx = n > 0 ? Fixed((r.x - l.x - (1 - v) * (c2.x - c1.x) - v * (c3.x - c4.x)) / fn) : 0;
        const int64_t dy = n > 0 ? Fixed((r.y - l.y - (1 - v) * (c2.y - c1.y) - v * (c3.y - c4.y)) / fn) : 0;
        for (int32_t j = 0; j <= n; ++j, x += dx, y += dy) {
            const ColumnStepper& column = columns[j];
            // The product is 64-bit because the step is. An error of one unit in a step grows to
            // only about 0.001 pixel over 1000 rows.
            const int64_t px = x + column.x + i * column.dx, py = y + column.y + i * column.dy;
            // The shift rounds down for negative positions too, and the mask matches it: -0.25
            // splits into -1 and 0.75. Dividing by 1048575 lets the largest fraction reach exactly
            // 1.
            sampler(static_cast<int32_t>(px >> kFixedShift), static_cast<int32_t>(py >> kFixedShift),
                    originX + j, originY + i, kWarpSampleMode,
                    static_cast<float>(px & kFractionMask) / 1048575.0f,
                    static_cast<float>(py & kFractionMask) / 1048575.0f, buffers, kOutsideReflect);
        }
    };
    const bool whole = RunLinesInBands(
        m + 1, kWalkChunk,
        [&](int32_t first, int32_t end) {
            for (int32_t i = first; i < end; ++i) walkRow(i);
        },
        [&](int32_t done) {
            ReportOperationProgress(
                m > 0 ? static_cast<int32_t>(static_cast<double>(std::min(done, m)) / m * 100.0) : 0,
                buffers.canvas);
        });
    if (!whole) return kTransformStopped;
    ReportOperationProgress(kProgressEnd, buffers.canvas);
    return kOk;
}

int WarpByCoonsPatch(CoonsEdge* a, CoonsEdge* b, CoonsEdge* c, CoonsEdge* d, int32_t width, int32_t height,
                     uint8_t edgeType, WarpSampler sampler, const WarpBuffers& buffers) {
    PatchEdges patch;
    EdgePointList* const lists[4] = {&patch.top, &patch.right, &patch.bottom, &patch.left};
    try {
        for (int32_t r = 0; r < 4; ++r) {
            CoonsEdge* edge = PatchEdge(r, a, b, c, d);
            // Must come before the curve is built. The straight points then pass through the same
            // quartic, which reproduces a line from evenly spaced points up to integer truncation.
            if (edgeType == kStraightEdges) StraightenEdge(edge, r);
            *lists[r] = ToEdgePoints(BuildEdgeCurve(*edge));
        }
        patch = ResampleEnvelopeEdges(patch, width, height, 0);
    } catch (const std::bad_alloc&) {
        // Returned before the walk starts, so the sampler has not been called and no output has
        // been produced.
        return kOutOfMemory;
    }
    return TraverseCoonsPatch(patch, 0, 0, sampler, buffers);
}

void ScaleCoonsEdge(CoonsEdge* edge, int32_t offset, float scaleX, float scaleY) {
    // Offset 0 leaves the edge alone, 2 gives 1.5 and -4 collapses it to the origin. A coordinate
    // of 100 with scale 2 and offset 2 becomes 300.
    const float factor = 1.0f + static_cast<float>(offset) * 0.25f;
    for (ControlPoint& p : edge->points) {
        p.x = TruncateToInt32(static_cast<float>(p.x) * scaleX * factor);
        p.y = TruncateToInt32(static_cast<float>(p.y) * scaleY * factor);
    }
}

void ScaleCoonsEdgesToImage(CoonsWarpControls* controls, int32_t width, int32_t height) {
    // The control area's width and height must not be 0, as they are divisors here.
    const float scaleX = static_cast<float>(width) / static_cast<float>(controls->areaWidth);
    const float scaleY = static_cast<float>(height) / static_cast<float>(controls->areaHeight);
    CoonsEdge* const edges = controls->edges;  // A, B, C, D
    ScaleCoonsEdge(&edges[2], controls->topOffset, scaleX, scaleY);
    ScaleCoonsEdge(&edges[1], controls->leftOffset, scaleX, scaleY);
    ScaleCoonsEdge(&edges[0], controls->rightOffset, scaleX, scaleY);
    ScaleCoonsEdge(&edges[3], controls->bottomOffset, scaleX, scaleY);
}

// The controls arrive by value, so scaling and straightening change this copy and the caller can
// run the warp again from the same controls.
int RunCoonsWarp(CoonsWarpControls controls, WarpSampler sampler, const WarpBuffers& buffers) {
    ScaleCoonsEdgesToImage(&controls, buffers.width, buffers.height);
    CoonsEdge* const edges = controls.edges;
    return WarpByCoonsPatch(&edges[0], &edges[1], &edges[2], &edges[3], buffers.width, buffers.height,
                            controls.edgeType, sampler, buffers);
}

}  // namespace engine
