// The PostScript page program of a print, composite and separations, read by Ghostscript: it
// parses the jobs and renders the image and the printer's marks at their places on the page.
#include "output/postscript_print.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/colour_models.h"
#include "image_file_fixture.h"
#include "output/image_files.h"
#include "output/separation_engine.h"
#include "shell/record_defaults.h"

namespace output_test {
namespace {

using output::kPlateBlack;
using output::kPlateCyan;
using output::kPlateMagenta;
using output::kPlateYellow;

// A job that keeps its text; one that fails refuses every send.
class TextJob final : public output::PostScriptOutput {
  public:
    using PostScriptOutput::Send;
    // A refused send adds nothing, so the text still shows what arrived before. The parameter
    // hides the member of the same name, hence this->text.
    bool Send(const char* text, size_t length) override {
        if (fail) return false;
        this->text.append(text, length);
        return true;
    }
    std::string text;
    bool fail = false;
};

// The search resumes one character after each hit, so overlapping occurrences would be counted
// too. An empty result of find ends the loop at once with 0.
size_t Count(const std::string& text, const std::string& piece) {
    size_t count = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++count;
    return count;
}

// At 300 pels an inch a millimetre has about 11.81 pels, and the letter page of 8.5 by 11 inches
// is 2550 by 3300 pels.
constexpr output::PrinterMetrics kLetterAt300{11.81f, 11.81f, 2550, 3300};
constexpr int32_t kPageHeight = 792;  // letter, in points

// Tests set up canvas and options, call Write() and then look at the text in jobs, either by
// searching it or by having Ghostscript render it. The jobs append, so a second Write() in one
// test needs their texts cleared first.
class PostScriptPrint : public InkImageTest {
  protected:
    void SetUp() override {
        InkImageTest::SetUp();
        shell::SetPostScriptOptionsDefaults(&options);
    }

    // A colour ramp of 90 x 45 pixels printed 32 x 16 mm: one pixel a point at 90, 90.
    void MakePicture() {
        // The formulas stay within a byte over the whole picture: 0 to 178, 0 to 220 and 56 to
        // 189. No value wraps, and neighbouring pixels differ, so an image shifted by a pixel
        // would not match.
        MakeCanvas(90, 45);
        for (int32_t y = 0; y < 45; ++y) {
            std::vector<uint8_t> row(90 * 3);
            for (int32_t x = 0; x < 90; ++x) {
                row[3 * x] = static_cast<uint8_t>(2 * x);
                row[3 * x + 1] = static_cast<uint8_t>(5 * y);
                row[3 * x + 2] = static_cast<uint8_t>(100 + x - y);
            }
            WriteRow(y, row);
        }
        // At 2.8125 points a millimetre, 32 mm are exactly 90 points and 16 mm exactly 45. That
        // match of pixels and points lets the rendering tests compare without resampling.
        canvas.printWidth = 32.0f;
        canvas.printHeight = 16.0f;
    }
    // Print type 1 asks for four plates and 0 for one composite page. The overlay proof decides
    // whether the plates are written in their ink's colour or in grey.
    void SetSeparations(bool overlayProof) {
        canvas.printOptions[canvas::kPrintTypeOption] = 1;
        canvas.printOptions[canvas::kOverlayProofOption] = overlayProof;
    }
    int32_t Write() {
        // The composite's job comes first and the plates follow in ink order. Job() relies on
        // this: the composite page is number -1 and cyan is 0, so page + 1 is the index.
        output::PostScriptJobSet set{&canvas, {&jobs[0], &jobs[1], &jobs[2], &jobs[3], &jobs[4]}};
        return output::WritePostScriptPage(set, block.get(), options, kLetterAt300, now);
    }
    const std::string& Job(int32_t page) { return jobs[page + 1].text; }

    // Ghostscript's CMYK render of a job at 72 dpi on a letter page, 4 bytes a pixel from the top.
    std::vector<uint8_t> Render(int32_t page) {
        // The job goes through files in the test's temporary folder. At 72 dpi one rendered pixel
        // is one point, and the fixed letter medium keeps the result at 612 by 792. With 256 grey
        // values the device writes a byte for each ink without a header, 612 x 792 x 4 = 1938816
        // bytes in all.
        const std::string ps = folder / "job.ps", raw = folder / "job.cmyk";
        const std::string& text = Job(page);
        WriteFileBytes(ps, std::vector<uint8_t>(text.begin(), text.end()));
        EXPECT_EQ(RunTool("gs -q -dSAFER -dBATCH -dNOPAUSE -sPAPERSIZE=letter -dFIXEDMEDIA -r72 "
                          "-sDEVICE=bitcmyk -dGrayValues=256 -sOutputFile=" +
                          raw + " " + ps),
                  0);
        return ReadFileBytes(raw);
    }
    // The ink k (0 cyan .. 3 black) of the rendered point x, y (y upward).
    static uint8_t InkAt(const std::vector<uint8_t>& render, int32_t x, int32_t y, int k) {
        // The render starts at the top row while PostScript counts y from the bottom, so y is
        // turned over. Point 90, 90 lies in row 792 - 1 - 90 = 701, and its cyan byte is at (701 x
        // 612 + 90) x 4 = 1716408. With at() a render that is too short throws instead of being
        // read past its end.
        return render.at((static_cast<size_t>(kPageHeight - 1 - y) * 612 + x) * 4 + k);
    }

    shell::PostScriptOptions options{};
    // A fixed time, so that labels can be compared as text: it prints as 12/28/2026 7:5, without
    // leading zeros.
    const platform::DateTime now = DecemberMorning();
    TextJob jobs[5];
    TempFolder folder;
};

TEST_F(PostScriptPrint, PlacementOfAnUncentredPrint) {
    MakeCanvas(4, 4);
    canvas.printWidth = 100.0f;
    canvas.printHeight = 50.0f;
    // The size is truncated to whole points: 100 x 2.8125 = 281.25 gives 281 and 50 x 2.8125 =
    // 140.625 gives 140. Without centring the origin is 90, 90.
    ASSERT_EQ(Write(), 0);
    EXPECT_NE(Job(output::kCompositePage).find("stroke\n90 90 translate\n281 140 scale\n"),
              std::string::npos);
    // The plates' jobs were supplied too, and a composite print must leave them untouched.
    for (int32_t plate = 0; plate < 4; ++plate) EXPECT_EQ(Job(plate), "");
}

TEST_F(PostScriptPrint, PlacementCentredOnThePrintersPage) {
    canvas.printWidth = 100.0f;
    canvas.printHeight = 50.0f;
    block->print.centerHorizontal = block->print.centerVertical = 1;
    int32_t x = 0, y = 0;
    // The letter page is 215 x 279 whole millimetres: (107 - 50) and (139 - 25) mm in points.
    output::PageOffsetInPoints(canvas, block->print, kLetterAt300, &x, &y);
    // Half of 215 mm is truncated to 107, so x is 57 mm or 160.3 points, cut to 160. For y, 139 -
    // 25 = 114 mm are 320.6 points, cut to 320.
    EXPECT_EQ(x, 160);
    EXPECT_EQ(y, 320);
    // The two directions are independent: y falls back to the fixed 90 while x stays centred.
    block->print.centerVertical = 0;
    output::PageOffsetInPoints(canvas, block->print, kLetterAt300, &x, &y);
    EXPECT_EQ(y, 90);
}

TEST_F(PostScriptPrint, CompositeRendersTheImageAndMarks) {
    MakePicture();
    // Switches on the first seven print options but leaves the print type at 0, so the composite
    // is written with its marks and label.
    for (int i = 0; i < 7; ++i) canvas.printOptions[i] = i == canvas::kPrintTypeOption ? 0 : 1;
    ASSERT_EQ(Write(), 0);
    const std::string& text = Job(output::kCompositePage);
    // The label starts 5 points right of the image's left edge, at 95. Its y is the top edge at
    // 135 plus the crop gap 8 and the crop length 17, which makes 160.
    EXPECT_NE(text.find("/Helvetica findfont 11.52 scalefont setfont\n95.00 160.00 moveto\n"
                        "(photo 12/28/2026 7:5 Composite) show\n"),
              std::string::npos);
    // The last ten characters are the end of the image data followed by showpage. Their presence
    // shows that the job was written to its end.
    EXPECT_EQ(text.substr(text.size() - 10), ">\nshowpage");
    const std::vector<uint8_t> render = Render(output::kCompositePage);
    ASSERT_EQ(render.size(), 612u * kPageHeight * 4);
    for (int32_t y = 0; y < 45; ++y) {
        // Image row 0 is the bottom row, so row y of the picture is expected at 90 + y on a page
        // whose y runs upward. The match must be exact, with no tolerance for rounding.
        const std::vector<uint8_t> inks = Inks(y, true);
        for (int32_t x = 0; x < 90; ++x)
            for (int k = 0; k < 4; ++k)
                ASSERT_EQ(InkAt(render, 90 + x, 90 + y, k), inks[4 * x + k]) << x << "," << y;
    }
    // Crop marks: gap 8 and length 17 outside each corner, in black.
    EXPECT_EQ(InkAt(render, 72, 90, 3), 255);
    EXPECT_EQ(InkAt(render, 90, 72, 3), 255);
    // The image's upper edge is at 135, so the vertical mark over the right corner runs from 143
    // to 160 and passes through 144.
    EXPECT_EQ(InkAt(render, 180, 144, 3), 255);
    // This point lies diagonally outside the lower-left corner but closer than the gap of 8, where
    // neither of the corner's two marks may reach.
    EXPECT_EQ(InkAt(render, 85, 84, 3), 0);
    // A registration centre 17 below the middle of the bottom edge; the colour bar's yellow square.
    EXPECT_EQ(InkAt(render, 135, 73, 3), 255);
    // The bar has eight squares of 16 points. It starts at 135 - 8 - 128 = -1, so the topmost
    // square starts at 111 and has its middle at 119. Across, the middle is 180 + 22 + 2 + 8 =
    // 212. Yellow must be full there and cyan absent.
    EXPECT_EQ(InkAt(render, 180 + 22 + 2 + 8, 135 - 8 - 128 + 7 * 16 + 8, 2), 255);
    EXPECT_EQ(InkAt(render, 180 + 22 + 2 + 8, 135 - 8 - 128 + 7 * 16 + 8, 0), 0);
}

TEST_F(PostScriptPrint, SeparationsWithOverlayProof) {
    MakePicture();
    SetSeparations(true);
    canvas.printOptions[canvas::kCalibrationBarsOption] = 1;
    canvas.printOptions[canvas::kPlateNamesOption] = 1;
    ASSERT_EQ(Write(), 0);
    EXPECT_EQ(Job(output::kCompositePage), "");
    // Each procedure turns the one tint on the stack into four inks. Cyan pushes three zeros after
    // the tint t, giving t 0 0 0. Magenta's "0 exch 0 0" puts a zero beneath it, giving 0 t 0 0.
    // Yellow goes from t to 0 t, 0 t 0, 0 0 t and finally 0 0 t 0. Black needs no such space and
    // uses grey.
    const char* spaces[4] = {"[ /Separation (TNQRD) /DeviceCMYK {0 0 0} ]setcolorspace\n<<",
                             "[ /Separation (TNQRD) /DeviceCMYK {0 exch 0 0} ]setcolorspace\n<<",
                             "[ /Separation (TNQRD) /DeviceCMYK {0 exch 0 exch 0} ]setcolorspace\n<<",
                             "/DeviceGray setcolorspace\n<<"};
    const char* labels[4] = {"( Cyan) show\n", "( Magenta) show\n", "( Yellow) show\n", "( Black) show\n"};
    // Counts the squares of the colour bar that contain the plate's ink. With the ten grey steps a
    // coloured plate starts 14 paths and the black one 11, so a square drawn without need, or left
    // out, changes the sum.
    const size_t colourSquares[4] = {4, 4, 4, 1};
    for (int32_t plate = 0; plate < 4; ++plate) {
        const std::string& text = Job(plate);
        EXPECT_NE(text.find(spaces[plate]), std::string::npos) << plate;
        // The image bytes are ink amounts. In a tint space 1 is full ink, so they are used as they
        // are. In DeviceGray 1 is white, so the black plate turns them over: byte 255 decodes to
        // 0, which is black.
        EXPECT_NE(text.find(plate == kPlateBlack ? " /Decode [1 0]\n" : " /Decode [0 1]\n"),
                  std::string::npos);
        EXPECT_NE(text.find(labels[plate]), std::string::npos) << plate;
        EXPECT_EQ(Count(text, "newpath\n"), 10 + colourSquares[plate]) << plate;
        EXPECT_EQ(text.find("Interpolate"), std::string::npos);
    }
    EXPECT_NE(Job(kPlateMagenta).find("0 0.10  0 0 setcolor\n"), std::string::npos);  // the last grey step
    // Each plate renders its own ink of the engine's unfolded separation.
    for (const int32_t plate : {kPlateCyan, kPlateBlack}) {
        const std::vector<uint8_t> render = Render(plate);
        ASSERT_EQ(render.size(), 612u * kPageHeight * 4);
        for (int32_t y = 0; y < 45; y += 4) {
            const std::vector<uint8_t> inks = Inks(y, false);
            for (int32_t x = 0; x < 90; ++x)
                ASSERT_NEAR(InkAt(render, 90 + x, 90 + y, plate), inks[4 * x + plate], 1)
                    << plate << " " << x;
        }
    }
}

TEST_F(PostScriptPrint, SeparationScreensAndInterpolation) {
    MakePicture();
    SetSeparations(false);
    // Without the overlay proof the four plates are all grey images, so they share the turned-over
    // Decode that only black has in the proof.
    options.interpolate = 1;
    ASSERT_EQ(Write(), 0);
    for (int32_t plate = 0; plate < 4; ++plate) {
        EXPECT_NE(Job(plate).find("/DeviceGray setcolorspace\n<<"), std::string::npos);
        EXPECT_NE(Job(plate).find(" /Decode [1 0]\n"), std::string::npos);
        EXPECT_NE(Job(plate).find(" /Interpolate true\n>>\nimage\n"), std::string::npos);
        // Interpolation by itself must not bring in a screen; setscreen is written only once
        // customScreen is on.
        EXPECT_EQ(Job(plate).find("setscreen"), std::string::npos);
    }
    // The jobs append. With the first print's text still in front, the screen could not be found
    // at position 0 below.
    for (TextJob& job : jobs) job.text.clear();
    options.customScreen = 1;
    // A name that matches no known spot function falls back to the round dot instead of failing
    // the print, as the yellow line below shows.
    std::strcpy(options.spotFunction[kPlateYellow], "No Such Dot");
    ASSERT_EQ(Write(), 0);
    // The procedure takes x and y and leaves 1 - (x² + y²): 1 in the middle of the cell and 0.5 at
    // 0.5, 0.5. Position 0 means that the screen is set before anything else in the job.
    EXPECT_EQ(Job(kPlateCyan).find("53.00 15.00 {dup mul exch dup mul add 1 exch sub} setscreen\n"), 0u);
    // Two blanks follow 0.00 because the number is padded to five characters before the separating
    // blank.
    EXPECT_EQ(Job(kPlateYellow).find("53.00 0.00  {dup mul exch dup mul add 1 exch sub} setscreen\n"), 0u);
    for (int32_t plate = 0; plate < 4; ++plate) {
        const std::string path = folder / "plate.ps";
        WriteFileBytes(path, std::vector<uint8_t>(Job(plate).begin(), Job(plate).end()));
        // The nullpage device draws nothing; an exit code of 0 shows that the interpreter accepted
        // the whole job, screens included.
        EXPECT_EQ(RunTool("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=nullpage " + path), 0) << plate;
    }
}

TEST_F(PostScriptPrint, LabelEscapedAndKeptToItsLine) {
    MakeCanvas(4, 4);
    canvas.printOptions[canvas::kPrintTitleOption] = 1;
    // A long name is cut so that the whole show line is at most 260 characters, never inside an escape.
    struct Case {
        size_t letters;
        const char* ending;
    };
    // The opening parenthesis and the closing ") show" with its line end take 8 of the 260
    // characters, leaving 252. After 250 letters the escaped parenthesis, two characters, just
    // fits and the line is 260 long. After 251 it would need 253, so both its characters go and
    // the line has 259. The rest of the name and the date are cut in both cases.
    for (const Case c : {Case{250, "n\\() show\n"}, Case{251, "nn) show\n"}}) {
        std::memset(canvas.name, 0, sizeof canvas.name);
        std::memset(canvas.name, 'n', c.letters);
        std::strcpy(canvas.name + c.letters, "(a)");
        const std::string marks =
            output::PostScriptMarksText(canvas, output::kCompositePage, 90, 90, 10, 10, now);
        const size_t start = marks.find("(nnn"), end = marks.find(") show\n");
        ASSERT_NE(start, std::string::npos);
        ASSERT_NE(end, std::string::npos);
        // The 7 is the length of ") show" with its line end, which the limit includes.
        const std::string line = marks.substr(start, end + 7 - start);
        EXPECT_LE(line.size(), 260u) << c.letters;
        EXPECT_EQ(line.substr(line.size() - std::strlen(c.ending)), c.ending) << c.letters;
    }
    // The name is x(y)\z; both parentheses and the backslash must get a backslash in front, or the
    // PostScript string would end early or lose a character.
    std::strcpy(canvas.name, "x(y)\\z");
    EXPECT_NE(output::PostScriptMarksText(canvas, output::kCompositePage, 90, 90, 10, 10, now)
                  .find("(x\\(y\\)\\\\z 12/28/2026 7:5) show\n"),
              std::string::npos);
}

TEST_F(PostScriptPrint, FailedJobWriteIsReported) {
    MakePicture();
    SetSeparations(false);
    // Jobs are offset by one for the composite, so this is the magenta job. Cyan must still have
    // been written to its end although the call as a whole reports the failure.
    jobs[1 + kPlateMagenta].fail = true;
    EXPECT_EQ(Write(), output::kImageSaveFailed);
    EXPECT_EQ(Job(kPlateCyan).substr(Job(kPlateCyan).size() - 10), ">\nshowpage");
}

TEST(PostScriptChoice, OnlyPostScriptPrintersWithScreensOrInterpolation) {
    struct Case {
        int32_t technology;
        uint8_t customScreen, interpolate;
        bool expected;
    };
    // Technology 5 passes with either option alone but not without both. The values 4 and -1 are
    // turned down even with both options on.
    for (const Case c : {Case{5, 1, 0, true}, Case{5, 0, 1, true}, Case{5, 0, 0, false}, Case{4, 1, 1, false},
                         Case{-1, 1, 1, false}}) {
        shell::PostScriptOptions options{};
        options.customScreen = c.customScreen;
        options.interpolate = c.interpolate;
        EXPECT_EQ(output::UsesPostScriptPrinting(c.technology, options), c.expected) << c.technology;
    }
}

// A queue whose jobs keep their text; the names listed in refuse cannot be opened.
class RecordingQueue final : public output::PostScriptJobQueue {
  public:
    // A refused name leaves an "open" event but no entry in jobs, so later jobs move up by one
    // index. A failing name does open, and then refuses what is sent to it. The jobs are held by
    // pointer so that the addresses given out stay valid while the vector grows.
    output::PostScriptOutput* OpenJob(const std::string& name) override {
        events.push_back("open " + name);
        if (name == refuse) return nullptr;
        jobs.emplace_back(std::make_unique<TextJob>());
        jobs.back()->fail = name == failing;
        return jobs.back().get();
    }
    void EndJob(output::PostScriptOutput* job) override { events.push_back("end " + Index(job)); }
    void AbortJob(output::PostScriptOutput* job) override { events.push_back("abort " + Index(job)); }
    // Jobs are numbered in the order they were opened successfully, and "?" marks a pointer that
    // this queue did not hand out.
    std::string Index(output::PostScriptOutput* job) const {
        for (size_t i = 0; i < jobs.size(); ++i)
            if (jobs[i].get() == job) return std::to_string(i);
        return "?";
    }

    std::vector<std::string> events;
    std::vector<std::unique_ptr<TextJob>> jobs;
    std::string refuse, failing;
};

TEST_F(PostScriptPrint, JobsOpenedByPageNameAndEnded) {
    MakePicture();
    RecordingQueue composite;
    ASSERT_EQ(output::PrintPostScriptJobs(composite, &canvas, block.get(), options, kLetterAt300, now), 0);
    EXPECT_EQ(composite.events, (std::vector<std::string>{"open photo-Composite", "end 0"}));
    SetSeparations(false);
    RecordingQueue plates;
    plates.refuse = "photo-Yellow";  // it receives nothing; the others print
    ASSERT_EQ(output::PrintPostScriptJobs(plates, &canvas, block.get(), options, kLetterAt300, now), 0);
    // The four names are opened before the first job is ended. As yellow was refused, "end 2"
    // belongs to black, the third job that exists.
    EXPECT_EQ(plates.events,
              (std::vector<std::string>{"open photo-Cyan", "open photo-Magenta", "open photo-Yellow",
                                        "open photo-Black", "end 0", "end 1", "end 2"}));
    EXPECT_EQ(plates.jobs[2]->text.substr(plates.jobs[2]->text.size() - 10), ">\nshowpage");
}

TEST_F(PostScriptPrint, JobsAbortedWhenThePageCannotBeWrittenWhole) {
    MakePicture();
    SetSeparations(false);
    RecordingQueue queue;
    queue.failing = "photo-Magenta";
    EXPECT_EQ(output::PrintPostScriptJobs(queue, &canvas, block.get(), options, kLetterAt300, now),
              output::kImageSaveFailed);
    // Skips the four "open" events. One failed write aborts all four jobs, even those that took
    // their text, whereas a job that could not be opened left the others to print.
    EXPECT_EQ(std::vector<std::string>(queue.events.begin() + 4, queue.events.end()),
              (std::vector<std::string>{"abort 0", "abort 1", "abort 2", "abort 3"}));
}

}  // namespace
}  // namespace output_test
