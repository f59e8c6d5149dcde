/*
 * Keeps three function pointers in atomics, which one install call fills and the refresh functions
 * call through. Each refresh loads its pointer once, so the pointer it tests is the one it calls,
 * even if another thread installs new ones meanwhile.
 */
#include "canvas/menu_refresh.h"

#include <atomic>

namespace canvas {
namespace {

std::atomic<void (*)()> gLastCanvasClosed{nullptr};
std::atomic<void (*)(CanvasRecord*)> gCanvasViewItems{nullptr};
std::atomic<void (*)()> gDrawingOptions{nullptr};

}  // namespace

void InstallMenuRefreshCalls(const MenuRefreshCalls& calls) {
    gLastCanvasClosed.store(calls.lastCanvasClosed);
    gCanvasViewItems.store(calls.canvasViewItems);
    gDrawingOptions.store(calls.drawingOptions);
}

void RefreshAfterLastCanvasClosed() {
    if (const auto call = gLastCanvasClosed.load()) call();
}

void RefreshCanvasViewItems(CanvasRecord* canvas) {
    if (const auto call = gCanvasViewItems.load()) call(canvas);
}

void RefreshDrawingOptions() {
    if (const auto call = gDrawingOptions.load()) call();
}

}  // namespace canvas
