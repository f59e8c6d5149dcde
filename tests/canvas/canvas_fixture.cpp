/*
 * Runs a small copy of the program around a test on the headless display. SetUp fills the global
 * parameter block and shell state that canvas code reads, then creates the main frame on the UI
 * thread. MakeCanvas records the thread of the canvas it makes, and WaitForDestroyed later joins
 * the recorded threads. The helpers work from the test's thread, so they post or inject input and
 * then wait for the queues to go idle before returning. TearDown goes in reverse: canvases first,
 * display last.
 */
#include "tests/canvas/canvas_fixture.h"

#include <chrono>
#include <thread>

#include "canvas/canvas_creation.h"
#include "canvas/operation_progress.h"
#include "canvas/operation_snapshot.h"
#include "engine/engine_context.h"
#include "engine/image_list.h"
#include "engine/row_pair_busy_list.h"
#include "output/file_operations.h"
#include "platform/display/display.h"
#include "platform/win/frames.h"
#include "shell/builtin_defaults.h"
#include "shell/error_reporter.h"
#include "shell/parameter_block.h"
#include "shell/running_operations.h"
#include "shell/shell_state.h"
#include "tests/platform/win/top_windows.h"

namespace canvas_test {

namespace {

// Holds up to 299 characters and the terminator.
std::string WindowText(HWND window) {
    char text[300] = {};
    QueryWindowText(window, sizeof text, text);
    return text;
}

// Searches depth first and compares the whole text. A child's own text is tested before its
// descendants, and the window passed in is not compared. The loop ends by condition rather than by
// return, so the enumeration is closed on a match too.
HWND FindChildWithText(HWND window, const std::string& wanted) {
    const HENUM e = BeginEnumWindows(window);
    HWND found = 0;
    for (HWND child = GetNextWindow(e); child != 0 && found == 0; child = GetNextWindow(e)) {
        found = WindowText(child) == wanted ? child : FindChildWithText(child, wanted);
    }
    EndEnumWindows(e);
    return found;
}

// Draws nothing, but the BeginPaint and EndPaint pair validates the update region, so the same
// area is not reported for painting again.
MRESULT WorkspaceProcedure(HWND window, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    if (msg != WM_PAINT) return DefaultWindowProc(window, msg, mp1, mp2);
    RECTL update{};
    EndPaint(BeginPaint(window, &update));
    return 0;
}

}  // namespace

void CanvasTest::SetUp() {
    ASSERT_TRUE(display::OpenDisplay("headless", kScreenWidth, kScreenHeight));
    shell::OperationParameterBlock& block = shell::gOperationParameterBlock;
    // Wipes what an earlier test left, such as currentTool. This must come before the context and
    // semaphores are stored in the block.
    block = shell::OperationParameterBlock{};
    engine::PixelFormatRequest request = engine::TrueColorPixelFormat();
    block.engineContext = engine::CreateEngineContext(&request);
    ASSERT_NE(block.engineContext, nullptr);
    shell::SetBuiltInDefaults();
    shell::InstallRunningOperations();
    output::InstallFileOperations();
    canvas::InstallOperationProgress();
    canvas::InstallCloneAnchorWriter();
    // The program's shared semaphores, as start-up creates them.
    ASSERT_EQ(CreateMutexSem(&block.engineMutex, false), NO_ERROR);
    ASSERT_EQ(CreateMutexSem(&block.runningOperationsMutex, false), NO_ERROR);
    ASSERT_EQ(CreateEventSem(&block.handshakeEvent, true), NO_ERROR);
    ASSERT_EQ(engine::CreateRowCodecMutex(&block.rowCodecMutex), NO_ERROR);
    // The windows are made on the UI thread because a window's messages go to the thread that
    // created it. The handle is checked after Run, since a fatal assertion inside the lambda would
    // leave just the lambda.
    ui.Run([this] {
        RegisterClass("TestWorkspace", WorkspaceProcedure, 0, 0);
        mainFrame = CreateStdWindow(HWND_DESKTOP, WS_VISIBLE, FCF_TITLEBAR | FCF_SIZEBORDER, "TestWorkspace",
                                    "Main", WS_CLIPCHILDREN, 0, 0, &workspace);
        SetWindowPos(mainFrame, HWND_TOP, 0, 0, kScreenWidth, kScreenHeight, SWP_SIZE | SWP_MOVE | SWP_SHOW);
    });
    ASSERT_NE(workspace, 0u);
    shell::gShell.mainFrame = mainFrame;
    shell::gShell.workspace = workspace;
    // WaitForDestroyed waits for this count to reach 0, so a leftover from a failed test would
    // make it time out here.
    shell::gClosingCount = 0;
    Idle();
}

// The canvases must go first: their threads may still use the engine context, the semaphores and
// the UI thread's windows until they end.
void CanvasTest::TearDown() {
    CloseAll();
    shell::OperationParameterBlock& block = shell::gOperationParameterBlock;
    engine::DestroyEngineContext(block.engineContext, 1);
    block.engineContext = nullptr;
    CloseMutexSem(block.engineMutex);
    CloseMutexSem(block.runningOperationsMutex);
    CloseEventSem(block.handshakeEvent);
    engine::CloseRowCodecMutex();
    shell::gShell = shell::ShellState{};
    ui.Stop();
    display::CloseDisplay();
}

// Creation reports just a status, so the new client is found by comparing the window lists. With A
// and B before and C, A and B after, C is the answer.
HWND CanvasTest::MakeCanvas(int32_t width, int32_t height, uint8_t compressed, CanvasRecord* source,
                            int32_t x, int32_t y) {
    HWND before[64];
    const int32_t countBefore = canvas::ListCanvasClients(before, 64);
    uint8_t* pixels = source != nullptr ? source->pixelRows : nullptr;
    if (canvas::CreateCanvasWindow(static_cast<float>(width), static_cast<float>(height), pixels, 133, 133,
                                   canvas::kUnitPixels, source, "Untitled", compressed, 0, 0) != 0) {
        return 0;
    }
    HWND after[64];
    const int32_t countAfter = canvas::ListCanvasClients(after, 64);
    EXPECT_EQ(countAfter, countBefore + 1);
    HWND client = 0;
    for (int32_t i = 0; i < countAfter && client == 0; ++i) {
        bool known = false;
        for (int32_t j = 0; j < countBefore; ++j) known = known || before[j] == after[i];
        if (!known) client = after[i];
    }
    if (client == 0) return 0;
    // Noted now because the record can no longer be asked once the canvas is destroyed.
    canvasThreads.push_back(Canvas(client)->windowThreadId);
    // Sizing while a paint runs would move the view under the paint thread.
    WaitForPaints(client);
    SetWindowPos(FrameOf(client), HWND_TOP, x, y, 220, 160,
                 SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE);
    // Sizing causes new paints. Waiting again hands the test a canvas whose busy count is 0.
    WaitForPaints(client);
    return client;
}

// Works in two stages, the closing count first and then the threads. Call it when the canvases
// made so far are closed, because it waits on all recorded threads.
void CanvasTest::WaitForDestroyed() {
    EXPECT_TRUE(WaitFor([] { return shell::gClosingCount.load() == 0; }));
    for (ThreadId thread : canvasThreads) {
        const int ended = WaitThreadEnd(thread, 5000);
        // A thread that ended before the wait began may no longer be known, which is as good as a
        // normal end.
        EXPECT_TRUE(ended == NO_ERROR || ended == ERROR_THREAD_NOT_FOUND) << ended;
    }
    canvasThreads.clear();
}

void CanvasTest::CloseAll() {
    HWND clients[64];
    const int32_t count = canvas::ListCanvasClients(clients, 64);
    for (int32_t i = 0; i < count && i < 64; ++i) {
        CanvasRecord* canvas = Canvas(clients[i]);
        // Zeroed before the close is posted, so the canvas closes as one with no changes counted.
        canvas->changeCount = 0;
        PostMessage(clients[i], WM_CLOSE, 0, 0);
    }
    EXPECT_TRUE(WaitFor([this] { return canvas::ListCanvasClients(nullptr, 0) == 0; }));
    WaitForDestroyed();
}

// The first Idle lets queued messages start their paints, so a count of 0 is not read too early.
// The last one handles what the finished paints sent. The client must still have its record.
void CanvasTest::WaitForPaints(HWND client) {
    Idle();
    EXPECT_TRUE(WaitFor([client] { return canvas::BusyCountOf(*Canvas(client)).load() == 0; }));
    Idle();
}

// A fatal failure here leaves just this function; the caller carries on.
void CanvasTest::Idle() {
    ASSERT_TRUE(WaitUntilIdle(3000));
}

// Tests the condition before the clock, so one that already holds succeeds without sleeping. A
// timeout answers false and leaves the failure to the caller.
bool CanvasTest::WaitFor(const std::function<bool()>& condition, uint32_t timeoutMs) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

HWND CanvasTest::WaitForBox() const {
    const HWND found = wintest::WaitForTopWindow(
        [this](HWND w) { return IsWindowVisible(w) && QueryWindow(w, QW_OWNER) == mainFrame; });
    if (found != 0) Idle();
    return found;
}

std::string CanvasTest::TextOf(HWND window) {
    return WindowText(window);
}

void CanvasTest::PressButton(HWND box, const char* text) {
    const HWND button = FindChildWithText(box, text);
    ASSERT_NE(button, 0u) << text;
    RECTL r{};
    QueryWindowRect(button, &r);
    // A window's own rectangle starts at 0,0, so halving its right and top gives the centre: 80 x
    // 24 is clicked at 40,12.
    ClickAt(button, r.xRight / 2, r.yTop / 2);
}

// Goes through the display's input rather than posting to the window, so the point has to be
// uncovered on the screen. The move comes first to put the pointer there before the press.
void CanvasTest::ClickAt(HWND window, int32_t x, int32_t y) {
    POINTL p{x, y};
    MapWindowPoints(window, HWND_DESKTOP, &p, 1);
    display::InputEvent e;
    e.x = p.x;
    e.y = p.y;
    e.button = 1;
    for (display::InputKind kind :
         {display::InputKind::PointerMove, display::InputKind::ButtonDown, display::InputKind::ButtonUp}) {
        e.kind = kind;
        display::InjectInput(e);
    }
    Idle();
}

bool CanvasTest::EngineHasImage(const uint8_t* pixels) {
    engine::EngineImage* image = nullptr;
    // The lookup answers 0 when it finds an image; the image itself is not needed.
    return engine::FindImageByBuffer(shell::gOperationParameterBlock.engineContext, pixels, &image) == 0;
}

}  // namespace canvas_test
