// System values and system colours: one plain, consistent look.
#include <utility>

#include "platform/display/display.h"
#include "platform/win/system.h"

namespace platform {
namespace {

// Index and value pairs, searched from the front, so their order is free but an index listed twice
// would give its first value. The screen size is absent because QuerySystemValue asks the display
// for it.
constexpr std::pair<int32_t, int32_t> kValues[] = {
    {SV_CXVSCROLL, 16},   {SV_CYHSCROLL, 16}, {SV_CXSIZEBORDER, 4}, {SV_CYSIZEBORDER, 4}, {SV_CXBORDER, 1},
    {SV_CYBORDER, 1},     {SV_CXDLGFRAME, 3}, {SV_CYDLGFRAME, 3},   {SV_CXPOINTER, 32},   {SV_CYPOINTER, 32},
    {SV_DBLCLKTIME, 500}, {SV_CXDBLCLK, 4},   {SV_CYDBLCLK, 4},     {SV_CXDRAG, 4},       {SV_CYDRAG, 4},
    {SV_CXICON, 32},      {SV_CYICON, 32},
};

// Colours are 0x00RRGGBB. The desktop entry uses the display's own constant, so the two cannot
// drift apart.
constexpr std::pair<int32_t, RGBColor> kColors[] = {
    {SYSCLR_BUTTONLIGHT, 0xFFFFFF},
    {SYSCLR_BUTTONMIDDLE, 0xCCCCCC},
    {SYSCLR_BUTTONDARK, 0x808080},
    {SYSCLR_PRESSEDTEXT, 0x000000},
    {SYSCLR_BACKGROUND, display::kDesktopColor},
    {SYSCLR_WINDOW, 0xFFFFFF},
    {SYSCLR_WINDOWTEXT, 0x000000},
    {SYSCLR_WINDOWFRAME, 0x404040},
    {SYSCLR_ACTIVETITLE, 0x3050A0},
    {SYSCLR_INACTIVETITLE, 0xA0A0A0},
    {SYSCLR_MENU, 0xE0E0E0},
    {SYSCLR_MENUTEXT, 0x000000},
    {SYSCLR_OUTPUTTEXT, 0x000000},
    {SYSCLR_HILITEBACKGROUND, 0x3050A0},
    {SYSCLR_HILITEFOREGROUND, 0xFFFFFF},
    {SYSCLR_DIALOGBACKGROUND, 0xCCCCCC},
    {SYSCLR_PAGEBACKGROUND, 0xCCCCCC},
};

}  // namespace

int32_t QuerySystemValue(int32_t index) {
    // Asked anew on each call rather than kept here. Other indices go to the table: SV_CXICON (38)
    // gives 32.
    if (index == SV_CXSCREEN) return display::QueryScreenSize().cx;
    if (index == SV_CYSCREEN) return display::QueryScreenSize().cy;
    for (const auto& [key, value] : kValues) {
        if (key == index) return value;
    }
    return 0;
}

bool LookUpSystemColor(int32_t index, RGBColor* rgb) {
    for (const auto& [key, value] : kColors) {
        if (key == index) {
            *rgb = value;
            return true;
        }
    }
    // An unknown index leaves *rgb untouched, which QuerySystemColor relies on: its preset 0 then
    // stands as black.
    return false;
}

RGBColor QuerySystemColor(int32_t index) {
    RGBColor rgb = 0;
    LookUpSystemColor(index, &rgb);
    return rgb;
}

}  // namespace platform
