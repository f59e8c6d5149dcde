// The sdl backend under a virtual X server of its own: the window shows the desktop
// surface the right way up, and a click in it reaches the input sink at the desktop position.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/display/display.h"
#include "png_reader.h"
#include "tests/support/run_command.h"

namespace platform {
namespace {

constexpr int32_t kWidth = 320;
constexpr int32_t kHeight = 200;
constexpr uint32_t kRed = 0xC02020, kBlue = 0x2040C0, kGreen = 0x20C040;

std::mutex g_eventsLock;
std::vector<display::InputEvent> g_events;

void Record(const display::InputEvent& event) {
    std::lock_guard<std::mutex> hold(g_eventsLock);
    g_events.push_back(event);
}

// Left half red, right half blue, a green square near the lower-left corner (y upward).
uint32_t Expected(int32_t x, int32_t y) {
    if (x >= 10 && x < 40 && y >= 10 && y < 40) return kGreen;
    return x < kWidth / 2 ? kRed : kBlue;
}

void PaintPattern() {
    std::lock_guard<std::mutex> hold(display::DesktopLock());
    Surface& s = display::DesktopSurface();
    for (int32_t y = 0; y < s.height; ++y)
        for (int32_t x = 0; x < s.width; ++x) {
            uint8_t* p = s.bits + static_cast<size_t>(y) * s.stride + x * 3;
            const uint32_t c = Expected(x, y);
            p[0] = c & 0xFF;
            p[1] = (c >> 8) & 0xFF;
            p[2] = (c >> 16) & 0xFF;
        }
}

bool ScreenshotMatches(const std::string& path) {
    if (std::system(("xwd -silent -name Tintora | gm convert xwd:- png:" + path + " 2>/dev/null").c_str()) !=
        0)
        return false;
    testing_png::Pixels shot;
    if (!testing_png::ReadPng(path.c_str(), &shot) || shot.width != kWidth || shot.height != kHeight)
        return false;
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x)
            if (shot.At(x, y) != Expected(x, y)) return false;
    return true;
}

class SdlDisplayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display";
        ASSERT_TRUE(display::OpenDisplay("sdl", kWidth, kHeight));
        display::SetInputSink(Record);
    }
    void TearDown() override {
        display::SetInputSink(nullptr);
        display::CloseDisplay();
    }
};

TEST_F(SdlDisplayTest, WindowShowsTheDesktopAndTakesAClick) {
    EXPECT_STREQ(display::QueryDisplayKind(), "sdl");
    PaintPattern();
    display::MarkScreenChanged(RECTL{0, 0, kWidth, kHeight});

    const std::string shot = ::testing::TempDir() + "sdl_screen.png";
    bool matches = false;
    for (int attempt = 0; attempt < 50 && !matches; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        matches = ScreenshotMatches(shot);
    }
    EXPECT_TRUE(matches) << "the window does not show the desktop surface";

    const std::string window = testsupport::RunCommand("xdotool search --name Tintora | head -n 1");
    ASSERT_FALSE(window.empty());
    // 25 pels from the left, 175 from the top: desktop y (upward) 200 - 1 - 175 = 24.
    ASSERT_EQ(std::system(("xdotool mousemove --window " + window + " 25 175 click 1").c_str()), 0);

    bool clicked = false;
    for (int attempt = 0; attempt < 50 && !clicked; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::lock_guard<std::mutex> hold(g_eventsLock);
        for (const display::InputEvent& e : g_events)
            if (e.kind == display::InputKind::ButtonUp) clicked = true;
    }
    ASSERT_TRUE(clicked) << "no click arrived";
    std::lock_guard<std::mutex> hold(g_eventsLock);
    const display::InputEvent* down = nullptr;
    for (const display::InputEvent& e : g_events)
        if (e.kind == display::InputKind::ButtonDown) down = &e;
    ASSERT_NE(down, nullptr);
    EXPECT_EQ(down->button, 1);
    EXPECT_EQ(down->x, 25);
    EXPECT_EQ(down->y, 24);
}

}  // namespace
}  // namespace platform
