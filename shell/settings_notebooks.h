// The settings notebooks and the hiding of the main frame's title and menu bars.
#pragma once

namespace shell {

void ShowProgramOperationSettings();
void ShowCanvasCreationSettings();
void ToggleTitleBar();
void ToggleMenuBar();

}  // namespace shell
