/*
 * Paints a grey ramp with two markers and turns pointer and key input into changes of the host
 * dialog's record. The window procedure fetches that record anew for each message, so the client
 * window holds no state of its own. A press or an Up or Down key stores the picked marker in
 * dragState; drags and the Left and Right keys then meet in MoveMarker, which constrains the
 * value, redraws, updates the texts and notifies the host. dragState outlives the drag so that the
 * keys can go on with the same marker, and it is the mouse capture that tells whether a drag is
 * under way.
 */
#include "effects/tone_range_control.h"

#include <algorithm>
#include <string>

#include "effects/lab_histogram.h"
#include "effects/lab_preview.h"
#include "platform/gpi/gpi.h"
#include "platform/keys.h"
#include "platform/win/frames.h"
#include "platform/win/input.h"
#include "platform/win/system.h"
#include "platform/win/win.h"

namespace effects {

namespace {

using platform::HPS;
using platform::MPARAM;
using platform::MRESULT;

constexpr int32_t kRampBase = 3;  // the ramp starts this far above the markers
constexpr int32_t kClientHeight = 30;
constexpr int32_t kShadowMarker = 1, kHighlightMarker = 2;

// Half a marker's width, rounded up. It is the ramp's left margin, so a marker for value v is
// centred at x = v + Half().
int32_t Half() {
    return (DisplayMarkerSize().cx + 1) / 2;
}

ToneRangeRecord* RecordOf(HWND client) {
    const HWND host = PreviewDialogOf(client);
    return host != 0 ? static_cast<ToneRangeRecord*>(platform::QueryWindowPtr(host, 0)) : nullptr;
}

void DrawMarkers(HPS ps, const ToneRangeRecord& record, int32_t height) {
    DrawLevelMarkers(ps, platform::LINETYPE_SOLID, {record.shadow, platform::MARKSYM_SOLIDDIAMOND},
                     {record.highlight, platform::MARKSYM_SOLIDDIAMOND}, height);
}

void ShowValues(const ToneRangeRecord& record) {
    platform::SetWindowText(record.shadowText, std::to_string(record.shadow).c_str());
    platform::SetWindowText(record.highlightText, std::to_string(record.highlight).c_str());
}

void PaintToneRange(HWND client, const ToneRangeRecord& record) {
    const int32_t height = WindowClientSize(client).cy, half = Half();
    const int32_t base = DisplayMarkerSize().cy + kRampBase;
    const HPS ps = platform::GetPS(client);
    platform::RECTL all{};
    platform::QueryWindowRect(client, &all);
    platform::FillRect(ps, &all, platform::SYSCLR_WINDOW);
    // From here on colours are direct RGB values, which the ramp needs: step 128, for example, is
    // filled with 0x808080.
    platform::CreateLogColorTable(ps, 0, platform::LCOLF_RGB, 0, 0, nullptr);
    for (int32_t i = 0; i < 256; ++i) {
        const platform::RECTL column{half + i, base, half + i + 1, height};
        platform::FillRect(ps, &column, (i << 16) | (i << 8) | i);
    }
    DrawMarkers(ps, record, height);
    platform::ReleasePS(ps);
    // Painting also fills the two texts, so they show the starting values before the user has
    // moved anything.
    ShowValues(record);
}

// The dragged value at x, kept within 0 ... 255 and the gap from the other value.
void ConstrainToneRange(ToneRangeRecord& record, int32_t x) {
    // The gap is applied last for the highlight: with the shadow at 100, x = 50 gives 104 and x =
    // 300 gives 255. The shadow is limited by the gap first and by 0 last: with the highlight at
    // 200, x = 198 gives 196. Range and gap hold together as long as the record starts out with
    // values in range and at least the gap apart.
    if (record.dragState == kHighlightMarker)
        record.highlight = std::max(std::min(x, 255), record.shadow + kToneRangeGap);
    else
        record.shadow = std::max(std::min(x, record.highlight - kToneRangeGap), 0);
}

// Moves the marker the record names (the shadow's when none) to x and tells the host.
void MoveMarker(HWND client, ToneRangeRecord& record, int32_t x) {
    const int32_t height = WindowClientSize(client).cy;
    const HPS ps = platform::GetPS(client);
    // Drawn once more at the old values before they change, then at the new ones. This relies on a
    // second drawing in the same place undoing the first, so the record must still hold the values
    // last drawn.
    DrawMarkers(ps, record, height);
    ConstrainToneRange(record, x);
    DrawMarkers(ps, record, height);
    platform::ReleasePS(ps);
    ShowValues(record);
    // Sent, not posted, so the host has handled the step before the next one is taken. It goes out
    // even when the limits left the value unchanged.
    platform::SendMessage(PreviewDialogOf(client), WM_TONE_RANGE_CHANGED, static_cast<MPARAM>(record.shadow),
                          static_cast<MPARAM>(record.highlight));
}

// The marker whose centre lies within half a marker of x, the highlight's when both do.
int32_t PickMarker(const ToneRangeRecord& record, int32_t x) {
    const int32_t half = Half(), m = DisplayMarkerSize().cx / 2;
    // Both bounds are exclusive: for a marker 9 pels wide and value 100 the centre is 105, and x
    // from 102 to 108 hits.
    const auto near = [&](int32_t value) { return value + half - m < x && x < value + half + m; };
    if (near(record.highlight)) return kHighlightMarker;
    return near(record.shadow) ? kShadowMarker : 0;
}

// Left and Right move the marker last picked (the shadow's at first) by one; Up picks the
// highlight's, Down the shadow's. False for every other key.
bool OnKey(HWND client, ToneRangeRecord& record, MPARAM mp1, MPARAM mp2) {
    const uint16_t flags = platform::LowWord(mp1);
    if ((flags & platform::KC_VIRTUALKEY) == 0) return false;
    const uint16_t key = platform::HighWord(mp2);
    const bool down = (flags & platform::KC_KEYUP) == 0;
    if (key == platform::VK_UP || key == platform::VK_DOWN) {
        if (down) record.dragState = key == platform::VK_UP ? kHighlightMarker : kShadowMarker;
        return true;
    }
    if (key != platform::VK_LEFT && key != platform::VK_RIGHT) return false;
    // Releases are swallowed too; otherwise they would go on to default processing although their
    // press was used here.
    if (!down) return true;
    if (record.dragState == 0) record.dragState = kShadowMarker;
    const int32_t value = record.dragState == kHighlightMarker ? record.highlight : record.shadow;
    MoveMarker(client, record, value + (key == platform::VK_RIGHT ? 1 : -1));
    return true;
}

MRESULT ToneRangeWindowProcedure(HWND client, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    ToneRangeRecord* record = RecordOf(client);
    if (record == nullptr) return platform::DefaultWindowProc(client, msg, mp1, mp2);
    const auto x = static_cast<int16_t>(platform::LowWord(mp1));
    switch (msg) {
        case platform::WM_PAINT:
            // Only validates the update region, without which WM_PAINT would keep coming. The
            // painting then goes through a fresh presentation space that is not clipped to that
            // region, so ramp and markers are redrawn whole.
            platform::EndPaint(platform::BeginPaint(client, nullptr));
            PaintToneRange(client, *record);
            return 0;
        case platform::WM_BUTTON1DOWN:
        case platform::WM_BUTTON1DBLCLK:  // a quick second press starts a drag as well
            platform::SetFocus(client);
            record->dragState = PickMarker(*record, x);
            // A press beside both markers leaves dragState at 0, so it starts no drag, and the
            // next Left or Right key falls back to the shadow.
            if (record->dragState != 0) platform::SetCapture(client);
            return 1;
        case platform::WM_MOUSEMOVE:
            // A nonzero dragState alone does not prove a drag, since it remains after the release
            // and is also set by keys; capture and button are therefore tested as well.
            if (record->dragState == 0 || platform::QueryCapture() != client ||
                (platform::LowWord(mp2) & platform::PF_BUTTON1) == 0)
                break;
            MoveMarker(
                client, *record,
                ConfinePointerWhileDragging(client, platform::ParamPoint(mp1), platform::LowWord(mp2)).x);
            return 1;
        case platform::WM_BUTTON1UP:
            if (platform::QueryCapture() == client) platform::SetCapture(0);
            return 1;
        case platform::WM_CHAR:
            if (OnKey(client, *record, mp1, mp2)) return 1;
            break;
        default:
            break;
    }
    return platform::DefaultWindowProc(client, msg, mp1, mp2);
}

}  // namespace

HWND CreateToneRangeControl(HWND dialog, HWND* frame, uint16_t itemId) {
    if (CreateLabPreview(dialog, frame, itemId, "tonecompress", ToneRangeWindowProcedure) == 0) return 0;
    // 257 leaves room for the 256 ramp columns, one pel each, plus the margins: a 9 pel marker
    // gives a width of 266, with the ramp at 5 to 260. Sizing comes before centring, which depends
    // on the final size.
    SizeFrameToClientArea(*frame, DisplayMarkerSize().cx + 257, kClientHeight);
    CenterWindowOnItem(*frame, dialog, itemId);
    return *frame;
}

}  // namespace effects
