// The Coons (envelope) warp: four edge curves, each through five control points, bound a patch
// that is walked over the output grid, one sampler call a pixel. Here are the edge curves (a
// quartic Bezier curve through the points, or five points on a straight line), the resampling of
// the four edges to one point per pixel and the fixed-point patch walk (64-bit, so that large
// images do not overflow).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/geometric_transforms.h"

namespace engine {

struct EdgePoint {
    float x;
    float y;
};
using EdgePointList = std::vector<EdgePoint>;

// Top runs left to right, right top to bottom, bottom right to left, left bottom to top: one loop.
struct PatchEdges {
    EdgePointList top;
    EdgePointList right;
    EdgePointList bottom;
    EdgePointList left;
};

struct ControlPoint {
    int32_t x;
    int32_t y;
};
constexpr int kEdgeControlPoints = 5;
struct CoonsEdge {
    ControlPoint points[kEdgeControlPoints];
};

constexpr int32_t kCoonsWarpCommand = 490;

constexpr uint8_t kStraightEdges = 0;
constexpr uint8_t kCurvedEdges = 1;
constexpr int32_t kCurveSteps = 50;

// (sum of row[k + 1] x values[k]) / row[0], summed in 32-bit floats.
float EvaluateCoefficientRow(const float* values, const int32_t* row, int32_t count);
// The control values of the Bezier curve that passes through count values (2 to 5) at equal
// parameter steps.
void ComputeBezierControlPoints(float* controls, const float* values, int32_t count);

// C(n, i) t^i (1 - t)^(n - i) in single precision, the binomial as an integer.
float BernsteinWeight(int32_t i, int32_t n, float t);
// The 51 points of the quartic curve through the edge's five points (integer arithmetic on
// weights x 1000); the dialogs draw the same points as a polyline.
std::vector<ControlPoint> BuildEdgeCurve(const CoonsEdge& edge);
// Rewrites a straight edge's five points along the line from its first to its second point,
// halving toward zero; patch edges 2 and 3 run from the end back to the start.
void StraightenEdge(CoonsEdge* edge, int32_t patchIndex);

// Each list resampled: top and bottom to n points, right and left to m points, by arc length
// (mode 0) or by index.
PatchEdges ResampleEnvelopeEdges(const PatchEdges& edges, int32_t n, int32_t m, int32_t mode);
EdgePointList ResampleByArcLength(const EdgePointList& points, int32_t count);
EdgePointList ResampleByIndex(const EdgePointList& points, int32_t count);

// Calls the sampler once for every grid point of the patch (rows outer) at destination
// (originX + j, originY + i), reflecting sources outside the image. kTransformStopped on a kill.
int TraverseCoonsPatch(const PatchEdges& edges, int32_t originX, int32_t originY, WarpSampler sampler,
                       const WarpBuffers& buffers);

// The warp of a width x height output from edges A, B, C and D (the patch's bottom, right, top
// and left as the dialog stores them; the patch takes them in the order C, B, A, D). Straight
// edges are rewritten in place. 0, -2 without memory for the point lists, or kTransformStopped.
int WarpByCoonsPatch(CoonsEdge* a, CoonsEdge* b, CoonsEdge* c, CoonsEdge* d, int32_t width, int32_t height,
                     uint8_t edgeType, WarpSampler sampler, const WarpBuffers& buffers);

// The Coons warp of a whole image from the dialog's controls: edges in the coordinates of a
// control area of areaWidth x areaHeight, each also scaled by 1 + offset x 0.25.
struct CoonsWarpControls {
    CoonsEdge edges[4];  // A, B, C, D
    uint8_t edgeType;
    int32_t topOffset, leftOffset, rightOffset, bottomOffset;
    int32_t areaWidth, areaHeight;
};
void ScaleCoonsEdge(CoonsEdge* edge, int32_t offset, float scaleX, float scaleY);
// Every edge from the control area into an image of width x height, each by its offset factor:
// the top offset goes with edge C, left with B, right with A and bottom with D.
void ScaleCoonsEdgesToImage(CoonsWarpControls* controls, int32_t width, int32_t height);
// The warp of the whole width x height of the buffers, the controls scaled to it.
int RunCoonsWarp(CoonsWarpControls controls, WarpSampler sampler, const WarpBuffers& buffers);

}  // namespace engine
