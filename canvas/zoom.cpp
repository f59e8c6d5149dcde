/*
 * Computes zoom steps, view origins and title text from plain numbers, without touching a window.
 * Above 1 a factor moves by adding or subtracting the step; a reducing factor moves along a table
 * that is rebuilt for the call, searched for the present factor and read again at the shifted
 * index. The origin and the title are worked out separately, from whatever factor the caller
 * passes.
 */
#include "canvas/zoom.h"

#include <cstdio>

namespace canvas {

namespace {

constexpr int32_t kTenthSteps = 10;

// The canvas at a factor: width x factor by height x factor pels.
bool FitsMinimumView(float factor, int32_t width, int32_t height, MinimumView minimum) {
    const auto shownWidth = static_cast<int32_t>(static_cast<float>(width) * factor);
    const auto shownHeight = static_cast<int32_t>(static_cast<float>(height) * factor);
    return shownWidth >= minimum.width && shownHeight >= minimum.height;
}

}  // namespace

void BuildZoomFactorTable(ZoomFactorTable& table) {
    for (int32_t i = 0; i < kTenthSteps; ++i) {
        table[static_cast<size_t>(i)] = static_cast<float>(kTenthSteps - i) / 10.0f;
    }
    // Index 10 gives 1/11 and index 19 gives 1/20, so values fall throughout and a higher index
    // means a smaller image.
    for (int32_t i = kTenthSteps; i < kZoomTableSize; ++i) {
        table[static_cast<size_t>(i)] = 1.0f / static_cast<float>(i + 1);
    }
}

int32_t FindZoomFactor(const ZoomFactorTable& table, float zoom) {
    for (int32_t i = 0; i < kZoomTableSize; ++i) {
        if (table[static_cast<size_t>(i)] == zoom) {
            return i;
        }
    }
    return -1;
}

float GetZoomInFactor(float zoom, int32_t step) {
    if (zoom >= 1.0f) {
        if (zoom >= kLargestZoom) {
            return zoom;
        }
        const float larger = zoom + static_cast<float>(step);
        return larger > kLargestZoom ? kLargestZoom : larger;
    }
    ZoomFactorTable table;
    BuildZoomFactorTable(table);
    const int32_t index = FindZoomFactor(table, zoom);
    if (index < 0) {
        return zoom;
    }
    // A step past the start stops at 1 and does not run on into the enlarging factors: from 0.8
    // (index 2), step 1 gives 0.9 and step 5 gives 1.
    const int32_t target = index - step;
    return target < 0 ? 1.0f : table[static_cast<size_t>(target)];
}

float GetZoomOutFactor(float zoom, int32_t step, int32_t width, int32_t height, MinimumView minimum) {
    if (zoom > 1.0f) {
        const float smaller = zoom - static_cast<float>(step);
        return smaller < 1.0f ? 1.0f : smaller;
    }
    ZoomFactorTable table;
    BuildZoomFactorTable(table);
    const int32_t index = FindZoomFactor(table, zoom);
    if (index < 0) {
        return zoom;
    }
    int32_t target = index + step;
    if (target > kZoomTableSize - 1) {
        target = kZoomTableSize - 1;
    }
    // Walks back towards larger factors until the canvas fits. For a 200 x 200 canvas, a minimum
    // of 150 x 50 and a step of 5 from 1, 0.5 to 0.7 are too narrow and 0.8 is returned. Index 0
    // is accepted untested, which ends the loop.
    while (target > 0 && !FitsMinimumView(table[static_cast<size_t>(target)], width, height, minimum)) {
        --target;
    }
    return table[static_cast<size_t>(target)];
}

void CentreZoomPoint(float newZoom, int32_t x, int32_t y, int32_t clientWidth, int32_t clientHeight,
                     float zoom, float& viewOriginX, float& viewOriginY) {
    const auto visibleColumns = static_cast<int32_t>(static_cast<float>(clientWidth) / zoom);
    const auto visibleRows = static_cast<int32_t>(static_cast<float>(clientHeight) / zoom);
    const auto pointX = static_cast<int32_t>(static_cast<float>(x) / zoom);
    const auto pointY = static_cast<int32_t>(static_cast<float>(y) / zoom);
    // Dividing the old visible span by this ratio gives the new one. With a client 400 wide, x =
    // 300 and zoom 1 to 2, the new span is 200, half of it 100, and the origin moves by 300 - 100
    // = 200.
    const float ratio = newZoom / zoom;
    viewOriginX +=
        static_cast<float>(pointX - static_cast<int32_t>(static_cast<float>(visibleColumns) / ratio * 0.5f));
    viewOriginY +=
        static_cast<float>(pointY - static_cast<int32_t>(static_cast<float>(visibleRows) / ratio * 0.5f));
}

std::string FormatCanvasTitle(const std::string& name, const std::string& idLabel, int32_t canvasId,
                              float zoom) {
    const std::string idText = idLabel + std::to_string(canvasId);
    char title[600];
    if (zoom >= 1.0f) {
        std::snprintf(title, sizeof title, "%s %s  %d%%", name.c_str(), idText.c_str(),
                      static_cast<int32_t>(zoom) * 100);
    } else {
        // Reducing factors need not be whole percentages, so they are rounded: 1/15 shows as 7%.
        std::snprintf(title, sizeof title, "%s %s  %.0f%%", name.c_str(), idText.c_str(),
                      static_cast<double>(zoom * 100.0f));
    }
    return title;
}

}  // namespace canvas
