// Canvases as a user makes them: File > New, the Create New Canvas dialog, a canvas window in the
// workspace, and Exit closing it; a compressed canvas painted in processor bands.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "canvas/canvas_record.h"
#include "shell/parameter_block.h"
#include "shell/program_profiles.h"
#include "shell/running_operations.h"
#include "shell/shell_state.h"
#include "tests/program/program_harness.h"

namespace program_test {
namespace {

constexpr uint16_t kFileMenu = 1010;
constexpr uint16_t kNewCommand = 101;
constexpr uint16_t kFirstRecentImage = 833;

using CanvasTest = ProgramTest;

// Asks the frame's title bar control by a message, so the answer is what the control itself holds,
// not what the program has noted elsewhere.
bool IsHighlighted(HWND frame) {
    return SendMessage(WindowFromID(frame, FID_TITLEBAR), TBM_QUERYHILITE, 0, 0) != 0;
}

// The topmost canvas is the active one, its title bar highlighted and its client holding the
// focus, and no other canvas shows itself active.
bool OnlyTheTopCanvasIsActive(size_t count) {
    const std::vector<HWND> frames = ProgramTest::CanvasFrames();
    // The count is compared first, so for a count of at least 1 front() is only reached when a
    // frame exists. Focus must be on the client window, not on the frame around it.
    if (frames.size() != count || QueryFocus() != WindowFromID(frames.front(), FID_CLIENT)) return false;
    for (size_t i = 0; i < frames.size(); ++i) {
        // Only index 0, the topmost, may be highlighted. A highlight missing there fails the check
        // just as one left on a lower canvas does.
        if (IsHighlighted(frames[i]) != (i == 0)) return false;
    }
    return true;
}

// Work can show in two places: as the running file operation, or as a busy mark on an open canvas.
// Either one counts.
bool FileOperationRunning() {
    if (shell::RunningFileOperationCanvas() != nullptr) return true;
    for (HWND frame : ProgramTest::CanvasFrames()) {
        if (shell::IsCanvasBusy(canvas::GetCanvasOfWindow(WindowFromID(frame, FID_CLIENT))) != 0) return true;
    }
    return false;
}

TEST_F(CanvasTest, FileNewMakesACanvasWindowInTheWorkspaceAndExitClosesIt) {
    Start();
    ASSERT_TRUE(WaitUntilRunning());
    ChooseMenuItem(WindowFromID(MainFrame(), FID_MENU), kFileMenu, kNewCommand);
    const HWND dialog = WaitForTopWindow();
    ASSERT_NE(dialog, 0u);
    char title[64] = {};
    QueryWindowText(dialog, sizeof title, title);
    EXPECT_STREQ(title, "Create New Canvas");
    PressButton(dialog, "~OK");

    // The frame appears some time after the button is pressed, since the canvas runs on its own
    // thread, so the test polls for it.
    ASSERT_TRUE(WaitFor([] { return CanvasFrames().size() == 1; })) << "a canvas frame in the workspace";
    const HWND frame = CanvasFrames().front();
    EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(frame); }));
    const canvas::CanvasRecord* canvas = canvas::GetCanvasOfWindow(WindowFromID(frame, FID_CLIENT));
    ASSERT_NE(canvas, nullptr);
    EXPECT_GT(canvas->width, 0);
    EXPECT_GT(canvas->height, 0);
    char frameTitle[260] = {};
    QueryWindowText(frame, sizeof frameTitle, frameTitle);
    EXPECT_NE(std::strstr(frameTitle, "Untitled"), nullptr) << frameTitle;
    EXPECT_NE(canvas->windowThreadId, 0) << "the canvas runs on a thread of its own";
    Idle();
    const std::string png = std::string(TN_CANVAS_PNG_DIR) + "/new_canvas.png";
    EXPECT_TRUE(display::SaveScreenPng(png.c_str())) << "the new canvas, for a person to look at";

    Key(0, 'x', display::kCtrl);
    EXPECT_EQ(WaitForEnd(), 0) << "Exit closes the unchanged canvas and ends";
}

TEST_F(CanvasTest, ACanvasMadeByNewOrByARecentImageOpensActiveAndTheOneBeforeItIsNot) {
    // The width of 150 is checked at the end, to show that the active canvas is this image and not
    // one made by New.
    const std::string image = FolderPath("red.bmp");
    ASSERT_EQ(std::system(("gm convert -size 150x120 xc:red '" + image + "'").c_str()), 0);
    shell::gRecentImageList.count = 1;
    std::strcpy(shell::gRecentImageList.paths[0], image.c_str());
    shell::WriteRecentImages();
    // The list was just written out with one entry. Emptying it in memory means the menu entry has
    // to come from what was stored.
    shell::gRecentImageList.count = 0;
    Start();
    ASSERT_TRUE(WaitUntilRunning());
    const HWND bar = WindowFromID(MainFrame(), FID_MENU);
    // After the first round one canvas must be open and active. After the second there are two,
    // and the first must have lost its highlight.
    for (size_t count = 1; count <= 2; ++count) {
        ChooseMenuItem(bar, kFileMenu, kNewCommand);
        const HWND dialog = WaitForTopWindow();
        ASSERT_NE(dialog, 0u);
        PressButton(dialog, "~OK");
        EXPECT_TRUE(WaitFor([count] { return OnlyTheTopCanvasIsActive(count); })) << count << " made by New";
    }
    ChooseMenuItem(bar, kFileMenu, kFirstRecentImage);
    // A frame can exist while its image is still being read, so the end of the file operation is
    // awaited as well.
    ASSERT_TRUE(WaitFor([] { return CanvasFrames().size() == 3 && !FileOperationRunning(); }));
    EXPECT_TRUE(WaitFor([] { return OnlyTheTopCanvasIsActive(3); })) << "the recent image";
    EXPECT_EQ(shell::GetActiveCanvas()->width, 150);

    Key(0, 'x', display::kCtrl);
    EXPECT_EQ(WaitForEnd(), 0);
}

// The row codec's busy list is locked with the busy-list mutex start-up makes: while a user of it
// holds it, the bands painting a compressed canvas wait for it; exit closes it.
TEST_F(CanvasTest, BandsPaintingACompressedCanvasWaitForTheBusyListMutex) {
    const uint8_t processors = 4;
    // Written before Start, so that the value is in place when the program comes up.
    WriteProgramProfileValue("PROGRAMOP", "NUMCPUSETTINGS", &processors, 1);
    Start();
    ASSERT_TRUE(WaitUntilRunning());
    ChooseMenuItem(WindowFromID(MainFrame(), FID_MENU), kFileMenu, kNewCommand);
    const HWND dialog = WaitForTopWindow();
    ASSERT_NE(dialog, 0u);
    // Ticked before OK, so that the new canvas is made compressed; the check of the record below
    // confirms it.
    PressButton(dialog, "Enable compression");
    PressButton(dialog, "~OK");
    ASSERT_TRUE(WaitFor([] { return CanvasFrames().size() == 1; }));
    canvas::CanvasRecord* canvas =
        canvas::GetCanvasOfWindow(WindowFromID(CanvasFrames().front(), FID_CLIENT));
    ASSERT_NE(canvas, nullptr);
    ASSERT_EQ(canvas->compressed, 1);
    // Lets earlier painting finish before the mutex is taken, so a busy count above 0 later comes
    // from the repaint asked for below.
    Idle();

    // The handle is copied, because it is needed again after the program has ended.
    const HSEM busyList = shell::gOperationParameterBlock.rowCodecMutex;
    ASSERT_EQ(RequestMutexSem(busyList, SEM_INDEFINITE_WAIT), NO_ERROR);
    // The painting threads change this count while the test reads it, so it is read atomically.
    const std::atomic_ref<int32_t> busy = canvas::BusyCountOf(*canvas);
    InvalidateRect(canvas->clientWindow, nullptr, false);
    const bool painting = WaitFor([&] { return busy.load() > 0; });
    // Here the wait is meant to run out: a count that does not reach 0 within 300 ms shows that
    // the painting is held up.
    const bool waiting = !WaitFor([&] { return busy.load() == 0; }, 300);
    // Both results are kept in variables and checked only after the release, so a failed check
    // cannot leave the mutex held and the program stuck.
    ReleaseMutexSem(busyList);
    EXPECT_TRUE(painting);
    EXPECT_TRUE(waiting) << "the bands wait while the busy list is held";
    EXPECT_TRUE(WaitFor([&] { return busy.load() == 0; })) << "and paint once it is free";

    Key(0, 'x', display::kCtrl);
    EXPECT_EQ(WaitForEnd(), 0);
    ThreadId owner = 0;
    uint32_t requests = 0;
    // The query must fail because the handle no longer names a mutex, so the two output values are
    // not looked at.
    EXPECT_EQ(QueryMutexSem(busyList, &owner, &requests), ERROR_INVALID_HANDLE) << "exit closed it";
}

}  // namespace
}  // namespace program_test
