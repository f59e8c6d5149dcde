// Load Palette (dialog 4000): every palette file of the program's "palette" folder as a notebook
// page of swatches; Load replaces the drawing palette with the top page's file, a swatch click
// makes that one colour current.
#include <algorithm>
#include <iterator>
#include <string>

#include "canvas/canvas_dialogs.h"
#include "canvas/colour_selection.h"
#include "canvas/palette_grid.h"
#include "canvas/window_routines.h"
#include "platform/res/resources.h"
#include "platform/win/controls/list_box.h"
#include "platform/win/controls/notebook.h"
#include "platform/win/dialog_kit.h"
#include "platform/win/frames.h"
#include "resources/dialog_ids.h"
#include "shell/map_file_search.h"
#include "shell/palette_files.h"
#include "shell/parameter_block.h"
#include "shell/path_buffer.h"
#include "shell/program_profiles.h"
#include "shell/shell_state.h"
#include "shell/window_services.h"

namespace canvas {

namespace {

using platform::HWND;
using platform::MPARAM;
using platform::MRESULT;

namespace ids = dlg::LoadPalette;
namespace page = dlg::LoadPalettePage;

// Registered by the page dialog's WM_INITDLG; each window of this class keeps a pointer to its
// PageRecord at offset 0.
constexpr const char* kSwatchClass = "LoadPalet";
constexpr uint32_t kSwatchCellMessage = platform::WM_USER + 112;  // 4208: mp1 the cell
constexpr uint32_t kTitleString = 263;
constexpr uint32_t kUnreadableGrey = 0xCCCCCC;

// Lives on the stack of ShowLoadPaletteDialog for the whole modal run. pageWindow is the single
// page window that exists at a time, or 0 when there is none.
struct LoadPaletteState {
    HWND pageWindow;
};

// One shown page: its swatch window and the colours of its file.
struct PageRecord {
    HWND swatchFrame;
    HWND swatches;
    bool readable;
    uint32_t colors[shell::kPaletteEntries];
};

// The way from a swatch window back to the dialog: Initialize sets it and Finish clears it. While
// it is 0, swatch clicks are dropped.
HWND gLoadPaletteDialog = 0;

HWND Notebook(HWND dialog) {
    return platform::QueryDialogItem(dialog, ids::kNotebook);
}

MPARAM SendToNotebook(HWND dialog, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    return platform::SendDialogItemMessage(dialog, ids::kNotebook, msg, mp1, mp2);
}

// The file name of list entry index, read whole.
std::string ListedName(HWND dialog, int32_t index) {
    const auto length = static_cast<int32_t>(platform::SendDialogItemMessage(
        dialog, ids::kFiles, platform::LM_QUERYITEMTEXTLENGTH, static_cast<MPARAM>(index), 0));
    // One byte more than the text, for the terminating zero: "warm.pal" has 8 characters and gets
    // 9 bytes. A negative length counts as 0, which leaves a one-byte buffer and an empty name.
    std::string name(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
    platform::SendDialogItemMessage(
        dialog, ids::kFiles, platform::LM_QUERYITEMTEXT,
        platform::MakeParam(static_cast<uint16_t>(index), static_cast<uint16_t>(name.size())),
        reinterpret_cast<MPARAM>(name.data()));
    name.resize(name.find('\0'));
    return name;
}

// The list index of the page on top, or -1 when the notebook has none.
int32_t TopPageIndex(HWND dialog) {
    const MPARAM top =
        SendToNotebook(dialog, platform::BKM_QUERYPAGEID, 0, platform::MakeParam(platform::BKA_TOP, 0));
    if (top == 0) return -1;
    // The page data is the list index that InsertPages stored with the page.
    return static_cast<int32_t>(SendToNotebook(dialog, platform::BKM_QUERYPAGEDATA, top, 0));
}

// A negative index (no page on top) and an empty path both count as Unreadable, so callers need
// only test the result. The file is read afresh on each call, and colors must have room for
// kPaletteEntries values.
shell::PaletteFileResult ReadListedFile(HWND dialog, int32_t index, uint32_t* colors) {
    if (index < 0) return shell::PaletteFileResult::Unreadable;
    const std::string path = shell::PaletteFolderPath(ListedName(dialog, index));
    return path.empty() ? shell::PaletteFileResult::Unreadable : shell::ReadPaletteFile(path, colors);
}

// The box belongs to the main frame, not the dialog, because Load calls this after the dialog has
// been dismissed.
void ReportDamaged(const std::string& name) {
    const std::string text =
        "The palette file " + name +
        " is damaged (it must hold exactly 200 colours in 800 bytes); nothing was loaded.";
    platform::MessageBox(platform::HWND_DESKTOP, shell::gShell.mainFrame, text.c_str(), "Load Palette", 0,
                         platform::MB_OK | platform::MB_ERROR | platform::MB_MOVEABLE);
}

// The colour callback for PaintGridCells; data is the PageRecord passed along with it. The cell is
// not checked here, so it must lie within the colors array.
uint32_t PageColorOfCell(int32_t cell, const void* data) {
    return static_cast<const PageRecord*>(data)->colors[cell];
}

MRESULT LoadPaletteWindowProcedure(HWND window, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    const auto* record = static_cast<const PageRecord*>(platform::QueryWindowPtr(window, 0));
    // Messages that arrive while the window is being created come before the page has stored its
    // record, so they get the default handling.
    if (record == nullptr) return platform::DefaultWindowProc(window, msg, mp1, mp2);
    platform::RECTL client{};
    platform::QueryWindowRect(window, &client);
    // Worked out from the current client rectangle for each message, so painting and hit testing
    // share the same cell borders.
    const GridGeometry grid = GridGeometryOf(kPaletteColumns, kPaletteRows, client);
    switch (msg) {
        case platform::WM_PAINT: {
            platform::RECTL update{};
            const platform::HPS ps = platform::BeginPaint(window, &update);
            // Switches the presentation space to RGB values; without it the file's colours would
            // be taken as colour indices.
            platform::CreateLogColorTable(ps, 0, platform::LCOLF_RGB, 0, 0, nullptr);
            PaintGridCells(ps, grid, PageColorOfCell, record, -1);
            platform::EndPaint(ps);
            return 0;
        }
        case platform::WM_MOUSEMOVE:
            ShowPickerPointer();
            // Skipping the default procedure matters: it would set the pointer back to the arrow
            // on each move.
            return 1;
        case platform::WM_BUTTON1UP: {
            const platform::POINTL at = platform::ParamPoint(mp1);
            const int32_t cell = GridCellAt(grid, at.x, at.y);
            // A negative cell means the click hit no swatch. The message is posted, so the dialog
            // handles it after this procedure has returned.
            if (cell >= 0 && gLoadPaletteDialog != 0)
                platform::PostMessage(gLoadPaletteDialog, kSwatchCellMessage, static_cast<MPARAM>(cell), 0);
            return 1;
        }
        default:
            return platform::DefaultWindowProc(window, msg, mp1, mp2);
    }
}

// Runs one notebook page. It receives its PageRecord as creation data, lays the swatch window over
// the page's placeholder control, and deletes the record when the page window is destroyed.
MRESULT LoadPalettePageDialogProcedure(HWND dialog, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case platform::WM_INITDLG: {
            PageRecord* record = platform::KeepDialogData<PageRecord>(dialog, mp2);
            platform::RegisterClass(kSwatchClass, LoadPaletteWindowProcedure, platform::CS_SYNCPAINT, 4);
            record->swatchFrame =
                platform::CreateStdWindow(dialog, 0, platform::FCF_BORDER | platform::FCF_NOBYTEALIGN,
                                          kSwatchClass, "", 0, 0, 0, &record->swatches);
            if (record->swatchFrame == 0) return 0;
            platform::SetOwner(record->swatchFrame, dialog);
            // From here on the swatch window can paint and take clicks, so the record must outlive
            // it.
            platform::SetWindowPtr(record->swatches, 0, record);
            PlaceGridOverItem(record->swatchFrame, dialog, page::kSwatches, kPaletteColumns, kPaletteRows);
            return 0;
        }
        case platform::WM_DESTROY: {
            PageRecord* record = platform::DialogDataOf<PageRecord>(dialog);
            platform::ForgetDialogData(dialog);
            // The swatch window goes before the record is deleted, since its procedure reads the
            // record on every message.
            if (record != nullptr && record->swatchFrame != 0) platform::DestroyWindow(record->swatchFrame);
            delete record;
            return platform::DefaultDialogProc(dialog, msg, mp1, mp2);
        }
        default:
            return platform::DefaultDialogProc(dialog, msg, mp1, mp2);
    }
}

// Destroying the page window also frees its PageRecord through the page's WM_DESTROY. Setting the
// handle to 0 makes a second call do nothing.
void DestroyPageWindow(HWND dialog) {
    LoadPaletteState& state = *platform::DialogDataOf<LoadPaletteState>(dialog);
    if (state.pageWindow != 0) platform::DestroyWindow(state.pageWindow);
    state.pageWindow = 0;
}

// The page's file read into a new page window attached to it; an unreadable file shows grey.
void ShowPage(HWND dialog, MPARAM pageId) {
    auto* record = new PageRecord{};
    const int32_t index =
        static_cast<int32_t>(SendToNotebook(dialog, platform::BKM_QUERYPAGEDATA, pageId, 0));
    // The index comes from the page id passed in, not from the page on top. A damaged file is
    // treated like an unreadable one here: the page turns grey without a message, and only Load
    // reports the damage.
    record->readable = ReadListedFile(dialog, index, record->colors) == shell::PaletteFileResult::Read;
    if (!record->readable) {
        for (uint32_t& color : record->colors) color = kUnreadableGrey;
    }
    // The old page window goes first, so pageWindow never has to track two. If the new one cannot
    // be loaded, the handle stays 0.
    DestroyPageWindow(dialog);
    const HWND notebook = Notebook(dialog);
    const HWND window =
        platform::LoadDialog(notebook, notebook, LoadPalettePageDialogProcedure, 0, page::kDialog, record);
    if (window == 0) {
        delete record;
        return;
    }
    platform::DialogDataOf<LoadPaletteState>(dialog)->pageWindow = window;
    SendToNotebook(dialog, platform::BKM_SETPAGEWINDOWHWND, pageId, static_cast<MPARAM>(window));
}

// Adds one page for each list entry, in list order, with the entry's index as page data. No file
// is read here; ShowPage does that when a page is shown.
void InsertPages(HWND dialog) {
    const auto count = static_cast<int32_t>(
        platform::SendDialogItemMessage(dialog, ids::kFiles, platform::LM_QUERYITEMCOUNT, 0, 0));
    for (int32_t i = 0; i < count; ++i) {
        const MPARAM pageId = SendToNotebook(
            dialog, platform::BKM_INSERTPAGE, 0,
            platform::MakeParam(platform::BKA_MAJOR | platform::BKA_STATUSTEXTON, platform::BKA_LAST));
        // Pages inserted before the failure stay usable, since each already has its index.
        if (pageId == 0) break;
        SendToNotebook(dialog, platform::BKM_SETPAGEDATA, pageId, static_cast<MPARAM>(i));
        const std::string name = ListedName(dialog, i);
        // The tab shows the name up to its first dot: "warm.pal" becomes "warm", and "a.b.pal"
        // becomes "a". A name without a dot is shown whole. The temporary string lasts until the
        // send has returned.
        SendToNotebook(dialog, platform::BKM_SETTABTEXT, pageId,
                       reinterpret_cast<MPARAM>(name.substr(0, name.find('.')).c_str()));
    }
}

// The list must be filled before InsertPages, which takes its count and names from it. If the path
// cannot be built or no file matches, the notebook stays empty and no page is shown.
void Initialize(HWND dialog, LoadPaletteState* state) {
    shell::SetSystemPointer(platform::SPTR_WAIT);
    gLoadPaletteDialog = dialog;
    state->pageWindow = 0;
    char pattern[shell::kPathBufferBytes];
    if (shell::BuildProgramFilePath("palette/*", ".pal", pattern))
        shell::ListMatchingFiles(pattern, dialog, ids::kFiles);
    InsertPages(dialog);
    SendToNotebook(dialog, platform::BKM_SETNOTEBOOKCOLORS,
                   static_cast<MPARAM>(platform::SYSCLR_DIALOGBACKGROUND),
                   platform::BKA_BACKGROUNDPAGECOLORINDEX);
    char title[64] = {};
    platform::LoadStringResource(0, kTitleString, title, sizeof title);
    platform::SetWindowText(dialog, title);
    const MPARAM top =
        SendToNotebook(dialog, platform::BKM_QUERYPAGEID, 0, platform::MakeParam(platform::BKA_TOP, 0));
    if (top != 0) ShowPage(dialog, top);
    CenterAndActivate(dialog);
    shell::SetSystemPointer(platform::SPTR_ARROW);
}

// Reads the top page's file again instead of using the colours on show, so a click on a grey page
// of an unreadable file changes nothing. The dialog stays open, and a cell outside the palette is
// ignored.
void TakeSwatchColor(HWND dialog, int32_t cell) {
    uint32_t colors[shell::kPaletteEntries];
    if (cell < 0 || cell >= shell::kPaletteEntries) return;
    if (ReadListedFile(dialog, TopPageIndex(dialog), colors) != shell::PaletteFileResult::Read) return;
    MakeColorCurrent(colors[cell]);
}

// The shared end of Load and Cancel. The page window goes first because its handle is in the state
// reached through the dialog, which must still exist then.
void Finish(HWND dialog, uint32_t result) {
    DestroyPageWindow(dialog);
    platform::DismissDialog(dialog, result);
    gLoadPaletteDialog = 0;
}

// The index, colours and name are all fetched before Finish, because they come from the dialog's
// controls. The dialog closes whatever the result: a damaged file is then reported, an unreadable
// one is passed over silently, and both leave the drawing palette as it was.
void Load(HWND dialog) {
    const int32_t index = TopPageIndex(dialog);
    uint32_t colors[shell::kPaletteEntries];
    const shell::PaletteFileResult result = ReadListedFile(dialog, index, colors);
    const std::string name = index >= 0 ? ListedName(dialog, index) : std::string();
    Finish(dialog, platform::DID_OK);
    if (result == shell::PaletteFileResult::Damaged) ReportDamaged(name);
    if (result != shell::PaletteFileResult::Read) return;
    std::copy(std::begin(colors), std::end(colors), shell::gDrawingPalette.entries);
    // Comes after the copy, so that it works with the new entries.
    SelectPaletteEntryOfColor();
}

MRESULT LoadPaletteDialogProcedure(HWND dialog, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case platform::WM_INITDLG:
            Initialize(dialog, platform::KeepDialogData<LoadPaletteState>(dialog, mp2));
            return 0;
        case platform::WM_CONTROL:
            if (platform::LowWord(mp1) == ids::kNotebook &&
                platform::HighWord(mp1) == platform::BKN_PAGESELECTED) {
                const auto* notice = reinterpret_cast<const platform::PAGESELECTNOTIFY*>(mp2);
                // Runs on each page turn, so a file is read when its page comes up.
                ShowPage(dialog, notice->ulPageIdNew);
            }
            return 0;
        case kSwatchCellMessage:
            TakeSwatchColor(dialog, static_cast<int32_t>(mp1));
            return 0;
        default:
            return platform::HandleDialogCommands(
                dialog, msg, mp1, mp2, {{platform::DID_OK, Load}, {platform::DID_CANCEL, [](HWND d) {
                                                                       Finish(d, platform::DID_CANCEL);
                                                                   }}});
    }
}

}  // namespace

// The state can be a local variable because the modal call returns only when the dialog has ended.
void ShowLoadPaletteDialog() {
    LoadPaletteState state{};
    platform::RunModalDialog(shell::gShell.mainFrame, LoadPaletteDialogProcedure, ids::kDialog, &state);
}

}  // namespace canvas
