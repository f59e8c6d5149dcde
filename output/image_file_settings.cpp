// The file dialog's sub-dialogs: the save options, the Photo CD size and the image information.
#include <iterator>

#include "canvas/window_routines.h"
#include "output/file_dialogs.h"
#include "output/image_files.h"
#include "platform/win/dialog_kit.h"
#include "platform/win/win.h"
#include "resources/dialog_ids.h"

namespace output {
namespace {

using platform::HWND;
using platform::MPARAM;
using platform::MRESULT;

namespace save = dlg::SaveSettings;
namespace info = dlg::ImageInformation;

// The range lies within the byte that jpegQuality is stored in, and kQualityDigits must keep
// matching the length of kHighestQuality: 100 needs three digits.
constexpr int32_t kLowestQuality = 1;
constexpr int32_t kHighestQuality = 100;
constexpr int32_t kQualityDigits = 3;

// The Photo CD size radio buttons, by size index.
constexpr uint16_t kPhotoCdButtons[] = {dlg::OpenSettings::kBase, dlg::OpenSettings::kSize384,
                                        dlg::OpenSettings::kSize192, dlg::OpenSettings::kSize1536,
                                        dlg::OpenSettings::kSize3072};

void Check(HWND dialog, uint16_t id, bool on) {
    platform::SendDialogItemMessage(dialog, id, platform::BM_SETCHECK, on ? 1 : 0, 0);
}

// Centred while still hidden, so that the dialog does not jump across the screen after it appears.
void ShowDialog(HWND dialog) {
    canvas::CenterWindowOnDesktop(dialog);
    platform::ShowWindow(dialog, true);
    platform::SetActiveWindow(dialog);
}

// Shows the settings held in the global parameter block, the same fields AcceptSaveSettings
// writes, so a cancelled dialog leaves them as they were.
void InitializeSaveSettings(HWND dialog) {
    const shell::OperationParameterBlock& block = shell::gOperationParameterBlock;
    // The upper limit is the first parameter, the lower one the second. The limits precede the
    // current value because the spin button holds its value within them.
    platform::SendDialogItemMessage(dialog, save::kQuality, platform::SPBM_SETLIMITS, kHighestQuality,
                                    kLowestQuality);
    platform::SendDialogItemMessage(dialog, save::kQuality, platform::SPBM_SETCURRENTVALUE,
                                    block.imageFiles.jpegQuality, 0);
    platform::SendDialogItemMessage(dialog, save::kQuality, platform::SPBM_SETTEXTLIMIT, kQualityDigits, 0);
    uint16_t colors = save::kTwentyFourBits;
    // Any depth but 24 counts as dithered, and any method but error diffusion shows as ordered.
    // With 8 bits and kDitherErrorDiffusion, the error diffusion button is set.
    if (block.saveBitsPerPixel != 24)
        colors = block.imageFiles.ditherMethod == kDitherErrorDiffusion ? save::kErrorDiffusion
                                                                        : save::kOrderedDither;
    Check(dialog, colors, true);
    Check(dialog, save::kLzw, block.imageFiles.saveCheckBoxes[kTiffLzwBox] == 1);
    Check(dialog, save::kCmyk, block.imageFiles.saveCheckBoxes[kTiffCmykBox] == 1);
    ShowDialog(dialog);
}

void AcceptSaveSettings(HWND dialog) {
    // Dismissing hides the dialog and ends its loop but does not destroy it yet, so the controls
    // can still be read below.
    platform::DismissDialog(dialog, platform::DID_OK);
    shell::OperationParameterBlock& block = shell::gOperationParameterBlock;
    // Starts from the stored quality, so a query that writes nothing keeps it. The text length of
    // 0 in the query asks for a 32-bit number instead of a string.
    int32_t quality = block.imageFiles.jpegQuality;
    platform::SendDialogItemMessage(dialog, save::kQuality, platform::SPBM_QUERYVALUE,
                                    reinterpret_cast<MPARAM>(&quality),
                                    platform::MakeParam(0, platform::SPBQ_ALWAYSUPDATE));
    block.imageFiles.jpegQuality = static_cast<uint8_t>(quality);
    // Choosing 24 bits leaves ditherMethod untouched; the 8-bit choices write both depth and
    // method.
    if (canvas::IsButtonChecked(dialog, save::kTwentyFourBits)) {
        block.saveBitsPerPixel = 24;
    } else {
        block.saveBitsPerPixel = 8;
        block.imageFiles.ditherMethod =
            canvas::IsButtonChecked(dialog, save::kErrorDiffusion) ? kDitherErrorDiffusion : kDitherOrdered;
    }
    // Stored as exactly 1 or 0, since InitializeSaveSettings ticks a box only for the value 1.
    block.imageFiles.saveCheckBoxes[kTiffLzwBox] = canvas::IsButtonChecked(dialog, save::kLzw) ? 1 : 0;
    block.imageFiles.saveCheckBoxes[kTiffCmykBox] = canvas::IsButtonChecked(dialog, save::kCmyk) ? 1 : 0;
}

// OK calls accept, which dismisses with 1 and stores the settings; Cancel and the close control
// dismiss with 2.
MRESULT SettingsDialog(HWND dialog, uint32_t msg, MPARAM mp1, MPARAM mp2, void (*initialize)(HWND),
                       void (*accept)(HWND)) {
    if (msg == platform::WM_INITDLG) {
        initialize(dialog);
        // 0 tells the dialog manager that the focus was not moved to another control.
        return 0;
    }
    return platform::HandleDialogCommands(dialog, msg, mp1, mp2, {{platform::DID_OK, accept}});
}

void InitializeOpenSettings(HWND dialog) {
    // An index past the table, such as 5, selects button 0 without changing the stored value; only
    // OK replaces it.
    const uint8_t index = shell::gOperationParameterBlock.imageFiles.photoCdResolution;
    Check(dialog, kPhotoCdButtons[index < std::size(kPhotoCdButtons) ? index : 0], true);
    ShowDialog(dialog);
}

void AcceptOpenSettings(HWND dialog) {
    platform::DismissDialog(dialog, platform::DID_OK);
    // The button's position in kPhotoCdButtons is the value stored, so kSize1536 gives 3 and
    // reordering the table would change what stored indexes mean. With no button checked, the old
    // index stays.
    for (uint8_t i = 0; i < std::size(kPhotoCdButtons); ++i) {
        if (canvas::IsButtonChecked(dialog, kPhotoCdButtons[i]))
            shell::gOperationParameterBlock.imageFiles.photoCdResolution = i;
    }
}

}  // namespace

// Both settings procedures keep their state in the global block, so their callbacks need only the
// dialog handle and no creation parameter.
MRESULT SaveFormatSettingsDialogProcedure(HWND dialog, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    return SettingsDialog(dialog, msg, mp1, mp2, InitializeSaveSettings, AcceptSaveSettings);
}

MRESULT OpenFileSettingsDialogProcedure(HWND dialog, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    return SettingsDialog(dialog, msg, mp1, mp2, InitializeOpenSettings, AcceptOpenSettings);
}

// The texts are filled in once, at initialization; every other message, button presses included,
// gets the default handling.
MRESULT ImageInformationDialogProcedure(HWND dialog, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    if (msg != platform::WM_INITDLG) return platform::DefaultDialogProc(dialog, msg, mp1, mp2);
    const auto* record = platform::KeepDialogData<const shell::ImageFileRecord>(dialog, mp2);
    // The format, color and displayable texts may be null and then show as empty. The record
    // itself must not be null, as it is read at once.
    const auto text = [](const char* value) { return value != nullptr ? value : ""; };
    platform::SetDialogItemText(dialog, info::kPath, record->path);
    platform::SetDialogItemText(dialog, info::kFormat, text(record->formatDescription));
    platform::SetDialogItemText(dialog, info::kColors, text(record->colorDescription));
    platform::SetDialogItemText(dialog, info::kWidth, record->widthText);
    platform::SetDialogItemText(dialog, info::kHeight, record->heightText);
    platform::SetDialogItemText(dialog, info::kDisplayable, text(record->displayable));
    ShowDialog(dialog);
    return 0;
}

}  // namespace output
