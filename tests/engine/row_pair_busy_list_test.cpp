/*
 * Checks the claims that guard compressed row pairs, from list growth up to a full workload. A
 * claim records a pair as busy until its release, and a second claim on the same pair has to wait.
 * The last test gives each thread a WorkerImage, whose row cache is private while the row pairs
 * stay shared, so decoding and encoding of one pair meet across threads.
 */
#include "engine/row_pair_busy_list.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "engine/image_list.h"
#include "engine/row_access.h"
#include "engine_test_support.h"

namespace {

using engine_test::ContextHolder;
using engine_test::ImageHolder;
using engine_test::ImageShape;

TEST(RowPairBusyList, ElevenBusyRecordsGrowTheListToTwenty) {
    // The busy list outlives a single test, so it is released first to make the growth count from
    // zero.
    engine::ReleaseRowPairBusyList();
    EXPECT_EQ(engine::QueryRowPairBusyListCapacity(), 0);
    engine::CompressedRowPair pairs[11]{};
    for (int i = 0; i < 10; ++i) engine::ClaimRowPair(&pairs[i]);
    EXPECT_EQ(engine::QueryRowPairBusyListCapacity(), 10);
    engine::ClaimRowPair(&pairs[10]);
    EXPECT_EQ(engine::QueryRowPairBusyListCapacity(), 20);
    for (auto& pair : pairs) engine::ReleaseRowPair(&pair);
    // Released entries are reused: no further growth.
    for (int i = 0; i < 11; ++i) engine::ClaimRowPair(&pairs[i]);
    EXPECT_EQ(engine::QueryRowPairBusyListCapacity(), 20);
    for (auto& pair : pairs) engine::ReleaseRowPair(&pair);
}

TEST(RowPairBusyList, SecondClaimOfOneRecordWaitsForTheRelease) {
    engine::CompressedRowPair pair{};
    engine::CompressedRowPair other{};
    engine::ClaimRowPair(&pair);
    std::atomic<bool> claimed{false};
    std::thread waiter([&] {
        engine::ClaimRowPair(&other);  // a different record is not held up
        engine::ReleaseRowPair(&other);
        engine::ClaimRowPair(&pair);
        claimed = true;
        engine::ReleaseRowPair(&pair);
    });
    // The main thread holds the claim through the sleep, so claimed must stay false however slowly
    // the waiter starts; the 50 ms give a claim that wrongly goes through time to show itself.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(claimed);
    engine::ReleaseRowPair(&pair);
    waiter.join();
    EXPECT_TRUE(claimed);
}

// A band's private view of an image: its own row cache over the shared row pairs.
struct WorkerImage {
    WorkerImage(const engine::EngineImage& shared, engine::EngineContext* mainContext) : image(shared) {
        // A slot holds one pair, hence two rows: three slots need six rows and six table entries.
        rows.resize(2 * static_cast<size_t>(image.slots) * image.bytesPerRow);
        tags.assign(image.slots, -1);     // the slots' tags: all empty
        tags.resize(2 * image.slots, 0);  // then their changed flags
        table.resize(2 * image.slots);
        for (size_t i = 0; i < table.size(); ++i) table[i] = rows.data() + i * image.bytesPerRow;
        image.pixels = rows.data();
        image.rowTable = table.data();
        image.cacheTags = tags.data();
        image.cacheCursor = 0;
        image.next = nullptr;
        // The context is copied before currentImage is redirected, or the copy would point back at
        // the shared image. The pointers set here lead into this object's own members, so a
        // WorkerImage must stay where it was built.
        context = *mainContext;
        context.currentImage = &image;
    }
    engine::EngineImage image;
    engine::EngineContext context;
    std::vector<uint8_t> rows;
    std::vector<int32_t> tags;
    std::vector<uint8_t*> table;
};

std::vector<uint8_t> RowPattern(int32_t width, int32_t y) {
    std::vector<uint8_t> row(3 * static_cast<size_t>(width));
    // Row 3, byte 2 is 14 + 39 + 6 % 5 = 54. Byte 0 is 13 * y modulo 256, which differs for all
    // 161 rows, so a row fetched from the wrong place cannot match.
    for (size_t i = 0; i < row.size(); ++i) row[i] = static_cast<uint8_t>(i * 7 + y * 13 + (i * y) % 5);
    return row;
}

TEST(RowPairBusyList, EightThreadsCodeOneCompressedImage) {
    constexpr int kThreads = 8;
    // The odd height leaves row 160 alone in its pair, which is why the writing loop also tests y
    // < kHeight.
    constexpr int32_t kWidth = 97, kHeight = 161;
    ContextHolder context;
    ImageHolder holder(context.get(), ImageShape{kWidth, kHeight, true, true, 3});
    ASSERT_EQ(holder.result(), 0);

    // Each thread writes the rows of the pairs t, t + 8, ... and flushes; then every thread reads
    // every row, so that the same records are decoded and encoded back by several threads at once.
    std::atomic<int> written{0};
    std::atomic<int> wrongRows{0};
    auto work = [&](int t) {
        WorkerImage worker(*holder.image(), context.get());
        for (int32_t pair = t; pair < engine::RowPairCount(kHeight); pair += kThreads) {
            for (int32_t y = 2 * pair; y < 2 * pair + 2 && y < kHeight; ++y) {
                engine::WritePixels(&worker.context, 0, y, kWidth, RowPattern(kWidth, y).data());
            }
        }
        // Changed rows sit in the private cache until this flush, so it must come before the
        // thread counts itself as finished.
        engine::FlushRowCache(&worker.context);
        ++written;
        while (written < kThreads) std::this_thread::yield();
        std::vector<uint8_t> row(3 * kWidth);
        for (int pass = 0; pass < 3; ++pass) {
            for (int32_t y = 0; y < kHeight; ++y) {
                // The offset starts thread 1 at row 17 and thread 7 at row 119, which spreads the
                // threads over different pairs.
                const int32_t line = (y + 17 * t) % kHeight;
                engine::ReadImagePixels(&worker.context, 0, line, kWidth, row.data());
                if (row != RowPattern(kWidth, line)) ++wrongRows;
            }
        }
        engine::FlushRowCache(&worker.context);
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) threads.emplace_back(work, t);
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(wrongRows, 0);

    std::vector<uint8_t> row(3 * kWidth);
    for (int32_t y = 0; y < kHeight; ++y) {
        // Reading through the main context proves that the rows reached the shared pairs and not
        // just a worker's cache.
        engine::ReadImagePixels(context.get(), 0, y, kWidth, row.data());
        ASSERT_EQ(row, RowPattern(kWidth, y)) << "row " << y;
    }
}

}  // namespace
