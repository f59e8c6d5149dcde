// Set Tonal Range: the canvas's shadow and highlight limits, which split its greys into the three
// zones the labs' zone boxes gate by, picked with the markers of the grey histogram. The preview
// shows the canvas and, on request, tints the pixels of one zone.
#include <string>

#include "canvas/window_routines.h"
#include "effects/effect_dialogs.h"
#include "effects/lab_framework.h"
#include "effects/lab_histogram.h"
#include "effects/lab_preview.h"
#include "platform/gpi/gpi.h"
#include "platform/win/dialog_kit.h"
#include "platform/win/dialogs.h"
#include "platform/win/win.h"
#include "resources/dialog_ids.h"
#include "shell/parameter_block.h"
#include "shell/thread_wrappers.h"
#include "shell/window_services.h"

namespace effects {

namespace {

namespace ids = dlg::TonalRange;

using platform::MPARAM;
using platform::MRESULT;

// Posted to the preview client: paint once with one zone tinted.
constexpr uint32_t WM_TONAL_MARK_SHADOWS = 4096 + 124;
constexpr uint32_t WM_TONAL_MARK_MIDTONES = 4096 + 125;
constexpr uint32_t WM_TONAL_MARK_HIGHLIGHTS = 4096 + 126;

constexpr size_t kTitleLimit = 259;

// The state shared by the dialog procedure and the preview window, both of which reach it through
// the dialog's data. The lower and upper fields are working copies that the markers move; the
// canvas keeps its old limits until AcceptTonalRange copies them back.
struct TonalRangeRecord {
    CanvasRecord* canvas;
    HistogramCounts counts;
    int32_t lower, upper, zoom;
    HistogramView histogram;
    HWND previewFrame;
};

// Gives null when the preview has no dialog or the dialog holds no record, so callers must test
// the result before use.
const TonalRangeRecord* RecordOfPreview(HWND client) {
    const HWND dialog = PreviewDialogOf(client);
    return dialog != 0 ? platform::DialogDataOf<TonalRangeRecord>(dialog) : nullptr;
}

// Tints the pixels whose grey lies in the zone magenta.
template <bool (*InZone)(int32_t grey, int32_t lower, int32_t upper)>
int32_t MarkZoneRow(HWND previewClient, uint8_t* row, int32_t, int32_t count) {
    // The record is looked up for each row, so the limits are the current marker positions.
    // Without a record the row stays untouched, and the full count is still returned.
    const TonalRangeRecord* record = RecordOfPreview(previewClient);
    if (record == nullptr) return count;
    for (int32_t x = 0; x < count; ++x) {
        uint8_t* pixel = row + 3 * x;
        // The grey is the truncated mean of the three bytes: 10, 20 and 31 add up to 61 and give
        // 20.
        if (!InZone((pixel[0] + pixel[1] + pixel[2]) / 3, record->lower, record->upper)) continue;
        // Averages the pixel with magenta: bytes of 100, 100, 100 become 177, 50, 177. The first
        // and third bytes are treated alike, so it makes no difference which of them is red.
        pixel[0] = static_cast<uint8_t>((pixel[0] + 255) >> 1);
        pixel[1] = static_cast<uint8_t>(pixel[1] >> 1);
        pixel[2] = static_cast<uint8_t>((pixel[2] + 255) >> 1);
    }
    return count;
}

// The limits themselves belong to the outer zones. With limits 85 and 170, grey 85 is shadow, 86
// to 169 are midtones and 170 is highlight, so as long as lower is below upper each grey falls
// into exactly one zone. ShowTonalRangeTexts prints the same bounds and has to change along with
// these tests.
bool IsShadow(int32_t grey, int32_t lower, int32_t) {
    return grey <= lower;
}
bool IsMidtone(int32_t grey, int32_t lower, int32_t upper) {
    return grey > lower && grey < upper;
}
bool IsHighlight(int32_t grey, int32_t, int32_t upper) {
    return grey >= upper;
}

// A null mark draws the plain canvas. The record is tested before the wait pointer is set, so the
// early return cannot leave that pointer showing.
void RenderTonalPreview(HWND client, LabRowFunction mark) {
    const TonalRangeRecord* record = RecordOfPreview(client);
    if (record == nullptr) return;
    shell::SetSystemPointer(platform::SPTR_WAIT);
    RenderCanvasPreview(client, record->canvas, mark, 0);
    shell::SetSystemPointer(platform::SPTR_ARROW);
}

MRESULT TonalRangePreviewWindowProcedure(HWND client, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case platform::WM_PAINT:
            // This pair just validates the update region, without which WM_PAINT would keep
            // coming; the image is drawn afterwards by RenderTonalPreview. Since the mark passed
            // there is null, a repaint also removes an earlier tint.
            platform::EndPaint(platform::BeginPaint(client, nullptr));
            RenderTonalPreview(client, nullptr);
            return 0;
        case WM_TONAL_MARK_SHADOWS:
            RenderTonalPreview(client, MarkZoneRow<IsShadow>);
            return 0;
        case WM_TONAL_MARK_MIDTONES:
            RenderTonalPreview(client, MarkZoneRow<IsMidtone>);
            return 0;
        case WM_TONAL_MARK_HIGHLIGHTS:
            RenderTonalPreview(client, MarkZoneRow<IsHighlight>);
            return 0;
        case platform::WM_MOUSEMOVE:
            if (const TonalRangeRecord* record = RecordOfPreview(client); record != nullptr)
                ShowPreviewGreyReadout(client, record->canvas, mp1, ids::kValueText);
            // The readout is an addition, so the message still goes on to the default handling.
            return platform::DefaultWindowProc(client, msg, mp1, mp2);
        default:
            return platform::DefaultWindowProc(client, msg, mp1, mp2);
    }
}

// With limits 85 and 170 the texts read "0 - 85", "86 - 169" and "170 - 255".
void ShowTonalRangeTexts(HWND dialog, const HistogramView& histogram) {
    const std::string s = std::to_string(*histogram.lower), h = std::to_string(*histogram.upper);
    platform::SetDialogItemText(dialog, ids::kShadowRange, ("0 - " + s).c_str());
    platform::SetDialogItemText(
        dialog, ids::kMidtoneRange,
        (std::to_string(*histogram.lower + 1) + " - " + std::to_string(*histogram.upper - 1)).c_str());
    platform::SetDialogItemText(dialog, ids::kHighlightRange, (h + " - 255").c_str());
}

// Appends to whatever title the dialog has now, so it must run once per dialog; a second call
// would add the name again. The result is cut to kTitleLimit characters.
void AppendCanvasNameToTitle(HWND dialog, const CanvasRecord& canvas) {
    char title[kTitleLimit + 1] = {};
    platform::QueryWindowText(dialog, sizeof title, title);
    const std::string whole = (std::string(title) + canvas.name).substr(0, kTitleLimit);
    platform::SetWindowText(dialog, whole.c_str());
}

void OpenTonalRange(HWND dialog, TonalRangeRecord& record) {
    shell::SetSystemPointer(platform::SPTR_WAIT);
    // The limits and zoom have to be in the record before the histogram view is built on them, and
    // the view before the texts are written from it.
    record.lower = record.canvas->toneShadowLimit;
    record.upper = record.canvas->toneHighlightLimit;
    record.zoom = SavedLabValues().histogramZoom[0];
    record.histogram = GreyHistogramView(record.counts, record.lower, record.upper, record.zoom,
                                         HistogramMarkerWidth() / 2, ShowTonalRangeTexts);
    AppendCanvasNameToTitle(dialog, *record.canvas);
    ShowTonalRangeTexts(dialog, record.histogram);
    canvas::CenterAndActivate(dialog);
    platform::EnableDialogItem(dialog, ids::kZoomOut, record.zoom > 1);
    CreateHistogramWindow(dialog, record.histogram, ids::kHistogram);
    // The preview area is fitted to the image's proportions before the preview window is created
    // for it.
    FitPreviewAreaToImage(dialog, ids::kPreview, record.canvas->width, record.canvas->height);
    CreateLabPreview(dialog, &record.previewFrame, ids::kPreview, "tonalpreview",
                     TonalRangePreviewWindowProcedure);
    // The dialog is shown after its texts and child windows have been set up, and the two frames
    // follow.
    platform::ShowWindow(dialog, true);
    // A frame of 0 was not created and is skipped, so the dialog still opens without it.
    for (const HWND frame : {record.histogram.frame, record.previewFrame})
        if (frame != 0) platform::ShowWindow(frame, true);
    shell::SetSystemPointer(platform::SPTR_ARROW);
}

// The limits go back to the canvas as bytes here, and nowhere else in this dialog, so closing it
// another way leaves them as they were.
void AcceptTonalRange(HWND dialog) {
    TonalRangeRecord& record = *platform::DialogDataOf<TonalRangeRecord>(dialog);
    platform::ShowWindow(dialog, false);
    record.canvas->toneShadowLimit = static_cast<uint8_t>(record.lower);
    record.canvas->toneHighlightLimit = static_cast<uint8_t>(record.upper);
    platform::DismissDialog(dialog, 0);
}

void MarkZone(HWND dialog, uint32_t msg) {
    const TonalRangeRecord& record = *platform::DialogDataOf<TonalRangeRecord>(dialog);
    // The request is posted, so the button's command returns before the rendering starts. Without
    // a preview frame there is nobody to tell, and the click does nothing.
    if (record.previewFrame != 0) shell::PostMessageWithRetry(ClientOf(record.previewFrame), msg, 0, 0);
}

MRESULT SetTonalRangeDialogProcedure(HWND dialog, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    if (msg == platform::WM_INITDLG) {
        OpenTonalRange(dialog, *platform::KeepDialogData<TonalRangeRecord>(dialog, mp2));
        return 1;
    }
    // Messages can arrive before WM_INITDLG has stored the record; they get the default handling.
    TonalRangeRecord* record = platform::DialogDataOf<TonalRangeRecord>(dialog);
    if (record == nullptr) return platform::DefaultDialogProc(dialog, msg, mp1, mp2);
    // The zoom buttons are tried first because they need the record's histogram; commands they do
    // not claim go on to the table below.
    if (msg == platform::WM_COMMAND &&
        ZoomHistogramOnCommand(dialog, record->histogram, platform::LowWord(mp1), ids::kZoomIn,
                               ids::kZoomOut))
        return 0;
    return platform::HandleDialogCommands(
        dialog, msg, mp1, mp2,
        {{platform::DID_OK, AcceptTonalRange},
         {ids::kPreviewShadows, [](HWND d) { MarkZone(d, WM_TONAL_MARK_SHADOWS); }},
         {ids::kPreviewMidtones, [](HWND d) { MarkZone(d, WM_TONAL_MARK_MIDTONES); }},
         {ids::kPreviewHighlights, [](HWND d) { MarkZone(d, WM_TONAL_MARK_HIGHLIGHTS); }}});
}

}  // namespace

void ShowTonalRangeDialog(HWND mainWindow, CanvasRecord* canvas) {
    // Zero initialisation matters: previewFrame stays 0 until the preview exists, which MarkZone
    // tests. The record can live on the stack because the dialog is modal and ends before this
    // function returns.
    TonalRangeRecord record{};
    record.canvas = canvas;
    // The counts are collected before the dialog opens, since OpenTonalRange passes them to the
    // histogram view.
    BuildCanvasHistograms(canvas, record.counts);
    platform::RunModalDialog(mainWindow, SetTonalRangeDialogProcedure, ids::kDialog, &record);
}

}  // namespace effects
