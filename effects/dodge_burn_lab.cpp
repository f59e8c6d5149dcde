// Dodge/Burn: each pixel's lightness moved by the exposure, in the zones checked.
#include "effects/effect_dialogs.h"
#include "effects/lab_framework.h"
#include "engine/colour_stages.h"
#include "resources/dialog_ids.h"

namespace effects {

namespace {

namespace ids = dlg::DodgeBurn;

constexpr ZoneBoxIds kZones{ids::kShadows, ids::kMidtones, ids::kHighlights};
constexpr const char* const kSliderTexts[3] = {"Burn", "0", "Dodge"};

struct DodgeBurnValues {
    int32_t exposure;  // -100 ... 100
};

// Saved: exposure, tick.
int16_t* Saved() {
    // The reference array behind this pointer is shared state: StartDodgeBurn reads both slots and
    // StoreDodgeBurn writes them, so slot 0 must stay the exposure and slot 1 the tick.
    return SavedLabValues().dodgeBurn;
}

// The exposure is copied into the effect when it is made, so a slider move reaches the pixels
// through the next effect built from the record. An exposure of 0 leaves the pixel untouched.
auto DodgeBurnEffect(const LabDialogRecord& record) {
    return [exposure = LabValues<DodgeBurnValues>(record).exposure](int32_t* red, int32_t* green,
                                                                    int32_t* blue) {
        if (exposure != 0) engine::ShiftLightness(exposure, red, green, blue);
    };
}

// The zones gate the pixel only while there is an exposure to apply.
int32_t DodgeBurnRow(HWND previewClient, uint8_t* row, int32_t, int32_t count) {
    const LabDialogRecord* record = LabRecordOfPreview(previewClient);
    // A preview without a record counts as unexposed, which keeps the null pointer from being
    // followed.
    const bool exposed = record != nullptr && LabValues<DodgeBurnValues>(*record).exposure != 0;
    return ApplyPointEffectToRow(previewClient, row, count,
                                 exposed ? &MainEffects().dodgeBurn.zones : nullptr, DodgeBurnEffect);
}

void StartDodgeBurn(HWND dialog, LabDialogRecord& record) {
    CheckZoneBoxes(dialog, kZones, SavedLabValues().dodgeBurnZones);
    // The arm goes back to its saved tick, while the number shown comes from the saved exposure;
    // neither is worked out from the other.
    SetUpPercentSlider(dialog, ids::kExposureSlider, Saved()[1], kSliderTexts);
    LabValues<DodgeBurnValues>(record).exposure = Saved()[0];
    WriteNumberText(dialog, ids::kExposureText, Saved()[0]);
}

// The exposure is read from the slider again and written to the remembered values, the record and
// the settings block, so the three agree afterwards.
void StoreDodgeBurn(HWND dialog, LabDialogRecord& record) {
    engine::DodgeBurnSettings& block = MainEffects().dodgeBurn;
    StoreZoneBoxes(dialog, kZones, block.zones, SavedLabValues().dodgeBurnZones);
    const int32_t exposure = QueryCenteredSliderValue(dialog, ids::kExposureSlider);
    Saved()[0] = static_cast<int16_t>(exposure);
    Saved()[1] = static_cast<int16_t>(QuerySliderTick(dialog, ids::kExposureSlider));
    LabValues<DodgeBurnValues>(record).exposure = exposure;
    block.exposure = exposure;
}

bool DodgeBurnControl(HWND dialog, LabDialogRecord& record, uint16_t id, uint16_t code, int32_t value) {
    if (id != ids::kExposureSlider) return false;
    if (code != platform::SLN_CHANGE && code != platform::SLN_SLIDERTRACK) return false;
    // The slider counts from 0 with no exposure at 100: a value of 130 gives 30, and 40 gives -60.
    LabValues<DodgeBurnValues>(record).exposure = value - 100;
    WriteNumberText(dialog, ids::kExposureText, value - 100);
    // While the arm is still being dragged the number follows it, but the answer is true only for
    // a finished change.
    return code == platform::SLN_CHANGE;
}

const LabDefinition kDodgeBurnLab{
    .dialogId = ids::kDialog,
    .previewClass = "db",
    .placeholderId = ids::kPreview,
    .stackBoxId = ids::kStackPreviews,
    .previewButtonId = ids::kPreviewButton,
    .operationCode = 9,
    .activeByte = []() -> uint8_t& { return MainEffects().dodgeBurn.active; },
    .start = StartDodgeBurn,
    .store = StoreDodgeBurn,
    .control = DodgeBurnControl,
    .row = DodgeBurnRow,
};

}  // namespace

void ShowDodgeBurnDialog(HWND mainWindow, CanvasRecord* canvas) {
    // The callbacks reach these values through the record, so they have to live until RunLabDialog
    // returns.
    DodgeBurnValues values{};
    RunLabDialog(mainWindow, canvas, kDodgeBurnLab, &values);
}

}  // namespace effects
