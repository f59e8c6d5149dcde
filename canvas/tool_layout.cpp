#include "canvas/tool_layout.h"

namespace canvas {

namespace {

// The grid of a style: how many columns the buttons fill.
int32_t ColumnsOf(uint8_t style) {
    switch (style) {
        case kVerticalTextStyle:
            return 1;
        case kHorizontalTextStyle:
            return 4;
        case kVerticalIconStyle:
            return 2;
        default:
            return kToolButtonCount;
    }
}

}  // namespace

ToolLayoutTable ComputeToolLayouts(int32_t textWidth, int32_t textHeight, int32_t iconWidth,
                                   int32_t iconHeight) {
    const int32_t w = textWidth, h = textHeight, cx = iconWidth, cy = iconHeight;
    ToolLayoutTable table{};
    table[kVerticalTextStyle] = {w + 7, h + 2, w + 9, 16 * (h + 2)};
    table[kHorizontalTextStyle] = {w + 7, h + 2, 4 * w + 30, 4 * (h + 2)};
    table[kVerticalIconStyle] = {cx + 3, cy + 2, 2 * cx + 8, 8 * cy + 18};
    table[kHorizontalIconStyle] = {cx + 3, cy + 2, 16 * cx + 50, cy + 4};
    return table;
}

platform::POINTL ToolButtonOrigin(uint8_t style, const ToolLayout& layout, int32_t entry) {
    const int32_t columns = ColumnsOf(style);
    int32_t column = 0, row = 0;
    if (IsHorizontalToolsStyle(style)) {
        // Rows outer and columns inner, from the last entry: the swatch comes first.
        const int32_t place = kToolButtonCount - 1 - entry;
        row = place / columns;
        column = place % columns;
    } else {
        // Columns outer and rows inner, from the first entry, the first at the bottom.
        const int32_t rows = kToolButtonCount / columns;
        column = entry / rows;
        row = entry % rows;
    }
    return {column * layout.cellWidth + 2, row * layout.cellHeight + 1};
}

}  // namespace canvas
