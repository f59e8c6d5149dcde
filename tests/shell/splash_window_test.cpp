// The splash window on the headless display: the picture from the file's rows, bottom row first;
// the start-up check of the file's size; closing by click, and the credits first with Shift.
#include "shell/splash_window.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/display/display.h"
#include "platform/win/win.h"
#include "resources/dialog_ids.h"
#include "shell/program_profiles.h"
#include "tests/platform/win/top_windows.h"
#include "tests/platform/win/ui_thread.h"

namespace {

using namespace platform;
namespace fs = std::filesystem;

// Larger than the picture in both directions, so that its centred place differs from the corner.
constexpr int32_t kScreenWidth = 800, kScreenHeight = 600;

// The test picture: blue from the column, green from the row, red from both.
uint8_t Blue(int32_t column) {
    // The cast wraps at 256: column 300 gives 44.
    return static_cast<uint8_t>(column);
}
uint8_t Green(int32_t row) {
    // The picture has 248 rows, so each row has a green of its own and a picture drawn upside down
    // shows.
    return static_cast<uint8_t>(row);
}
uint8_t Red(int32_t row, int32_t column) {
    // Wraps as well: row 247 and column 449 add up to 696, which gives 184.
    return static_cast<uint8_t>(row + column);
}

// Every test has its own program folder, headless display and UI thread. The files are written
// with a known picture, and the desktop's pixels are then compared with the same three colour
// functions.
class SplashWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/tn-splash-XXXXXX";
        // mkdtemp creates the folder and writes its real name over the X characters, so the
        // pattern must be an array that can be changed.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        shell::SetProgramDirectory(folder_);
        ASSERT_TRUE(display::OpenDisplay("headless", kScreenWidth, kScreenHeight));
        // Started last, once there is a display for its windows; teardown ends the thread before
        // it closes the display.
        ui_ = std::make_unique<wintest::UiThread>();
    }
    void TearDown() override {
        ui_.reset();
        display::CloseDisplay();
        fs::remove_all(folder_);
    }

    // A splash file of the size with `rows` rows of the test picture.
    void WriteFile(int32_t width, int32_t height, int32_t rows) const {
        // The file is a header of two 32-bit numbers, width and height, followed by the rows.
        // Pixels are blue, green, red, and the rows are not padded: 450 pixels take 1350 bytes.
        // With fewer rows than the height says, the file is cut short.
        std::ofstream file(folder_ + "/tnipeng.dll", std::ios::binary);
        const int32_t header[2] = {width, height};
        file.write(reinterpret_cast<const char*>(header), sizeof(header));
        for (int32_t i = 0; i < rows; ++i) {
            for (int32_t j = 0; j < width; ++j) {
                const char pixel[3] = {static_cast<char>(Blue(j)), static_cast<char>(Green(i)),
                                       static_cast<char>(Red(i, j))};
                file.write(pixel, 3);
            }
        }
    }

    HWND Show() {
        HWND client = 0;
        int32_t result = 0;
        // The splash is created on the UI thread, which then owns it. Waiting for idle lets the
        // painting finish before a test looks at the pixels.
        ui_->Run([&] { result = shell::ShowSplashWindow(&client); });
        EXPECT_EQ(result, 0);
        WaitUntilIdle(5000);
        return client;
    }

    // The window's rectangle in desktop coordinates. The window reports it relative to itself, so
    // both corners are mapped; y counts upwards from the bottom.
    static RECTL DesktopRect(HWND window) {
        RECTL r{};
        QueryWindowRect(window, &r);
        POINTL corners[2] = {{r.xLeft, r.yBottom}, {r.xRight, r.yTop}};
        MapWindowPoints(window, HWND_DESKTOP, corners, 2);
        return RECTL{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    }

    // Pixels of the client that differ from the test picture (or from black, for a picture
    // that cannot be drawn).
    static int CountWrongPixels(HWND client, bool black) {
        const RECTL r = DesktopRect(client);
        // Held during the whole count, so that nothing is drawn while the pixels are read.
        std::lock_guard<std::mutex> hold(display::DesktopLock());
        const Surface& s = display::DesktopSurface();
        int wrong = 0;
        for (int32_t y = r.yBottom; y < r.yTop; ++y) {
            for (int32_t x = r.xLeft; x < r.xRight; ++x) {
                // The desktop's y is used directly as the row number, since the surface begins
                // with its bottom row. A pixel is 3 bytes, and the stride covers any padding of
                // the row.
                const uint8_t* p = s.bits + static_cast<size_t>(y) * s.stride + static_cast<size_t>(x) * 3;
                // Back to the row and column of the picture, both counted from its lower left
                // corner.
                const int32_t i = y - r.yBottom, j = x - r.xLeft;
                const bool right = black ? (p[0] | p[1] | p[2]) == 0
                                         : p[0] == Blue(j) && p[1] == Green(i) && p[2] == Red(i, j);
                wrong += right ? 0 : 1;
            }
        }
        return wrong;
    }

    // Sends a single event; key events have no use for the position, so those callers pass zeros.
    static void Inject(display::InputKind kind, int32_t x, int32_t y, uint32_t virtualKey = 0,
                       uint32_t modifiers = 0) {
        display::InputEvent e;
        e.kind = kind;
        e.x = x;
        e.y = y;
        e.button = 1;
        e.virtualKey = virtualKey;
        e.modifiers = modifiers;
        display::InjectInput(e);
    }
    // Presses and releases button 1 at the same point, then waits until the windows have dealt
    // with both.
    static void ClickAt(int32_t x, int32_t y) {
        display::InputEvent e;
        e.x = x;
        e.y = y;
        e.button = 1;
        for (display::InputKind kind : {display::InputKind::ButtonDown, display::InputKind::ButtonUp}) {
            e.kind = kind;
            display::InjectInput(e);
        }
        WaitUntilIdle(5000);
    }

    std::string folder_;
    std::unique_ptr<wintest::UiThread> ui_;
};

TEST_F(SplashWindowTest, CheckAcceptsOnly450By248AndAShortFileStillPasses) {
    // Nothing has been written to the folder yet, so the file is missing.
    EXPECT_EQ(shell::CheckSplashFile(), shell::kSplashMissing);
    struct Case {
        int32_t width, height, rows, expected;
    };
    // One row less, one column more and the two sides swapped are all refused with -19. The last
    // case has the right header but only 3 of its 248 rows and still passes, because the check
    // goes by the size in the header.
    for (const Case& c : {Case{450, 248, 248, 0}, Case{450, 247, 247, -19}, Case{451, 248, 248, -19},
                          Case{248, 450, 450, -19}, Case{450, 248, 3, 0}}) {
        WriteFile(c.width, c.height, c.rows);
        EXPECT_EQ(shell::CheckSplashFile(), c.expected)
            << c.width << " x " << c.height << ", rows " << c.rows;
    }
    // Three bytes of the eight that the header needs.
    std::ofstream(folder_ + "/tnipeng.dll", std::ios::trunc) << "abc";
    EXPECT_EQ(shell::CheckSplashFile(), shell::kSplashDamaged) << "a header cut short";
}

TEST_F(SplashWindowTest, ShowsThePictureCentredWithTheCaptureAndTheFocus) {
    WriteFile(450, 248, 248);
    const HWND client = Show();
    ASSERT_NE(client, 0u);
    const HWND frame = QueryWindow(client, QW_PARENT);
    SWP position{};
    QueryWindowPos(frame, &position);
    EXPECT_EQ(position.cx, 450);
    EXPECT_EQ(position.cy, 248);
    // (800 - 450) / 2 = 175 from the left and (600 - 248) / 2 = 176 from the bottom.
    EXPECT_EQ(position.x, (kScreenWidth - 450) / 2);
    EXPECT_EQ(position.y, (kScreenHeight - 248) / 2);
    EXPECT_TRUE(IsWindowVisible(frame));
    EXPECT_EQ(QueryCapture(), client);
    EXPECT_EQ(QueryFocus(), client);
    EXPECT_EQ(CountWrongPixels(client, false), 0) << "bottom row of the file at the bottom";

    const RECTL r = DesktopRect(client);
    // A click without Shift, just inside the lower left corner, closes the splash at once and
    // gives up the capture.
    ClickAt(r.xLeft + 10, r.yBottom + 10);
    EXPECT_FALSE(IsWindow(frame));
    EXPECT_EQ(QueryCapture(), 0u);
}

TEST_F(SplashWindowTest, FileCutShortOfItsRowsShowsBlack) {
    // 100 of the 248 rows: the window still opens, but the picture is black throughout and not
    // drawn in part.
    WriteFile(450, 248, 100);
    const HWND client = Show();
    ASSERT_NE(client, 0u);
    EXPECT_EQ(CountWrongPixels(client, true), 0);
    // This test never clicks the splash away, so it destroys the frame itself, on the thread that
    // owns it.
    ui_->Run([&] { DestroyWindow(QueryWindow(client, QW_PARENT)); });
}

// Shift itself is a key: pressing it on the splash brings up the credits, as a click with Shift held does.
TEST_F(SplashWindowTest, ShiftShowsTheCreditsFirstAndTheSplashClosesAfterThem) {
    WriteFile(450, 248, 248);
    const HWND client = Show();
    ASSERT_NE(client, 0u);
    const HWND frame = QueryWindow(client, QW_PARENT);
    // The event carries both the key and the Shift state, as a real press of Shift would.
    Inject(display::InputKind::KeyDown, 0, 0, VK_SHIFT, display::kShift);
    WaitUntilIdle(5000);
    // The credits are found by their dialog id and by their owner, the client window of the
    // splash.
    const HWND credits = wintest::FindTopWindow([client](HWND w) {
        return QueryWindowId(w) == dlg::Credits::kDialog && IsWindowVisible(w) &&
               QueryWindow(w, QW_OWNER) == client;
    });
    ASSERT_NE(credits, 0u) << "the credits dialog, owned by the splash";
    EXPECT_TRUE(IsWindowVisible(frame)) << "the splash waits for the credits";
    // Shift is let go first, so that the next key arrives without it.
    Inject(display::InputKind::KeyUp, 0, 0, VK_SHIFT, 0);
    WaitUntilIdle(5000);
    display::InputEvent key;  // a key without Shift closes the credits
    key.character = 'a';
    for (display::InputKind kind : {display::InputKind::KeyDown, display::InputKind::KeyUp}) {
        key.kind = kind;
        display::InjectInput(key);
    }
    WaitUntilIdle(5000);
    EXPECT_FALSE(IsWindow(credits));
    // The splash closes without another click once the credits are gone.
    EXPECT_FALSE(IsWindow(frame));
    EXPECT_EQ(QueryCapture(), 0u);
}

}  // namespace
