// The lab previews' machinery: fitting the placeholder to the image's shape, the preview frame over
// it, and the two painters, which show the float or the canvas reduced by nearest pixel through a
// one-row memory bitmap, the canvas optionally through the engine's whole effect pipeline.
#pragma once

#include <cstdint>

#include "canvas/canvas_record.h"
#include "effects/lab_framework.h"
#include "platform/types.h"

namespace effects {

// The width and height of a window's client (a preview's, say).
platform::SIZEL WindowClientSize(HWND client);
// Moves and sizes the placeholder item to the image's aspect ratio: an image as wide for its height
// as the item or wider keeps the item's width, any other its height, centred on the other side.
void FitPreviewAreaToImage(HWND dialog, uint16_t itemId, int32_t width, int32_t height);
// The frame's client window, 0 without a frame.
HWND ClientOf(HWND frame);
// The dialog that owns the preview frame whose client this is.
HWND PreviewDialogOf(HWND client);
// Registers the class with `procedure` and makes the invisible border frame over the item, owned
// by the dialog. The frame, also stored in *frame; 0 on failure.
HWND CreateLabPreview(HWND dialog, HWND* frame, uint16_t itemId, const char* className,
                      platform::WindowProc procedure);

// While button 1 is down (the PF_ flags of a pointer message), keeps the pointer over the window,
// which may have captured it: point p of the message, held inside the client, and the pointer with it.
platform::POINTL ConfinePointerWhileDragging(HWND window, platform::POINTL p, uint16_t pointerFlags);

// Source column or row of preview position p at scale f = source size / preview size, held
// inside a source of `size` pixels so that rounding never reads one past a row.
inline int32_t PreviewSourceIndex(int32_t p, float f, int32_t size) {
    const auto index = static_cast<int32_t>(static_cast<float>(p) * f);
    return index < size ? index : size - 1;
}

// The grey (r + g + b) / 3 of the image pixel that preview point (x, y) shows: of the float in
// float mode, -1 for a key-colour pixel there, else of the canvas.
int32_t PreviewPointGrey(HWND client, CanvasRecord* canvas, int32_t x, int32_t y);
// The preview's answer to WM_MOUSEMOVE (mp1 the point) where the dialog item reads out the grey
// under the pointer: its number, or no text over a pixel that has none.
void ShowPreviewGreyReadout(HWND client, CanvasRecord* canvas, platform::MPARAM mp1, uint16_t itemId);

// Paints the client from a packed picture of the client's own size, row 0 at its lower edge.
void ShowPreviewPixels(HWND client, const uint8_t* pixels);
// The width and height of a marker symbol on the display.
platform::SIZEL DisplayMarkerSize();
// Paints the client from the floating image, each row through rowFunction when given.
void RenderFloatPreview(HWND client, CanvasRecord* canvas, LabRowFunction rowFunction);
// Paints the client from the canvas: through rowFunction, or with stack 1 (and a canvas kept
// plain) through every effect armed in a private copy of the main context.
void RenderCanvasPreview(HWND client, CanvasRecord* canvas, LabRowFunction rowFunction, uint8_t stack);

}  // namespace effects
