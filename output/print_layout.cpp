/*
 * Works out where the image and its marks go on a page, and the texts and plate colours that go
 * with them. It draws nothing: ComputeMarkMetrics turns millimetres into device units,
 * LayOutPrinterMarks uses those sizes to place marks around the image rectangle, and the drawing
 * code takes the coordinates. Sizes are truncated to whole units, and y grows upward.
 */
#include "output/print_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "output/eps_file.h"
#include "platform/res/resources.h"

namespace output {

namespace {

constexpr uint32_t kPlateNameStrings[kPlateCount] = {251, 252, 253, 459};
constexpr uint32_t kCompositeString = 458;

int32_t Trunc(double units, float millimetres) {
    return TruncateToInt32(units * millimetres);
}

}  // namespace

// Casting NaN or an out-of-range double to an integer is undefined, so NaN becomes 0 and other
// values are clamped first.
int32_t TruncateToInt32(double value) {
    if (std::isnan(value)) return 0;
    return static_cast<int32_t>(std::clamp(value, static_cast<double>(std::numeric_limits<int32_t>::min()),
                                           static_cast<double>(std::numeric_limits<int32_t>::max())));
}

std::string PageName(int32_t plate) {
    char text[64] = {};
    const uint32_t id = plate >= 0 && plate < kPlateCount ? kPlateNameStrings[plate] : kCompositeString;
    platform::LoadStringResource(0, id, text, sizeof text);
    return text;
}

std::string PrintDocumentName(const char* canvasName, int32_t plate) {
    return WithoutControlCharacters(std::string(canvasName) + "-" + PageName(plate));
}

// The values fill MarkMetrics by position, so its field order must match. Truncation works on the
// float constants: at 10 units per millimetre, 3.1f is slightly below 3.1 and gives 30, not 31.
MarkMetrics ComputeMarkMetrics(double unitsPerMillimetre) {
    const double r = unitsPerMillimetre;
    return {Trunc(r, 3.1f), Trunc(r, 6.2f), Trunc(r, 2.32f), Trunc(r, 2.0f),
            Trunc(r, 2.0f), Trunc(r, 6.0f), Trunc(r, 1.0f)};
}

MarkLayout LayOutPrinterMarks(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const MarkMetrics& m) {
    const int32_t gap = m.cropGap, length = m.cropLength;
    MarkLayout layout{};
    layout.label = {x0 + m.labelOffset, y1 + length + gap};
    int i = 0;
    for (const int32_t y : {y0, y1}) {
        // Vertical marks leave the bottom edge downward and the top edge upward.
        const int32_t out = y == y0 ? -1 : 1;
        layout.crop[i++] = {{x0 - gap, y}, {x0 - gap - length, y}};
        layout.crop[i++] = {{x0, y + out * gap}, {x0, y + out * (gap + length)}};
        layout.crop[i++] = {{x1 + gap, y}, {x1 + gap + length, y}};
        layout.crop[i++] = {{x1, y + out * gap}, {x1, y + out * (gap + length)}};
    }
    // Centres lie far enough out that the cross's inner tip stays one gap from the image edge.
    const int32_t d = m.registrationRadius + gap + m.registrationArm;
    const int32_t cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    layout.registration = {{{cx, y0 - d}, {cx, y1 + d}, {x0 - d, cy}, {x1 + d, cy}}};
    // The distance from the edge to the cross's outer tip, d plus radius plus arm. Both bars start
    // beyond it, so they clear the registration marks.
    const int32_t o = 2 * m.registrationRadius + gap + 2 * m.registrationArm;
    layout.greyBar = {x0 + gap, y0 - o - m.patchSize - m.patchGap};
    layout.colourBar = {x1 + o + m.patchGap, y1 - gap - 8 * m.patchSize};
    return layout;
}

std::string PrintLabelText(const char* canvasName, bool title, bool plateNames, int32_t plate,
                           const platform::DateTime& now, size_t maxLength) {
    std::string text;
    if (title) {
        char stamp[64];
        std::snprintf(stamp, sizeof stamp, " %d/%d/%d %d:%d", now.month, now.day, now.year, now.hours,
                      now.minutes);
        text = WithoutControlCharacters(canvasName) + stamp;
    }
    if (plateNames) text += " " + PageName(plate);
    // The cut falls at the end, so an overlong label loses its plate name first.
    return text.substr(0, maxLength);
}

// For magenta, shift is 8, so v = 0x40 gives 0xFF40FF on an overlay proof and 0x404040 otherwise.
uint32_t PlatePixel(int32_t plate, uint8_t v, bool overlayProof) {
    const uint32_t grey = 0x010101u * v;
    if (!overlayProof || plate == kPlateBlack) return grey;
    const int shift = 16 - 8 * plate;  // cyan shows in red, magenta in green, yellow in blue
    return (0xFFFFFFu & ~(0xFFu << shift)) | static_cast<uint32_t>(v) << shift;
}

PagePlacement PlaceImageOnPage(float printWidth, float printHeight, float pelsPerMmX, float pelsPerMmY,
                               int32_t pageWidth, int32_t pageHeight, bool centreHorizontal,
                               bool centreVertical) {
    PagePlacement place{};
    place.width = TruncateToInt32(static_cast<double>(printWidth) * pelsPerMmX);
    place.height = TruncateToInt32(static_cast<double>(printHeight) * pelsPerMmY);
    // A page of 5000 and an image of 3000 give x = 1000; an image wider than the page gives a
    // negative x. An axis that is not centred stays at 0.
    if (centreHorizontal) place.x = pageWidth / 2 - place.width / 2;
    if (centreVertical) place.y = pageHeight / 2 - place.height / 2;
    return place;
}

}  // namespace output
