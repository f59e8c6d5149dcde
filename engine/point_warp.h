// The point-to-point warp (field morphing over pairs of lines: every destination pixel is mapped
// back into the source by all pairs, weighted by its distance from each destination line) and
// the elastic image (each control's rectangle stretched in four quadrants so that the picture at
// its centre follows the drag while the border stays put).
#pragma once

#include <cstdint>

#include "engine/geometric_transforms.h"

namespace engine {

constexpr int32_t kLinePairRoom = 30;
constexpr int32_t kUserLinePairs = 26;  // leaves room for the four border pairs

// The dialog's lists: the index of the last line (-1 for none), then x0, y0, x1, y1 of each line
// in the coordinates of its drawing area.
struct LinePairList {
    int32_t lastIndex;
    int32_t lines[kLinePairRoom][4];
};

struct WarpLine {
    int32_t x0, y0, x1, y1;
    int32_t dx, dy;
    float length;
    int32_t lengthSquared;
};
WarpLine MakeWarpLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1);

struct MappedPoint {
    int32_t x, y;
    float distance;  // from the destination line
};
// Where the destination pixel (x, y) comes from by one pair. A destination line of length 0 moves
// the pixel by the offset between the two lines' starts.
MappedPoint MapThroughLinePair(int32_t x, int32_t y, const WarpLine& source, const WarpLine& destination);

struct SourcePosition {
    int32_t x, y;
    float fractionX, fractionY;
};
SourcePosition MapByLinePairs(int32_t x, int32_t y, const WarpLine* sources, const WarpLine* destinations,
                              int32_t pairs);

struct PointWarpSettings {
    float densityX, densityY;
    float scaleX, scaleY;  // output size / reference size
    int32_t referenceWidth, referenceHeight;
    int32_t anchorBorder;  // non-zero: four fixed pairs along the border
};
// One output pixel per image pixel of a width x height image, the lines drawn in a space of
// spaceWidth x spaceHeight.
PointWarpSettings PointWarpSettingsForImage(int32_t width, int32_t height, int32_t spaceWidth,
                                            int32_t spaceHeight, int32_t anchorBorder);
// Every pixel of the buffers' size sampled through the pairs (sources outside take the key
// colour). kTransformStopped on a kill.
int WarpPointToPoint(const LinePairList& sources, const LinePairList& destinations,
                     const PointWarpSettings& settings, WarpSampler sampler, const WarpBuffers& buffers);

// One control of the Elastic Image dialog, in the coordinates of its picture area.
struct ElasticControl {
    uint8_t inUse;  // 1; the first control not in use ends the list
    int32_t height, width, top, left;
    int32_t draggedX, draggedY;
    int32_t centreX, centreY;
};
struct ElasticControls {
    int32_t pictureHeight, pictureWidth;
    const ElasticControl* controls;
    int32_t count;
};
int64_t SumElasticControlAreas(const ElasticControls& controls, float scaleX, float scaleY);

// The progress of the elastic image: pixels done of the total.
struct ElasticProgress {
    int64_t counter;
    int64_t total;
    void* canvas;
};
// Warps one rectangle of columns x rows; source and destination are the rectangle's first pixels
// in two images of the same row stride (bytes). A centre outside the rectangle is moved onto it.
void WarpQuadrantsAroundCenter(const uint8_t* source, uint8_t* destination, int32_t draggedX,
                               int32_t draggedY, int32_t centreX, int32_t centreY, bool bilinear,
                               int32_t columns, int32_t rows, size_t rowStride, ElasticProgress* progress);
// Every control in use applied in turn to the image, each to the result of the ones before it.
// -2 without memory for the copy, the image unchanged; kTransformStopped on a kill.
int RunElasticImage(const ElasticControls& controls, PackedImage* image, void* canvas);

}  // namespace engine
