// Menus and accelerators: the "menu" class for menu bars, pull-downs and pop-ups, built from menu
// resources; menu mode by mouse and keys; accelerator tables attached to frames.
//
// A menu is a window; its submenus are menu windows of their own (ids = the ids of the items
// holding them, owner the menu above). Every MM_* message may be sent or posted from any thread:
// the menu handles it on its own thread. Items are addressed by id; with the search flag the
// search goes into submenus.
//
// The owner of the top menu (a frame for a menu bar or system menu, the window given to
// PopupMenu) gets, on the menu's thread: WM_INITMENU before a menu opens, WM_MENUSELECT when the
// selection moves, WM_MENUEND when a menu closes, WM_MEASUREITEM and WM_DRAWITEM for owner-drawn
// items, and, posted when an item is chosen, WM_COMMAND (mp1 the id, mp2 (CMDSRC_MENU, 0)), or
// WM_SYSCOMMAND for MIS_SYSCOMMAND items, or WM_HELP for MIS_HELP items.
//
// Menu mode: a click on a bar item, Alt (pressed and released alone) or F10 in a frame with a
// menu bar, or PopupMenu. The menu then holds the pointer capture and takes the keys: Left and
// Right move along a bar and between submenus, Up and Down in a pull-down, Enter chooses, Escape
// closes one level, a letter chooses the item whose "~" mnemonic it is. A click outside the menus
// ends menu mode.
#pragma once

#include <cstdint>

#include "platform/gpi/gpi.h"
#include "platform/sys/sys.h"
#include "platform/types.h"
#include "platform/win/messages.h"

namespace platform {

constexpr const char* kMenuClass = "menu";

// Menu window styles.
constexpr uint32_t MS_ACTIONBAR = 0x0001;           // a horizontal bar
constexpr uint32_t MS_CONDITIONALCASCADE = 0x0040;  // the item holding this submenu runs its default

// Item styles.
constexpr uint16_t MIS_TEXT = 0x0001;
constexpr uint16_t MIS_BITMAP = 0x0002;  // hItem is a bitmap (HBITMAP)
constexpr uint16_t MIS_SEPARATOR = 0x0004;
constexpr uint16_t MIS_OWNERDRAW = 0x0008;
constexpr uint16_t MIS_SUBMENU = 0x0010;
constexpr uint16_t MIS_SYSCOMMAND = 0x0040;
constexpr uint16_t MIS_HELP = 0x0080;
constexpr uint16_t MIS_BREAK = 0x0400;  // starts a new column

// Item attributes.
constexpr uint16_t MIA_FRAMED = 0x1000;
constexpr uint16_t MIA_CHECKED = 0x2000;
constexpr uint16_t MIA_DISABLED = 0x4000;
constexpr uint16_t MIA_HILITED = 0x8000;

constexpr int16_t MIT_END = -1;    // insert position: at the end
constexpr int16_t MIT_ERROR = -1;  // failure answers
constexpr int16_t MIT_NONE = -1;

// Command sources in the low word of a menu's or accelerator's WM_COMMAND mp2.
constexpr uint16_t CMDSRC_MENU = 2;
constexpr uint16_t CMDSRC_ACCELERATOR = 3;
constexpr uint16_t CMDSRC_OTHER = 4;  // the window list or the screen

struct MENUITEM {
    int16_t iPosition;
    uint16_t afStyle;
    uint16_t afAttribute;
    uint16_t id;
    HWND hwndSubMenu;
    uintptr_t hItem;  // MIS_BITMAP: the bitmap
};

// The record of WM_MEASUREITEM and WM_DRAWITEM for an owner-drawn menu item (mp2; mp1 the menu's
// id). WM_MEASUREITEM: rclItem comes with the item's default size; the owner sets rclItem.xRight
// (the width; the item is never narrower than its menu) and rclItem.yTop (the height) and answers
// the height, which counts when yTop is left at 0. WM_DRAWITEM: hps draws in the menu window
// (its attributes at their defaults), rclItem is where; fsAttribute and fsAttributeOld are the
// new and old attributes. Answer 1 when drawn; the attributes the owner clears in fsAttribute
// (MIA_HILITED, MIA_FRAMED) the menu does not draw itself.
struct OWNERITEM {
    HWND hwnd;
    HPS hps;
    uint32_t fsState;
    uint32_t fsAttribute;
    uint32_t fsStateOld;
    uint32_t fsAttributeOld;
    RECTL rclItem;
    int32_t idItem;
    uintptr_t hItem;
};

// ---- Messages to the owner -----------------------------------------------------------------------

constexpr uint32_t WM_INITMENU = 0x0060;    // mp1 the id of the menu about to open, mp2 that menu
constexpr uint32_t WM_MENUSELECT = 0x0061;  // mp1 the id of the item now selected, mp2 its menu
constexpr uint32_t WM_MENUEND = 0x0062;     // mp1 the id of the menu that closed, mp2 that menu

// ---- Menu messages ---------------------------------------------------------------------------------

// mp1 a MENUITEM (iPosition: the place, or MIT_END), mp2 the text (MIS_TEXT). Answers the
// position, or MIT_ERROR. A MIS_SUBMENU item's hwndSubMenu becomes owned by this menu.
constexpr uint32_t MM_INSERTITEM = 0x0180;
// mp1 (id, search). Deletes the item (and destroys its submenu). Answers the items left.
constexpr uint32_t MM_DELETEITEM = 0x0181;
// mp1 (id, search), mp2 a MENUITEM to fill. Answers true when found.
constexpr uint32_t MM_QUERYITEM = 0x0182;
constexpr uint32_t MM_QUERYITEMCOUNT = 0x0184;
// mp1 the position. Answers the id, or MIT_ERROR.
constexpr uint32_t MM_ITEMIDFROMPOSITION = 0x0185;
// mp1 (id, search). Answers the position in the menu that holds it, or MIT_ERROR.
constexpr uint32_t MM_ITEMPOSITIONFROMID = 0x0186;
// mp1 (id, search), mp2 (attribute mask, attribute values). Answers true when found.
constexpr uint32_t MM_SETITEMATTR = 0x0187;
// mp1 (id, search), mp2 the attribute mask. Answers the item's attributes within the mask.
constexpr uint32_t MM_QUERYITEMATTR = 0x0188;
// mp1 the id (searched into submenus), mp2 the text. Answers true when found.
constexpr uint32_t MM_SETITEMTEXT = 0x0189;
// mp1 (id, buffer size), mp2 the buffer. Copies at most size - 1 characters and a 0; answers the
// characters copied.
constexpr uint32_t MM_QUERYITEMTEXT = 0x018A;
constexpr uint32_t MM_QUERYITEMTEXTLENGTH = 0x018B;  // mp1 the id
// mp1 the id (searched), mp2 the handle (a bitmap for MIS_BITMAP items). Answers true when found.
constexpr uint32_t MM_SETITEMHANDLE = 0x018C;
constexpr uint32_t MM_QUERYITEMHANDLE = 0x018D;  // mp1 the id (searched)
// mp1 the id of the item a conditional-cascade submenu runs when its parent item is clicked.
constexpr uint32_t MM_SETDEFAULTITEMID = 0x018E;
constexpr uint32_t MM_QUERYDEFAULTITEMID = 0x018F;
// Menu mode on a menu bar: mp1 1 also opens the first item's submenu.
constexpr uint32_t MM_STARTMENUMODE = 0x0190;
// Ends menu mode of the menu tree this menu belongs to (any menu of it, from any thread).
constexpr uint32_t MM_ENDMENUMODE = 0x0191;
// mp1 (id, search), mp2 a RECTL: the item's rectangle in the coordinates of the menu holding it.
// Answers the menu window holding the item (0 when not found).
constexpr uint32_t MM_QUERYITEMRECT = 0x0194;

// ---- Calls -----------------------------------------------------------------------------------------

// Builds menu resource id of module (0: the program) as a menu window owned by owner, a child of
// parent (HWND_OBJECT for a menu not yet placed), with the window id given. Each load gives a
// menu of its own. Returns 0 when the resource is missing.
HWND LoadMenu(HWND parent, HWND owner, HMODULE module, uint32_t resourceId, uint16_t id, uint32_t style);
// A menu (with the MS_ACTIONBAR style or not) of no items.
HWND CreateEmptyMenu(HWND parent, HWND owner, uint16_t id, uint32_t style);

// Shows menu as a pop-up with its top-left corner at (x, y) of parent's coordinates (moved to
// stay on the screen) and starts menu mode on it; commands go to owner. Any thread may call; the
// menu works on its own thread. False when the menu is gone.
bool PopupMenu(HWND parent, HWND owner, HWND menu, int32_t x, int32_t y);
// Whether a menu is in menu mode.
bool IsMenuInMenuMode(HWND menu);

// ---- Accelerators ------------------------------------------------------------------------------------

using HACCEL = uint32_t;
// Loads accelerator table id of module; 0 when missing.
HACCEL LoadAccelerators(HMODULE module, uint32_t id);
bool DestroyAccelTable(HACCEL table);
// Attaches a table to a frame (0 takes it away). Keys taken from any queue while the focus is
// inside the frame (the nearest frame with a table, up the parent chain) become its commands,
// posted to the frame, which passes them to its client. A key whose command is a disabled item
// of the frame's menu bar is taken and gives nothing.
bool SetAccelTable(HWND frame, HACCEL table);
HACCEL QueryAccelTable(HWND frame);

}  // namespace platform
