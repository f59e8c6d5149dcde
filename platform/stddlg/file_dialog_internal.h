// What the file dialog's files share: the state of a running dialog.
#pragma once

#include <filesystem>
#include <string>

#include "platform/stddlg/file_dialog.h"

namespace platform::filedlg {

struct FileDialogState {
    FILEDLG* record = nullptr;
    std::string directory;       // native, ending in "/"
    std::string pattern;         // the wildcard the file list shows
    std::string directoryLabel;  // the template's text of DID_DIRECTORY_TXT, shown before the directory
};

// The state of a running file dialog, or null. Only the dialog's own thread uses it.
FileDialogState* FindFileDialog(HWND dialog);

// A directory as the state keeps it: native, normalised, ending in "/".
std::string DirectoryText(const std::filesystem::path& directory);
// The record's type filters, or "*" alone when it gives none; ends with a null.
const char* const* FiltersOf(const FILEDLG& record);
// Whether a name is a wildcard pattern.
bool IsWildcard(const std::string& name);

// Fills the standard items from the state, before the program's procedure sees WM_INITDLG.
void InitializeFileDialog(HWND dialog, FileDialogState& state);
// Lists the subdirectories and the files matching the pattern again.
void RefreshFileDialogLists(HWND dialog, const FileDialogState& state);

}  // namespace platform::filedlg
