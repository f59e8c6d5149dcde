/*
 * Carries out changes to a canvas's floating image: undo and redo, mirror, flip, turn, move,
 * resize, rotate, warp, merge and discard. Command messages are turned into an index that picks a
 * handler, while pointer and key input arrives through the grab, drag and nudge functions. A
 * typical change takes a snapshot of the float, alters its pixels and ends in
 * RefreshCanvasAfterChange, which pastes the float into the image and redraws the marquee. The
 * image's undo copy serves as the picture without the float, so moving or resizing restores from
 * it before pasting. Resizes, rotations and warps asked for on another thread are posted to the
 * canvas's window thread.
 */
#include "canvas/float_commands.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <utility>

#include "canvas/canvas_command.h"
#include "canvas/canvas_window.h"
#include "canvas/float_distortion_map.h"
#include "canvas/float_edges.h"
#include "canvas/float_marquee.h"
#include "canvas/float_mask_commands.h"
#include "canvas/float_state.h"
#include "canvas/operation_progress.h"
#include "canvas/view_transform.h"
#include "canvas/window_routines.h"
#include "engine/float_geometry.h"
#include "engine/float_resample.h"
#include "engine/floating_image.h"
#include "engine/line_bands.h"
#include "engine/mask_planes.h"
#include "engine/memory.h"
#include "engine/point_warp.h"
#include "engine/undo_copy.h"
#include "platform/keys.h"
#include "platform/win/input.h"
#include "shell/error_reporter.h"
#include "shell/parameter_block.h"
#include "shell/window_services.h"

namespace canvas {

namespace {

constexpr int32_t kTurnClockwiseCommand = 462, kHalfTurnCommand = 463;

// Takes the pasted float out of the image again by bringing back the undo copy; callers paste
// afterwards.
void RestoreImage(const CanvasRecord* canvas) {
    OnCanvasImage(canvas, engine::RestoreImageFromUndo);
}

void DrawMarqueeAtFloat(CanvasRecord* canvas) {
    const engine::FloatingImage f = FloatOfCanvas(canvas);
    DrawMarqueeBox(canvas, f.pasteX, f.pasteY, MarqueeMode::Draw, true, canvas->stripPS, false);
}

void LeaveResizeBeforeReshaping(CanvasRecord* canvas) {
    if (FloatState().FloatResize() != 0) EndFloatResizeMode(canvas);
}

// Undo and redo are the same step: the float and its backup change places, and floatState flips
// between 0 and 1 to tell which of them is showing. Resize, rotate, warp and map set it back to 0,
// because their result is a new starting point.
void UndoRedoFloat(CanvasRecord* canvas) {
    OnCanvasImage(canvas, [](engine::EngineContext* context) {
        engine::SwapFloatWithBackup(context);
        return 0;
    });
    FloatState().floatState ^= 1;
    RemoveMaskOverlays(1, false);
    RefreshCanvasAfterChange(canvas, true, FloatState().FloatResize() != 0);
}

// Turns the saved image mask into a float. The state is switched to "float present" before the
// masked area is lifted, so the failure path has to switch it back.
void FloatSavedImageMask(CanvasRecord* canvas) {
    FloatState().maskKind = 0;
    if (LoadLiveField(canvas->maskOverlayShown) == 0) ShowSavedMask();
    FloatState().SetFloatCanvas(canvas);
    FloatState().SetNoFloat(0);
    OnCanvasImage(canvas, [](engine::EngineContext* context) {
        engine::LoadImageMask(context);
        return 0;
    });
    RemoveMaskOverlaysKeepFloatCanvas(1);
    // Any result but kOk is treated as an empty mask.
    if (OnCanvasImage(canvas, engine::FloatMaskedArea) != engine::kOk) {
        // Nothing is masked: no float after all, and the mask tinted again.
        FloatState().SetNoFloat(1);
        PaintMaskOverlay(canvas);
        return;
    }
    RefreshCanvasAfterChange(canvas, true, false);
}

// Leaves float mode and then frees both pixel buffers, the float's own and the one kept for undo.
void DiscardFloat(CanvasRecord* canvas) {
    FloatState().SetFloatResize(0);
    RemoveMaskOverlays(1, false);
    FloatState().SetNoFloat(1);
    FloatBlock().engineContext->eraseMask = 0;
    PaintMaskOverlay(canvas);
    OnCanvasImage(canvas, [](engine::EngineContext* context) {
        engine::FloatingImage& f = *context->currentImage->floatingImage;
        engine::FreeMemory(&f.pixels);
        engine::FreeMemory(&f.backupPixels);
        return 0;
    });
}

// Mirror, flip and turn: the snapshot first, then the change; -2 is reported with the float as it was.
void ReshapeFloat(CanvasRecord* canvas, uint8_t operation,
                  const std::function<int(engine::EngineContext*, int32_t*)>& reshape) {
    LeaveResizeBeforeReshaping(canvas);
    RemoveMaskOverlays(1, false);
    // Without a snapshot the change could not be undone, so the float is left unaltered.
    if (SaveFloatUndoSnapshot(canvas) != 0) return;
    int32_t progressBase = 0;
    const int rc = OnCanvasImage(
        canvas, [&](engine::EngineContext* context) { return reshape(context, &progressBase); });
    if (rc == engine::kOutOfMemory) {
        shell::ShowErrorMessage(engine::kOutOfMemory);
        // The overlays were already removed above, so the unchanged float is pasted and outlined
        // again.
        RefreshCanvasAfterChange(canvas, true, false);
        return;
    }
    FloatState().floatOperation = operation;
    RefreshCanvasAfterChange(canvas, true, false);
}

// Angles count counterclockwise, so a clockwise quarter turn is 270 degrees. Command 462 gives
// 270, 463 gives 180, and any other value gives 90.
int32_t TurnDegrees(int32_t command) {
    if (command == kTurnClockwiseCommand) return 270;
    return command == kHalfTurnCommand ? 180 : 90;
}

void MapFloatToDistortionMaskCommand(CanvasRecord* canvas) {
    LeaveResizeBeforeReshaping(canvas);
    // On failure nothing about the operation is recorded, and the overlays stay as they are.
    if (MapFloatToDistortionMask(canvas) != 0) return;
    FloatState().floatOperation = kFloatMapped;
    FloatState().floatState = 0;
    RemoveMaskOverlays(1, false);
    RefreshCanvasAfterChange(canvas, true, false);
}

// Makes the pasted float a lasting part of the image. The float's area is saved for undo first,
// while the undo copy still lacks the float; SaveImageForUndo then takes the picture as it stands
// into that copy, so a later RestoreImage brings back the merged pixels instead of removing them.
void MergeFloatIntoImage(CanvasRecord* canvas) {
    if (canvas->compressed == 1) {
        SaveFloatAreaUndoCompressed(canvas);
    } else {
        SaveFloatAreaUndo(canvas);
    }
    DrawMarqueeAtFloat(canvas);
    OnCanvasImage(canvas, engine::SaveImageForUndo);
    DrawMarqueeAtFloat(canvas);
    // Added atomically, so that no count is lost if another thread updates the field at the same
    // moment.
    std::atomic_ref<int32_t>(canvas->changeCount).fetch_add(1);
}

// Restoring first keeps the float from being pasted over its own earlier paste, which would show
// wherever the new one does not cover it.
void RecompositeFloat(CanvasRecord* canvas) {
    RestoreImage(canvas);
    RefreshCanvasAfterChange(canvas, true, FloatState().FloatResize() != 0);
}

// The index is the message number less kFirstFloatCommandMessage. Only a turn looks at mp1, which
// then holds the menu command that chose the angle.
void RunFloatCommand(CanvasRecord* canvas, uint32_t index, platform::MPARAM mp1) {
    switch (index) {
        case 0:
            return UndoRedoFloat(canvas);
        case 1:
            return FloatSavedImageMask(canvas);
        case 2:
            return DiscardFloat(canvas);
        case 3:
            return ReshapeFloat(canvas, kFloatMirrored, [canvas](engine::EngineContext* c, int32_t* base) {
                return engine::FlipFloatHorizontally(c, base, 1, canvas);
            });
        case 4:
            return ReshapeFloat(canvas, kFloatFlipped, [canvas](engine::EngineContext* c, int32_t* base) {
                return engine::FlipFloatVertically(c, base, 1, canvas);
            });
        case 5: {
            const int32_t degrees = TurnDegrees(static_cast<int32_t>(mp1));
            return ReshapeFloat(canvas, kFloatTurned,
                                [canvas, degrees](engine::EngineContext* c, int32_t* base) {
                                    return engine::RotateFloatByRightAngle(c, degrees, base, 1, canvas);
                                });
        }
        case 6:
            return MapFloatToDistortionMaskCommand(canvas);
        case 7:
            return MergeFloatIntoImage(canvas);
        case 8:
            return RecompositeFloat(canvas);
        // Index 9 arrives here only while a resize is on, since HandleFloatCommand starts one
        // otherwise. Any other index also lands here and does nothing unless a resize is on,
        // because EndFloatResizeMode checks for that first.
        default:
            return EndFloatResizeMode(canvas);
    }
}

// Mirror, flip and map; the turn, index 5, is not among them and goes on to the float even outside
// mask mode.
bool NeedsMaskMode(uint32_t index) {
    return index == 3 || index == 4 || index == 6;
}

}  // namespace

// Brackets one change of the float: wait pointer, mouse capture and a canvas repaint mode of 0
// until the object is destroyed. Frames must not be nested: an inner one would save the 0 set by
// the outer one and release the capture while the outer change is still running.
FloatCommandFrame::FloatCommandFrame(CanvasRecord* canvas)
    : canvas_(canvas), repaintMode_(FloatBlock().settings.canvasRepaintMode) {
    shell::SetSystemPointer(platform::SPTR_WAIT);
    FloatBlock().settings.canvasRepaintMode = 0;
    platform::SetCapture(canvas->clientWindow);
}

FloatCommandFrame::~FloatCommandFrame() {
    platform::SetCapture(0);
    FloatBlock().settings.canvasRepaintMode = repaintMode_;
    // Tested at the end rather than remembered from the start, because the command itself may have
    // begun or ended float mode.
    if (FloatState().InFloatMode()) {
        SetFloatHandlePointer(canvas_);
    } else {
        shell::SetSystemPointer(platform::SPTR_ARROW);
    }
}

platform::MRESULT HandleFloatCommand(CanvasRecord* canvas, uint32_t msg, platform::MPARAM mp1) {
    const uint32_t index = msg - kFirstFloatCommandMessage;
    // Outside mask mode mirror, flip and map belong to the whole canvas, not to a float.
    if (NeedsMaskMode(index) && FloatState().MaskMode() == 0) {
        // Mapping has no whole-canvas counterpart here, so outside mask mode index 6 is accepted
        // and ignored.
        if (index != 6) RunWholeCanvasCommand(canvas, static_cast<uint16_t>(msg));
        return 1;
    }
    // Index 9 is a toggle: with no resize on it starts one and returns, and the next time it falls
    // through to the default case, which ends it.
    if (index == 9 && FloatState().FloatResize() == 0) {
        BeginFloatResize(canvas);
        return 1;
    }
    FloatCommandFrame frame(canvas);
    RunFloatCommand(canvas, index, mp1);
    return 1;
}

// Pastes the float at its current position and shows the result. It does not remove an earlier
// paste, so a caller that moved or shrank the float must restore the image from the undo copy
// beforehand. keepMarqueeOff is passed as true in resize mode, where the resize frame stands in
// for the marquee.
void RefreshCanvasAfterChange(CanvasRecord* canvas, bool invalidateViews, bool keepMarqueeOff) {
    // With soft edges the paste fills the first half of the progress bar, the feathering the rest.
    const bool softEdges = FloatEdgeSoftness() != 0;
    OnCanvasImage(canvas, [canvas, softEdges](engine::EngineContext* context) {
        return engine::PasteFloatIntoImage(context, canvas, softEdges ? 2 : 1);
    });
    if (softEdges) FeatherFloatEdges(canvas);
    // The float has been pasted at its stored position, so no drag offset is left over.
    canvas->floatOffsetX = 0;
    canvas->floatOffsetY = 0;
    if (invalidateViews) InvalidateCanvasViews(canvas, nullptr);
    if (!keepMarqueeOff) DrawMarqueeAtFloat(canvas);
}

namespace {

// The float pasted at (pasteX, pasteY) in place of where it was, and shown there.
void PlaceFloatAt(CanvasRecord* canvas, int32_t pasteX, int32_t pasteY, bool keepMarqueeOff) {
    // The position is stored and the old paste removed in one visit to the image; the refresh then
    // pastes at the new place.
    OnCanvasImage(canvas, [pasteX, pasteY](engine::EngineContext* context) {
        context->currentImage->floatingImage->pasteX = pasteX;
        context->currentImage->floatingImage->pasteY = pasteY;
        return engine::RestoreImageFromUndo(context);
    });
    RefreshCanvasAfterChange(canvas, true, keepMarqueeOff);
}

}  // namespace

// The box corner is in window pels, so it is divided by the zoom and shifted by the view origin: a
// corner at 150 with zoom 2 and origin 30 lands on image column 75 + 30 = 105. The cast cuts
// towards zero, so -2.5 becomes -2.
void MoveFloatToPointer(CanvasRecord* canvas) {
    const float x = static_cast<float>(FloatState().boxFirstX),
                y = static_cast<float>(FloatState().boxFirstY);
    PlaceFloatAt(canvas, static_cast<int32_t>(x / canvas->zoom + LoadViewOrigin(canvas->viewOriginX)),
                 static_cast<int32_t>(y / canvas->zoom + LoadViewOrigin(canvas->viewOriginY)), false);
}

void NudgeFloat(CanvasRecord* canvas, uint16_t key) {
    const int32_t dx = key == platform::VK_LEFT ? -1 : key == platform::VK_RIGHT ? 1 : 0;
    // Image rows count upward: Up raises the float.
    const int32_t dy = key == platform::VK_UP ? 1 : key == platform::VK_DOWN ? -1 : 0;
    // Other keys leave before the frame is made, so the pointer and the capture are not disturbed.
    if (dx == 0 && dy == 0) return;
    FloatCommandFrame frame(canvas);
    const engine::FloatingImage f = FloatOfCanvas(canvas);
    PlaceFloatAt(canvas, f.pasteX + dx, f.pasteY + dy, FloatState().FloatResize() != 0);
}

// Does nothing when no resize is on, so callers need not test first. The mode is cleared before
// the resize frame is dealt with and the ordinary marquee is drawn again.
void EndFloatResizeMode(CanvasRecord* canvas) {
    if (FloatState().FloatResize() == 0) return;
    FloatState().SetFloatResize(0);
    SetResizeCorner(canvas, 0, 0, 2, true);
    canvas->floatOffsetX = 0;
    canvas->floatOffsetY = 0;
    InvalidateCanvasViews(canvas, nullptr);
    DrawMarqueeAtFloat(canvas);
}

// Starts a drag. The capture keeps pointer messages coming when the pointer leaves the window, and
// EndFloatDrag releases it. In resize mode the marquee is left alone, because the drag then works
// on the resize rectangle.
void GrabFloat(CanvasRecord* canvas, int32_t x, int32_t y) {
    platform::SetCapture(canvas->clientWindow);
    if (FloatState().FloatResize() != 0) return;
    DrawMarqueeBox(canvas, x, y, MarqueeMode::Erase, true, canvas->clientPS, false);
    DrawMarqueeFromPointer(canvas, x, y);
}

void ShowFloatDragFeedback(CanvasRecord* canvas, int32_t x, int32_t y) {
    if (FloatState().FloatResize() == 0) {
        DrawMarqueeBox(canvas, x, y, MarqueeMode::Move, false, canvas->clientPS, true);
        return;
    }
    // The high bit of the key state means the button is down. A move without it, or with no handle
    // held, must not change the rectangle.
    if ((platform::QueryKeyState(platform::VK_BUTTON1) & 0x8000) == 0 || FloatState().handleUnderPointer == 0)
        return;
    // The mapping changes both values in place, from window pels to image pixels.
    auto px = static_cast<int16_t>(x), py = static_cast<int16_t>(y);
    MapWindowPointToImage(
        ViewMapping{canvas->zoom, LoadViewOrigin(canvas->viewOriginX), LoadViewOrigin(canvas->viewOriginY)},
        px, py);
    // Called with the old edges before they are overwritten and again with the new ones, so the
    // frame follows the rectangle; changing an edge outside this pair would leave the old frame
    // out of step.
    SetResizeCorner(canvas, 0, 0, 2, true);
    shell::FloatMaskState& s = FloatState();
    const uint8_t handle = s.handleUnderPointer;
    // Handles 1 to 4 are corners and move two edges: 1 left and bottom, 2 left and top, 3 right
    // and bottom, 4 right and top. Handles 5 to 8 move one edge each: top, bottom, right, left.
    // Edges may cross during the drag; EndFloatDrag puts them in order.
    if (handle == 1 || handle == 2 || handle == 8) s.marqueeLeft = px;
    if (handle == 3 || handle == 4 || handle == 7) s.marqueeRight = px;
    if (handle == 1 || handle == 3 || handle == 6) s.marqueeBottom = py;
    if (handle == 2 || handle == 4 || handle == 5) s.marqueeTop = py;
    SetResizeCorner(canvas, 0, 0, 2, true);
}

namespace {

// The float resampled into the rectangle from (x0, y0) up to (x1, y1), then shown without the
// marquee; a rectangle with no pixels leaves the float as it was.
void ResampleFloatInto(CanvasRecord* canvas, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    shell::FloatMaskState& s = FloatState();
    // The setting is capped at 2 before the cast, so a stored 3 is used as 2.
    const auto interpolation =
        static_cast<engine::FloatInterpolation>(std::min<uint8_t>(FloatBlock().settings.interpolation, 2));
    const int rc = OnCanvasImage(canvas, [&](engine::EngineContext* context) {
        return engine::ResizeFloat(context, x0, y0, x1, y1, s.floatUndo != 0, interpolation, canvas);
    });
    // Every failure leaves the recorded operation and the picture as they were, but only a lack of
    // memory is reported to the user.
    if (rc != engine::kOk) {
        if (rc == engine::kOutOfMemory) shell::ShowErrorMessage(engine::kOutOfMemory);
        return;
    }
    s.floatOperation = kFloatResized;
    s.floatState = 0;
    // The old paste must go first, or a float made smaller would leave its former edges visible in
    // the image.
    RestoreImage(canvas);
    RefreshCanvasAfterChange(canvas, true, true);
}

}  // namespace

// Ends a drag in one of three ways: in resize mode with no handle held it just releases the
// capture, outside resize mode it drops the float at the pointer, and otherwise it resamples the
// float into the dragged rectangle.
void EndFloatDrag(CanvasRecord* canvas) {
    shell::FloatMaskState& s = FloatState();
    if (s.FloatResize() != 0 && s.handleUnderPointer == 0) {
        platform::SetCapture(0);
        return;
    }
    FloatCommandFrame frame(canvas);
    if (s.FloatResize() == 0) {
        MoveFloatToPointer(canvas);
        return;
    }
    // From the second drag of a resize on, the float from before the first drag is swapped back
    // in, so losses do not add up: a float 100 wide dragged to 50 and then to 200 is resampled
    // from 100, not from 50.
    const bool again = s.resizeCount != 0;
    if (again) {
        OnCanvasImage(canvas, [](engine::EngineContext* context) {
            engine::SwapFloatWithBackup(context);
            return 0;
        });
    }
    ++s.resizeCount;
    // Taken after the swap, so the backup again holds the original size for the next drag and for
    // undo.
    SaveFloatUndoSnapshot(canvas);
    // ResampleFloatInto expects its first corner to be the lower left one, and dragging an edge
    // past its opposite reverses them.
    NormaliseResizeRectangle();
    s.handleUnderPointer = 0;
    ResampleFloatInto(canvas, s.marqueeLeft, s.marqueeBottom, s.marqueeRight, s.marqueeTop);
}

namespace {

bool OnCanvasThread(const CanvasRecord* canvas) {
    return platform::QueryCurrentThreadId() == canvas->windowThreadId;
}

// Posts the change to the canvas's window thread; `done` (0 for none) is posted once it has run
// there or when it is dropped with the window. False when the window is gone.
bool PostFloatChange(CanvasRecord* canvas, std::function<void()> change, platform::HSEM done) {
    // The change lives on the heap because it outlasts this call. Once posted it belongs to the
    // message's receiver; it is deleted here only when posting fails.
    auto* posted = new std::function<void()>(std::move(change));
    if (platform::PostMessageWithDropEvent(canvas->clientWindow, kFloatChangeMessage,
                                           reinterpret_cast<platform::MPARAM>(posted), done, done))
        return true;
    delete posted;
    return false;
}

// Changes of the float asked for from another thread (a dialog's) run on the canvas's window
// thread, in order with its paints and float commands.
void RunOnCanvasThread(CanvasRecord* canvas, std::function<void()> change) {
    // On the canvas's own thread the change has finished on return. From another thread it is only
    // queued, so it must own copies of what it uses, and it is dropped if the window is gone.
    if (OnCanvasThread(canvas)) return change();
    PostFloatChange(canvas, std::move(change), 0);
}

// The lower left corner stays put and the far corner is cut to whole pixels: with pasteX 10 and a
// width of 25.5, the right edge is 35.
void ResizeFloatOnCanvasThread(CanvasRecord* canvas, float width, float height) {
    FloatCommandFrame frame(canvas);
    if (SaveFloatUndoSnapshot(canvas) != 0) return;
    engine::FloatingImage kept{};
    OnCanvasImage(canvas, [&](engine::EngineContext* context) {
        kept = *context->currentImage->floatingImage;
        return 0;
    });
    ResampleFloatInto(canvas, kept.pasteX, kept.pasteY,
                      static_cast<int32_t>(static_cast<float>(kept.pasteX) + width),
                      static_cast<int32_t>(static_cast<float>(kept.pasteY) + height));
}

void RotateFloatOnCanvasThread(CanvasRecord* canvas, int32_t degrees) {
    const FloatCommandFrame frame(canvas);
    // Read atomically, since the processor setting may be changed from another thread.
    engine::SetTransformThreadCount(
        std::atomic_ref<uint8_t>(FloatBlock().settings.numberOfProcessors).load());
    const int rc = OnCanvasImage(canvas, [&](engine::EngineContext* context) {
        return engine::RotateFloatByAngle(context, degrees, canvas);
    });
    // A failed rotation returns before overlays, operation or picture are touched.
    if (rc != engine::kOk) {
        if (rc == engine::kOutOfMemory) shell::ShowErrorMessage(engine::kOutOfMemory);
        return;
    }
    RemoveMaskOverlays(1, false);
    FloatState().floatOperation = kFloatTurned;
    FloatState().floatState = 0;
    RefreshCanvasAfterChange(canvas, true, false);
    ShowOperationProgress(-1, canvas);
}

// The float's own size while the float is warped in the canvas's image.
engine::PackedImage FloatPixels(engine::EngineContext* context) {
    // Points at the float's own buffer rather than a copy, so the result is meant for use inside
    // the OnCanvasImage call that made it.
    engine::FloatingImage& f = *context->currentImage->floatingImage;
    return {f.pixels, engine::FloatWidth(f), engine::FloatHeight(f)};
}

void WarpFloatOnCanvasThread(CanvasRecord* canvas, const FloatWarp& warp) {
    const FloatCommandFrame frame(canvas);
    shell::FloatMaskState& s = FloatState();
    // A resize in progress makes the snapshot copy the float whatever the undo setting; the mode
    // ends with the snapshot, so that the paint after the warp draws the marquee box.
    s.SetFloatResize(2);
    const int snapshot = SaveFloatUndoSnapshot(canvas);
    s.SetFloatResize(0);
    if (snapshot != 0) return;
    const uint8_t interpolation = FloatBlock().settings.interpolation;
    // The snapshot has made sure that a backup buffer exists. The warp reads the float's pixels
    // and writes into that buffer, and the swap then makes the result the float and the former
    // float the backup.
    const int rc = OnCanvasImage(canvas, [&](engine::EngineContext* context) {
        engine::FloatingImage& f = *context->currentImage->floatingImage;
        const int result = warp(engine::WarpBuffers{f.pixels, f.backupPixels, engine::FloatWidth(f),
                                                    engine::FloatHeight(f), interpolation, canvas});
        // Without memory the backup still holds the float as it was.
        engine::SwapFloatWithBackup(context);
        return result;
    });
    if (rc == engine::kOutOfMemory) shell::ShowErrorMessage(engine::kOutOfMemory);
    s.floatState = 0;
    s.floatOperation = kFloatWarped;
    RefreshCanvasAfterChange(canvas, true, false);
    // With undo off, the backup was needed only as the warp's target, so its memory is given back.
    if (s.floatUndo == 0) {
        OnCanvasImage(canvas, [](engine::EngineContext* context) {
            engine::FreeMemory(&context->currentImage->floatingImage->backupPixels);
            return 0;
        });
    }
    ShowOperationProgress(-1, canvas);
}

void WarpFloatElasticallyOnCanvasThread(CanvasRecord* canvas, const ElasticImageRecord& controls) {
    // If the first control is not in use there is nothing to warp by, and the float is not
    // touched.
    if (controls.controls[0].inUse != 1) return;
    LeaveFloatResizeMode(canvas);
    const FloatCommandFrame frame(canvas);
    RemoveMaskOverlays(1, false);
    FloatState().floatOperation = kFloatWarped;
    if (SaveFloatUndoSnapshot(canvas) != 0) return;
    // Unlike WarpFloatOnCanvasThread, this hands over the float's own pixels and makes no swap
    // afterwards; the snapshot above keeps the earlier float for undo.
    const int rc = OnCanvasImage(canvas, [&](engine::EngineContext* context) {
        engine::PackedImage image = FloatPixels(context);
        return engine::RunElasticImage(ElasticControlsOf(controls), &image, canvas);
    });
    if (rc == engine::kOutOfMemory) {
        shell::ShowErrorMessage(engine::kOutOfMemory);
        return;
    }
    RefreshCanvasAfterChange(canvas, true, false);
}

}  // namespace

// The warp is moved into the queued change, because on another thread this function returns before
// the warp has run.
void WarpFloat(CanvasRecord* canvas, FloatWarp warp) {
    RunOnCanvasThread(canvas, [canvas, warp = std::move(warp)] { WarpFloatOnCanvasThread(canvas, warp); });
}

// Returns once the change has run or was dropped with the window, so the change may refer to the
// caller's locals. It runs directly on the canvas's thread, which would otherwise wait for a
// message that only it can process. If the event cannot be made, the change is not run.
void RunFloatChangeAndWait(CanvasRecord* canvas, std::function<void()> change) {
    if (OnCanvasThread(canvas)) return change();
    platform::HSEM done = 0;
    if (platform::CreateEventSem(&done, false) != platform::NO_ERROR) return;
    // The wait is entered only after a successful post, since nothing would ever signal the event
    // otherwise. Sent messages are still handled meanwhile, so the window thread can send to this
    // one without both standing still.
    if (PostFloatChange(canvas, std::move(change), done))
        platform::WaitEventSemHandlingSends(done, platform::SEM_INDEFINITE_WAIT);
    platform::CloseEventSem(done);
}

void WarpFloatByLinePairs(CanvasRecord* canvas, const PointWarpRecord& lines, platform::SIZEL lineSpace,
                          int32_t anchorBorder) {
    // The line pairs are captured by value, so the caller's record may change or go away before
    // the warp runs.
    WarpFloat(canvas, [lines, lineSpace, anchorBorder](const engine::WarpBuffers& buffers) {
        return WarpByLinePairs(lines, lineSpace.cx, lineSpace.cy, anchorBorder, buffers);
    });
}

void WarpFloatElastically(CanvasRecord* canvas, const ElasticImageRecord& controls) {
    // The controls are copied for the same reason: a dialog can close while the change is still
    // queued.
    RunOnCanvasThread(canvas, [canvas, controls] { WarpFloatElasticallyOnCanvasThread(canvas, controls); });
}

void ResizeFloatTo(CanvasRecord* canvas, float width, float height) {
    RunOnCanvasThread(canvas, [canvas, width, height] { ResizeFloatOnCanvasThread(canvas, width, height); });
}

void RotateFloatByDegrees(CanvasRecord* canvas, int32_t degrees) {
    RunOnCanvasThread(canvas, [canvas, degrees] { RotateFloatOnCanvasThread(canvas, degrees); });
}

}  // namespace canvas
