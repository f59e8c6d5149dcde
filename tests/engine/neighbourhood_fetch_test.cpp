/*
 * Checks the 3x3 and 5x5 pixel windows that the engine gathers around a point, and the
 * single-pixel lookup that clamps its coordinates. Test images are filled so that each pixel's
 * colour states its own column, row and buffer. A small independent model then lists the colours a
 * window should hold, and every window of an image is compared with the caches that the fetch
 * calls fill in the context. The comparison is repeated for both edge rules and for the image, the
 * undo copy and a saved area, each with its own tag, so reading the wrong buffer shows up as a
 * wrong blue value.
 */
#include "engine/neighbourhood_fetch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/row_access.h"
#include "engine/source_pixel_lookup.h"
#include "engine_test_support.h"

namespace {

using engine::NeighborhoodEdges;
using engine::NeighborValue;
using engine_test::ContextHolder;
using engine_test::ImageHolder;
using engine_test::ImageShape;

// Every pixel names its place: red = x, green = y, blue = a tag of the buffer it lies in.
NeighborValue Code(int32_t x, int32_t y, int32_t tag) {
    return NeighborValue{x, y, tag};
}

void FillRow(std::vector<uint8_t>& row, int32_t width, int32_t y, int32_t tag) {
    for (int32_t x = 0; x < width; ++x) {
        const NeighborValue code = Code(x, y, tag);
        // Rows are stored blue first. The casts lose nothing, as coordinates and tags in these
        // tests are far below 256.
        row[3 * x] = static_cast<uint8_t>(code.blue);
        row[3 * x + 1] = static_cast<uint8_t>(code.green);
        row[3 * x + 2] = static_cast<uint8_t>(code.red);
    }
}

// Plain rows with the canvas's spare pixel at each row's end holding a marker that no code has.
void FillPlain(uint8_t* rows, int32_t width, int32_t height, int32_t bytesPerRow, int32_t tag) {
    // 0xEE is 238, above every coordinate and tag used here, so a fetch that ran past a row's last
    // pixel would be noticed. When bytesPerRow is exactly 3 * width, as for a saved area, no
    // marker remains.
    std::vector<uint8_t> row(bytesPerRow, 0xEE);
    for (int32_t y = 0; y < height; ++y) {
        FillRow(row, width, y, tag);
        std::copy(row.begin(), row.end(), rows + static_cast<size_t>(y) * bytesPerRow);
    }
}

// The window as the rules say: rows clamped; columns from x - radius (clamped to 0 for the
// pipeline's shifted runs), each clamped to the image; the centre cell left out.
std::vector<NeighborValue> ExpectedWindow(int32_t x, int32_t y, int32_t radius, NeighborhoodEdges edges,
                                          int32_t width, int32_t height, int32_t tag) {
    // For x = 0 and radius 1, shifted runs start at 0 and cover columns 0, 1, 2. Repeated borders
    // start at -1 and, after clamping, cover 0, 0, 1.
    const int32_t first = edges == NeighborhoodEdges::kShiftedRuns ? std::max(x - radius, 0) : x - radius;
    std::vector<NeighborValue> cells;
    for (int32_t j = 0; j <= 2 * radius; ++j) {
        for (int32_t i = 0; i <= 2 * radius; ++i) {
            // Leaves 8 or 24 cells, packed without a gap: in the 3x3 window index 3 is west and
            // index 4 is east. The skipped cell is the middle of the run, which at a shifted left
            // edge is not the pixel asked for.
            if (i == radius && j == radius) continue;
            cells.push_back(
                Code(std::clamp(first + i, 0, width - 1), std::clamp(y - radius + j, 0, height - 1), tag));
        }
    }
    return cells;
}

// Compares both window sizes at every pixel under both edge rules. The tag must be the one the
// chosen source was filled with. A mismatch ends this function at once, and the message gives the
// size, place and cell.
void ExpectEveryWindow(engine::EngineContext* context, int source, int32_t tag) {
    const engine::EngineImage* image = context->currentImage;
    for (NeighborhoodEdges edges : {NeighborhoodEdges::kShiftedRuns, NeighborhoodEdges::kRepeatedBorders}) {
        for (int32_t y = 0; y < image->height; ++y) {
            for (int32_t x = 0; x < image->width; ++x) {
                // Both windows are fetched before either is compared, so the test also shows that
                // the 5x5 fetch leaves the 3x3 cache intact.
                engine::FetchNeighborhood3x3(context, x, y, source, edges);
                engine::FetchNeighborhood5x5(context, x, y, source, edges);
                const auto small = ExpectedWindow(x, y, 1, edges, image->width, image->height, tag);
                const auto large = ExpectedWindow(x, y, 2, edges, image->width, image->height, tag);
                for (size_t k = 0; k < small.size(); ++k) {
                    const NeighborValue& got = context->neighbors3x3[k];
                    ASSERT_TRUE(got.red == small[k].red && got.green == small[k].green &&
                                got.blue == small[k].blue)
                        << image->width << "x" << image->height << " at " << x << "," << y << " cell " << k;
                }
                for (size_t k = 0; k < large.size(); ++k) {
                    const NeighborValue& got = context->neighbors5x5[k];
                    ASSERT_TRUE(got.red == large[k].red && got.green == large[k].green &&
                                got.blue == large[k].blue)
                        << image->width << "x" << image->height << " at " << x << "," << y << " cell " << k;
                }
            }
        }
    }
}

// Several sizes are narrower or lower than a 5-cell window, so both of its sides hang over the
// edge at once. The pair 2 by 5 and 5 by 2 exposes a swap of width and height.
constexpr int32_t kSizes[][2] = {{1, 1}, {2, 2}, {2, 5}, {5, 2}, {3, 3}, {4, 4}, {7, 6}};

TEST(NeighbourhoodFetch, PlainImagesOfEverySizeFromEachSourceAgainstTheEdgeRules) {
    for (const auto& size : kSizes) {
        ContextHolder context;
        ImageHolder holder(context.get(), ImageShape{size[0], size[1], false, true, 0});
        ASSERT_EQ(holder.result(), 0);
        FillPlain(holder.buffer(), size[0], size[1], holder.image()->bytesPerRow, 1);
        ExpectEveryWindow(context.get(), engine::kSourceImage, 1);
        // The undo copy is read the same way, from its own buffer.
        std::vector<uint8_t> undo(holder.image()->imageBytes);
        FillPlain(undo.data(), size[0], size[1], holder.image()->bytesPerRow, 2);
        holder.image()->undoCopy = undo.data();
        ExpectEveryWindow(context.get(), engine::kSourceUndoCopy, 2);
        // The pointer is taken back before the vector is destroyed at the end of this pass; the
        // image holder outlives the vector and must not be left with a dangling buffer.
        holder.image()->undoCopy = nullptr;
        // A saved area that covers the pixels answers for them.
        std::vector<uint8_t> saved(3 * size[0] * size[1]);
        FillPlain(saved.data(), size[0], size[1], 3 * size[0], 3);
        // The corners are inclusive, hence the - 1. The rows of a saved area are packed at 3 *
        // width bytes, without the spare pixel of the canvas.
        engine::SavedArea area{0, 0, size[0] - 1, size[1] - 1, saved.data(), nullptr};
        context.get()->neighborhoodSource = &area;
        ExpectEveryWindow(context.get(), engine::kSourceSavedArea, 3);
        context.get()->neighborhoodSource = nullptr;
    }
}

TEST(NeighbourhoodFetch, CompressedImagesReadThroughTheRowCache) {
    for (const auto& size : kSizes) {
        ContextHolder context;
        ImageHolder holder(context.get(), ImageShape{size[0], size[1], true, true, 2});
        ASSERT_EQ(holder.result(), 0);
        std::vector<uint8_t> row(3 * size[0]);
        for (int32_t y = 0; y < size[1]; ++y) {
            FillRow(row, size[0], y, 4);
            engine::WritePixels(context.get(), 0, y, size[0], row.data());
        }
        // Pushes the last written row out of the cache, so that the windows are read from the
        // finished image.
        engine::FlushRowCache(context.get());
        ExpectEveryWindow(context.get(), engine::kSourceImage, 4);
    }
}

TEST(NeighbourhoodFetch, LeftEdgeRunsShiftRightForThePipelineAndRepeatForTheLabs) {
    ContextHolder context;
    ImageHolder holder(context.get(), ImageShape{5, 3, false, true, 0});
    FillPlain(holder.buffer(), 5, 3, holder.image()->bytesPerRow, 1);
    // Each fetch overwrites the same cache, so the checks after a call see that call's result
    // through this one pointer.
    const NeighborValue* cache = context.get()->neighbors3x3;
    engine::FetchNeighborhood3x3(context.get(), 0, 1, engine::kSourceImage, NeighborhoodEdges::kShiftedRuns);
    EXPECT_EQ(cache[0].red, 0);  // the north-west cell is column 0,
    EXPECT_EQ(cache[2].red, 2);  // the north-east column 2
    EXPECT_EQ(cache[3].red, 0);  // west: column 0 (the run's centre, column 1, is left out)
    EXPECT_EQ(cache[4].red, 2);
    engine::FetchNeighborhood3x3(context.get(), 0, 1, engine::kSourceImage,
                                 NeighborhoodEdges::kRepeatedBorders);
    EXPECT_EQ(cache[3].red, 0);
    // With repeated borders the columns are 0, 0, 1, so east is the true neighbour, column 1,
    // where the shifted run gave 2.
    EXPECT_EQ(cache[4].red, 1);
    engine::FetchNeighborhood3x3(context.get(), 4, 0,
                                 engine::kSourceImage);  // the pipeline's rule by default
    EXPECT_EQ(cache[2].red, 4);                          // at the right edge the last column repeats
    EXPECT_EQ(cache[2].green, 0);                        // and the row above the image is the first row
    EXPECT_EQ(cache[4].red, 4);
}

// Each coordinate is clamped by itself: in a 4 by 3 image (100, -100) becomes column 3, row 0, and
// (4, 3), just one step outside, becomes (3, 2).
TEST(FetchSourcePixel, ClampsThePointIntoTheImage) {
    ContextHolder context;
    ImageHolder holder(context.get(), ImageShape{4, 3, false, true, 0});
    FillPlain(holder.buffer(), 4, 3, holder.image()->bytesPerRow, 9);
    struct Case {
        int32_t x, y, column, row;
    };
    const Case cases[] = {{-5, 1, 0, 1}, {2, -1, 2, 0}, {4, 3, 3, 2}, {1, 2, 1, 2}, {100, -100, 3, 0}};
    for (const Case& c : cases) {
        int32_t r, g, b;
        engine::FetchSourcePixel(context.get(), c.x, c.y, engine::kSourceImage, &r, &g, &b);
        EXPECT_EQ(r, c.column) << c.x << "," << c.y;
        EXPECT_EQ(g, c.row) << c.x << "," << c.y;
        EXPECT_EQ(b, 9);
    }
}

}  // namespace
