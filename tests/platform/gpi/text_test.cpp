// Fonts and text: the public font list, logical fonts, strings at a size, place, angle and
// direction, hollow letters, text boxes and text in rectangles.
#include <gtest/gtest.h>

#include <cstring>

#include "memory_canvas.h"
#include "platform/gpi/gpi.h"

namespace platform {
namespace {

using testing::MemoryCanvas;

// Bounds of the set pixels; empty when none is set.
RECTL InkBounds(const MemoryCanvas& canvas, int32_t width, int32_t height) {
    const std::vector<uint32_t> pixels = canvas.Pixels();
    // Starts inside out so that the first set pixel fixes all four sides. With no ink the left
    // edge stays beyond the right one.
    RECTL box{width, height, 0, 0};
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            if (pixels[static_cast<size_t>(y * width + x)]) {
                box.xLeft = std::min(box.xLeft, x);
                box.yBottom = std::min(box.yBottom, y);
                // Right and top are exclusive: a single pixel at (5, 10) gives {5, 10, 6, 11}, so
                // differences are widths and heights.
                box.xRight = std::max(box.xRight, x + 1);
                box.yTop = std::max(box.yTop, y + 1);
            }
    return box;
}

FATTRS Attributes(const char* face, uint16_t selection = 0) {
    FATTRS attrs{};
    attrs.usRecordLength = sizeof attrs;
    attrs.fsSelection = selection;
    // Copies at most one byte less than the field holds; since attrs was zeroed, the name stays
    // terminated even when it is cut.
    std::strncpy(attrs.szFacename, face, sizeof attrs.szFacename - 1);
    attrs.fsFontUse = FATTR_FONTUSE_OUTLINE | FATTR_FONTUSE_TRANSFORMABLE;
    return attrs;
}

// Registers the face as logical font 1, selects it, and then sizes it through the character box,
// which scales outline fonts. A failed ASSERT here leaves only this helper, not the calling test.
void SelectFont(HPS ps, const char* face, double pels, uint16_t selection = 0) {
    const FATTRS attrs = Attributes(face, selection);
    ASSERT_EQ(CreateLogFont(ps, nullptr, 1, &attrs), FONT_MATCH);
    ASSERT_TRUE(SetCharSet(ps, 1));
    // FIXED has 16 fraction bits, so 20 pels become 20 * 65536 = 1310720.
    const SIZEF box{static_cast<FIXED>(pels * 65536), static_cast<FIXED>(pels * 65536)};
    ASSERT_TRUE(SetCharBox(ps, &box));
}

TEST(GpiTextTest, PublicFontsIncludeTheStandInsAsOutlineFonts) {
    MemoryCanvas canvas(4, 4, 24);
    // Goes in as the capacity of the array and comes back as the number of entries filled in.
    // Expecting it to equal the returned total means that the whole list must fit in 80 entries.
    int32_t count = 80;
    std::vector<FONTMETRICS> fonts(80);
    const int32_t total = QueryFonts(canvas.ps(), nullptr, &count, fonts.data());
    ASSERT_GE(total, 4);
    EXPECT_EQ(count, total);
    std::vector<std::string> names;
    for (int32_t i = 0; i < count; ++i) {
        names.push_back(fonts[static_cast<size_t>(i)].szFacename);
        EXPECT_TRUE(fonts[static_cast<size_t>(i)].fsDefn & FM_DEFN_OUTLINE);
        EXPECT_GT(fonts[static_cast<size_t>(i)].lMaxBaselineExt, 0);
        EXPECT_GT(fonts[static_cast<size_t>(i)].lAveCharWidth, 0);
    }
    for (const char* face : {"Helv", "Courier", "Tms Rmn", "Times New Roman"})
        EXPECT_NE(std::find(names.begin(), names.end(), face), names.end()) << face;
    int32_t one = 1;
    FONTMETRICS courier;
    EXPECT_EQ(QueryFonts(canvas.ps(), "Courier", &one, &courier), 1);
    EXPECT_STREQ(courier.szFacename, "Courier");
    EXPECT_GT(courier.lMatch, 0);
}

TEST(GpiTextTest, StringIsDrawnAtItsBaselineAtTheCharacterBoxSize) {
    MemoryCanvas canvas(80, 40, 1);
    HPS ps = canvas.ps();
    SetColor(ps, CLR_TRUE);
    SelectFont(ps, "Helv", 20);
    const POINTL at{5, 10};
    ASSERT_EQ(CharStringAt(ps, &at, 2, "HH"), GPI_OK);
    const RECTL ink = InkBounds(canvas, 80, 40);
    // Capital H sits on the baseline and is about 0.72 em tall.
    EXPECT_EQ(ink.yBottom, 10);
    // 0.72 of a 20-pel em is 14.4, hence 14 with one pixel of slack for rounding.
    EXPECT_NEAR(ink.yTop - ink.yBottom, 14, 1);
    EXPECT_GE(ink.xLeft, 5);
    EXPECT_LE(ink.xLeft, 8);
    POINTL end;
    QueryCurrentPosition(ps, &end);
    POINTL box[TXTBOX_COUNT];
    ASSERT_TRUE(QueryTextBox(ps, 2, "HH", TXTBOX_COUNT, box));
    // The concatenation point is relative to the start of the string, so adding at.x must give the
    // current position that drawing left behind.
    EXPECT_EQ(end.x, at.x + box[TXTBOX_CONCAT].x);
    EXPECT_EQ(end.y, at.y);
    EXPECT_GE(box[TXTBOX_TOPRIGHT].x, ink.xRight - at.x);

    // Twice the box, about twice the height.
    MemoryCanvas big(80, 60, 1);
    SetColor(big.ps(), CLR_TRUE);
    SelectFont(big.ps(), "Helv", 40);
    ASSERT_EQ(CharStringAt(big.ps(), &at, 1, "H"), GPI_OK);
    const RECTL bigInk = InkBounds(big, 80, 60);
    EXPECT_NEAR(bigInk.yTop - bigInk.yBottom, 2 * (ink.yTop - ink.yBottom), 2);
}

TEST(GpiTextTest, ExtraSpacingAngleAndDirectionMoveTheCharacters) {
    // Returns the current position after drawing three characters from the origin. The bitmap is
    // only 4 by 4 because the pixels do not matter here, and configure runs after the font is
    // selected so that its setting applies to that font.
    auto advance = [](auto configure) {
        MemoryCanvas canvas(4, 4, 1);
        SelectFont(canvas.ps(), "Courier", 20);
        configure(canvas.ps());
        const POINTL at{0, 0};
        CharStringAt(canvas.ps(), &at, 3, "abc");
        POINTL end;
        QueryCurrentPosition(canvas.ps(), &end);
        return end;
    };
    const POINTL plain = advance([](HPS) {});
    EXPECT_GT(plain.x, 0);
    EXPECT_EQ(plain.y, 0);
    const POINTL spaced = advance([](HPS ps) { SetCharExtra(ps, MAKEFIXED(2, 0)); });
    // The extra 2 pels are added after each of the three characters, the last included: 3 * 2 = 6.
    EXPECT_EQ(spaced.x, plain.x + 6);
    const POINTL up = advance([](HPS ps) {
        // The angle is a direction vector; (0, 1) points straight up, so the plain x advance turns
        // into a y advance, give or take one for rounding.
        const GRADIENTL angle{0, 1};
        SetCharAngle(ps, &angle);
    });
    EXPECT_NEAR(up.x, 0, 1);
    EXPECT_NEAR(up.y, plain.x, 1);
    const POINTL back = advance([](HPS ps) { SetCharDirection(ps, CHDIRN_RIGHTLEFT); });
    EXPECT_EQ(back.x, -plain.x);
    const POINTL down = advance([](HPS ps) { SetCharDirection(ps, CHDIRN_TOPBOTTOM); });
    EXPECT_EQ(down.x, 0);
    // Three 20-pel characters stacked downwards should take up to about 60 pels; the bound asks
    // only for more than 40.
    EXPECT_LT(down.y, -40);
}

TEST(GpiTextTest, RotatedTextRunsUpwards) {
    MemoryCanvas canvas(40, 80, 1);
    HPS ps = canvas.ps();
    SetColor(ps, CLR_TRUE);
    SelectFont(ps, "Helv", 16);
    const GRADIENTL angle{0, 1};
    SetCharAngle(ps, &angle);
    // Starts right of the middle because the turned letters extend to the left, by about 0.72 * 16
    // = 11.5 pixels.
    const POINTL at{25, 5};
    ASSERT_EQ(CharStringAt(ps, &at, 4, "HHHH"), GPI_OK);
    const RECTL ink = InkBounds(canvas, 40, 80);
    EXPECT_GT(ink.yTop - ink.yBottom, 3 * (ink.xRight - ink.xLeft));
    EXPECT_LE(ink.xRight, 26);  // the letters' tops point left of the baseline
}

TEST(GpiTextTest, OutlineLettersAreHollowAndFillInsideAnArea) {
    MemoryCanvas solid(60, 40, 1), hollow(60, 40, 1), area(60, 40, 1);
    const POINTL at{4, 6};
    for (MemoryCanvas* c : {&solid, &hollow, &area}) {
        SetColor(c->ps(), CLR_TRUE);
        SelectFont(c->ps(), "Helv", 32, c == &solid ? 0 : FATTR_SEL_OUTLINE);
    }
    ASSERT_EQ(CharStringAt(solid.ps(), &at, 1, "O"), GPI_OK);
    ASSERT_EQ(CharStringAt(hollow.ps(), &at, 1, "O"), GPI_OK);
    // Inside an area bracket the letter's outlines become the area's figures, and alternate
    // filling keeps the inner contour of the O empty.
    ASSERT_TRUE(BeginArea(area.ps(), BA_BOUNDARY | BA_ALTERNATE));
    ASSERT_EQ(CharStringAt(area.ps(), &at, 1, "O"), GPI_OK);
    ASSERT_EQ(EndArea(area.ps()), GPI_OK);
    const RECTL ink = InkBounds(solid, 60, 40);
    const int32_t cx = (ink.xLeft + ink.xRight) / 2, cy = (ink.yBottom + ink.yTop) / 2;
    EXPECT_FALSE(solid.Pixel(cx, cy));  // the hole of the O
    // The ring of the O, on its left side at mid-height: solid and area filled, hollow not.
    int32_t ringX = ink.xLeft;
    while (ringX < cx && solid.Pixel(ringX + 1, cy)) ++ringX;
    // ringX stops at the last set pixel before the hole, so both ends count: from xLeft to xLeft +
    // 3 the thickness is 4 and middle is xLeft + 2.
    const int32_t thickness = ringX - ink.xLeft + 1;
    // At 3 or more, the middle pixel has ring pixels on both sides, so the thin lines of the
    // hollow letter should miss it.
    ASSERT_GE(thickness, 3);
    const int32_t middle = ink.xLeft + thickness / 2;
    EXPECT_TRUE(solid.Pixel(middle, cy));
    EXPECT_FALSE(hollow.Pixel(middle, cy));
    EXPECT_TRUE(area.Pixel(middle, cy));
    EXPECT_FALSE(area.Pixel(cx, cy));
    EXPECT_GT(hollow.CountSet(), 0);
    EXPECT_LT(hollow.CountSet(), solid.CountSet());
}

TEST(GpiTextTest, DrawTextPlacesByFlagsAndClipsToTheRectangle) {
    MemoryCanvas canvas(100, 30, 24);
    HPS ps = canvas.ps();
    ASSERT_TRUE(SetPresParamFont(ps, "10.Helv", 1));
    FONTMETRICS metrics;
    ASSERT_TRUE(QueryFontMetrics(ps, &metrics));
    EXPECT_STREQ(metrics.szFacename, "Helv");
    EXPECT_EQ(metrics.lEmHeight, 13);
    const RECTL rect{10, 5, 90, 25};
    // A length of -1 makes DrawText take the string up to its terminator; the result is the number
    // of characters drawn.
    ASSERT_EQ(DrawText(ps, -1, "Mid", &rect, CLR_RED, CLR_WHITE, DT_CENTER | DT_VCENTER | DT_ERASERECT), 3);
    RECTL red{100, 30, 0, 0}, white{100, 30, 0, 0};
    for (int32_t y = 0; y < 30; ++y)
        for (int32_t x = 0; x < 100; ++x) {
            const uint32_t p = canvas.Pixel(x, y);
            RECTL& box = p == 0xFF0000 ? red : white;
            // Skips the untouched black background and any colour other than pure red or white.
            if (p != 0xFF0000 && p != 0xFFFFFF) continue;
            box = RECTL{std::min(box.xLeft, x), std::min(box.yBottom, y), std::max(box.xRight, x + 1),
                        std::max(box.yTop, y + 1)};
        }
    // Erasing paints the entire rectangle, so the white bounds must match it exactly, with right
    // and top exclusive.
    EXPECT_EQ(white.xLeft, 10);
    EXPECT_EQ(white.xRight, 90);
    EXPECT_EQ(white.yBottom, 5);
    EXPECT_EQ(white.yTop, 25);
    EXPECT_NEAR((red.xLeft + red.xRight) / 2, 50, 2);
    EXPECT_NEAR((red.yBottom + red.yTop) / 2, 15, 2);

    // Left and bottom; the text does not leave its rectangle.
    MemoryCanvas small(40, 20, 1);
    const RECTL tight{2, 2, 12, 20};
    ASSERT_EQ(DrawText(small.ps(), 6, "WWWWWW", &tight, CLR_TRUE, CLR_FALSE, DT_LEFT | DT_BOTTOM), 6);
    const RECTL ink = InkBounds(small, 40, 20);
    EXPECT_GE(ink.xLeft, 2);
    // Six letters cannot fit into 10 pixels, so the ink must run right up to the clip edge: column
    // 11 is set and column 12 is not.
    EXPECT_EQ(ink.xRight, 12);
    EXPECT_LE(ink.yBottom, 6);
}

TEST(GpiTextTest, BackMixOverpaintFillsTheCells) {
    MemoryCanvas canvas(60, 30, 24);
    HPS ps = canvas.ps();
    SetPresParamFont(ps, "8.Courier", 1);
    SetColor(ps, CLR_BLACK);
    SetBackColor(ps, CLR_YELLOW);
    const POINTL at{5, 10};
    CharStringAt(ps, &at, 2, "ab");
    EXPECT_EQ(canvas.Pixel(3, 12), 0u);  // nothing in front of the text
    ASSERT_TRUE(SetBackMix(ps, BM_OVERPAINT));
    // Spaces have no ink, so any colour that appears comes from the cell background alone.
    CharStringAt(ps, &at, 2, "  ");
    EXPECT_EQ(canvas.Pixel(6, 11), 0xFFFF00u);
    EXPECT_EQ(canvas.Pixel(3, 11), 0u);
}

TEST(GpiTextTest, LogicalFontsAreCheckedAndReleased) {
    MemoryCanvas canvas(4, 4, 24);
    HPS ps = canvas.ps();
    FATTRS attrs = Attributes("No Such Face");
    // An unknown face still creates the font with a default, which is why id 1 can be selected
    // further down.
    EXPECT_EQ(CreateLogFont(ps, nullptr, 1, &attrs), FONT_DEFAULT);
    attrs.usRecordLength = 20;
    EXPECT_EQ(CreateLogFont(ps, nullptr, 2, &attrs), GPI_ERROR);
    EXPECT_EQ(CreateLogFont(ps, nullptr, 0, &attrs), GPI_ERROR);
    EXPECT_FALSE(SetCharSet(ps, 7));
    ASSERT_TRUE(SetCharSet(ps, 1));
    EXPECT_EQ(QueryCharSet(ps), 1);
    EXPECT_TRUE(DeleteSetId(ps, 1));
    // Deleting the selected font falls back to the default set, 0.
    EXPECT_EQ(QueryCharSet(ps), 0);
    EXPECT_FALSE(DeleteSetId(ps, 1));
    EXPECT_FALSE(SetPresParamFont(ps, "Helv", 1));
    // Unlike CreateLogFont, an unknown face fails here instead of being replaced; the line above
    // fails because the size before the dot is missing.
    EXPECT_FALSE(SetPresParamFont(ps, "10.Nothing", 1));
}

}  // namespace
}  // namespace platform
