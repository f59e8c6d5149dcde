// Fonts and text of presentation spaces: the public font list, logical fonts, character
// attributes, strings, text boxes and text in rectangles.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/gpi/fonts.h"
#include "platform/gpi/gpi.h"
#include "platform/gpi/objects.h"
#include "platform/gpi/pen.h"
#include "platform/gpi/stroke.h"

namespace platform {

using gpi::DPoint;
using gpi::PresentationSpace;

namespace {

template <class F>
bool Update(HPS ps, F&& f) {
    return gpi::WithPS(ps, false, [&](PresentationSpace& space) { return f(space); });
}

// Turns each glyph row into runs of set bits, most significant bit first, and writes each run as
// one span. A row byte of 0x6C, for example, gives columns 1 to 2 and 4 to 5. Row 0 is the top
// one, so y falls as r grows.
void DrawGlyphs(gpi::DrawTarget& target, const std::vector<gpi::GlyphImage>& glyphs, const gpi::Pen& pen) {
    for (const gpi::GlyphImage& g : glyphs)
        for (int32_t r = 0; r < g.rows; ++r) {
            const uint8_t* row = g.bits.data() + static_cast<size_t>(r) * g.pitch;
            const int32_t y = g.top - r;
            for (int32_t c = 0; c < g.width;) {
                if (!(row[c >> 3] & (0x80 >> (c & 7)))) {
                    ++c;
                    continue;
                }
                int32_t end = c;
                while (end < g.width && (row[end >> 3] & (0x80 >> (end & 7)))) ++end;
                target.FillSpan(y, g.left + c, g.left + end, pen.value, pen.mix);
                c = end;
            }
        }
}

bool Horizontal(const gpi::FontRequest& request) {
    return request.angle == 0 &&
           (request.direction == CHDIRN_LEFTRIGHT || request.direction == CHDIRN_RIGHTLEFT);
}

// Fills the character cells of horizontal text with the back colour.
void FillCells(PresentationSpace& ps, gpi::DrawTarget& target, const gpi::FontRequest& request, DPoint start,
               DPoint end) {
    // Only unrotated left-to-right or right-to-left text has cells that form one upright
    // rectangle; other text gets no background here.
    gpi::FontSizes sizes;
    if (!Horizontal(request) || !gpi::MeasureFont(request, &sizes)) return;
    const gpi::Pen back = gpi::MakePen(ps.attrs, target, ps.attrs.backColor, FM_OVERPAINT, true);
    const POINTL a = gpi::RoundPoint(start), b = gpi::RoundPoint(end);
    // Right-to-left text ends to the left of its start, so the two ends are put in order first.
    const int32_t x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
    // The descender is a positive distance below the baseline, and both distances round outwards.
    // With the baseline at 100, a descender of 3.2 and an ascender of 12.5, rows 96 to 112 are
    // filled.
    const auto y0 = static_cast<int32_t>(a.y - std::ceil(sizes.descender));
    const auto y1 = static_cast<int32_t>(a.y + std::ceil(sizes.ascender));
    for (int32_t y = y0; y < y1; ++y) target.FillSpan(y, x0, x1, back.value, back.mix);
}

bool IsOutlineFont(const PresentationSpace& ps) {
    auto it = ps.fonts.find(ps.attrs.charSet);
    // Character set 0 is the default font, which has no entry in ps.fonts and so never counts as
    // an outline font.
    return ps.attrs.charSet != 0 && it != ps.fonts.end() && (it->second.selection & FATTR_SEL_OUTLINE);
}

// Draws text at a point; the current position moves to its end.
int32_t DrawString(PresentationSpace& ps, POINTL point, int32_t length, const char* text) {
    const gpi::FontRequest request = gpi::MakeFontRequest(ps);
    const bool outlines = IsOutlineFont(ps);
    const DPoint origin = gpi::ApplyTransform(ps.attrs.transform, gpi::ToDPoint(point));
    gpi::TextLayout layout;
    // Layout comes before the target is opened, so text that cannot be laid out takes no bitmap or
    // desktop lock and leaves the current position alone.
    if (!gpi::LayoutText(request, origin, text, length, outlines, &layout)) return GPI_ERROR;
    if (outlines && ps.area.open) {
        // Inside an open area the contours are only collected as figures; no target is opened and
        // no background is painted.
        ps.area.figures.insert(ps.area.figures.end(), layout.contours.begin(), layout.contours.end());
    } else {
        gpi::DrawTarget target(ps);
        if (!target.ok()) return GPI_ERROR;
        // The background has to go first, since it would cover the glyphs if painted after them.
        if (ps.attrs.backMix == BM_OVERPAINT) FillCells(ps, target, request, origin, layout.end);
        if (outlines)
            gpi::FillFigures(ps, target, layout.contours, false, false, true);
        else
            DrawGlyphs(target, layout.glyphs, gpi::ForegroundPen(ps.attrs, target));
    }
    gpi::MoveCurrent(ps, gpi::RoundPoint(layout.end));
    return GPI_OK;
}

int32_t TextLength(int32_t length, const char* text) {
    return length < 0 ? static_cast<int32_t>(std::strlen(text)) : length;
}

}  // namespace

int32_t QueryFonts(HPS ps, const char* face, int32_t* count, FONTMETRICS* metrics) {
    // A null metrics is accepted only with a count of 0, which lets a caller ask just for the
    // number of fonts.
    if (!count || *count < 0 || (*count > 0 && !metrics)) return GPI_ALTERROR;
    return gpi::WithPS(ps, GPI_ALTERROR, [&](PresentationSpace& space) {
        gpi::FontRequest request = gpi::MakeFontRequest(space);
        // Clears the selection taken from the current logical font, so that the metrics are
        // requested for each face without it.
        request.selection = 0;
        int32_t matching = 0, filled = 0;
        for (int i = 0; i < gpi::PublicFontCount(); ++i) {
            if (!gpi::IsFontAvailable(i) || (face && strcasecmp(face, gpi::PublicFontName(i)) != 0)) continue;
            ++matching;
            if (filled < *count) {
                request.face = i;
                gpi::FillFontMetrics(request, &metrics[filled++]);
            }
        }
        *count = filled;
        // The result counts every match, while *count tells how many records were written. With 5
        // matching fonts and room for 3, *count stays 3 and the result is 5.
        return matching;
    });
}

int32_t CreateLogFont(HPS ps, const char* /*name*/, int32_t lcid, const FATTRS* attrs) {
    if (!attrs || attrs->usRecordLength != sizeof(FATTRS) || lcid < 1 || lcid > 254) return GPI_ERROR;
    // The name field may be filled to its last byte with no terminator, so it is copied into a
    // zeroed buffer one byte longer.
    char face[sizeof attrs->szFacename + 1] = {};
    std::memcpy(face, attrs->szFacename, sizeof attrs->szFacename);
    int index = gpi::FindPublicFont(face);
    // lMatch is a font's index plus one, so 3 means index 2. It counts only if the face name is
    // empty or names that same font; otherwise the lookup by name decides.
    const bool byMatch = attrs->lMatch > 0 && attrs->lMatch <= gpi::PublicFontCount() &&
                         (face[0] == 0 || index == attrs->lMatch - 1);
    if (byMatch) index = attrs->lMatch - 1;
    const bool matched = index >= 0 && gpi::IsFontAvailable(index);
    // An unknown or unavailable font is not an error: the id is bound to font 0 and the caller
    // gets FONT_DEFAULT.
    if (!matched) index = 0;
    const bool made = gpi::WithPS(ps, false, [&](PresentationSpace& space) {
        // An id already in use is rebound to the new font.
        space.fonts[lcid] = gpi::LogicalFont{index, attrs->fsSelection};
        return true;
    });
    if (!made) return GPI_ERROR;
    return matched ? FONT_MATCH : FONT_DEFAULT;
}

bool SetCharSet(HPS ps, int32_t lcid) {
    return Update(ps, [lcid](PresentationSpace& space) {
        if (lcid != 0 && !space.fonts.count(lcid)) return false;
        space.attrs.charSet = lcid;
        return true;
    });
}

int32_t QueryCharSet(HPS ps) {
    return gpi::WithPS(ps, GPI_ALTERROR, [](PresentationSpace& space) { return space.attrs.charSet; });
}

bool DeleteSetId(HPS ps, int32_t lcid) {
    return Update(ps, [lcid](PresentationSpace& space) {
        if (!space.fonts.erase(lcid)) return false;
        // Deleting the selected font falls back to the default set, so charSet does not keep an id
        // that is gone.
        if (space.attrs.charSet == lcid) space.attrs.charSet = 0;
        return true;
    });
}

// Takes a size and face in the form "12.Face", defines that font under lcid, selects it and sets
// the character box to match.
bool SetPresParamFont(HPS ps, const char* name, int32_t lcid) {
    if (!name) return false;
    char* rest = nullptr;
    const long points = std::strtol(name, &rest, 10);
    // Rejects a name with no leading number, with no dot right after it, or with a size outside 1
    // to 1000 points.
    if (rest == name || *rest != '.' || points <= 0 || points > 1000) return false;
    const int face = gpi::FindPublicFont(rest + 1);
    if (face < 0) return false;
    FATTRS attrs{};
    attrs.usRecordLength = sizeof attrs;
    std::strncpy(attrs.szFacename, gpi::PublicFontName(face), sizeof attrs.szFacename - 1);
    attrs.fsFontUse = FATTR_FONTUSE_OUTLINE | FATTR_FONTUSE_TRANSFORMABLE;
    if (CreateLogFont(ps, nullptr, lcid, &attrs) == GPI_ERROR || !SetCharSet(ps, lcid)) return false;
    // Converts points to pels at 96 per inch, in 16.16 fixed point: 12 points are 16 pels, stored
    // as 1048576.
    const FIXED em = static_cast<FIXED>(std::lround(points * 96.0 / 72.0 * 65536.0));
    const SIZEF box{em, em};
    return SetCharBox(ps, &box);
}

// A zero side is allowed and stored as it is; QueryCharBox replaces it when asked.
bool SetCharBox(HPS ps, const SIZEF* box) {
    return box && box->cx >= 0 && box->cy >= 0 && Update(ps, [box](PresentationSpace& space) {
               space.attrs.charBox = *box;
               return true;
           });
}

bool QueryCharBox(HPS ps, SIZEF* box) {
    return box && Update(ps, [box](PresentationSpace& space) {
               const SIZEF current = space.attrs.charBox;
               // A zero height reads as the standard em, and a zero width follows the height. A
               // stored {0, h} is therefore reported as {h, h}, and {0, 0} as the standard em both
               // ways.
               const auto standard = static_cast<FIXED>(std::lround(gpi::kDefaultEm * 65536.0));
               *box = SIZEF{current.cx ? current.cx : (current.cy ? current.cy : standard),
                            current.cy ? current.cy : standard};
               return true;
           });
}

bool SetCharAngle(HPS ps, const GRADIENTL* angle) {
    return angle && Update(ps, [angle](PresentationSpace& space) {
               // A zero vector has no direction, so it resets the baseline to horizontal.
               space.attrs.charAngle = (angle->x == 0 && angle->y == 0) ? GRADIENTL{1, 0} : *angle;
               return true;
           });
}

bool SetCharDirection(HPS ps, int32_t direction) {
    const bool valid = direction >= 0 && direction <= CHDIRN_BOTTOMTOP;
    return valid && Update(ps, [direction](PresentationSpace& space) {
               // Direction 0 asks for the default and is stored as left to right, so the attribute
               // never holds 0 from here.
               space.attrs.charDirection = direction == 0 ? CHDIRN_LEFTRIGHT : direction;
               return true;
           });
}

bool SetCharExtra(HPS ps, FIXED extra) {
    return Update(ps, [extra](PresentationSpace& space) {
        space.attrs.charExtra = extra;
        return true;
    });
}

bool QueryFontMetrics(HPS ps, FONTMETRICS* metrics) {
    return metrics && Update(ps, [metrics](PresentationSpace& space) {
               gpi::FillFontMetrics(gpi::MakeFontRequest(space), metrics);
               return true;
           });
}

int32_t CharStringAt(HPS ps, const POINTL* point, int32_t length, const char* text) {
    // A negative length is an error here; only DrawText measures the string itself.
    if (!point || !text || length < 0) return GPI_ERROR;
    return gpi::WithPS(ps, GPI_ERROR,
                       [&](PresentationSpace& space) { return DrawString(space, *point, length, text); });
}

int32_t CharString(HPS ps, int32_t length, const char* text) {
    if (!text || length < 0) return GPI_ERROR;
    return gpi::WithPS(ps, GPI_ERROR, [&](PresentationSpace& space) {
        return DrawString(space, space.attrs.position, length, text);
    });
}

// The points are relative to the start of the text, not to the current position, and a smaller
// count gets just the first ones.
bool QueryTextBox(HPS ps, int32_t length, const char* text, int32_t count, POINTL* points) {
    if (!text || length < 0 || count < 0 || count > TXTBOX_COUNT || (count > 0 && !points)) return false;
    return Update(ps, [&](PresentationSpace& space) {
        const gpi::FontRequest request = gpi::MakeFontRequest(space);
        gpi::FontSizes sizes;
        double advance = 0;
        if (!gpi::MeasureFont(request, &sizes) || !gpi::MeasureText(request, text, length, &advance))
            return false;
        const double c = std::cos(request.angle), s = std::sin(request.angle);
        const double w = request.direction == CHDIRN_RIGHTLEFT ? -advance : advance;
        // With an advance of 50, an ascender of 12 and a descender of 4, unrotated text gives
        // (0,12), (0,-4), (50,12), (50,-4) and the end point (50,0). Turned by 90 degrees, that
        // end point becomes (0,50).
        const DPoint corners[TXTBOX_COUNT] = {
            {0, sizes.ascender}, {0, -sizes.descender}, {w, sizes.ascender}, {w, -sizes.descender}, {w, 0}};
        for (int32_t i = 0; i < count; ++i)
            points[i] = gpi::RoundPoint(
                DPoint{corners[i].x * c - corners[i].y * s, corners[i].x * s + corners[i].y * c});
        return true;
    });
}

// Answers the length drawn, or 0 on failure. Neither the model transform nor the current position
// is used, and the position is not moved.
int32_t DrawText(HPS ps, int32_t length, const char* text, const RECTL* rect, int32_t fore, int32_t back,
                 uint32_t flags) {
    if (!text || !rect) return 0;
    length = TextLength(length, text);
    return gpi::WithPS(ps, 0, [&](PresentationSpace& space) {
        gpi::FontRequest request = gpi::MakeFontRequest(space);
        // Text in a rectangle is always horizontal and left to right, whatever the PS attributes
        // say.
        request.angle = 0;
        request.direction = CHDIRN_LEFTRIGHT;
        gpi::FontSizes sizes;
        double width = 0;
        if (!gpi::MeasureFont(request, &sizes) || !gpi::MeasureText(request, text, length, &width)) return 0;
        // y is the baseline. In a rectangle from 0 to 30 with an ascender of 12 and a descender of
        // 4, it is 18 at the top, 11 centred and 4 at the bottom. When flags conflict, the later
        // test wins: right over centre, bottom over vertical centre.
        double x = rect->xLeft, y = rect->yTop - sizes.ascender;
        if (flags & DT_CENTER) x = (rect->xLeft + rect->xRight - width) / 2;
        if (flags & DT_RIGHT) x = rect->xRight - width;
        if (flags & DT_VCENTER)
            y = (rect->yBottom + rect->yTop - sizes.ascender - sizes.descender) / 2 + sizes.descender;
        if (flags & DT_BOTTOM) y = rect->yBottom + sizes.descender;
        gpi::TextLayout layout;
        const DPoint origin{std::floor(x), std::ceil(y)};
        if (!gpi::LayoutText(request, origin, text, length, false, &layout)) return 0;
        gpi::DrawTarget target(space);
        if (!target.ok()) return 0;
        // Must come before any drawing, as it is what keeps long text inside the rectangle.
        target.Restrict(*rect);
        const int32_t savedColor = space.attrs.color, savedBack = space.attrs.backColor;
        // The pen and cell helpers take their colours from the attributes, so the caller's colours
        // are swapped in for this call. A return added before the restore below would leave them
        // in the PS.
        space.attrs.color = fore;
        space.attrs.backColor = back;
        if (flags & DT_ERASERECT) {
            const gpi::Pen erase = gpi::MakePen(space.attrs, target, back, FM_OVERPAINT, true);
            for (int32_t row = rect->yBottom; row < rect->yTop; ++row)
                target.FillSpan(row, rect->xLeft, rect->xRight, erase.value, erase.mix);
        } else if (space.attrs.backMix == BM_OVERPAINT) {
            FillCells(space, target, request, origin, layout.end);
        }
        gpi::Pen pen = gpi::ForegroundPen(space.attrs, target);
        // The PS's foreground mix is overridden, so an XOR mix, for instance, does not affect this
        // text.
        pen.mix = gpi::Mix::Overpaint;
        DrawGlyphs(target, layout.glyphs, pen);
        space.attrs.color = savedColor;
        space.attrs.backColor = savedBack;
        return length;
    });
}

}  // namespace platform
