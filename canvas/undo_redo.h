#pragma once
// Undo records of a canvas: the saved pixels of one rectangle each, exchanged with the canvas to
// undo and exchanged again to redo.

#include <cstddef>
#include <cstdint>

#include "canvas/canvas_record.h"
#include "engine/effect_settings.h"

namespace shell {
struct OperationParameterBlock;
}

namespace canvas {

struct UndoRecord {
    int32_t x0, y0, x1, y1;                  // inclusive
    uint8_t* pixels;                         // plain: the rows from y0; compressed: a placeholder, never read
    void* reservation;                       // reserved object the pixels point into, or null
    engine::CompressedRowPair** pairCopies;  // compressed: pairs y0 / 2 .. y1 / 2
    uint8_t level;                           // 1 = newest
    UndoRecord* next;                        // next newer record
};

struct UndoRect {
    int32_t x0, y0, x1, y1;  // inclusive, inside the canvas
};

// Memory for undo records and exchanges; tests replace it to make allocations fail.
using UndoAllocator = void* (*)(size_t bytes);
void SetUndoAllocator(UndoAllocator allocator);  // null restores the zero-filling default

uint8_t CountUndoRecords(const CanvasRecord* canvas);
UndoRecord* FindUndoRecordByLevel(const CanvasRecord* canvas, uint8_t level);
UndoRecord* FindLastUndoRecord(const CanvasRecord* canvas);
void ShiftUndoLevelNumbers(CanvasRecord* canvas, int8_t amount);
UndoRecord* AppendUndoRecord(CanvasRecord* canvas);
UndoRecord* DropOldestAndAppendUndoRecord(CanvasRecord* canvas);
void FreeUndoRecord(CanvasRecord* canvas, UndoRecord* record);
void FreeUndoRecordByLevel(CanvasRecord* canvas, uint8_t level);
void FreeAllUndoRecords(CanvasRecord* canvas);
void DropUndoLevelsAbove(uint8_t newLimit, uint8_t oldLimit, CanvasRecord* canvas);
uint64_t ComputeUndoMemoryInUse(const CanvasRecord* canvas);

// Saves the rectangle's pixels (plain) or its row pairs (compressed) into the record; 0 or -1.
// For the Free Draw tool on a plain canvas the rectangle is a band of full-width rows, kept in a
// reserved mirror of the whole image of which only the band's pages are committed.
int FillUndoRecord(UndoRecord* record, const CanvasRecord* canvas, const UndoRect& rect, int32_t toolId);
// Grows a Free Draw record by a band of full-width rows that adjoins its rows; 0, or -1 when the
// record has no reservation, the band does not adjoin or its pages cannot be committed.
int CommitUndoRows(UndoRecord* record, const CanvasRecord* canvas, int32_t bandY0, int32_t bandY1);
int CopyRowPairsForUndo(UndoRecord* record, const CanvasRecord* canvas);
void FreeRowPairCopies(UndoRecord* record);
// Saves the rectangle as the newest record before an operation changes it, dropping the oldest at
// the level limit. A canvas without levels saves only while a neighbourhood effect is armed.
// 0, or -12 after message 166 was shown (the existing records keep their contents and levels).
int SaveUndoBeforeOperation(const engine::EffectSettings& effects, CanvasRecord* canvas, const UndoRect& rect,
                            int32_t toolId);
// Exchanges the record's pixels with the canvas's; 0, or -12 with both unchanged.
int ExchangeUndoRecord(CanvasRecord* canvas, UndoRecord* record);
// Exchanges the record of that level; in mask mode the image's undo copy then takes the new state,
// so that erasing the mask restores it. 0, -1 when no record has that level, or -12.
int ExchangeUndoRecordByLevel(CanvasRecord* canvas, uint8_t level,
                              const shell::OperationParameterBlock& block);

}  // namespace canvas
