// The scroll bar driven by mouse and keys: the scroll notices its owner gets, and where it draws
// its thumb.
#include <thread>

#include "platform/win/win.h"
#include "tests/platform/win/controls_b/controls_fixture.h"

namespace controlstest {
namespace {

// Works a scroll bar with mouse and keys and checks the notices its owner receives, the position
// it reports and the pixels it draws. MakeBar gives every test the same start, position 50 in
// 0..100, and empties the journal; the test then injects input and compares what the owner got
// with notices built by Scroll. Arrows, page areas and keys only ask the owner to move the bar,
// while releasing a dragged thumb sets the position itself.
constexpr uint16_t kId = 77;
// A horizontal bar at (20, 20), 200 x 16: arrows 16 wide, shaft from x 36 to 204.
constexpr int32_t kLeft = 20, kBottom = 20, kLength = 200, kCross = 16;

// Builds the expected notice: the bar's id in the first parameter, then the position in the low
// word and the command in the high word of the second.
Notice Scroll(uint32_t msg, int16_t position, uint16_t command) {
    return Notice{msg, MakeParam(kId, 0), MakeParam(static_cast<uint16_t>(position), command)};
}

class ScrollBarTest : public ControlsTest {
  protected:
    HWND MakeBar(uint32_t style, int32_t x, int32_t y, int32_t cx, int32_t cy) {
        HWND bar = MakeControl(kScrollBarClass, style, x, y, cx, cy, kId);
        Send(bar, SBM_SETSCROLLBAR, 50, MakeParam(0, 100));
        // 10 visible of 110 in all leaves 100 steps, which matches the range 0..100.
        Send(bar, SBM_SETTHUMBSIZE, MakeParam(10, 110));
        Settle();
        // The journal is shared, so messages from creating the bar are dropped once they have all
        // arrived.
        TheJournal().Clear();
        return bar;
    }
    std::vector<Notice> Horizontal() const { return Notices({WM_HSCROLL}); }
};

TEST_F(ScrollBarTest, ClicksOnArrowsAndPageAreasAskTheOwnerAndEndTheScroll) {
    // At position 50 the thumb covers x 112 to 127, so the page clicks at 50 and 190 fall clearly
    // on either side of it, and the arrow clicks at 28 and 212 inside the end squares.
    struct Case {
        const char* part;
        int32_t x;
        uint16_t command;
    } cases[] = {
        {"left arrow", kLeft + 8, SB_LINELEFT},
        {"right arrow", kLeft + kLength - 8, SB_LINERIGHT},
        {"page left of the thumb", kLeft + 30, SB_PAGELEFT},
        {"page right of the thumb", kLeft + kLength - 30, SB_PAGERIGHT},
    };
    HWND bar = MakeBar(SBS_HORZ, kLeft, kBottom, kLength, kCross);
    for (const Case& c : cases) {
        TheJournal().Clear();
        Click(c.x, kBottom + 8);
        EXPECT_EQ(Horizontal(), (std::vector<Notice>{Scroll(WM_HSCROLL, 50, c.command),
                                                     Scroll(WM_HSCROLL, 50, SB_ENDSCROLL)}))
            << c.part;
        // As nobody answers the notices, the bar stays at 50 and each case starts from the same
        // position.
        EXPECT_EQ(Send(bar, SBM_QUERYPOS), 50u) << c.part << ": only the owner moves the bar";
    }
}

TEST_F(ScrollBarTest, DraggingTheThumbTracksAndTheReleaseSetsThePosition) {
    HWND bar = MakeBar(SBS_HORZ, kLeft, kBottom, kLength, kCross);
    Send(bar, SBM_SETPOS, 0);
    Settle();
    TheJournal().Clear();
    // The thumb is 15 pels (10 of 110 of the 168-pel shaft) and travels 153 pels for 0..100.
    Press(kLeft + 16 + 4, kBottom + 8);
    // 77 of the 153 pels of travel is 50.3 per cent, so position 50. The press was 4 pels into the
    // thumb, and that offset is kept throughout the drag.
    Move(kLeft + 16 + 4 + 77, kBottom + 8);
    Move(kLeft + 16 + 4 + 200, kBottom + 8);  // beyond the end: the last position
    Release(kLeft + 16 + 4 + 200, kBottom + 8);
    EXPECT_EQ(Horizontal(),
              (std::vector<Notice>{
                  Scroll(WM_HSCROLL, 50, SB_SLIDERTRACK), Scroll(WM_HSCROLL, 100, SB_SLIDERTRACK),
                  Scroll(WM_HSCROLL, 100, SB_SLIDERPOSITION), Scroll(WM_HSCROLL, 100, SB_ENDSCROLL)}));
    // No owner set this position: the bar took it over from the drag.
    EXPECT_EQ(Send(bar, SBM_QUERYPOS), 100u);
}

TEST_F(ScrollBarTest, AHeldArrowRepeatsUntilReleased) {
    MakeBar(SBS_HORZ, kLeft, kBottom, kLength, kCross);
    Press(kLeft + kLength - 8, kBottom + 8);
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    Release(kLeft + kLength - 8, kBottom + 8);
    std::vector<Notice> got = Horizontal();
    ASSERT_GE(got.size(), 4u) << "the first step and at least two repeats";
    // All but the last notice must be steps. They keep saying 50 because the owner never moves the
    // bar.
    for (size_t i = 0; i + 1 < got.size(); ++i) EXPECT_EQ(got[i], Scroll(WM_HSCROLL, 50, SB_LINERIGHT));
    EXPECT_EQ(got.back(), Scroll(WM_HSCROLL, 50, SB_ENDSCROLL));
    size_t before = got.size();
    // Long enough for a repeat to show up if the release had not stopped it.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    Settle();
    EXPECT_EQ(Horizontal().size(), before) << "no repeat after the release";
}

TEST_F(ScrollBarTest, AHeldPageAreaRepeatsUntilTheThumbReachesThePointer) {
    HWND bar = MakeBar(SBS_HORZ, kLeft, kBottom, kLength, kCross);
    Send(bar, SBM_SETPOS, 0);
    // The owner pages by 20; the thumb (at 16 + 153 x position / 100) passes the pointer at 100
    // once the position is 60.
    wintest::SetExtraHandler([bar](HWND, uint32_t msg, MPARAM, MPARAM mp2, MRESULT*) {
        // Stands in for a scrolling owner by setting the position from the one in the notice.
        // Without it the thumb would never approach the pointer and the paging would not end.
        if (msg == WM_HSCROLL && HighWord(mp2) == SB_PAGERIGHT)
            SendMessage(bar, SBM_SETPOS, LowWord(mp2) + 20, 0);
        return false;
    });
    Settle();
    TheJournal().Clear();
    Press(kLeft + 100, kBottom + 8);
    // The exact time does not matter once three pages have passed. At 40 the thumb covers 77 to
    // 92, short of the pointer at 100; at 60 it starts at 107, so no fourth page is asked for.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    Release(kLeft + 100, kBottom + 8);
    wintest::SetExtraHandler(nullptr);
    EXPECT_EQ(Horizontal(), (std::vector<Notice>{
                                Scroll(WM_HSCROLL, 0, SB_PAGERIGHT), Scroll(WM_HSCROLL, 20, SB_PAGERIGHT),
                                Scroll(WM_HSCROLL, 40, SB_PAGERIGHT), Scroll(WM_HSCROLL, 60, SB_ENDSCROLL)}));
}

TEST_F(ScrollBarTest, AVerticalBarSendsVerticalNoticesWithUpAtTheTop) {
    MakeBar(SBS_VERT, 300, 20, kCross, kLength);
    // Desktop y grows upwards, so this first click at 212 is on the upper arrow and the next, at
    // 28, on the lower one.
    Click(308, 20 + kLength - 8);
    Click(308, 28);
    EXPECT_EQ(
        Notices({WM_VSCROLL, WM_HSCROLL}),
        (std::vector<Notice>{Scroll(WM_VSCROLL, 50, SB_LINEUP), Scroll(WM_VSCROLL, 50, SB_ENDSCROLL),
                             Scroll(WM_VSCROLL, 50, SB_LINEDOWN), Scroll(WM_VSCROLL, 50, SB_ENDSCROLL)}));
}

TEST_F(ScrollBarTest, KeysAlongTheBarStepWhileItHasTheFocus) {
    HWND bar = MakeBar(SBS_HORZ, kLeft, kBottom, kLength, kCross);
    ui.Run([&] { SetFocus(bar); });
    Settle();
    TheJournal().Clear();
    KeyPress(VK_RIGHT);
    KeyPress(VK_PAGEUP);
    // Keys the bar does not use are passed on, so the owner sees this one as WM_CHAR, once for
    // down and once for up.
    KeyPress(VK_UP);  // across a horizontal bar: not a scroll key
    EXPECT_EQ(Horizontal(), (std::vector<Notice>{
                                Scroll(WM_HSCROLL, 50, SB_LINERIGHT), Scroll(WM_HSCROLL, 50, SB_ENDSCROLL),
                                Scroll(WM_HSCROLL, 50, SB_PAGELEFT), Scroll(WM_HSCROLL, 50, SB_ENDSCROLL)}));
    std::vector<Notice> keys = Notices({WM_CHAR});
    ASSERT_EQ(keys.size(), 2u) << "Up, down and up, goes on to the owner";
    EXPECT_EQ(HighWord(keys[0].mp2), VK_UP);
}

TEST_F(ScrollBarTest, AnEmptyRangeShowsNoThumbAndReportsNothing) {
    HWND bar = MakeBar(SBS_HORZ, kLeft, kBottom, kLength, kCross);
    // Position 7 lies outside the range 0..0 and is brought to 0.
    Send(bar, SBM_SETSCROLLBAR, 7, MakeParam(0, 0));
    Settle();
    TheJournal().Clear();
    Click(kLeft + 8, kBottom + 8);
    Click(kLeft + 100, kBottom + 8);
    EXPECT_TRUE(Horizontal().empty());
    EXPECT_EQ(Send(bar, SBM_QUERYPOS), 0u) << "kept inside the range";
    RGBColor shaft = QuerySystemColor(SYSCLR_BUTTONLIGHT);
    // The whole 168 x 16 shaft must have the plain shaft colour, which leaves no room for a thumb
    // or its outline.
    EXPECT_EQ(CountPixels(RECTL{kLeft + 16, kBottom, kLeft + kLength - 16, kBottom + kCross}, shaft),
              (kLength - 32) * kCross);
}

TEST_F(ScrollBarTest, TheThumbIsDrawnWhereThePositionPutsIt) {
    HWND bar = MakeBar(SBS_HORZ, kLeft, kBottom, kLength, kCross);
    RGBColor face = QuerySystemColor(SYSCLR_BUTTONMIDDLE);
    RGBColor shaft = QuerySystemColor(SYSCLR_BUTTONLIGHT);
    struct Case {
        int16_t position;
        int32_t thumbLeft;  // along the bar: 16 + 153 * position / 100
    } cases[] = {{0, 16}, {50, 92}, {100, 169}};
    for (const Case& c : cases) {
        Send(bar, SBM_SETPOS, static_cast<uint16_t>(c.position));
        Settle();
        int32_t x = kLeft + c.thumbLeft;
        EXPECT_EQ(ScreenPixel(x + 7, kBottom + 8), face) << c.position;
        // At position 0 the pixel before the thumb belongs to the left arrow, so it must not have
        // the shaft colour.
        EXPECT_EQ(ScreenPixel(x - 1, kBottom + 8) == shaft, c.position > 0) << c.position;
        // At 100 the thumb ends at 184, where the right arrow begins, so there is no shaft after
        // it to look at.
        if (c.position < 100) {
            EXPECT_EQ(ScreenPixel(x + 15, kBottom + 8), shaft) << c.position << ": 15 pels long";
        }
    }
}

}  // namespace
}  // namespace controlstest
