// Painting a canvas view: image rows (plain, or decoded from compressed row pairs) go through the
// display tables into the display strip, which is stretched onto the client by the zoom. Compressed
// canvases can be painted in horizontal bands on several threads.
#pragma once

#include <cstdint>

#include "canvas/canvas_record.h"

namespace canvas {

// Rows of the display strip of a plain canvas; a compressed canvas's strip is one row high.
constexpr int32_t kPlainStripRows = 50;
// Fewest window rows (after dividing by the integer zoom) a band of a compressed paint takes.
constexpr int32_t kMinimumBandRows = 50;

// One paint on one thread: the rectangle, the band's event semaphore (0 for a paint on one thread),
// the two-row buffer a compressed canvas decodes into with the row pair now in it, the job's own
// display row (null: the canvas's), the strip columns the copies show, and the nearest-colour cache
// of a canvas shown through its own display palette (null: rows are written in 24 bits).
struct PaintJob {
    CanvasRecord* canvas;
    platform::RECTL rect;
    platform::HSEM bandSemaphore;
    uint8_t* rowBuffer;
    uint8_t* displayRow;
    int32_t currentPair;
    int32_t firstColumn;
    int32_t lastColumn;
    uint8_t* colorCache = nullptr;
};

// Writes strip row stripRow from the mapped display row as indexes of the palette selected in the
// strip (ordered dither when the canvas asks for it) over columns first .. last - 1; 0, or -2 when
// no palette is selected there or the buffers cannot be had (the caller then writes 24 bits).
int32_t RenderPaletteRow(CanvasRecord& canvas, int32_t stripRow, const uint8_t* displayRow, uint8_t* cache,
                         int32_t first, int32_t last);

// Row arithmetic of a paint; rectangles are left, bottom, right, top in window pels.
void AlignRectToZoomGrid(float zoom, platform::RECTL& rect);
int32_t CountImageRowsInRect(float zoom, const platform::RECTL& rect);
int32_t MapWindowYToImageRow(float zoom, float viewOriginY, int32_t bottom);
float GetZoomReduction(float zoom);
float GetWindowPixelsPerImageRow(float zoom, const platform::RECTL& rect, int32_t rowCount);

// Paints the rectangle on the calling thread. 0, or -2 when the row buffer cannot be allocated.
int32_t PaintCanvasRect(CanvasRecord& canvas, const platform::RECTL& rect);
// Paints a compressed canvas in bands on up to processors threads. 0; -2 when a band could not be
// set up or started (part of the rectangle may stay unpainted); -13 when the semaphores cannot be
// created.
int32_t PaintCanvasBands(CanvasRecord& canvas, const platform::RECTL& rect, int32_t processors);

// Starts the paint of the client's update region: on the window thread while the client holds the
// pointer capture, else on a thread of its own. Raises the busy count; the paint lowers it again.
void StartCanvasPaint(CanvasRecord* canvas, platform::POINTL pointer);
// Thread entry of a paint: argument the PaintRequest, freed at the end unless embedded.
void RepaintCanvasThread(void* request);
// Waits until no paint of any canvas is running: the program's shared tables must outlive the
// paint threads, which the windows torn down at its end can still start.
void WaitForCanvasPaints();

// The row loops of plain and compressed canvases; PaintRowBandThread is also a band's thread entry.
void PaintPlainRows(PaintJob& job);
void PaintRowBandThread(void* job);

}  // namespace canvas
