// The help source compiler: what good sources become, and line-numbered errors for bad ones.
#include <gtest/gtest.h>

#include "platform/hlp/tnhlpc/help_source.h"

namespace {

using namespace platform;

// Feeds help source text to the compiler and checks either the library it fills or the errors it
// lists. Compile takes one source through AddSource and Finish and hands back both results. The
// paragraph test and the error table put kHeader in front of their own text. It names panels 1 and
// 2 as the special ones but defines just panel 2, so the text after it has to define panel 1.
constexpr const char* kHeader = "CONTENTS 1\nUSINGHELP 2\nPANEL 2 \"Using\"\nHow.\nEND\n";

// Each call has a compiler of its own, so nothing carries over between calls, and the error list
// is replaced rather than added to. The name test.hlpsrc comes back in the errors, where the table
// below expects it.
bool Compile(const std::string& text, HelpLibrary* library, std::vector<HelpSourceError>* errors) {
    HelpSourceCompiler compiler;
    compiler.AddSource(text, "test.hlpsrc");
    const bool ok = compiler.Finish(library);
    *errors = compiler.Errors();
    return ok;
}

TEST(HelpCompiler, ParagraphsListsAndLinksBecomeRuns) {
    // After C++ unescaping the compiler sees \[two\] and a doubled backslash, which become plain
    // brackets and one backslash. The bytes C3 A9 are UTF-8 for one letter and come out as the
    // single Latin-1 byte E9.
    const std::string source = std::string(kHeader) +
                               "# a comment\n"
                               "PANEL 1 \"Contents\"\n"
                               "First line\n"
                               "  goes on, see [Using help](2) now.\n"
                               "\n"
                               "- item one\n"
                               "- item \\[two\\] \\\\\n"
                               "Caf\xC3\xA9 after.\n"
                               "END\n";
    HelpLibrary library;
    std::vector<HelpSourceError> errors;
    ASSERT_TRUE(Compile(source, &library, &errors)) << errors.front().message;
    EXPECT_EQ(library.contentsPanel, 1u);
    EXPECT_EQ(library.usingHelpPanel, 2u);
    ASSERT_EQ(library.panels.size(), 2u);
    // Panel 2 comes first in the source, yet panel 1 has index 0: the compiled panels are in order
    // of id.
    const HelpPanel& contents = library.panels[0];
    EXPECT_EQ(contents.title, "Contents");
    // The number in a run is the panel it links to, 0 for plain text. Two source lines join with
    // one space and the indent is dropped.
    const std::vector<HelpParagraph> expected = {
        {HelpParagraphKind::Text, {{0, "First line goes on, see "}, {2, "Using help"}, {0, " now."}}},
        {HelpParagraphKind::ListItem, {{0, "item one"}}},
        // A line after a list item goes on with the item's text.
        {HelpParagraphKind::ListItem, {{0, "item [two] \\ Caf\xE9 after."}}},
    };
    EXPECT_EQ(contents.paragraphs, expected);
}

TEST(HelpCompiler, SourcesInSeveralFilesLinkToEachOther) {
    HelpSourceCompiler compiler;
    // Panel 5 links to panel 6 before its source is added, so a link can be judged only in Finish.
    compiler.AddSource("CONTENTS 5\nUSINGHELP 5\nPANEL 5 \"Five\"\nSee [six](6).\nEND\n", "a.hlpsrc");
    compiler.AddSource("PANEL 6 \"Six\"\nBack to [five](5).\nEND\n", "b.hlpsrc");
    HelpLibrary library;
    ASSERT_TRUE(compiler.Finish(&library));
    ASSERT_EQ(library.panels.size(), 2u);
    // Run 0 is the text before the link, so the link itself is run 1.
    EXPECT_EQ(library.panels[1].paragraphs[0].runs[1].link, 5u);
}

// The message is a part to be found in the error's text, not the whole of it.
struct BadSource {
    const char* text;  // follows kHeader, which takes lines 1 to 5
    int line;
    const char* message;
};

class HelpCompilerErrors : public ::testing::TestWithParam<BadSource> {};

TEST_P(HelpCompilerErrors, ReportTheLineAndTheFault) {
    HelpLibrary library;
    std::vector<HelpSourceError> errors;
    EXPECT_FALSE(
        Compile(std::string(kHeader) + "PANEL 1 \"C\"\nText.\nEND\n" + GetParam().text, &library, &errors));
    ASSERT_FALSE(errors.empty());
    // Just the first error is checked; a case may give more after it.
    EXPECT_EQ(errors[0].file, "test.hlpsrc");
    EXPECT_EQ(errors[0].line, GetParam().line);
    EXPECT_NE(errors[0].message.find(GetParam().message), std::string::npos) << errors[0].message;
    EXPECT_TRUE(library.panels.empty());
}

// A panel left open is reported at the next PANEL line (11) or, when the source ends, at its own
// PANEL line (9). 4294967296 is 2^32, one more than a 32-bit id can hold.
INSTANTIATE_TEST_SUITE_P(
    Table, HelpCompilerErrors,
    ::testing::Values(BadSource{"stray words\n", 9, "text outside a panel"},
                      BadSource{"END\n", 9, "END without PANEL"},
                      BadSource{"PANEL 0 \"Zero\"\nx\nEND\n", 9, "panel id"},
                      BadSource{"PANEL 4294967296 \"Big\"\nx\nEND\n", 9, "panel id"},
                      BadSource{"PANEL 7 Title\nx\nEND\n", 9, "double quotes"},
                      BadSource{"PANEL 1 \"Again\"\nx\nEND\n", 9, "defined twice (first at test.hlpsrc:6)"},
                      BadSource{"PANEL 7 \"Seven\"\nx\nPANEL 8 \"Eight\"\ny\nEND\n", 11, "has no END"},
                      BadSource{"PANEL 7 \"Seven\"\nx\n", 9, "panel 7 has no END"},
                      BadSource{"PANEL 7 \"Seven\"\nEND\n", 10, "has no text"},
                      BadSource{"PANEL 7 \"Seven\"\n\nsee [there(2)\nEND\n", 11, "not closed"},
                      BadSource{"PANEL 7 \"Seven\"\nsee [there] (2)\nEND\n", 10, "(panel id)"},
                      BadSource{"PANEL 7 \"Seven\"\nsee [there](x2)\nEND\n", 10, "(panel id)"},
                      BadSource{"PANEL 7 \"Seven\"\nsee [](2)\nEND\n", 10, "without text"},
                      BadSource{"PANEL 7 \"Seven\"\nsee [a [b](2)](2)\nEND\n", 10, "inside a link"},
                      BadSource{"PANEL 7 \"Seven\"\nwhat]\nEND\n", 10, "without '['"},
                      BadSource{"PANEL 7 \"Seven\"\nsee\n[gone](99)\nEND\n", 11,
                                "panel 99, which is not defined"},
                      BadSource{"PANEL 7 \"Seven\"\nbad \xE2\x82\xAC sign\nEND\n", 10, "Latin-1"},
                      BadSource{"CONTENTS 3\n", 9, "given twice"},
                      BadSource{"PANEL 7 \"Seven\"\nx\nEND more\n", 11, "END takes nothing"}));

TEST(HelpCompiler, MissingOrUndefinedSpecialPanelsAreErrors) {
    HelpLibrary library;
    std::vector<HelpSourceError> errors;
    // No line is checked here, since a directive that is absent has none.
    EXPECT_FALSE(Compile("USINGHELP 2\nPANEL 2 \"U\"\nx\nEND\n", &library, &errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].message.find("no source gives CONTENTS"), std::string::npos);
    EXPECT_FALSE(Compile("CONTENTS 9\nUSINGHELP 2\nPANEL 2 \"U\"\nx\nEND\n", &library, &errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].line, 1);
    EXPECT_NE(errors[0].message.find("CONTENTS names panel 9"), std::string::npos);
}

}  // namespace
