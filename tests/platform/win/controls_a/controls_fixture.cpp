/*
 * Runs the controls on a UI thread while the test thread injects input and reads results. Messages
 * to the owner land in the shared journal, from which the notice and id helpers pick theirs by
 * window and message. Reads are only reliable once the input has been handled, which is what the
 * idle wait is for.
 */
#include "tests/platform/win/controls_a/controls_fixture.h"

#include <string>

#include "tests/platform/win/input_driver.h"
#include "tests/platform/win/screen_pixels.h"

namespace controls_test {

void ControlsTest::SetUp() {
    TheJournal().Clear();
    ASSERT_TRUE(display::OpenDisplay("headless", kWidth, kHeight));
    InitializeAnchorBlock();
    owner = wintest::MakeRecorder(ui, HWND_DESKTOP, 0, 0, kWidth, kHeight);
    // Lets the owner's creation messages arrive before they are cleared from the journal.
    Idle();
    TheJournal().Clear();
}

void ControlsTest::TearDown() {
    SetCapture(0);
    // The UI thread stops before the display its windows draw on is closed.
    ui.Stop();
    display::CloseDisplay();
}

HWND ControlsTest::Make(const char* cls, const char* text, uint32_t style, int32_t x, int32_t y, int32_t cx,
                        int32_t cy, uint16_t id) {
    HWND hwnd = 0;
    // A window belongs to the thread that creates it, so creation has to run on the UI thread.
    ui.Run([&] {
        hwnd = CreateWindow(owner, cls, text, style | WS_VISIBLE, x, y, cx, cy, owner, HWND_TOP, id, nullptr);
    });
    Idle();
    return hwnd;
}

void ControlsTest::Idle() {
    // A failed ASSERT returns from this helper only; the calling test carries on, marked as
    // failed.
    ASSERT_TRUE(WaitUntilIdle(3000));
}

void ControlsTest::Press(int32_t x, int32_t y) {
    ASSERT_TRUE(wintest::PressButton(x, y));
}
void ControlsTest::MoveTo(int32_t x, int32_t y) {
    ASSERT_TRUE(wintest::MovePointer(x, y));
}
void ControlsTest::Release(int32_t x, int32_t y) {
    // Moves first, so the button goes up at the given position and not where it was pressed.
    ASSERT_TRUE(wintest::MovePointer(x, y));
    ASSERT_TRUE(wintest::ReleaseButton(x, y));
}
void ControlsTest::Click(int32_t x, int32_t y) {
    Press(x, y);
    Release(x, y);
}
void ControlsTest::DoubleClick(int32_t x, int32_t y) {
    Click(x, y);
    Click(x, y);
}

void ControlsTest::Key(uint32_t virtualKey, uint32_t character, uint32_t modifiers) {
    ASSERT_TRUE(wintest::PressKey(virtualKey, character, modifiers));
}

void ControlsTest::Type(const char* text) {
    // The cast keeps characters above 127 from turning into huge values through sign extension.
    for (const char* p = text; *p != '\0'; ++p) Key(0, static_cast<unsigned char>(*p));
}

std::vector<Notice> ControlsTest::Notices() const {
    std::vector<Notice> out;
    for (const auto& r : TheJournal().Of(owner, WM_CONTROL))
        out.emplace_back(LowWord(r.mp1), HighWord(r.mp1));
    return out;
}

std::vector<uint16_t> ControlsTest::MessagesIds(uint32_t msg) const {
    std::vector<uint16_t> out;
    for (const auto& r : TheJournal().Of(owner, msg)) out.push_back(LowWord(r.mp1));
    return out;
}

RGBColor ControlsTest::Pixel(int32_t x, int32_t y) {
    return wintest::ScreenPixel(x, y);
}

int32_t ControlsTest::CountPixels(const RECTL& rect, RGBColor color) {
    return wintest::CountPixels(rect, color);
}

std::string ControlsTest::Text(HWND hwnd) {
    char buffer[512];
    const int32_t n = QueryWindowText(hwnd, sizeof buffer, buffer);
    return std::string(buffer, static_cast<size_t>(n));
}

}  // namespace controls_test
