// The canvases' state that the block holds: the mask mode and the floating image, and the canvas
// windows' counters. They live in memory only.
#pragma once

#include <cstdint>

namespace canvas {
struct CanvasRecord;
}  // namespace canvas

namespace shell {

struct FloatMaskState {
    uint8_t maskMode;
    uint8_t noFloat;
    canvas::CanvasRecord* floatCanvas;  // the canvas record that holds the floating image
    uint8_t maskKind;                   // 0 image, 1 protection, 2 distortion
    uint8_t floatUndo;
    uint8_t floatState;
    uint8_t floatOperation;
    uint8_t floatResize;
    // The resize rectangle: first x, first y, second x, second y (image coordinates).
    int32_t marqueeLeft, marqueeBottom, marqueeRight, marqueeTop;
    // The XOR outline of the float last drawn (first and second corner) and the pointer position
    // it was drawn for.
    int32_t boxFirstX, boxFirstY, boxSecondX, boxSecondY;
    int16_t boxPointerX, boxPointerY;
    int16_t resizeCount;  // resizes since float-resize mode began
    uint8_t handleUnderPointer;
    int16_t mapEditorSlot;
    // The clone method: 1 Non Aligned (every stroke starts again at the source point), 0 Aligned.
    uint8_t cloneNonAligned;
    uint8_t blendFilledEdges;
    int16_t colorEditorValue;

    // In mask mode with a floating image.
    bool InFloatMode() const { return maskMode != 0 && noFloat == 0; }
};

// The count of canvases being closed lives outside the block (gClosingCount): threads wait on it,
// so it is atomic, and the block must stay copyable byte for byte.
struct CanvasWindowState {
    uint8_t firstState;
    uint8_t secondState;
    int16_t windowCounter;
};

}  // namespace shell
