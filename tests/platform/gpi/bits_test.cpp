// Bitmaps: creation, selection, parameters, set and query of scan lines with their format
// conversions, and palettes.
#include <gtest/gtest.h>

#include <vector>

#include "memory_canvas.h"
#include "platform/gpi/gpi.h"

namespace platform {
namespace {

using testing::BitsInfo;
using testing::MemoryCanvas;
using testing::ShortHeader;

// The buffer starts zeroed, padding included, so two of them can be compared whole. RowStride
// rounds a row up to a multiple of 4 bytes: 5 pixels at 24 bits need 15 bytes and take 16.
std::vector<uint8_t> Rows(int32_t width, int32_t height, int bits) {
    return std::vector<uint8_t>(static_cast<size_t>(RowStride(width, bits)) * height, 0);
}

TEST(GpiBitsTest, TwentyFourBitRowsRoundTrip) {
    MemoryCanvas canvas(5, 3, 24);
    // Byte i of row y gets y * 40 + i + 1, at most 2 * 40 + 14 + 1 = 95, so nothing wraps and no
    // two bytes of pixel data are equal. Byte 15 of each row is padding and stays 0, which lets
    // the whole buffers be compared after the round trip.
    std::vector<uint8_t> rows = Rows(5, 3, 24);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t i = 0; i < 15; ++i)
            rows[static_cast<size_t>(y * 16 + i)] = static_cast<uint8_t>(y * 40 + i + 1);
    BITMAPINFOHEADER2 header = ShortHeader(5, 3, 24);
    ASSERT_EQ(SetBitmapBits(canvas.ps(), 0, 3, rows.data(), &header), 3);
    std::vector<uint8_t> back = Rows(5, 3, 24);
    ASSERT_EQ(QueryBitmapBits(canvas.ps(), 0, 3, back.data(), &header), 3);
    EXPECT_EQ(back, rows);
    // Scan line 0 is the bottom row: pixel (0, 0) holds the first three bytes (blue, green, red).
    EXPECT_EQ(canvas.Pixel(0, 0), 0x030201u);
    // Pixel 4 of row 2 is bytes 12 to 14 of that row: 93, 94 and 95, or 0x5D, 0x5E and 0x5F, with
    // blue lowest.
    EXPECT_EQ(canvas.Pixel(4, 2), 0x5F5E5Du);
    // A range running past the top is cut; one starting beyond it fails.
    EXPECT_EQ(SetBitmapBits(canvas.ps(), 2, 5, rows.data(), &header), 1);
    EXPECT_EQ(SetBitmapBits(canvas.ps(), 4, 1, rows.data(), &header), GPI_ALTERROR);
}

TEST(GpiBitsTest, TheBitmapsOwnWidthGovernsTheRows) {
    MemoryCanvas canvas(6, 2, 24);
    std::vector<uint8_t> rows = Rows(6, 2, 24);
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<uint8_t>(i + 1);
    BITMAPINFOHEADER2 header = ShortHeader(5, 0, 24);  // says 5 wide and no height, as callers do
    ASSERT_EQ(SetBitmapBits(canvas.ps(), 0, 2, rows.data(), &header), 2);
    // The sixth pixel is bytes 15 to 17, holding 16, 17 and 18. A row of 5 pixels would have no
    // such pixel, so this fails if the header's width is used.
    EXPECT_EQ(canvas.Pixel(5, 0), 0x121110u);
    // Byte 20 holds 21, or 0x15. With the 16-byte stride of a 5-pixel row the value would start at
    // byte 16 and come out as 0x131211.
    EXPECT_EQ(canvas.Pixel(0, 1), 0x171615u);  // the second row starts at the 6-pixel stride (20 bytes)
}

TEST(GpiBitsTest, MonoBitmapReadAtEightBitsGivesABytePerPixel) {
    MemoryCanvas canvas(10, 2, 1);
    // Rows: 1010000011 and 0100000000, most significant bit first, padded to 4 bytes.
    const uint8_t rows[8] = {0xA0, 0xC0, 0, 0, 0x40, 0, 0, 0};
    BitsInfo in(10, 2, 1);
    // White for index 1 travels with the rows into the bitmap and is looked for again in the
    // output table below.
    in.table()[1] = RGB2{255, 255, 255, 0};
    ASSERT_EQ(SetBitmapBits(canvas.ps(), 0, 2, rows, in.header()), 2);
    BitsInfo out(10, 2, 8);
    std::vector<uint8_t> bytes = Rows(10, 2, 8);
    ASSERT_EQ(QueryBitmapBits(canvas.ps(), 0, 2, bytes.data(), out.header()), 2);
    // Ten one-byte pixels are padded to 12, so the second row starts at index 12. The values are
    // the indices 0 and 1, not brightness levels.
    const std::vector<uint8_t> expected = {1, 0, 1, 0, 0, 0, 0, 0, 1, 1, 0, 0,
                                           0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(bytes, expected);
    // The query also fills the caller's colour table, so the header passed to it needs room for
    // the table behind it.
    EXPECT_EQ(out.table()[1].bRed, 255);
    EXPECT_EQ(out.table()[0].bRed, 0);
}

TEST(GpiBitsTest, FourBitIndicesReadBackAsEightBitIndices) {
    MemoryCanvas canvas(3, 1, 4);
    const uint8_t row[4] = {0x0F, 0x70, 0, 0};  // indices 0, 15, 7
    BitsInfo in(3, 1, 4);
    // A grey ramp in steps of 16: entry 15 is 240, the largest value, so each entry fits a byte
    // and differs from the others.
    for (int i = 0; i < 16; ++i) in.table()[i] = RGB2{uint8_t(i * 16), uint8_t(i * 16), uint8_t(i * 16), 0};
    ASSERT_EQ(SetBitmapBits(canvas.ps(), 0, 1, row, in.header()), 1);
    BitsInfo out(3, 1, 8);
    uint8_t bytes[4] = {};
    ASSERT_EQ(QueryBitmapBits(canvas.ps(), 0, 1, bytes, out.header()), 1);
    // The high half of each byte is the left pixel: 0x0F gives 0 then 15, and 0x70 gives 7, its
    // low half being padding.
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[1], 15);
    EXPECT_EQ(bytes[2], 7);
    EXPECT_EQ(out.table()[15].bGreen, 240);  // the table that came with the rows
    // The 4-bit table has 16 entries, so entry 200 of the 8-bit output table has no source and
    // reads as 0.
    EXPECT_EQ(out.table()[200].bGreen, 0);
}

TEST(GpiBitsTest, IndexedRowsWithATableBecomeColoursInATwentyFourBitBitmap) {
    MemoryCanvas canvas(3, 1, 24);
    const uint8_t row[4] = {2, 0, 1, 0};
    // Width and height are given as 0; the rows are still read by the bitmap's own width of 3.
    BitsInfo in(0, 0, 8);
    in.table()[0] = RGB2{0x10, 0x20, 0x30, 0};
    in.table()[1] = RGB2{0x40, 0x50, 0x60, 0};
    in.table()[2] = RGB2{0x70, 0x80, 0x90, 0};
    ASSERT_EQ(SetBitmapBits(canvas.ps(), 0, 1, row, in.header()), 1);
    // RGB2 is filled blue, green, red. Index 2 is {0x70, 0x80, 0x90}, which Pixel shows as
    // 0x908070 with red on top.
    EXPECT_EQ(canvas.Pixel(0, 0), 0x908070u);
    EXPECT_EQ(canvas.Pixel(1, 0), 0x302010u);
    EXPECT_EQ(canvas.Pixel(2, 0), 0x605040u);
}

TEST(GpiBitsTest, ColoursGoToTheNearestEntryOfAnIndexedBitmap) {
    MemoryCanvas canvas(3, 1, 1);
    // The third pixel is not grey but lies closer to white: its squared distance is 55² + 165² +
    // 55² = 33275, against 88100 to black. Nine colour bytes are padded to 12.
    const uint8_t row[12] = {250, 250, 250, 10, 10, 10, 200, 90, 200};  // light, dark, light
    BITMAPINFOHEADER2 header = ShortHeader(3, 1, 24);
    ASSERT_EQ(SetBitmapBits(canvas.ps(), 0, 1, row, &header), 1);
    EXPECT_EQ(canvas.Picture(), "#.#\n");
    // Read as 24 bits, the mono pixels come back through its table.
    uint8_t rgb[12] = {};
    ASSERT_EQ(QueryBitmapBits(canvas.ps(), 0, 1, rgb, &header), 1);
    // rgb[0] is the blue byte of the first pixel and rgb[3] that of the second, so this sees
    // white, then black.
    EXPECT_EQ(rgb[0], 255);
    EXPECT_EQ(rgb[3], 0);
}

TEST(GpiBitsTest, CreationChecksTheHeaderAndKeepsItsParameters) {
    BITMAPINFOHEADER2 full{};
    full.cbFix = sizeof full;
    full.cx = 40;
    full.cy = 50;
    full.cPlanes = 1;
    full.cBitCount = 24;
    full.cxResolution = 70;
    full.cyResolution = 70;
    HBITMAP bitmap = CreateBitmap(0, &full, 0, nullptr, nullptr);
    ASSERT_NE(bitmap, 0u);
    BITMAPINFOHEADER2 query{};
    // The query structure carries its own size in cbFix, which is set before the call; the other
    // fields start at 0, so the values checked below must come from the bitmap.
    query.cbFix = sizeof query;
    ASSERT_TRUE(QueryBitmapParameters(bitmap, &query));
    EXPECT_EQ(query.cx, 40u);
    EXPECT_EQ(query.cy, 50u);
    EXPECT_EQ(query.cBitCount, 24);
    EXPECT_EQ(query.cPlanes, 1);
    EXPECT_EQ(query.cxResolution, 70u);
    EXPECT_TRUE(DeleteBitmap(bitmap));
    // The handle stops working once the bitmap is deleted, and the query reports this by returning
    // false.
    EXPECT_FALSE(QueryBitmapParameters(bitmap, &query));

    // Three refusals: a depth of 16 bits, a width of 0, and a size whose single row would take 3 *
    // 2^30 bytes, more than a signed 32-bit count can hold.
    for (auto bad : {ShortHeader(4, 4, 16), ShortHeader(0, 4, 24), ShortHeader(1u << 30, 1u << 30, 24)})
        EXPECT_EQ(CreateBitmap(0, &bad, 0, nullptr, nullptr), 0u);
    BITMAPINFOHEADER2 planes = ShortHeader(4, 4, 8);
    planes.cPlanes = 2;
    EXPECT_EQ(CreateBitmap(0, &planes, 0, nullptr, nullptr), 0u);
}

TEST(GpiBitsTest, CreationFromRawRows) {
    const BITMAPINFOHEADER2 header = ShortHeader(2, 2, 4);
    // Each row is padded to 4 bytes: 0x12 holds indices 1 and 2 of the lower row, and 0x34 holds 3
    // and 4 of the upper one.
    const uint8_t rows[8] = {0x12, 0, 0, 0, 0x34, 0, 0, 0};
    BitsInfo info(2, 2, 4);
    for (uint8_t i = 0; i < 16; ++i) info.table()[i] = RGB2{i, i, i, 0};
    // CBM_INIT makes creation take the rows and the table; the other calls here pass 0 with null
    // pointers and get a bitmap without initial data.
    HBITMAP bitmap = CreateBitmap(0, &header, CBM_INIT, rows, info.header());
    ASSERT_NE(bitmap, 0u);
    MemoryCanvas canvas(1, 1, 24);
    // Bits are read through a PS, so the new bitmap has to be selected first. SetBitmap returns
    // the one it replaces, which is kept to be put back.
    const HBITMAP own = SetBitmap(canvas.ps(), bitmap);
    ASSERT_EQ(own, canvas.bitmap());
    BitsInfo out(2, 2, 8);
    uint8_t bytes[8] = {};
    ASSERT_EQ(QueryBitmapBits(canvas.ps(), 0, 2, bytes, out.header()), 2);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[1], 2);
    EXPECT_EQ(bytes[4], 3);
    EXPECT_EQ(bytes[5], 4);
    // Putting the canvas's own bitmap back deselects the new one. This has to come before
    // DeleteBitmap, which refuses a bitmap that is still selected.
    EXPECT_EQ(SetBitmap(canvas.ps(), own), bitmap);
    EXPECT_TRUE(DeleteBitmap(bitmap));
}

TEST(GpiBitsTest, SelectionRules) {
    MemoryCanvas a(2, 2, 24), b(2, 2, 24);
    EXPECT_EQ(SetBitmap(b.ps(), a.bitmap()), HBM_ERROR);  // selected into a already
    EXPECT_EQ(QuerySelectedBitmap(a.ps()), a.bitmap());
    HPS window = CreateWindowTargetPS(5);
    // A window PS takes no bitmap, even one of a fitting format, and for the same reason has no
    // scan lines to set.
    EXPECT_EQ(SetBitmap(window, b.bitmap()), HBM_ERROR);
    uint8_t row[8];
    BITMAPINFOHEADER2 header = ShortHeader(2, 1, 24);
    EXPECT_EQ(SetBitmapBits(window, 0, 1, row, &header), GPI_ALTERROR);
    DestroyPS(window);
    // Destroying a PS deselects its bitmap.
    HDC dc = OpenMemoryDC("*", "Display");
    const SIZEL page{0, 0};
    HPS ps = CreatePS(dc, &page, PU_PELS | GPIA_ASSOC);
    BITMAPINFOHEADER2 h = ShortHeader(2, 2, 1);
    HBITMAP bitmap = CreateBitmap(ps, &h, 0, nullptr, nullptr);
    SetBitmap(ps, bitmap);
    // The refusal leaves the bitmap intact, so the same handle can be deleted once DestroyPS has
    // released it.
    EXPECT_FALSE(DeleteBitmap(bitmap));
    DestroyPS(ps);
    EXPECT_TRUE(DeleteBitmap(bitmap));
    CloseDC(dc);
    EXPECT_EQ(OpenMemoryDC("*", "Printer"), 0u);
}

TEST(GpiBitsTest, DeviceCapsAreTheSameForEveryDevice) {
    MemoryCanvas canvas(1, 1, 24);
    HDC window = OpenWindowDC(9);
    for (HDC dc : {canvas.dc(), window}) {
        int32_t caps[CAPS_COUNT];
        ASSERT_TRUE(QueryDeviceCaps(dc, 0, CAPS_COUNT, caps));
        EXPECT_EQ(caps[CAPS_MARKER_WIDTH], 9);
        EXPECT_EQ(caps[CAPS_MARKER_HEIGHT], 9);
        EXPECT_EQ(caps[CAPS_HORIZONTAL_FONT_RES], 96);
        EXPECT_EQ(caps[CAPS_VERTICAL_FONT_RES], 96);
        // This one is in pixels per metre: 96 per inch / 0.0254 = 3779.5, rounded to 3780.
        EXPECT_EQ(caps[CAPS_HORIZONTAL_RESOLUTION], 3780);
        EXPECT_EQ(caps[CAPS_ADDITIONAL_GRAPHICS] & CAPS_PALETTE_MANAGER, 0);
        int32_t formats[2];
        // The formats come as pairs of planes and bits per pixel, so two values describe one
        // format: 1 plane of 24 bits.
        ASSERT_TRUE(QueryDeviceBitmapFormats(dc, 2, formats));
        EXPECT_EQ(formats[0], 1);
        EXPECT_EQ(formats[1], 24);
    }
    int32_t one;
    // CAPS_COUNT is one past the last valid index, so even a single value from there is refused.
    EXPECT_FALSE(QueryDeviceCaps(window, CAPS_COUNT, 1, &one));
    EXPECT_TRUE(CloseDC(window));
    EXPECT_FALSE(QueryDeviceCaps(window, 0, 1, &one));
}

TEST(GpiBitsTest, PalettesAreKeptSelectedAndRealisedWithoutChange) {
    std::vector<RGBColor> entries(236);
    // Entry i is a grey with i in all three bytes; the last is 235, so no byte carries into the
    // next.
    for (size_t i = 0; i < entries.size(); ++i) entries[i] = static_cast<RGBColor>(i * 0x010101);
    HPAL palette = CreatePalette(236, entries.data());
    ASSERT_NE(palette, 0u);
    MemoryCanvas canvas(1, 1, 24);
    // SelectPalette returns the palette it replaces; 0 means that none was selected.
    EXPECT_EQ(SelectPalette(canvas.ps(), palette), 0u);
    EXPECT_EQ(QueryPalette(canvas.ps()), palette);
    std::vector<RGBColor> back(256);
    EXPECT_EQ(QueryPaletteInfo(palette, 0, 256, back.data()), 236);
    EXPECT_EQ(back[235], 235u * 0x010101u);
    // The result is the number of entries copied, cut at the end of the palette: 236 - 230 = 6.
    EXPECT_EQ(QueryPaletteInfo(palette, 230, 256, back.data()), 6);
    EXPECT_FALSE(DeletePalette(palette));  // still selected
    // Starts at a value other than 0, so the check below proves that the call wrote to it.
    uint32_t changed = 7;
    EXPECT_EQ(RealizePalette(1, canvas.ps(), &changed), 0);
    EXPECT_EQ(changed, 0u);
    // Selecting 0 takes the palette out of the PS, which DeletePalette needs before it succeeds.
    EXPECT_EQ(SelectPalette(canvas.ps(), 0), palette);
    EXPECT_TRUE(DeletePalette(palette));
    EXPECT_EQ(QueryPaletteInfo(palette, 0, 1, back.data()), -1);
    EXPECT_EQ(CreatePalette(0, entries.data()), 0u);
}

// An image is drawn top row first from its lower-left corner; its transparent pixels keep what
// was there, on a 24-bit bitmap and on an 8-bit one (nearest table entry), and it is clipped.
TEST(GpiBitsTest, ImagesOverpaintOnlyTheirOpaquePixels) {
    // The top byte is the opacity: 0 is clear, 0xFF opaque. The clear pixel still carries magenta
    // in its colour bits, so painting it by mistake would show.
    constexpr uint32_t kClear = 0x00FF00FF, kRed = 0xFFFF0000, kBlue = 0xFF0000FF;
    // 3 x 2, top row first: red, clear, blue / clear, blue, red.
    const uint32_t image[6] = {kRed, kClear, kBlue, kClear, kBlue, kRed};
    MemoryCanvas canvas(5, 4, 24);
    const RECTL all{0, 0, 5, 4};
    // Makes colour values count as RGB, so that 0x808080 below is a grey and not a table index.
    ASSERT_TRUE(CreateLogColorTable(canvas.ps(), 0, LCOLF_RGB, 0, 0, nullptr));
    ASSERT_TRUE(FillRect(canvas.ps(), &all, 0x808080));
    const POINTL at{1, 1};
    ASSERT_TRUE(DrawImage(canvas.ps(), &at, 3, 2, image));
    // At (1, 1) the image covers x 1 to 3 and y 1 to 2. Its first row is the top one, so it lands
    // on y = 2 and the second row on y = 1.
    EXPECT_EQ(canvas.Pixel(1, 2), 0xFF0000u);
    EXPECT_EQ(canvas.Pixel(2, 2), 0x808080u);
    EXPECT_EQ(canvas.Pixel(3, 2), 0x0000FFu);
    EXPECT_EQ(canvas.Pixel(1, 1), 0x808080u);
    EXPECT_EQ(canvas.Pixel(2, 1), 0x0000FFu);
    EXPECT_EQ(canvas.Pixel(3, 1), 0xFF0000u);
    EXPECT_EQ(canvas.Pixel(0, 0), 0x808080u);
    // Partly outside: the inside part is drawn.
    const POINTL corner{4, 3};
    ASSERT_TRUE(DrawImage(canvas.ps(), &corner, 3, 2, image));
    EXPECT_EQ(canvas.Pixel(4, 3), 0x808080u) << "the clear pixel of the lower row";
    EXPECT_FALSE(DrawImage(canvas.ps(), &at, 0, 2, image));

    // On 8 bits each colour takes a table index; the clear pixel keeps index 0.
    MemoryCanvas indexed(3, 2, 8);
    const POINTL origin{0, 0};
    ASSERT_TRUE(DrawImage(indexed.ps(), &origin, 3, 2, image));
    // The indexed checks compare pixels with each other, not with fixed numbers, so they do not
    // depend on where the table keeps red and blue.
    EXPECT_EQ(indexed.Pixel(1, 1), 0u);
    EXPECT_NE(indexed.Pixel(0, 1), 0u);
    EXPECT_NE(indexed.Pixel(2, 1), indexed.Pixel(0, 1));
    EXPECT_EQ(indexed.Pixel(0, 1), indexed.Pixel(2, 0)) << "red both times";
}

}  // namespace
}  // namespace platform
