// The file dialog's default procedure: filling the lists, moving between directories, the type
// filter and completing the chosen name.
#include <filesystem>
#include <string>

#include "platform/stddlg/dialog_support.h"
#include "platform/stddlg/file_dialog_internal.h"
#include "platform/win/win.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using filedlg::FileDialogState;
using stddlg::InsertListItem;

constexpr const char* kParentDirectory = "..";
constexpr const char* kRootDrive = "/";

void FillDirectoryList(HWND dialog, const FileDialogState& state) {
    SendDialogItemMessage(dialog, DID_DIRECTORY_LB, LM_DELETEALL, 0, 0);
    if (state.directory != "/") {
        InsertListItem(dialog, DID_DIRECTORY_LB, 0, kParentDirectory);
    }
    std::error_code error;
    // With the error_code overloads a directory that cannot be read does not throw; its list just
    // ends early. An error from is_directory skips that one entry, as increment resets the code
    // before the loop tests it again.
    for (fs::directory_iterator it(state.directory, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.' || !it->is_directory(error)) continue;
        InsertListItem(dialog, DID_DIRECTORY_LB, LIT_SORTASCENDING, name.c_str());
    }
}

void FillFileList(HWND dialog, const FileDialogState& state) {
    SendDialogItemMessage(dialog, DID_FILES_LB, LM_DELETEALL, 0, 0);
    const std::string pattern = state.directory + state.pattern;
    HDIR search = 0;
    FoundFile found{};
    if (FindFirstFile(pattern.c_str(), &search, &found) != NO_ERROR) return;
    do {
        InsertListItem(dialog, DID_FILES_LB, LIT_SORTASCENDING, found.name);
    } while (FindNextFile(search, &found) == NO_ERROR);
    FindClose(search);
}

void FillFilterList(HWND dialog, const FileDialogState& state) {
    for (const char* const* filters = filedlg::FiltersOf(*state.record); *filters != nullptr; ++filters) {
        InsertListItem(dialog, DID_FILTER_CB, LIT_END, *filters);
    }
    // The field's text is set on its own because the pattern need not be among the filters: a
    // starting name such as "A*.C" becomes the pattern without being listed.
    SetWindowText(QueryDialogItem(dialog, DID_FILTER_CB), state.pattern.c_str());
}

std::string ItemText(HWND dialog, uint16_t list, int32_t index) {
    char text[kFileDialogPathBytes] = {};
    SendDialogItemMessage(dialog, list, LM_QUERYITEMTEXT,
                          MakeParam(static_cast<uint16_t>(index), sizeof text),
                          reinterpret_cast<MPARAM>(text));
    return text;
}

int32_t Selection(HWND dialog, uint16_t list) {
    // Narrowing to a signed 16-bit value turns 0xFFFF into -1, which lets callers test for no
    // selection with index < 0.
    return static_cast<int16_t>(SendDialogItemMessage(dialog, list, LM_QUERYSELECTION, 0, 0));
}

// Moves into directory (native, existing); false when it is none.
bool ChangeDirectory(HWND dialog, FileDialogState& state, const fs::path& directory) {
    std::error_code error;
    // Checked before the state changes, so a failed move keeps the old directory and lists.
    // CompleteFileName relies on the false to go on and treat the path as a file name.
    if (!fs::is_directory(directory, error)) return false;
    state.directory = filedlg::DirectoryText(directory);
    filedlg::RefreshFileDialogLists(dialog, state);
    return true;
}

void OpenSelectedDirectory(HWND dialog, FileDialogState& state) {
    const int32_t index = Selection(dialog, DID_DIRECTORY_LB);
    if (index < 0) return;
    const std::string name = ItemText(dialog, DID_DIRECTORY_LB, index);
    fs::path target = fs::path(state.directory) / name;
    // The first parent_path only strips the trailing "/", the second climbs: "/a/b/" gives "/a/b",
    // then "/a", which DirectoryText stores as "/a/".
    if (name == kParentDirectory) target = fs::path(state.directory).parent_path().parent_path();
    ChangeDirectory(dialog, state, target);
}

enum class Completion { Completed, Moved, Refused };

// What OK does with the typed name: completes the record's path, or moves to a directory or a
// filter, or refuses the name.
Completion CompleteFileName(HWND dialog, FileDialogState& state) {
    char typed[kFileDialogPathBytes] = {};
    QueryDialogItemText(dialog, DID_FILENAME_ED, sizeof typed, typed);
    std::string name = typed;
    while (!name.empty() && name.back() == ' ') name.pop_back();
    while (!name.empty() && name.front() == ' ') name.erase(0, 1);
    if (name.empty()) return Completion::Refused;
    // Tested before any path work, as the name is then a pattern for the files of the current
    // directory. The subdirectory list does not depend on the pattern, so only the file list is
    // filled again.
    if (filedlg::IsWildcard(name)) {
        state.pattern = name;
        SetWindowText(QueryDialogItem(dialog, DID_FILTER_CB), name.c_str());
        FillFileList(dialog, state);
        return Completion::Moved;
    }
    const std::string native = NativePath(name);
    // A relative name counts from the dialog's directory, not the process's working directory:
    // "a.txt" in "/home/" becomes "/home/a.txt".
    const fs::path full = native.front() == '/' ? fs::path(native) : fs::path(state.directory) / native;
    if (ChangeDirectory(dialog, state, full)) {
        SetDialogItemText(dialog, DID_FILENAME_ED, "");
        return Completion::Moved;
    }
    const std::string path = full.lexically_normal().string();
    std::error_code error;
    // The record holds 259 characters and the zero, so a path of 260 characters is refused rather
    // than cut. The parent directory has to exist, even where the file itself need not.
    if (path.size() >= kFileDialogPathBytes || !fs::is_directory(full.parent_path(), error))
        return Completion::Refused;
    const bool mustExist = (state.record->fl & FDS_OPEN_DIALOG) != 0 && state.record->pfnDlgProc == nullptr;
    if (mustExist && !fs::is_regular_file(full, error)) return Completion::Refused;
    path.copy(state.record->szFullFile, path.size());
    // copy writes no zero, and the record may still hold a longer starting path, whose tail would
    // otherwise remain.
    state.record->szFullFile[path.size()] = '\0';
    return Completion::Completed;
}

MRESULT OnControl(HWND dialog, FileDialogState& state, MPARAM mp1, MPARAM mp2) {
    const uint16_t id = LowWord(mp1);
    const uint16_t code = HighWord(mp1);
    if (id == DID_DIRECTORY_LB && code == LN_ENTER) {
        OpenSelectedDirectory(dialog, state);
    } else if (id == DID_FILES_LB && code == LN_SELECT) {
        const int32_t index = Selection(dialog, DID_FILES_LB);
        if (index >= 0)
            SetDialogItemText(dialog, DID_FILENAME_ED, ItemText(dialog, DID_FILES_LB, index).c_str());
    } else if (id == DID_FILES_LB && code == LN_ENTER) {
        // Posted rather than handled here, so Enter on a file takes the same route as the OK
        // button: through Dispatch, where a program's procedure sees it first. CompleteFileName
        // then reads the name from the entry field, which LN_SELECT fills.
        PostMessage(dialog, WM_COMMAND, MakeParam(DID_OK, 0), 0);
    } else if (id == DID_FILTER_CB && code == CBN_LBSELECT) {
        const int32_t index = Selection(dialog, DID_FILTER_CB);
        if (index >= 0) {
            state.pattern = ItemText(dialog, DID_FILTER_CB, index);
            FillFileList(dialog, state);
        }
    } else {
        return DefaultDialogProc(dialog, WM_CONTROL, mp1, mp2);
    }
    return 0;
}

}  // namespace

namespace filedlg {

std::string DirectoryText(const fs::path& directory) {
    // "/a/b/../c" becomes "/a/c/", and the check below keeps the root from becoming "//". Joining
    // with a pattern and going up a level both count on the final slash.
    std::string text = directory.lexically_normal().string();
    if (text.empty() || text.back() != '/') text += '/';
    return text;
}

// The array returned has at least one filter, so StartState may take element 0 without a check.
// The program's array is used in place, not copied, and must stay valid while the dialog is set
// up.
const char* const* FiltersOf(const FILEDLG& record) {
    static const char* const kAnyFile[] = {"*", nullptr};
    return record.papszFilters != nullptr && record.papszFilters[0] != nullptr ? record.papszFilters
                                                                               : kAnyFile;
}

bool IsWildcard(const std::string& name) {
    return name.find_first_of("*?") != std::string::npos;
}

void InitializeFileDialog(HWND dialog, FileDialogState& state) {
    const FILEDLG& record = *state.record;
    const bool save = (record.fl & FDS_SAVEAS_DIALOG) != 0;
    SetWindowText(dialog, record.pszTitle != nullptr ? record.pszTitle : save ? "Save As" : "Open");
    if (record.pszOKButton != nullptr) SetDialogItemText(dialog, DID_OK, record.pszOKButton);
    if ((record.fl & FDS_HELPBUTTON) == 0) ShowDialogItem(dialog, DID_HELP_PB, false);
    stddlg::PlaceDialog(dialog, (record.fl & FDS_CENTER) != 0, record.x, record.y);
    InsertListItem(dialog, DID_DRIVE_CB, LIT_END, kRootDrive);
    SetWindowText(QueryDialogItem(dialog, DID_DRIVE_CB), kRootDrive);
    FillFilterList(dialog, state);
    char label[kFileDialogPathBytes] = {};
    // The label has to be read before the first refresh, which overwrites this item with label and
    // directory. Read afterwards, it would already contain a path, and later refreshes would add
    // another behind it.
    QueryDialogItemText(dialog, DID_DIRECTORY_TXT, sizeof label, label);
    state.directoryLabel = label;
    const PathParts parts = SplitPath(record.szFullFile);
    SetDialogItemText(dialog, DID_FILENAME_ED, (parts.name + parts.extension).c_str());
    RefreshFileDialogLists(dialog, state);
}

void RefreshFileDialogLists(HWND dialog, const FileDialogState& state) {
    SetDialogItemText(dialog, DID_DIRECTORY_TXT, (state.directoryLabel + " " + state.directory).c_str());
    FillDirectoryList(dialog, state);
    FillFileList(dialog, state);
}

}  // namespace filedlg

MRESULT DefaultFileDialogProc(HWND dialog, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    FileDialogState* state = filedlg::FindFileDialog(dialog);
    // A window has no state before its WM_INITDLG or once WM_DESTROY has removed it, so messages
    // at those times get the ordinary dialog processing.
    if (state == nullptr) return DefaultDialogProc(dialog, msg, mp1, mp2);
    switch (msg) {
        case WM_INITDLG:
            return 0;
        case WM_CONTROL:
            return OnControl(dialog, *state, mp1, mp2);
        case WM_COMMAND:
            // Other commands, such as Cancel, leave the switch and go to DefaultDialogProc.
            if (LowWord(mp1) != DID_OK) break;
            switch (CompleteFileName(dialog, *state)) {
                case Completion::Refused:
                    Alarm(WA_WARNING);
                    return 0;
                case Completion::Moved:
                    return 0;
                case Completion::Completed:
                    break;
            }
            if (state->record->pfnDlgProc == nullptr) DismissDialog(dialog, DID_OK);
            return 1;
        default:
            break;
    }
    return DefaultDialogProc(dialog, msg, mp1, mp2);
}

}  // namespace platform
