// The controls as the dialog manager makes them from templates: style words and control data,
// and a page dialog loaded into a notebook.
#include "platform/win/win.h"
#include "tests/platform/win/controls_b/controls_fixture.h"

namespace controlstest {
namespace {

// Leaves every message to the default processing, so what the tests see comes from the templates
// and the controls.
MRESULT PlainDialogProc(HWND dialog, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    return DefaultDialogProc(dialog, msg, mp1, mp2);
}

class TemplateTest : public ControlsTest {
  protected:
    void SetUp() override {
        ControlsTest::SetUp();
        // Loaded on the UI thread, so that thread and not the test's own serves the dialog's
        // messages.
        ui.Run([&] {
            dialog = LoadDialog(HWND_DESKTOP, owner, PlainDialogProc, 0, 500, nullptr);
            // A dialog that is only loaded stays hidden until it is shown.
            ShowWindow(dialog, true);
        });
        ASSERT_NE(dialog, 0u);
        Settle();
    }
    void TearDown() override {
        // Destroyed through the UI thread, so this has to come before the base class tears its
        // part down.
        ui.Run([&] { DestroyWindow(dialog); });
        ControlsTest::TearDown();
    }
    HWND Item(uint16_t id) const { return QueryDialogItem(dialog, id); }
    HWND dialog = 0;
};

TEST_F(TemplateTest, StyleWordsAndControlDataReachTheControls) {
    EXPECT_EQ(QueryWindowStyle(Item(503)) & (SPBS_MASTER | SPBS_NUMERICONLY | SPBS_SERVANT),
              SPBS_MASTER | SPBS_NUMERICONLY);
    char text[16] = {};
    QueryWindowText(Item(503), sizeof text, text);
    // The test sets no value, so the text can only come from the control data.
    EXPECT_STREQ(text, "-50") << "min=-50";
    EXPECT_EQ(Send(Item(503), WM_QUERYDLGCODE), DLGC_ENTRYFIELD);
    EXPECT_EQ(Send(Item(505), WM_QUERYDLGCODE), 0u) << "arrows only take no typing";
    // The range is packed into one answer with the first position in the low word and the last in
    // the high word.
    EXPECT_EQ(Send(Item(504), SBM_QUERYRANGE), MakeParam(0, 255));
    EXPECT_EQ(QueryWindowStyle(Item(502)) & SLS_BOTTOM, SLS_BOTTOM);
    EXPECT_EQ(Send(Item(502), SLM_QUERYSLIDERINFO, MakeParam(SMA_SHAFTPOSITION, 0)),
              PointParam(kSliderShaftIndent, kSliderShaftBottom));
    // Six positions are numbered 0 to 5, so the arm asked to go to 9 stops at 5.
    Send(Item(502), SLM_SETSLIDERINFO, MakeParam(SMA_SLIDERARMPOSITION, SMA_INCREMENTVALUE), 9);
    EXPECT_EQ(Send(Item(502), SLM_QUERYSLIDERINFO, MakeParam(SMA_SLIDERARMPOSITION, SMA_INCREMENTVALUE)), 5u)
        << "positions=6";
}

TEST_F(TemplateTest, APageDialogLoadedIntoTheNotebookShowsInItsPageArea) {
    HWND book = Item(501);
    HWND page = 0;
    ui.Run([&] {
        // The insert answers with the new page's id, which the call that attaches the dialog
        // needs.
        uint32_t id = static_cast<uint32_t>(
            SendMessage(book, BKM_INSERTPAGE, 0, MakeParam(BKA_MAJOR | BKA_STATUSTEXTON, BKA_LAST)));
        // The notebook is both parent and owner, so the page is placed and clipped inside it.
        page = LoadDialog(book, book, PlainDialogProc, 0, 600, nullptr);
        SendMessage(book, BKM_SETPAGEWINDOWHWND, id, page);
    });
    Settle();
    ASSERT_NE(page, 0u);
    EXPECT_EQ(QueryWindow(page, QW_PARENT), book);
    EXPECT_TRUE(IsWindowVisible(page));
    HWND servant = QueryDialogItem(page, 601);
    EXPECT_EQ(QueryWindowStyle(servant) & SPBS_SERVANT, SPBS_SERVANT);
    SWP pos{};
    QueryWindowPos(page, &pos);
    // The position is relative to the parent: the page begins 3 pels in from the notebook's left
    // edge.
    EXPECT_EQ(pos.x, 3);
}

}  // namespace
}  // namespace controlstest
