/*
 * Finds font files for a fixed list of face names, loads them through FreeType, and measures text
 * or lays it out as 1-bit images or outline contours. A PS's attributes become a FontRequest,
 * which the measuring and layout functions pass to the shared engine to get a face with that size
 * and rotation. Faces are cached and reused, so their size, transform and current glyph hold just
 * until the next request for the same file. Callers therefore keep the engine's lock until they
 * have read their results. The lock is not recursive, so a function holding it must not call
 * another that takes it.
 */
#include "platform/gpi/fonts.h"

#include <ft2build.h>

#include "platform/gpi/stroke.h"
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>

namespace platform::gpi {

namespace {

// A public font: its face name and the file of each style (regular, bold, italic, bold italic).
struct PublicFont {
    const char* face;
    // Indexed by the result of StyleOf, so the order must stay as it is.
    const char* files[4];
};

constexpr const char* kSans[4] = {"LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf",
                                  "LiberationSans-Italic.ttf", "LiberationSans-BoldItalic.ttf"};
constexpr const char* kMono[4] = {"LiberationMono-Regular.ttf", "LiberationMono-Bold.ttf",
                                  "LiberationMono-Italic.ttf", "LiberationMono-BoldItalic.ttf"};
constexpr const char* kSerif[4] = {"LiberationSerif-Regular.ttf", "LiberationSerif-Bold.ttf",
                                   "LiberationSerif-Italic.ttf", "LiberationSerif-BoldItalic.ttf"};

// The position in this table is the face number used in FontRequest, and entry 0 is the default
// font. FillFontMetrics also reports position + 1 as lMatch, so reordering changes what callers
// see. Names that list the same files share one loaded face, since the cache goes by file name.
const PublicFont kFonts[] = {
    {"Helv", {kSans[0], kSans[1], kSans[2], kSans[3]}},
    {"Courier", {kMono[0], kMono[1], kMono[2], kMono[3]}},
    {"Tms Rmn", {kSerif[0], kSerif[1], kSerif[2], kSerif[3]}},
    {"Times New Roman", {kSerif[0], kSerif[1], kSerif[2], kSerif[3]}},
    {"Liberation Sans", {kSans[0], kSans[1], kSans[2], kSans[3]}},
    {"Liberation Mono", {kMono[0], kMono[1], kMono[2], kMono[3]}},
    {"Liberation Serif", {kSerif[0], kSerif[1], kSerif[2], kSerif[3]}},
    {"DejaVu Sans",
     {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf", "DejaVuSans-BoldOblique.ttf"}},
    {"DejaVu Sans Mono",
     {"DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf", "DejaVuSansMono-Oblique.ttf",
      "DejaVuSansMono-BoldOblique.ttf"}},
    {"DejaVu Serif",
     {"DejaVuSerif.ttf", "DejaVuSerif-Bold.ttf", "DejaVuSerif-Italic.ttf", "DejaVuSerif-BoldItalic.ttf"}},
};
constexpr int kFontCount = sizeof kFonts / sizeof kFonts[0];

// FreeType faces are not thread-safe: every use goes through the engine, under its lock.
class FontEngine {
  public:
    static FontEngine& Get() {
        static FontEngine engine;
        return engine;
    }
    // To be held from before the call of Face until the last read of the face or its glyph slot.
    std::mutex& lock() { return lock_; }

    // The face of a font and style, sized to the request; null when its file is missing.
    FT_Face Face(const FontRequest& request) {
        FT_Face face = Load(request.face, StyleOf(request.selection));
        // A missing bold or italic file falls back to the regular one; the style is not imitated.
        if (!face) face = Load(request.face, 0);
        if (!face) return nullptr;
        // A height of zero or less means the default em, and a width of zero or less means as wide
        // as high.
        const double height = request.emHeight > 0 ? request.emHeight : kDefaultEm;
        const double width = request.emWidth > 0 ? request.emWidth : height;
        // Sizes are in 1/64 point. At 72 dots per inch a point is one pel, so pels can be passed
        // directly: the default em of 13.33 becomes 853.
        FT_Set_Char_Size(face, static_cast<FT_F26Dot6>(std::lround(width * 64)),
                         static_cast<FT_F26Dot6>(std::lround(height * 64)), 72, 72);
        // An anticlockwise rotation in 16.16 fixed point: at 90 degrees the terms are 0, -65536,
        // 65536, 0, which takes (x, y) to (-y, x). It is set even for angle 0, because the cached
        // face would otherwise keep the rotation of an earlier request.
        FT_Matrix rotation{static_cast<FT_Fixed>(std::lround(std::cos(request.angle) * 65536)),
                           static_cast<FT_Fixed>(std::lround(-std::sin(request.angle) * 65536)),
                           static_cast<FT_Fixed>(std::lround(std::sin(request.angle) * 65536)),
                           static_cast<FT_Fixed>(std::lround(std::cos(request.angle) * 65536))};
        FT_Set_Transform(face, &rotation, nullptr);
        return face;
    }

    // Looks just for the regular file, the one Face falls back to, and doesn't try to open it. The
    // caller holds the lock, as the first lookup fills the path map.
    bool Available(int font) { return !FilePath(kFonts[font].files[0]).empty(); }

  private:
    // If FreeType fails to start, Load returns null for each font, so measuring and layout report
    // failure.
    FontEngine() { ready_ = FT_Init_FreeType(&library_) == 0; }

    // Regular is 0, bold 1, italic 2 and both together 3; other selection bits are ignored.
    static int StyleOf(uint16_t selection) {
        return ((selection & FATTR_SEL_BOLD) ? 1 : 0) + ((selection & FATTR_SEL_ITALIC) ? 2 : 0);
    }

    FT_Face Load(int font, int style) {
        const std::string name = kFonts[font].files[style];
        auto it = faces_.find(name);
        if (it != faces_.end()) return it->second;
        FT_Face face = nullptr;
        const std::string path = FilePath(name);
        if (!ready_ || path.empty() || FT_New_Face(library_, path.c_str(), 0, &face) != 0) face = nullptr;
        // Failures are cached as null too, so a missing or unreadable file is not tried again.
        faces_[name] = face;
        return face;
    }

    // The path of a font file under /usr/share/fonts, or "" when there is none. The folder is
    // searched once.
    std::string FilePath(const std::string& name) {
        if (!scanned_) {
            // Set before the search, so a folder that is missing or can't be read is not searched
            // again, and fonts installed later are not seen. An error ends the search but keeps
            // the paths found so far. When two folders hold the same file name, emplace keeps the
            // first.
            scanned_ = true;
            std::error_code error;
            for (auto entry = std::filesystem::recursive_directory_iterator("/usr/share/fonts", error);
                 !error && entry != std::filesystem::recursive_directory_iterator(); entry.increment(error))
                paths_.emplace(entry->path().filename().string(), entry->path().string());
        }
        auto it = paths_.find(name);
        return it == paths_.end() ? std::string() : it->second;
    }

    // Guards the maps and flags below as well as the faces themselves.
    std::mutex lock_;
    FT_Library library_ = nullptr;
    bool ready_ = false;
    std::map<std::string, FT_Face> faces_;
    std::map<std::string, std::string> paths_;
    bool scanned_ = false;
};

// FreeType's 26.6 values count 64ths of a pel: 96 is 1.5.
double Px(FT_Pos value) {
    return value / 64.0;
}

// Text bytes are Latin-1 characters.
FT_ULong CharCode(char c) {
    // char may be signed: without this cast, byte 0xE9 would turn from -23 into a huge code
    // instead of 233.
    return static_cast<unsigned char>(c);
}

// The unit vector along which characters follow each other, for the direction and angle.
DPoint AdvanceDirection(const FontRequest& request) {
    // The y axis points up, so at angle 0 top-to-bottom gives (0, -1). The other directions are
    // the same turn applied to left, up and right.
    const double c = std::cos(request.angle), s = std::sin(request.angle);
    switch (request.direction) {
        case CHDIRN_RIGHTLEFT:
            return DPoint{-c, -s};
        case CHDIRN_TOPBOTTOM:
            return DPoint{s, -c};
        case CHDIRN_BOTTOMTOP:
            return DPoint{-s, c};
        default:
            return DPoint{c, s};
    }
}

bool Vertical(const FontRequest& request) {
    return request.direction == CHDIRN_TOPBOTTOM || request.direction == CHDIRN_BOTTOMTOP;
}

// Flattens a glyph outline (26.6 coordinates, relative to origin) into closed figures.
struct ContourSink {
    DPoint origin;
    // Borrowed from the caller. Add writes to the last figure, so a contour must be opened by
    // MoveToContour first; FreeType starts each contour with that call.
    std::vector<std::vector<DPoint>>* figures;
    // The callbacks receive no start point, so the end of the previous segment is kept here for
    // Curve.
    DPoint last{0, 0};

    DPoint At(const FT_Vector* v) const { return DPoint{origin.x + Px(v->x), origin.y + Px(v->y)}; }
    static ContourSink& Of(void* user) { return *static_cast<ContourSink*>(user); }
    void Add(DPoint p) {
        figures->back().push_back(p);
        last = p;
    }
    // Adds eight points along a Bezier curve. The start is already in the figure, and the last
    // step, at t = 1, lands exactly on the end. A quadratic from (0,0) by (4,8) to (8,0) passes
    // (4,4) at step 4.
    void Curve(DPoint c1, DPoint c2, DPoint to, bool cubic) {
        const int steps = 8;
        // Copied first, because Add moves last at each step.
        const DPoint from = last;
        for (int i = 1; i <= steps; ++i) {
            const double t = double(i) / steps, u = 1 - t;
            DPoint p;
            if (cubic)
                p = DPoint{
                    u * u * u * from.x + 3 * u * u * t * c1.x + 3 * u * t * t * c2.x + t * t * t * to.x,
                    u * u * u * from.y + 3 * u * u * t * c1.y + 3 * u * t * t * c2.y + t * t * t * to.y};
            else
                p = DPoint{u * u * from.x + 2 * u * t * c1.x + t * t * to.x,
                           u * u * from.y + 2 * u * t * c1.y + t * t * to.y};
            Add(p);
        }
    }
};

// Like the other callbacks, returns 0 to let FreeType go on; another value would stop the
// decomposition.
int MoveToContour(const FT_Vector* to, void* user) {
    ContourSink& sink = ContourSink::Of(user);
    sink.figures->emplace_back();
    sink.Add(sink.At(to));
    return 0;
}
int LineToContour(const FT_Vector* to, void* user) {
    ContourSink::Of(user).Add(ContourSink::Of(user).At(to));
    return 0;
}
int ConicToContour(const FT_Vector* control, const FT_Vector* to, void* user) {
    ContourSink& sink = ContourSink::Of(user);
    // A quadratic has one control point; the second argument is ignored when cubic is false.
    sink.Curve(sink.At(control), sink.At(control), sink.At(to), false);
    return 0;
}
int CubicToContour(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    ContourSink& sink = ContourSink::Of(user);
    sink.Curve(sink.At(c1), sink.At(c2), sink.At(to), true);
    return 0;
}

void CopyGlyphImage(const FT_GlyphSlot slot, POINTL origin, std::vector<GlyphImage>* glyphs) {
    const FT_Bitmap& bitmap = slot->bitmap;
    // Characters without ink, such as a space, add no image; LayoutText still moves the pen past
    // them.
    if (bitmap.rows == 0 || bitmap.width == 0 || bitmap.pixel_mode != FT_PIXEL_MODE_MONO) return;
    GlyphImage image;
    image.left = origin.x + slot->bitmap_left;
    // bitmap_top is the height of the bitmap's upper edge above the baseline, so the top pixel row
    // lies one lower: origin 20 and bitmap_top 10 give 29.
    image.top = origin.y + slot->bitmap_top - 1;
    image.width = static_cast<int32_t>(bitmap.width);
    image.rows = static_cast<int32_t>(bitmap.rows);
    image.pitch = std::abs(bitmap.pitch);
    for (int32_t r = 0; r < image.rows; ++r) {
        // A negative pitch means the bottom row comes first in memory, so the rows are read
        // backwards to store the top one first. With 3 rows and pitch -2, the top row starts at
        // byte 4.
        const uint8_t* row = bitmap.pitch >= 0 ? bitmap.buffer + r * bitmap.pitch
                                               : bitmap.buffer + (image.rows - 1 - r) * -bitmap.pitch;
        image.bits.insert(image.bits.end(), row, row + image.pitch);
    }
    glyphs->push_back(std::move(image));
}

}  // namespace

int PublicFontCount() {
    return kFontCount;
}

int FindPublicFont(const char* face) {
    if (!face) return -1;
    for (int i = 0; i < kFontCount; ++i)
        if (strcasecmp(kFonts[i].face, face) == 0) return i;
    return -1;
}

bool IsFontAvailable(int face) {
    // Checked here because the engine indexes the font table without a bounds check.
    if (face < 0 || face >= kFontCount) return false;
    FontEngine& engine = FontEngine::Get();
    std::lock_guard guard(engine.lock());
    return engine.Available(face);
}

const char* PublicFontName(int face) {
    return face >= 0 && face < kFontCount ? kFonts[face].face : "";
}

FontRequest MakeFontRequest(const PresentationSpace& ps) {
    const Attributes& a = ps.attrs;
    FontRequest request;
    auto it = ps.fonts.find(a.charSet);
    // Character set 0, or one with no font in the PS, leaves the request at face 0 with no style.
    if (a.charSet != 0 && it != ps.fonts.end()) {
        request.face = it->second.face;
        request.selection = it->second.selection;
    }
    request.emWidth = FixedToDouble(a.charBox.cx);
    request.emHeight = FixedToDouble(a.charBox.cy);
    // A zero vector has no direction and counts as horizontal; (1, 1) gives an angle of pi/4.
    request.angle = (a.charAngle.x == 0 && a.charAngle.y == 0) ? 0 : std::atan2(a.charAngle.y, a.charAngle.x);
    request.direction = a.charDirection;
    request.extra = FixedToDouble(a.charExtra);
    return request;
}

// Leaves sizes untouched on failure. The rotation affects loaded glyphs but not these face
// metrics, so a rotated request measures the same as an upright one.
bool MeasureFont(const FontRequest& request, FontSizes* sizes) {
    FontEngine& engine = FontEngine::Get();
    std::lock_guard guard(engine.lock());
    FT_Face face = engine.Face(request);
    if (!face) return false;
    const FT_Size_Metrics& m = face->size->metrics;
    sizes->ascender = Px(m.ascender);
    // FreeType gives depths below the baseline as negative numbers; FontSizes holds them as
    // positive.
    sizes->descender = -Px(m.descender);
    sizes->maxAdvance = Px(m.max_advance);
    sizes->lineGap = std::max(0.0, Px(m.height) - sizes->ascender - sizes->descender);
    // Pels per font unit, kept apart for x and y because the character box may be wider or
    // narrower than its height. An em of 2048 units at 16 pels gives 0.0078125, so a width of 1024
    // units is 8 pels.
    const double xScale = Px(FT_MulFix(face->units_per_EM, m.x_scale)) / face->units_per_EM;
    const double yScale = Px(FT_MulFix(face->units_per_EM, m.y_scale)) / face->units_per_EM;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // Fonts without an OS/2 table, or with no x-height in it, get half the maximum advance and
    // half the ascender as estimates.
    sizes->averageWidth = os2 ? os2->xAvgCharWidth * xScale : sizes->maxAdvance / 2;
    sizes->xHeight = os2 && os2->sxHeight > 0 ? os2->sxHeight * yScale : sizes->ascender / 2;
    return true;
}

void FillFontMetrics(const FontRequest& request, FONTMETRICS* metrics) {
    *metrics = FONTMETRICS{};
    FontSizes sizes;
    // If the face can't be loaded, the sizes stay 0 while the name, em and fixed fields are still
    // filled in.
    MeasureFont(request, &sizes);
    const char* name = PublicFontName(request.face);
    // The structure was cleared above and one byte is held back, so a name cut short still ends in
    // a null.
    std::strncpy(metrics->szFacename, name, sizeof metrics->szFacename - 1);
    std::strncpy(metrics->szFamilyname, name, sizeof metrics->szFamilyname - 1);
    const double em = request.emHeight > 0 ? request.emHeight : kDefaultEm;
    metrics->usCodePage = 850;
    metrics->lEmHeight = static_cast<int32_t>(std::lround(em));
    metrics->lXHeight = static_cast<int32_t>(std::lround(sizes.xHeight));
    // Rounded up so that the whole-pel cell covers the font's full extent.
    metrics->lMaxAscender = static_cast<int32_t>(std::ceil(sizes.ascender));
    metrics->lMaxDescender = static_cast<int32_t>(std::ceil(sizes.descender));
    metrics->lMaxBaselineExt = metrics->lMaxAscender + metrics->lMaxDescender;
    // The part of the cell beyond the em: ascender 13 and descender 3 with em 13 leave 3.
    metrics->lInternalLeading = std::max(0, metrics->lMaxBaselineExt - metrics->lEmHeight);
    metrics->lExternalLeading = static_cast<int32_t>(std::lround(sizes.lineGap));
    metrics->lAveCharWidth = static_cast<int32_t>(std::lround(sizes.averageWidth));
    metrics->lMaxCharInc = static_cast<int32_t>(std::lround(sizes.maxAdvance));
    metrics->sXDeviceRes = 96;
    metrics->sYDeviceRes = 96;
    // In tenths of a point: the default em of 13.33 pels gives 100.
    metrics->sNominalPointSize = static_cast<int16_t>(std::lround(em * 72.0 / 96.0 * 10));
    metrics->fsDefn = FM_DEFN_OUTLINE;
    metrics->fsType = FM_TYPE_KERNING;
    metrics->fsSelection = request.selection;
    metrics->lMatch = request.face + 1;
}

bool MeasureText(const FontRequest& request, const char* text, int32_t length, double* advance) {
    // Measured without rotation, since a rotated advance would be split between x and y and only x
    // is summed below.
    FontRequest upright = request;
    upright.angle = 0;
    FontSizes sizes;
    if (Vertical(request)) {
        // MeasureFont takes the lock itself, so this branch has to finish before the guard below.
        // Each character counts as one cell height plus the extra: three with ascender 12,
        // descender 3 and extra 1 come to 48.
        if (!MeasureFont(upright, &sizes)) return false;
        *advance = length * (sizes.ascender + sizes.descender + request.extra);
        return true;
    }
    FontEngine& engine = FontEngine::Get();
    std::lock_guard guard(engine.lock());
    FT_Face face = engine.Face(upright);
    if (!face) return false;
    double total = 0;
    // A character that fails to load adds neither advance nor extra, just as LayoutText skips it.
    // The load flags match there too, so hinted advances agree.
    for (int32_t i = 0; i < length; ++i)
        if (FT_Load_Char(face, CharCode(text[i]), FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_MONO) == 0)
            total += Px(face->glyph->advance.x) + request.extra;
    *advance = total;
    return true;
}

// Appends to the layout without clearing what it already holds, and sets its end to the unrounded
// pen.
bool LayoutText(const FontRequest& request, DPoint origin, const char* text, int32_t length, bool outlines,
                TextLayout* layout) {
    FontSizes sizes;
    // Done before the lock is taken, because MeasureFont locks the same mutex.
    if (Vertical(request) && !MeasureFont(request, &sizes)) return false;
    FontEngine& engine = FontEngine::Get();
    std::lock_guard guard(engine.lock());
    FT_Face face = engine.Face(request);
    if (!face) return false;
    const DPoint along = AdvanceDirection(request);
    const FT_Outline_Funcs funcs{MoveToContour, LineToContour, ConicToContour, CubicToContour, 0, 0};
    DPoint pen = origin;
    for (int32_t i = 0; i < length; ++i) {
        if (FT_Load_Char(face, CharCode(text[i]), FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_MONO) != 0) continue;
        FT_GlyphSlot slot = face->glyph;
        // The glyph's advance is already rotated, so its length is taken here and its direction
        // comes from along.
        const double step = (Vertical(request) ? sizes.ascender + sizes.descender
                                               : std::hypot(Px(slot->advance.x), Px(slot->advance.y))) +
                            request.extra;
        // Right-to-left text puts each character to the left of the pen; top-to-bottom text
        // hangs each character below it.
        if (request.direction == CHDIRN_RIGHTLEFT || request.direction == CHDIRN_TOPBOTTOM)
            pen = DPoint{pen.x + along.x * step, pen.y + along.y * step};
        // Just the drawing position is rounded. The pen keeps its fraction, so three steps of 7.4
        // reach 22.2 rather than the 21 that whole steps would give.
        const POINTL at = RoundPoint(pen);
        if (outlines) {
            ContourSink sink{ToDPoint(at), &layout->contours};
            // The outline is already scaled and rotated by the face's transform; the sink just
            // adds the position and flattens the curves.
            FT_Outline_Decompose(&slot->outline, &funcs, &sink);
        } else if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) == 0) {
            CopyGlyphImage(slot, at, &layout->glyphs);
        }
        if (request.direction != CHDIRN_RIGHTLEFT && request.direction != CHDIRN_TOPBOTTOM)
            pen = DPoint{pen.x + along.x * step, pen.y + along.y * step};
    }
    layout->end = pen;
    return true;
}

}  // namespace platform::gpi
