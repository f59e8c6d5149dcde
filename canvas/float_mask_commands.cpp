/*
 * Shows, changes and removes the mask overlay, and saves what undoing float changes needs. The
 * overlay tints the image's own pixels, so a changed mask is painted only after the untinted
 * pixels are back from the undo copy; otherwise pixels no longer masked would stay tinted. The
 * flag maskOverlayShown also tells whether a canvas still needs its mask and undo buffers
 * allocated. For the float, its pixels and bounds are copied into a backup, and the undo record of
 * its area is taken from the same undo copy.
 */
#include "canvas/float_mask_commands.h"

#include "canvas/float_commands.h"
#include "canvas/float_state.h"
#include "canvas/shape_bounds.h"
#include "canvas/undo_redo.h"
#include "canvas/window_routines.h"
#include "engine/floating_image.h"
#include "engine/image_list.h"
#include "engine/mask_painting.h"
#include "engine/mask_planes.h"
#include "engine/memory.h"
#include "engine/row_access.h"
#include "engine/undo_copy.h"
#include "platform/win/input.h"
#include "shell/error_reporter.h"
#include "shell/parameter_block.h"
#include "shell/shell_state.h"
#include "shell/window_services.h"

namespace canvas {

namespace {

constexpr int kFloatUndoOutOfMemory = -12;

// Runs work on every open canvas record.
void ForEachCanvas(const std::function<void(CanvasRecord*)>& work) {
    platform::HWND clients[kMostCanvasWindows];
    const int32_t count = ListCanvasClients(clients, kMostCanvasWindows);
    for (int32_t i = 0; i < count && i < kMostCanvasWindows; ++i) {
        CanvasRecord* canvas = GetCanvasOfWindow(clients[i]);
        if (canvas != nullptr) work(canvas);
    }
}

void SelectActiveImage() {
    const CanvasRecord* active = shell::GetActiveCanvas();
    // The work is empty; the call is made for the image that OnCanvasImage makes current, since
    // the loop over the canvases has selected others.
    if (active != nullptr) OnCanvasImage(active, [](engine::EngineContext*) { return 0; });
}

void RemoveOverlays(uint8_t newFlag, const std::function<bool(const CanvasRecord*)>& invalidate) {
    ForEachCanvas([&](CanvasRecord* canvas) {
        // Only the value 1 is acted on; a canvas flagged with any other value keeps both its image
        // and its flag.
        if (LoadLiveField(canvas->maskOverlayShown) != 1) return;
        OnCanvasImage(canvas, engine::RestoreImageFromUndo);
        if (invalidate(canvas)) InvalidateCanvasViews(canvas, nullptr);
        // Callers that paint the overlay again pass 1, which keeps the canvas marked as having its
        // buffers, so EnsureOverlayShown allocates nothing for it.
        StoreLiveField<uint8_t>(canvas->maskOverlayShown, newFlag);
    });
    SelectActiveImage();
}

// The canvas's image gets a current mask and an undo copy when it has none, and shows its overlay.
int EnsureOverlayShown(CanvasRecord* canvas) {
    if (LoadLiveField(canvas->maskOverlayShown) != 0) return 0;
    const int rc = OnCanvasImage(canvas, engine::AllocateMaskAndUndoBuffers);
    if (rc != engine::kOk) return rc;
    // Set only after the allocation succeeded, so a canvas that failed stays at 0 and the next
    // command tries again.
    StoreLiveField<uint8_t>(canvas->maskOverlayShown, 1);
    return 0;
}

struct SavedMaskKind {
    int (*inUse)(engine::EngineContext*);
    void (*load)(engine::EngineContext*);
};
SavedMaskKind SavedMaskOf(uint8_t kind) {
    if (kind == 1) return {engine::IsSavedProtectionMaskInUse, engine::LoadProtectionMask};
    if (kind == 2) return {engine::IsSavedDistortionMaskInUse, engine::LoadDistortionMask};
    return {engine::IsSavedImageMaskInUse, engine::LoadImageMask};
}

// The launchers of Show Image, Protection and Distortion Mask: mask erasing off meanwhile.
void ShowSavedMaskOfKind(uint8_t kind) {
    FloatState().maskKind = kind;
    engine::EngineContext* context = FloatBlock().engineContext;
    const uint8_t erasing = context->eraseMask;
    context->eraseMask = 0;
    const int rc = ShowSavedMask();
    context->eraseMask = erasing;
    if (rc != 0) shell::ShowErrorMessage(rc);
}

// Saves the undo record of the float's area with the canvas's rows pointing into the undo copy.
void SaveFloatAreaFromUndoCopy(CanvasRecord* canvas, bool compressed) {
    platform::RECTL rect{};
    uint8_t* undoPixels = nullptr;
    engine::CompressedRowPair** undoPairs = nullptr;
    OnCanvasImage(canvas, [&](engine::EngineContext* context) {
        GetFloatRectOnCanvas(*context->currentImage->floatingImage, *canvas, &rect);
        undoPixels = context->currentImage->undoCopy;
        undoPairs = context->currentImage->undoRowPairs;
        return 0;
    });
    // SaveUndoBeforeOperation is given the canvas, so its rows point at the undo copy for that one
    // call and the record holds the image without the float. Both pointers are put back
    // afterwards; otherwise the canvas would go on working in its undo copy.
    uint8_t* pixelRows = canvas->pixelRows;
    engine::CompressedRowPair** rows = canvas->compressedRows;
    if (compressed) {
        canvas->compressedRows = undoPairs;
    } else {
        canvas->pixelRows = undoPixels;
    }
    SaveUndoBeforeOperation(FloatBlock().engineContext->effects, canvas,
                            UndoRect{rect.xLeft, rect.yBottom, rect.xRight, rect.yTop},
                            FloatBlock().currentTool);
    canvas->pixelRows = pixelRows;
    canvas->compressedRows = rows;
}

}  // namespace

void PaintMaskOverlay(CanvasRecord* canvas) {
    OnCanvasImage(canvas, [](engine::EngineContext* context) {
        const engine::EngineImage& image = *context->currentImage;
        if (image.currentMask == nullptr) return 0;
        engine::SetMaskRepaintAllowed(context, 1);
        // A row has a spare byte when the width is a multiple of eight: width 15 gives 2 bytes,
        // width 16 gives 3. The lowest bit is the leftmost pixel, so x 10 is bit 2 of byte 1.
        const int32_t rowBytes = (image.width + 8) / 8;
        for (int32_t y = 0; y < image.height; ++y) {
            const uint8_t* row = image.currentMask + static_cast<size_t>(y) * rowBytes;
            for (int32_t x = 0; x < image.width; ++x) {
                if ((row[x / 8] & (1u << (x % 8))) != 0) engine::PaintMaskSpanAt(x, y, context, 1);
            }
        }
        engine::SetMaskRepaintAllowed(context, 0);
        // Tinted rows of a compressed image may still be in the row cache and have to be written
        // out before the views are drawn.
        if (image.compressed != 0) engine::FlushRowCache(context);
        return 0;
    });
    InvalidateCanvasViews(canvas, nullptr);
}

void RemoveMaskOverlays(uint8_t newFlag, bool invalidate) {
    RemoveOverlays(newFlag, [invalidate](const CanvasRecord*) { return invalidate; });
}

void RemoveMaskOverlaysKeepFloatCanvas(uint8_t newFlag) {
    RemoveOverlays(newFlag, [](const CanvasRecord* canvas) { return canvas != FloatState().FloatCanvas(); });
}

int ShowSavedMask() {
    CanvasRecord* canvas = shell::GetActiveCanvas();
    if (canvas == nullptr) return 0;
    shell::SetSystemPointer(platform::SPTR_WAIT);
    const SavedMaskKind kind = SavedMaskOf(FloatState().maskKind);
    const bool inUse = OnCanvasImage(canvas, kind.inUse) == 1;
    // With no saved mask of this kind in use, an overlay on show is taken away and the current
    // mask emptied, which counts as success.
    if (!inUse) {
        if (LoadLiveField(canvas->maskOverlayShown) != 0) {
            RemoveMaskOverlays(1, true);
            OnCanvasImage(canvas, [](engine::EngineContext* context) {
                engine::ClearMaskPlane(context);
                return 0;
            });
        }
        return 0;
    }
    // The old tint goes before the new mask is loaded, and without invalidating, since
    // PaintMaskOverlay invalidates the views once the new tint is in.
    RemoveMaskOverlays(1, false);
    const int rc = EnsureOverlayShown(canvas);
    if (rc != 0) return rc;
    OnCanvasImage(canvas, [&kind](engine::EngineContext* context) {
        kind.load(context);
        return 0;
    });
    PaintMaskOverlay(canvas);
    return 0;
}

void ClearImageMask(CanvasRecord* canvas) {
    if (LoadLiveField(canvas->maskOverlayShown) == 0) return;
    shell::SetSystemPointer(platform::SPTR_WAIT);
    OnCanvasImage(canvas, [](engine::EngineContext* context) {
        engine::ClearMaskPlane(context);
        return 0;
    });
    // The mask is already empty here, so the paint that follows tints nothing and serves to
    // invalidate the views.
    RemoveMaskOverlays(1, false);
    PaintMaskOverlay(canvas);
}

void InvertImageMask(CanvasRecord* canvas) {
    shell::SetSystemPointer(platform::SPTR_WAIT);
    // An overlay on show only has to lose its tint. A canvas without one first needs a mask plane
    // to invert and an undo copy from which the tint can later be removed.
    if (LoadLiveField(canvas->maskOverlayShown) != 0) {
        RemoveMaskOverlays(1, false);
    } else if (const int rc = EnsureOverlayShown(canvas); rc != 0) {
        shell::ShowErrorMessage(rc);
        return;
    }
    OnCanvasImage(canvas, [](engine::EngineContext* context) {
        engine::InvertMaskPlane(context);
        return 0;
    });
    engine::EngineContext* context = FloatBlock().engineContext;
    const uint8_t erasing = context->eraseMask;
    context->eraseMask = 0;
    PaintMaskOverlay(canvas);
    context->eraseMask = erasing;
}

void ShowSavedImageMask(CanvasRecord*) {
    ShowSavedMaskOfKind(0);
}

void ShowSavedProtectionMask(CanvasRecord*) {
    ShowSavedMaskOfKind(1);
}

void ShowSavedDistortionMask(CanvasRecord*) {
    ShowSavedMaskOfKind(2);
}

void LeaveFloatResizeMode(CanvasRecord* canvas) {
    // The resize marquee is drawn on the canvas's client, so its own thread takes it away; a
    // caller on another thread (a menu command, the Masking button) waits until it has. Under the
    // float commands' frame the paint the change asks for runs after the marquee box is drawn,
    // so it covers that box and draws it once again instead of racing it.
    if (FloatState().FloatResize() != 0)
        RunFloatChangeAndWait(canvas, [canvas] {
            const FloatCommandFrame frame(canvas);
            EndFloatResizeMode(canvas);
        });
}

int SaveFloatUndoSnapshot(CanvasRecord* canvas) {
    // With neither float undo nor resize mode on, the call succeeds and the earlier backup stays
    // untouched.
    if (FloatState().floatUndo == 0 && FloatState().FloatResize() == 0) return 0;
    const int rc = OnCanvasImage(canvas, [](engine::EngineContext* context) {
        engine::FloatingImage& f = *context->currentImage->floatingImage;
        // The old backup is freed first because the float may have changed size since. When the
        // new one cannot be allocated, no backup is left.
        engine::FreeMemory(&f.backupPixels);
        // Widening the width first keeps the product out of 32-bit arithmetic: 30000 by 30000
        // pixels need 2,700,000,000 bytes, more than an int32_t holds.
        const size_t bytes = static_cast<size_t>(engine::FloatWidth(f)) * engine::FloatHeight(f) * 3;
        f.backupPixels = static_cast<uint8_t*>(engine::AllocateMemory(bytes));
        if (f.backupPixels == nullptr) return kFloatUndoOutOfMemory;
        engine::BackUpFloatPixels(context);
        f.backupLeft = f.left;
        f.backupTop = f.top;
        f.backupRight = f.right;
        f.backupBottom = f.bottom;
        return 0;
    });
    if (rc != 0) {
        shell::ShowErrorMessage(kFloatUndoOutOfMemory);
        return kFloatUndoOutOfMemory;
    }
    FloatState().floatState = 0;
    return 0;
}

void SaveFloatAreaUndo(CanvasRecord* canvas) {
    SaveFloatAreaFromUndoCopy(canvas, false);
}

void SaveFloatAreaUndoCompressed(CanvasRecord* canvas) {
    SaveFloatAreaFromUndoCopy(canvas, true);
}

bool IsCanvasClientWindow(platform::HWND window) {
    bool found = false;
    // ForEachCanvas cannot stop early, so a match is carried through the remaining canvases.
    ForEachCanvas([&](CanvasRecord* canvas) { found = found || canvas->clientWindow == window; });
    return found;
}

}  // namespace canvas
