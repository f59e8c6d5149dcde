// Creating a canvas: the record, its window thread, the image in the engine and the per-view
// display objects. Every new canvas and every further view of one goes through here.
#pragma once

#include <cstdint>

#include "canvas/canvas_record.h"
#include "shell/parameter_block.h"

namespace canvas {

// Makes a canvas window of width x height in the unit (pixels when unit is kUnitPixels, else
// lengths times the resolution), showing pixels (null: a new image) or a further view of source.
// 0 when the window exists and is shown; -1 on failure, reported except when the display row
// cannot be had.
int32_t CreateCanvasWindow(float widthInUnits, float heightInUnits, uint8_t* pixels, int16_t resolutionX,
                           int16_t resolutionY, int16_t unit, CanvasRecord* source, const char* name,
                           uint8_t compressed, uint8_t customPalette, uint8_t dither);
// An "Untitled" canvas of width x height pixels (each side at least 100) at 133 pels an inch, for
// an image that comes from the floating image or the clipboard; as CreateCanvasWindow.
int32_t CreateUntitledCanvas(int32_t width, int32_t height, uint8_t compressed, uint8_t customPalette,
                             uint8_t dither);

// Creates the canvas's engine image under the engine mutex; 0, -2 or -4.
int32_t CreateCanvasImage(platform::HWND client);
// The display strip: a memory bitmap as wide as the image, 50 rows (1 when compressed). False when
// any of its objects cannot be made.
bool CreateDisplayStrip(CanvasRecord* canvas);
// The 1-bit shape mask the size of the image.
bool CreateShapeMaskBitmap(CanvasRecord* canvas);
// A 1-bit bitmap of that size selected into a presentation space on a memory device context of
// the display; false when any of them cannot be made (what was made is left in the outputs).
bool CreateMaskBitmap(int32_t width, int32_t height, platform::HDC* dc, platform::HPS* ps,
                      platform::HBITMAP* bitmap);
void DestroyMaskBitmap(platform::HDC dc, platform::HPS ps, platform::HBITMAP bitmap);
// Splits path into drive, directory, name and extension; the name keeps its extension.
void SetCanvasNameFromPath(CanvasRecord* canvas, const char* path);
// Display tables from the monitor tone: entry i = trunc(i x f + low), f = (high - low) / 255 in
// single precision, low and high the low bytes of each channel's pair.
void BuildDisplayToneTables(CanvasRecord* canvas, const shell::MonitorTone& tone);
// Row-pair cache slots for a cache size in rows: half of it, at least 2.
uint8_t CacheSlotsFor(uint8_t cacheSize);

}  // namespace canvas
