// The look: fonts, colours, text with mnemonics, bevels and the focus rectangle.
#include "platform/win/controls/look.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "platform/gpi/colour.h"
#include "platform/win/controls/presentation_params.h"
#include "platform/win/system.h"

namespace platform {
namespace {

// The colours of the default colour table, index 0 to 15.
constexpr size_t kFontNameBytes = 64;

// A text with its "~" marks taken out, and where the mnemonic character is.
struct PlainText {
    // Offsets such as mnemonic count bytes of this string, not of the marked text it came from.
    std::string shown;
    int32_t mnemonic = -1;
};

// With mnemonic true, "Save ~As" gives shown "Save As" and mnemonic 5, the offset of the A once
// the mark is gone. With it false the text is copied unchanged and the offset stays -1.
PlainText StripMnemonic(const char* text, bool mnemonic) {
    PlainText plain;
    for (const char* p = text; *p != '\0'; ++p) {
        // A "~" at the very end has nothing to mark and is kept as text. The test of p[1] also
        // stops the step below from landing on the terminator, which the loop would then run past.
        if (mnemonic && *p == '~' && p[1] != '\0') {
            ++p;
            // Only the first mark sets the offset, though later marks are still taken out. The
            // size is read before the character is appended, so it is that character's own index.
            if (*p != '~' && plain.mnemonic < 0) plain.mnemonic = static_cast<int32_t>(plain.shown.size());
        }
        plain.shown += *p;
    }
    return plain;
}

// The width is the x of the concatenation point, where following text would start. That lets
// callers use the width of a line's first n characters as the offset of character n. Empty text
// and a failed query both give 0.
int32_t TextWidth(HPS ps, const char* text, size_t length) {
    POINTL box[TXTBOX_COUNT];
    if (length == 0 || !QueryTextBox(ps, static_cast<int32_t>(length), text, TXTBOX_COUNT, box)) return 0;
    return box[TXTBOX_CONCAT].x;
}

struct Span {
    size_t start, length;
};

// Breaks the text into lines: at new lines and, with wrap, at spaces so each line fits width.
std::vector<Span> BreakLines(HPS ps, const std::string& text, int32_t width, bool wrap) {
    std::vector<Span> lines;
    size_t start = 0;
    // The test is <= so that there is at least one line: empty text gives one empty span, and a
    // text ending in a new line gets an empty last line. LocateLookText indexes the result without
    // checking for an empty list.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (wrap && TextWidth(ps, text.data() + start, end - start) > width) {
            // Take the longest run of words that fits; a single long word goes on a line of its own.
            size_t fit = text.find(' ', start);
            // With no space before the end of the line there is nowhere to break, so the stretch
            // stays whole even when it is wider than width, and drawing clips it.
            if (fit == std::string::npos || fit > end) fit = end;
            for (size_t next = text.find(' ', fit + 1); next != std::string::npos && next < end;
                 next = text.find(' ', next + 1)) {
                if (TextWidth(ps, text.data() + start, next - start) > width) break;
                fit = next;
            }
            end = fit;
        }
        lines.push_back({start, end - start});
        // Steps over the new line or space that ended the line, so that character is in no span.
        // "one two" broken at the space gives {0, 3} and {4, 3}.
        start = end + 1;
    }
    return lines;
}

// The top of the first of lines that take `total` pels, placed in rect by the flags.
int32_t FirstLineTop(const RECTL& rect, uint32_t flags, int32_t total) {
    // y grows upward, so the text hangs down from the value returned. For a rect from 0 to 20 and
    // a total of 13 this is (20 + 0 + 13 + 1) / 2 = 17, and the text covers 4 to 17. DT_VCENTER
    // wins when DT_BOTTOM is set too.
    if (flags & DT_VCENTER) return (rect.yTop + rect.yBottom + total + 1) / 2;
    if (flags & DT_BOTTOM) return rect.yBottom + total;
    return rect.yTop;
}

int32_t LineLeft(const RECTL& rect, int32_t width, uint32_t flags) {
    // A width of 40 in a rect from 0 to 100 starts at 30. Text wider than the rect starts left of
    // xLeft when centred or right-aligned, so users of this value must clip.
    if (flags & DT_CENTER) return (rect.xLeft + rect.xRight - width) / 2;
    if (flags & DT_RIGHT) return rect.xRight - width;
    return rect.xLeft;
}

// One line with its baseline at `baseline`, clipped to rect. The text is placed by its bottom
// edge, or by its top edge when rect cuts the bottom off.
void DrawLine(HPS ps, const char* line, size_t length, const RECTL& rect, int32_t baseline,
              const LookFontSize& font, RGBColor color, uint32_t placing) {
    // The box ends at the descender line, so text placed at its bottom edge has its baseline where
    // the caller wants it.
    RECTL box{rect.xLeft, baseline - font.descender, rect.xRight, rect.yTop};
    if (box.yBottom < rect.yBottom) {
        box = RECTL{rect.xLeft, rect.yBottom, rect.xRight, std::min(rect.yTop, baseline + font.ascender - 1)};
        placing |= DT_TOP;
    } else {
        placing |= DT_BOTTOM;
    }
    DrawText(ps, static_cast<int32_t>(length), line, &box, static_cast<int32_t>(color), 0, placing);
}

void DrawUnderline(HPS ps, const RECTL& clip, int32_t x0, int32_t x1, int32_t baseline, RGBColor color) {
    // One pel high with a clear row under the baseline: for a baseline of 10 it fills row 8 and
    // leaves row 9. FillRect gets no clip rectangle, so the line is cut to clip first.
    const RECTL line = IntersectRect(RECTL{x0, baseline - 2, x1, baseline - 1}, clip);
    if (!IsRectEmpty(line)) FillRect(ps, &line, static_cast<int32_t>(color));
}

}  // namespace

bool PrepareControlPS(HPS ps, HWND window) {
    // RGB mode has to come first, because the colours passed on by the drawing functions here are
    // RGB values, not table indices. On failure the font is left alone.
    if (!CreateLogColorTable(ps, 0, LCOLF_RGB, 0, 0, nullptr)) return false;
    char font[kFontNameBytes] = {};
    // One byte is held back so the zeroed buffer still ends in a null when the stored name fills
    // it. A name that is found but cannot be set falls through to the system font.
    if (QueryPresParam(window, PP_FONTNAMESIZE, 0, nullptr, sizeof font - 1, font, 0) > 0 &&
        SetPresParamFont(ps, font, kLookFontId)) {
        return true;
    }
    return SetPresParamFont(ps, kSystemFont, kLookFontId);
}

// The ranges are tested in order: 0 to 15 from the default table, the two whites, then anything
// below CLR_FALSE as a system colour. What is left, such as CLR_BLACK or an index of 16, gives
// black.
RGBColor ColorOfIndex(int32_t index) {
    if (index >= 0 && index < 16) return gpi::DefaultIndexColor(index);
    if (index == CLR_WHITE || index == CLR_TRUE) return 0xFFFFFF;
    if (index < CLR_FALSE) return QuerySystemColor(index);
    return 0;
}

RGBColor QueryControlColor(HWND window, uint32_t ppRgb, uint32_t ppIndex, int32_t fallback) {
    RGBColor value = 0;
    // Only the value of ppIndex is turned from an index into RGB; ppRgb is taken as it stands.
    // Owners are searched as well, since inheriting is not switched off. A stored value shorter
    // than four bytes counts as not found.
    if (QueryPresParam(window, ppRgb, ppIndex, nullptr, sizeof value, &value, QPF_ID2COLORINDEX) ==
        sizeof value) {
        // Drops the top byte to keep the 0x00RRGGBB form.
        return value & 0xFFFFFF;
    }
    return QuerySystemColor(fallback);
}

LookFontSize QueryLookFontSize(HPS ps) {
    FONTMETRICS m{};
    // On failure the sizes are all zero, so text height and line steps computed from them are zero
    // too.
    if (!QueryFontMetrics(ps, &m)) return LookFontSize{0, 0, 0, 0};
    return LookFontSize{m.lMaxBaselineExt, m.lMaxAscender, m.lMaxDescender, m.lAveCharWidth};
}

LookFontSize QuerySystemFontSize() {
    // Measured once, on the first call, and kept for the life of the process. The language makes
    // this initialisation run once even when threads race. If the font cannot be set, the zeros
    // are kept as well.
    static const LookFontSize size = [] {
        LookFontSize measured{0, 0, 0, 0};
        const HDC dc = OpenMemoryDC("*", "Display");
        const SIZEL page{0, 0};
        const HPS ps = CreatePS(dc, &page, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
        if (SetPresParamFont(ps, kSystemFont, kLookFontId)) measured = QueryLookFontSize(ps);
        // The presentation space is associated with the device context, so it goes first.
        DestroyPS(ps);
        CloseDC(dc);
        return measured;
    }();
    return size;
}

int32_t MeasureLookText(HPS ps, const char* text, bool mnemonic) {
    if (text == nullptr) return 0;
    const PlainText plain = StripMnemonic(text, mnemonic);
    // Measures the whole text as one run; new lines do not split it as they do in DrawLookText.
    return TextWidth(ps, plain.shown.data(), plain.shown.size());
}

int32_t DrawLookText(HPS ps, const char* text, const RECTL& rect, RGBColor color, uint32_t flags) {
    if (text == nullptr || IsRectEmpty(rect)) return 0;
    // Replaces the caller's colour for the underline as well as the text.
    if (flags & DT_HALFTONE) color = QuerySystemColor(SYSCLR_BUTTONDARK);
    const PlainText plain = StripMnemonic(text, (flags & DT_MNEMONIC) != 0);
    const LookFontSize font = QueryLookFontSize(ps);
    const std::vector<Span> lines =
        BreakLines(ps, plain.shown, rect.xRight - rect.xLeft, (flags & DT_WORDBREAK) != 0);
    const int32_t total = static_cast<int32_t>(lines.size()) * font.height;
    const int32_t top = FirstLineTop(rect, flags, total);
    for (size_t i = 0; i < lines.size(); ++i) {
        // Each baseline lies one ascender below the top of its line. With top 100, height 16 and
        // ascender 12 the baselines are 88, 72, 56.
        const int32_t baseline = top - static_cast<int32_t>(i) * font.height - font.ascender;
        // Lines wholly above or below rect are skipped, but they still count in the height
        // returned.
        if (baseline + font.ascender <= rect.yBottom || baseline - font.descender >= rect.yTop) continue;
        const char* line = plain.shown.data() + lines[i].start;
        DrawLine(ps, line, lines[i].length, rect, baseline, font, color, flags & (DT_CENTER | DT_RIGHT));
        // The mnemonic offset counts from the start of the whole text, so the line's start is
        // taken off. A result outside the line means the marked character is on another line or is
        // the break itself.
        const int32_t at = plain.mnemonic - static_cast<int32_t>(lines[i].start);
        if (plain.mnemonic < 0 || at < 0 || at >= static_cast<int32_t>(lines[i].length)) continue;
        const int32_t left = LineLeft(rect, TextWidth(ps, line, lines[i].length), flags);
        // The underline runs from the width of the text before the character to the width
        // including it.
        DrawUnderline(ps, rect, left + TextWidth(ps, line, static_cast<size_t>(at)),
                      left + TextWidth(ps, line, static_cast<size_t>(at) + 1), baseline, color);
    }
    return total;
}

POINTL LocateLookText(HPS ps, const char* text, const RECTL& rect, uint32_t flags, int32_t index) {
    // No marks are stripped here, so index counts the characters of text as given, "~" included.
    const std::string shown = text ? text : "";
    const LookFontSize font = QueryLookFontSize(ps);
    const std::vector<Span> lines =
        BreakLines(ps, shown, rect.xRight - rect.xLeft, (flags & DT_WORDBREAK) != 0);
    const int32_t top = FirstLineTop(rect, flags, static_cast<int32_t>(lines.size()) * font.height);
    // An index below 0 means the start and one past the length means the end. The search that
    // follows keeps an index equal to a line's end on that line: in "ab\ncd", 2 is the end of the
    // first line and 3 the start of the second.
    const size_t at = static_cast<size_t>(std::clamp<int32_t>(index, 0, static_cast<int32_t>(shown.size())));
    size_t i = 0;
    while (i + 1 < lines.size() && at > lines[i].start + lines[i].length) ++i;
    const char* line = shown.data() + lines[i].start;
    const int32_t left = LineLeft(rect, TextWidth(ps, line, lines[i].length), flags);
    const size_t into = std::min(at - std::min(at, lines[i].start), lines[i].length);
    return POINTL{left + TextWidth(ps, line, into), top - static_cast<int32_t>(i + 1) * font.height};
}

char QueryMnemonic(const char* text) {
    if (text == nullptr) return 0;
    const PlainText plain = StripMnemonic(text, true);
    if (plain.mnemonic < 0) return 0;
    // The cast keeps characters above 127 from reaching tolower as negative values, which it does
    // not accept.
    return static_cast<char>(std::tolower(static_cast<unsigned char>(plain.shown[plain.mnemonic])));
}

void FillLookRect(HPS ps, const RECTL& rect, RGBColor color) {
    if (!IsRectEmpty(rect)) FillRect(ps, &rect, static_cast<int32_t>(color));
}

void DrawBevel(HPS ps, const RECTL& rect, int32_t width, bool raised) {
    const RGBColor light = QuerySystemColor(SYSCLR_BUTTONLIGHT);
    const RGBColor dark = QuerySystemColor(SYSCLR_BUTTONDARK);
    const RGBColor topLeft = raised ? light : dark, bottomRight = raised ? dark : light;
    for (int32_t i = 0; i < width; ++i) {
        const RECTL r{rect.xLeft + i, rect.yBottom + i, rect.xRight - i, rect.yTop - i};
        // Stops once the rings meet: a rect 3 pels wide gets two rings however large width is.
        if (IsRectEmpty(r)) break;
        FillLookRect(ps, RECTL{r.xLeft, r.yTop - 1, r.xRight, r.yTop}, topLeft);
        FillLookRect(ps, RECTL{r.xLeft, r.yBottom, r.xLeft + 1, r.yTop}, topLeft);
        // The bottom edge starts one pel in, leaving the lower-left corner to the left edge, while
        // the right edge below paints over the upper-right one. Changing the order or the offsets
        // changes the corner colours.
        FillLookRect(ps, RECTL{r.xLeft + 1, r.yBottom, r.xRight, r.yBottom + 1}, bottomRight);
        FillLookRect(ps, RECTL{r.xRight - 1, r.yBottom + 1, r.xRight, r.yTop}, bottomRight);
    }
}

void DrawOutline(HPS ps, const RECTL& rect, RGBColor color) {
    if (IsRectEmpty(rect)) return;
    FillLookRect(ps, RECTL{rect.xLeft, rect.yTop - 1, rect.xRight, rect.yTop}, color);
    FillLookRect(ps, RECTL{rect.xLeft, rect.yBottom, rect.xRight, rect.yBottom + 1}, color);
    FillLookRect(ps, RECTL{rect.xLeft, rect.yBottom, rect.xLeft + 1, rect.yTop}, color);
    FillLookRect(ps, RECTL{rect.xRight - 1, rect.yBottom, rect.xRight, rect.yTop}, color);
}

void DrawFocusRect(HPS ps, const RECTL& rect) {
    if (IsRectEmpty(rect)) return;
    SetColor(ps, static_cast<int32_t>(QuerySystemColor(SYSCLR_WINDOWTEXT)));
    // The colour and the mix stay set in ps after the return.
    SetMix(ps, FM_OVERPAINT);
    // Every other pel round the edge, starting at the lower-left corner.
    const auto dot = [ps](int32_t x, int32_t y) {
        // Whether a pel is drawn depends on its coordinates, so the dots alternate evenly along
        // every edge: (4, 2) is drawn, (5, 2) is not.
        if ((x + y) % 2 == 0) {
            const POINTL p{x, y};
            SetPel(ps, &p);
        }
    };
    for (int32_t x = rect.xLeft; x < rect.xRight; ++x) {
        dot(x, rect.yBottom);
        dot(x, rect.yTop - 1);
    }
    // The corner rows were covered by the loop above, so the sides leave them out.
    for (int32_t y = rect.yBottom + 1; y < rect.yTop - 1; ++y) {
        dot(rect.xLeft, y);
        dot(rect.xRight - 1, y);
    }
}

}  // namespace platform
