// The operation thread: every long piece of work on a canvas (loading or saving its image, a
// drawing, a whole-canvas command, printing, a palette refresh) runs on a thread of its own with
// private copies of the global block, the canvas record and the engine context. Operations of
// one canvas queue on its operation mutex; each is listed in the running operations while it runs.
#pragma once

#include <cstdint>

#include "canvas/canvas_record.h"
#include "canvas/undo_redo.h"
#include "shell/parameter_block.h"

namespace canvas {

// Operation kinds (the block's operationKind); draw (0) and reapply (4) are in operation_snapshot.h.
constexpr int32_t kOperationLoad = 1;
constexpr int32_t kOperationPalette = 3;
constexpr int32_t kOperationSave = 5;
constexpr int32_t kOperationPrint = 6;
constexpr int32_t kOperationCanvasCommand = 7;

// The menu refreshes the main window's client gets after every operation (and the File one when
// a load or save starts): File items, the floating-image and mask items, and the Edit items with
// the Reapply text.
constexpr uint32_t kRefreshFileItemsMessage = platform::WM_USER + 111;
constexpr uint32_t kRefreshFloatMaskItemsMessage = platform::WM_USER + 137;
constexpr uint32_t kRefreshEditItemsMessage = platform::WM_USER + 138;
// Posts one of them to the main window's client.
void PostMenuRefresh(uint32_t msg);

// Sets the global block's operation kind and starts RunCanvasOperationThread for the canvas;
// 0, or -1 when the thread could not be started.
int StartCanvasOperation(CanvasRecord* canvas, int32_t kind);
// Thread entry; the argument is the canvas record.
void RunCanvasOperationThread(void* canvas);
// Waits for the canvas's operation mutex, re-reading its handle and retrying while the answer is
// owner-died or invalid-handle. Returns the last answer; ERROR_INTERRUPT when the thread was
// asked to stop while it waited.
int AcquireCanvasOperationMutex(CanvasRecord* canvas);
constexpr int kAcquireStopped = 95;  // ERROR_INTERRUPT
void RunOperationByKind(shell::OperationParameterBlock* privateBlock, CanvasRecord* privateCanvas,
                        CanvasRecord* canvas);
// Frees what the operation allocated and refreshes the menus. ownsCanvas is false when the
// operation never held the canvas's operation mutex; it then leaves the canvas's undo records alone.
void CleanUpAfterOperation(shell::OperationParameterBlock* privateBlock, CanvasRecord* canvas,
                           bool ownsCanvas);

// Rows y0..y1 (inclusive) that a free-draw undo record covering `covered` must gain so that a brush
// of half height h at row y stays inside it; false when none are needed.
struct RowBand {
    int32_t y0, y1;
};
bool FindFreeDrawUndoBand(RowBand covered, int32_t y, int32_t h, int32_t height, RowBand* band);
// Grows the canvas's newest (free-draw) undo record to the rows the brush at the block's current
// free-draw point reaches; 0, or -1 when the record cannot grow.
int ExtendFreeDrawUndo(shell::OperationParameterBlock* privateBlock, CanvasRecord* privateCanvas);

// Sets the work of a kind (0 to 7): the libraries above install theirs at start-up, and tests
// replace them. Returns the one set before (null: none).
using OperationBody = void (*)(shell::OperationParameterBlock* privateBlock, CanvasRecord* privateCanvas,
                               CanvasRecord* canvas);
OperationBody ReplaceOperationBody(int32_t kind, OperationBody body);

}  // namespace canvas
