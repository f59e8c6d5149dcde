// Zoom steps of a canvas view: the table of reducing factors, the next factor in and out, keeping a
// window point in view when the factor changes, and the frame title that shows the factor.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace canvas {

// Reducing factors 1, 0.9 .. 0.1, 1/11 .. 1/20; a reducing zoom is always one of these.
constexpr int32_t kZoomTableSize = 20;
constexpr float kLargestZoom = 20.0f;
using ZoomFactorTable = std::array<float, kZoomTableSize>;

void BuildZoomFactorTable(ZoomFactorTable& table);

// Index of a factor in the table by exact comparison, -1 when it is not there.
int32_t FindZoomFactor(const ZoomFactorTable& table, float zoom);

// The next larger factor by the given step (the keyboard zoom speed).
float GetZoomInFactor(float zoom, int32_t step);

// The smallest view a frame allows (its minimum tracking size in client pels).
struct MinimumView {
    int32_t width;
    int32_t height;
};

// The next smaller factor by the given step; at reducing factors the canvas of width x height pixels
// must stay at least as large as the minimum view, else the next larger entry is tried.
float GetZoomOutFactor(float zoom, int32_t step, int32_t width, int32_t height, MinimumView minimum);

// Moves the view origin so that the image point under (x, y) at the present zoom lies at the centre
// of a client of clientWidth x clientHeight at the new zoom.
void CentreZoomPoint(float newZoom, int32_t x, int32_t y, int32_t clientWidth, int32_t clientHeight,
                     float zoom, float& viewOriginX, float& viewOriginY);

// "name ID:n  100%": the canvas name, the id label with the canvas number, the zoom in percent.
std::string FormatCanvasTitle(const std::string& name, const std::string& idLabel, int32_t canvasId,
                              float zoom);

}  // namespace canvas
