/*
 * Edits a caller's PostScript options in a modal dialog. Opening it saves a copy of the options
 * and fills the controls; after that the check boxes write into the live options on each click,
 * while the numeric fields and spot-function lists are read only on OK. Cancel therefore has to
 * copy the saved options back, not merely close. The live pointer and the copy travel together in
 * one record that the dialog window carries for its handlers.
 */
#include "output/postscript_options_dialog.h"

#include <algorithm>
#include <cstring>

#include "canvas/window_routines.h"
#include "platform/res/resources.h"
#include "platform/win/dialog_kit.h"
#include "resources/dialog_ids.h"
#include "shell/numeric_fields.h"
#include "shell/stored_records.h"
#include "shell/window_services.h"

namespace output {

namespace {

using platform::HWND;
using platform::MPARAM;
using platform::MRESULT;
using shell::PostScriptOptions;

namespace ids = dlg::PostScriptOptions;

constexpr int32_t kWaitPointer = 3;
constexpr uint16_t kIntegerDigits = 3;
constexpr uint16_t kDecimalDigits = 2;

// The controls of each ink, cyan, magenta, yellow, black: the numeric fields over their frames and
// the spot-function list.
struct InkControls {
    uint16_t frequencyFrame, frequency, angleFrame, angle, spotList;
};
// The position in this table is also the index into the frequency, angle and spotFunction arrays
// of the options, so the rows must keep the order of the inks there.
constexpr InkControls kInks[4] = {
    {ids::kCyanFrequencyFrame, ids::kCyanFrequency, ids::kCyanAngleFrame, ids::kCyanAngle, ids::kCyanSpot},
    {ids::kMagentaFrequencyFrame, ids::kMagentaFrequency, ids::kMagentaAngleFrame, ids::kMagentaAngle,
     ids::kMagentaSpot},
    {ids::kYellowFrequencyFrame, ids::kYellowFrequency, ids::kYellowAngleFrame, ids::kYellowAngle,
     ids::kYellowSpot},
    {ids::kBlackFrequencyFrame, ids::kBlackFrequency, ids::kBlackAngleFrame, ids::kBlackAngle,
     ids::kBlackSpot},
};

// The options being edited and their copy from when the dialog opened.
struct DialogData {
    PostScriptOptions* options;
    // Taken whole, so Cancel needs no list of which options a click may have changed.
    PostScriptOptions backup;
};

// Only the value 1 counts as on, as in the tests of customScreen here; any other byte shows an
// unchecked box.
void Check(HWND dialog, uint16_t id, uint8_t on) {
    platform::SendDialogItemMessage(dialog, id, platform::BM_SETCHECK, on == 1 ? 1 : 0, 0);
}

uint8_t Checked(HWND dialog, uint16_t id) {
    return canvas::IsButtonChecked(dialog, id) ? 1 : 0;
}

// The screen fields and lists take input only while custom screens are on.
void EnableScreens(HWND dialog, bool on) {
    for (const InkControls& ink : kInks) {
        platform::EnableDialogItem(dialog, ink.frequency, on);
        platform::EnableDialogItem(dialog, ink.angle, on);
        platform::EnableDialogItem(dialog, ink.spotList, on);
    }
}

// Items are added at the end in the order of their string numbers, so a list position equals the
// spot function's index, and the index found for the stored name can be selected directly. A name
// that is not found leaves the list without a selection, and ReadSpotList then keeps the stored
// name on OK.
void FillSpotList(HWND dialog, uint16_t list, const char* selected) {
    for (int32_t i = 0; i < shell::kSpotFunctionCount; ++i) {
        char name[64] = {};
        platform::LoadStringResource(0, shell::kSpotFunctionNames + i, name, sizeof name);
        platform::SendDialogItemMessage(dialog, list, platform::LM_INSERTITEM,
                                        static_cast<uint16_t>(platform::LIT_END),
                                        reinterpret_cast<MPARAM>(name));
    }
    const int32_t index = shell::FindSpotFunction(selected);
    if (index >= 0) platform::SendDialogItemMessage(dialog, list, platform::LM_SELECTITEM, index, 1);
}

// Runs once, on WM_INITDLG. The copy is taken before any control can send a click, and the window
// is shown only after it has been filled and centred.
void Initialize(HWND dialog, MPARAM mp2) {
    auto* data = platform::KeepDialogData<DialogData>(dialog, mp2);
    data->backup = *data->options;
    const PostScriptOptions& options = *data->options;
    for (int ink = 0; ink < 4; ++ink) {
        const InkControls& c = kInks[ink];
        shell::CreateNumericField(dialog, c.frequencyFrame, c.frequency, options.frequency[ink],
                                  kIntegerDigits, kDecimalDigits);
        shell::CreateNumericField(dialog, c.angleFrame, c.angle, options.angle[ink], kIntegerDigits,
                                  kDecimalDigits);
        // An unterminated name selects nothing.
        char name[sizeof options.spotFunction[ink] + 1] = {};
        // The buffer is one byte longer than the stored array and starts as zeros, so the text
        // ends properly even when the name fills its array completely.
        std::memcpy(name, options.spotFunction[ink], sizeof options.spotFunction[ink]);
        FillSpotList(dialog, c.spotList, name);
    }
    EnableScreens(dialog, options.customScreen == 1);
    Check(dialog, ids::kInterpolate, options.interpolate);
    Check(dialog, ids::kCustomScreen, options.customScreen);
    Check(dialog, ids::kAccurateScreens, options.accurateScreens);
    canvas::CenterWindowOnDesktop(dialog);
    platform::ShowWindow(dialog, true);
    platform::SetActiveWindow(dialog);
}

// A click on a check box takes effect at once (Cancel undoes it).
void TakeClick(HWND dialog, uint16_t id) {
    PostScriptOptions& options = *platform::DialogDataOf<DialogData>(dialog)->options;
    switch (id) {
        case ids::kCustomScreen:
            options.customScreen = Checked(dialog, id);
            // Uses the value just stored, so the fields follow the box without waiting for OK.
            EnableScreens(dialog, options.customScreen == 1);
            break;
        case ids::kInterpolate:
            options.interpolate = Checked(dialog, id);
            break;
        case ids::kAccurateScreens:
            options.accurateScreens = Checked(dialog, id);
            break;
        // Clicks on other controls have nothing to store at once.
        default:
            break;
    }
}

// The selected spot function's name; a list without a selection keeps the name it had.
void ReadSpotList(HWND dialog, uint16_t list, char* name, size_t size) {
    // The list answers in 16 bits, with 0xFFFF for no selection. The signed cast turns that into
    // -1; without it the value would be 65535 and pass the test below as an index.
    const int32_t index = static_cast<int16_t>(
        platform::SendDialogItemMessage(dialog, list, platform::LM_QUERYSELECTION, 0, 0));
    if (index < 0) return;
    char text[64] = {};
    platform::SendDialogItemMessage(dialog, list, platform::LM_QUERYITEMTEXT,
                                    platform::MakeParam(static_cast<uint16_t>(index), sizeof text),
                                    reinterpret_cast<MPARAM>(text));
    // Leaves room for the terminator: a text of 40 characters going into a name of 32 bytes is cut
    // to 31. The bounded length also holds if the text came back without an end.
    const size_t length = std::min(strnlen(text, sizeof text), size - 1);
    std::memcpy(name, text, length);
    name[length] = '\0';
}

// Hides the dialog first but dismisses it last, as its controls must still exist to be read. The
// check boxes are not read here because TakeClick has already stored them.
void Accept(HWND dialog) {
    shell::SetSystemPointer(kWaitPointer);
    platform::ShowWindow(dialog, false);
    PostScriptOptions& options = *platform::DialogDataOf<DialogData>(dialog)->options;
    for (int ink = 0; ink < 4; ++ink) {
        options.frequency[ink] = shell::QueryNumericFieldValue(dialog, kInks[ink].frequency);
        options.angle[ink] = shell::QueryNumericFieldValue(dialog, kInks[ink].angle);
        ReadSpotList(dialog, kInks[ink].spotList, options.spotFunction[ink],
                     sizeof options.spotFunction[ink]);
    }
    platform::DismissDialog(dialog, platform::DID_OK);
}

// The fields and lists have written nothing by this point, so restoring the copy only has to undo
// clicks on the check boxes.
void Cancel(HWND dialog) {
    const DialogData* data = platform::DialogDataOf<DialogData>(dialog);
    *data->options = data->backup;
    platform::DismissDialog(dialog, platform::DID_CANCEL);
}

}  // namespace

uint32_t ShowPostScriptOptionsDialog(HWND owner, PostScriptOptions* options) {
    // Both the record and the options it points to must outlive the modal run; the record does so
    // by being local to this call.
    DialogData data{options, *options};
    return platform::RunModalDialog(owner, PostScriptOptionsDialogProcedure, ids::kDialog, &data);
}

MRESULT PostScriptOptionsDialogProcedure(HWND dialog, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    if (msg == platform::WM_INITDLG) {
        Initialize(dialog, mp2);
        return 0;
    }
    // Notice codes have a meaning only within one kind of control, so a list's notice can carry
    // the same number as a button click. Such a message also arrives here, and the default case of
    // TakeClick drops it.
    if (msg == platform::WM_CONTROL && platform::HighWord(mp1) == platform::BN_CLICKED) {
        TakeClick(dialog, platform::LowWord(mp1));
        return 0;
    }
    return platform::HandleDialogCommands(dialog, msg, mp1, mp2,
                                          {{platform::DID_OK, Accept}, {platform::DID_CANCEL, Cancel}});
}

}  // namespace output
