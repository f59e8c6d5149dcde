/*
 * Sets up a headless display and an owner window that records its messages, so that controls can
 * be driven with input and checked by pixels and notices. MakeControl creates each control under
 * that owner through `ui`, and what the owner receives lands in the shared journal, from which
 * Notices picks the messages asked for. SetUp and MakeControl clear that journal, so a test sees
 * what happened after its last control was made.
 */
#include "tests/platform/win/controls_b/controls_fixture.h"

#include <algorithm>

#include "platform/win/win.h"
#include "tests/platform/win/input_driver.h"
#include "tests/platform/win/screen_pixels.h"

namespace controlstest {

void ControlsTest::SetUp() {
    TheJournal().Clear();
    ASSERT_TRUE(display::OpenDisplay("headless", kScreenWidth, kScreenHeight));
    InitializeAnchorBlock();
    owner = wintest::MakeRecorder(ui, HWND_DESKTOP, 0, 0, kScreenWidth, kScreenHeight);
    Settle();
    TheJournal().Clear();
}

void ControlsTest::TearDown() {
    // Drops a capture that a test may have left behind. The display is closed last, after `ui` has
    // stopped.
    SetCapture(0);
    ui.Stop();
    display::CloseDisplay();
}

HWND ControlsTest::MakeControl(const char* className, uint32_t style, int32_t x, int32_t y, int32_t cx,
                               int32_t cy, uint16_t id, void* createData, const char* text) {
    HWND hwnd = 0;
    ui.Run([&] {
        hwnd = CreateWindow(owner, className, text, style | WS_VISIBLE, x, y, cx, cy, owner, HWND_TOP, id,
                            createData);
    });
    EXPECT_NE(hwnd, 0u) << className;
    Settle();
    TheJournal().Clear();
    return hwnd;
}

MRESULT ControlsTest::Send(HWND hwnd, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    MRESULT result = 0;
    ui.Run([&] { result = SendMessage(hwnd, msg, mp1, mp2); });
    return result;
}

// Messages not listed in `msgs` are skipped.
std::vector<Notice> ControlsTest::Notices(const std::vector<uint32_t>& msgs) const {
    // The journal keeps each message's entries in order; walk the owner's message order to merge
    // them back into arrival order.
    std::vector<std::vector<wintest::Received>> lists;
    for (uint32_t m : msgs) lists.push_back(TheJournal().Of(owner, m));
    std::vector<size_t> next(msgs.size(), 0);
    std::vector<Notice> out;
    for (uint32_t m : TheJournal().Messages(owner)) {
        auto at = std::find(msgs.begin(), msgs.end(), m);
        if (at == msgs.end()) continue;
        // `next` holds how many entries of each list are used up. For msgs {A, B} and the arrival
        // order A, B, A this takes lists[0][0], lists[1][0], lists[0][1].
        size_t k = static_cast<size_t>(at - msgs.begin());
        const auto& r = lists[k][next[k]++];
        out.push_back(Notice{r.msg, r.mp1, r.mp2});
    }
    return out;
}

void ControlsTest::Move(int32_t x, int32_t y) {
    ASSERT_TRUE(wintest::MovePointer(x, y));
}

void ControlsTest::Press(int32_t x, int32_t y, int32_t button) {
    ASSERT_TRUE(wintest::PressButton(x, y, button));
}

void ControlsTest::Release(int32_t x, int32_t y, int32_t button) {
    ASSERT_TRUE(wintest::ReleaseButton(x, y, button));
}

void ControlsTest::Click(int32_t x, int32_t y) {
    // A failed ASSERT leaves just this helper; the calling test runs on, marked as failed.
    ASSERT_TRUE(wintest::ClickAt(x, y));
}

void ControlsTest::KeyPress(uint32_t virtualKey, uint32_t character, uint32_t modifiers) {
    ASSERT_TRUE(wintest::PressKey(virtualKey, character, modifiers));
}

void ControlsTest::Type(const char* text) {
    // The cast keeps characters above 127 positive; a signed char would turn into a huge uint32_t.
    for (const char* c = text; *c != '\0'; ++c) KeyPress(0, static_cast<unsigned char>(*c));
}

RGBColor ControlsTest::ScreenPixel(int32_t x, int32_t y) const {
    return wintest::ScreenPixel(x, y);
}

int32_t ControlsTest::CountPixels(const RECTL& area, RGBColor color) const {
    return wintest::CountPixels(area, color);
}

}  // namespace controlstest
