/*
 * Feathers the image along the outline of a pasted float by way of the canvas's shape mask. The
 * mask is cleared, the float's solid pixels are drawn into it as horizontal spans, its bounds are
 * scanned, and the feathering then works inside those bounds. The clearing has to come first so
 * that the scan sees this float's spans alone.
 */
#include "canvas/float_edges.h"

#include <algorithm>

#include "canvas/feathered_edges.h"
#include "canvas/float_state.h"
#include "canvas/shape_mask.h"
#include "engine/engine.h"
#include "engine/floating_image.h"
#include "shell/parameter_block.h"

namespace canvas {

namespace {

constexpr int32_t kMostSoftness = 5;

// Each run of the float's pixels that are no holes and lie inside the canvas, as a span of the
// shape mask in image coordinates.
void MarkFloatPixels(const CanvasRecord* canvas, const engine::FloatingImage& f) {
    const int32_t width = engine::FloatWidth(f), height = engine::FloatHeight(f);
    for (int32_t j = 0; j < height; ++j) {
        const int32_t y = f.pasteY + j;
        if (y < 0 || y >= canvas->height) continue;
        const uint8_t* row = f.pixels + static_cast<size_t>(j) * width * 3;
        int32_t runStart = -1;
        // The loop goes one step past the last pixel, where nothing is marked, so a run that
        // reaches the float's right edge is closed too. With pasteX 10 and four solid pixels the
        // run opens at 10 and closes at x 14 as the span 10 to 13.
        for (int32_t i = 0; i <= width; ++i) {
            const int32_t x = f.pasteX + i;
            const bool marked = i < width && x >= 0 && x < canvas->width &&
                                !engine::IsKeyColourPixel(row + 3 * static_cast<size_t>(i));
            if (marked && runStart < 0) runStart = x;
            if (!marked && runStart >= 0) {
                DrawMaskSpanLine(canvas, runStart, x - 1, y);
                runStart = -1;
            }
        }
    }
}

}  // namespace

int32_t FloatEdgeSoftness() {
    return std::clamp(shell::gOperationParameterBlock.tools.current.floatEdge.edgeSoftness, 0, kMostSoftness);
}

int FeatherFloatEdges(CanvasRecord* canvas) {
    return OnCanvasImage(canvas, [canvas](engine::EngineContext* context) {
        const engine::FloatingImage& f = *context->currentImage->floatingImage;
        // Without float pixels there is no outline, so the call succeeds and leaves the shape mask
        // alone.
        if (f.pixels == nullptr) return engine::kOk;
        ClearShapeMask(canvas);
        platform::SetColor(canvas->shapeMaskPS, platform::CLR_TRUE);
        MarkFloatPixels(canvas, f);
        const platform::RECTL bounds = ScanShapeMaskBounds(canvas);
        const ChangeArea area{bounds.xLeft, bounds.yBottom, bounds.xRight, bounds.yTop};
        return FeatherShapeEdges(&shell::gOperationParameterBlock, canvas, area, FloatEdgeSoftness()) == 0
                   ? engine::kOk
                   : engine::kOutOfMemory;
    });
}

}  // namespace canvas
