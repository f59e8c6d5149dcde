// The tools window: a small modeless dialog (template 400) owned by the main frame with sixteen
// tool buttons. A button-1 press on a button chooses its tool; the Masking button switches mask
// mode on with button 1 and off with button 2, and while mask mode is on the window's title says
// how mask editing paints. Four layouts, vertical or horizontal, with texts or icons, are chosen
// from its system menu; style, position and visibility are kept in TN.INI. The window never keeps
// the activation.
#pragma once

#include <cstdint>

#include "canvas/tool_layout.h"
#include "platform/win/win.h"

namespace canvas {

// The current-colour swatch: the last button, which shows the current drawing colour.
constexpr int32_t kCurrentColorButton = 95;
// The style items that start-up adds to the window's system menu: 196 + style.
constexpr uint16_t kFirstToolsStyleCommand = 196;
// Sent to each button at shutdown: the button frees its icon.
constexpr uint32_t kFreeToolIconMessage = 4227;
// The strings shown when mask mode cannot be switched on or off while a canvas is busy.
constexpr uint32_t kMaskOnWhileBusyString = 432;
constexpr uint32_t kMaskOffWhileBusyString = 433;

// The button ids (their tool ids) in the window's order.
extern const int32_t kToolTable[kToolButtonCount];

// Start-up: loads the window with its buttons, makes Free Draw the current tool, restores the
// stored style, position and visibility, and adds the style items to its system menu with the
// current style checked. False when the window cannot be made.
bool CreateToolsWindow();
// Shutdown: every button frees its icon (message 4227); then the window is destroyed.
void ReleaseToolButtonIcons();
void DestroyToolsWindow();
platform::HWND ToolsWindow();
// Command 200: shown when hidden, hidden when shown.
void ToggleToolsWindow();
// Whether the window is visible, and its position, for TN.INI at exit.
void QueryToolsWindowLayout(int32_t* visible, platform::SWP* position);

// The button of a tool id, 0 when there is none.
platform::HWND ToolButton(int32_t toolId);
// Gives the button of toolId a button press (WM_BUTTON1DOWN or WM_BUTTON2DOWN) as a click would.
void PressToolButton(int32_t toolId, uint32_t message);
// Repaints the current-colour swatch after the current colour changed.
void RepaintCurrentColorButton();
// In mask mode the title "Draw" or "Erase" by the main engine context's erase flag, else none.
void ShowMaskEditingTitle();
// Mask editing draws into the mask or erases it (the main engine context's erase flag); the
// title follows.
void SetMaskErasing(bool erasing);

// Applies style 0 to 3: nothing when it is the current style, else hides the window, lays it out
// and stores the style; the caller shows the window again.
void SetToolsWindowStyle(platform::HWND window, uint8_t style);
// Measures the buttons' texts again and applies the current style anew, keeping the visibility.
void RelayOutToolsWindow();
// Checks the style item of the current tools-window style in the frame's system menu and clears
// the other three.
void CheckToolsWindowStyleItem(platform::HWND frame);

platform::MRESULT ToolPaletteDialogProcedure(platform::HWND dialog, uint32_t msg, platform::MPARAM mp1,
                                             platform::MPARAM mp2);
platform::MRESULT ToolButtonWindowProcedure(platform::HWND button, uint32_t msg, platform::MPARAM mp1,
                                            platform::MPARAM mp2);

}  // namespace canvas
