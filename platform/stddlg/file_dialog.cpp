// Running the file dialog: the built-in template, the registry of running dialogs and the
// procedure that sets the standard items up before the program's procedure takes over.
#include <filesystem>

#include "platform/res/resources.h"
#include "platform/stddlg/dialog_support.h"
#include "platform/stddlg/file_dialog_internal.h"
#include "platform/win/dialogs/dialog_internal.h"
#include "platform/win/win.h"

namespace platform {
namespace {

using filedlg::FileDialogState;
using stddlg::Control;

stddlg::DialogRegistry<FileDialogState> gRunning;

// The template used without FDS_CUSTOM: the standard items and OK, Cancel and Help. The lists
// and drop-down lists end on whole rows of the system font (9 units a row).
const DialogTemplate& BuiltInTemplate() {
    static const DialogTemplate dialog = [] {
        const std::vector<std::string> stop{"WS_GROUP", "WS_TABSTOP", "WS_VISIBLE"};
        DialogTemplate t = stddlg::BuiltInDialog(
            "Open", 230, 160,
            {
                Control("static", DID_FILENAME_TXT, "File name:", 6, 144, 50, 8, {"SS_TEXT", "WS_VISIBLE"}),
                Control("entryfield", DID_FILENAME_ED, "", 60, 142, 164, 12,
                        {"ES_MARGIN", "ES_AUTOSCROLL", "WS_GROUP", "WS_TABSTOP", "WS_VISIBLE"}),
                Control("static", DID_FILTER_TXT, "Type:", 6, 128, 30, 8, {"SS_TEXT", "WS_VISIBLE"}),
                Control("combobox", DID_FILTER_CB, "", 40, 77, 80, 59,
                        {"CBS_DROPDOWNLIST", "WS_GROUP", "WS_TABSTOP", "WS_VISIBLE"}),
                Control("static", DID_DRIVE_TXT, "Drive:", 126, 128, 26, 8, {"SS_TEXT", "WS_VISIBLE"}),
                Control("combobox", DID_DRIVE_CB, "", 154, 77, 70, 59,
                        {"CBS_DROPDOWNLIST", "WS_GROUP", "WS_TABSTOP", "WS_VISIBLE"}),
                Control("static", DID_FILES_TXT, "File:", 6, 112, 40, 8, {"SS_TEXT", "WS_VISIBLE"}),
                Control("listbox", DID_FILES_LB, "", 6, 27, 106, 83, stop),
                Control("static", DID_DIRECTORY_TXT, "Directory:", 118, 112, 106, 8,
                        {"SS_TEXT", "WS_VISIBLE"}),
                Control("listbox", DID_DIRECTORY_LB, "", 118, 27, 106, 83, stop),
            },
            DID_HELP_PB);
        t.controls[1].data = {{"chars", static_cast<int32_t>(kFileDialogPathBytes - 1)}};
        return t;
    }();
    return dialog;
}

// The starting directory and name from the record: a directory that does not exist (or none)
// gives the working directory.
void StartState(FileDialogState& state) {
    namespace fs = std::filesystem;
    const PathParts parts = SplitPath(state.record->szFullFile);
    std::error_code error;
    fs::path directory = fs::current_path(error);
    if (!parts.directory.empty()) {
        fs::path given = directory / fs::path(parts.directory);
        if (fs::is_directory(given, error)) directory = given;
    }
    state.directory = filedlg::DirectoryText(directory);
    const std::string name = parts.name + parts.extension;
    state.pattern = filedlg::FiltersOf(*state.record)[0];
    if (filedlg::IsWildcard(name)) state.pattern = name;
}

MRESULT FileDialogProcedure(HWND dialog, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    return gRunning.Dispatch(dialog, msg, mp1, mp2, filedlg::InitializeFileDialog, DefaultFileDialogProc);
}

}  // namespace

namespace filedlg {

FileDialogState* FindFileDialog(HWND dialog) {
    return gRunning.Find(dialog);
}

}  // namespace filedlg

bool FileDialog(HWND parent, HWND owner, FILEDLG* record) {
    if (record == nullptr) return false;
    record->lReturn = 0;
    FileDialogState state;
    state.record = record;
    StartState(state);
    const HWND dialog =
        (record->fl & FDS_CUSTOM) != 0
            ? LoadDialog(parent, owner, FileDialogProcedure, record->hMod, record->dialogId, &state)
            : dialogs::LoadDialogFromTemplate(parent, owner, FileDialogProcedure, BuiltInTemplate(), &state);
    return stddlg::RunModal(dialog, &record->lReturn);
}

FILEDLG* QueryFileDialogRecord(HWND dialog) {
    return gRunning.RecordOf(dialog);
}

int32_t QueryFileDialogDirectory(HWND dialog, int32_t bytes, char* directory) {
    FileDialogState* state = filedlg::FindFileDialog(dialog);
    if (state == nullptr || bytes <= 0 || state->directory.size() >= static_cast<size_t>(bytes)) return 0;
    state->directory.copy(directory, state->directory.size());
    directory[state->directory.size()] = '\0';
    return static_cast<int32_t>(state->directory.size());
}

}  // namespace platform
