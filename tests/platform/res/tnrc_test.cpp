// Runs the resource compiler as the build does and checks what it reports.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

// Gives each test a temporary directory of its own. Write puts scripts there, Run starts the
// compiler on them with its output going to the same place, and the test then looks at the exit
// status, the printed text and the files left behind.
class TnrcTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A writable array, since mkdtemp replaces the X characters in place with the name it has
        // chosen.
        char pattern[] = "/tmp/tn-tnrc-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Returns the full path because the compiler's messages quote it. The stream is a temporary,
    // closed at the end of its statement, so the text is in the file before a compiler can be
    // started. An existing file of that name is replaced.
    std::string Write(const std::string& name, const std::string& text) const {
        const fs::path path = dir_ / name;
        std::ofstream(path) << text;
        return path.string();
    }

    // Runs tnrc on the scripts; returns its exit status and stores what it printed.
    int Run(const std::string& scripts, std::string* output) const {
        // The scripts text goes into the shell command unquoted, so it can hold several paths or
        // further options such as -i; a path with a space in it would be split. Error output is
        // joined to normal output so that the pipe catches both.
        const std::string command = std::string(TN_TNRC_PATH) + " -o " + (dir_ / "out.cpp").string() +
                                    " -d " + (dir_ / "out.d").string() + " " + scripts + " 2>&1";
        FILE* pipe = ::popen(command.c_str(), "r");
        if (pipe == nullptr) return -1;
        // Callers reuse one string for several runs, so the text of the run before has to go
        // first.
        output->clear();
        char chunk[512];
        size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) output->append(chunk, n);
        // The pipe has been read to its end by now; pclose waits for the command and gives the
        // wait status, from which the exit code must be extracted. Anything but a normal exit
        // becomes -1, which none of the tests expects.
        const int status = ::pclose(pipe);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path dir_;
};

// Each script has a fault that must be reported at the given line, end with status 1 and leave no
// output file. A build could otherwise go on with a source made from a bad script.
TEST_F(TnrcTest, ReportsEachFaultWithItsFileAndLine) {
    struct Case {
        const char* script;
        // Counted from 1, with blank lines and comment lines included.
        int line;
        // Only the start or a part of the message; texts that go on with a path, such as "(first
        // defined at ", are cut there.
        const char* message;
    };
    const Case cases[] = {
        {"FOO 1\n", 1, "unknown keyword 'FOO'"},
        {"\n# comment\nMENU 12x\nEND\n", 3, "bad number '12x' for the resource id"},
        {"DIALOG 70000 \"t\" 0 0 10 10\nEND\n", 1, "bad number '70000'"},
        {"DIALOG 1 \"t\" 0 0 -10 10\nEND\n", 1, "bad number '-10' for the width"},
        {"STRINGTABLE\n  5 \"a\"\n  5 \"b\"\nEND\n", 3, "duplicate string id 5 (first defined at "},
        {"DIALOG 100 \"a\" 0 0 9 9\nEND\nDIALOG 100 \"b\" 0 0 9 9\nEND\n", 3, "duplicate dialog id 100"},
        {"MENU 1\n  ITEM 1 \"x\"\n", 1, "MENU 1 has no END"},
        {"END\n", 1, "END without a block"},
        {"STRINGTABLE\n  1 \"abc\nEND\n", 2, "text without its closing"},
        {"STRINGTABLE\n  1 \"a\\qb\"\nEND\n", 2, "unknown escape '\\q'"},
        {"STRINGTABLE\n  1 plain\nEND\n", 2, "expected the string's text in double quotes"},
        {"STRINGTABLE\n  1 \"a\" \"b\"\nEND\n", 2, "unexpected 'b'"},
        {"MENU 1\n  ITEM 5 \"a\"\n  ITEM 5 \"b\"\nEND\n", 3,
         "duplicate item id 5 in MENU 1 (first at line 2)"},
        {"MENU 1\n  ITEM 5 \"a\" SHINY\nEND\n", 2, "unknown menu item style 'SHINY'"},
        {"MENU 1\n  ITEM 5 \"a\" CONDCASCADE\nEND\n", 2, "CONDCASCADE is for SUBMENU items only"},
        {"MENU 1\n  BUTTON 5 \"a\"\nEND\n", 2, "unknown menu keyword 'BUTTON'"},
        {"MENU 1\n  ITEM 42 \"\" BITMAP 42\nEND\n", 2, "menu item 42 names bitmap 42, which is not defined"},
        {"MENU 1\n  ITEM 5 \"a\"\nDIALOG 2 \"t\" 0 0 1 1\nEND\n", 3,
         "DIALOG inside MENU 1 (is its END missing?)"},
        {"ACCELTABLE 1\n  VK_NOPE 5\nEND\n", 2, "unknown virtual key 'VK_NOPE'"},
        {"ACCELTABLE 1\n  \"ab\" 5\nEND\n", 2, "a key character must be one printable character, not \"ab\""},
        {"ACCELTABLE 1\n  \"o\" 5 CTRL\n  \"o\" 6 CTRL\nEND\n", 3, "duplicate accelerator 'o'"},
        {"ACCELTABLE 1\n  \"o\" 5 META\nEND\n", 2, "unknown accelerator option 'META'"},
        {"DIALOG 1 \"t\" 0 0 9 9 fs_dlgborder\nEND\n", 1, "'fs_dlgborder' is not a style word"},
        {"DIALOG 1 \"t\" 0 0 9 9\n  CONTROL buton 1 \"\" 0 0 1 1\nEND\n", 2, "unknown control class 'buton'"},
        {"DIALOG 1 \"t\" 0 0 9 9\n  CONTROL button 1 \"\" 0 0 1 1\n  CONTROL static 1 \"\" 0 0 1 1\nEND\n", 3,
         "duplicate control id 1 in DIALOG 1"},
        {"DIALOG 1 \"t\" 0 0 9 9\n  CONTROL slider 1 \"\" 0 0 1 1 ticks=1x\nEND\n", 2,
         "bad number in 'ticks=1x'"},
        {"DIALOG 1 \"t\" 0 0 9 9\n  CONTROL slider 1 \"\" 0 0 1 1 min=1 min=2\nEND\n", 2,
         "'min' given twice"},
        {"DIALOG 1 \"t\" 0 0 9 9\n  CONTROL slider 1 \"\" 0 0 1\nEND\n", 2, "missing the height"},
        {"DIALOG 1 \"t\" 0 0 9 9\n  ITEM 1 \"\"\nEND\n", 2, "unknown dialog keyword 'ITEM'"},
        {"DIALOG 1 box \"t\" 0 0 9 9\nEND\n", 1,
         "'box' is not a name (a capital letter, then letters and digits)"},
        {"DIALOG 1 Box \"t\" 0 0 9 9\n  CONTROL button 1 ok_button \"\" 0 0 1 1\nEND\n", 2,
         "'ok_button' is not a name"},
        {"DIALOG 1 Box \"t\" 0 0 9 9\nEND\nDIALOG 2 Box \"u\" 0 0 9 9\nEND\n", 3,
         "duplicate dialog name Box (first at "},
        {"DIALOG 1 Box \"t\" 0 0 9 9\n"
         "  CONTROL button 1 Ok \"\" 0 0 1 1\n  CONTROL button 2 Ok \"\" 0 0 1 1\nEND\n",
         3, "duplicate control name Ok in DIALOG 1 (first at line 2)"},
        {"DIALOG 1 Box \"t\" 0 0 9 9\n  CONTROL static 5 Frame \"\" 0 0 1 1\n  ID 6 Frame\nEND\n", 3,
         "duplicate control name Frame in DIALOG 1 (first at line 2)"},
        {"DIALOG 1 Box \"t\" 0 0 9 9\n  CONTROL static 5 Frame \"\" 0 0 1 1\n  ID 5 Field\nEND\n", 3,
         "duplicate control id 5 in DIALOG 1"},
        {"DIALOG 1 \"t\" 0 0 9 9\n  CONTROL button 1 Ok \"\" 0 0 1 1\nEND\n", 2,
         "control Ok is named, but DIALOG 1 has no name"},
        {"DIALOG 1 Box \"t\" 0 0 9 9\n  CONTROL static -1 Label \"\" 0 0 1 1\nEND\n", 2,
         "control Label has no id to name"},
        {"DIALOG 1 Box \"t\" 0 0 9 9\n  CONTROL button 1 Dialog \"\" 0 0 1 1\nEND\n", 2,
         "the name Dialog is the dialog's own id"},
        {"DIALOG 1 Box \"t\" 0 0 9 9\n  ID 120\nEND\n", 2, "ID 120 needs a name"},
        {"DIALOG 1 Box \"t\" 0 0 9 9\n  ID 120 Field extra\nEND\n", 2, "unexpected 'extra' after ID"},
        {"HELPTABLE 819\n  1 999 821\nEND\n", 2,
         "HELPTABLE 819 (window 1) names help subtable 999, which is not defined"},
        {"HELPSUBTABLE 2\n  101 3\n  101 4\nEND\n", 3, "duplicate item id 101 in HELPSUBTABLE 2"},
        {"ICON 1 FILE \"nothere.png\"\n", 1, "file not found: \"nothere.png\""},
        {"ICON 1 FILE \"garbage.png\"\n", 1, "cannot read PNG file"},
        {"POINTER 1\n  COLOR \".\" 000000\n  \".\"\nEND\n", 1, "a POINTER needs a HOTSPOT x y"},
        {"POINTER 1 HOTSPOT 3 0\n  COLOR \".\" 000000\n  \"..\"\nEND\n", 4,
         "POINTER 1: the hot spot lies outside the 2 x 1 image"},
        {"BITMAP 1 DEPTH 2\n  COLOR \".\" 000000\n  \".\"\nEND\n", 1, "the bit depth must be 1, 4, 8 or 24"},
        {"BITMAP 1\n  COLOR \".\" 000000\n  \"..\"\n  \"...\"\nEND\n", 4,
         "this row is 3 pixels wide, the first 2"},
        {"BITMAP 1\n  COLOR \".\" 000000\n  \".x\"\nEND\n", 4, "BITMAP 1: pixel 'x' has no COLOR"},
        {"BITMAP 1\n  COLOR \".\" TRANSPARENT\nEND\n", 2, "a BITMAP cannot have TRANSPARENT pixels"},
        {"BITMAP 1\n  COLOR \".\" 12345\nEND\n", 2, "bad colour '12345'"},
        {"BITMAP 1\n  COLOR \".\" 000000\n  COLOR \".\" FFFFFF\nEND\n", 3, "pixel character '.' given twice"},
        {"BITMAP 1 DEPTH 1\n  COLOR \"a\" 000000\n  COLOR \"b\" FFFFFF\n  COLOR \"c\" FF0000\n  "
         "\"abc\"\nEND\n",
         6, "BITMAP 1: 3 colours do not fit in 2"},
        {"BITMAP 1 DEPTH 1 FILE \"four.png\"\n", 1, "BITMAP 1: the image has more than 2 colours"},
        {"BITMAP 1\nEND\n", 2, "BITMAP 1: the image has no rows"},
    };
    // A PNG of four colours, and a file that is not a PNG.
    fs::copy_file(TN_TEST_DATA_DIR "/four_colours.png", dir_ / "four.png");
    // The tool is not started in this directory and gets no search path, so a bare file name in a
    // script must be resolved from where the script and the outputs lie. "nothere.png" is left out
    // on purpose.
    Write("garbage.png", "not a png at all");

    for (const Case& c : cases) {
        const std::string script = Write("bad.rc", c.script);
        // Removed before the run, so that a file found afterwards can only come from this one.
        fs::remove(dir_ / "out.cpp");
        std::string output;
        EXPECT_EQ(Run(script, &output), 1) << c.script;
        // For the first case this is the path of bad.rc followed by ":1: unknown keyword 'FOO'".
        const std::string expected = script + ":" + std::to_string(c.line) + ": " + c.message;
        EXPECT_NE(output.find(expected), std::string::npos)
            << "expected: " << expected << "\ngot: " << output;
        // An error must not leave a source file behind, not even a partial one.
        EXPECT_FALSE(fs::exists(dir_ / "out.cpp")) << c.script;
    }
}

TEST_F(TnrcTest, ReportsEveryErrorOfARunAndDuplicatesAcrossFiles) {
    const std::string first = Write("first.rc", "STRINGTABLE\n  1 \"a\"\nEND\nDIALOG 9 \"x\" 0 0 1 1\nEND\n");
    const std::string second = Write("second.rc", "STRINGTABLE\n  1 \"b\"\n  2 \"c\" x\nEND\nFOO\n");
    std::string output;
    EXPECT_EQ(Run(first + " " + second, &output), 1);
    EXPECT_NE(output.find(second + ":2: duplicate string id 1 (first defined at " + first + ":2)"),
              std::string::npos)
        << output;
    EXPECT_NE(output.find(second + ":3: unexpected 'x'"), std::string::npos) << output;
    EXPECT_NE(output.find(second + ":5: unknown keyword 'FOO'"), std::string::npos) << output;
}

// A faulty header still opens or closes its block, so the lines after it are read as meant.
TEST_F(TnrcTest, AFaultyLineGivesOneErrorAndNoFollowingOnes) {
    // A readable image, so that the ICON scripts have no fault besides the intended one.
    fs::copy_file(TN_TEST_DATA_DIR "/sample_icon.png", dir_ / "pic.png");
    // Each script has one faulty line followed by lines that are correct if the block state is
    // right. If "MENU x" did not open its block, for instance, its ITEM and END lines would be
    // reported as well. In the last script the dialog's name is bad, yet the named control and the
    // ID line must not then complain of a dialog without a name.
    const char* scripts[] = {
        "ICON 1 FILE \"pic.png\"\nICON 1 FILE \"pic.png\"\nSTRINGTABLE\n  1 \"x\"\nEND\n",
        "ICON 1 FILE \"pic.png\" EXTRA\nSTRINGTABLE\nEND\n",
        "MENU x\n  ITEM 1 \"a\"\nEND\nSTRINGTABLE\nEND\n",
        "POINTER 1 HOTSPOT 9\n  COLOR \".\" 000000\n  \".\"\nEND\n",
        "DIALOG 5 \"t\" 0 0\n  CONTROL button 1 \"\" 0 0 1 1\nEND\n",
        "DIALOG x Box \"t\" 0 0 9 9\n  CONTROL button 1 Ok \"\" 0 0 1 1\nEND\n",
        "DIALOG 5 box \"t\" 0 0 9 9\n  CONTROL button 1 Ok \"\" 0 0 1 1\n  ID 7 Field\nEND\n",
    };
    for (const char* text : scripts) {
        std::string output;
        EXPECT_EQ(Run(Write("bad.rc", text), &output), 1) << text;
        // Each error is printed as one line, so the number of line ends is the number of errors.
        EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << text << "\ngot: " << output;
    }
}

// Only named dialogs and named controls reach the header; an unchanged header keeps its time, so
// that what includes it is not rebuilt for other changes in the scripts.
TEST_F(TnrcTest, WritesTheIdHeaderOfTheNamedDialogsAndKeepsItWhenUnchanged) {
    // Mixes what the header must hold with what it must leave out: a named control and an ID line
    // on one side, an unnamed label, an unnamed button and a whole unnamed dialog on the other.
    const std::string dialogs =
        "DIALOG 100 Sizes \"Sizes\" 0 0 90 90\n"
        "  CONTROL static 106 WidthFrame \"\" 0 0 10 10 SS_FGNDFRAME\n"
        "  CONTROL static -1 \"Width\" 0 0 10 10\n"
        "  CONTROL button 1 \"~OK\" 0 0 10 10\n"
        "  ID 120 WidthField\n"
        "END\n"
        "DIALOG 200 \"Plain\" 0 0 90 90\n"
        "  CONTROL button 5 \"\" 0 0 10 10\n"
        "END\n";
    const fs::path header = dir_ / "ids.h";
    // Compiles the text with the header option and returns the header as it then stands on disk.
    // The check inside is EXPECT because ASSERT needs a function that returns nothing.
    const auto run = [&](const std::string& text) {
        std::string output;
        EXPECT_EQ(Run("-i " + header.string() + " " + Write("named.rc", text), &output), 0) << output;
        std::ifstream in(header);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string text = run(dialogs);
    EXPECT_NE(text.find("namespace dlg {"), std::string::npos) << text;
    // The block is matched as one piece up to its closing brace, so an entry for the unnamed
    // button or label would break the match. Names gain a k, the dialog's own id is kDialog, and
    // the ids follow in script order.
    EXPECT_NE(text.find("namespace Sizes {\n"
                        "inline constexpr uint32_t kDialog = 100;\n"
                        "inline constexpr uint16_t kWidthFrame = 106;\n"
                        "inline constexpr uint16_t kWidthField = 120;\n"
                        "}"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("200"), std::string::npos) << "an unnamed dialog has no ids in the header";

    // The time is set an hour back so that a rewrite would show; two runs in quick succession
    // might otherwise get nearly the same time.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
    fs::last_write_time(header, old);
    // The added string changes the script but none of the names or ids, so both the text and the
    // time of the header must stay.
    EXPECT_EQ(run(dialogs + "STRINGTABLE\n  1 \"new\"\nEND\n"), text);
    EXPECT_EQ(fs::last_write_time(header), old);
    std::string renamed = dialogs;
    // The 10 characters of WidthField are replaced on the ID line; WidthFrame does not match the
    // search. The changed name must now reach the file, which shows that the header is kept only
    // while its text would be the same.
    renamed.replace(renamed.find("WidthField"), 10, "SideField");
    EXPECT_NE(run(renamed).find("kSideField = 120;"), std::string::npos);
}

// A run without faults prints nothing and returns 0. The dependency file must name the generated
// source as target, and both the script and the image it reads as what it depends on, so that a
// changed picture leads to a new compile.
TEST_F(TnrcTest, WritesTheSourceAndADependencyFileNamingTheImages) {
    const std::string script = Write(
        "good.rc", "STRINGTABLE\n  1 \"Tintora\"\nEND\nICON 1 FILE \"pic.png\"\nBITMAP 2 FILE \"pic.png\"\n");
    fs::copy_file(TN_TEST_DATA_DIR "/sample_icon.png", dir_ / "pic.png");
    std::string output;
    ASSERT_EQ(Run(script, &output), 0) << output;
    EXPECT_TRUE(output.empty()) << output;
    std::ifstream source(dir_ / "out.cpp");
    const std::string text{std::istreambuf_iterator<char>(source), {}};
    EXPECT_NE(text.find("TintoraResources"), std::string::npos);
    std::ifstream depfile(dir_ / "out.d");
    const std::string deps{std::istreambuf_iterator<char>(depfile), {}};
    EXPECT_NE(deps.find((dir_ / "out.cpp").string() + ":"), std::string::npos) << deps;
    EXPECT_NE(deps.find(script), std::string::npos) << deps;
    EXPECT_NE(deps.find((dir_ / "pic.png").string()), std::string::npos) << deps;

    // A call without scripts is a usage error with status 2, kept apart from the 1 that stands for
    // faults in a script.
    EXPECT_EQ(Run("", &output), 2) << "no scripts";
}

}  // namespace
