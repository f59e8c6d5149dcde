/*
 * Turns scroll-bar commands into signed steps and steps into a new view origin. VerticalScrollStep
 * or HorizontalScrollStep yields the step, ScrollView adds it to the origin and returns how far
 * the picture moves in the window, and ClampViewOrigin returns the range that the vertical bar
 * position is counted from. ViewAxis holds the origin by reference, so the caller's view changes
 * even though the axis is passed by value.
 */
#include "canvas/scrolling.h"

#include <cstdlib>

#include "canvas/canvas_record.h"

namespace canvas {

namespace {

// Cuts toward zero, so 2.9 gives 2 and -2.9 gives -2.
int32_t Truncate(float value) {
    return static_cast<int32_t>(value);
}

// The image columns or rows a client size shows at the zoom, which is also a page's step.
int32_t VisibleCount(int32_t clientSize, float zoom) {
    return Truncate(static_cast<float>(clientSize) / zoom);
}

bool SliderMoves(const ScrollInput& input) {
    return input.command == ScrollCommand::SliderPosition ||
           (input.command == ScrollCommand::SliderTrack && input.panWithSlider);
}

}  // namespace

int32_t ClampViewOrigin(ViewAxis axis, int32_t& clientSize) {
    int32_t visible = VisibleCount(clientSize, axis.zoom);
    // Worked out aside and stored only when it moves: paint threads read the origin meanwhile.
    float origin = axis.viewOrigin;
    // Whole steps keep the origin's fraction: with an extent of 100 and 50 visible, 52.5 comes
    // down to 49.5.
    while (static_cast<float>(visible) + origin > static_cast<float>(axis.imageExtent)) {
        origin -= 1.0f;
    }
    if (origin < 0.0f) {
        origin = 0.0f;
    }
    if (origin != axis.viewOrigin) StoreViewOrigin(axis.viewOrigin, origin);
    if (visible > axis.imageExtent) {
        visible = axis.imageExtent;
    }
    clientSize = visible;
    return axis.imageExtent - visible;
}

int32_t ScrollView(ViewAxis axis, float step, int32_t clientSize) {
    int32_t visible = VisibleCount(clientSize, axis.zoom);
    if (visible > axis.imageExtent) {
        visible = axis.imageExtent;
    }
    const bool enlarging = axis.zoom >= 1.0f;
    int32_t shift = 0;
    float origin = axis.viewOrigin;
    if (enlarging) {
        origin += step;
        shift = Truncate(step * axis.zoom);
    } else {
        origin += step / axis.zoom;
    }
    const float extent = static_cast<float>(axis.imageExtent);
    // With extent 100, 50 visible, zoom 2 and origin 45, a step of 10 overshoots by 5: the shift
    // drops from 20 to 10 and the origin stops at 50.
    if (static_cast<float>(visible) + origin > extent) {
        const float over = static_cast<float>(visible) + origin - extent;
        shift = enlarging ? Truncate(static_cast<float>(shift) - axis.zoom * over) : shift + Truncate(over);
        origin -= over;
    }
    if (origin < 0.0f) {
        shift = enlarging ? Truncate(axis.zoom * static_cast<float>(std::abs(Truncate(origin))) +
                                     static_cast<float>(shift))
                          : Truncate(origin);
        origin = 0.0f;
    }
    StoreViewOrigin(axis.viewOrigin, origin);
    // Below zoom 1, shift has so far held the image units cut off. At zoom 0.5 a step of -10 from
    // origin 5 reaches -15, so the window shift is -10 + 7.5, cut to -2.
    if (!enlarging) {
        shift = Truncate(step - axis.zoom * static_cast<float>(shift));
    }
    return shift;
}

bool VerticalScrollStep(const ScrollInput& input, float zoom, int32_t& step) {
    switch (input.command) {
        case ScrollCommand::LineBack:
            step = input.panSpeed;
            return true;
        case ScrollCommand::LineForward:
            step = -input.panSpeed;
            return true;
        case ScrollCommand::PageBack:
            step = VisibleCount(input.clientSize, zoom);
            return true;
        case ScrollCommand::PageForward:
            step = -VisibleCount(input.clientSize, zoom);
            return true;
        default:
            break;
    }
    if (!SliderMoves(input)) {
        return false;
    }
    // Vertical bar positions fall as the origin rises, so dragging from 30 to 10 gives a step of
    // +20.
    step = input.barPosition - input.sliderPosition;
    return true;
}

// The horizontal bar runs the other way round: each of its steps is the vertical one negated.
bool HorizontalScrollStep(const ScrollInput& input, float zoom, int32_t& step) {
    if (!VerticalScrollStep(input, zoom, step)) {
        return false;
    }
    step = -step;
    return true;
}

int32_t VerticalBarPosition(int32_t range, float viewOriginY) {
    return Truncate(static_cast<float>(range) - viewOriginY);
}

int32_t HorizontalBarPosition(float viewOriginX) {
    return Truncate(viewOriginX);
}

}  // namespace canvas
