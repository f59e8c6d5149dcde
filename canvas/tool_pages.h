// Pages of the Tools Settings notebook that other notebooks use too.
#pragma once

#include "canvas/settings_notebook.h"

namespace canvas {

// Page dialog 1900: edits the 32-bit setting its data word points to (1 to 5), the zoom increment
// in the Tools Settings notebook and the keyboard zoom speed in the Program Operation notebook.
// Its Default button sets the value to 1.
extern const SettingsPage kZoomPage;

}  // namespace canvas
