// Lays a panel's paragraphs out in lines of a given width: words wrap at spaces, list items
// hang after a dash, paragraphs are parted by an empty line (consecutive list items are not).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/hlp/help_library.h"

namespace platform::help {

struct LinePiece {
    int32_t x = 0;  // from the left of the text area
    int32_t width = 0;
    uint32_t link = 0;  // the panel a click leads to, 0 for plain text
    std::string text;
};

struct TextLine {
    std::vector<LinePiece> pieces;
};

// The drawn width of a text.
using MeasureText = std::function<int32_t(std::string_view)>;

std::vector<TextLine> LayOutParagraphs(const std::vector<HelpParagraph>& paragraphs, int32_t width,
                                       const MeasureText& measure);

}  // namespace platform::help
