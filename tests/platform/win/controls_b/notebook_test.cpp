// The notebook: pages and their ids, the page-selected notice from turns, tab clicks and keys,
// page windows loaded on their first selection, and what it draws.
#include <mutex>

#include "platform/win/win.h"
#include "tests/platform/win/controls_b/controls_fixture.h"

namespace controlstest {
namespace {

// Drives a notebook through messages and injected input, then checks its page-selected notices,
// page windows and pixels. Insert fills the book on the UI thread and waits for idle. Meanwhile
// the handler installed in SetUp adds each page-selected notice to a list shared under a mutex,
// and Taken empties that list from the test. A test interested only in later turns therefore calls
// Taken once after Insert to drop the first page's notice.
constexpr uint16_t kId = 101;
// At (20, 20), 300 x 200, tabs 60 x 20 at the right: tab i from y 217 - 20 i down to 197 - 20 i.
constexpr int32_t kX = 20, kY = 20, kTabX = 300;
// Gives the middle of a 20-pel tab: down from the book's top at 220 past a 3-pel margin and half a
// tab, so tab 0 is at 207 and tab 2 at 167. It holds only while the tabs keep their full height.
int32_t TabY(int32_t index) {
    return kY + 200 - 3 - 10 - 20 * index;
}

// A page turn by its two page ids; was is 0 when no page had been announced before.
struct Selected {
    uint32_t was;
    uint32_t now;
    bool operator==(const Selected&) const = default;
};

class NotebookTest : public ControlsTest {
  protected:
    void SetUp() override {
        ControlsTest::SetUp();
        book = MakeControl(kNotebookClass, BKS_MAJORTABRIGHT | BKS_STATUSTEXTLEFT, kX, kY, 300, 200, kId);
        wintest::SetExtraHandler([this](HWND, uint32_t msg, MPARAM mp1, MPARAM mp2, MRESULT*) {
            if (msg != WM_CONTROL || HighWord(mp1) != BKN_PAGESELECTED) return false;
            const auto* notice = reinterpret_cast<const PAGESELECTNOTIFY*>(mp2);
            // onSelect is called with this lock held and std::mutex is not recursive, so a
            // callback must not call Taken.
            std::lock_guard<std::mutex> hold(lock);
            EXPECT_EQ(notice->hwndBook, book);
            selected.push_back(Selected{notice->ulPageIdCur, notice->ulPageIdNew});
            if (onSelect) onSelect(notice->ulPageIdNew);
            return false;
        });
    }
    void TearDown() override {
        // The handler captures this test object, so it is removed before the rest is taken down.
        wintest::SetExtraHandler(nullptr);
        ControlsTest::TearDown();
    }
    // Inserts pages at the end, with tab and status texts, in one go on the UI thread.
    std::vector<uint32_t> Insert(int count, bool turnToFirst) {
        std::vector<uint32_t> ids;
        // One call covers all the insertions, so the owner cannot become idle between them. The
        // announcement made at idle then comes after the last page, and a turn to the first page
        // comes before it.
        ui.Run([&] {
            SendMessage(book, BKM_SETDIMENSIONS, MakeParam(60, 20), BKA_MAJORTAB);
            for (int i = 0; i < count; ++i) {
                ids.push_back(static_cast<uint32_t>(
                    SendMessage(book, BKM_INSERTPAGE, 0, MakeParam(BKA_MAJOR | BKA_STATUSTEXTON, BKA_LAST))));
                std::string tab = "Tab " + std::to_string(i);
                SendMessage(book, BKM_SETTABTEXT, ids.back(), reinterpret_cast<MPARAM>(tab.c_str()));
                SendMessage(book, BKM_SETSTATUSLINETEXT, ids.back(), reinterpret_cast<MPARAM>("Settings"));
            }
            if (turnToFirst) SendMessage(book, BKM_TURNTOPAGE, ids[0], 0);
        });
        Settle();
        return ids;
    }
    std::vector<Selected> Taken() {
        std::lock_guard<std::mutex> hold(lock);
        std::vector<Selected> out;
        // The swap leaves the list empty, so each call returns just the notices since the call
        // before.
        out.swap(selected);
        return out;
    }
    uint32_t Top() { return static_cast<uint32_t>(Send(book, BKM_QUERYPAGEID, 0, MakeParam(BKA_TOP, 0))); }
    HWND book = 0;
    std::mutex lock;
    std::vector<Selected> selected;
    std::function<void(uint32_t)> onSelect;
};

// Without a turn the first page still comes on top, announced with 0 as the page before. Turning
// to it afterwards changes nothing and is silent, while the turn to the third page names both ids.
TEST_F(NotebookTest, TheFirstPageIsAnnouncedOnceWhetherTheOwnerTurnsToItOrNot) {
    std::vector<uint32_t> ids = Insert(3, false);
    EXPECT_EQ(Taken(), (std::vector<Selected>{{0, ids[0]}})) << "announced once the owner is idle";
    Send(book, BKM_TURNTOPAGE, ids[0]);
    EXPECT_TRUE(Taken().empty()) << "already on top and announced";
    Send(book, BKM_TURNTOPAGE, ids[2]);
    EXPECT_EQ(Taken(), (std::vector<Selected>{{ids[0], ids[2]}}));
}

TEST_F(NotebookTest, TurningToTheFirstPageWhileInsertingAnnouncesItOnlyOnce) {
    // The turn happens before the owner is idle, so this checks that the idle announcement does
    // not repeat it.
    std::vector<uint32_t> ids = Insert(2, true);
    EXPECT_EQ(Taken(), (std::vector<Selected>{{0, ids[0]}}));
    EXPECT_EQ(Top(), ids[0]);
}

TEST_F(NotebookTest, PageIdsDataAndQueries) {
    std::vector<uint32_t> ids = Insert(3, true);
    // The refused insertion must leave the book at three pages, as the queries below expect ids[0]
    // to be first and ids[2] last.
    EXPECT_EQ(Send(book, BKM_INSERTPAGE, 0, MakeParam(BKA_MAJOR, BKA_FIRST)), 0u) << "pages go at the end";
    EXPECT_TRUE(Send(book, BKM_SETPAGEDATA, ids[1], 7));
    EXPECT_EQ(Send(book, BKM_QUERYPAGEDATA, ids[1]), 7u);
    EXPECT_FALSE(Send(book, BKM_SETPAGEDATA, 999, 7));
    EXPECT_FALSE(Send(book, BKM_TURNTOPAGE, 999));
    // First, last and top are asked with page 0, next and previous from a given page; stepping off
    // either end answers 0.
    struct Case {
        uint32_t from;
        uint16_t which;
        uint32_t answer;
    } cases[] = {{0, BKA_FIRST, ids[0]}, {0, BKA_LAST, ids[2]},      {ids[0], BKA_NEXT, ids[1]},
                 {ids[2], BKA_NEXT, 0},  {ids[1], BKA_PREV, ids[0]}, {ids[0], BKA_PREV, 0},
                 {0, BKA_TOP, ids[0]}};
    for (const Case& c : cases) {
        EXPECT_EQ(Send(book, BKM_QUERYPAGEID, c.from, MakeParam(c.which, 0)), c.answer) << c.which;
    }
}

TEST_F(NotebookTest, TabClicksAndArrowKeysTurnPages) {
    std::vector<uint32_t> ids = Insert(3, true);
    Taken();
    // The click also leaves the book taking the keys, so no focus is set. The top page goes from 0
    // to 2, up to 1, and down to 2 again, which makes three notices; the last key and click add
    // none.
    Click(kTabX, TabY(2));
    EXPECT_EQ(Top(), ids[2]);
    KeyPress(VK_UP);
    KeyPress(VK_DOWN);
    KeyPress(VK_DOWN);      // no page after the last
    Click(kTabX, TabY(3));  // below the last tab: nothing
    EXPECT_EQ(Taken(), (std::vector<Selected>{{ids[0], ids[2]}, {ids[2], ids[1]}, {ids[1], ids[2]}}));
}

TEST_F(NotebookTest, TabsThatWouldNotFitAreMadeLowerSoThatEachCanBeClicked) {
    std::vector<uint32_t> ids = Insert(14, true);  // 14 x 20 > 197 pels: each gets 14
    Taken();
    // Tab 13 runs from y 35 down to 21, so its middle is 28, just inside the book's lower edge at
    // 20. At 20 pels each it would lie far below the window.
    Click(kTabX, kY + 200 - 3 - 14 * 13 - 7);
    EXPECT_EQ(Top(), ids[13]);
    Click(kTabX, kY + 200 - 3 - 14 * 6 - 7);
    EXPECT_EQ(Top(), ids[6]);
}

TEST_F(NotebookTest, APageLoadedOnItsFirstSelectionIsPlacedAndShownOthersHidden) {
    std::vector<HWND> windows;
    // The owner loads a page's window the first time the page comes on top.
    onSelect = [&](uint32_t page) {
        // A page that already has a window is left alone, so returning to the first page does not
        // create a third window.
        if (Send(book, BKM_QUERYPAGEWINDOWHWND, page) != 0) return;
        // Created small and without a visible style: its final place, size and visibility must
        // come from the book once the window is handed over.
        HWND w = CreateWindow(book, "Recorder", "", 0, 0, 0, 10, 10, book, HWND_TOP, 0, nullptr);
        windows.push_back(w);
        SendMessage(book, BKM_SETPAGEWINDOWHWND, page, w);
    };
    std::vector<uint32_t> ids = Insert(2, false);
    ASSERT_EQ(windows.size(), 1u) << "the first page, announced when idle";
    Send(book, BKM_TURNTOPAGE, ids[1]);
    Send(book, BKM_TURNTOPAGE, ids[0]);
    // The callback refers to the local windows vector, so it is dropped before that goes out of
    // scope.
    onSelect = nullptr;
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_TRUE(IsWindowVisible(windows[0]));
    EXPECT_FALSE(IsWindowVisible(windows[1]));
    SWP pos{};
    QueryWindowPos(windows[0], &pos);
    int32_t status = QuerySystemFontSize().height + 4;
    EXPECT_EQ(pos.x, 3);
    EXPECT_EQ(pos.y, 3 + status) << "above the status line";
    // The 60-pel tabs and a 3-pel margin on both sides leave 234 of the 300 pels.
    EXPECT_EQ(pos.cx, 300 - 60 - 6);
    EXPECT_EQ(pos.cy, 200 - 6 - status);
}

TEST_F(NotebookTest, DrawsThePageColourTabsAndStatusText) {
    Insert(2, true);
    RGBColor ink = QuerySystemColor(SYSCLR_WINDOWTEXT);
    // A 10 x 10 square of bare page, so a count of 100 means that every pixel has the page colour.
    RECTL middle{kX + 100, kY + 100, kX + 110, kY + 110};
    EXPECT_EQ(CountPixels(middle, QuerySystemColor(SYSCLR_PAGEBACKGROUND)), 100);
    Send(book, BKM_SETNOTEBOOKCOLORS, static_cast<MPARAM>(SYSCLR_DIALOGBACKGROUND),
         BKA_BACKGROUNDPAGECOLORINDEX);
    Settle();
    EXPECT_EQ(CountPixels(middle, QuerySystemColor(SYSCLR_DIALOGBACKGROUND)), 100);
    // The flag in the second parameter decides how the first is read: above as a system colour
    // index, here as a plain RGB value.
    Send(book, BKM_SETNOTEBOOKCOLORS, 0x123456, BKA_BACKGROUNDPAGECOLOR);
    Settle();
    EXPECT_EQ(CountPixels(middle, 0x123456), 100);
    EXPECT_GT(CountPixels(RECTL{kTabX - 25, TabY(1) - 8, kTabX + 25, TabY(1) + 8}, ink), 10) << "Tab 1";
    EXPECT_GT(CountPixels(RECTL{kX + 5, kY + 3, kX + 80, kY + 20}, ink), 10) << "the status line";
}

}  // namespace
}  // namespace controlstest
