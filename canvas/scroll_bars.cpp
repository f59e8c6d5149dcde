/*
 * Keeps a canvas's scroll bars in step with its view and turns scroll bar commands into view
 * movements. UpdateCanvasScrollBars sets both bars in full from the client size, the image size,
 * the zoom and the view origin. HandleScroll serves a single command: it works out a step, moves
 * the view origin, sets the bar's position and scrolls the client's contents. The vertical view
 * origin counts from the bottom of the image while its bar counts from the top, so vertical
 * positions are turned round and horizontal ones are not.
 */
#include "canvas/scroll_bars.h"

#include "canvas/float_marquee.h"
#include "canvas/scrolling.h"
#include "canvas/window_routines.h"
#include "platform/win/controls/scroll_bar.h"
#include "platform/win/win.h"
#include "shell/parameter_block.h"

namespace canvas {

namespace {

using platform::MakeParam;
using platform::MPARAM;

// Commands without a case of their own, such as the end of a scroll, become Other.
ScrollCommand ToScrollCommand(uint16_t command) {
    switch (command) {
        case platform::SB_LINEUP:
            return ScrollCommand::LineBack;
        case platform::SB_LINEDOWN:
            return ScrollCommand::LineForward;
        case platform::SB_PAGEUP:
            return ScrollCommand::PageBack;
        case platform::SB_PAGEDOWN:
            return ScrollCommand::PageForward;
        case platform::SB_SLIDERPOSITION:
            return ScrollCommand::SliderPosition;
        case platform::SB_SLIDERTRACK:
            return ScrollCommand::SliderTrack;
        default:
            return ScrollCommand::Other;
    }
}

// The pan speed and the slider option are read from the settings for every command, so a change to
// them takes effect with the next one.
ScrollInput MakeScrollInput(uint16_t command, int32_t clientSize, int16_t slider, int32_t barPosition) {
    const shell::ProgramSettings& settings = shell::gOperationParameterBlock.settings;
    return {ToScrollCommand(command),       clientSize, settings.panScrollSpeed, slider, barPosition,
            settings.panWithSliderBars != 0};
}

// The message parameters carry 16-bit halves, so the position, the range and both thumb values
// have to fit in 16 bits. The range starts at 0.
void SetBar(platform::HWND bar, int32_t position, int32_t range, int32_t visible, int32_t total) {
    platform::SendMessage(bar, platform::SBM_SETSCROLLBAR,
                          static_cast<MPARAM>(static_cast<uint16_t>(position)),
                          MakeParam(0, static_cast<uint16_t>(range)));
    platform::SendMessage(bar, platform::SBM_SETTHUMBSIZE,
                          MakeParam(static_cast<uint16_t>(visible), static_cast<uint16_t>(total)), 0);
}

// Changes the position alone; the range and the thumb size stay as SetBar last set them.
void SetBarPosition(platform::HWND bar, int32_t position) {
    platform::SendMessage(bar, platform::SBM_SETPOS, static_cast<MPARAM>(static_cast<uint16_t>(position)), 0);
}

}  // namespace

void UpdateCanvasScrollBars(CanvasRecord& canvas) {
    const platform::RECTL client = QueryClientRect(canvas);
    int32_t rows = client.yTop - client.yBottom;
    const int32_t verticalRange = ClampViewOrigin({canvas.height, canvas.zoom, canvas.viewOriginY}, rows);
    // The bar's position is the range minus the view origin. With a range of 300, an origin of 0
    // shows the bottom of the image and puts the slider at 300, its lowest place.
    SetBar(canvas.vertScrollBar, verticalRange - static_cast<int32_t>(canvas.viewOriginY), verticalRange,
           rows, canvas.height - 1);
    StoreScrollPosition(canvas.vertScrollPos, VerticalBarPosition(verticalRange, canvas.viewOriginY));
    int32_t columns = client.xRight - client.xLeft;
    const int32_t horizontalRange = ClampViewOrigin({canvas.width, canvas.zoom, canvas.viewOriginX}, columns);
    SetBar(canvas.horzScrollBar, HorizontalBarPosition(canvas.viewOriginX), horizontalRange, columns,
           canvas.width - 1);
    StoreScrollPosition(canvas.horzScrollPos, HorizontalBarPosition(canvas.viewOriginX));
}

namespace {

// Moves the view along the axis, sets its bar and scrolls the client; the window shift, 0 when the
// view did not move.
int32_t ScrollAlong(CanvasRecord& canvas, ScrollAxis axis, uint16_t command, int16_t sliderPosition) {
    const bool vertical = axis == ScrollAxis::Vertical;
    const platform::RECTL client = QueryClientRect(canvas);
    int32_t size = vertical ? client.yTop : client.xRight;
    // A reference, so that storing the position further down updates the canvas record itself.
    int32_t& barPosition = vertical ? canvas.vertScrollPos : canvas.horzScrollPos;
    const ScrollInput input = MakeScrollInput(command, size, sliderPosition, barPosition);
    int32_t step = 0;
    const bool scrolls = vertical ? VerticalScrollStep(input, canvas.zoom, step)
                                  : HorizontalScrollStep(input, canvas.zoom, step);
    // A command that asks for no scrolling leaves the view, the bar and the window untouched.
    if (!scrolls) {
        return 0;
    }
    const ViewAxis view = vertical ? ViewAxis{canvas.height, canvas.zoom, canvas.viewOriginY}
                                   : ViewAxis{canvas.width, canvas.zoom, canvas.viewOriginX};
    // The view is moved before the range and the bar position are worked out, so that the bar
    // shows where the view really ended up and not where the step aimed.
    const int32_t shift = ScrollView(view, static_cast<float>(step), size);
    const int32_t range = ClampViewOrigin(view, size);
    StoreScrollPosition(barPosition, vertical ? VerticalBarPosition(range, view.viewOrigin)
                                              : HorizontalBarPosition(view.viewOrigin));
    SetBarPosition(vertical ? canvas.vertScrollBar : canvas.horzScrollBar, barPosition);
    // Moving the ruler along the axis comes with the rulers.
    platform::ScrollWindow(canvas.clientWindow, vertical ? 0 : -shift, vertical ? -shift : 0);
    // The contents move against the view: a horizontal shift of 16 scrolls the window by -16. The
    // caller gets the shift with the view's own sign.
    return shift;
}

}  // namespace

// The float's outline must already be off the window when this is called. A command that does not
// scroll also gives a shift of 0, so the outline is put back in that case too.
void HandleScroll(CanvasRecord& canvas, ScrollAxis axis, uint16_t command, int16_t sliderPosition) {
    // The window procedure took the float's outline off first. A shifted view is painted whole,
    // which draws it again; an unshifted one gets it back here.
    if (ScrollAlong(canvas, axis, command, sliderPosition) == 0 && ShowsFloatOutline(canvas))
        RedrawFloatOutline(&canvas);
}

}  // namespace canvas
