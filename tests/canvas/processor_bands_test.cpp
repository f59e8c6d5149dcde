// Processor bands: how many bands an area gets, their rows, identical results for any band count,
// pause and abort at the band rows, and the private image state of a worker.
#include "canvas/processor_bands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <thread>

#include "band_fixture.h"
#include "canvas/operation_snapshot.h"
#include "engine/image_list.h"

namespace {

using band_test::BandCanvas;
using band_test::BandImageShape;
using canvas::ChangeArea;

// Per row: the thread that did it and its progress flag. Rows are disjoint between bands.
struct RowLog {
    std::vector<platform::ThreadId> thread;
    std::vector<uint8_t> progress;
    std::vector<uint8_t> done;
};
// Band threads write here without a lock. That works because each row has its own element, and
// uint8_t elements are separate memory where packed bool bits would not be. The vectors must cover
// the image's rows before Run, as LogRow indexes them by row unchecked.
RowLog gLog;

void LogRow(shell::OperationParameterBlock*, canvas::CanvasRecord*, const ChangeArea&, int32_t row, uint8_t,
            uint8_t progress) {
    gLog.thread[row] = platform::QueryCurrentThreadId();
    gLog.progress[row] = progress;
    gLog.done[row] = 1;
}

struct Band {
    int32_t top, bottom;
    uint8_t progress;
    bool operator==(const Band&) const = default;
};

// Consecutive rows done by one thread form one band.
std::vector<Band> BandsOf(const ChangeArea& area) {
    std::vector<Band> bands;
    for (int32_t row = area.top; row <= area.bottom; ++row) {
        // The test for an empty list comes first, so row - 1 is never read for the top row of the
        // area, where it could be -1. Progress is taken from the first row of a band.
        if (bands.empty() || gLog.thread[row] != gLog.thread[row - 1]) {
            bands.push_back({row, row, gLog.progress[row]});
        }
        bands.back().bottom = row;
    }
    return bands;
}

struct CountCase {
    uint8_t processors;
    float zoom;
    int32_t top, bottom;
    int32_t bands;
};

// The table sits on the edges of the rule. At zoom 1 two processors need 16 rows for two bands, 8
// each; at zoom 4 they need 64, and 63 give one. With 64 processors, 512 rows give 64 bands and
// 511 give 63. For 576 rows an even split would be 9 rows, which cannot start every band on an
// even row; with 10 rows, 57 bands cover 570 and a 58th takes the last 6.
TEST(ProcessorBands, BandCountsFollowTheLoweringRule) {
    // One processor never bands, also where an area has fewer than 8 rows times the zoom.
    const CountCase cases[] = {
        {1, 1.0f, 0, 99, 1},  {1, 1.0f, 0, 4, 1},     {1, 4.0f, 10, 40, 1},   {2, 1.0f, 0, 14, 1},
        {2, 1.0f, 0, 15, 2},  {2, 4.0f, 0, 62, 1},    {2, 4.0f, 0, 63, 2},    {2, 2.5f, 0, 31, 2},
        {4, 1.0f, 0, 99, 4},  {64, 1.0f, 0, 511, 64}, {64, 1.0f, 0, 510, 63}, {64, 1.0f, 0, 575, 58},
        {8, 1.0f, 3, 200, 8}, {15, 1.0f, 1, 598, 15},
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.processors} << " processors, zoom " << c.zoom << ", rows "
                                        << c.top << ".." << c.bottom);
        // 600 rows hold the lowest row of every case, 598, and a new image per case keeps the
        // cases apart.
        BandCanvas image(BandImageShape{40, 600, 0, 0});
        ASSERT_TRUE(image.ready());
        image.canvas.zoom = c.zoom;
        ASSERT_EQ(image.Snapshot(c.processors), 0);
        gLog = RowLog{std::vector<platform::ThreadId>(600, 0), std::vector<uint8_t>(600, 0),
                      std::vector<uint8_t>(600, 0)};
        const ChangeArea area{0, c.top, 39, c.bottom};
        EXPECT_EQ(image.Run(area, LogRow), 0);
        const std::vector<Band> bands = BandsOf(area);
        ASSERT_EQ(static_cast<int32_t>(bands.size()), c.bands);
        // As many rows are marked as the area has, and BandsOf looked only inside it. A row done
        // twice would not show here, since the mark is a flag and not a count.
        EXPECT_EQ(std::count(gLog.done.begin(), gLog.done.end(), 1), c.bottom - c.top + 1);
        // The last band runs on the calling thread; every band after the first starts on an even
        // row so that no two bands share a row pair; one band shows progress.
        EXPECT_EQ(gLog.thread[c.bottom], platform::QueryCurrentThreadId());
        for (size_t i = 1; i < bands.size(); ++i) EXPECT_EQ(bands[i].top % 2, 0) << "band " << i;
        if (c.bands > 1) {
            // The progress flag belongs to the middle band, index size / 2: band 2 of 4, band 7 of
            // 15.
            for (size_t i = 0; i < bands.size(); ++i)
                EXPECT_EQ(bands[i].progress, i == bands.size() / 2 ? 1 : 0);
        }
    }
}

TEST(ProcessorBands, FourProcessorsOverAHundredRows) {
    BandCanvas image(BandImageShape{16, 100, 0, 0});
    ASSERT_TRUE(image.ready());
    ASSERT_EQ(image.Snapshot(4), 0);
    gLog = RowLog{std::vector<platform::ThreadId>(100, 0), std::vector<uint8_t>(100, 0),
                  std::vector<uint8_t>(100, 0)};
    EXPECT_EQ(image.Run(image.WholeImage(), LogRow), 0);
    // 100 rows over 4 processors are 25 each, raised to 26 so that bands start on even rows; three
    // bands take 78 rows and the last one the remaining 22.
    const std::vector<Band> expected = {{0, 25, 0}, {26, 51, 0}, {52, 77, 1}, {78, 99, 0}};
    EXPECT_EQ(BandsOf(image.WholeImage()), expected);
}

struct SameCase {
    uint8_t compressed;
    uint8_t lossless;
    ChangeArea area;
};

// Both sizes are odd, so the last row pair has only one image row, and areas starting at row 3 or
// 7 begin in the middle of a pair. The plain, lossless and lossy forms are each run on a whole and
// a partial area.
TEST(ProcessorBands, AnyBandCountGivesTheOneBandResult) {
    constexpr int32_t kWidth = 131, kHeight = 403;
    const SameCase cases[] = {
        {0, 0, {0, 0, kWidth - 1, kHeight - 1}}, {0, 0, {5, 3, kWidth - 7, kHeight - 2}},
        {1, 1, {0, 0, kWidth - 1, kHeight - 1}}, {1, 1, {5, 3, kWidth - 7, kHeight - 2}},
        {1, 0, {0, 0, kWidth - 1, kHeight - 1}}, {1, 0, {2, 7, kWidth - 1, kHeight - 4}},
    };
    for (const SameCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "compressed " << int{c.compressed} << " lossless " << int{c.lossless} << " rows "
                     << c.area.top << ".." << c.area.bottom);
        std::vector<uint8_t> oneBand;
        // 1 has to stay first: its result is the reference the other counts are compared with.
        for (uint8_t processors : {1, 2, 3, 8, 15, 64}) {
            // Each count gets a fresh image, since Run changes the pixels and inverting twice
            // would bring back the start.
            BandCanvas image(BandImageShape{kWidth, kHeight, c.compressed, c.lossless});
            ASSERT_TRUE(image.ready());
            ASSERT_EQ(image.Snapshot(processors), 0);
            const std::vector<uint8_t> before = image.Pixels();
            ASSERT_EQ(image.Run(c.area, band_test::InvertRow), 0);
            const std::vector<uint8_t> after = image.Pixels();
            if (processors == 1) {
                // Guards the comparison below, which would also hold if no run changed anything.
                ASSERT_NE(after, before);
                oneBand = after;
            } else {
                // Comparing inside EXPECT_TRUE keeps a failure to one line instead of printing two
                // whole pixel buffers.
                EXPECT_TRUE(after == oneBand) << int{processors} << " processors";
            }
        }
    }
}

// Band 0 pauses or aborts itself at its first row; the test thread resumes it.
std::atomic<platform::ThreadId> gHeldThread{0};
// Atomic because the band's thread counts while the test thread reads.
std::atomic<int32_t> gHeldRows{0};
std::atomic<bool> gAbort{false};

// The area passed in is the band's own, so top 0 picks out the first band and the others return at
// once. The row is counted before the request is made, and the request takes effect only at the
// next control point, so row 0 itself completes.
void HoldFirstBand(shell::OperationParameterBlock*, canvas::CanvasRecord*, const ChangeArea& area,
                   int32_t row, uint8_t, uint8_t) {
    if (area.top != 0) return;
    ++gHeldRows;
    if (row != 0) return;
    gHeldThread = platform::QueryCurrentThreadId();
    if (gAbort) {
        platform::RequestThreadAbort(gHeldThread);
    } else {
        platform::RequestThreadPause(gHeldThread);
    }
}

// 200 rows over 4 processors give the first band rows 0 to 49. Paused and resumed it counts all
// 50; aborted it stops after 1. Run returns 0 either way.
TEST(ProcessorBands, BandsPauseAndAbortAtTheirRows) {
    for (bool abort : {false, true}) {
        SCOPED_TRACE(abort ? "abort" : "pause");
        BandCanvas image(BandImageShape{16, 200, 0, 0});
        ASSERT_TRUE(image.ready());
        ASSERT_EQ(image.Snapshot(4), 0);
        gHeldThread = 0;
        gHeldRows = 0;
        gAbort = abort;
        // Run does not return while a band is held, so it gets a thread of its own and the test
        // thread stays free to resume the band.
        std::thread operation([&] { EXPECT_EQ(image.Run(image.WholeImage(), HoldFirstBand), 0); });
        if (!abort) {
            while (gHeldThread == 0) std::this_thread::yield();
            // Gives a band that failed to stop time to go on to more rows, which the count would
            // then show.
            platform::SleepMilliseconds(50);
            EXPECT_EQ(gHeldRows, 1);  // held at the control point before its second row
            ASSERT_EQ(platform::RequestThreadResume(gHeldThread), platform::NO_ERROR);
        }
        operation.join();
        EXPECT_EQ(gHeldRows, abort ? 1 : 50);
        // No band may stay registered after Run, whether it ended normally or by an abort.
        EXPECT_EQ(image.bands.count, 0);
    }
}

// A worker shares the compressed row pairs with the program's image but has its own pixel buffer,
// row table and cache tags, so workers unpacking different rows do not overwrite each other's. Its
// image stands alone, with no next, and its tags start at -1.
TEST(ProcessorBands, WorkerImageStateIsItsOwn) {
    BandCanvas image(BandImageShape{33, 40, 1, 1});
    ASSERT_TRUE(image.ready());
    ASSERT_EQ(image.Snapshot(1), 0);
    const engine::EngineImage* shared = nullptr;
    // The lookup goes through the global block's engine context, while the worker's image below
    // comes from the snapshot's block. The cast is needed only because the lookup takes a
    // non-const out pointer.
    ASSERT_EQ(engine::FindImageByBuffer(shell::gOperationParameterBlock.engineContext, image.canvas.pixelRows,
                                        const_cast<engine::EngineImage**>(&shared)),
              0);
    const engine::EngineImage* own = image.block.engineContext->currentImage;
    ASSERT_NE(own, shared);
    EXPECT_EQ(own->rowPairs, shared->rowPairs);
    EXPECT_NE(own->pixels, shared->pixels);
    EXPECT_NE(own->rowTable, shared->rowTable);
    EXPECT_NE(own->cacheTags, shared->cacheTags);
    EXPECT_EQ(own->next, nullptr);
    for (int32_t slot = 0; slot < own->slots; ++slot) EXPECT_EQ(own->cacheTags[slot], -1);
    canvas::ReleaseOperationContext(&image.block);
    EXPECT_EQ(image.block.engineContext, nullptr);
}

}  // namespace
