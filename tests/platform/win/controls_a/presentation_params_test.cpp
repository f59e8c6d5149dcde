// Presentation parameters: set, query along the owner chain, remove, the change message, colours
// given as indices, and parameters given at creation.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/platform/win/controls_a/controls_fixture.h"

namespace controls_test {
namespace {

class PresentationParamsTest : public ControlsTest {
  protected:
    // Gives 0xDEAD when the query does not return exactly four bytes, which tells "not found"
    // apart from the colours used here. `found` receives the id that matched and may be null.
    static uint32_t QueryColor(HWND w, uint32_t id1, uint32_t id2, uint32_t options, uint32_t* found) {
        uint32_t value = 0;
        const uint32_t bytes = QueryPresParam(w, id1, id2, found, sizeof value, &value, options);
        return bytes == sizeof value ? value : 0xDEADu;
    }
};

TEST_F(PresentationParamsTest, ValuesAreFoundOnTheWindowOrUpItsOwnerChain) {
    const HWND child = wintest::MakeRecorder(ui, owner, 0, 0, 10, 10);
    // Values are inherited along owners, so the link is set explicitly here in addition to the
    // parent given above.
    ASSERT_TRUE(SetOwner(child, owner));
    const uint32_t red = 0xFF0000, green = 0x00FF00;
    ASSERT_TRUE(SetPresParam(owner, PP_FOREGROUNDCOLOR, sizeof red, &red));
    uint32_t found = 0;
    EXPECT_EQ(QueryColor(child, PP_FOREGROUNDCOLOR, 0, 0, &found), red);
    EXPECT_EQ(found, PP_FOREGROUNDCOLOR);
    // The colour is set on the owner alone at this point. Without inheritance nothing is found,
    // and `found` is set back to 0.
    EXPECT_EQ(QueryColor(child, PP_FOREGROUNDCOLOR, 0, QPF_NOINHERIT, &found), 0xDEADu);
    EXPECT_EQ(found, 0u);
    ASSERT_TRUE(SetPresParam(child, PP_FOREGROUNDCOLOR, sizeof green, &green));
    EXPECT_EQ(QueryColor(child, PP_FOREGROUNDCOLOR, 0, 0, nullptr), green);

    // Of two ids, the window's own comes before its owner's; an index is turned into RGB on request.
    const int32_t blueIndex = CLR_BLUE;
    ASSERT_TRUE(SetPresParam(child, PP_BACKGROUNDCOLORINDEX, sizeof blueIndex, &blueIndex));
    ASSERT_TRUE(SetPresParam(owner, PP_BACKGROUNDCOLOR, sizeof red, &red));
    // The owner holds red under the first id, yet the child's value under the second id wins: both
    // ids are tried on one window before the search moves up. The flag turns the stored CLR_BLUE
    // into 0x0000FF; the query after it, without the flag, returns the index as stored.
    EXPECT_EQ(QueryColor(child, PP_BACKGROUNDCOLOR, PP_BACKGROUNDCOLORINDEX, QPF_ID2COLORINDEX, &found),
              0x0000FFu);
    EXPECT_EQ(found, PP_BACKGROUNDCOLORINDEX);
    EXPECT_EQ(QueryColor(child, PP_BACKGROUNDCOLORINDEX, 0, 0, nullptr), static_cast<uint32_t>(CLR_BLUE));

    ASSERT_TRUE(RemovePresParam(child, PP_FOREGROUNDCOLOR));
    EXPECT_FALSE(RemovePresParam(child, PP_FOREGROUNDCOLOR));
    // With the child's own green gone, the owner's red shows through again.
    EXPECT_EQ(QueryColor(child, PP_FOREGROUNDCOLOR, 0, 0, nullptr), red);

    char font[8];
    const char name[] = "10.Courier";
    ASSERT_TRUE(SetPresParam(child, PP_FONTNAMESIZE, sizeof name, name));
    // The name takes 11 bytes with its terminator and the buffer holds 8. The result is "10.Couri"
    // without a terminator, so it has to be compared with memcmp and not as a string.
    EXPECT_EQ(QueryPresParam(child, PP_FONTNAMESIZE, 0, nullptr, sizeof font, font, 0), sizeof font);  // cut
    EXPECT_EQ(std::memcmp(font, "10.Couri", sizeof font), 0);
    // An empty value and a window handle that does not exist are both refused.
    EXPECT_FALSE(SetPresParam(child, PP_FONTNAMESIZE, 0, name));
    EXPECT_FALSE(SetPresParam(0x7FFFFFF0, PP_FONTNAMESIZE, sizeof name, name));
}

TEST_F(PresentationParamsTest, ChangesAreAnnouncedOnTheWindowsThread) {
    const uint32_t red = 0xFF0000;
    SetPresParam(owner, PP_FOREGROUNDCOLOR, sizeof red, &red);  // from another thread: posted
    RemovePresParam(owner, PP_FOREGROUNDCOLOR);
    RemovePresParam(owner, PP_FOREGROUNDCOLOR);  // nothing to remove: no message
    // The messages were posted, so they can be counted only after the window's thread has handled
    // them.
    Idle();
    const auto changes = TheJournal().Of(owner, WM_PRESPARAMCHANGED);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].mp1, PP_FOREGROUNDCOLOR);
    EXPECT_EQ(changes[0].thread, ui.Id());
}

TEST_F(PresentationParamsTest, ParametersGivenAtCreationAreThereBeforeTheFirstPaint) {
    const uint32_t blue = 0x0000FF;
    // The entry points at `blue` and does not hold the colour itself, so `blue` has to live at
    // least until the creation call is done.
    const PresParam params[] = {{PP_BACKGROUNDCOLOR, sizeof blue, &blue}};
    HWND text = 0;
    ui.Run([&] {
        text = CreateWindowWithPresParams(owner, "static", "", SS_TEXT | WS_VISIBLE, 10, 10, 40, 20, owner,
                                          HWND_TOP, 5, nullptr, params, 1);
    });
    Idle();
    ASSERT_NE(text, 0u);
    EXPECT_TRUE(IsWindowVisible(text));
    // The static has no text, so a pixel inside it shows the background colour alone.
    EXPECT_EQ(Pixel(20, 20), blue);
    EXPECT_TRUE(TheJournal().Of(text, WM_PRESPARAMCHANGED).empty());
}

TEST_F(PresentationParamsTest, ControlsRedrawInANewFontOrColour) {
    const HWND button = Make("button", "Wide text", BS_PUSHBUTTON, 10, 10, 200, 30, 1);
    const RGBColor ink = QuerySystemColor(SYSCLR_WINDOWTEXT);
    const RECTL face{14, 14, 206, 36};
    const int32_t before = CountPixels(face, ink);
    const char big[] = "18.Helv";
    SetPresParam(button, PP_FONTNAMESIZE, sizeof big, big);
    Idle();
    // The larger font must add more than half as many ink pixels again, which a mere redraw in the
    // old font would not reach.
    EXPECT_GT(CountPixels(face, ink), before * 3 / 2);
    const RGBColor red = 0xFF0000;
    SetPresParam(button, PP_FOREGROUNDCOLOR, sizeof red, &red);
    Idle();
    // No pixel of the old colour may remain, which shows that the whole text was redrawn and not
    // just drawn over in part.
    EXPECT_EQ(CountPixels(face, ink), 0);
    EXPECT_GT(CountPixels(face, red), before);
}

}  // namespace
}  // namespace controls_test
