/*
 * Runs the display layer on its headless backend: tests open a screen, write pels straight into
 * the desktop surface and check them there or in a saved PNG. Surface rows run upward from y = 0
 * at the bottom, and pels are touched only under the desktop lock. On a palette screen a changed
 * area must also be marked, since that is when its colours are mapped. The open display and the
 * input sink are shared by the whole process, so they are put back after each test.
 */
#include "platform/display/display.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/gpi/gpi.h"
#include "tests/platform/display/png_reader.h"

namespace display = platform::display;
using platform::RECTL;

namespace {

class DisplayTest : public ::testing::Test {
  protected:
    // Runs also after tests that closed the display themselves or never opened one. A display left
    // open would make the next test's OpenDisplay fail as a second open.
    void TearDown() override {
        display::CloseDisplay();
        display::SetInputSink(nullptr);
    }
    // Takes the desktop lock itself, so the caller must not hold it: a std::mutex cannot be locked
    // twice by one thread.
    static void PutPixel(int32_t x, int32_t y, platform::RGBColor color) {
        std::lock_guard<std::mutex> hold(display::DesktopLock());
        platform::Surface& s = display::DesktopSurface();
        // Three bytes a pel, blue first. On a 20-pel-wide screen the stride is 60, so pel (19, 9)
        // starts at 9 * 60 + 57 = 597.
        uint8_t* p = s.bits + static_cast<size_t>(y) * s.stride + x * 3;
        p[0] = color & 0xFF;
        p[1] = (color >> 8) & 0xFF;
        p[2] = (color >> 16) & 0xFF;
    }
    // The process id keeps test runs going on at the same time from writing to one file.
    static std::string TempPath(const char* name) {
        return testing::TempDir() + name + std::to_string(getpid()) + ".png";
    }
};

TEST_F(DisplayTest, OpenRefusesUnknownKindsBadSizesAndSecondOpen) {
    EXPECT_FALSE(display::OpenDisplay("nonsense", 64, 48));
    EXPECT_FALSE(display::OpenDisplay("headless", 0, 48));
    EXPECT_FALSE(display::OpenDisplay("headless", 64, -1));
    // Without a display server the automatic choice fails, whatever backends are built in.
    unsetenv("DISPLAY");
    // Both variables stay unset for the rest of the process, not just for this test.
    unsetenv("WAYLAND_DISPLAY");
    EXPECT_FALSE(display::OpenDisplay(nullptr, 64, 48));
    EXPECT_FALSE(display::IsDisplayOpen());
    EXPECT_STREQ(display::QueryDisplayKind(), "");
    ASSERT_TRUE(display::OpenDisplay("headless", 64, 48));
    EXPECT_FALSE(display::OpenDisplay("headless", 32, 32));
    EXPECT_STREQ(display::QueryDisplayKind(), "headless");
}

// On the 8-bit palette screen every change shown goes through the system palette: the default one
// until a palette is realised, then that palette's colours beside the 20 static ones.
TEST_F(DisplayTest, PaletteScreenShowsColoursThroughTheRealisedPalette) {
    EXPECT_FALSE(display::OpenDisplay("headless", 16, 8, 16));
    ASSERT_TRUE(display::OpenDisplay("headless", 16, 8, display::kPaletteDepth));
    EXPECT_TRUE(platform::IsPaletteDevice());
    // Writes one pel, marks just that pel and reads back what the surface then holds. The lock is
    // free during MarkScreenChanged, as PutPixel has released it by then, and is taken again for
    // the reading. Row 2, byte 9 is pel (3, 2).
    const auto shown = [](platform::RGBColor color) {
        PutPixel(3, 2, color);
        display::MarkScreenChanged(RECTL{3, 2, 4, 3});
        std::lock_guard<std::mutex> hold(display::DesktopLock());
        const uint8_t* p = display::DesktopSurface().bits + 2 * display::DesktopSurface().stride + 9;
        return static_cast<platform::RGBColor>(p[2] << 16 | p[1] << 8 | p[0]);
    };
    // Each channel goes to its nearest step: 0x12 to 0x00, 0x34 to 0x33, 0x56 to 0x66.
    EXPECT_EQ(shown(0x123456), 0x003366u);  // the nearest of the default palette's colour cube
    EXPECT_EQ(shown(0xFFFFFF), 0xFFFFFFu);  // a static colour

    const platform::HDC dc = platform::OpenMemoryDC("*", "Display");
    const platform::SIZEL page{0, 0};
    const platform::HPS ps = platform::CreatePS(dc, &page, platform::PU_PELS | platform::GPIA_ASSOC);
    int32_t caps[platform::CAPS_COUNT];
    ASSERT_TRUE(platform::QueryDeviceCaps(dc, 0, platform::CAPS_COUNT, caps));
    EXPECT_NE(caps[platform::CAPS_ADDITIONAL_GRAPHICS] & platform::CAPS_PALETTE_MANAGER, 0);
    // 236 entries and the 20 static colours make up the 256 of an 8-bit screen.
    std::vector<platform::RGBColor> colors(236, 0x123456);
    colors[1] = 0x804020;
    const platform::HPAL palette = platform::CreatePalette(236, colors.data());
    platform::SelectPalette(ps, palette);
    uint32_t changed = 0;
    EXPECT_EQ(platform::RealizePalette(0, ps, &changed), 0);
    EXPECT_EQ(changed, 236u);
    EXPECT_EQ(shown(0x123456), 0x123456u);
    // One off in each channel from entry 1, so the nearest entry is shown and not the colour
    // written.
    EXPECT_EQ(shown(0x7F4121), 0x804020u);
    EXPECT_EQ(platform::RealizePalette(0, ps, &changed), 0);
    EXPECT_EQ(changed, 0u);                                  // realised already
    EXPECT_EQ(platform::RealizePalette(0, 0, &changed), 0);  // no palette: the default stands again
    EXPECT_EQ(changed, 236u);
    EXPECT_EQ(shown(0x123456), 0x003366u);
    // The palette is taken out of the presentation space before it is deleted, and the space goes
    // before the device context it is associated with.
    platform::SelectPalette(ps, 0);
    platform::DeletePalette(palette);
    platform::DestroyPS(ps);
    platform::CloseDC(dc);

    display::CloseDisplay();
    EXPECT_FALSE(platform::IsPaletteDevice());
    ASSERT_TRUE(display::OpenDisplay("headless", 16, 8));
    EXPECT_EQ(shown(0x123456), 0x123456u);  // true colour shows every colour as it is
}

TEST_F(DisplayTest, SurfaceIsBottomUp24BitFilledWithDesktopColour) {
    ASSERT_TRUE(display::OpenDisplay("headless", 33, 10));
    platform::Surface& s = display::DesktopSurface();
    EXPECT_EQ(s.width, 33);
    EXPECT_EQ(s.height, 10);
    EXPECT_EQ(s.stride, 100);  // 99 bytes padded to a multiple of 4
    EXPECT_EQ(s.format, platform::PixelFormat::Bgr24);
    // The top right pel: row 9 is the highest because rows run upward, and column 32 is the last
    // of 33.
    const uint8_t* last = s.bits + 9 * s.stride + 32 * 3;
    EXPECT_EQ(last[0], display::kDesktopColor & 0xFF);
    EXPECT_EQ(last[1], (display::kDesktopColor >> 8) & 0xFF);
    // Not masked, so this also fails if the constant has bits above the 24 of the colour.
    EXPECT_EQ(last[2], display::kDesktopColor >> 16);
    display::CloseDisplay();
    EXPECT_EQ(display::DesktopSurface().bits, nullptr);
    EXPECT_EQ(display::DesktopSurface().width, 0);
}

TEST_F(DisplayTest, SavedPngShowsPixelsTheRightWayUp) {
    ASSERT_TRUE(display::OpenDisplay("headless", 20, 10));
    PutPixel(0, 0, 0x112233);   // lower left
    PutPixel(19, 9, 0xA0B0C0);  // upper right
    std::string path = TempPath("screen");
    ASSERT_TRUE(display::SaveScreenPng(path.c_str()));
    testing_png::Pixels png;
    ASSERT_TRUE(testing_png::ReadPng(path.c_str(), &png));
    EXPECT_EQ(png.width, 20);
    EXPECT_EQ(png.height, 10);
    // The reader puts the bottom row first, so PNG and desktop coordinates agree. Two opposite
    // corners with different colours catch an image that is upside down or mirrored.
    EXPECT_EQ(png.At(0, 0), 0x112233u);
    EXPECT_EQ(png.At(19, 9), 0xA0B0C0u);
    EXPECT_EQ(png.At(5, 5), display::kDesktopColor);
    std::remove(path.c_str());
}

TEST_F(DisplayTest, SavedAreaIsClippedToTheScreen) {
    ASSERT_TRUE(display::OpenDisplay("headless", 20, 10));
    PutPixel(15, 5, 0x00FF00);
    std::string path = TempPath("area");
    // Columns 15 to 19 and rows 5 to 9 are what the 20 x 10 screen has of this area, hence 5 x 5.
    // The marked pel becomes the lower left one.
    RECTL area{15, 5, 40, 40};
    ASSERT_TRUE(display::SaveScreenPng(path.c_str(), &area));
    testing_png::Pixels png;
    ASSERT_TRUE(testing_png::ReadPng(path.c_str(), &png));
    EXPECT_EQ(png.width, 5);
    EXPECT_EQ(png.height, 5);
    EXPECT_EQ(png.At(0, 0), 0x00FF00u);
    std::remove(path.c_str());
    // Nothing of this area is on the screen, and the save fails instead of writing an empty
    // picture.
    RECTL outside{30, 30, 40, 40};
    EXPECT_FALSE(display::SaveScreenPng(path.c_str(), &outside));
    EXPECT_FALSE(display::SaveScreenPng("/nonexistent-folder/x.png"));
}

TEST_F(DisplayTest, SaveFailsWithoutDisplay) {
    std::string path = TempPath("none");
    EXPECT_FALSE(display::SaveScreenPng(path.c_str()));
}

std::vector<display::InputEvent>* g_seen = nullptr;
// Takes no lock, so the test relies on InjectInput calling the sink for one event at a time, even
// from two threads.
void Record(const display::InputEvent& e) {
    g_seen->push_back(e);
}

TEST_F(DisplayTest, InjectedInputReachesTheSinkInOrderFromSeveralThreads) {
    std::vector<display::InputEvent> seen;
    g_seen = &seen;
    // Were this event kept for a later sink, the count below would be 1001.
    display::InjectInput(display::InputEvent{});  // no sink: dropped
    display::SetInputSink(Record);
    auto inject = [](int32_t base) {
        for (int32_t i = 0; i < 500; ++i) {
            display::InputEvent e;
            e.x = base + i;
            display::InjectInput(e);
        }
    };
    // The bases give x from 0 to 499 and from 10000 to 10499, so each event tells which thread
    // sent it.
    std::thread a(inject, 0), b(inject, 10000);
    a.join();
    b.join();
    ASSERT_EQ(seen.size(), 1000u);
    // Each starts one below its thread's first value. The threads may interleave in any way, but
    // within one thread no event may be lost, doubled or overtaken.
    int32_t lastA = -1, lastB = 9999;
    for (const auto& e : seen) {
        int32_t& last = e.x < 10000 ? lastA : lastB;
        EXPECT_EQ(e.x, last + 1);
        last = e.x;
    }
    g_seen = nullptr;
}

TEST_F(DisplayTest, PointerShapeIsRecorded) {
    ASSERT_TRUE(display::OpenDisplay("headless", 20, 10));
    display::PointerImage image;
    image.width = 2;
    image.height = 1;
    image.hotX = 1;
    // One value per pel, width * height = 2: an opaque black one and a fully transparent white
    // one.
    image.argb = {0xFF000000, 0x00FFFFFF};
    display::SetScreenPointer(image);
    display::PointerImage back = display::QueryScreenPointer();
    EXPECT_EQ(back.width, 2);
    EXPECT_EQ(back.hotX, 1);
    EXPECT_EQ(back.argb, image.argb);
}

}  // namespace
