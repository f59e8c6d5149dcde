// Program start-up and shutdown: the entry routine, which builds the main window and every
// long-lived service in a fixed order, runs the main message loop and tears everything down; the
// exit thread; the global shell state; and the creation of an operation's engine context.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win/win.h"
#include "shell/parameter_block.h"

namespace shell {

constexpr int kCanvasPointerCount = 6;

// Set once during start-up and read everywhere.
struct ShellState {
    platform::HAB anchor = 0;
    platform::HMQ queue = 0;
    platform::HWND mainFrame = 0;
    platform::HWND workspace = 0;  // the main frame's client
    platform::HWND objectWindow = 0;
    std::string programPath;  // the first command-line argument, unchanged
    platform::HWND help = 0;  // 0 when help could not be started
    platform::HPOINTER canvasPointers[kCanvasPointerCount] = {};
    platform::HBITMAP statusButtonFaces[2] = {};  // normal, pressed
};
extern ShellState gShell;

constexpr int kStartupFailed = 1;

// The program's entry routine: start-up, the message loop, clean-up. Returns 0 after a normal end
// and 1 when start-up fails or the anchor block cannot be released at the end. The display must
// be open and the program folder set.
int RunTintora(int argc, char** argv);

// Fills the block's pixel-format request (red 16, green 8, blue 0, 3 bytes, 8 bits each) and
// creates its engine context into the block; returns it, null when it could not be made.
engine::EngineContext* InitializeOperationContext(OperationParameterBlock* block);

// The exit thread: closes the canvases, writes TN.INI, waits for the closing count and ends the
// message loop. While one runs, another returns at once.
void ExitApplicationThread(void* unused);

}  // namespace shell
