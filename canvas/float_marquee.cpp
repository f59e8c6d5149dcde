/*
 * Draws and removes the outlines of the floating image in XOR, so that drawing the same shape
 * twice restores what was below it. Two shapes live in the shared float state: the box that
 * follows a drag, and the resize rectangle with its handles, kept in image coordinates. An outline
 * has to be drawn again from its stored corners before they change, or the old one stays on the
 * screen. After a paint the float's own record supplies place and size again, and the pointer test
 * looks for handles on the same resize rectangle.
 */
#include "canvas/float_marquee.h"

#include "canvas/float_commands.h"
#include "canvas/float_mask_commands.h"
#include "canvas/float_state.h"
#include "canvas/view_transform.h"
#include "canvas/window_routines.h"
#include "engine/floating_image.h"
#include "engine/image_list.h"
#include "platform/gpi/gpi.h"
#include "platform/keys.h"
#include "platform/win/input.h"
#include "shell/parameter_block.h"
#include "shell/window_services.h"

namespace canvas {

namespace {

ViewMapping ViewOf(const CanvasRecord* canvas) {
    return ViewMapping{canvas->zoom, LoadViewOrigin(canvas->viewOriginX),
                       LoadViewOrigin(canvas->viewOriginY)};
}

platform::POINTL ImageToWindow(const CanvasRecord* canvas, platform::POINTL p) {
    auto x = static_cast<int16_t>(p.x), y = static_cast<int16_t>(p.y);
    MapImagePointToWindow(ViewOf(canvas), x, y);
    return platform::POINTL{x, y};
}

void BeginXorDrawing(platform::HPS ps) {
    platform::SetLineType(ps, platform::LINETYPE_DEFAULT);
    platform::SetMix(ps, platform::FM_XOR);
    platform::SetColor(ps, platform::CLR_TRUE);
}

void DrawOutline(platform::HPS ps, platform::POINTL p, platform::POINTL q) {
    platform::Move(ps, &p);
    platform::Box(ps, platform::DRO_OUTLINE, &q);
}

// The stored box in the client's presentation space, its corners mapped when they are image points.
void DrawStoredBox(CanvasRecord* canvas, bool inImage) {
    platform::POINTL p{FloatState().boxFirstX, FloatState().boxFirstY};
    platform::POINTL q{FloatState().boxSecondX, FloatState().boxSecondY};
    if (inImage) {
        p = ImageToWindow(canvas, p);
        q = ImageToWindow(canvas, q);
    }
    BeginXorDrawing(canvas->clientPS);
    DrawOutline(canvas->clientPS, p, q);
}

// The resize rectangle from the float's paste position to one past its last pixel. Only what
// differs is written: a paint thread sets it while the window thread reads it for the pointer.
void SetResizeRectangleFromFloat(const CanvasRecord* canvas) {
    const engine::FloatingImage f = FloatOfCanvas(canvas);
    shell::FloatMaskState& s = FloatState();
    const auto store = [](int32_t& field, int32_t value) {
        if (field != value) field = value;
    };
    store(s.marqueeLeft, f.pasteX);
    store(s.marqueeBottom, f.pasteY);
    store(s.marqueeRight, f.pasteX + engine::FloatWidth(f));
    store(s.marqueeTop, f.pasteY + engine::FloatHeight(f));
}

bool Near(int32_t value, int32_t target, int32_t tolerance) {
    const int32_t d = value - target;
    // Both ends are exclusive: a tolerance of 4 accepts differences from -3 to 3, and a tolerance
    // of 0 accepts nothing.
    return d > -tolerance && d < tolerance;
}

}  // namespace

// The engine mutex is held until the copy is made. The copy shares its pixel pointers with the
// engine's record, so after the return only plain values such as place and size can be relied on
// without the mutex. A missing engine context or an image that is not found gives a zeroed record.
engine::FloatingImage FloatOfCanvas(const CanvasRecord* canvas) {
    engine::FloatingImage f{};
    const shell::OperationParameterBlock& block = FloatBlock();
    if (block.engineContext == nullptr) return f;
    const platform::MutexHold engine(block.engineMutex);
    engine::EngineImage* image = nullptr;
    if (engine::FindImageByBuffer(block.engineContext, canvas->pixelRows, &image) == engine::kOk)
        f = *image->floatingImage;
    return f;
}

bool HoldsFloat(const CanvasRecord& canvas) {
    return FloatState().InFloatMode() && FloatState().FloatCanvas() == &canvas;
}

bool ShowsFloatOutline(const CanvasRecord& canvas) {
    return HoldsFloat(canvas) &&
           (FloatState().FloatResize() != 0 || platform::QueryCapture() != canvas.clientWindow);
}

FloatRepaint FloatRepaintOf(const CanvasRecord& canvas) {
    if (!FloatState().InFloatMode()) return FloatRepaint::None;
    // This covers a float that is on another canvas as well as a drag in progress on this one,
    // where the drag looks after its own box.
    if (!ShowsFloatOutline(canvas)) return FloatRepaint::WholeClient;
    return FloatState().FloatResize() != 0 ? FloatRepaint::ResizeRectangle : FloatRepaint::MarqueeBox;
}

void DrawMarqueeBox(CanvasRecord* canvas, int32_t x, int32_t y, MarqueeMode mode, bool ignoreButton,
                    platform::HPS ps, bool relative) {
    if (!ignoreButton && (platform::QueryKeyState(platform::VK_BUTTON1) & 0x8000) == 0) return;
    const engine::FloatingImage f = FloatOfCanvas(canvas);
    int32_t w = engine::FloatWidth(f), h = engine::FloatHeight(f);
    // The stored corners are window pels or image points depending on the presentation space
    // passed, so the call that erases a box must pass the same kind as the call that drew it. The
    // drawing itself goes to the client's space either way.
    const bool inImage = ps != canvas->clientPS;
    if (mode != MarqueeMode::Draw) DrawStoredBox(canvas, inImage);
    if (mode == MarqueeMode::Erase) return;
    shell::FloatMaskState& s = FloatState();
    if (relative) {
        // Only the pointer's movement counts: with the corner at 40 and the pointer going from 100
        // to 107, the corner becomes 47.
        s.boxFirstX += x - s.boxPointerX;
        s.boxFirstY += y - s.boxPointerY;
    } else {
        s.boxFirstX = x + canvas->floatOffsetX;
        s.boxFirstY = y + canvas->floatOffsetY;
    }
    if (!inImage) {
        // A relative box already has its corner in window pels, so zooming it again would shift
        // it. The size is taken afresh from the float and needs the zoom in both cases.
        if (!relative) {
            s.boxFirstX = static_cast<int32_t>(static_cast<float>(s.boxFirstX) * canvas->zoom);
            s.boxFirstY = static_cast<int32_t>(static_cast<float>(s.boxFirstY) * canvas->zoom);
        }
        w = static_cast<int32_t>(static_cast<float>(w) * canvas->zoom);
        h = static_cast<int32_t>(static_cast<float>(h) * canvas->zoom);
    }
    s.boxSecondX = s.boxFirstX + w;
    s.boxSecondY = s.boxFirstY + h;
    DrawStoredBox(canvas, inImage);
    s.boxPointerX = static_cast<int16_t>(x);
    s.boxPointerY = static_cast<int16_t>(y);
}

void DrawFloatMarquee(CanvasRecord* canvas, platform::POINTL p, platform::POINTL q) {
    p = ImageToWindow(canvas, p);
    q = ImageToWindow(canvas, q);
    const platform::HPS ps = canvas->clientPS;
    BeginXorDrawing(ps);
    DrawOutline(ps, p, q);
    platform::SetMarker(ps, platform::MARKSYM_SQUARE);
    const int32_t midX = (q.x - p.x) / 2 + p.x, midY = (q.y - p.y) / 2 + p.y;
    const platform::POINTL handles[8] = {{p.x, p.y},  {q.x, q.y},  {p.x, q.y},  {q.x, p.y},
                                         {midX, p.y}, {midX, q.y}, {p.x, midY}, {q.x, midY}};
    for (const platform::POINTL& handle : handles) platform::Marker(ps, &handle);
}

void SetResizeCorner(CanvasRecord* canvas, int32_t x, int32_t y, int32_t which, bool inImage) {
    shell::FloatMaskState& s = FloatState();
    if (which == 2) {
        DrawFloatMarquee(canvas, {s.marqueeLeft, s.marqueeBottom}, {s.marqueeRight, s.marqueeTop});
        return;
    }
    // A corner is stored as given, even when it has crossed the opposite one;
    // NormaliseResizeRectangle puts the pair in order.
    auto px = static_cast<int16_t>(x), py = static_cast<int16_t>(y);
    if (!inImage) MapWindowPointToImage(ViewOf(canvas), px, py);
    (which == 0 ? s.marqueeLeft : s.marqueeRight) = px;
    (which == 0 ? s.marqueeBottom : s.marqueeTop) = py;
}

void NormaliseResizeRectangle() {
    shell::FloatMaskState& s = FloatState();
    // The two axes are ordered separately, so corners (90, 10) and (40, 60) become (40, 10) and
    // (90, 60).
    if (s.marqueeRight < s.marqueeLeft) std::swap(s.marqueeLeft, s.marqueeRight);
    if (s.marqueeTop < s.marqueeBottom) std::swap(s.marqueeBottom, s.marqueeTop);
}

void RedrawFloatOutline(CanvasRecord* canvas) {
    if (FloatState().FloatResize() != 0) {
        SetResizeCorner(canvas, 0, 0, 2, true);
    } else {
        DrawMarqueeBox(canvas, 0, 0, MarqueeMode::Erase, true, canvas->clientPS, false);
    }
}

void DrawMarqueeFromPointer(CanvasRecord* canvas, int32_t x, int32_t y) {
    const engine::FloatingImage f = FloatOfCanvas(canvas);
    // The pointer's x cancels out again in DrawMarqueeBox, which leaves the paste position less
    // the view origin, times the zoom. With pasteX 120, x 30 and origin 20 the offset is 70; 30 +
    // 70 is 100, and at zoom 2 the box starts at pel 200.
    StoreLiveField(canvas->floatOffsetX, static_cast<int32_t>(static_cast<float>(f.pasteX - x) -
                                                              LoadViewOrigin(canvas->viewOriginX)));
    StoreLiveField(canvas->floatOffsetY, static_cast<int32_t>(static_cast<float>(f.pasteY - y) -
                                                              LoadViewOrigin(canvas->viewOriginY)));
    DrawMarqueeBox(canvas, x, y, MarqueeMode::Draw, true, canvas->clientPS, false);
}

void RedrawFloatAfterPaint(CanvasRecord* canvas, FloatRepaint outline, int16_t x, int16_t y) {
    if (outline == FloatRepaint::MarqueeBox) {
        DrawMarqueeFromPointer(canvas, x, y);
        return;
    }
    // Every value other than MarqueeBox takes this path. Corners stored through SetResizeCorner
    // are replaced by the float's present place and size.
    SetResizeRectangleFromFloat(canvas);
    SetResizeCorner(canvas, 0, 0, 2, true);
}

void BeginFloatResize(CanvasRecord* canvas) {
    FloatCommandFrame frame(canvas);
    DrawMarqueeBox(canvas, 0, 0, MarqueeMode::Erase, true, canvas->clientPS, false);
    InvalidateCanvasViews(canvas, nullptr);
    SetResizeRectangleFromFloat(canvas);
    shell::FloatMaskState& s = FloatState();
    // Resize mode has to be on before the snapshot below, which copies nothing when both this mode
    // and float undo are off.
    s.SetFloatResize(1);
    SetResizeCorner(canvas, 0, 0, 2, true);
    SaveFloatUndoSnapshot(canvas);
    s.floatOperation = kFloatResized;
    s.resizeCount = 0;
}

void SetFloatHandlePointer(CanvasRecord* canvas) {
    shell::FloatMaskState& s = FloatState();
    if (canvas != s.FloatCanvas()) {
        shell::SetSystemPointer(platform::SPTR_NOTALLOWED);
        return;
    }
    if (s.FloatResize() == 0) {
        shell::SetSystemPointer(platform::SPTR_MOVE);
        return;
    }
    // While the button is held, the pointer shape and the handle number stay, so a drag keeps the
    // handle it began with even when the mouse leaves it.
    if ((platform::QueryKeyState(platform::VK_BUTTON1) & 0x8000) != 0) return;
    const int32_t hw = (s.marqueeRight - s.marqueeLeft) / 2, hh = (s.marqueeTop - s.marqueeBottom) / 2;
    int32_t marker[2] = {};
    platform::QueryDeviceCaps(canvas->clientDC, platform::CAPS_MARKER_WIDTH, 2, marker);
    const int32_t mw = marker[0] / 2, mh = marker[1] / 2;
    platform::POINTL pointer{};
    platform::QueryPointerPos(&pointer);
    platform::MapWindowPoints(platform::HWND_DESKTOP, canvas->clientWindow, &pointer, 1);
    auto x16 = static_cast<int16_t>(pointer.x), y16 = static_cast<int16_t>(pointer.y);
    MapWindowPointToImage(ViewOf(canvas), x16, y16);
    const int32_t x = x16, y = y16;
    struct Handle {
        int32_t x, y, pointer;
        uint8_t number;
    };
    // Corners come before the edge middles and the first match wins, so where handles overlap on a
    // small rectangle a corner is taken. The numbers go into handleUnderPointer, with 0 for none.
    // Halves are rounded down and measured from opposite ends: between 100 and 205 the bottom
    // middle is at 152 and the top middle at 153.
    const Handle handles[8] = {{s.marqueeLeft, s.marqueeBottom, platform::SPTR_SIZENESW, 1},
                               {s.marqueeRight, s.marqueeTop, platform::SPTR_SIZENESW, 4},
                               {s.marqueeRight, s.marqueeBottom, platform::SPTR_SIZENWSE, 3},
                               {s.marqueeLeft, s.marqueeTop, platform::SPTR_SIZENWSE, 2},
                               {s.marqueeLeft + hw, s.marqueeBottom, platform::SPTR_SIZENS, 6},
                               {s.marqueeRight - hw, s.marqueeTop, platform::SPTR_SIZENS, 5},
                               {s.marqueeRight, s.marqueeTop - hh, platform::SPTR_SIZEWE, 7},
                               {s.marqueeLeft, s.marqueeBottom + hh, platform::SPTR_SIZEWE, 8}};
    for (const Handle& handle : handles) {
        if (Near(x, handle.x, mw) && Near(y, handle.y, mh)) {
            shell::SetSystemPointer(handle.pointer);
            s.handleUnderPointer = handle.number;
            return;
        }
    }
    shell::SetSystemPointer(platform::SPTR_ARROW);
    s.handleUnderPointer = 0;
}

}  // namespace canvas
