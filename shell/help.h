// The program's help: one help instance on the help library "tnhelp.hlp", associated with the
// main frame, and the boxes that say when help is not available.
#pragma once

#include "platform/win/win.h"

namespace shell {

// Creates the instance and associates it with the main frame. On any failure shows
// "Error creating help. Help is not available." and returns 0; the program runs on without help.
platform::HWND CreateHelp();
// The box for an error the help manager reports later.
void ReportHelpError();

}  // namespace shell
