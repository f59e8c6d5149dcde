// Commands as the user gives them: from the menu with the pointer, by accelerator and from the
// frame's system menu; the boxes they bring up; Exit and the profiles it leaves; help.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <thread>

#include "platform/hlp/help.h"
#include "platform/prf/prf.h"
#include "shell/error_reporter.h"
#include "shell/parameter_block.h"
#include "shell/startup.h"
#include "tests/program/program_harness.h"

namespace program_test {
namespace {

constexpr uint16_t kFileMenu = 1010;
constexpr uint16_t kSavePaletteCommand = 440;
constexpr uint16_t kExitCommand = 232;
constexpr const char* kNotAvailable = "This command is not available yet.";

HWND MenuBar() {
    return WindowFromID(ProgramTest::MainFrame(), FID_MENU);
}

// A byte value of TN.INI, or -1 when it is not there.
int ReadProfileByte(const std::string& path, const char* app, const char* key) {
    const HINI ini = OpenProfile(path.c_str());
    uint8_t value = 0;
    uint32_t length = sizeof(value);
    const bool found = ini != 0 && QueryProfileData(ini, app, key, &value, &length) && length == 1;
    if (ini != 0) CloseProfile(ini);
    return found ? value : -1;
}

class CommandsTest : public ProgramTest {
  protected:
    void StartProgram() {
        Start();
        ASSERT_TRUE(WaitUntilRunning());
    }
    // Expects the pending-command box, answers it with a click on OK, and expects the program
    // to run on.
    void AnswerNotAvailableBox() {
        const HWND box = WaitForTopWindow();
        ASSERT_NE(box, 0u);
        EXPECT_EQ(QueryWindow(box, QW_OWNER), MainFrame());
        EXPECT_TRUE(ShowsMessage(box, nullptr, kNotAvailable, MB_OK | MB_MOVEABLE));
        PressButton(box, "~OK");
        EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(box); }));
        EXPECT_EQ(WaitForEnd(50), kStillRunning);
    }
};

TEST_F(CommandsTest, CommandNotBuiltYetAnswersWithABoxFromTheMenuAndByAccelerator) {
    StartProgram();
    ChooseMenuItem(MenuBar(), kFileMenu, kSavePaletteCommand);
    AnswerNotAvailableBox();
    Key(0, 't', display::kCtrl);  // Show/Hide Tintora Title Bar, Ctrl+T
    AnswerNotAvailableBox();
}

// A brush size from the Brushes menu becomes the stamp of the main engine context.
TEST_F(CommandsTest, ABrushSizeFromTheMenuBecomesTheStamp) {
    StartProgram();
    const shell::OperationParameterBlock& block = shell::gOperationParameterBlock;
    EXPECT_EQ(block.brushes.brushSizeId, 46);
    ChooseMenuItem(MenuBar(), 1060, 44);  // the third size of the disc: 4 pixels across
    ASSERT_TRUE(WaitFor([&] { return block.brushes.brushSizeId == 44; }));
    const uint8_t* shape = block.engineContext->brushStamp->shape;
    int brushPixels = 0;
    for (int i = 0; i < shell::kBrushMaskBytes; ++i) brushPixels += shape[i] == 0 ? 1 : 0;
    EXPECT_EQ(brushPixels, 12);  // a disc of 4 without its corners
}

struct ExitWay {
    const char* name;
    std::function<void()> choose;
};

class ExitTest : public CommandsTest, public ::testing::WithParamInterface<ExitWay> {};

// The settings read at start-up are written back at the end, with the screen size.
TEST_P(ExitTest, EndsTheProgramAndWritesTheProfile) {
    const uint8_t undoLevels = 7;
    WriteProgramProfileValue("CANVASCREATION", "NUMUNDOS", &undoLevels, 1);
    StartProgram();
    const HWND frame = MainFrame();
    GetParam().choose();
    EXPECT_EQ(WaitForEnd(), 0);
    EXPECT_FALSE(IsWindow(frame));
    EXPECT_EQ(ReadProfileByte(FolderPath("TN.INI"), "CANVASCREATION", "NUMUNDOS"), 7);
    const HINI written = OpenProfile(FolderPath("TN.INI").c_str());
    int32_t width = 0;
    uint32_t length = sizeof(width);
    EXPECT_TRUE(QueryProfileData(written, "SCREENINFO", "SCREENWIDTH", &width, &length));
    EXPECT_EQ(width, kWidth);
    CloseProfile(written);
    EXPECT_TRUE(std::filesystem::exists(FolderPath("RECALL.INI")));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ExitTest,
    ::testing::Values(ExitWay{"FileMenu",
                              [] { ProgramTest::ChooseMenuItem(MenuBar(), kFileMenu, kExitCommand); }},
                      ExitWay{"Accelerator", [] { ProgramTest::Key(0, 'x', display::kCtrl); }},
                      ExitWay{"SystemMenuClose",
                              [] {
                                  const HWND sysMenu = WindowFromID(ProgramTest::MainFrame(), FID_SYSMENU);
                                  ProgramTest::ChooseMenuItem(sysMenu, SC_SYSMENU, SC_CLOSE);
                              }}),
    [](const ::testing::TestParamInfo<ExitWay>& info) { return std::string(info.param.name); });

TEST_F(CommandsTest, SecondExitWhileTheFirstRunsEndsTheProgramOnce) {
    StartProgram();
    PostMessage(Workspace(), WM_COMMAND, kExitCommand, 0);
    PostMessage(Workspace(), WM_COMMAND, kExitCommand, 0);
    EXPECT_EQ(WaitForEnd(), 0);
    EXPECT_TRUE(std::filesystem::exists(FolderPath("TN.INI")));
}

TEST_F(CommandsTest, WorkerThreadShowsItsErrorInABoxOwnedByTheMainFrame) {
    StartProgram();
    std::thread worker([] {
        const HMQ queue = CreateWorkerMessageQueue();
        shell::ShowErrorMessage(-2);
        DestroyWorkerMessageQueue(queue);
    });
    const HWND box = WaitForTopWindow();
    ASSERT_NE(box, 0u);
    EXPECT_EQ(QueryWindow(box, QW_OWNER), MainFrame());
    EXPECT_TRUE(ShowsMessage(box, "Tintora has encountered an error.",
                             "Tintora was unable to allocate needed memory, memory is running low.",
                             MB_OK | MB_ERROR | MB_MOVEABLE));
    PressButton(box, "~OK");
    worker.join();
    EXPECT_EQ(WaitForEnd(50), kStillRunning);
}

TEST_F(CommandsTest, F1AndTheHelpCommandsOpenTheHelpWindow) {
    StartProgram();
    const HWND help = HelpInstance();
    ASSERT_NE(help, 0u);
    Key(VK_F1);
    ASSERT_TRUE(
        WaitFor([&] { return QueryHelpViewer(help) != 0 && IsWindowVisible(QueryHelpViewer(help)); }));
    EXPECT_NE(QueryHelpViewerPanel(help), 0u);
    const uint32_t f1Panel = QueryHelpViewerPanel(help);

    SetFocus(Workspace());
    Idle();
    Key(VK_F10);
    Key(0, 'h');
    Key(0, 'c');  // Help Contents
    EXPECT_TRUE(WaitFor([&] { return QueryHelpViewerPanel(help) != f1Panel; }))
        << "the contents replace the panel F1 showed";
}

// Escape hides the help window, which hands activation and the focus back to the main frame, so
// its accelerators work again at once.
TEST_F(CommandsTest, HelpWindowHiddenByEscapeGivesTheKeysBackToTheMainFrame) {
    StartProgram();
    const HWND help = HelpInstance();
    ASSERT_NE(help, 0u);
    Key(VK_F10);
    Key(0, 'h');
    Key(0, 'c');  // Help Contents
    ASSERT_TRUE(
        WaitFor([&] { return QueryHelpViewer(help) != 0 && IsWindowVisible(QueryHelpViewer(help)); }));
    const HWND viewer = QueryHelpViewer(help);
    ASSERT_EQ(QueryActiveWindow(), viewer);
    Key(VK_ESC);
    EXPECT_FALSE(IsWindowVisible(viewer));
    EXPECT_EQ(QueryActiveWindow(), MainFrame());
    EXPECT_TRUE(IsChildOf(QueryFocus(), MainFrame()) || QueryFocus() == MainFrame());
    Key(0, 't', display::kCtrl);  // Show/Hide Tintora Title Bar, Ctrl+T
    AnswerNotAvailableBox();
}

}  // namespace
}  // namespace program_test
