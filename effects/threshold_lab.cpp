// Threshold: pixels whose grey is at or below the lower level turn black, at or above the upper
// level white; the two levels are the markers of the canvas's grey histogram.
#include "effects/effect_dialogs.h"
#include "effects/lab_framework.h"
#include "effects/lab_histogram.h"
#include "engine/tone_stages.h"
#include "platform/win/dialogs.h"
#include "platform/win/win.h"
#include "resources/dialog_ids.h"

namespace effects {

namespace {

namespace ids = dlg::Threshold;

// The working state of one dialog run. The histogram view refers back to lower, upper and zoom in
// the same object, so the object must stay in place once StartThreshold has built the view.
struct ThresholdValues {
    HistogramCounts counts;  // of the canvas, also in float mode
    int32_t lower, upper, zoom;
    HistogramView histogram;
};

auto ThresholdEffect(const LabDialogRecord& record) {
    const ThresholdValues& values = LabValues<ThresholdValues>(record);
    // Copies both levels, so a function already made keeps its levels when a marker moves; the
    // next one made picks up the new positions.
    return [lower = values.lower, upper = values.upper](int32_t* red, int32_t* green, int32_t* blue) {
        engine::ThresholdChannels(lower, upper, red, green, blue);
    };
}

int32_t ThresholdRow(HWND previewClient, uint8_t* row, int32_t, int32_t count) {
    // The null pointer stands where Posterize passes its zones: this effect has no zone settings.
    return ApplyPointEffectToRow(previewClient, row, count, nullptr, ThresholdEffect);
}

// Serves both as the callback given to the histogram view and as a direct call at the start. It
// reads the levels through the view's pointers, so it shows their present values.
void ShowLevels(HWND dialog, const HistogramView& histogram) {
    WriteNumberText(dialog, ids::kLowerText, *histogram.lower);
    WriteNumberText(dialog, ids::kUpperText, *histogram.upper);
}

// The saved levels and zoom must be loaded before the view is built on them and the texts are
// written. Slot 0 of the saved zoom is also the one the tonal range dialog starts from.
void StartThreshold(HWND dialog, LabDialogRecord& record) {
    ThresholdValues& values = LabValues<ThresholdValues>(record);
    values.lower = SavedLabValues().thresholdLower;
    values.upper = SavedLabValues().thresholdUpper;
    values.zoom = SavedLabValues().histogramZoom[0];
    values.histogram =
        GreyHistogramView(values.counts, values.lower, values.upper, values.zoom, 1, ShowLevels);
    ShowLevels(dialog, values.histogram);
    // At zoom 1 there is nothing left to zoom out to, so the button starts disabled.
    platform::EnableDialogItem(dialog, ids::kZoomOut, values.zoom > 1);
    // A result of 0 means there is no histogram frame to show; the dialog then carries on without
    // it.
    if (CreateHistogramWindow(dialog, values.histogram, ids::kHistogram) != 0)
        platform::ShowWindow(values.histogram.frame, true);
}

// Copies the marker positions to two places: the settings block as bytes, which relies on levels
// within 0 to 255, and the saved values, from which StartThreshold restores the markers.
void StoreThreshold(HWND, LabDialogRecord& record) {
    const ThresholdValues& values = LabValues<ThresholdValues>(record);
    engine::ThresholdSettings& block = MainEffects().threshold;
    block.lower = static_cast<uint8_t>(values.lower);
    block.upper = static_cast<uint8_t>(values.upper);
    SavedLabValues().thresholdLower = values.lower;
    SavedLabValues().thresholdUpper = values.upper;
}

// The levels change only by dragging the markers, which the Preview button shows.
bool ThresholdControl(HWND, LabDialogRecord&, uint16_t, uint16_t, int32_t) {
    return false;
}

// The histogram's zoom buttons arrive here as commands; the result tells the caller whether the id
// was one of them.
bool ThresholdCommand(HWND dialog, LabDialogRecord& record, uint16_t id) {
    return ZoomHistogramOnCommand(dialog, LabValues<ThresholdValues>(record).histogram, id, ids::kZoomIn,
                                  ids::kZoomOut);
}

const LabDefinition kThresholdLab{
    .dialogId = ids::kDialog,
    .previewClass = "thresholdpreview",
    .placeholderId = ids::kPreview,
    .stackBoxId = ids::kStackPreviews,
    .previewButtonId = ids::kPreviewButton,
    .operationCode = 14,
    .activeByte = []() -> uint8_t& { return MainEffects().threshold.active; },
    .start = StartThreshold,
    .store = StoreThreshold,
    .control = ThresholdControl,
    .row = ThresholdRow,
    .command = ThresholdCommand,
    .readoutId = ids::kValueText,
};

}  // namespace

void ShowThresholdDialog(HWND mainWindow, CanvasRecord* canvas) {
    ThresholdValues values{};
    // The counts must be ready before the dialog runs, because StartThreshold hands them to the
    // histogram view.
    BuildCanvasHistograms(canvas, values.counts);
    RunLabDialog(mainWindow, canvas, kThresholdLab, &values);
}

}  // namespace effects
