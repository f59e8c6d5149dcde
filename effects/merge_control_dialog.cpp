// The Drawing Merge Control dialog: the merge mode, opacity and anti-alias switch of the main
// engine context, and the edge blend of filled shapes.
#include <string>

#include "canvas/window_routines.h"
#include "effects/effect_dialogs.h"
#include "effects/lab_framework.h"
#include "platform/res/resources.h"
#include "platform/win/controls/button.h"
#include "platform/win/controls/list_box.h"
#include "platform/win/controls/slider.h"
#include "platform/win/dialog_kit.h"
#include "platform/win/win.h"
#include "resources/dialog_ids.h"
#include "shell/parameter_block.h"

namespace effects {

namespace {

using platform::MPARAM;
using platform::MRESULT;

namespace ids = dlg::DrawingMergeControl;

// The list texts of merge modes 0 to 8.
constexpr uint32_t kModeTexts[9] = {101, 102, 103, 278, 104, 105, 106, 257, 255};

// Refers straight into the shared operation block: a slider move takes effect at once and stays
// after Cancel, while the other settings wait for OK.
uint8_t& EdgeBlend() {
    return shell::gOperationParameterBlock.floatMask.blendFilledEdges;
}

std::string ModeText(uint8_t mode) {
    char text[64] = {};
    // A mode beyond the table leaves the zeroed buffer alone and gives an empty text.
    if (mode < 9) platform::LoadStringResource(0, kModeTexts[mode], text, sizeof text);
    return text;
}

void OpenMergeControl(HWND dialog) {
    const engine::DrawingMergeSettings& merge = MainEffects().merge;
    canvas::CenterAndActivate(dialog);
    SetUpSpinButton(dialog, ids::kOpacity, 1, 100, merge.mergeOpacity, 3);
    // Items are appended in mode order, so a list index equals its mode number; AcceptMergeControl
    // stores the index on that ground.
    for (uint8_t mode = 0; mode < 9; ++mode)
        platform::SendDialogItemMessage(dialog, ids::kModeList, platform::LM_INSERTITEM,
                                        static_cast<MPARAM>(static_cast<uint16_t>(platform::LIT_END)),
                                        reinterpret_cast<MPARAM>(ModeText(mode).c_str()));
    platform::SendDialogItemMessage(dialog, ids::kAntiAlias, platform::BM_SETCHECK,
                                    static_cast<MPARAM>(merge.antiAliasEdges != 0), 0);
    for (const uint16_t tick : {0, 5})
        platform::SendDialogItemMessage(dialog, ids::kEdgeBlend, platform::SLM_SETTICKSIZE,
                                        platform::MakeParam(tick, 4), 0);
    // The arm is placed by increment, not by pixel, so the slider's position is the blend value
    // itself.
    platform::SendDialogItemMessage(
        dialog, ids::kEdgeBlend, platform::SLM_SETSLIDERINFO,
        platform::MakeParam(platform::SMA_SLIDERARMPOSITION, platform::SMA_INCREMENTVALUE),
        static_cast<MPARAM>(EdgeBlend()));
    // The present mode appears only as the list window's text and is not selected, so the
    // selection stays empty until the user picks an item.
    platform::SetWindowText(platform::QueryDialogItem(dialog, ids::kModeList),
                            ModeText(merge.blendMode).c_str());
    WriteNumberText(dialog, ids::kEdgeBlendText, EdgeBlend());
}

// A mode is taken only when the user picked one from the list.
void AcceptMergeControl(HWND dialog) {
    // An empty selection comes back as 0xFFFF in 16 bits; the cast makes it -1, which fails the
    // range test below and keeps the old mode.
    const auto selected = static_cast<int16_t>(
        platform::SendDialogItemMessage(dialog, ids::kModeList, platform::LM_QUERYSELECTION, 0, 0));
    const auto opacity = static_cast<uint8_t>(QuerySpinButtonValue(dialog, ids::kOpacity));
    const uint8_t antiAlias = canvas::IsButtonChecked(dialog, ids::kAntiAlias) ? 1 : 0;
    engine::DrawingMergeSettings& merge = MainEffects().merge;
    // The controls are read before the lock is taken, which keeps window messages out of it, and
    // the three settings change together for whoever else takes this lock.
    UnderEngineLock([&] {
        if (selected >= 0 && selected < 9) merge.blendMode = static_cast<uint8_t>(selected);
        merge.antiAliasEdges = antiAlias;
        merge.mergeOpacity = opacity;
    });
    // A second copy of the opacity lives in the saved drawing settings and must be kept equal to
    // the one in the engine context.
    shell::gOperationParameterBlock.savedDrawing.drawingOpacity = opacity;
    platform::DismissDialog(dialog, 0);
}

void CancelMergeControl(HWND dialog) {
    platform::DismissDialog(dialog, 0);
}

MRESULT DrawingMergeControlDialogProcedure(HWND dialog, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    if (msg == platform::WM_INITDLG) {
        OpenMergeControl(dialog);
        return 1;
    }
    if (msg == platform::WM_CONTROL && platform::LowWord(mp1) == ids::kEdgeBlend) {
        const uint16_t code = platform::HighWord(mp1);
        // SLN_SLIDERTRACK arrives during the drag and SLN_CHANGE at its end, so the number follows
        // the arm. mp2 carries the position, of which the low eight bits are stored.
        if (code == platform::SLN_CHANGE || code == platform::SLN_SLIDERTRACK) {
            EdgeBlend() = static_cast<uint8_t>(mp2);
            WriteNumberText(dialog, ids::kEdgeBlendText, EdgeBlend());
        }
        return 0;
    }
    return platform::HandleDialogCommands(
        dialog, msg, mp1, mp2,
        {{platform::DID_OK, AcceptMergeControl}, {platform::DID_CANCEL, CancelMergeControl}});
}

}  // namespace

void ShowDrawingMergeControlDialog(HWND mainWindow, CanvasRecord*) {
    platform::RunModalDialog(mainWindow, DrawingMergeControlDialogProcedure, ids::kDialog);
}

}  // namespace effects
