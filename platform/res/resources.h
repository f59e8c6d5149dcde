// Resources of the program and of its plug-ins: string tables, menus, accelerator tables, dialog
// templates, help tables and subtables, pointers, icons and bitmaps.
//
// They are written as text (*.rc, the format is described in platform/res/FORMAT.md), compiled at
// build time by `tnrc` into the binary they belong to (tn_add_resources in CMake), and loaded here
// by id from a module: 0 is the program itself, any other handle a plug-in loaded by LoadModule,
// whose compiled table is found under the exported symbol kResourceSymbol.
//
// Every loader returns a copy that the caller owns, so nothing refers into a module after it is
// freed. A missing resource, an unknown module or a damaged table gives false (or 0, or an empty
// list). Every call is safe from any thread.
//
// Style words of dialogs and controls are kept as the words written (for example "FS_DLGBORDER",
// "BS_PUSHBUTTON", "WS_TABSTOP"): the dialog manager gives them their meaning. Menu item styles and
// accelerator modifiers are a fixed set and are given as flags.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sys/sys.h"
#include "platform/types.h"

namespace platform {

enum class ResourceType : uint32_t {
    String = 1,
    Menu = 2,
    AccelTable = 3,
    Dialog = 4,
    HelpTable = 5,
    HelpSubtable = 6,
    Pointer = 7,
    Icon = 8,
    Bitmap = 9,
};

struct ResourceKey {
    ResourceType type;
    uint32_t id;
    bool operator==(const ResourceKey&) const = default;
};

// ---- Menus --------------------------------------------------------------------------------------

struct MenuItemTemplate {
    uint32_t id = 0;
    std::string text;  // "~" marks the mnemonic, "\t" starts the accelerator text
    bool separator = false;
    bool ownerDrawn = false;
    bool bitmap = false;  // the item shows bitmap resource bitmapId instead of its text
    uint32_t bitmapId = 0;
    bool conditionalCascade = false;
    bool columnBreak = false;  // the item starts a new column
    bool disabled = false;
    bool checked = false;
    bool isSubmenu = false;  // items holds the submenu (which may be empty)
    std::vector<MenuItemTemplate> items;
};

struct MenuTemplate {
    uint32_t id = 0;
    std::vector<MenuItemTemplate> items;
};

// ---- Accelerators -------------------------------------------------------------------------------

// The virtual key names an accelerator may use; the window layer maps them to its key codes.
inline constexpr const char* kVirtualKeyNames[] = {
    "VK_BACKSPACE", "VK_TAB",      "VK_NEWLINE", "VK_SHIFT", "VK_CTRL", "VK_ALT", "VK_ESC",   "VK_SPACE",
    "VK_PAGEUP",    "VK_PAGEDOWN", "VK_END",     "VK_HOME",  "VK_LEFT", "VK_UP",  "VK_RIGHT", "VK_DOWN",
    "VK_INSERT",    "VK_DELETE",   "VK_ENTER",   "VK_F1",    "VK_F2",   "VK_F3",  "VK_F4",    "VK_F5",
    "VK_F6",        "VK_F7",       "VK_F8",      "VK_F9",    "VK_F10",  "VK_F11", "VK_F12",
};

struct AccelEntry {
    uint32_t character = 0;  // the key's character (Unicode) when virtualKey is empty
    std::string virtualKey;  // one of kVirtualKeyNames, or empty for a character key
    uint32_t command = 0;    // the WM_COMMAND (or WM_SYSCOMMAND, WM_HELP) value
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool sysCommand = false;  // sends WM_SYSCOMMAND instead of WM_COMMAND
    bool help = false;        // sends WM_HELP instead of WM_COMMAND
};

struct AccelTable {
    uint32_t id = 0;
    std::vector<AccelEntry> entries;
};

// ---- Dialogs ------------------------------------------------------------------------------------

// Standard control classes; any other class name is a class the program registers.
inline constexpr const char* kStandardControlClasses[] = {
    "button", "static", "entryfield", "listbox", "combobox", "spinbutton", "slider", "notebook", "scrollbar",
};

struct ControlDataItem {
    std::string key;  // e.g. "min", "max", "positions"
    int32_t value = 0;
};

struct ControlTemplate {
    std::string className;
    int32_t id = -1;  // -1 for a control without an id
    std::string text;
    int32_t x = 0, y = 0, cx = 0, cy = 0;  // dialog units, from the dialog's lower left
    std::vector<std::string> styles;
    std::vector<ControlDataItem> data;
};

struct DialogTemplate {
    uint32_t id = 0;
    std::string title;
    int32_t x = 0, y = 0, cx = 0, cy = 0;  // dialog units
    std::vector<std::string> styles;
    std::vector<ControlTemplate> controls;  // in template order, which is the tab order
};

inline bool HasStyle(const std::vector<std::string>& styles, std::string_view word) {
    for (const std::string& s : styles) {
        if (s == word) return true;
    }
    return false;
}

// The value of a control-data key; false (value untouched) when the control has none.
inline bool FindControlData(const ControlTemplate& control, std::string_view key, int32_t* value) {
    for (const ControlDataItem& item : control.data) {
        if (item.key == key) {
            *value = item.value;
            return true;
        }
    }
    return false;
}

// ---- Help ---------------------------------------------------------------------------------------

struct HelpTableEntry {
    uint32_t window = 0;  // window or dialog id
    uint32_t subtable = 0;
    uint32_t extendedPanel = 0;
};
struct HelpTable {
    uint32_t id = 0;
    std::vector<HelpTableEntry> entries;
};

struct HelpSubtableEntry {
    uint32_t item = 0;  // control or menu item id
    uint32_t panel = 0;
};
struct HelpSubtable {
    uint32_t id = 0;
    std::vector<HelpSubtableEntry> entries;
};

// ---- Images -------------------------------------------------------------------------------------

// A pointer or an icon: pixels 0xAARRGGBB, top row first (as the display takes pointer shapes),
// alpha 0 where it is transparent. The hot spot counts from the lower-left pixel (icons have it
// at 0, 0).
struct PointerResource {
    uint32_t id = 0;
    int32_t width = 0, height = 0;
    int32_t xHotspot = 0, yHotspot = 0;
    std::vector<uint32_t> pixels;
};

// A bitmap with 1, 4, 8 or 24 bits a pixel. Rows are bottom row first, each padded to a multiple
// of 4 bytes (rowBytes). Indexed rows put the leftmost pixel in the highest bits of a byte;
// 24-bit rows hold blue, green, red. The palette (0x00RRGGBB) is empty for 24 bits.
struct BitmapResource {
    uint32_t id = 0;
    int32_t width = 0, height = 0;
    uint16_t bitCount = 24;
    uint32_t rowBytes = 0;
    std::vector<RGBColor> palette;
    std::vector<uint8_t> bits;
};

// ---- Loading ------------------------------------------------------------------------------------

// Copies string id into buffer, cut to size - 1 bytes and always terminated; returns the length
// copied. 0 (with an empty buffer when size > 0) when the string is missing.
int LoadStringResource(HMODULE module, uint32_t id, char* buffer, size_t size);

bool LoadMenuTemplate(HMODULE module, uint32_t id, MenuTemplate* menu);
bool LoadAccelTable(HMODULE module, uint32_t id, AccelTable* table);
bool LoadDialogTemplate(HMODULE module, uint32_t id, DialogTemplate* dialog);
bool LoadHelpTable(HMODULE module, uint32_t id, HelpTable* table);
bool LoadHelpSubtable(HMODULE module, uint32_t id, HelpSubtable* table);
bool LoadPointerResource(HMODULE module, uint32_t id, PointerResource* pointer);
bool LoadIconResource(HMODULE module, uint32_t id, PointerResource* icon);
bool LoadBitmapResource(HMODULE module, uint32_t id, BitmapResource* bitmap);

// Every resource of a module, ordered by type and then id.
std::vector<ResourceKey> QueryResourceIds(HMODULE module);

// ---- The compiled table -------------------------------------------------------------------------

// What tnrc generates: one bundle per binary, exported under kResourceSymbol.
struct ResourceBundle {
    uint32_t magic;  // kResourceBundleMagic
    uint32_t size;
    const char* bytes;
};
constexpr uint32_t kResourceBundleMagic = 0x53524E54;  // "TNRS"
constexpr const char* kResourceSymbol = "TintoraResources";

}  // namespace platform
