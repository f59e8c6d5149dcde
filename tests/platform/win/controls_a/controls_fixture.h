// A headless screen with an owner window on a UI thread, and helpers that create controls in it,
// drive them with injected input and read what they told their owner and drew.
#pragma once

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/display/display.h"
#include "tests/platform/win/ui_thread.h"

namespace controls_test {

using namespace platform;
using wintest::TheJournal;

// A WM_CONTROL notice as (control id, code).
using Notice = std::pair<uint16_t, uint16_t>;

class ControlsTest : public ::testing::Test {
  protected:
    static constexpr int32_t kWidth = 320, kHeight = 240;

    void SetUp() override;
    void TearDown() override;

    // A visible control, child and owned by the owner window, placed on top of the ones before
    // it as dialogs place their controls (creation order is template order).
    HWND Make(const char* cls, const char* text, uint32_t style, int32_t x, int32_t y, int32_t cx, int32_t cy,
              uint16_t id);
    void Idle();
    // Injected input; positions are the owner's (and the desktop's) coordinates.
    void Click(int32_t x, int32_t y);
    void DoubleClick(int32_t x, int32_t y);
    void Press(int32_t x, int32_t y);
    void MoveTo(int32_t x, int32_t y);
    void Release(int32_t x, int32_t y);
    // A key down and up: virtual key (0 for a character key) and character.
    void Key(uint32_t virtualKey, uint32_t character = 0, uint32_t modifiers = 0);
    void Type(const char* text);

    std::vector<Notice> Notices() const;
    std::vector<uint16_t> MessagesIds(uint32_t msg) const;  // mp1 low words of msg to the owner
    static RGBColor Pixel(int32_t x, int32_t y);
    // How many pixels of rect have the colour.
    static int32_t CountPixels(const RECTL& rect, RGBColor color);
    static std::string Text(HWND hwnd);

    wintest::UiThread ui;
    HWND owner = 0;
};

}  // namespace controls_test
