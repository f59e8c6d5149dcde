// The look every control and frame draws with: the system font, colours from the system colours
// and presentation parameters, text with "~" mnemonics, bevels and the focus rectangle.
// Every call takes a presentation space the caller owns; PrepareControlPS puts it in RGB mode, so
// every colour below is 0x00RRGGBB.
#pragma once

#include <cstdint>

#include "platform/gpi/gpi.h"
#include "platform/types.h"

namespace platform {

// The font of every control that has no font presentation parameter.
constexpr const char* kSystemFont = "10.Helv";
// The logical font id the look selects for its text.
constexpr int32_t kLookFontId = 200;

// Text flags of DrawLookText beside gpi's DT_LEFT .. DT_BOTTOM.
constexpr uint32_t DT_MNEMONIC = 0x2000;   // "~x" underlines x; "~~" draws one "~"
constexpr uint32_t DT_WORDBREAK = 0x4000;  // wraps at spaces onto as many lines as fit
constexpr uint32_t DT_HALFTONE = 0x1000;   // disabled (grey) text

// Makes ps draw in RGB colours with the window's font (its PP_FONTNAMESIZE, else kSystemFont).
bool PrepareControlPS(HPS ps, HWND window);

// A colour of a window: its RGB presentation parameter ppRgb, else its index parameter ppIndex
// (see ColorOfIndex), else the system colour fallback (SYSCLR_*). ppIndex 0 looks up none.
RGBColor QueryControlColor(HWND window, uint32_t ppRgb, uint32_t ppIndex, int32_t fallback);
// The RGB colour of a colour index as presentation spaces read it: CLR_BLACK, CLR_WHITE and
// CLR_TRUE, system colours below CLR_FALSE, and the default table from 0.
RGBColor ColorOfIndex(int32_t index);

struct LookFontSize {
    int32_t height;        // baseline to baseline
    int32_t ascender;      // above the baseline
    int32_t descender;     // below the baseline (positive)
    int32_t averageWidth;  // average character width
};
// The size of the font selected in ps.
LookFontSize QueryLookFontSize(HPS ps);
// The system font's size, as dialog units are based on it.
LookFontSize QuerySystemFontSize();

// The width of text as drawn, "~" marks left out when mnemonic is true.
int32_t MeasureLookText(HPS ps, const char* text, bool mnemonic);
// Draws text in rect, placed by DT_* flags (one line unless DT_WORDBREAK), clipped to rect.
// Returns the height the text took (lines times the line height).
int32_t DrawLookText(HPS ps, const char* text, const RECTL& rect, RGBColor color, uint32_t flags);
// Where DrawLookText with the same rectangle and flags (DT_MNEMONIC aside) puts the character at
// index of text (the length: the end): its left edge, and the bottom of its line.
POINTL LocateLookText(HPS ps, const char* text, const RECTL& rect, uint32_t flags, int32_t index);
// The mnemonic character of a "~" text in lower case, or 0.
char QueryMnemonic(const char* text);

// A bevel of width pels inside rect: light top-left and dark bottom-right when raised, the
// reverse when sunken.
void DrawBevel(HPS ps, const RECTL& rect, int32_t width, bool raised);
// A one-pel outline just inside rect.
void DrawOutline(HPS ps, const RECTL& rect, RGBColor color);
// The dotted focus rectangle just inside rect, drawn over (never XOR): repainting removes it.
void DrawFocusRect(HPS ps, const RECTL& rect);
// Fills rect with a colour.
void FillLookRect(HPS ps, const RECTL& rect, RGBColor color);

}  // namespace platform
