// System values, system colours and the alarm.
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace platform {

constexpr int32_t SV_CXSCREEN = 1;
constexpr int32_t SV_CYSCREEN = 2;
constexpr int32_t SV_CXVSCROLL = 3;  // width of a vertical scroll bar
constexpr int32_t SV_CYHSCROLL = 4;  // height of a horizontal scroll bar
constexpr int32_t SV_CXSIZEBORDER = 5;
constexpr int32_t SV_CYSIZEBORDER = 6;
constexpr int32_t SV_CXBORDER = 7;
constexpr int32_t SV_CYBORDER = 8;
constexpr int32_t SV_CXDLGFRAME = 9;
constexpr int32_t SV_CYDLGFRAME = 10;
constexpr int32_t SV_CXPOINTER = 11;
constexpr int32_t SV_CYPOINTER = 12;
constexpr int32_t SV_DBLCLKTIME = 13;  // ms between the presses of a double click
constexpr int32_t SV_CXDBLCLK = 14;    // how far apart they may be
constexpr int32_t SV_CYDBLCLK = 15;
constexpr int32_t SV_CXDRAG = 16;  // how far button 2 must move to begin a drag
constexpr int32_t SV_CYDRAG = 17;
constexpr int32_t SV_CXICON = 38;
constexpr int32_t SV_CYICON = 39;

// The value, or 0 for an unknown index.
int32_t QuerySystemValue(int32_t index);

// System colour indices lie below the default colour table's CLR_FALSE (-5), so that a colour
// argument is never both.
constexpr int32_t SYSCLR_BUTTONLIGHT = -50;
constexpr int32_t SYSCLR_BUTTONMIDDLE = -51;
constexpr int32_t SYSCLR_BUTTONDARK = -52;
constexpr int32_t SYSCLR_PRESSEDTEXT = -16;
constexpr int32_t SYSCLR_BACKGROUND = -19;  // the desktop
constexpr int32_t SYSCLR_WINDOW = -20;      // window background
constexpr int32_t SYSCLR_WINDOWTEXT = -21;
constexpr int32_t SYSCLR_WINDOWFRAME = -22;
constexpr int32_t SYSCLR_ACTIVETITLE = -23;
constexpr int32_t SYSCLR_INACTIVETITLE = -24;
constexpr int32_t SYSCLR_MENU = -25;
constexpr int32_t SYSCLR_MENUTEXT = -26;
constexpr int32_t SYSCLR_OUTPUTTEXT = -27;
constexpr int32_t SYSCLR_HILITEBACKGROUND = -28;
constexpr int32_t SYSCLR_HILITEFOREGROUND = -29;
constexpr int32_t SYSCLR_DIALOGBACKGROUND = -30;
constexpr int32_t SYSCLR_PAGEBACKGROUND = -34;  // notebook pages

// The colour (0x00RRGGBB) of a system colour index; black for an unknown one.
RGBColor QuerySystemColor(int32_t index);
// As QuerySystemColor; false for an unknown index.
bool LookUpSystemColor(int32_t index, RGBColor* rgb);

constexpr uint32_t WA_NOTE = 0;
constexpr uint32_t WA_WARNING = 1;
constexpr uint32_t WA_ERROR = 2;
// Sounds the alarm. Here it is counted, not heard.
bool Alarm(uint32_t style);
uint32_t QueryAlarmCount();

}  // namespace platform
