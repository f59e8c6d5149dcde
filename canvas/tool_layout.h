// The tools window's four layouts: the cell and client sizes of each style, computed from the
// buttons' texts and the system icon size, and where each entry of the tool table goes.
#pragma once

#include <array>
#include <cstdint>

#include "platform/types.h"

namespace canvas {

constexpr int32_t kToolButtonCount = 16;

// The tools-window styles; kNoToolsStyle until the window is first laid out.
constexpr uint8_t kVerticalTextStyle = 0;
constexpr uint8_t kHorizontalTextStyle = 1;
constexpr uint8_t kVerticalIconStyle = 2;
constexpr uint8_t kHorizontalIconStyle = 3;
constexpr uint8_t kToolsStyleCount = 4;
constexpr uint8_t kNoToolsStyle = 255;

struct ToolLayout {
    int32_t cellWidth, cellHeight;
    int32_t clientWidth, clientHeight;
};
using ToolLayoutTable = std::array<ToolLayout, kToolsStyleCount>;

// textWidth: the widest button text; textHeight: the largest maximum-baseline extent of the
// buttons' fonts; icon: the system icon size.
ToolLayoutTable ComputeToolLayouts(int32_t textWidth, int32_t textHeight, int32_t iconWidth,
                                   int32_t iconHeight);

// Styles 1 and 3 lay the buttons out in rows from the last entry, 0 and 2 in columns from the first.
constexpr bool IsHorizontalToolsStyle(uint8_t style) {
    return style == kHorizontalTextStyle || style == kHorizontalIconStyle;
}
constexpr bool IsIconToolsStyle(uint8_t style) {
    return style == kVerticalIconStyle || style == kHorizontalIconStyle;
}

// The lower-left corner, in the window's client, of the button of tool-table entry 0 to 15.
platform::POINTL ToolButtonOrigin(uint8_t style, const ToolLayout& layout, int32_t entry);

}  // namespace canvas
