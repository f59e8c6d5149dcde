// The Tools Settings notebook as a user meets it: opened from the Tools menu at the current tool's
// page, pages turned by their tabs, values changed by mouse and keys, Apply, Cancel, the pages'
// Default buttons and the notebook's Defaults; a changed page changing what a tool draws; and the
// info area's readouts while a tool draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "canvas/canvas_record.h"
#include "canvas/canvas_undo_copy.h"
#include "canvas/info_area.h"
#include "canvas/operation_snapshot.h"
#include "canvas/operation_thread.h"
#include "canvas/window_routines.h"
#include "engine/mask_planes.h"
#include "engine/row_access.h"
#include "engine/undo_copy.h"
#include "platform/stddlg/font_dialog.h"
#include "platform/win/controls/button.h"
#include "platform/win/controls/list_box.h"
#include "platform/win/controls/notebook.h"
#include "platform/win/controls/spin_button.h"
#include "resources/dialog_ids.h"
#include "shell/parameter_block.h"
#include "shell/pending_commands.h"
#include "shell/running_operations.h"
#include "shell/shell_state.h"
#include "tests/platform/win/dialog_items.h"
#include "tests/platform/win/input_driver.h"
#include "tests/platform/win/screen_pixels.h"
#include "tests/program/program_harness.h"

namespace program_test {
namespace {

using shell::gOperationParameterBlock;

// These ids go to the menu helpers as they are, a menu's id paired with the id of the command
// inside it, so a change in the program's menu resource has to be repeated here.
constexpr uint16_t kToolsMenu = 1050, kToolsSettingsCommand = 201;
constexpr uint16_t kMaskingMenu = 214, kMaskSettingsCommand = 179;
constexpr uint16_t kRectangleMenu = 207, kRectangleSettingsCommand = 172;
constexpr uint16_t kNotebook = 101;
// Has to equal the number of Page values below, kCurve as 0 to kColorPicker as 13, because TurnTo
// divides the notebook's height by it to find how high a tab can be.
constexpr int32_t kPageCount = 14;
// The pages in notebook order.
enum Page {
    // The values count from 0 and double as tab positions: TurnTo multiplies a tab's height by
    // them, and TopPageIndex results are compared with them. A page inserted or moved in the
    // notebook has to be inserted or moved here too.
    kCurve,
    kText,
    kFreeDraw,
    kLine,
    kRectangle,
    kTriangle,
    kMasking,
    kParallelogram,
    kCircle,
    kEllipse,
    kFill,
    kPolygon,
    kZoom,
    kColorPicker
};

// Hands out a reference to the live settings, not a copy, so an expectation written after Apply or
// Cancel reads what the notebook has left there.
shell::ToolGroups& Tools() {
    return gOperationParameterBlock.tools.current;
}

// Commands of tool items that wait for the tools window answer here instead of with a box.
void IgnoreNotAvailable(const char*) {}

// Starts the program afresh for each test and offers the notebook as a few steps: open it, turn to
// a page, work the items by id, finish with a button. Openers return 0 when the notebook does not
// come up, which the tests assert against before they use the handle.
class ToolSettingsTest : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        // Set before Start so that it is already in place while the program comes up. The call
        // returns the reporter it replaces, which TearDown needs.
        previousReporter_ = shell::SetNotAvailableReporter(IgnoreNotAvailable);
        Start();
        ASSERT_TRUE(WaitUntilRunning());
    }
    void TearDown() override {
        // The reporter belongs to the shell and not to this object, so the old one goes back
        // before the next test sets its own.
        shell::SetNotAvailableReporter(previousReporter_);
        ProgramTest::TearDown();
    }

    static HWND Bar() { return WindowFromID(MainFrame(), FID_MENU); }

    // Tools > Tools Settings...: the notebook dialog once its first page is shown.
    static HWND OpenFromMenu() {
        ChooseMenuItem(Bar(), kToolsMenu, kToolsSettingsCommand);
        return WaitForNotebook();
    }
    // A tool's "Settings..." item in its conditional cascade of the Tools menu.
    static HWND OpenFromToolItem(uint16_t cascade, uint16_t item) {
        // The menu has to be open first, since the click goes to the place on the desktop where
        // the item is displayed.
        OpenMenu(Bar(), kToolsMenu);
        const RECTL r = MenuItemRect(Bar(), cascade);
        Click(r.xRight - 3, (r.yBottom + r.yTop) / 2);  // its arrow opens the cascade
        // Asked only after the click on the arrow, because this item lies in the cascade which
        // that click opens.
        const RECTL i = MenuItemRect(Bar(), item);
        Click((i.xLeft + i.xRight) / 2, (i.yBottom + i.yTop) / 2);
        return WaitForNotebook();
    }
    // Waits twice, for the dialog by its title and then for a visible page in it, as the frame can
    // be there before its page is. Returns 0 if either wait fails.
    static HWND WaitForNotebook() {
        const HWND dialog = WaitForTitledWindow("Tools Settings");
        if (dialog == 0 || !WaitFor([&] { return TopPageWindow(dialog) != 0; })) return 0;
        Idle();
        return dialog;
    }

    static HWND Notebook(HWND dialog) { return QueryDialogItem(dialog, kNotebook); }
    // The page given as from matters only for relative queries such as BKA_NEXT; BKA_TOP and
    // BKA_FIRST leave it at 0.
    static MPARAM PageId(HWND dialog, uint16_t which, MPARAM from = 0) {
        return SendMessage(Notebook(dialog), BKM_QUERYPAGEID, from, MakeParam(which, 0));
    }
    // The page on top, counted from 0 in notebook order.
    static int32_t TopPageIndex(HWND dialog) {
        // Page ids are the notebook's own handles and say nothing about order, so the position is
        // found by walking from the first page until the id matches. With the third page on top
        // the loop passes two ids and returns 2, which is kFreeDraw.
        const MPARAM top = PageId(dialog, BKA_TOP);
        int32_t index = 0;
        for (MPARAM id = PageId(dialog, BKA_FIRST); id != 0; id = PageId(dialog, BKA_NEXT, id), ++index) {
            if (id == top) return index;
        }
        // Reached when the walk ends without a match, also for a notebook with no pages. No Page
        // has the value -1, so a comparison with one fails.
        return -1;
    }
    // A page window that exists but is still hidden counts as not there, which lets callers wait
    // on this until the page can take clicks and keys.
    static HWND TopPageWindow(HWND dialog) {
        const HWND window = static_cast<HWND>(
            SendMessage(Notebook(dialog), BKM_QUERYPAGEWINDOWHWND, PageId(dialog, BKA_TOP), 0));
        return window != 0 && IsWindowVisible(window) ? window : 0;
    }
    // Clicks the page's major tab. The tabs run down the right-hand side from the top, each as high
    // as the tallest tab text plus 7, made lower when fourteen would not fit.
    static HWND TurnTo(HWND dialog, Page page) {
        const HWND notebook = Notebook(dialog);
        // The fourteen strings 28 to 41 are measured in the notebook window itself, so that the
        // height follows the font in use there and the clicks still land when the font changes.
        int32_t tallest = 0;
        for (uint32_t s = 28; s <= 41; ++s) {
            int32_t height = 0, width = 0;
            canvas::MeasureStringResource(notebook, s, &height, &width);
            tallest = std::max(tallest, height);
        }
        const RECTL book = DesktopRect(notebook);
        // With a tallest text of 16 the wish is 23 a tab, 322 for fourteen. In a notebook 260 high
        // only (260 - 3) / 14 = 18 is available, and the smaller number wins.
        const int32_t tab = std::min(tallest + 7, (book.yTop - book.yBottom - 3) / kPageCount);
        // Desktop y grows upwards, so lower tabs are subtracted from the top edge, and the last
        // half tab puts the click in the tab's middle. For kLine, value 3, and tabs of 23 the
        // click is 3 + 69 + 11 = 83 below the top.
        Click(book.xRight - 4, book.yTop - 3 - tab * page - tab / 2);
        // Both conditions are needed: the page on top can change before its window is visible. A
        // failed wait is recorded but does not stop the test, and the caller then gets whatever
        // page is on top, or 0.
        EXPECT_TRUE(WaitFor([&] { return TopPageIndex(dialog) == page && TopPageWindow(dialog) != 0; }))
            << "page " << page;
        Idle();
        return TopPageWindow(dialog);
    }

    // Compares with 1 exactly, so the indeterminate state of a three-state button, 2, does not
    // count as checked.
    static bool Checked(HWND page, uint16_t id) {
        return SendMessage(QueryDialogItem(page, id), BM_QUERYCHECK, 0, 0) == 1;
    }
    static void ClickItem(HWND page, uint16_t id) { ClickWindow(QueryDialogItem(page, id)); }
    static int32_t SpinValue(HWND page, uint16_t id) {
        int32_t value = 0;
        // A text length of 0 asks the spin button for a number instead of a string, and
        // SPBQ_DONOTUPDATE keeps the query from altering the field that is being examined.
        SendMessage(QueryDialogItem(page, id), SPBM_QUERYVALUE, reinterpret_cast<MPARAM>(&value),
                    MakeParam(0, SPBQ_DONOTUPDATE));
        return value;
    }
    static std::string ItemText(HWND page, uint16_t id) {
        char text[300] = {};
        QueryDialogItemText(page, id, sizeof text, text);
        return text;
    }
    // Accepts a dialog that is destroyed or merely hidden. It returns nothing because ASSERT_TRUE
    // can only be used in a void function.
    static void Finish(HWND dialog, const char* button) {
        PressButton(dialog, button);
        ASSERT_TRUE(WaitFor([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }));
        Idle();
    }

  private:
    shell::NotAvailableReporter previousReporter_ = nullptr;
};

// Free draw and line are changed on their pages and then read from the settings. The polygon,
// fill, rectangle and zoom pages are never turned to, and their values must still be the starting
// ones after Apply.
TEST_F(ToolSettingsTest, OpensAtTheCurrentToolsPageAndApplyReadsOnlyThePagesShown) {
    gOperationParameterBlock.currentTool = shell::kToolFreeDraw;
    HWND dialog = OpenFromMenu();
    ASSERT_NE(dialog, 0u);
    EXPECT_EQ(TopPageIndex(dialog), kFreeDraw);
    HWND page = TopPageWindow(dialog);
    EXPECT_TRUE(Checked(page, dlg::FreeDrawPage::kUnconnected));
    ClickItem(page, dlg::FreeDrawPage::kConnected);
    // Choosing one button must release the other, which shows that the two act as one radio group.
    EXPECT_FALSE(Checked(page, dlg::FreeDrawPage::kUnconnected));
    // The Line page by its tab, its T-Square box by the keyboard.
    page = TurnTo(dialog, kLine);
    EXPECT_TRUE(Checked(page, dlg::LinePage::kEndPoints));
    EXPECT_TRUE(Checked(page, dlg::LinePage::kUnlinked));
    ClickItem(page, dlg::LinePage::kChained);
    FocusDialogItem(page, dlg::LinePage::kTSquare);
    Idle();
    Key(VK_SPACE);
    EXPECT_TRUE(Checked(page, dlg::LinePage::kTSquare));
    Finish(dialog, "~Apply");
    // The numbers are the stored form of the choices: 1 for connected strokes, 2 for chained
    // lines, 1 for T-Square on. The drawing method stays at 2, the end points the page showed as
    // checked when it opened.
    EXPECT_EQ(Tools().freeDraw.strokeMode, 1);
    EXPECT_EQ(Tools().line.linking, 2);
    EXPECT_EQ(Tools().line.tSquare, 1);
    EXPECT_EQ(Tools().line.drawingMethod, 2);
    // Pages never shown keep their settings.
    EXPECT_EQ(Tools().polygon.sides, 5);
    EXPECT_EQ(Tools().fill.colorModel, shell::kFillModelRgb);
    EXPECT_EQ(Tools().rectangle.settings.filled, 1);
    EXPECT_EQ(gOperationParameterBlock.zoomIncrement, 1);

    // Tools without a page open at the first page.
    for (const int32_t tool : {shell::kToolFullCanvas, shell::kToolCloneSource}) {
        // Each of these tools is made current in turn, and the notebook is cancelled every time so
        // that the second round starts with the same settings.
        gOperationParameterBlock.currentTool = tool;
        dialog = OpenFromMenu();
        ASSERT_NE(dialog, 0u);
        EXPECT_EQ(TopPageIndex(dialog), kCurve) << tool;
        Finish(dialog, "~Cancel");
    }
}

// The notebook is opened three times on the same page, each round building on the settings the
// last one left: 5 sides after the cancelled edit, 17 after the applied one, 5 again after the
// page's Default.
TEST_F(ToolSettingsTest, CancelKeepsTheOldValuesButAPagesOwnDefaultStaysInForce) {
    gOperationParameterBlock.currentTool = shell::kToolPolygon;
    HWND dialog = OpenFromMenu();
    ASSERT_NE(dialog, 0u);
    HWND page = TopPageWindow(dialog);
    EXPECT_EQ(SpinValue(page, dlg::PolygonPage::kSides), 5);
    TypeInto(page, dlg::PolygonPage::kSides, "9");
    ClickItem(page, dlg::PolygonPage::kFilled);
    Key(VK_ESC);  // on the page, Escape is the notebook's Cancel
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(dialog); }));
    EXPECT_EQ(Tools().polygon.sides, 5);
    EXPECT_EQ(Tools().polygon.filled, 1);

    // Typed past the limit, the sides become the most a polygon has.
    dialog = OpenFromMenu();
    ASSERT_NE(dialog, 0u);
    page = TopPageWindow(dialog);
    ClickItem(page, dlg::PolygonPage::kCenter);
    TypeInto(page, dlg::PolygonPage::kSides, "40");
    Key(VK_ENTER);  // and Enter its Apply
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(dialog); }));
    EXPECT_EQ(Tools().polygon.sides, 17);
    EXPECT_EQ(Tools().polygon.drawingMethod, 1);

    dialog = OpenFromMenu();
    ASSERT_NE(dialog, 0u);
    page = TopPageWindow(dialog);
    // The value is read from a freshly opened page, so this also shows that the limited 17 and not
    // the typed 40 was stored.
    EXPECT_EQ(SpinValue(page, dlg::PolygonPage::kSides), 17);
    EXPECT_TRUE(Checked(page, dlg::PolygonPage::kCenter));
    // The page's Default writes to the settings at once, not only to the controls. That is why the
    // Cancel below leaves 5 sides and method 2 instead of going back to the applied 17 and method
    // 1.
    ClickItem(page, dlg::PolygonPage::kDefault);
    EXPECT_EQ(SpinValue(page, dlg::PolygonPage::kSides), 5);
    EXPECT_TRUE(Checked(page, dlg::PolygonPage::kEndPoints));
    Finish(dialog, "~Cancel");
    EXPECT_EQ(Tools().polygon.sides, 5);
    EXPECT_EQ(Tools().polygon.drawingMethod, 2);
}

TEST_F(ToolSettingsTest, DefaultsResetsEveryToolAndTheMaskColourAndShowsTheLoadedPagesAgain) {
    // Deliberately not the masking tool, so that opening at the Masking page can only come from
    // the menu item chosen.
    gOperationParameterBlock.currentTool = shell::kToolLine;
    HWND dialog = OpenFromToolItem(kMaskingMenu, kMaskSettingsCommand);
    ASSERT_NE(dialog, 0u);
    EXPECT_EQ(TopPageIndex(dialog), kMasking) << "the Masking page whatever the current tool";
    HWND page = TopPageWindow(dialog);
    EXPECT_TRUE(Checked(page, dlg::MaskingPage::kMagenta));
    ClickItem(page, dlg::MaskingPage::kCyan);
    EXPECT_FALSE(Checked(page, dlg::MaskingPage::kMagenta)) << "one radio group";
    page = TurnTo(dialog, kZoom);
    TypeInto(page, dlg::ZoomPage::kIncrement, "4");
    Finish(dialog, "~Apply");
    // The mask colour is kept in the engine's context, away from the tool settings, and has to be
    // followed separately: cyan is stored as 3 and magenta, the default, as 4.
    EXPECT_EQ(gOperationParameterBlock.engineContext->effects.maskTint, 3);
    EXPECT_EQ(gOperationParameterBlock.zoomIncrement, 4);

    // Put straight into the settings, with no field left at zero, so that the zeros expected at
    // the end show that Defaults reached these settings as well.
    gOperationParameterBlock.tools.current.floatEdge = shell::FloatEdgeSettings{1, 2, 30, 40, 5};
    dialog = OpenFromMenu();
    ASSERT_NE(dialog, 0u);
    page = TurnTo(dialog, kMasking);
    EXPECT_TRUE(Checked(page, dlg::MaskingPage::kCyan));
    // Both page handles are kept. When Defaults is pressed the Zoom page is on top and the Masking
    // page is loaded but covered, and the checks below expect the two of them to be refreshed.
    const HWND zoom = TurnTo(dialog, kZoom);
    EXPECT_EQ(SpinValue(zoom, dlg::ZoomPage::kIncrement), 4);
    PressButton(dialog, "~Defaults");
    Idle();
    EXPECT_TRUE(IsWindowVisible(dialog)) << "the notebook stays open";
    EXPECT_EQ(SpinValue(zoom, dlg::ZoomPage::kIncrement), 1);
    EXPECT_TRUE(Checked(page, dlg::MaskingPage::kMagenta));
    EXPECT_FALSE(Checked(page, dlg::MaskingPage::kCyan));
    // Cancel does not take Defaults back: the settings must hold the reset values although Apply
    // was never pressed.
    Finish(dialog, "~Cancel");
    EXPECT_EQ(gOperationParameterBlock.engineContext->effects.maskTint, 4);
    EXPECT_EQ(gOperationParameterBlock.zoomIncrement, 1);
    const shell::FloatEdgeSettings& edge = Tools().floatEdge;
    EXPECT_EQ(edge.edgeSoftness, 0);
    EXPECT_EQ(edge.marqueeRight, 0);
    EXPECT_EQ(edge.marqueeTop, 0);
}

// Values are entered on three pages in one visit and a single Apply has to store them all. A
// second visit then checks that the pages are filled from what was stored.
TEST_F(ToolSettingsTest, FillColorPickerAndTextPagesShowAndTakeTheirValues) {
    gOperationParameterBlock.currentTool = shell::kToolFill;
    HWND dialog = OpenFromMenu();
    ASSERT_NE(dialog, 0u);
    HWND page = TopPageWindow(dialog);
    EXPECT_EQ(ItemText(page, dlg::FillPage::kFirstLabel), "Red");
    ClickItem(page, dlg::FillPage::kHls);
    // The labels follow the model at once.
    EXPECT_EQ(ItemText(page, dlg::FillPage::kFirstLabel), "Hue");
    EXPECT_EQ(ItemText(page, dlg::FillPage::kSecondLabel), "Lightness");
    EXPECT_EQ(ItemText(page, dlg::FillPage::kThirdLabel), "Saturation");
    TypeInto(page, dlg::FillPage::kSecondTolerance, "35");
    // The third tolerance is set with the arrow keys where the second is typed, covering both ways
    // into a spin button. Two presses take it from 0 to 2.
    FocusDialogItem(page, dlg::FillPage::kThirdTolerance);
    Idle();
    Key(VK_UP);
    Key(VK_UP);

    page = TurnTo(dialog, kColorPicker);
    EXPECT_EQ(SendMessage(QueryDialogItem(page, dlg::ColorPickerPage::kRange), LM_QUERYITEMCOUNT, 0, 0), 10u);
    EXPECT_EQ(ItemText(page, dlg::ColorPickerPage::kRange), "Single Pixel");
    FocusDialogItem(page, dlg::ColorPickerPage::kRange);
    Idle();
    // The selection starts at the first of ten entries, so nine steps down reach the last.
    for (int i = 0; i < 9; ++i) Key(VK_DOWN);
    EXPECT_EQ(ItemText(page, dlg::ColorPickerPage::kRange), "10 X 10 Grid");

    page = TurnTo(dialog, kText);
    EXPECT_EQ(QueryFocus(), QueryDialogItem(page, dlg::TextPage::kText)) << "the text field takes the focus";
    EXPECT_EQ(ItemText(page, dlg::TextPage::kPointSize), "36");
    // Compared with the settings and not with a fixed name, because which font was found at
    // start-up depends on the fonts installed.
    EXPECT_EQ(ItemText(page, dlg::TextPage::kFaceName),
              std::string(gOperationParameterBlock.tools.text.font.faceName));
    EXPECT_FALSE(ItemText(page, dlg::TextPage::kFaceName).empty()) << "the first outline font at start-up";
    EXPECT_TRUE(Checked(page, dlg::TextPage::kLeftRight));
    // The characters are sent with no virtual key, and without a click first, since the text field
    // already has the focus when the page comes up.
    for (const char c : std::string("Tintora")) Key(0, static_cast<uint8_t>(c));
    ClickItem(page, dlg::TextPage::kBottomTop);
    Finish(dialog, "~Apply");

    EXPECT_EQ(Tools().fill.colorModel, shell::kFillModelHls);
    // One tolerance for each way of setting it: the first untouched at 0, the second typed as 35,
    // the third stepped up to 2.
    EXPECT_EQ(Tools().fill.tolerances[0], 0);
    EXPECT_EQ(Tools().fill.tolerances[1], 35);
    EXPECT_EQ(Tools().fill.tolerances[2], 2);
    // The stored size is the side of the square, one more than the list index: entry 9 gives 10.
    // The entry's text is stored beside it and must agree.
    EXPECT_EQ(Tools().colorPicker.sampleSize, 10);
    EXPECT_STREQ(Tools().colorPicker.sampleSizeText, "10 X 10 Grid");
    EXPECT_STREQ(gOperationParameterBlock.tools.text.text, "Tintora");
    EXPECT_EQ(gOperationParameterBlock.tools.text.direction, 4);

    // Shown again: the model's labels and the chosen sample size.
    dialog = OpenFromMenu();
    ASSERT_NE(dialog, 0u);
    page = TopPageWindow(dialog);
    EXPECT_TRUE(Checked(page, dlg::FillPage::kHls));
    EXPECT_EQ(ItemText(page, dlg::FillPage::kFirstLabel), "Hue");
    EXPECT_EQ(SpinValue(page, dlg::FillPage::kThirdTolerance), 2);
    page = TurnTo(dialog, kColorPicker);
    EXPECT_EQ(SendMessage(QueryDialogItem(page, dlg::ColorPickerPage::kRange), LM_QUERYSELECTION, 0, 0), 9u);
    EXPECT_EQ(ItemText(page, dlg::ColorPickerPage::kRange), "10 X 10 Grid");
    Finish(dialog, "~Cancel");
}

// Asks for help in two ways, by the button with the Zoom page on top and by F1 from a field on the
// Fill page. The panel must change from 20150 to 20100, so it follows the page and not the current
// tool, which stays Zoom.
TEST_F(ToolSettingsTest, HelpShowsThePanelOfThePageOnTop) {
    const HWND help = HelpInstance();
    ASSERT_NE(help, 0u);
    gOperationParameterBlock.currentTool = shell::kToolZoom;
    const HWND dialog = OpenFromMenu();
    ASSERT_NE(dialog, 0u);
    PressButton(dialog, "~Help");
    EXPECT_TRUE(WaitFor([&] { return QueryHelpViewerPanel(help) == 20150; }));
    const HWND page = TurnTo(dialog, kFill);
    FocusDialogItem(page, dlg::FillPage::kSecondTolerance);
    Idle();
    Key(VK_F1);
    EXPECT_TRUE(WaitFor([&] { return QueryHelpViewerPanel(help) == 20100; }));
    // The help window, over the notebook, is put away first.
    ASSERT_TRUE(WaitFor([&] { return QueryActiveWindow() == QueryHelpViewer(help); }));
    // Escape goes to the active window, hence the wait just above: sent while the notebook was
    // still active, it would cancel the notebook instead of closing the help.
    Key(VK_ESC);
    ASSERT_FALSE(IsWindowVisible(QueryHelpViewer(help)));
    Finish(dialog, "~Cancel");
}

// "Select a font..." opens the font dialog: cancelled, font and size stay; chosen at 12 points,
// the page shows the new face and size.
TEST_F(ToolSettingsTest, TheTextPagesFontButtonChoosesAFont) {
    gOperationParameterBlock.currentTool = shell::kToolText;
    const HWND dialog = OpenFromMenu();
    ASSERT_NE(dialog, 0u);
    const HWND page = TopPageWindow(dialog);
    const std::string face = ItemText(page, dlg::TextPage::kFaceName);
    // A precondition of the test: if the page already showed Courier, neither keeping the old face
    // nor changing to the new one could be told apart.
    ASSERT_NE(face, "Courier");
    struct Answer {
        const char* button;
        const char* face;
        const char* size;
    };
    // Both rounds make the same choices in the font dialog and differ only in the button. Cancel
    // has to come first, as its round expects the starting face and 36 points.
    for (const Answer& answer : {Answer{"~Cancel", face.c_str(), "36"}, Answer{"~OK", "Courier", "12"}}) {
        SCOPED_TRACE(answer.button);
        ClickItem(page, dlg::TextPage::kSelectFont);
        const HWND fonts = WaitForTitledWindow("Font");
        ASSERT_NE(fonts, 0u);
        ASSERT_TRUE(wintest::ChooseListItem(fonts, DID_FONT_NAME_LB, "Courier"));
        TypeInto(fonts, DID_FONT_SIZE_CB, "12");
        PressButton(fonts, answer.button);
        ASSERT_TRUE(WaitFor([&] { return !IsWindow(fonts); }));
        Idle();
        EXPECT_EQ(ItemText(page, dlg::TextPage::kFaceName), answer.face);
        EXPECT_EQ(ItemText(page, dlg::TextPage::kPointSize), answer.size);
        // Read while the notebook is still open, so an accepted font must be in the settings
        // without the notebook's Apply.
        EXPECT_STREQ(gOperationParameterBlock.tools.text.font.faceName, answer.face);
        EXPECT_EQ(gOperationParameterBlock.tools.text.pointHeight, std::stoi(answer.size));
    }
    Finish(dialog, "~Cancel");
}

// A canvas in mask mode, where the tools paint the mask and tint the pixels it covers, and
// rectangles drawn on it with the mouse.
class ToolSettingsDrawingTest : public ToolSettingsTest {
  protected:
    void SetUp() override {
        ToolSettingsTest::SetUp();
        frame_ = NewCanvasFrame();
        ASSERT_NE(frame_, 0u);
        // Clear of the menus and the dialog.
        SetWindowPos(frame_, HWND_TOP, 600, 10, 300, 250, SWP_MOVE | SWP_SIZE);
        client_ = WindowFromID(frame_, FID_CLIENT);
        canvas_ = canvas::GetCanvasOfWindow(client_);
        ASSERT_NE(canvas_, nullptr);
        // Drawing on the new canvas has to be finished before the engine's state is changed below.
        WaitForCanvas();
        // Mask mode as the Masking tool leaves it.
        gOperationParameterBlock.floatMask.SetMaskMode(1);
        // The mask and undo buffers have to exist before a tool draws in mask mode, and they are
        // allocated through the engine context of this canvas.
        canvas::RunOnCanvasImage(gOperationParameterBlock, canvas_,
                                 [](engine::EngineContext* context) -> int {
                                     context->maskEditMode = 1;
                                     return engine::AllocateMaskAndUndoBuffers(context);
                                 });
        canvas_->maskOverlayShown = 1;
    }

    void WaitForCanvas() const { ASSERT_TRUE(WaitForDrawing(canvas_)); }
    // The image's pixels, blue, green, red, row 0 first.
    std::vector<uint8_t> Image() const {
        // The widening to size_t comes before the multiplications, so the byte count is not worked
        // out in 32-bit integers.
        std::vector<uint8_t> bytes(static_cast<size_t>(canvas_->width) * canvas_->height * 3);
        canvas::RunOnCanvasImage(gOperationParameterBlock, canvas_, [&](engine::EngineContext* context) {
            // Rows are packed without padding: on a canvas 100 wide, row 2 starts at byte 600.
            for (int32_t y = 0; y < canvas_->height; ++y)
                engine::ReadImagePixels(context, 0, y, canvas_->width,
                                        bytes.data() + static_cast<size_t>(y) * canvas_->width * 3);
            return 0;
        });
        return bytes;
    }
    // The image put back and the mask cleared.
    void Clear(const std::vector<uint8_t>& image) const {
        // Expects a picture of exactly the canvas's size, such as Image returns. The mask is
        // cleared together with the pixels, as otherwise the area drawn before would still be
        // masked when the next drawing starts.
        canvas::RunOnCanvasImage(gOperationParameterBlock, canvas_, [&](engine::EngineContext* context) {
            engine::ClearMaskPlane(context);
            for (int32_t y = 0; y < canvas_->height; ++y)
                engine::WritePixels(context, 0, y, canvas_->width,
                                    image.data() + static_cast<size_t>(y) * canvas_->width * 3);
            return 0;
        });
    }
    // A pixel as red, green, blue.
    std::array<uint8_t, 3> At(const std::vector<uint8_t>& image, int32_t x, int32_t y) const {
        // The coordinates must lie inside the canvas, as nothing is checked. On a canvas 200 wide,
        // pixel (40, 30) starts at (30 * 200 + 40) * 3 = 18120, with blue there and red at 18122,
        // which is why the order is turned round.
        const size_t at = (static_cast<size_t>(y) * canvas_->width + x) * 3;
        return {image[at + 2], image[at + 1], image[at]};
    }
    // Compares with the blank picture instead of a colour, so it answers whether a pixel was
    // touched at all, whatever the tint.
    bool Painted(const std::vector<uint8_t>& image, const std::vector<uint8_t>& blank, int32_t x,
                 int32_t y) const {
        return At(image, x, y) != At(blank, x, y);
    }
    POINTL DesktopPoint(int32_t x, int32_t y) const { return ImagePointOnDesktop(*canvas_, x, y); }
    // The canvas made active by its title bar, as a click on the image would only activate it.
    void Activate() const {
        WaitForCanvas();
        ClickWindow(WindowFromID(frame_, FID_TITLEBAR));
        ASSERT_TRUE(WaitFor([&] { return shell::GetActiveCanvas() == canvas_; }));
        WaitForCanvas();
    }
    void MoveTo(int32_t x, int32_t y) const {
        const POINTL p = DesktopPoint(x, y);
        ASSERT_TRUE(wintest::MovePointer(p.x, p.y));
        Idle();
    }
    // The pointer is moved to the spot before the button goes down, and the button is released at
    // the same spot, so the canvas sees a click and not a drag.
    void ClickAt(int32_t x, int32_t y) const {
        const POINTL p = DesktopPoint(x, y);
        ASSERT_TRUE(wintest::MovePointer(p.x, p.y));
        ASSERT_TRUE(wintest::PressButton(p.x, p.y));
        ASSERT_TRUE(wintest::ReleaseButton(p.x, p.y));
        Idle();
    }

    HWND frame_ = 0, client_ = 0;
    canvas::CanvasRecord* canvas_ = nullptr;
};

// Each case sets the two pages through the notebook, draws with two clicks and checks single
// pixels. It then lets the drawing operation repeat the rectangle and compares the whole picture.
TEST_F(ToolSettingsDrawingTest, TheRectangleAndMaskingPagesChangeWhatTheRectangleToolDraws) {
    gOperationParameterBlock.currentTool = shell::kToolRectangle;
    const std::vector<uint8_t> blank = Image();
    // The expected colours assume a white canvas: a halved channel is 255 / 2 = 127, so green on
    // white gives 127, 255, 127.
    ASSERT_EQ(At(blank, 40, 30), (std::array<uint8_t, 3>{255, 255, 255}));
    struct Case {
        const char* name;
        bool center, filled;
        POINTL first;  // the second click is at (70, 50) for a rectangle from (10, 10) to (70, 50)
        uint16_t tint;
        std::array<uint8_t, 3> painted;  // white tinted: the tint's channels kept, the others halved
    };
    const Case cases[] = {
        {"outline from its corners in green",
         false,
         false,
         {10, 10},
         dlg::MaskingPage::kGreen,
         {127, 255, 127}},
        {"filled about its centre in red", true, true, {40, 30}, dlg::MaskingPage::kRed, {255, 127, 127}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HWND dialog = OpenFromToolItem(kRectangleMenu, kRectangleSettingsCommand);
        ASSERT_NE(dialog, 0u);
        HWND page = TopPageWindow(dialog);
        ASSERT_EQ(TopPageIndex(dialog), kRectangle);
        ClickItem(page, c.center ? dlg::RectanglePage::kCenter : dlg::RectanglePage::kEndPoints);
        // Filled is a check box that a click reverses, and its state carries over from the case
        // before, so it is clicked only when it differs. Filled by default, it is switched off for
        // the outline and on again for the second case.
        if (Checked(page, dlg::RectanglePage::kFilled) != c.filled)
            ClickItem(page, dlg::RectanglePage::kFilled);
        page = TurnTo(dialog, kMasking);
        ClickItem(page, c.tint);
        Finish(dialog, "~Apply");
        Activate();

        // Both cases end with the same rectangle. From the centre (40, 30) to (70, 50) is 30
        // across and 20 up, so the opposite corner is (10, 10), the point the first case clicks
        // directly.
        ClickAt(c.first.x, c.first.y);
        ClickAt(70, 50);
        WaitForCanvas();
        const std::vector<uint8_t> drawn = Image();
        EXPECT_EQ(At(drawn, 10, 30), c.painted) << "the left edge";
        EXPECT_EQ(At(drawn, 70, 30), c.painted) << "the right edge";
        EXPECT_EQ(Painted(drawn, blank, 40, 30), c.filled) << "the inside";
        EXPECT_FALSE(Painted(drawn, blank, 40, 70)) << "above the top";

        // The same rectangle by the drawing operation itself.
        Clear(blank);
        // The call only starts the operation, 0 meaning that it did, so the picture is read after
        // the wait. Clear has emptied picture and mask before it, which means that everything
        // compared was drawn by this operation.
        ASSERT_EQ(canvas::StartCanvasOperation(canvas_, canvas::kOperationDraw), 0);
        WaitForCanvas();
        EXPECT_EQ(Image(), drawn);
        Clear(blank);
    }
}

// The pixels of an info pane inside its bevel.
std::vector<uint8_t> PanePixels(HWND pane) {
    // Reads pixels from the screen, so the pane must not be covered by another window. The right
    // and top edges give up one pixel more than the left and bottom.
    const RECTL r = ProgramTest::DesktopRect(pane);
    return wintest::ScreenBytes(RECTL{r.xLeft + 2, r.yBottom + 2, r.xRight - 3, r.yTop - 3});
}

// Whether the pane shows just that text, as the info area draws it at (dx, 2) on the blank pane:
// the text is drawn so over the pane and the two pictures compared.
bool PaneShows(HWND pane, const std::string& text, int32_t dx) {
    // Has to be saved first, because the fill and the text below replace what the program drew in
    // the pane.
    const std::vector<uint8_t> shown = PanePixels(pane);
    RECTL inside{};
    QueryWindowRect(pane, &inside);
    inside = RECTL{inside.xLeft + 1, inside.yBottom + 1, inside.xRight - 1, inside.yTop - 1};
    const HPS ps = GetPS(pane);
    FillRect(ps, &inside, CLR_PALEGRAY);
    ReleasePS(ps);
    canvas::DrawTextInWindow(pane, text.c_str(), SYSCLR_OUTPUTTEXT, CLR_PALEGRAY, dx, 2, DT_LEFT | DT_BOTTOM,
                             BM_OVERPAINT, -1);
    // The pane is left with the text drawn here, not the program's. Checks in a row therefore need
    // different texts: if the program did not redraw the pane, the old picture would fail the next
    // comparison.
    return PanePixels(pane) == shown;
}

TEST_F(ToolSettingsDrawingTest, TheInfoAreaShowsThePointerAndWhatTheTriangleExpectsNextWhileItIsDrawn) {
    // The hints and readouts can be checked only while the info area is shown.
    ASSERT_EQ(shell::gWindowLayout.infoAreaHelpStatus, 1);
    gOperationParameterBlock.currentTool = shell::kToolTriangle;
    Activate();
    const canvas::InfoAreaWindows info = canvas::InfoArea();
    constexpr int32_t kHintDx = 4, kReadoutDx = 3;
    struct Step {
        const char* name;
        POINTL click;  // the click before the move, none at (-1, -1)
        POINTL move;
        const char* hint;
        const char* readout;
    };
    const Step steps[] = {
        {"over the canvas",
         {-1, -1},
         {20, 20},
         "Triangle. Click Button 1 to begin drawing.",
         "Pixels: 20,20     "},
        {"its first corner set",
         {20, 20},
         {60, 25},
         "Click Button 1 to set base, click Button 2 to cancel.",
         "Pixels: 60,25     "},
        {"its base set",
         {60, 25},
         {40, 60},
         "Click Button 1 to draw, click button 2 to cancel.",
         "Pixels: 40,60     "},
        {"drawn", {40, 60}, {45, 40}, "Triangle. Click Button 1 to begin drawing.", "Pixels: 45,40     "},
    };
    // A step clicks where the step before left the pointer and then moves on: after the move to
    // (20, 20) comes the click there that sets the first corner, then the move to (60, 25). The
    // last step expects the opening hint again, as the tool is ready for another triangle.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.click.x >= 0) ClickAt(step.click.x, step.click.y);
        MoveTo(step.move.x, step.move.y);
        EXPECT_TRUE(PaneShows(info.hint, step.hint, kHintDx));
        EXPECT_TRUE(PaneShows(info.readout, step.readout, kReadoutDx));
    }
    // The finished triangle must have given the mouse back; no window may still hold the capture.
    EXPECT_EQ(QueryCapture(), 0u);
    WaitForCanvas();
}

// The sampled point is next to a black and white edge, so the square's size shows in the average.
// One pixel at column 20 is pure white, while a 3 by 3 square there has six white pixels of nine:
// 6 * 255 / 9 = 170.
TEST_F(ToolSettingsDrawingTest, TheColorPickersReadoutAveragesTheSquareItsPageSets) {
    // Black to the left of column 20, white from it on.
    std::vector<uint8_t> image = Image();
    for (int32_t y = 0; y < canvas_->height; ++y)
        for (int32_t x = 0; x < 20; ++x)
            std::fill_n(image.begin() + (static_cast<size_t>(y) * canvas_->width + x) * 3, 3, 0);
    // Used here to lay the prepared picture on the canvas, not to restore an old one.
    Clear(image);
    gOperationParameterBlock.currentTool = shell::kToolColorPicker;
    Activate();
    const HWND readout = canvas::InfoArea().readout;
    constexpr int32_t kReadoutDx = 3;
    // Going to column 25 first makes the step to column 20 a real movement wherever the pointer
    // was before, so the readout is written for that point.
    MoveTo(25, 30);
    MoveTo(20, 30);
    EXPECT_TRUE(PaneShows(readout, "r=255,g=255,b=255         ", kReadoutDx)) << "the one pixel";

    const HWND dialog = OpenFromMenu();
    ASSERT_NE(dialog, 0u);
    const HWND page = TopPageWindow(dialog);
    FocusDialogItem(page, dlg::ColorPickerPage::kRange);
    Idle();
    // Two steps down from the first entry, the single pixel, reach the third, the 3 by 3 square.
    Key(VK_DOWN);
    Key(VK_DOWN);
    EXPECT_EQ(ItemText(page, dlg::ColorPickerPage::kRange), "3 X 3 Grid");
    Finish(dialog, "~Apply");
    Activate();
    MoveTo(25, 30);
    MoveTo(20, 30);
    // Columns 19 to 21: one black and two white.
    EXPECT_TRUE(PaneShows(readout, "r=170,g=170,b=170         ", kReadoutDx)) << "the 3 x 3 square";
}

}  // namespace
}  // namespace program_test
