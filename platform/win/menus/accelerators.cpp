// Accelerator tables: loaded from resources, attached to frames, and keys turned into commands
// as they are taken from a queue.
#include <cctype>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "platform/win/menus/accelerators_internal.h"
#include "platform/win/menus/menu_internal.h"

namespace platform::menus {
namespace {

// One entry of a loaded table, in the form Matches compares with a keystroke. A nonzero virtualKey
// decides the match and character is then ignored. msg is the message the command travels in,
// settled at load time so that translation only has to post it.
struct Key {
    uint32_t character;
    uint32_t virtualKey;
    bool shift, ctrl, alt;
    uint32_t msg;
    uint16_t command;
};

// The lock guards both maps and the counter. Frames refer to a table by handle, not by pointer, so
// destroying a table leaves attachments behind that no longer resolve; FindCommand passes over
// such a frame. Handles start at 1 because 0 means no table.
struct Tables {
    std::mutex lock;
    std::unordered_map<HACCEL, std::vector<Key>> tables;
    std::unordered_map<HWND, HACCEL> attached;
    HACCEL next = 1;
};

// Allocated once and never freed, so the tables stay usable while other static objects are
// destroyed at exit.
Tables& All() {
    static auto* tables = new Tables;
    return *tables;
}

constexpr std::pair<const char*, uint32_t> kVirtualKeys[] = {
    {"VK_BACKSPACE", VK_BACKSPACE},
    {"VK_TAB", VK_TAB},
    {"VK_NEWLINE", VK_NEWLINE},
    {"VK_SHIFT", VK_SHIFT},
    {"VK_CTRL", VK_CTRL},
    {"VK_ALT", VK_ALT},
    {"VK_ESC", VK_ESC},
    {"VK_SPACE", VK_SPACE},
    {"VK_PAGEUP", VK_PAGEUP},
    {"VK_PAGEDOWN", VK_PAGEDOWN},
    {"VK_END", VK_END},
    {"VK_HOME", VK_HOME},
    {"VK_LEFT", VK_LEFT},
    {"VK_UP", VK_UP},
    {"VK_RIGHT", VK_RIGHT},
    {"VK_DOWN", VK_DOWN},
    {"VK_INSERT", VK_INSERT},
    {"VK_DELETE", VK_DELETE},
    {"VK_ENTER", VK_ENTER},
    {"VK_F1", VK_F1},
    {"VK_F2", VK_F2},
    {"VK_F3", VK_F3},
    {"VK_F4", VK_F4},
    {"VK_F5", VK_F5},
    {"VK_F6", VK_F6},
    {"VK_F7", VK_F7},
    {"VK_F8", VK_F8},
    {"VK_F9", VK_F9},
    {"VK_F10", VK_F10},
    {"VK_F11", VK_F11},
    {"VK_F12", VK_F12},
};

// An exact, case-sensitive search. The answer 0 for an unlisted name makes Matches fall back to
// the entry's character.
uint32_t VirtualKeyCode(const std::string& name) {
    for (const auto& [word, code] : kVirtualKeys) {
        if (name == word) return code;
    }
    return 0;
}

// Folds ASCII only: 'S' (83) becomes 's' (115), while 200 stays 200. The bound also keeps the
// argument within the range tolower is defined for.
uint32_t Fold(uint32_t character) {
    return character < 128 ? static_cast<uint32_t>(std::tolower(static_cast<int>(character))) : character;
}

Key KeyOf(const AccelEntry& e) {
    // sysCommand wins when an entry has both flags set.
    uint32_t msg = e.sysCommand ? WM_SYSCOMMAND : e.help ? WM_HELP : WM_COMMAND;
    return Key{Fold(e.character),
               VirtualKeyCode(e.virtualKey),
               e.shift,
               e.ctrl,
               e.alt,
               msg,
               static_cast<uint16_t>(e.command)};
}

bool Matches(const Key& key, uint16_t flags, uint32_t character, uint32_t vk) {
    // Modifiers must agree exactly, both ways: an entry for Ctrl+S does not answer Ctrl+Shift+S.
    if (key.shift != ((flags & KC_SHIFT) != 0) || key.ctrl != ((flags & KC_CTRL) != 0) ||
        key.alt != ((flags & KC_ALT) != 0)) {
        return false;
    }
    if (key.virtualKey != 0) return key.virtualKey == vk;
    // Without the test for 0, an entry with neither a character nor a known virtual key would
    // match each keystroke that carries no character.
    return character != 0 && key.character == Fold(character);
}

// The nearest frame at or above window that has a table, and the command the key gives there.
bool FindCommand(HWND window, uint16_t flags, uint32_t character, uint32_t vk, HWND* frame, Key* found) {
    // The lock is taken anew for each level and released before QueryWindow climbs to the parent,
    // so no window call runs under it.
    for (HWND at = window; at != NULLHANDLE && at != HWND_DESKTOP; at = QueryWindow(at, QW_PARENT)) {
        std::lock_guard<std::mutex> hold(All().lock);
        auto attached = All().attached.find(at);
        if (attached == All().attached.end()) continue;
        auto table = All().tables.find(attached->second);
        if (table == All().tables.end()) continue;
        for (const Key& key : table->second) {
            if (!Matches(key, flags, character, vk)) continue;
            *frame = at;
            *found = key;
            return true;
        }
        // The nearest frame with a live table decides alone. A key missing there is not looked up
        // in frames further out.
        return false;
    }
    return false;
}

// The top-level window (a child of the desktop) that holds window.
HWND TopLevelWindowOf(HWND window) {
    HWND top = window;
    for (HWND parent = QueryWindow(top, QW_PARENT);
         parent != NULLHANDLE && parent != HWND_DESKTOP && parent != HWND_OBJECT;
         parent = QueryWindow(top, QW_PARENT)) {
        top = parent;
    }
    return top;
}

// The system's own key, after the frames' tables: Alt+F4 closes the top-level window the key was
// typed in, through its system menu's Close.
bool FindSystemCommand(HWND window, uint16_t flags, uint32_t vk, HWND* frame, Key* found) {
    // The three modifiers are masked out and compared together, so Ctrl+Alt+F4 does not count as
    // Alt+F4.
    if ((flags & KC_VIRTUALKEY) == 0 || (flags & (KC_SHIFT | KC_CTRL | KC_ALT)) != KC_ALT || vk != VK_F4)
        return false;
    *frame = TopLevelWindowOf(window);
    *found = Key{0, VK_F4, false, false, true, WM_SYSCOMMAND, SC_CLOSE};
    return *frame != NULLHANDLE;
}

// A command whose item in the frame's menu bar is disabled is not given, as a click on the item
// would not give it.
bool IsDisabledMenuCommand(HWND frame, const Key& key) {
    // System commands and help requests are posted without asking the menu bar.
    if (key.msg != WM_COMMAND) return false;
    const HWND bar = WindowFromID(frame, FID_MENU);
    if (bar == NULLHANDLE) return false;
    // The 1 is the search flag, which lets the bar find items inside its submenus. The send may
    // wait on the menu's thread, so this runs without the table lock.
    return (SendMessage(bar, MM_QUERYITEMATTR, MakeParam(key.command, 1), MIA_DISABLED) & MIA_DISABLED) != 0;
}

}  // namespace

bool TranslateAccelerator(QMSG* message) {
    if (message->msg != WM_CHAR) return false;
    const uint16_t flags = LowWord(message->mp1);
    if (flags & KC_KEYUP) return false;
    HWND frame = NULLHANDLE;
    Key key{};
    const uint16_t character = LowWord(message->mp2), vk = HighWord(message->mp2);
    // Tables come first, so a frame's own entry for Alt+F4 replaces the system's close command.
    if (!FindCommand(message->hwnd, flags, character, vk, &frame, &key) &&
        !FindSystemCommand(message->hwnd, flags, vk, &frame, &key)) {
        return false;
    }
    // With a disabled frame the message is left as it came and goes on as an ordinary key.
    if (!IsWindowEnabled(frame)) return false;
    if (!IsDisabledMenuCommand(frame, key))
        PostMessage(frame, key.msg, key.command, MakeParam(CMDSRC_ACCELERATOR, 0));
    // A WM_NULL to window 0 is how a translator drops a message. This also happens when the
    // command was withheld as disabled, so the key never reaches the focus window as typing.
    message->hwnd = NULLHANDLE;
    message->msg = WM_NULL;
    return true;
}

// Only the attachment goes; the table stays loaded, since other frames may share it.
void ForgetAccelTable(HWND frame) {
    std::lock_guard<std::mutex> hold(All().lock);
    All().attached.erase(frame);
}

}  // namespace platform::menus

namespace platform {

using namespace menus;

// Each load gets a handle and a table of its own, even for the same resource. The entries are
// converted before the lock is taken, which keeps the locked part short.
HACCEL LoadAccelerators(HMODULE module, uint32_t id) {
    AccelTable table;
    if (!LoadAccelTable(module, id, &table)) return 0;
    std::vector<Key> keys;
    for (const AccelEntry& e : table.entries) keys.push_back(KeyOf(e));
    std::lock_guard<std::mutex> hold(All().lock);
    HACCEL handle = All().next++;
    All().tables[handle] = std::move(keys);
    return handle;
}

bool DestroyAccelTable(HACCEL table) {
    std::lock_guard<std::mutex> hold(All().lock);
    return All().tables.erase(table) == 1;
}

bool SetAccelTable(HWND frame, HACCEL table) {
    if (!IsWindow(frame)) return false;
    std::lock_guard<std::mutex> hold(All().lock);
    if (table == 0) {
        All().attached.erase(frame);
        return true;
    }
    // An unknown handle is refused and leaves the frame's earlier table attached.
    if (All().tables.count(table) == 0) return false;
    All().attached[frame] = table;
    return true;
}

HACCEL QueryAccelTable(HWND frame) {
    std::lock_guard<std::mutex> hold(All().lock);
    auto it = All().attached.find(frame);
    return it == All().attached.end() ? 0 : it->second;
}

}  // namespace platform
