// Menu state: every submenu opened in each state of the program that matters, its items' disabled
// and checked attributes and texts read back from the menu bar.
#include "shell/menu_state.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "canvas/canvas_frame.h"
#include "canvas/operation_thread.h"
#include "canvas/popup_menu.h"
#include "canvas/undo_redo.h"
#include "engine/engine.h"
#include "shell/parameter_block.h"
#include "shell/shell_state.h"
#include "tests/program/program_harness.h"

namespace program_test {
namespace {

// Used both as the first parameter of WM_INITMENU and as the submenu the tests open by hand. It is
// the same id as the first entry of kSubmenus.
constexpr uint16_t kFileMenu = 1010;
// Every submenu that has an updater.
constexpr uint16_t kSubmenus[] = {1010, 1020, 1030, 1040, 1050, 1060, 1070, 930, 105,
                                  126,  148,  214,  227,  459,  475,  476,  484};

// Must differ from 0 and 1, because Check compares an attribute only when the expected value is
// not this one.
constexpr int kEither = -1;
// One expected row, with the two attributes judged independently. {106, 1, 0} wants item 106
// disabled and unchecked, while {102, 0, kEither} wants 102 enabled and does not look at its
// check.
struct Item {
    uint16_t id;
    int disabled;  // 1, 0 or kEither
    int checked;
};

// The text is compared whole, so the tilde before the mnemonic and the tab with the shortcut
// belong to the expected string.
struct Text {
    uint16_t id;
    const char* text;
};

// One row of the test: how to bring the program into a state and what the menu must then show.
// Where leave is null, whatever enter changed stays in force for the code after Check.
struct State {
    const char* name;
    std::function<void()> enter;
    std::function<void()> leave;
    std::vector<Item> items;
    // The default lets a row stop after its items. A row that only has texts must still give an
    // empty items list to reach this member.
    std::vector<Text> texts = {};
};

// Asks the main frame for its menu each time, so no window handle outlives the program instance of
// one test.
HWND Bar() {
    return WindowFromID(ProgramTest::MainFrame(), FID_MENU);
}

// The 1 beside the id makes the search go down into submenus, so nested items are found from the
// bar. The result holds only the two masked bits: 0 means enabled and unchecked, and MIA_CHECKED
// alone means enabled and checked.
uint16_t Attributes(uint16_t id) {
    return static_cast<uint16_t>(
        SendMessage(Bar(), MM_QUERYITEMATTR, MakeParam(id, 1), MIA_DISABLED | MIA_CHECKED));
}

// The buffer starts zeroed, so a query that writes nothing yields an empty string and not leftover
// bytes.
std::string ItemText(uint16_t id) {
    char text[128] = {};
    SendMessage(Bar(), MM_QUERYITEMTEXT, MakeParam(id, sizeof text), reinterpret_cast<MPARAM>(text));
    return text;
}

// Every submenu as the menu opens it: menu initialisation on the main window, then what the
// updaters posted.
void OpenEverySubmenu() {
    // Sending runs each initialisation before the next begins; a single Idle afterwards then
    // covers everything the whole round posted.
    for (uint16_t id : kSubmenus) SendMessage(ProgramTest::Workspace(), WM_INITMENU, id, Bar());
    ProgramTest::Idle();
}

// This is the running program's own block and not a copy. Whatever a test writes through it takes
// effect at once and has to be put back by that test.
shell::OperationParameterBlock& Block() {
    return shell::gOperationParameterBlock;
}

engine::EngineContext& Context() {
    return *Block().engineContext;
}

// Starts the program anew for each test and gives the tests Check, which enters a state, opens
// every submenu and compares the result with a table.
class MenuStateTest : public ProgramTest {
  protected:
    // The base is set up before the program starts. A failed wait is fatal here, so googletest
    // skips the test body and no test touches a program that is not running.
    void SetUp() override {
        ProgramTest::SetUp();
        Start();
        ASSERT_TRUE(WaitUntilRunning());
    }
    // The key and the answer to the box need a program that still reacts, so both come before the
    // base class's TearDown. When no box appears within the two seconds, the handle is 0 and no
    // button is pressed.
    void TearDown() override {
        Key(0, 'x', display::kCtrl);
        const HWND box = WaitForTopWindow(2000);  // unsaved changes are given up
        if (box != 0) PressButton(box, "~No");
        ProgramTest::TearDown();
    }
    canvas::CanvasRecord* Active() { return shell::GetActiveCanvas(); }

    // The canvas's paints are done, so that its busy count is 0 again.
    void WaitForPaints() {
        // With no canvas there is nothing to wait for, so Check can also be used before the first
        // canvas exists. The pointer is read once, so the canvas must stay open until the wait
        // ends.
        canvas::CanvasRecord* canvas = Active();
        if (canvas == nullptr) return;
        // Without this step the count could still be 0 because no paint had begun, and the wait
        // below would end too early.
        Idle();  // the paints asked for have started
        EXPECT_TRUE(WaitFor([canvas] { return canvas::BusyCountOf(*canvas).load() == 0; }));
        Idle();  // and what the last one's end refreshes is done
    }

    // The order matters: the state is entered, its paints finish, the submenus are updated, and
    // only then are attributes read. Failed expectations do not return from here, so leave still
    // runs and one wrong item does not spoil the states that follow.
    void Check(const State& state) {
        if (state.enter) state.enter();
        WaitForPaints();
        OpenEverySubmenu();
        for (const Item& item : state.items) {
            const uint16_t attr = Attributes(item.id);
            if (item.disabled != kEither) {
                // Both sides are reduced to a bool first, because the attribute is a bit mask and
                // the table holds 0 or 1. For {458, 1, 0} the disabled bit must be set, and the
                // check bit below must be clear.
                EXPECT_EQ((attr & MIA_DISABLED) != 0, item.disabled == 1)
                    << state.name << ": item " << item.id;
            }
            if (item.checked != kEither) {
                EXPECT_EQ((attr & MIA_CHECKED) != 0, item.checked == 1)
                    << state.name << ": check of " << item.id;
            }
        }
        for (const Text& text : state.texts) EXPECT_EQ(ItemText(text.id), text.text) << state.name;
        if (state.leave) state.leave();
    }
};

// The states run in a fixed order within one program run and build on each other: first without a
// canvas, then all on the same canvas. Moving a state can change what the later ones start from.
TEST_F(MenuStateTest, EverySubmenuFollowsTheStateOfTheProgram) {
    // Has to be checked before the first canvas is made. Several of its rows, such as {106, 1, 0},
    // come back with other values in the next table.
    const State noCanvas{
        "no canvas",
        nullptr,
        nullptr,
        {{102, 0, kEither}, {824, 1, kEither}, {825, 1, kEither}, {826, 1, kEither}, {530, 1, kEither},
         {532, 1, kEither}, {518, 1, kEither}, {106, 1, 0},       {127, 1, 0},       {149, 1, 0},
         {147, 1, 0},       {190, 1, kEither}, {169, 1, kEither}, {194, 1, kEither}, {234, 1, kEither},
         {451, 1, kEither}, {459, 1, kEither}, {840, 1, kEither}, {191, 1, kEither}, {933, 1, kEither},
         {481, 1, kEither}, {521, 1, kEither}, {525, 1, kEither}, {526, 1, kEither}, {492, 1, kEither},
         {228, 0, 1},       {229, 0, 0},       {448, kEither, 1}, {449, kEither, 0}, {214, kEither, 0},
         {46, kEither, 1},  {42, kEither, 0},  {486, kEither, 1}, {487, kEither, 0}, {485, 1, kEither},
         {452, 1, kEither}}};
    Check(noCanvas);
    Check({"texts without a canvas",
           nullptr,
           nullptr,
           {},
           {{226, "Hide In~fo Bar\tCtrl+I"},
            {230, "Disable Info Bar ~Help"},
            {183, "Hide Tintora Titl~e Bar\tCtrl+T"},
            {189, "Hide Tintora Me~nu Bar\tCtrl+M"},
            {231, "~Lock Menu Bar Pop-up"},
            {185, "Show Cursor ~Guidelines"},
            {186, "Show ~Rulers"},
            {483, "Image Mask"},
            {473, "Distortion Mask"},
            {234, "~Reapply - "}}});
    ASSERT_NE(NewCanvasFrame(), 0u);
    canvas::CanvasRecord* canvas = Active();
    ASSERT_NE(canvas, nullptr);
    // The next table relies on this zoom: items 106 and 147 are expected to be checked there, and
    // 107 not.
    ASSERT_EQ(canvas->zoom, 1.0f);

    // Item 824 is still disabled although 825 is enabled; the two states on saving further down
    // show what turns it on and off.
    const State fresh{
        "a canvas never saved",
        nullptr,
        nullptr,
        {{102, 0, kEither}, {825, 0, kEither}, {824, 1, kEither}, {826, 0, kEither}, {518, 0, kEither},
         {106, 0, 1},       {107, 0, 0},       {127, kEither, 1}, {147, 0, 1},       {190, 0, kEither},
         {194, 0, kEither}, {234, 1, kEither}, {451, 0, kEither}, {459, 0, kEither}, {488, 1, kEither},
         {527, 1, kEither}, {191, 0, kEither}, {481, 0, kEither}, {521, 0, kEither}, {831, 0, kEither},
         {526, 0, 0},       {492, 0, 0},       {513, 0, 0},       {498, 0, 0},       {528, 0, 0},
         {523, 0, 0},       {522, 1, 0},       {525, 1, kEither}, {514, 1, kEither}, {918, 1, kEither},
         {517, 1, kEither}, {450, 1, kEither}, {456, 1, kEither}, {454, 1, kEither}, {932, 1, kEither},
         {475, 1, kEither}, {476, 1, kEither}, {458, 1, 0},       {205, kEither, 1}}};
    Check(fresh);
    // Setting popupLocked turns item 231 from "~Lock" into "Un~lock". The mask items now carry " -
    // Empty", which they lack without a canvas.
    Check({"texts with a canvas",
           [] { Block().settings.popupLocked = 1; },
           [] { Block().settings.popupLocked = 0; },
           {},
           {{483, "Image Mask - Empty"},
            {474, "Protection Mask - Empty"},
            {473, "Distortion Mask - Empty"},
            {231, "Un~lock Menu Bar Pop-up"},
            {485, "Undo - "}}});

    const State changed{"a saved canvas with changes",
                        [canvas] {
                            // leave resets only changeCount, so this value remains. The Check
                            // after this one therefore sees a canvas that counts as saved and has
                            // no changes, and expects 824 disabled again.
                            canvas->fileFormat = 0;
                            canvas->changeCount = 1;
                        },
                        [canvas] { canvas->changeCount = 0; },
                        {{824, 0, kEither}}};
    Check(changed);
    Check({"a saved canvas without changes", nullptr, nullptr, {{824, 1, kEither}}});

    const HWND frame = canvas->frameWindow;
    // Item 106 loses both its enabled state and its check compared with the fresh canvas, while
    // 147 stays enabled and checked.
    const State maximised{
        "a maximised canvas",
        [frame] {
            // The command is only posted, so the style bit is awaited; otherwise the menu might be
            // read while the frame still had its old size.
            PostMessage(frame, WM_SYSCOMMAND, SC_MAXIMIZE, MakeParam(CMDSRC_MENU, 0));
            EXPECT_TRUE(WaitFor([frame] { return (QueryWindowStyle(frame) & WS_MAXIMIZED) != 0; }));
        },
        [frame] {
            PostMessage(frame, WM_SYSCOMMAND, SC_RESTORE, MakeParam(CMDSRC_MENU, 0));
            EXPECT_TRUE(WaitFor([frame] { return (QueryWindowStyle(frame) & WS_MAXIMIZED) == 0; }));
        },
        {{106, 1, 0}, {120, 1, 0}, {127, 1, 0}, {149, 1, 0}, {190, 1, kEither}, {147, 0, 1}}};
    Check(maximised);

    const std::string textures = FolderPath("texture");
    const State textureMap{"a texture map in its folder",
                           [textures] {
                               // The folder must exist first, since an ofstream does not create
                               // directories. The unnamed stream closes at the end of its
                               // statement, so the file is complete before the submenus are
                               // opened.
                               std::filesystem::create_directory(textures);
                               std::ofstream(textures + "/rock.txr") << "map";
                           },
                           [textures] { std::filesystem::remove_all(textures); },
                           {{514, 0, kEither}, {918, 1, kEither}, {517, 1, kEither}}};
    Check(textureMap);

    // A mutex semaphore belongs to the thread that requested it, so enter and leave must run on
    // the same thread, as they do inside Check. While it is held, 824 and 825 are disabled but 826
    // is not.
    const State busy{
        "a busy canvas",
        [canvas] { ASSERT_EQ(RequestMutexSem(canvas->operationMutex, SEM_INDEFINITE_WAIT), NO_ERROR); },
        [canvas] { ReleaseMutexSem(canvas->operationMutex); },
        {{194, 1, kEither}, {825, 1, kEither}, {824, 1, kEither}, {826, 0, kEither}, {102, 0, kEither}}};
    Check(busy);

    // A reference to the program's pointer itself, so that the stores below reach the field and
    // not a local copy. The field is a plain pointer, hence the atomic_ref for each write.
    canvas::CanvasRecord*& loading = Block().imageFiles.loadingCanvas;
    const State load{"a load running",
                     [&loading, canvas] { std::atomic_ref(loading).store(canvas); },
                     [&loading] { std::atomic_ref(loading).store(nullptr); },
                     {{102, 1, kEither}, {825, 1, kEither}, {824, 1, kEither}}};
    Check(load);

    shell::FloatMaskState& mask = Block().floatMask;
    // Taken before any mode is set, because the whole structure is put back from this copy after
    // float mode.
    const shell::FloatMaskState plainMask = mask;
    // The check moves from 448 to 449 and 214 gains one. Items 475 and 476, disabled on the fresh
    // canvas, become enabled, while many others go the opposite way.
    const State maskMode{
        "mask mode",
        [&mask] { mask.SetMaskMode(1); },
        [&mask] { mask.SetMaskMode(0); },
        {{194, 1, kEither}, {451, 1, kEither}, {459, 1, kEither}, {840, 1, kEither}, {488, 1, kEither},
         {475, 0, kEither}, {472, 0, kEither}, {476, 0, kEither}, {479, 0, kEither}, {480, 0, kEither},
         {454, 1, kEither}, {932, 1, kEither}, {450, 1, kEither}, {521, 1, kEither}, {831, 1, kEither},
         {832, 1, kEither}, {526, 1, kEither}, {492, 1, kEither}, {498, 1, kEither}, {513, 1, kEither},
         {528, 1, kEither}, {448, kEither, 0}, {449, kEither, 1}, {214, kEither, 1}}};
    Check(maskMode);

    // No command makes a floating image yet: the state the float commands leave is set here.
    uint8_t backup[3] = {};
    engine::EngineImage* image = Context().currentImage;
    ASSERT_NE(image, nullptr);
    ASSERT_NE(image->floatingImage, nullptr);
    // There is no leave, because the undo texts after Check are read in this same state. The
    // restoring lines further down undo it by hand.
    const State floatMode{
        "float mode",
        [&] {
            mask.SetMaskMode(1);
            mask.SetNoFloat(0);
            mask.SetFloatCanvas(canvas);
            canvas->maskOverlayShown = 1;
            image->floatingImage->backupPixels = backup;
            // Armed on purpose: opening the submenus in float mode must clear it, which is
            // verified right after Check.
            Context().effects.gamma.active = 1;
        },
        nullptr,
        {{450, 0, kEither}, {457, 0, kEither}, {458, 0, kEither}, {456, 0, kEither}, {451, 0, kEither},
         {459, 0, kEither}, {840, 0, kEither}, {488, 0, kEither}, {527, 0, kEither}, {475, 1, kEither},
         {476, 1, kEither}, {454, 1, kEither}, {194, 1, kEither}, {513, 1, kEither}, {514, 1, kEither},
         {517, 1, kEither}, {498, 1, kEither}, {526, 0, kEither}, {492, 0, kEither}, {523, 0, kEither},
         {528, 1, kEither}, {496, kEither, 0}, {485, 0, kEither}, {486, kEither, 1}}};
    Check(floatMode);
    EXPECT_EQ(Context().effects.gamma.active, 0) << "the Effects menu disarms every effect in float mode";
    EXPECT_EQ(ItemText(485), "Undo - Flip Left-Right");
    mask.floatState = 1;  // the flip undone
    OpenEverySubmenu();
    EXPECT_EQ(ItemText(485), "Redo - Flip Left-Right");
    // With floatUndo at 0 the item loses its operation name, reads Undo although floatState was
    // set to 1, and is disabled. The check passes from 486 to 487.
    mask.floatUndo = 0;
    OpenEverySubmenu();
    EXPECT_EQ(ItemText(485), "Undo - ");
    EXPECT_NE(Attributes(485) & MIA_DISABLED, 0);
    EXPECT_NE(Attributes(487) & MIA_CHECKED, 0);
    // Float mode has to end before effects are armed below, or opening the submenus would disarm
    // them again.
    mask = plainMask;
    canvas->maskOverlayShown = 0;
    // The image must not keep a pointer to the local array once this test returns.
    image->floatingImage->backupPixels = nullptr;

    engine::EffectSettings& effects = Context().effects;
    // These effects stay armed after Check, so that the All Effects Off command below has
    // something to clear. Item 500 is the counterexample that must stay unchecked.
    const State armed{"armed effects",
                      [&effects] {
                          effects.gamma.active = 1;
                          effects.smoothing.active = 1;
                          effects.histogram.channels = 2;
                          effects.channelMaskActive = 1;
                          effects.protectionSwitch = 1;
                      },
                      nullptr,
                      {{496, kEither, 1},
                       {507, kEither, 1},
                       {504, kEither, 1},
                       {500, kEither, 0},
                       {492, 0, 1},
                       {513, 0, 1},
                       {525, 0, kEither},
                       {521, 0, 1},
                       {481, 0, 1}}};
    Check(armed);
    PostMessage(Workspace(), WM_COMMAND, 525, 0);  // All Effects Off
    // The command was posted, so it takes effect only once the queue has been worked off.
    Idle();
    // One sum tests three fields: as armed above it would be 1 + 1 + 2 = 4, and it must drop to 0.
    EXPECT_EQ(effects.gamma.active + effects.smoothing.active + effects.histogram.channels, 0);
    EXPECT_EQ(effects.channelMaskActive, 1) << "Channel Mask stays";
    // Item 525 is disabled again although channelMaskActive is still 1, so that field alone does
    // not keep it enabled.
    Check({"effects switched off", nullptr, nullptr, {{496, kEither, 0}, {492, 0, 0}, {525, 1, kEither}}});

    // leave is null because the text of 234 is read afterwards in this state. Item 194 is disabled
    // only while the hold is on: the last Check of this test finds it enabled again.
    const State undo{"undo available, hold undo on",
                     [&] {
                         ASSERT_EQ(canvas::SaveUndoBeforeOperation(effects, canvas, {0, 0, 9, 9}, 0), 0);
                         // Gives the reapply item its name: the text without a canvas ended after
                         // the dash, and here it must continue with Line.
                         canvas->lastDrawTool = shell::kToolLine;
                         ChooseMenuItem(Bar(), 1070, 522);  // Hold Undo
                     },
                     nullptr,
                     {{522, 0, 1}, {525, 0, kEither}, {194, 1, kEither}, {234, 0, kEither}}};
    Check(undo);
    EXPECT_EQ(ItemText(234), "~Reapply - Line\tShift+Backspace");
    // Choosing the item a second time takes the hold off again, so 522 must lose its check but
    // stay enabled.
    ChooseMenuItem(Bar(), 1070, 522);
    Check({"undo available", nullptr, nullptr, {{522, 0, 0}, {194, 0, kEither}}});
}

// A zoom that makes the canvas smaller than its frame allows is disabled in both zoom-out
// groups; one whose frame would not fit the workspace only in the second.
TEST_F(MenuStateTest, ZoomItemsFollowTheFramesLimitsAndTheWorkspace) {
    // Asked before a canvas exists. The same arguments give 0 in the first row of the table below,
    // so the missing canvas alone causes the disabled state.
    EXPECT_EQ(shell::GetZoomItemState({0, 0, 4000, 4000}, 1.0f, 0), MIA_DISABLED) << "no canvas";
    ASSERT_NE(NewCanvasFrame(), 0u);
    // RECTL lists left, bottom, right and top, so these are squares of 4000 and 20 units starting
    // at the origin.
    const RECTL large{0, 0, 4000, 4000}, tiny{0, 0, 20, 20};
    // The tiny workspace disables factor 1 in mode 0 but not in mode 1, so the workspace counts
    // only in mode 0. Factor 0.05 is disabled in both modes even with the large workspace.
    struct Case {
        RECTL workspace;
        float factor;
        int mode;
        uint16_t state;
    } const cases[] = {{large, 1.0f, 0, 0},
                       {large, 1.0f, 1, 0},
                       {tiny, 1.0f, 1, 0},
                       {tiny, 1.0f, 0, MIA_DISABLED},
                       {large, 0.05f, 1, MIA_DISABLED},
                       {large, 0.05f, 0, MIA_DISABLED}};
    for (const Case& c : cases) {
        EXPECT_EQ(shell::GetZoomItemState(c.workspace, c.factor, c.mode), c.state)
            << c.workspace.xRight << " " << c.factor << " mode " << c.mode;
    }
}

// The updaters work on the pop-up menu while it is shown, and the refresh an operation posts at
// its end brings the File items up to date without the menu being opened.
TEST_F(MenuStateTest, UpdatersWorkOnTheShownPopupAndOnRefreshMessages) {
    ASSERT_NE(NewCanvasFrame(), 0u);
    std::atomic_ref(Block().imageFiles.loadingCanvas).store(Active());
    // No submenu has been opened in this test so far, so the disabled item below can only come
    // from this message.
    PostMessage(Workspace(), canvas::kRefreshFileItemsMessage, 0, 0);
    Idle();
    EXPECT_NE(Attributes(102) & MIA_DISABLED, 0) << "refreshed at the end of an operation";
    // Only the pointer is cleared and nothing refreshes the bar, so its item 102 stays disabled.
    // The last expectation of this test depends on that; opening the bar's File menu in between
    // would break it.
    std::atomic_ref(Block().imageFiles.loadingCanvas).store(nullptr);

    // Button 2 on the workspace beside the canvas (and beside the palette windows) opens the
    // pop-up menu.
    const RECTL area = DesktopRect(Workspace());
    // Window coordinates grow upwards, so the search starts near the lower right corner and climbs
    // in steps of 10. With a bottom edge at 0 it tries 20, 30, 40 and so on, stopping short of the
    // top edge.
    POINTL bare{area.xRight - 20, area.yBottom + 20};
    while (WindowFromPoint(bare) != Workspace() && bare.y < area.yTop - 20) bare.y += 10;
    ASSERT_EQ(WindowFromPoint(bare), Workspace());
    Click(bare.x, bare.y, 2);
    ASSERT_TRUE(WaitFor([] { return IsWindowVisible(canvas::PopupMenuWindow()); }));
    const HWND popup = canvas::PopupMenuWindow();
    std::atomic_ref(Block().imageFiles.loadingCanvas).store(Active());
    // Sent while the pop-up is visible, so the updater's changes must show up in the pop-up's own
    // item 102.
    SendMessage(Workspace(), WM_INITMENU, kFileMenu, 0);
    Idle();
    EXPECT_NE(SendMessage(popup, MM_QUERYITEMATTR, MakeParam(102, 1), MIA_DISABLED), 0u) << "the pop-up";
    std::atomic_ref(Block().imageFiles.loadingCanvas).store(nullptr);
    SendMessage(Workspace(), WM_INITMENU, kFileMenu, 0);
    Idle();
    EXPECT_EQ(SendMessage(popup, MM_QUERYITEMATTR, MakeParam(102, 1), MIA_DISABLED), 0u);
    EXPECT_NE(Attributes(102) & MIA_DISABLED, 0) << "the bar is left alone while the pop-up shows";
    Key(VK_ESC);
}

// Paste and Empty Clipboard follow what the clipboard holds; Empty Clipboard empties it.
TEST_F(MenuStateTest, ClipboardItemsFollowTheClipboardAndEmptyClipboardEmptiesIt) {
    // The remaining fields stay zero. Only the presence of a bitmap matters to the menu, so no
    // pixel data is supplied.
    BITMAPINFOHEADER2 header{};
    header.cbFix = sizeof header;
    header.cx = 40;
    header.cy = 30;
    header.cPlanes = 1;
    header.cBitCount = 24;
    const HBITMAP bitmap = CreateBitmap(0, &header, 0, nullptr, nullptr);
    ASSERT_NE(bitmap, 0u);
    ASSERT_TRUE(OpenClipboard(0));
    ASSERT_TRUE(SetClipboardData(0, bitmap, CF_BITMAP));
    // Closed before the submenus are opened, because the clipboard can be open for only one user
    // at a time.
    ASSERT_TRUE(CloseClipboard(0));
    OpenEverySubmenu();
    EXPECT_EQ(Attributes(452) & MIA_DISABLED, 0) << "Paste";
    EXPECT_EQ(Attributes(453) & MIA_DISABLED, 0) << "Empty Clipboard";

    ChooseMenuItem(Bar(), 1020, 453);
    Idle();
    ASSERT_TRUE(OpenClipboard(0));
    EXPECT_EQ(QueryClipboardData(0, CF_BITMAP), 0u) << "emptied";
    ASSERT_TRUE(CloseClipboard(0));
    // The items are brought up to date by opening the submenus, so they are read only after
    // another round.
    OpenEverySubmenu();
    EXPECT_NE(Attributes(452) & MIA_DISABLED, 0);
    EXPECT_NE(Attributes(453) & MIA_DISABLED, 0);
}

// A submenu inside a pull-down is brought up to date when the pointer opens it.
TEST_F(MenuStateTest, ASubmenuInsideAPullDownIsUpdatedWhenThePointerOpensIt) {
    ASSERT_NE(NewCanvasFrame(), 0u);
    engine::FloatingImage& floating = *Context().currentImage->floatingImage;
    uint8_t backup[3] = {};
    shell::FloatMaskState& mask = Block().floatMask;
    const shell::FloatMaskState plain = mask;
    mask.SetMaskMode(1);
    mask.SetNoFloat(0);
    // This value has to produce the name Rotate in the undo text, once the backup pointer below is
    // set as well.
    mask.floatOperation = 2;  // a turn
    floating.backupPixels = backup;
    // Opening the pull-down alone does not update the submenu of item 484 inside it, which the
    // next line confirms by the text without an operation.
    OpenMenu(Bar(), 1020);
    EXPECT_EQ(ItemText(485), "Undo - ") << "not opened yet";
    // Measured while the pull-down is open, since the pointer has to land on the item as
    // displayed.
    const RECTL item = MenuItemRect(Bar(), 484);
    display::InputEvent move;
    move.kind = display::InputKind::PointerMove;
    // The middle of the item: edges at 100 and 180 would give 140. The vertical position is found
    // the same way.
    move.x = (item.xLeft + item.xRight) / 2;
    move.y = (item.yBottom + item.yTop) / 2;
    display::InjectInput(move);
    Idle();
    EXPECT_EQ(ItemText(485), "Undo - Rotate");
    // One Escape more than the tests that open just a pull-down, because here a submenu is open
    // inside it.
    Key(VK_ESC);
    Key(VK_ESC);
    Key(VK_ESC);
    floating.backupPixels = nullptr;
    mask = plain;
}

// A canvas's view items come back once its paints are done, without the menu being opened.
TEST_F(MenuStateTest, ViewItemsComeBackWhenTheCanvasHasPainted) {
    const HWND frame = NewCanvasFrame();
    ASSERT_NE(frame, 0u);
    // Paints from creating the canvas must be over first, or their refresh could overwrite the
    // attributes set below.
    WaitForPaints();
    // Puts the items into a wrong state, disabled and unchecked, so that the final expectations
    // can only hold if the repaint refreshes them.
    for (uint16_t id : {147, 106, 105}) {
        SendMessage(Bar(), MM_SETITEMATTR, MakeParam(id, 1),
                    MakeParam(MIA_DISABLED | MIA_CHECKED, MIA_DISABLED));
    }
    InvalidateRect(WindowFromID(frame, FID_CLIENT), nullptr, false);
    WaitForPaints();
    // Compares both bits at once: equality with MIA_CHECKED also proves that the item is no longer
    // disabled.
    EXPECT_EQ(Attributes(147), MIA_CHECKED) << "Actual Size enabled and checked at zoom 1";
    EXPECT_EQ(Attributes(105), 0) << "Zoom In";
    EXPECT_EQ(Attributes(106), MIA_CHECKED) << "1 x";
}

// Activating another canvas in float mode refreshes the drawing options, which switches every
// effect off.
TEST_F(MenuStateTest, ActivatingACanvasInFloatModeSwitchesTheEffectsOff) {
    const HWND first = NewCanvasFrame();
    ASSERT_NE(first, 0u);
    ASSERT_NE(NewCanvasFrame(), 0u);
    SetWindowPos(CanvasFrames().front(), 0, 0, 0, 0, 0, SWP_MOVE);  // the new canvas off the first one
    Idle();
    shell::FloatMaskState& mask = Block().floatMask;
    // Kept so that the mode set below can be taken back in one assignment at the end.
    const shell::FloatMaskState plain = mask;
    mask.SetMaskMode(1);
    mask.SetNoFloat(0);
    Context().effects.gamma.active = 1;
    // No menu is opened after gamma was armed, so the cleared flag awaited below must come from
    // the activation.
    ClickWindow(WindowFromID(first, FID_TITLEBAR));
    EXPECT_TRUE(WaitFor([] { return Context().effects.gamma.active == 0; }));
    mask = plain;
}

// Closing the last canvas brings the View items up to date without the menu being opened.
TEST_F(MenuStateTest, ClosingTheLastCanvasRefreshesTheViewItems) {
    const HWND frame = NewCanvasFrame();
    ASSERT_NE(frame, 0u);
    WaitForPaints();
    OpenEverySubmenu();
    // Establishes that the item was enabled before the close; otherwise finding it disabled
    // afterwards would prove nothing.
    ASSERT_EQ(Attributes(147) & MIA_DISABLED, 0);
    PostMessage(WindowFromID(frame, FID_CLIENT), WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitFor([] { return CanvasFrames().empty(); }));
    // The frame leaves the list before the posted refresh is necessarily done, so the queue is
    // emptied before the attributes are read.
    Idle();
    EXPECT_NE(Attributes(147) & MIA_DISABLED, 0) << "Actual Size";
    EXPECT_NE(Attributes(525) & MIA_DISABLED, 0) << "All Effects Off";
}

// While a load runs the File menu greys Open: neither the item nor its key brings up the dialog.
TEST_F(MenuStateTest, OpenIsGreyedWhileALoadRunsAndItsKeyGivesNothing) {
    ASSERT_NE(NewCanvasFrame(), 0u);
    std::atomic_ref(Block().imageFiles.loadingCanvas).store(Active());
    // Opening the menu runs its updater, which disables Open; the two Escapes then close it again
    // so that the key goes to the program.
    OpenMenu(Bar(), kFileMenu);
    Key(VK_ESC);
    Key(VK_ESC);
    EXPECT_NE(Attributes(102) & MIA_DISABLED, 0);
    Key(0, 'o', display::kCtrl);
    // Nothing signals that a dialog will not appear, so its absence is judged by a short wait of
    // 300 milliseconds.
    EXPECT_EQ(WaitForTopWindow(300), 0u) << "no Open dialog";
    std::atomic_ref(Block().imageFiles.loadingCanvas).store(nullptr);
    // Clearing the pointer does not itself enable the item, so the menu is opened once more before
    // the key is tried again.
    OpenMenu(Bar(), kFileMenu);
    Key(VK_ESC);
    Key(VK_ESC);
    Key(0, 'o', display::kCtrl);
    const HWND dialog = WaitForTopWindow();
    ASSERT_NE(dialog, 0u) << "the Open dialog once the load has ended";
    // The dialog must be gone before TearDown, which would otherwise take it for the box about
    // unsaved changes.
    PressButton(dialog, "~Cancel");
}

}  // namespace
}  // namespace program_test
