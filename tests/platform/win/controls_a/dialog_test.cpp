// Controls made by the dialog manager from a template: radio groups in template order, the text
// limit from the template's data, and keys the controls leave to the dialog.
#include <gtest/gtest.h>

#include "platform/win/dialogs.h"
#include "tests/platform/win/controls_a/controls_fixture.h"

namespace controls_test {
namespace {

MRESULT RecordingDialogProc(HWND dialog, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_CONTROL || msg == WM_COMMAND)
        TheJournal().Add(wintest::Received{dialog, msg, mp1, mp2, std::this_thread::get_id()});
    return DefaultDialogProc(dialog, msg, mp1, mp2);
}

class DialogControlsTest : public ControlsTest {
  protected:
    void SetUp() override {
        ControlsTest::SetUp();
        ui.Run([&] {
            dialog = LoadDialog(HWND_DESKTOP, owner, RecordingDialogProc, 0, 900, nullptr);
            ShowWindow(dialog, true);
            SetActiveWindow(dialog);
        });
        Idle();
        ASSERT_NE(dialog, 0u);
        SWP place{};
        QueryWindowPos(dialog, &place);
        ASSERT_LE(place.x + place.cx, kWidth);  // every item can be clicked
        ASSERT_LE(place.y + place.cy, kHeight);
        TheJournal().Clear();
    }
    void TearDown() override {
        DestroyWindow(dialog);
        ControlsTest::TearDown();
    }
    HWND Item(uint16_t id) const { return QueryDialogItem(dialog, id); }
    // The centre of an item, on the desktop.
    POINTL CentreOf(uint16_t id) const {
        RECTL r{};
        QueryWindowRect(Item(id), &r);
        POINTL p{r.xRight / 2, r.yTop / 2};
        MapWindowPoints(Item(id), HWND_DESKTOP, &p, 1);
        return p;
    }
    void ClickItem(uint16_t id) {
        const POINTL p = CentreOf(id);
        Click(p.x, p.y);
    }
    std::vector<Notice> DialogNotices() const {
        std::vector<Notice> out;
        for (const auto& r : TheJournal().Of(dialog, WM_CONTROL))
            out.emplace_back(LowWord(r.mp1), HighWord(r.mp1));
        return out;
    }
    static bool Checked(HWND button) { return SendMessage(button, BM_QUERYCHECK, 0, 0) != 0; }
    HWND dialog = 0;
};

TEST_F(DialogControlsTest, RadioGroupsRunInTemplateOrder) {
    SendMessage(Item(905), BM_SETCHECK, 1, 0);
    ClickItem(903);
    ClickItem(904);
    EXPECT_FALSE(Checked(Item(902)));
    EXPECT_FALSE(Checked(Item(903)));
    EXPECT_TRUE(Checked(Item(904)));
    EXPECT_TRUE(Checked(Item(905)));  // a group of its own
    EXPECT_EQ(SendMessage(Item(902), BM_QUERYCHECKINDEX, 0, 0), 2u);
    EXPECT_EQ(DialogNotices(), (std::vector<Notice>{{903, BN_CLICKED}, {904, BN_CLICKED}}));
}

TEST_F(DialogControlsTest, TemplateDataLimitsTheFieldAndKeysGoOnToTheDialog) {
    ClickItem(906);
    Type("abcdefg");
    EXPECT_EQ(Text(Item(906)), "abcde");
    Key(VK_TAB);
    EXPECT_EQ(QueryFocus(), WindowFromID(Item(907), CBID_EDIT));  // the combination box's field
    Key(VK_TAB);
    EXPECT_EQ(QueryFocus(), Item(908));
    Key(VK_SPACE, ' ');
    EXPECT_TRUE(Checked(Item(908)));
    ClickItem(906);
    Key(VK_NEWLINE);  // the default button's command
    Idle();
    const auto commands = TheJournal().Of(dialog, WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(LowWord(commands[0].mp1), 1);
}

}  // namespace
}  // namespace controls_test
