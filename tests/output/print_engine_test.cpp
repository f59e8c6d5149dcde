// The print engine's layout and rendering: the image's place on the page, the marks' positions, the
// rows of the print bitmap for the composite and each plate, and the marks drawn into a bitmap.
#include "output/print_engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine/colour_models.h"
#include "image_file_fixture.h"
#include "output/separation_engine.h"
#include "platform/gpi/gpi.h"
#include "shell/builtin_defaults.h"
#include "shell/record_defaults.h"
#include "tests/platform/sys/task.h"

namespace output_test {
namespace {

using output::kCompositePage;
using output::kPlateBlack;
using output::kPlateCyan;
using output::kPlateMagenta;
using output::kPlateYellow;

TEST(PrintLayout, MarkMetricsAtPrinterAndPostScriptUnits) {
    // Each trunc(units per millimetre x 3.1, 6.2, 2.32, 2, 2, 6 and 1 mm).
    const struct {
        double unitsPerMm;
        int32_t expected[7];
    } cases[] = {{11.81f, {36, 73, 27, 23, 23, 70, 11}}, {2.8125, {8, 17, 6, 5, 5, 16, 2}}};
    // The products are cut, not rounded: 11.81 x 2 = 23.62 gives 23, and 2.8125 x 6.2 = 17.44
    // gives 17.
    for (const auto& c : cases) {
        const output::MarkMetrics m = output::ComputeMarkMetrics(c.unitsPerMm);
        EXPECT_EQ((std::vector<int32_t>{m.cropGap, m.cropLength, m.registrationRadius, m.registrationArm,
                                        m.labelOffset, m.patchSize, m.patchGap}),
                  std::vector<int32_t>(c.expected, c.expected + 7))
            << c.unitsPerMm;
    }
}

TEST(PrintLayout, ImagePlacedOnThePage) {
    struct Case {
        bool centreX, centreY;
        int32_t x, y;
    };
    // The halves are truncated separately and then subtracted: 2400 / 2 - 1181 / 2 = 1200 - 590 =
    // 610, where halving the difference of 1219 would give 609. Vertically 1650 - 295 = 1355. A
    // direction that is not centred starts at 0.
    for (const Case c : {Case{true, true, 610, 1355}, Case{true, false, 610, 0}, Case{false, false, 0, 0}}) {
        const output::PagePlacement place =
            output::PlaceImageOnPage(100.0f, 50.0f, 11.81f, 11.81f, 2400, 3300, c.centreX, c.centreY);
        // 100 mm x 11.81 are 1181 pels; 50 mm come to 590.5 and lose the fraction.
        EXPECT_EQ(place.width, 1181);
        EXPECT_EQ(place.height, 590);
        EXPECT_EQ(place.x, c.x);
        EXPECT_EQ(place.y, c.y);
    }
}

// A size that is no number, or beyond 32 bits, is held at the range's ends rather than wrapping.
TEST(PrintLayout, SizesOutsideTheRangeAreClamped) {
    const output::PagePlacement place =
        output::PlaceImageOnPage(std::nanf(""), 1e12f, 11.81f, 11.81f, 2400, 3300, false, false);
    // The width that is no number becomes 0, while 1e12 mm is far beyond what 32 bits hold and
    // stops at the largest value.
    EXPECT_EQ(place.width, 0);
    EXPECT_EQ(place.height, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(output::TruncateToInt32(-1e20), std::numeric_limits<int32_t>::min());
}

TEST(PrintLayout, MarksAroundTheImage) {
    // These are the metrics for 4 units a millimetre, in the order crop gap, crop length,
    // registration radius and arm, label offset, patch size and patch gap. The drawing tests
    // further down work at the same scale and reuse the positions found here.
    const output::MarkMetrics m{12, 24, 9, 8, 8, 24, 4};
    const output::MarkLayout layout = output::LayOutPrinterMarks(100, 120, 251, 320, m);
    EXPECT_EQ(layout.label.x, 108);
    // The label clears the crop marks: 320 + 12 + 24 = 356, and 8 to the right of the image's left
    // edge.
    EXPECT_EQ(layout.label.y, 356);
    // The corners come in the order lower left, lower right, upper left, upper right, with the
    // horizontal line before the vertical one. A line starts 12 outside its corner and is 24 long:
    // from x = 100 it goes from 88 to 64.
    const int32_t crop[8][4] = {{88, 120, 64, 120},   {100, 108, 100, 84}, {263, 120, 287, 120},
                                {251, 108, 251, 84},  {88, 320, 64, 320},  {100, 332, 100, 356},
                                {263, 320, 287, 320}, {251, 332, 251, 356}};
    for (int i = 0; i < 8; ++i) {
        const output::MarkLine& line = layout.crop[i];
        EXPECT_EQ((std::vector<int32_t>{line.from.x, line.from.y, line.to.x, line.to.y}),
                  std::vector<int32_t>(crop[i], crop[i] + 4))
            << i;
    }
    // 29 = radius + gap + arm outside the middle of each edge; the middle truncated.
    const int32_t centres[4][2] = {{175, 91}, {175, 349}, {71, 220}, {280, 220}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(layout.registration[i].x, centres[i][0]) << i;
        EXPECT_EQ(layout.registration[i].y, centres[i][1]) << i;
    }
    // 46 = twice the radius, the gap and twice the arm.
    EXPECT_EQ(layout.greyBar.x, 112);
    EXPECT_EQ(layout.greyBar.y, 120 - 46 - 24 - 4);
    EXPECT_EQ(layout.colourBar.x, 251 + 46 + 4);
    // The upper end of the eight squares is one crop gap below the image's upper edge. The lowest
    // square thus starts at 320 - 12 - 192 = 116, the base the bar tests use.
    EXPECT_EQ(layout.colourBar.y, 320 - 12 - 8 * 24);
}

TEST(PrintLayout, PlatePixelsAndGreySteps) {
    // The value is the light that remains, 255 minus the ink. In an overlay an ink dims only the
    // channel it absorbs: red for cyan, green for magenta, blue for yellow. Black, and any plate
    // without the overlay, dims all three alike.
    EXPECT_EQ(output::PlatePixel(kPlateCyan, 0x40, true), 0x40FFFFu);
    EXPECT_EQ(output::PlatePixel(kPlateMagenta, 0x40, true), 0xFF40FFu);
    EXPECT_EQ(output::PlatePixel(kPlateYellow, 0x40, true), 0xFFFF40u);
    EXPECT_EQ(output::PlatePixel(kPlateBlack, 0x40, true), 0x404040u);
    EXPECT_EQ(output::PlatePixel(kPlateCyan, 0x40, false), 0x404040u);
    // Step i is 255 x (i + 1) / 10 without its fraction: the first is 25.5 cut to 25, the seventh
    // 178.5 cut to 178, and the last is 255.
    const int expected[10] = {25, 51, 76, 102, 127, 153, 178, 204, 229, 255};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(output::GreyBarValue(i), expected[i]);
}

TEST(PrintLayout, LabelsAndDocumentNames) {
    const platform::DateTime now = DecemberMorning();
    // The plate name brings its own leading blank, which stays even when no title stands before
    // it.
    EXPECT_EQ(output::PrintLabelText("photo", false, true, kPlateCyan, now, 310), " Cyan");
    EXPECT_EQ(output::PrintLabelText("photo", true, false, kPlateCyan, now, 310), "photo 12/28/2026 7:5");
    // Control characters such as the tab are dropped from the name and not replaced by a blank.
    EXPECT_EQ(output::PrintLabelText("ph\toto", true, true, kCompositePage, now, 310),
              "photo 12/28/2026 7:5 Composite");
    // The last argument limits the length in characters: "photo 12" is eight, so the date is cut
    // in the middle.
    EXPECT_EQ(output::PrintLabelText("photo", true, true, kPlateBlack, now, 8), "photo 12");
    EXPECT_EQ(output::PrintDocumentName("photo", kCompositePage), "photo-Composite");
    // Document names drop control characters in the same way as labels.
    EXPECT_EQ(output::PrintDocumentName("ph\noto", kPlateMagenta), "photo-Magenta");
    EXPECT_EQ(output::PrintDocumentName("photo", kPlateBlack), "photo-Black");
}

// Pixel x, y of a print bitmap as 0x00RRGGBB.
uint32_t PixelOf(const output::PrintBitmap& bitmap, int32_t x, int32_t y) {
    platform::BITMAPINFOHEADER2 header{};
    header.cbFix = platform::kShortBitmapHeader;
    platform::QueryBitmapParameters(bitmap.bitmap, &header);
    // Scan lines of a 24-bit bitmap are padded to a multiple of four bytes: 3 pixels take 9 bytes
    // and need a buffer of 12.
    std::vector<uint8_t> row((header.cx * 3 + 3) / 4 * 4);
    platform::BITMAPINFOHEADER2 info{};
    // Asks for one plane of 24 bits whatever the bitmap's own format is, so the bytes arrive as
    // blue, green, red.
    info.cbFix = platform::kShortBitmapHeader;
    info.cPlanes = 1;
    info.cBitCount = 24;
    EXPECT_EQ(platform::QueryBitmapBits(bitmap.ps, y, 1, row.data(), &info), 1);
    return static_cast<uint32_t>(row[3 * x + 2]) << 16 | row[3 * x + 1] << 8 | row[3 * x];
}

// A memory bitmap to render and draw into, read back as 0x00RRGGBB pixels.
class PrintBitmapTest : public InkImageTest {
  protected:
    void TearDown() override { output::DestroyPrintBitmap(&bitmap); }

    // The fixture owns one bitmap and TearDown destroys just that one, so a test should get here
    // once. White is painted first because rendering and marks are judged by the pixels that
    // differ from it. The rectangle's right and upper bounds are exclusive.
    void MakeBitmap(int32_t width, int32_t height) {
        ASSERT_TRUE(output::CreatePrintBitmap("Display", width, height, &bitmap));
        const platform::RECTL all{0, 0, width, height};
        platform::FillRect(bitmap.ps, &all, platform::CLR_WHITE);
    }
    uint32_t Pixel(int32_t x, int32_t y) { return PixelOf(bitmap, x, y); }
    // Puts the pixels back into blue, green, red order so that the result can be compared with
    // Row(). The width is the canvas's, so the bitmap must be at least as wide.
    std::vector<uint8_t> BitmapRow(int32_t y) {
        std::vector<uint8_t> row;
        for (int32_t x = 0; x < canvas.width; ++x) {
            const uint32_t p = Pixel(x, y);
            row.insert(row.end(), {static_cast<uint8_t>(p), static_cast<uint8_t>(p >> 8),
                                   static_cast<uint8_t>(p >> 16)});
        }
        return row;
    }
    void MakePicture() {
        MakeCanvas(3, 2);
        WriteRow(0, {10, 20, 30, 40, 50, 60, 200, 100, 0});
        WriteRow(1, {255, 0, 0, 0, 255, 0, 90, 90, 90});
    }

    output::PrintBitmap bitmap;
};

TEST_F(PrintBitmapTest, CompositeRowsUnchangedWithoutGammaOrPageSetup) {
    MakePicture();
    MakeBitmap(3, 2);
    ASSERT_EQ(output::RenderPrintRows(&canvas, block.get(), kCompositePage, bitmap.ps), 0);
    // The bitmap has the size of the image, so rows can be compared byte for byte, and row 0 of
    // one is row 0 of the other.
    EXPECT_EQ(BitmapRow(0), Row(0));
    EXPECT_EQ(BitmapRow(1), Row(1));
}

TEST_F(PrintBitmapTest, CompositeRowsThroughGammasNegativeAndMirror) {
    MakePicture();
    MakeBitmap(3, 2);
    // Only red gets a monitor gamma, so a mix-up of the channels would show in the result.
    canvas.gammaRed = 2.0;
    canvas.printOptions[canvas::kPrintNegativeOption] = 1;
    canvas.printOptions[canvas::kEmulsionDownOption] = 1;
    block->print.printerGamma = 0.5f;
    ASSERT_EQ(output::RenderPrintRows(&canvas, block.get(), kCompositePage, bitmap.ps), 0);
    uint8_t monitorRed[256], printer[256];
    // The monitor's gamma of 2.0 is applied as its reciprocal, 0.5, while the printer's gamma goes
    // into its table as given.
    shell::BuildGammaTable(0.5f, monitorRed);
    shell::BuildGammaTable(0.5f, printer);
    const std::vector<uint8_t> row = Row(0);
    std::vector<uint8_t> expected;
    // Rebuilds the expected row in the order the rendering must follow: monitor gamma on red,
    // negative, printer gamma, and the pixels from right to left. The first expected pixel is the
    // image's last, 200, 100, 0: its blue is printer[255 - 200] = printer[55] and its green
    // printer[155].
    for (int pixel = 2; pixel >= 0; --pixel)
        for (int c = 0; c < 3; ++c) {
            const uint8_t v = row[3 * pixel + c];
            expected.push_back(printer[255 - (c == 2 ? monitorRed[v] : v)]);
        }
    EXPECT_EQ(BitmapRow(0), expected);
}

TEST_F(PrintBitmapTest, PlateRowsShowTheirInk) {
    MakePicture();
    MakeBitmap(3, 2);
    // Three pixels with four inks each need 12 bytes. The expected inks come from the same
    // conversion and separation settings that the page uses, so the test checks how the plates are
    // drawn and not the colour model.
    std::vector<uint8_t> rgb = Row(1), inks(12);
    output::ConvertPixelsToCmyk(rgb.data(), inks.data(), 3, &block->separation, &canvas);
    struct Case {
        int32_t plate;
        bool overlay;
    };
    for (const Case c : {Case{kPlateCyan, true}, Case{kPlateMagenta, true}, Case{kPlateYellow, true},
                         Case{kPlateBlack, true}, Case{kPlateCyan, false}}) {
        // The same bitmap is rendered anew for each case, so a pixel left over from the plate
        // before would show up as a mismatch.
        canvas.printOptions[canvas::kOverlayProofOption] = c.overlay ? 1 : 0;
        ASSERT_EQ(output::RenderPrintRows(&canvas, block.get(), c.plate, bitmap.ps), 0);
        for (int32_t x = 0; x < 3; ++x)
            EXPECT_EQ(Pixel(x, 1), output::PlatePixel(c.plate, 255 - inks[4 * x + c.plate], c.overlay))
                << c.plate << " " << x;
    }
    EXPECT_NE(Pixel(0, 1), Pixel(0, 0));  // the rows keep their places
}

// Marks at 4 pels a millimetre around the image 100, 120 to 251, 320: the layout checked above.
class PrinterMarks : public PrintBitmapTest {
  protected:
    // The image rectangle that Draw() passes is independent of the 8 x 8 canvas, which supplies
    // the options and the name. A side of 420 has room for the marks around it: the colour bar
    // ends at 325 and the upper registration mark at 366.
    void SetUp() override {
        PrintBitmapTest::SetUp();
        MakeCanvas(8, 8);
        MakeBitmap(420, 420);
    }
    void Draw(int32_t plate) {
        output::DrawPrinterMarks(bitmap.ps, 100, 120, 251, 320, canvas, 4.0f, plate, DecemberMorning());
    }
    // Sets all four switches on each call, so whatever an earlier call switched on is off unless
    // named again.
    void SetMarks(bool title, bool crop, bool registration, bool bars) {
        canvas.printOptions[canvas::kPrintTitleOption] = title;
        canvas.printOptions[canvas::kCropMarksOption] = crop;
        canvas.printOptions[canvas::kRegistrationMarksOption] = registration;
        canvas.printOptions[canvas::kCalibrationBarsOption] = bars;
    }
    // Looks for anything that is not pure white, so coloured pixels count as well. The bounds x1
    // and y1 are not included.
    bool AnyDark(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        for (int32_t y = y0; y < y1; ++y)
            for (int32_t x = x0; x < x1; ++x)
                if (Pixel(x, y) != 0xFFFFFFu) return true;
        return false;
    }
};

TEST_F(PrinterMarks, CropAndRegistrationMarksInBlack) {
    SetMarks(false, true, true, false);
    Draw(kCompositePage);
    EXPECT_EQ(Pixel(76, 120), 0u);                  // left of the lower-left corner
    EXPECT_EQ(Pixel(251, 90), 0u);                  // below the lower-right corner
    EXPECT_EQ(Pixel(100, 340), 0u);                 // above the upper-left corner
    EXPECT_EQ(Pixel(94, 120), 0xFFFFFFu);           // inside the gap
    EXPECT_EQ(Pixel(175, 91), 0u);                  // a registration centre
    // The point is about 12.4 from the centre, outside the radius of 9, and on neither axis. Its
    // counterpart at 284, 224 below is about 5.7 away and must be white as well, since the circle
    // is an outline and not filled.
    EXPECT_EQ(Pixel(175 + 12, 91 + 3), 0xFFFFFFu);  // outside the circle, off the cross
    EXPECT_EQ(Pixel(175 + 9, 91), 0u);              // on the circle
    // The arms reach 9 + 8 = 17 from the centre, so 16 is still on the line.
    EXPECT_EQ(Pixel(280 + 16, 220), 0u);            // the cross's arm beyond the circle
    EXPECT_EQ(Pixel(284, 224), 0xFFFFFFu);          // inside the circle, off the cross
    EXPECT_FALSE(AnyDark(101, 121, 251, 320));      // the image area is left alone
}

TEST_F(PrinterMarks, CalibrationBarsOnCompositeAndPlates) {
    SetMarks(false, false, false, true);
    Draw(kCompositePage);
    // Aims at the middle of the 24-pel squares: the grey bar starts at y = 46, so its middle is
    // 58, and the colour bar starts at x = 301, so its middle is 313.
    const int32_t greyY = 120 - 46 - 24 - 4 + 12, barX = 301 + 12;
    // The first step has the value 25, which is 0x19. The tenth is 255 and thus as white as the
    // paper.
    EXPECT_EQ(Pixel(112 + 12, greyY), 0x191919u);
    EXPECT_EQ(Pixel(112 + 9 * 24 + 12, greyY), 0xFFFFFFu);
    // From the bottom up: two blacks, green, cyan, blue, magenta, red, yellow.
    const uint32_t composite[8] = {0, 0, 0x00FF00, 0x00FFFF, 0x0000FF, 0xFF00FF, 0xFF0000, 0xFFFF00};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(Pixel(barX, 116 + 24 * i + 12), composite[i]) << i;
    canvas.printOptions[canvas::kOverlayProofOption] = 1;
    // Drawn over the composite's bars without clearing, so the squares without cyan must be
    // painted white and not just skipped.
    Draw(kPlateCyan);
    EXPECT_EQ(Pixel(112 + 12, greyY), 0x19FFFFu);
    // The two blacks differ here: the lowest has no cyan, while the second is partly made of it.
    // With green, cyan and blue that makes four squares with ink.
    const bool cyanInk[8] = {false, true, true, true, true, false, false, false};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(Pixel(barX, 116 + 24 * i + 12), cyanInk[i] ? 0x00FFFFu : 0xFFFFFFu) << i;
}

TEST_F(PrinterMarks, NextPageMarksStayBlackAfterTheBars) {
    SetMarks(false, true, false, true);
    canvas.printOptions[canvas::kOverlayProofOption] = 1;
    // Bars in yellow set colours in the presentation space that the next page shares. If the marks
    // did not choose their own colour again, the crop lines of the black plate could come out in a
    // colour left by the bars.
    Draw(kPlateYellow);
    SetMarks(false, true, false, false);
    const platform::RECTL all{0, 0, 420, 420};
    platform::FillRect(bitmap.ps, &all, platform::CLR_WHITE);
    Draw(kPlateBlack);
    EXPECT_EQ(Pixel(76, 120), 0u);
}

TEST_F(PrinterMarks, LabelAboveTheImage) {
    SetMarks(true, false, false, false);
    Draw(kCompositePage);
    // The label's origin is at y = 356. The area begins a little lower, at 350, so that parts of
    // letters below the baseline are included.
    EXPECT_TRUE(AnyDark(108, 350, 420, 420));
    EXPECT_FALSE(AnyDark(0, 0, 420, 340));
}

// The printer's documents as a memory page: what was started, ended and aborted, and for each ended
// page the pixels a test asks for.
class PageRecorder final : public output::PrintDocuments {
  public:
    // The probes are page positions, read again at each EndDocument(). The recorder owns its 300 x
    // 300 page and its destructor releases it.
    explicit PageRecorder(std::vector<std::pair<int32_t, int32_t>> probes) : probes_(std::move(probes)) {
        EXPECT_TRUE(output::CreatePrintBitmap("Display", 300, 300, &page_));
    }
    ~PageRecorder() { output::DestroyPrintBitmap(&page_); }
    // Clears the shared page, so that what is read at the end belongs to this document alone.
    bool StartDocument(const std::string& name) override {
        events.push_back("start " + name);
        const platform::RECTL all{0, 0, 300, 300};
        platform::FillRect(page_.ps, &all, platform::CLR_WHITE);
        return true;
    }
    platform::HPS PagePs() override { return page_.ps; }
    // The pixels must be read here, since the next StartDocument() wipes the page. The hook runs
    // after they are stored, so a test can step in between two documents without losing the
    // finished one.
    bool EndDocument() override {
        events.push_back("end");
        std::vector<uint32_t> pixels;
        for (const auto& [x, y] : probes_) pixels.push_back(PixelOf(page_, x, y));
        pages.push_back(pixels);
        if (onEnd) onEnd();
        return true;
    }
    void AbortDocument() override { events.push_back("abort"); }
    void ReportPageFailure() override { events.push_back("failure"); }

    std::vector<std::string> events;
    std::vector<std::vector<uint32_t>> pages;
    std::function<void()> onEnd;

  private:
    std::vector<std::pair<int32_t, int32_t>> probes_;
    output::PrintBitmap page_;
};

// A 4 x 2 image stretched to 8 x 4 pels at 100, 120, with crop marks at 4 pels a millimetre.
class PrintPagesTest : public PrintBitmapTest {
  protected:
    void SetUp() override {
        PrintBitmapTest::SetUp();
        MakeCanvas(4, 2);
        WriteRow(0, {10, 20, 30, 40, 50, 60, 200, 100, 0, 0, 0, 0});
        WriteRow(1, {255, 0, 0, 0, 255, 0, 90, 90, 90, 255, 255, 255});
        canvas.printOptions[canvas::kCropMarksOption] = 1;
        // The bitmap has the image's own size, 4 x 2; the stretching to 8 x 4 happens when it is
        // put on the page.
        MakeBitmap(4, 2);
    }
    int32_t Print(PageRecorder& recorder) {
        return output::PrintPages(recorder, &canvas, block.get(), bitmap.ps, {100, 120, 8, 4}, 4.0f,
                                  DecemberMorning());
    }
    // The image's pixel x, y (y 0 the bottom row) on the page, and a crop mark.
    static std::vector<std::pair<int32_t, int32_t>> Probes() {
        // Each image pixel covers 2 x 2 pels. The first two points therefore both show pixel 0, 0,
        // while 107, 123 is offset by 7, 3 and shows pixel 3, 1, and 104, 122 shows 2, 1. The last
        // point is on the crop mark that runs from x = 88 to 64.
        return {{100, 120}, {101, 121}, {107, 123}, {104, 122}, {76, 120}};
    }
    uint32_t ImagePixel(int32_t x, int32_t y) {
        const std::vector<uint8_t> row = Row(y);
        return static_cast<uint32_t>(row[3 * x + 2]) << 16 | row[3 * x + 1] << 8 | row[3 * x];
    }
};

TEST_F(PrintPagesTest, CompositeIsOneDocumentWithTheImageAndMarks) {
    PageRecorder recorder(Probes());
    ASSERT_EQ(Print(recorder), 0);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"start photo-Composite", "end"}));
    const std::vector<uint32_t> expected = {ImagePixel(0, 0), ImagePixel(0, 0), ImagePixel(3, 1),
                                            ImagePixel(2, 1), 0};
    EXPECT_EQ(recorder.pages.at(0), expected);
}

TEST_F(PrintPagesTest, SeparationsAreFourPlateDocuments) {
    canvas.printOptions[canvas::kPrintTypeOption] = 1;
    canvas.printOptions[canvas::kOverlayProofOption] = 1;
    PageRecorder recorder(Probes());
    ASSERT_EQ(Print(recorder), 0);
    // A plate's document is ended before the next one starts, so the printer has one open at a
    // time, unlike the PostScript jobs, which are open together.
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"start photo-Cyan", "end", "start photo-Magenta", "end",
                                        "start photo-Yellow", "end", "start photo-Black", "end"}));
    std::vector<uint8_t> rgb = Row(1), inks(16);
    output::ConvertPixelsToCmyk(rgb.data(), inks.data(), 4, &block->separation, &canvas);
    for (int32_t plate = 0; plate < 4; ++plate) {
        // Probe 2 shows image pixel 3, 1, whose inks start at index 12 of the converted row.
        EXPECT_EQ(recorder.pages.at(plate)[2], output::PlatePixel(plate, 255 - inks[4 * 3 + plate], true))
            << plate;
        // Crop marks are black on all four plates, even where the overlay gives the image a
        // colour.
        EXPECT_EQ(recorder.pages.at(plate)[4], 0u) << plate;
    }
}

// Stopped while the magenta plate is rendered: cyan was sent whole, magenta is dropped, no more.
TEST_F(PrintPagesTest, StopAbortsTheDocumentUnderWay) {
    canvas.printOptions[canvas::kPrintTypeOption] = 1;
    PageRecorder recorder(Probes());
    // The hook runs inside EndDocument(), on the thread that prints, so the current thread is the
    // one to stop. Printing therefore gets a task of its own; called directly, the request would
    // hit the test's thread.
    recorder.onEnd = [] { platform::RequestThreadAbort(platform::QueryCurrentThreadId()); };
    int32_t result = 0;
    const platform::ThreadId task = platform::test::StartTask([&] { result = Print(recorder); });
    ASSERT_GE(task, 0);
    ASSERT_TRUE(platform::test::JoinTask(task));
    // Reading result is sound only after the join. A stop returns 1, which sets it apart from the
    // 0 of a finished print.
    EXPECT_EQ(result, 1);
    // The request was made while cyan was ending, yet that document counts as sent, and magenta
    // had already been started when the stop was noticed. The stop is not reported as a page
    // failure.
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"start photo-Cyan", "end", "start photo-Magenta", "abort"}));
}

}  // namespace
}  // namespace output_test
