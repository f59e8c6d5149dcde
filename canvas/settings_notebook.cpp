/*
 * Runs a modal dialog whose notebook pages are dialogs of their own, each loaded when it is first
 * selected. The caller's SettingsNotebook travels as the dialog's data: initialization inserts the
 * pages and turns to the first, page selections fill pageWindows, and Apply and Defaults visit
 * only the windows recorded there. Each notebook page carries its table index as page data, which
 * leads from a page id back to its entry. The book and its page table must outlive the dialog,
 * because both are used through pointers.
 */
#include "canvas/settings_notebook.h"

#include <algorithm>

#include "canvas/window_routines.h"
#include "platform/hlp/help.h"
#include "platform/res/resources.h"
#include "platform/win/controls/button.h"
#include "platform/win/controls/notebook.h"
#include "platform/win/dialog_kit.h"
#include "platform/win/input.h"
#include "platform/win/system.h"
#include "platform/win/win.h"
#include "shell/shell_state.h"
#include "shell/window_services.h"

namespace canvas {

namespace {

using platform::HWND;
using platform::MPARAM;
using platform::MRESULT;

constexpr uint16_t kNotebook = 101;
constexpr uint16_t kApply = 102;
constexpr uint16_t kDefaults = 103;
// The major tabs are as wide as the widest tab text and as high as the tallest, plus these.
constexpr int32_t kTabExtraWidth = 12, kTabExtraHeight = 7;

// Usable only after WM_INITDLG has kept the book as the dialog's data, since the pointer is
// dereferenced unchecked.
SettingsNotebook& BookOf(HWND dialog) {
    return *platform::DialogDataOf<SettingsNotebook>(dialog);
}

MPARAM SendToNotebook(const SettingsNotebook& book, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    return platform::SendMessage(book.notebook, msg, mp1, mp2);
}

// The buffer starts zeroed, so a string that loads nothing gives an empty text.
void SetPageText(const SettingsNotebook& book, uint32_t msg, uint32_t pageId, uint32_t stringId) {
    char text[128] = {};
    platform::LoadStringResource(0, stringId, text, sizeof text);
    SendToNotebook(book, msg, pageId, reinterpret_cast<MPARAM>(text));
}

// Appends the pages in table order and measures their tab texts on the way, because the tab size
// is set once for all major tabs.
void InsertPages(SettingsNotebook& book) {
    int32_t tabWidth = 0, tabHeight = 0;
    for (int32_t i = 0; i < book.count; ++i) {
        const NotebookPage& page = book.pages[i];
        const auto id = static_cast<uint32_t>(SendToNotebook(
            book, platform::BKM_INSERTPAGE, 0,
            platform::MakeParam(platform::BKA_MAJOR | platform::BKA_STATUSTEXTON, platform::BKA_LAST)));
        book.pageIds[i] = id;
        // Clears any handle left from an earlier run of the same book; otherwise LoadPage would
        // take the page as loaded.
        book.pageWindows[i] = 0;
        SendToNotebook(book, platform::BKM_SETPAGEDATA, id, static_cast<MPARAM>(i));
        SetPageText(book, platform::BKM_SETTABTEXT, id, page.tabString);
        SetPageText(book, platform::BKM_SETSTATUSLINETEXT, id, page.statusString);
        int32_t height = 0, width = 0;
        MeasureStringResource(book.notebook, page.tabString, &height, &width);
        tabWidth = std::max(tabWidth, width);
        tabHeight = std::max(tabHeight, height);
    }
    // A widest text of 80 and a tallest of 16 give tabs of 92 by 23.
    SendToNotebook(book, platform::BKM_SETDIMENSIONS,
                   platform::MakeParam(static_cast<uint16_t>(tabWidth + kTabExtraWidth),
                                       static_cast<uint16_t>(tabHeight + kTabExtraHeight)),
                   platform::BKA_MAJORTAB);
}

// The index of a page id in the table, or -1.
int32_t IndexOfPage(const SettingsNotebook& book, MPARAM pageId) {
    if (pageId == 0) return -1;
    const auto index = static_cast<int32_t>(SendToNotebook(book, platform::BKM_QUERYPAGEDATA, pageId, 0));
    // The range check also turns a negative error answer into -1, so callers need test only for
    // that.
    return index >= 0 && index < book.count ? index : -1;
}

// Serves every kind of page: the NotebookPage kept at WM_INITDLG supplies the routines to call and
// the data they work on.
MRESULT SettingsPageProcedure(HWND page, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case platform::WM_INITDLG: {
            const auto* entry = platform::KeepDialogData<const NotebookPage>(page, mp2);
            entry->kind->show(page, entry->data);
            if (entry->kind->focusItem == 0) return 0;
            platform::FocusDialogItem(page, entry->kind->focusItem);
            // Answering 1 tells the dialog manager that the focus is already set; 0 would let it
            // choose the control itself.
            return 1;
        }
        case platform::WM_COMMAND:
        case platform::WM_CONTROL: {
            const auto* entry = platform::DialogDataOf<const NotebookPage>(page);
            const uint16_t id = platform::LowWord(mp1);
            // Messages that arrive before the entry has been kept are dropped.
            if (entry == nullptr) return 0;
            // The reset changes the settings themselves, so it takes effect without Apply; show
            // then brings the controls into line.
            if (msg == platform::WM_COMMAND && id == entry->kind->defaultButton) {
                entry->kind->reset(entry->data);
                entry->kind->show(page, entry->data);
            } else if (entry->kind->clicked != nullptr &&
                       (msg == platform::WM_COMMAND || platform::HighWord(mp1) == platform::BN_CLICKED)) {
                entry->kind->clicked(page, id);
            }
            // A page is never dismissed by its buttons.
            return 0;
        }
        default:
            return platform::DefaultDialogProc(page, msg, mp1, mp2);
    }
}

// Does nothing for an unknown page or one already loaded, so a page keeps its edited controls when
// the user returns to it. A failed load leaves the handle 0, and the next selection tries again.
void LoadPage(SettingsNotebook& book, int32_t index) {
    if (index < 0 || book.pageWindows[index] != 0) return;
    const NotebookPage& entry = book.pages[index];
    const HWND window = platform::LoadDialog(book.notebook, book.notebook, SettingsPageProcedure, 0,
                                             entry.kind->dialogId, const_cast<NotebookPage*>(&entry));
    if (window == 0) return;
    book.pageWindows[index] = window;
    SendToNotebook(book, platform::BKM_SETPAGEWINDOWHWND, book.pageIds[index], static_cast<MPARAM>(window));
}

// The pages must be inserted before the turn to the first page, which uses their ids. The
// selection notice from that turn is what loads the first page window.
void Initialize(HWND dialog, SettingsNotebook& book) {
    shell::SetSystemPointer(platform::SPTR_WAIT);
    book.notebook = platform::QueryDialogItem(dialog, kNotebook);
    InsertPages(book);
    SendToNotebook(book, platform::BKM_SETNOTEBOOKCOLORS,
                   static_cast<MPARAM>(platform::SYSCLR_DIALOGBACKGROUND),
                   platform::BKA_BACKGROUNDPAGECOLORINDEX);
    CenterAndActivate(dialog);
    // std::clamp needs its upper bound not below the lower one, which an empty book would break.
    // With 4 pages, a firstPage of 9 opens page 3.
    if (book.count > 0) {
        SendToNotebook(book, platform::BKM_TURNTOPAGE,
                       book.pageIds[std::clamp(book.firstPage, 0, book.count - 1)], 0);
    }
    shell::SetSystemPointer(platform::SPTR_ARROW);
}

// Pages never loaded are skipped: they have no controls to read, and their settings stay as they
// are. Dismissal comes last, while the page windows can still be read.
void Apply(HWND dialog) {
    const SettingsNotebook& book = BookOf(dialog);
    for (int32_t i = 0; i < book.count; ++i) {
        if (book.pageWindows[i] != 0) book.pages[i].kind->apply(book.pageWindows[i], book.pages[i].data);
    }
    platform::DismissDialog(dialog, platform::DID_OK);
}

// Resets the settings of every page but redraws only loaded ones; the others read the new values
// when their own WM_INITDLG calls show.
void ResetEveryPage(HWND dialog) {
    const SettingsNotebook& book = BookOf(dialog);
    book.resetAll();
    for (int32_t i = 0; i < book.count; ++i) {
        if (book.pageWindows[i] != 0) book.pages[i].kind->show(book.pageWindows[i], book.pages[i].data);
    }
}

void ShowTopPageHelp(HWND dialog) {
    const SettingsNotebook& book = BookOf(dialog);
    const MPARAM top =
        SendToNotebook(book, platform::BKM_QUERYPAGEID, 0, platform::MakeParam(platform::BKA_TOP, 0));
    // Without a top page the index is -1, and without a help instance there is no window to ask;
    // either way nothing is shown.
    const int32_t index = IndexOfPage(book, top);
    if (index >= 0 && shell::gShell.help != 0)
        platform::SendMessage(shell::gShell.help, platform::HM_DISPLAY_HELP, book.pages[index].helpPanel, 0);
}

MRESULT SettingsNotebookProcedure(HWND dialog, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case platform::WM_INITDLG:
            Initialize(dialog, *platform::KeepDialogData<SettingsNotebook>(dialog, mp2));
            return 0;
        case platform::WM_CONTROL:
            // Only page selections from the notebook itself count; other control notices are
            // answered with 0.
            if (platform::LowWord(mp1) == kNotebook &&
                platform::HighWord(mp1) == platform::BKN_PAGESELECTED) {
                SettingsNotebook& book = BookOf(dialog);
                const auto* notice = reinterpret_cast<const platform::PAGESELECTNOTIFY*>(mp2);
                LoadPage(book, IndexOfPage(book, notice->ulPageIdNew));
            }
            return 0;
        case platform::WM_HELP:
            ShowTopPageHelp(dialog);
            return 0;
        default:
            return platform::HandleDialogCommands(dialog, msg, mp1, mp2,
                                                  {{kApply, Apply}, {kDefaults, ResetEveryPage}});
    }
}

}  // namespace

uint32_t RunSettingsNotebook(HWND owner, uint32_t dialogId, SettingsNotebook& book) {
    // pageIds and pageWindows have room for 16 entries, so a count of 20 is cut to 16. The cut
    // stays in the caller's book.
    book.count = std::min(book.count, kMostNotebookPages);
    return platform::RunModalDialog(owner, SettingsNotebookProcedure, dialogId, &book);
}

}  // namespace canvas
