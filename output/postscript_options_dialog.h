// The "PostScript(R) Options" dialog: the custom halftone screens (frequency, angle and spot
// function of each ink), accurate screens and image interpolation.
#pragma once

#include <cstdint>

#include "platform/win/win.h"
#include "shell/print_settings.h"

namespace output {

// Runs the dialog modally on the options; 1 (OK, the fields stored) or 2 (Cancel, the options as
// they were before the dialog, the clicks on its check boxes undone).
uint32_t ShowPostScriptOptionsDialog(platform::HWND owner, shell::PostScriptOptions* options);
platform::MRESULT PostScriptOptionsDialogProcedure(platform::HWND dialog, uint32_t msg, platform::MPARAM mp1,
                                                   platform::MPARAM mp2);

}  // namespace output
