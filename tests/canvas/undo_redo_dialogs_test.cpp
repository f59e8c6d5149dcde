// The Undo/Redo and Undo/Redo Settings dialogs on a canvas of the headless display, driven
// through their scroll bar, spin button and push buttons: stepping back and forth, dragging the
// slider, OK keeping the state reached, Cancel restoring everything, mask mode keeping the image's
// undo copy in step, and the level limit and deletion of records.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "canvas/canvas_dialogs.h"
#include "canvas/undo_redo.h"
#include "engine/image_list.h"
#include "engine/row_access.h"
#include "engine/undo_copy.h"
#include "platform/sys/sys.h"
#include "platform/win/controls/spin_button.h"
#include "platform/win/dialogs.h"
#include "resources/dialog_ids.h"
#include "shell/parameter_block.h"
#include "tests/canvas/canvas_fixture.h"
#include "tests/engine/pair_code.h"
#include "tests/platform/win/dialogs/dialog_fixture.h"
#include "tests/platform/win/input_driver.h"

namespace {

using namespace platform;
using canvas::CanvasRecord;
namespace steps = dlg::UndoRedo;
namespace settings = dlg::UndoRedoSettings;

// Keeps one plain 40 x 30 canvas and a list of its expected states. A test sets undoLevels, calls
// MakeRecords, opens a dialog on a second thread through Open, works its controls from the test
// thread, and ends it with CloseWith before comparing pixels with states.
class UndoDialogsTest : public canvas_test::CanvasTest {
  protected:
    // Corners are inclusive, so 39 and 29 are the last column and row of the 40 x 30 canvas.
    static constexpr canvas::UndoRect kWhole{0, 0, 39, 29};

    void SetUp() override {
        CanvasTest::SetUp();
        client = MakeCanvas(40, 30, 0);
        ASSERT_NE(client, 0u);
        canvas = Canvas(client);
    }
    void TearDown() override {
        // The parameter block is global and outlives the test, so mask mode left on would carry
        // over into the next one.
        shell::gOperationParameterBlock.floatMask.SetMaskMode(0);
        CanvasTest::TearDown();
    }

    // The pixels of the rectangle from a seed.
    void Paint(uint8_t seed, const canvas::UndoRect& r) {
        // Pixels are written straight into the canvas buffer from the test thread, so outstanding
        // paints are waited for first.
        WaitForPaints(client);
        // Bounds are inclusive and count bytes, three to a pixel: x0 = 5 and x1 = 20 cover bytes
        // 15 to 62. The seed adds 71 per step modulo 256, so consecutive seeds change each byte of
        // the rectangle, and the seeds 0 to 5 used here give distinct pictures.
        for (int32_t y = r.y0; y <= r.y1; ++y)
            for (int32_t x = 3 * r.x0; x < 3 * (r.x1 + 1); ++x)
                canvas->pixelRows[y * canvas->rowBytes + x] =
                    static_cast<uint8_t>(y * 13 + x * 5 + seed * 71);
    }
    // Copies 3 * width bytes of each row and leaves out any padding up to rowBytes, so comparisons
    // cover real pixels alone.
    std::vector<uint8_t> Pixels() {
        WaitForPaints(client);
        std::vector<uint8_t> pixels;
        for (int32_t y = 0; y < canvas->height; ++y) {
            const uint8_t* row = canvas->pixelRows + y * canvas->rowBytes;
            pixels.insert(pixels.end(), row, row + 3 * canvas->width);
        }
        return pixels;
    }
    // Records of states 0 .. count - 1, each operation changing the rectangle; the canvas shows
    // state count.
    void MakeRecords(int count, canvas::UndoRect rect = kWhole) {
        // The base picture covers the whole canvas even when rect is smaller, so the pixels
        // outside rect are known and stay the same in each state.
        Paint(0, kWhole);
        states = {Pixels()};
        for (int k = 1; k <= count; ++k) {
            // Saving has to come before painting, because the record takes the pixels the
            // operation is about to replace. After count operations, undoing levels 1 to k in turn
            // leads to states[count - k].
            ASSERT_EQ(canvas::SaveUndoBeforeOperation(effects, canvas, rect, 0), 0);
            Paint(static_cast<uint8_t>(k), rect);
            states.push_back(Pixels());
        }
    }

    // The show function returns only when its dialog closes, so it runs on a thread of its own
    // while the test goes on. Tests check the returned handle against 0 before using it.
    HWND Open(std::function<void()> show) {
        modal = std::make_unique<dialogs_test::ModalThread>([show] {
            show();
            return 0u;
        });
        return WaitForBox();
    }
    // For a button that really ends the dialog: the join waits for the modal thread, so a refused
    // click would leave the test waiting here. Use Click when the dialog is expected to stay open.
    void CloseWith(HWND dialog, uint16_t button) {
        Click(dialog, button);
        modal->Join();
        modal.reset();
        WaitForPaints(client);
    }

    void Click(HWND dialog, uint16_t id) {
        const HWND item = QueryDialogItem(dialog, id);
        RECTL r{};
        // A window's own rectangle starts at 0,0, so xRight and yTop are its width and height and
        // their halves give the centre.
        QueryWindowRect(item, &r);
        ClickAt(item, r.xRight / 2, r.yTop / 2);
        WaitForPaints(client);
    }
    // A click on the arrow at one end of the step bar.
    void ClickArrow(HWND dialog, bool towardsUndo) {
        const HWND bar = QueryDialogItem(dialog, steps::kStepBar);
        RECTL r{};
        QueryWindowRect(bar, &r);
        // The Undo arrow is at the right end and the Redo arrow at the left, each hit just inside
        // the edge.
        ClickAt(bar, towardsUndo ? r.xRight - 2 : 1, r.yTop / 2);
        WaitForPaints(client);
    }
    // A line step with the arrow keys, which repeated clicks would turn into double clicks.
    void KeyStep(HWND dialog, bool towardsUndo) {
        const HWND bar = QueryDialogItem(dialog, steps::kStepBar);
        // Key presses go to the window with the focus, so the bar must have it first. It is set
        // through ui.Run, on the thread that owns the windows.
        ui.Run([bar] { SetFocus(bar); });
        ASSERT_TRUE(wintest::PressKey(towardsUndo ? VK_RIGHT : VK_LEFT));
        WaitForPaints(client);
    }
    // Drags the thumb from the Redo end to the Undo end and lets it go there.
    void DragThumbToUndoEnd(HWND dialog) {
        const HWND bar = QueryDialogItem(dialog, steps::kStepBar);
        RECTL r{};
        QueryWindowRect(bar, &r);
        // Takes each arrow to be as wide as the bar is high and aims two pixels beyond it. On a
        // bar 200 wide and 16 high the drag runs from x = 18 to x = 182. The start hits the thumb
        // only while the slider is at position 0.
        POINTL ends[2] = {{r.yTop + 2, r.yTop / 2}, {r.xRight - r.yTop - 2, r.yTop / 2}};
        // The pointer functions take screen positions, while the points above are relative to the
        // bar.
        MapWindowPoints(bar, HWND_DESKTOP, ends, 2);
        ASSERT_TRUE(wintest::PressButton(ends[0].x, ends[0].y));
        ASSERT_TRUE(wintest::MovePointer(ends[1].x, ends[1].y));
        ASSERT_TRUE(wintest::ReleaseButton(ends[1].x, ends[1].y));
        WaitForPaints(client);
    }
    static std::string Text(HWND dialog, uint16_t id) { return TextOf(QueryDialogItem(dialog, id)); }
    // Redo steps and undo steps as the dialog shows them.
    static std::string Steps(HWND dialog) {
        return Text(dialog, steps::kRedoCount) + "/" + Text(dialog, steps::kUndoCount);
    }

    // Returns the whole buffer of imageBytes, row padding included, so it is compared with the
    // result of RowsOf and not with Pixels directly.
    std::vector<uint8_t> UndoCopy() const {
        engine::EngineImage* image = nullptr;
        engine::FindImageByBuffer(shell::gOperationParameterBlock.engineContext, canvas->pixelRows, &image);
        return std::vector<uint8_t>(image->undoCopy, image->undoCopy + image->imageBytes);
    }
    // Reverses Pixels: spreads the packed rows out to rowBytes each, with zeros in any padding.
    std::vector<uint8_t> RowsOf(const std::vector<uint8_t>& pixels) const {
        std::vector<uint8_t> rows(static_cast<size_t>(canvas->rowBytes) * canvas->height, 0);
        for (int32_t y = 0; y < canvas->height; ++y)
            std::memcpy(&rows[y * canvas->rowBytes], &pixels[y * 3 * canvas->width], 3 * canvas->width);
        return rows;
    }

    HWND client = 0;
    CanvasRecord* canvas = nullptr;
    // Zeroed, so no effect is active and records are saved on account of undoLevels alone.
    engine::EffectSettings effects{};
    // states[k] is the canvas after k operations, with states[0] the picture before the first.
    std::vector<std::vector<uint8_t>> states;
    // Set from Open until CloseWith, which joins the thread before dropping it.
    std::unique_ptr<dialogs_test::ModalThread> modal;
};

TEST_F(UndoDialogsTest, ArrowStepsUndoAndRedoAndCancelRedoesEverything) {
    canvas->undoLevels = 5;
    MakeRecords(3);
    const HWND dialog = Open([this] { canvas::ShowUndoRedoDialog(mainFrame); });
    ASSERT_NE(dialog, 0u);
    EXPECT_EQ(TextOf(dialog), std::string("Undo/Redo - ") + canvas->name);
    EXPECT_EQ(Steps(dialog), "0/3");

    ClickArrow(dialog, false);  // towards Redo at position 0: nothing to redo
    EXPECT_EQ(Pixels(), states[3]);
    // Redo count first, then undo count; they add up to the three records at each position.
    const char* const labels[] = {"1/2", "2/1", "3/0"};
    for (int step = 1; step <= 3; ++step) {
        if (step == 1) {
            ClickArrow(dialog, true);
        } else {
            KeyStep(dialog, true);
        }
        EXPECT_EQ(Steps(dialog), labels[step - 1]);
        EXPECT_EQ(Pixels(), states[3 - step]) << "after undo step " << step;
    }
    KeyStep(dialog, true);  // towards Undo at position n: nothing left to undo
    EXPECT_EQ(Steps(dialog), "3/0");
    EXPECT_EQ(Pixels(), states[0]);
    KeyStep(dialog, false);
    EXPECT_EQ(Steps(dialog), "2/1");
    EXPECT_EQ(Pixels(), states[1]);

    // The slider stands at position 2 here, so Cancel has two levels to redo, from states[1] back
    // to states[3].
    CloseWith(dialog, DID_CANCEL);
    EXPECT_EQ(Pixels(), states[3]);
    ASSERT_EQ(canvas::CountUndoRecords(canvas), 3);
    // Each record covers the whole canvas, so exchanging level 3 alone, without levels 1 and 2, is
    // enough to bring back the picture it holds.
    ASSERT_EQ(canvas::ExchangeUndoRecordByLevel(canvas, 3, shell::gOperationParameterBlock), 0);
    EXPECT_EQ(Pixels(), states[0]);  // the oldest record still holds the first state
}

TEST_F(UndoDialogsTest, DraggingTheSliderExchangesEveryLevelAndCancelRestoresTheCanvas) {
    canvas->undoLevels = 3;
    // The records cover part of the canvas while the checks compare all of it, so a write outside
    // the rectangle would show up too.
    MakeRecords(3, {5, 4, 20, 12});
    const HWND dialog = Open([this] { canvas::ShowUndoRedoDialog(mainFrame); });
    ASSERT_NE(dialog, 0u);
    DragThumbToUndoEnd(dialog);
    EXPECT_EQ(Steps(dialog), "3/0");
    EXPECT_EQ(Pixels(), states[0]);
    CloseWith(dialog, DID_CANCEL);
    EXPECT_EQ(Pixels(), states[3]);
}

TEST_F(UndoDialogsTest, OkKeepsTheStateReachedAndDropsTheUndoneRecords) {
    canvas->undoLevels = 5;
    MakeRecords(3);
    const HWND dialog = Open([this] { canvas::ShowUndoRedoDialog(mainFrame); });
    ASSERT_NE(dialog, 0u);
    KeyStep(dialog, true);
    KeyStep(dialog, true);
    CloseWith(dialog, DID_OK);
    // Two of three operations are undone, which leaves states[1] and a single record. That record
    // was level 3 before and must now answer to level 1.
    EXPECT_EQ(Pixels(), states[1]);
    ASSERT_EQ(canvas::CountUndoRecords(canvas), 1);
    EXPECT_NE(canvas::FindUndoRecordByLevel(canvas, 1), nullptr);
    ASSERT_EQ(canvas::ExchangeUndoRecordByLevel(canvas, 1, shell::gOperationParameterBlock), 0);
    EXPECT_EQ(Pixels(), states[0]);  // the one left undoes the first operation
}

TEST_F(UndoDialogsTest, InMaskModeEachStepStartsFromTheUndoCopyAndLeavesItInStep) {
    canvas->undoLevels = 5;
    MakeRecords(2);
    engine::EngineContext* context = shell::gOperationParameterBlock.engineContext;
    // The buffers are allocated for the selected image, so the canvas's image has to be selected
    // first.
    ASSERT_EQ(engine::SelectImageByBuffer(context, canvas->pixelRows), 0);
    ASSERT_EQ(engine::AllocateMaskAndUndoBuffers(context), 0);
    shell::gOperationParameterBlock.floatMask.SetMaskMode(1);
    // The mask's tint on the image, which the undo copy does not hold.
    WaitForPaints(client);
    // Blanks the first 10 pixels of row 5 in the canvas alone. If a step put these bytes into the
    // record, Cancel would bring them back and the comparison with states[2] would fail.
    for (int32_t x = 0; x < 30; ++x) canvas->pixelRows[5 * canvas->rowBytes + x] = 0;

    const HWND dialog = Open([this] { canvas::ShowUndoRedoDialog(mainFrame); });
    ASSERT_NE(dialog, 0u);
    ClickArrow(dialog, true);
    EXPECT_EQ(Pixels(), states[1]);  // the tint is gone
    EXPECT_EQ(UndoCopy(), RowsOf(states[1]));
    CloseWith(dialog, DID_CANCEL);
    EXPECT_EQ(Pixels(), states[2]);
    EXPECT_EQ(UndoCopy(), RowsOf(states[2]));
}

using engine_test::PairCode;

// On a compressed canvas in mask mode, an exchange leaves the image's undo pairs holding the
// canvas's pairs as they are after it.
TEST_F(UndoDialogsTest, MaskModeExchangeOfACompressedCanvasSavesItsPairsForUndo) {
    const HWND compressedClient = MakeCanvas(20, 9, 1);
    ASSERT_NE(compressedClient, 0u);
    CanvasRecord* c = Canvas(compressedClient);
    c->undoLevels = 2;
    shell::OperationParameterBlock& block = shell::gOperationParameterBlock;
    // Compressed rows are written through the engine. The selected image belongs to the shared
    // context, so the mutex is held from selection to flush, and the flush is needed for the last
    // cached rows to reach their pairs.
    const auto paint = [&](uint8_t seed) {
        WaitForPaints(compressedClient);
        std::vector<uint8_t> row(3 * 20);
        ASSERT_EQ(RequestMutexSem(block.engineMutex, SEM_INDEFINITE_WAIT), NO_ERROR);
        ASSERT_EQ(engine::SelectImageByBuffer(block.engineContext, c->pixelRows), 0);
        for (int32_t y = 0; y < 9; ++y) {
            for (size_t i = 0; i < row.size(); ++i) row[i] = static_cast<uint8_t>(seed * 40 + y * 9 + i);
            engine::WritePixels(block.engineContext, 0, y, 20, row.data());
        }
        engine::FlushRowCache(block.engineContext);
        ReleaseMutexSem(block.engineMutex);
    };
    // Compares pairs by their coded content, since an exchange may swap buffers and pointers would
    // prove nothing.
    const auto codes = [&](engine::CompressedRowPair* const* pairs) {
        std::vector<std::vector<uint8_t>> all;
        for (int32_t n = 0; n < engine::RowPairCount(9); ++n) all.push_back(PairCode(pairs[n]));
        return all;
    };
    paint(1);
    const auto before = codes(c->compressedRows);
    ASSERT_EQ(canvas::SaveUndoBeforeOperation(effects, c, {0, 2, 19, 5}, 0), 0);
    paint(2);
    ASSERT_EQ(engine::AllocateMaskAndUndoBuffers(block.engineContext), 0);
    // Makes sure the second painting changed the pairs; otherwise the comparison after the
    // exchange could pass without any undo.
    ASSERT_NE(codes(c->compressedRows), before);

    block.floatMask.SetMaskMode(1);
    ASSERT_EQ(canvas::ExchangeUndoRecordByLevel(c, 1, block), 0);
    const auto after = codes(c->compressedRows);
    // A pair holds two rows, so the saved rows 2 to 5 are pairs 1 and 2. The others lie outside
    // the record and are not expected to go back.
    EXPECT_EQ(std::vector(after.begin() + 1, after.begin() + 3),
              std::vector(before.begin() + 1, before.begin() + 3));
    engine::EngineImage* image = nullptr;
    ASSERT_EQ(engine::FindImageByBuffer(block.engineContext, c->pixelRows, &image), 0);
    EXPECT_EQ(codes(image->undoRowPairs), after);
}

TEST_F(UndoDialogsTest, SettingsShowTheRecordsAndOkLowersTheLimitKeepingTheNewest) {
    canvas->undoLevels = 5;
    MakeRecords(5);  // 3,600 bytes each
    const HWND dialog = Open([this] { canvas::ShowUndoRedoSettingsDialog(mainFrame, canvas); });
    ASSERT_NE(dialog, 0u);
    EXPECT_EQ(TextOf(dialog), std::string("Undo/Redo Settings - ") + canvas->name);
    EXPECT_EQ(Text(dialog, settings::kLimit), "5");
    EXPECT_EQ(Text(dialog, settings::kRecords), "5");
    // 5 * 3,600 = 18,000 bytes, which is 17.6 units of 1,024 and is shown rounded down.
    EXPECT_EQ(Text(dialog, settings::kMemory), "17Kb");
    EXPECT_TRUE(IsWindowEnabled(QueryDialogItem(dialog, settings::kDelete)));
    EXPECT_EQ(Text(dialog, settings::kLevels), "5");

    const HWND spin = QueryDialogItem(dialog, settings::kLevels);
    // Three steps down from 5 give a limit of 2, so the records of operations 5 and 4 stay,
    // leading back to states[4] and then states[3].
    ui.Run([&] { SendMessage(spin, SPBM_SPINDOWN, 3, 0); });
    CloseWith(dialog, DID_OK);
    EXPECT_EQ(canvas->undoLevels, 2);
    ASSERT_EQ(canvas::CountUndoRecords(canvas), 2);
    ASSERT_EQ(canvas::ExchangeUndoRecordByLevel(canvas, 1, shell::gOperationParameterBlock), 0);
    EXPECT_EQ(Pixels(), states[4]);
    ASSERT_EQ(canvas::ExchangeUndoRecordByLevel(canvas, 2, shell::gOperationParameterBlock), 0);
    EXPECT_EQ(Pixels(), states[3]);
}

TEST_F(UndoDialogsTest, DeleteEmptiesTheListAndOnlyOkChangesTheLimitOrTheHold) {
    canvas->undoLevels = 4;
    MakeRecords(2);
    shell::gOperationParameterBlock.engineContext->holdUndo = 1;
    HWND dialog = Open([this] { canvas::ShowUndoRedoSettingsDialog(mainFrame, canvas); });
    ASSERT_NE(dialog, 0u);
    ui.Run([&] { SendMessage(QueryDialogItem(dialog, settings::kLevels), SPBM_SPINUP, 1, 0); });
    // Delete acts at once: the list is already empty while the dialog is open, and Cancel does not
    // bring the records back. The raised limit, 5 in the spin button, is dropped by Cancel.
    Click(dialog, settings::kDelete);
    EXPECT_EQ(Text(dialog, settings::kRecords), "0");
    EXPECT_EQ(Text(dialog, settings::kMemory), "0KB");
    EXPECT_FALSE(IsWindowEnabled(QueryDialogItem(dialog, settings::kDelete)));
    EXPECT_EQ(canvas::CountUndoRecords(canvas), 0);
    CloseWith(dialog, DID_CANCEL);
    EXPECT_EQ(canvas->undoLevels, 4);
    EXPECT_EQ(shell::gOperationParameterBlock.engineContext->holdUndo, 1);

    dialog = Open([this] { canvas::ShowUndoRedoSettingsDialog(mainFrame, canvas); });
    ASSERT_NE(dialog, 0u);
    EXPECT_EQ(Text(dialog, settings::kMemory), "0Kb");
    EXPECT_FALSE(IsWindowEnabled(QueryDialogItem(dialog, settings::kDelete)));
    CloseWith(dialog, DID_OK);
    EXPECT_EQ(shell::gOperationParameterBlock.engineContext->holdUndo, 0);
}

TEST_F(UndoDialogsTest, SettingsLeaveTheRecordsAloneWhileAnOperationRuns) {
    canvas->undoLevels = 3;
    MakeRecords(3);
    const HWND dialog = Open([this] { canvas::ShowUndoRedoSettingsDialog(mainFrame, canvas); });
    ASSERT_NE(dialog, 0u);
    ui.Run([&] { SendMessage(QueryDialogItem(dialog, settings::kLevels), SPBM_SPINDOWN, 2, 0); });
    // The test thread holds the mutex as a running operation would, and the dialog, being on
    // another thread, cannot get it.
    ASSERT_EQ(RequestMutexSem(canvas->operationMutex, SEM_INDEFINITE_WAIT), NO_ERROR);
    Click(dialog, settings::kDelete);
    // Click and not CloseWith, because OK is refused and the dialog stays open.
    Click(dialog, DID_OK);
    EXPECT_TRUE(IsWindowVisible(dialog));
    EXPECT_EQ(canvas::CountUndoRecords(canvas), 3);
    EXPECT_EQ(canvas->undoLevels, 3);
    ReleaseMutexSem(canvas->operationMutex);
    // The spin button kept its value through the refused OK, so this one applies 3 - 2 = 1.
    CloseWith(dialog, DID_OK);
    EXPECT_EQ(canvas->undoLevels, 1);
    EXPECT_EQ(canvas::CountUndoRecords(canvas), 1);
}

}  // namespace
