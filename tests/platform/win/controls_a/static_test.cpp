// Statics: texts placed by their style, group boxes, frames and rectangles in presentation
// parameter colours, bitmaps and icons from resources, and pointer messages left to the parent.
#include <gtest/gtest.h>

#include "tests/platform/win/controls_a/controls_fixture.h"

namespace controls_test {
namespace {

class StaticTest : public ControlsTest {
  protected:
    // The columns (x) where the window's ink lies on row y.
    static std::pair<int32_t, int32_t> InkColumns(const RECTL& r, RGBColor ink) {
        // These start values lie outside the area on purpose: if no pixel matches, `first` stays
        // at the right edge and `last` just left of the area, so `first` > `last` means no ink.
        int32_t first = r.xRight, last = r.xLeft - 1;
        for (int32_t y = r.yBottom; y < r.yTop; ++y)
            for (int32_t x = r.xLeft; x < r.xRight; ++x)
                if (Pixel(x, y) == ink) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
        return {first, last};
    }
};

TEST_F(StaticTest, TextIsPlacedByItsStyle) {
    const RGBColor ink = QuerySystemColor(SYSCLR_WINDOWTEXT);
    // The static covers x 10 to 210. The ranges are wide for centred and right-aligned text
    // because the width of "Words" depends on the font; for right-aligned text the end is checked
    // too, within 5 pixels of the edge.
    struct Case {
        uint32_t flags;
        int32_t minFirst, maxFirst;  // where the text may start
    } cases[] = {{DT_LEFT, 10, 11}, {DT_CENTER, 80, 120}, {DT_RIGHT, 160, 200}};
    for (const Case& c : cases) {
        const HWND text = Make("static", "Words", SS_TEXT | c.flags, 10, 100, 200, 20, 1);
        const auto [first, last] = InkColumns(RECTL{10, 100, 210, 120}, ink);
        EXPECT_GE(first, c.minFirst) << c.flags;
        EXPECT_LE(first, c.maxFirst) << c.flags;
        EXPECT_LT(last, 210);
        if (c.flags == DT_RIGHT) {
            EXPECT_GE(last, 205);
        }
        // The next static goes to the same place, so the old one has to be gone before ink is
        // counted there again.
        DestroyWindow(text);
        Idle();
    }
}

TEST_F(StaticTest, WordBreakWrapsOntoLinesAndMnemonicsAreUnderlined) {
    const RGBColor ink = QuerySystemColor(SYSCLR_WINDOWTEXT);
    const int32_t line = QuerySystemFontSize().height;
    Make("static", "one two three four five six", SS_TEXT | DT_WORDBREAK, 10, 100, 80, 4 * line, 1);
    // The static is four lines tall and y grows upwards, so the lower three lines are measured and
    // the first one is left out. Ink here proves that the text wrapped.
    const int32_t wrapped = CountPixels(RECTL{10, 100, 90, 100 + 3 * line}, ink);
    EXPECT_GT(wrapped, 20);  // ink on the lines below the first
    Make("static", "one two three four five six", SS_TEXT, 100, 100, 80, 4 * line, 2);
    EXPECT_EQ(CountPixels(RECTL{100, 100, 180, 100 + 3 * line}, ink), 0);  // one line only

    // "~" marks underline their letter only with DT_MNEMONIC; "~~" shows one "~".
    Make("static", "~File", SS_TEXT | DT_MNEMONIC, 10, 40, 80, line, 3);
    Make("static", "File", SS_TEXT, 100, 40, 80, line, 4);
    // Both statics show the same four letters, so the difference in ink is the underline: some
    // pixels, but fewer than 12.
    const int32_t marked = CountPixels(RECTL{10, 40, 90, 40 + line}, ink);
    const int32_t plain = CountPixels(RECTL{100, 40, 180, 40 + line}, ink);
    EXPECT_GT(marked, plain);
    EXPECT_LT(marked, plain + 12);
    EXPECT_EQ(QueryMnemonic("Zoom O~ut"), 'u');
    // A doubled "~" stands for the character itself, so no mnemonic is found and the result is 0.
    EXPECT_EQ(QueryMnemonic("a~~b"), 0);
}

TEST_F(StaticTest, RectanglesAndFramesUseThePresentationColours) {
    const HWND halftone = Make("static", "", SS_HALFTONERECT, 10, 10, 40, 30, 1);
    const int32_t grey = CLR_PALEGRAY;
    SetPresParam(halftone, PP_FOREGROUNDCOLORINDEX, sizeof grey, &grey);
    const RGBColor red = 0xFF0000, blue = 0x0000FF;
    const HWND frame = Make("static", "", SS_FGNDFRAME, 60, 10, 40, 30, 2);
    SetPresParam(frame, PP_FOREGROUNDCOLOR, sizeof red, &red);
    SetPresParam(frame, PP_BACKGROUNDCOLOR, sizeof blue, &blue);
    const HWND rect = Make("static", "", SS_FGNDRECT, 110, 10, 40, 30, 3);
    SetPresParam(rect, PP_FOREGROUNDCOLOR, sizeof blue, &blue);
    Idle();
    EXPECT_EQ(Pixel(20, 20), 0xCCCCCCu);  // pale grey half-way to the pale grey background
    // The frame covers x 60 to 100 and y 10 to 40, upper ends excluded. (60, 10) and (99, 39) are
    // therefore its bottom left and top right corner pixels, and (80, 25) lies inside, where the
    // background colour is used.
    EXPECT_EQ(Pixel(60, 10), red);
    EXPECT_EQ(Pixel(99, 39), red);
    EXPECT_EQ(Pixel(80, 25), blue);
    EXPECT_EQ(Pixel(130, 25), blue);
    // Without its parameter the rectangle must go back to the system's window frame colour and be
    // redrawn without any further call.
    RemovePresParam(rect, PP_FOREGROUNDCOLOR);
    Idle();
    EXPECT_EQ(Pixel(130, 25), QuerySystemColor(SYSCLR_WINDOWFRAME));
}

TEST_F(StaticTest, GroupBoxesDrawTheirTitleOnTheirFrame) {
    const HWND group = Make("static", "Options", SS_GROUPBOX, 10, 10, 150, 80, 1);
    const RGBColor ink = QuerySystemColor(SYSCLR_WINDOWTEXT);
    const int32_t line = QuerySystemFontSize().height;
    // The box ends at y = 90, so the title is looked for in the one line of text directly below
    // that.
    EXPECT_GT(CountPixels(RECTL{12, 90 - line, 100, 90}, ink), 20);
    EXPECT_EQ(Pixel(10, 40), QuerySystemColor(SYSCLR_BUTTONDARK));  // the frame's left side
    EXPECT_EQ(Pixel(80, 40), QuerySystemColor(SYSCLR_DIALOGBACKGROUND));
    char title[32];
    QueryWindowText(group, sizeof title, title);
    EXPECT_STREQ(title, "Options");
}

TEST_F(StaticTest, BitmapsAndIconsComeFromTheirResourceIdsOrAHandle) {
    // The text "#501" names the resource to load. The static covers y 100 to 120, so its top row
    // of pixels is y = 119.
    const HWND bitmap = Make("static", "#501", SS_BITMAP, 10, 100, 20, 20, 1);
    // Drawn at the top left: two red rows over a blue one.
    EXPECT_EQ(Pixel(10, 119), 0xFF0000u);
    EXPECT_EQ(Pixel(13, 118), 0xFF0000u);
    EXPECT_EQ(Pixel(10, 117), 0x0000FFu);
    // Column 13 is still red and column 14 is background, so the image is drawn at its own width
    // of 4 pixels and not stretched to the static's 20.
    EXPECT_EQ(Pixel(14, 119), QuerySystemColor(SYSCLR_DIALOGBACKGROUND));
    EXPECT_NE(SendMessage(bitmap, SM_QUERYHANDLE, 0, 0), 0u);

    Make("static", "#502", SS_ICON, 40, 100, 20, 20, 2);
    EXPECT_EQ(Pixel(40, 119), 0x00FF00u);
    EXPECT_EQ(Pixel(43, 119), QuerySystemColor(SYSCLR_DIALOGBACKGROUND));  // transparent

    // A handle given to the static replaces the image.
    display::PointerImage image;
    image.width = image.height = 2;
    // Four opaque magenta pixels: the top byte is the alpha and the rest is the colour checked
    // below as 0xFF00FF.
    image.argb = {0xFFFF00FF, 0xFFFF00FF, 0xFFFF00FF, 0xFFFF00FF};
    const HPOINTER pointer = CreatePointer(image);
    const HWND icon = Make("static", "", SS_ICON, 70, 100, 20, 20, 3);
    EXPECT_EQ(SendMessage(icon, SM_SETHANDLE, pointer, 0), 0u);
    Idle();
    EXPECT_EQ(Pixel(70, 119), 0xFF00FFu);
    // The static still refers to the pointer, so the window goes first and the image after it.
    DestroyWindow(icon);
    DestroyPointer(pointer);
}

TEST_F(StaticTest, PointerMessagesGoToTheParentInItsCoordinates) {
    Make("static", "", SS_FGNDFRAME, 50, 50, 60, 40, 1);
    Click(60, 70);
    const auto downs = TheJournal().Of(owner, WM_BUTTON1DOWN);
    ASSERT_EQ(downs.size(), 1u);
    // The click lands 10 to the right of and 20 above the static's corner at (50, 50). The parent
    // must see (60, 70), its own coordinates, and not (10, 20).
    EXPECT_EQ(ParamPoint(downs[0].mp1).x, 60);
    EXPECT_EQ(ParamPoint(downs[0].mp1).y, 70);
}

}  // namespace
}  // namespace controls_test
