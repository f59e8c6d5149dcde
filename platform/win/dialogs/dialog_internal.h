// What the dialog manager's files share: the record of every live dialog, the dialog frame, and
// loading a dialog from a template held in memory.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "platform/res/resources.h"
#include "platform/win/win.h"

namespace platform::dialogs {

struct DialogState {
    WindowProc frameProc = nullptr;  // the window procedure under the dialog procedure
    std::atomic<bool> dismissed{false};
    std::atomic<uint32_t> result{0};
    std::atomic<HWND> pendingFocus{0};                    // gets the focus when the dialog is first shown
    std::thread::id thread = std::this_thread::get_id();  // the thread that loaded it, which runs it
};

// Gives the focus to the dialog's pending focus window, if any, once.
void TakePendingFocus(DialogState& state);

// The record of a live dialog, or null for any other window.
std::shared_ptr<DialogState> FindDialog(HWND dialog);
void AddDialog(HWND dialog, std::shared_ptr<DialogState> state);
void ForgetDialog(HWND dialog);

// Creates the window a dialog lives in: a hidden frame with the FCF_* flags' border, title bar
// and system menu, the template's area (cx, cy in pels) inside them.
HWND CreateDialogFrame(HWND parent, HWND owner, const char* title, uint32_t frameFlags, int32_t x, int32_t y,
                       int32_t cx, int32_t cy, uint16_t id);
// Where a dialog's template area starts inside its window (past the border below and left).
POINTL DialogAreaOrigin(HWND dialog);

// Loads a dialog from a template in memory, as LoadDialog does from a resource.
HWND LoadDialogFromTemplate(HWND parent, HWND owner, WindowProc procedure, const DialogTemplate& dialog,
                            void* createParam);

// The dialog's children from the bottom up: the order they were created in, the tab order.
std::vector<HWND> DialogControls(HWND dialog);
// Shown and enabled as far as its own style goes (the dialog itself may still be hidden).
bool IsUsableControl(HWND window);
// The DLGC_* bits a window answers.
uint32_t QueryDialogCode(HWND window);
// The control of the dialog that holds window (itself or an ancestor below the dialog), or 0.
HWND ControlHolding(HWND dialog, HWND window);

}  // namespace platform::dialogs
