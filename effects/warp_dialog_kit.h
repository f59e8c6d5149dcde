// What the warp dialogs share: their run, the end of their procedures, the pointer messages of
// their control windows and the XOR drawing of their controls.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "platform/gpi/gpi.h"
#include "platform/win/dialog_kit.h"
#include "platform/win/win.h"

namespace effects {

// Runs the dialog modally with data whose record was allocated, or shows error -2 when it was
// not: 1 after Apply, 2 after Cancel or closing, -1 without a record.
int32_t RunWarpDialog(platform::HWND owner, platform::WindowProc procedure, uint32_t id, void* data,
                      bool recordAllocated);
// The end of a warp dialog's procedure: closing the window posts Cancel to it; the commands act as
// in HandleDialogCommands.
platform::MRESULT HandleWarpDialogMessage(platform::HWND dialog, uint32_t msg, platform::MPARAM mp1,
                                          platform::MPARAM mp2,
                                          std::initializer_list<platform::DialogCommand> commands);

// The PF_ button flags of a pointer message.
uint16_t PointerFlags(platform::MPARAM mp2);

// A presentation space of the window that draws with every bit inverted, so that drawing a figure a
// second time erases it; 0 when none can be had. Released with ReleasePS.
platform::HPS GetXorPS(platform::HWND window);

}  // namespace effects
