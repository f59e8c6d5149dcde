// Colour commands: the colour palette window, the current colour's editor and the palette entries
// of the Colors menu.
#include "canvas/colour_editors.h"
#include "canvas/colour_selection.h"
#include "canvas/continuous_palette.h"
#include "shell/command_handlers.h"
#include "shell/shell_state.h"
#include "shell/window_services.h"

namespace shell {

void ToggleColorPaletteWindow(const CommandCall&) {
    canvas::ToggleColorPaletteWindow();
}

void ToggleContinuousPaletteWindow(const CommandCall&) {
    canvas::ToggleContinuousPaletteWindow();
}

void EditCurrentColor(const CommandCall&) {
    canvas::ShowColorEditorDialog(gShell.mainFrame, canvas::ApplyColorAsCurrent, 0);
}

void SelectPaletteEntry(const CommandCall& call) {
    canvas::SelectPaletteEntry(call.id - kFirstPaletteItem);
    canvas::RepaintPaletteWindow();
}

}  // namespace shell
