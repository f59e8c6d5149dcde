// Live effects: arming and disarming from the menu, and reopening their dialogs with Shift.
#include "canvas/canvas_dialogs.h"
#include "canvas/canvas_routines.h"
#include "engine/engine.h"
#include "engine/memory.h"
#include "platform/win/win.h"
#include "shell/builtin_defaults.h"
#include "shell/command_handlers.h"
#include "shell/menu_state.h"
#include "shell/parameter_block.h"
#include "shell/window_services.h"

namespace shell {
namespace {

constexpr uint8_t kArmed = 1;

void FreeLoadedMap(engine::LoadedGreyMap& map) {
    engine::FreeMemory(&map.data);
    map.width = 0;
    map.height = 0;
}

// Choosing an armed effect again turns it off without a dialog; with Shift, or when it is off, the
// dialog opens. Arming is not done here but left to the dialog. The caller passes armed separately
// because the callers test their byte differently.
void RunEffectArmedAs(bool armed, uint8_t& arming, const CommandCall& call, CommandHandler openDialog) {
    if (armed && !IsShiftDown()) {
        arming = 0;
        return;
    }
    openDialog(call);
}

}  // namespace

engine::EffectSettings& MainEffects() {
    return gOperationParameterBlock.engineContext->effects;
}

void RunLiveEffect(uint8_t& arming, const CommandCall& call, CommandHandler openDialog) {
    // Only the value 1 counts as armed here, whereas RunHistogramEffect takes any nonzero channels
    // value.
    RunEffectArmedAs(arming == kArmed, arming, call, openDialog);
}

void RunHistogramEffect(uint8_t& channels, const CommandCall& call, CommandHandler openDialog) {
    RunEffectArmedAs(channels != 0, channels, call, openDialog);
}

void RunMapEffect(uint8_t& armed, engine::LoadedGreyMap& map, const CommandCall& call,
                  CommandHandler openDialog) {
    // Shift and the old arming are read once, before armed is cleared. Testing armed again
    // afterwards would reopen the dialog on the very choice that turned the effect off.
    const bool shift = IsShiftDown();
    const bool wasArmed = armed == kArmed;
    if (wasArmed) {
        if (!shift) armed = 0;
        FreeLoadedMap(map);
    }
    if (!wasArmed || shift) openDialog(call);
}

void OpenCloneSourceDialog(const CommandCall& call) {
    if (call.canvas->compressed != 0) {
        canvas::ReportCompressedCloneSource(call.canvas);
        return;
    }
    canvas::ShowCloneDialog(call.window, call.canvas);
}

void RunCloneCommand(const CommandCall& call) {
    // The compression check sits in the dialog opener, so cloning can still be turned off while a
    // compressed canvas is active.
    RunLiveEffect(MainEffects().clone.active, call, OpenCloneSourceDialog);
}

void TurnAllEffectsOff(const CommandCall&) {
    ClearAllEffects();
    UpdateEffectCheckMarks();
}

}  // namespace shell
