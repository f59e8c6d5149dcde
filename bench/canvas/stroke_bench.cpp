// A 2,000-point free-draw stroke with the largest soft brush (a 40 x 40 soft disc) painted into the
// mask of a 6000 x 4000 canvas, plain and compressed, one drawing step a point as the operation
// thread runs it (snapshot, drawing, release): points and stamps a second against a pointer at
// 1,000 points a second, and the time from the last point (with the stroke's end) to the canvas
// repainted around it.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "canvas/canvas_creation.h"
#include "canvas/canvas_paint.h"
#include "canvas/drawing_operation.h"
#include "canvas/operation_snapshot.h"
#include "canvas/stroke_row_cache.h"
#include "canvas/undo_redo.h"
#include "engine/brush_stamp.h"
#include "engine/lines_and_shapes.h"
#include "tests/canvas/band_fixture.h"
#include "tests/canvas/paint_fixture.h"

namespace {

constexpr int32_t kWidth = 6000, kHeight = 4000;
constexpr int32_t kClientWidth = 1600, kClientHeight = 1000;
constexpr int32_t kPoints = 2000;
constexpr int32_t kSide = shell::kBrushSide;

using Clock = std::chrono::steady_clock;
double Since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Opaque over the whole disc, its intensity growing from the centre outwards.
std::vector<uint8_t> SoftDisc() {
    std::vector<uint8_t> shape(kSide * kSide, 255);
    const double centre = (kSide - 1) / 2.0, radius = kSide / 2.0;
    for (int32_t y = 0; y < kSide; ++y) {
        for (int32_t x = 0; x < kSide; ++x) {
            const double d2 = (x - centre) * (x - centre) + (y - centre) * (y - centre);
            if (d2 <= radius * radius)
                shape[y * kSide + x] = static_cast<uint8_t>(200.0 * d2 / (radius * radius));
        }
    }
    return shape;
}

// The stroke's points: a wavy path one or two pixels a point, as a fast hand moves.
std::vector<engine::FreeDrawSegment> StrokePoints() {
    std::vector<engine::FreeDrawSegment> points;
    for (int32_t k = 0; k < kPoints; ++k) {
        const auto x = static_cast<int32_t>(1000 + k);
        const auto y = static_cast<int32_t>(2000 + 300 * std::sin(k / 150.0));
        points.push_back(engine::FreeDrawSegment{0, 0, x, y});
    }
    return points;
}

// The stamps the stroke's segments make, each point of each segment one stamp.
int64_t CountStamps(const std::vector<engine::FreeDrawSegment>& points) {
    int64_t stamps = 0;
    int32_t px = points.front().x1, py = points.front().y1;
    for (const engine::FreeDrawSegment& p : points) {
        engine::TraceBrushSegment(engine::LineSegmentShape{px, py, p.x1, p.y1},
                                  [&](int32_t, int32_t) { ++stamps; });
        px = p.x1;
        py = p.y1;
    }
    return stamps;
}

void DrawStep(band_test::BandCanvas& image, const engine::FreeDrawSegment& point) {
    engine::FreeDrawSegment& segment = shell::gOperationParameterBlock.tools.current.freeDraw.segment;
    segment.x1 = point.x1;
    segment.y1 = point.y1;
    image.Snapshot(1);
    canvas::RunDrawingOperation(&image.block, &image.privateCanvas, &image.canvas);
    canvas::ReleaseOperationContext(&image.block);
}

// Repaints the client area around the last point from the image the stroke drew on.
double RepaintSeconds(band_test::BandCanvas& image, const engine::FreeDrawSegment& last) {
    canvas::test::PaintFixture view(kWidth, kHeight, kClientWidth, kClientHeight, false);
    canvas::CanvasRecord& shown = view.canvas();
    canvas::CanvasRecord saved = shown;
    shown.pixelRows = image.canvas.pixelRows;
    shown.compressedRows = image.canvas.compressedRows;
    shown.compressed = image.canvas.compressed;
    shown.rowBytes = image.canvas.rowBytes;
    shown.viewOriginX = static_cast<float>(last.x1 - kClientWidth / 2);
    shown.viewOriginY = static_cast<float>(last.y1 - kClientHeight / 2);
    const platform::RECTL around{kClientWidth / 2 - kSide, kClientHeight / 2 - kSide,
                                 kClientWidth / 2 + kSide, kClientHeight / 2 + kSide};
    const auto start = Clock::now();
    canvas::PaintCanvasRect(shown, around);
    const double seconds = Since(start);
    shown.pixelRows = saved.pixelRows;
    shown.compressedRows = saved.compressedRows;
    shown.compressed = saved.compressed;
    shown.rowBytes = saved.rowBytes;
    return seconds;
}

bool Run(uint8_t compressed) {
    band_test::BandCanvas image({kWidth, kHeight, compressed, 1});
    if (!image.ready() || !canvas::CreateShapeMaskBitmap(&image.canvas)) return false;
    image.canvas.undoLevels = 1;
    shell::OperationParameterBlock& global = shell::gOperationParameterBlock;
    engine::EngineContext* main = global.engineContext;
    const std::vector<uint8_t> disc = SoftDisc();
    if (engine::AllocateBrushShape(main, kSide, kSide) != 0) return false;
    engine::CopyBrushShape(disc.data(), main);
    global.currentTool = shell::kToolFreeDraw;
    global.operationKind = canvas::kOperationDraw;
    global.tools.current.freeDraw.strokeMode = 1;
    global.floatMask.SetMaskMode(1);
    global.floatMask.SetNoFloat(1);
    global.newStroke = 1;
    main->maskEditMode = 1;

    const std::vector<engine::FreeDrawSegment> points = StrokePoints();
    global.tools.current.freeDraw.segment = points.front();
    global.tools.current.freeDraw.segment.x0 = points.front().x1;
    global.tools.current.freeDraw.segment.y0 = points.front().y1;
    const auto start = Clock::now();
    for (int32_t k = 0; k + 1 < kPoints; ++k) DrawStep(image, points[k]);
    const double strokeSeconds = Since(start);
    // The last point, and the stroke's end (the button going up) writing its cache back.
    const auto last = Clock::now();
    DrawStep(image, points.back());
    canvas::ReleaseHeldStroke(&image.canvas);
    const double lastStep = Since(last);
    const double repaint = RepaintSeconds(image, points.back());
    const double seconds = strokeSeconds + lastStep;

    std::printf(
        "%-10s %d points in %.3f s: %.0f points/s (%.1f x a pointer at 1,000 points/s), "
        "%.0f stamps/s; last point to repainted %.2f ms (drawing %.2f, repaint %.2f)\n",
        compressed ? "compressed" : "plain", kPoints, seconds, kPoints / seconds, kPoints / seconds / 1000.0,
        static_cast<double>(CountStamps(points)) / seconds, 1000.0 * (lastStep + repaint), 1000.0 * lastStep,
        1000.0 * repaint);
    canvas::FreeAllUndoRecords(&image.canvas);
    canvas::DestroyMaskBitmap(image.canvas.shapeMaskDC, image.canvas.shapeMaskPS,
                              image.canvas.shapeMaskBitmap);
    return true;
}

}  // namespace

int main() {
    const bool ok = Run(0) && Run(1);
    return ok ? 0 : 1;
}
