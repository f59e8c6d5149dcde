// The notebook control (class "notebook"): pages with major tabs down the right-hand side, a
// status line under the page, and the window of the page on top shown in the page area.
//
// Pages are inserted at the end and known by ids the notebook gives. Each page may have a
// window (usually a page dialog loaded as a child of the notebook), which the notebook moves
// into the page area, shows while the page is on top and hides otherwise, and a 32-bit data word
// of the program's. The first page inserted comes on top.
//
// The owner gets WM_CONTROL, mp1 (id, BKN_PAGESELECTED), mp2 a PAGESELECTNOTIFY, when a page
// comes on top: by BKM_TURNTOPAGE (also to the page already on top, the first time), by a click
// on its tab, or by the arrow keys while the notebook has the focus (Up and Left the page before,
// Down and Right the page after). The notice comes before the page's window is shown, so that the
// owner can load the page then. When the first page came on top by its insertion and nothing
// turned a page, the notice for it follows as soon as the owner's thread is idle again.
#pragma once

#include <cstdint>

#include "platform/types.h"
#include "platform/win/messages.h"

namespace platform {

// The layout this notebook draws: major tabs at the right, the status text at the left.
constexpr uint32_t BKS_MAJORTABRIGHT = 0x0001;
constexpr uint32_t BKS_STATUSTEXTLEFT = 0x0002;

// mp1 0, mp2 (page style BKA_MAJOR | BKA_STATUSTEXTON, BKA_LAST). Answers the new page's id, or
// 0 for an order other than BKA_LAST.
constexpr uint32_t BKM_INSERTPAGE = 0x0240;
// mp1 the page id, mp2 the text (const char*, copied). Answer true, false for an unknown page.
constexpr uint32_t BKM_SETTABTEXT = 0x0241;
constexpr uint32_t BKM_SETSTATUSLINETEXT = 0x0242;
// mp1 the page id, mp2 the page's window (0: none).
constexpr uint32_t BKM_SETPAGEWINDOWHWND = 0x0243;
// mp1 the page id; answers its window or 0.
constexpr uint32_t BKM_QUERYPAGEWINDOWHWND = 0x0244;
// mp1 the page id, mp2 the data word. Answer true, false for an unknown page.
constexpr uint32_t BKM_SETPAGEDATA = 0x0245;
// mp1 the page id; answers the data word (0 for an unknown page).
constexpr uint32_t BKM_QUERYPAGEDATA = 0x0246;
// mp1 a page id, mp2 (BKA_TOP, BKA_FIRST, BKA_LAST, BKA_NEXT or BKA_PREV, 0): answers the page on
// top, the first, the last, or the one after or before mp1; 0 when there is none.
constexpr uint32_t BKM_QUERYPAGEID = 0x0247;
// mp1 the page id. Answers true, false for an unknown page.
constexpr uint32_t BKM_TURNTOPAGE = 0x0248;
// mp1 (width, height), mp2 BKA_MAJORTAB: the size of the major tabs. Until it is set, tabs are as
// wide as the widest tab text plus 12 and as high as the text plus 7. Tabs that would not all fit
// down the side are made lower.
constexpr uint32_t BKM_SETDIMENSIONS = 0x0249;
// mp1 a colour, mp2 BKA_BACKGROUNDPAGECOLORINDEX (a colour index, system colours included) or
// BKA_BACKGROUNDPAGECOLOR (0x00RRGGBB): the page area's colour. SYSCLR_PAGEBACKGROUND until set.
constexpr uint32_t BKM_SETNOTEBOOKCOLORS = 0x024A;

// Page styles.
constexpr uint16_t BKA_STATUSTEXTON = 0x0001;
constexpr uint16_t BKA_MAJOR = 0x0040;
// Orders and queries.
constexpr uint16_t BKA_LAST = 0x0002;
constexpr uint16_t BKA_FIRST = 0x0004;
constexpr uint16_t BKA_NEXT = 0x0008;
constexpr uint16_t BKA_PREV = 0x0010;
constexpr uint16_t BKA_TOP = 0x0020;
// BKM_SETDIMENSIONS.
constexpr uint32_t BKA_MAJORTAB = 0x0001;
// BKM_SETNOTEBOOKCOLORS.
constexpr uint32_t BKA_BACKGROUNDPAGECOLORINDEX = 0x0001;
constexpr uint32_t BKA_BACKGROUNDPAGECOLOR = 0x0002;

constexpr uint16_t BKN_PAGESELECTED = 130;

// The record BKN_PAGESELECTED points to, valid while the notice is handled.
struct PAGESELECTNOTIFY {
    HWND hwndBook;
    uint32_t ulPageIdCur;  // the page that was on top (0: none)
    uint32_t ulPageIdNew;  // the page now on top
};

// Registers the "notebook" class and its style words. Called by the layer before any control is
// created.
bool RegisterNotebookClass();

}  // namespace platform
