// The canvas record's own computations and the lookup of canvas windows in the workspace.
#include "canvas/canvas_record.h"

#include <cstring>
#include <map>
#include <mutex>

#include "platform/win/frames.h"
#include "shell/shell_state.h"

namespace canvas {

namespace {

// Held for every read and write of gLiveViews; the counts are changed nowhere else.
std::mutex gViewsLock;
// Canvas number to its live views. An entry exists only while its count is above zero.
std::map<int32_t, int32_t> gLiveViews;

}  // namespace

// 25.6 millimetres count as one inch throughout the program.
constexpr float kMillimetresPerInch = 25.6f;

// Pixels, inches and any unknown unit value share the default.
float MillimetresPerUnit(uint8_t unit) {
    switch (unit) {
        case kUnitCentimetres:
            return 10.0f;
        case kUnitMillimetres:
            return 1.0f;
        default:
            return kMillimetresPerInch;
    }
}

CanvasRecord* GetCanvasOfWindow(platform::HWND client) {
    return shell::CanvasOfClient(client);
}

int32_t ComputeRowStride(CanvasRecord* canvas, int32_t width) {
    // Worked in 64 bits so that a huge width is caught below instead of overflowing. Width 5 at 3
    // bytes gives 15, rounded up to 16; compressed, 6 pixels give 18, rounded up to 20.
    const int64_t pixels = static_cast<int64_t>(width) + (canvas->compressed ? 1 : 0);
    const int64_t bytes = (pixels * canvas->bytesPerPixel + 3) / 4 * 4;
    // A row too long for 32 bits is stored and returned as 0, so callers must test for it.
    canvas->rowBytes = bytes > INT32_MAX ? 0 : static_cast<int32_t>(bytes);
    return canvas->rowBytes;
}

PrintedSize NaturalPrintedSize(const CanvasRecord& canvas) {
    // Dividing the resolution by this gives pixels per millimetre: 600 pixels at 300 per inch
    // print 51.2 mm wide.
    const float perUnit = MillimetresPerUnit(canvas.unit);
    // A resolution of 0 would divide by zero; such a canvas has no printed size.
    return {canvas.resolutionX > 0.0f ? canvas.width / (canvas.resolutionX / perUnit) : 0.0f,
            canvas.resolutionY > 0.0f ? canvas.height / (canvas.resolutionY / perUnit) : 0.0f};
}

void ComputePhysicalSize(CanvasRecord* canvas) {
    const PrintedSize size = NaturalPrintedSize(*canvas);
    canvas->printWidth = size.width;
    canvas->printHeight = size.height;
}

void InitPrintLayout(CanvasRecord* canvas) {
    ComputePhysicalSize(canvas);
    // Zero also selects composite as the print type.
    std::memset(canvas->printOptions, 0, sizeof canvas->printOptions);
}

void AddCanvasView(int32_t canvasId) {
    std::lock_guard<std::mutex> hold(gViewsLock);
    // The first view of a number creates its entry at zero before the increment.
    ++gLiveViews[canvasId];
}

int32_t RemoveCanvasView(int32_t canvasId) {
    std::lock_guard<std::mutex> hold(gViewsLock);
    const auto found = gLiveViews.find(canvasId);
    // An unknown number answers 0, the same as the last view going.
    if (found == gLiveViews.end()) return 0;
    // Lowered and read under one lock, so of two overlapping closes only one sees 0.
    const int32_t left = --found->second;
    if (left <= 0) gLiveViews.erase(found);
    return left;
}

int32_t ListCanvasClients(platform::HWND* clients, int32_t capacity) {
    int32_t count = 0;
    const platform::HENUM enumeration = platform::BeginEnumWindows(shell::gShell.workspace);
    for (platform::HWND frame = platform::GetNextWindow(enumeration); frame != platform::NULLHANDLE;
         frame = platform::GetNextWindow(enumeration)) {
        // The enumeration yields frames, but the record hangs on the client window.
        const platform::HWND client = platform::WindowFromID(frame, platform::FID_CLIENT);
        if (GetCanvasOfWindow(client) == nullptr) continue;
        // The answer can exceed capacity, so callers must bound their loop by both.
        if (count < capacity) clients[count] = client;
        ++count;
    }
    platform::EndEnumWindows(enumeration);
    return count;
}

int32_t CountCanvasViews(int32_t canvasId) {
    platform::HWND clients[kMostCanvasWindows];
    const int32_t count = ListCanvasClients(clients, kMostCanvasWindows);
    int32_t views = 0;
    for (int32_t i = 0; i < count && i < kMostCanvasWindows; ++i) {
        // Looked up again because the window may have lost its record since it was listed.
        const CanvasRecord* view = GetCanvasOfWindow(clients[i]);
        views += view != nullptr && view->canvasId == canvasId ? 1 : 0;
    }
    return views;
}

}  // namespace canvas
