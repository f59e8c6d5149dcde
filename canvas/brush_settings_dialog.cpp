// The Brush Settings dialog: shape buttons, size and softness sliders, the softening kernel and a
// live preview of the softened brush. OK renders the brush set again; Cancel puts the shape, size
// and softness back.
#include <array>
#include <cstdint>
#include <string>

#include "canvas/brushes.h"
#include "canvas/canvas_dialogs.h"
#include "canvas/window_routines.h"
#include "engine/memory.h"
#include "platform/gpi/gpi.h"
#include "platform/win/controls/button.h"
#include "platform/win/controls/slider.h"
#include "platform/win/dialog_kit.h"
#include "platform/win/frames.h"
#include "platform/win/input.h"
#include "platform/win/resource_images.h"
#include "platform/win/system.h"
#include "platform/win/win.h"
#include "resources/dialog_ids.h"
#include "shell/error_reporter.h"
#include "shell/parameter_block.h"
#include "shell/window_services.h"

namespace canvas {

namespace {

using platform::HWND;
using platform::MPARAM;
using platform::MRESULT;
using shell::kBrushMaskBytes;
using shell::kBrushSide;

namespace ids = dlg::BrushSettings;
// OpenDialog uses the stored setting as a control id and ControlChanged stores a control id as the
// setting, so the two sets of numbers must stay equal.
static_assert(ids::kLight == kLightSoftening && ids::kHeavy == kHeavySoftening &&
                  ids::kWide == kWideSoftening,
              "the softening setting is the id of its radio button");

constexpr const char* kShapeButtonClass = "SelectBrushStyleClass";
constexpr const char* kPreviewClass = "airbrush";
// The shape buttons, shape 0 to 5.
constexpr uint16_t kShapeButtons[] = {ids::kDisc,        ids::kSquare,         ids::kHorizontalBar,
                                      ids::kVerticalBar, ids::kRisingDiagonal, ids::kFallingDiagonal};
// The sixth size: ids count up from kFirstBrushSizeId, and the dialog shows this one as 6.
constexpr int32_t kShapeButtonSizeId = kFirstBrushSizeId + 5;  // the size a shape button shows

// The dialog's working state. It lives on the stack of ShowBrushSettingsDialog while the modal
// dialog runs; the dialog and the preview window hold only pointers to it.
struct BrushSettingsRecord {
    // The bordered frame around preview. Destroying the frame takes the inner window with it, so
    // only this handle is destroyed.
    HWND previewFrame;
    HWND preview;
    uint8_t* a;  // the unsoftened mask of the size shown
    uint8_t* b;  // the softened mask
    // The three saved values are taken before any control is set, and Cancel puts them back.
    uint8_t savedSoftness;
    uint8_t savedShape;
    int32_t savedSizeId;
    bool opened;  // the sliders' first settings are not changes
};

shell::BrushState& Brushes() {
    return shell::gOperationParameterBlock.brushes;
}

engine::EngineContext* MainContext() {
    return shell::gOperationParameterBlock.engineContext;
}

// The current brush's mask in the engine context. It can be null, so callers test it before
// copying; the context and its brushStamp must exist.
uint8_t* Stamp() {
    return MainContext()->brushStamp->shape;
}

// Asks for the arm position in increments, not pixels, so the result is a step number counted from
// 0.
int32_t SliderPosition(HWND dialog, uint16_t id) {
    return static_cast<int32_t>(platform::SendDialogItemMessage(
        dialog, id, platform::SLM_QUERYSLIDERINFO,
        platform::MakeParam(platform::SMA_SLIDERARMPOSITION, platform::SMA_INCREMENTVALUE), 0));
}

void SetSliderPosition(HWND dialog, uint16_t id, int32_t position) {
    platform::SendDialogItemMessage(
        dialog, id, platform::SLM_SETSLIDERINFO,
        platform::MakeParam(platform::SMA_SLIDERARMPOSITION, platform::SMA_INCREMENTVALUE),
        static_cast<MPARAM>(position));
}

void SetNumberText(HWND dialog, uint16_t id, int32_t value) {
    platform::SetDialogItemText(dialog, id, std::to_string(value).c_str());
}

// Does nothing while there is no preview window, as in the first RefreshPreview, which OpenDialog
// calls before CreatePreview.
void RepaintPreview(const BrushSettingsRecord& record) {
    if (record.preview != 0) platform::InvalidateRect(record.preview, nullptr, false);
}

// The size shown, unsoftened in A and softened in B.
void RefreshPreview(BrushSettingsRecord& record) {
    // Selecting the size comes first, because A is copied from the stamp it leaves. Softening then
    // always starts from A and writes to B, so repeated changes don't soften an already softened
    // mask.
    SelectBrushSize(Brushes().brushSizeId);
    if (Stamp() != nullptr) std::copy(Stamp(), Stamp() + kBrushMaskBytes, record.a);
    SoftenBrushBuffers(record.a, record.b);
    RepaintPreview(record);
}

// B becomes the stamp and the kept mask.
void KeepSoftenedBrush(BrushSettingsRecord& record) {
    // Softened once more, because the softness may have changed since B was last made; CancelBrush
    // changes it just before this call.
    SoftenBrushBuffers(record.a, record.b);
    if (Stamp() == nullptr) return;
    std::copy(record.b, record.b + kBrushMaskBytes, Stamp());
    std::copy(record.b, record.b + kBrushMaskBytes, Brushes().keptBrushMask);
}

void FreeMasks(BrushSettingsRecord& record) {
    engine::FreeMemory(&record.a);
    engine::FreeMemory(&record.b);
}

void CloseDialog(HWND dialog, uint32_t result) {
    BrushSettingsRecord& record = *platform::DialogDataOf<BrushSettingsRecord>(dialog);
    if (record.previewFrame != 0) platform::DestroyWindow(record.previewFrame);
    // Cleared so that ShowBrushSettingsDialog doesn't destroy the same frame again, and so that
    // later repaints are skipped.
    record.previewFrame = record.preview = 0;
    platform::DismissDialog(dialog, result);
}

// A mask as a 40 x 40 grey bitmap drawn centred in the window, row 0 at the bottom.
void DrawMask(HWND window, platform::HPS ps, const uint8_t* mask) {
    // Three equal bytes a pixel make grey. A row of 40 pixels takes 120 bytes, a multiple of four,
    // so the bitmap rows need no padding and the mask can be copied straight through.
    std::array<uint8_t, 3 * kBrushMaskBytes> rows{};
    for (int32_t i = 0; i < kBrushMaskBytes; ++i) rows[3 * i] = rows[3 * i + 1] = rows[3 * i + 2] = mask[i];
    platform::BITMAPINFOHEADER2 header{};
    header.cbFix = sizeof(header);
    header.cx = header.cy = kBrushSide;
    header.cPlanes = 1;
    header.cBitCount = 24;
    const platform::HBITMAP bitmap =
        platform::CreateBitmap(ps, &header, platform::CBM_INIT, rows.data(), &header);
    platform::RECTL rect{};
    platform::QueryWindowRect(window, &rect);
    // Half the spare room on each side: a window 60 wide places the bitmap at (60 - 40) / 2 = 10.
    // A window smaller than the brush gives a negative offset, so both edges are cut evenly.
    const platform::POINTL at{(rect.xRight - rect.xLeft - kBrushSide) / 2,
                              (rect.yTop - rect.yBottom - kBrushSide) / 2};
    platform::DrawBitmap(ps, bitmap, &at);
    platform::DeleteBitmap(bitmap);
}

MRESULT PreviewWindowProcedure(HWND window, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    if (msg != platform::WM_PAINT) return platform::DefaultWindowProc(window, msg, mp1, mp2);
    const platform::HPS ps = platform::BeginPaint(window, nullptr);
    platform::RECTL rect{};
    platform::QueryWindowRect(window, &rect);
    platform::FillRect(ps, &rect, platform::CLR_WHITE);
    const auto* record = static_cast<const BrushSettingsRecord*>(platform::QueryWindowPtr(window, 0));
    // The record is attached only after the window has been created, so a paint before that shows
    // plain white.
    if (record != nullptr) DrawMask(window, ps, record->b);
    platform::EndPaint(ps);
    return 0;
}

// The index in kShapeButtons is the shape number; an id not in the table counts as shape 0.
int32_t ShapeOfButton(HWND button) {
    const uint16_t id = platform::QueryWindowId(button);
    for (int32_t shape = 0; shape < 6; ++shape) {
        if (kShapeButtons[shape] == id) return shape;
    }
    return 0;
}

void PaintShapeButton(HWND button) {
    const platform::HPS ps = platform::BeginPaint(button, nullptr);
    platform::RECTL rect{};
    platform::QueryWindowRect(button, &rect);
    platform::FillRect(ps, &rect, platform::SYSCLR_DIALOGBACKGROUND);
    const auto shape = static_cast<uint8_t>(ShapeOfButton(button));
    // Shows the button's own shape at one fixed size, whatever size is selected in the dialog. The
    // bitmap is loaded for each paint and deleted after drawing.
    const platform::HBITMAP bitmap = platform::LoadBitmap(0, BrushBitmapId(shape, kShapeButtonSizeId));
    const platform::POINTL at{(rect.xRight - rect.xLeft - kBrushSide) / 2,
                              (rect.yTop - rect.yBottom - kBrushSide) / 2};
    if (bitmap != 0) {
        platform::DrawBitmap(ps, bitmap, &at);
        platform::DeleteBitmap(bitmap);
    }
    // Only the selected shape has the frame, which is why a change of shape repaints all the
    // buttons: the old one has to lose it.
    if (shape == Brushes().brushShape) shell::Draw3DFrame(button, ps, true, nullptr);
    platform::EndPaint(ps);
}

void RepaintShapeButtons(HWND dialog) {
    for (const uint16_t id : kShapeButtons)
        platform::InvalidateRect(platform::QueryDialogItem(dialog, id), nullptr, false);
}

MRESULT ShapeButtonWindowProcedure(HWND button, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case platform::WM_PAINT:
            PaintShapeButton(button);
            return 0;
        case platform::WM_BUTTON1DOWN: {
            // The buttons keep no data of their own; the record is reached through the parent
            // dialog.
            const HWND dialog = platform::QueryWindow(button, platform::QW_PARENT);
            BrushSettingsRecord* record = platform::DialogDataOf<BrushSettingsRecord>(dialog);
            if (record == nullptr) return 0;
            // The order matters: LoadBrushShapeBitmaps takes no argument and works from the shape
            // stored here, and RefreshPreview then picks the selected size from the new shape's
            // masks.
            Brushes().brushShape = static_cast<uint8_t>(ShapeOfButton(button));
            LoadBrushShapeBitmaps();
            RefreshPreview(*record);
            RepaintShapeButtons(dialog);
            return 1;
        }
        default:
            return platform::DefaultWindowProc(button, msg, mp1, mp2);
    }
}

void CreatePreview(HWND dialog, BrushSettingsRecord& record) {
    platform::RegisterClass(kPreviewClass, PreviewWindowProcedure, platform::CS_SYNCPAINT, 4);
    record.previewFrame = platform::CreateStdWindow(dialog, 0, platform::FCF_BORDER, kPreviewClass, "", 0, 0,
                                                    0, &record.preview);
    // The dialog stays usable without a preview; record.preview is then 0 and repaints are
    // skipped.
    if (record.previewFrame == 0) return;
    // Gives the window procedure its way to mask B. The record must outlive the window.
    platform::SetWindowPtr(record.preview, 0, &record);
    shell::PlaceWindowOverItem(record.previewFrame, dialog, ids::kPreview);
}

void OpenDialog(HWND dialog, BrushSettingsRecord& record) {
    record.savedSoftness = MainContext()->brushSoftness;
    record.savedShape = Brushes().brushShape;
    record.savedSizeId = Brushes().brushSizeId;
    // The slider counts from 0 and the text from 1: size id kFirstBrushSizeId + 5 puts the arm at
    // 5 and shows 6.
    SetSliderPosition(dialog, ids::kSizeSlider, Brushes().brushSizeId - kFirstBrushSizeId);
    SetSliderPosition(dialog, ids::kSoftnessSlider, MainContext()->brushSoftness);
    SetNumberText(dialog, ids::kSizeText, Brushes().brushSizeId - kFirstBrushSizeId + 1);
    // The stored softening setting is itself the id of the radio button to check.
    platform::SendDialogItemMessage(dialog, static_cast<uint16_t>(Brushes().brushSoftening),
                                    platform::BM_SETCHECK, static_cast<MPARAM>(1), 0);
    CenterAndActivate(dialog);
    // Fills A and B before the preview window exists, so its first paint already has a mask to
    // draw.
    RefreshPreview(record);
    SetNumberText(dialog, ids::kSoftnessText, MainContext()->brushSoftness);
    CreatePreview(dialog, record);
    platform::ShowWindow(dialog, true);
    if (record.previewFrame != 0) platform::ShowWindow(record.previewFrame, true);
    // Set last, because setting the sliders above can send WM_CONTROL messages, which the dialog
    // procedure ignores until now.
    record.opened = true;
}

// While a slider is being dragged, only cheap updates such as the number text follow it. Masks are
// worked out again when the move ends with SLN_CHANGE.
void ControlChanged(HWND dialog, BrushSettingsRecord& record, uint16_t id, uint16_t code, int32_t value) {
    if (id == ids::kSizeSlider) {
        if (code == platform::SLN_SLIDERTRACK || code == platform::SLN_CHANGE)
            SetNumberText(dialog, ids::kSizeText, value + 1);
        if (code != platform::SLN_CHANGE) return;
        // The slider's 0-based step is added to the first id, so step 5 selects the sixth size.
        Brushes().brushSizeId = kFirstBrushSizeId + value;
        RefreshPreview(record);
    } else if (id == ids::kSoftnessSlider) {
        if (code != platform::SLN_SLIDERTRACK && code != platform::SLN_CHANGE) return;
        // Stored during the drag too, though the preview waits for its end.
        MainContext()->brushSoftness = static_cast<uint8_t>(value);
        SetNumberText(dialog, ids::kSoftnessText, value);
        if (code != platform::SLN_CHANGE) return;
        // A still holds the unsoftened mask of this size, so only B has to be made again.
        SoftenBrushBuffers(record.a, record.b);
        RepaintPreview(record);
    } else if ((id == ids::kLight || id == ids::kHeavy || id == ids::kWide) && code == platform::BN_CLICKED) {
        Brushes().brushSoftening = id;
        SoftenBrushBuffers(record.a, record.b);
        RepaintPreview(record);
    }
}

// Renders the whole brush set with the chosen settings, then keeps the softened brush of the
// selected size. The dialog is only hidden during this, because its sliders are still read.
void AcceptBrush(HWND dialog) {
    BrushSettingsRecord& record = *platform::DialogDataOf<BrushSettingsRecord>(dialog);
    platform::ShowWindow(dialog, false);
    const HWND wait =
        platform::LoadDialog(platform::HWND_DESKTOP, platform::HWND_DESKTOP, platform::DefaultDialogProc, 0,
                             dlg::BrushSetWait::kDialog, nullptr);
    // The wait window is optional: if it can't be loaded, the work goes on without it.
    if (wait != 0) platform::ShowWindow(wait, true);
    shell::SetSystemPointer(platform::SPTR_WAIT);
    // Has to be stored before BuildBrushSet, so that the set is built with the softness the slider
    // shows.
    MainContext()->brushSoftness = static_cast<uint8_t>(SliderPosition(dialog, ids::kSoftnessSlider));
    BuildBrushSet();
    // Taken from the slider after the build, so the user's size holds whatever BuildBrushSet
    // leaves selected.
    Brushes().brushSizeId = kFirstBrushSizeId + SliderPosition(dialog, ids::kSizeSlider);
    // Uses A from the last RefreshPreview, which is the mask of the size and shape last shown.
    KeepSoftenedBrush(record);
    if (wait != 0) platform::DestroyWindow(wait);
    shell::SetSystemPointer(platform::SPTR_ARROW);
    CloseDialog(dialog, platform::DID_OK);
}

void CancelBrush(HWND dialog) {
    BrushSettingsRecord& record = *platform::DialogDataOf<BrushSettingsRecord>(dialog);
    shell::SetSystemPointer(platform::SPTR_WAIT);
    platform::ShowWindow(dialog, false);
    Brushes().brushSizeId = record.savedSizeId;
    // The shape bitmaps are loaded again only if the shape differs from the one at opening.
    if (Brushes().brushShape != record.savedShape) {
        Brushes().brushShape = record.savedShape;
        LoadBrushShapeBitmaps();
    }
    // Brings the earlier size's unsoftened mask back into A. The B made here still has the
    // dialog's softness.
    RefreshPreview(record);
    // Restored before KeepSoftenedBrush, which makes B again from A with this value and copies it
    // to the stamp and the kept mask.
    MainContext()->brushSoftness = record.savedSoftness;
    KeepSoftenedBrush(record);
    shell::SetSystemPointer(platform::SPTR_ARROW);
    CloseDialog(dialog, platform::DID_CANCEL);
}

MRESULT BrushSettingsDialogProcedure(HWND dialog, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    if (msg == platform::WM_INITDLG) {
        // mp2 carries the record passed to RunModalDialog; it is kept with the dialog so that
        // later messages can find it.
        OpenDialog(dialog, *platform::KeepDialogData<BrushSettingsRecord>(dialog, mp2));
        return 1;
    }
    if (msg == platform::WM_CONTROL) {
        BrushSettingsRecord* record = platform::DialogDataOf<BrushSettingsRecord>(dialog);
        // Controls can report before the record is attached or while OpenDialog is still setting
        // them; both cases are ignored.
        if (record != nullptr && record->opened) {
            // The low word of mp1 is the control's id and the high word its notification code; mp2
            // is the slider's new value.
            ControlChanged(dialog, *record, platform::LowWord(mp1), platform::HighWord(mp1),
                           static_cast<int32_t>(mp2));
        }
        return 0;
    }
    return platform::HandleDialogCommands(
        dialog, msg, mp1, mp2, {{platform::DID_OK, AcceptBrush}, {platform::DID_CANCEL, CancelBrush}});
}

}  // namespace

void ShowBrushSettingsDialog(HWND owner) {
    BrushSettingsRecord record{};
    record.a = static_cast<uint8_t*>(engine::AllocateMemory(kBrushMaskBytes));
    record.b = static_cast<uint8_t*>(engine::AllocateMemory(kBrushMaskBytes));
    // One of the two may have been allocated, so both go through FreeMasks before the error is
    // shown.
    if (record.a == nullptr || record.b == nullptr) {
        FreeMasks(record);
        shell::ShowErrorMessage(engine::kOutOfMemory);
        return;
    }
    // Registered before the dialog runs, so the class is known when the shape buttons are created.
    platform::RegisterClass(kShapeButtonClass, ShapeButtonWindowProcedure, platform::CS_SYNCPAINT, 4);
    platform::RunModalDialog(owner, BrushSettingsDialogProcedure, ids::kDialog, &record);
    // CloseDialog clears this handle, so a frame is left here only if the dialog ended some other
    // way.
    if (record.previewFrame != 0) platform::DestroyWindow(record.previewFrame);
    // Freed after the preview window is gone, because its painting reads B.
    FreeMasks(record);
}

}  // namespace canvas
