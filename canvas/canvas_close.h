// Closing a canvas window (the prompts, hiding it and handing the rest to a waiter thread),
// destroying it on its window thread, and making a canvas the current one.
#pragma once

#include <cstdint>

#include "canvas/canvas_record.h"

namespace canvas {

// The answer of the prompt shown (MBID_YES when none); MBID_CANCEL when the canvas stays open.
uint32_t CloseCanvasWindow(platform::HWND client);
uint32_t AskCloseWhileBusy(CanvasRecord* canvas);
// Asks whether to save the canvas's changes and, on Yes, saves them through the installed saver.
uint32_t AskSaveChanges(platform::HWND client, CanvasRecord* canvas);
// Saves a canvas's changes as a close asks for them (Save As for a canvas never saved); the file
// library installs it.
using CanvasSaver = void (*)(CanvasRecord* canvas);
void SetCanvasSaver(CanvasSaver saver);
// Starts the waiter below for the canvas.
void StartCanvasIdleWaiter(CanvasRecord* canvas);
// Waits until no paint, operation or print uses the canvas, then has its window destroy it.
void WaitForCanvasIdleThread(void* canvas);
// The handler of the destroy message, on the window thread; frees the record.
void DestroyCanvasWindow(CanvasRecord* canvas);
// Frees the canvas's image storage (last view only).
void FreeCanvasImage(platform::HWND client);
void DestroyCanvasFrameAndQueue(CanvasRecord* canvas);
void MakeCanvasCurrent(platform::HWND client);
void ReleaseFloatOnClose(CanvasRecord* canvas);

// FreeCanvasImage for a canvas record.
void FreeImageStorage(CanvasRecord* canvas);
// Frees what a canvas that never finished its creation holds, its window thread included, and
// the record; ownsImage when it is not a further view of another canvas.
void AbandonCanvas(CanvasRecord* canvas, bool ownsImage);

}  // namespace canvas
