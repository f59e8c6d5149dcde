// The Undo/Redo dialog, which walks the active canvas through its undo records, and the
// Undo/Redo Settings dialog, which sets a canvas's level limit and deletes its records.
#include <cstdint>
#include <string>

#include "canvas/canvas_dialogs.h"
#include "canvas/canvas_undo_copy.h"
#include "canvas/undo_redo.h"
#include "canvas/window_routines.h"
#include "engine/engine.h"
#include "platform/sys/sys.h"
#include "platform/win/controls.h"
#include "platform/win/controls/scroll_bar.h"
#include "platform/win/controls/spin_button.h"
#include "platform/win/dialog_kit.h"
#include "platform/win/input.h"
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

namespace steps = dlg::UndoRedo;
namespace settings = dlg::UndoRedoSettings;

// Level numbers are stored in 8 bits, in a record's level as in undoLevels, so a higher limit
// would wrap when it is cast.
constexpr int32_t kMostLevels = 255;
constexpr int32_t kLevelDigits = 3;

shell::OperationParameterBlock& Block() {
    return shell::gOperationParameterBlock;
}

bool InMaskMode() {
    return Block().floatMask.MaskMode() != 0;
}

void SetNumberText(HWND dialog, uint16_t id, int32_t value) {
    platform::SetDialogItemText(dialog, id, std::to_string(value).c_str());
}

// The template's title followed by the canvas name.
void AppendCanvasName(HWND dialog, const CanvasRecord& canvas) {
    // The title is read back from the window, so a second call on the same dialog would append the
    // name again.
    char title[128] = "";
    platform::QueryWindowText(dialog, sizeof title, title);
    platform::SetWindowText(dialog, (std::string(title) + canvas.name).c_str());
}

// The records may change only while no operation runs on the canvas; false while one does.
bool TakeOperationMutex(const CanvasRecord& canvas) {
    // Asks without waiting, so a busy canvas does not block the dialog, and a failure of any kind
    // counts as busy. On true the caller owns the mutex and has to release it.
    return platform::RequestMutexSem(canvas.operationMutex, platform::SEM_IMMEDIATE_RETURN) ==
           platform::NO_ERROR;
}

// ---- Undo/Redo --------------------------------------------------------------------------------------

// The canvas and how many of its newest records are exchanged (undone) now: levels 1 .. position.
struct UndoRedoState {
    CanvasRecord* canvas;
    // Follows the exchanges made, one per level; while the slider is dragged the bar can run ahead
    // of it.
    uint16_t position;
};

UndoRedoState& StateOf(HWND dialog) {
    return *platform::DialogDataOf<UndoRedoState>(dialog);
}

int32_t BarPosition(HWND dialog) {
    return static_cast<int16_t>(
        platform::SendDialogItemMessage(dialog, steps::kStepBar, platform::SBM_QUERYPOS, 0, 0));
}

void SetBarPosition(HWND dialog, int32_t position) {
    platform::SendDialogItemMessage(dialog, steps::kStepBar, platform::SBM_SETPOS,
                                    static_cast<MPARAM>(position), 0);
}

// The undo steps left (n - p) and the redo steps available (p).
void ShowStepCounts(HWND dialog, int32_t records, int32_t position) {
    SetNumberText(dialog, steps::kUndoCount, records - position);
    SetNumberText(dialog, steps::kRedoCount, position);
}

void InitializeUndoRedoDialog(HWND dialog, UndoRedoState* state) {
    const int32_t records = CountUndoRecords(state->canvas);
    SetNumberText(dialog, steps::kUndoCount, records);
    AppendCanvasName(dialog, *state->canvas);
    CenterAndActivate(dialog);
    // The bar has one stop more than there are records, since stop 0 means nothing undone: three
    // records give stops 0 to 3, and the thumb covers one stop of four.
    platform::SendDialogItemMessage(dialog, steps::kStepBar, platform::SBM_SETSCROLLBAR, 0,
                                    platform::MakeParam(0, static_cast<uint16_t>(records)));
    platform::SendDialogItemMessage(dialog, steps::kStepBar, platform::SBM_SETTHUMBSIZE,
                                    platform::MakeParam(1, static_cast<uint16_t>(records + 1)), 0);
}

// An exchange is its own inverse, so the same call undoes and redoes, provided the levels are
// taken in order: from position 1 to 3 it runs for level 2, then 3, and back to 1 for 3, then 2.
// Another order would put saved pixels over a state they do not belong to.
void Exchange(UndoRedoState& state, int32_t level) {
    ExchangeUndoRecordByLevel(state.canvas, static_cast<uint8_t>(level), Block());
}

// Exchanges levels until `target` newest records are undone, and shows the canvas so (also when
// nothing moved: in mask mode the step has taken the tint off the image).
void MoveToPosition(UndoRedoState& state, int32_t target) {
    while (state.position < target) Exchange(state, ++state.position);
    while (state.position > target) Exchange(state, state.position--);
    InvalidateCanvasViews(state.canvas, nullptr);
}

// One step that exchanges records: the wait pointer, the image's undo copy back over the mask's
// tint in mask mode, the step, the arrow pointer.
void StepTo(HWND dialog, int32_t target) {
    UndoRedoState& state = StateOf(dialog);
    shell::SetSystemPointer(platform::SPTR_WAIT);
    // Has to come before the exchange: the tint is in the image's pixels, and an exchange would
    // carry it into the undo record.
    if (InMaskMode()) RestoreCanvasImageFromUndo(Block(), state.canvas);
    if (target != BarPosition(dialog)) SetBarPosition(dialog, target);
    ShowStepCounts(dialog, CountUndoRecords(state.canvas), target);
    MoveToPosition(state, target);
    shell::SetSystemPointer(platform::SPTR_ARROW);
}

void HandleStepBar(HWND dialog, uint16_t command, int32_t trackedPosition) {
    const int32_t records = CountUndoRecords(StateOf(dialog).canvas);
    const int32_t q = BarPosition(dialog);
    switch (command) {
        case platform::SB_LINERIGHT:
        case platform::SB_PAGERIGHT:
            // Right undoes one more record and left redoes one; a page counts as a single step
            // too. The bounds keep the target within 0 to records.
            if (q < records) StepTo(dialog, q + 1);
            break;
        case platform::SB_LINELEFT:
        case platform::SB_PAGELEFT:
            if (q > 0) StepTo(dialog, q - 1);
            break;
        case platform::SB_SLIDERTRACK:
            // During a drag just the two counts follow the slider; the pixels stay as they are
            // until it is let go.
            ShowStepCounts(dialog, records, trackedPosition);
            break;
        case platform::SB_SLIDERPOSITION:
            // The move may span several levels: with position 1 and the slider dropped at 4,
            // levels 2, 3 and 4 are exchanged in one step.
            StepTo(dialog, q);
            break;
        default:
            break;
    }
}

// OK: the undone records hold work that is gone now; they are freed and the rest renumbered.
void CommitUndoRedo(HWND dialog) {
    CanvasRecord* canvas = StateOf(dialog).canvas;
    const int32_t position = BarPosition(dialog);
    // Freeing goes by level number, so it has to be finished before the shift changes those
    // numbers. With five records and two undone, levels 1 and 2 are freed, and 3, 4 and 5 become
    // 1, 2 and 3.
    for (int32_t level = position; level >= 1; --level)
        FreeUndoRecordByLevel(canvas, static_cast<uint8_t>(level));
    ShiftUndoLevelNumbers(canvas, static_cast<int8_t>(-position));
    platform::DismissDialog(dialog, platform::DID_OK);
}

// Cancel: every exchanged record is exchanged back, the newest last.
void CancelUndoRedo(HWND dialog) {
    UndoRedoState& state = StateOf(dialog);
    shell::SetSystemPointer(platform::SPTR_WAIT);
    // Read before the dismissal, as the bar belongs to the dialog. The state stays valid after it,
    // because ShowUndoRedoDialog, which holds it, cannot return before this handler does.
    const int32_t position = BarPosition(dialog);
    platform::DismissDialog(dialog, platform::DID_CANCEL);
    if (InMaskMode()) RestoreCanvasImageFromUndo(Block(), state.canvas);
    // Runs from the highest undone level down, the reverse of the undo order, so each exchange
    // finds the pixels its record left there.
    for (int32_t level = position; level >= 1; --level) Exchange(state, level);
    state.position = 0;
    // In mask mode the views need a repaint even when nothing was undone, since the restore above
    // has taken the tint off the image.
    if (position != 0 || InMaskMode()) InvalidateCanvasViews(state.canvas, nullptr);
    shell::SetSystemPointer(platform::SPTR_ARROW);
}

MRESULT UndoRedoDialogProcedure(HWND dialog, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case platform::WM_INITDLG:
            InitializeUndoRedoDialog(dialog, platform::KeepDialogData<UndoRedoState>(dialog, mp2));
            return 0;
        case platform::WM_HSCROLL:
            if (platform::LowWord(mp1) == steps::kStepBar) {
                HandleStepBar(dialog, platform::HighWord(mp2), static_cast<int16_t>(platform::LowWord(mp2)));
            }
            return 0;
        default:
            return platform::HandleDialogCommands(
                dialog, msg, mp1, mp2,
                {{platform::DID_OK, CommitUndoRedo}, {platform::DID_CANCEL, CancelUndoRedo}});
    }
}

// ---- Undo/Redo Settings -------------------------------------------------------------------------------

CanvasRecord* CanvasOf(HWND dialog) {
    return platform::DialogDataOf<CanvasRecord>(dialog);
}

void InitializeUndoRedoSettings(HWND dialog, CanvasRecord* canvas) {
    SetNumberText(dialog, settings::kLimit, canvas->undoLevels);
    SetNumberText(dialog, settings::kRecords, CountUndoRecords(canvas));
    // Whole kilobytes, the remainder dropped: 2047 bytes show as 1Kb.
    const uint64_t kilobytes = ComputeUndoMemoryInUse(canvas) / 1024;
    platform::SetDialogItemText(dialog, settings::kMemory, (std::to_string(kilobytes) + "Kb").c_str());
    if (kilobytes == 0) platform::EnableDialogItem(dialog, settings::kDelete, false);
    platform::SendDialogItemMessage(dialog, settings::kLevels, platform::SPBM_SETLIMITS, kMostLevels, 1);
    platform::SendDialogItemMessage(dialog, settings::kLevels, platform::SPBM_SETTEXTLIMIT, kLevelDigits, 0);
    platform::SendDialogItemMessage(dialog, settings::kLevels, platform::SPBM_SETCURRENTVALUE,
                                    canvas->undoLevels, 0);
    AppendCanvasName(dialog, *canvas);
    CenterAndActivate(dialog);
}

void DeleteUndoRecords(HWND dialog) {
    CanvasRecord* canvas = CanvasOf(dialog);
    // While an operation holds the canvas the click does nothing, and the button stays enabled for
    // another try.
    if (!TakeOperationMutex(*canvas)) return;
    platform::EnableDialogItem(dialog, settings::kDelete, false);
    FreeAllUndoRecords(canvas);
    platform::ReleaseMutexSem(canvas->operationMutex);
    platform::SetDialogItemText(dialog, settings::kRecords, "0");
    platform::SetDialogItemText(dialog, settings::kMemory, "0KB");
}

void ApplyUndoLevelSetting(HWND dialog) {
    CanvasRecord* canvas = CanvasOf(dialog);
    if (!TakeOperationMutex(*canvas)) return;
    // Starting from the present limit means that a query that writes nothing leaves the limit as
    // it was.
    int32_t levels = canvas->undoLevels;
    platform::SendDialogItemMessage(dialog, settings::kLevels, platform::SPBM_QUERYVALUE,
                                    reinterpret_cast<MPARAM>(&levels),
                                    platform::MakeParam(0, platform::SPBQ_ALWAYSUPDATE));
    // Only a lowered limit can leave records over. The drop needs the old limit as well, so it
    // runs before the new one is stored: going from 10 to 4 passes 4 and 10.
    if (levels < canvas->undoLevels)
        DropUndoLevelsAbove(static_cast<uint8_t>(levels), canvas->undoLevels, canvas);
    canvas->undoLevels = static_cast<uint8_t>(levels);
    platform::ReleaseMutexSem(canvas->operationMutex);
    // The Delete button leaves holdUndo alone, so OK clears it here, whether the list was emptied
    // by that button, by the lower limit or was empty from the start.
    if (canvas->undoHead == nullptr && Block().engineContext != nullptr) Block().engineContext->holdUndo = 0;
    platform::DismissDialog(dialog, platform::DID_OK);
}

MRESULT UndoRedoSettingsDialogProcedure(HWND dialog, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case platform::WM_INITDLG:
            InitializeUndoRedoSettings(dialog, platform::KeepDialogData<CanvasRecord>(dialog, mp2));
            return 0;
        default:
            // Cancel has no handler here because there is nothing to take back: Delete acts at
            // once, and the limit is stored only on OK.
            return platform::HandleDialogCommands(
                dialog, msg, mp1, mp2,
                {{settings::kDelete, DeleteUndoRecords}, {platform::DID_OK, ApplyUndoLevelSetting}});
    }
}

}  // namespace

void ShowUndoRedoDialog(HWND owner) {
    CanvasRecord* canvas = shell::GetActiveCanvas();
    if (canvas == nullptr) return;
    // The state can live on the stack because the dialog is modal and ends before this function
    // returns.
    UndoRedoState state{canvas, 0};
    platform::RunModalDialog(owner, UndoRedoDialogProcedure, steps::kDialog, &state);
}

void ShowUndoRedoSettingsDialog(HWND owner, CanvasRecord* canvas) {
    if (canvas == nullptr) return;
    platform::RunModalDialog(owner, UndoRedoSettingsDialogProcedure, settings::kDialog, canvas);
}

}  // namespace canvas
