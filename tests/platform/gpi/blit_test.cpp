// Bit-block transfers: exact pixel picks when stretching and squeezing, the 3- and 4-point
// forms, clipping, format conversion, raster operations and copies within one PS.
#include <gtest/gtest.h>

#include "fake_host.h"
#include "memory_canvas.h"
#include "platform/gpi/gpi.h"

namespace platform {
namespace {

using testing::FakeHost;
using testing::MemoryCanvas;
using testing::ShortHeader;

// Fills a 24-bit canvas so that pixel (x, y) is 0x00XXYY01, telling every pixel apart.
void FillNumbered(MemoryCanvas& canvas, int32_t width, int32_t height) {
    std::vector<uint8_t> rows(static_cast<size_t>(RowStride(width, 24)) * height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            uint8_t* p = rows.data() + y * RowStride(width, 24) + x * 3;
            // Blue is 1 so that even pixel (0, 0) differs from an untouched 0. Column and row have
            // one byte each, so the canvas may be at most 256 pixels on a side.
            p[0] = 1, p[1] = static_cast<uint8_t>(y), p[2] = static_cast<uint8_t>(x);
        }
    BITMAPINFOHEADER2 header = ShortHeader(width, height, 24);
    ASSERT_EQ(SetBitmapBits(canvas.ps(), 0, height, rows.data(), &header), height);
}

uint32_t Numbered(int32_t x, int32_t y) {
    // Must match the byte order written by FillNumbered: pixel (3, 1) is 0x030101, with the column
    // in red and the row in green.
    return static_cast<uint32_t>(x << 16 | y << 8 | 1);
}

TEST(GpiBlitTest, StretchAndSqueezePickSourcePixelsExactly) {
    struct Case {
        int32_t sourceWidth, sourceHeight, targetWidth, targetHeight;
    };
    // Zoom 3, zoom 1/2, zoom 1/7, and uneven factors both ways.
    const Case cases[] = {{4, 2, 12, 6}, {8, 4, 4, 2}, {14, 7, 2, 1}, {5, 3, 7, 8}, {9, 9, 4, 5}};
    for (const Case& c : cases) {
        MemoryCanvas source(c.sourceWidth, c.sourceHeight, 24), target(c.targetWidth, c.targetHeight, 24);
        FillNumbered(source, c.sourceWidth, c.sourceHeight);
        // Target corners come first, then source corners. The upper right corners are exclusive,
        // so these rectangles cover both bitmaps whole.
        const POINTL points[4] = {
            {0, 0}, {c.targetWidth, c.targetHeight}, {0, 0}, {c.sourceWidth, c.sourceHeight}};
        ASSERT_EQ(BitBlt(target.ps(), source.ps(), 4, points, ROP_SRCCOPY, BBO_IGNORE), GPI_OK);
        const std::vector<uint32_t> pixels = target.Pixels();
        // Target pixel x takes source pixel x * sourceWidth / targetWidth, rounded down, and rows
        // work alike. From 5 to 7 columns, x = 4 takes 20 / 7 = 2; from 14 to 2, x = 1 takes 7. No
        // colours are mixed, so a pixel that is off by one shows at once.
        for (int32_t y = 0; y < c.targetHeight; ++y)
            for (int32_t x = 0; x < c.targetWidth; ++x)
                EXPECT_EQ(pixels[static_cast<size_t>(y * c.targetWidth + x)],
                          Numbered(x * c.sourceWidth / c.targetWidth, y * c.sourceHeight / c.targetHeight))
                    << c.sourceWidth << "->" << c.targetWidth << " at " << x << "," << y;
    }
}

TEST(GpiBlitTest, EachBlitFollowsItsOwnGeometryOnTheSameTarget) {
    MemoryCanvas source(12, 1, 24), target(12, 1, 24);
    FillNumbered(source, 12, 1);
    struct Case {
        int32_t from, to, targetLeft;
    };
    // Successive blits change the source part, repeat unchanged, change the zoom from 3 to 1 and
    // then move the target edge. Each result must follow from its own points alone, whatever
    // scaling the blit before it used.
    const Case cases[] = {{0, 4, 0}, {4, 8, 0}, {4, 8, 0}, {0, 12, 0}, {0, 4, 3}};
    for (const Case& c : cases) {
        const POINTL points[4] = {{c.targetLeft, 0}, {12, 1}, {c.from, 0}, {c.to, 1}};
        ASSERT_EQ(BitBlt(target.ps(), source.ps(), 4, points, ROP_SRCCOPY, BBO_IGNORE), GPI_OK);
        // In the last case 4 source pixels fill 9 columns from x = 3, so x = 7 takes 4 * 4 / 9 =
        // 1. The columns left of the target are not compared, as they still hold the previous
        // blit.
        const int32_t width = 12 - c.targetLeft;
        for (int32_t x = c.targetLeft; x < 12; ++x)
            EXPECT_EQ(target.Pixel(x, 0), Numbered(c.from + (x - c.targetLeft) * (c.to - c.from) / width, 0))
                << c.from << ".." << c.to << " at " << x;
    }
}

TEST(GpiBlitTest, ThreePointFormCopiesATargetSizedBlockFromTheSourceCorner) {
    MemoryCanvas source(6, 6, 24), target(6, 6, 24);
    FillNumbered(source, 6, 6);
    // The third point is the source corner; the size comes from the target, here 3 x 2 as its
    // upper corner is exclusive. Target (1, 2) takes source (2, 1), hence x + 1 and y - 1 below.
    const POINTL points[3] = {{1, 2}, {4, 4}, {2, 1}};
    ASSERT_EQ(BitBlt(target.ps(), source.ps(), 3, points, ROP_SRCCOPY, BBO_IGNORE), GPI_OK);
    for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 0; x < 6; ++x) {
            const bool inside = x >= 1 && x < 4 && y >= 2 && y < 4;
            EXPECT_EQ(target.Pixel(x, y), inside ? Numbered(x + 1, y - 1) : 0u) << x << "," << y;
        }
}

TEST(GpiBlitTest, TargetAndSourceOutsideTheBitmapsAreClipped) {
    MemoryCanvas source(4, 4, 24), target(5, 5, 24);
    FillNumbered(source, 4, 4);
    // The target hangs off the left and bottom; the source runs past its right edge.
    const POINTL points[3] = {{-1, -1}, {5, 2}, {0, 0}};
    ASSERT_EQ(BitBlt(target.ps(), source.ps(), 3, points, ROP_SRCCOPY, BBO_IGNORE), GPI_OK);
    // The source corner belongs to target (-1, -1), not to the first visible pixel. Clipping has
    // to advance the source by the same amount, so (0, 0) shows source (1, 1).
    EXPECT_EQ(target.Pixel(0, 0), Numbered(1, 1));
    EXPECT_EQ(target.Pixel(2, 0), Numbered(3, 1));
    EXPECT_EQ(target.Pixel(3, 0), 0u);  // source column 4 does not exist
    EXPECT_EQ(target.Pixel(0, 1), Numbered(1, 2));
    EXPECT_EQ(target.Pixel(0, 2), 0u);  // above the target rectangle
}

TEST(GpiBlitTest, MonoToMonoAtAnyBitOffset) {
    MemoryCanvas source(20, 3, 1), target(20, 3, 1);
    SetColor(source.ps(), CLR_TRUE);
    // Both ends of the line are drawn, so it sets the 11 pixels from x = 1 to x = 11.
    const POINTL a{1, 1}, b{11, 1};
    Move(source.ps(), &a);
    Line(source.ps(), &b);
    // The 12-pixel block moves right by 5, which is not a whole byte at 1 bit per pixel. Source
    // pixels 1 to 11 land on 6 to 16, the last column inside the target.
    const POINTL points[3] = {{5, 0}, {17, 3}, {0, 0}};
    ASSERT_EQ(BitBlt(target.ps(), source.ps(), 3, points, ROP_SRCCOPY, BBO_IGNORE), GPI_OK);
    EXPECT_EQ(target.Picture(),
              "....................\n"
              "......###########...\n"
              "....................\n");
}

TEST(GpiBlitTest, PackedFormatsCopyExactlyAlignedOrNot) {
    for (uint16_t bits : {1, 4, 8}) {
        // 45 pixels do not fill a whole number of bytes at 1 or 4 bits, so the rows end within a
        // byte.
        const int32_t width = 45, height = 3;
        MemoryCanvas source(width, height, bits);
        std::vector<uint8_t> rows(static_cast<size_t>(RowStride(width, bits)) * height);
        // Since 37 is odd, the values repeat only after 256 bytes. The largest buffer has 144, so
        // all its bytes differ and one taken from the wrong place is noticed.
        for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<uint8_t>(i * 37 + 11);
        testing::BitsInfo info(width, height, bits);
        ASSERT_EQ(SetBitmapBits(source.ps(), 0, height, rows.data(), info.header()), height);
        const std::vector<uint32_t> in = source.Pixels();
        // Target columns from 16 (lined up with source 0 in every packing) and from 3 (not).
        for (int32_t tx : {16, 3}) {
            MemoryCanvas target(64, height, bits);
            // Copies 40 of the 45 columns. At x = 3 the pixels start within a byte at 1 and 4
            // bits; at 8 bits they still start on a byte, but not on a 4-byte boundary.
            const POINTL points[3] = {{tx, 0}, {tx + 40, height}, {0, 0}};
            ASSERT_EQ(BitBlt(target.ps(), source.ps(), 3, points, ROP_SRCCOPY, BBO_IGNORE), GPI_OK);
            const std::vector<uint32_t> out = target.Pixels();
            for (int32_t y = 0; y < height; ++y)
                for (int32_t x = 0; x < 64; ++x) {
                    // The target is wider than the block on both sides, so this also finds bits
                    // spilled into neighbours that share a byte with its edges.
                    const bool inside = x >= tx && x < tx + 40;
                    EXPECT_EQ(out[static_cast<size_t>(y * 64 + x)],
                              inside ? in[static_cast<size_t>(y * width + x - tx)] : 0u)
                        << bits << " bits, target " << tx << ": " << x << "," << y;
                }
        }
    }
}

TEST(GpiBlitTest, FormatsConvertAcrossTheBlit) {
    MemoryCanvas mono(3, 1, 1), colour(3, 1, 24), back(3, 1, 1);
    SetColor(mono.ps(), CLR_TRUE);
    const POINTL p{1, 0};
    SetPel(mono.ps(), &p);
    const POINTL points[3] = {{0, 0}, {3, 1}, {0, 0}};
    // Colours go through the table of the mono bitmap: index 0 becomes black and index 1 white.
    ASSERT_EQ(BitBlt(colour.ps(), mono.ps(), 3, points, ROP_SRCCOPY, BBO_IGNORE), GPI_OK);
    EXPECT_EQ(colour.Pixel(0, 0), 0u);
    EXPECT_EQ(colour.Pixel(1, 0), 0xFFFFFFu);
    // The way back picks the nearest of the two entries, which restores the first picture exactly.
    ASSERT_EQ(BitBlt(back.ps(), colour.ps(), 3, points, ROP_SRCCOPY, BBO_IGNORE), GPI_OK);
    EXPECT_EQ(back.Picture(), ".#.\n");
}

TEST(GpiBlitTest, InvertingRasterOperations) {
    MemoryCanvas source(4, 1, 24), target(4, 1, 24);
    FillNumbered(source, 4, 1);
    FillNumbered(target, 4, 1);
    const POINTL points[3] = {{0, 0}, {4, 1}, {0, 0}};
    // The steps build on each other, each starting from the target the last one left. This first
    // XOR clears it.
    ASSERT_EQ(BitBlt(target.ps(), source.ps(), 3, points, ROP_SRCINVERT, BBO_IGNORE), GPI_OK);
    EXPECT_EQ(target.Pixel(2, 0), 0u);  // equal pixels XOR to 0
    // XOR with a target of 0 gives the source itself, so the numbered pixels are back for the next
    // step.
    ASSERT_EQ(BitBlt(target.ps(), source.ps(), 3, points, ROP_SRCINVERT, BBO_IGNORE), GPI_OK);
    EXPECT_EQ(target.Pixel(2, 0), Numbered(2, 0));
    // Inverts the target in place; the source is passed but has no part in the result.
    ASSERT_EQ(BitBlt(target.ps(), source.ps(), 3, points, ROP_DSTINVERT, BBO_IGNORE), GPI_OK);
    EXPECT_EQ(target.Pixel(3, 0), Numbered(3, 0) ^ 0xFFFFFFu);
    // The target holds inverted pixels by now, yet the result depends on the source alone.
    ASSERT_EQ(BitBlt(target.ps(), source.ps(), 3, points, ROP_NOTSRCCOPY, BBO_IGNORE), GPI_OK);
    EXPECT_EQ(target.Pixel(1, 0), Numbered(1, 0) ^ 0xFFFFFFu);
    // Three refusals: a raster operation that is not supported, too few points, and a source
    // handle that does not exist.
    EXPECT_EQ(BitBlt(target.ps(), source.ps(), 3, points, 0x5A, BBO_IGNORE), GPI_ERROR);
    EXPECT_EQ(BitBlt(target.ps(), source.ps(), 2, points, ROP_SRCCOPY, BBO_IGNORE), GPI_ERROR);
    EXPECT_EQ(BitBlt(target.ps(), 0x7FFFFFFF, 3, points, ROP_SRCCOPY, BBO_IGNORE), GPI_ERROR);
}

TEST(GpiBlitTest, OverlappingCopyWithinOnePresentationSpace) {
    MemoryCanvas canvas(6, 1, 24);
    FillNumbered(canvas, 6, 1);
    // Source and target share columns 2 and 3. A plain copy from left to right would overwrite
    // column 2 with column 0 before reading it, and column 4 would then show 0 in place of 2.
    const POINTL points[3] = {{2, 0}, {6, 1}, {0, 0}};  // shift right by 2
    ASSERT_EQ(BitBlt(canvas.ps(), canvas.ps(), 3, points, ROP_SRCCOPY, BBO_IGNORE), GPI_OK);
    for (int32_t x = 2; x < 6; ++x) EXPECT_EQ(canvas.Pixel(x, 0), Numbered(x - 2, 0));
}

TEST(GpiBlitTest, ZoomedStripOntoAPartlyCoveredWindow) {
    // The host registers itself as the window drawing host when constructed, so it must exist
    // before the window is drawn on, and it outlives the PS destroyed below.
    FakeHost host(20, 10);
    // Window 1 at (0, 0), 12 x 6; window 2 covers its right part from x = 8.
    host.PlaceWindow(1, {0, 0}, {12, 6}, {RECTL{0, 0, 8, 6}});
    MemoryCanvas strip(4, 1, 24);
    FillNumbered(strip, 4, 1);
    HPS window = CreateWindowTargetPS(1);
    // Four columns over 12 make a zoom of 3, so x shows source column x / 3, and the single source
    // row fills three rows.
    const POINTL points[4] = {{0, 0}, {12, 3}, {0, 0}, {4, 1}};
    ASSERT_EQ(BitBlt(window, strip.ps(), 4, points, ROP_SRCCOPY, BBO_IGNORE), GPI_OK);
    // Goes one row above the target and across the covered columns, both of which must stay 0.
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 12; ++x)
            EXPECT_EQ(host.Pixel(x, y), x < 8 && y < 3 ? Numbered(x / 3, 0) : 0u) << x << "," << y;
    // The area reported to the host is the part really drawn: it ends at the visible edge x = 8,
    // not at the target's 12.
    const RECTL changed = host.Changed().back();
    EXPECT_EQ(changed.xRight, 8);
    EXPECT_EQ(changed.yTop, 3);
    DestroyPS(window);
}

TEST(GpiBlitTest, DrawBitmapAtItsNaturalSize) {
    MemoryCanvas source(2, 2, 24), target(4, 4, 24);
    FillNumbered(source, 2, 2);
    const POINTL at{1, 2};
    // Takes a bitmap handle, not a PS, and works while that bitmap is selected into its own
    // canvas. The point is the lower left corner.
    ASSERT_TRUE(DrawBitmap(target.ps(), source.bitmap(), &at));
    EXPECT_EQ(target.Pixel(1, 2), Numbered(0, 0));
    EXPECT_EQ(target.Pixel(2, 3), Numbered(1, 1));
    EXPECT_EQ(target.Pixel(0, 2), 0u);
}

}  // namespace
}  // namespace platform
