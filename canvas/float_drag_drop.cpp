/*
 * Moves the float to another canvas, either by drag and drop or into a newly created canvas.
 * DragFloat runs the drag, AnswerFloatDragOver decides which windows accept it, and
 * DropFloatOnCanvas carries out the move, finding the source through the shared float state and
 * not through the drag item. Both moves take the float's record out of its image with TakeFloat,
 * and from then on must hand the pixels on or free them on every way out. The shared state is
 * updated along with this, so that it names the canvas now holding the float, or none.
 */
#include "canvas/float_drag_drop.h"

#include <atomic>
#include <cstdio>

#include "canvas/canvas_close.h"
#include "canvas/canvas_creation.h"
#include "canvas/canvas_window.h"
#include "canvas/display_palette.h"
#include "canvas/float_commands.h"
#include "canvas/float_marquee.h"
#include "canvas/float_mask_commands.h"
#include "canvas/float_state.h"
#include "canvas/window_routines.h"
#include "engine/floating_image.h"
#include "engine/memory.h"
#include "engine/row_access.h"
#include "engine/undo_copy.h"
#include "platform/win/input.h"
#include "platform/win/resource_images.h"
#include "platform/win/system.h"
#include "shell/error_reporter.h"
#include "shell/parameter_block.h"
#include "shell/shell_state.h"
#include "shell/window_services.h"

namespace canvas {

namespace {

constexpr uint32_t kDragPointer = 455;
constexpr int kDropOutOfMemory = -15;
constexpr int32_t kMostPaletteEntries = 256;

void CopyText(char (&to)[platform::kDragTextBytes], const char* text) {
    // Text too long for the field is cut and still terminated. The name goes in as an argument, so
    // a percent sign in it is plain text.
    std::snprintf(to, sizeof to, "%s", text);
}

// The float's record taken out of the canvas's image: its pixels (and backup) belong to the
// caller from then on, and the image loses its undo copy and mask.
engine::FloatingImage TakeFloat(CanvasRecord* canvas) {
    engine::FloatingImage kept{};
    OnCanvasImage(canvas, [&kept](engine::EngineContext* context) {
        engine::FloatingImage& f = *context->currentImage->floatingImage;
        kept = f;
        // The caller's copy now holds the backup; with the pointer cleared here, freeing the
        // image's undo buffers cannot reach it through this record.
        f.backupPixels = nullptr;
        engine::FreeUndoAndMaskBuffers(context);
        return 0;
    });
    StoreLiveField<uint8_t>(canvas->maskOverlayShown, 0);
    return kept;
}

void FreeFloatPixels(engine::FloatingImage& f) {
    engine::FreeMemory(&f.pixels);
    engine::FreeMemory(&f.backupPixels);
}

// Writes the float's rows into image rows 0.. of the canvas.
void WriteFloatRows(const CanvasRecord* canvas, const engine::FloatingImage& f) {
    const int32_t w = engine::FloatWidth(f), h = engine::FloatHeight(f);
    OnCanvasImage(canvas, [&](engine::EngineContext* context) {
        for (int32_t y = 0; y < h; ++y)
            engine::WritePixels(context, 0, y, w, f.pixels + static_cast<size_t>(y) * w * 3);
        if (context->currentImage->compressed != 0) engine::FlushRowCache(context);
        return 0;
    });
}

// A copy of the palette selected into the canvas's display strip; 0 when it has none.
platform::HPAL CopyStripPalette(const CanvasRecord& canvas) {
    const platform::HPAL shown = platform::QueryPalette(canvas.stripPS);
    if (shown == 0 || shown == platform::HPAL_ERROR) return 0;
    platform::RGBColor entries[kMostPaletteEntries];
    const int32_t count = platform::QueryPaletteInfo(shown, 0, kMostPaletteEntries, entries);
    // The caller owns the new palette and must delete it or pass it on; 0 also covers a palette
    // without entries.
    return count > 0 ? platform::CreatePalette(count, entries) : 0;
}

}  // namespace

void DragFloat(CanvasRecord* canvas) {
    platform::DRAGINFO* info = platform::AllocDragInfo(1);
    if (info == nullptr) {
        shell::ShowErrorMessage(kDropOutOfMemory);
        return;
    }
    platform::DRAGITEM* item = platform::QueryDragItem(info, 0);
    item->hwndItem = canvas->clientWindow;
    item->ulItemID = reinterpret_cast<uintptr_t>(canvas);
    CopyText(item->type, "Unknown");
    CopyText(item->rendering, "<DRM_DDE, DRF_UNKNOWN>");
    CopyText(item->containerName, "not used");
    CopyText(item->sourceName, canvas->name);
    CopyText(item->targetName, canvas->name);
    item->fsControl = 1;
    item->fsSupportedOps = platform::DO_MOVE;
    // Half the pointer's width plus 10, applied negatively on both axes: a width of 32 gives 26,
    // so the image is placed at -26, -26.
    const int32_t offset = platform::QuerySystemValue(platform::SV_CXPOINTER) / 2 + 10;
    const platform::DRAGIMAGE image{platform::LoadPointer(0, kDragPointer), -offset, -offset};
    platform::Drag(canvas->clientWindow, info, &image);
    // The drag information and the pointer image are released only once Drag has returned, as the
    // call uses both.
    platform::FreeDragInfo(info);
    if (image.pointer != 0) platform::DestroyPointer(image.pointer);
}

platform::MRESULT AnswerFloatDragOver(platform::HWND window, platform::DRAGINFO* info) {
    // Accepts a drag only when it comes from the client window of another canvas; the float's own
    // canvas and windows that are not canvases get no drop.
    if (info->hwndSource != window && IsCanvasClientWindow(info->hwndSource))
        return platform::MakeParam(platform::DOR_DROP, platform::DO_UNKNOWN);
    return platform::MakeParam(platform::DOR_NODROP, 0);
}

void DropFloatOnCanvas(CanvasRecord* canvas) {
    CanvasRecord* source = FloatBlock().floatMask.FloatCanvas();
    // Dropping the float on the canvas that already holds it changes nothing.
    if (source == nullptr || source == canvas) return;
    shell::SetSystemPointer(platform::SPTR_WAIT);
    platform::POINTL at{};
    // The drop point is read before the focus and the current canvas change, then mapped from the
    // desktop to the client window.
    platform::QueryPointerPos(&at);
    platform::MapWindowPoints(platform::HWND_DESKTOP, canvas->clientWindow, &at, 1);
    // The overlays go while the shared state still names the source canvas; SetFloatCanvas
    // switches it to the target further down.
    RemoveMaskOverlays(1, true);
    engine::FloatingImage kept = TakeFloat(source);
    platform::SetFocus(canvas->clientWindow);
    MakeCanvasCurrent(canvas->clientWindow);
    DeactivateOtherCanvases(canvas->clientWindow);
    if (OnCanvasImage(canvas, engine::AllocateMaskAndUndoBuffers) != engine::kOk) {
        // The float has already left its source and has no new image yet, so its pixels are freed
        // here and the shared state is set to no float.
        FreeFloatPixels(kept);
        shell::ShowErrorMessage(kDropOutOfMemory);
        FloatBlock().floatMask.SetNoFloat(1);
        return;
    }
    // Lives until the function returns, so the refresh at the end repaints at once and the pointer
    // and repaint mode are put back afterwards.
    FloatCommandFrame frame(canvas);
    StoreLiveField<uint8_t>(canvas->maskOverlayShown, 1);
    FloatBlock().floatMask.SetFloatCanvas(canvas);
    // From window to image pixels: the zoom is divided out before the view origin is added. At x
    // 300, zoom 2 and origin 40 the float lands at 190; the fraction is cut off only after the
    // sum.
    kept.pasteX =
        static_cast<int32_t>(static_cast<float>(at.x) / canvas->zoom + LoadViewOrigin(canvas->viewOriginX));
    kept.pasteY =
        static_cast<int32_t>(static_cast<float>(at.y) / canvas->zoom + LoadViewOrigin(canvas->viewOriginY));
    OnCanvasImage(canvas, [&kept](engine::EngineContext* context) {
        *context->currentImage->floatingImage = kept;
        // The whole record is assigned, so the target image takes over the pixels and the backup
        // along with the rectangle, and nothing is freed here.
        return 0;
    });
    RefreshCanvasAfterChange(canvas, true, FloatBlock().floatMask.FloatResize() != 0);
}

// Takes the float out of the active canvas and writes its pixels into a new canvas of the float's
// size; the source does not keep the float.
void CopyFloatToNewCanvas() {
    CanvasRecord* active = shell::GetActiveCanvas();
    if (active == nullptr) return;
    shell::SetSystemPointer(platform::SPTR_WAIT);
    LeaveFloatResizeMode(active);
    // Copied before the new canvas is created, because the colours come from the source's display
    // strip.
    const platform::HPAL palette = active->customPalette != 0 ? CopyStripPalette(*active) : 0;
    RemoveMaskOverlays(1, true);
    engine::FloatingImage kept = TakeFloat(active);
    engine::FreeMemory(&kept.backupPixels);
    // Both edges count, so left 10 and right 59 give a width of 50.
    const int32_t w = kept.right - kept.left + 1, h = kept.bottom - kept.top + 1;
    FloatBlock().floatMask.SetNoFloat(1);
    // Without pixels the first test ends the condition, and no canvas is created.
    if (kept.pixels == nullptr ||
        CreateUntitledCanvas(w, h, active->compressed, active->customPalette, active->dither) != 0) {
        FreeFloatPixels(kept);
        if (palette != 0) platform::DeletePalette(palette);
        return;
    }
    // After a successful creation the active canvas is the new one, no longer the source.
    CanvasRecord* created = shell::GetActiveCanvas();
    std::atomic_ref<int32_t>(created->changeCount).fetch_add(1);
    FloatBlock().floatMask.SetFloatCanvas(created);
    WriteFloatRows(created, kept);
    FreeFloatPixels(kept);
    if (palette != 0) {
        // The new canvas shows through the same colours as the canvas the float came from.
        created->customPalette = 1;
        // The palette copy is handed over here, which is why only the failure path above deletes
        // it.
        SelectGroupPalette(created->canvasId, palette);
        RealizeCanvasPalettes(created);
    }
    // Painted at once: the frame's immediate repaint keeps the invalidation from waiting for the
    // capture it holds.
    const FloatCommandFrame frame(created);
    InvalidateCanvasViews(created, nullptr);
}

}  // namespace canvas
