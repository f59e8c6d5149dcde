// Shared set-up of the control tests: a headless screen, a UI thread, an owner window that records
// what its controls tell it, and injected mouse and keys.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/display/display.h"
#include "tests/platform/win/ui_thread.h"

namespace controlstest {

using namespace platform;
using wintest::TheJournal;

// One message as the owner saw it.
struct Notice {
    uint32_t msg;
    MPARAM mp1;
    MPARAM mp2;
    bool operator==(const Notice&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Notice& n) {
    return out << "{" << n.msg << ", " << std::hex << n.mp1 << ", " << n.mp2 << std::dec << "}";
}

class ControlsTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Creates a control of the class as a visible child of the owner window, owned by it.
    HWND MakeControl(const char* className, uint32_t style, int32_t x, int32_t y, int32_t cx, int32_t cy,
                     uint16_t id, void* createData = nullptr, const char* text = "");
    // Sends a message to a window from the UI thread.
    MRESULT Send(HWND hwnd, uint32_t msg, MPARAM mp1 = 0, MPARAM mp2 = 0);
    // The messages of the given numbers that reached the owner, in order.
    std::vector<Notice> Notices(const std::vector<uint32_t>& msgs) const;
    void Settle() { ASSERT_TRUE(WaitUntilIdle(3000)); }

    // Input at desktop positions, followed by waiting until it has been handled.
    void Move(int32_t x, int32_t y);
    void Press(int32_t x, int32_t y, int32_t button = 1);
    void Release(int32_t x, int32_t y, int32_t button = 1);
    void Click(int32_t x, int32_t y);
    void KeyPress(uint32_t virtualKey, uint32_t character = 0, uint32_t modifiers = 0);
    void Type(const char* text);

    // The screen pixel at a desktop position, 0x00RRGGBB.
    RGBColor ScreenPixel(int32_t x, int32_t y) const;
    // How many pixels of the colour lie in a desktop rectangle.
    int32_t CountPixels(const RECTL& area, RGBColor color) const;

    static constexpr int32_t kScreenWidth = 400;
    static constexpr int32_t kScreenHeight = 300;
    wintest::UiThread ui;
    HWND owner = 0;
};

}  // namespace controlstest
