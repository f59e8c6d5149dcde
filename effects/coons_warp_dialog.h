// The Coons Warp dialog's record, kept in its window word 0 (the runner is in geometry_dialogs.h).
#pragma once

#include <memory>

#include "canvas/canvas_command.h"
#include "canvas/canvas_record.h"
#include "platform/types.h"

namespace effects {

struct CoonsDialogRecord {
    canvas::CanvasRecord* canvas;
    // The edges in the control window's coordinates and their type; handed to the canvas by
    // Apply outside mask mode.
    std::unique_ptr<canvas::CoonsWarpRecord> warp;
    platform::HWND controlFrame;
    platform::HWND previewFrame;
};

}  // namespace effects
