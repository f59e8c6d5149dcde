// Gamma Correction: one gamma curve a channel, picked on sliders whose right half is stretched so
// that the middle is 1.0 and the right end about 6.8.
#include <algorithm>
#include <cstdio>
#include <iterator>

#include "effects/effect_dialogs.h"
#include "effects/lab_framework.h"
#include "engine/tone_stages.h"
#include "platform/win/controls/slider.h"
#include "resources/dialog_ids.h"
#include "shell/builtin_defaults.h"

namespace effects {

namespace {

namespace ids = dlg::GammaCorrection;

constexpr uint16_t kSliders[3] = {ids::kRedSlider, ids::kGreenSlider, ids::kBlueSlider};
constexpr uint16_t kTexts[3] = {ids::kRedText, ids::kGreenText, ids::kBlueText};
constexpr int32_t kMiddleTick = 50;

struct GammaValues {
    uint8_t tables[3][256];  // red, green, blue
    // One midpoint serves all three channels; StartGamma measures it, and it must be set before
    // SliderGamma divides by it.
    uint16_t midpoint;       // the sliders' middle tick in pels
};

// The arm's pels, the part right of the middle counted six times.
int32_t QueryStretchedSliderPosition(int32_t midpoint, HWND dialog, uint16_t id) {
    const int32_t p = QuerySliderPixel(dialog, id);
    // Both branches meet at the middle, since 6m - 5m = m, so the scale has no jump there. With a
    // midpoint of 100, an arm at 50 stays 50, while one at 150 becomes 900 - 500 = 400.
    return p > midpoint ? p * 6 - midpoint * 5 : p;
}

// Dividing the stretched position by the midpoint makes the middle exactly 1.0. With a midpoint of
// 100, the arm at 50 gives 0.5 and at 150 gives 4.0.
double SliderGamma(HWND dialog, const GammaValues& values, int channel) {
    return static_cast<double>(QueryStretchedSliderPosition(values.midpoint, dialog, kSliders[channel])) /
           values.midpoint;
}

void WriteGammaText(HWND dialog, int channel, double gamma) {
    char text[16];
    // The number is left-aligned and padded to five characters, so 1.0 is written as "1.00" and a
    // space.
    std::snprintf(text, sizeof text, "%-5.2f", gamma);
    platform::SetDialogItemText(dialog, kTexts[channel], text);
}

auto GammaEffect(const LabDialogRecord& record) {
    // The tables are captured by reference, which saves copying 768 bytes for an effect; the
    // record's values must therefore outlive it.
    return [&tables = LabValues<GammaValues>(record).tables](int32_t* red, int32_t* green, int32_t* blue) {
        engine::MapThroughTables(tables[0], tables[1], tables[2], red, green, blue);
    };
}

int32_t GammaRow(HWND previewClient, uint8_t* row, int32_t, int32_t count) {
    // No zones are passed here, as this dialog has no zone boxes.
    return ApplyPointEffectToRow(previewClient, row, count, nullptr, GammaEffect);
}

// Each slider is first moved to the middle tick to measure it in pels, then given its detent and
// scale, and last moved to the saved tick. Measuring after that last move would give a wrong
// midpoint, and with it wrong gammas.
void StartGamma(HWND dialog, LabDialogRecord& record) {
    GammaValues& values = LabValues<GammaValues>(record);
    const shell::RememberedDialogValues& saved = SavedLabValues();
    constexpr const char* kScale[3] = {"0.0", "1.0", "6.8"};
    constexpr int32_t kScaleTicks[3] = {0, kMiddleTick, 99};
    for (int c = 0; c < 3; ++c) {
        shell::BuildGammaTable(static_cast<float>(saved.gammas[c]), values.tables[c]);
        SetSliderTick(dialog, kSliders[c], kMiddleTick);
        values.midpoint = static_cast<uint16_t>(QuerySliderPixel(dialog, kSliders[c]));
        platform::SendDialogItemMessage(dialog, kSliders[c], platform::SLM_ADDDETENT, values.midpoint, 0);
        // The labels stand at ticks 0, 50 and 99. If pels run in step with ticks, the last one is
        // 6 * 99 / 50 - 5, about 6.88.
        for (int i = 0; i < 3; ++i) {
            platform::SendDialogItemMessage(dialog, kSliders[c], platform::SLM_SETTICKSIZE,
                                            platform::MakeParam(static_cast<uint16_t>(kScaleTicks[i]), 4), 0);
            platform::SendDialogItemMessage(dialog, kSliders[c], platform::SLM_SETSCALETEXT,
                                            static_cast<platform::MPARAM>(kScaleTicks[i]),
                                            reinterpret_cast<platform::MPARAM>(kScale[i]));
        }
        SetSliderTick(dialog, kSliders[c], saved.gammaValues[c]);
        // The text shows the saved gamma itself, not one recomputed from the arm.
        WriteGammaText(dialog, c, saved.gammas[c]);
    }
}

// Each channel's gamma is taken from the arm once more, and its table is rebuilt before being
// copied to the settings block, so the block gets the curve for the final position even if the
// last message was only a drag.
void StoreGamma(HWND dialog, LabDialogRecord& record) {
    GammaValues& values = LabValues<GammaValues>(record);
    shell::RememberedDialogValues& saved = SavedLabValues();
    engine::GammaCorrectionSettings& block = MainEffects().gamma;
    uint8_t* blockTables[3] = {block.redTable, block.greenTable, block.blueTable};
    for (int c = 0; c < 3; ++c) {
        saved.gammaValues[c] = static_cast<int16_t>(QuerySliderTick(dialog, kSliders[c]));
        saved.gammas[c] = SliderGamma(dialog, values, c);
        shell::BuildGammaTable(static_cast<float>(saved.gammas[c]), values.tables[c]);
        std::copy(std::begin(values.tables[c]), std::end(values.tables[c]), blockTables[c]);
    }
}

// The text follows the arm; a finished move rebuilds that channel's table for the preview.
bool GammaControl(HWND dialog, LabDialogRecord& record, uint16_t id, uint16_t code, int32_t) {
    if (code != platform::SLN_CHANGE && code != platform::SLN_SLIDERTRACK) return false;
    GammaValues& values = LabValues<GammaValues>(record);
    for (int c = 0; c < 3; ++c) {
        if (kSliders[c] != id) continue;
        const double gamma = SliderGamma(dialog, values, c);
        WriteGammaText(dialog, c, gamma);
        if (code != platform::SLN_CHANGE) return false;
        // The table is rebuilt before the answer is true, so that GammaRow finds the new curve
        // when it next runs.
        shell::BuildGammaTable(static_cast<float>(gamma), values.tables[c]);
        return true;
    }
    // Reached when the id belongs to none of the three sliders.
    return false;
}

const LabDefinition kGammaLab{
    .dialogId = ids::kDialog,
    .previewClass = "gamma",
    .placeholderId = ids::kPreview,
    .stackBoxId = ids::kStackPreviews,
    .previewButtonId = ids::kPreviewButton,
    .operationCode = 7,
    .activeByte = []() -> uint8_t& { return MainEffects().gamma.active; },
    .start = StartGamma,
    .store = StoreGamma,
    .control = GammaControl,
    .row = GammaRow,
};

}  // namespace

void ShowGammaDialog(HWND mainWindow, CanvasRecord* canvas) {
    // The tables start as zeros, which would map every level to 0, until StartGamma builds them
    // from the saved gammas.
    GammaValues values{};
    RunLabDialog(mainWindow, canvas, kGammaLab, &values);
}

}  // namespace effects
