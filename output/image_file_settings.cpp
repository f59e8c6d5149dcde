// The file dialog's sub-dialogs: the save options (9800), the Photo CD size (10400) and the image
// information (200).
#include <iterator>

#include "canvas/window_routines.h"
#include "output/file_dialogs.h"
#include "output/image_files.h"
#include "platform/win/win.h"

namespace output {
namespace {

using platform::HWND;
using platform::MPARAM;
using platform::MRESULT;

constexpr uint16_t kQualitySpin = 4101;
constexpr uint16_t kLzwBox = 4104;
constexpr uint16_t kTwentyFourBits = 4106;
constexpr uint16_t kCmykBox = 9801;
constexpr int32_t kLowestQuality = 1;
constexpr int32_t kHighestQuality = 100;
constexpr int32_t kQualityDigits = 3;

// The value texts of the image information.
constexpr uint16_t kInfoPath = 110;
constexpr uint16_t kInfoFormat = 111;
constexpr uint16_t kInfoColors = 113;
constexpr uint16_t kInfoWidth = 114;
constexpr uint16_t kInfoHeight = 115;
constexpr uint16_t kInfoDisplayable = 116;

// The Photo CD size radio buttons, by size index.
constexpr uint16_t kPhotoCdButtons[] = {10405, 10402, 10401, 10404, 10403};

void Check(HWND dialog, uint16_t id, bool on) {
    platform::SendDialogItemMessage(dialog, id, platform::BM_SETCHECK, on ? 1 : 0, 0);
}

void ShowDialog(HWND dialog) {
    canvas::CenterWindowOnDesktop(dialog);
    platform::ShowWindow(dialog, true);
    platform::SetActiveWindow(dialog);
}

void InitializeSaveSettings(HWND dialog) {
    const shell::OperationParameterBlock& block = shell::gOperationParameterBlock;
    platform::SendDialogItemMessage(dialog, kQualitySpin, platform::SPBM_SETLIMITS, kHighestQuality,
                                    kLowestQuality);
    platform::SendDialogItemMessage(dialog, kQualitySpin, platform::SPBM_SETCURRENTVALUE,
                                    block.imageFiles.jpegQuality, 0);
    platform::SendDialogItemMessage(dialog, kQualitySpin, platform::SPBM_SETTEXTLIMIT, kQualityDigits, 0);
    uint16_t colors = kTwentyFourBits;
    if (block.saveBitsPerPixel != 24)
        colors =
            block.imageFiles.ditherMethod == kDitherErrorDiffusion ? kDitherErrorDiffusion : kDitherOrdered;
    Check(dialog, colors, true);
    Check(dialog, kLzwBox, block.imageFiles.saveCheckBoxes[kTiffLzwBox] == 1);
    Check(dialog, kCmykBox, block.imageFiles.saveCheckBoxes[kTiffCmykBox] == 1);
    ShowDialog(dialog);
}

void StoreSaveSettings(HWND dialog) {
    shell::OperationParameterBlock& block = shell::gOperationParameterBlock;
    int32_t quality = block.imageFiles.jpegQuality;
    platform::SendDialogItemMessage(dialog, kQualitySpin, platform::SPBM_QUERYVALUE,
                                    reinterpret_cast<MPARAM>(&quality),
                                    platform::MakeParam(0, platform::SPBQ_ALWAYSUPDATE));
    block.imageFiles.jpegQuality = static_cast<uint8_t>(quality);
    if (canvas::IsButtonChecked(dialog, kTwentyFourBits)) {
        block.saveBitsPerPixel = 24;
    } else {
        block.saveBitsPerPixel = 8;
        block.imageFiles.ditherMethod =
            canvas::IsButtonChecked(dialog, kDitherErrorDiffusion) ? kDitherErrorDiffusion : kDitherOrdered;
    }
    block.imageFiles.saveCheckBoxes[kTiffLzwBox] = canvas::IsButtonChecked(dialog, kLzwBox) ? 1 : 0;
    block.imageFiles.saveCheckBoxes[kTiffCmykBox] = canvas::IsButtonChecked(dialog, kCmykBox) ? 1 : 0;
}

// OK stores through store and dismisses with 1; Cancel and the close control dismiss with 2.
MRESULT SettingsDialog(HWND dialog, uint32_t msg, MPARAM mp1, MPARAM mp2, void (*initialize)(HWND),
                       void (*store)(HWND)) {
    if (msg == platform::WM_INITDLG) {
        initialize(dialog);
        return 0;
    }
    if (msg == platform::WM_COMMAND && platform::LowWord(mp1) == platform::DID_OK) {
        platform::DismissDialog(dialog, platform::DID_OK);
        store(dialog);
        return 0;
    }
    return platform::DefaultDialogProc(dialog, msg, mp1, mp2);
}

void InitializeOpenSettings(HWND dialog) {
    const uint8_t index = shell::gOperationParameterBlock.imageFiles.photoCdResolution;
    Check(dialog, kPhotoCdButtons[index < std::size(kPhotoCdButtons) ? index : 0], true);
    ShowDialog(dialog);
}

void StoreOpenSettings(HWND dialog) {
    for (uint8_t i = 0; i < std::size(kPhotoCdButtons); ++i) {
        if (canvas::IsButtonChecked(dialog, kPhotoCdButtons[i]))
            shell::gOperationParameterBlock.imageFiles.photoCdResolution = i;
    }
}

}  // namespace

MRESULT SaveFormatSettingsDialogProcedure(HWND dialog, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    return SettingsDialog(dialog, msg, mp1, mp2, InitializeSaveSettings, StoreSaveSettings);
}

MRESULT OpenFileSettingsDialogProcedure(HWND dialog, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    return SettingsDialog(dialog, msg, mp1, mp2, InitializeOpenSettings, StoreOpenSettings);
}

MRESULT ImageInformationDialogProcedure(HWND dialog, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    if (msg != platform::WM_INITDLG) return platform::DefaultDialogProc(dialog, msg, mp1, mp2);
    const auto* record = reinterpret_cast<const shell::ImageFileRecord*>(mp2);
    const auto text = [](const char* value) { return value != nullptr ? value : ""; };
    platform::SetDialogItemText(dialog, kInfoPath, record->path);
    platform::SetDialogItemText(dialog, kInfoFormat, text(record->formatDescription));
    platform::SetDialogItemText(dialog, kInfoColors, text(record->colorDescription));
    platform::SetDialogItemText(dialog, kInfoWidth, record->widthText);
    platform::SetDialogItemText(dialog, kInfoHeight, record->heightText);
    platform::SetDialogItemText(dialog, kInfoDisplayable, text(record->displayable));
    ShowDialog(dialog);
    return 0;
}

}  // namespace output
