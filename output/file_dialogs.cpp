// The Open and Save As dialog: the standard file dialog with the program's template, its
// format list, option check boxes, "Settings..." and "Information...".
#include "output/file_dialogs.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

#include "canvas/display_palette.h"
#include "canvas/window_routines.h"
#include "output/image_files.h"
#include "platform/gpi/gpi.h"
#include "platform/hlp/help.h"
#include "platform/imgkit/imgkit.h"
#include "platform/res/resources.h"
#include "platform/stddlg/file_dialog.h"
#include "platform/win/dialog_kit.h"
#include "platform/win/win.h"
#include "resources/dialog_ids.h"
#include "shell/error_reporter.h"
#include "shell/shell_state.h"
#include "shell/thread_wrappers.h"
#include "shell/window_services.h"

namespace output {
namespace {

using platform::HWND;
using platform::MPARAM;
using platform::MRESULT;
using shell::ImageFileRecord;

namespace ids = dlg::ImageFile;

constexpr uint32_t kOpenImageTitle = 9;
constexpr uint32_t kOkButtonText = 10;
constexpr uint32_t kSaveImageTitle = 405;
constexpr uint32_t kAlreadyExistsString = 261;
constexpr uint32_t kWarningTitle = 229;
constexpr uint32_t kOpenHelpPanel = 30102;
constexpr uint32_t kSaveHelpPanel = 30105;
// The length of a pattern such as "*.TGA". Entries are recognised by these characters, the name
// field is cut to them, and the extension is what follows the asterisk, so each format that can be
// saved must start with a pattern of this length.
constexpr size_t kPatternLength = 5;
constexpr int32_t kEntryTextBytes = 31;  // entries are read at most 30 characters long

struct FormatEntry {
    const char* text;
    int32_t saveCode;  // -1: not offered for saving
};

// Entries 0 to 6 are shared; the Open list goes on with 7 to 10, the Save list with its own 7.
constexpr FormatEntry kOpenFormats[kOpenFormatCount] = {
    {"*.TGA (TARGA)", 3},
    {"*.TIF (TIFF)", 0},
    {"*.PCX", 2},
    {"*.GIF (CompuServe)", 4},
    {"*.BMP (Windows-OS/2 Bitmaps)", 1},
    {"*.JPG (JPEG)", 13},
    {"*.PCT (PICT)", 15},
    {"*.PCD (Photo CD)", -1},
    {"*.IFF (Amiga)", -1},
    {"*.RAS (Sun Raster)", -1},
    {"All Formats", -1},
};
constexpr FormatEntry kEpsEntry = {"*.EPS (Postscript)", kSaveFormatEps};
// Must stay the position of TIFF in the table: SaveCodeOf picks its code from the check boxes and
// passes over the one in the entry.
constexpr int kTiffIndex = 1;

// The one dialog that runs at a time: the main thread's.
ImageFileRecord gDialogRecord;

// Both dialogs share one procedure, and the mode ShowImageFileDialog put in ulUser tells them
// apart. A dialog without a record counts as Open.
bool IsSaveDialog(HWND dialog) {
    const platform::FILEDLG* record = platform::QueryFileDialogRecord(dialog);
    return record != nullptr && record->ulUser == kSaveImageAsMode;
}

// The last Save position is EPS, where the Open table has Photo CD; the positions before it are
// the same in both lists.
const FormatEntry& SaveEntry(int index) {
    return index == kSaveFormatCount - 1 ? kEpsEntry : kOpenFormats[index];
}

int32_t SaveCodeOf(int index) {
    if (index != kTiffIndex) return SaveEntry(index).saveCode;
    const shell::ImageFileOptions& options = shell::gOperationParameterBlock.imageFiles;
    // The CMYK box wins when the LZW box is checked too.
    if (options.saveCheckBoxes[kTiffCmykBox] == 1) return kSaveFormatCmykTiff;
    return options.saveCheckBoxes[kTiffLzwBox] == 1 ? platform::IMGLOW_SAVE_TIFF_LZW
                                                    : platform::IMGLOW_SAVE_TIFF;
}

// The Save entry whose pattern the format list's field starts with, or -1.
int SelectedSaveEntry(HWND dialog) {
    // Goes by the field's text, not the list's selection: "*.JPG (JPEG)" is found through its
    // first five characters.
    char text[kEntryTextBytes] = {};
    platform::QueryWindowText(platform::QueryDialogItem(dialog, ids::kFormatList), sizeof text, text);
    for (int i = 0; i < kSaveFormatCount; ++i) {
        if (std::strncmp(text, SaveEntry(i).text, kPatternLength) == 0 && std::strlen(text) >= kPatternLength)
            return i;
    }
    return -1;
}

std::string LoadString(uint32_t id) {
    char text[shell::kPathBufferBytes] = {};
    platform::LoadStringResource(0, id, text, sizeof text);
    return text;
}

// Callers append a name or pattern without adding a separator, so they rely on the directory
// ending in one.
std::string DialogDirectory(HWND dialog) {
    char directory[shell::kPathBufferBytes] = {};
    platform::QueryFileDialogDirectory(dialog, sizeof directory, directory);
    return directory;
}

void FillFormatList(HWND dialog, bool save) {
    const int count = save ? kSaveFormatCount : kOpenFormatCount;
    // Appended in table order, so that a list position is also a table index; the stored format
    // options and ShowSelectedFormat depend on this.
    for (int i = 0; i < count; ++i) {
        const char* text = save ? SaveEntry(i).text : kOpenFormats[i].text;
        platform::SendDialogItemMessage(dialog, ids::kFormatList, platform::LM_INSERTITEM,
                                        static_cast<uint16_t>(platform::LIT_END),
                                        reinterpret_cast<MPARAM>(text));
    }
}

MRESULT OnInitDialog(HWND dialog, MPARAM mp1, MPARAM mp2) {
    const bool save = IsSaveDialog(dialog);
    // The standard filter box gives way to the template's own format list.
    platform::DestroyWindow(platform::QueryDialogItem(dialog, platform::DID_FILTER_CB));
    FillFormatList(dialog, save);
    const shell::ImageFileOptions& options = shell::gOperationParameterBlock.imageFiles;
    const uint16_t index = save ? options.saveFormatIndex : options.openFormatIndex;
    // Posted rather than sent, so the selection is made after this message is done, when the
    // default set-up below has run.
    shell::PostMessageWithRetry(platform::QueryDialogItem(dialog, ids::kFormatList), platform::LM_SELECTITEM,
                                index, 1);
    if (!canvas::DisplayHasPaletteManager()) platform::EnableDialogItem(dialog, ids::kCustomPalette, false);
    // Both boxes matter only to AcceptOpen, which reads them for the new canvas.
    if (save) {
        platform::ShowDialogItem(dialog, ids::kCustomPalette, false);
        platform::ShowDialogItem(dialog, ids::kCompression, false);
    }
    platform::ShowDialogItem(dialog, ids::kSettings, true);
    // Selects the whole name, so that typing replaces it.
    shell::PostMessageWithRetry(platform::QueryDialogItem(dialog, platform::DID_FILENAME_ED),
                                platform::EM_SETSEL, platform::MakeParam(0, 255), 0);
    return platform::DefaultFileDialogProc(dialog, platform::WM_INITDLG, mp1, mp2);
}

// A new format or a directory opened: the name field shows the entry's pattern and the file list
// its files.
void ShowSelectedFormat(HWND dialog) {
    // The list reports no selection as 0xFFFF, which the 16-bit cast turns into -1.
    const int32_t index = static_cast<int16_t>(
        platform::SendDialogItemMessage(dialog, ids::kFormatList, platform::LM_QUERYSELECTION, 0, 0));
    if (index < 0) return;
    char text[kEntryTextBytes] = {};
    platform::SendDialogItemMessage(dialog, ids::kFormatList, platform::LM_QUERYITEMTEXT,
                                    platform::MakeParam(static_cast<uint16_t>(index), sizeof text),
                                    reinterpret_cast<MPARAM>(text));
    // "*.TGA (TARGA)" is cut to "*.TGA", while "All Formats" stays whole and is passed to the
    // listing as it is.
    if (index != kAllFormatsIndex) text[kPatternLength] = '\0';
    platform::SetDialogItemText(dialog, platform::DID_FILENAME_ED, text);
    // Read back, so that the listing uses what the field really holds.
    platform::QueryDialogItemText(dialog, platform::DID_FILENAME_ED, sizeof text, text);
    const std::string path = DialogDirectory(dialog) + text;
    ListImageFiles(path.c_str(), dialog, platform::DID_FILES_LB, text);
    // Open and Save each remember their own format, which OnInitDialog selects the next time.
    shell::ImageFileOptions& options = shell::gOperationParameterBlock.imageFiles;
    (IsSaveDialog(dialog) ? options.saveFormatIndex : options.openFormatIndex) = static_cast<uint8_t>(index);
}

MRESULT OnControl(HWND dialog, MPARAM mp1, MPARAM mp2) {
    const uint16_t id = platform::LowWord(mp1);
    const uint16_t code = platform::HighWord(mp1);
    const bool formatChanged = id == ids::kFormatList && code == platform::CBN_EFCHANGE;
    const bool directoryOpened = id == platform::DID_DIRECTORY_LB && code == platform::LN_ENTER;
    if (formatChanged || directoryOpened) {
        // The default handling goes first, so that a directory just opened is already the current
        // one when ShowSelectedFormat asks for it.
        platform::DefaultFileDialogProc(dialog, platform::WM_CONTROL, mp1, mp2);
        ShowSelectedFormat(dialog);
        return 0;
    }
    // Scrolling the format list or merely selecting a directory ends here, without reaching the
    // default handling.
    if ((id == ids::kFormatList && code == platform::CBN_LBSCROLL) ||
        (id == platform::DID_DIRECTORY_LB && code == platform::LN_SELECT))
        return 0;
    return platform::DefaultFileDialogProc(dialog, platform::WM_CONTROL, mp1, mp2);
}

// Opens the chosen file only once its header has been read and found to fit. Until DismissDialog
// is called a return leaves the dialog up, so the user can pick another file.
void AcceptOpen(HWND dialog, const char* fullFile) {
    ImageFileRecord& record = gDialogRecord;
    if (ReadImageHeaderForDialog(dialog, platform::DID_OK, &record) != kImageFileOk ||
        !HeaderFitsCanvas(record))
        return;
    // Both boxes are read while the dialog still exists.
    const uint8_t compressed = canvas::IsButtonChecked(dialog, ids::kCompression) ? 1 : 0;
    const uint8_t customPalette = canvas::IsButtonChecked(dialog, ids::kCustomPalette) ? 1 : 0;
    // One missing value replaces both: 300 by 0 becomes the default in both directions.
    if (record.resolutionX == 0 || record.resolutionY == 0)
        record.resolutionX = record.resolutionY = kOpenedImageResolution;
    platform::DismissDialog(dialog, platform::DID_OK);
    // Only an image that really opened enters the recent list.
    if (OpenImageIntoNewCanvas(&record, StoredResolution(record.resolutionX),
                               StoredResolution(record.resolutionY), compressed, customPalette,
                               shell::gOperationParameterBlock.settings.dithering))
        AddRecentImage(fullFile);
}

bool ConfirmOverwrite(HWND dialog, const char* path) {
    std::error_code error;
    // The overload with an error code does not throw when the path cannot be examined.
    if (!std::filesystem::exists(path, error)) return true;
    const std::string text = path + LoadString(kAlreadyExistsString);
    const std::string title = LoadString(kWarningTitle);
    return platform::MessageBox(platform::HWND_DESKTOP, dialog, text.c_str(), title.c_str(), 0,
                                platform::MB_YESNO | platform::MB_WARNING | platform::MB_MOVEABLE) ==
           platform::MBID_YES;
}

// The old file stays until the save has written its replacement, and the canvas takes the new
// name, path and format only from a save that succeeded.
void AcceptSave(HWND dialog, const char* fullFile) {
    canvas::CanvasRecord* canvas = shell::GetActiveCanvas();
    if (canvas == nullptr) return;
    char path[shell::kPathBufferBytes] = {};
    std::strcpy(path, fullFile);
    // The selected format decides the extension, whatever was typed. Without a known format, or
    // when the name grows too long, the dialog beeps and stays.
    if (!SetExtensionFromSelection(dialog, path)) {
        platform::Alarm(platform::WA_WARNING);
        return;
    }
    // Asked after the extension is set, so the question concerns the file that will be written:
    // "photo.bmp" saved as JPEG asks about "photo.JPG". Any answer but Yes leaves the dialog up.
    if (!ConfirmOverwrite(dialog, path)) return;
    ImageFileRecord& record = gDialogRecord;
    // Taken before the dialog is dismissed, because the code is worked out from its format list.
    record.saveFormatCode = FormatCodeFromSelection(dialog);
    platform::DismissDialog(dialog, platform::DID_OK);
    platform::IMGLOW_set_comp_quality(shell::gOperationParameterBlock.imageFiles.jpegQuality);
    record.canvas = canvas;
    // The record is static, so its address stays good after this function and the dialog have
    // ended.
    StartSaveOperation(path, canvas, &record);
}

// Despite its name, fileTypeText holds the last directory, and ShowImageFileDialog starts the next
// dialog from it. A longer directory is cut to leave room for the terminator.
void StoreLastDirectory(const char* fullFile) {
    const std::string directory = platform::SplitPath(fullFile).directory;
    char* last = shell::gOperationParameterBlock.fileTypeText;
    const size_t length = std::min(directory.size(), sizeof shell::gOperationParameterBlock.fileTypeText - 1);
    directory.copy(last, length);
    last[length] = '\0';
}

MRESULT OnOk(HWND dialog, MPARAM mp1, MPARAM mp2) {
    gDialogRecord.stopFlag = kReadHeaderOnly;
    // Noted before the default handling, which may change it; the comparison below then tells a
    // newly opened directory from other input.
    const std::string directory = DialogDirectory(dialog);
    // The default procedure answers 1 when a file has been chosen. Any other answer means the
    // dialog goes on, and there is nothing to open or save yet.
    if (platform::DefaultFileDialogProc(dialog, platform::WM_COMMAND, mp1, mp2) != 1) {
        // A directory typed and opened: its image files, as when one is opened from the list.
        if (DialogDirectory(dialog) != directory) ShowSelectedFormat(dialog);
        return 0;
    }
    const platform::FILEDLG* fileDialog = platform::QueryFileDialogRecord(dialog);
    // Stored before the file is accepted, so the directory is remembered even when the header is
    // bad or the overwrite is refused.
    StoreLastDirectory(fileDialog->szFullFile);
    if (IsSaveDialog(dialog)) {
        AcceptSave(dialog, fileDialog->szFullFile);
    } else {
        AcceptOpen(dialog, fileDialog->szFullFile);
    }
    return 0;
}

// OK, Information and Settings are handled here, and the last two leave the file dialog open.
// Other commands, Cancel among them, take the default course.
MRESULT OnCommand(HWND dialog, MPARAM mp1, MPARAM mp2) {
    switch (platform::LowWord(mp1)) {
        case platform::DID_OK:
            return OnOk(dialog, mp1, mp2);
        case ids::kInformation:
            // A failure has already been shown to the user by the call, so its result is not
            // needed.
            ReadImageHeaderForDialog(dialog, ids::kInformation, &gDialogRecord);
            return 0;
        case ids::kSettings:
            if (IsSaveDialog(dialog)) {
                platform::RunModalDialog(dialog, SaveFormatSettingsDialogProcedure,
                                         dlg::SaveSettings::kDialog);
            } else {
                platform::RunModalDialog(dialog, OpenFileSettingsDialogProcedure, dlg::OpenSettings::kDialog,
                                         shell::GetActiveCanvas());
            }
            return 0;
        default:
            return platform::DefaultFileDialogProc(dialog, platform::WM_COMMAND, mp1, mp2);
    }
}

}  // namespace

// Takes an index into the Open list; one outside it gives null.
const char* FormatEntryText(int index) {
    return index >= 0 && index < kOpenFormatCount ? kOpenFormats[index].text : nullptr;
}

int32_t FormatCodeFromSelection(HWND dialog) {
    const int index = SelectedSaveEntry(dialog);
    return index < 0 ? -1 : SaveCodeOf(index);
}

// Replaces or adds the extension in place. On false the path is unchanged, so the buffer must hold
// kPathBufferBytes but never receives a longer name.
bool SetExtensionFromSelection(HWND dialog, char* path) {
    const int index = SelectedSaveEntry(dialog);
    if (index < 0) return false;
    // Skips the asterisk and takes four characters: "*.TGA" gives ".TGA".
    const std::string extension(SaveEntry(index).text + 1, kPatternLength - 1);
    std::string result = path;
    const size_t nameStart =
        result.find_last_of("/\\") == std::string::npos ? 0 : result.find_last_of("/\\") + 1;
    const size_t dot = result.rfind('.');
    // Only a dot after the first character of the name starts an extension. "/a.b/photo" keeps its
    // directory and becomes "/a.b/photo.TGA", and ".photo" becomes ".photo.TGA".
    if (dot != std::string::npos && dot > nameStart) result.erase(dot);
    result += extension;
    // A length equal to the buffer size is refused too, as the terminator needs one byte.
    if (result.size() >= shell::kPathBufferBytes) return false;
    std::strcpy(path, result.c_str());
    return true;
}

int32_t ReadImageHeaderForDialog(HWND dialog, uint16_t command, ImageFileRecord* record) {
    char name[shell::kPathBufferBytes] = {};
    platform::QueryDialogItemText(dialog, platform::DID_FILENAME_ED, sizeof name, name);
    const platform::FILEDLG* fileDialog = platform::QueryFileDialogRecord(dialog);
    // After OK the standard dialog has worked out the full path. Information comes before that, so
    // its path is put together from the current directory and the name field.
    std::string path = command == platform::DID_OK && fileDialog != nullptr ? fileDialog->szFullFile
                                                                            : DialogDirectory(dialog) + name;
    record->stopFlag = kReadHeaderOnly;
    record->canvas = nullptr;
    record->operationBlock = &shell::gOperationParameterBlock;
    int fileHandle = -1;
    // A path too long for the buffers is not tried and is reported as a file that cannot be
    // opened.
    const int32_t result = path.size() < shell::kPathBufferBytes
                               ? ReadImageFile(path.c_str(), record, &fileHandle)
                               : kImageCannotOpen;
    if (result != kImageFileOk) {
        // Reported here for both commands; callers only need to stop.
        shell::ShowErrorMessage(result);
        return result;
    }
    // Only Information shows the details; for OK the filled record is what AcceptOpen goes on
    // with.
    if (command != platform::DID_OK)
        platform::RunModalDialog(dialog, ImageInformationDialogProcedure, dlg::ImageInformation::kDialog,
                                 record);
    return kImageFileOk;
}

MRESULT ImageFileDialogProcedure(HWND dialog, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case platform::WM_INITDLG:
            return OnInitDialog(dialog, mp1, mp2);
        case platform::WM_CONTROL:
            return OnControl(dialog, mp1, mp2);
        case platform::WM_COMMAND:
            return OnCommand(dialog, mp1, mp2);
        case platform::WM_HELP:
            // Without a help window the request is dropped.
            if (shell::gShell.help != 0)
                platform::SendMessage(shell::gShell.help, platform::HM_DISPLAY_HELP,
                                      IsSaveDialog(dialog) ? kSaveHelpPanel : kOpenHelpPanel, 0);
            return 0;
        default:
            return platform::DefaultFileDialogProc(dialog, msg, mp1, mp2);
    }
}

void ShowImageFileDialog(char* result, uint16_t mode) {
    const bool save = mode == kSaveImageAsMode;
    canvas::CanvasRecord* active = shell::GetActiveCanvas();
    // Save needs an active canvas, whose name also completes the title.
    if (save && active == nullptr) return;
    // The dialog record takes only pointers into this string and okText, so both must live until
    // FileDialog returns.
    const std::string title = save ? LoadString(kSaveImageTitle) + active->name : LoadString(kOpenImageTitle);
    const std::string okText = LoadString(kOkButtonText);
    platform::FILEDLG fileDialog;
    // The open style serves for saving too, so the mode has to travel in ulUser.
    fileDialog.fl =
        platform::FDS_CENTER | platform::FDS_CUSTOM | platform::FDS_HELPBUTTON | platform::FDS_OPEN_DIALOG;
    fileDialog.ulUser = mode;
    fileDialog.pszTitle = title.c_str();
    fileDialog.pszOKButton = okText.c_str();
    fileDialog.pfnDlgProc = ImageFileDialogProcedure;
    fileDialog.dialogId = ids::kDialog;
    std::strcpy(fileDialog.szFullFile, shell::gOperationParameterBlock.fileTypeText);
    // Cleared, so that nothing read for an earlier dialog's file carries over.
    gDialogRecord = ImageFileRecord{};
    platform::FileDialog(platform::HWND_DESKTOP, shell::gShell.mainFrame, &fileDialog);
    // The opening or saving was already started from OnOk while the dialog ran. DID_OK means that
    // a file was accepted, not that it was opened or saved successfully.
    if (fileDialog.lReturn == platform::DID_OK && result != nullptr)
        std::strcpy(result, fileDialog.szFullFile);
}

}  // namespace output
