// The work of loads and saves on the canvas operation thread, and what a canvas close saves: the
// file library installs both into the canvas library at start-up.
#pragma once

#include "canvas/canvas_record.h"
#include "shell/parameter_block.h"

namespace output {

// Reads the global request's file into the canvas's image with the private block's gamma.
void LoadImageOperation(shell::OperationParameterBlock* privateBlock, canvas::CanvasRecord* canvas);
// Writes the canvas through the global request with the canvas's inverse gamma; a save that
// succeeded clears the unsaved changes.
void SaveImageOperation(shell::OperationParameterBlock* privateBlock, canvas::CanvasRecord* canvas);
// Saves the changes a close asks to keep: Save As for a canvas never saved, else its own file.
void SaveCanvasChanges(canvas::CanvasRecord* canvas);
// Installs the load and save work and the close's saver.
void InstallFileOperations();

}  // namespace output
