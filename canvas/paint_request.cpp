// Paint requests of a canvas client: each runs on a thread of its own (or on the window thread
// while the client holds the pointer capture), one at a time under the canvas's paint mutex.
#include <atomic>
#include <new>

#include "canvas/canvas_paint.h"
#include "canvas/canvas_window.h"
#include "canvas/float_marquee.h"
#include "canvas/window_routines.h"
#include "platform/win/frames.h"
#include "shell/error_reporter.h"
#include "shell/parameter_block.h"
#include "shell/thread_wrappers.h"

namespace canvas {

namespace {

constexpr int32_t kOutOfMemory = -2;
constexpr platform::MPARAM kLowerBusyCount = 65535;

// Paint requests started and not yet finished, of every canvas.
std::atomic<int32_t> gPaintsRunning{0};

void PaintUpdate(CanvasRecord& canvas, const platform::RECTL& rect) {
    // Read whole: the settings change it from the main thread while canvases paint on their own.
    const int32_t processors =
        std::atomic_ref<uint8_t>(shell::gOperationParameterBlock.settings.numberOfProcessors).load();
    if (canvas.compressedRows != nullptr && processors > 1 && !IsFrameMinimised(canvas.frameWindow)) {
        const int32_t result = PaintCanvasBands(canvas, rect, processors);
        if (result == 0) {
            return;
        }
        shell::ShowErrorFromWorker(result);
        if (result == kOutOfMemory) {
            return;
        }
    }
    const int32_t result = PaintCanvasRect(canvas, rect);
    if (result != 0) {
        shell::ShowErrorFromWorker(result);
    }
}

// Takes the update rectangle into the request and marks it painted.
void TakeUpdateRect(CanvasRecord& canvas, PaintRequest& request) {
    platform::QueryUpdateRect(canvas.clientWindow, &request.update);
    platform::ValidateRect(canvas.clientWindow, &request.update);
}

}  // namespace

void StartCanvasPaint(CanvasRecord* canvas, platform::POINTL pointer) {
    ChangeBusyCount(canvas, 1, pointer);
    gPaintsRunning.fetch_add(1);
    const auto x = static_cast<int16_t>(pointer.x);
    const auto y = static_cast<int16_t>(pointer.y);
    PaintRequest* request = nullptr;
    if (platform::QueryCapture() != canvas->clientWindow) {
        request = new (std::nothrow) PaintRequest{{}, canvas, 0, x, y, FloatRepaintOf(*canvas)};
    }
    if (request != nullptr) {
        TakeUpdateRect(*canvas, *request);
        platform::ThreadId thread = 0;
        if (shell::StartThread(&thread, RepaintCanvasThread, request, shell::kThreadStackBytes) == 0) {
            return;
        }
        // Without a thread of its own the paint runs here, so the busy count stays balanced.
        RepaintCanvasThread(request);
        return;
    }
    PaintRequest& embedded = canvas->paintRequest;
    embedded = {{}, canvas, 1, x, y, FloatRepaintOf(*canvas)};
    TakeUpdateRect(*canvas, embedded);
    RepaintCanvasThread(&embedded);
}

void RepaintCanvasThread(void* argument) {
    auto* request = static_cast<PaintRequest*>(argument);
    CanvasRecord& canvas = *request->canvas;
    platform::RequestMutexSem(canvas.paintMutex, platform::SEM_INDEFINITE_WAIT);
    // In float mode the whole client is painted, so that no trace of the float's outline is left
    // where it is drawn again below.
    const FloatRepaint floatRepaint = request->floatRepaint;
    const platform::RECTL rect =
        floatRepaint != FloatRepaint::None ? QueryClientRect(canvas) : request->update;
    if (canvas.paintedOnce == 0) {
        canvas.paintedOnce = 1;
    } else {
        PaintUpdate(canvas, rect);
    }
    // Setting the global wait-pointer flag comes with the tool pointer.
    if (floatRepaint == FloatRepaint::MarqueeBox || floatRepaint == FloatRepaint::ResizeRectangle)
        RedrawFloatAfterPaint(&canvas, floatRepaint, request->pointerX, request->pointerY);
    // Lowering the busy count may let the window destroy the canvas at once, so nothing of the
    // canvas or of a request embedded in it is touched after the post.
    const platform::HWND client = canvas.clientWindow;
    platform::ReleaseMutexSem(canvas.paintMutex);
    if (request->embedded == 0) delete request;
    shell::PostMessageWithRetry(client, kBusyCountMessage, kLowerBusyCount, 0);
    if (gPaintsRunning.fetch_sub(1) == 1) gPaintsRunning.notify_all();
}

void WaitForCanvasPaints() {
    for (int32_t running = gPaintsRunning.load(); running != 0; running = gPaintsRunning.load())
        gPaintsRunning.wait(running);
}

}  // namespace canvas
