// The print operation: the canvas printed on its operation thread to the print settings' queue,
// as the program's own PostScript on a PostScript printer that is asked for screens or
// interpolation, otherwise as drawn pages, one spool document a page.
#pragma once

#include "canvas/canvas_record.h"

namespace output {

// Installs the print's work as the operation thread's print kind.
void InstallPrintOperation();

}  // namespace output
