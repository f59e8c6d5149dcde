// Tool-settings commands: select the tool, then open Tools Settings for it.
#include "canvas/brushes.h"
#include "canvas/canvas_dialogs.h"
#include "platform/win/win.h"
#include "shell/command_handlers.h"
#include "shell/parameter_block.h"

namespace shell {
namespace {

constexpr uint16_t kMaskingSettingsCommand = 179;
constexpr int32_t kMaskingTool = 9;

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
        call.id == kMaskingSettingsCommand ? kMaskingTool : gOperationParameterBlock.currentTool);
}

void SelectBrushSizeFromMenu(const CommandCall& call) {
    canvas::ChooseBrushSize(call.id);
}

}  // namespace shell
