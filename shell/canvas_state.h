// The canvases' state that the block holds: the mask mode and the floating image, and the canvas
// windows' counters. They live in memory only.
#pragma once

#include <cstdint>

#include "shell/live_field.h"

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

    // The mode and the float's flags and canvas are changed on the main thread and on the float's
    // canvas's thread while every canvas's thread reads them (a paint asked for, a click), so they
    // are read and written whole through these.
    uint8_t MaskMode() const { return LoadLiveField(maskMode); }
    uint8_t NoFloat() const { return LoadLiveField(noFloat); }
    canvas::CanvasRecord* FloatCanvas() const { return LoadLiveField(floatCanvas); }
    uint8_t FloatResize() const { return LoadLiveField(floatResize); }
    void SetMaskMode(uint8_t value) { StoreLiveField(maskMode, value); }
    void SetNoFloat(uint8_t value) { StoreLiveField(noFloat, value); }
    void SetFloatCanvas(canvas::CanvasRecord* value) { StoreLiveField(floatCanvas, value); }
    void SetFloatResize(uint8_t value) { StoreLiveField(floatResize, value); }

    // In mask mode with a floating image.
    bool InFloatMode() const { return MaskMode() != 0 && NoFloat() == 0; }
};

// The count of canvases being closed lives outside the block (gClosingCount): threads wait on it,
// so it is atomic, and the block must stay copyable byte for byte.
struct CanvasWindowState {
    uint8_t firstState;
    uint8_t secondState;
    int16_t windowCounter;
};

}  // namespace shell
