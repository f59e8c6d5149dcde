// Scrolling a canvas view along one axis: keeping the origin inside the image, turning scroll-bar
// commands into steps, and moving the origin by a step with the window shift it causes.
#pragma once

#include <cstdint>

namespace canvas {

// One axis of a view: the image's extent along it (width or height), the zoom and the origin.
struct ViewAxis {
    int32_t imageExtent;
    float zoom;
    float& viewOrigin;
};

// Turns clientSize into the visible columns or rows (at most the image extent), keeps the origin in
// the image and returns the scroll range (extent minus the visible count).
int32_t ClampViewOrigin(ViewAxis axis, int32_t& clientSize);

// Moves the origin by step (image units at zooms of 1 and above, window pels below) and returns the
// window shift the move causes, both limited to the image.
int32_t ScrollView(ViewAxis axis, float step, int32_t clientSize);

// Scroll-bar commands as the client receives them.
enum class ScrollCommand { LineBack, LineForward, PageBack, PageForward, SliderPosition, SliderTrack, Other };

// What a step along an axis needs besides the command: the client size, the pan speed, the slider and
// the remembered bar position, and whether the view follows the slider while it is dragged.
struct ScrollInput {
    ScrollCommand command;
    int32_t clientSize;
    int32_t panSpeed;
    int32_t sliderPosition;
    int32_t barPosition;
    bool panWithSlider;
};

// The vertical bar runs from the top of the image: line up and page up step the origin upward.
// Returns false for commands that do not scroll.
bool VerticalScrollStep(const ScrollInput& input, float zoom, int32_t& step);
bool HorizontalScrollStep(const ScrollInput& input, float zoom, int32_t& step);

// Bar positions for an origin: the vertical one counts from the top of the image.
int32_t VerticalBarPosition(int32_t range, float viewOriginY);
int32_t HorizontalBarPosition(float viewOriginX);

}  // namespace canvas
