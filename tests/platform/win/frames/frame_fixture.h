// Shared set-up of the frame and menu tests: a headless screen, a UI thread, frames whose
// clients record what reaches them and paint themselves in one colour, and injected input.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/display/display.h"
#include "tests/platform/win/screen_pixels.h"
#include "tests/platform/win/ui_thread.h"

namespace framestest {

using namespace platform;
using wintest::ScreenPixel;
using wintest::TheJournal;

// The colour the test clients ("PaintedClient") fill themselves with.
constexpr RGBColor kClientColor = 0x20C040;
// The standard canvas-like frame.
constexpr uint32_t kCanvasFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINMAX | FCF_VERTSCROLL |
                                  FCF_HORZSCROLL | FCF_NOBYTEALIGN;

// A window's position and size in its parent.
inline SWP PosOf(HWND hwnd) {
    SWP swp{};
    QueryWindowPos(hwnd, &swp);
    return swp;
}

class FrameTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A visible frame on the UI thread at (x, y, cx, cy) of the parent, client "PaintedClient".
    HWND MakeFrame(uint32_t flags, int32_t x, int32_t y, int32_t cx, int32_t cy, HWND parent = HWND_DESKTOP,
                   const char* title = "Frame");
    HWND Client(HWND frame) const { return WindowFromID(frame, FID_CLIENT); }
    MRESULT Send(HWND hwnd, uint32_t msg, MPARAM mp1 = 0, MPARAM mp2 = 0);
    void Settle() { ASSERT_TRUE(WaitUntilIdle(3000)); }

    // Input at desktop positions, each followed by waiting until it has been handled.
    void Move(int32_t x, int32_t y);
    void Press(int32_t x, int32_t y, int32_t button = 1);
    void Release(int32_t x, int32_t y, int32_t button = 1);
    void Click(int32_t x, int32_t y);
    void Key(uint32_t virtualKey, uint32_t character = 0, uint32_t modifiers = 0);
    // Clicks the middle of a window.
    void ClickWindow(HWND hwnd);
    // A window's rectangle on the desktop.
    RECTL DesktopRect(HWND hwnd) const;

    // Every message number of the given ones that reached hwnd, with its first parameter.
    std::vector<std::pair<uint32_t, MPARAM>> Got(HWND hwnd, const std::vector<uint32_t>& msgs) const;

    static constexpr int32_t kScreenWidth = 400;
    static constexpr int32_t kScreenHeight = 300;
    wintest::UiThread ui;
};

}  // namespace framestest
