// Processor bands: an operation's change area split into horizontal bands that run on several
// threads at once, each with its own copies of the block, the canvas record and the engine context.
#pragma once

#include <cstdint>

#include "canvas/band_threads.h"
#include "canvas/canvas_record.h"
#include "engine/engine.h"
#include "platform/sys/sys.h"
#include "shell/parameter_block.h"

namespace canvas {

// A band holds at least this many rows times the integer zoom.
constexpr int32_t kMinimumOperationBandRows = 8;

// The change area of an operation, inclusive, in image rows and columns.
struct ChangeArea {
    int32_t left, top, right, bottom;
};

// The work of one row of a band, through the band's own context (block->engineContext).
// progress is 1 for the one band that reports progress.
using BandRowWork = void (*)(shell::OperationParameterBlock* block, CanvasRecord* canvas,
                             const ChangeArea& area, int32_t row, uint8_t filled, uint8_t progress);

// The bands of a running operation, kept in its running-operations entry so that pause, resume
// and kill reach every band thread.
using OperationBands = BandThreads;

// One band, freed by the band when it ends.
struct BandJob {
    shell::OperationParameterBlock* block;
    CanvasRecord* canvas;
    ChangeArea* area;
    uint8_t filled;
    platform::HSEM event;
    uint8_t progress;
    BandRowWork work;
};

// Runs the work over the change area in bands; answers 0, -2 (out of memory) or -13 (semaphores or
// threads), having done every row of the area in every case unless an abort was requested.
int SplitIntoBands(shell::OperationParameterBlock* privateBlock, CanvasRecord* privateCanvas,
                   const ChangeArea& area, uint8_t filled, BandRowWork work, OperationBands* bands);
// The thread entry of one band (a BandJob), also called directly for the last band.
void RunOperationBandThread(void* job);
// Rows top..bottom of the area, stopping at an abort; false when aborted.
bool RunRows(shell::OperationParameterBlock* block, CanvasRecord* canvas, const ChangeArea& area,
             uint8_t filled, uint8_t progress, BandRowWork work);
// Gives a worker context its own record of the main context's current image, with its own row
// tables and row caches (and decode buffer) for a compressed image; 0 or -2.
int CopyImageStateToWorker(engine::EngineContext* worker, const engine::EngineContext* main);
// The same with a row cache of that many slots (at least 1).
int CopyImageStateWithSlots(engine::EngineContext* worker, uint8_t slots);
// Frees what CopyImageStateToWorker made; the shared rows and row pairs stay.
void FreeWorkerImageState(engine::EngineContext* worker);

}  // namespace canvas
