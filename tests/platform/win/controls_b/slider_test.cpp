// The slider: template data, geometry in increments and pixels, notices for the program's and the
// user's moves, and what it draws.
#include "platform/res/resources.h"
#include "platform/win/win.h"
#include "tests/platform/win/controls_b/controls_fixture.h"

namespace controlstest {
namespace {

constexpr uint16_t kId = 4203;
// At (40, 40), 120 x 40, six positions: the spacing is (120 - 2 x 5 - 8) / 5 = 20 pels, the shaft
// runs from x 5 to 113 at y 6 (SLS_BOTTOM), the arm is 8 x 18 from y 0.
constexpr int32_t kX = 40, kY = 40;

Notice Control(uint16_t code, int32_t arm) {
    return Notice{WM_CONTROL, MakeParam(kId, code), static_cast<MPARAM>(arm)};
}

class SliderTest : public ControlsTest {
  protected:
    void SetUp() override {
        ControlsTest::SetUp();
        line.className = "slider";
        line.data = {{"positions", 6}, {"tick0", 4}, {"tick5", 3}};
        slider = MakeControl(kSliderClass, SLS_HORIZONTAL | SLS_BOTTOM, kX, kY, 120, 40, kId, &line);
    }
    MRESULT Info(uint16_t attribute, uint16_t unit = SMA_INCREMENTVALUE) {
        return Send(slider, SLM_QUERYSLIDERINFO, MakeParam(attribute, unit));
    }
    void SetArm(int32_t increment) {
        Send(slider, SLM_SETSLIDERINFO, MakeParam(SMA_SLIDERARMPOSITION, SMA_INCREMENTVALUE),
             static_cast<MPARAM>(increment));
    }
    std::vector<Notice> Controls() const { return Notices({WM_CONTROL}); }
    // The desktop x of the arm's centre at an increment.
    static int32_t ArmCentre(int32_t increment) { return kX + 5 + increment * 20 + 4; }
    ControlTemplate line;
    HWND slider = 0;
};

TEST_F(SliderTest, GeometryFollowsTheIncrementsLinearlyFromPixelZero) {
    EXPECT_EQ(Info(SMA_SHAFTPOSITION), PointParam(5, 6));
    EXPECT_EQ(Info(SMA_SHAFTDIMENSIONS), MakeParam(108, 6));
    EXPECT_EQ(Info(SMA_SLIDERARMDIMENSIONS), MakeParam(8, 18));
    struct Case {
        int32_t increment;
        uint16_t pixel;
    } cases[] = {{0, 0}, {1, 20}, {3, 60}, {5, 100}};
    for (const Case& c : cases) {
        SetArm(c.increment);
        EXPECT_EQ(Info(SMA_SLIDERARMPOSITION, SMA_RANGEVALUE), MakeParam(c.pixel, 100)) << c.increment;
        EXPECT_EQ(Info(SMA_SLIDERARMPOSITION), static_cast<MRESULT>(c.increment));
    }
    // A pixel position goes to the nearest increment; the ends hold.
    Send(slider, SLM_SETSLIDERINFO, MakeParam(SMA_SLIDERARMPOSITION, SMA_RANGEVALUE), 51);
    EXPECT_EQ(Info(SMA_SLIDERARMPOSITION), 3u);
    SetArm(9);
    EXPECT_EQ(Info(SMA_SLIDERARMPOSITION), 5u);
    Send(slider, SLM_SETSLIDERINFO, MakeParam(SMA_SHAFTPOSITION, 0), PointParam(6, 6));
    EXPECT_EQ(Info(SMA_SHAFTPOSITION), PointParam(6, 6));
}

TEST_F(SliderTest, ManyIncrementsInANarrowWindowKeepTheShaftInsideIt) {
    ControlTemplate fine;
    fine.data = {{"positions", 201}};
    HWND narrow = MakeControl(kSliderClass, SLS_BOTTOM, kX, kY + 60, 120, 40, kId + 1, &fine);
    auto info = [&](uint16_t attribute, uint16_t unit) {
        return Send(narrow, SLM_QUERYSLIDERINFO, MakeParam(attribute, unit));
    };
    // 102 pels of room for 200 steps: about half a pel each.
    EXPECT_LE(kSliderShaftIndent + LowWord(info(SMA_SHAFTDIMENSIONS, 0)), 120);
    Send(narrow, SLM_SETSLIDERINFO, MakeParam(SMA_SLIDERARMPOSITION, SMA_INCREMENTVALUE), 100);
    MRESULT middle = info(SMA_SLIDERARMPOSITION, SMA_RANGEVALUE);
    EXPECT_EQ(LowWord(middle), 51);
    EXPECT_EQ(HighWord(middle), 102);
    Send(narrow, SLM_SETSLIDERINFO, MakeParam(SMA_SLIDERARMPOSITION, SMA_RANGEVALUE), LowWord(middle));
    EXPECT_EQ(info(SMA_SLIDERARMPOSITION, SMA_INCREMENTVALUE), 100u) << "the pixel position leads back";
}

TEST_F(SliderTest, EveryArmSetByTheProgramReportsAChange) {
    SetArm(2);
    SetArm(2);
    SetArm(-1);
    EXPECT_EQ(Controls(),
              (std::vector<Notice>{Control(SLN_CHANGE, 2), Control(SLN_CHANGE, 2), Control(SLN_CHANGE, 0)}));
}

TEST_F(SliderTest, DraggingTheArmTracksEachIncrementAndReportsTheChangeAtTheRelease) {
    Press(ArmCentre(0), kY + 9);
    Move(ArmCentre(0) + 21, kY + 9);
    Move(ArmCentre(0) + 45, kY + 30);  // off the shaft vertically: still dragging
    Move(ArmCentre(0) + 47, kY + 9);   // the same increment: nothing new
    Release(ArmCentre(0) + 47, kY + 9);
    EXPECT_EQ(Controls(), (std::vector<Notice>{Control(SLN_SETFOCUS, 0), Control(SLN_SLIDERTRACK, 1),
                                               Control(SLN_SLIDERTRACK, 2), Control(SLN_CHANGE, 2)}));
}

TEST_F(SliderTest, KeysAndClicksOnTheShaftAndOnADetentMoveTheArm) {
    ui.Run([&] { SetFocus(slider); });
    Settle();
    TheJournal().Clear();
    KeyPress(VK_RIGHT);
    KeyPress(VK_RIGHT);
    KeyPress(VK_LEFT);
    KeyPress(VK_END);
    KeyPress(VK_END);  // already there: no change
    KeyPress(VK_HOME);
    Click(ArmCentre(3), kY + 9);  // the shaft right of the arm: one step
    EXPECT_EQ(Send(slider, SLM_ADDDETENT, 80), 1u);
    Click(ArmCentre(4), kY + 3);  // the detent's mark, below the shaft
    EXPECT_EQ(Controls(),
              (std::vector<Notice>{Control(SLN_CHANGE, 1), Control(SLN_CHANGE, 2), Control(SLN_CHANGE, 1),
                                   Control(SLN_CHANGE, 5), Control(SLN_CHANGE, 0), Control(SLN_CHANGE, 1),
                                   Control(SLN_CHANGE, 4)}));
}

TEST_F(SliderTest, DrawsTheArmTicksAndScaleText) {
    SetArm(3);
    Send(slider, SLM_SETSCALETEXT, 5, reinterpret_cast<MPARAM>("Soft"));
    Settle();
    RGBColor face = QuerySystemColor(SYSCLR_BUTTONMIDDLE);
    RGBColor ink = QuerySystemColor(SYSCLR_WINDOWTEXT);
    RGBColor back = QuerySystemColor(SYSCLR_DIALOGBACKGROUND);
    EXPECT_EQ(ScreenPixel(ArmCentre(3), kY + 9 + 5), face) << "the arm at increment 3";
    EXPECT_NE(ScreenPixel(ArmCentre(0), kY + 9 + 5), face) << "not at 0 any more";
    // Ticks start 2 pels above the shaft's top (y 12): 4 long at 0, 3 long at 5, none at 2.
    EXPECT_EQ(CountPixels(RECTL{ArmCentre(0), kY + 14, ArmCentre(0) + 1, kY + 20}, ink), 4);
    EXPECT_EQ(CountPixels(RECTL{ArmCentre(5), kY + 14, ArmCentre(5) + 1, kY + 20}, ink), 3);
    EXPECT_EQ(ScreenPixel(ArmCentre(2), kY + 15), back);
    EXPECT_GT(CountPixels(RECTL{ArmCentre(5) - 15, kY + 20, kX + 120, kY + 40}, ink), 10) << "Soft";
    EXPECT_EQ(CountPixels(RECTL{ArmCentre(2) - 8, kY + 20, ArmCentre(2) + 8, kY + 40}, ink), 0);
}

}  // namespace
}  // namespace controlstest
