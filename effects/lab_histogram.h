// The histogram that the tone labs show: the counts of an image's channels and a window that draws
// one channel's counts with two draggable markers, its lower and upper level.
#pragma once

#include <cstdint>

#include "canvas/canvas_record.h"
#include "platform/gpi/gpi.h"
#include "platform/types.h"

namespace effects {

using canvas::CanvasRecord;
using platform::HWND;

struct HistogramCounts {
    int32_t grey[256], red[256], green[256], blue[256];
};

// Clears the counts, then counts every canvas pixel: each byte in its channel and the grey
// (b + g + r) / 3, with the operation's progress shown row by row.
void BuildCanvasHistograms(CanvasRecord* canvas, HistogramCounts& counts);
// The same over every pixel of the main context's floating image, key-colour ones included.
void BuildFloatHistograms(CanvasRecord* canvas, HistogramCounts& counts);

// What a histogram window shows, kept by its dialog for the dialog's lifetime.
struct HistogramView {
    const int32_t* counts = nullptr;  // 256 counts of the shown channel
    int32_t* lower = nullptr;
    int32_t* upper = nullptr;
    int32_t* zoom = nullptr;  // 1 ... 50
    int32_t colour = 0;       // of the count lines
    int32_t markerGap = 1;    // least distance between lower and upper while dragging
    int32_t scaleDivisor = 1;
    int32_t* picked = nullptr;  // the level being dragged
    HWND frame = 0;
    // Told after every drag step, to update the dialog's level readouts.
    void (*moved)(HWND dialog, const HistogramView& view) = nullptr;
};

// The device's marker cell width.
int32_t HistogramMarkerWidth();
// A level's marker symbol on the bottom edge of a window whose level 0 stands half a marker in,
// with a line of lineType from the marker's top up to height. Drawn with XOR, so that drawing the
// markers again erases them.
struct LevelMarker {
    int32_t value;
    int32_t symbol;
};
void DrawLevelMarkers(platform::HPS ps, int32_t lineType, LevelMarker first, LevelMarker second,
                      int32_t height);
// Widens the dialog item to the 256 columns and the markers' margins, keeping its centre, makes
// the histogram frame over it and computes the scale from the shown counts. The frame, or 0.
HWND CreateHistogramWindow(HWND dialog, HistogramView& view, uint16_t itemId);
// The grey channel's view, drawn in black, over levels and a zoom the dialog keeps.
HistogramView GreyHistogramView(const HistogramCounts& counts, int32_t& lower, int32_t& upper, int32_t& zoom,
                                int32_t markerGap, void (*moved)(HWND dialog, const HistogramView& view));
// The Zoom In and Zoom Out buttons, false for another command: the zoom goes up or down by one
// within 1 ... 50, each button disabled at its end, and the histogram is redrawn.
bool ZoomHistogramOnCommand(HWND dialog, HistogramView& view, uint16_t id, uint16_t zoomInId,
                            uint16_t zoomOutId);

}  // namespace effects
