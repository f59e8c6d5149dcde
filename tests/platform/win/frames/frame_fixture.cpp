/*
 * Builds frame windows on a headless display and feeds them injected input. Windows are created,
 * and messages sent, inside ui.Run, so that they belong to the UI thread, while pointer and key
 * input is injected from the test thread. What reaches the clients goes into the shared journal,
 * which SetUp empties and Got reads back. The display must be open before a window is made and
 * must outlast the UI thread.
 */
#include "tests/platform/win/frames/frame_fixture.h"

#include <algorithm>

#include "platform/win/win.h"
#include "tests/platform/win/input_driver.h"

namespace framestest {
namespace {

// Records everything; paints itself in kClientColor and keeps WM_CLOSE from ending the thread.
MRESULT PaintedClientProc(HWND hwnd, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_CLOSE) {
        TheJournal().Add(wintest::Received{hwnd, msg, mp1, mp2, std::this_thread::get_id()});
        return 0;
    }
    // The other messages go to the Recorder class's procedure; WM_CLOSE and WM_PAINT bypass it and
    // so are added to the journal by hand.
    if (msg != WM_PAINT) return QueryClassProc("Recorder")(hwnd, msg, mp1, mp2);
    RECTL r{};
    HPS ps = BeginPaint(hwnd, nullptr);
    QueryWindowRect(hwnd, &r);
    // Switches the space to RGB values; otherwise kClientColor would be taken as a colour index.
    CreateLogColorTable(ps, 0, LCOLF_RGB, 0, 0, nullptr);
    FillRect(ps, &r, static_cast<int32_t>(kClientColor));
    EndPaint(ps);
    TheJournal().Add(wintest::Received{hwnd, msg, mp1, mp2, std::this_thread::get_id()});
    return 0;
}

}  // namespace

void FrameTest::SetUp() {
    TheJournal().Clear();
    ASSERT_TRUE(display::OpenDisplay("headless", kScreenWidth, kScreenHeight));
    InitializeAnchorBlock();
    RegisterClass("PaintedClient", PaintedClientProc, CS_SYNCPAINT, 8);
}

void FrameTest::TearDown() {
    SetCapture(0);
    // A test's handler may refer to the test's own data, so it is removed while the UI thread
    // still runs.
    wintest::SetExtraHandler(nullptr);
    ui.Stop();
    display::CloseDisplay();
}

HWND FrameTest::MakeFrame(uint32_t flags, int32_t x, int32_t y, int32_t cx, int32_t cy, HWND parent,
                          const char* title) {
    HWND frame = 0;
    ui.Run([&] {
        HWND client = 0;
        frame = CreateStdWindow(parent, 0, flags, "PaintedClient", title, 0, 0, 1, &client);
        // The frame is created hidden, then placed, sized and shown in one step, so it never
        // appears at another size.
        SetWindowPos(frame, HWND_TOP, x, y, cx, cy, SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ZORDER);
    });
    EXPECT_NE(frame, 0u);
    Settle();
    return frame;
}

MRESULT FrameTest::Send(HWND hwnd, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    MRESULT result = 0;
    ui.Run([&] { result = SendMessage(hwnd, msg, mp1, mp2); });
    return result;
}

void FrameTest::Move(int32_t x, int32_t y) {
    ASSERT_TRUE(wintest::MovePointer(x, y));
}

void FrameTest::Press(int32_t x, int32_t y, int32_t button) {
    ASSERT_TRUE(wintest::PressButton(x, y, button));
}

void FrameTest::Release(int32_t x, int32_t y, int32_t button) {
    ASSERT_TRUE(wintest::ReleaseButton(x, y, button));
}

void FrameTest::Click(int32_t x, int32_t y) {
    ASSERT_TRUE(wintest::ClickAt(x, y));
}

void FrameTest::Key(uint32_t virtualKey, uint32_t character, uint32_t modifiers) {
    ASSERT_TRUE(wintest::PressKey(virtualKey, character, modifiers));
}

RECTL FrameTest::DesktopRect(HWND hwnd) const {
    RECTL r{};
    QueryWindowRect(hwnd, &r);
    // Two opposite corners are enough: lower left and upper right, as y grows upwards.
    POINTL corners[2] = {{r.xLeft, r.yBottom}, {r.xRight, r.yTop}};
    MapWindowPoints(hwnd, HWND_DESKTOP, corners, 2);
    return RECTL{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

void FrameTest::ClickWindow(HWND hwnd) {
    RECTL r = DesktopRect(hwnd);
    Click((r.xLeft + r.xRight) / 2, (r.yBottom + r.yTop) / 2);
}

std::vector<std::pair<uint32_t, MPARAM>> FrameTest::Got(HWND hwnd, const std::vector<uint32_t>& msgs) const {
    std::vector<std::pair<uint32_t, MPARAM>> out;
    for (uint32_t m : TheJournal().Messages(hwnd)) {
        if (std::find(msgs.begin(), msgs.end(), m) == msgs.end()) continue;
        size_t seen = 0;
        for (const auto& o : out) seen += o.first == m ? 1 : 0;
        // Pairs the nth time a number occurs with the nth record of that number. For messages A,
        // B, A, the second A finds one A already in out, so it takes record 1, the second.
        out.emplace_back(m, TheJournal().Of(hwnd, m)[seen].mp1);
    }
    return out;
}

}  // namespace framestest
