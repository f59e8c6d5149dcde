// The shared canvas routines: polygon vertices from a table of rounded turns, view origins, the
// curve point list's insertion and removal, and the clone-source report.
#include "canvas/canvas_routines.h"

#include <algorithm>

#include "shell/error_reporter.h"
#include "shell/parameter_block.h"

namespace canvas {

namespace {

// One step of the polygon walk: RegularPolygonVertices turns its offset by this angle once for
// each vertex.
struct Turn {
    double cosine;
    double sine;
};

// The turn of 360 / n degrees for n = 2 .. 17, written to at most four decimals.
constexpr Turn kPolygonTurns[] = {
    {-1.0, 0.0},      {-0.5, 0.866},    {0.0, 1.0},       {0.309, 0.951},   {0.5, 0.866},    {0.6235, 0.7818},
    {0.7071, 0.707},  {0.766, 0.6427},  {0.809, 0.5877},  {0.8412, 0.5406}, {0.866, 0.4999}, {0.8854, 0.4647},
    {0.9009, 0.4338}, {0.9135, 0.4067}, {0.9238, 0.3826}, {0.9324, 0.3612},
};

// The table starts at two sides, so six sides read entry 4, {0.5, 0.866}. A count outside 2 to 17
// gets a zero turn, which puts every vertex after the first on the centre.
Turn PolygonTurn(int32_t sides) {
    if (sides < kFewestPolygonSides || sides > kMostPolygonSides) return Turn{0.0, 0.0};
    return kPolygonTurns[sides - kFewestPolygonSides];
}

constexpr uint32_t kCompressedCloneSourceString = 385;

// Moves the points after index down by one place.
void RemovePointAt(CurvePointList& list, int32_t index) {
    // The copy runs forward onto an earlier place, so the overlapping ranges do no harm. For the
    // last point the range is empty and only the count drops.
    std::copy(list.points.begin() + index + 1, list.points.begin() + list.count, list.points.begin() + index);
    --list.count;
}

}  // namespace

// The caller provides room for sides + 1 points, since the loop also writes the closing one.
void RegularPolygonVertices(int32_t centreX, int32_t centreY, int32_t pointerX, int32_t pointerY,
                            int32_t sides, platform::POINTL* vertices) {
    const Turn turn = PolygonTurn(sides);
    // The offset (dx, dy) becomes (-dy, dx). With centre (100, 100), pointer (100, 150) and four
    // sides, the vertices are (50, 100), (100, 50), (150, 100), (100, 150) and again (50, 100).
    double hx = centreY - pointerY;
    double gy = pointerX - centreX;
    for (int32_t i = 0; i <= sides; ++i) {
        vertices[i] =
            platform::POINTL{static_cast<int32_t>(centreX + hx), static_cast<int32_t>(centreY + gy)};
        // The new gy waits in nextGy because the next line still needs the old one. The offsets
        // stay doubles from step to step; only the stored vertices lose their fractions.
        const double nextGy = turn.cosine * gy + turn.sine * hx;
        hx = turn.cosine * hx - turn.sine * gy;
        gy = nextGy;
    }
}

void AddViewOrigin(int16_t& x, int16_t& y, const CanvasRecord& canvas) {
    x = static_cast<int16_t>(x + canvas.viewOriginX);
    y = static_cast<int16_t>(y + canvas.viewOriginY);
}

void InsertCurvePoint(CurvePointList& list) {
    // Both arrays grow together, from 25 to 50 and so on, so that an index valid in one is valid
    // in the other.
    if (list.count >= list.Capacity() && list.Capacity() < kMostCurvePoints) {
        const size_t grown =
            static_cast<size_t>(std::min(list.Capacity() + kCurvePointStep, kMostCurvePoints));
        list.points.resize(grown);
        list.sharpness.resize(grown);
    }
    const int32_t j = list.selected;
    // A list already at 2,000 points did not grow above and stops here, as does a selection with
    // no next point to average with.
    if (list.count >= list.Capacity() || j < 0 || j + 1 >= list.count) return;
    // Copying from the back keeps the overlapping points intact while place j + 1 is opened; the
    // last point lands at index count, which the capacity test has shown to exist.
    std::copy_backward(list.points.begin() + j + 1, list.points.begin() + list.count,
                       list.points.begin() + list.count + 1);
    const platform::POINTL& before = list.points[j];
    // The former next point has just moved up to j + 2.
    const platform::POINTL& after = list.points[j + 2];
    list.points[j + 1] = platform::POINTL{(before.x + after.x) / 2, (before.y + after.y) / 2};
    ++list.count;
}

void DeleteCurvePoint(CurvePointList& list) {
    const int32_t j = list.selected;
    if (j < 0 || j >= list.count) return;
    if (j == list.count - 1) {
        --list.count;
        return;
    }
    RemovePointAt(list, j);
    if (list.curveType != kCurveSharpFillet) return;
    // The first removal brought the following point to place j. With five points and point 3
    // selected, four remain and j is now the last, so lowering the count is enough and three are
    // left.
    if (j < list.count - 1) {
        RemovePointAt(list, j);
    } else {
        --list.count;
    }
}

void ReportCompressedCloneSource(CanvasRecord* /*canvas*/) {
    shell::ShowStringMessage(kCompressedCloneSourceString);
}

void ResetCloneAnchorAfterStroke(CanvasRecord* canvas) {
    // Any cloneNonAligned value but 1 leaves the offsets as they are from one stroke to the next.
    if (canvas == nullptr || shell::gOperationParameterBlock.floatMask.cloneNonAligned != 1) return;
    StoreLiveField(canvas->cloneOffsetX, -1);
    StoreLiveField(canvas->cloneOffsetY, -1);
}

}  // namespace canvas
