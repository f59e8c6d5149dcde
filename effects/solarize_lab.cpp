// Solarize: the channels of the upper or the lower half of the value range inverted. The mode is
// stored at every click, so the preview and a cancelled dialog keep it.
#include "canvas/window_routines.h"
#include "effects/effect_dialogs.h"
#include "effects/lab_framework.h"
#include "engine/tone_stages.h"
#include "platform/win/controls/button.h"
#include "resources/dialog_ids.h"

namespace effects {

namespace {

namespace ids = dlg::Solarize;

auto SolarizeEffect(const LabDialogRecord&) {
    return [mode = MainEffects().solarize.mode](int32_t* red, int32_t* green, int32_t* blue) {
        engine::SolarizeChannels(mode, red, green, blue);
    };
}

int32_t SolarizeRow(HWND previewClient, uint8_t* row, int32_t, int32_t count) {
    return ApplyPointEffectToRow(previewClient, row, count, nullptr, SolarizeEffect);
}

void StoreSolarizeMode(HWND dialog) {
    const uint8_t mode = canvas::IsButtonChecked(dialog, ids::kLower) ? 1 : 0;
    MainEffects().solarize.mode = mode;
    SavedLabValues().solarizeMode = mode;
}

void StartSolarize(HWND dialog, LabDialogRecord&) {
    MainEffects().solarize.mode = SavedLabValues().solarizeMode;
    const uint16_t checked = SavedLabValues().solarizeMode == 1 ? ids::kLower : ids::kUpper;
    platform::SendDialogItemMessage(dialog, checked, platform::BM_SETCHECK, 1, 0);
    StoreSolarizeMode(dialog);
}

// The mode is already stored; the request only arms.
void StoreSolarize(HWND, LabDialogRecord&) {}

bool SolarizeControl(HWND dialog, LabDialogRecord&, uint16_t id, uint16_t code, int32_t) {
    if ((id != ids::kUpper && id != ids::kLower) || code != platform::BN_CLICKED) return false;
    StoreSolarizeMode(dialog);
    return true;
}

const LabDefinition kSolarizeLab{
    .dialogId = ids::kDialog,
    .previewClass = "solar",
    .placeholderId = ids::kPreview,
    .stackBoxId = ids::kStackPreviews,
    .previewButtonId = 0,
    .operationCode = 13,
    .activeByte = []() -> uint8_t& { return MainEffects().solarize.active; },
    .start = StartSolarize,
    .store = StoreSolarize,
    .control = SolarizeControl,
    .row = SolarizeRow,
};

}  // namespace

void ShowSolarizeDialog(HWND mainWindow, CanvasRecord* canvas) {
    RunLabDialog(mainWindow, canvas, kSolarizeLab, nullptr);
}

}  // namespace effects
