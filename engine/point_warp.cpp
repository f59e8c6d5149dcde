/*
 * Warps images in two ways, both working backwards from each destination pixel to a source
 * position, so no holes appear. WarpPointToPoint averages the shifts asked for by pairs of lines
 * and hands the resulting position to a sampler, row by row in bands. RunElasticImage applies
 * rectangular drags one after another: for each it copies the image as it stands, then redraws the
 * rectangle from the copy as four quadrants that meet at the control's centre. Both report
 * progress and can be stopped before the end.
 */
#include "engine/point_warp.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/engine.h"
#include "engine/line_bands.h"
#include "engine/memory.h"
#include "engine/operation_progress.h"
#include "platform/sys/sys.h"

namespace engine {

namespace {

constexpr int32_t kBorderInset = 10;
constexpr int32_t kWarpChunk = 4;

float Distance(int32_t x, int32_t y, int32_t px, int32_t py) {
    const auto dx = static_cast<float>(x - px), dy = static_cast<float>(y - py);
    return std::sqrt(dx * dx + dy * dy);
}

// The pairs of a run: the user's lines scaled to the output, then the border pairs.
int32_t CollectPairs(const LinePairList& sources, const LinePairList& destinations,
                     const PointWarpSettings& s, WarpLine* sourceLines, WarpLine* destinationLines) {
    // With the border on, the user's pairs are limited further, because the four border pairs are
    // appended after them in the same arrays. A lastIndex of -1 gives a count of 0.
    const int32_t room = s.anchorBorder != 0 ? kUserLinePairs : kLinePairRoom;
    const int32_t count = std::clamp(sources.lastIndex + 1, 0, room);
    const auto scaled = [&](const int32_t* line) {
        return MakeWarpLine(TruncateToInt32(line[0] * s.scaleX), TruncateToInt32(line[1] * s.scaleY),
                            TruncateToInt32(line[2] * s.scaleX), TruncateToInt32(line[3] * s.scaleY));
    };
    for (int32_t i = 0; i < count; ++i) {
        sourceLines[i] = scaled(sources.lines[i]);
        destinationLines[i] = scaled(destinations.lines[i]);
    }
    if (s.anchorBorder == 0) return count;
    // The far border lines are placed in reference units and then scaled: width 640 at scale 0.5
    // gives (640 - 10) x 0.5 = 315.
    const int32_t a = TruncateToInt32(static_cast<float>(s.referenceWidth - kBorderInset) * s.scaleX);
    const int32_t b = TruncateToInt32(static_cast<float>(s.referenceHeight - kBorderInset) * s.scaleY);
    const int32_t k = kBorderInset;
    const WarpLine border[4] = {MakeWarpLine(k, k, a, k), MakeWarpLine(k, b, a, b), MakeWarpLine(k, k, k, b),
                                MakeWarpLine(a, k, a, b)};
    // Source and destination are the same line here, so a border pair asks for no shift. Near the
    // edges it outweighs the more distant user lines and holds the frame in place.
    for (int32_t i = 0; i < 4; ++i) sourceLines[count + i] = destinationLines[count + i] = border[i];
    return count + 4;
}

const uint8_t* PixelAt(const uint8_t* origin, size_t rowStride, int32_t x, int32_t y) {
    return origin + rowStride * static_cast<size_t>(y) + 3 * static_cast<size_t>(x);
}

// A quadrant: its destination origin and size, and the source points of its four corners.
struct Quadrant {
    int32_t left, top, columns, rows;
    // The first digit is 1 on the right side, the second is 1 at the bottom: x10, y10 is the top
    // right corner.
    double x00, y00, x10, y10, x11, y11, x01, y01;
};

void SampleQuadrantPixel(const uint8_t* source, size_t rowStride, int32_t columns, int32_t rows, double x,
                         double y, bool bilinear, uint8_t* out) {
    // Positions count from the corner of the rectangle being warped, so a position outside it gets
    // the key pixel even where the image itself goes on.
    if (x < 0 || x >= columns || y < 0 || y >= rows) {
        std::memcpy(out, kKeyPixel, 3);
        return;
    }
    if (!bilinear) {
        std::memcpy(out, PixelAt(source, rowStride, static_cast<int32_t>(x), static_cast<int32_t>(y)), 3);
        return;
    }
    // The ceiling stays inside the area.
    const auto x0 = static_cast<int32_t>(std::floor(x)), y0 = static_cast<int32_t>(std::floor(y));
    // With 10 columns, x = 9.5 passes the test above but has the ceiling 10; cut to 9, both
    // samples come from the last column.
    const int32_t x1 = std::min(static_cast<int32_t>(std::ceil(x)), columns - 1);
    const int32_t y1 = std::min(static_cast<int32_t>(std::ceil(y)), rows - 1);
    const double f = x - x0, g = y - y0;
    const uint8_t *p00 = PixelAt(source, rowStride, x0, y0), *p10 = PixelAt(source, rowStride, x1, y0);
    const uint8_t *p01 = PixelAt(source, rowStride, x0, y1), *p11 = PixelAt(source, rowStride, x1, y1);
    for (int b = 0; b < 3; ++b) {
        // Each horizontal mix is truncated before the vertical one uses it: 10 and 11 mixed half
        // and half count as 10.
        const auto top = static_cast<int32_t>((1 - f) * p00[b] + f * p10[b]);
        const auto bottom = static_cast<int32_t>((1 - f) * p01[b] + f * p11[b]);
        out[b] = static_cast<uint8_t>((1 - g) * top + g * bottom);
    }
}

// The bilinear map of the quadrant's corners, in 64-bit floats or in integer divisions.
double QuadrantCoordinate(double c00, double c10, double c11, double c01, int32_t j, int32_t i, int32_t u,
                          int32_t v, bool bilinear) {
    // At j = 0, i = 0 this gives c00, and it moves toward the other corners as j nears u and i
    // nears v. With corners 0, 40, 60, 10 (in parameter order) and j = i = 5, u = v = 10, the
    // terms are 20 + 5 + 2.5 = 27.5. The integer branch truncates each quotient and gives 27.
    // Neither u nor v may be 0.
    if (bilinear) {
        return c00 + (c10 - c00) * j / u + (c01 - c00) * i / v +
               (c00 + c11 - c10 - c01) * j * i / (static_cast<double>(u) * v);
    }
    // The products run in 64 bits because a coordinate times j times i can pass the 32-bit range
    // on large rectangles.
    const auto a = static_cast<int64_t>(c00), b = static_cast<int64_t>(c10), c = static_cast<int64_t>(c11),
               d = static_cast<int64_t>(c01);
    return static_cast<double>(a + (b - a) * j / u + (d - a) * i / v +
                               (a + c - b - d) * j * i / (int64_t{u} * v));
}

void WarpQuadrant(const Quadrant& q, const uint8_t* source, uint8_t* destination, bool bilinear,
                  int32_t columns, int32_t rows, size_t rowStride, ElasticProgress* progress) {
    // A centre on or beyond an edge of the rectangle leaves some quadrants empty; leaving here
    // keeps their zero sizes out of the divisions in QuadrantCoordinate.
    if (q.columns <= 0 || q.rows <= 0) return;
    for (int32_t i = 0; i < q.rows; ++i) {
        // The counter runs on through all quadrants and controls, so the percentage covers the
        // whole job. The total can be 0 when scaled sizes truncate to 0.
        if (progress->total > 0)
            ReportOperationProgress(
                static_cast<int32_t>(static_cast<double>(progress->counter) / progress->total * 100),
                progress->canvas);
        for (int32_t j = 0; j < q.columns; ++j) {
            const double x =
                QuadrantCoordinate(q.x00, q.x10, q.x11, q.x01, j, i, q.columns, q.rows, bilinear);
            const double y =
                QuadrantCoordinate(q.y00, q.y10, q.y11, q.y01, j, i, q.columns, q.rows, bilinear);
            uint8_t* out = destination + rowStride * static_cast<size_t>(q.top + i) +
                           3 * static_cast<size_t>(q.left + j);
            SampleQuadrantPixel(source, rowStride, columns, rows, x, y, bilinear, out);
        }
        progress->counter += q.columns;
    }
}

// Border pixels of the area: the average of the source and the warped pixel.
void BlendAreaBorder(const uint8_t* source, uint8_t* destination, int32_t columns, int32_t rows,
                     size_t rowStride) {
    // Must run after the quadrants are drawn, since it reads the warped pixel from the
    // destination. Source 100 and warped 200 give 150.
    const auto blend = [&](int32_t x, int32_t y) {
        const uint8_t* s = PixelAt(source, rowStride, x, y);
        uint8_t* d = destination + rowStride * static_cast<size_t>(y) + 3 * static_cast<size_t>(x);
        for (int b = 0; b < 3; ++b) d[b] = static_cast<uint8_t>((s[b] + d[b]) >> 1);
    };
    for (int32_t x = 0; x < columns; ++x) {
        blend(x, 0);
        if (rows > 1) blend(x, rows - 1);
    }
    // Starts at 1 and stops before the last row because the corners are done already; a second
    // blend would pull them further toward the source, 150 to 125 in the example above.
    for (int32_t y = 1; y + 1 < rows; ++y) {
        blend(0, y);
        if (columns > 1) blend(columns - 1, y);
    }
}

// The first control not in use ends the list; later ones are ignored even if they are marked as in
// use.
int32_t ControlsInUse(const ElasticControls& controls) {
    int32_t count = 0;
    while (count < controls.count && controls.controls[count].inUse == 1) ++count;
    return count;
}

}  // namespace

// Works out the direction and length once per line, so that the mapping of each pixel need not
// repeat the square root. From (0, 0) to (3, 4) the squared length is 25 and the length 5.
WarpLine MakeWarpLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    WarpLine line{x0, y0, x1, y1, x1 - x0, y1 - y0, 0.0f, 0};
    line.lengthSquared = line.dx * line.dx + line.dy * line.dy;
    line.length = std::sqrt(static_cast<float>(line.lengthSquared));
    return line;
}

// Finds the point's place relative to the destination line and returns the same place relative to
// the source line. The part along the line stretches with its length, the part across it does not.
// With destination (0, 0)-(10, 0), source (0, 0)-(20, 0) and point (5, 3), u is 0.5 and v is 3, so
// the result is (10, 3) at distance 3.
MappedPoint MapThroughLinePair(int32_t x, int32_t y, const WarpLine& source, const WarpLine& destination) {
    const int32_t b = x - destination.x0, d = y - destination.y0;
    // A destination line of length 0 would mean dividing by 0 below, so it acts as a single point
    // that asks for a plain shift.
    if (destination.lengthSquared == 0)
        return {x + source.x0 - destination.x0, y + source.y0 - destination.y0,
                Distance(x, y, destination.x0, destination.y0)};
    const float u = static_cast<float>(d * destination.dy + b * destination.dx) /
                    static_cast<float>(destination.lengthSquared);
    const float v = static_cast<float>(d * destination.dx - b * destination.dy) / destination.length;
    float distance = std::fabs(v);
    // Beyond either end the distance is taken to that end point; the distance to the endless line
    // would give the pair full weight far away from it.
    if (u <= 0) distance = Distance(x, y, destination.x0, destination.y0);
    if (u >= 1) distance = Distance(x, y, destination.x1, destination.y1);
    // A source line of length 0 has no perpendicular: the point lands on the line's start.
    const bool across = source.length > 0;
    const float alongX = u * static_cast<float>(source.dx) + static_cast<float>(source.x0);
    const float alongY = u * static_cast<float>(source.dy) + static_cast<float>(source.y0);
    return {
        TruncateToInt32(alongX - (across ? v * static_cast<float>(source.dy) / source.length : 0.0f) + 0.5f),
        TruncateToInt32(alongY + (across ? v * static_cast<float>(source.dx) / source.length : 0.0f) + 0.5f),
        distance};
}

SourcePosition MapByLinePairs(int32_t x, int32_t y, const WarpLine* sources, const WarpLine* destinations,
                              int32_t pairs) {
    // Without pairs the weights would sum to 0 and the division below would fail, so the point
    // stays where it is.
    if (pairs <= 0) return {x, y, 0.0f, 0.0f};
    float sumX = 0, sumY = 0, weights = 0;
    for (int32_t i = 0; i < pairs; ++i) {
        const MappedPoint p = MapThroughLinePair(x, y, sources[i], destinations[i]);
        // The weight falls with the square of the distance. The 0.001 keeps it finite on the line
        // itself, where it reaches about 1000 and the pair decides nearly alone. Two pairs at
        // distances 1 and 3 that ask for shifts of 10 and 0 give a mean of about 9.
        const float w = 1.0f / (p.distance * p.distance + 0.001f);
        sumX += w * static_cast<float>(p.x - x);
        sumY += w * static_cast<float>(p.y - y);
        weights += w;
    }
    // A mean shift of 3.25 at x = 20 gives 23.75, which splits into position 23 and fraction 0.75.
    const float px = static_cast<float>(x) + sumX / weights + 0.5f;
    const float py = static_cast<float>(y) + sumY / weights + 0.5f;
    const int32_t sx = TruncateToInt32(px), sy = TruncateToInt32(py);
    // Just left of or above the image a position truncates to 0; it samples there unmixed.
    return {sx, sy, std::max(px - static_cast<float>(sx), 0.0f), std::max(py - static_cast<float>(sy), 0.0f)};
}

PointWarpSettings PointWarpSettingsForImage(int32_t width, int32_t height, int32_t spaceWidth,
                                            int32_t spaceHeight, int32_t anchorBorder) {
    // The ratios are taken in floats, so 1000 over 400 gives 2.5, not 2. Neither side of the space
    // may be 0.
    return {1.0f,
            1.0f,
            static_cast<float>(width) / static_cast<float>(spaceWidth),
            static_cast<float>(height) / static_cast<float>(spaceHeight),
            spaceWidth,
            spaceHeight,
            anchorBorder};
}

int WarpPointToPoint(const LinePairList& sources, const LinePairList& destinations,
                     const PointWarpSettings& settings, WarpSampler sampler, const WarpBuffers& buffers) {
    WarpLine sourceLines[kLinePairRoom], destinationLines[kLinePairRoom];
    // The pairs are built once, before any band starts, and are only read after that, so mapping
    // one row does not depend on another.
    const int32_t pairs = CollectPairs(sources, destinations, settings, sourceLines, destinationLines);
    const auto warpRow = [&](int32_t y) {
        // The density applies to the position that is mapped, not to the one written: at density
        // 2, output column 50 is mapped as 100, while the sampler still receives 50 as its target.
        const int32_t my = TruncateToInt32(static_cast<float>(y) * settings.densityY);
        for (int32_t x = 0; x < buffers.width; ++x) {
            const SourcePosition p =
                MapByLinePairs(TruncateToInt32(static_cast<float>(x) * settings.densityX), my, sourceLines,
                               destinationLines, pairs);
            sampler(p.x, p.y, x, y, kWarpSampleMode, p.fractionX, p.fractionY, buffers, kOutsideKeyColour);
        }
    };
    const bool whole = RunLinesInBands(
        buffers.height, kWarpChunk,
        [&](int32_t first, int32_t end) {
            for (int32_t y = first; y < end; ++y) warpRow(y);
        },
        [&](int32_t done) {
            // Capping at height - 1 keeps the figure under 100 while the work runs: 200 rows done
            // of 200 report 99.
            ReportOperationProgress(
                static_cast<int32_t>(static_cast<double>(std::min(done, buffers.height - 1)) /
                                     buffers.height * 100),
                buffers.canvas);
        });
    // A stopped run returns before kProgressEnd is reported, so callers cannot count on that
    // report.
    if (!whole) return kTransformStopped;
    ReportOperationProgress(kProgressEnd, buffers.canvas);
    return kOk;
}

int64_t SumElasticControlAreas(const ElasticControls& controls, float scaleX, float scaleY) {
    int64_t total = 0;
    for (int32_t k = 0; k < ControlsInUse(controls); ++k) {
        const ElasticControl& c = controls.controls[k];
        // Widened to 64 bits before the multiplication, so that large areas do not overflow. Full
        // widths and heights are counted while RunElasticImage draws one unit less each way, so
        // the counter does not overtake the total.
        total += int64_t{TruncateToInt32(static_cast<float>(c.width) * scaleX)} *
                 TruncateToInt32(static_cast<float>(c.height) * scaleY);
    }
    return total;
}

// The rectangle's outer corners stay in place and only the inner corner moves, so the picture
// stretches around the drag. With the centre at 50 and a drag to 60 the inner corner samples 40:
// what was at 40 appears at 50, moved 10 along the drag. Source and destination must be separate
// buffers, as pixels are read after their neighbours are written.
void WarpQuadrantsAroundCenter(const uint8_t* source, uint8_t* destination, int32_t draggedX,
                               int32_t draggedY, int32_t centreX, int32_t centreY, bool bilinear,
                               int32_t columns, int32_t rows, size_t rowStride, ElasticProgress* progress) {
    // The source point that lands on the centre: the centre mirrored through the drag.
    const double a2 = 2.0 * centreX - draggedX, b2 = 2.0 * centreY - draggedY;
    const int32_t n = columns, m = rows;
    // Clamping keeps the quadrant sizes from going negative, and the four together cover the
    // rectangle exactly once.
    const int32_t c = std::clamp(centreX, 0, n), e = std::clamp(centreY, 0, m);
    // Neighbouring quadrants list the same source points for the edge they share, which keeps the
    // picture continuous across it. Far corners use n - 1 and m - 1, the last valid column and
    // row.
    const Quadrant quadrants[4] = {
        {0, 0, c, e, 0, 0, double(c), 0, a2, b2, 0, double(e)},
        {c, 0, n - c, e, double(c), 0, double(n - 1), 0, double(n - 1), double(e), a2, b2},
        {c, e, n - c, m - e, a2, b2, double(n - 1), double(e), double(n - 1), double(m - 1), double(c),
         double(m - 1)},
        {0, e, c, m - e, 0, double(e), a2, b2, double(c), double(m - 1), 0, double(m - 1)},
    };
    for (const Quadrant& q : quadrants)
        WarpQuadrant(q, source, destination, bilinear, columns, rows, rowStride, progress);
    BlendAreaBorder(source, destination, columns, rows, rowStride);
}

int RunElasticImage(const ElasticControls& controls, PackedImage* image, void* canvas) {
    const int32_t inUse = ControlsInUse(controls);
    if (inUse == 0) return kOk;
    const size_t bytes = PackedBytes(image->width, image->height);
    auto* copy = static_cast<uint8_t*>(AllocateMemory(bytes));
    if (copy == nullptr) return kOutOfMemory;
    // Controls are given in the coordinates of a picture that may differ in size from the image;
    // neither of its sides may be 0.
    const float sx = static_cast<float>(image->width) / static_cast<float>(controls.pictureWidth);
    const float sy = static_cast<float>(image->height) / static_cast<float>(controls.pictureHeight);
    ElasticProgress progress{0, SumElasticControlAreas(controls, sx, sy), canvas};
    const size_t stride = PackedBytes(image->width, 1);
    const auto scale = [](int32_t value, float factor) {
        return TruncateToInt32(static_cast<float>(value) * factor);
    };
    for (int32_t k = 0; k < inUse; ++k) {
        // Checked between controls only, so a stop leaves the image with the earlier drags fully
        // applied.
        if (platform::CheckThreadControl()) {
            FreeMemory(&copy);
            return kTransformStopped;
        }
        const ElasticControl& control = controls.controls[k];
        // Copied afresh for each control, so a drag that overlaps an earlier one works on its
        // result.
        std::memcpy(copy, image->pixels, bytes);
        const int32_t left = scale(control.left, sx), top = scale(control.top, sy);
        // A rectangle reaching past the image is cut to it.
        const int32_t n = std::min(scale(control.width - 1, sx), image->width - left);
        const int32_t m = std::min(scale(control.height - 1, sy), image->height - top);
        // A rectangle that starts left of or above the image is skipped whole, not cut, and so is
        // one with nothing left to draw.
        if (left < 0 || top < 0 || n <= 0 || m <= 0) continue;
        const size_t origin = stride * static_cast<size_t>(top) + 3 * static_cast<size_t>(left);
        // Points are made relative to the rectangle before scaling, to match the shifted origin:
        // left 100 and centre 150 at scale 0.5 give 25. The stride remains that of the whole
        // image.
        WarpQuadrantsAroundCenter(
            copy + origin, image->pixels + origin, scale(control.draggedX - control.left, sx),
            scale(control.draggedY - control.top, sy), scale(control.centreX - control.left, sx),
            scale(control.centreY - control.top, sy), true, n, m, stride, &progress);
    }
    ReportOperationProgress(kProgressEnd, canvas);
    FreeMemory(&copy);
    return kOk;
}

}  // namespace engine
