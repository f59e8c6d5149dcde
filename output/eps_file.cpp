/*
 * Builds an EPS program as text and sends it through one output object that remembers its first
 * failure. The header, placement, screens and image dictionary go out first, then the pixels as
 * hexadecimal digits, then the mark that ends the data. The pixel rows pass through page set-up
 * and gamma while still BGR, and through black folding once they are inks. The image matrix and
 * the bottom-first row order depend on each other, so one cannot change alone.
 */
#include "output/eps_file.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <new>

#include "canvas/operation_progress.h"
#include "output/cmyk_rows.h"
#include "output/image_files.h"
#include "output/print_engine.h"
#include "output/print_layout.h"
#include "output/separation_engine.h"
#include "platform/res/resources.h"
#include "platform/sys/files.h"
#include "platform/sys/sys.h"
#include "shell/builtin_defaults.h"
#include "shell/record_defaults.h"
#include "shell/stored_records.h"

namespace output {

namespace {

std::string TranslateText(const PostScriptOptions& options) {
    return options.translateOn == 1 ? FormatText("%d %d translate\n", options.translateX, options.translateY)
                                    : "";
}

std::string ScaleText(const PostScriptOptions& options) {
    return options.scaleOn == 1 ? FormatText("%d %d scale\n", options.scaleX, options.scaleY) : "";
}

// One plate's entries of the halftone dictionary; the closing >> def ends the << that
// HalftoneScreensText opens with the colorant's name.
std::string ScreenText(const PostScriptOptions& options, int plate) {
    return "   /HalftoneType 1\n" + FormatText("   /Frequency %-5.2f   \n", options.frequency[plate]) +
           FormatText("   /Angle %-5.2f   \n", options.angle[plate]) + "   /SpotFunction " +
           SpotProcedure(options.spotFunction[plate], sizeof options.spotFunction[plate]) + "\n >> def\n";
}

// Two digits a byte, high half first: 0x3f becomes "3f". The text needs 8 characters a pixel and
// gets no terminator, so it must be sent by length.
void WriteHexRow(const uint8_t* cmyk, int32_t width, char* text) {
    static constexpr char kDigits[] = "0123456789abcdef";
    for (size_t i = 0; i < static_cast<size_t>(width) * 4; ++i) {
        text[2 * i] = kDigits[cmyk[i] >> 4];
        text[2 * i + 1] = kDigits[cmyk[i] & 0x0F];
    }
}

}  // namespace

std::string SpotProcedure(const char* name, size_t size) {
    // A stored field filled to its last byte has no terminator and could not be searched as a
    // string; it counts as an unknown name.
    int32_t index = std::memchr(name, '\0', size) != nullptr ? shell::FindSpotFunction(name) : -1;
    if (index < 0) index = shell::FindSpotFunction(shell::kDefaultSpotFunction);
    // Zeroed, so the result is empty text when not even the default name is found.
    char procedure[512] = {};
    if (index >= 0)
        platform::LoadStringResource(0, shell::kSpotFunctionProcedures + index, procedure, sizeof procedure);
    return procedure;
}

bool PostScriptFile::Send(const char* text, size_t length) {
    // Once a write fails nothing more is written and every later call answers false, so a caller
    // may send several pieces and test only the last.
    if (!failed_ && !platform::WriteAll(fd_, reinterpret_cast<const uint8_t*>(text), length)) failed_ = true;
    return !failed_;
}

int32_t MillimetresToPoints(float millimetres) {
    // The fraction is dropped: 100 mm is 281.25 points and gives 281.
    return TruncateToInt32(millimetres * kPointsPerMillimetre);
}

std::string WithoutControlCharacters(const std::string& text) {
    std::string kept;
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 32 && c != 127) kept += c;
    return kept;
}

void ComputeEpsScale(const canvas::CanvasRecord& canvas, int32_t* scaleX, int32_t* scaleY) {
    const canvas::PrintedSize size = canvas::NaturalPrintedSize(canvas);
    *scaleX = std::max(0, MillimetresToPoints(size.width));
    *scaleY = std::max(0, MillimetresToPoints(size.height));
}

std::string DscHeaderText(const char* path, const PostScriptOptions& options) {
    platform::DateTime now{};
    platform::GetDateTime(&now);
    // Added in 64 bits, as the sum of two 32-bit settings can exceed 32.
    const int64_t right = static_cast<int64_t>(options.translateX) + options.scaleX;
    const int64_t top = static_cast<int64_t>(options.translateY) + options.scaleY;
    return "%!PS-Adobe-3.0 EPSF-3.0\n%%Creator: Tintora for OS/2 V2.0\n" +
           FormatText("%%%%CreationDate: %d-%d-%d %d:%d:%d\n", now.month, now.day, now.year, now.hours,
                      now.minutes, now.seconds) +
           FormatText("%%%%BoundingBox: %d %d %lld %lld\n", options.translateX, options.translateY,
                      static_cast<long long>(right), static_cast<long long>(top)) +
           "%%LanguageLevel: 2\n%%Title: " +
           WithoutControlCharacters(std::filesystem::path(path).stem().string()) +
           "\n%%DocumentProcessColors: Cyan Magenta Yellow Black\n%%EndComments\n";
}

// A type 5 halftone holds one screen dictionary for each colorant. PostScript requires a Default
// among them, and here it carries the fourth plate, black. The dictionary is made one entry larger
// when AccurateScreens is added.
std::string HalftoneScreensText(const PostScriptOptions& options) {
    if (options.customScreen != 1) return "";
    const bool accurate = options.accurateScreens == 1;
    std::string text = accurate ? "/ColorHalftone 7 dict def\n" : "/ColorHalftone 6 dict def\n";
    text += "ColorHalftone begin\n /HalftoneType 5 def\n";
    if (accurate) text += " /AccurateScreens true def\n";
    static constexpr const char* kColorants[4] = {" /Cyan <<\n", " /Magenta <<\n", " /Yellow <<\n",
                                                  " /Default <<\n"};
    for (int plate = 0; plate < 4; ++plate) text += kColorants[plate] + ScreenText(options, plate);
    return text + "end\nColorHalftone sethalftone\n";
}

std::string CmykColorSpaceText() {
    return "/DeviceCMYK setcolorspace\n";
}

// The matrix maps the unit square onto the image with row 0 at the bottom, so the data must come
// bottom row first. The square gets its printed size from the scale operator sent earlier. The
// data is read from the program text itself, right after the image operator.
std::string ImageDictionaryText(const canvas::CanvasRecord& canvas, const PostScriptOptions& options) {
    return "<<\n /ImageType 1\n" + FormatText(" /Width %d\n /Height %d\n", canvas.width, canvas.height) +
           " /BitsPerComponent 8\n /Decode [0 1 0 1 0 1 0 1]\n" +
           FormatText(" /ImageMatrix [%d 0 0 %d 0 0]\n", canvas.width, canvas.height) +
           " /DataSource currentfile /ASCIIHexDecode filter\n" +
           (options.interpolate == 1 ? " /Interpolate true\n" : "") + ">>\nimage\n";
}

int32_t WriteImageDataHex(canvas::CanvasRecord* canvas, PostScriptOutput& out,
                          const shell::OperationParameterBlock* block) {
    CmykRows rows(canvas, block);
    std::unique_ptr<char[]> text(new (std::nothrow) char[static_cast<size_t>(canvas->width) * 8]);
    // Leaves before any pixel text is sent; WriteEpsFile still ends the file.
    if (!rows.ok() || text == nullptr) return kImageNoMemory;
    uint8_t table[256];
    const uint8_t* gamma = PrinterGammaTable(block->print.printerGamma, table);
    const bool composite = canvas->printOptions[canvas::kPrintTypeOption] == canvas::kPrintComposite;
    // Page set-up and gamma work on the BGR row, so they must come before separation; folding the
    // black needs the finished inks.
    const bool written = rows.Run(
        false, [&](uint8_t* bgr) { ApplyPageSetupToRow(bgr, canvas->width, *canvas, gamma); },
        [&](uint8_t* cmyk) {
            if (composite) FoldBlackIntoInks(cmyk, canvas->width);
            WriteHexRow(cmyk, canvas->width, text.get());
            return out.Send(text.get(), static_cast<size_t>(canvas->width) * 8);
        });
    canvas::ShowOperationProgress(canvas::kEndProgress, canvas);
    return written ? kImageFileOk : kImageSaveFailed;
}

int32_t WriteEpsFile(canvas::CanvasRecord* canvas, const char* path, int fd,
                     shell::OperationParameterBlock* block) {
    PostScriptOptions& options = block->postScript;
    // Must come before the text is built, since the bounding box and the scale operator both read
    // these two numbers.
    ComputeEpsScale(*canvas, &options.scaleX, &options.scaleY);
    // The program's options keep the last printed size (the profile stores it).
    PostScriptOptions& global = shell::gOperationParameterBlock.postScript;
    // The block may be the program's own, which then already holds the size. Otherwise each number
    // is stored whole for readers that use atomic access too, though the two are not stored as a
    // pair.
    if (&global != &options) {
        std::atomic_ref<int32_t>(global.scaleX).store(options.scaleX);
        std::atomic_ref<int32_t>(global.scaleY).store(options.scaleY);
    }
    PostScriptFile out(fd);
    // Translate comes before scale, so the offset stays in points instead of being multiplied by
    // the image size.
    out.Send(DscHeaderText(path, options) + "\n" + TranslateText(options) + ScaleText(options) + "\n" +
             HalftoneScreensText(options) + "\n" + CmykColorSpaceText() +
             ImageDictionaryText(*canvas, options) + "\n");
    int32_t result = WriteImageDataHex(canvas, out, block);
    // The > ends the hexadecimal data. Because failures stick, this last test also catches a
    // failed header, and it replaces an out-of-memory result when the ending cannot be written.
    if (!out.Send(">\nshowpage")) result = kImageSaveFailed;
    return result;
}

}  // namespace output
