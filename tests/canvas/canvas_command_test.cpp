// Whole-canvas commands on the operation thread: where Resize Canvas puts the old image, the
// processor count the transforms take from the operation's settings, and the source copy of a
// command whose operation cannot take its snapshot.
#include "canvas/canvas_command.h"

#include <gtest/gtest.h>

#include <atomic>

#include "canvas/operation_thread.h"
#include "engine/geometric_transforms.h"
#include "engine/image_list.h"
#include "engine/line_bands.h"
#include "engine/memory.h"
#include "engine/undo_copy.h"
#include "resources/dialog_ids.h"
#include "shell/parameter_block.h"
#include "tests/canvas/canvas_fixture.h"

namespace {

using canvas::CanvasRecord;
using shell::gOperationParameterBlock;
namespace anchors = dlg::ResizeCanvas;

// An old image of 30 x 20 in a new canvas of 50 x 40 (room 20 and 20), and in one of 10 x 60,
// narrower and taller (no room across, 40 up). Image row 0 is the bottom row, so the top row of
// boxes gives the largest vertical offset.
TEST(ResizedCanvasOffset, FollowsTheBoxWhereTheNewSideIsLonger) {
    struct Case {
        uint16_t anchor;
        canvas::CanvasOffset wider, narrower;
    };
    const Case cases[] = {
        {anchors::kTopLeft, {0, 20}, {0, 40}},    {anchors::kTop, {10, 20}, {0, 40}},
        {anchors::kTopRight, {20, 20}, {0, 40}},  {anchors::kLeft, {0, 10}, {0, 20}},
        {anchors::kMiddle, {10, 10}, {0, 20}},    {anchors::kRight, {20, 10}, {0, 20}},
        {anchors::kBottomLeft, {0, 0}, {0, 0}},   {anchors::kBottom, {10, 0}, {0, 0}},
        {anchors::kBottomRight, {20, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        const canvas::CanvasOffset wider = canvas::ComputeResizedCanvasOffset(30, 20, 50, 40, c.anchor);
        const canvas::CanvasOffset narrower = canvas::ComputeResizedCanvasOffset(30, 20, 10, 60, c.anchor);
        EXPECT_EQ(wider.x, c.wider.x) << c.anchor;
        EXPECT_EQ(wider.y, c.wider.y) << c.anchor;
        EXPECT_EQ(narrower.x, c.narrower.x) << c.anchor;
        EXPECT_EQ(narrower.y, c.narrower.y) << c.anchor;
    }
    // An odd room is halved downward; a smaller canvas keeps the first columns and rows.
    EXPECT_EQ(canvas::ComputeResizedCanvasOffset(30, 20, 33, 25, anchors::kMiddle).x, 1);
    EXPECT_EQ(canvas::ComputeResizedCanvasOffset(30, 20, 33, 25, anchors::kMiddle).y, 2);
    EXPECT_EQ(canvas::ComputeResizedCanvasOffset(30, 20, 20, 10, anchors::kTopRight).x, 0);
    EXPECT_EQ(canvas::ComputeResizedCanvasOffset(30, 20, 20, 10, anchors::kTopRight).y, 0);
}

// The installed whole-canvas work, followed by a note of the thread count its thread was left with.
canvas::OperationBody gInstalledWork = nullptr;
std::atomic<int32_t> gThreadsSeen{0};
void NoteThreads(shell::OperationParameterBlock* block, CanvasRecord* privateCanvas, CanvasRecord* canvas) {
    gInstalledWork(block, privateCanvas, canvas);
    gThreadsSeen = engine::TransformThreadCount();
}

void* NoMemory(size_t) {
    return nullptr;
}

class CanvasCommandTest : public canvas_test::CanvasTest {
  protected:
    void SetUp() override {
        CanvasTest::SetUp();
        canvas::InstallCanvasCommandOperation();
    }
    void TearDown() override {
        canvas::ReplaceOperationBody(canvas::kOperationCanvasCommand, nullptr);
        engine::SetUndoCopyAllocator(nullptr);
        // Once the canvases are gone: their paints read the mode.
        CanvasTest::TearDown();
        gOperationParameterBlock.floatMask.SetMaskMode(0);
        gOperationParameterBlock.settings.numberOfProcessors = 1;
    }
    static bool OperationsEnded(CanvasRecord* canvas) {
        return WaitFor([canvas] { return canvas::StartingOperationsOf(*canvas).load() == 0; }, 20000) &&
               WaitFor([canvas] {
                   if (platform::RequestMutexSem(canvas->operationMutex, 0) != 0) return false;
                   platform::ReleaseMutexSem(canvas->operationMutex);
                   return true;
               });
    }
};

// Each mirror runs its passes on as many threads as the processor setting of its snapshot allows,
// not on every core of the machine.
TEST_F(CanvasCommandTest, TransformsUseTheProcessorCountOfTheOperationsSettings) {
    CanvasRecord* canvas = Canvas(MakeCanvas(120, 110, 0));
    ASSERT_NE(canvas, nullptr);
    gInstalledWork = canvas::ReplaceOperationBody(canvas::kOperationCanvasCommand, NoteThreads);
    ASSERT_NE(gInstalledWork, nullptr);
    for (uint8_t processors : {3, 1}) {
        gThreadsSeen = 0;
        // Canvas paints read the count from their own threads.
        std::atomic_ref<uint8_t>(gOperationParameterBlock.settings.numberOfProcessors).store(processors);
        ASSERT_EQ(canvas::RunCanvasCommand(canvas, engine::kMirrorCommand), 0);
        ASSERT_TRUE(WaitFor([] { return gThreadsSeen.load() != 0; }));
        EXPECT_EQ(gThreadsSeen.load(), processors);
        ASSERT_TRUE(OperationsEnded(canvas));
    }
}

// In mask mode an operation's snapshot makes the image's mask plane and undo copy first; when they
// cannot be had the operation never runs, and the packed source the dispatcher left for it is freed.
TEST_F(CanvasCommandTest, ASourceCopyIsFreedWhenTheOperationCannotTakeItsSnapshot) {
    CanvasRecord* canvas = Canvas(MakeCanvas(120, 110, 0));
    ASSERT_NE(canvas, nullptr);
    platform::RequestMutexSem(gOperationParameterBlock.engineMutex, platform::SEM_INDEFINITE_WAIT);
    engine::SelectImageByBuffer(gOperationParameterBlock.engineContext, canvas->pixelRows);
    platform::ReleaseMutexSem(gOperationParameterBlock.engineMutex);
    gOperationParameterBlock.floatMask.SetMaskMode(1);
    engine::SetUndoCopyAllocator(NoMemory);
    canvas->workBuffer = static_cast<uint8_t*>(engine::AllocateMemory(engine::PackedBytes(120, 110)));
    canvas->sourceWidth = 120;
    canvas->sourceHeight = 110;
    ASSERT_EQ(canvas::RunCanvasCommand(canvas, engine::kRotate90Command), 0);
    const platform::HWND box = WaitForBox();
    ASSERT_NE(box, 0u) << "the out-of-memory message";
    PressButton(box, "~OK");
    ASSERT_TRUE(OperationsEnded(canvas));
    EXPECT_EQ(std::atomic_ref<uint8_t*>(canvas->workBuffer).load(), nullptr);
}

}  // namespace
