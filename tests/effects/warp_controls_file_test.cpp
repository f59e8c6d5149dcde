// Warp controls files: four edges of five int32 points, the edge type byte and the control
// window's width and height, 169 bytes little-endian; written through a replacement, read back
// only when sound, and rescaled to the control window they are loaded into.
#include "effects/warp_controls_file.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace effects {
namespace {

class WarpControlsFileTest : public ::testing::Test {
  protected:
    // Edge e point p is (10e + p, 90 - 7e - p), so x runs from 0 to 34 and y from 65 to 90. All 20
    // points differ and lie inside the 130 x 98 window, so reading moves none of them, and a
    // swapped edge, point or axis would show.
    void SetUp() override {
        ASSERT_TRUE(folder_.made());
        for (int e = 0; e < 4; ++e)
            for (int p = 0; p < engine::kEdgeControlPoints; ++p)
                controls_.edges[e].points[p] = {10 * e + p, 90 - 7 * e - p};
        controls_.edgeType = engine::kCurvedEdges;
        controls_.width = 130;
        controls_.height = 98;
    }

    std::string Path(const char* name) const { return folder_ / name; }
    // Overwrites four bytes in place, lowest first; the four must already exist, as there is no
    // range check. Going through uint32_t turns a negative value into its two's complement bits
    // before the shifts: -98 is stored as 9E FF FF FF.
    static void Put32(std::vector<uint8_t>& bytes, size_t at, int32_t value) {
        for (int b = 0; b < 4; ++b)
            bytes[at + b] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * b));
    }

    testsupport::TempFolder folder_;
    WarpControls controls_{};
};

bool SameControls(const WarpControls& a, const WarpControls& b) {
    for (int e = 0; e < 4; ++e)
        for (int p = 0; p < engine::kEdgeControlPoints; ++p)
            if (a.edges[e].points[p].x != b.edges[e].points[p].x ||
                a.edges[e].points[p].y != b.edges[e].points[p].y)
                return false;
    return a.edgeType == b.edgeType && a.width == b.width && a.height == b.height;
}

TEST_F(WarpControlsFileTest, WritesTheLayoutAndReadsItBackByteForByte) {
    ASSERT_TRUE(WriteWarpControlsFile(Path("a.cwc"), controls_));
    const std::vector<uint8_t> bytes = testsupport::ReadFileBytes(Path("a.cwc"));
    // Stops the test on a wrong length, because the fixed offsets below would otherwise form
    // iterators past the end of the vector.
    ASSERT_EQ(bytes.size(), kWarpControlsFileBytes);
    // Edge 1 point 2 is (12, 81): x at 40 + 16, y after it; then type, width, height.
    EXPECT_EQ((std::vector<uint8_t>(bytes.begin() + 56, bytes.begin() + 64)),
              (std::vector<uint8_t>{12, 0, 0, 0, 81, 0, 0, 0}));
    // Four edges of five points at eight bytes each end at 160, so the type byte is there, the
    // width starts unaligned at 161 and the height at 165.
    EXPECT_EQ((std::vector<uint8_t>(bytes.begin() + 160, bytes.end())),
              (std::vector<uint8_t>{1, 130, 0, 0, 0, 98, 0, 0, 0}));

    WarpControls read{};
    ASSERT_EQ(ReadWarpControlsFile(Path("a.cwc"), &read), WarpControlsFileResult::Read);
    EXPECT_TRUE(SameControls(read, controls_));
    // The same bytes from a second write show that the controls as read still carry everything the
    // file holds.
    ASSERT_TRUE(WriteWarpControlsFile(Path("b.cwc"), read));
    EXPECT_EQ(testsupport::ReadFileBytes(Path("b.cwc")), bytes);

    // A longer file replaced leaves no old bytes behind.
    testsupport::WriteFileBytes(Path("c.cwc"), std::vector<uint8_t>(400, 7));
    // The old file has 400 bytes and the new one 169; writing over it in place would leave 231
    // bytes of value 7 after the height.
    ASSERT_TRUE(WriteWarpControlsFile(Path("c.cwc"), controls_));
    EXPECT_EQ(testsupport::ReadFileBytes(Path("c.cwc")), bytes);
}

TEST_F(WarpControlsFileTest, ADamagedFileIsRefusedAndLeavesTheControlsAlone) {
    ASSERT_TRUE(WriteWarpControlsFile(Path("good.cwc"), controls_));
    const std::vector<uint8_t> good = testsupport::ReadFileBytes(Path("good.cwc"));
    // Each case damages a copy of the sound file.
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
    };
    // The first three change the length to 0, 168 and 170 bytes. The last three keep it at 169, so
    // only a check of the type, width or height itself can refuse them.
    const Case cases[] = {
        {"empty", [](std::vector<uint8_t>& b) { b.clear(); }},
        {"short", [](std::vector<uint8_t>& b) { b.pop_back(); }},
        {"long", [](std::vector<uint8_t>& b) { b.push_back(0); }},
        {"edge type 2", [](std::vector<uint8_t>& b) { b[160] = 2; }},
        {"width 0", [](std::vector<uint8_t>& b) { Put32(b, 161, 0); }},
        {"negative height", [](std::vector<uint8_t>& b) { Put32(b, 165, -98); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = good;
        c.damage(bytes);
        testsupport::WriteFileBytes(Path("bad.cwc"), bytes);
        // Starts from the known controls, so a reader that cleared its output, or stored the bad
        // type or size before refusing, would be seen.
        WarpControls kept = controls_;
        EXPECT_EQ(ReadWarpControlsFile(Path("bad.cwc"), &kept), WarpControlsFileResult::Damaged);
        EXPECT_TRUE(SameControls(kept, controls_));
    }
    WarpControls kept = controls_;
    // A file that cannot be opened has its own result, distinct from one that opens but is
    // unsound; the output must be untouched in both cases.
    EXPECT_EQ(ReadWarpControlsFile(Path("missing.cwc"), &kept), WarpControlsFileResult::Unreadable);
    EXPECT_TRUE(SameControls(kept, controls_));
}

TEST_F(WarpControlsFileTest, PointsOutsideTheStoredWindowComeToItsBorder) {
    controls_.edges[0].points[0] = {-5, 99};
    // 131 is one past the width and comes back as 130, not 129: both borders of the window are
    // allowed positions. The same holds for y, where 99 becomes 98.
    controls_.edges[3].points[4] = {131, -2000000000};
    ASSERT_TRUE(WriteWarpControlsFile(Path("wide.cwc"), controls_));
    WarpControls read{};
    ASSERT_EQ(ReadWarpControlsFile(Path("wide.cwc"), &read), WarpControlsFileResult::Read);
    EXPECT_EQ(read.edges[0].points[0].x, 0);
    EXPECT_EQ(read.edges[0].points[0].y, 98);
    EXPECT_EQ(read.edges[3].points[4].x, 130);
    EXPECT_EQ(read.edges[3].points[4].y, 0);
}

TEST_F(WarpControlsFileTest, RescalingToADoubledWindowDoublesEveryCoordinate) {
    WarpControls scaled = controls_;
    // 260 / 130 and 196 / 98 are exactly 2, so no product has a fraction to truncate and plain
    // equality holds.
    RescaleWarpControls(&scaled, 260, 196);
    for (int e = 0; e < 4; ++e)
        for (int p = 0; p < engine::kEdgeControlPoints; ++p) {
            EXPECT_EQ(scaled.edges[e].points[p].x, 2 * controls_.edges[e].points[p].x);
            EXPECT_EQ(scaled.edges[e].points[p].y, 2 * controls_.edges[e].points[p].y);
        }
    // Each ratio is taken in single precision and the products truncated: 3 x (100 / 130).
    WarpControls shrunk = controls_;
    // The two axes have separate ratios. For x, 3 x 0.769 is about 2.3 and gives 2; the expected
    // value below repeats the division before the multiplication, since another order could round
    // differently.
    RescaleWarpControls(&shrunk, 100, 49);
    EXPECT_EQ(shrunk.edges[0].points[3].x, static_cast<int32_t>(3.0f * (100.0f / 130.0f)));
    EXPECT_EQ(shrunk.edges[0].points[3].y, 43);  // 87 x 0.5
}

}  // namespace
}  // namespace effects
