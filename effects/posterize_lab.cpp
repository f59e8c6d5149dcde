// Posterize: each channel reduced to its number of levels through a table built from the spin
// buttons, in the zones checked.
#include <algorithm>
#include <iterator>

#include "effects/effect_dialogs.h"
#include "effects/lab_framework.h"
#include "effects/posterize_tables.h"
#include "engine/tone_stages.h"
#include "resources/dialog_ids.h"

namespace effects {

namespace {

namespace ids = dlg::Posterize;

constexpr ZoneBoxIds kZones{ids::kShadows, ids::kMidtones, ids::kHighlights};
// The order red, green, blue is a contract: index c picks the same channel here, in levels, in
// tables and in the saved posterizeLevels.
constexpr uint16_t kLevelSpins[3] = {ids::kRedLevels, ids::kGreenLevels, ids::kBlueLevels};

struct PosterizeValues {
    int32_t levels[3];  // red, green, blue: 2 ... 255
    uint8_t tables[3][256];
};

// The returned function refers to the record's tables instead of copying them, so it sees whatever
// they hold when a row is mapped and must not outlive the PosterizeValues it came from.
auto PosterizeEffect(const LabDialogRecord& record) {
    return
        [&tables = LabValues<PosterizeValues>(record).tables](int32_t* red, int32_t* green, int32_t* blue) {
            engine::MapThroughTables(tables[0], tables[1], tables[2], red, green, blue);
        };
}

// The tables come from the dialog's own values, but the zones come from the shared settings block,
// so a zone box takes effect once StoreZoneBoxes has written it there.
int32_t PosterizeRow(HWND previewClient, uint8_t* row, int32_t, int32_t count) {
    return ApplyPointEffectToRow(previewClient, row, count, &MainEffects().posterize.zones, PosterizeEffect);
}

// The spin values into the record and the saved levels, and the tables built from them.
void ReadPosterizeLevels(HWND dialog, PosterizeValues& values) {
    for (int c = 0; c < 3; ++c) {
        values.levels[c] = QuerySpinButtonValue(dialog, kLevelSpins[c]);
        SavedLabValues().posterizeLevels[c] = static_cast<uint8_t>(values.levels[c]);
        BuildPosterizeTable(values.levels[c], values.tables[c]);
    }
}

// The spin buttons must be set before ReadPosterizeLevels runs, because it writes what it reads
// back into the saved levels and would otherwise overwrite them. The zone boxes follow the same
// order: checked from the saved zones, then stored.
void StartPosterize(HWND dialog, LabDialogRecord& record) {
    PosterizeValues& values = LabValues<PosterizeValues>(record);
    for (int c = 0; c < 3; ++c)
        SetUpSpinButton(dialog, kLevelSpins[c], 2, 255, SavedLabValues().posterizeLevels[c], 3);
    ReadPosterizeLevels(dialog, values);
    CheckZoneBoxes(dialog, kZones, SavedLabValues().posterizeZones);
    StoreZoneBoxes(dialog, kZones, MainEffects().posterize.zones, SavedLabValues().posterizeZones);
}

// Reads the spin buttons again because PosterizeControl ignores their changes, so the tables may
// still belong to older levels. The block gets its own copies of the tables, since the values
// belong to the dialog call.
void StorePosterize(HWND dialog, LabDialogRecord& record) {
    PosterizeValues& values = LabValues<PosterizeValues>(record);
    engine::PosterizeSettings& block = MainEffects().posterize;
    ReadPosterizeLevels(dialog, values);
    StoreZoneBoxes(dialog, kZones, block.zones, SavedLabValues().posterizeZones);
    std::copy(std::begin(values.tables[0]), std::end(values.tables[0]), block.redTable);
    std::copy(std::begin(values.tables[1]), std::end(values.tables[1]), block.greenTable);
    std::copy(std::begin(values.tables[2]), std::end(values.tables[2]), block.blueTable);
}

// A spin change alone waits for Preview, OK or the next repaint.
bool PosterizeControl(HWND, LabDialogRecord&, uint16_t, uint16_t, int32_t) {
    return false;
}

const LabDefinition kPosterizeLab{
    .dialogId = ids::kDialog,
    .previewClass = "posterizepreview",
    .placeholderId = ids::kPreview,
    .stackBoxId = ids::kStackPreviews,
    .previewButtonId = ids::kPreviewButton,
    .operationCode = 12,
    .activeByte = []() -> uint8_t& { return MainEffects().posterize.active; },
    .start = StartPosterize,
    .store = StorePosterize,
    .control = PosterizeControl,
    .row = PosterizeRow,
};

}  // namespace

void ShowPosterizeDialog(HWND mainWindow, CanvasRecord* canvas) {
    // The values live on this stack frame and the dialog works on them through the pointer passed
    // below.
    PosterizeValues values{};
    RunLabDialog(mainWindow, canvas, kPosterizeLab, &values);
}

}  // namespace effects
