// The public fonts (outline fonts through FreeType) and the layout of text in them.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gpi/gpi.h"
#include "platform/gpi/objects.h"

namespace platform::gpi {

// The em of the default character box: 10 points at 96 pels per inch.
constexpr double kDefaultEm = 10.0 * 96.0 / 72.0;

// What a PS asks of a font for one call.
struct FontRequest {
    int face = 0;  // index into the public fonts
    uint16_t selection = 0;
    double emWidth = 0, emHeight = 0;  // pels
    double angle = 0;                  // radians, anticlockwise from the x axis
    int32_t direction = CHDIRN_LEFTRIGHT;
    double extra = 0;  // pels added to each advance
};

// A glyph's 1-bit image, most significant bit first, top row first; (left, top) is the pixel
// of its top-left corner in PS coordinates.
struct GlyphImage {
    int32_t left = 0, top = 0, width = 0, rows = 0, pitch = 0;
    std::vector<uint8_t> bits;
};

struct TextLayout {
    std::vector<GlyphImage> glyphs;
    std::vector<std::vector<DPoint>> contours;  // outline letters: the glyphs' contours
    DPoint end{0, 0};                           // where the next text would start
};

struct FontSizes {
    double ascender = 0, descender = 0;  // pels, both positive
    double averageWidth = 0, maxAdvance = 0, xHeight = 0, lineGap = 0;
};

int PublicFontCount();
// The index of the font of this face name (case-insensitive), or -1.
int FindPublicFont(const char* face);
// Whether the public font has a file on this system.
bool IsFontAvailable(int face);
const char* PublicFontName(int face);

// The request a PS's attributes and selected font make; the default font is "Helv".
FontRequest MakeFontRequest(const PresentationSpace& ps);
bool MeasureFont(const FontRequest& request, FontSizes* sizes);
void FillFontMetrics(const FontRequest& request, FONTMETRICS* metrics);
// The advance of the text along its baseline, extra spacing included.
bool MeasureText(const FontRequest& request, const char* text, int32_t length, double* advance);
// Lays the text out from origin (the start of its baseline, PS coordinates): glyph images, or
// with outlines the glyphs' contours.
bool LayoutText(const FontRequest& request, DPoint origin, const char* text, int32_t length, bool outlines,
                TextLayout* layout);

}  // namespace platform::gpi
