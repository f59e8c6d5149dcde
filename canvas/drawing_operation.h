// The drawing operation (operation kind 0): the current tool's shape drawn into the canvas's shape
// mask and its set pixels painted through the engine's mask painting (filled shapes span by span,
// outlines by stamping the brush on every outline pixel); free draw stamps the brush along its
// segment directly. The painting acts only in mask-paint mode; outside it, what a drawing changes
// is the feathering of a filled shape's edge. Runs on the operation thread with the operation's
// private block, canvas copy and engine context; `canvas` is the real canvas record.
#pragma once

#include <cstdint>

#include "canvas/canvas_record.h"
#include "canvas/processor_bands.h"
#include "canvas/stroke_row_cache.h"
#include "platform/types.h"
#include "shell/parameter_block.h"

namespace canvas {

struct DrawingBounds {
    // The area the drawing may change: the shape in image pixels widened by half the brush and cut
    // to the canvas. The composite, the bands, the undo record and the feathering use it.
    ChangeArea change;
    // The same before widening; the gradient geometry uses it.
    ChangeArea shape;
    // The shape in the units of its recorded geometry (window pels, image pixels for Text, Fill and
    // Curve) widened by half the brush times the zoom: what a free-draw step repaints.
    platform::RECTL window;
};

void RunDrawingOperation(shell::OperationParameterBlock* privateBlock, CanvasRecord* privateCanvas,
                         CanvasRecord* canvas);
DrawingBounds ComputeDrawingBounds(const shell::OperationParameterBlock* privateBlock,
                                   const CanvasRecord* privateCanvas);
// Paints the set pixels of the mask rows of the change area: runs as spans when filled, else the
// brush stamped on every pixel of each run. showProgress 1 draws the progress bar.
void CompositeShapeMask(shell::OperationParameterBlock* privateBlock, CanvasRecord* privateCanvas,
                        const DrawingBounds& bounds, uint8_t filled, uint8_t showProgress);
// The gradient's centre, extent and radius from the shape area, by gradient style.
void ComputeGradientGeometry(shell::OperationParameterBlock* privateBlock, const DrawingBounds& bounds);
// Feathering, the row cache written back and the views refreshed.
void FinishDrawing(shell::OperationParameterBlock* privateBlock, CanvasRecord* privateCanvas,
                   CanvasRecord* canvas, const DrawingBounds& bounds, StrokeRowCacheHold& rows);

// Makes the text tool's font logical font 1 of the presentation space and selects it, and takes
// it away again.
void SelectTextFont(const shell::TextToolSettings& text, platform::HPS ps);
void ReleaseTextFont(platform::HPS ps);

// Installs RunDrawingOperation as the work of operation kind 0.
void InstallDrawingOperation();

}  // namespace canvas
