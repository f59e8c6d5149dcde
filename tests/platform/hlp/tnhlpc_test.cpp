// The tnhlpc tool: a library from good sources, "file:line: message" and no output for bad ones.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "platform/hlp/help_library.h"
#include "tests/platform/hlp/test_files.h"
#include "tests/support/run_command.h"

namespace {

using namespace platform;

// The path comes from TestFilePath, so it carries the process number and the file goes when the
// process ends. The stream is a temporary that closes at the end of its statement, so the text is
// on disk before the tool runs.
std::string Write(const std::string& name, const std::string& text) {
    const std::string path = TestFilePath(name);
    std::ofstream(path) << text;
    return path;
}

// Runs the tool; returns its exit status and what it wrote to standard error.
int RunTool(const std::string& arguments, std::string* errors) {
    // The order of the redirections matters: standard error first takes over the captured output,
    // then standard output alone is discarded. The other way round, both would be lost.
    return testsupport::RunCommand(std::string(TN_TNHLPC_PATH) + " " + arguments + " 2>&1 >/dev/null",
                                   errors);
}

TEST(Tnhlpc, CompilesSourcesIntoALibrary) {
    // Panel 1 links to panel 2, which is in the other source, so the link resolves only across
    // both files.
    const std::string a =
        Write("tnhlpc_a.hlpsrc", "CONTENTS 1\nUSINGHELP 2\nPANEL 1 \"One\"\nSee [two](2).\nEND\n");
    const std::string b = Write("tnhlpc_b.hlpsrc", "PANEL 2 \"Two\"\nText.\nEND\n");
    const std::string out = TestFilePath("tnhlpc_good.hlp");
    std::string errors;
    ASSERT_EQ(RunTool("-o " + out + " " + a + " " + b, &errors), 0) << errors;
    HelpLibrary library;
    ASSERT_EQ(ReadHelpLibraryFile(out, &library), HelpLibraryError::None);
    EXPECT_EQ(library.panels.size(), 2u);
    EXPECT_EQ(library.contentsPanel, 1u);
}

TEST(Tnhlpc, ReportsErrorsByFileAndLineAndWritesNothing) {
    // The link to the undefined panel 9 stands on the fourth line, hence the ":4:" expected below.
    const std::string bad =
        Write("tnhlpc_bad.hlpsrc", "CONTENTS 1\nUSINGHELP 1\nPANEL 1 \"One\"\n[x](9)\nEND\n");
    const std::string out = TestFilePath("tnhlpc_bad.hlp");
    // A file left by an earlier process of the same number would fail the last check.
    std::remove(out.c_str());
    std::string errors;
    EXPECT_EQ(RunTool("-o " + out + " " + bad, &errors), 1);
    EXPECT_NE(errors.find(bad + ":4: a link to panel 9"), std::string::npos) << errors;
    EXPECT_FALSE(std::ifstream(out).good()) << "no library is written";
}

}  // namespace
