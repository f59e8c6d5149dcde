// The sdl backend under a virtual X server of its own: the window shows the desktop
// surface the right way up, a click in it reaches the input sink at the desktop position, a
// resized window resizes the desktop pel for pel, and closing the window is reported.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/display/display.h"
#include "png_reader.h"
#include "tests/support/run_command.h"
#include "x11_client.h"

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
uint32_t Expected(int32_t x, int32_t y, int32_t width) {
    if (x >= 10 && x < 40 && y >= 10 && y < 40) return kGreen;
    return x < width / 2 ? kRed : kBlue;
}

void PaintPattern() {
    {
        std::lock_guard<std::mutex> hold(display::DesktopLock());
        Surface& s = display::DesktopSurface();
        for (int32_t y = 0; y < s.height; ++y)
            for (int32_t x = 0; x < s.width; ++x) {
                uint8_t* p = s.bits + static_cast<size_t>(y) * s.stride + x * 3;
                const uint32_t c = Expected(x, y, s.width);
                p[0] = c & 0xFF;
                p[1] = (c >> 8) & 0xFF;
                p[2] = (c >> 16) & 0xFF;
            }
    }
    const SIZEL size = display::QueryScreenSize();
    display::MarkScreenChanged(RECTL{0, 0, size.cx, size.cy});
}

// The window's pixels are the pattern of a desktop of width x height, pel for pel.
bool ScreenshotMatches(const std::string& path, int32_t width, int32_t height) {
    if (std::system(("xwd -silent -name Tintora | gm convert xwd:- png:" + path + " 2>/dev/null").c_str()) !=
        0)
        return false;
    testing_png::Pixels shot;
    if (!testing_png::ReadPng(path.c_str(), &shot) || shot.width != width || shot.height != height)
        return false;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            if (shot.At(x, y) != Expected(x, y, width)) return false;
    return true;
}

// Waits until the window shows the pattern, taking a screenshot every 100 ms for 5 s at most.
bool WindowShowsPattern(int32_t width, int32_t height) {
    const std::string shot = ::testing::TempDir() + "sdl_screen.png";
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (ScreenshotMatches(shot, width, height)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

// Waits (5 s at most) for an event the sink received; false when none came.
bool WaitForEvent(const std::function<bool(const display::InputEvent&)>& wanted,
                  display::InputEvent* found = nullptr) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        {
            std::lock_guard<std::mutex> hold(g_eventsLock);
            for (const display::InputEvent& e : g_events) {
                if (!wanted(e)) continue;
                if (found != nullptr) *found = e;
                return true;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

std::string TintoraWindow() {
    return testsupport::RunCommand("xdotool search --name Tintora | head -n 1");
}

// Clicks the window at (x, y) from its top-left corner; the press as the sink got it.
display::InputEvent ClickWindow(const std::string& window, int32_t x, int32_t y) {
    {
        std::lock_guard<std::mutex> hold(g_eventsLock);
        g_events.clear();
    }
    display::InputEvent down;
    const std::string command = "xdotool mousemove --window " + window + " " + std::to_string(x) + " " +
                                std::to_string(y) + " click 1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    EXPECT_TRUE(WaitForEvent([](const display::InputEvent& e) {
        return e.kind == display::InputKind::ButtonUp;
    })) << "no click arrived";
    WaitForEvent([](const display::InputEvent& e) { return e.kind == display::InputKind::ButtonDown; },
                 &down);
    return down;
}

class SdlDisplayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display";
        {
            std::lock_guard<std::mutex> hold(g_eventsLock);
            g_events.clear();
        }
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
    EXPECT_TRUE(WindowShowsPattern(kWidth, kHeight)) << "the window does not show the desktop surface";

    const std::string window = TintoraWindow();
    ASSERT_FALSE(window.empty());
    // 25 pels from the left, 175 from the top: desktop y (upward) 200 - 1 - 175 = 24.
    const display::InputEvent down = ClickWindow(window, 25, 175);
    EXPECT_EQ(down.button, 1);
    EXPECT_EQ(down.x, 25);
    EXPECT_EQ(down.y, 24);
}

TEST_F(SdlDisplayTest, AResizedWindowResizesTheDesktopPelForPel) {
    const std::string window = TintoraWindow();
    ASSERT_FALSE(window.empty());
    constexpr int32_t kNewWidth = 420, kNewHeight = 260;
    ASSERT_EQ(std::system(("xdotool windowsize " + window + " 420 260").c_str()), 0);
    display::InputEvent resized;
    ASSERT_TRUE(WaitForEvent(
        [](const display::InputEvent& e) { return e.kind == display::InputKind::ScreenSize; }, &resized))
        << "the desktop did not follow the window";
    EXPECT_EQ(resized.x, kNewWidth);
    EXPECT_EQ(resized.y, kNewHeight);
    EXPECT_EQ(display::QueryScreenSize().cx, kNewWidth);
    EXPECT_EQ(display::QueryScreenSize().cy, kNewHeight);

    PaintPattern();
    EXPECT_TRUE(WindowShowsPattern(kNewWidth, kNewHeight)) << "the window does not show the desktop unscaled";
    // 300 pels from the left, 235 from the top: desktop y (upward) 260 - 1 - 235 = 24.
    const display::InputEvent down = ClickWindow(window, 300, 235);
    EXPECT_EQ(down.x, 300);
    EXPECT_EQ(down.y, 24);
}

TEST_F(SdlDisplayTest, ClosingTheWindowIsReportedAsAClose) {
    const std::string window = TintoraWindow();
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(testing_x11::AskWindowToClose(std::stoull(window)));
    EXPECT_TRUE(
        WaitForEvent([](const display::InputEvent& e) { return e.kind == display::InputKind::Close; }));
    EXPECT_TRUE(display::IsDisplayOpen()) << "the program decides whether it closes";
}

}  // namespace
}  // namespace platform
