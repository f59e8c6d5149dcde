// Operations on canvas windows: the operation thread's private copies and its hold on the canvas's
// operation mutex, the running-operations list with its states, cooperative pause, priority and
// kill (also of banded work), the Status Indicator dialog, and loads and saves run as operations.
#include "canvas/operation_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "canvas/canvas_creation.h"
#include "canvas/canvas_window.h"
#include "canvas/drawing_operation.h"
#include "canvas/operation_snapshot.h"
#include "canvas/processor_bands.h"
#include "canvas/undo_redo.h"
#include "engine/image_list.h"
#include "engine/mask_planes.h"
#include "engine/row_access.h"
#include "output/image_files.h"
#include "platform/imgkit/imgkit.h"
#include "platform/win/controls/list_box.h"
#include "platform/win/dialogs.h"
#include "resources/dialog_ids.h"
#include "shell/running_operations.h"
#include "tests/canvas/canvas_fixture.h"
#include "tests/platform/hlp/test_files.h"

namespace {

using namespace platform;
using canvas::CanvasRecord;
using shell::gOperationParameterBlock;

// CountingWorkspace counts these messages in slots 0, 1 and 2 of gRefreshPosts, in this order. The
// tests use the counts to tell that an operation's thread has reached its end.
constexpr uint32_t kFileItems = WM_USER + 111, kFloatMaskItems = WM_USER + 137, kEditItems = WM_USER + 138;

// What the replaced drawing work saw and what the test lets it do.
struct Probe {
    std::atomic<int> started{0};
    std::atomic<int> active{0};
    // The highest value active ever reached; 1 after two operations proves that they never
    // overlapped.
    std::atomic<int> mostActive{0};
    // Starts true and is only ever cleared, so a single run without the mutex is enough to fail
    // the check.
    std::atomic<bool> ownedMutex{true};
    // -1 until a run has started, then that run's tool; -2 once the private block was seen to
    // change during the run.
    std::atomic<int32_t> toolSeen{-1};
    std::atomic<bool> release{false};
    std::atomic<long> progress{0};
};
// The replaced work is a plain function with no argument for test data, so it finds the running
// test's probe through this pointer.
Probe* gProbe = nullptr;

std::atomic<int> gRefreshPosts[3];
WindowProc gOldWorkspaceProc = nullptr;

// Counts and then passes every message on, so the workspace behaves as it would without the count.
MRESULT CountingWorkspace(HWND window, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    if (msg == kFileItems) ++gRefreshPosts[0];
    if (msg == kFloatMaskItems) ++gRefreshPosts[1];
    if (msg == kEditItems) ++gRefreshPosts[2];
    return gOldWorkspaceProc(window, msg, mp1, mp2);
}

// Compares the mutex's owner with the calling thread, so it answers for the operation only when
// called from the work itself.
bool HoldsOperationMutex(const CanvasRecord* canvas) {
    ThreadId owner = 0;
    uint32_t count = 0;
    QueryMutexSem(canvas->operationMutex, &owner, &count);
    return owner == QueryCurrentThreadId();
}

// The work: counts how many run at once, then advances its progress at every control point until
// released or stopped, checking that its private block keeps the tool it started with.
void GatedWork(shell::OperationParameterBlock* block, CanvasRecord*, CanvasRecord* canvas) {
    Probe& p = *gProbe;
    const int now = ++p.active;
    int most = p.mostActive.load();
    // A failed exchange reloads most, so the loop ends either when this count is stored or when
    // another thread has stored one at least as high. With most at 1 and now at 2, the first
    // successful exchange stores 2.
    while (now > most && !p.mostActive.compare_exchange_weak(most, now)) {
    }
    if (!HoldsOperationMutex(canvas)) p.ownedMutex = false;
    // Stored before started is raised: a test that has waited for started can then rely on
    // toolSeen belonging to that run.
    p.toolSeen = block->currentTool;
    ++p.started;
    // CheckThreadControl is the control point: a pause holds the thread inside it, and a stop
    // makes it return nonzero, which ends the loop even while release is still false.
    while (!p.release && !CheckThreadControl()) {
        ++p.progress;
        // Once set, -2 stays, because no tool equals it and the comparison keeps failing until the
        // work ends.
        if (block->currentTool != p.toolSeen) p.toolSeen = -2;
        YieldTimeSlice();
    }
    --p.active;
}

// Banded work: every row takes a while and looks for a stop; each band counts its first row.
std::atomic<int> gBandsStarted{0};
std::atomic<int> gRowsDone{0};
void SlowRow(shell::OperationParameterBlock*, CanvasRecord*, const canvas::ChangeArea& area, int32_t row,
             uint8_t, uint8_t) {
    // The area passed in is the band's own, so its top row comes up once per band. Four bands give
    // a count of 4.
    if (row == area.top) ++gBandsStarted;
    // A row takes at least 20 ms when undisturbed but looks for a stop before each 1 ms sleep, so
    // a kill is noticed within about one sleep.
    for (int i = 0; i < 20 && !IsAbortRequested(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Rows cut short by a stop are counted too, so the total is an upper limit on the rows really
    // completed.
    ++gRowsDone;
}
void BandedWork(shell::OperationParameterBlock* block, CanvasRecord* privateCanvas, CanvasRecord*) {
    // The list mutex is held just for the lookup. Kept during the bands, it would make every other
    // user of the list wait until the whole work had ended.
    RequestMutexSem(gOperationParameterBlock.runningOperationsMutex, SEM_INDEFINITE_WAIT);
    shell::RunningOperationRecord* record = shell::FindRunningOperationByThread(QueryCurrentThreadId());
    ReleaseMutexSem(gOperationParameterBlock.runningOperationsMutex);
    // The bounds are inclusive: a 40 by 400 canvas gives 39 and 399 as the last column and row.
    const canvas::ChangeArea area{0, 0, privateCanvas->width - 1, privateCanvas->height - 1};
    // The bands are registered in this operation's own list record, which ties the band threads to
    // the entry that a kill works on.
    canvas::SplitIntoBands(block, privateCanvas, area, 1, SlowRow, &record->bands);
}

// Replaces the drawing work with GatedWork, so a drawing stays running until the test sets release
// or stops it. TearDown then lets everything go and waits until each started operation has
// reported its end.
class OperationThreadTest : public canvas_test::CanvasTest {
  protected:
    void SetUp() override {
        CanvasTest::SetUp();
        // 1 is the manual setting. Tests that want the dialog to open by itself set 0 before they
        // start a drawing.
        gOperationParameterBlock.settings.statusIndicatorDisplay = 1;
        gOperationParameterBlock.settings.numberOfProcessors = 1;
        // Set before the work is replaced, because GatedWork uses the pointer without a check.
        gProbe = &probe;
        for (auto& count : gRefreshPosts) count = 0;
        // CountingWorkspace needs the old procedure for the first message it forwards, so the
        // subclassing and the assignment happen together in one call on the interface thread.
        ui.Run([this] { gOldWorkspaceProc = SubclassWindow(workspace, CountingWorkspace); });
        canvas::ReplaceOperationBody(canvas::kOperationDraw, GatedWork);
    }
    void TearDown() override {
        // A test that ended early on a failed assertion may still have gated work running; without
        // this the wait below would run into its 20 seconds.
        probe.release = true;
        // Each operation thread posts the Edit-items refresh last, once it no longer needs the
        // globals the fixture resets.
        EXPECT_TRUE(WaitFor([this] { return gRefreshPosts[2].load() == startedOperations; }, 20000));
        canvas::ReplaceOperationBody(canvas::kOperationDraw, nullptr);
        CanvasTest::TearDown();
        // Cleared last, when no work that could still read it is left.
        gProbe = nullptr;
    }

    // The listed operations of the canvas, in list order (each test uses one canvas).
    static std::vector<shell::RunningOperationRecord> Records(const CanvasRecord* canvas) {
        std::vector<shell::RunningOperationRecord> records;
        RequestMutexSem(gOperationParameterBlock.runningOperationsMutex, SEM_INDEFINITE_WAIT);
        for (shell::RunningOperationRecord* r = shell::FindCanvasOperation(canvas); r != nullptr;
             r = r->next) {
            // The walk begins at the canvas's first record, but the records behind it may belong
            // to other canvases.
            if (r->canvas == canvas) records.push_back(*r);
        }
        ReleaseMutexSem(gOperationParameterBlock.runningOperationsMutex);
        return records;
    }
    static std::vector<int32_t> States(const CanvasRecord* canvas) {
        std::vector<int32_t> states;
        for (const auto& r : Records(canvas)) states.push_back(r.state);
        return states;
    }
    static std::vector<ThreadId> Threads(const CanvasRecord* canvas) {
        std::vector<ThreadId> threads;
        for (const auto& r : Records(canvas)) threads.push_back(r.threadId);
        return threads;
    }
    // Whether an operation is still listed or still holds its canvas's operation mutex.
    static bool AnyOperation() {
        HWND clients[64];
        const int32_t count = canvas::ListCanvasClients(clients, 64);
        for (int32_t i = 0; i < count; ++i) {
            CanvasRecord* canvas = Canvas(clients[i]);
            if (shell::FindCanvasOperation(canvas) != nullptr || shell::IsCanvasBusy(canvas) != 0)
                return true;
        }
        return false;
    }
    // Requests each mutex without waiting and gives it back at once, so one left locked by a
    // stopped thread yields false instead of hanging the test.
    static bool MutexesUsable(const CanvasRecord* canvas) {
        bool usable = true;
        for (HSEM mutex : {canvas->operationMutex, gOperationParameterBlock.runningOperationsMutex,
                           gOperationParameterBlock.engineMutex}) {
            usable = usable && RequestMutexSem(mutex, SEM_IMMEDIATE_RETURN) == NO_ERROR;
            ReleaseMutexSem(mutex);
        }
        return usable;
    }
    // Counts an operation only after a successful start, since a failed ASSERT leaves the
    // function. TearDown expects exactly one Edit-items message for each one counted.
    void StartOperation(CanvasRecord* canvas, int32_t kind) {
        ASSERT_EQ(canvas::StartCanvasOperation(canvas, kind), 0);
        ++startedOperations;
    }
    // A pattern over every pixel of the canvas's image, written through the main context.
    static void WritePattern(const CanvasRecord* canvas) {
        engine::EngineContext* main = gOperationParameterBlock.engineContext;
        std::vector<uint8_t> row(3 * static_cast<size_t>(canvas->width));
        // Selecting an image changes the main context that everyone shares, so the engine mutex is
        // held from the selection to the last row. Otherwise another thread could select a
        // different image between two rows.
        RequestMutexSem(gOperationParameterBlock.engineMutex, SEM_INDEFINITE_WAIT);
        engine::SelectImageByBuffer(main, canvas->pixelRows);
        for (int32_t y = 0; y < canvas->height; ++y) {
            // The value depends on column and row and wraps at 256: byte 40 of row 1 is 280 + 13 =
            // 293, stored as 37. Neighbouring rows differ, so a shifted row shows up.
            for (size_t i = 0; i < row.size(); ++i) row[i] = static_cast<uint8_t>(i * 7 + y * 13);
            engine::WritePixels(main, 0, y, canvas->width, row.data());
        }
        ReleaseMutexSem(gOperationParameterBlock.engineMutex);
    }
    void StartDrawing(CanvasRecord* canvas, int32_t tool) {
        // The tool goes into the global block before the start, since that is where the new
        // operation's private block gets it from.
        gOperationParameterBlock.currentTool = tool;
        StartOperation(canvas, canvas::kOperationDraw);
    }
    // The dialog's thread stores the handle while the test reads it.
    static HWND StatusDialog(CanvasRecord* canvas) {
        return std::atomic_ref<HWND>(canvas->statusDialog).load();
    }
    static HWND ListBoxOf(HWND dialog) { return QueryDialogItem(dialog, dlg::StatusIndicator::kList); }
    // The index and the buffer size travel together in the first parameter and the buffer's
    // address in the second. The buffer starts zeroed, so a query that writes nothing gives an
    // empty string.
    static std::string Line(HWND dialog, int index) {
        char text[64] = {};
        SendDialogItemMessage(dialog, dlg::StatusIndicator::kList, LM_QUERYITEMTEXT,
                              MakeParam(static_cast<uint16_t>(index), sizeof text),
                              reinterpret_cast<MPARAM>(text));
        return text;
    }

    Probe probe;
    // Touched by the test thread alone, so unlike the message counters it needs no atomic.
    int startedOperations = 0;
};

TEST_F(OperationThreadTest, RunsOnPrivateCopiesHoldingTheMutexListedWaitingThenRunning) {
    const HWND client = MakeCanvas(60, 40, 0);
    CanvasRecord* canvas = Canvas(client);
    // The test takes the canvas's mutex first, which holds the new operation at the waiting stage
    // for as long as the checks need.
    ASSERT_EQ(RequestMutexSem(canvas->operationMutex, SEM_INDEFINITE_WAIT), NO_ERROR);
    StartDrawing(canvas, shell::kToolLine);
    ASSERT_TRUE(WaitFor([&] { return States(canvas) == std::vector<int32_t>{shell::kOperationWaiting}; }));
    EXPECT_EQ(shell::IsCanvasUsedByOperation(canvas), 1);
    EXPECT_EQ(probe.started.load(), 0);
    ReleaseMutexSem(canvas->operationMutex);

    ASSERT_TRUE(WaitFor([&] { return probe.started.load() == 1; }));
    EXPECT_EQ(States(canvas), std::vector<int32_t>{shell::kOperationRunning});
    EXPECT_EQ(shell::IsCanvasBusy(canvas), 1);
    EXPECT_EQ(shell::IsAnyCanvasBusy(), 1);
    EXPECT_EQ(StatusDialog(canvas), 0u);  // the manual setting opens no dialog
    // Changes the global tool while the work runs; the private block has to keep the line.
    gOperationParameterBlock.currentTool = shell::kToolEllipse;
    const long before = probe.progress.load();
    // Ten more steps make sure that GatedWork has compared its tool several times since the
    // change. Without them the test could pass before a single comparison.
    ASSERT_TRUE(WaitFor([&] { return probe.progress.load() > before + 10; }));
    probe.release = true;
    ASSERT_TRUE(WaitFor([&] { return shell::FindCanvasOperation(canvas) == nullptr; }));
    EXPECT_TRUE(probe.ownedMutex.load());
    // A change seen during the run would have left -2 here.
    EXPECT_EQ(probe.toolSeen.load(), shell::kToolLine);
    EXPECT_TRUE(
        WaitFor([] { return gRefreshPosts[0] >= 1 && gRefreshPosts[1] == 1 && gRefreshPosts[2] == 1; }));
    // Waits instead of checking once, because leaving the list and giving back the mutex are
    // separate steps of the thread.
    EXPECT_TRUE(WaitFor([&] { return shell::IsCanvasBusy(canvas) == 0 && MutexesUsable(canvas); }));
}

TEST_F(OperationThreadTest, OperationsOfOneCanvasRunOneAfterTheOther) {
    CanvasRecord* canvas = Canvas(MakeCanvas(60, 40, 0));
    StartDrawing(canvas, shell::kToolLine);
    ASSERT_TRUE(WaitFor([&] { return probe.started.load() == 1; }));
    // The second drawing is listed at once but cannot start, because the first one holds the
    // canvas's mutex.
    StartDrawing(canvas, shell::kToolRectangle);
    const std::vector<int32_t> runningThenWaiting{shell::kOperationRunning, shell::kOperationWaiting};
    ASSERT_TRUE(WaitFor([&] { return States(canvas) == runningThenWaiting; }));
    // Low lowers both; pause holds only the first.
    shell::SetCanvasOperationPriority(canvas, 1);
    for (ThreadId thread : Threads(canvas)) {
        int priorityClass = 0, level = 0;
        QueryThreadPriority(thread, &priorityClass, &level);
        EXPECT_EQ(priorityClass, PRTYC_IDLETIME);
    }
    ASSERT_EQ(shell::PauseCanvasOperation(canvas, true), 0);
    EXPECT_EQ(States(canvas), (std::vector<int32_t>{shell::kOperationPaused, shell::kOperationWaiting}));
    ASSERT_EQ(shell::PauseCanvasOperation(canvas, false), 0);
    // The flag stays set, so the first run ends and the second one counts itself and leaves its
    // loop without a further signal.
    probe.release = true;
    ASSERT_TRUE(
        WaitFor([&] { return probe.started.load() == 2 && shell::FindCanvasOperation(canvas) == nullptr; }));
    // Both runs have started by now, so a maximum of 1 means the second began only after the first
    // had left GatedWork.
    EXPECT_EQ(probe.mostActive.load(), 1);
}

TEST_F(OperationThreadTest, PauseHoldsProgressResumeContinuesPriorityReachesTheThread) {
    CanvasRecord* canvas = Canvas(MakeCanvas(60, 40, 0));
    StartDrawing(canvas, shell::kToolLine);
    ASSERT_TRUE(WaitFor([&] { return probe.started.load() == 1; }));
    // The work is still gated, so its record stays listed and the id remains valid for the
    // priority query below.
    const ThreadId thread = shell::FindCanvasOperation(canvas)->threadId;

    ASSERT_EQ(shell::PauseCanvasOperation(canvas, true), 0);
    EXPECT_EQ(States(canvas), std::vector<int32_t>{shell::kOperationPaused});
    const long paused = probe.progress.load();
    // An unpaused loop would advance far more than one step in 50 ms, so a nearly still counter
    // means that the thread is really held.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_LE(probe.progress.load() - paused, 1);  // at most the step under way when the pause came

    ASSERT_EQ(shell::PauseCanvasOperation(canvas, false), 0);
    EXPECT_EQ(States(canvas), std::vector<int32_t>{shell::kOperationRunning});
    EXPECT_TRUE(WaitFor([&] { return probe.progress.load() > paused + 10; }));

    shell::SetCanvasOperationPriority(canvas, 1);
    int priorityClass = 0, level = 0;
    ASSERT_EQ(QueryThreadPriority(thread, &priorityClass, &level), NO_ERROR);
    EXPECT_EQ(priorityClass, PRTYC_IDLETIME);
    EXPECT_EQ(level, 31);
    // The canvas keeps the choice as well, apart from the thread's own priority.
    EXPECT_EQ(canvas->lowPriority, 1);
}

TEST_F(OperationThreadTest, KillEndsABandedOperationPromptlyLeavingEveryMutexUsable) {
    canvas::ReplaceOperationBody(canvas::kOperationDraw, BandedWork);
    gBandsStarted = 0;
    gRowsDone = 0;
    // Set before the start so that the operation's copy of the settings already asks for four
    // bands.
    gOperationParameterBlock.settings.numberOfProcessors = 4;
    CanvasRecord* canvas = Canvas(MakeCanvas(40, 400, 0));
    StartDrawing(canvas, shell::kToolLine);
    // Kills only after all four bands have begun, so the stop has to reach every band thread and
    // not just the operation thread.
    ASSERT_TRUE(WaitFor([] { return gBandsStarted.load() == 4; }, 20000));
    shell::KillCanvasOperations(canvas);
    ASSERT_TRUE(WaitFor([&] { return shell::IsCanvasUsedByOperation(canvas) == 0; }, 20000));
    // Four bands at 20 ms a row need at least a second for 200 rows, so fewer than 200 shows that
    // the kill cut the work short.
    EXPECT_LT(gRowsDone.load(), 400 / 2);
    EXPECT_TRUE(WaitFor([&] { return MutexesUsable(canvas); }));
}

// Three drawings run through the test: the first is stopped while running, the second is killed
// after taking over, and the third is killed before it ever gets the mutex.
TEST_F(OperationThreadTest, KillOfTheRunningOneLetsTheWaitingOneRunAndAWaitingKillNeverRuns) {
    CanvasRecord* canvas = Canvas(MakeCanvas(60, 40, 0));
    StartDrawing(canvas, shell::kToolLine);
    ASSERT_TRUE(WaitFor([&] { return probe.started.load() == 1; }));
    StartDrawing(canvas, shell::kToolRectangle);
    ASSERT_TRUE(WaitFor([&] { return States(canvas).size() == 2; }));
    RequestMutexSem(gOperationParameterBlock.runningOperationsMutex, SEM_INDEFINITE_WAIT);
    // Stops just the first record, unlike KillCanvasOperations, which ends all of the canvas's
    // operations. The list mutex is held so that the record cannot go away between the lookup and
    // the stop.
    shell::StopOperation(shell::FindCanvasOperation(canvas));
    ReleaseMutexSem(gOperationParameterBlock.runningOperationsMutex);
    ASSERT_TRUE(WaitFor([&] { return probe.started.load() == 2; }));
    EXPECT_EQ(States(canvas), std::vector<int32_t>{shell::kOperationRunning});
    // The second run overwrote the line with its own tool, so the rectangle proves which drawing
    // took over.
    EXPECT_EQ(probe.toolSeen.load(), shell::kToolRectangle);
    shell::KillCanvasOperations(canvas);
    ASSERT_TRUE(WaitFor([&] { return shell::FindCanvasOperation(canvas) == nullptr; }));

    // Holding the mutex here keeps the third drawing waiting, so the kill meets it before its work
    // has begun.
    ASSERT_EQ(RequestMutexSem(canvas->operationMutex, SEM_INDEFINITE_WAIT), NO_ERROR);
    StartDrawing(canvas, shell::kToolEllipse);
    ASSERT_TRUE(WaitFor([&] { return States(canvas) == std::vector<int32_t>{shell::kOperationWaiting}; }));
    shell::KillCanvasOperations(canvas);
    // The entry goes while the test still holds the mutex, so the killed operation gave up its
    // wait and did not need the mutex to finish.
    ASSERT_TRUE(WaitFor([&] { return shell::FindCanvasOperation(canvas) == nullptr; }));
    ReleaseMutexSem(canvas->operationMutex);
    // Still 2, so the third drawing never reached GatedWork. It does count in startedOperations,
    // so TearDown expects its closing message all the same.
    EXPECT_EQ(probe.started.load(), 2);
    EXPECT_TRUE(MutexesUsable(canvas));
}

TEST_F(OperationThreadTest, StatusIndicatorListsTheOperationAndItsButtonsAct) {
    gOperationParameterBlock.settings.statusIndicatorDisplay = 0;  // opens on registration
    CanvasRecord* canvas = Canvas(MakeCanvas(60, 40, 0));
    StartDrawing(canvas, shell::kToolLine);
    ASSERT_TRUE(WaitFor([&] { return probe.started.load() == 1; }));
    // Needs no wait of its own: the dialog opens when the operation is registered, which comes
    // before the work starts.
    const HWND dialog = StatusDialog(canvas);
    ASSERT_NE(dialog, 0u);
    // The operation's name is padded to a fixed width ahead of the state, so the spaces are part
    // of the expected text.
    ASSERT_TRUE(WaitFor([&] { return Line(dialog, 0) == "Line               Running"; })) << Line(dialog, 0);
    EXPECT_EQ(TextOf(dialog), "Status Indicator - " + std::string(canvas->name));
    EXPECT_FALSE(IsWindowEnabled(QueryDialogItem(dialog, dlg::StatusIndicator::kResume)));

    PressButton(dialog, "~Pause");
    ASSERT_TRUE(WaitFor([&] { return Line(dialog, 0) == "Line               Paused"; })) << Line(dialog, 0);
    EXPECT_TRUE(IsWindowEnabled(QueryDialogItem(dialog, dlg::StatusIndicator::kResume)));
    PressButton(dialog, "~Resume");
    ASSERT_TRUE(WaitFor([&] { return Line(dialog, 0) == "Line               Running"; })) << Line(dialog, 0);

    PressButton(dialog, "Low");
    // The button is handled on the dialog's thread, so the priority is polled until it arrives.
    EXPECT_TRUE(WaitFor([&] {
        int priorityClass = 0, level = 0;
        QueryThreadPriority(shell::FindCanvasOperation(canvas)->threadId, &priorityClass, &level);
        return priorityClass == PRTYC_IDLETIME && level == 31;
    }));

    PressButton(dialog, "~Kill");
    ASSERT_TRUE(WaitFor([&] { return shell::FindCanvasOperation(canvas) == nullptr; }));
    // The dialog stays open after the last operation has gone, with an empty list and no Kill
    // button to press.
    EXPECT_TRUE(WaitFor([&] {
        return SendMessage(ListBoxOf(dialog), LM_QUERYITEMCOUNT, 0, 0) == 0 &&
               !IsWindowEnabled(QueryDialogItem(dialog, dlg::StatusIndicator::kKill));
    }));
    PressButton(dialog, "~Close");
    // Closing has to clear the canvas's handle as well as destroy the window, since a later
    // request uses that handle to find an open dialog.
    EXPECT_TRUE(WaitFor([&] { return StatusDialog(canvas) == 0 && !IsWindow(dialog); }));
}

TEST_F(OperationThreadTest, StatusButtonBringsUpTheDialogEvenWithoutOperations) {
    CanvasRecord* canvas = Canvas(MakeCanvas(60, 40, 0));
    // The system-menu item opens it through the status-request thread.
    PostMessage(canvas->frameWindow, WM_COMMAND, canvas::kStatusIndicatorCommand, 0);
    ASSERT_TRUE(WaitFor([&] { return StatusDialog(canvas) != 0; }));
    // Lets the pending window messages run, so that the dialog is fully set up before its list and
    // buttons are checked.
    Idle();
    const HWND dialog = StatusDialog(canvas);
    EXPECT_TRUE(IsWindowVisible(dialog));
    EXPECT_EQ(SendMessage(ListBoxOf(dialog), LM_QUERYITEMCOUNT, 0, 0), 0);
    EXPECT_FALSE(IsWindowEnabled(QueryDialogItem(dialog, dlg::StatusIndicator::kKill)));
    EXPECT_FALSE(IsWindowEnabled(QueryDialogItem(dialog, dlg::StatusIndicator::kPause)));

    // Pressed again while the dialog is open: the same dialog, refreshed with the new operation.
    StartDrawing(canvas, shell::kToolFill);
    ASSERT_TRUE(WaitFor([&] { return probe.started.load() == 1; }));
    ThreadId thread = 0;
    // Starts the status-request thread directly with the frame window as its argument, so the test
    // can wait for that thread to end and knows the refresh is over before it reads the list.
    ASSERT_EQ(StartThread(&thread, shell::RequestStatusIndicatorThread,
                          reinterpret_cast<void*>(uintptr_t{canvas->frameWindow}), kProgramStack),
              0);
    ASSERT_NE(WaitThreadEnd(thread, 10000), ERROR_TIMEOUT);
    // The same handle shows that the second request reused the open dialog instead of making
    // another.
    EXPECT_EQ(StatusDialog(canvas), dialog);
    EXPECT_EQ(Line(dialog, 0), "Fill               Running");
    EXPECT_TRUE(IsWindowEnabled(QueryDialogItem(dialog, dlg::StatusIndicator::kKill)));
}

// The third argument of MakeCanvas makes this canvas compressed. Pause stays available for it, so
// only the kill is withheld.
TEST_F(OperationThreadTest, KillIsDisabledForACompressedCanvas) {
    gOperationParameterBlock.settings.statusIndicatorDisplay = 0;
    CanvasRecord* canvas = Canvas(MakeCanvas(60, 40, 1));
    StartDrawing(canvas, shell::kToolCircle);
    ASSERT_TRUE(WaitFor([&] { return probe.started.load() == 1 && StatusDialog(canvas) != 0; }));
    const HWND dialog = StatusDialog(canvas);
    ASSERT_TRUE(WaitFor([&] { return Line(dialog, 0) == "Circle             Running"; })) << Line(dialog, 0);
    EXPECT_FALSE(IsWindowEnabled(QueryDialogItem(dialog, dlg::StatusIndicator::kKill)));
    EXPECT_TRUE(IsWindowEnabled(QueryDialogItem(dialog, dlg::StatusIndicator::kPause)));
}

TEST_F(OperationThreadTest, ClosingABusyCanvasStopsItsOperationBeforeTheCanvasGoes) {
    const HWND client = MakeCanvas(60, 40, 0);
    CanvasRecord* canvas = Canvas(client);
    StartDrawing(canvas, shell::kToolLine);
    ASSERT_TRUE(WaitFor([&] { return probe.started.load() == 1; }));
    // Posted and not sent, because closing a busy canvas opens a question box that the test thread
    // itself has to answer.
    PostMessage(client, WM_CLOSE, 0, 0);
    const HWND box = WaitForBox();
    ASSERT_NE(box, 0u);
    PressButton(box, "~Yes");
    // Called without a buffer, the function just returns the number of canvases.
    EXPECT_TRUE(WaitFor([] { return canvas::ListCanvasClients(nullptr, 0) == 0; }));
    WaitForDestroyed();
    // release was never set, so the work can only have ended through the stop that closing the
    // canvas requested.
    EXPECT_EQ(probe.active.load(), 0);
    EXPECT_FALSE(AnyOperation());
    // The canvas and its own mutex are gone, so the list mutex is checked alone and MutexesUsable,
    // which needs a canvas, is not used.
    EXPECT_EQ(RequestMutexSem(gOperationParameterBlock.runningOperationsMutex, SEM_IMMEDIATE_RETURN),
              NO_ERROR);
    ReleaseMutexSem(gOperationParameterBlock.runningOperationsMutex);
}

// The drawing operation is the work of kind 0: a filled rectangle drawn in mask-paint mode on a
// plain and on a compressed canvas adds exactly its pixels to the current mask.
TEST_F(OperationThreadTest, ADrawingRunsAsTheOperationOfKindZero) {
    // Puts the real drawing work in place of the GatedWork that SetUp installed, so nothing here
    // waits for release.
    canvas::InstallDrawingOperation();
    engine::EngineContext* main = gOperationParameterBlock.engineContext;
    gOperationParameterBlock.floatMask.SetMaskMode(1);
    gOperationParameterBlock.floatMask.SetNoFloat(1);
    main->maskEditMode = 1;
    // The corners are inclusive: columns 5 to 20 and rows 4 to 15 make 16 * 12 = 192 mask pixels.
    gOperationParameterBlock.tools.current.rectangle.shape = engine::RectangleShape{5, 4, 20, 15, 0};
    gOperationParameterBlock.tools.current.rectangle.settings.filled = 1;
    for (const uint8_t compressed : {uint8_t{0}, uint8_t{1}}) {
        // Places the canvases at x 10 and x 210, so the second does not cover the first.
        CanvasRecord* canvas = Canvas(MakeCanvas(40, 30, compressed, nullptr, 10 + 200 * compressed, 10));
        StartDrawing(canvas, shell::kToolRectangle);
        // The Edit-items message is the last one an operation posts, so the mask is complete once
        // the count has caught up.
        ASSERT_TRUE(WaitFor([&] { return gRefreshPosts[2].load() == startedOperations; }));
        RequestMutexSem(gOperationParameterBlock.engineMutex, SEM_INDEFINITE_WAIT);
        engine::SelectImageByBuffer(main, canvas->pixelRows);
        for (int32_t y = 0; y < 30; ++y) {
            for (int32_t x = 0; x < 40; ++x) {
                size_t byte = 0;
                uint8_t bit = 0;
                engine::LocateMaskBit(main, x, y, &byte, &bit);
                const bool inside = x >= 5 && x <= 20 && y >= 4 && y <= 15;
                // Checks the pixels outside as well, so a rectangle that spills over its edges
                // fails just like one that is too small.
                EXPECT_EQ(engine::IsCurrentMaskBitSet(main, byte, bit) != 0, inside) << x << "," << y;
            }
        }
        ReleaseMutexSem(gOperationParameterBlock.engineMutex);
    }
    // Both settings live in the program's shared state, so they are turned off again after the
    // loop.
    gOperationParameterBlock.floatMask.SetMaskMode(0);
    main->maskEditMode = 0;
}

// A drawing whose undo record cannot be saved reports it and ends before any pixel changes; the
// canvas then offers no Reapply.
TEST_F(OperationThreadTest, ADrawingWithoutItsUndoRecordChangesNothing) {
    canvas::InstallDrawingOperation();
    CanvasRecord* canvas = Canvas(MakeCanvas(40, 30, 0));
    WritePattern(canvas);
    // Copies whole rows of rowBytes, padding included, so the comparison at the end covers all the
    // memory of the image.
    const std::vector<uint8_t> before(canvas->pixelRows, canvas->pixelRows + 30 * canvas->rowBytes);
    gOperationParameterBlock.tools.current.rectangle.shape = engine::RectangleShape{5, 4, 30, 25, 0};
    gOperationParameterBlock.tools.current.rectangle.settings.filled = 1;
    gOperationParameterBlock.floatMask.blendFilledEdges = 3;
    // Every undo allocation now fails, which stops the drawing at the step before its first pixel.
    canvas::SetUndoAllocator([](size_t) -> void* { return nullptr; });
    StartDrawing(canvas, shell::kToolRectangle);
    const HWND box = WaitForBox();
    ASSERT_NE(box, 0u);
    PressButton(box, "~OK");
    // The allocator may only be put back once the operation has ended; restored earlier, it could
    // still serve this drawing.
    EXPECT_TRUE(WaitFor([&] { return !AnyOperation(); }));
    canvas::SetUndoAllocator(nullptr);
    gOperationParameterBlock.floatMask.blendFilledEdges = 0;
    // -1 marks that there is no drawing to reapply.
    EXPECT_EQ(canvas->lastDrawTool, -1);
    EXPECT_EQ(std::vector<uint8_t>(canvas->pixelRows, canvas->pixelRows + 30 * canvas->rowBytes), before);
}

// A pattern saved by a save operation comes back through a load operation into another canvas.
TEST_F(OperationThreadTest, SaveAndLoadRunAsOperations) {
    canvas::ReplaceOperationBody(canvas::kOperationDraw, nullptr);
    CanvasRecord* source = Canvas(MakeCanvas(32, 24, 0));
    CanvasRecord* target = Canvas(MakeCanvas(32, 24, 0, nullptr, 300, 10));
    // A gamma of 1.0 leaves values as they are, so the saved and the loaded pixels can be compared
    // exactly.
    source->gammaRed = source->gammaGreen = source->gammaBlue = 1.0;
    target->gammaRed = target->gammaGreen = target->gammaBlue = 1.0;
    engine::EngineContext* main = gOperationParameterBlock.engineContext;
    WritePattern(source);

    const std::string path = TestFilePath("operation_save.bmp");
    shell::ImageFileRecord& file = gOperationParameterBlock.imageFile;
    std::snprintf(file.path, sizeof file.path, "%s", path.c_str());
    file.canvas = source;
    // A BMP file with 24 bits per pixel stores the colours without loss, which the byte comparison
    // below depends on.
    file.saveFormatCode = IMGLOW_SAVE_BMP;
    gOperationParameterBlock.saveBitsPerPixel = 24;
    gOperationParameterBlock.imageFiles.savingCanvas = source;
    // Pretends one unsaved change, so that the reset to 0 after the save can be seen.
    source->changeCount = 1;
    StartOperation(source, canvas::kOperationSave);
    ASSERT_TRUE(
        WaitFor([&] { return shell::IsCanvasUsedByOperation(source) == 0 && gRefreshPosts[2] == 1; }));
    EXPECT_EQ(gOperationParameterBlock.imageFiles.savingCanvas, nullptr);
    EXPECT_EQ(source->changeCount, 0);
    EXPECT_TRUE(IsWindowEnabled(source->frameWindow));

    // The target canvas gets the path of the file just saved, and the shared file record is then
    // pointed from the source to the target.
    std::snprintf(target->path, sizeof target->path, "%s", path.c_str());
    file.canvas = target;
    file.stopFlag = output::kReadWholeImage;
    StartOperation(target, canvas::kOperationLoad);
    ASSERT_TRUE(
        WaitFor([&] { return shell::IsCanvasUsedByOperation(target) == 0 && gRefreshPosts[2] == 2; }));
    EXPECT_EQ(target->loadFile, -1);
    std::vector<uint8_t> saved(32 * 3), loaded(32 * 3);
    RequestMutexSem(gOperationParameterBlock.engineMutex, SEM_INDEFINITE_WAIT);
    for (int32_t y = 0; y < 24; ++y) {
        // Both reads go through the one main context, so the image has to be selected again before
        // each of them.
        engine::SelectImageByBuffer(main, source->pixelRows);
        engine::ReadImagePixels(main, 0, y, 32, saved.data());
        engine::SelectImageByBuffer(main, target->pixelRows);
        engine::ReadImagePixels(main, 0, y, 32, loaded.data());
        EXPECT_EQ(saved, loaded) << "row " << y;
    }
    ReleaseMutexSem(gOperationParameterBlock.engineMutex);
    std::remove(path.c_str());
}

// A failed save and a file that cannot be opened each report in an error box from the operation
// thread; the failed save keeps the unsaved changes.
TEST_F(OperationThreadTest, FailedSaveAndLoadReportAndTheSaveKeepsTheChanges) {
    canvas::ReplaceOperationBody(canvas::kOperationDraw, nullptr);
    CanvasRecord* canvas = Canvas(MakeCanvas(16, 16, 0));
    shell::ImageFileRecord& file = gOperationParameterBlock.imageFile;
    std::snprintf(file.path, sizeof file.path, "%s", "/nonexistent-folder/cannot.bmp");
    std::snprintf(canvas->path, sizeof canvas->path, "%s", "/nonexistent-folder/cannot.bmp");
    file.canvas = canvas;
    file.saveFormatCode = IMGLOW_SAVE_BMP;
    file.stopFlag = output::kReadWholeImage;
    gOperationParameterBlock.saveBitsPerPixel = 24;
    canvas->changeCount = 1;
    // The save goes first, while the change count is 1; neither it nor the failed load after it
    // may clear the count.
    for (int32_t kind : {canvas::kOperationSave, canvas::kOperationLoad}) {
        StartOperation(canvas, kind);
        const HWND box = WaitForBox();
        ASSERT_NE(box, 0u) << kind;
        EXPECT_EQ(TextOf(box), "Tintora has encountered an error.") << kind;
        PressButton(box, "~OK");
        // The next kind uses the same canvas and file record, so the first operation has to be
        // completely over.
        EXPECT_TRUE(WaitFor([&] { return !AnyOperation(); })) << kind;
    }
    EXPECT_EQ(canvas->changeCount, 1);
}

// The stroke's undo record grows to the rows the brush reaches, copying them from the canvas.
TEST_F(OperationThreadTest, FreeDrawUndoGrowsToTheBrushRows) {
    CanvasRecord* canvas = Canvas(MakeCanvas(40, 100, 0));
    canvas::UndoRecord* record = canvas::AppendUndoRecord(canvas);
    ASSERT_NE(record, nullptr);
    // The record starts with rows 40 to 50 across all 40 columns, so row 73 lies well outside it.
    ASSERT_EQ(canvas::FillUndoRecord(record, canvas, canvas::UndoRect{0, 40, 39, 50}, shell::kToolFreeDraw),
              0);
    auto block = std::make_unique<shell::OperationParameterBlock>(gOperationParameterBlock);
    // A shallow copy stands in for the operation's private canvas. Its undoNewest leads to the
    // same record, so the growth can be read through record afterwards.
    CanvasRecord copy = *canvas;
    copy.undoNewest = record;
    copy.zoom = 2.0f;
    copy.viewOriginX = 0.0f;
    copy.viewOriginY = 10.0f;
    engine::BrushStamp stamp{};
    stamp.height = 6;
    // The copied block still points at the main engine context, so the real stamp is remembered
    // here and put back after the call.
    engine::BrushStamp* mainStamp = block->engineContext->brushStamp;
    block->engineContext->brushStamp = &stamp;
    block->tools.current.freeDraw.segment = engine::FreeDrawSegment{0, 0, 10, 120};  // image row 60 + 10 = 70

    // Row 73 is the last row the brush reaches: 70 plus half of the stamp height, 6 / 2 = 3.
    uint8_t* row73 = canvas->pixelRows + 73 * static_cast<size_t>(canvas->rowBytes);
    // Written after the record was filled, so these bytes can only get into it through the
    // extension. They run from 1 to 120 and are never 0, so rows left blank would differ.
    for (int32_t i = 0; i < canvas->width * 3; ++i) row73[i] = static_cast<uint8_t>(i % 251 + 1);

    const int result = canvas::ExtendFreeDrawUndo(block.get(), &copy);
    // Restored before the ASSERT, which may leave the test, because the context would otherwise
    // keep pointing at the local stamp.
    block->engineContext->brushStamp = mainStamp;
    ASSERT_EQ(result, 0);
    EXPECT_EQ(record->y0, 40);
    // The old last row 50, plus the 20 rows down to the brush at 70, plus half the stamp, 3, gives
    // 73.
    EXPECT_EQ(record->y1, 50 + 20 + 3);
    const size_t rowBytes = static_cast<size_t>(canvas->width) * 3;
    // Rows in the record are packed at 40 * 3 = 120 bytes and start at y0, so row 73 begins at 33
    // * 120 = 3960.
    const uint8_t* saved = record->pixels + static_cast<size_t>(73 - 40) * rowBytes;
    EXPECT_EQ(std::vector<uint8_t>(saved, saved + rowBytes), std::vector<uint8_t>(row73, row73 + rowBytes));
    canvas::FreeAllUndoRecords(canvas);
}

// The scale is a single-precision float and only the low byte of each stored value counts.
TEST(DisplayToneTables, ScaleInSinglePrecisionFromTheLowBytes) {
    CanvasRecord canvas{};
    // The values come in pairs for red, green and blue: the output at 0, then the output at 255.
    // Green's 266 counts as its low byte, 10.
    canvas::BuildDisplayToneTables(&canvas, shell::MonitorTone{1, 0, 256 + 10, 250, 0, 255});
    EXPECT_EQ(canvas.displayTableRed[0], 1);
    EXPECT_EQ(canvas.displayTableRed[1], 0);  // 1 - 1/255 truncates to 0
    // Red falls from 1 to 0 over the table, so truncation leaves entry 0 as its only nonzero end.
    EXPECT_EQ(canvas.displayTableRed[255], 0);
    EXPECT_EQ(canvas.displayTableGreen[0], 10);
    EXPECT_EQ(canvas.displayTableGreen[255], 250);
    // From 0 to 255 the scale is exactly 1, so each entry equals its index.
    EXPECT_EQ(canvas.displayTableBlue[77], 77);
}

TEST(FreeDrawUndoBand, GrowsTowardTheBrush) {
    struct Case {
        canvas::RowBand covered;
        // y is the brush's row and h half its height. For rows 10 to 20, y 30 and h 2, the new
        // last row is 20 + 10 + 2 = 32. The distance counts without its sign, so y 18 gives 20 + 2
        // + 2 = 24.
        int32_t y, h;
        bool grows;
        // Holds just the rows to add, next to the covered ones. Above, y 5 gives 10 - 5 - 2 = 3 up
        // to row 9; below, y 95 with h 10 would give 105 and is cut to 99.
        canvas::RowBand band;
    };
    const Case cases[] = {
        {{10, 20}, 30, 2, true, {21, 32}},   // below the rows: past y1 by the distance and half the brush
        {{10, 20}, 15, 2, false, {}},        // inside
        {{10, 20}, 18, 2, true, {21, 24}},   // the brush reaches y1
        {{10, 99}, 98, 2, false, {}},        // y1 is the last row
        {{10, 20}, 95, 10, true, {21, 99}},  // limited to the last row
        {{10, 20}, 5, 2, true, {3, 9}},      // above the rows
        {{3, 20}, 1, 4, true, {0, 2}},       // not below row 0
        {{0, 20}, 1, 4, false, {}},          // y0 is already row 0
    };
    for (const Case& c : cases) {
        canvas::RowBand band{-1, -1};
        // The image has 100 rows, so 99 is the last one and a record that already ends there
        // cannot grow downwards.
        EXPECT_EQ(canvas::FindFreeDrawUndoBand(c.covered, c.y, c.h, 100, &band), c.grows) << c.y;
        // Without growth the function's answer is all that counts, so the band is not looked at.
        if (c.grows) {
            EXPECT_EQ(band.y0, c.band.y0) << c.y;
            EXPECT_EQ(band.y1, c.band.y1) << c.y;
        }
    }
}

}  // namespace
