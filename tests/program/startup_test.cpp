// Start-up as the user sees it: the splash, the main frame over the desktop less its bottom row
// with its menu bar, accelerators and window-list entry, and the boxes of a missing or damaged
// splash file and of a missing help library; on the headless screen the boxes are printed too.
#include "shell/startup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/res/resources.h"
#include "platform/win/window_list.h"
#include "tests/program/program_harness.h"

namespace program_test {
namespace {

// Every item of the menu template, with its id and text, is in the menu bar.
void ExpectItemsInBar(HWND bar, const std::vector<MenuItemTemplate>& items, int* checked) {
    // Walks the template depth first and asks the bar itself for nested items too, so the bar has
    // to find an id anywhere in its submenus.
    for (const MenuItemTemplate& item : items) {
        // Separators and items with id 0 have no id to ask by. They are not compared or counted,
        // but whatever hangs below them is still checked.
        if (item.separator || item.id == 0) {
            ExpectItemsInBar(bar, item.items, checked);
            continue;
        }
        // Cleared for each item, so a query that writes nothing cannot pass on the text of the
        // item before.
        char text[300] = {};
        SendMessage(bar, MM_QUERYITEMTEXT, MakeParam(static_cast<uint16_t>(item.id), sizeof(text)),
                    reinterpret_cast<MPARAM>(text));
        EXPECT_EQ(text, item.text) << "item " << item.id;
        ++*checked;
        ExpectItemsInBar(bar, item.items, checked);
    }
}

using StartupTest = ProgramTest;

TEST_F(StartupTest, MainFrameCoversTheDesktopLessItsBottomRowWithEveryMenuItem) {
    Start();
    ASSERT_TRUE(WaitUntilRunning());
    const HWND frame = MainFrame();
    SWP position{};
    ASSERT_TRUE(QueryWindowPos(frame, &position));
    EXPECT_EQ(position.x, 0);
    // Rows count up from the bottom of the screen: y 1 with a height of 767 covers rows 1 to 767
    // of 768 and leaves row 0 free.
    EXPECT_EQ(position.y, 1);
    EXPECT_EQ(position.cx, kWidth);
    EXPECT_EQ(position.cy, kHeight - 1);
    EXPECT_TRUE(IsWindowVisible(frame));
    EXPECT_EQ(QueryActiveWindow(), frame);
    char title[64] = {};
    QueryWindowText(frame, sizeof(title), title);
    EXPECT_STREQ(title, "Tintora 1.0");
    SWCNTRL entry;
    ASSERT_TRUE(QuerySwitchEntry(QuerySwitchHandle(frame), &entry)) << "the program's window-list entry";
    EXPECT_STREQ(entry.szSwtitle, "Tintora 1.0");
    EXPECT_EQ(entry.hwndIcon, 0u);
    EXPECT_EQ(entry.hprog, 0u);
    // The program runs on a thread of the test, so its process is the test's own.
    EXPECT_EQ(entry.idProcess, static_cast<int32_t>(getpid()));
    EXPECT_EQ(entry.idSession, 0);
    EXPECT_EQ(entry.uchVisibility, SWL_VISIBLE);
    EXPECT_EQ(entry.fbJump, SWL_JUMPABLE);
    EXPECT_NE(QueryAccelTable(frame), 0u);
    EXPECT_NE(HelpInstance(), 0u);
    EXPECT_EQ(FindSplashFrame(), 0u) << "start-up closes the splash";

    const RECTL workspace = DesktopRect(Workspace());
    // No canvas is open yet, so the middle of the workspace shows the bare window colour.
    EXPECT_EQ(ScreenPixel((workspace.xLeft + workspace.xRight) / 2, (workspace.yBottom + workspace.yTop) / 2),
              QuerySystemColor(SYSCLR_WINDOW));

    MenuTemplate menu;
    ASSERT_TRUE(LoadMenuTemplate(0, 1, &menu));
    const HWND bar = WindowFromID(frame, FID_MENU);
    int checked = 0;
    ExpectItemsInBar(bar, menu.items, &checked);
    // Guards the walk itself: an empty or cut-off template would make no comparisons and so pass
    // without checking anything.
    EXPECT_GT(checked, 300);

    // Each accelerator's command is a menu item that shows its key after a tab.
    AccelTable keys;
    ASSERT_TRUE(LoadAccelTable(0, 1, &keys));
    for (const AccelEntry& key : keys.entries) {
        char text[300] = {};
        SendMessage(bar, MM_QUERYITEMTEXT, MakeParam(static_cast<uint16_t>(key.command), sizeof(text)),
                    reinterpret_cast<MPARAM>(text));
        // A command that no menu item carries leaves the text empty, so it fails here just like an
        // item that shows no key.
        EXPECT_NE(std::string(text).find('\t'), std::string::npos) << "command " << key.command;
    }
}

TEST_F(StartupTest, MissingHelpLibraryIsReportedOnceWhileTheSplashShowsAndTheProgramRunsOn) {
    // Has to come before Start, because the library is looked for during start-up.
    std::filesystem::remove(FolderPath("tnhelp.hlp"));
    Start();
    // The box holds start-up until it is answered, which keeps the splash on the desktop for the
    // checks below.
    const HWND box = WaitForTopWindow();
    ASSERT_NE(box, 0u);
    EXPECT_TRUE(ShowsMessage(box, "Help Error", "Error creating help. Help is not available.",
                             MB_OK | MB_NOICON | MB_MOVEABLE));
    const HWND splash = FindSplashFrame();
    ASSERT_NE(splash, 0u) << "the splash is up while help starts";
    EXPECT_TRUE(IsWindowVisible(splash));
    SWP position{};
    QueryWindowPos(splash, &position);
    EXPECT_EQ(position.cx, 450);
    EXPECT_EQ(position.cy, 248);
    // Centred across: (1024 - 450) / 2 puts the left edge at 287.
    EXPECT_EQ(position.x, (kWidth - 450) / 2);
    Key(VK_NEWLINE);  // the splash holds the pointer: a click would close it instead

    ASSERT_TRUE(WaitUntilRunning());
    EXPECT_EQ(HelpInstance(), 0u);
    // F10 moves the keyboard to the menu bar, h opens the Help menu and c picks its item.
    Key(VK_F10);
    Key(0, 'h');
    Key(0, 'c');  // Help Contents, without help
    // Here the wait is expected to run to its limit, so it is kept at 300 ms instead of the
    // default ten seconds.
    EXPECT_EQ(WaitForTopWindow(300), 0u) << "no box and no help window";
    Key(0, 'x', display::kCtrl);
    EXPECT_EQ(WaitForEnd(), 0);
}

// A way to spoil the splash file, with the message it must lead to. damage gets the running test
// because the folder's path and the file writer belong to the fixture.
struct SplashFault {
    const char* name;
    std::function<void(ProgramTest*)> damage;
    const char* message;
};

class SplashFaultTest : public ProgramTest, public ::testing::WithParamInterface<SplashFault> {};

TEST_P(SplashFaultTest, StopsStartupWithTheFilesMessageAndStatus1) {
    // Runs after SetUp has put a good splash file in place and before the program reads it.
    GetParam().damage(this);
    // Capturing begins before the program's thread starts, so nothing it prints can be missed.
    testing::internal::CaptureStderr();
    Start();
    const HWND box = WaitForTopWindow();
    // Fetched once the box is up, by which time the message must have been printed, and before the
    // first ASSERT: leaving the test with the capture still open would break the next test that
    // starts one.
    const std::string printed = testing::internal::GetCapturedStderr();
    ASSERT_NE(box, 0u);
    EXPECT_NE(printed.find(GetParam().message), std::string::npos)
        << "nobody sees the headless screen, so the message is printed too: " << printed;
    // The main frame already exists when the splash file is refused, and it owns the box.
    EXPECT_EQ(QueryWindow(box, QW_OWNER), MainFrame());
    EXPECT_TRUE(ShowsMessage(box, "Tintora has encountered an error.", GetParam().message,
                             MB_OK | MB_ERROR | MB_MOVEABLE));
    PressButton(box, "~OK");
    EXPECT_EQ(WaitForEnd(), 1);
    // A start-up that stops here must leave no settings behind, unlike a normal exit, which writes
    // TN.INI.
    EXPECT_FALSE(std::filesystem::exists(FolderPath("TN.INI")));
    EXPECT_FALSE(std::filesystem::exists(FolderPath("RECALL.INI")));
}

const char* const kMissing = "The file tnpieng.dll could not be found, Tintora is unable run.";
const char* const kDamaged = "The file tnpieng.dll has been corrupted, Tintora is unable run.";

// The splash measures 450 x 248. The two damaged cases miss that by a single row or column, one
// too small and one too large, so a check for a minimum size alone would not satisfy both.
INSTANTIATE_TEST_SUITE_P(
    Files, SplashFaultTest,
    ::testing::Values(
        SplashFault{"Missing", [](ProgramTest* t) { std::filesystem::remove(t->FolderPath("tnipeng.dll")); },
                    kMissing},
        // A named pipe where the file should be is refused at once, never waited on.
        SplashFault{"NamedPipe",
                    [](ProgramTest* t) {
                        // mkfifo fails on a path that exists, so the good file has to go first.
                        std::filesystem::remove(t->FolderPath("tnipeng.dll"));
                        ASSERT_EQ(mkfifo(t->FolderPath("tnipeng.dll").c_str(), 0600), 0);
                    },
                    kMissing},
        SplashFault{"OneRowShort", [](ProgramTest* t) { t->WriteSplashFile(450, 247); }, kDamaged},
        SplashFault{"OneColumnWide", [](ProgramTest* t) { t->WriteSplashFile(451, 248); }, kDamaged}),
    [](const ::testing::TestParamInfo<SplashFault>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace program_test
