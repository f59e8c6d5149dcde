/*
 * Runs a lab dialog from opening to OK or Cancel and supplies the control helpers and state
 * look-ups its labs share. One LabDialogRecord ties the parts together: the dialog keeps a pointer
 * to it, and the preview window reaches it through its owning dialog. A control change passes
 * through the lab's hook and, if it matters, invalidates the preview, whose paint runs the lab's
 * row function. OK stores and arms the settings and, in float mode, also runs that row function
 * over the floating pixels. The preview must therefore outlive the apply, since the row function
 * finds its values through the preview window.
 */
#include "effects/lab_framework.h"

#include <string>
#include <utility>

#include "canvas/float_commands.h"
#include "canvas/float_mask_commands.h"
#include "canvas/float_state.h"
#include "canvas/operation_progress.h"
#include "canvas/window_routines.h"
#include "effects/lab_preview.h"
#include "engine/floating_image.h"
#include "platform/sys/sys.h"
#include "platform/win/controls/button.h"
#include "platform/win/controls/slider.h"
#include "platform/win/controls/spin_button.h"
#include "platform/win/dialog_kit.h"
#include "platform/win/frames.h"
#include "platform/win/input.h"
#include "platform/win/win.h"
#include "shell/parameter_block.h"
#include "shell/window_services.h"

namespace effects {

namespace {

using platform::MPARAM;
using platform::MRESULT;

// Mode 0 at opacity 100 counts as no merge, so the row loop can skip blending; mode 0 at opacity
// 60, or another mode at 100, turns it on.
bool MergeChangesPixels() {
    const engine::DrawingMergeSettings& merge = MainEffects().merge;
    return merge.blendMode != 0 || merge.mergeOpacity != 100;
}

// The active byte and the settings change within one lock, so a thread that takes the same lock
// cannot find the effect armed with the previous settings.
void StoreAndArm(HWND dialog, LabDialogRecord& record) {
    UnderEngineLock([&] {
        record.lab->activeByte() = 1;
        record.lab->store(dialog, record);
    });
}

// Clears the byte alone; settings already stored in the block stay there.
void Disarm(const LabDialogRecord& record) {
    UnderEngineLock([&] { record.lab->activeByte() = 0; });
}

HWND PreviewClient(const LabDialogRecord& record) {
    return ClientOf(record.previewFrame);
}

// Marks the client invalid without rendering here. The row function runs later, from WM_PAINT, and
// reads the values as they are then.
void RepaintPreview(const LabDialogRecord& record) {
    const HWND client = PreviewClient(record);
    if (client != 0) platform::InvalidateRect(client, nullptr, false);
}

// Zeroing the handle makes a second call harmless: OK and Cancel destroy the preview, and
// RunLabDialog calls this again after the dialog has ended.
void DestroyPreview(LabDialogRecord& record) {
    if (record.previewFrame != 0) platform::DestroyWindow(record.previewFrame);
    record.previewFrame = 0;
}

// Every row of the float through the lab's row function, in place, after its undo snapshot (a
// failed snapshot has shown its message and the apply goes on), then the float written back.
void ApplyLabToFloatHere(const LabDialogRecord& record) {
    // As every float change: the repaint runs here under the capture, before the marquee is drawn.
    const canvas::FloatCommandFrame frame(record.canvas);
    engine::FloatingImage* floating = nullptr;
    int64_t bytesPerPixel = 0;
    canvas::OnCanvasImage(record.canvas, [&](engine::EngineContext* context) {
        floating = context->currentImage->floatingImage;
        bytesPerPixel = context->pixelFormat->bytesPerPixel;
        return 0;
    });
    // Checked again on the canvas's own thread, and before the snapshot, so that a vanished float
    // leaves the undo state as it was.
    if (floating == nullptr || floating->pixels == nullptr) return;
    const auto [w, h] = FloatSize(*floating);
    // Float rows follow one another without padding: at 200 pixels of 3 bytes, row 2 starts at
    // byte 1200.
    const int64_t rowBytes = w * bytesPerPixel;
    canvas::SaveFloatUndoSnapshot(record.canvas);
    // The client is the row function's way to the record and its values, so the preview window
    // must still exist here.
    const HWND client = PreviewClient(record);
    for (int32_t i = 0; i < h; ++i) {
        canvas::ShowStepProgress(i, h, record.canvas);
        record.lab->row(client, floating->pixels + i * rowBytes, 0, w);
    }
    canvas::ShowOperationProgress(-1, record.canvas);
    shell::FloatMaskState& state = shell::gOperationParameterBlock.floatMask;
    state.floatOperation = record.lab->operationCode;
    state.floatState = 0;  // the Edit menu offers Undo, not Redo
    canvas::RefreshCanvasAfterChange(record.canvas, true, false);
}

// The float's pixels are written on the canvas's window thread, where no paint of the canvas runs
// meanwhile; the dialog, whose preview windows lead the row function to its values, waits for it.
void ApplyLabToFloat(const LabDialogRecord& record) {
    // Capturing the record by reference is sound because the call returns after the change has
    // run.
    canvas::RunFloatChangeAndWait(record.canvas, [&record] { ApplyLabToFloatHere(record); });
}

// The dialog is hidden but not yet dismissed while the effect is applied: its controls are still
// read by the store, and its record and preview are still needed by the row function. The preview
// goes after that, and the dialog last.
void Accept(HWND dialog) {
    LabDialogRecord& record = *platform::DialogDataOf<LabDialogRecord>(dialog);
    shell::SetSystemPointer(platform::SPTR_WAIT);
    platform::ShowWindow(dialog, false);
    StoreAndArm(dialog, record);
    if (InFloatMode()) ApplyLabToFloat(record);
    DestroyPreview(record);
    shell::SetSystemPointer(platform::SPTR_ARROW);
    platform::DismissDialog(dialog, 0);
}

// A canvas preview arms the effect each time it paints, so the byte can be set although OK was
// never pressed. It is cleared whatever its state was when the dialog opened.
void Cancel(HWND dialog) {
    LabDialogRecord& record = *platform::DialogDataOf<LabDialogRecord>(dialog);
    Disarm(record);
    DestroyPreview(record);
    platform::DismissDialog(dialog, 0);
}

MRESULT PreviewWindowProcedure(HWND client, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    if (msg == platform::WM_MOUSEMOVE) {
        const LabDialogRecord* record = LabRecordOfPreview(client);
        if (record != nullptr && record->lab->readoutId != 0)
            ShowPreviewGreyReadout(client, record->canvas, mp1, record->lab->readoutId);
    }
    if (msg == platform::WM_PAINT) {
        // The pair validates the update region first; the render calls below are given the client
        // handle, not this presentation space.
        platform::EndPaint(platform::BeginPaint(client, nullptr));
        LabDialogRecord* record = LabRecordOfPreview(client);
        if (record != nullptr) {
            shell::SetSystemPointer(platform::SPTR_WAIT);
            if (InFloatMode()) {
                RenderFloatPreview(client, record->canvas, record->lab->row);
            } else {
                // SendMessage returns after the dialog has handled it, so the block holds the
                // current control values before the canvas preview is rendered. The float branch
                // needs no arming because it passes the row function directly.
                platform::SendMessage(PreviewDialogOf(client), WM_LAB_STORE_AND_ARM, 0, 0);
                RenderCanvasPreview(client, record->canvas, record->lab->row,
                                    shell::gOperationParameterBlock.stackPreviews);
            }
            shell::SetSystemPointer(platform::SPTR_ARROW);
        }
    }
    // Mouse moves and paints come here too, after their own handling above.
    return platform::DefaultWindowProc(client, msg, mp1, mp2);
}

// Prepares everything while the dialog is still hidden. The order matters: the lab's values are
// set before a preview can paint from them, and the placeholder is fitted to the image before the
// preview is created from it.
void OpenLab(HWND dialog, LabDialogRecord& record) {
    const LabDefinition& lab = *record.lab;
    canvas::CenterAndActivate(dialog);
    int32_t width = record.canvas->width, height = record.canvas->height;
    if (InFloatMode()) {
        const platform::SIZEL size = FloatSize(*MainContext()->currentImage->floatingImage);
        width = size.cx;
        height = size.cy;
    }
    platform::SendDialogItemMessage(dialog, lab.stackBoxId, platform::BM_SETCHECK,
                                    static_cast<MPARAM>(shell::gOperationParameterBlock.stackPreviews), 0);
    // Stacking has no part in the float preview, which is not passed the flag.
    if (InFloatMode()) platform::EnableDialogItem(dialog, lab.stackBoxId, false);
    UnderEngineLock([&] { lab.start(dialog, record); });
    FitPreviewAreaToImage(dialog, lab.placeholderId, width, height);
    CreateLabPreview(dialog, &record.previewFrame, lab.placeholderId, lab.previewClass,
                     PreviewWindowProcedure);
    platform::ShowWindow(dialog, true);
    if (record.previewFrame != 0) platform::ShowWindow(record.previewFrame, true);
    // Set last, so that notifications caused by filling in the controls are dropped by the
    // WM_CONTROL case.
    record.opened = true;
}

// The stack box is handled here for all labs; other ids go to the lab's hook, which decides
// whether a repaint is worthwhile.
void ControlChanged(HWND dialog, LabDialogRecord& record, uint16_t id, uint16_t code, int32_t value) {
    if (id == record.lab->stackBoxId) {
        if (code != platform::BN_CLICKED) return;
        shell::gOperationParameterBlock.stackPreviews = canvas::IsButtonChecked(dialog, id) ? 1 : 0;
        RepaintPreview(record);
    } else {
        bool changed = false;
        // The lock covers the hook alone; the repaint is requested after its release.
        UnderEngineLock([&] { changed = record.lab->control(dialog, record, id, code, value); });
        if (changed) RepaintPreview(record);
    }
}

MRESULT LabDialogProcedure(HWND dialog, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    if (msg == platform::WM_INITDLG) {
        OpenLab(dialog, *platform::KeepDialogData<LabDialogRecord>(dialog, mp2));
        // Answering 1 tells the system that the dialog procedure has dealt with the focus itself.
        return 1;
    }
    LabDialogRecord* record = platform::DialogDataOf<LabDialogRecord>(dialog);
    // Messages can arrive before WM_INITDLG has attached the record.
    if (record == nullptr) return platform::DefaultDialogProc(dialog, msg, mp1, mp2);
    if (msg == WM_LAB_STORE_AND_ARM) {
        StoreAndArm(dialog, *record);
        return platform::DefaultDialogProc(dialog, msg, mp1, mp2);
    }
    if (msg == platform::WM_CONTROL) {
        if (record->opened)
            ControlChanged(dialog, *record, platform::LowWord(mp1), platform::HighWord(mp1),
                           static_cast<int32_t>(mp2));
        return 0;
    }
    if (msg == platform::WM_COMMAND && record->lab->previewButtonId != 0 &&
        platform::LowWord(mp1) == record->lab->previewButtonId) {
        // The preview button stores without arming. In canvas mode the repaint that follows arms
        // the effect through WM_LAB_STORE_AND_ARM.
        UnderEngineLock([&] { record->lab->store(dialog, *record); });
        RepaintPreview(*record);
        return 0;
    }
    // The lab's hook is asked before OK and Cancel, so answering true for one of those ids would
    // keep the dialog open.
    if (msg == platform::WM_COMMAND && record->lab->command != nullptr &&
        record->lab->command(dialog, *record, platform::LowWord(mp1)))
        return 0;
    return platform::HandleDialogCommands(dialog, msg, mp1, mp2,
                                          {{platform::DID_OK, Accept}, {platform::DID_CANCEL, Cancel}});
}

}  // namespace

// The record lives on this stack frame, which is sound because the modal run does not return until
// the dialog has ended.
uint32_t RunLabDialog(HWND owner, CanvasRecord* canvas, const LabDefinition& lab, void* values) {
    LabDialogRecord record{canvas, &lab, values, 0, false};
    platform::RunModalDialog(owner, LabDialogProcedure, lab.dialogId, &record);
    // Catches an end that passed through neither Accept nor Cancel; after those the handle is
    // already 0.
    DestroyPreview(record);
    return 0;
}

LabDialogRecord* LabRecordOfPreview(HWND previewClient) {
    const HWND dialog = PreviewDialogOf(previewClient);
    return dialog != 0 ? platform::DialogDataOf<LabDialogRecord>(dialog) : nullptr;
}

// The mode flag alone is not enough: callers go on to dereference the image and its float, so each
// pointer is tested as well.
bool InFloatMode() {
    const engine::EngineImage* image = MainContext()->currentImage;
    return shell::gOperationParameterBlock.floatMask.InFloatMode() && image != nullptr &&
           image->floatingImage != nullptr && image->floatingImage->pixels != nullptr;
}

engine::EngineContext* MainContext() {
    return shell::gOperationParameterBlock.engineContext;
}

// Both edges belong to the rectangle, hence the added 1: left 10 and right 19 give a width of 10.
platform::SIZEL FloatSize(const engine::FloatingImage& floating) {
    return {floating.right - floating.left + 1, floating.bottom - floating.top + 1};
}

// Unlike InFloatMode, this does not ask for mask mode, and it needs a current image to be present.
platform::SIZEL PictureSize(const CanvasRecord* canvas) {
    const engine::FloatingImage* f = MainContext()->currentImage->floatingImage;
    if (f != nullptr && f->pixels != nullptr) return FloatSize(*f);
    return {canvas->width, canvas->height};
}

engine::EffectSettings& MainEffects() {
    return MainContext()->effects;
}

shell::RememberedDialogValues& SavedLabValues() {
    return shell::gOperationParameterBlock.dialogs;
}

PointRowSettings QueryPointRowSettings(HWND previewClient, const engine::ToneZoneSwitches* zones) {
    PointRowSettings settings{};
    settings.record = LabRecordOfPreview(previewClient);
    // The other fields are still zero here; callers must test the record first.
    if (settings.record == nullptr) return settings;
    settings.floatMode = InFloatMode();
    // The merge belongs to float mode; a canvas preview row never blends here.
    settings.merge = settings.floatMode && MergeChangesPixels();
    // With all three switches on the gate passes every pixel.
    if (zones != nullptr) {
        settings.zones = *zones;
        // Switches 1, 1, 1 leave the gate off and spare the row its per-pixel test; 1, 0, 1 turns
        // it on.
        settings.gate = zones->shadows != 1 || zones->midtones != 1 || zones->highlights != 1;
    }
    settings.shadowLimit = settings.record->canvas->toneShadowLimit;
    settings.highlightLimit = settings.record->canvas->toneHighlightLimit;
    return settings;
}

void SizeFrameToClientArea(HWND frame, int32_t width, int32_t height) {
    platform::RECTL rect{0, 0, width, height};
    // With false the call turns a client rectangle into the frame around it. With borders of 4 and
    // a title of 20, a 300 x 200 client becomes -4, -4, 304, 224, giving a frame of 308 x 228.
    // Heights are top minus bottom because y grows upwards.
    platform::CalcFrameRect(frame, &rect, false);
    platform::SetWindowPos(frame, 0, 0, 0, rect.xRight - rect.xLeft, rect.yTop - rect.yBottom,
                           platform::SWP_SIZE);
}

void CenterWindowOnItem(HWND window, HWND dialog, uint16_t itemId) {
    platform::SWP item{}, own{};
    platform::QueryDialogItemPos(dialog, itemId, &item);
    platform::QueryWindowPos(window, &own);
    // An item at x 40, 100 wide, and a window 60 wide give x = 40 + 20 = 60. A window larger than
    // the item gets a negative offset and overlaps it evenly.
    platform::SetWindowPos(window, 0, item.x + (item.cx - own.cx) / 2, item.y + (item.cy - own.cy) / 2, 0, 0,
                           platform::SWP_MOVE);
}

void CheckZoneBoxes(HWND dialog, const ZoneBoxIds& ids, const shell::ZoneSwitches16& saved) {
    for (const auto& [id, on] :
         {std::pair{ids.shadows, saved.shadows}, std::pair{ids.midtones, saved.midtones},
          std::pair{ids.highlights, saved.highlights}})
        platform::SendDialogItemMessage(dialog, id, platform::BM_SETCHECK, static_cast<MPARAM>(on != 0), 0);
}

void StoreZoneBoxes(HWND dialog, const ZoneBoxIds& ids, engine::ToneZoneSwitches& block,
                    shell::ZoneSwitches16& saved) {
    saved.shadows = canvas::IsButtonChecked(dialog, ids.shadows) ? 1 : 0;
    saved.midtones = canvas::IsButtonChecked(dialog, ids.midtones) ? 1 : 0;
    saved.highlights = canvas::IsButtonChecked(dialog, ids.highlights) ? 1 : 0;
    // The block is filled from the saved values, so the two cannot differ after a store.
    CopyZones(saved, block);
}

void CopyZones(const shell::ZoneSwitches16& saved, engine::ToneZoneSwitches& block) {
    block.shadows = static_cast<uint8_t>(saved.shadows);
    block.midtones = static_cast<uint8_t>(saved.midtones);
    block.highlights = static_cast<uint8_t>(saved.highlights);
}

int32_t QuerySliderTick(HWND dialog, uint16_t id) {
    return static_cast<int32_t>(platform::SendDialogItemMessage(
        dialog, id, platform::SLM_QUERYSLIDERINFO,
        platform::MakeParam(platform::SMA_SLIDERARMPOSITION, platform::SMA_INCREMENTVALUE), 0));
}

// Two neighbouring ticks share a percentage, since the half is cut off: ticks 74 and 75 both give
// 37, and tick 200 gives 100.
int32_t QuerySliderPercent(HWND dialog, uint16_t id) {
    return QuerySliderTick(dialog, id) / 2;
}

// Tick 100 is the zero point: tick 30 gives -70 and tick 200 gives 100.
int32_t QueryCenteredSliderValue(HWND dialog, uint16_t id) {
    return static_cast<int16_t>(QuerySliderTick(dialog, id) - 100);
}

void SetSliderTick(HWND dialog, uint16_t id, int32_t tick) {
    platform::SendDialogItemMessage(
        dialog, id, platform::SLM_SETSLIDERINFO,
        platform::MakeParam(platform::SMA_SLIDERARMPOSITION, platform::SMA_INCREMENTVALUE),
        static_cast<MPARAM>(tick));
}

int32_t QuerySliderPixel(HWND dialog, uint16_t id) {
    // The low word is the arm's position; the high word of the answer holds the shaft's length.
    return platform::LowWord(platform::SendDialogItemMessage(
        dialog, id, platform::SLM_QUERYSLIDERINFO,
        platform::MakeParam(platform::SMA_SLIDERARMPOSITION, platform::SMA_RANGEVALUE), 0));
}

void SetUpPercentSlider(HWND dialog, uint16_t id, int32_t tick, const char* const (&texts)[3]) {
    // A detent is placed in pels, not ticks, so the arm is moved to the middle first and its pel
    // position read back.
    SetSliderTick(dialog, id, 100);
    platform::SendDialogItemMessage(dialog, id, platform::SLM_ADDDETENT,
                                    static_cast<MPARAM>(QuerySliderPixel(dialog, id)), 0);
    for (int i = 0; i < 3; ++i) {
        platform::SendDialogItemMessage(dialog, id, platform::SLM_SETTICKSIZE,
                                        platform::MakeParam(100 * i, 4), 0);
        platform::SendDialogItemMessage(dialog, id, platform::SLM_SETSCALETEXT, static_cast<MPARAM>(100 * i),
                                        reinterpret_cast<MPARAM>(texts[i]));
    }
    // The arm was borrowed to find the detent, so the wanted tick has to be set at the end.
    SetSliderTick(dialog, id, tick);
}

void WriteNumberText(HWND dialog, uint16_t id, int32_t value) {
    platform::SetDialogItemText(dialog, id, std::to_string(value).c_str());
}

}  // namespace effects
