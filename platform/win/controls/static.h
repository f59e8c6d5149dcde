// The static class ("static"): texts, group boxes, frames, rectangles, bitmaps and icons.
//
// Statics take no input: pointer messages pass to the parent, in its coordinates. Texts are
// placed by the DT_* bits of the style (DT_LEFT .. DT_BOTTOM, DT_WORDBREAK, DT_MNEMONIC) in
// PP_FOREGROUNDCOLOR on PP_BACKGROUNDCOLOR (or their index forms). Frames and rectangles are drawn
// in the foreground colour (SS_FGND*), the background colour (SS_BKGND*) or half-way between the
// two (SS_HALFTONE*). SS_BITMAP and SS_ICON statics show the bitmap or icon whose resource id the
// text gives as "#123" (in the program's resources), or the handle SM_SETHANDLE gives them.
#pragma once

#include <cstdint>

namespace platform {

constexpr uint32_t SS_TEXT = 0x0001;
constexpr uint32_t SS_GROUPBOX = 0x0002;
constexpr uint32_t SS_ICON = 0x0003;
constexpr uint32_t SS_BITMAP = 0x0004;
constexpr uint32_t SS_FGNDRECT = 0x0005;
constexpr uint32_t SS_HALFTONERECT = 0x0006;
constexpr uint32_t SS_BKGNDRECT = 0x0007;
constexpr uint32_t SS_FGNDFRAME = 0x0008;
constexpr uint32_t SS_HALFTONEFRAME = 0x0009;
constexpr uint32_t SS_BKGNDFRAME = 0x000A;
constexpr uint32_t SS_PRIMARYSTYLES = 0x007F;

// mp1 an HBITMAP (SS_BITMAP) or HPOINTER (SS_ICON) to show; the caller keeps it alive. Answers
// the handle shown before.
constexpr uint32_t SM_SETHANDLE = 0x0120;
// Answers the handle shown.
constexpr uint32_t SM_QUERYHANDLE = 0x0121;

bool RegisterStaticClass();

}  // namespace platform
