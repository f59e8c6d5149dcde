/*
 * Runs the whole program on a thread of the test process against a headless display, and works it
 * from the test thread as a user would. SetUp makes a temporary folder and opens the display,
 * Start launches the program, and WaitUntilRunning waits for its main frame. A test then injects
 * mouse and key events at desktop coordinates and judges the outcome from the windows it finds and
 * the pixels on screen, waiting for idle between steps. status_ carries the program's result from
 * its thread to the test, and TearDown ends the program before closing the display and deleting
 * the folder.
 */
#include "tests/program/program_harness.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "canvas/canvas_record.h"
#include "canvas/canvas_undo_copy.h"
#include "canvas/continuous_palette.h"
#include "canvas/palette_grid.h"
#include "canvas/tools_window.h"
#include "platform/display/display.h"
#include "platform/prf/prf.h"
#include "platform/win/dialogs.h"
#include "platform/win/input.h"
#include "shell/main_window.h"
#include "shell/program_profiles.h"
#include "shell/running_operations.h"
#include "shell/splash_window.h"
#include "shell/startup.h"
#include "tests/platform/win/screen_pixels.h"
#include "tests/platform/win/top_windows.h"

namespace program_test {

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kIdleMs = 10000;

// Queues one event and returns without waiting; the callers wait for idle once their whole gesture
// is in.
void Inject(display::InputKind kind, int32_t x, int32_t y, int32_t button) {
    display::InputEvent e;
    e.kind = kind;
    e.x = x;
    e.y = y;
    e.button = button;
    display::InjectInput(e);
}

POINTL CentreOf(const RECTL& r) {
    return {(r.xLeft + r.xRight) / 2, (r.yBottom + r.yTop) / 2};
}

void ClickCentreOf(const RECTL& r) {
    const POINTL centre = CentreOf(r);
    ProgramTest::Click(centre.x, centre.y);
}

// The tools window and the floating palette windows stay on the desktop beside the main frame and
// are never the window a command brings up.
bool IsPaletteWindow(HWND w) {
    // A frame is known by the procedure of its client, a dialog by its own procedure, so the two
    // kinds are looked up differently.
    return QueryWindowProc(WindowFromID(w, FID_CLIENT)) == canvas::PaletteWindowProcedure ||
           QueryWindowProc(w) == canvas::ContinuousPaletteDialogProcedure ||
           QueryWindowProc(w) == canvas::ToolPaletteDialogProcedure;
}

HWND FirstShownTopWindow(HWND except) {
    return wintest::FindTopWindow(
        [except](HWND w) { return w != except && IsWindowVisible(w) && !IsPaletteWindow(w); });
}

// The first top-level frame whose client runs that window procedure, else 0.
HWND FindFrameWithClientProcedure(WindowProc procedure) {
    return wintest::FindTopWindow(
        [procedure](HWND w) { return QueryWindowProc(WindowFromID(w, FID_CLIENT)) == procedure; });
}

}  // namespace

void ProgramTest::SetUp() {
    // mkdtemp writes the final name over the X's, so this has to be a writable array.
    char pattern[] = "/tmp/tn-program-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    // The program gets its own copies, so a test can replace one, as WriteSplashFile does, without
    // touching the built files.
    for (const char* name : {"tnipeng.dll", "tnhelp.hlp"})
        fs::copy_file(fs::path(TN_TEST_PROGRAM_DIR) / name, fs::path(folder_) / name);
    ASSERT_TRUE(display::OpenDisplay("headless", kWidth, kHeight));
    shell::SetProgramDirectory(folder_);
}

void ProgramTest::TearDown() {
    if (program_.joinable() && status_ == kStillRunning && HasFailure()) {
        // A program that did not end when the test asked: where the keys were going, what was active.
        const HWND focus = QueryFocus();
        std::fprintf(stderr, "still running: focus %lu (id %u; main frame %lu), active %lu, main frame %s\n",
                     static_cast<unsigned long>(focus), focus != 0 ? QueryWindowId(focus) : 0u,
                     static_cast<unsigned long>(MainFrame()), static_cast<unsigned long>(QueryActiveWindow()),
                     IsWindowEnabled(MainFrame()) ? "enabled" : "disabled");
    }
    if (program_.joinable()) {
        // Each round first waits up to two seconds and posts WM_QUIT only if the program is still
        // running, so one that is already ending gets no message. mainFrame_ is 0 when
        // WaitUntilRunning was not called or found no frame, hence the fresh lookup.
        for (int tries = 0; tries < 5 && WaitForEnd(2000) == kStillRunning; ++tries)
            PostMessage(mainFrame_ != 0 ? mainFrame_ : MainFrame(), WM_QUIT, 0, 0);
        // Joining a thread that does not end would hang the test run, and destroying a joinable
        // std::thread terminates the process anyway, so stop here with a message.
        if (status_ == kStillRunning) {
            std::fprintf(stderr, "the program did not end\n");
            std::abort();
        }
        program_.join();
    }
    display::CloseDisplay();
    // With an error code, a failed removal does not throw out of TearDown.
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

// Replaces the folder's copy with a plain picture: width and height as 32-bit integers, then three
// bytes of 0x80 for each pel with no padding between rows. A 4 by 2 picture takes 8 + 4 * 3 * 2 =
// 32 bytes.
void ProgramTest::WriteSplashFile(int32_t width, int32_t height) const {
    std::ofstream file(FolderPath("tnipeng.dll"), std::ios::binary | std::ios::trunc);
    const int32_t header[2] = {width, height};  // little-endian on this machine
    file.write(reinterpret_cast<const char*>(header), sizeof(header));
    const std::vector<char> rows(static_cast<size_t>(width) * 3 * height, static_cast<char>(0x80));
    file.write(rows.data(), static_cast<std::streamsize>(rows.size()));
}

void ProgramTest::WriteProgramProfileValue(const char* app, const char* key, const void* value,
                                           uint32_t size) const {
    const HINI ini = OpenProfile(FolderPath("TN.INI").c_str());
    ASSERT_NE(ini, 0u);
    // EXPECT rather than ASSERT, which would return at once and leave the profile open.
    EXPECT_TRUE(WriteProfileData(ini, app, key, value, size)) << app << " " << key;
    CloseProfile(ini);
}

// status_ changes only when RunTintora returns; that change is what WaitForEnd polls for. The
// thread uses this object, so it must be joined before the fixture goes away.
void ProgramTest::Start() {
    program_ = std::thread([this] {
        char name[] = "tn";
        char* argv[] = {name, nullptr};
        status_ = shell::RunTintora(1, argv);
    });
}

// Start-up is over when its thread waits for messages with the main frame up and the splash gone.
bool ProgramTest::WaitUntilRunning() {
    const bool running =
        WaitFor([] { return WaitUntilIdle(kIdleMs) && MainFrame() != 0 && FindSplashFrame() == 0; });
    // Kept even when the wait timed out, and then possibly 0; TearDown allows for that.
    mainFrame_ = MainFrame();
    return running;
}

// Gives the program's return value, or kStillRunning when the time runs out first.
int ProgramTest::WaitForEnd(uint32_t timeoutMs) {
    WaitFor([this] { return status_ != kStillRunning; }, timeoutMs);
    return status_;
}

// Polls about every 5 ms. The condition is tested at least once, even with a timeout of 0, and the
// clock is read only between tests, so a condition that itself waits can overrun the limit. It may
// run many times, so its side effects must bear repeating.
bool ProgramTest::WaitFor(const std::function<bool()>& condition, uint32_t timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void ProgramTest::Idle() {
    WaitUntilIdle(kIdleMs);
}

void ProgramTest::Click(int32_t x, int32_t y, int32_t button) {
    // The pointer is moved first, so that it is already over the target when the button goes down.
    Inject(display::InputKind::PointerMove, x, y, 0);
    Inject(display::InputKind::ButtonDown, x, y, button);
    Inject(display::InputKind::ButtonUp, x, y, button);
    Idle();
}

void ProgramTest::DoubleClick(int32_t x, int32_t y) {
    Inject(display::InputKind::PointerMove, x, y, 0);
    // There is no wait for idle between the two clicks, so they follow each other closely.
    for (int i = 0; i < 2; ++i) {
        Inject(display::InputKind::ButtonDown, x, y, 1);
        Inject(display::InputKind::ButtonUp, x, y, 1);
    }
    Idle();
}

// Maps the lower left and upper right corners from the window's own coordinates to the desktop's,
// which are the ones injected events use.
RECTL ProgramTest::DesktopRect(HWND window) {
    RECTL r{};
    QueryWindowRect(window, &r);
    POINTL corners[2] = {{r.xLeft, r.yBottom}, {r.xRight, r.yTop}};
    MapWindowPoints(window, HWND_DESKTOP, corners, 2);
    return RECTL{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

SIZEL ProgramTest::WindowSize(HWND window) {
    RECTL r{};
    QueryWindowRect(window, &r);
    return SIZEL{r.xRight - r.xLeft, r.yTop - r.yBottom};
}

// Both points are relative to the window's lower left corner. The rectangle is read once, before
// the button goes down, so a window that moves with the drag does not shift the path.
void ProgramTest::Drag(HWND window, POINTL from, POINTL to) {
    const RECTL r = DesktopRect(window);
    const auto at = [&](POINTL p, display::InputKind kind) {
        Inject(kind, r.xLeft + p.x, r.yBottom + p.y, 1);
        Idle();
    };
    at(from, display::InputKind::PointerMove);
    at(from, display::InputKind::ButtonDown);
    // Moves in four equal steps: from x 10 to x 30 the pointer visits 15, 20, 25 and 30.
    // Multiplying before dividing makes the last step land exactly on the end point.
    for (int i = 1; i <= 4; ++i)
        at({from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4},
           display::InputKind::PointerMove);
    at(to, display::InputKind::ButtonUp);
}

// Gives the window a click on the item's centre would reach, which differs from the item when
// something covers it.
HWND ProgramTest::WindowOverItem(HWND dialog, uint16_t id) {
    return WindowFromPoint(CentreOf(DesktopRect(QueryDialogItem(dialog, id))));
}

void ProgramTest::ClickWindow(HWND window) {
    ClickCentreOf(DesktopRect(window));
}

// Sends the press and the release with the same data. TypeInto passes virtual key 0 for plain
// characters, and just the virtual key for End and Backspace.
void ProgramTest::Key(uint32_t virtualKey, uint32_t character, uint32_t modifiers) {
    for (display::InputKind kind : {display::InputKind::KeyDown, display::InputKind::KeyUp}) {
        display::InputEvent e;
        e.kind = kind;
        e.virtualKey = virtualKey;
        e.character = character;
        e.modifiers = modifiers;
        display::InjectInput(e);
    }
    Idle();
}

void ProgramTest::TypeInto(HWND dialog, uint16_t id, const std::string& text) {
    FocusDialogItem(dialog, id);
    Idle();
    Key(VK_END);
    // Twelve backspaces from the end clear the old text, so it must not be longer than twelve
    // characters.
    for (int i = 0; i < 12; ++i) Key(VK_BACKSPACE);
    // The cast keeps a byte such as 0xE9 at 233; a signed char would widen to a huge value
    // instead.
    for (char c : text) Key(0, static_cast<uint8_t>(c));
    Idle();
}

RECTL ProgramTest::MenuItemRect(HWND bar, uint16_t itemId) {
    RECTL item{};
    // The reply is used as the window whose coordinates the rectangle is in. That lets an item in
    // an opened submenu be found through the menu bar's handle.
    const HWND menu = static_cast<HWND>(
        SendMessage(bar, MM_QUERYITEMRECT, MakeParam(itemId, 1), reinterpret_cast<MPARAM>(&item)));
    POINTL corners[2] = {{item.xLeft, item.yBottom}, {item.xRight, item.yTop}};
    MapWindowPoints(menu, HWND_DESKTOP, corners, 2);
    return RECTL{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

void ProgramTest::OpenMenu(HWND bar, uint16_t barItemId) {
    ClickCentreOf(MenuItemRect(bar, barItemId));
}

void ProgramTest::ChooseMenuItem(HWND bar, uint16_t barItemId, uint16_t itemId) {
    OpenMenu(bar, barItemId);
    // The item's rectangle is asked for only now, after the click that opened its menu has been
    // handled.
    ClickCentreOf(MenuItemRect(bar, itemId));
}

void ProgramTest::ChooseMenuItem(HWND bar, uint16_t barItemId, uint16_t cascadeId, uint16_t itemId) {
    OpenMenu(bar, barItemId);
    // Each rectangle is looked up after the previous click, so the cascade is open by the time its
    // item is sought.
    for (const uint16_t id : {cascadeId, itemId}) ClickCentreOf(MenuItemRect(bar, id));
}

RGBColor ProgramTest::ScreenPixel(int32_t x, int32_t y) {
    const std::vector<uint8_t> p = wintest::ScreenBytes(RECTL{x, y, x + 1, y + 1});
    // The screen bytes come blue, green, red: 10 20 30 in hexadecimal gives 0x302010.
    return RGBColor{p[2]} << 16 | RGBColor{p[1]} << 8 | p[0];
}

// Returns the first visible top window that is neither the main frame nor a palette, or 0 on
// timeout. A box that was already open counts too, so close earlier ones first.
HWND ProgramTest::WaitForTopWindow(uint32_t timeoutMs) {
    HWND found = 0;
    WaitFor(
        [&] {
            Idle();
            found = FirstShownTopWindow(MainFrame());
            return found != 0;
        },
        timeoutMs);
    return found;
}

std::string ProgramTest::WindowTitle(HWND window) {
    char text[260] = {};
    QueryWindowText(window, sizeof text, text);
    return text;
}

HWND ProgramTest::WaitForTitledWindow(const std::string& title, uint32_t timeoutMs) {
    const HWND found =
        wintest::WaitForTopWindow([&](HWND w) { return IsWindowVisible(w) && WindowTitle(w) == title; },
                                  static_cast<int32_t>(timeoutMs));
    // The title can match before the window has finished setting itself up, so let the program
    // settle before the caller uses it.
    Idle();
    return found;
}

// The pixels of an area once two looks a little apart agree (a box still being drawn changes).
static std::vector<uint8_t> SettledPixels(const RECTL& where) {
    std::vector<uint8_t> last = wintest::ScreenBytes(where);
    // Gives up after 40 looks, at least a second in all, and returns the last one even if the area
    // is still changing.
    for (int look = 0; look < 40; ++look) {
        ProgramTest::Idle();
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        std::vector<uint8_t> now = wintest::ScreenBytes(where);
        if (now == last) return now;
        last = std::move(now);
    }
    return last;
}

// Says, for a failed comparison, whether the reference box was placed elsewhere or which pels
// differ from it.
static void ReportDifference(const RECTL& where, const RECTL& copyWhere, bool placed,
                             const std::vector<uint8_t>& shown) {
    if (!placed) {
        std::fprintf(stderr, "the reference box is at %d,%d-%d,%d, the box at %d,%d-%d,%d\n", copyWhere.xLeft,
                     copyWhere.yBottom, copyWhere.xRight, copyWhere.yTop, where.xLeft, where.yBottom,
                     where.xRight, where.yTop);
        return;
    }
    // Reads the screen afresh, so the reference box must still be up when this runs.
    const std::vector<uint8_t> now = wintest::ScreenBytes(where);
    const int32_t width = where.xRight - where.xLeft;
    // The byte count serves as "none found yet"; a pel index is a third of a byte offset and
    // cannot reach it.
    size_t differing = 0, first = now.size();
    for (size_t i = 0; i < now.size() && i < shown.size(); i += 3)
        if (std::memcmp(&now[i], &shown[i], 3) != 0) {
            ++differing;
            if (first == now.size()) first = i / 3;
        }
    // The box may have come to match since the comparison gave up.
    if (differing == 0) return;
    const uint8_t* was = &shown[first * 3];
    const uint8_t* is = &now[first * 3];
    // Rows are counted from the bottom: in a box 100 wide, pel 250 is at 50,2.
    std::fprintf(stderr,
                 "%zu pels of the %dx%d box differ from the reference box; the first at %d,%d from its lower "
                 "left is %02x%02x%02x in the box, %02x%02x%02x in the reference\n",
                 differing, width, where.yTop - where.yBottom, static_cast<int>(first % width),
                 static_cast<int>(first / width), was[2], was[1], was[0], is[2], is[1], is[0]);
}

// Checks a message box by its looks: it opens a second box with the expected title, text and style
// for the same owner, and requires it to appear in the same place with identical pixels. The box
// under test stays up, and the caller has to answer it.
bool ProgramTest::ShowsMessage(HWND box, const char* title, const char* text, uint32_t style) {
    Idle();
    // The reference box takes the focus, so it is remembered here and given back at the end.
    const HWND focus = QueryFocus();
    const RECTL where = DesktopRect(box);
    const std::vector<uint8_t> shown = SettledPixels(where);
    // MessageBox does not return until its box is answered, so it needs a thread of its own, and
    // that thread needs a message queue. The lambda refers to this function's arguments, so the
    // join below must come before returning.
    std::thread reference([&] {
        const HMQ queue = CreateWorkerMessageQueue();
        MessageBox(HWND_DESKTOP, QueryWindow(box, QW_OWNER), text, title, 0, style);
        DestroyWorkerMessageQueue(queue);
    });
    HWND copy = 0;
    WaitFor([&] {
        Idle();
        copy = FirstShownTopWindow(MainFrame());
        return copy != 0 && copy != box;
    });
    const RECTL copyWhere = copy != 0 ? DesktopRect(copy) : RECTL{};
    // A slow machine may still be drawing the reference box: give it time to match.
    const bool placed = copy != 0 && copy != box && std::memcmp(&where, &copyWhere, sizeof(where)) == 0;
    const bool same = placed && WaitFor([&] { return wintest::ScreenBytes(where) == shown; }, 3000);
    if (!same) ReportDifference(where, copyWhere, placed, shown);
    // This comes after the comparison and the report, which both read the reference box from the
    // screen. Ending the box is what lets MessageBox return and the join finish.
    DismissDialog(copy, MBID_OK);
    reference.join();
    SetFocus(focus);
    Idle();
    return same;
}

// The text includes the mnemonic mark, as in "~OK". A missing button fails the test but returns
// normally, so the caller carries on.
void ProgramTest::PressButton(HWND box, const char* text) {
    const HWND button = wintest::FindChildWithText(box, text);
    ASSERT_NE(button, 0u) << text;
    ClickWindow(button);
}

HWND ProgramTest::MainFrame() {
    return FindFrameWithClientProcedure(shell::MainWindowProcedure);
}

HWND ProgramTest::FindSplashFrame() {
    return FindFrameWithClientProcedure(shell::SplashWindowProcedure);
}

std::vector<HWND> ProgramTest::CanvasFrames() {
    std::vector<HWND> frames;
    const HENUM e = BeginEnumWindows(Workspace());
    for (HWND w = GetNextWindow(e); w != 0; w = GetNextWindow(e)) {
        if (canvas::GetCanvasOfWindow(WindowFromID(w, FID_CLIENT)) != nullptr) frames.push_back(w);
    }
    EndEnumWindows(e);
    return frames;
}

void ProgramTest::OnCanvasImage(const canvas::CanvasRecord* canvas,
                                const std::function<void(engine::EngineContext*)>& work) {
    // The callback must return a value and work has none, so it is always 0; work has to pass its
    // findings out through its captures.
    canvas::RunOnCanvasImage(shell::gOperationParameterBlock, canvas, [&](engine::EngineContext* context) {
        work(context);
        return 0;
    });
}

bool ProgramTest::WaitForCanvas(canvas::CanvasRecord* canvas) {
    return WaitFor([&] {
        Idle();
        return canvas::BusyCountOf(*canvas).load() == 0;
    });
}

// Stricter than WaitForCanvas, which looks at the busy count alone: here no operation may be
// starting on the canvas or using it either, all in the same poll.
bool ProgramTest::WaitForDrawing(canvas::CanvasRecord* canvas) {
    return WaitFor([&] {
        Idle();
        return canvas::StartingOperationsOf(*canvas).load() == 0 &&
               shell::IsCanvasUsedByOperation(canvas) == 0 && canvas::BusyCountOf(*canvas).load() == 0;
    });
}

HWND ProgramTest::NewCanvasFrame() {
    constexpr uint16_t kFileMenu = 1010, kNewCommand = 101;
    const size_t before = CanvasFrames().size();
    ChooseMenuItem(WindowFromID(MainFrame(), FID_MENU), kFileMenu, kNewCommand);
    const HWND dialog = WaitForTopWindow();
    if (dialog == 0) return 0;
    PressButton(dialog, "~OK");
    // Success is exactly one more canvas frame than before, and the first in the enumeration is
    // taken as the new one. The result is 0 if the dialog or the frame does not appear.
    return WaitFor([&] { return CanvasFrames().size() == before + 1; }) ? CanvasFrames().front() : 0;
}

POINTL ProgramTest::ImagePointOnDesktop(const canvas::CanvasRecord& canvas, int32_t x, int32_t y) {
    const float zoom = canvas.zoom;
    // Adding half a pel aims at the middle of the magnified pel: with the view origin at 0 and a
    // zoom of 4, x = 3 covers 12 to 15 and gives 14.
    POINTL p{static_cast<int32_t>((static_cast<float>(x) - canvas.viewOriginX + 0.5f) * zoom),
             static_cast<int32_t>((static_cast<float>(y) - canvas.viewOriginY + 0.5f) * zoom)};
    MapWindowPoints(canvas.clientWindow, HWND_DESKTOP, &p, 1);
    return p;
}

}  // namespace program_test
