// Region arithmetic that visible and update regions are built from.
#include "platform/win/region.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;
using namespace platform::win;

// Overlapping rectangles would be counted twice, so the sum is the true area only for a disjoint
// region.
int64_t Area(const Region& region) {
    int64_t sum = 0;
    for (const RECTL& r : region) sum += int64_t{r.xRight - r.xLeft} * (r.yTop - r.yBottom);
    return sum;
}

bool Disjoint(const Region& region) {
    for (size_t i = 0; i < region.size(); ++i) {
        for (size_t j = i + 1; j < region.size(); ++j) {
            // Rectangles that merely share an edge have an empty intersection and count as
            // disjoint.
            if (!IsRectEmpty(IntersectRect(region[i], region[j]))) return false;
        }
    }
    return true;
}

TEST(Region, SubtractLeavesDisjointPiecesOfTheRightArea) {
    const RECTL base{0, 0, 10, 10};
    struct Case {
        RECTL cut;
        int64_t left;
    } cases[] = {
        {{2, 2, 4, 4}, 96},       // a hole in the middle: four pieces
        {{-5, -5, 20, 20}, 0},    // everything
        {{20, 20, 30, 30}, 100},  // nothing
        {{5, -1, 11, 11}, 50},    // the right half
        {{0, 0, 10, 1}, 90},      // the bottom row
        {{3, 3, 3, 8}, 100},      // an empty cut
    };
    for (const Case& c : cases) {
        Region r = Subtract(Region{base}, c.cut);
        EXPECT_EQ(Area(r), c.left) << c.cut.xLeft << "," << c.cut.yBottom;
        EXPECT_TRUE(Disjoint(r));
        // Area and disjointness alone would accept pieces in the wrong place; this makes sure that
        // none reaches into the cut.
        EXPECT_TRUE(Intersect(r, c.cut).empty());
    }
}

TEST(Region, IncludeAddsOnlyWhatIsNewAndBoundsCoverIt) {
    Region r;
    Include(&r, RECTL{0, 0, 10, 10});
    Include(&r, RECTL{5, 5, 15, 15});
    Include(&r, RECTL{2, 2, 8, 8});
    Include(&r, RECTL{4, 4, 4, 9});
    // The second square overlaps the first by 25 and adds 75, the third lies inside the first and
    // the fourth has no width: 100 + 75 = 175.
    EXPECT_EQ(Area(r), 175);
    EXPECT_TRUE(Disjoint(r));
    RECTL b = Bounds(r);
    EXPECT_EQ(b.xLeft, 0);
    EXPECT_EQ(b.yTop, 15);
    Offset(&r, 100, -5);
    EXPECT_EQ(Bounds(r).xLeft, 100);
    EXPECT_EQ(Bounds(r).yBottom, -5);
    // After the offset the squares are {100, -5, 110, 5} and {105, 0, 115, 10}. The first probe
    // lies wholly in the first square, the second meets the other in {110, 5, 115, 10}: 25 each.
    EXPECT_EQ(Area(Intersect(r, Region{RECTL{100, -5, 105, 0}, RECTL{110, 5, 120, 10}})), 25 + 25);
    EXPECT_EQ(Area(Subtract(r, r)), 0);
}

}  // namespace
