// Two top-level windows on two threads paint their own colours; a third thread posts both a
// new pair of colours; the saved screen shows exactly the expected pixels.
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/display/display.h"
#include "tests/platform/display/png_reader.h"
#include "tests/platform/win/ui_thread.h"

namespace wintest {
namespace {

constexpr uint32_t kRecolour = WM_USER + 20;  // mp1 left colour, mp2 right colour

// Window words: 0 the left colour, 4 the right colour.
MRESULT PaneProc(HWND hwnd, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case kRecolour:
            // Posted messages are handled on the pane's own thread, so the words are not written
            // while that thread is painting from them.
            SetWindowULong(hwnd, 0, static_cast<uint32_t>(mp1));
            SetWindowULong(hwnd, 4, static_cast<uint32_t>(mp2));
            // Comes after both words are stored, so the repaint it asks for finds the complete new
            // pair.
            InvalidateRect(hwnd, nullptr, false);
            return 0;
        case WM_PAINT: {
            RECTL whole;
            QueryWindowRect(hwnd, &whole);
            HPS ps = BeginPaint(hwnd, nullptr);
            // Switches the presentation space to RGB, so the window words can be passed to
            // FillRect as colour values and not as table indices.
            CreateLogColorTable(ps, 0, LCOLF_RGB, 0, 0, nullptr);
            // Both halves share the column xRight / 2, and the right edge is exclusive: a pane 80
            // wide fills columns 0 to 39 on the left and 40 to 79 on the right.
            RECTL left{0, 0, whole.xRight / 2, whole.yTop},
                right{whole.xRight / 2, 0, whole.xRight, whole.yTop};
            FillRect(ps, &left, static_cast<int32_t>(QueryWindowULong(hwnd, 0)));
            FillRect(ps, &right, static_cast<int32_t>(QueryWindowULong(hwnd, 4)));
            EndPaint(ps);
            return 0;
        }
        default:
            return DefaultWindowProc(hwnd, msg, mp1, mp2);
    }
}

// The test's own model of a window, from which the expected picture is computed without asking the
// window.
struct Pane {
    RECTL box;  // on the desktop
    RGBColor left, right;
    // Takes a desktop column and splits where PaneProc does: for a box from 10 to 90 that is
    // column 50, the same as 10 plus half the width of 80.
    RGBColor At(int32_t x) const { return x < (box.xLeft + box.xRight) / 2 ? left : right; }
    // The right and top edges are outside, so a box from 10 to 90 holds column 89 but not 90.
    bool Holds(int32_t x, int32_t y) const {
        return x >= box.xLeft && x < box.xRight && y >= box.yBottom && y < box.yTop;
    }
};

HWND MakePane(UiThread& on, const Pane& pane) {
    HWND hwnd = 0;
    on.Run([&] {
        hwnd = CreateWindow(HWND_DESKTOP, "DemoPane", "", 0, pane.box.xLeft, pane.box.yBottom,
                            pane.box.xRight - pane.box.xLeft, pane.box.yTop - pane.box.yBottom, 0, HWND_TOP,
                            0, nullptr);
        // The words are set before the window is shown, so the first paint already has its
        // colours.
        SetWindowULong(hwnd, 0, pane.left);
        SetWindowULong(hwnd, 4, pane.right);
        ShowWindow(hwnd, true);
    });
    return hwnd;
}

// The screen as it should be: `top` over `bottom` over the desktop.
RGBColor Expected(const Pane& bottom, const Pane& top, int32_t x, int32_t y) {
    // The upper pane is asked first, so it wins wherever the two overlap.
    if (top.Holds(x, y)) return top.At(x);
    if (bottom.Holds(x, y)) return bottom.At(x);
    return display::kDesktopColor;
}

int CountWrongPixels(const char* path, const Pane& bottom, const Pane& top) {
    testing_png::Pixels png;
    // A picture that cannot be read or has the wrong size gives -1, which no count of pixels can
    // equal.
    if (!testing_png::ReadPng(path, &png) || png.width != 160 || png.height != 120) return -1;
    int wrong = 0;
    for (int32_t y = 0; y < png.height; ++y) {
        for (int32_t x = 0; x < png.width; ++x) wrong += png.At(x, y) != Expected(bottom, top, x, y);
    }
    return wrong;
}

TEST(WindowDemo, TwoThreadsPaintTheirWindowsAndAThirdRecoloursBoth) {
    ASSERT_TRUE(display::OpenDisplay("headless", 160, 120));
    // The 8 bytes of window words hold the two 4-byte colours at offsets 0 and 4.
    ASSERT_TRUE(RegisterClass("DemoPane", PaneProc, CS_SYNCPAINT, 8));
    // The boxes overlap in columns 60 to 89 and rows 40 to 69, so the picture also checks
    // clipping.
    Pane first{{10, 10, 90, 70}, 0xC00000, 0x00C000};
    Pane second{{60, 40, 150, 110}, 0x0000C0, 0xC0C000};
    std::string path = testing::TempDir() + "demo" + std::to_string(getpid()) + ".png";
    {
        // The UI threads go out of scope with this block, before the display they paint on is
        // closed.
        UiThread one, two;
        HWND a = MakePane(one, first);
        // Made second and with HWND_TOP, so it lies over the first pane, as the calls of
        // CountWrongPixels assume.
        HWND b = MakePane(two, second);
        // The panes paint on their own threads, so the screen is complete only when those have
        // nothing left to do.
        ASSERT_TRUE(WaitUntilIdle(3000));
        ASSERT_TRUE(display::SaveScreenPng(path.c_str()));
        EXPECT_EQ(CountWrongPixels(path.c_str(), first, second), 0);

        // The model changes first and the messages take their colours from it, so both describe
        // the same picture.
        first.left = 0x102030, first.right = 0xF0E0D0;
        second.left = 0x808080, second.right = 0x00FFFF;
        std::thread poster([&] {
            ASSERT_TRUE(PostMessage(a, kRecolour, first.left, first.right));
            ASSERT_TRUE(PostMessage(b, kRecolour, second.left, second.right));
        });
        // Both messages must be in their queues before the wait, or it could end while there is
        // nothing to do yet.
        poster.join();
        ASSERT_TRUE(WaitUntilIdle(3000));
        ASSERT_TRUE(display::SaveScreenPng(path.c_str()));
        EXPECT_EQ(CountWrongPixels(path.c_str(), first, second), 0);
    }
    std::remove(path.c_str());
    display::CloseDisplay();
}

}  // namespace
}  // namespace wintest
