// Lines, polylines, dash patterns and the model transform, pixel by pixel on small bitmaps.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>

#include "memory_canvas.h"
#include "platform/gpi/gpi.h"

namespace platform {
namespace {

using testing::MemoryCanvas;
using PixelSet = std::set<std::pair<int32_t, int32_t>>;

PixelSet SetPixels(const MemoryCanvas& canvas, int32_t width, int32_t height) {
    PixelSet set;
    const std::vector<uint32_t> pixels = canvas.Pixels();
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            if (pixels[static_cast<size_t>(y * width + x)]) set.insert({x, y});
    return set;
}

// The pixels of a line by the documented rule, computed independently: at each step of the
// major axis, the exact minor coordinate rounded with ties to the smaller value.
PixelSet ReferenceLine(POINTL a, POINTL b) {
    PixelSet set;
    // On an exact diagonal both axes are equally long and x is taken; either choice gives the same
    // pixels there.
    const bool xMajor = std::abs(b.x - a.x) >= std::abs(b.y - a.y);
    const int32_t m0 = xMajor ? a.x : a.y, m1 = xMajor ? b.x : b.y;
    const int32_t n0 = xMajor ? a.y : a.x, n1 = xMajor ? b.y : b.x;
    for (int32_t m = std::min(m0, m1); m <= std::max(m0, m1); ++m) {
        // A single point has m0 == m1, which would divide by 0, so its minor coordinate is used
        // directly.
        const double exact = m0 == m1 ? n0 : n0 + double(m - m0) * (n1 - n0) / (m1 - m0);
        // Subtracting a half before rounding up sends ties down: 0.5 gives 0, 1.5 gives 1 and -0.5
        // gives -1, while 1.6 gives 2. The result does not depend on which end comes first.
        const auto n = static_cast<int32_t>(std::ceil(exact - 0.5));
        set.insert(xMajor ? std::make_pair(m, n) : std::make_pair(n, m));
    }
    return set;
}

void DrawLine(HPS ps, POINTL a, POINTL b) {
    // Move sets the current position that Line starts from, and it also restarts the dash pattern.
    // A test that continues a line has to call Line directly.
    ASSERT_TRUE(Move(ps, &a));
    ASSERT_EQ(Line(ps, &b), GPI_OK);
}

TEST(GpiLinesTest, KnownLinesPickTheDocumentedPixels) {
    struct Case {
        POINTL a, b;
        PixelSet pixels;
    };
    // The first two cases are one line drawn both ways. At x = 1 the exact y is 0.5 and at x = 3
    // it is 1.5; both ties go down, to 0 and 1. In the third case 3.5 and 2.5 go down as well,
    // although the line descends.
    const Case cases[] = {
        {{0, 0}, {4, 2}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},
        {{4, 2}, {0, 0}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},
        {{0, 4}, {4, 2}, {{0, 4}, {1, 3}, {2, 3}, {3, 2}, {4, 2}}},
        {{0, 0}, {2, 4}, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}}},
        {{3, 3}, {3, 3}, {{3, 3}}},
    };
    for (const Case& c : cases) {
        MemoryCanvas canvas(8, 8, 1);
        SetColor(canvas.ps(), CLR_TRUE);
        DrawLine(canvas.ps(), c.a, c.b);
        EXPECT_EQ(SetPixels(canvas, 8, 8), c.pixels)
            << c.a.x << "," << c.a.y << " -> " << c.b.x << "," << c.b.y;
    }
}

TEST(GpiLinesTest, EveryOctantMatchesTheReferenceBothWays) {
    const POINTL centre{10, 10};
    // One end in each of the eight octants, then the four axis directions and the four diagonals,
    // all within the 21 x 21 bitmap.
    const POINTL ends[] = {{19, 14}, {14, 19}, {6, 19}, {1, 14}, {1, 6},   {6, 1},  {14, 1}, {19, 6},
                           {19, 10}, {10, 19}, {1, 10}, {10, 1}, {17, 17}, {3, 17}, {3, 3},  {17, 3}};
    for (const POINTL& end : ends)
        for (bool reverse : {false, true}) {
            MemoryCanvas canvas(21, 21, 1);
            SetColor(canvas.ps(), CLR_TRUE);
            DrawLine(canvas.ps(), reverse ? end : centre, reverse ? centre : end);
            // The reference runs from the centre in both passes, so drawing from the far end must
            // give the same pixels.
            EXPECT_EQ(SetPixels(canvas, 21, 21), ReferenceLine(centre, end)) << end.x << "," << end.y;
        }
}

TEST(GpiLinesTest, ClosedPolylineDrawsEachPixelOnceSoXorTwiceErases) {
    MemoryCanvas canvas(16, 16, 24);
    HPS ps = canvas.ps();
    SetColor(ps, CLR_TRUE);
    SetMix(ps, FM_XOR);
    const POINTL points[] = {{2, 2}, {13, 4}, {9, 13}, {3, 9}};
    for (int pass = 0; pass < 2; ++pass) {
        // Starting at the last point makes the four lines close the figure: the first side runs
        // from points[3] to points[0].
        ASSERT_TRUE(Move(ps, &points[3]));
        ASSERT_EQ(PolyLine(ps, 4, points), GPI_OK);
        const std::vector<uint32_t> pixels = canvas.Pixels();
        PixelSet outline;
        for (int i = 0; i < 4; ++i)
            for (auto p : ReferenceLine(points[i], points[(i + 1) % 4])) outline.insert(p);
        for (int32_t y = 0; y < 16; ++y)
            for (int32_t x = 0; x < 16; ++x) {
                // A pixel painted twice in one pass would cancel itself under XOR. Corners shared
                // by two sides must therefore be drawn once, or they would be missing after pass
                // 0; pass 1 then clears everything.
                const bool on = pass == 0 && outline.count({x, y});
                EXPECT_EQ(pixels[static_cast<size_t>(y * 16 + x)], on ? 0xFFFFFFu : 0u)
                    << pass << ":" << x << "," << y;
            }
    }
}

TEST(GpiLinesTest, ShortDashRestartsAtMovesAndRunsOnAcrossLines) {
    MemoryCanvas canvas(24, 3, 1);
    HPS ps = canvas.ps();
    SetColor(ps, CLR_TRUE);
    ASSERT_TRUE(SetLineType(ps, LINETYPE_SHORTDASH));
    // Row 0: one line; row 2: the same length as two lines; both from a move.
    DrawLine(ps, {0, 0}, {21, 0});
    // The first line ends at x = 6, within a gap, and the second goes on from there. Were the
    // pattern restarted, x = 6 to 9 would be set; were the shared pixel counted twice, all later
    // dashes would shift by one.
    DrawLine(ps, {0, 2}, {6, 2});
    const POINTL end{21, 2};
    ASSERT_EQ(Line(ps, &end), GPI_OK);
    const std::string expected = "####....####....####..";
    for (int32_t y : {0, 2})
        for (int32_t x = 0; x < 22; ++x)
            EXPECT_EQ(canvas.Pixel(x, y) != 0, expected[x] == '#') << x << "," << y;
}

TEST(GpiLinesTest, RotationModelTransformTurnsLinesAboutItsCentre) {
    MemoryCanvas canvas(12, 12, 1);
    HPS ps = canvas.ps();
    SetColor(ps, CLR_TRUE);
    MATRIXLF rotation;
    // The angle is a fixed-point number of degrees, anticlockwise with y pointing up: (9, 5) lies
    // 4 to the right of the centre and goes to 4 above it, (5, 9).
    ComputeRotationMatrix(MAKEFIXED(90, 0), POINTL{5, 5}, &rotation);
    ASSERT_TRUE(SetModelTransform(ps, &rotation, TRANSFORM_REPLACE));
    DrawLine(ps, {5, 5}, {9, 5});
    EXPECT_EQ(SetPixels(canvas, 12, 12), ReferenceLine({5, 5}, {5, 9}));
    // A null matrix with replace restores the identity. With the rotation still in force, (3, 0)
    // would land on (10, 3) and the last check would fail.
    ASSERT_TRUE(SetModelTransform(ps, nullptr, TRANSFORM_REPLACE));
    DrawLine(ps, {0, 0}, {3, 0});
    EXPECT_NE(canvas.Pixel(3, 0), 0u);
}

TEST(GpiLinesTest, ClippedLinesKeepTheirPixels) {
    const std::pair<POINTL, POINTL> lines[] = {{{-40, -10}, {40, 10}},
                                               {{-37, 30}, {50, -11}},
                                               {{5, -100}, {9, 100}},
                                               {{-30, 2}, {3, 14}},
                                               {{20, 40}, {-9, -61}}};
    // Clipping may drop pixels but not move any. Cutting a line at the edge and rounding afresh
    // from the cut would change its slope, and with it some of the pixels inside.
    for (const auto& [a, b] : lines) {
        MemoryCanvas canvas(16, 16, 1);
        SetColor(canvas.ps(), CLR_TRUE);
        DrawLine(canvas.ps(), a, b);
        PixelSet expected;
        for (auto p : ReferenceLine(a, b))
            if (p.first >= 0 && p.first < 16 && p.second >= 0 && p.second < 16) expected.insert(p);
        EXPECT_EQ(SetPixels(canvas, 16, 16), expected) << a.x << "," << a.y << " -> " << b.x << "," << b.y;
    }
}

TEST(GpiLinesTest, ClippedOutlinesKeepTheirPixels) {
    // The same circle whole on a large bitmap and cut by a small one placed over part of it.
    MemoryCanvas whole(80, 80, 1), part(20, 20, 1);
    const ARCPARAMS circle{30, 30, 0, 0};
    for (MemoryCanvas* c : {&whole, &part}) {
        SetColor(c->ps(), CLR_TRUE);
        SetArcParams(c->ps(), &circle);
        // The part's centre is the whole one's less the offset: 40 - 55 = -15 and 40 - 30 = 10. It
        // lies outside the small bitmap, yet the arc still crosses it.
        const POINTL centre = c == &whole ? POINTL{40, 40} : POINTL{-15, 10};  // part sits at (55, 30)
        Move(c->ps(), &centre);
        ASSERT_EQ(FullArc(c->ps(), DRO_OUTLINE, MAKEFIXED(1, 0)), GPI_OK);
    }
    const std::vector<uint32_t> w = whole.Pixels(), p = part.Pixels();
    int32_t set = 0;
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 20; ++x) {
            const uint32_t inWhole = w[static_cast<size_t>((y + 30) * 80 + x + 55)];
            EXPECT_EQ(p[static_cast<size_t>(y * 20 + x)], inWhole) << x << "," << y;
            set += inWhole != 0;
        }
    // Guards against comparing two empty areas, which would agree without proving anything.
    EXPECT_GT(set, 10);
}

TEST(GpiLinesTest, HugeCoordinatesAreClippedWithoutWalkingThem) {
    MemoryCanvas canvas(8, 8, 1);
    HPS ps = canvas.ps();
    SetColor(ps, CLR_TRUE);
    // The ends are 4,000,000,000 apart, more than a signed 32-bit difference can hold, and too far
    // to step through pixel by pixel.
    DrawLine(ps, {-2000000000, 3}, {2000000000, 3});
    DrawLine(ps, {-2000000000, -2000000000}, {-1999999000, 2000000000});
    const POINTL corner{2000000000, 2000000000};
    // The box starts at the end of the line before, whose y is also 2000000000, so all of its
    // edges miss the bitmap.
    ASSERT_EQ(Box(ps, DRO_OUTLINE, &corner), GPI_OK);
    // A picture row takes 9 characters, 8 pixels and a line break, with the top row first. The
    // line at y = 3 therefore starts at character (7 - 3) * 9 = 36.
    const std::string picture = canvas.Picture();
    EXPECT_EQ(picture.substr(4 * 9, 9), "########\n");  // row 3 from the top is y = 4
    EXPECT_EQ(canvas.Pixel(0, 3), 1u);
    const ARCPARAMS huge{2000000000, 2000000000, 0, 0};
    ASSERT_TRUE(SetArcParams(ps, &huge));
    // The multiplier takes the radius to 200,000,000,000, far past 32 bits. Just the return value
    // is checked, not what is drawn.
    EXPECT_EQ(FullArc(ps, DRO_OUTLINEFILL, MAKEFIXED(100, 0)), GPI_OK);
}

TEST(GpiLinesTest, BadHandlesAndCountsFail) {
    const POINTL p{1, 1};
    EXPECT_EQ(Line(0x7FFFFFFF, &p), GPI_ERROR);
    MemoryCanvas canvas(4, 4, 1);
    // An empty list of points is an error, not a call that succeeds and draws nothing.
    EXPECT_EQ(PolyLine(canvas.ps(), 0, &p), GPI_ERROR);
    EXPECT_FALSE(SetLineType(canvas.ps(), 99));
}

}  // namespace
}  // namespace platform
