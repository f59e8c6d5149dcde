// Brightness/Contrast: a brightness offset, then the values stretched about the middle through the
// contrast table, in the zones checked.
#include <algorithm>
#include <array>

#include "effects/contrast_table.h"
#include "effects/effect_dialogs.h"
#include "effects/lab_framework.h"
#include "engine/tone_stages.h"
#include "resources/dialog_ids.h"

namespace effects {

namespace {

namespace ids = dlg::BrightnessContrast;

// StartBrightnessContrast and StoreBrightnessContrast both use this list, so a zone is read back
// from the same box that showed it.
constexpr ZoneBoxIds kZones{ids::kShadows, ids::kMidtones, ids::kHighlights};
constexpr const char* const kSliderTexts[3] = {"-100", "0", "100"};

// The open dialog's working values. They live in ShowBrightnessContrastDialog, and the hooks reach
// them through LabValues.
struct BrightnessContrastValues {
    int32_t brightness;  // -100 ... 100
    int32_t contrast;
};

// Saved: brightness, contrast, brightness tick, contrast tick.
int16_t* Saved() {
    return SavedLabValues().brightnessContrast;
}

// The brightness and the block's contrast table made into one table for the row.
auto BrightnessContrastEffect(const LabDialogRecord& record) {
    const BrightnessContrastValues& values = LabValues<BrightnessContrastValues>(record);
    std::array<uint8_t, 256> table;
    // Brightness comes from the dialog's values but the contrast table from the effect block, so
    // the two agree only after StoreBrightnessContrast has rebuilt that table for the current
    // contrast.
    BuildBrightnessContrastTable(values.brightness, values.contrast,
                                 MainEffects().brightnessContrast.contrastTable, table.data());
    // The table is captured by value because the local array is gone by the time the returned
    // function runs. One table serves all three channels.
    return [table](int32_t* red, int32_t* green, int32_t* blue) {
        engine::MapThroughTables(table.data(), table.data(), table.data(), red, green, blue);
    };
}

int32_t BrightnessContrastRow(HWND previewClient, uint8_t* row, int32_t, int32_t count) {
    return ApplyPointEffectToRow(previewClient, row, count, &MainEffects().brightnessContrast.zones,
                                 BrightnessContrastEffect);
}

void StartBrightnessContrast(HWND dialog, LabDialogRecord& record) {
    BrightnessContrastValues& values = LabValues<BrightnessContrastValues>(record);
    CheckZoneBoxes(dialog, kZones, SavedLabValues().brightnessContrastZones);
    SetUpPercentSlider(dialog, ids::kBrightnessSlider, Saved()[2], kSliderTexts);
    SetUpPercentSlider(dialog, ids::kContrastSlider, Saved()[3], kSliderTexts);
    // The numbers come from their own slots, not from the sliders just set, so slots 0 and 2, and
    // 1 and 3, must be saved in pairs as StoreBrightnessContrast does.
    values.brightness = Saved()[0];
    values.contrast = Saved()[1];
    WriteNumberText(dialog, ids::kBrightnessText, values.brightness);
    WriteNumberText(dialog, ids::kContrastText, values.contrast);
}

void StoreBrightnessContrast(HWND dialog, LabDialogRecord& record) {
    BrightnessContrastValues& values = LabValues<BrightnessContrastValues>(record);
    engine::BrightnessContrastSettings& block = MainEffects().brightnessContrast;
    StoreZoneBoxes(dialog, kZones, block.zones, SavedLabValues().brightnessContrastZones);
    values.brightness = QueryCenteredSliderValue(dialog, ids::kBrightnessSlider);
    values.contrast = QueryCenteredSliderValue(dialog, ids::kContrastSlider);
    Saved()[0] = static_cast<int16_t>(values.brightness);
    Saved()[1] = static_cast<int16_t>(values.contrast);
    Saved()[2] = static_cast<int16_t>(QuerySliderTick(dialog, ids::kBrightnessSlider));
    Saved()[3] = static_cast<int16_t>(QuerySliderTick(dialog, ids::kContrastSlider));
    block.brightness = values.brightness;
    block.contrast = values.contrast;
    // The row function reads this table, not the contrast number, for its mapping. It has to be
    // rebuilt whenever block.contrast is set, or rows would go on using the old slope.
    BuildContrastTable(values.contrast, block.contrastTable);
}

bool BrightnessContrastControl(HWND dialog, LabDialogRecord& record, uint16_t id, uint16_t code,
                               int32_t value) {
    if (code != platform::SLN_CHANGE && code != platform::SLN_SLIDERTRACK) return false;
    BrightnessContrastValues& values = LabValues<BrightnessContrastValues>(record);
    if (id == ids::kBrightnessSlider) {
        // The slider counts from 0 and its middle, 100, means no change: 150 gives 50 and 30 gives
        // -70.
        values.brightness = value - 100;
        WriteNumberText(dialog, ids::kBrightnessText, values.brightness);
    } else if (id == ids::kContrastSlider) {
        values.contrast = value - 100;
        WriteNumberText(dialog, ids::kContrastText, values.contrast);
    } else {
        return false;
    }
    // Tracking refreshes the value and its text but still returns false; only the finished change
    // returns true.
    return code == platform::SLN_CHANGE;
}

const LabDefinition kBrightnessContrastLab{
    .dialogId = ids::kDialog,
    .previewClass = "bc",
    .placeholderId = ids::kPreview,
    .stackBoxId = ids::kStackPreviews,
    .previewButtonId = ids::kPreviewButton,
    .operationCode = 8,
    .activeByte = []() -> uint8_t& { return MainEffects().brightnessContrast.active; },
    .start = StartBrightnessContrast,
    .store = StoreBrightnessContrast,
    .control = BrightnessContrastControl,
    .row = BrightnessContrastRow,
};

}  // namespace

// The values last only as long as this call. What must outlive the dialog is what the store hook
// copies into the effect block and the saved slots.
void ShowBrightnessContrastDialog(HWND mainWindow, CanvasRecord* canvas) {
    BrightnessContrastValues values{};
    RunLabDialog(mainWindow, canvas, kBrightnessContrastLab, &values);
}

}  // namespace effects
