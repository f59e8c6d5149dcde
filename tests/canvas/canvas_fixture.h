// Canvases on the headless display: a test main frame whose client is the workspace, a main
// engine context with the built-in defaults, and helpers that make canvases, show their frames,
// answer message boxes with clicks and wait for closed canvases to be destroyed.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "canvas/canvas_record.h"
#include "tests/platform/win/ui_thread.h"

namespace canvas_test {

using namespace platform;
using canvas::CanvasRecord;

class CanvasTest : public ::testing::Test {
  protected:
    static constexpr int32_t kScreenWidth = 800, kScreenHeight = 600;
    void SetUp() override;
    void TearDown() override;

    // Makes a canvas of width x height pixels (a further view of source when given), shows its
    // frame at (x, y) in the workspace, on top and active, and answers its client (0 on failure).
    HWND MakeCanvas(int32_t width, int32_t height, uint8_t compressed, CanvasRecord* source = nullptr,
                    int32_t x = 10, int32_t y = 10);
    // Waits until every canvas closed so far has been destroyed and its thread has ended.
    void WaitForDestroyed();
    // Closes every canvas still open and waits for their destruction.
    void CloseAll();

    static CanvasRecord* Canvas(HWND client) { return canvas::GetCanvasOfWindow(client); }
    static HWND FrameOf(HWND client) { return QueryWindow(client, QW_PARENT); }
    static void Idle();
    // Waits until the queues are idle and no paint of the canvas is pending.
    static void WaitForPaints(HWND client);
    static bool WaitFor(const std::function<bool()>& condition, uint32_t timeoutMs = 5000);
    // The shown top-level window the main frame owns (waits for it), or 0.
    HWND WaitForBox() const;
    static std::string TextOf(HWND window);
    // Clicks the child of box whose text is text.
    static void PressButton(HWND box, const char* text);
    // Button 1 down and up at a point of the window.
    static void ClickAt(HWND window, int32_t x, int32_t y);
    // Whether the engine still holds an image with that pixel buffer.
    static bool EngineHasImage(const uint8_t* pixels);

    wintest::UiThread ui;
    HWND mainFrame = 0;
    HWND workspace = 0;
    std::vector<ThreadId> canvasThreads;
};

}  // namespace canvas_test
