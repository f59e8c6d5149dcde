// The Color Picker tool: a button-1 click samples the canvas colour there and selects it.
#include "canvas/colour_picker.h"
#include "canvas/tools/tools.h"
#include "platform/win/win.h"

namespace canvas {

namespace {

void PickColorAt(const ToolEvent& event) {
    SampleCanvasColor({event.client, event.canvas, event.x, event.y}, true);
}

}  // namespace

const ToolHandlers kColorPickerTool = {.button1Up = PickColorAt};

}  // namespace canvas
