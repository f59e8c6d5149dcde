// The page layout of a print: the image's size and place on the page, the printer's marks around
// it, their label, and the plate pixels. The printer path (pels) and the PostScript path (points)
// share the one geometry.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "output/separation_engine.h"
#include "platform/sys/sys.h"

namespace output {

// Plates are printed in the separation engine's order, cyan to black; the composite page has none.
constexpr int32_t kPlateCount = 4;
constexpr int32_t kCompositePage = -1;

// A measure truncated toward zero into 32 bits: no number gives 0, one beyond the range its end.
int32_t TruncateToInt32(double value);

// The page's name ("Composite", "Cyan" ...) from the string table.
std::string PageName(int32_t plate);
// The spool document of a page: the canvas name, "-" and the page name, without control characters.
std::string PrintDocumentName(const char* canvasName, int32_t plate);

// The marks' sizes in device units, each trunc(units per millimetre x its millimetres).
struct MarkMetrics {
    int32_t cropGap, cropLength, registrationRadius, registrationArm, labelOffset, patchSize, patchGap;
};
MarkMetrics ComputeMarkMetrics(double unitsPerMillimetre);

struct MarkPoint {
    int32_t x, y;
};
struct MarkLine {
    MarkPoint from, to;
};

// Where every mark goes around the image rectangle x0, y0 (lower left) to x1, y1, y upward.
struct MarkLayout {
    MarkPoint label;                        // the label's start
    std::array<MarkLine, 8> crop;           // bottom edge left, down, right, down; then the top edge
    std::array<MarkPoint, 4> registration;  // centres: below, above, left, right
    MarkPoint greyBar;                      // lower-left corner of the first grey square
    MarkPoint colourBar;                    // lower-left corner of the bottom colour square
};
MarkLayout LayOutPrinterMarks(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const MarkMetrics& metrics);

// The label: with the title, the canvas name, date and time ("name 12/28/2026 7:05"); with plate
// names, a space and the page name appended. At most maxLength characters.
std::string PrintLabelText(const char* canvasName, bool title, bool plateNames, int32_t plate,
                           const platform::DateTime& now, size_t maxLength);

// The grey bar's ten steps, 25 to 255.
constexpr uint8_t GreyBarValue(int32_t square) {
    return static_cast<uint8_t>((square + 1) * 255 / 10);
}

// The colour bar's eight squares from the bottom, as the inks each uses (bit k for plate k): black;
// cyan, magenta and yellow; cyan and yellow; cyan; cyan and magenta; magenta; magenta and yellow;
// yellow.
constexpr uint8_t kColourBarInks[8] = {0x8, 0x7, 0x5, 0x1, 0x3, 0x2, 0x6, 0x4};
constexpr bool ColourBarUsesInk(int32_t square, int32_t plate) {
    return (kColourBarInks[square] >> plate & 1) != 0;
}

// How a plate's value v (255 less its ink) shows: its own colour with the overlay proof (cyan in
// red, magenta in green, yellow in blue), grey otherwise and for black. 0x00RRGGBB.
uint32_t PlatePixel(int32_t plate, uint8_t v, bool overlayProof);

// The image's size on the page and its lower-left corner, centred on each axis when asked (the
// halves truncated toward zero), else at the page's origin.
struct PagePlacement {
    int32_t x, y, width, height;
};
PagePlacement PlaceImageOnPage(float printWidth, float printHeight, float pelsPerMmX, float pelsPerMmY,
                               int32_t pageWidth, int32_t pageHeight, bool centreHorizontal,
                               bool centreVertical);

}  // namespace output
