// The float's row resampler: nearest and linear columns, key-coloured holes kept, the blend with
// the next row, and a blend that lands on the key colour moved off it.
#include "engine/float_resample.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/memory.h"

namespace {

using engine::FloatInterpolation;
using Pixel = std::array<uint8_t, 3>;  // blue, green, red

constexpr Pixel kKey{250, 255, 255};
Pixel Grey(uint8_t v) {
    return {v, v, v};
}

std::vector<uint8_t> Bytes(const std::vector<Pixel>& pixels) {
    std::vector<uint8_t> bytes;
    for (const Pixel& p : pixels) bytes.insert(bytes.end(), p.begin(), p.end());
    return bytes;
}

TEST(FloatRowResample, ColumnsFollowTheInterpolationAndHolesStayHoles) {
    struct Case {
        const char* name;
        std::vector<Pixel> row0, row1;
        int32_t count;
        float rowPosition;
        FloatInterpolation interpolation;
        std::vector<Pixel> expected;
    };
    const Case cases[] = {
        {"nearest",
         {Grey(0), Grey(100)},
         {Grey(0), Grey(100)},
         4,
         0.0f,
         FloatInterpolation::Nearest,
         {Grey(0), Grey(0), Grey(100), Grey(100)}},
        // x = 0, 0.5, 1, 1.5: the last column has no next pixel and is copied.
        {"linear",
         {Grey(0), Grey(100)},
         {Grey(0), Grey(100)},
         4,
         0.0f,
         FloatInterpolation::Linear,
         {Grey(0), Grey(50), Grey(100), Grey(100)}},
        {"a hole and its left neighbour are copied, never mixed",
         {Grey(10), kKey, Grey(30)},
         {Grey(10), kKey, Grey(30)},
         6,
         0.0f,
         FloatInterpolation::Linear,
         {Grey(10), Grey(10), kKey, kKey, Grey(30), Grey(30)}},
        // The row mix 0 and 50, the next row's 200 and 150, weighed 75 : 25 by the row fraction.
        {"blended with the next row",
         {Grey(0), Grey(100)},
         {Grey(200), Grey(100)},
         4,
         2.25f,
         FloatInterpolation::LinearBlended,
         {Grey(50), Grey(75), Grey(100), Grey(100)}},
        {"a mix that lands on the key colour is moved off it",
         {{249, 255, 255}, {251, 255, 255}},
         {{249, 255, 255}, {251, 255, 255}},
         4,
         0.0f,
         FloatInterpolation::Linear,
         {{249, 255, 255}, {251, 255, 255}, {251, 255, 255}, {251, 255, 255}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> row0 = Bytes(c.row0), row1 = Bytes(c.row1);
        uint8_t* out = engine::ResampleFloatRow(row0.data(), row1.data(), static_cast<int32_t>(c.row0.size()),
                                                c.count, c.rowPosition, c.interpolation);
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(std::vector<uint8_t>(out, out + c.count * 3), Bytes(c.expected));
        engine::FreeMemory(&out);
    }
}

}  // namespace
