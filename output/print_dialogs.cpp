// The Print and Printer Setup dialogs.
#include "output/print_dialogs.h"

#include <algorithm>
#include <memory>

#include "canvas/window_routines.h"
#include "output/print_queues.h"
#include "platform/win/dialog_kit.h"
#include "platform/win/win.h"
#include "resources/dialog_ids.h"
#include "shell/parameter_block.h"

namespace output {
namespace {

using platform::HWND;
using platform::MPARAM;
using platform::MRESULT;

namespace print = dlg::Print;
namespace setup = dlg::PrinterSetup;

// The queues listed, the job properties of the selected one and its index, owned for the
// dialog's lifetime.
struct PrinterSetupDialogRecord {
    std::unique_ptr<platform::PRQINFO3[]> queues;
    uint32_t count = 0;
    int32_t propertiesSize = 0;
    // A raw pointer because QueryJobProperties takes its address and can replace the block. The
    // destructor frees it with delete[], so whatever is stored here must come from new[].
    uint8_t* properties = nullptr;
    int32_t selected = -1;

    ~PrinterSetupDialogRecord() { delete[] properties; }
    // The result points into queues, so it is valid as long as the record keeps that array. An
    // index of -1 gives null, as does one at or past count.
    const platform::PRQINFO3* Selected() const {
        return selected >= 0 && static_cast<uint32_t>(selected) < count ? &queues[selected] : nullptr;
    }
    // Does nothing without a selected queue, so the properties then stay as they are: null and 0
    // in a new record.
    void QueryProperties(uint32_t option) {
        if (const platform::PRQINFO3* queue = Selected())
            QueryJobProperties(*queue, &propertiesSize, &properties, option);
    }
};

void ShowDialog(HWND dialog) {
    canvas::CenterWindowOnDesktop(dialog);
    platform::ShowWindow(dialog, true);
    platform::SetActiveWindow(dialog);
}

void Check(HWND dialog, uint16_t id) {
    platform::SendDialogItemMessage(dialog, id, platform::BM_SETCHECK, 1, 0);
}

// ---- Print ----------------------------------------------------------------------------------------

void InitializePrint(HWND dialog, canvas::CanvasRecord* canvas) {
    shell::PrintSettings& settings = shell::gOperationParameterBlock.print;
    // The count goes back to 1 in the shared settings as soon as the dialog opens, so even a
    // cancelled dialog leaves 1 there.
    settings.copies = 1;
    platform::SendDialogItemMessage(dialog, print::kCopies, platform::SPBM_SETCURRENTVALUE, settings.copies,
                                    0);
    platform::SetDialogItemText(dialog, print::kPrinter, settings.queueDescription);
    platform::SetDialogItemText(dialog, print::kImage, canvas->name);
    const uint8_t* options = canvas->printOptions;
    if (options[canvas::kPrintTypeOption] == 0)
        Check(dialog, print::kComposite);
    else
        Check(dialog, options[canvas::kOverlayProofOption] == 1 ? print::kOverlayProof : print::kSeparations);
    ShowDialog(dialog);
}

// Stores the choices, then starts the print. The print engine picks its pages from printOptions,
// so the options must be written before StartPrintOperation is called.
void AcceptPrint(HWND dialog) {
    auto* canvas = platform::DialogDataOf<canvas::CanvasRecord>(dialog);
    shell::PrintSettings& settings = shell::gOperationParameterBlock.print;
    int32_t copies = settings.copies;
    // The buffer length of 0 asks the spin button for a number instead of text. copies is preset
    // from the settings, so a query that writes nothing keeps the old count.
    platform::SendDialogItemMessage(dialog, print::kCopies, platform::SPBM_QUERYVALUE,
                                    reinterpret_cast<MPARAM>(&copies),
                                    platform::MakeParam(0, platform::SPBQ_ALWAYSUPDATE));
    settings.copies = copies;
    uint8_t* options = canvas->printOptions;
    // Composite leaves the overlay proof option as it was. That is harmless here because
    // InitializePrint looks at that option only when the print type is not 0.
    if (canvas::IsButtonChecked(dialog, print::kComposite)) {
        options[canvas::kPrintTypeOption] = 0;
    } else {
        options[canvas::kPrintTypeOption] = 1;
        options[canvas::kOverlayProofOption] = canvas::IsButtonChecked(dialog, print::kOverlayProof) ? 1 : 0;
    }
    StartPrintOperation(canvas);
    platform::DismissDialog(dialog, platform::DID_OK);
}

MRESULT PrintDialogProcedure(HWND dialog, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    if (msg == platform::WM_INITDLG) {
        InitializePrint(dialog, platform::KeepDialogData<canvas::CanvasRecord>(dialog, mp2));
        return 0;
    }
    return platform::HandleDialogCommands(dialog, msg, mp1, mp2, {{platform::DID_OK, AcceptPrint}});
}

// ---- Printer Setup --------------------------------------------------------------------------------

void InitializePrinterSetup(HWND dialog, PrinterSetupDialogRecord* record) {
    uint32_t size = 0;
    int32_t index = -1;
    // List positions are used directly as indexes into queues, so the list box must keep the order
    // of the array; sorting it would select the wrong printer.
    record->queues.reset(EnumeratePrintQueues(dialog, setup::kQueues, &size, &record->count, &index));
    // A printer whose description is no longer listed gives way to the first queue.
    record->selected = index >= 0 ? index : (record->count > 0 ? 0 : -1);
    // selected is already set at this point, so an LN_SELECT raised by this message finds no
    // change and does not query the properties a second time.
    if (record->selected >= 0)
        platform::SendDialogItemMessage(dialog, setup::kQueues, platform::LM_SELECTITEM,
                                        static_cast<uint16_t>(record->selected), 1);
    record->QueryProperties(platform::DPDM_QUERYJOBPROP);
    ShowDialog(dialog);
}

// Edits the record's copy of the job properties. The shared print settings change only in
// AcceptPrinterSetup, so Cancel drops the edits.
void ShowJobProperties(HWND dialog) {
    platform::DialogDataOf<PrinterSetupDialogRecord>(dialog)->QueryProperties(platform::DPDM_POSTJOBPROP);
}

// OK with nothing listed keeps the printer as it was.
void AcceptPrinterSetup(HWND dialog) {
    const auto* record = platform::DialogDataOf<PrinterSetupDialogRecord>(dialog);
    shell::PrintSettings& settings = shell::gOperationParameterBlock.print;
    if (const platform::PRQINFO3* queue = record->Selected()) {
        CopyQueueNames(*queue, &settings);
        // The old block is freed and the pointer and size cleared first, so a queue without
        // properties leaves null and 0 instead of a dangling pointer. The settings need their own
        // copy because the record frees its block when ShowPrinterSetupDialog returns.
        delete[] settings.jobProperties;
        settings.jobProperties = nullptr;
        settings.jobPropertiesSize = 0;
        if (record->propertiesSize > 0) {
            settings.jobProperties = new uint8_t[static_cast<size_t>(record->propertiesSize)];
            std::copy_n(record->properties, record->propertiesSize, settings.jobProperties);
            settings.jobPropertiesSize = record->propertiesSize;
        }
    }
    platform::DismissDialog(dialog, platform::DID_OK);
}

MRESULT PrinterSetupDialogProcedure(HWND dialog, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case platform::WM_INITDLG:
            InitializePrinterSetup(dialog, platform::KeepDialogData<PrinterSetupDialogRecord>(dialog, mp2));
            return 0;
        case platform::WM_CONTROL:
            if (platform::LowWord(mp1) == setup::kQueues && platform::HighWord(mp1) == platform::LN_SELECT) {
                auto* record = platform::DialogDataOf<PrinterSetupDialogRecord>(dialog);
                // With nothing selected the list box answers -1 as a 16-bit value; the cast turns
                // 0xFFFF back into -1 so that the range test below rejects it.
                const auto selected = static_cast<int16_t>(platform::SendDialogItemMessage(
                    dialog, setup::kQueues, platform::LM_QUERYSELECTION, 0, 0));
                // The record is null for a message that arrives before WM_INITDLG has stored it.
                // Selecting the same queue again is ignored, which keeps properties edited through
                // ShowJobProperties.
                if (record && selected >= 0 && selected != record->selected) {
                    record->selected = selected;
                    // Asks for the new queue's properties at once, so that OK does not store one
                    // queue's names with another queue's job data.
                    record->QueryProperties(platform::DPDM_QUERYJOBPROP);
                }
            }
            return 0;
        default:
            return platform::HandleDialogCommands(
                dialog, msg, mp1, mp2,
                {{platform::DID_OK, AcceptPrinterSetup}, {setup::kJobProperties, ShowJobProperties}});
    }
}

}  // namespace

uint32_t ShowPrintDialog(HWND mainWindow, canvas::CanvasRecord* canvas) {
    return platform::RunModalDialog(mainWindow, PrintDialogProcedure, print::kDialog, canvas);
}

uint32_t ShowPrinterSetupDialog(HWND mainWindow, canvas::CanvasRecord* /*canvas*/) {
    // The record lives on this stack frame and the dialog holds its address, which works because
    // the modal call returns after the dialog has ended.
    PrinterSetupDialogRecord record;
    return platform::RunModalDialog(mainWindow, PrinterSetupDialogProcedure, setup::kDialog, &record);
}

}  // namespace output
