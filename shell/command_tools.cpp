// Tool commands: the tools window, choosing a tool, mask mode on and off, and the tool-settings
// commands that select the tool, then open Tools Settings for it.
#include "canvas/brushes.h"
#include "canvas/canvas_dialogs.h"
#include "canvas/tools_window.h"
#include "platform/win/win.h"
#include "shell/command_handlers.h"
#include "shell/error_reporter.h"
#include "shell/parameter_block.h"
#include "shell/running_operations.h"

namespace shell {
namespace {

constexpr uint16_t kMaskingSettingsCommand = 179;

// The Masking button's press, unless a canvas is busy (then the string is shown).
void PressMaskingButton(uint32_t press, uint32_t busyString) {
    if (IsAnyCanvasBusy() != 0) {
        ShowStringMessage(busyString);
        return;
    }
    canvas::PressToolButton(kToolMasking, press);
}

}  // namespace

uint16_t ToolCommandOfSettingsCommand(uint16_t settingsCommand) {
    switch (settingsCommand) {
        case 233:
            return 204;
        case 439:
            return 203;
        default:
            return static_cast<uint16_t>(settingsCommand + 35);  // 170 to 181 select 205 to 216
    }
}

void RunToolSettingsCommand(const CommandCall& call) {
    const uint16_t tool = ToolCommandOfSettingsCommand(call.id);
    DispatchMenuCommand(call.window, platform::WM_COMMAND,
                        platform::MakeParam(tool, platform::HighWord(call.mp1)), call.mp2);
    // Selecting the Masking tool leaves the current tool id as it was.
    canvas::ShowToolsSettingsDialog(
        call.id == kMaskingSettingsCommand ? kToolMasking : gOperationParameterBlock.currentTool);
}

void ToggleToolsWindow(const CommandCall&) {
    canvas::ToggleToolsWindow();
}

void SelectToolFromMenu(const CommandCall& call) {
    const int32_t tool = ToolOfCommand(call.id);
    if (tool == kToolMasking) {
        if (gOperationParameterBlock.floatMask.MaskMode() == 0)
            canvas::PressToolButton(tool, platform::WM_BUTTON1DOWN);
        return;
    }
    canvas::PressToolButton(tool, platform::WM_BUTTON1DOWN);
    gOperationParameterBlock.currentTool = tool;
}

void TurnMaskModeOn(const CommandCall&) {
    PressMaskingButton(platform::WM_BUTTON1DOWN, canvas::kMaskOnWhileBusyString);
}

void TurnMaskModeOff(const CommandCall&) {
    PressMaskingButton(platform::WM_BUTTON2DOWN, canvas::kMaskOffWhileBusyString);
}

void SelectBrushSizeFromMenu(const CommandCall& call) {
    canvas::ChooseBrushSize(call.id);
}

}  // namespace shell
