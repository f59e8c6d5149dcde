// Closing canvases: the save and busy prompts answered by clicks, the next canvas made current,
// the image freed with its last view, several canvases closing on their own threads.
#include "canvas/canvas_close.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "canvas/canvas_window.h"
#include "engine/engine_context.h"
#include "platform/win/frames.h"
#include "shell/parameter_block.h"
#include "shell/pending_commands.h"
#include "shell/shell_state.h"
#include "tests/canvas/canvas_fixture.h"
#include "tests/platform/hlp/test_files.h"

namespace canvas_test {
namespace {

// Drives canvas closing through real window messages: a test makes canvases on their own window
// threads, posts WM_CLOSE, answers the boxes that come up, then checks windows, engine images and
// files. A posted close returns before it has done its work, so the tests wait on the canvas list,
// the closing count and the destroyed windows before they look at results. Names of handlers
// passed to the not-available reporter collect in one list, which this lock guards because
// reporting and reading can happen on different threads.
std::mutex gReachedLock;
std::vector<std::string> gReached;

// Stores a copy of the name as a std::string, so the list does not depend on how long the caller's
// pointer lives.
void RecordReached(const char* handler) {
    std::lock_guard<std::mutex> hold(gReachedLock);
    gReached.emplace_back(handler);
}

// Returns a copy made under the lock, so the caller can examine it while other threads go on
// recording.
std::vector<std::string> Reached() {
    std::lock_guard<std::mutex> hold(gReachedLock);
    return gReached;
}

class CanvasCloseTest : public CanvasTest {
  protected:
    void SetUp() override {
        CanvasTest::SetUp();
        // Emptied before RecordReached is installed, so names left by an earlier test cannot fail
        // this one.
        gReached.clear();
        previous = shell::SetNotAvailableReporter(RecordReached);
    }
    void TearDown() override {
        // The base teardown runs while RecordReached is still installed; restoring the old
        // reporter first would send reports made during teardown elsewhere.
        CanvasTest::TearDown();
        shell::SetNotAvailableReporter(previous);
    }

    // Posts the close and answers the box it shows; the box's title.
    std::string CloseAnswering(HWND client, const char* button) {
        // Posted rather than sent: a sent message would hold this thread until the close had been
        // handled, and the close waits for the box this thread has to answer.
        PostMessage(client, WM_CLOSE, 0, 0);
        const HWND box = WaitForBox();
        EXPECT_NE(box, 0u);
        // A function returning a string cannot use ASSERT_NE, which needs a void return, so the
        // failure is recorded above and the function leaves by hand.
        if (box == 0) return "";
        // Read before the button is pressed, since the answer may take the box away.
        const std::string title = TextOf(box);
        PressButton(box, button);
        return title;
    }

    // Needs both a visible frame and the workspace as its parent, so a frame that is hidden or
    // moved elsewhere counts as closed even while its window still exists.
    bool IsOpen(HWND client) const {
        return IsWindowVisible(FrameOf(client)) && QueryWindow(FrameOf(client), QW_PARENT) == workspace;
    }

    // Callers compare the pixels of this image with a canvas's pixelRows to tell which canvas is
    // current.
    const engine::EngineImage* CurrentImage() const {
        return shell::gOperationParameterBlock.engineContext->currentImage;
    }

    shell::NotAvailableReporter previous = nullptr;
};

TEST_F(CanvasCloseTest, UnchangedCanvasClosesWithoutAskingAndFreesItsImage) {
    const HWND client = MakeCanvas(40, 30, 0);
    // Taken while the record still exists. After the close the pointer serves only as a key for
    // the engine lookup and is not read through.
    const uint8_t* pixels = Canvas(client)->pixelRows;
    PostMessage(client, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitFor([] { return canvas::ListCanvasClients(nullptr, 0) == 0; }));
    // An empty client list does not yet prove that the windows are gone, so this wait comes before
    // the IsWindow check.
    WaitForDestroyed();
    EXPECT_FALSE(EngineHasImage(pixels));
    EXPECT_FALSE(IsWindow(client));
    EXPECT_EQ(shell::gClosingCount.load(), 0);
}

// One answer to the save prompt and its expected outcome. With "~Yes" and format 1 the canvas is
// written to its path and closes; with "~Yes" and kNeverSavedFormat the Save As dialog comes, is
// cancelled, and the canvas closes with no file written.
struct SavePrompt {
    const char* button;
    uint8_t fileFormat;
    bool staysOpen;
    bool savesAs;  // the Save As dialog comes (and is cancelled)
    bool saves;    // the canvas is written to its file
};

class CanvasSavePromptTest : public CanvasCloseTest, public ::testing::WithParamInterface<SavePrompt> {};

TEST_P(CanvasSavePromptTest, ChangedCanvasAsksToSave) {
    const SavePrompt c = GetParam();
    const HWND client = MakeCanvas(40, 30, 1);
    // A nonzero change count is what brings up the prompt; the unchanged canvas in the test above
    // closes without one.
    Canvas(client)->changeCount = 1;
    Canvas(client)->fileFormat = c.fileFormat;
    const std::string path = TestFilePath("prompt.bmp");
    // A file left by an earlier run would make the exists check below pass or fail for the wrong
    // reason.
    std::filesystem::remove(path);
    if (c.fileFormat != canvas::kNeverSavedFormat) std::strcpy(Canvas(client)->path, path.c_str());
    EXPECT_EQ(CloseAnswering(client, c.button), "Untitled");
    if (c.savesAs) {
        const HWND dialog = WaitForBox();
        ASSERT_NE(dialog, 0u);
        EXPECT_EQ(TextOf(dialog), "Save Image - Untitled");
        PressButton(dialog, "~Cancel");
    }
    if (c.staysOpen) {
        // When the canvas stays there is no change to wait for, so pending work is given time to
        // finish before the state is checked.
        Idle();
        EXPECT_TRUE(IsOpen(client));
        EXPECT_EQ(shell::gClosingCount.load(), 0);
    } else {
        ASSERT_TRUE(WaitFor([] { return canvas::ListCanvasClients(nullptr, 0) == 0; }));
        WaitForDestroyed();
    }
    EXPECT_EQ(std::filesystem::exists(path), c.saves);
    std::filesystem::remove(path);
    EXPECT_TRUE(Reached().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Answers, CanvasSavePromptTest,
    ::testing::Values(SavePrompt{"~Yes", canvas::kNeverSavedFormat, false, true, false},
                      SavePrompt{"~Yes", 1, false, false, true}, SavePrompt{"~No", 1, false, false, false},
                      SavePrompt{"~Cancel", canvas::kNeverSavedFormat, true, false, false}));

// With the Status Indicator shown automatically, the close's save waits for the canvas's own frame to
// show it: the close keeps handling the thread's messages while it waits.
TEST_F(CanvasCloseTest, SaveOnCloseFinishesWithTheStatusIndicatorShownAutomatically) {
    shell::OperationParameterBlock& block = shell::gOperationParameterBlock;
    // Set before the canvas is made, and put back to 1 at the end because the parameter block is
    // shared by the tests.
    block.settings.statusIndicatorDisplay = 0;
    const HWND client = MakeCanvas(40, 30, 0);
    Canvas(client)->changeCount = 1;
    Canvas(client)->fileFormat = 1;
    const std::string path = TestFilePath("automatic.bmp");
    std::filesystem::remove(path);
    std::strcpy(Canvas(client)->path, path.c_str());
    EXPECT_EQ(CloseAnswering(client, "~Yes"), "Untitled");
    // If the close stopped handling messages while its save waited for the frame, the list would
    // not empty and this wait would run out.
    ASSERT_TRUE(WaitFor([] { return canvas::ListCanvasClients(nullptr, 0) == 0; }));
    WaitForDestroyed();
    EXPECT_TRUE(std::filesystem::exists(path));
    std::filesystem::remove(path);
    block.settings.statusIndicatorDisplay = 1;
}

// An operation thread that has started but not listed itself yet keeps the closed canvas alive.
TEST_F(CanvasCloseTest, OperationNotYetListedKeepsTheClosedCanvasUntilItIs) {
    const HWND client = MakeCanvas(40, 30, 0);
    // Stands in for the starting thread: no operation runs here, only the count says that one is
    // on its way.
    canvas::StartingOperationsOf(*Canvas(client)).store(1);
    PostMessage(client, WM_CLOSE, 0, 0);
    // A closing count of 1 shows the close has begun, so the IsWindow check below tests a close
    // held back, not one that has yet to start.
    ASSERT_TRUE(WaitFor([] { return shell::gClosingCount.load() == 1; }));
    Idle();
    EXPECT_TRUE(IsWindow(client)) << "not destroyed while the operation may still read it";
    // Dropping the count is enough to let the pending close finish; no second WM_CLOSE is posted.
    canvas::StartingOperationsOf(*Canvas(client)).store(0);
    ASSERT_TRUE(WaitFor([] { return canvas::ListCanvasClients(nullptr, 0) == 0; }));
    WaitForDestroyed();
}

TEST_F(CanvasCloseTest, RunningOperationAsksFirstAndNoKeepsTheCanvas) {
    const HWND client = MakeCanvas(40, 30, 0);
    const HSEM operation = Canvas(client)->operationMutex;
    // The test thread plays the running operation by owning its mutex. A mutex belongs to the
    // thread that took it, so the release further down must come from this thread too.
    ASSERT_EQ(RequestMutexSem(operation, SEM_INDEFINITE_WAIT), NO_ERROR);
    // The canvas is changed as well, so a save prompt would be due. "~No" here answers the busy
    // question and keeps the canvas, whereas "~No" to the save prompt closes it.
    Canvas(client)->changeCount = 1;
    EXPECT_EQ(CloseAnswering(client, "~No"), "Untitled");
    Idle();
    EXPECT_TRUE(IsOpen(client));
    // Yes closes without the save prompt as well.
    PostMessage(client, WM_CLOSE, 0, 0);
    const HWND box = WaitForBox();
    ASSERT_NE(box, 0u);
    // Released while the box is still up, so the close finds no operation to wait for once "~Yes"
    // is pressed.
    ReleaseMutexSem(operation);
    PressButton(box, "~Yes");
    ASSERT_TRUE(WaitFor([] { return canvas::ListCanvasClients(nullptr, 0) == 0; }));
    WaitForDestroyed();
    EXPECT_TRUE(Reached().empty());
}

TEST_F(CanvasCloseTest, ImageLivesUntilItsLastViewCloses) {
    const HWND first = MakeCanvas(30, 20, 0);
    const HWND second = MakeCanvas(30, 20, 0, Canvas(first), 80, 80);
    const uint8_t* pixels = Canvas(first)->pixelRows;
    // Both the pixel pointer and this handle are saved from the first view's record, which does
    // not outlast that view.
    const HSEM paint = Canvas(first)->paintMutex;
    PostMessage(first, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitFor([] { return canvas::ListCanvasClients(nullptr, 0) == 1; }));
    // The list shrinks before the close has necessarily finished; only at a closing count of 0
    // does a surviving image prove that the second view keeps it.
    ASSERT_TRUE(WaitFor([] { return shell::gClosingCount.load() == 0; }));
    EXPECT_TRUE(EngineHasImage(pixels));
    EXPECT_EQ(Canvas(second)->pixelRows, pixels);
    // A zero timeout succeeds only if the mutex still exists and is free. The same request after
    // the last view has closed must report an invalid handle.
    EXPECT_EQ(RequestMutexSem(paint, 0), NO_ERROR);
    ReleaseMutexSem(paint);
    InvalidateRect(second, nullptr, false);
    WaitForPaints(second);
    CloseAll();
    EXPECT_FALSE(EngineHasImage(pixels));
    EXPECT_EQ(RequestMutexSem(paint, 0), ERROR_INVALID_HANDLE);
}

TEST_F(CanvasCloseTest, ClosingMakesTheNextCanvasCurrent) {
    const HWND below = MakeCanvas(30, 20, 0, nullptr, 10, 10);
    const HWND top = MakeCanvas(50, 40, 0, nullptr, 200, 100);
    EXPECT_EQ(CurrentImage()->pixels, Canvas(top)->pixelRows);
    // Set to 1 beforehand so that the 0 expected below can only come from the switch to the other
    // canvas.
    shell::gOperationParameterBlock.engineContext->holdUndo = 1;
    PostMessage(top, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitFor([] { return canvas::ListCanvasClients(nullptr, 0) == 1; }));
    Idle();
    EXPECT_EQ(QueryWindow(workspace, QW_TOP), FrameOf(below));
    EXPECT_EQ(CurrentImage()->pixels, Canvas(below)->pixelRows);
    EXPECT_EQ(shell::gOperationParameterBlock.engineContext->holdUndo, 0)
        << "the new current canvas has no undo";
    EXPECT_EQ(QueryFocus(), below);
    EXPECT_EQ(Canvas(below)->frameLeft, 10);
    // The frame sits at 10, 10 and is 220 by 160, which gives a right edge of 230 and a top edge
    // of 170, with y growing upward.
    EXPECT_EQ(Canvas(below)->frameRight, 10 + 220);
    EXPECT_EQ(Canvas(below)->frameTop, 10 + 160);
}

TEST_F(CanvasCloseTest, ClickMakesACanvasCurrentAndTheOthersInactive) {
    // No tool, so that the clicks only activate and start no shape.
    shell::gOperationParameterBlock.currentTool = 0;
    const HWND first = MakeCanvas(30, 20, 0, nullptr, 10, 10);
    const HWND second = MakeCanvas(50, 40, 0, nullptr, 300, 200);
    const HWND firstTitle = WindowFromID(FrameOf(first), FID_TITLEBAR);
    const HWND secondTitle = WindowFromID(FrameOf(second), FID_TITLEBAR);
    // The second canvas was made last and starts as current, so each of the three clicks has to
    // switch canvases.
    for (HWND clicked : {first, second, first}) {
        ClickAt(clicked, 40, 40);
        WaitForPaints(clicked);
        const HWND other = clicked == first ? second : first;
        EXPECT_EQ(CurrentImage()->pixels, Canvas(clicked)->pixelRows);
        EXPECT_EQ(SendMessage(clicked == first ? firstTitle : secondTitle, TBM_QUERYHILITE, 0, 0), 1u);
        EXPECT_EQ(SendMessage(other == first ? firstTitle : secondTitle, TBM_QUERYHILITE, 0, 0), 0u);
    }
}

TEST_F(CanvasCloseTest, SeveralCanvasesPaintAndCloseOnTheirOwnThreads) {
    std::vector<HWND> clients;
    // Plain and compressed canvases alternate, so the two closed below are plain and the two that
    // repaint are compressed.
    for (int32_t i = 0; i < 4; ++i)
        clients.push_back(MakeCanvas(60 + i, 40, i % 2, nullptr, 20 + 40 * i, 20 + 30 * i));
    for (size_t i = 0; i < clients.size(); ++i) {
        for (size_t j = i + 1; j < clients.size(); ++j) {
            EXPECT_NE(Canvas(clients[i])->windowThreadId, Canvas(clients[j])->windowThreadId);
        }
    }
    // Two close while the other two repaint.
    PostMessage(clients[0], WM_CLOSE, 0, 0);
    InvalidateRect(clients[1], nullptr, false);
    PostMessage(clients[2], WM_CLOSE, 0, 0);
    InvalidateRect(clients[3], nullptr, false);
    ASSERT_TRUE(WaitFor([] { return canvas::ListCanvasClients(nullptr, 0) == 2; }));
    ASSERT_TRUE(WaitFor([] { return shell::gClosingCount.load() == 0; }));
    for (HWND open : {clients[1], clients[3]}) {
        WaitForPaints(open);
        EXPECT_TRUE(IsOpen(open));
        EXPECT_EQ(Canvas(open)->paintedOnce, 1);
    }
    EXPECT_FALSE(IsWindow(clients[0]));
    EXPECT_FALSE(IsWindow(clients[2]));
}

}  // namespace
}  // namespace canvas_test
