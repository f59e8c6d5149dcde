// The canvas record, one per canvas window, reached through window word 0 of its client.
#pragma once

namespace canvas {

struct CanvasRecord;

}  // namespace canvas
