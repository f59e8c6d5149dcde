// The help manager on the headless display: creation and its failures, requests, notices to the
// associated window, context help through the help table, F1 and the Help button in a dialog, and
// the viewer's drawing, links and Back.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <vector>

#include "platform/display/display.h"
#include "platform/hlp/help.h"
#include "platform/hlp/tnhlpc/help_source.h"
#include "tests/platform/hlp/test_files.h"
#include "tests/platform/win/input_driver.h"
#include "tests/platform/win/screen_pixels.h"
#include "tests/platform/win/ui_thread.h"

namespace {

using namespace platform;

// Drives the help manager on a headless display and checks which panel is shown, what the
// associated window is told and what the viewer draws. SetUp opens the display, writes the
// compiled test library to a file and creates the frame on a UI thread. StartHelp then creates the
// instance and ties it to the frame, so it must come before any Request. Requests are sent from
// the test's thread, while FrameProc records the manager's notices in g_notices, which both sides
// share under its lock.
std::string LongText() {
    std::string text;
    for (int i = 1; i <= 60; ++i) text += "- Line " + std::to_string(i) + "\n";
    return text;
}

// The ids have to agree with the resources the tests use: 821 is the extended help, and 30, 10 and
// 11 belong to items. The raw string is closed to splice in LongText, whose last line ends in a
// newline so that END starts a line of its own.
const std::string kSource = R"(CONTENTS 1000
USINGHELP 1001
PANEL 1000 "Contents"
- [Ruler Settings](10)
- [Using help](1001)
END
PANEL 1001 "Using Help"
How to use help.
END
PANEL 821 "Main Window"
The main window.
END
PANEL 10 "Ruler Settings"
Sets the rulers. See [Show both rulers](11).
END
PANEL 11 "Show Both Rulers"
Shows both rulers.
END
PANEL 30 "New"
Creates a canvas.
END
PANEL 9070 "Keys"
The keys.
END
PANEL 40 "Long"
)" + LongText() + R"(END
)";

// FrameProc answers HM_QUERY_KEYS_HELP with this id, so kSource must define a panel with the same
// number.
constexpr uint32_t kKeysPanel = 9070;

std::string WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = TestFilePath(name);
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // when the path is returned.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return path;
}

std::vector<uint8_t> TestLibraryImage() {
    HelpSourceCompiler compiler;
    compiler.AddSource(kSource, "manager_test");
    HelpLibrary library;
    // EXPECT is used because ASSERT returns without a value, which a function with a result can't
    // do.
    EXPECT_TRUE(compiler.Finish(&library));
    return EncodeHelpLibrary(library);
}

// What reached the test frame.
struct Notices {
    // Guards the two vectors, which the frame's procedure fills while tests read them.
    std::mutex lock;
    std::vector<uint32_t> errors;
    std::vector<std::pair<MPARAM, MPARAM>> subitemsNotFound;
    // Atomic because a test sets it without taking the lock. 0 lets the manager go on to the
    // extended help; 1 says the window has dealt with the item.
    std::atomic<MRESULT> subitemAnswer{0};
};
// Global, since a window procedure has no way to the fixture. It outlives each test, so SetUp has
// to empty it.
Notices g_notices;

MRESULT FrameProc(HWND window, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    std::lock_guard<std::mutex> hold(g_notices.lock);
    switch (msg) {
        case HM_ERROR:
            g_notices.errors.push_back(static_cast<uint32_t>(mp1));
            return 0;
        // Both parameters are kept as they came, so a test can check which window id and item were
        // asked about.
        case HM_HELPSUBITEM_NOT_FOUND:
            g_notices.subitemsNotFound.emplace_back(mp1, mp2);
            return g_notices.subitemAnswer;
        case HM_QUERY_KEYS_HELP:
            return kKeysPanel;
        default:
            return DefaultWindowProc(window, msg, mp1, mp2);
    }
}

// Adds nothing to the default handling, so the help shown in the dialog test owes nothing to code
// here.
MRESULT DialogProc(HWND dialog, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    return DefaultDialogProc(dialog, msg, mp1, mp2);
}

// Windows are created and destroyed inside ui_.Run, which returns when its work is done; tests
// rely on that when they read variables the work has set.
class HelpManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // If this fails, the test body is skipped but TearDown still runs, with help_ still 0.
        ASSERT_TRUE(display::OpenDisplay("headless", 800, 600));
        libraryPath_ = WriteFile("manager_test.hlp", TestLibraryImage());
        {
            // The inner block frees the lock before the frame is created. FrameProc takes the same
            // lock on the UI thread, so holding it across Run would block both threads.
            std::lock_guard<std::mutex> hold(g_notices.lock);
            g_notices.errors.clear();
            g_notices.subitemsNotFound.clear();
            g_notices.subitemAnswer = 0;
        }
        ui_.Run([this] {
            RegisterClass("HelpTestFrame", FrameProc, 0, 0);
            frame_ = CreateWindow(HWND_DESKTOP, "HelpTestFrame", "", WS_VISIBLE, 0, 0, 200, 100, 0, HWND_TOP,
                                  1, nullptr);
        });
    }
    void TearDown() override {
        ui_.Run([this] {
            // help_ is 0 when a test never started help or has destroyed it itself. The instance
            // has to go first, while its thread and the display still exist.
            if (help_ != 0) DestroyHelpInstance(help_);
        });
        ui_.Stop();
        display::CloseDisplay();
    }

    HELPINIT Init(const std::string& libraryPath) {
        HELPINIT init{};
        // The manager checks this size and refuses a record with another one.
        init.cb = sizeof init;
        init.helpTableId = 819;
        init.helpWindowTitle = MakeHelpText("Help for Tintora");
        init.helpLibraryName = MakeHelpText(libraryPath.c_str());
        return init;
    }

    // Creates and associates the instance on the UI thread.
    void StartHelp() {
        ui_.Run([this] {
            HELPINIT init = Init(libraryPath_);
            help_ = CreateHelpInstance(&init);
            // A failure leaves just this lambda, which keeps a null instance from being
            // associated; the test itself goes on.
            ASSERT_NE(help_, 0u);
            EXPECT_EQ(init.ulReturnCode, 0u);
            EXPECT_TRUE(AssociateHelpInstance(help_, frame_));
        });
    }

    MRESULT Request(uint32_t msg, MPARAM mp1 = 0, MPARAM mp2 = 0) {
        const MRESULT answer = SendMessage(help_, msg, mp1, mp2);
        // Waiting here lets the work that a request sets off finish before the test looks at
        // panels, notices or pixels.
        Idle();
        return answer;
    }
    static void Idle() { ASSERT_TRUE(WaitUntilIdle(3000)); }

    uint32_t Shown() { return QueryHelpViewerPanel(help_); }

    // A key is given by its virtual key or, with 0 for that, by a character and modifiers, as in
    // Key(0, 'b', display::kAlt).
    static void Key(uint32_t virtualKey, uint32_t character = 0, uint32_t modifiers = 0) {
        ASSERT_TRUE(wintest::PressKey(virtualKey, character, modifiers));
    }
    static void Click(const POINTL& at) { ASSERT_TRUE(wintest::ClickAt(at.x, at.y)); }

    // Pixels of the viewer's client in rows [top - fromTop, top - toTop) that differ from the
    // client's background.
    int32_t InkedPixels(HWND viewer, int32_t fromTop, int32_t toTop) {
        const HWND client = WindowFromID(viewer, FID_CLIENT);
        RECTL r{};
        QueryWindowRect(client, &r);
        POINTL corner{0, 0};
        MapWindowPoints(client, HWND_DESKTOP, &corner, 1);
        // The pixel 2 in from the lower left corner stands for the background, so the viewer must
        // draw nothing there.
        const RGBColor background = wintest::ScreenPixel(corner.x + 2, corner.y + 2);
        int32_t n = 0;
        // y grows upwards, so rows are counted down from yTop. With fromTop 58 and toTop 30 the
        // loop covers 28 rows, the height of the heading.
        for (int32_t y = corner.y + r.yTop - fromTop; y < corner.y + r.yTop - toTop; ++y) {
            for (int32_t x = corner.x + 2; x < corner.x + r.xRight - 24; ++x)
                n += wintest::ScreenPixel(x, y) != background ? 1 : 0;
        }
        return n;
    }
    // The pixels of the client's text area.
    std::vector<RGBColor> TextArea(HWND viewer) {
        const HWND client = WindowFromID(viewer, FID_CLIENT);
        RECTL r{};
        QueryWindowRect(client, &r);
        POINTL corner{0, 0};
        MapWindowPoints(client, HWND_DESKTOP, &corner, 1);
        std::vector<RGBColor> pixels;
        // Leaving out 60 rows at the top skips the button bar (30) and the heading (28), so two
        // snapshots differ only through the text.
        for (int32_t y = corner.y + 10; y < corner.y + r.yTop - 60; ++y) {
            for (int32_t x = corner.x + 8; x < corner.x + 200; ++x)
                pixels.push_back(wintest::ScreenPixel(x, y));
        }
        return pixels;
    }
    // The first desktop point of the viewer in a colour, searching from the top.
    bool FindColour(HWND window, RGBColor colour, POINTL* at) {
        SWP pos{};
        QueryWindowPos(window, &pos);
        // The top row is pos.y + pos.cy - 1, as positions count from the bottom. They are used as
        // desktop coordinates unmapped, which suits a window placed directly on the desktop.
        for (int32_t y = pos.y + pos.cy - 1; y >= pos.y; --y) {
            for (int32_t x = pos.x; x < pos.x + pos.cx; ++x) {
                // The comma stores the point and then yields true; when nothing matches, the
                // caller's point stays as it was.
                if (wintest::ScreenPixel(x, y) == colour) return *at = POINTL{x, y}, true;
            }
        }
        return false;
    }

    std::vector<uint32_t> Errors() {
        // The copy is made under the lock, so the caller can compare it while the UI thread
        // records more.
        std::lock_guard<std::mutex> hold(g_notices.lock);
        return g_notices.errors;
    }

    wintest::UiThread ui_;
    HWND frame_ = 0;
    // 0 means there is no instance; TearDown goes by this.
    HWND help_ = 0;
    std::string libraryPath_;
};

TEST_F(HelpManagerTest, CreationFailuresComeBackInTheReturnCode) {
    // The magic is right but the file ends after 8 bytes, well short of the 32-byte header.
    const std::string damaged = WriteFile("manager_test_damaged.hlp", {'T', 'N', 'H', 'L', 1, 0, 0, 0});
    struct Case {
        const char* name;
        std::string library;
        uint32_t cb, table, expected;
    };
    // 44 is the right record size. Each case has one fault, so the code returned can only stem
    // from that.
    const std::vector<Case> cases = {
        {"missing library", "/nonexistent/tnhelp.hlp", 44, 819, HMERR_LOAD_LIBRARY},
        {"damaged library", damaged, 44, 819, HMERR_DAMAGED_LIBRARY},
        {"wrong record size", libraryPath_, 40, 819, HMERR_BAD_RECORD},
        {"no such help table", libraryPath_, 44, 999, HMERR_LOAD_HELP_TABLE},
    };
    for (const Case& c : cases) {
        ui_.Run([&] {
            HELPINIT init = Init(c.library);
            init.cb = c.cb;
            init.helpTableId = c.table;
            EXPECT_EQ(CreateHelpInstance(&init), 0u) << c.name;
            EXPECT_EQ(init.ulReturnCode, c.expected) << c.name;
        });
    }
    EXPECT_EQ(QueryHelpInstance(frame_), 0u);
}

TEST_F(HelpManagerTest, DisplayedPanelShowsItsTitleAndText) {
    StartHelp();
    EXPECT_EQ(Request(HM_DISPLAY_HELP, 10), 0u);
    EXPECT_EQ(Shown(), 10u);
    const HWND viewer = QueryHelpViewer(help_);
    ASSERT_NE(viewer, 0u);
    EXPECT_TRUE(IsWindowVisible(viewer));
    char title[64] = {};
    QueryWindowText(viewer, sizeof title, title);
    EXPECT_STREQ(title, "Help for Tintora");
    // Below the button bar (30 pels) lie the panel's heading (28) and its text.
    EXPECT_GT(InkedPixels(viewer, 58, 30), 50) << "heading";
    // Asking for more than 50 differing pixels shows that something is drawn without tying the
    // test to exact letter shapes.
    EXPECT_GT(InkedPixels(viewer, 90, 58), 50) << "text";
    POINTL link{};
    EXPECT_TRUE(FindColour(viewer, 0x0000B0, &link)) << "the link is drawn in the link colour";
}

TEST_F(HelpManagerTest, RequestsShowTheirPanels) {
    StartHelp();
    // Panel 0 is no real id; it asks for the panel that USINGHELP names.
    EXPECT_EQ(Request(HM_DISPLAY_HELP, 0), 0u);
    EXPECT_EQ(Shown(), 1001u) << "Using help";
    EXPECT_EQ(Request(HM_HELP_CONTENTS), 0u);
    EXPECT_EQ(Shown(), 1000u);
    EXPECT_EQ(Request(HM_EXT_HELP), 0u);
    EXPECT_EQ(Shown(), 821u) << "the associated window's extended help";
    EXPECT_EQ(Request(HM_KEYS_HELP), 0u);
    EXPECT_EQ(Shown(), kKeysPanel) << "the panel the window answered";
    EXPECT_TRUE(Errors().empty());
}

TEST_F(HelpManagerTest, UnknownPanelIsReportedToTheAssociatedWindow) {
    StartHelp();
    // The code comes back twice, as the answer to the request and as an HM_ERROR notice to the
    // frame.
    EXPECT_EQ(Request(HM_DISPLAY_HELP, 4242), HMERR_NO_PANEL);
    EXPECT_EQ(Errors(), std::vector<uint32_t>{HMERR_NO_PANEL});
    // The help table has no entry for window 7777, a different fault from an entry whose panel is
    // absent.
    EXPECT_EQ(Request(HM_CONTEXT_HELP, 7777, 1), HMERR_NO_HELP_ENTRY);
    EXPECT_EQ(Errors().size(), 2u);
}

TEST_F(HelpManagerTest, ContextHelpGoesThroughTheSubtableThenTheWindow) {
    StartHelp();
    // mp1 picks the window's entry in the help table and mp2 the item in its subtable: 1 and 101
    // lead to panel 30.
    EXPECT_EQ(Request(HM_CONTEXT_HELP, 1, 101), 0u);
    EXPECT_EQ(Shown(), 30u);
    // An item the subtable lacks is offered to the window; answered 0, the extended help shows.
    EXPECT_EQ(Request(HM_CONTEXT_HELP, 1, 555), 0u);
    EXPECT_EQ(Shown(), 821u);
    // Panel 821 is still up from the step before. Showing 11 first makes a wrong fall back to the
    // extended help visible.
    Request(HM_DISPLAY_HELP, 11);
    g_notices.subitemAnswer = 1;
    EXPECT_EQ(Request(HM_CONTEXT_HELP, 1, 556), 0u);
    EXPECT_EQ(Shown(), 11u) << "the window took it, so nothing else is shown";
    // Taken only after the last request, because FrameProc needs the lock to answer it.
    std::lock_guard<std::mutex> hold(g_notices.lock);
    ASSERT_EQ(g_notices.subitemsNotFound.size(), 2u);
    EXPECT_EQ(g_notices.subitemsNotFound[0], (std::pair<MPARAM, MPARAM>{1, 555}));
}

TEST_F(HelpManagerTest, F1AndTheHelpButtonInADialogShowTheirPanels) {
    StartHelp();
    HWND dialog = 0;
    ui_.Run([&] {
        // The dialog is never associated itself. Its owner is the frame, and help is found through
        // that.
        dialog = LoadDialog(HWND_DESKTOP, frame_, DialogProc, 0, 3000, nullptr);
        ASSERT_NE(dialog, 0u);
        // The dialog must be active and item 103 focused, or F1 would go to another window.
        SetWindowPos(dialog, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ACTIVATE | SWP_ZORDER);
        FocusDialogItem(dialog, 103);
    });
    Idle();
    EXPECT_EQ(QueryHelpInstance(dialog), help_) << "found through the dialog's owner";
    Key(VK_F1);
    EXPECT_EQ(Shown(), 11u) << "the focus item's panel";
    ui_.Run([&] { SendMessage(dialog, WM_HELP, MakeParam(310, 0), 0); });
    Idle();
    EXPECT_EQ(Shown(), 10u) << "the Help button's panel";
    // Destroyed on the UI thread, which created it, before TearDown takes the instance away.
    ui_.Run([&] { DestroyWindow(dialog); });
}

TEST_F(HelpManagerTest, AssociatedWindowAnswersWmHelpAndF1ThroughItsInstance) {
    StartHelp();
    ui_.Run([&] { SendMessage(frame_, WM_HELP, MakeParam(101, 0), 0); });
    Idle();
    EXPECT_EQ(Shown(), 30u) << "the item's panel in the window's subtable";
    ui_.Run([&] { SetFocus(frame_); });
    Idle();
    Key(VK_F1);
    EXPECT_EQ(Shown(), 821u) << "F1 with no item panel gives the extended help";
    ui_.Run([&] { EXPECT_TRUE(AssociateHelpInstance(0, frame_)); });
    // Item 101 would bring up panel 30, so 821 staying in place shows that the message no longer
    // reaches the manager.
    ui_.Run([&] { SendMessage(frame_, WM_HELP, MakeParam(101, 0), 0); });
    Idle();
    EXPECT_EQ(Shown(), 821u) << "no longer associated, its WM_HELP is its own";
    // Once the association ends, the frame must have its own procedure again.
    EXPECT_EQ(QueryWindowProc(frame_), &FrameProc);
}

TEST_F(HelpManagerTest, ViewerFollowsLinksByKeyAndClickAndGoesBack) {
    StartHelp();
    Request(HM_HELP_CONTENTS);
    const HWND viewer = QueryHelpViewer(help_);
    EXPECT_EQ(QueryFocus(), WindowFromID(viewer, FID_CLIENT)) << "a shown panel takes the focus";
    Idle();
    Key(VK_TAB);
    Key(VK_NEWLINE);
    EXPECT_EQ(Shown(), 10u) << "Tab selects the first link, Enter follows it";
    POINTL link{};
    ASSERT_TRUE(FindColour(viewer, 0x0000B0, &link));
    // The point found is the topmost pixel in the link colour, so the click goes 3 rows lower,
    // into the body of the word.
    Click(POINTL{link.x + 1, link.y - 3});
    EXPECT_EQ(Shown(), 11u) << "a click on a link follows it";
    Key(VK_BACKSPACE);
    EXPECT_EQ(Shown(), 10u);
    Key(VK_BACKSPACE);
    EXPECT_EQ(Shown(), 1000u);
    Key(0, 'b', display::kAlt);
    // The way here was 1000, 10, 11, and two steps back have used it up. A third must leave the
    // first panel in place.
    EXPECT_EQ(Shown(), 1000u) << "nothing further back";
    Request(HM_DISPLAY_HELP, 30);
    Key(0, 'c', display::kAlt);
    EXPECT_EQ(Shown(), 1000u) << "Alt+C shows the contents";
    // Going to the contents by key is a step like any other, so Back returns to 30.
    Key(0, 'b', display::kAlt);
    EXPECT_EQ(Shown(), 30u) << "Alt+B goes back";
    Key(VK_ESC);
    EXPECT_FALSE(IsWindowVisible(viewer));
    EXPECT_EQ(Request(HM_DISPLAY_HELP, 11), 0u);
    // Esc only hides the viewer: the handle taken at the start is still good and is shown again.
    EXPECT_TRUE(IsWindowVisible(viewer)) << "shown again by the next request";
}

TEST_F(HelpManagerTest, LongPanelScrollsByKeysAndScrollBar) {
    StartHelp();
    Request(HM_DISPLAY_HELP, 40);
    const HWND viewer = QueryHelpViewer(help_);
    const HWND bar = WindowFromID(WindowFromID(viewer, FID_CLIENT), 1);
    // Asks the scroll bar afresh at each call, so every check sees the position after the latest
    // key.
    const auto position = [&] { return SendMessage(bar, SBM_QUERYPOS, 0, 0); };
    const std::vector<RGBColor> top = TextArea(viewer);
    EXPECT_EQ(position(), 0u);
    Key(VK_PAGEDOWN);
    EXPECT_GT(position(), 0u);
    EXPECT_NE(TextArea(viewer), top) << "other lines are drawn";
    Key(VK_END);
    const MRESULT last = position();
    // The panel has 60 items, far more than fit, so the end must lie well beyond the first few
    // lines.
    EXPECT_GT(last, 10u);
    Key(VK_DOWN);
    EXPECT_EQ(position(), last) << "never past the last line";
    Key(VK_HOME);
    EXPECT_EQ(position(), 0u);
    // Back at the top the pixels must match the first snapshot exactly, which would show up lines
    // left over from scrolling.
    EXPECT_EQ(TextArea(viewer), top);
}

TEST_F(HelpManagerTest, DestroyedInstanceIsGoneWithItsViewer) {
    StartHelp();
    Request(HM_DISPLAY_HELP, 10);
    // The handle has to be fetched now, since the instance can't be asked for it once destroyed.
    const HWND viewer = QueryHelpViewer(help_);
    ui_.Run([&] { EXPECT_TRUE(DestroyHelpInstance(help_)); });
    Idle();
    EXPECT_FALSE(IsWindow(viewer));
    EXPECT_FALSE(IsWindow(help_));
    EXPECT_EQ(QueryHelpInstance(frame_), 0u);
    EXPECT_FALSE(ShowContextHelp(frame_, 101));
    // Keeps TearDown from destroying the instance a second time.
    help_ = 0;
}

}  // namespace
