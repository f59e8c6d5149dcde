// Word wrapping of help panels, with every character 10 pels wide.
#include <gtest/gtest.h>

#include "platform/hlp/help_layout.h"

namespace {

using namespace platform;
using namespace platform::help;

int32_t TenPerCharacter(std::string_view text) {
    return static_cast<int32_t>(text.size()) * 10;
}

std::vector<std::string> LineTexts(const std::vector<TextLine>& lines) {
    std::vector<std::string> out;
    for (const TextLine& line : lines) {
        std::string text;
        for (const LinePiece& piece : line.pieces) text += (text.empty() ? "" : "|") + piece.text;
        out.push_back(text);
    }
    return out;
}

TEST(HelpLayout, WrapsAtSpacesAndPartsParagraphs) {
    const std::vector<HelpParagraph> paragraphs = {
        {HelpParagraphKind::Text, {{0, "aaa bbb ccc dddddddddddddd e"}}},
        {HelpParagraphKind::Text, {{0, "next"}}},
    };
    // 100 pels: "aaa bbb" is 70, adding " ccc" would make 110.
    const auto lines = LayOutParagraphs(paragraphs, 100, TenPerCharacter);
    EXPECT_EQ(LineTexts(lines),
              (std::vector<std::string>{"aaa|bbb", "ccc", "dddddddddddddd", "e", "", "next"}));
    EXPECT_EQ(lines[0].pieces[1].x, 40);
    EXPECT_EQ(lines[0].pieces[1].width, 30);
}

TEST(HelpLayout, ListItemsHangAfterTheirMarkAndStayTogether) {
    const std::vector<HelpParagraph> paragraphs = {
        {HelpParagraphKind::ListItem, {{0, "one two three"}}},
        {HelpParagraphKind::ListItem, {{0, "four"}}},
        {HelpParagraphKind::Text, {{0, "after"}}},
    };
    const auto lines = LayOutParagraphs(paragraphs, 100, TenPerCharacter);
    EXPECT_EQ(LineTexts(lines), (std::vector<std::string>{"-|one|two", "three", "-|four", "", "after"}));
    // The mark is 10 wide and two spaces follow it: text starts at 30 on every line of the item.
    EXPECT_EQ(lines[0].pieces[1].x, 30);
    EXPECT_EQ(lines[1].pieces[0].x, 30);
}

TEST(HelpLayout, LinkWordsKeepTheirPanelWhereverTheyWrap) {
    const std::vector<HelpParagraph> paragraphs = {
        {HelpParagraphKind::Text, {{0, "see "}, {42, "the other topic"}, {0, "."}}},
    };
    const auto lines = LayOutParagraphs(paragraphs, 130, TenPerCharacter);
    ASSERT_EQ(LineTexts(lines), (std::vector<std::string>{"see|the|other", "topic|."}));
    EXPECT_EQ(lines[0].pieces[0].link, 0u);
    EXPECT_EQ(lines[0].pieces[1].link, 42u);
    EXPECT_EQ(lines[0].pieces[2].link, 42u);
    EXPECT_EQ(lines[1].pieces[0].link, 42u);
    EXPECT_EQ(lines[1].pieces[1].link, 0u);
    // The full stop follows the link without a space.
    EXPECT_EQ(lines[1].pieces[1].x, 50);
}

}  // namespace
