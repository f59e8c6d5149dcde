// Invert: each channel mixed towards its complement by the Exposure amount, in the zones checked.
#include "effects/effect_dialogs.h"
#include "effects/lab_framework.h"
#include "engine/tone_stages.h"
#include "resources/dialog_ids.h"

namespace effects {

namespace {

namespace ids = dlg::Invert;

constexpr ZoneBoxIds kZones{ids::kShadows, ids::kMidtones, ids::kHighlights};
constexpr const char* const kSliderTexts[3] = {"0%", "50%", "100%"};

struct InvertValues {
    int32_t amount;  // 0 ... 100
};

// Returned by reference, so StartInvert can read the slot and StoreInvert can assign to it through
// the same function.
int16_t& SavedAmount() {
    return SavedLabValues().invert[0];
}
int16_t& SavedTick() {
    return SavedLabValues().invert[1];
}

// The amount is copied when the effect is made; later slider moves do not alter an effect already
// built.
auto InvertEffect(const LabDialogRecord& record) {
    return [amount = LabValues<InvertValues>(record).amount](int32_t* red, int32_t* green, int32_t* blue) {
        engine::InvertTowardsAmount(amount, red, green, blue);
    };
}

int32_t InvertRow(HWND previewClient, uint8_t* row, int32_t, int32_t count) {
    // The zones come from the settings block, not from the check boxes or the remembered values.
    return ApplyPointEffectToRow(previewClient, row, count, &MainEffects().invert.zones, InvertEffect);
}

void StartInvert(HWND dialog, LabDialogRecord& record) {
    CheckZoneBoxes(dialog, kZones, SavedLabValues().invertZones);
    SetUpPercentSlider(dialog, ids::kAmountSlider, SavedTick(), kSliderTexts);
    LabValues<InvertValues>(record).amount = SavedAmount();
    // InvertRow reads the block's zones, so the remembered ones are copied there; otherwise the
    // preview could disagree with the boxes just checked.
    CopyZones(SavedLabValues().invertZones, MainEffects().invert.zones);
    WriteNumberText(dialog, ids::kAmountText, SavedAmount());
}

// The amount is read from the slider again, then kept in the remembered values, the record and the
// settings block. It runs from 0 to 100, so the narrowing to a byte loses nothing.
void StoreInvert(HWND dialog, LabDialogRecord& record) {
    StoreZoneBoxes(dialog, kZones, MainEffects().invert.zones, SavedLabValues().invertZones);
    const int32_t amount = QuerySliderPercent(dialog, ids::kAmountSlider);
    SavedAmount() = static_cast<int16_t>(amount);
    SavedTick() = static_cast<int16_t>(QuerySliderTick(dialog, ids::kAmountSlider));
    LabValues<InvertValues>(record).amount = amount;
    MainEffects().invert.amount = static_cast<uint8_t>(amount);
}

bool InvertControl(HWND dialog, LabDialogRecord& record, uint16_t id, uint16_t code, int32_t value) {
    if (id != ids::kAmountSlider) return false;
    if (code != platform::SLN_CHANGE && code != platform::SLN_SLIDERTRACK) return false;
    // The slider counts two steps to a percent: 150 gives 75, and an odd value such as 75 is cut
    // to 37.
    LabValues<InvertValues>(record).amount = value / 2;
    WriteNumberText(dialog, ids::kAmountText, value / 2);
    // A drag updates the amount and its text but answers false; a finished change answers true.
    return code == platform::SLN_CHANGE;
}

const LabDefinition kInvertLab{
    .dialogId = ids::kDialog,
    .previewClass = "invert",
    .placeholderId = ids::kPreview,
    .stackBoxId = ids::kStackPreviews,
    .previewButtonId = ids::kPreviewButton,
    .operationCode = 15,
    .activeByte = []() -> uint8_t& { return MainEffects().invert.active; },
    .start = StartInvert,
    .store = StoreInvert,
    .control = InvertControl,
    .row = InvertRow,
};

}  // namespace

void ShowInvertDialog(HWND mainWindow, CanvasRecord* canvas) {
    // Lives on this stack frame and is shared with the callbacks through the record, so it must
    // last as long as RunLabDialog runs.
    InvertValues values{};
    RunLabDialog(mainWindow, canvas, kInvertLab, &values);
}

}  // namespace effects
