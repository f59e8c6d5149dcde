/*
 * Carries out one drawing operation, from the tool's recorded geometry to changed image pixels.
 * Text, Curve and Fill are rendered into the shape mask first because their bounds are scanned
 * from it; the other tools draw once bounds, undo and gradient are settled. Set mask pixels reach
 * the image row by row as painted spans or brush stamps, while free draw skips the mask and draws
 * with the brush directly. Feathering, writing the rows back and repainting follow. The operation
 * works on a private block and canvas; undo records, the change count and repainting go to the
 * real canvas.
 */
#include "canvas/drawing_operation.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "canvas/canvas_routines.h"
#include "canvas/feathered_edges.h"
#include "canvas/operation_progress.h"
#include "canvas/operation_snapshot.h"
#include "canvas/operation_thread.h"
#include "canvas/shape_bounds.h"
#include "canvas/shape_mask.h"
#include "canvas/stroke_row_cache.h"
#include "canvas/undo_redo.h"
#include "canvas/view_transform.h"
#include "canvas/window_routines.h"
#include "engine/colour_models.h"
#include "engine/flood_fill.h"
#include "engine/lines_and_shapes.h"
#include "engine/mask_painting.h"
#include "engine/row_access.h"
#include "platform/gpi/gpi.h"
#include "platform/sys/sys.h"
#include "shell/error_reporter.h"
#include "shell/operation_list.h"

namespace canvas {

namespace {

using shell::OperationParameterBlock;

// Capacity of the point arrays below; counts from the tool settings are clamped to it before they
// index anything.
constexpr int32_t kMostPolygonPoints = 20;
constexpr int32_t kTextFontId = 1;
constexpr int32_t kMostFeatherWidth = 5;

// The context and its brush stamp must both be set before this is called.
const engine::BrushStamp& Brush(const OperationParameterBlock* block) {
    return *block->engineContext->brushStamp;
}

// A point recorded in window coordinates, as image pixel clamped into the canvas.
platform::POINTL MapAndClamp(const CanvasRecord* canvas, int32_t x, int32_t y) {
    // The mapping works in place on 16-bit coordinates, so the point is narrowed first. The clamp
    // then moves an outside point to the nearest edge pixel: in a canvas 800 wide, a mapped x of
    // 950 becomes 799.
    auto px = static_cast<int16_t>(x);
    auto py = static_cast<int16_t>(y);
    MapWindowPointToImage(ViewMapping{canvas->zoom, canvas->viewOriginX, canvas->viewOriginY}, px, py);
    return platform::POINTL{std::clamp<int32_t>(px, 0, canvas->width - 1),
                            std::clamp<int32_t>(py, 0, canvas->height - 1)};
}

// The free-draw point of this step (the segment's second end).
platform::POINTL CurrentFreeDrawPoint(const OperationParameterBlock* block, const CanvasRecord* canvas) {
    const engine::FreeDrawSegment& segment = block->tools.current.freeDraw.segment;
    return MapAndClamp(canvas, segment.x1, segment.y1);
}

// True for the tools whose ShapeBounds result is already in image pixels: the full canvas is
// recorded that way, free draw is mapped inside ShapeBounds, and the bounds of text, curve and
// fill are scanned from the mask. ComputeDrawingBounds must not map these a second time.
bool UsesImageGeometry(int32_t tool) {
    return tool == shell::kToolText || tool == shell::kToolFullCanvas || tool == shell::kToolCurve ||
           tool == shell::kToolFill || tool == shell::kToolFreeDraw;
}

// The shape's bounds in the units of its recorded geometry.
platform::RECTL ShapeBounds(const OperationParameterBlock* block, const CanvasRecord* canvas) {
    const shell::ToolGroups& tools = block->tools.current;
    platform::RECTL rect{};
    switch (block->currentTool) {
        case shell::kToolFreeDraw: {
            // Later steps of a stroke do not extend the undo record of a compressed canvas, so the
            // first step has to cover the whole image.
            if (canvas->compressed != 0) return platform::RECTL{0, 0, canvas->width - 1, canvas->height - 1};
            const int32_t y = CurrentFreeDrawPoint(block, canvas).y;
            // Uncompressed strokes take full-width rows around the point: with y = 100 and a brush
            // 9 high, h is 4 and the rows are 96 to 104.
            const int32_t h = Brush(block).height / 2;
            return platform::RECTL{0, y - h, canvas->width - 1, y + h};
        }
        case shell::kToolLine: {
            const engine::LineSegmentShape& line = tools.line.shape;
            GetTwoPointBounds(line.x0, line.y0, line.x1, line.y1, &rect);
            return rect;
        }
        case shell::kToolRectangle:
        case shell::kToolFullCanvas: {
            const engine::RectangleShape& box = tools.rectangle.shape;
            GetTwoPointBounds(box.x0, box.y0, box.x1, box.y1, &rect);
            return rect;
        }
        case shell::kToolTriangle:
            GetTriangleBounds(tools.triangle.shape, &rect);
            return rect;
        case shell::kToolPolygon: {
            const engine::PolygonShape& polygon = tools.polygon.shape;
            GetPolygonBounds(polygon.x, polygon.y, std::clamp(polygon.count, 2, kMostPolygonPoints), &rect);
            return rect;
        }
        case shell::kToolParallelogram:
            GetParallelogramBounds(tools.parallelogram.shape, &rect);
            return rect;
        case shell::kToolCircle:
        case shell::kToolEllipse:
            GetEllipseBounds(tools.ellipse.shape, &rect);
            return rect;
        default:
            // Text, curve and fill have no corner points to measure, so their mask must have been
            // drawn before this is called.
            return ScanShapeMaskBounds(canvas);
    }
}

// The rectangle's yBottom is its smaller y and becomes the area's top, so loops over the area run
// from top up to bottom.
ChangeArea AreaOf(const platform::RECTL& rect) {
    return ChangeArea{rect.xLeft, rect.yBottom, rect.xRight, rect.yTop};
}

// Grows the rectangle on all four sides by half the brush, scaled by zoom and truncated: a half
// width of 4 at zoom 2 adds 8 on each side. Callers with a rectangle in image pixels pass a zoom
// of 1.
platform::RECTL WidenedByBrush(const platform::RECTL& rect, int32_t halfWidth, int32_t halfHeight,
                               float zoom) {
    const auto dx = static_cast<int32_t>(static_cast<float>(halfWidth) * zoom);
    const auto dy = static_cast<int32_t>(static_cast<float>(halfHeight) * zoom);
    return platform::RECTL{rect.xLeft - dx, rect.yBottom - dy, rect.xRight + dx, rect.yTop + dy};
}

// ---- Composite ---------------------------------------------------------------------------------

void ShowCompositeProgress(const OperationParameterBlock* block, CanvasRecord* canvas, const ChangeArea& area,
                           int32_t y) {
    // At least one row is assumed, so an area with equal top and bottom does not divide by zero.
    // With feathering still to follow, the composite gets half of the scale: row 50 of an area
    // from 0 to 200 is 25 percent, shown as 12.
    const int32_t rows = std::max(area.bottom - area.top, 1);
    int32_t percent = (y - area.top) * 100 / rows;
    if (block->floatMask.blendFilledEdges != 0) percent /= 2;
    ShowOperationProgress(percent, canvas);
}

// One row of the composite, through the context of the block (the operation's or a band's).
void CompositeMaskRow(OperationParameterBlock* block, CanvasRecord* canvas, const ChangeArea& area, int32_t y,
                      uint8_t filled, uint8_t progress) {
    // Bands run this function on several threads, so each thread keeps a reader of its own.
    thread_local MaskRowReader reader;
    if (progress == 1) ShowCompositeProgress(block, canvas, area, y);
    const uint8_t* row = reader.Read(canvas->shapeMaskPS, y, canvas->width);
    // A row that cannot be read is left out of the composite, and the remaining rows still go
    // ahead.
    if (row == nullptr) return;
    engine::EngineContext* context = block->engineContext;
    // Collects runs of set mask pixels and handles each run with one call. A row of 0 1 1 0 1
    // gives a run of 2 from x = 1 and a run of 1 from x = 4.
    for (int32_t x = 0; x < canvas->width;) {
        if (row[x] == 0) {
            ++x;
            continue;
        }
        const int32_t start = x;
        while (x < canvas->width && row[x] != 0) ++x;
        // A filled shape has its interior in the mask, so the span itself is painted. For an
        // outline the mask holds just the thin line, and stamping the brush along it gives the
        // line its thickness.
        if (filled == 1) {
            engine::PaintMaskSpanAt(start, y, context, x - start);
        } else {
            engine::StampBrushAlongRow(start, y, context, x - start);
        }
    }
}

// Filled shapes go in bands when the processor setting asks for more than one; the splitter
// keeps outlines on this thread.
void CompositeByProcessors(OperationParameterBlock* block, CanvasRecord* canvas, const DrawingBounds& bounds,
                           uint8_t filled) {
    // With one processor the composite runs here and reports progress row by row; otherwise the
    // rows are shared out.
    if (block->settings.numberOfProcessors == 1) {
        CompositeShapeMask(block, canvas, bounds, filled, 1);
        return;
    }
    BandThreads* listed = shell::gOperationList.bandsOfCurrentOperation != nullptr
                              ? shell::gOperationList.bandsOfCurrentOperation()
                              : nullptr;
    // Used when the operation list supplies no band record for the running operation. It is a
    // local, so it is valid only until this function returns.
    BandThreads own{};
    SplitIntoBands(block, canvas, bounds.change, filled, CompositeMaskRow, listed != nullptr ? listed : &own);
    // While feathering is still to come the drawing is not finished, so the end of the progress is
    // not shown yet.
    if (block->floatMask.blendFilledEdges == 0) ShowOperationProgress(kEndProgress, canvas);
}

// ---- Rendering into the mask -------------------------------------------------------------------

void BeginMaskShape(const CanvasRecord* canvas, bool asArea) {
    // Clearing first keeps the previous shape out of this composite. In an area bracket,
    // BA_ALTERNATE leaves holes where a self-crossing outline encloses a region an even number of
    // times, and BA_BOUNDARY draws the outline as well.
    ClearShapeMask(canvas);
    platform::SetColor(canvas->shapeMaskPS, platform::CLR_TRUE);
    if (asArea) platform::BeginArea(canvas->shapeMaskPS, platform::BA_BOUNDARY | platform::BA_ALTERNATE);
}

// Must get the same asArea as BeginMaskShape, because the interior is filled only when the bracket
// is closed.
void EndMaskShape(const CanvasRecord* canvas, bool asArea) {
    if (asArea) platform::EndArea(canvas->shapeMaskPS);
}

// Draws the closed polyline of the points (image pixels) into the mask and composites it.
void DrawPolygonIntoMask(OperationParameterBlock* block, CanvasRecord* canvas, const platform::POINTL* points,
                         const DrawingBounds& bounds, int32_t count, uint8_t filled, bool asArea) {
    platform::POINTL kept[kMostPolygonPoints];
    // The clamp keeps the copy inside kept, and its lower limit of 1 keeps the index count - 1
    // valid below.
    count = std::clamp(count, 1, kMostPolygonPoints);
    for (int32_t i = 0; i < count; ++i) {
        kept[i] = platform::POINTL{static_cast<int16_t>(points[i].x), static_cast<int16_t>(points[i].y)};
    }
    BeginMaskShape(canvas, asArea);
    // Starting at the last point closes the figure without an extra segment: four points are drawn
    // as 3, 0, 1, 2, 3.
    platform::Move(canvas->shapeMaskPS, &kept[count - 1]);
    platform::PolyLine(canvas->shapeMaskPS, count, kept);
    EndMaskShape(canvas, asArea);
    CompositeByProcessors(block, canvas, bounds, filled);
}

// The tool's points in window coordinates, mapped and clamped, and whether it is filled.
struct ToolPolygon {
    platform::POINTL points[kMostPolygonPoints];
    int32_t count;
    // Stays 0 for a line; RenderPolygonalShape takes only the value 1 as filled.
    int32_t filled;
};

ToolPolygon PolygonOfTool(const OperationParameterBlock* block, const CanvasRecord* canvas) {
    const shell::ToolGroups& tools = block->tools.current;
    // Zeroing sets count to 0, where add starts appending, and leaves the shape unfilled unless a
    // case below says otherwise.
    ToolPolygon polygon{};
    const auto add = [&](int32_t x, int32_t y) {
        polygon.points[polygon.count++] = MapAndClamp(canvas, x, y);
    };
    switch (block->currentTool) {
        case shell::kToolLine: {
            const engine::LineSegmentShape& line = tools.line.shape;
            add(line.x0, line.y0);
            add(line.x1, line.y1);
            return polygon;
        }
        case shell::kToolRectangle:
        case shell::kToolFullCanvas: {
            const engine::RectangleShape& box = tools.rectangle.shape;
            const bool full = block->currentTool == shell::kToolFullCanvas;
            // The corners go round the box, (x1, y0), (x1, y1), (x0, y1), (x0, y0), so that the
            // outline does not cross itself.
            const int32_t xs[4] = {box.x1, box.x1, box.x0, box.x0}, ys[4] = {box.y0, box.y1, box.y1, box.y0};
            for (int i = 0; i < 4; ++i) {
                // The full canvas is recorded in image pixels, so it is clamped without being
                // mapped; a drawn rectangle is in window coordinates and needs both.
                polygon.points[polygon.count++] =
                    full ? platform::POINTL{std::clamp(xs[i], 0, canvas->width - 1),
                                            std::clamp(ys[i], 0, canvas->height - 1)}
                         : MapAndClamp(canvas, xs[i], ys[i]);
            }
            // The full canvas has no outline form and ignores the rectangle tool's filled setting.
            polygon.filled = full ? 1 : tools.rectangle.settings.filled;
            return polygon;
        }
        case shell::kToolTriangle: {
            const engine::TriangleShape& triangle = tools.triangle.shape;
            for (int i : {2, 0, 1}) add(triangle.x[i], triangle.y[i]);
            polygon.filled = tools.triangle.settings.filled;
            return polygon;
        }
        case shell::kToolPolygon: {
            const engine::PolygonShape& shape = tools.polygon.shape;
            for (int32_t i = 0; i < std::clamp(shape.count, 1, kMostPolygonPoints); ++i)
                add(shape.x[i], shape.y[i]);
            polygon.filled = tools.polygon.filled;
            return polygon;
        }
        // Among the tools that RenderByTool sends here, only the parallelogram has no case of its
        // own.
        default: {
            const engine::ParallelogramShape& shape = tools.parallelogram.shape;
            for (int i = 0; i < 4; ++i) add(shape.x[i], shape.y[i]);
            polygon.filled = tools.parallelogram.settings.filled;
            return polygon;
        }
    }
}

void RenderPolygonalShape(OperationParameterBlock* block, CanvasRecord* canvas, const DrawingBounds& bounds) {
    const ToolPolygon polygon = PolygonOfTool(block, canvas);
    const bool filled = polygon.filled == 1;
    // Outlines are not feathered. Clearing the value on the block also makes the composite report
    // its full progress, and FinishDrawing then skips the feathering step.
    if (!filled) block->floatMask.blendFilledEdges = 0;
    DrawPolygonIntoMask(block, canvas, polygon.points, bounds, polygon.count, filled ? 1 : 0, filled);
}

void RenderEllipseShape(OperationParameterBlock* block, CanvasRecord* canvas, const DrawingBounds& bounds) {
    const shell::ToolGroups& tools = block->tools.current;
    // Circle and ellipse share the ellipse geometry and differ only in which filled setting
    // applies.
    const bool filled =
        (block->currentTool == shell::kToolCircle ? tools.circle.filled : tools.ellipse.filled) == 1;
    const engine::EllipseShape& ellipse = tools.ellipse.shape;
    const platform::POINTL centre = MapAndClamp(canvas, ellipse.centerX, ellipse.centerY);
    // Radii are lengths in window units, so they are divided by the zoom instead of being mapped
    // as points: 100 at zoom 2 becomes 50 image pixels.
    const auto rx = static_cast<int32_t>(static_cast<float>(ellipse.radiusX) / canvas->zoom);
    const auto ry = static_cast<int32_t>(static_cast<float>(ellipse.radiusY) / canvas->zoom);
    BeginMaskShape(canvas, filled);
    const platform::ARCPARAMS arc{rx, ry, 0, 0};
    platform::SetArcParams(canvas->shapeMaskPS, &arc);
    platform::Move(canvas->shapeMaskPS, &centre);
    // Only the outline is requested from the arc. For a filled shape the surrounding area bracket
    // supplies the interior.
    platform::FullArc(canvas->shapeMaskPS, platform::DRO_OUTLINE, platform::MAKEFIXED(1, 0));
    EndMaskShape(canvas, filled);
    if (!filled) block->floatMask.blendFilledEdges = 0;
    CompositeByProcessors(block, canvas, bounds, filled ? 1 : 0);
}

// The Fill tool's inside test in hue, lightness and saturation: every channel of the pixel within
// the canvas's reference plus or minus its tolerance (red, green and blue go through the engine's test).
class HlsToleranceFill final : public engine::FillRegionClient {
  public:
    HlsToleranceFill(engine::EngineContext* context, const CanvasRecord* canvas)
        : context_(context), canvas_(canvas) {}
    int IsInside(int32_t x, int32_t y) override {
        const engine::EngineImage* image = context_->currentImage;
        // The range test has to come before the row is read, and it makes the image edge a border
        // of the region.
        if (x < 0 || y < 0 || x >= image->width || y >= image->height) return 0;
        const uint8_t* pixel = engine::ReadRowPointer(context_, y) + 3 * static_cast<size_t>(x);
        int32_t channels[3] = {};
        engine::ConvertRgbToHls(pixel[2], pixel[1], pixel[0], &channels[0], &channels[1], &channels[2]);
        for (int i = 0; i < 3; ++i) {
            // The limits are inclusive: a reference of 50 with a tolerance of 10 accepts 40 to 60.
            // One channel outside its limits is enough to reject the pixel.
            if (std::abs(channels[i] - canvas_->fillReference[i]) > canvas_->fillTolerance[i]) return 0;
        }
        return 1;
    }
    void OutputRun(int32_t left, int32_t right, int32_t y) override {
        // The run goes into the mask and not into the image, so the pixels being tested stay
        // unchanged while the region grows.
        DrawMaskSpanLine(canvas_, left, right, y);
    }

  private:
    engine::EngineContext* context_;
    const CanvasRecord* canvas_;
};

class RgbMaskFill final : public engine::RgbToleranceFill {
  public:
    // The reference and tolerances must be filled in on the canvas before construction, since they
    // are handed to the base class here.
    RgbMaskFill(engine::EngineContext* context, const CanvasRecord* canvas)
        : RgbToleranceFill(context, canvas->fillReference, canvas->fillTolerance), canvas_(canvas) {}
    void OutputRun(int32_t left, int32_t right, int32_t y) override {
        DrawMaskSpanLine(canvas_, left, right, y);
    }

  private:
    const CanvasRecord* canvas_;
};

// Turns a percentage into channel units and drops the fraction: 10 percent of 255 is 25.5 and
// gives 25.
int32_t PercentOf(int32_t percent, int32_t full) {
    return static_cast<int32_t>(static_cast<double>(percent) / 100.0 * full);
}

// Draws the region around the seed into the mask; a model other than RGB and HLS fills nothing.
void RenderFillShape(OperationParameterBlock* block, CanvasRecord* canvas) {
    const shell::FillToolSettings& fill = block->tools.current.fill;
    engine::EngineContext* context = block->engineContext;
    const platform::POINTL seed = MapAndClamp(canvas, fill.seedX, fill.seedY);
    BeginMaskShape(canvas, false);
    const uint8_t* pixel = engine::ReadRowPointer(context, seed.y) + 3 * static_cast<size_t>(seed.x);
    // This points at the canvas's own array, so the values written below, and the conversion to
    // HLS, are what the fill clients compare with. Image bytes are stored blue first, while the
    // reference is kept red first.
    int32_t* reference = canvas->fillReference;
    reference[0] = pixel[2];
    reference[1] = pixel[1];
    reference[2] = pixel[0];
    int rc = engine::kOk;
    if (fill.colorModel == shell::kFillModelRgb) {
        for (int i = 0; i < 3; ++i) canvas->fillTolerance[i] = PercentOf(fill.tolerances[i], 255);
        RgbMaskFill client(context, canvas);
        rc = engine::FloodFillRegion(&canvas->fill, seed.x, seed.y, &client);
    } else if (fill.colorModel == shell::kFillModelHls) {
        // The conversion overwrites its own input. That works because the casts pass the three old
        // values by value before the results are written.
        engine::ConvertRgbToHls(static_cast<uint8_t>(reference[0]), static_cast<uint8_t>(reference[1]),
                                static_cast<uint8_t>(reference[2]), &reference[0], &reference[1],
                                &reference[2]);
        // Hue is scaled to 359 and the other two channels to 99, so a setting of 50 percent allows
        // 179 for hue but 49 for lightness and saturation.
        canvas->fillTolerance[0] = PercentOf(fill.tolerances[0], 359);
        canvas->fillTolerance[1] = PercentOf(fill.tolerances[1], 99);
        canvas->fillTolerance[2] = PercentOf(fill.tolerances[2], 99);
        HlsToleranceFill client(context, canvas);
        rc = engine::FloodFillRegion(&canvas->fill, seed.x, seed.y, &client);
    }
    // The spans found before memory ran out stay in the mask and are painted.
    if (rc != engine::kOk) shell::ShowErrorFromWorker(rc);
}

// The curve through the operation's copy of the points, into the mask; false when the operation
// has no copy (the curve then draws nothing). filled answers whether it is painted as an area.
bool RenderCurveShape(OperationParameterBlock* block, CanvasRecord* canvas, uint8_t* filled) {
    shell::ToolSettings& tools = block->tools;
    if (tools.curvePoints == nullptr || tools.curveSharpness == nullptr || tools.curvePointCount < 1)
        return false;
    *filled = 0;
    // The points are converted to image pixels in place, so this may run only once for each copy;
    // a second pass would map them again.
    platform::POINTL* points = tools.curvePoints;
    for (int32_t i = 0; i < tools.curvePointCount; ++i)
        points[i] = MapAndClamp(canvas, points[i].x, points[i].y);
    const bool area = tools.curve.filled == 1;
    BeginMaskShape(canvas, area);
    const platform::HPS mask = canvas->shapeMaskPS;
    platform::Move(mask, &points[0]);
    // The first point is the starting position, and the others are the control points of the
    // fillets.
    const int32_t rest = tools.curvePointCount - 1;
    if (tools.curve.curveType == 0) {
        platform::PolyFillet(mask, rest, points + 1);
    } else {
        // Sharp fillets take their points in pairs, so an odd one at the end is dropped: with 6
        // points rest is 5 and 4 are used.
        platform::PolyFilletSharp(mask, rest - rest % 2, points + 1, tools.curveSharpness + 1);
    }
    EndMaskShape(canvas, area);
    // The answer stays 0 for an open curve, which makes the caller turn feathering off and the
    // composite stamp the brush.
    if (area) *filled = 1;
    return true;
}

// The text into the mask at zoom 1; hollow (outlined) letters are stamped with the brush.
void RenderTextShape(OperationParameterBlock* block, CanvasRecord* canvas, uint8_t* filled) {
    const shell::TextToolSettings& text = block->tools.text;
    if ((text.font.selection & platform::FATTR_SEL_OUTLINE) != 0) *filled = 0;
    platform::DeleteSetId(canvas->clientPS, kTextFontId);
    const platform::HPS mask = canvas->shapeMaskPS;
    SelectTextFont(text, mask);
    // 72 dots per inch is the fallback, at which one point is one pixel, for a query that leaves
    // the array unchanged.
    int32_t resolution[2] = {72, 72};
    platform::QueryDeviceCaps(canvas->shapeMaskDC, platform::CAPS_HORIZONTAL_FONT_RES, 2, resolution);
    // Converts points to pixels at the device's font resolution: 24 points at 96 dots per inch is
    // 24 * 96 / 72 = 32. The character box takes fixed-point values, hence MAKEFIXED.
    const platform::SIZEF box{platform::MAKEFIXED(text.pointWidth * resolution[0] / 72, 0),
                              platform::MAKEFIXED(text.pointHeight * resolution[1] / 72, 0)};
    platform::SetCharBox(mask, &box);
    const platform::POINTL at = MapAndClamp(canvas, text.positionX, text.positionY);
    platform::SetCharExtra(mask, platform::MAKEFIXED(text.extraSpacing, 0));
    // The angle and the string come from the global block.
    const shell::TextToolSettings& global = shell::gOperationParameterBlock.tools.text;
    const platform::GRADIENTL angle{global.angleX, global.angleY};
    platform::SetCharAngle(mask, &angle);
    platform::SetCharDirection(mask, text.direction);
    BeginMaskShape(canvas, false);
    // The length is bounded by the array, so a text that fills it without a terminating zero is
    // not read past its end.
    const auto length = static_cast<int32_t>(strnlen(global.text, sizeof global.text));
    platform::CharStringAt(mask, &at, length, global.text);
    ReleaseTextFont(mask);
}

void DrawFreeDrawSegment(OperationParameterBlock* block, CanvasRecord* canvas) {
    const shell::FreeDrawToolSettings& freeDraw = block->tools.current.freeDraw;
    const platform::POINTL current = CurrentFreeDrawPoint(block, canvas);
    // Outside stroke mode 1 both ends stay the same, so the step draws at a single point and is
    // not joined to the one before.
    platform::POINTL previous = current;
    if (freeDraw.strokeMode == 1) {
        previous = MapAndClamp(canvas, freeDraw.segment.x0, freeDraw.segment.y0);
        // The next step continues from here.
        engine::FreeDrawSegment& global = shell::gOperationParameterBlock.tools.current.freeDraw.segment;
        // The raw window coordinates are stored, not the mapped ones, because the next step maps
        // its own start point. The stores are atomic as the global block is shared between
        // threads.
        std::atomic_ref<int32_t>(global.x0).store(freeDraw.segment.x1);
        std::atomic_ref<int32_t>(global.y0).store(freeDraw.segment.y1);
    }
    block->floatMask.blendFilledEdges = 0;
    engine::DrawLineWithBrush(block->engineContext, previous.x, previous.y, current.x, current.y);
}

// ---- The steps of the operation ----------------------------------------------------------------

bool SavesUndo(const OperationParameterBlock* block) {
    // Undo is saved only when the mask mode is 0 and the context does not hold undo back. The
    // change count in RunDrawingOperation depends on the same mask mode test.
    return block->floatMask.MaskMode() == 0 && block->engineContext->holdUndo == 0;
}

// Saves the change area as the real canvas's newest undo record; false (after the error was shown)
// when it could not be saved, and the canvas then offers no Reapply.
bool SaveDrawingUndo(const OperationParameterBlock* block, CanvasRecord* canvas,
                     const DrawingBounds& bounds) {
    const ChangeArea& a = bounds.change;
    // A result of 0 means that the record was saved.
    if (SaveUndoBeforeOperation(block->engineContext->effects, canvas,
                                UndoRect{a.left, a.top, a.right, a.bottom}, block->currentTool) == 0)
        return true;
    canvas->lastDrawTool = -1;
    return false;
}

// The undo record of a stroke is saved by its first step and grown by the later ones; every step
// repaints just the brush around its point. False when the step is to end.
bool BeginFreeDrawStep(OperationParameterBlock* block, CanvasRecord* privateCanvas, CanvasRecord* canvas,
                       DrawingBounds* bounds) {
    // This refers to the flag in the global block, while the tests below read the operation's
    // private copy. Clearing the global flag marks the following steps as continuations without
    // affecting the current one.
    std::atomic_ref<uint8_t> newStroke(shell::gOperationParameterBlock.newStroke);
    *bounds = ComputeDrawingBounds(block, privateCanvas);
    if (block->newStroke == 1) {
        if (SavesUndo(block) && !SaveDrawingUndo(block, canvas, *bounds)) {
            newStroke.store(0);
            return false;
        }
    } else if (SavesUndo(block) && privateCanvas->compressed == 0) {
        // A compressed canvas is skipped because its first record already covers the whole image.
        ExtendFreeDrawUndo(block, privateCanvas);
    }
    const engine::FreeDrawSegment& point = block->tools.current.freeDraw.segment;
    const engine::BrushStamp& brush = Brush(block);
    // Replaces the full-width window rectangle from ComputeDrawingBounds. The point is still in
    // window coordinates, so the brush is scaled by the zoom.
    bounds->window = WidenedByBrush(platform::RECTL{point.x1, point.y1, point.x1, point.y1}, brush.width / 2,
                                    brush.height / 2, privateCanvas->zoom);
    newStroke.store(0);
    return true;
}

engine::SavedArea SavedAreaOf(const UndoRecord& record) {
    return engine::SavedArea{record.x0, record.y0, record.x1, record.y1, record.pixels, record.pairCopies};
}

// Text, Curve and Fill composite the mask they drew; the other renderers composite themselves.
void RenderByTool(OperationParameterBlock* block, CanvasRecord* canvas, const DrawingBounds& bounds,
                  uint8_t filled) {
    switch (block->currentTool) {
        case shell::kToolFreeDraw:
            DrawFreeDrawSegment(block, canvas);
            return;
        case shell::kToolLine:
            block->floatMask.blendFilledEdges = 0;
            [[fallthrough]];
        case shell::kToolRectangle:
        case shell::kToolFullCanvas:
        case shell::kToolTriangle:
        case shell::kToolPolygon:
        case shell::kToolParallelogram:
            RenderPolygonalShape(block, canvas, bounds);
            return;
        case shell::kToolCircle:
        case shell::kToolEllipse:
            RenderEllipseShape(block, canvas, bounds);
            return;
        case shell::kToolFill:
        case shell::kToolText:
        case shell::kToolCurve:
            // RunDrawingOperation has already drawn the mask for these three, and filled carries
            // what their renderers answered.
            CompositeByProcessors(block, canvas, bounds, filled);
            return;
        default:
            return;
    }
}

}  // namespace

void RunDrawingOperation(OperationParameterBlock* privateBlock, CanvasRecord* privateCanvas,
                         CanvasRecord* canvas) {
    engine::EngineContext* context = privateBlock->engineContext;
    // Must come first, since the bounds and the renderers use the context and its image without
    // testing them.
    if (context == nullptr || context->currentImage == nullptr) return;
    if (privateBlock->floatMask.MaskMode() == 0) std::atomic_ref<int32_t>(canvas->changeCount).fetch_add(1);
    const int32_t tool = privateBlock->currentTool;
    // Only the next step of a stroke goes on with the stroke's cache; all else reads the pairs.
    if (tool != shell::kToolFreeDraw || privateBlock->newStroke == 1) ReleaseHeldStroke(privateCanvas);
    // Text, Curve and Fill draw into the mask first; the others draw once the bounds are known.
    uint8_t filled = 1;
    // Becomes false only for a curve without a copy of its points. Rendering is then skipped, but
    // FinishDrawing still runs.
    bool drawn = true;
    if (tool == shell::kToolText) RenderTextShape(privateBlock, privateCanvas, &filled);
    if (tool == shell::kToolCurve) drawn = RenderCurveShape(privateBlock, privateCanvas, &filled);
    if (filled == 0) privateBlock->floatMask.blendFilledEdges = 0;
    if (tool == shell::kToolFill) RenderFillShape(privateBlock, privateCanvas);
    DrawingBounds bounds{};
    if (tool == shell::kToolFreeDraw) {
        if (!BeginFreeDrawStep(privateBlock, privateCanvas, canvas, &bounds)) return;
    } else {
        // Has to follow the mask rendering above, because the bounds of text, curve and fill are
        // read from the mask. If undo cannot be saved the operation ends here, before any image
        // pixel has changed.
        bounds = ComputeDrawingBounds(privateBlock, privateCanvas);
        if (SavesUndo(privateBlock) && !SaveDrawingUndo(privateBlock, canvas, bounds)) return;
    }
    engine::SavedArea saved{};
    if (canvas->undoNewest != nullptr) {
        saved = SavedAreaOf(*canvas->undoNewest);
        // The context now points at a local variable. No return lies between here and the end of
        // the function, where the pointer is cleared.
        context->neighborhoodSource = &saved;
    }
    // The gradient is laid out from the shape's bounds, so it cannot be set up before they are
    // known.
    if (context->effects.gradient.gradientActive == 1) ComputeGradientGeometry(privateBlock, bounds);
    {
        // The hold lasts for this block only. If it is not ready, nothing is rendered or
        // repainted.
        StrokeRowCacheHold rows(privateBlock, privateCanvas);
        if (rows.ready()) {
            if (drawn) RenderByTool(privateBlock, privateCanvas, bounds, filled);
            FinishDrawing(privateBlock, privateCanvas, canvas, bounds, rows);
        }
    }
    // The variable saved goes out of scope on return, so the context must not keep its address.
    context->neighborhoodSource = nullptr;
}

DrawingBounds ComputeDrawingBounds(const OperationParameterBlock* privateBlock,
                                   const CanvasRecord* privateCanvas) {
    const engine::BrushStamp& brush = Brush(privateBlock);
    const int32_t halfWidth = brush.width / 2, halfHeight = brush.height / 2;
    platform::RECTL shape = ShapeBounds(privateBlock, privateCanvas);
    DrawingBounds bounds{};
    // The window rectangle is taken from the recorded geometry, before shape is overwritten with
    // image pixels below, and is padded by the brush at the current zoom.
    bounds.window = WidenedByBrush(shape, halfWidth, halfHeight, privateCanvas->zoom);
    if (!UsesImageGeometry(privateBlock->currentTool)) {
        const platform::POINTL low = MapAndClamp(privateCanvas, shape.xLeft, shape.yBottom);
        const platform::POINTL high = MapAndClamp(privateCanvas, shape.xRight, shape.yTop);
        shape = platform::RECTL{low.x, low.y, high.x, high.y};
    }
    bounds.shape = AreaOf(shape);
    const platform::RECTL widened = WidenedByBrush(shape, halfWidth, halfHeight, 1.0f);
    // The area that may change is the shape plus half a brush on each side, cut to the canvas. In
    // a canvas 800 wide, a shape from 700 to 798 with a brush 11 wide gives 695 to 803, cut to
    // 799.
    bounds.change = ChangeArea{std::max(widened.xLeft, 0), std::max(widened.yBottom, 0),
                               std::min(widened.xRight, privateCanvas->width - 1),
                               std::min(widened.yTop, privateCanvas->height - 1)};
    return bounds;
}

void CompositeShapeMask(OperationParameterBlock* privateBlock, CanvasRecord* privateCanvas,
                        const DrawingBounds& bounds, uint8_t filled, uint8_t showProgress) {
    // Goes through the rows of the change area, not just those of the shape, so that brush stamps
    // near its edge are included in the area.
    RunRows(privateBlock, privateCanvas, bounds.change, filled, showProgress, CompositeMaskRow);
    if (showProgress == 1 && privateBlock->floatMask.blendFilledEdges == 0)
        ShowOperationProgress(kEndProgress, privateCanvas);
}

void ComputeGradientGeometry(OperationParameterBlock* privateBlock, const DrawingBounds& bounds) {
    engine::GradientSettings& gradient = privateBlock->engineContext->effects.gradient;
    const int32_t x0 = bounds.shape.left, y0 = bounds.shape.top, x1 = bounds.shape.right,
                  y1 = bounds.shape.bottom;
    switch (gradient.gradientStyle) {
        case 1:
        case 2:
        case 3:
            // These styles start at the shape's low corner. A shape from (100, 50) to (300, 150)
            // has an extent of 200 in style 1, 100 in style 2 and 300 in style 3.
            gradient.gradientCenterX = x0;
            gradient.gradientCenterY = y0;
            gradient.gradientExtent = gradient.gradientStyle == 1   ? std::abs(x1 - x0)
                                      : gradient.gradientStyle == 2 ? std::abs(y1 - y0)
                                                                    : std::abs(x1 - x0) + std::abs(y1 - y0);
            break;
        default: {
            // The remaining styles run from the centre. The larger distance to either side is
            // taken, as an odd width does not halve evenly: from 0 to 5 the centre is 2 and dx is
            // 3.
            const int32_t cx = x0 + std::abs((x1 - x0) / 2), cy = y0 + std::abs((y1 - y0) / 2);
            const int32_t dx = std::max({-1, std::abs(x0 - cx), std::abs(x1 - cx)});
            const int32_t dy = std::max({-1, std::abs(y0 - cy), std::abs(y1 - cy)});
            const int32_t radius = std::max(dx, dy);
            gradient.gradientCenterX = cx;
            gradient.gradientCenterY = cy;
            if (gradient.gradientStyle == 0) {
                // Style 0 keeps the extent as a squared radius and the radius beside it: distances
                // of 100 and 50 give 10000 and 100. Other centred styles add the two distances,
                // here 150.
                gradient.gradientExtent = radius * radius;
                gradient.gradientRadius = std::sqrt(static_cast<double>(gradient.gradientExtent));
            } else {
                gradient.gradientExtent = dx + dy;
            }
            break;
        }
    }
    if (privateBlock->settings.numberOfProcessors == 1) return;
    // Bands take their gradient from the main context; its noise stays the main context's own.
    engine::GradientSettings& main = shell::gOperationParameterBlock.engineContext->effects.gradient;
    // The main context is shared, so the copy is made under the engine mutex. The assignment
    // replaces every setting, which is why the noise is read before it and put back after it.
    platform::RequestMutexSem(privateBlock->engineMutex, platform::SEM_INDEFINITE_WAIT);
    const float noise = main.gradientNoise;
    main = gradient;
    main.gradientNoise = noise;
    platform::ReleaseMutexSem(privateBlock->engineMutex);
}

void FinishDrawing(OperationParameterBlock* privateBlock, CanvasRecord* privateCanvas, CanvasRecord* canvas,
                   const DrawingBounds& bounds, StrokeRowCacheHold& rows) {
    // The drawing options' slider has six positions, 0 (hard) to 5.
    const int32_t width = std::min<int32_t>(privateBlock->floatMask.blendFilledEdges, kMostFeatherWidth);
    // Feathering comes before the write-back, so that its result is part of the rows written to
    // the image.
    if (width != 0) FeatherShapeEdges(privateBlock, privateCanvas, bounds.change, width);
    // The rows must be back in the image before the views are invalidated, or a repaint could
    // still show the old pixels.
    rows.WriteBack();
    InvalidateCanvasViews(canvas, &bounds.window);
    // A free-draw stroke is many drawings: the canvas window resets the anchor at its end.
    const engine::CloneSettings& clone = privateBlock->engineContext->effects.clone;
    if (privateBlock->currentTool != shell::kToolFreeDraw && clone.active == 1)
        ResetCloneAnchorAfterStroke(static_cast<CanvasRecord*>(clone.anchorCanvas));
}

void SelectTextFont(const shell::TextToolSettings& text, platform::HPS ps) {
    platform::FATTRS attributes{};
    // The stored font is copied byte for byte into the GPI structure, so the two must be of equal
    // size.
    static_assert(sizeof attributes == sizeof text.font);
    std::memcpy(&attributes, &text.font, sizeof attributes);
    platform::CreateLogFont(ps, nullptr, kTextFontId, &attributes);
    platform::SetCharSet(ps, kTextFontId);
}

void ReleaseTextFont(platform::HPS ps) {
    // The default set is selected first because GPI does not delete the id of a font that is still
    // the current character set.
    platform::SetCharSet(ps, 0);
    platform::DeleteSetId(ps, kTextFontId);
}

void InstallDrawingOperation() {
    // Makes RunDrawingOperation the body run for kOperationDraw, so this has to be called before
    // the first drawing is started.
    ReplaceOperationBody(kOperationDraw, RunDrawingOperation);
}

}  // namespace canvas
