// Undo records of plain and compressed canvases: saving, exchanging back and forth, the level
// limit, failed allocations and the out-of-memory report.
#include "canvas/undo_redo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "engine/memory.h"
#include "platform/sys/sys.h"
#include "platform/win/win.h"
#include "shell/error_codes.h"
#include "shell/error_reporter.h"
#include "shell/parameter_block.h"
#include "shell/shell_state.h"
#include "tests/platform/win/dialogs/dialog_fixture.h"

namespace {

using canvas::UndoRect;

// Fails every allocation once the budget is spent; a negative budget never fails.
int g_allocationsLeft = -1;
void* BudgetAllocator(size_t bytes) {
    if (g_allocationsLeft == 0) return nullptr;
    if (g_allocationsLeft > 0) --g_allocationsLeft;
    return engine::AllocateZeroedMemory(bytes);
}

// A canvas of width x height pixels, plain or compressed, its bytes numbered by a seed.
class UndoCanvas {
  public:
    UndoCanvas(int32_t width, int32_t height, bool compressed, uint8_t levels) {
        record.width = width;
        record.height = height;
        record.rowBytes = (width * 3 + 3) / 4 * 4;
        record.bytesPerPixel = 3;
        record.compressed = compressed ? 1 : 0;
        record.undoLevels = levels;
        if (!compressed) {
            plain.resize(static_cast<size_t>(record.rowBytes) * height);
            record.pixelRows = plain.data();
        } else {
            pairs.resize((height + 1) / 2);
            for (auto& pair : pairs) pair = NewPair();
            record.compressedRows = pairs.data();
        }
        Paint(0);
    }
    ~UndoCanvas() {
        canvas::FreeAllUndoRecords(&record);
        for (auto* pair : pairs) FreePair(pair);
    }

    // Fills the pixels (plain) or gives every pair buffers of seed-dependent sizes (compressed).
    void Paint(uint8_t seed) { Paint(seed, {0, 0, record.width - 1, record.height - 1}); }
    // Changes only the rectangle (plain) or the pairs that hold its rows (compressed).
    void Paint(uint8_t seed, const UndoRect& r) {
        for (int32_t y = r.y0; y <= r.y1 && !plain.empty(); ++y)
            for (int32_t x = r.x0 * 3; x < (r.x1 + 1) * 3; ++x)
                plain[y * record.rowBytes + x] = static_cast<uint8_t>(y * 31 + x * 7 + seed);
        for (size_t k = r.y0 / 2; k <= static_cast<size_t>(r.y1 / 2) && !pairs.empty(); ++k) {
            for (int plane = 0; plane < 4; ++plane) {
                const int32_t size = 1 + static_cast<int32_t>((k + plane + seed) % 5);
                engine::ReleaseMemoryBlock(pairs[k]->buffers[plane]);
                pairs[k]->buffers[plane] = static_cast<uint8_t*>(engine::AllocateMemory(size));
                std::memset(pairs[k]->buffers[plane], seed + plane, size);
                pairs[k]->sizes[plane] = size;
            }
            pairs[k]->rawFlags = static_cast<uint8_t>(seed & 15);
        }
    }

    // The canvas contents as one byte string.
    std::vector<uint8_t> Snapshot() const {
        std::vector<uint8_t> bytes = plain;
        for (const auto* pair : pairs) {
            bytes.push_back(pair->rawFlags);
            for (int plane = 0; plane < 4; ++plane) {
                bytes.push_back(static_cast<uint8_t>(pair->sizes[plane]));
                bytes.insert(bytes.end(), pair->buffers[plane], pair->buffers[plane] + pair->sizes[plane]);
            }
        }
        return bytes;
    }

    canvas::CanvasRecord record{};

  private:
    static engine::CompressedRowPair* NewPair() {
        return static_cast<engine::CompressedRowPair*>(
            engine::AllocateZeroedMemory(sizeof(engine::CompressedRowPair)));
    }
    static void FreePair(engine::CompressedRowPair* pair) {
        for (uint8_t* buffer : pair->buffers) engine::ReleaseMemoryBlock(buffer);
        engine::ReleaseMemoryBlock(pair);
    }

    std::vector<uint8_t> plain;
    std::vector<engine::CompressedRowPair*> pairs;
};

class UndoRedoTest : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override { canvas::SetUndoAllocator(BudgetAllocator); }
    void TearDown() override {
        g_allocationsLeft = -1;
        canvas::SetUndoAllocator(nullptr);
    }
    engine::EffectSettings effects{};
};

// Several operations saved and changed in turn: undoing level by level walks back through every
// state, and exchanging again redoes them, byte for byte.
TEST_P(UndoRedoTest, UndoAndRedoThroughSeveralLevelsRestoreEveryState) {
    UndoCanvas c(9, 7, GetParam(), 3);
    const UndoRect rects[3] = {{0, 0, 8, 6}, {2, 1, 5, 4}, {3, 3, 3, 3}};
    std::vector<std::vector<uint8_t>> states{c.Snapshot()};
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(canvas::SaveUndoBeforeOperation(effects, &c.record, rects[i], 0), 0);
        EXPECT_EQ(c.record.undoNewest, canvas::FindLastUndoRecord(&c.record));
        c.Paint(static_cast<uint8_t>(10 * (i + 1)), rects[i]);
        states.push_back(c.Snapshot());
    }
    ASSERT_EQ(canvas::CountUndoRecords(&c.record), 3);
    for (uint8_t level = 1; level <= 3; ++level) {
        ASSERT_EQ(canvas::ExchangeUndoRecordByLevel(&c.record, level, shell::gOperationParameterBlock), 0);
        EXPECT_EQ(c.Snapshot(), states[3 - level]) << "undo level " << int(level);
    }
    for (uint8_t level = 3; level >= 1; --level) {
        ASSERT_EQ(canvas::ExchangeUndoRecordByLevel(&c.record, level, shell::gOperationParameterBlock), 0);
        EXPECT_EQ(c.Snapshot(), states[4 - level]) << "redo level " << int(level);
    }
    EXPECT_EQ(canvas::ExchangeUndoRecordByLevel(&c.record, 0, shell::gOperationParameterBlock), -1);
    EXPECT_EQ(canvas::ExchangeUndoRecordByLevel(&c.record, 4, shell::gOperationParameterBlock), -1);
}

// At the limit the oldest record goes; the rest keep levels 1..n, newest first.
TEST_P(UndoRedoTest, LevelLimitDropsTheOldest) {
    UndoCanvas c(6, 5, GetParam(), 2);
    const UndoRect whole{0, 0, 5, 4};
    std::vector<std::vector<uint8_t>> states{c.Snapshot()};
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(canvas::SaveUndoBeforeOperation(effects, &c.record, whole, 0), 0);
        c.Paint(static_cast<uint8_t>(i + 1));
        states.push_back(c.Snapshot());
        EXPECT_EQ(canvas::CountUndoRecords(&c.record), i < 2 ? i + 1 : 2);
    }
    EXPECT_EQ(c.record.undoHead->level, 2);
    EXPECT_EQ(canvas::FindLastUndoRecord(&c.record)->level, 1);
    ASSERT_EQ(canvas::ExchangeUndoRecordByLevel(&c.record, 1, shell::gOperationParameterBlock), 0);
    ASSERT_EQ(canvas::ExchangeUndoRecordByLevel(&c.record, 2, shell::gOperationParameterBlock), 0);
    EXPECT_EQ(c.Snapshot(), states[2]);  // the two oldest states are gone
    if (!GetParam()) {
        EXPECT_EQ(canvas::ComputeUndoMemoryInUse(&c.record), 2u * 6 * 5 * 3);
    }
    canvas::DropUndoLevelsAbove(1, 2, &c.record);
    EXPECT_EQ(canvas::CountUndoRecords(&c.record), 1);
}

// A canvas without levels saves nothing, unless a neighbourhood effect needs a source copy.
TEST_P(UndoRedoTest, NoLevelsSavesOnlyForNeighbourhoodEffects) {
    UndoCanvas c(4, 4, GetParam(), 0);
    ASSERT_EQ(canvas::SaveUndoBeforeOperation(effects, &c.record, {0, 0, 3, 3}, 0), 0);
    EXPECT_EQ(canvas::CountUndoRecords(&c.record), 0);
    effects.sharpen.active = 1;
    ASSERT_EQ(canvas::SaveUndoBeforeOperation(effects, &c.record, {0, 0, 3, 3}, 0), 0);
    EXPECT_EQ(canvas::CountUndoRecords(&c.record), 1);
    canvas::FreeAllUndoRecords(&c.record);
    EXPECT_EQ(c.record.undoNewest, nullptr);  // never left pointing at a freed record
    EXPECT_EQ(c.record.undoHead, nullptr);
}

// Every allocation a fill makes can fail in turn: the failed record goes, the earlier one keeps
// its level and contents, and the canvas is untouched.
TEST_P(UndoRedoTest, FailedFillKeepsRecordsAndPixels) {
    int failures = 0;
    for (int budget = 0;; ++budget) {
        UndoCanvas c(5, 5, GetParam(), 4);
        const auto initial = c.Snapshot();
        ASSERT_EQ(canvas::SaveUndoBeforeOperation(effects, &c.record, {0, 0, 4, 4}, 0), 0);
        c.Paint(3);
        const auto before = c.Snapshot();
        canvas::UndoRecord* older = c.record.undoHead;
        g_allocationsLeft = budget;
        canvas::UndoRecord* record = canvas::AppendUndoRecord(&c.record);
        const bool filled = record && canvas::FillUndoRecord(record, &c.record, {1, 1, 3, 3}, 0) == 0;
        g_allocationsLeft = -1;
        if (filled) break;
        ++failures;
        canvas::FreeUndoRecord(&c.record, record);
        if (record) canvas::ShiftUndoLevelNumbers(&c.record, -1);
        EXPECT_EQ(canvas::CountUndoRecords(&c.record), 1) << budget;
        EXPECT_EQ(c.record.undoHead, older);
        EXPECT_EQ(older->level, 1);
        EXPECT_EQ(c.Snapshot(), before);
        ASSERT_EQ(canvas::ExchangeUndoRecordByLevel(&c.record, 1, shell::gOperationParameterBlock), 0);
        EXPECT_EQ(c.Snapshot(), initial) << budget;
    }
    EXPECT_GE(failures, GetParam() ? 13 : 2);  // record, pixels (, pair array, pairs and buffers)
}

// Plain canvas: without memory for the scratch row the exchange changes nothing.
TEST(UndoExchangeTest, PlainExchangeWithoutScratchChangesNothing) {
    UndoCanvas c(4, 3, false, 1);
    engine::EffectSettings effects{};
    ASSERT_EQ(canvas::SaveUndoBeforeOperation(effects, &c.record, {1, 0, 2, 2}, 0), 0);
    c.Paint(9);
    const auto changed = c.Snapshot();
    g_allocationsLeft = 0;
    canvas::SetUndoAllocator(BudgetAllocator);
    EXPECT_EQ(canvas::ExchangeUndoRecordByLevel(&c.record, 1, shell::gOperationParameterBlock), -12);
    canvas::SetUndoAllocator(nullptr);
    g_allocationsLeft = -1;
    EXPECT_EQ(c.Snapshot(), changed);
}

// Free Draw on a plain canvas: the record mirrors the whole image but commits only the pages of
// the rows the stroke reached; growing it before and after keeps one run of rows, undone exactly.
TEST(UndoFreeDrawTest, CommitsOnlyTouchedRowsAndGrowsBothWays) {
    UndoCanvas c(64, 200, false, 1);  // 192 bytes a mirror row, 21 rows a page
    const auto initial = c.Snapshot();
    engine::EffectSettings effects{};
    ASSERT_EQ(canvas::SaveUndoBeforeOperation(effects, &c.record, {0, 100, 63, 101}, shell::kToolFreeDraw),
              0);
    canvas::UndoRecord* record = c.record.undoNewest;
    ASSERT_NE(record->reservation, nullptr);
    const auto committed = [&](int32_t row) {
        return platform::IsPageCommitted(record->reservation, static_cast<size_t>(row) * 192);
    };
    EXPECT_TRUE(committed(100));
    EXPECT_FALSE(committed(0));
    EXPECT_FALSE(committed(130));
    c.Paint(1, {0, 100, 63, 101});
    ASSERT_EQ(canvas::CommitUndoRows(record, &c.record, 102, 140), 0);
    c.Paint(2, {0, 102, 63, 140});
    ASSERT_EQ(canvas::CommitUndoRows(record, &c.record, 90, 99), 0);
    c.Paint(3, {0, 90, 63, 99});
    EXPECT_TRUE(committed(130));
    EXPECT_TRUE(committed(90));
    EXPECT_FALSE(committed(40));
    EXPECT_FALSE(committed(199));
    EXPECT_EQ(record->y0, 90);
    EXPECT_EQ(record->y1, 140);
    EXPECT_EQ(canvas::ComputeUndoMemoryInUse(&c.record), 51u * 192);
    EXPECT_EQ(canvas::CommitUndoRows(record, &c.record, 150, 160), -1);  // leaves a gap
    ASSERT_EQ(canvas::ExchangeUndoRecordByLevel(&c.record, 1, shell::gOperationParameterBlock), 0);
    EXPECT_EQ(c.Snapshot(), initial);
}

// Only a Free Draw record can grow.
TEST(UndoFreeDrawTest, PlainRecordCannotGrow) {
    UndoCanvas c(8, 8, false, 1);
    engine::EffectSettings effects{};
    ASSERT_EQ(canvas::SaveUndoBeforeOperation(effects, &c.record, {0, 2, 7, 3}, 0), 0);
    EXPECT_EQ(canvas::CommitUndoRows(c.record.undoNewest, &c.record, 4, 5), -1);
}

INSTANTIATE_TEST_SUITE_P(PlainAndCompressed, UndoRedoTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Compressed" : "Plain"; });

// Out of memory while saving on a worker thread: message 166 appears, -12 comes back and the
// records and pixels stay as they were.
class UndoReportTest : public dialogs_test::DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        shell::gShell.mainFrame = owner;
    }
    void TearDown() override {
        shell::gShell.mainFrame = 0;
        canvas::SetUndoAllocator(nullptr);
        g_allocationsLeft = -1;
        DialogTest::TearDown();
    }
};

TEST_F(UndoReportTest, OutOfMemoryShowsMessage166AndKeepsTheCanvas) {
    UndoCanvas c(4, 4, false, 2);
    engine::EffectSettings effects{};
    ASSERT_EQ(canvas::SaveUndoBeforeOperation(effects, &c.record, {0, 0, 3, 3}, 0), 0);
    c.Paint(5);
    const auto before = c.Snapshot();
    canvas::SetUndoAllocator(BudgetAllocator);
    g_allocationsLeft = 1;  // the record, not its pixels
    int result = 0;
    std::thread worker([&] {
        result = canvas::SaveUndoBeforeOperation(effects, &c.record, {0, 0, 3, 3}, 0);
    });
    platform::HWND box = 0;
    for (int tries = 0; tries < 1500 && box == 0; ++tries) {
        const platform::HENUM e = platform::BeginEnumWindows(platform::HWND_DESKTOP);
        for (platform::HWND w = platform::GetNextWindow(e); w != 0 && box == 0;
             w = platform::GetNextWindow(e))
            if (platform::IsWindowVisible(w) && platform::QueryWindow(w, platform::QW_OWNER) == owner)
                box = w;
        platform::EndEnumWindows(e);
        if (box == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    Idle();
    EXPECT_NE(box, 0u);
    if (box != 0) {
        // The box of error -12, whose text is message 166.
        char title[300] = {}, shownTitle[300] = {}, text[300] = {};
        shell::LoadErrorMessageTexts(-12, title, text);
        platform::QueryWindowText(box, sizeof(shownTitle), shownTitle);
        EXPECT_STREQ(shownTitle, title);
        EXPECT_STREQ(text, "Tintora was unable to allocate needed memory for undo, memory is running low.");
    }
    Key(platform::VK_NEWLINE);
    worker.join();
    EXPECT_EQ(result, -12);
    EXPECT_EQ(canvas::CountUndoRecords(&c.record), 1);
    EXPECT_EQ(c.record.undoHead->level, 1);
    EXPECT_EQ(c.record.undoNewest, nullptr);
    EXPECT_EQ(c.Snapshot(), before);
}

}  // namespace
