// Canvas creation on the headless display: each canvas on its own window thread inside the
// workspace, its record in window word 0, the image in the engine, further views sharing it.
#include "canvas/canvas_creation.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "canvas/canvas_window.h"
#include "platform/gpi/gpi.h"
#include "platform/win/frames.h"
#include "platform/win/menus.h"
#include "shell/parameter_block.h"
#include "tests/canvas/canvas_fixture.h"

namespace canvas_test {
namespace {

// Makes canvases through the fixture or by calling CreateCanvasWindow directly, then checks the
// record behind the client window against the windows, bitmaps, semaphores and engine image that
// creation should have set up. Each canvas window runs on a thread of its own, so the record is
// fetched through the client handle once creation has returned. The last group needs no window: it
// passes a zeroed record, or just a number, to the helpers that work out print size, cache slots,
// tone tables and name parts.
struct PlainOrCompressed {
    uint8_t compressed;
    int32_t width;
    int32_t expectedRowBytes;
    uint32_t expectedStripRows;
};

class CanvasCreationTest : public CanvasTest, public ::testing::WithParamInterface<PlainOrCompressed> {};

TEST_P(CanvasCreationTest, MakesTheCanvasOnItsOwnThreadInTheWorkspace) {
    const PlainOrCompressed c = GetParam();
    // Read before creation, because making a canvas takes this number and moves the setting on by
    // one.
    const int32_t firstNumber = shell::gOperationParameterBlock.settings.nextCanvasNumber;
    const HWND client = MakeCanvas(c.width, 20, c.compressed);
    ASSERT_NE(client, 0u);
    CanvasRecord* canvas = Canvas(client);
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->clientWindow, client);
    EXPECT_EQ(QueryWindow(canvas->frameWindow, QW_PARENT), workspace);
    EXPECT_NE(canvas->windowThreadId, QueryCurrentThreadId());
    EXPECT_EQ(canvas->width, c.width);
    EXPECT_EQ(canvas->height, 20);
    // Three bytes a pixel, rounded up to a multiple of four: 33 plain pixels need 99 bytes, so
    // 100. Compressed rows count one more pixel: 33 becomes 34, 102 bytes and so 104, while 32
    // becomes 33, 99 bytes and so 100.
    EXPECT_EQ(canvas->rowBytes, c.expectedRowBytes);
    EXPECT_EQ(canvas->canvasId, firstNumber);
    EXPECT_EQ(shell::gOperationParameterBlock.settings.nextCanvasNumber, firstNumber + 1);
    EXPECT_STREQ(canvas->name, "Untitled");
    EXPECT_EQ(canvas->fileFormat, canvas::kNeverSavedFormat);
    EXPECT_EQ(canvas->cloneOffsetX, -1);
    EXPECT_EQ(canvas->rulersHidden, 1);
    EXPECT_EQ(canvas->busyCount, 0);
    EXPECT_TRUE(EngineHasImage(canvas->pixelRows));
    EXPECT_EQ(canvas->compressedRows != nullptr, c.compressed == 1);
    EXPECT_EQ(canvas->vertScrollBar, WindowFromID(canvas->frameWindow, FID_VERTSCROLL));
    EXPECT_NE(canvas->horzScrollBar, 0u);
    BITMAPINFOHEADER2 strip{};
    // The query reads cbFix to learn how much of the structure it may fill, so it must be set
    // before the call.
    strip.cbFix = sizeof strip;
    ASSERT_TRUE(QueryBitmapParameters(canvas->stripBitmap, &strip));
    EXPECT_EQ(strip.cx, static_cast<uint32_t>(c.width));
    // The strip's height does not follow the canvas: a plain one has 50 rows even for this canvas
    // of 20, a compressed one a single row. The shape mask below does cover the full 20 rows.
    EXPECT_EQ(strip.cy, c.expectedStripRows);
    BITMAPINFOHEADER2 mask{};
    mask.cbFix = sizeof mask;
    ASSERT_TRUE(QueryBitmapParameters(canvas->shapeMaskBitmap, &mask));
    EXPECT_EQ(mask.cBitCount, 1);
    EXPECT_EQ(mask.cy, 20u);
    // Two separate semaphores, so holding one for an operation does not by itself hold the other.
    EXPECT_NE(canvas->operationMutex, canvas->paintMutex);
    EXPECT_NE(canvas->stripMutex, 0u);
    EXPECT_NE(canvas->clientPS, 0u);
}

// A compressed canvas of odd width keeps one spare pixel a row for the row codec.
INSTANTIATE_TEST_SUITE_P(Kinds, CanvasCreationTest,
                         ::testing::Values(PlainOrCompressed{0, 33, 100, 50},
                                           PlainOrCompressed{1, 33, 104, 1},
                                           PlainOrCompressed{1, 32, 100, 1}));

using CanvasSetupTest = CanvasTest;

TEST_F(CanvasSetupTest, SizesInUnitsBecomeTruncatedPixelCounts) {
    // 2.5 inches at 133 pixels an inch is 332.5, cut to 332 rather than rounded up; 1 inch gives
    // exactly 133.
    ASSERT_EQ(canvas::CreateCanvasWindow(2.5f, 1.0f, nullptr, 133, 133, canvas::kUnitInches, nullptr,
                                         "Untitled", 0, 0, 0),
              0);
    HWND client = 0;
    ASSERT_EQ(canvas::ListCanvasClients(&client, 1), 1);
    // This canvas did not come from MakeCanvas, so its thread is entered in the fixture's list
    // here.
    canvasThreads.push_back(Canvas(client)->windowThreadId);
    EXPECT_EQ(Canvas(client)->width, 332);
    EXPECT_EQ(Canvas(client)->height, 133);
    EXPECT_EQ(Canvas(client)->unit, canvas::kUnitInches);
}

TEST_F(CanvasSetupTest, SystemMenuEndsWithTheStatusIndicatorItem) {
    const HWND client = MakeCanvas(40, 30, 0);
    const HWND systemMenu = WindowFromID(FrameOf(client), FID_SYSMENU);
    // The system menu holds one top item whose submenu is the list the user sees. Its id is asked
    // for by position, and the item then gives the submenu handle.
    const MRESULT topId = SendMessage(systemMenu, MM_ITEMIDFROMPOSITION, 0, 0);
    MENUITEM top{};
    ASSERT_TRUE(
        SendMessage(systemMenu, MM_QUERYITEM, MakeParam(LowWord(topId), 0), reinterpret_cast<MPARAM>(&top)));
    const MRESULT count = SendMessage(top.hwndSubMenu, MM_QUERYITEMCOUNT, 0, 0);
    // Positions count from 0, so the last item is at count - 1.
    EXPECT_EQ(SendMessage(top.hwndSubMenu, MM_ITEMIDFROMPOSITION, count - 1, 0),
              canvas::kStatusIndicatorCommand);
    char text[64] = {};
    SendMessage(top.hwndSubMenu, MM_QUERYITEMTEXT, MakeParam(canvas::kStatusIndicatorCommand, sizeof text),
                reinterpret_cast<MPARAM>(text));
    EXPECT_STREQ(text, "Status Indicator...");
}

TEST_F(CanvasSetupTest, FurtherViewSharesTheImageAndItsNumber) {
    const HWND first = MakeCanvas(30, 24, 1);
    // Passing the first canvas's record makes this a further view of its image instead of a new
    // canvas.
    const HWND second = MakeCanvas(30, 24, 1, Canvas(first), 60, 60);
    ASSERT_NE(second, 0u);
    const CanvasRecord* a = Canvas(first);
    const CanvasRecord* b = Canvas(second);
    EXPECT_EQ(b->canvasId, a->canvasId);
    EXPECT_EQ(b->pixelRows, a->pixelRows);
    EXPECT_EQ(b->compressedRows, a->compressedRows);
    EXPECT_EQ(b->stripPS, a->stripPS);
    EXPECT_EQ(b->paintMutex, a->paintMutex);
    EXPECT_EQ(b->operationMutex, a->operationMutex);
    // The strip mutex and shape mask belong to each view, while the pixels, strip PS and the other
    // two mutexes are shared.
    EXPECT_NE(b->stripMutex, a->stripMutex);
    EXPECT_NE(b->shapeMaskBitmap, a->shapeMaskBitmap);
    EXPECT_NE(b->windowThreadId, a->windowThreadId);
    EXPECT_EQ(TextOf(FrameOf(second)), TextOf(FrameOf(first)));
    EXPECT_EQ(canvas::CountCanvasViews(a->canvasId), 2);
    // The next number has not been given to a canvas, so it must count no views.
    EXPECT_EQ(canvas::CountCanvasViews(a->canvasId + 1), 0);
}

TEST_F(CanvasSetupTest, ImageThatCannotBeMadeIsReportedAndTheWindowEnds) {
    std::atomic<int32_t> result{0};
    // Creation does not return until its error box is answered, so it runs on a second thread
    // while this one presses the button.
    std::thread creator([&result] {
        const HMQ queue = CreateWorkerMessageQueue();
        // The height of 0 is what makes the image impossible; the width of 10 is valid.
        result = canvas::CreateCanvasWindow(10.0f, 0.0f, nullptr, 133, 133, canvas::kUnitPixels, nullptr,
                                            "Untitled", 0, 0, 0);
        DestroyWorkerMessageQueue(queue);
    });
    const HWND box = WaitForBox();
    ASSERT_NE(box, 0u);
    PressButton(box, "~OK");
    // Joined before the result is read, so creation has returned and its queue is gone when the
    // checks run.
    creator.join();
    EXPECT_EQ(result.load(), -1);
    EXPECT_EQ(canvas::ListCanvasClients(nullptr, 0), 0);
    // A failed creation must leave no frame in the workspace, as well as no entry in the client
    // list.
    EXPECT_EQ(QueryWindow(workspace, QW_TOP), 0u);
}

TEST(CanvasRecordTest, PrintedSizeInMillimetres) {
    CanvasRecord canvas{};
    canvas.width = 1330;
    canvas.resolutionX = 133.0f;
    canvas.height = 1000;
    canvas.resolutionY = 50.0f;
    canvas.unit = canvas::kUnitCentimetres;
    // Set to 1 so the check below can show that InitPrintLayout clears it.
    canvas.printOptions[8] = 1;
    canvas::InitPrintLayout(&canvas);
    // In centimetres the resolution counts pixels per centimetre: 1000 / 50 is 20 cm, so 200 mm.
    EXPECT_FLOAT_EQ(canvas.printHeight, 200.0f);
    EXPECT_EQ(canvas.printOptions[8], 0);
    canvas.unit = canvas::kUnitPixels;
    canvas::ComputePhysicalSize(&canvas);
    EXPECT_FLOAT_EQ(canvas.printWidth, 256.0f);
    // A resolution of 0 must give a size of 0 instead of a division by zero.
    canvas.resolutionX = 0.0f;
    canvas::ComputePhysicalSize(&canvas);
    EXPECT_EQ(canvas.printWidth, 0.0f);
}

TEST(CanvasRecordTest, CacheSlotsAreHalfTheCacheRowsAndAtLeastTwo) {
    // Halves of 0 to 3 fall below two and are raised to it; 4 is the first count whose half
    // reaches two. The cast to int makes a failure print a number, since a uint8_t would print as
    // a character.
    for (uint8_t rows : {0, 1, 2, 3, 4}) EXPECT_EQ(canvas::CacheSlotsFor(rows), 2) << int{rows};
    EXPECT_EQ(canvas::CacheSlotsFor(12), 6);
    // An odd count is halved downward: 99 gives 49.
    EXPECT_EQ(canvas::CacheSlotsFor(99), 49);
}

TEST(CanvasRecordTest, DisplayTablesSpanTheMonitorTone) {
    CanvasRecord canvas{};
    // The tone holds a first and last value for red, green and blue in turn. Red runs from 10 to
    // 250, so entry 128 is 10 + 30720 / 255, which is 130 in whole numbers; green maps to itself,
    // and blue, from 255 to 0, runs backwards.
    canvas::BuildDisplayToneTables(&canvas, shell::MonitorTone{10, 250, 0, 255, 255, 0});
    EXPECT_EQ(canvas.displayTableRed[0], 10);
    EXPECT_EQ(canvas.displayTableRed[128], 10 + 128 * 240 / 255);
    EXPECT_EQ(canvas.displayTableRed[255], 250);
    EXPECT_EQ(canvas.displayTableGreen[77], 77);
    EXPECT_EQ(canvas.displayTableBlue[0], 255);
    EXPECT_EQ(canvas.displayTableBlue[255], 0);
}

TEST(CanvasRecordTest, NameKeepsItsExtensionBesideTheParts) {
    CanvasRecord canvas{};
    canvas::SetCanvasNameFromPath(&canvas, "/images/set/boat.tif");
    EXPECT_STREQ(canvas.name, "boat.tif");
    EXPECT_STREQ(canvas.extension, ".tif");
    // The directory keeps its closing slash and the extension its dot, so directory followed by
    // name gives back the whole path.
    EXPECT_STREQ(canvas.directory, "/images/set/");
}

}  // namespace
}  // namespace canvas_test
