// The gallery: a frame with every frame control and a menu with every item kind, beside a dialog
// holding every control kind. The screen is saved as gallery.png in the build tree for a person
// to look at; the layout is checked against the template, and clicks and keys reach the windows.
// The same test runs on the sdl backend under a virtual X server (TN_GALLERY_BACKEND=sdl), where
// clicks and keys come from the X server.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/display/display.h"
#include "platform/win/win.h"
#include "tests/platform/win/ui_thread.h"
#include "tests/support/run_command.h"

namespace {

using namespace platform;
using wintest::TheJournal;

// Builds a frame and a dialog on a UI thread, then checks their layout and drawing and sends them
// clicks and keys. SetUp opens the display before any window exists, and TearDown undoes this in
// reverse: windows, thread, display. Input takes one of two paths, injected events on the headless
// backend or xdotool commands on sdl, and both end in Settle. Commands come back through two
// records, the journal for the frame's client and a locked list for the dialog, and the tests poll
// these because sdl input may arrive late.
constexpr int32_t kScreenWidth = 1024, kScreenHeight = 768;
constexpr uint32_t kGalleryDialog = 500, kPageDialog = 600;

// The dialog procedure adds to the list on the UI thread while the test thread reads it, so both
// take this lock.
std::mutex g_commandsLock;
std::vector<uint16_t> g_dialogCommands;

MRESULT GalleryDialogProc(HWND dialog, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_COMMAND) {
        std::lock_guard<std::mutex> hold(g_commandsLock);
        g_dialogCommands.push_back(LowWord(mp1));
        return 0;  // the gallery stays open
    }
    return DefaultDialogProc(dialog, msg, mp1, mp2);
}

MRESULT PageProc(HWND dialog, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    return DefaultDialogProc(dialog, msg, mp1, mp2);
}

bool UseSdl() {
    const char* backend = std::getenv("TN_GALLERY_BACKEND");
    // The null check comes first because a std::string may not be built from a null pointer. Unset
    // or any value other than sdl means headless.
    return backend != nullptr && std::string(backend) == "sdl";
}

RECTL ScreenRect(HWND window) {
    RECTL rect{};
    QueryWindowRect(window, &rect);
    // QueryWindowRect answers in the window's own coordinates, so the two opposite corners are
    // mapped to the desktop to get its place on the screen.
    POINTL corners[2] = {{rect.xLeft, rect.yBottom}, {rect.xRight, rect.yTop}};
    MapWindowPoints(window, HWND_DESKTOP, corners, 2);
    return RECTL{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

// Shared edges count as inside, so a rectangle contains itself.
bool Contains(const RECTL& outer, const RECTL& inner) {
    return inner.xLeft >= outer.xLeft && inner.yBottom >= outer.yBottom && inner.xRight <= outer.xRight &&
           inner.yTop <= outer.yTop;
}

// How many different colours the screen shows inside a rectangle.
size_t CountColours(const RECTL& rect) {
    std::set<uint32_t> colours;
    // The lock is held for the whole scan so that the surface does not change while its bytes are
    // read.
    std::lock_guard<std::mutex> hold(display::DesktopLock());
    const Surface& s = display::DesktopSurface();
    // Clipping to the surface keeps the reads inside its memory; a rectangle wholly off the screen
    // gives a count of 0.
    const RECTL r = IntersectRect(rect, RECTL{0, 0, s.width, s.height});
    for (int32_t y = r.yBottom; y < r.yTop; ++y)
        for (int32_t x = r.xLeft; x < r.xRight; ++x) {
            // A pixel takes three bytes, and rows are stride bytes apart, which may be more than
            // width * 3.
            const uint8_t* p = s.bits + static_cast<size_t>(y) * s.stride + x * 3;
            // The three bytes are packed into one number to make a set key: bytes 1, 2, 3 become
            // 0x030201.
            colours.insert(uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16));
        }
    return colours.size();
}

class GalleryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // This comes before the display is opened, so a machine without X skips the test and does
        // not fail it.
        if (UseSdl() && std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display";
        ASSERT_TRUE(display::OpenDisplay(UseSdl() ? "sdl" : "headless", kScreenWidth, kScreenHeight));
        ui_ = std::make_unique<wintest::UiThread>();
        ui_->Run([this] { Build(); });
        ASSERT_NE(frame_, 0u);
        ASSERT_NE(dialog_, 0u);
        Settle();
    }

    void TearDown() override {
        // TearDown also runs when SetUp skipped or failed early, and then there may be no UI
        // thread to stop.
        if (ui_) {
            // The windows are destroyed on the thread that created them, while it still runs and
            // the display is still open.
            ui_->Run([this] {
                DestroyWindow(dialog_);
                DestroyWindow(frame_);
            });
            ui_->Stop();
            ui_.reset();
        }
        display::CloseDisplay();
        TheJournal().Clear();
        // The list is global and would otherwise carry commands over into the next test.
        std::lock_guard<std::mutex> hold(g_commandsLock);
        g_dialogCommands.clear();
    }

    void Build() {
        // The frame's client is of the class Recorder, so the class must be registered before the
        // frame is created.
        wintest::RegisterRecorders();
        const uint32_t flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_MINBUTTON |
                               FCF_MAXBUTTON | FCF_VERTSCROLL | FCF_HORZSCROLL | FCF_ACCELTABLE;
        frame_ = CreateStdWindow(HWND_DESKTOP, WS_VISIBLE, flags, "Recorder", "Gallery Frame", 0, 0, 1,
                                 &client_, 0);
        // The frame ends at x 10 + 370 = 380 and the dialog starts at 390, so neither covers the
        // other when colours are counted or points clicked.
        SetWindowPos(frame_, HWND_TOP, 10, 200, 370, 300, SWP_MOVE | SWP_SIZE | SWP_ZORDER | SWP_SHOW);

        dialog_ = LoadDialog(HWND_DESKTOP, HWND_DESKTOP, GalleryDialogProc, 0, kGalleryDialog, nullptr);
        // On failure dialog_ stays 0, which SetUp reports once Build has returned.
        if (dialog_ == 0) return;
        FillControls();
        // Without SWP_SIZE the two zeros are ignored and the dialog keeps the size from its
        // template. It is shown after its controls have been filled.
        SetWindowPos(dialog_, HWND_TOP, 390, 100, 0, 0, SWP_MOVE | SWP_ZORDER | SWP_SHOW | SWP_ACTIVATE);
    }

    void FillControls() {
        for (const char* item : {"Red", "Green", "Blue"}) {
            SendDialogItemMessage(dialog_, 131, LM_INSERTITEM, static_cast<MPARAM>(LIT_END),
                                  reinterpret_cast<MPARAM>(item));
            SendDialogItemMessage(dialog_, 141, LM_INSERTITEM, static_cast<MPARAM>(LIT_END),
                                  reinterpret_cast<MPARAM>(item));
        }
        // Index 1 selects Green in the list box, and index 0 on the next line selects Red in the
        // combination box.
        SendDialogItemMessage(dialog_, 131, LM_SELECTITEM, 1, 1);
        SendDialogItemMessage(dialog_, 141, LM_SELECTITEM, 0, 1);
        // The first radio button starts out checked, so that a later click on the second has
        // something to uncheck.
        SendDialogItemMessage(dialog_, 111, BM_SETCHECK, 1, 0);
        HWND notebook = QueryDialogItem(dialog_, 181);
        // The insert returns the page's id, which the calls after it need to name the page.
        // Turning to the page comes last, once its window is attached.
        const MPARAM page =
            SendMessage(notebook, BKM_INSERTPAGE, 0, MakeParam(BKA_MAJOR | BKA_STATUSTEXTON, BKA_LAST));
        SendMessage(notebook, BKM_SETTABTEXT, page, reinterpret_cast<MPARAM>("Page"));
        SendMessage(notebook, BKM_SETSTATUSLINETEXT, page, reinterpret_cast<MPARAM>("Page 1 of 1"));
        HWND pageDialog = LoadDialog(notebook, notebook, PageProc, 0, kPageDialog, nullptr);
        SendMessage(notebook, BKM_SETPAGEWINDOWHWND, page, pageDialog);
        SendMessage(notebook, BKM_TURNTOPAGE, page, 0);
    }

    static void Settle() {
        // On sdl the input passes through the X server first, and the windows could look idle
        // before it arrives, hence the fixed pause.
        if (UseSdl()) std::this_thread::sleep_for(std::chrono::milliseconds(150));
        ASSERT_TRUE(WaitUntilIdle(5000));
    }

    std::string XWindow() {
        // The id is looked up once and kept. An empty answer is not kept as a result, so the next
        // call searches again.
        if (xWindow_.empty()) xWindow_ = testsupport::RunCommand("xdotool search --name Tintora | head -n 1");
        return xWindow_;
    }

    // A click at a desktop point, from the device.
    void Click(const POINTL& at) {
        if (UseSdl()) {
            // X counts y downwards from the top and the desktop upwards from the bottom: with a
            // height of 768, desktop y 0 becomes 767 and 767 becomes 0.
            const int32_t x = at.x, y = kScreenHeight - 1 - at.y;
            ASSERT_FALSE(XWindow().empty()) << "no X window named Tintora";
            const std::string command = "xdotool mousemove --window " + XWindow() + " " + std::to_string(x) +
                                        " " + std::to_string(y) + " click 1";
            ASSERT_EQ(std::system(command.c_str()), 0);
        } else {
            // The first event carries just the position, with the default kind, before the button
            // goes down and up at the same point.
            display::InputEvent e;
            e.x = at.x;
            e.y = at.y;
            display::InjectInput(e);
            e.kind = display::InputKind::ButtonDown;
            e.button = 1;
            display::InjectInput(e);
            e.kind = display::InputKind::ButtonUp;
            display::InjectInput(e);
        }
        Settle();
    }

    void ClickOn(HWND window) {
        const RECTL r = ScreenRect(window);
        Click(POINTL{(r.xLeft + r.xRight) / 2, (r.yBottom + r.yTop) / 2});
    }

    // Ctrl with a letter key, from the device.
    void CtrlKey(char letter) {
        if (UseSdl()) {
            ASSERT_FALSE(XWindow().empty()) << "no X window named Tintora";
            const std::string command =
                "xdotool key --window " + XWindow() + " ctrl+" + std::string(1, letter);
            ASSERT_EQ(std::system(command.c_str()), 0);
        } else {
            display::InputEvent e;
            e.modifiers = display::kCtrl;
            // The key is given as a character together with the Ctrl modifier, and both stay set
            // for the release.
            e.character = static_cast<uint32_t>(letter);
            e.kind = display::InputKind::KeyDown;
            display::InjectInput(e);
            e.kind = display::InputKind::KeyUp;
            display::InjectInput(e);
        }
        Settle();
    }

    // Waits (on sdl the X server's events take their time) until the client got command id.
    bool ClientGotCommand(uint16_t id, uint16_t source) {
        for (int attempt = 0; attempt < 40; ++attempt) {
            for (const auto& r : TheJournal().Of(client_, WM_COMMAND))
                if (LowWord(r.mp1) == id && LowWord(r.mp2) == source) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            WaitUntilIdle(1000);
        }
        return false;
    }

    bool DialogGotCommand(uint16_t id) {
        for (int attempt = 0; attempt < 40; ++attempt) {
            {
                std::lock_guard<std::mutex> hold(g_commandsLock);
                for (uint16_t c : g_dialogCommands)
                    if (c == id) return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            WaitUntilIdle(1000);
        }
        return false;
    }

    std::unique_ptr<wintest::UiThread> ui_;
    HWND frame_ = 0, client_ = 0, dialog_ = 0;
    std::string xWindow_;
};

TEST_F(GalleryTest, FrameShowsEveryControlInItsPlace) {
    const RECTL frame = ScreenRect(frame_);
    RECTL part[7];
    // The order matters: the references further down pick the rectangles by their index in this
    // array.
    const uint16_t ids[7] = {FID_SYSMENU,    FID_TITLEBAR,   FID_MINMAX, FID_MENU,
                             FID_VERTSCROLL, FID_HORZSCROLL, FID_CLIENT};
    for (int i = 0; i < 7; ++i) {
        HWND control = WindowFromID(frame_, ids[i]);
        ASSERT_NE(control, 0u) << "frame control " << std::hex << ids[i];
        part[i] = ScreenRect(control);
        EXPECT_TRUE(Contains(frame, part[i])) << "frame control " << std::hex << ids[i];
        // The client may be one plain colour, while a control that was drawn shows at least two,
        // such as a face and an edge.
        EXPECT_GE(CountColours(part[i]), ids[i] == FID_CLIENT ? 1u : 2u)
            << "frame control " << std::hex << ids[i] << " is drawn";
    }
    const RECTL &sysMenu = part[0], &title = part[1], &minMax = part[2], &menu = part[3], &vert = part[4],
                &horz = part[5], &client = part[6];
    // The right edge of a rectangle is exclusive, so neighbours that touch have equal values,
    // which is why the comparisons allow equality.
    EXPECT_LE(sysMenu.xRight, title.xLeft) << "system menu left of the title";
    EXPECT_LE(title.xRight, minMax.xLeft) << "min/max right of the title";
    EXPECT_GE(menu.yTop, client.yTop) << "menu bar above the client";
    EXPECT_LE(menu.yTop, title.yBottom) << "menu bar below the title bar";
    EXPECT_GE(vert.xLeft, client.xRight) << "vertical bar right of the client";
    EXPECT_LE(horz.yTop, client.yBottom) << "horizontal bar below the client";

    const std::string png =
        std::string(TN_GALLERY_PNG_DIR) + (UseSdl() ? "/gallery_sdl.png" : "/gallery.png");
    EXPECT_TRUE(display::SaveScreenPng(png.c_str()));
}

TEST_F(GalleryTest, DialogPlacesEveryControlKindAsTheTemplateSays) {
    struct Expected {
        uint16_t id;
        int32_t x, y, cx;
    };
    // Template positions in dialog units, measured from the OK button.
    const Expected controls[] = {{101, 40, 176, 90},   {111, 12, 148, 50}, {121, 12, 130, 60},
                                 {131, 140, 120, 70},  {151, 6, 100, 40},  {161, 56, 92, 120},
                                 {171, 184, 100, 110}, {181, 6, 24, 200},  {191, 214, 50, 36},
                                 {192, 256, 50, 36},   {2, 58, 4, 46},     {310, 110, 4, 46}};
    SWP ok{};
    ASSERT_TRUE(QueryDialogItemPos(dialog_, 1, &ok));
    for (const Expected& e : controls) {
        SWP pos{};
        ASSERT_TRUE(QueryDialogItemPos(dialog_, e.id, &pos)) << "control " << e.id;
        // Measuring from the OK button, at 6,4 in the template, cancels the dialog's border and
        // title. Each conversion may round by itself, hence the tolerance of one pel.
        EXPECT_NEAR(pos.x - ok.x, DialogUnitsToPelsX(e.x) - DialogUnitsToPelsX(6), 1) << "control " << e.id;
        EXPECT_NEAR(pos.y - ok.y, DialogUnitsToPelsY(e.y) - DialogUnitsToPelsY(4), 1) << "control " << e.id;
        EXPECT_NEAR(pos.cx, DialogUnitsToPelsX(e.cx), 1) << "control " << e.id;
        // Every control but the halftone rectangle (one plain colour) draws more than one colour.
        const size_t least = e.id == 192 ? 1u : 2u;
        EXPECT_GE(CountColours(ScreenRect(QueryDialogItem(dialog_, e.id))), least)
            << "control " << e.id << " is drawn";
    }
    EXPECT_NE(QueryDialogItem(dialog_, 141), 0u) << "the combination box";
    // The halftone rectangle stands out from the dialog around it.
    const RECTL halftone = ScreenRect(QueryDialogItem(dialog_, 192));
    // The strip reaches 3 pels past both sides. Control 191 ends at 214 + 36 = 250 units and this
    // one starts at 256, so it stays in the gap and must show exactly two colours: the rectangle's
    // and the dialog's.
    const RECTL around{halftone.xLeft - 3, halftone.yBottom, halftone.xRight + 3, halftone.yTop};
    EXPECT_EQ(CountColours(around), 2u);
}

TEST_F(GalleryTest, ClicksAndKeysReachTheirWindows) {
    ClickOn(QueryDialogItem(dialog_, 1));
    EXPECT_TRUE(DialogGotCommand(1)) << "the OK button's command";

    ClickOn(QueryDialogItem(dialog_, 112));
    EXPECT_EQ(SendDialogItemMessage(dialog_, 112, BM_QUERYCHECK, 0, 0), 1u) << "the second radio button";
    EXPECT_EQ(SendDialogItemMessage(dialog_, 111, BM_QUERYCHECK, 0, 0), 0u) << "the first one unchecked";

    // The File menu of the frame's menu bar, then its first item.
    HWND menu = WindowFromID(frame_, FID_MENU);
    RECTL item{};
    // Item 10 is on the bar, so its rectangle is relative to the menu window and is mapped to the
    // desktop before the click.
    ASSERT_NE(SendMessage(menu, MM_QUERYITEMRECT, MakeParam(10, 1), reinterpret_cast<MPARAM>(&item)), 0u);
    POINTL at{(item.xLeft + item.xRight) / 2, (item.yBottom + item.yTop) / 2};
    MapWindowPoints(menu, HWND_DESKTOP, &at, 1);
    Click(at);
    const std::string png =
        std::string(TN_GALLERY_PNG_DIR) + (UseSdl() ? "/gallery_menu_sdl.png" : "/gallery_menu.png");
    EXPECT_TRUE(display::SaveScreenPng(png.c_str())) << "the open File menu, for a person to look at";
    RECTL open{};
    // For an item in a pull-down the returned window is the pull-down, and the rectangle is
    // relative to it, so the mapping below starts from there.
    HWND pulldown = SendMessage(menu, MM_QUERYITEMRECT, MakeParam(11, 1), reinterpret_cast<MPARAM>(&open));
    ASSERT_NE(pulldown, 0u);
    POINTL openAt{(open.xLeft + open.xRight) / 2, (open.yBottom + open.yTop) / 2};
    MapWindowPoints(pulldown, HWND_DESKTOP, &openAt, 1);
    Click(openAt);
    EXPECT_TRUE(ClientGotCommand(11, CMDSRC_MENU)) << "Open from the menu";

    // The client needs the focus for the key to go through the frame's accelerators. The journal
    // need not be cleared, as the source tells this command 11 from the menu's.
    ClickOn(client_);
    CtrlKey('o');
    EXPECT_TRUE(ClientGotCommand(11, CMDSRC_ACCELERATOR)) << "Ctrl+O through the accelerator table";
}

}  // namespace
