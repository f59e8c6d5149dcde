/*
 * Carries a zoom change through to the canvas windows. A change goes either straight to
 * SetCanvasZoom, when the client holds the pointer capture, or to the client as a message with a
 * heap-allocated request. SetCanvasZoom moves the view origin, stores the factor, renews the title
 * and then lets the frame grow or shrink, and those later steps read the new factor from the
 * canvas record. The remembered frame rectangle, set when a frame is placed, is the size that
 * later zoom-ins work towards.
 */
#include "canvas/zoom_view.h"

#include <algorithm>

#include "canvas/canvas_input.h"
#include "canvas/canvas_window.h"
#include "canvas/cursor_guidelines.h"
#include "canvas/tools/shape_tool.h"
#include "canvas/tools/shape_view.h"
#include "canvas/window_routines.h"
#include "canvas/zoom_request.h"
#include "platform/res/resources.h"
#include "platform/win/frames.h"
#include "platform/win/input.h"
#include "platform/win/system.h"
#include "platform/win/win.h"

namespace canvas {

namespace {

using platform::RECTL;

constexpr uint32_t kIdLabelString = 227;

int32_t Width(const RECTL& r) {
    return r.xRight - r.xLeft;
}
// The y axis points upwards in these rectangles, so the top edge has the larger value.
int32_t Height(const RECTL& r) {
    return r.yTop - r.yBottom;
}

bool SameSize(const RECTL& a, const RECTL& b) {
    return Width(a) == Width(b) && Height(a) == Height(b);
}

// A frame that keeps its size does not repaint its client, which must show the new zoom all the
// same; a resized one repaints it.
void ResizeFrame(const CanvasRecord& canvas, int32_t cx, int32_t cy) {
    RECTL present{};
    platform::QueryWindowRect(canvas.frameWindow, &present);
    if (Width(present) == cx && Height(present) == cy) {
        platform::InvalidateRect(canvas.clientWindow, nullptr, false);
        return;
    }
    // Only SWP_SIZE is given, so the zero position and the zero window to place behind are ignored
    // and the frame stays where it is.
    platform::SetWindowPos(canvas.frameWindow, 0, 0, 0, cx, cy, platform::SWP_SIZE);
}

// The frame's width and height for a client rectangle, as a canvas frame is placed.
platform::SIZEL FrameSizeForClient(const CanvasRecord& canvas, RECTL client) {
    // The rectangle is a by-value copy that the call widens in place from client to frame; the
    // caller's rectangle is unchanged.
    platform::CalcFrameRect(canvas.frameWindow, &client, false);
    return {Width(client) + 1, Height(client) + 1};
}

float WholePixels(float origin) {
    return static_cast<float>(static_cast<int32_t>(origin));
}

// A tool drags a shape: its band and the guidelines are erased, the view zoomed directly, the
// shape kept on its image pixels and both drawn again.
void ZoomUnderShape(CanvasRecord& canvas, float newZoom, int32_t x, int32_t y) {
    // The origins and the ratio must be taken before SetCanvasZoom, which overwrites both the
    // origin and the zoom. If the new zoom equals the present one, that call changes nothing, so
    // the shape is rescaled with shifts of 0 and a ratio of 1.
    const float originX = WholePixels(canvas.viewOriginX), originY = WholePixels(canvas.viewOriginY);
    const float ratio = newZoom / canvas.zoom;
    DrawToolOutline(canvas, LastPointer(), 0);
    HideCursorGuidelines(canvas);
    SetCanvasZoom(newZoom, x, y, canvas);
    RescaleToolShapeForZoom(canvas, WholePixels(canvas.viewOriginX) - originX,
                            WholePixels(canvas.viewOriginY) - originY, ratio);
    ShowCursorGuidelines(canvas, LastPointer());
    DrawToolOutline(canvas, LastPointer(), 1);
}

}  // namespace

void SetCanvasTitle(CanvasRecord& canvas) {
    char label[32] = "";
    platform::LoadStringResource(0, kIdLabelString, label, sizeof label);
    const std::string title = FormatCanvasTitle(canvas.name, label, canvas.canvasId, canvas.zoom);
    platform::SetWindowText(canvas.frameWindow, title.c_str());
}

void SetCanvasZoom(float newZoom, int32_t x, int32_t y, CanvasRecord& canvas) {
    if (newZoom == canvas.zoom) {
        platform::Alarm(platform::WA_NOTE);
        return;
    }
    // The old factor is needed twice after this point: to convert client coordinates to image
    // pixels, and to tell a zoom-in from a zoom-out once the record holds the new one.
    const float oldZoom = canvas.zoom;
    const RECTL client = QueryClientRect(canvas);
    CentreZoomPoint(newZoom, x, y, Width(client), Height(client), oldZoom, canvas.viewOriginX,
                    canvas.viewOriginY);
    StoreLiveField(canvas.zoom, newZoom);
    SetCanvasTitle(canvas);
    const platform::MPARAM size =
        platform::MakeParam(static_cast<uint16_t>(Width(client)), static_cast<uint16_t>(Height(client)));
    // Old and new size are the same here. The message makes the client's size handling run again
    // at the new zoom, although the window itself has not changed yet.
    platform::SendMessage(canvas.clientWindow, platform::WM_SIZE, size, size);
    if (newZoom > oldZoom) {
        GrowFrameAfterZoom(canvas);
    } else {
        RelayFrameAfterRulerRemoved(canvas);
    }
}

void ChangeCanvasZoom(CanvasRecord& canvas, float newZoom, int32_t x, int32_t y) {
    if (platform::QueryCapture() == canvas.clientWindow) {
        ZoomUnderShape(canvas, newZoom, x, y);
    } else {
        // Ownership passes to the receiver, which frees the request, so it must not be touched or
        // deleted here after the send.
        auto* request = new ZoomRequest{newZoom, x, y};
        platform::SendMessage(canvas.clientWindow, kZoomMessage, reinterpret_cast<platform::MPARAM>(request),
                              0);
    }
    // Clearing the ruler tracking marks of all canvases comes with the rulers.
}

MinimumView QueryMinimumView(const CanvasRecord& canvas) {
    // A local can be passed by address because SendMessage returns only after the frame has
    // handled the message. If the frame leaves it alone, the zeros allow any reduction.
    platform::TRACKINFO track{};
    platform::SendMessage(canvas.frameWindow, platform::WM_QUERYTRACKINFO, 0,
                          reinterpret_cast<platform::MPARAM>(&track));
    return {track.ptlMinTrackSize.x, track.ptlMinTrackSize.y};
}

float GetZoomInFactor(const CanvasRecord& canvas, int32_t step) {
    return GetZoomInFactor(canvas.zoom, step);
}

float GetZoomOutFactor(const CanvasRecord& canvas, int32_t step) {
    return GetZoomOutFactor(canvas.zoom, step, canvas.width, canvas.height, QueryMinimumView(canvas));
}

// Measures to the last pixel, not past it: a canvas 640 wide gives a right edge of 639 at zoom 1
// and 1278 at zoom 2. Callers that need a window size add 1 afterwards.
RECTL GetFullViewClientRect(const CanvasRecord& canvas) {
    // The space the rulers take is added with the rulers.
    return {0, 0, static_cast<int32_t>(static_cast<float>(canvas.width - 1) * canvas.zoom),
            static_cast<int32_t>(static_cast<float>(canvas.height - 1) * canvas.zoom)};
}

RECTL GetFullViewFrameRect(const CanvasRecord& canvas) {
    RECTL rect = GetFullViewClientRect(canvas);
    // A minimised frame gets the bare client rectangle back, with no borders added.
    if (!IsFrameMinimised(canvas.frameWindow)) {
        platform::CalcFrameRect(canvas.frameWindow, &rect, false);
    }
    return rect;
}

void GrowFrameAfterZoom(CanvasRecord& canvas) {
    const RECTL full = GetFullViewFrameRect(canvas);
    const int32_t fullWidth = Width(full) + 1;
    const int32_t fullHeight = Height(full) + 1;
    const int32_t rememberedWidth = canvas.frameRight - canvas.frameLeft;
    const int32_t rememberedHeight = canvas.frameTop - canvas.frameBottom;
    RECTL present{};
    platform::QueryWindowRect(canvas.frameWindow, &present);
    int32_t cx = Width(present);
    int32_t cy = Height(present);
    // The image is larger than the remembered frame both ways, so the remembered size is the goal
    // and neither side is shrunk: remembered 300 x 200 and present 250 x 220 give 300 x 220.
    if (rememberedWidth < fullWidth && rememberedHeight < fullHeight) {
        if (cx >= rememberedWidth && cy >= rememberedHeight) {
            platform::InvalidateRect(canvas.clientWindow, nullptr, false);
            return;
        }
        cx = std::max(cx, rememberedWidth);
        cy = std::max(cy, rememberedHeight);
    } else {
        // At least one side of the image fits the remembered frame, so each side takes the smaller
        // value: remembered 500 x 400 and full 450 x 600 give 450 x 400.
        cx = std::min(rememberedWidth, fullWidth);
        cy = std::min(rememberedHeight, fullHeight);
    }
    ResizeFrame(canvas, cx, cy);
}

void FitClientBesideRulers(CanvasRecord& canvas) {
    // The rulers' thickness is taken from the area with the rulers.
    RECTL area{};
    platform::QueryWindowRect(canvas.frameWindow, &area);
    platform::CalcFrameRect(canvas.frameWindow, &area, true);
    // The size is read before the client is placed, because a client that is only moved, or not
    // changed at all, would otherwise not be repainted at the new zoom.
    const RECTL before = QueryClientRect(canvas);
    platform::SetWindowPos(canvas.clientWindow, 0, area.xLeft, area.yBottom, Width(area), Height(area),
                           platform::SWP_MOVE | platform::SWP_SIZE | platform::SWP_SHOW);
    if (SameSize(before, QueryClientRect(canvas))) {
        platform::InvalidateRect(canvas.clientWindow, nullptr, false);
    }
}

void RelayFrameAfterRulerRemoved(CanvasRecord& canvas) {
    RECTL present{};
    platform::QueryWindowRect(canvas.frameWindow, &present);
    const RECTL full = GetFullViewFrameRect(canvas);
    if (Width(present) <= Width(full) + 1 && Height(present) <= Height(full) + 1) {
        FitClientBesideRulers(canvas);
        return;
    }
    // A placed frame's client is one pel wider and higher than the rectangle it was placed for
    // (PlaceCanvasFrame): the present client is compared as such a rectangle.
    const RECTL needed = GetFullViewClientRect(canvas);
    const RECTL client = QueryClientRect(canvas);
    const int32_t width = Width(client) - 1;
    const int32_t height = Height(client) - 1;
    if (Width(needed) >= width && Height(needed) >= height) {
        platform::InvalidateRect(canvas.clientWindow, nullptr, false);
        return;
    }
    // Only a side that exceeds the image shrinks. A client of 500 x 300 counts as 499 x 299; with
    // 399 x 599 needed, the frame is made for 399 x 299, which gives a client of 400 x 300.
    const platform::SIZEL frame =
        FrameSizeForClient(canvas, {0, 0, std::min(width, Width(needed)), std::min(height, Height(needed))});
    ResizeFrame(canvas, frame.cx, frame.cy);
}

void PlaceCanvasFrame(platform::HWND workspace, CanvasRecord& canvas, bool centre) {
    RECTL area{};
    platform::QueryWindowRect(workspace, &area);
    const RECTL full = GetFullViewClientRect(canvas);
    const platform::SIZEL frame = FrameSizeForClient(
        canvas, {0, 0, std::min(Width(area), full.xRight), std::min(Height(area), full.yTop)});
    platform::SWP position{};
    platform::QueryWindowPos(canvas.frameWindow, &position);
    int32_t x = position.x;
    int32_t y = position.y;
    if (centre) {
        // The result is negative when the frame is wider than the workspace, so the overhang is
        // shared by both sides: 800 - 810 gives -5.
        x = (Width(area) - frame.cx) / 2;
        y = (Height(area) - frame.cy) / 2;
    }
    platform::SetWindowPos(canvas.frameWindow, platform::HWND_TOP, x, y, frame.cx, frame.cy,
                           platform::SWP_MOVE | platform::SWP_SIZE | platform::SWP_ZORDER |
                               platform::SWP_SHOW | platform::SWP_ACTIVATE);
    // GrowFrameAfterZoom takes its target size from this rectangle, so it has to match the size
    // just set.
    RememberFrameRect(canvas, {x, y, x + frame.cx, y + frame.cy});
}

void CentreFrameInWorkspace(platform::HWND frame, platform::HWND workspace) {
    RECTL area{};
    platform::QueryWindowRect(workspace, &area);
    platform::SWP position{};
    platform::QueryWindowPos(frame, &position);
    // The frame's own position cancels out, leaving half the free space: a workspace 800 wide and
    // a frame 300 wide give 250.
    const int32_t x = (Width(area) + position.x - (position.x + position.cx)) / 2;
    const int32_t y = (Height(area) + position.y - (position.y + position.cy)) / 2;
    platform::SetWindowPos(frame, 0, x, y, 0, 0, platform::SWP_MOVE);
}

}  // namespace canvas
