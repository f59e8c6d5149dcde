// The tools window's grids: every entry of the tool table gets a cell of its own inside the style's
// grid, in the order the style walks the table.
#include "canvas/tool_layout.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace canvas {
namespace {

TEST(ToolLayoutTest, EveryEntryGetsItsOwnCellInTheStylesOrder) {
    const ToolLayoutTable layouts = ComputeToolLayouts(70, 16, 32, 32);
    struct Case {
        uint8_t style;
        int32_t columns, rows;
    };
    for (const Case& c : {Case{kVerticalTextStyle, 1, 16}, Case{kHorizontalTextStyle, 4, 4},
                          Case{kVerticalIconStyle, 2, 8}, Case{kHorizontalIconStyle, 16, 1}}) {
        SCOPED_TRACE(int(c.style));
        const ToolLayout& layout = layouts[c.style];
        EXPECT_EQ(layout.cellWidth, IsIconToolsStyle(c.style) ? 35 : 77);
        // The grid fills the client's width after the two-pel margin.
        EXPECT_EQ(2 + c.columns * layout.cellWidth, layout.clientWidth);
        std::set<std::pair<int32_t, int32_t>> cells;
        for (int32_t entry = 0; entry < kToolButtonCount; ++entry) {
            const platform::POINTL at = ToolButtonOrigin(c.style, layout, entry);
            ASSERT_EQ((at.x - 2) % layout.cellWidth, 0) << entry;
            ASSERT_EQ((at.y - 1) % layout.cellHeight, 0) << entry;
            const int32_t column = (at.x - 2) / layout.cellWidth, row = (at.y - 1) / layout.cellHeight;
            EXPECT_TRUE(column >= 0 && column < c.columns && row >= 0 && row < c.rows) << entry;
            cells.insert({column, row});
            if (entry == 0) continue;
            // Vertical styles go up a column, then to the next column's bottom; horizontal ones go
            // left along a row from its end, then down to the row below.
            const platform::POINTL before = ToolButtonOrigin(c.style, layout, entry - 1);
            if (IsHorizontalToolsStyle(c.style)) {
                EXPECT_TRUE(at.x < before.x || (at.x > before.x && at.y < before.y)) << entry;
            } else {
                EXPECT_TRUE(at.y > before.y || (at.y < before.y && at.x > before.x)) << entry;
            }
        }
        EXPECT_EQ(cells.size(), size_t(kToolButtonCount));
        const int32_t firstAtOrigin = IsHorizontalToolsStyle(c.style) ? kToolButtonCount - 1 : 0;
        EXPECT_EQ(ToolButtonOrigin(c.style, layout, firstAtOrigin).x, 2);
        EXPECT_EQ(ToolButtonOrigin(c.style, layout, firstAtOrigin).y, 1);
    }
}

}  // namespace
}  // namespace canvas
