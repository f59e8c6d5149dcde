/*
 * Counts the pixel levels of a canvas or a float and shows one set of 256 counts in a window with
 * two draggable level markers. The caller's HistogramView is the shared state: window word 0
 * points to it, and painting, dragging and zooming read or write the caller's limits and zoom
 * through its pointers. Counts must be ready before the window is created, because the vertical
 * scale is worked out then. Markers are drawn in exclusive-or, so a drag erases and redraws them
 * without repainting the count lines.
 */
#include "effects/lab_histogram.h"

#include <algorithm>
#include <array>
#include <vector>

#include "canvas/operation_progress.h"
#include "effects/lab_framework.h"
#include "effects/lab_preview.h"
#include "engine/engine.h"
#include "engine/row_access.h"
#include "platform/gpi/gpi.h"
#include "platform/win/dialogs.h"
#include "platform/win/input.h"
#include "platform/win/messages.h"
#include "platform/win/system.h"
#include "platform/win/win.h"
#include "shell/window_services.h"

namespace effects {

namespace {

using platform::HPS;
using platform::MPARAM;
using platform::MRESULT;

constexpr int32_t kMaxZoom = 50;
constexpr int32_t kLineBase = 3;  // the count lines start this far above the markers

int32_t MarkerHeight() {
    return DisplayMarkerSize().cy;
}

// Half a marker, rounded up: the distance from a level's value to the x at which its line and
// marker are drawn.
int32_t Half() {
    return (HistogramMarkerWidth() + 1) / 2;
}

// Null until CreateHistogramWindow has stored the view.
HistogramView* ViewOf(HWND client) {
    return static_cast<HistogramView*>(platform::QueryWindowPtr(client, 0));
}

void DrawMarkers(HPS ps, const HistogramView& view, int32_t height) {
    DrawLevelMarkers(ps, platform::LINETYPE_SHORTDASH, {*view.lower, platform::MARKSYM_SOLIDDIAMOND},
                     {*view.upper, platform::MARKSYM_DIAMOND}, height);
}

void PaintHistogram(HWND client, const HistogramView& view) {
    const platform::SIZEL size = WindowClientSize(client);
    const int32_t half = Half(), base = MarkerHeight() + kLineBase;
    const HPS ps = platform::GetPS(client);
    const platform::RECTL all{0, 0, size.cx, size.cy};
    platform::FillRect(ps, &all, platform::SYSCLR_WINDOW);
    platform::SetColor(ps, view.colour);
    for (int32_t i = 0; i < 256; ++i) {
        // The product is taken in 64 bits: zoom 50 with 50 million pixels at one level makes 2.5
        // billion, too much for 32.
        const int64_t tall = static_cast<int64_t>(*view.zoom) * view.counts[i] / view.scaleDivisor;
        const platform::POINTL from{half + i, base};
        // High zoom can push a line past the top, so it is cut off at the client's height before
        // being narrowed to 32 bits.
        const platform::POINTL to{half + i, static_cast<int32_t>(std::min<int64_t>(tall + base, size.cy))};
        platform::Move(ps, &from);
        platform::Line(ps, &to);
    }
    // The markers come last: they invert what is already there, and they change the mix and colour
    // of the presentation space.
    DrawMarkers(ps, view, size.cy);
    platform::ReleasePS(ps);
}

// The marker under the pointer, the upper one when both are.
int32_t* PickMarker(const HistogramView& view, int32_t x, int32_t y) {
    const int32_t mw = HistogramMarkerWidth();
    // The origin is at the bottom, so the markers occupy the lowest strip and a press above it
    // picks nothing.
    if (y >= MarkerHeight()) return nullptr;
    // A marker reaches to the right from its value: at value 100 and width 11, x from 101 to 110
    // hits it.
    if (*view.upper < x && x < *view.upper + mw) return view.upper;
    if (*view.lower < x && x < *view.lower + mw) return view.lower;
    return nullptr;
}

void DragMarker(HWND client, HistogramView& view, int32_t x) {
    const HPS ps = platform::GetPS(client);
    const int32_t height = WindowClientSize(client).cy;
    // Drawing again at the old values erases the markers, so this must come before either limit
    // changes.
    DrawMarkers(ps, view, height);
    // The limits keep markerGap between them: with upper at 120 and a gap of 2, dragging lower to
    // 130 stops at 118. The inner max and min keep clamp's bounds within 0 to 255.
    if (view.picked == view.lower)
        *view.lower = std::clamp(x, 0, std::max(0, *view.upper - view.markerGap));
    else
        *view.upper = std::clamp(x, std::min(255, *view.lower + view.markerGap), 255);
    DrawMarkers(ps, view, height);
    platform::ReleasePS(ps);
    // Called once the new limits are drawn and the presentation space is released.
    if (view.moved != nullptr) view.moved(PreviewDialogOf(client), view);
}

MRESULT HistogramWindowProcedure(HWND client, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    HistogramView* view = ViewOf(client);
    if (view == nullptr) return platform::DefaultWindowProc(client, msg, mp1, mp2);
    // The signed cast matters while the mouse is captured: a pointer left of the window arrives as
    // 0xFFFB, meaning -5, which the clamp then turns into 0.
    const auto x = static_cast<int16_t>(platform::LowWord(mp1));
    const auto y = static_cast<int16_t>(platform::HighWord(mp1));
    switch (msg) {
        case platform::WM_PAINT:
            // Validates the update region; PaintHistogram then takes its own presentation space
            // and redraws the whole client.
            platform::EndPaint(platform::BeginPaint(client, nullptr));
            PaintHistogram(client, *view);
            return 0;
        case platform::WM_BUTTON1DOWN:
        case platform::WM_BUTTON1DBLCLK:  // a quick second press starts a drag as well
            view->picked = PickMarker(*view, x, y);
            if (view->picked != nullptr) platform::SetCapture(client);
            return 1;
        case platform::WM_MOUSEMOVE:
            // The picked marker stays set after the button is released, so it is the capture that
            // tells whether a drag is going on.
            if (view->picked == nullptr || platform::QueryCapture() != client) break;
            DragMarker(client, *view, x);
            return 1;
        case platform::WM_BUTTON1UP:
            if (platform::QueryCapture() == client) platform::SetCapture(0);
            return 1;
        default:
            break;
    }
    return platform::DefaultWindowProc(client, msg, mp1, mp2);
}

// The item gets `width`, keeping its centre, height and vertical place.
void WidenItem(HWND dialog, uint16_t itemId, int32_t width) {
    platform::SWP item{};
    platform::QueryDialogItemPos(dialog, itemId, &item);
    // An item at x 100, 200 wide, widened to 268 moves by -34 to x 66.
    item.x += (item.cx - width) / 2;
    platform::SetWindowPos(platform::QueryDialogItem(dialog, itemId), platform::HWND_TOP, item.x, item.y,
                           width, item.cy, platform::SWP_MOVE | platform::SWP_SIZE);
}

// The least divisor that keeps the tallest count within the client above the markers.
int32_t ScaleDivisor(const int32_t* counts, int32_t clientHeight) {
    const int32_t most = *std::max_element(counts, counts + 256);
    const int32_t room = std::max(0, clientHeight - MarkerHeight());
    // With a tallest count of 5000 and room for 100, 5000 / 101 + 1 = 50, and 5000 / 50 = 100 just
    // fits. The final 1 also keeps the divisor from being 0 for empty counts.
    return most / (room + 1) + 1;
}

// Clears the counts and counts every pixel of the rows rowAt(y) gives, with the progress shown.
template <typename RowAt>
void CountRows(CanvasRecord* canvas, int32_t width, int32_t height, HistogramCounts& counts, RowAt rowAt) {
    counts = {};
    for (int32_t y = 0; y < height; ++y) {
        // A height of 0 never enters the loop, so the division is not reached.
        canvas::ShowOperationProgress(static_cast<int32_t>(static_cast<int64_t>(y) * 100 / height), canvas);
        const uint8_t* row = rowAt(y);
        for (int32_t x = 0; x < width; ++x) {
            const uint8_t* pixel = row + 3 * x;
            ++counts.blue[pixel[0]];
            ++counts.green[pixel[1]];
            ++counts.red[pixel[2]];
            // The grey level is the plain mean, rounded down: 10, 20 and 31 give 20. Its maximum,
            // 765 / 3 = 255, stays within the table.
            ++counts.grey[(pixel[0] + pixel[1] + pixel[2]) / 3];
        }
    }
    canvas::ShowOperationProgress(-1, canvas);
}

}  // namespace

void BuildCanvasHistograms(CanvasRecord* canvas, HistogramCounts& counts) {
    const bool compressed = canvas->compressed == 1;
    // A compressed canvas is read one row at a time into this buffer, which the next row
    // overwrites; otherwise the rows are used in place and the buffer stays empty.
    std::vector<uint8_t> rowBuffer(compressed ? static_cast<size_t>(3 * canvas->width) : 0);
    CountRows(canvas, canvas->width, canvas->height, counts, [&](int32_t y) -> const uint8_t* {
        if (!compressed) return canvas->pixelRows + static_cast<int64_t>(y) * canvas->rowBytes;
        engine::ReadImagePixels(MainContext(), 0, y, canvas->width, rowBuffer.data());
        return rowBuffer.data();
    });
}

void BuildFloatHistograms(CanvasRecord* canvas, HistogramCounts& counts) {
    // The caller must make sure that a float with pixels exists; nothing is tested here.
    const engine::FloatingImage& floating = *MainContext()->currentImage->floatingImage;
    const auto [w, h] = FloatSize(floating);
    CountRows(canvas, w, h, counts,
              [&](int32_t y) -> const uint8_t* { return floating.pixels + static_cast<int64_t>(y) * 3 * w; });
}

int32_t HistogramMarkerWidth() {
    return DisplayMarkerSize().cx;
}

// Calling this twice with the same arguments restores the picture, which is what dragging relies
// on. The mix, colour and line type stay changed in the presentation space afterwards.
void DrawLevelMarkers(HPS ps, int32_t lineType, LevelMarker first, LevelMarker second, int32_t height) {
    const platform::SIZEL marker = DisplayMarkerSize();
    const int32_t half = (marker.cx + 1) / 2;
    platform::SetMix(ps, platform::FM_XOR);
    platform::SetColor(ps, platform::CLR_TRUE);
    platform::SetLineType(ps, lineType);
    for (const LevelMarker& level : {first, second}) {
        const int32_t x = level.value + half;
        const platform::POINTL at{x, 0}, bottom{x, marker.cy}, top{x, height};
        platform::SetMarker(ps, level.symbol);
        platform::Marker(ps, &at);
        platform::Move(ps, &bottom);
        platform::Line(ps, &top);
    }
}

HWND CreateHistogramWindow(HWND dialog, HistogramView& view, uint16_t itemId) {
    // Room for 256 levels, one spare pel and a marker's width: with markers 11 wide the item
    // becomes 268.
    WidenItem(dialog, itemId, HistogramMarkerWidth() + 257);
    if (CreateLabPreview(dialog, &view.frame, itemId, "histogram", HistogramWindowProcedure) == 0) return 0;
    const HWND client = ClientOf(view.frame);
    view.scaleDivisor = ScaleDivisor(view.counts, WindowClientSize(client).cy);
    // The view is attached after its divisor is set, so painting cannot divide by an unset value.
    // The view must outlive the window, which keeps this pointer.
    platform::SetWindowPtr(client, 0, &view);
    return view.frame;
}

// The view refers to the caller's counts, limits and zoom without copying them, so these must live
// as long as it does.
HistogramView GreyHistogramView(const HistogramCounts& counts, int32_t& lower, int32_t& upper, int32_t& zoom,
                                int32_t markerGap, void (*moved)(HWND dialog, const HistogramView& view)) {
    return {.counts = counts.grey,
            .lower = &lower,
            .upper = &upper,
            .zoom = &zoom,
            .colour = platform::CLR_BLACK,
            .markerGap = markerGap,
            .moved = moved};
}

// Answers whether the id was one of the two zoom buttons. The zoom stays between 1 and kMaxZoom,
// and the button that could go no further is disabled.
bool ZoomHistogramOnCommand(HWND dialog, HistogramView& view, uint16_t id, uint16_t zoomInId,
                            uint16_t zoomOutId) {
    if (id != zoomInId && id != zoomOutId) return false;
    *view.zoom = std::clamp(*view.zoom + (id == zoomInId ? 1 : -1), 1, kMaxZoom);
    platform::EnableDialogItem(dialog, zoomInId, *view.zoom < kMaxZoom);
    platform::EnableDialogItem(dialog, zoomOutId, *view.zoom > 1);
    platform::InvalidateRect(ClientOf(view.frame), nullptr, false);
    return true;
}

}  // namespace effects
