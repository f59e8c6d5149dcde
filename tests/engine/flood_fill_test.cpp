// The scan-line flood fill: the connected region around the seed on hand-drawn fixtures (holes,
// one-pixel channels, both arms of a U, every corner), the colour tolerance test on plain and
// compressed images, agreement with a plain breadth-first search on random masks, running out
// of span memory, and a whole 6000 x 4000 canvas.
#include "engine/flood_fill.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "engine/row_access.h"
#include "engine_test_support.h"

namespace {

using engine_test::ContextHolder;
using engine_test::ImageHolder;
using engine_test::ImageShape;
using Art = std::vector<std::string>;

// Fixture pixels by letter, as red, green, blue: the reference, one inside each end of the
// tolerance, one just past each end, and a wall.
constexpr int32_t kReference[3] = {100, 150, 200};
constexpr int32_t kTolerance[3] = {25, 25, 25};
struct Rgb {
    uint8_t red, green, blue;
};
Rgb ColourOf(char letter) {
    switch (letter) {
        case '.':
            return {100, 150, 200};
        case 'a':
            return {125, 150, 200};  // red at the top of its window
        case 'c':
            return {100, 150, 175};  // blue at the bottom of its window
        case 'b':
            return {100, 176, 200};  // green one past the top
        case 'd':
            return {74, 150, 200};  // red one past the bottom
        default:
            return {0, 0, 0};
    }
}

// Counts how often each pixel was output and how many runs there were.
struct RunRecord {
    int32_t width = 0;
    std::vector<uint8_t> outputs;
    int64_t runs = 0;
    int32_t badRuns = 0;  // runs reaching outside the image

    RunRecord(int32_t w, int32_t h) : width(w), outputs(static_cast<size_t>(w) * h) {}
    void Add(int32_t left, int32_t right, int32_t y) {
        ++runs;
        const int32_t height = static_cast<int32_t>(outputs.size() / width);
        if (left < 0 || right >= width || left > right || y < 0 || y >= height) {
            ++badRuns;
            return;
        }
        for (int32_t x = left; x <= right; ++x) ++outputs[static_cast<size_t>(y) * width + x];
    }
    Art AsArt(const Art& image) const {
        Art art = image;
        for (size_t y = 0; y < art.size(); ++y) {
            for (size_t x = 0; x < art[y].size(); ++x) {
                if (outputs[y * width + x] != 0) art[y][x] = 'x';
            }
        }
        return art;
    }
};

class RecordingToleranceFill : public engine::RgbToleranceFill {
  public:
    RecordingToleranceFill(engine::EngineContext* context, int32_t width, int32_t height)
        : RgbToleranceFill(context, kReference, kTolerance), record(width, height) {}
    void OutputRun(int32_t left, int32_t right, int32_t y) override { record.Add(left, right, y); }
    RunRecord record;
};

// An image of the art's letters (row y of the art is image row y).
class ArtImage {
  public:
    ArtImage(const Art& art, bool compressed)
        : holder_(context_.get(), ImageShape{static_cast<int32_t>(art[0].size()),
                                             static_cast<int32_t>(art.size()), compressed, true, 2}) {
        for (size_t y = 0; y < art.size(); ++y) {
            std::vector<uint8_t> row;
            for (char letter : art[y]) {
                const Rgb rgb = ColourOf(letter);
                row.insert(row.end(), {rgb.blue, rgb.green, rgb.red});
            }
            engine::WritePixels(context(), 0, static_cast<int32_t>(y), static_cast<int32_t>(art[y].size()),
                                row.data());
        }
        if (compressed) engine::FlushRowCache(context());
    }
    engine::EngineContext* context() const { return context_.get(); }
    int result() const { return holder_.result(); }

  private:
    ContextHolder context_;
    ImageHolder holder_;
};

struct FillCase {
    const char* name;
    Art image;
    int32_t seedX, seedY;
    Art expected;  // 'x' where filled
};

// Every corner lies in one region that wraps two enclosed holes (one of them within the
// tolerance), passes one-pixel channels and crosses the tolerance's inclusive ends.
const Art kMaze = {
    "....#.....",  //
    "a##d#.###.",  //
    ".#..#.#a#.",  //
    ".####.###.",  //
    "...b#.....",  //
    "##.#####.#",  //
    "......c...",
};
const Art kMazeFilled = {
    "xxxx#xxxxx",  //
    "x##d#x###x",  //
    "x#..#x#a#x",  //
    "x####x###x",  //
    "xxxb#xxxxx",  //
    "##x#####x#",  //
    "xxxxxxxxxx",
};

const FillCase kFillCases[] = {
    {"TopLeftCorner", kMaze, 0, 0, kMazeFilled},
    {"TopRightCorner", kMaze, 9, 0, kMazeFilled},
    {"BottomLeftCorner", kMaze, 0, 6, kMazeFilled},
    {"BottomRightCorner", kMaze, 9, 6, kMazeFilled},
    {"InsideTheHole",
     kMaze,
     2,
     2,
     {"....#.....", "a##d#.###.", ".#xx#.#a#.", ".####.###.", "...b#.....", "##.#####.#", "......c..."}},
    {"UEnteredFromOneArmFillsTheOther", {".#.", ".#.", "..."}, 0, 0, {"x#x", "x#x", "xxx"}},
    {"UpsideDownUFromItsFoot", {"...", ".#.", ".#."}, 0, 2, {"xxx", "x#x", "x#x"}},
    {"CombOfOnePixelTeeth", {".#.#.#.", ".#.#.#.", "......."}, 6, 0, {"x#x#x#x", "x#x#x#x", "xxxxxxx"}},
    {"SeedThatFailsOutputsNothing", {"...", ".#.", "..."}, 1, 1, {"...", ".#.", "..."}},
    {"OnePixelImage", {"."}, 0, 0, {"x"}},
    // Where a run reaches an unscanned span, the shadows that cancel keep to their own columns:
    // the lone pixel at the bottom right stays out.
    {"MergedSpansLeakNowhere",
     {"...##..#.#..", "##..##....#.", ".####..#....", "#...##.####.", ".........#.#"},
     6,
     3,
     {"...##xx#x#xx", "##..##xxxx#x", ".####xx#xxxx", "#xxx##x####x", "xxxxxxxxx#.#"}},
};

class FillCaseTest : public ::testing::TestWithParam<std::tuple<FillCase, bool>> {};

TEST_P(FillCaseTest, FillsExactlyTheConnectedPixelsWithinTheTolerance) {
    const auto& [fillCase, compressed] = GetParam();
    ArtImage image(fillCase.image, compressed);
    ASSERT_EQ(image.result(), 0);
    RecordingToleranceFill fill(image.context(), static_cast<int32_t>(fillCase.image[0].size()),
                                static_cast<int32_t>(fillCase.image.size()));
    engine::FillState state;
    EXPECT_EQ(engine::FloodFillRegion(&state, fillCase.seedX, fillCase.seedY, &fill), engine::kOk);
    EXPECT_EQ(fill.record.AsArt(fillCase.image), fillCase.expected);
    EXPECT_EQ(fill.record.badRuns, 0);
    EXPECT_EQ(state.active, nullptr);
    EXPECT_EQ(state.pending, nullptr);
    EXPECT_EQ(state.freeSpans, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FillCaseTest,
                         ::testing::Combine(::testing::ValuesIn(kFillCases), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "Compressed" : "Plain");
                         });

TEST(FloodFillTest, OnePixelImageOutputsOneRunAtTheOrigin) {
    ArtImage image({"."}, false);
    RecordingToleranceFill fill(image.context(), 1, 1);
    engine::FillState state;
    ASSERT_EQ(engine::FloodFillRegion(&state, 0, 0, &fill), engine::kOk);
    EXPECT_EQ(fill.record.runs, 1);
    EXPECT_EQ(fill.record.outputs[0], 1);
}

// A mask given pixel by pixel, through the fill's own run measure.
class MaskFill : public engine::FillRegionClient {
  public:
    MaskFill(const std::vector<uint8_t>& mask, int32_t width, int32_t height)
        : mask_(mask), width_(width), height_(height), record(width, height) {}
    int IsInside(int32_t x, int32_t y) override {
        if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
        return mask_[static_cast<size_t>(y) * width_ + x];
    }
    void OutputRun(int32_t left, int32_t right, int32_t y) override { record.Add(left, right, y); }

  private:
    const std::vector<uint8_t>& mask_;
    int32_t width_, height_;

  public:
    RunRecord record;
};

std::vector<uint8_t> ConnectedRegion(const std::vector<uint8_t>& mask, int32_t width, int32_t height,
                                     int32_t seedX, int32_t seedY) {
    std::vector<uint8_t> region(mask.size());
    std::deque<std::pair<int32_t, int32_t>> queue;
    auto visit = [&](int32_t x, int32_t y) {
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        const size_t at = static_cast<size_t>(y) * width + x;
        if (mask[at] == 0 || region[at] != 0) return;
        region[at] = 1;
        queue.emplace_back(x, y);
    };
    visit(seedX, seedY);
    while (!queue.empty()) {
        const auto [x, y] = queue.front();
        queue.pop_front();
        visit(x + 1, y);
        visit(x - 1, y);
        visit(x, y + 1);
        visit(x, y - 1);
    }
    return region;
}

// Random masks of every density, filled from every pixel: the runs cover the 4-connected region
// of the seed and nothing else, and the colour test on plain and compressed images agrees.
TEST(FloodFillTest, AgreesWithABreadthFirstSearchOnRandomMasks) {
    std::mt19937 random(15);
    for (int trial = 0; trial < 60; ++trial) {
        const int32_t width = 1 + static_cast<int32_t>(random() % 13);
        const int32_t height = 1 + static_cast<int32_t>(random() % 11);
        const uint32_t density = 30 + random() % 60;
        std::vector<uint8_t> mask(static_cast<size_t>(width) * height);
        Art art(height, std::string(width, '#'));
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                mask[static_cast<size_t>(y) * width + x] = random() % 100 < density ? 1 : 0;
                if (mask[static_cast<size_t>(y) * width + x] != 0) art[y][x] = '.';
            }
        }
        ArtImage plain(art, false);
        ArtImage compressed(art, true);
        for (int32_t seed = 0; seed < width * height; ++seed) {
            const int32_t sx = seed % width, sy = seed / width;
            SCOPED_TRACE(::testing::Message() << "trial " << trial << " seed " << sx << "," << sy);
            const std::vector<uint8_t> expected = ConnectedRegion(mask, width, height, sx, sy);
            MaskFill byPixel(mask, width, height);
            engine::FillState state;
            ASSERT_EQ(engine::FloodFillRegion(&state, sx, sy, &byPixel), engine::kOk);
            ASSERT_EQ(byPixel.record.badRuns, 0);
            std::vector<uint8_t> covered(mask.size());
            for (size_t i = 0; i < covered.size(); ++i) covered[i] = byPixel.record.outputs[i] != 0;
            ASSERT_EQ(covered, expected);
            for (ArtImage* image : {&plain, &compressed}) {
                RecordingToleranceFill byRow(image->context(), width, height);
                ASSERT_EQ(engine::FloodFillRegion(&state, sx, sy, &byRow), engine::kOk);
                ASSERT_EQ(byRow.record.outputs, byPixel.record.outputs);
            }
        }
    }
}

// Fails every allocation once the budget is spent.
int gSpansLeft = 0;
void* BudgetAllocator(size_t bytes) {
    if (gSpansLeft == 0) return nullptr;
    --gSpansLeft;
    return std::malloc(bytes);
}

TEST(FloodFillTest, RunningOutOfSpansAnswersOutOfMemoryAndKeepsTheRunsFound) {
    // A comb: every tooth needs spans of its own.
    Art art(9, std::string(15, '.'));
    for (int32_t y = 0; y < 8; ++y) {
        for (int32_t x = 1; x < 15; x += 2) art[y][x] = '#';
    }
    ArtImage image(art, false);
    for (int budget : {0, 1, 3, 6}) {
        SCOPED_TRACE(budget);
        RecordingToleranceFill fill(image.context(), 15, 9);
        gSpansLeft = budget;
        engine::SetFillSpanAllocator(BudgetAllocator);
        engine::FillState state;
        EXPECT_EQ(engine::FloodFillRegion(&state, 0, 0, &fill), engine::kOutOfMemory);
        engine::SetFillSpanAllocator(nullptr);
        EXPECT_EQ(fill.record.runs > 0, budget > 0);
        for (size_t y = 0; y < art.size(); ++y) {
            for (size_t x = 0; x < art[y].size(); ++x) {
                if (fill.record.outputs[y * 15 + x] != 0) {
                    EXPECT_EQ(art[y][x], '.');
                }
            }
        }
        EXPECT_EQ(state.active, nullptr);
        EXPECT_EQ(state.pending, nullptr);
        EXPECT_EQ(state.freeSpans, nullptr);
        EXPECT_EQ(state.span, nullptr);
    }
}

// No recursion per pixel: a whole canvas of one colour fills from its middle, each pixel once.
TEST(FloodFillTest, FillsAWhole6000By4000CanvasOnce) {
    constexpr int32_t kWidth = 6000, kHeight = 4000;
    ContextHolder context;
    ImageHolder holder(context.get(), ImageShape{kWidth, kHeight, false, true, 2});
    ASSERT_EQ(holder.result(), 0);
    std::vector<uint8_t> row;
    for (int32_t x = 0; x < kWidth; ++x) row.insert(row.end(), {200, 150, 100});
    for (int32_t y = 0; y < kHeight; ++y) engine::WritePixels(context.get(), 0, y, kWidth, row.data());
    RecordingToleranceFill fill(context.get(), kWidth, kHeight);
    engine::FillState state;
    ASSERT_EQ(engine::FloodFillRegion(&state, 2999, 1999, &fill), engine::kOk);
    EXPECT_EQ(fill.record.runs, kHeight);
    EXPECT_EQ(std::count(fill.record.outputs.begin(), fill.record.outputs.end(), 1),
              static_cast<int64_t>(kWidth) * kHeight);
}

}  // namespace
