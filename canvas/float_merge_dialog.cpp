// The Floating Image Merge Control dialog: merge mode, opacity, the channels merged and the edge
// softness of the float. OK merges the float again when anything changed; Cancel puts the edge
// softness back.
#include <cstdint>
#include <string>

#include "canvas/canvas_dialogs.h"
#include "canvas/canvas_window.h"
#include "canvas/window_routines.h"
#include "engine/engine.h"
#include "platform/win/controls/button.h"
#include "platform/win/controls/list_box.h"
#include "platform/win/controls/slider.h"
#include "platform/win/controls/spin_button.h"
#include "platform/win/dialog_kit.h"
#include "platform/win/dialogs.h"
#include "platform/win/win.h"
#include "resources/dialog_ids.h"
#include "shell/parameter_block.h"
#include "shell/shell_state.h"
#include "shell/window_services.h"

namespace canvas {

namespace {

using platform::HWND;
using platform::MPARAM;
using platform::MRESULT;

namespace ids = dlg::FloatMerge;

// Posted to the active canvas client by AcceptMerge; the dialog code itself does no merging.
constexpr uint32_t kRecompositeFloatMessage = kFirstFloatCommandMessage + 8;
constexpr uint32_t kNoChannelString = 279, kErrorTitleString = 17;
// The merge modes' names in the order of their numbers.
constexpr uint32_t kModeStrings[] = {101, 102, 103, 278, 104, 105, 106, 257, 255};

// The defaulted comparison covers each field, so a field added here takes part in AcceptMerge's
// change test, provided CurrentSettings and ReadDialogSettings fill it.
struct MergeSettings {
    int32_t edgeSoftness;
    int32_t opacity;
    uint8_t red, green, blue;
    uint8_t mode;
    bool operator==(const MergeSettings&) const = default;
};

// Snapshot taken when the dialog opens. AcceptMerge compares against it and CancelMerge takes the
// old edge softness from it.
struct FloatMergeRecord {
    MergeSettings remembered;
};

engine::EngineContext& MainContext() {
    return *shell::gOperationParameterBlock.engineContext;
}
// Returns a reference into the shared tool settings, so the slider handler's writes take effect at
// once, before OK is pressed.
int32_t& EdgeSoftness() {
    return shell::gOperationParameterBlock.tools.current.floatEdge.edgeSoftness;
}

// The initialisers follow the field order of MergeSettings; swapping two channels would still
// compile.
MergeSettings CurrentSettings() {
    const engine::EngineContext& c = MainContext();
    return {EdgeSoftness(),      c.floatMergeOpacity, c.floatChannelRed,
            c.floatChannelGreen, c.floatChannelBlue,  c.floatMergeMode};
}

void ShowEdgeSoftness(HWND dialog, int32_t softness) {
    platform::SetDialogItemText(dialog, ids::kEdgesText, std::to_string(softness).c_str());
}

bool IsChecked(HWND dialog, uint16_t id) {
    return platform::SendDialogItemMessage(dialog, id, platform::BM_QUERYCHECK, 0, 0) != 0;
}
// Any nonzero flag is sent as 1, the plain checked state.
void SetCheck(HWND dialog, uint16_t id, uint8_t on) {
    platform::SendDialogItemMessage(dialog, id, platform::BM_SETCHECK, static_cast<MPARAM>(on != 0 ? 1 : 0),
                                    0);
}

// The snapshot is taken before the controls are filled, because slider notifications can overwrite
// the live softness from then on.
void OpenDialog(HWND dialog, FloatMergeRecord& record) {
    record.remembered = CurrentSettings();
    const MergeSettings& s = record.remembered;
    CenterAndActivate(dialog);
    // The upper limit comes first and the lower second, so opacity runs from 1 to 100.
    platform::SendDialogItemMessage(dialog, ids::kOpacity, platform::SPBM_SETLIMITS, static_cast<MPARAM>(100),
                                    static_cast<MPARAM>(1));
    platform::SendDialogItemMessage(dialog, ids::kOpacity, platform::SPBM_SETTEXTLIMIT,
                                    static_cast<MPARAM>(3), 0);
    platform::SendDialogItemMessage(dialog, ids::kOpacity, platform::SPBM_SETCURRENTVALUE,
                                    static_cast<MPARAM>(s.opacity), 0);
    // Appending at the end makes a name's list index equal its mode number. The selection below
    // and ReadDialogSettings both rely on that, so the list must stay unsorted.
    for (uint32_t id : kModeStrings) {
        const std::string name = shell::LoadResourceText(id);
        platform::SendDialogItemMessage(dialog, ids::kModes, platform::LM_INSERTITEM,
                                        static_cast<MPARAM>(static_cast<uint16_t>(platform::LIT_END)),
                                        reinterpret_cast<MPARAM>(name.c_str()));
    }
    platform::SendDialogItemMessage(dialog, ids::kModes, platform::LM_SELECTITEM, static_cast<MPARAM>(s.mode),
                                    1);
    SetCheck(dialog, ids::kRed, s.red);
    SetCheck(dialog, ids::kGreen, s.green);
    SetCheck(dialog, ids::kBlue, s.blue);
    // The arm is placed by increment number and not by pixels, so the stored softness is used
    // directly as the slider step.
    platform::SendDialogItemMessage(
        dialog, ids::kEdges, platform::SLM_SETSLIDERINFO,
        platform::MakeParam(platform::SMA_SLIDERARMPOSITION, platform::SMA_INCREMENTVALUE),
        static_cast<MPARAM>(s.edgeSoftness));
    ShowEdgeSoftness(dialog, s.edgeSoftness);
}

// The settings as the controls show them.
MergeSettings ReadDialogSettings(HWND dialog) {
    // Starting from the current settings supplies the edge softness, which the slider has already
    // stored, and a fallback for the mode.
    MergeSettings s = CurrentSettings();
    // With nothing selected the list's answer is negative once narrowed to 16 bits, and the
    // present mode is then kept.
    const auto mode = static_cast<int16_t>(platform::SendDialogItemMessage(
        dialog, ids::kModes, platform::LM_QUERYSELECTION, static_cast<MPARAM>(platform::LIT_FIRST), 0));
    if (mode >= 0) s.mode = static_cast<uint8_t>(mode);
    int32_t opacity = s.opacity;
    // The zero in the low half is a buffer length of 0, which asks for the value as a number
    // written to opacity and not as text.
    platform::SendDialogItemMessage(dialog, ids::kOpacity, platform::SPBM_QUERYVALUE,
                                    reinterpret_cast<MPARAM>(&opacity),
                                    platform::MakeParam(0, platform::SPBQ_ALWAYSUPDATE));
    s.opacity = opacity;
    s.red = IsChecked(dialog, ids::kRed) ? 1 : 0;
    s.green = IsChecked(dialog, ids::kGreen) ? 1 : 0;
    s.blue = IsChecked(dialog, ids::kBlue) ? 1 : 0;
    return s;
}

void AcceptMerge(HWND dialog) {
    const FloatMergeRecord& record = *platform::DialogDataOf<FloatMergeRecord>(dialog);
    const MergeSettings s = ReadDialogSettings(dialog);
    // With no channel chosen the dialog stays open after the message, and nothing has yet been
    // written to the engine context.
    if (s.red == 0 && s.green == 0 && s.blue == 0) {
        const std::string text = shell::LoadResourceText(kNoChannelString),
                          title = shell::LoadResourceText(kErrorTitleString);
        platform::MessageBox(platform::HWND_DESKTOP, dialog, text.c_str(), title.c_str(), 0,
                             platform::MB_OK | platform::MB_ERROR | platform::MB_MOVEABLE);
        return;
    }
    engine::EngineContext& c = MainContext();
    // Edge softness is missing from these writes because the slider handler has already stored it.
    c.floatMergeMode = s.mode;
    c.floatMergeOpacity = s.opacity;
    c.floatChannelRed = s.red;
    c.floatChannelGreen = s.green;
    c.floatChannelBlue = s.blue;
    // Softness counts too, although it is stored live: opened at 3 and left at 5, s holds 5
    // against a remembered 3 and the float is merged again. Dragged back to 3, it causes no merge.
    if (!(s == record.remembered)) {
        if (const HWND client = shell::QueryActiveCanvasClient(shell::gShell.workspace))
            platform::PostMessage(client, kRecompositeFloatMessage, 0, 0);
    }
    platform::DismissDialog(dialog, platform::DID_OK);
}

void CancelMerge(HWND dialog) {
    // The other settings need no restoring, since they are written to the context in AcceptMerge
    // alone.
    EdgeSoftness() = platform::DialogDataOf<FloatMergeRecord>(dialog)->remembered.edgeSoftness;
    platform::DismissDialog(dialog, platform::DID_CANCEL);
}

MRESULT FloatMergeDialogProcedure(HWND dialog, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    if (msg == platform::WM_INITDLG) {
        OpenDialog(dialog, *platform::KeepDialogData<FloatMergeRecord>(dialog, mp2));
        return 0;
    }
    if (msg == platform::WM_CONTROL) {
        const uint16_t code = platform::HighWord(mp1);
        // The record check drops slider notifications that arrive before WM_INITDLG has stored the
        // record. Accepting them would change the softness before the snapshot, and Cancel would
        // then restore the wrong value.
        if (platform::LowWord(mp1) == ids::kEdges &&
            platform::DialogDataOf<FloatMergeRecord>(dialog) != nullptr &&
            (code == platform::SLN_CHANGE || code == platform::SLN_SLIDERTRACK)) {
            EdgeSoftness() = static_cast<int32_t>(mp2);
            ShowEdgeSoftness(dialog, EdgeSoftness());
        }
        return 0;
    }
    return platform::HandleDialogCommands(
        dialog, msg, mp1, mp2, {{platform::DID_OK, AcceptMerge}, {platform::DID_CANCEL, CancelMerge}});
}

}  // namespace

void ShowFloatMergeDialog(HWND owner, CanvasRecord*) {
    // The record can live on this stack frame because the modal call returns after the dialog has
    // ended.
    FloatMergeRecord record{};
    platform::RunModalDialog(owner, FloatMergeDialogProcedure, ids::kDialog, &record);
}

}  // namespace canvas
