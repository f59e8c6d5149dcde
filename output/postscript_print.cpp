/*
 * Prints a canvas as PostScript, either as one composite job or as a job for each ink plate. The
 * jobs are opened first; each then receives its screens, printer's marks, placement and image
 * dictionary, followed by the pixels in hexadecimal and the closing showpage. That order is fixed,
 * because the image operator reads its data from the job's own text right after the dictionary.
 * For plates the image is written once and a splitter deals each pixel's inks out to the jobs. One
 * result for the whole set decides whether the jobs are ended or aborted.
 */
#include "output/postscript_print.h"

#include <memory>
#include <new>

#include "output/image_files.h"
#include "output/print_engine.h"

namespace output {

namespace {

// The offset from the page origin on an axis that is not centred.
constexpr float kUncentredMillimetres = 32.0f;
constexpr size_t kLabelLine = 260;
constexpr const char* kLabelShow = ") show\n";

// The trailing space separates operands, so the pieces can be joined without more punctuation:
// 123.5 gives "123.50 ", and 7 gives "7.00" padded to five characters and then the space.
std::string Number(double value) {
    return FormatText("%-5.2f ", value);
}

std::string MoveTo(int32_t x, int32_t y) {
    return Number(x) + Number(y) + "moveto\n";
}

std::string LineTo(int32_t x, int32_t y) {
    return Number(x) + Number(y) + "lineto\n";
}

// Only adds to the current path; nothing is painted until the stroke in PostScriptMarksText.
std::string LineText(MarkPoint from, MarkPoint to) {
    return MoveTo(from.x, from.y) + LineTo(to.x, to.y);
}

// Goes up, right and down, and closepath draws the last side. The newpath discards any path not
// yet painted, so pending lines must be stroked before the first square.
std::string SquareText(MarkPoint corner, int32_t size) {
    return "newpath\n" + MoveTo(corner.x, corner.y) + "0 " + Number(size) + "rlineto\n" + Number(size) +
           "0 rlineto\n0 " + Number(-size) + "rlineto\nclosepath\nfill\n";
}

// The label between parentheses, its backslashes and parentheses escaped, the line kept to its
// length.
std::string LabelShowText(const std::string& label) {
    std::string text = "(";
    for (const char c : label) {
        const std::string piece = c == '\\' || c == '(' || c == ')' ? std::string{'\\', c} : std::string{c};
        // Counts the seven characters of the closing ") show" line in advance, so the whole line
        // stays within 260. An escaped character is added or dropped as a pair; a backslash left
        // alone at the end would escape the closing parenthesis. The label a(b becomes (a\(b)
        // show.
        if (text.size() + piece.size() + std::char_traits<char>::length(kLabelShow) > kLabelLine) break;
        text += piece;
    }
    return text + kLabelShow;
}

// The ink of a plate at v (1 full ink), as a setcolor line in DeviceCMYK.
std::string PlateInkText(int32_t plate, const std::string& v) {
    switch (plate) {
        case kPlateCyan:
            return v + " 0 0 0 setcolor\n";
        case kPlateMagenta:
            return "0 " + v + " 0 0 setcolor\n";
        case kPlateYellow:
            return "0 0 " + v + " 0 setcolor\n";
        default:
            return "0 0 0 " + v + " setcolor\n";
    }
}

// The colour bar's squares on the composite job, from the bottom.
constexpr const char* kColourBarColours[8] = {
    "0 0 0 1 setcolor\n", "1 1 1 0 setcolor\n", "1 0 1 0 setcolor\n", "1 0 0 0 setcolor\n",
    "1 1 0 0 setcolor\n", "0 1 0 0 setcolor\n", "0 1 1 0 setcolor\n", "0 0 1 0 setcolor\n"};

std::string CalibrationBarsText(int32_t plate, bool overlayProof, const MarkLayout& layout,
                                const MarkMetrics& m) {
    // With the overlay proof a plate's bars are painted in the plate's own ink; otherwise a plate
    // shows them in black.
    const bool plateInk = plate != kCompositePage && overlayProof;
    std::string text = "/DeviceCMYK setcolorspace\n";
    for (int32_t i = 0; i < 10; ++i) {
        // Ten steps from full ink down to a tenth: step 3 gives 0.70. The padding to five
        // characters supplies the space that must follow the number.
        const std::string v = FormatText("%-5.2f", 1.0 - 0.1 * i);
        text += (plateInk ? PlateInkText(plate, v) : "0 0 0 " + v + " setcolor\n") +
                SquareText({layout.greyBar.x + i * m.patchSize, layout.greyBar.y}, m.patchSize);
    }
    for (int32_t i = 0; i < 8; ++i) {
        // A plate leaves out the squares that don't use its ink. The position below still depends
        // on i alone, so the remaining squares lie at the same places on every plate.
        if (plate != kCompositePage && !ColourBarUsesInk(i, plate)) continue;
        const std::string colour = plate == kCompositePage ? kColourBarColours[i]
                                   : plateInk              ? PlateInkText(plate, "1")
                                                           : "0 0 0 1 setcolor\n";
        text += colour + SquareText({layout.colourBar.x, layout.colourBar.y + i * m.patchSize}, m.patchSize);
    }
    return text;
}

// A circle with a cross through it, the arms reaching past the circle. The arc operator draws a
// line from the current point to the arc's start; moving to the centre first makes that line fall
// on the horizontal arm instead of running in from the previous mark.
std::string RegistrationText(MarkPoint c, const MarkMetrics& m) {
    const int32_t arm = m.registrationRadius + m.registrationArm;
    return MoveTo(c.x, c.y) + Number(c.x) + Number(c.y) + Number(m.registrationRadius) + "0 360 arc\n" +
           LineText({c.x - arm, c.y}, {c.x + arm, c.y}) + LineText({c.x, c.y - arm}, {c.x, c.y + arm});
}

// The three operands of setscreen in their order: frequency, angle, spot procedure. The plate
// number indexes the arrays of the options, so the composite page must not come here.
std::string PlateScreenText(const PostScriptOptions& options, int32_t plate) {
    return Number(options.frequency[plate]) + Number(options.angle[plate]) +
           SpotProcedure(options.spotFunction[plate], sizeof options.spotFunction[plate]) + " setscreen\n";
}

std::string PlateColorSpaceText(int32_t plate, bool overlayProof) {
    // Each procedure turns the one tint value on the stack into four CMYK values. For yellow, a
    // tint t goes through 0 t, then 0 t 0, then 0 0 t, and ends as 0 0 t 0. Black never reaches
    // the table, which has three entries only.
    static constexpr const char* kTints[3] = {"{0 0 0}", "{0 exch 0 0}", "{0 exch 0 exch 0}"};
    if (!overlayProof || plate == kPlateBlack) return "/DeviceGray setcolorspace\n";
    return std::string("[ /Separation (TNQRD) /DeviceCMYK ") + kTints[plate] + " ]setcolorspace\n";
}

std::string PlateImageDictionaryText(const canvas::CanvasRecord& canvas, int32_t plate, bool overlayProof,
                                     bool interpolate) {
    // The samples are amounts of ink. In a tint space a larger value already means more ink, but
    // in DeviceGray it means lighter, so there the Decode array is reversed and a full sample of
    // 255 comes out as black.
    const bool tint = overlayProof && plate != kPlateBlack;
    return "<<\n /ImageType 1\n" + FormatText(" /Width %d\n /Height %d\n", canvas.width, canvas.height) +
           " /BitsPerComponent 8\n" + (tint ? " /Decode [0 1]\n" : " /Decode [1 0]\n") +
           FormatText(" /ImageMatrix [%d 0 0 %d 0 0]\n", canvas.width, canvas.height) +
           " /DataSource currentfile /ASCIIHexDecode filter\n" + (interpolate ? " /Interpolate true\n" : "") +
           ">>\nimage\n";
}

// Takes the image writer's rows of 8 hexadecimal characters a pixel and gives each plate job its
// two.
class PlateHexSplitter final : public PostScriptOutput {
  public:
    // The row holds two characters for each pixel of one image row, so a single Send must not
    // bring more pixels than the width. The allocation does not throw; ok() has to be asked before
    // the first Send.
    PlateHexSplitter(const PostScriptJobSet& set, int32_t width)
        : set_(set), row_(new (std::nothrow) char[static_cast<size_t>(width) * 2]) {}
    bool ok() const { return row_ != nullptr; }
    using PostScriptOutput::Send;
    bool Send(const char* hex, size_t length) override {
        const size_t pixels = length / 8;
        bool sent = true;
        for (int32_t plate = 0; plate < kPlateCount; ++plate) {
            PostScriptOutput* job = set_.Job(plate);
            if (job == nullptr) continue;
            for (size_t i = 0; i < pixels; ++i) {
                // Plate p owns characters 2p and 2p + 1 of each pixel: from "00FF8010" plate 1
                // takes "FF" and plate 2 takes "80".
                row_[2 * i] = hex[8 * i + 2 * plate];
                row_[2 * i + 1] = hex[8 * i + 2 * plate + 1];
            }
            // Send stands before the && so that it still runs after an earlier failure; the other
            // way round, one failed plate would cut off the ones after it.
            sent = job->Send(row_.get(), 2 * pixels) && sent;
        }
        return sent;
    }

  private:
    // Held by reference, so the job set must outlive the splitter.
    const PostScriptJobSet& set_;
    std::unique_ptr<char[]> row_;
};

// Sends one text to every open job; false when any send failed.
bool SendToEach(const PostScriptJobSet& set, auto textOfPage) {
    bool sent = true;
    for (int32_t page = FirstPrintPage(*set.canvas); page <= LastPrintPage(*set.canvas); ++page)
        if (PostScriptOutput* job = set.Job(page); job != nullptr) sent = job->Send(textOfPage(page)) && sent;
    return sent;
}

}  // namespace

// Decided by the canvas's page range, not by which jobs could be opened.
bool PostScriptJobSet::Separations() const {
    return FirstPrintPage(*canvas) != kCompositePage;
}

void WriteToPostScriptJobs(const PostScriptJobSet& set, const std::string& text) {
    SendToEach(set, [&](int32_t) { return text; });
}

// The fraction of a millimetre is dropped before the conversion: a print width of 215.9 is
// converted as 215.
void PrintSizeInPoints(const canvas::CanvasRecord& canvas, int32_t* width, int32_t* height) {
    *width = MillimetresToPoints(static_cast<float>(TruncateToInt32(canvas.printWidth)));
    *height = MillimetresToPoints(static_cast<float>(TruncateToInt32(canvas.printHeight)));
}

void PageOffsetInPoints(const canvas::CanvasRecord& canvas, const shell::PrintSettings& settings,
                        const PrinterMetrics& metrics, int32_t* x, int32_t* y) {
    int32_t mmX = static_cast<int32_t>(kUncentredMillimetres), mmY = mmX;
    if (settings.centerHorizontal == 1) {
        const int32_t pageMm = TruncateToInt32(metrics.pageWidth / metrics.pelsPerMmX);
        // The page is cut to whole millimetres and halved as an integer: a page of 215 and a print
        // of 100 give 107 - 50 = 57. A print wider than the page gives a negative offset, so it
        // runs over both edges equally.
        mmX = TruncateToInt32(pageMm / 2 - canvas.printWidth * 0.5);
    }
    if (settings.centerVertical == 1) {
        const int32_t pageMm = TruncateToInt32(metrics.pageHeight / metrics.pelsPerMmY);
        mmY = TruncateToInt32(pageMm / 2 - canvas.printHeight * 0.5);
    }
    *x = MillimetresToPoints(static_cast<float>(mmX));
    *y = MillimetresToPoints(static_cast<float>(mmY));
}

// Works in points on the page, so its text must come before the placement that scales the
// coordinates. The options are tested one by one, and with all of them off only the stroke lines
// remain, which paint nothing on an empty path.
std::string PostScriptMarksText(const canvas::CanvasRecord& canvas, int32_t plate, int32_t x, int32_t y,
                                int32_t width, int32_t height, const platform::DateTime& now) {
    const uint8_t* options = canvas.printOptions;
    const MarkMetrics m = ComputeMarkMetrics(kPointsPerMillimetre);
    const MarkLayout layout = LayOutPrinterMarks(x, y, x + width, y + height, m);
    std::string text;
    const bool title = options[canvas::kPrintTitleOption] == 1,
               plateNames = options[canvas::kPlateNamesOption] == 1;
    if (title || plateNames)
        text += "/Helvetica findfont 11.52 scalefont setfont\n" + MoveTo(layout.label.x, layout.label.y) +
                LabelShowText(PrintLabelText(canvas.name, title, plateNames, plate, now, kLabelLine));
    if (options[canvas::kCropMarksOption] == 1)
        for (const MarkLine& line : layout.crop) text += LineText(line.from, line.to);
    if (options[canvas::kRegistrationMarksOption] == 1)
        for (const MarkPoint centre : layout.registration) text += RegistrationText(centre, m);
    // Paints the crop and registration lines collected so far. It must come before the bars, whose
    // squares start new paths and change the colour.
    text += "stroke\n";
    if (options[canvas::kCalibrationBarsOption] == 1)
        text += CalibrationBarsText(plate, options[canvas::kOverlayProofOption] == 1, layout, m);
    return text + "stroke\n";
}

int32_t WritePostScriptPage(const PostScriptJobSet& set, const shell::OperationParameterBlock* block,
                            const PostScriptOptions& options, const PrinterMetrics& metrics,
                            const platform::DateTime& now) {
    canvas::CanvasRecord* canvas = set.canvas;
    const bool overlayProof = canvas->printOptions[canvas::kOverlayProofOption] == 1;
    int32_t x = 0, y = 0, width = 0, height = 0;
    PageOffsetInPoints(*canvas, block->print, metrics, &x, &y);
    PrintSizeInPoints(*canvas, &width, &height);
    // The image is drawn in a unit square; this moves the square to the offset and stretches it to
    // the print size in points.
    const std::string placement = FormatText("%d %d translate\n%d %d scale\n", x, y, width, height);
    const bool separations = set.Separations();
    PlateHexSplitter splitter(set, canvas->width);
    // Checked before anything is sent, so a lack of memory leaves the jobs without a half-written
    // page.
    if (separations && !splitter.ok()) return kImageNoMemory;
    bool sent = SendToEach(set, [&](int32_t page) {
        const std::string screen = options.customScreen != 1 ? ""
                                   : separations             ? PlateScreenText(options, page)
                                                             : HalftoneScreensText(options);
        const std::string image =
            separations ? PlateColorSpaceText(page, overlayProof) +
                              PlateImageDictionaryText(*canvas, page, overlayProof, options.interpolate == 1)
                        : CmykColorSpaceText() + ImageDictionaryText(*canvas, options);
        return screen + PostScriptMarksText(*canvas, page, x, y, width, height, now) + placement + image;
    });
    PostScriptOutput* composite = set.Job(kCompositePage);
    int32_t result = kImageFileOk;
    if (separations)
        result = WriteImageDataHex(canvas, splitter, block);
    else if (composite != nullptr)
        result = WriteImageDataHex(canvas, *composite, block);
    // The ">" ends the hexadecimal data, so the interpreter reads showpage as a command again. It
    // is sent even when the image data failed.
    sent = SendToEach(set, [](int32_t) { return std::string(">\nshowpage"); }) && sent;
    // An error from the image writer takes precedence over a failed send of the surrounding text.
    return result != kImageFileOk ? result : sent ? kImageFileOk : kImageSaveFailed;
}

// Accurate screens alone do not select this way of printing; custom screens or interpolation must
// be on.
bool UsesPostScriptPrinting(int32_t technology, const PostScriptOptions& options) {
    return technology == kPostScriptTechnology && (options.customScreen == 1 || options.interpolate == 1);
}

int32_t PrintPostScriptJobs(PostScriptJobQueue& queue, canvas::CanvasRecord* canvas,
                            const shell::OperationParameterBlock* block, const PostScriptOptions& options,
                            const PrinterMetrics& metrics, const platform::DateTime& now) {
    PostScriptJobSet set{canvas, {}};
    // The slot is the page number plus one, so a page numbered -1 takes slot 0 and plate 0 takes
    // slot 1. Slots outside the page range stay null and are passed over when the jobs are closed.
    for (int32_t page = FirstPrintPage(*set.canvas); page <= LastPrintPage(*set.canvas); ++page)
        set.jobs[static_cast<size_t>(page + 1)] = queue.OpenJob(PrintDocumentName(canvas->name, page));
    const int32_t result = WritePostScriptPage(set, block, options, metrics, now);
    for (PostScriptOutput* job : set.jobs) {
        if (job == nullptr) continue;
        // The plates belong together: one failure aborts every open job, including those that
        // received all their data.
        if (result == kImageFileOk)
            queue.EndJob(job);
        else
            queue.AbortJob(job);
    }
    return result;
}

}  // namespace output
