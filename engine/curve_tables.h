// The curve maps of the Adjust Color Maps dialog as lookup tables: one table for every curve of
// the context's eleven map slots that is not the identity, and the curves stage that maps each
// colour component through them.
#pragma once

#include <cstdint>

#include "engine/engine.h"

namespace engine {

// The slots in the order they lie in the context and are applied.
enum MapSlotIndex : int {
    kMapRgb,
    kMapRed,
    kMapGreen,
    kMapBlue,
    kMapCmy,
    kMapCyan,
    kMapMagenta,
    kMapYellow,
    kMapHue,
    kMapLightness,
    kMapSaturation,
};
// Entries of a slot's table: 257 for the channel slots, 361 for hue, 101 for lightness and saturation.
int32_t MapSlotEntries(int slot);

// 1 when any control point has y different from x, else 0 (0: the curve is the identity).
int IsMapChanged(const ControlCurve* curve);
// For each of the eight segments: both ends scaled (each product a float, rounded half up), the
// segment listed as a line of points, and every column x from its first to its last x given the
// y at which the line enters that column; a column two segments share takes the later one's.
// Columns outside 0 ... entries - 1 and outside the curve's x range are not written. 0, or -2
// when a segment's point list cannot be had (the entries written so far stay).
int BuildMapTable(const ControlCurve* curve, float xScale, float yScale, int32_t* table, int32_t entries);

// Clears the eleven table pointers, then builds the table of every changed curve, scaled by the
// slot's range / the editor width. 0, or -2 after freeing what was built.
int BuildCurveLookupTables(EngineContext* context);
// Frees the table of every changed curve and clears its pointer.
void FreeCurveLookupTables(EngineContext* context);
// The curves stage: in slot order, every slot that has a table maps its component.
void ApplyCurveTables(const EngineContext* context, int32_t* red, int32_t* green, int32_t* blue);

}  // namespace engine
