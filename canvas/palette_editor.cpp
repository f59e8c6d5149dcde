// The Palette Editor (dialog 3500): pick, copy, swap and spread entries of the drawing palette on
// its 10 x 20 grid, edit one in the Color Editor, undo every edit, and accept or cancel.
#include <algorithm>
#include <cstring>
#include <utility>

#include "canvas/canvas_dialogs.h"
#include "canvas/colour_editors.h"
#include "canvas/colour_selection.h"
#include "canvas/continuous_palette.h"
#include "canvas/palette_grid.h"
#include "canvas/tools_window.h"
#include "canvas/window_routines.h"
#include "engine/mask_planes.h"
#include "platform/win/controls/button.h"
#include "platform/win/dialog_kit.h"
#include "platform/win/frames.h"
#include "resources/dialog_ids.h"
#include "shell/builtin_defaults.h"
#include "shell/parameter_block.h"

namespace canvas {

namespace {

using platform::HWND;
using platform::MPARAM;
using platform::MRESULT;

namespace ids = dlg::PaletteEditor;

// Holds what Undo and Finish need to put the opening state back, because every edit goes straight
// into the shared drawing palette. The record lives on the stack of ShowPaletteEditorDialog and is
// reached through the dialog's data.
struct PaletteEditorRecord {
    HWND gridFrame;
    HWND grid;
    uint32_t entries[shell::kPaletteEntries];  // as they were at opening
    int32_t selectedEntry;
    // The drawing colour at opening, not a later one: GetCurrentColor stores it in an entry and
    // Finish passes it to SetCurrentColor.
    uint32_t currentColor;
};

// Zero while no editor is open. A grid click brings only a cell number, so ClickPaletteEditorCell
// finds its dialog here.
HWND gOpenPaletteEditor = 0;

shell::DrawingPalette& Palette() {
    return shell::gDrawingPalette;
}

PaletteEditorRecord& RecordOf(HWND dialog) {
    return *platform::DialogDataOf<PaletteEditorRecord>(dialog);
}

void RepaintGrid(const PaletteEditorRecord& record) {
    if (record.grid != 0) platform::InvalidateRect(record.grid, nullptr, false);
}

// The colour palette window and the continuous-tone palette (and, once it exists, the tools
// window) take no input while the editor is open.
void EnableColourWindows(bool enable) {
    for (const HWND window : {PaletteWindowFrame(), ContinuousPaletteWindow()})
        if (window != 0) platform::EnableWindow(window, enable);
}

// "Pick" is set, and the other operations cleared, after every grid click.
void SetPick(HWND dialog) {
    for (const uint16_t item : {ids::kCopy, ids::kSpread, ids::kSwap, ids::kPick})
        platform::SendDialogItemMessage(dialog, item, platform::BM_SETCHECK, item == ids::kPick ? 1 : 0, 0);
}

void Initialize(HWND dialog, PaletteEditorRecord* record) {
    gOpenPaletteEditor = dialog;
    EnableColourWindows(false);
    record->currentColor = engine::GetPackedDrawingColor(shell::gOperationParameterBlock.engineContext);
    // Selection and entries are saved before the selection is moved below; the other way round,
    // Finish would bring back entry 0.
    record->selectedEntry = Palette().selectedEntry;
    std::memcpy(record->entries, Palette().entries, sizeof record->entries);
    // Starting on entry 0 gives Copy, Swap and Spread an entry to work from even when none was
    // selected at opening.
    Palette().selectedEntry = 0;
    SetPick(dialog);
    CenterAndActivate(dialog);
    record->gridFrame =
        CreateGridOverItem(dialog, ids::kGrid, kPaletteColumns, kPaletteRows, kPaletteEditorGrid);
    record->grid = platform::WindowFromID(record->gridFrame, platform::FID_CLIENT);
}

// Entries lo .. hi - 1 become the ramp from one step past entry lo to entry hi.
void Spread(int32_t cell, int32_t selected) {
    if (cell == selected) return;
    const int32_t lo = std::min(cell, selected), hi = std::max(cell, selected);
    // With entry 4 selected and cell 12 clicked, lo is 4 and hi is 12: the 8 entries 4 to 11 are
    // written and entry 12 keeps its colour. Clicking 4 with 12 selected gives the same ramp.
    shell::BuildColorRamp(Palette().entries[lo], Palette().entries[hi], hi - lo, Palette().entries + lo);
}

// Pick moves the selection; the other operations change entries and leave it where it was. Copy
// writes from the selected entry into the clicked one. The cell is used as an index, so the caller
// must have checked its range.
void ApplyCellClick(HWND dialog, int32_t cell) {
    const int32_t selected = Palette().selectedEntry;
    uint32_t* entries = Palette().entries;
    if (IsButtonChecked(dialog, ids::kPick)) {
        SelectPaletteEntry(cell);
        return;
    }
    // The selection can lie outside the palette when no entry is selected; the click then changes
    // nothing.
    if (selected < 0 || selected >= shell::kPaletteEntries) return;
    if (IsButtonChecked(dialog, ids::kCopy)) {
        entries[cell] = entries[selected];
    } else if (IsButtonChecked(dialog, ids::kSwap)) {
        std::swap(entries[cell], entries[selected]);
    } else if (IsButtonChecked(dialog, ids::kSpread)) {
        Spread(cell, selected);
    }
}

void EditColor(HWND dialog) {
    EditInColorEditor(dialog, ApplyColorToGridEntry, RecordOf(dialog).grid);
}

// Goes back to the state at opening, not by one step. The saved copy is not changed, so this works
// again after further edits; the selection stays.
void Undo(HWND dialog) {
    PaletteEditorRecord& record = RecordOf(dialog);
    std::memcpy(Palette().entries, record.entries, sizeof record.entries);
    RepaintGrid(record);
}

void GetCurrentColor(HWND dialog) {
    PaletteEditorRecord& record = RecordOf(dialog);
    const int32_t selected = Palette().selectedEntry;
    if (selected < 0 || selected >= shell::kPaletteEntries) return;
    Palette().entries[selected] = record.currentColor;
    RepaintGrid(record);
}

// OK and Cancel: the selection at opening comes back and becomes current again (its entry's
// edited colour when one was selected).
void Finish(HWND dialog, bool keepEdits) {
    PaletteEditorRecord& record = RecordOf(dialog);
    // The Color Editor may be working on this grid's window, so it is cancelled while the grid
    // still exists and before the entries are settled.
    if (const ColorEditorRecord* editor = OpenColorEditor())
        platform::SendMessage(editor->dialog, platform::WM_COMMAND, platform::DID_CANCEL, 0);
    if (!keepEdits) std::memcpy(Palette().entries, record.entries, sizeof record.entries);
    Palette().selectedEntry = record.selectedEntry;
    // Comes after the entries are kept or restored, so that a selected entry becomes current with
    // its final colour.
    shell::SetCurrentColor(record.selectedEntry, record.currentColor);
    RepaintPaletteWindow();
    RepaintCurrentColorButton();
    // The grid's client frees its parameters on WM_DESTROY, so nothing more is released here.
    if (record.gridFrame != 0) platform::DestroyWindow(record.gridFrame);
    record.gridFrame = record.grid = 0;
    platform::DismissDialog(dialog, keepEdits ? platform::DID_OK : platform::DID_CANCEL);
    EnableColourWindows(true);
    gOpenPaletteEditor = 0;
}

// WM_INITDLG brings the record's address in mp2 and ties it to the dialog; the command handlers
// depend on that through RecordOf.
MRESULT PaletteEditorDialogProcedure(HWND dialog, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    if (msg == platform::WM_INITDLG) {
        Initialize(dialog, platform::KeepDialogData<PaletteEditorRecord>(dialog, mp2));
        return 0;
    }
    return platform::HandleDialogCommands(dialog, msg, mp1, mp2,
                                          {{ids::kEditColor, EditColor},
                                           {ids::kUndo, Undo},
                                           {ids::kGetCurrentColor, GetCurrentColor},
                                           {platform::DID_OK, [](HWND d) { Finish(d, true); }},
                                           {platform::DID_CANCEL, [](HWND d) { Finish(d, false); }}});
}

}  // namespace

void ClickPaletteEditorCell(int32_t cell) {
    const HWND dialog = gOpenPaletteEditor;
    if (dialog == 0 || cell < 0 || cell >= shell::kPaletteEntries) return;
    // The click is applied before SetPick, which clears the buttons ApplyCellClick reads. Copy,
    // Swap and Spread therefore last for one click.
    ApplyCellClick(dialog, cell);
    SetPick(dialog);
}

void ShowPaletteEditorDialog(HWND owner) {
    // A local is enough: the modal call does not return until Finish has dismissed the dialog.
    PaletteEditorRecord record{};
    platform::RunModalDialog(owner, PaletteEditorDialogProcedure, ids::kDialog, &record);
}

}  // namespace canvas
