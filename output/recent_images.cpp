// The four most recently opened images as File-menu items (commands 833 to 836) of the menu bar
// and of the pop-up menu, the oldest first.
#include <cstdio>
#include <cstring>

#include "canvas/popup_menu.h"
#include "output/file_dialogs.h"
#include "output/image_files.h"
#include "platform/win/win.h"
#include "shell/error_reporter.h"
#include "shell/shell_state.h"

namespace output {
namespace {

using platform::MPARAM;

// Keeps the list of recent images and its items in two File menus, that of the main frame and that
// of the pop-up menu. BuildRecentImagesMenu inserts items for a list already filled,
// AddRecentImage extends or shifts the list and brings the menus into line, and OpenRecentImage
// turns a command back into a path. The paths and their count live in the shell's global list;
// item n shows path n - 1 and has the first command plus n - 1.
constexpr uint16_t kFileMenu = 1010;
constexpr size_t kLongestShownPath = 35;

// The 1 in the parameter makes the menu search its submenus as well. A missing menu or item gives
// 0, which the callers skip.
platform::HWND FileSubmenu(platform::HWND menu) {
    platform::MENUITEM item{};
    if (menu == 0 || platform::SendMessage(menu, platform::MM_QUERYITEM, platform::MakeParam(kFileMenu, 1),
                                           reinterpret_cast<MPARAM>(&item)) == 0)
        return 0;
    return item.hwndSubMenu;
}

// The File menus of the menu bar and of the pop-up menu (loaded for this when it is not yet).
platform::HWND FileMenus(int which) {
    return FileSubmenu(which == 0 ? platform::WindowFromID(shell::gShell.mainFrame, platform::FID_MENU)
                                  : canvas::LoadPopupMenu());
}

// Inserts a text item (id, text) or a separator (id 0) before the File menu's last two items.
void InsertRecallMenuItem(uint16_t id, const char* text, uint16_t style) {
    for (int which = 0; which < 2; ++which) {
        const platform::HWND menu = FileMenus(which);
        if (menu == 0) continue;
        const auto count =
            static_cast<int16_t>(platform::SendMessage(menu, platform::MM_QUERYITEMCOUNT, 0, 0));
        platform::MENUITEM item{};
        // With 10 items the position is 8, ahead of the last two. As those two stay last,
        // successive inserts line up in the order they are made; a menu with fewer than two items
        // takes the new one at the front.
        item.iPosition = static_cast<int16_t>(count >= 2 ? count - 2 : 0);
        item.afStyle = style;
        item.id = id;
        platform::SendMessage(menu, platform::MM_INSERTITEM, reinterpret_cast<MPARAM>(&item),
                              reinterpret_cast<MPARAM>(text));
    }
}

// Counts n from 1 and reads the path from the list, so the path must be stored before the call.
void InsertRecentItem(int n) {
    char text[kRecentImageTextBytes] = {};
    RecentImageMenuText(n, shell::gRecentImageList.paths[n - 1], text);
    InsertRecallMenuItem(static_cast<uint16_t>(kFirstRecentImageCommand + n - 1), text, platform::MIS_TEXT);
}

void InsertSeparator() {
    InsertRecallMenuItem(0, nullptr, platform::MIS_SEPARATOR);
}

// Writes all four texts, and so needs a full list whose items are already in the menus.
void SetRecentItemTexts() {
    for (int n = 1; n <= shell::kRecentImages; ++n) {
        char text[kRecentImageTextBytes] = {};
        RecentImageMenuText(n, shell::gRecentImageList.paths[n - 1], text);
        for (int which = 0; which < 2; ++which) {
            const platform::HWND menu = FileMenus(which);
            if (menu != 0)
                platform::SendMessage(menu, platform::MM_SETITEMTEXT, kFirstRecentImageCommand + n - 1,
                                      reinterpret_cast<MPARAM>(text));
        }
    }
}

}  // namespace

void RecentImageMenuText(int n, const char* path, char* text) {
    const size_t length = strnlen(path, shell::kPathBufferBytes - 1);
    // A path that is too long shows its end, where the file name is: with 50 characters the text
    // starts at character 15 and shows the last 35. The tilde below makes the digit the item's
    // mnemonic.
    const char* shown = length > kLongestShownPath ? path + length - kLongestShownPath : path;
    std::snprintf(text, kRecentImageTextBytes, "~%d. %s", n, shown);
}

// Meant to run once for a filled list, since a second run would insert the separator and items
// again. The loop's second bound holds even if the stored count exceeds the four places.
void BuildRecentImagesMenu() {
    const int count = shell::gRecentImageList.count;
    if (count == 0) return;
    InsertSeparator();
    for (int n = 1; n <= count && n <= shell::kRecentImages; ++n) InsertRecentItem(n);
}

void AddRecentImage(const char* path) {
    shell::RecentImageList& list = shell::gRecentImageList;
    const size_t length = std::strlen(path);
    // The unbounded copies below rely on this length test, which leaves room for the terminator.
    if (length == 0 || length >= shell::kPathBufferBytes) return;
    for (int i = 0; i < list.count && i < shell::kRecentImages; ++i) {
        // A path already listed keeps its place; opening it again does not make it the newest.
        if (std::strcmp(list.paths[i], path) == 0) return;
    }
    if (list.count < shell::kRecentImages) {
        // The first image brings the separator with it, before its own item.
        if (list.count == 0) InsertSeparator();
        std::strcpy(list.paths[list.count], path);
        ++list.count;
        InsertRecentItem(list.count);
        return;
    }
    // The oldest path falls out at the front, the other three move down one and the new one takes
    // the last place. The ranges overlap, hence memmove.
    std::memmove(list.paths[0], list.paths[1], sizeof list.paths[0] * (shell::kRecentImages - 1));
    std::strcpy(list.paths[shell::kRecentImages - 1], path);
    // The number of items is unchanged here, so new texts suffice and the commands stay as they
    // are.
    SetRecentItemTexts();
}

void OpenRecentImage(uint16_t commandId) {
    const int n = commandId - kFirstRecentImageCommand + 1;
    // Turns away a command whose place in the list is not filled.
    if (n < 1 || n > shell::gRecentImageList.count || n > shell::kRecentImages) return;
    shell::ImageFileRecord record{};
    record.stopFlag = kReadHeaderOnly;
    record.operationBlock = &shell::gOperationParameterBlock;
    int fileHandle = -1;
    // Reading the header first means that an unreadable file ends in a message before a canvas is
    // made for it.
    const int32_t result = ReadImageFile(shell::gRecentImageList.paths[n - 1], &record, &fileHandle);
    if (result != kImageFileOk) {
        shell::ShowErrorMessage(result);
        return;
    }
    OpenImageIntoNewCanvas(&record, kOpenedImageResolution, kOpenedImageResolution, 0, 0, 0);
}

}  // namespace output
