// Message boxes: answers by key and click, boxes of two threads at once, and their layout.
#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "platform/win/controls/look.h"
#include "platform/win/frames.h"
#include "tests/platform/win/dialogs/dialog_fixture.h"
#include "tests/platform/win/top_windows.h"

namespace dialogs_test {
namespace {

// Runs message boxes on threads of their own, since MessageBox returns only once it is answered,
// and finds them from the test thread by window id.
class MessageBoxTest : public DialogTest {
  protected:
    // The shown box with the id (waits for it).
    static HWND FindBox(uint16_t id) {
        // The id alone is not enough: a box is a window before it is shown, and input sent that
        // early would miss it.
        const HWND found =
            wintest::WaitForTopWindow([id](HWND w) { return QueryWindowId(w) == id && IsWindowVisible(w); });
        if (found != 0) Idle();
        return found;
    }
    // Positions are in the parent's coordinates with y growing upwards, so x and y name the lower
    // left corner. If the query fails, the zeros remain.
    static SWP PosOf(HWND w) {
        SWP pos{};
        QueryWindowPos(w, &pos);
        return pos;
    }
};

TEST_F(MessageBoxTest, KeysAnswerByStyle) {
    struct Case {
        const char* name;
        uint32_t style;
        std::vector<uint32_t> virtualKeys;  // 0 stands for the letter 'n'
        uint32_t answer;
    } cases[] = {
        {"Enter presses the first button", MB_OKCANCEL, {VK_NEWLINE}, MBID_OK},
        {"Escape cancels", MB_YESNOCANCEL, {VK_ESC}, MBID_CANCEL},
        {"the default button can be the second", MB_YESNOCANCEL | MB_DEFBUTTON2, {VK_NEWLINE}, MBID_NO},
        {"Escape on a lone OK is OK", MB_OK | MB_INFORMATION, {VK_ESC}, MBID_OK},
        {"Yes/No waits through Escape for a button", MB_YESNO | MB_WARNING, {VK_ESC, 0}, MBID_NO},
    };
    // Raised before use, so the cases get ids 31 to 35. With a different id for each, FindBox
    // can't take the box of an earlier case for the new one.
    uint16_t id = 30;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++id;
        // c is captured by reference, which holds because the run is joined before the loop moves
        // on.
        ModalThread run(
            [this, &c, id] { return MessageBox(HWND_DESKTOP, owner, "Question?", "Title", id, c.style); });
        ASSERT_NE(FindBox(id), 0u);
        EXPECT_FALSE(IsWindowEnabled(owner));
        // A 0 is sent as a character without a virtual key. In the Yes/No case Escape has no
        // Cancel to press, so the box must still be there to take the 'n'.
        for (uint32_t vk : c.virtualKeys) vk != 0 ? Key(vk) : Key(0, 'n');
        EXPECT_EQ(run.Join(), c.answer);
        EXPECT_TRUE(IsWindowEnabled(owner));
    }
}

TEST_F(MessageBoxTest, BoxesOfTwoWorkerThreadsAreAnsweredByClicks) {
    // The lambda copies id, text and the answer pointer into the thread, because the parameters
    // are gone once ask returns. The atomics pointed to live in the test body until both joins.
    auto ask = [this](uint16_t id, const char* text, std::atomic<uint32_t>* answer) {
        return std::thread([=, this] {
            // MessageBox needs a message queue on its thread; without one it answers MBID_ERROR,
            // as NeedsAQueue shows.
            const HMQ queue = CreateWorkerMessageQueue();
            *answer = MessageBox(HWND_DESKTOP, owner, text, nullptr, id, MB_YESNO | MB_WARNING | MB_MOVEABLE);
            DestroyWorkerMessageQueue(queue);
        });
    };
    std::atomic<uint32_t> first{0}, second{0};
    std::thread one = ask(11, "First question?", &first);
    std::thread two = ask(12, "Second question?", &second);
    // Both boxes must be up before the owner is checked, or the first answer could enable it
    // before the second box had claimed it.
    const HWND box1 = FindBox(11), box2 = FindBox(12);
    ASSERT_NE(box1, 0u);
    ASSERT_NE(box2, 0u);
    SetWindowPos(box1, 0, 10, 10, 0, 0, SWP_MOVE);  // the two start in the same place
    Idle();
    EXPECT_FALSE(IsWindowEnabled(owner));

    ClickOn(QueryDialogItem(box1, MBID_YES));
    // Joining first means that MessageBox has returned, so the answer is stored and that box has
    // let go of the owner.
    one.join();
    EXPECT_EQ(first, MBID_YES);
    EXPECT_FALSE(IsWindowEnabled(owner));  // the other box still holds it
    ClickOn(QueryDialogItem(box2, MBID_NO));
    two.join();
    EXPECT_EQ(second, MBID_NO);
    EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(MessageBoxTest, NeedsAQueue) {
    uint32_t answer = 0;
    // This thread makes no queue, so the call has to fail at once; if it waited for an answer,
    // join would hang.
    std::thread([&] { answer = MessageBox(HWND_DESKTOP, 0, "text", "title", 1, MB_OK); }).join();
    EXPECT_EQ(answer, MBID_ERROR);
}

TEST_F(MessageBoxTest, LayoutFollowsTheText) {
    // The one-line box is the yardstick: its height is compared with that of the long one below.
    ModalThread shortRun([] { return MessageBox(HWND_DESKTOP, 0, "Short.", "Short", 21, MB_OK | MB_ERROR); });
    const HWND shortBox = FindBox(21);
    ASSERT_NE(shortBox, 0u);
    // Read while the box is open, as Enter ends it.
    const SWP small = PosOf(shortBox);
    Key(VK_NEWLINE);
    EXPECT_EQ(shortRun.Join(), MBID_OK);

    const char* text =
        "The image could not be saved because the folder is full. Free some space on the disk, or choose "
        "another folder, and then save the image again.";
    ModalThread longRun([text] {
        return MessageBox(HWND_DESKTOP, 0, text, "Save Image", 22, MB_OKCANCEL | MB_ERROR | MB_MOVEABLE);
    });
    const HWND box = FindBox(22);
    ASSERT_NE(box, 0u);
    const SWP big = PosOf(box);
    ASSERT_TRUE(display::SaveScreenPng(TN_DIALOGS_PNG_DIR "/message_box.png"));

    // Centred on the screen, wrapped to several lines rather than stretched across it.
    EXPECT_NEAR(big.x + big.cx / 2, kWidth / 2, 1);
    // The tolerance of 1 absorbs the halving of odd sizes.
    EXPECT_NEAR(big.y + big.cy / 2, kHeight / 2, 1);
    EXPECT_LT(big.cx, kWidth * 3 / 4);
    const int32_t line = QuerySystemFontSize().height;
    EXPECT_GE(big.cy, small.cy + line);  // three lines of text beside an icon two lines high

    // The buttons: side by side, same row, centred, inside the box.
    const SWP ok = PosOf(QueryDialogItem(box, MBID_OK)), cancel = PosOf(QueryDialogItem(box, MBID_CANCEL));
    EXPECT_EQ(ok.y, cancel.y);
    EXPECT_LT(ok.x + ok.cx, cancel.x);
    // Equal margins: in a box 300 wide, an OK at 80 and a Cancel ending at 220 leave 80 on both
    // sides.
    EXPECT_NEAR(ok.x, big.cx - (cancel.x + cancel.cx), 3);
    EXPECT_GT(ok.y, 0);

    // The icon's red at the left, text in the window-text colour beside it on several lines.
    const int32_t bodyBottom = big.y + ok.y + ok.cy;
    // With y growing upwards, this is the left quarter of the box from the top of the buttons to
    // the top of the box.
    const RECTL left{big.x, bodyBottom, big.x + big.cx / 4, big.y + big.cy};
    EXPECT_GT(CountPixels(left, 0xD02020), 100);
    RECTL area{};
    QueryWindowRect(box, &area);
    // Turns the frame rectangle into the client area it encloses, whose top is where the title bar
    // starts.
    CalcFrameRect(box, &area, true);
    const int32_t titleBottom = big.y + area.yTop;
    // Starts past the icon's width and a gap, so that the icon's own dark pixels are not taken for
    // text.
    const int32_t textLeft = big.x + QuerySystemValue(SV_CXICON) + DialogUnitsToPelsX(6);
    // Seeded the wrong way round so that the first row with text sets both. If no row has text,
    // the difference is negative and the check below fails.
    int32_t lowest = titleBottom, highest = bodyBottom;
    for (int32_t y = bodyBottom; y < titleBottom; ++y) {
        if (CountPixels(RECTL{textLeft, y, big.x + big.cx, y + 1}, 0x000000) == 0) continue;
        lowest = std::min(lowest, y);
        highest = std::max(highest, y);
    }
    // From the foot of the last line to the top of the first, three lines span more than two line
    // heights and less than three: at 16 pels a line, between 32 and 48.
    EXPECT_GT(highest - lowest, 2 * line);  // three lines
    EXPECT_LT(highest - lowest, 3 * line);
    Key(VK_ESC);
    EXPECT_EQ(longRun.Join(), MBID_CANCEL);
}

}  // namespace
}  // namespace dialogs_test
