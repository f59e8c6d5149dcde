// The program-wide window handles, set once during start-up and read everywhere, and the query for
// the active canvas. They sit below the canvas and file libraries, which read them.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win/win.h"
#include "platform/win/window_list.h"

namespace canvas {
struct CanvasRecord;
}

namespace shell {

constexpr int kCanvasPointerCount = 6;

struct ShellState {
    platform::HAB anchor = 0;
    platform::HMQ queue = 0;
    platform::HWND mainFrame = 0;  // owns every message box
    platform::HWND workspace = 0;  // the main frame's client
    platform::HWND objectWindow = 0;
    std::string programPath;  // the first command-line argument, unchanged
    platform::HWND help = 0;  // 0 when help could not be started
    platform::HPOINTER canvasPointers[kCanvasPointerCount] = {};
    platform::HBITMAP statusButtonFaces[2] = {};  // normal, pressed
    platform::HSWITCH switchEntry = 0;            // the main frame's window-list entry
};
extern ShellState gShell;

// The client window of the active canvas: the client of the workspace's topmost canvas frame,
// or 0 when none.
platform::HWND QueryActiveCanvasClient(platform::HWND workspace);
// The canvas record in a canvas client's window word 0; null for no client.
canvas::CanvasRecord* CanvasOfClient(platform::HWND client);
// The canvas of the workspace's topmost canvas frame, or null.
canvas::CanvasRecord* GetActiveCanvas();

}  // namespace shell
