// The controls a warp dialog hands to its canvas: after Apply with mask mode off the canvas
// operation owns the record, warps the whole image from it and deletes it.
#pragma once

#include <cstdint>

#include "engine/coons_warp.h"
#include "engine/point_warp.h"

namespace canvas {

constexpr int32_t kElasticControlRoom = 35;

// The Coons warp's edges, left in the canvas by its dialog for the whole-canvas warp, whose
// operation frees it; the control area's size and the offsets are the canvas's own fields.
struct CoonsWarpRecord {
    engine::CoonsEdge edges[4];  // A, B, C, D
    uint8_t edgeType;
};

// Line k of the source list and line k of the destination list form pair k; both lists always
// hold the same number of lines, in the coordinates of the dialog's source drawing area.
struct PointWarpRecord {
    engine::LinePairList destinations;
    engine::LinePairList sources;
};

// The elastic controls in use come first, without gaps, in the coordinates of the dialog's
// picture area (row 0 at the bottom, as the image's row 0).
struct ElasticImageRecord {
    int32_t pictureHeight, pictureWidth;
    engine::ElasticControl controls[kElasticControlRoom];
};

inline engine::ElasticControls ElasticControlsOf(const ElasticImageRecord& record) {
    return {record.pictureHeight, record.pictureWidth, record.controls, kElasticControlRoom};
}

// The point-to-point warp of the buffers by the record's line pairs, drawn in a space of
// spaceWidth x spaceHeight.
inline int WarpByLinePairs(const PointWarpRecord& lines, int32_t spaceWidth, int32_t spaceHeight,
                           int32_t anchorBorder, const engine::WarpBuffers& buffers) {
    const engine::PointWarpSettings settings = engine::PointWarpSettingsForImage(
        buffers.width, buffers.height, spaceWidth, spaceHeight, anchorBorder);
    return engine::WarpPointToPoint(lines.sources, lines.destinations, settings, engine::SampleWarpSource,
                                    buffers);
}

}  // namespace canvas
