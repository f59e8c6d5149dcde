/*
 * Renders a canvas row by row into a 24-bit memory bitmap, stretches that bitmap onto a printer
 * page and draws the marks around it. PrintPages drives the sequence: for a page it starts a
 * document, has RenderPrintRows fill the bitmap, blits it, calls DrawPrinterMarks and ends the
 * document. The same bitmap serves all pages of a job, so a page must be blitted before the next
 * one is rendered. CreatePrintBitmap has to succeed before that, and DestroyPrintBitmap releases
 * its parts afterwards. The canvas's printOptions steer the pages, the row steps and the marks
 * alike.
 */
#include "output/print_engine.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "canvas/operation_progress.h"
#include "engine/row_access.h"
#include "output/separation_engine.h"
#include "platform/gpi/gpi.h"
#include "platform/sys/sys.h"
#include "shell/builtin_defaults.h"

namespace output {

namespace {

using platform::POINTL;

constexpr size_t kLabelCharacters = 310;
// The colour bar's squares on the composite page, from the bottom.
constexpr uint32_t kColourBarColours[8] = {0x000000, 0x000000, 0x00FF00, 0x00FFFF,
                                           0x0000FF, 0xFF00FF, 0xFF0000, 0xFFFF00};

// Exact comparison is enough: a gamma of 1 changes nothing, so RenderPrintRows then skips the
// tables altogether.
bool HasGamma(const canvas::CanvasRecord& canvas) {
    return canvas.gammaRed != 1.0 || canvas.gammaGreen != 1.0 || canvas.gammaBlue != 1.0;
}

// The monitor gamma tables of the composite, blue, green and red in row order.
struct MonitorGamma {
    uint8_t tables[3][256];
    // The tables take the inverse exponent, so a monitor gamma of 2.0 builds with 0.5. Their order
    // must match the bytes of a row, because Apply picks the table by i % 3.
    explicit MonitorGamma(const canvas::CanvasRecord& canvas) {
        const double gammas[3] = {canvas.gammaBlue, canvas.gammaGreen, canvas.gammaRed};
        for (int c = 0; c < 3; ++c) shell::BuildGammaTable(static_cast<float>(1.0 / gammas[c]), tables[c]);
    }
    void Apply(uint8_t* bgr, int32_t width) const {
        for (size_t i = 0; i < static_cast<size_t>(width) * 3; ++i) bgr[i] = tables[i % 3][bgr[i]];
    }
};

// Turns one ink of a 4-byte CMYK row into 3-byte pixels. plate is the offset of the ink within the
// pixel, so the composite page's number must not come here. Ink is inverted into light: full cyan,
// 255, gives v = 0, which is black on a plain plate and 0x00FFFF on an overlay proof, stored as
// the bytes FF, FF, 00.
void ToPlatePixels(const uint8_t* cmyk, uint8_t* bgr, int32_t width, int32_t plate, bool overlayProof) {
    for (int32_t i = 0; i < width; ++i) {
        const uint32_t rgb = PlatePixel(plate, static_cast<uint8_t>(255 - cmyk[4 * i + plate]), overlayProof);
        bgr[3 * i] = static_cast<uint8_t>(rgb);
        bgr[3 * i + 1] = static_cast<uint8_t>(rgb >> 8);
        bgr[3 * i + 2] = static_cast<uint8_t>(rgb >> 16);
    }
}

void DrawLine(platform::HPS ps, MarkPoint from, MarkPoint to) {
    const POINTL a{from.x, from.y}, b{to.x, to.y};
    platform::Move(ps, &a);
    platform::Line(ps, &b);
}

// rgb is a real colour only while the colour table is in RGB mode, which DrawCalibrationBars sets
// up. Box includes both corners, hence size - 1: at size 20 from x = 100 it fills 100 to 119, and
// the next square starts at 120.
void FillSquare(platform::HPS ps, MarkPoint corner, int32_t size, uint32_t rgb) {
    platform::SetColor(ps, static_cast<int32_t>(rgb));
    const POINTL from{corner.x, corner.y}, to{corner.x + size - 1, corner.y + size - 1};
    platform::Move(ps, &from);
    platform::Box(ps, platform::DRO_FILL, &to);
}

// Equal arc parameters and a multiplier of 1 make the arc a circle of registrationRadius. The
// cross reaches registrationArm beyond it on each side, a length LayOutPrinterMarks counts on when
// it places the centres.
void DrawRegistrationMark(platform::HPS ps, MarkPoint centre, const MarkMetrics& m) {
    const platform::ARCPARAMS arc{m.registrationRadius, m.registrationRadius, 0, 0};
    platform::SetArcParams(ps, &arc);
    const POINTL at{centre.x, centre.y};
    platform::Move(ps, &at);
    platform::FullArc(ps, platform::DRO_OUTLINE, platform::MAKEFIXED(1, 0));
    const int32_t arm = m.registrationRadius + m.registrationArm;
    DrawLine(ps, {centre.x - arm, centre.y}, {centre.x + arm, centre.y});
    DrawLine(ps, {centre.x, centre.y - arm}, {centre.x, centre.y + arm});
}

// Switches the colour table to RGB so that FillSquare can take colour values, and resets it at the
// end. On a plate, a colour square that uses the plate's ink is drawn with v = 0 and the others
// with 255, the same inverted scale as the image pixels.
void DrawCalibrationBars(platform::HPS ps, const MarkLayout& layout, const MarkMetrics& m, int32_t plate,
                         bool overlayProof) {
    platform::CreateLogColorTable(ps, 0, platform::LCOLF_RGB, 0, 0, nullptr);
    const bool composite = plate == kCompositePage;
    for (int32_t i = 0; i < 10; ++i) {
        const uint8_t v = GreyBarValue(i);
        const uint32_t rgb = composite ? 0x010101u * v : PlatePixel(plate, v, overlayProof);
        FillSquare(ps, {layout.greyBar.x + i * m.patchSize, layout.greyBar.y}, m.patchSize, rgb);
    }
    for (int32_t i = 0; i < 8; ++i) {
        const uint32_t rgb = composite
                                 ? kColourBarColours[i]
                                 : PlatePixel(plate, ColourBarUsesInk(i, plate) ? 0 : 255, overlayProof);
        FillSquare(ps, {layout.colourBar.x, layout.colourBar.y + i * m.patchSize}, m.patchSize, rgb);
    }
    platform::CreateLogColorTable(ps, platform::LCOL_RESET, platform::LCOLF_DEFAULT, 0, 0, nullptr);
    platform::SetColor(ps, platform::CLR_DEFAULT);
}

}  // namespace

// The order matters. With the negative option a value of 200 becomes 55 and the gamma table is
// then read at 55, which is not the same as inverting the gamma result. The mirror swaps whole
// pixels so the channels keep their order; with a width of 5 the middle pixel stays put.
void ApplyPageSetupToRow(uint8_t* bgr, int32_t width, const canvas::CanvasRecord& canvas,
                         const uint8_t* printerGamma) {
    const size_t bytes = static_cast<size_t>(width) * 3;
    if (canvas.printOptions[canvas::kPrintNegativeOption] == 1)
        for (size_t i = 0; i < bytes; ++i) bgr[i] = static_cast<uint8_t>(255 - bgr[i]);
    if (canvas.printOptions[canvas::kEmulsionDownOption] == 1)
        for (int32_t i = 0, j = width - 1; i < j; ++i, --j)
            std::swap_ranges(bgr + 3 * i, bgr + 3 * i + 3, bgr + 3 * j);
    if (printerGamma != nullptr)
        for (size_t i = 0; i < bytes; ++i) bgr[i] = printerGamma[bgr[i]];
}

// The result is either null, which makes ApplyPageSetupToRow skip the step, or the caller's own
// table, which needs 256 bytes and must outlive the use of the pointer. The finite test also
// catches NaN, which would slip through the other comparisons.
const uint8_t* PrinterGammaTable(float gamma, uint8_t* table) {
    if (gamma == 1.0f || !std::isfinite(gamma) || gamma <= 0.0f) return nullptr;
    shell::BuildGammaTable(gamma, table);
    return table;
}

int32_t FirstPrintPage(const canvas::CanvasRecord& canvas) {
    return canvas.printOptions[canvas::kPrintTypeOption] == canvas::kPrintComposite ? kCompositePage
                                                                                    : kPlateCyan;
}

// Together with FirstPrintPage this bounds the loop in PrintPages: one pass for the composite,
// four for separations.
int32_t LastPrintPage(const canvas::CanvasRecord& canvas) {
    return FirstPrintPage(canvas) == kCompositePage ? kCompositePage : kPlateBlack;
}

// The handles are cleared first so that DestroyPrintBitmap can tell which parts were made when a
// later step fails. Success needs the bitmap selected into the presentation space, not just
// created, since rows are written through that space.
bool CreatePrintBitmap(const char* driverName, int32_t width, int32_t height, PrintBitmap* bitmap,
                       platform::HDC compatible) {
    *bitmap = {};
    bitmap->dc = platform::OpenMemoryDC("*", driverName, compatible);
    const platform::SIZEL page{0, 0};
    if (bitmap->dc != 0)
        bitmap->ps = platform::CreatePS(
            bitmap->dc, &page,
            platform::PU_PELS | platform::GPIF_LONG | platform::GPIT_MICRO | platform::GPIA_ASSOC);
    platform::BITMAPINFOHEADER2 header{};
    header.cbFix = sizeof header;
    header.cx = static_cast<uint32_t>(width);
    header.cy = static_cast<uint32_t>(height);
    header.cPlanes = 1;
    header.cBitCount = 24;
    header.cxResolution = header.cyResolution = 70;
    if (bitmap->ps != 0 && width > 0 && height > 0)
        bitmap->bitmap = platform::CreateBitmap(bitmap->ps, &header, 0, nullptr, nullptr);
    if (bitmap->bitmap != 0 && platform::SetBitmap(bitmap->ps, bitmap->bitmap) != platform::HBM_ERROR)
        return true;
    DestroyPrintBitmap(bitmap);
    return false;
}

// The order is needed: a bitmap cannot be deleted while it is selected, and the presentation space
// is associated with the DC, so it goes first. Clearing the handles makes a second call do
// nothing.
void DestroyPrintBitmap(PrintBitmap* bitmap) {
    if (bitmap->ps != 0) {
        platform::SetBitmap(bitmap->ps, 0);
        platform::DestroyPS(bitmap->ps);
    }
    if (bitmap->dc != 0) platform::CloseDC(bitmap->dc);
    if (bitmap->bitmap != 0) platform::DeleteBitmap(bitmap->bitmap);
    *bitmap = {};
}

int32_t RenderPrintRows(canvas::CanvasRecord* canvas, const shell::OperationParameterBlock* block,
                        int32_t plate, platform::HPS bitmapPs) {
    const int32_t width = canvas->width, height = canvas->height;
    const size_t pixels = static_cast<size_t>(width);
    std::unique_ptr<uint8_t[]> row(new (std::nothrow) uint8_t[pixels * 3]);
    std::unique_ptr<uint8_t[]> cmyk(plate == kCompositePage ? nullptr
                                                            : new (std::nothrow) uint8_t[pixels * 4]);
    // cmyk is null on purpose for the composite, so it counts as a failed allocation only for a
    // plate.
    if (row == nullptr || (plate != kCompositePage && cmyk == nullptr)) return -1;
    std::unique_ptr<MonitorGamma> monitor;
    if (plate == kCompositePage && HasGamma(*canvas)) monitor = std::make_unique<MonitorGamma>(*canvas);
    uint8_t table[256];
    const uint8_t* printerGamma = PrinterGammaTable(block->print.printerGamma, table);
    const bool overlayProof = canvas->printOptions[canvas::kOverlayProofOption] == 1;
    // Describes a single scan line of 24-bit pixels; the loop reuses it and passes the line number
    // separately.
    platform::BITMAPINFOHEADER2 info{};
    info.cbFix = platform::kShortBitmapHeader;
    info.cx = static_cast<uint32_t>(width);
    info.cy = 1;
    info.cPlanes = 1;
    info.cBitCount = 24;
    int32_t result = 0;
    for (int32_t r = 0; r < height && result == 0; ++r) {
        // Checked before each row, so a stop takes effect within one row and leaves the bitmap
        // partly filled. The caller must not print it then.
        if (platform::CheckThreadControl()) {
            result = 1;
            break;
        }
        canvas::ShowOperationProgress(static_cast<int32_t>(static_cast<double>(r) / height * 100), canvas);
        engine::ReadImagePixels(block->engineContext, 0, r, width, row.get());
        // Monitor gamma applies to the composite only. A plate's row goes without it through the
        // page set-up steps, then to CMYK, and comes back into the same row buffer as plate
        // pixels.
        if (monitor != nullptr) monitor->Apply(row.get(), width);
        ApplyPageSetupToRow(row.get(), width, *canvas, printerGamma);
        if (plate != kCompositePage) {
            ConvertRowToCmyk(row.get(), cmyk.get(), width, &block->separation, canvas);
            ToPlatePixels(cmyk.get(), row.get(), width, plate, overlayProof);
        }
        // A row that cannot be written gives the same -1 as missing buffers and ends the loop.
        if (platform::SetBitmapBits(bitmapPs, r, 1, row.get(), &info) != 1) result = -1;
    }
    // Reached after a stop or a failed row as well, so the progress display is closed on all paths
    // that opened it.
    canvas::ShowOperationProgress(canvas::kEndProgress, canvas);
    return result;
}

void DrawPrinterMarks(platform::HPS ps, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                      const canvas::CanvasRecord& canvas, float pelsPerMmX, int32_t plate,
                      const platform::DateTime& now) {
    const uint8_t* options = canvas.printOptions;
    // One resolution sizes the marks on both axes, so their lengths in pels are the same across
    // and down.
    const MarkMetrics metrics = ComputeMarkMetrics(pelsPerMmX);
    const MarkLayout layout = LayOutPrinterMarks(x0, y0, x1, y1, metrics);
    const bool title = options[canvas::kPrintTitleOption] == 1,
               plateNames = options[canvas::kPlateNamesOption] == 1;
    if (title || plateNames) {
        const std::string label =
            PrintLabelText(canvas.name, title, plateNames, plate, now, kLabelCharacters);
        const POINTL at{layout.label.x, layout.label.y};
        platform::CharStringAt(ps, &at, static_cast<int32_t>(label.size()), label.c_str());
    }
    if (options[canvas::kCropMarksOption] == 1)
        for (const MarkLine& line : layout.crop) DrawLine(ps, line.from, line.to);
    if (options[canvas::kRegistrationMarksOption] == 1)
        for (const MarkPoint centre : layout.registration) DrawRegistrationMark(ps, centre, metrics);
    if (options[canvas::kCalibrationBarsOption] == 1)
        DrawCalibrationBars(ps, layout, metrics, plate, options[canvas::kOverlayProofOption] == 1);
}

int32_t PrintPages(PrintDocuments& documents, canvas::CanvasRecord* canvas,
                   const shell::OperationParameterBlock* block, platform::HPS bitmapPs,
                   const PagePlacement& placement, float pelsPerMmX, const platform::DateTime& now) {
    const int32_t x0 = placement.x, y0 = placement.y;
    const int32_t x1 = x0 + placement.width, y1 = y0 + placement.height;
    for (int32_t page = FirstPrintPage(*canvas); page <= LastPrintPage(*canvas); ++page) {
        // Nothing is open yet if this fails, so there is nothing to abort.
        if (!documents.StartDocument(PrintDocumentName(canvas->name, page))) return -1;
        const int32_t rendered = RenderPrintRows(canvas, block, page, bitmapPs);
        // Aborts just the document under way. If magenta is stopped, the cyan plate has already
        // been ended and stays sent.
        if (rendered != 0) {
            documents.AbortDocument();
            return rendered;
        }
        // The first two points are the target rectangle on the page, the last two the source in
        // the bitmap; their differing sizes make the blit stretch. BBO_IGNORE drops surplus rows
        // and columns when shrinking instead of combining them, which would falsify colours.
        const platform::POINTL points[4] = {{x0, y0}, {x1, y1}, {0, 0}, {canvas->width, canvas->height}};
        if (platform::BitBlt(documents.PagePs(), bitmapPs, 4, points, platform::ROP_SRCCOPY,
                             platform::BBO_IGNORE) != platform::GPI_OK)
            documents.ReportPageFailure();
        DrawPrinterMarks(documents.PagePs(), x0, y0, x1, y1, *canvas, pelsPerMmX, page, now);
        if (!documents.EndDocument()) return -1;
    }
    return 0;
}

}  // namespace output
