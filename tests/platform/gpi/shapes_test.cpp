// Boxes, arcs, areas, fillets and markers, pixel by pixel on small bitmaps.
#include <gtest/gtest.h>

#include <cmath>

#include "memory_canvas.h"
#include "platform/gpi/gpi.h"

namespace platform {
namespace {

using testing::MemoryCanvas;

// Draws shapes on small memory bitmaps and compares the pixels read back with exact pictures,
// single points or distance bounds. The pattern is to set a colour, place the current position
// with MoveTo, and then call the shape, which starts or centres itself there. The markers and
// single pels take their own point instead. A failed ASSERT inside MoveTo or DrawSquare leaves
// only that helper, so the failure is recorded but the calling test runs on.
void MoveTo(HPS ps, int32_t x, int32_t y) {
    const POINTL p{x, y};
    ASSERT_TRUE(Move(ps, &p));
}

TEST(GpiShapesTest, BoxOutlineAndFillIncludeBothCorners) {
    MemoryCanvas outline(6, 5, 1), filled(6, 5, 1);
    const POINTL corner{4, 3};
    for (MemoryCanvas* c : {&outline, &filled}) {
        SetColor(c->ps(), CLR_TRUE);
        MoveTo(c->ps(), 1, 1);
        // The box spans the current position (1, 1) to (4, 3) with both ends included, 4 by 3
        // pixels. The one-pixel margin left on the 6 by 5 bitmap would show any overshoot.
        ASSERT_EQ(Box(c->ps(), c == &outline ? DRO_OUTLINE : DRO_FILL, &corner), GPI_OK);
    }
    EXPECT_EQ(outline.Picture(),
              "......\n"
              ".####.\n"
              ".#..#.\n"
              ".####.\n"
              "......\n");
    EXPECT_EQ(filled.Picture(),
              "......\n"
              ".####.\n"
              ".####.\n"
              ".####.\n"
              "......\n");
}

// Distance of a pixel from (c, c).
double Radius(int32_t x, int32_t y, int32_t c) {
    return std::hypot(x - c, y - c);
}

TEST(GpiShapesTest, FullArcOutlineIsASymmetricRingAndItsFillADisc) {
    constexpr int32_t size = 21, c = 10;
    MemoryCanvas ring(size, size, 1), disc(size, size, 1);
    // Radius 6 in x and y with no shear; the multiplier 1 given to FullArc keeps it at 6, so the
    // ring fits the 21-pixel square around (10, 10).
    const ARCPARAMS circle{6, 6, 0, 0};
    for (MemoryCanvas* canvas : {&ring, &disc}) {
        HPS ps = canvas->ps();
        SetColor(ps, CLR_TRUE);
        ASSERT_TRUE(SetArcParams(ps, &circle));
        MoveTo(ps, c, c);
        ASSERT_EQ(FullArc(ps, canvas == &ring ? DRO_OUTLINE : DRO_OUTLINEFILL, MAKEFIXED(1, 0)), GPI_OK);
        POINTL position;
        ASSERT_TRUE(QueryCurrentPosition(ps, &position));
        // A full arc must leave the current position at its centre, not on the circumference.
        EXPECT_EQ(position.x, c);
        EXPECT_EQ(position.y, c);
    }
    const std::vector<uint32_t> r = ring.Pixels(), d = disc.Pixels();
    for (int32_t y = 0; y < size; ++y)
        for (int32_t x = 0; x < size; ++x) {
            const size_t i = static_cast<size_t>(y * size + x);
            // Reflects about the centre line: with c = 10, x = 3 pairs with x = 17.
            const size_t mirrorX = static_cast<size_t>(y * size + (2 * c - x));
            const size_t mirrorY = static_cast<size_t>((2 * c - y) * size + x);
            EXPECT_EQ(r[i], r[mirrorX]);
            EXPECT_EQ(r[i], r[mirrorY]);
            if (r[i]) {
                // Rounding may move an outline pixel by up to one from the nominal radius 6. Each
                // ring pixel must also be set in the disc, since the disc is drawn with outline
                // and fill.
                EXPECT_GE(Radius(x, y, c), 5.0);
                EXPECT_LE(Radius(x, y, c), 7.0);
                EXPECT_TRUE(d[i]);
            }
            if (Radius(x, y, c) <= 5.0) {
                EXPECT_TRUE(d[i]) << x << "," << y;
            }
            // Pixels between radius 5 and 7 are left unchecked for the disc unless the ring covers
            // them, as rounding decides them.
            if (Radius(x, y, c) >= 7.0) {
                EXPECT_FALSE(d[i]) << x << "," << y;
            }
        }
    // The ring is closed: its four extreme points are on it.
    EXPECT_TRUE(r[static_cast<size_t>(c * size + c + 6)]);
    // Only the right and top extremes, (16, 10) and (10, 16), are tested; the mirror checks above
    // carry the result to the left and bottom.
    EXPECT_TRUE(r[static_cast<size_t>((c + 6) * size + c)]);
}

TEST(GpiShapesTest, ArcParamsScaleAndShear) {
    MemoryCanvas canvas(31, 15, 1);
    HPS ps = canvas.ps();
    SetColor(ps, CLR_TRUE);
    const ARCPARAMS ellipse{5, 2, 0, 0};
    ASSERT_TRUE(SetArcParams(ps, &ellipse));
    MoveTo(ps, 15, 7);
    ASSERT_EQ(FullArc(ps, DRO_OUTLINE, MAKEFIXED(2, 0)), GPI_OK);  // x radius 10, y radius 4
    EXPECT_TRUE(canvas.Pixel(25, 7));
    EXPECT_TRUE(canvas.Pixel(5, 7));
    EXPECT_TRUE(canvas.Pixel(15, 11));
    EXPECT_TRUE(canvas.Pixel(15, 3));
    // One pixel past each radius must stay empty: 7 + 4 = 11 is set and 12 is not, 15 + 10 = 25 is
    // set and 26 is not.
    EXPECT_FALSE(canvas.Pixel(15, 12));
    EXPECT_FALSE(canvas.Pixel(26, 7));
}

// Traces right, up, left and down back to the start, so the figure closes itself. Both squares of
// the area test therefore turn the same way, which makes their windings add up where they overlap
// instead of cancelling.
void DrawSquare(HPS ps, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    const POINTL points[] = {{x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
    MoveTo(ps, x0, y0);
    ASSERT_EQ(PolyLine(ps, 4, points), GPI_OK);
}

TEST(GpiShapesTest, AlternateLeavesOverlapsEmptyWindingFillsThem) {
    MemoryCanvas alternate(10, 10, 1), winding(10, 10, 1);
    for (MemoryCanvas* canvas : {&alternate, &winding}) {
        HPS ps = canvas->ps();
        SetColor(ps, CLR_TRUE);
        // The figures drawn inside the bracket form one area that is filled as a whole at EndArea.
        // The squares share columns 3 to 5 of rows 3 to 5: enclosed twice, an even count, so
        // alternate mode leaves them empty, while their winding number of 2 is non-zero and
        // winding mode fills them.
        ASSERT_TRUE(BeginArea(ps, canvas == &winding ? BA_WINDING : BA_ALTERNATE));
        DrawSquare(ps, 1, 1, 6, 6);
        DrawSquare(ps, 3, 3, 8, 8);
        ASSERT_EQ(EndArea(ps), GPI_OK);
    }
    // Without the boundary, each square covers x0 .. x1 - 1 by y0 .. y1 - 1.
    EXPECT_EQ(alternate.Picture(),
              "..........\n"
              "..........\n"
              "...#####..\n"
              "...#####..\n"
              ".##...##..\n"
              ".##...##..\n"
              ".##...##..\n"
              ".#####....\n"
              ".#####....\n"
              "..........\n");
    EXPECT_EQ(winding.Picture(),
              "..........\n"
              "..........\n"
              "...#####..\n"
              "...#####..\n"
              ".#######..\n"
              ".#######..\n"
              ".#######..\n"
              ".#####....\n"
              ".#####....\n"
              "..........\n");
}

TEST(GpiShapesTest, AreaWithBoundaryCoversTheOutlineAndXorTwiceErases) {
    MemoryCanvas canvas(12, 12, 24);
    HPS ps = canvas.ps();
    SetColor(ps, CLR_TRUE);
    // XOR exposes double painting: if the boundary and the fill both touched a pixel in one pass,
    // it would flip back to 0.
    SetMix(ps, FM_XOR);
    // The last point equals the starting position (1, 1), which closes the triangle.
    const POINTL triangle[] = {{10, 1}, {5, 10}, {1, 1}};
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_TRUE(BeginArea(ps, BA_BOUNDARY | BA_ALTERNATE));
        MoveTo(ps, 1, 1);
        ASSERT_EQ(PolyLine(ps, 3, triangle), GPI_OK);
        ASSERT_EQ(EndArea(ps), GPI_OK);
        const std::vector<uint32_t> pixels = canvas.Pixels();
        for (uint32_t p : pixels) EXPECT_TRUE(p == 0 || p == 0xFFFFFF);
        if (pass == 0) {
            EXPECT_EQ(canvas.Pixel(1, 1), 0xFFFFFFu);
            EXPECT_EQ(canvas.Pixel(10, 1), 0xFFFFFFu);
            EXPECT_EQ(canvas.Pixel(5, 10), 0xFFFFFFu);
            EXPECT_EQ(canvas.Pixel(5, 4), 0xFFFFFFu);
            // Just outside the left edge, which runs from (1, 1) to (5, 10) and crosses row 5 at
            // about x = 2.8.
            EXPECT_EQ(canvas.Pixel(1, 5), 0u);
        } else {
            EXPECT_EQ(canvas.CountSet(), 0);
        }
    }
    EXPECT_EQ(EndArea(ps), GPI_ERROR);  // no bracket open
}

TEST(GpiShapesTest, PolyFilletTouchesTheMidpointsAndEndsAtTheLastPoint) {
    MemoryCanvas canvas(41, 21, 1);
    HPS ps = canvas.ps();
    SetColor(ps, CLR_TRUE);
    MoveTo(ps, 0, 0);
    // With the start (0, 0) these give two curves that meet at (20, 20), controlled by (10, 20)
    // and (30, 20). Halfway along, the first is at (10, 15), five rows below its control point.
    const POINTL points[] = {{10, 20}, {30, 20}, {40, 0}};
    ASSERT_EQ(PolyFillet(ps, 3, points), GPI_OK);
    EXPECT_TRUE(canvas.Pixel(0, 0));
    EXPECT_TRUE(canvas.Pixel(20, 20));  // midpoint of the middle control line
    EXPECT_TRUE(canvas.Pixel(40, 0));
    EXPECT_FALSE(canvas.Pixel(10, 20));  // control points themselves are not reached
    EXPECT_FALSE(canvas.Pixel(30, 20));
    POINTL position;
    QueryCurrentPosition(ps, &position);
    EXPECT_EQ(position.x, 40);
}

// The apex row of a conic from (0, 0) to (20, 0) with control (10, 10) and the given sharpness.
int32_t ApexRow(FIXED sharpness) {
    MemoryCanvas canvas(21, 12, 1);
    HPS ps = canvas.ps();
    SetColor(ps, CLR_TRUE);
    MoveTo(ps, 0, 0);
    const POINTL points[] = {{10, 10}, {20, 0}};
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_EQ(PolyFilletSharp(ps, 2, points, &sharpness), GPI_OK);
    // Scans column 10, where the symmetric curve peaks, from the top down; -1 means that nothing
    // was drawn there.
    for (int32_t y = 11; y >= 0; --y)
        if (canvas.Pixel(10, y)) return y;
    return -1;
}

TEST(GpiShapesTest, SharpFilletSharpnessMovesTheApex) {
    EXPECT_EQ(ApexRow(MAKEFIXED(1, 0)), 5);       // a parabola: halfway to the control point
    EXPECT_EQ(ApexRow(MAKEFIXED(3, 0)), 8);       // 7.5: a hyperbola, nearer the control point
    // The apex height is 10 * s / (1 + s) for sharpness s: 1 gives 5, 3 gives 7.5, which rounds up
    // to 8. 0x5555 / 65536 is slightly below one third, so the height falls just short of 2.5 and
    // rounds down to 2.
    EXPECT_EQ(ApexRow(MAKEFIXED(0, 0x5555)), 2);  // 2.5: an ellipse, further away
    MemoryCanvas canvas(4, 4, 1);
    const POINTL odd[] = {{1, 1}};
    const FIXED s = MAKEFIXED(1, 0);
    // Points come in pairs, a control point and an end point for each sharpness, so a count of 1
    // is rejected.
    EXPECT_EQ(PolyFilletSharp(canvas.ps(), 1, odd, &s), GPI_ERROR);
}

TEST(GpiShapesTest, MarkersFillTheNineByNineCell) {
    struct Case {
        int32_t symbol;
        const char* picture;
    };
    const Case cases[] = {
        {MARKSYM_SQUARE,
         "#########\n#.......#\n#.......#\n#.......#\n#.......#\n#.......#\n#.......#\n#.......#\n#########"
         "\n"},
        {MARKSYM_SOLIDDIAMOND,
         "....#....\n...###...\n..#####..\n.#######.\n#########\n.#######.\n..#####..\n...###...\n....#...."
         "\n"},
        {MARKSYM_DIAMOND,
         "....#....\n...#.#...\n..#...#..\n.#.....#.\n#.......#\n.#.....#.\n..#...#..\n...#.#...\n....#...."
         "\n"},
        {MARKSYM_CROSS,
         "#.......#\n.#.....#.\n..#...#..\n...#.#...\n....#....\n...#.#...\n..#...#..\n.#.....#.\n#.......#"
         "\n"},
        {MARKSYM_PLUS,
         "....#....\n....#....\n....#....\n....#....\n#########\n....#....\n....#....\n....#....\n....#...."
         "\n"},
    };
    for (const Case& c : cases) {
        MemoryCanvas canvas(9, 9, 1);
        SetColor(canvas.ps(), CLR_TRUE);
        ASSERT_TRUE(SetMarker(canvas.ps(), c.symbol));
        // The cell reaches four pixels to each side of its centre, so a marker at (4, 4) covers
        // exactly columns and rows 0 to 8.
        const POINTL centre{4, 4};
        ASSERT_EQ(Marker(canvas.ps(), &centre), GPI_OK);
        EXPECT_EQ(canvas.Picture(), c.picture) << c.symbol;
    }
    MemoryCanvas solid(9, 9, 1);
    SetColor(solid.ps(), CLR_TRUE);
    SetMarker(solid.ps(), MARKSYM_SOLIDSQUARE);
    const POINTL centre{4, 4};
    Marker(solid.ps(), &centre);
    EXPECT_EQ(solid.CountSet(), 81);
}

TEST(GpiShapesTest, XorMarkerTwiceRestoresTheBackground) {
    MemoryCanvas canvas(12, 12, 24);
    HPS ps = canvas.ps();
    // With an RGB colour table, the colour arguments are taken as RGB values, so 0x336699 reaches
    // the bitmap unchanged.
    CreateLogColorTable(ps, 0, LCOLF_RGB, 0, 0, nullptr);
    const RECTL all{0, 0, 12, 12};
    FillRect(ps, &all, 0x336699);
    SetColor(ps, CLR_TRUE);
    SetMix(ps, FM_XOR);
    SetMarker(ps, MARKSYM_SOLIDDIAMOND);
    const POINTL p{5, 6};
    Marker(ps, &p);
    EXPECT_EQ(canvas.Pixel(5, 6), 0x336699u ^ 0xFFFFFFu);
    Marker(ps, &p);
    for (uint32_t pixel : canvas.Pixels()) EXPECT_EQ(pixel, 0x336699u);
    // Several at once, overlapping ones included, are erased the same way.
    const POINTL several[3] = {{3, 3}, {5, 4}, {9, 8}};
    ASSERT_EQ(PolyMarker(ps, 3, several), GPI_OK);
    EXPECT_EQ(canvas.Pixel(9, 8), 0x336699u ^ 0xFFFFFFu);
    EXPECT_EQ(canvas.Pixel(4, 4), 0x336699u) << "covered by two markers";
    // An empty list is an error and must draw nothing, or the call after it would not restore the
    // background.
    EXPECT_EQ(PolyMarker(ps, 0, several), GPI_ERROR);
    ASSERT_EQ(PolyMarker(ps, 3, several), GPI_OK);
    for (uint32_t pixel : canvas.Pixels()) EXPECT_EQ(pixel, 0x336699u);
}

TEST(GpiShapesTest, ColoursResolveOnEveryFormat) {
    struct Case {
        uint16_t bits;
        int32_t color;
        uint32_t expected;
    };
    // CLR_TRUE sets every bit of a pixel, hence 1, 15, 255 and 0xFFFFFF. Below 24 bits the
    // expected value is a colour index, not an RGB value.
    const Case cases[] = {
        {24, CLR_RED, 0xFF0000},
        {24, CLR_PALEGRAY, 0xCCCCCC},
        {24, CLR_DARKGRAY, 0x808080},
        {24, CLR_TRUE, 0xFFFFFF},
        {24, CLR_BLACK, 0},
        {1, CLR_WHITE, 1},
        {1, CLR_BLACK, 0},
        {1, CLR_TRUE, 1},
        {4, CLR_TRUE, 15},
        {4, CLR_RED, 9},
        {8, CLR_TRUE, 255},
        {8, CLR_FALSE, 0},
    };
    for (const Case& c : cases) {
        MemoryCanvas canvas(2, 1, c.bits);
        SetColor(canvas.ps(), c.color);
        const POINTL p{1, 0};
        ASSERT_EQ(SetPel(canvas.ps(), &p), GPI_OK);
        EXPECT_EQ(canvas.Pixel(1, 0), c.expected) << c.bits << " " << c.color;
    }
}

}  // namespace
}  // namespace platform
