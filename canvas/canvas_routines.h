// Small routines several canvas tools share: the regular polygon's vertices, the view origin
// added to a point, the curve tool's point-list edits, the compressed clone-source report and the
// clone anchor's reset after a stroke.
#pragma once

#include <cstdint>
#include <vector>

#include "canvas/canvas_record.h"

namespace canvas {

// Sides the regular-polygon table holds.
constexpr int32_t kFewestPolygonSides = 2;
constexpr int32_t kMostPolygonSides = 17;

// Fills vertices[0 .. sides] of the polygon about (centreX, centreY) whose first vertex is the
// pointer's offset from the centre turned a quarter turn; vertex sides closes it near vertex 0.
void RegularPolygonVertices(int32_t centreX, int32_t centreY, int32_t pointerX, int32_t pointerY,
                            int32_t sides, platform::POINTL* vertices);

// An offset in the view becomes an absolute image position.
void AddViewOrigin(int16_t& x, int16_t& y, const CanvasRecord& canvas);

// The curve tool's points (window coordinates) with their sharpness values; the arrays grow by
// 25 points up to 2,000.
constexpr int32_t kCurvePointStep = 25;
constexpr int32_t kMostCurvePoints = 2000;
constexpr uint8_t kCurveSpline = 0;
constexpr uint8_t kCurveSharpFillet = 1;
struct CurvePointList {
    std::vector<platform::POINTL> points = std::vector<platform::POINTL>(kCurvePointStep);
    std::vector<int32_t> sharpness = std::vector<int32_t>(kCurvePointStep);
    int32_t count = 0;
    int32_t selected = -1;  // -1: none
    uint8_t curveType = kCurveSpline;

    int32_t Capacity() const { return static_cast<int32_t>(points.size()); }
};

// Inserts the midpoint of the selected point and the next one after the selected point (the
// caller makes sure the selected point is not the last); nothing when the list is full.
void InsertCurvePoint(CurvePointList& list);
// Removes the selected point; with Sharp Fillet an inner point takes the one after it along.
void DeleteCurvePoint(CurvePointList& list);

// "A compressed canvas can not be a source image in a clone operation." owned by the main frame.
void ReportCompressedCloneSource(CanvasRecord* canvas);
// With the Non Aligned clone method the canvas's clone anchor is cleared after a stroke, so that
// the next stroke starts again at the clone source point.
void ResetCloneAnchorAfterStroke(CanvasRecord* canvas);

}  // namespace canvas
