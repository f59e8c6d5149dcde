// String tables, menus, accelerator tables, help tables and help subtables.
#include <algorithm>

#include "platform/res/tnrc/rc_compiler.h"

namespace tnrc {

using platform::ResourceType;

namespace {

// Reads the first token unchecked, so the line must not be empty. A quoted "END" does not count.
bool IsEnd(const std::vector<Token>& t) {
    return t[0].kind == Token::Kind::Word && t[0].value == "END";
}

// The comparison is exact, so the case of the letters matters.
bool IsVirtualKeyName(const std::string& word) {
    return std::any_of(std::begin(platform::kVirtualKeyNames), std::end(platform::kVirtualKeyNames),
                       [&](const char* name) { return word == name; });
}

}  // namespace

void ResourceCompiler::StringLine(const Tokens& t) {
    if (IsEnd(t)) {
        if (Arity(t, 1)) EndBlock();
        return;
    }
    uint32_t id = 0;
    std::string text;
    // The whole line is checked before Define sees the id, and the entry is stored only when
    // Define accepts it.
    if (!ResourceId(t, 0, &id) || !TextAt(t, 1, "the string's text", &text) || !Arity(t, 2)) return;
    if (!Define(ResourceType::String, id)) return;
    // Each string becomes an entry of its own at once, while menu, accelerator and help lines
    // gather in a member first. The bytes are the text alone, without a closing zero.
    entries_.push_back(platform::res::BundleEntry{ResourceType::String, id, {text.begin(), text.end()}});
}

// Nested submenus are kept on the stack openSubmenus_. A SUBMENU line pushes one, items go to the
// innermost, and END closes the innermost or, with the stack empty, the menu itself. A submenu
// joins its parent only at its END, when its items are complete.
void ResourceCompiler::MenuLine(const Tokens& t) {
    if (IsEnd(t)) {
        if (!Arity(t, 1)) return;
        if (openSubmenus_.empty()) return EndBlock();
        // Must be off the stack before AddMenuItem runs, since that picks the parent from the top.
        // With A and then B open, END removes B and adds it to A; left in place, B would be added
        // to itself.
        platform::MenuItemTemplate submenu = std::move(openSubmenus_.back());
        openSubmenus_.pop_back();
        return AddMenuItem(std::move(submenu));
    }
    const std::string& keyword = t[0].value;
    platform::MenuItemTemplate item;
    int64_t id = 0;
    if (t[0].kind == Token::Kind::Word && keyword == "SEPARATOR") {
        item.separator = true;
        // The id is optional and stays 0 when left out. Separators return before the duplicate
        // check below, so their ids may repeat.
        if (t.size() > 1 && !Number(t, 1, 0, 65535, "the separator's id", &id)) return;
        item.id = static_cast<uint32_t>(id);
        if (Arity(t, 2)) AddMenuItem(std::move(item));
        return;
    }
    if (t[0].kind != Token::Kind::Word || (keyword != "ITEM" && keyword != "SUBMENU")) {
        return Error("unknown menu keyword '" + keyword + "' (ITEM, SUBMENU, SEPARATOR or END)");
    }
    const bool submenu = keyword == "SUBMENU";
    if (!Number(t, 1, 0, 65535, "the item id", &id) || !TextAt(t, 2, "the item's text", &item.text)) return;
    item.id = static_cast<uint32_t>(id);
    item.isSubmenu = submenu;
    if (item.id != 0) {
        const auto [first, added] = menuItemLines_.emplace(item.id, at_.line);
        if (!added) {
            return Error("duplicate item id " + std::to_string(item.id) + " in " + blockName_ +
                         " (first at line " + std::to_string(first->second) + ")");
        }
    }
    // The styles are read into the item before it is moved to the stack or the menu; after a bad
    // style the item is dropped.
    if (!MenuItemStyles(t, 3, submenu, &item)) return;
    if (submenu) {
        openSubmenus_.push_back(std::move(item));
    } else {
        AddMenuItem(std::move(item));
    }
}

// Reads the words from index from onwards into the item's flags. It reports its own errors, so a
// caller only has to stop on false.
bool ResourceCompiler::MenuItemStyles(const Tokens& t, size_t from, bool submenu,
                                      platform::MenuItemTemplate* item) {
    for (size_t i = from; i < t.size(); ++i) {
        const std::string& word = t[i].value;
        if (t[i].kind == Token::Kind::Word && word == "BITMAP") {
            int64_t bitmapId = 0;
            // The increment takes the bitmap id along, so the loop goes on with the word after it.
            if (!Number(t, ++i, 1, 65535, "the item's bitmap id", &bitmapId)) return false;
            item->bitmap = true;
            item->bitmapId = static_cast<uint32_t>(bitmapId);
            // Only noted here, with the item named for a message. main calls CheckReferences after
            // all scripts are compiled, so the bitmap may be defined later than the menu.
            Refer(ResourceType::Bitmap, item->bitmapId, "menu item " + std::to_string(item->id));
        } else if (word == "OWNERDRAW") {
            item->ownerDrawn = true;
        } else if (word == "BREAK") {
            item->columnBreak = true;
        } else if (word == "DISABLED") {
            item->disabled = true;
        } else if (word == "CHECKED") {
            item->checked = true;
        } else if (word == "CONDCASCADE" && submenu) {
            // Reached only for a SUBMENU; the next branch catches the same word on an ITEM to give
            // a clearer message than "unknown style".
            item->conditionalCascade = true;
        } else if (word == "CONDCASCADE") {
            Error("CONDCASCADE is for SUBMENU items only");
            return false;
        } else {
            Error("unknown menu item style '" + word + "'");
            return false;
        }
    }
    return true;
}

// Adds to the innermost open submenu, or to the top level of the menu when none is open.
void ResourceCompiler::AddMenuItem(platform::MenuItemTemplate item) {
    auto& items = openSubmenus_.empty() ? menu_.items : openSubmenus_.back().items;
    items.push_back(std::move(item));
}

void ResourceCompiler::AccelLine(const Tokens& t) {
    if (IsEnd(t)) {
        if (Arity(t, 1)) EndBlock();
        return;
    }
    platform::AccelEntry entry;
    const Token& key = t[0];
    if (key.kind == Token::Kind::Text) {
        // Accepts the range from space to "~". A byte above 0x7F fails either way: as a signed
        // char it is negative and below 0x20, as an unsigned one it is above 0x7E.
        if (key.value.size() != 1 || key.value[0] < 0x20 || key.value[0] > 0x7E) {
            return Error("a key character must be one printable character, not \"" + key.value + "\"");
        }
        entry.character = static_cast<uint32_t>(key.value[0]);
    } else if (IsVirtualKeyName(key.value)) {
        entry.virtualKey = key.value;
    } else {
        return Error("unknown virtual key '" + key.value + "'");
    }
    int64_t command = 0;
    if (!Number(t, 1, 0, 65535, "the command", &command)) return;
    entry.command = static_cast<uint32_t>(command);
    for (size_t i = 2; i < t.size(); ++i) {
        const std::string& word = t[i].value;
        // Maps the option word to the flag it sets, so all options share the one error below.
        // Giving an option twice is harmless, as the flag is just set again.
        bool* flag = word == "SHIFT"        ? &entry.shift
                     : word == "CTRL"       ? &entry.ctrl
                     : word == "ALT"        ? &entry.alt
                     : word == "SYSCOMMAND" ? &entry.sysCommand
                     : word == "HELP"       ? &entry.help
                                            : nullptr;
        if (flag == nullptr) return Error("unknown accelerator option '" + word + "'");
        *flag = true;
    }
    // Two entries clash when the key and SHIFT, CTRL and ALT agree. The command, SYSCOMMAND and
    // HELP are not compared: "a" 100 CTRL followed by "a" 200 CTRL HELP is a duplicate. Characters
    // are compared as written, so "a" and "A" are different keys.
    const bool duplicate =
        std::any_of(accel_.entries.begin(), accel_.entries.end(), [&](const platform::AccelEntry& e) {
            return e.character == entry.character && e.virtualKey == entry.virtualKey &&
                   e.shift == entry.shift && e.ctrl == entry.ctrl && e.alt == entry.alt;
        });
    if (duplicate) return Error("duplicate accelerator '" + key.value + "' in " + blockName_);
    accel_.entries.push_back(std::move(entry));
}

void ResourceCompiler::HelpTableLine(const Tokens& t) {
    if (IsEnd(t)) {
        if (Arity(t, 1)) EndBlock();
        return;
    }
    int64_t window = 0, subtable = 0, panel = 0;
    // Window id and panel may be 0, but the subtable id starts at 1. The checks run from left to
    // right and stop at the first that fails.
    if (!Number(t, 0, 0, 65535, "the window id", &window) ||
        !Number(t, 1, 1, 65535, "the help subtable id", &subtable) ||
        !Number(t, 2, 0, 65535, "the extended help panel", &panel) || !Arity(t, 3)) {
        return;
    }
    // Only the window id has to be unique in a table; several windows may share one subtable.
    const auto same = [&](const platform::HelpTableEntry& e) { return e.window == window; };
    if (std::any_of(helpTable_.entries.begin(), helpTable_.entries.end(), same)) {
        return Error("duplicate window id " + std::to_string(window) + " in " + blockName_);
    }
    helpTable_.entries.push_back(
        {static_cast<uint32_t>(window), static_cast<uint32_t>(subtable), static_cast<uint32_t>(panel)});
    // The subtable may be defined further on. The text passed along names the table and window
    // that asked for it.
    Refer(ResourceType::HelpSubtable, static_cast<uint32_t>(subtable),
          blockName_ + " (window " + std::to_string(window) + ")");
}

void ResourceCompiler::HelpSubtableLine(const Tokens& t) {
    if (IsEnd(t)) {
        if (Arity(t, 1)) EndBlock();
        return;
    }
    int64_t item = 0, panel = 0;
    if (!Number(t, 0, 0, 65535, "the item id", &item) || !Number(t, 1, 0, 65535, "the help panel", &panel) ||
        !Arity(t, 2)) {
        return;
    }
    // An item may appear once in a subtable, while several items may lead to the same panel.
    const auto same = [&](const platform::HelpSubtableEntry& e) { return e.item == item; };
    if (std::any_of(helpSubtable_.entries.begin(), helpSubtable_.entries.end(), same)) {
        return Error("duplicate item id " + std::to_string(item) + " in " + blockName_);
    }
    helpSubtable_.entries.push_back({static_cast<uint32_t>(item), static_cast<uint32_t>(panel)});
}

}  // namespace tnrc
