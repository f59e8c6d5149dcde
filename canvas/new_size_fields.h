// The size fields that Resize and Resize Canvas share: the original size, the new width and height
// in the canvas's unit with their range, and the fixed aspect ratio that makes one follow the other.
#pragma once

#include <cstdint>

#include "canvas/canvas_record.h"
#include "canvas/canvas_size_dialogs.h"

namespace canvas {

// The ids of the controls in one dialog.
struct NewSizeIds {
    uint16_t originalGroup, originalWidth, originalHeight;
    uint16_t newGroup, widthFrame, widthField, heightFrame, heightField, widthRange, heightRange;
    uint16_t fixedAspect;
};

struct NewSizeFields {
    NewSizeIds ids;
    const CanvasRecord* canvas;
    float widthToHeight;
    float heightToWidth;
    ResizeRange range;
    bool writingField;  // a field written for the aspect ratio does not echo back
};

// Shows a size of width x height pixels as the original and the new size in the canvas's unit,
// with the range and the fixed aspect ratio on.
void InitNewSizeFields(platform::HWND dialog, NewSizeFields& fields, int32_t width, int32_t height);
// With the fixed aspect ratio, a change of one side sets the other; false for another control.
bool FollowAspectRatio(platform::HWND dialog, NewSizeFields& fields, uint16_t changed, uint16_t code);
// The new size in pixels (not yet truncated); false after the out-of-range message, the dialog
// then staying open with the values as typed.
bool ReadNewSizeInPixels(platform::HWND dialog, const NewSizeFields& fields, float* width, float* height);

}  // namespace canvas
