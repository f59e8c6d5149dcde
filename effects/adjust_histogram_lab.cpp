// Adjust Histogram: a lower and an upper level with an Expand or Compress mode at each end, for the
// grey channel (applied to all three) and for red, green and blue on their own, each made into a
// level table. The levels, modes and zooms of the four channels are kept between openings.
#include <string>
#include <utility>

#include "canvas/window_routines.h"
#include "effects/effect_dialogs.h"
#include "effects/histogram_tables.h"
#include "effects/lab_framework.h"
#include "effects/lab_histogram.h"
#include "effects/lab_preview.h"
#include "platform/gpi/gpi.h"
#include "platform/res/resources.h"
#include "platform/win/controls/button.h"
#include "platform/win/controls/combo_box.h"
#include "platform/win/controls/list_box.h"
#include "platform/win/dialogs.h"
#include "platform/win/win.h"
#include "resources/dialog_ids.h"

namespace effects {

namespace {

namespace ids = dlg::AdjustHistogram;

// This order is shared by the names, colours, counts, tables, saved settings, list positions and
// bits of the block, so a change to it must be made in all of them.
constexpr int32_t kChannels = 4;  // grey, red, green, blue
constexpr uint32_t kChannelNames[kChannels] = {266, 248, 249, 250};
constexpr int32_t kChannelColours[kChannels] = {platform::CLR_BLACK, platform::CLR_RED, platform::CLR_GREEN,
                                                platform::CLR_BLUE};

// A mode is 0 for Expand and 1 for Compress. The table is derived from the levels and modes and is
// out of date after either changes until BuildAllHistogramTables runs.
struct HistogramChannel {
    int32_t table[256];
    int32_t zoom, lower, upper, lowMode, highMode;

    // Looks at the levels only: with 0 and 255 the channel is skipped whatever its modes are.
    bool Changes() const { return lower != 0 || upper != 255; }
};

// The histogram view holds pointers to the counts and to the shown channel's levels and zoom
// inside this same object, so it must stay in place while the dialog is open.
struct AdjustHistogramValues {
    HistogramCounts counts;
    HistogramChannel channels[kChannels];
    int32_t shown;
    HistogramView histogram;
};

AdjustHistogramValues& ValuesOf(const LabDialogRecord& record) {
    return LabValues<AdjustHistogramValues>(record);
}

void BuildAllHistogramTables(AdjustHistogramValues& values) {
    for (HistogramChannel& c : values.channels)
        BuildHistogramTable(c.lower, c.upper, c.table, c.lowMode, c.highMode);
}

// The value indexes the table directly and must lie in 0 to 255.
int32_t MapByte(const HistogramChannel& channel, int32_t value) {
    return channel.table[value] & 0xFF;
}

auto AdjustHistogramEffect(const LabDialogRecord& record) {
    // The array decays to a pointer in this capture, so the effect reads the dialog's live
    // channels, not a snapshot, and must not outlive them.
    return [channels = ValuesOf(record).channels](int32_t* red, int32_t* green, int32_t* blue) {
        // Grey comes first and the colour tables work on its result: if grey maps a red of 100 to
        // 120, the red table is then read at 120.
        if (channels[0].Changes())
            for (int32_t* v : {red, green, blue}) *v = MapByte(channels[0], *v);
        if (channels[1].Changes()) *red = MapByte(channels[1], *red);
        if (channels[2].Changes()) *green = MapByte(channels[2], *green);
        if (channels[3].Changes()) *blue = MapByte(channels[3], *blue);
    };
}

int32_t AdjustHistogramRow(HWND previewClient, uint8_t* row, int32_t, int32_t count) {
    return ApplyPointEffectToRow(previewClient, row, count, nullptr, AdjustHistogramEffect);
}

// Reads through the view's pointers and so shows whichever channel is selected. It also serves as
// the histogram's moved callback.
void ShowLevels(HWND dialog, const HistogramView& histogram) {
    WriteNumberText(dialog, ids::kShadowsText, *histogram.lower);
    WriteNumberText(dialog, ids::kHighlightsText, *histogram.upper);
}

// Sets all four buttons on every call, so the marks of the channel shown before are cleared as
// well.
void CheckModeButtons(HWND dialog, const HistogramChannel& channel) {
    for (const auto& [id, on] : {std::pair{ids::kShadowsExpand, channel.lowMode == 0},
                                 std::pair{ids::kShadowsCompress, channel.lowMode == 1},
                                 std::pair{ids::kHighlightsExpand, channel.highMode == 0},
                                 std::pair{ids::kHighlightsCompress, channel.highMode == 1}})
        platform::SendDialogItemMessage(dialog, id, platform::BM_SETCHECK, static_cast<platform::MPARAM>(on),
                                        0);
}

// Points the histogram at channel n with its colour and shows the channel's controls.
void SelectHistogramChannel(HWND dialog, AdjustHistogramValues& values, int32_t n) {
    const int32_t* counts[kChannels] = {values.counts.grey, values.counts.red, values.counts.green,
                                        values.counts.blue};
    HistogramChannel& channel = values.channels[n];
    values.shown = n;
    values.histogram.counts = counts[n];
    // The view gets addresses, not copies, so a change made through it lands in the channel itself
    // and is still there when the user comes back to that channel.
    values.histogram.lower = &channel.lower;
    values.histogram.upper = &channel.upper;
    values.histogram.zoom = &channel.zoom;
    values.histogram.colour = kChannelColours[n];
    CheckModeButtons(dialog, channel);
    ShowLevels(dialog, values.histogram);
    platform::EnableDialogItem(dialog, ids::kZoomOut, channel.zoom != 1);
    // The first call comes from StartAdjustHistogram before the histogram window is created, when
    // there is nothing to repaint.
    if (values.histogram.frame != 0)
        platform::InvalidateRect(ClientOf(values.histogram.frame), nullptr, false);
}

// The saved modes lie in one array, the four low modes first and the four high modes after them:
// red, n = 1, uses entries 1 and 5. SaveHistogramSettings must keep the same layout.
void LoadHistogramSettings(AdjustHistogramValues& values) {
    const shell::RememberedDialogValues& saved = SavedLabValues();
    for (int32_t n = 0; n < kChannels; ++n)
        values.channels[n] = {.table = {},
                              .zoom = saved.histogramZoom[n],
                              .lower = saved.histogramLow[n],
                              .upper = saved.histogramHigh[n],
                              .lowMode = saved.histogramModes[n],
                              .highMode = saved.histogramModes[kChannels + n]};
}

void SaveHistogramSettings(const AdjustHistogramValues& values) {
    shell::RememberedDialogValues& saved = SavedLabValues();
    for (int32_t n = 0; n < kChannels; ++n) {
        const HistogramChannel& c = values.channels[n];
        saved.histogramZoom[n] = c.zoom;
        saved.histogramLow[n] = c.lower;
        saved.histogramHigh[n] = c.upper;
        saved.histogramModes[n] = c.lowMode;
        saved.histogramModes[kChannels + n] = c.highMode;
    }
}

// Returns a string by value because the buffer is local. In StartAdjustHistogram that temporary
// lives until the insert message has returned.
std::string ChannelName(int32_t n) {
    char text[32] = {};
    platform::LoadStringResource(0, kChannelNames[n], text, sizeof text);
    return text;
}

void StartAdjustHistogram(HWND dialog, LabDialogRecord& record) {
    AdjustHistogramValues& values = ValuesOf(record);
    LoadHistogramSettings(values);
    BuildAllHistogramTables(values);
    for (int32_t n = 0; n < kChannels; ++n)
        platform::SendDialogItemMessage(
            dialog, ids::kChannelList, platform::LM_INSERTITEM,
            static_cast<platform::MPARAM>(static_cast<uint16_t>(platform::LIT_END)),
            reinterpret_cast<platform::MPARAM>(ChannelName(n).c_str()));
    // Selects entry 0, grey, to match the channel shown by the SelectHistogramChannel call below.
    platform::SendDialogItemMessage(dialog, ids::kChannelList, platform::LM_SELECTITEM, 0, 1);
    values.histogram.markerGap = HistogramMarkerWidth() / 2;
    values.histogram.moved = ShowLevels;
    SelectHistogramChannel(dialog, values, 0);
    // Created last, when the view already has its counts, levels, colour and callback.
    if (CreateHistogramWindow(dialog, values.histogram, ids::kHistogram) != 0)
        platform::ShowWindow(values.histogram.frame, true);
}

// The tables into the block; a channel whose levels are not 0 and 255 sets its bit. The
// framework raises the bits before an arming store, so a store while disarmed arms nothing.
void StoreAdjustHistogram(HWND, LabDialogRecord& record) {
    AdjustHistogramValues& values = ValuesOf(record);
    // The mode buttons change only the mode, so the tables are rebuilt here before they are copied
    // out.
    BuildAllHistogramTables(values);
    engine::HistogramSettings& block = MainEffects().histogram;
    uint8_t(*tables[kChannels])[256] = {&block.greyTable, &block.redTable, &block.greenTable,
                                        &block.blueTable};
    uint8_t bits = 0;
    for (int32_t n = 0; n < kChannels; ++n) {
        // All four tables are copied, changed or not. The narrowing keeps the low byte, just as
        // MapByte does for the preview.
        for (int32_t i = 0; i < 256; ++i) (*tables[n])[i] = static_cast<uint8_t>(values.channels[n].table[i]);
        // Grey is bit 1, red 2, green 4 and blue 8, so changes to grey and blue give 9.
        if (values.channels[n].Changes()) bits |= static_cast<uint8_t>(1 << n);
    }
    if (block.channels != 0) block.channels = bits;
    SaveHistogramSettings(values);
}

// The mode buttons and the channel list change what Preview shows, not the preview itself.
bool AdjustHistogramControl(HWND dialog, LabDialogRecord& record, uint16_t id, uint16_t code, int32_t) {
    AdjustHistogramValues& values = ValuesOf(record);
    HistogramChannel& channel = values.channels[values.shown];
    if (id == ids::kChannelList && code == platform::CBN_EFCHANGE) {
        // The cast to 16 bits turns the list's "no selection" reply into -1, which the range test
        // below rejects.
        const auto n = static_cast<int16_t>(
            platform::SendDialogItemMessage(dialog, ids::kChannelList, platform::LM_QUERYSELECTION, 0, 0));
        if (n >= 0 && n < kChannels) SelectHistogramChannel(dialog, values, n);
    } else if (code == platform::BN_CLICKED) {
        // Any other button leaves the mode as it is, since the assignment runs only for the two
        // ids of this pair.
        if (id == ids::kShadowsExpand || id == ids::kShadowsCompress)
            channel.lowMode = id == ids::kShadowsCompress ? 1 : 0;
        if (id == ids::kHighlightsExpand || id == ids::kHighlightsCompress)
            channel.highMode = id == ids::kHighlightsCompress ? 1 : 0;
    }
    return false;
}

bool AdjustHistogramCommand(HWND dialog, LabDialogRecord& record, uint16_t id) {
    return ZoomHistogramOnCommand(dialog, ValuesOf(record).histogram, id, ids::kZoomIn, ids::kZoomOut);
}

// The active byte is the same channels byte that StoreAdjustHistogram tests and fills, so one
// value serves both as the armed flag and as the set of channels to apply.
const LabDefinition kAdjustHistogramLab{
    .dialogId = ids::kDialog,
    .previewClass = "histpreview",
    .placeholderId = ids::kPreview,
    .stackBoxId = ids::kStackPreviews,
    .previewButtonId = ids::kPreviewButton,
    .operationCode = 10,
    .activeByte = []() -> uint8_t& { return MainEffects().histogram.channels; },
    .start = StartAdjustHistogram,
    .store = StoreAdjustHistogram,
    .control = AdjustHistogramControl,
    .row = AdjustHistogramRow,
    .command = AdjustHistogramCommand,
};

}  // namespace

void ShowAdjustHistogramDialog(HWND mainWindow, CanvasRecord* canvas) {
    // Lives on this stack frame while the dialog uses it through the record. The counts must be
    // filled before RunLabDialog, because the start handler points the histogram at them.
    AdjustHistogramValues values{};
    if (InFloatMode())
        BuildFloatHistograms(canvas, values.counts);
    else
        BuildCanvasHistograms(canvas, values.counts);
    RunLabDialog(mainWindow, canvas, kAdjustHistogramLab, &values);
}

}  // namespace effects
