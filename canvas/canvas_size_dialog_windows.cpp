// The window side of Create New Canvas (dlg::CreateCanvas) and Set Units of Measure (dlg::Units).
#include <cstdio>
#include <string>

#include "canvas/canvas_creation.h"
#include "canvas/canvas_dialogs.h"
#include "canvas/canvas_size_dialogs.h"
#include "canvas/window_routines.h"
#include "platform/fef/fef.h"
#include "platform/res/resources.h"
#include "platform/win/controls/button.h"
#include "platform/win/dialog_kit.h"
#include "platform/win/win.h"
#include "resources/dialog_ids.h"
#include "shell/error_reporter.h"
#include "shell/numeric_fields.h"
#include "shell/shell_state.h"

namespace canvas {

namespace {

using platform::HWND;
using platform::MPARAM;
using platform::MRESULT;

namespace create = dlg::CreateCanvas;
namespace units = dlg::Units;

constexpr uint32_t kUnitsTitleString = 27;
// Lies inside the 100 to 12,000 range of the pixel unit that is checked at the start, so the first
// values can be accepted unchanged.
constexpr float kStartSide = 400.0f;
constexpr float kStartResolution = 133.0f;

// A canvas's unit is the id of its radio button, the same in both dialogs.
static_assert(create::kPixels == kUnitPixels && create::kInches == kUnitInches &&
              create::kCentimetres == kUnitCentimetres && create::kMillimetres == kUnitMillimetres);
static_assert(units::kPixels == kUnitPixels && units::kInches == kUnitInches &&
              units::kCentimetres == kUnitCentimetres && units::kMillimetres == kUnitMillimetres);

constexpr uint16_t kIntegerDigits = 5;
constexpr uint16_t kDecimalDigits = 2;

bool IsUnitButton(uint16_t id) {
    // Relies on the unit ids forming one unbroken run from pixels to millimetres, as does the loop
    // in CheckedUnit.
    return id >= kUnitPixels && id <= kUnitMillimetres;
}

// The cast drops the fraction, so a resolution of 133.75 counts as 133.
int32_t FieldWholeValue(HWND dialog, uint16_t field) {
    return static_cast<int32_t>(shell::QueryNumericFieldValue(dialog, field));
}

// Goes through FormatSizeValue, so a field filled here shows two decimals like the range texts.
void SetFieldValue(HWND dialog, uint16_t field, float value) {
    shell::SetNumericFieldText(dialog, field, FormatSizeValue(value).c_str());
}

void Check(HWND dialog, uint16_t id) {
    platform::SendDialogItemMessage(dialog, id, platform::BM_SETCHECK, 1, 0);
}

// Pixels is the answer when no unit button is checked, so callers get a valid unit in every case.
uint8_t CheckedUnit(HWND dialog) {
    for (uint8_t unit = kUnitPixels; unit <= kUnitMillimetres; ++unit) {
        if (IsButtonChecked(dialog, unit)) {
            return unit;
        }
    }
    return kUnitPixels;
}

// ---- Create New Canvas ----------------------------------------------------------------------------

CanvasSizeRange* RangesOf(HWND dialog) {
    // This is the range on ShowCreateCanvasDialog's stack, attached during WM_INITDLG and usable
    // while the modal dialog runs.
    return platform::DialogDataOf<CanvasSizeRange>(dialog);
}

// Refreshes both the texts and the stored range that AcceptCreateCanvas later checks against, so
// it has to run after each change of unit or resolution.
void ShowCreateRanges(HWND dialog) {
    CanvasSizeRange& range = *RangesOf(dialog);
    // A resolution whose whole part is 0, such as 0.5, leaves the former texts and range standing.
    if (!ComputeCreateCanvasRanges(CheckedUnit(dialog), FieldWholeValue(dialog, create::kResolutionXField),
                                   FieldWholeValue(dialog, create::kResolutionYField), range)) {
        return;
    }
    platform::SetDialogItemText(dialog, create::kWidthRange,
                                FormatSizeRange(range.minimumWidth, range.maximumWidth).c_str());
    platform::SetDialogItemText(dialog, create::kHeightRange,
                                FormatSizeRange(range.minimumHeight, range.maximumHeight).c_str());
}

void InitCreateCanvas(HWND dialog, CanvasSizeRange* range) {
    *range = {};
    CenterAndActivate(dialog);
    shell::CreateNumericField(dialog, create::kWidthFrame, create::kWidthField, kStartSide, kIntegerDigits,
                              kDecimalDigits);
    shell::CreateNumericField(dialog, create::kHeightFrame, create::kHeightField, kStartSide, kIntegerDigits,
                              kDecimalDigits);
    shell::CreateNumericField(dialog, create::kResolutionXFrame, create::kResolutionXField, kStartResolution,
                              kIntegerDigits, kDecimalDigits);
    shell::CreateNumericField(dialog, create::kResolutionYFrame, create::kResolutionYField, kStartResolution,
                              kIntegerDigits, kDecimalDigits);
    // The checked button and the resolution fields must exist before ShowCreateRanges below, which
    // reads them. The first range shown is (100.00...12000.00).
    Check(dialog, kUnitPixels);
    platform::SetDialogItemText(dialog, create::kResolutionLabel, ResolutionLabel(kUnitPixels));
    ShowCreateRanges(dialog);
}

void AcceptCreateCanvas(HWND dialog) {
    const int32_t resolutionX = FieldWholeValue(dialog, create::kResolutionXField);
    const int32_t resolutionY = FieldWholeValue(dialog, create::kResolutionYField);
    const float width = shell::QueryNumericFieldValue(dialog, create::kWidthField);
    const float height = shell::QueryNumericFieldValue(dialog, create::kHeightField);
    // A refused size leaves the dialog open with its fields untouched. Passing also limits both
    // resolutions to 9,999, so the 16-bit casts further down keep their values.
    if (!AcceptCreateCanvasSize(resolutionX, resolutionY, width, height, *RangesOf(dialog))) {
        shell::ShowOutOfRangeMessage();
        return;
    }
    // The unit and the compression choice are read while the dialog is still up; width and height
    // go on in that unit, not in pixels.
    const uint8_t unit = CheckedUnit(dialog);
    const uint8_t compressed = IsButtonChecked(dialog, create::kCompression) ? 1 : 0;
    // The dialog is dismissed before the canvas is made, so a failed creation does not lead back
    // to the fields.
    platform::DismissDialog(dialog, platform::DID_OK);
    // The wait pointer is shown while the canvas is made (tool pointer).
    if (CreateCanvasWindow(width, height, nullptr, static_cast<int16_t>(resolutionX),
                           static_cast<int16_t>(resolutionY), unit, nullptr, "Untitled", compressed, 0,
                           0) != 0) {
        return;
    }
    if (const CanvasRecord* canvas = shell::GetActiveCanvas())
        platform::InvalidateRect(canvas->clientWindow, nullptr, false);
}

MRESULT CreateNewCanvasDialogProcedure(HWND dialog, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case platform::WM_INITDLG:
            // The data is attached before InitCreateCanvas is entered, because ShowCreateRanges
            // fetches it again through the dialog handle.
            InitCreateCanvas(dialog, platform::KeepDialogData<CanvasSizeRange>(dialog, mp2));
            return 0;
        case platform::WM_CONTROL: {
            const uint16_t id = platform::LowWord(mp1);
            const uint16_t code = platform::HighWord(mp1);
            // A new unit changes the label and the limits but not the typed sizes. After a click
            // on inches at 133 per inch, 400 stays 400 and is measured against a maximum of 90.22.
            if (IsUnitButton(id) && code == platform::BN_CLICKED) {
                platform::SetDialogItemText(dialog, create::kResolutionLabel,
                                            ResolutionLabel(static_cast<uint8_t>(id)));
                ShowCreateRanges(dialog);
            } else if ((id == create::kResolutionXField || id == create::kResolutionYField) &&
                       code == platform::FEFN_CHANGE) {
                ShowCreateRanges(dialog);
            }
            return 0;
        }
        default:
            return platform::HandleDialogCommands(dialog, msg, mp1, mp2,
                                                  {{platform::DID_OK, AcceptCreateCanvas}});
    }
}

// ---- Set Units of Measure -------------------------------------------------------------------------

// The canvas and the unit the fields are now in.
struct UnitsDialogData {
    CanvasRecord* canvas;
    // Follows the radio buttons through ChangeUnits, while the canvas's own unit stays as it was
    // until OK. It is the source unit of the next conversion.
    uint8_t unit;
};

UnitsDialogData* UnitsDataOf(HWND dialog) {
    return platform::DialogDataOf<UnitsDialogData>(dialog);
}

void InitUnits(HWND dialog, UnitsDialogData* data) {
    CanvasRecord& canvas = *data->canvas;
    CenterAndActivate(dialog);
    shell::CreateNumericField(dialog, units::kXFrame, units::kXField, canvas.resolutionX, kIntegerDigits,
                              kDecimalDigits);
    shell::CreateNumericField(dialog, units::kYFrame, units::kYField, canvas.resolutionY, kIntegerDigits,
                              kDecimalDigits);
    // A stored unit that matches no radio button is treated as pixels, so that one button is
    // checked and the first conversion has a valid source.
    data->unit = IsUnitButton(canvas.unit) ? canvas.unit : kUnitPixels;
    Check(dialog, data->unit);
    char title[64] = "";
    platform::LoadStringResource(0, kUnitsTitleString, title, sizeof title);
    platform::SetWindowText(dialog, (std::string(title) + canvas.name).c_str());
    platform::SetDialogItemText(dialog, units::kUnitLabel, ResolutionLabel(data->unit));
}

// Rewrites both numbers so that they describe the same resolution in the new unit: 133 per inch
// becomes 51.95 per centimetre.
void ChangeUnits(HWND dialog, uint8_t unit) {
    UnitsDialogData& data = *UnitsDataOf(dialog);
    for (uint16_t field : {units::kXField, units::kYField}) {
        SetFieldValue(
            dialog, field,
            ConvertResolutionBetweenUnits(shell::QueryNumericFieldValue(dialog, field), data.unit, unit));
    }
    // Must follow the loop, which still converts from the old unit; set earlier, source and target
    // would be equal and the numbers would stay unconverted.
    data.unit = unit;
    platform::SetDialogItemText(dialog, units::kUnitLabel, ResolutionLabel(unit));
}

// Unlike Create New Canvas, this keeps the fractions of the resolutions. The canvas is written
// only after both values pass, so a refusal or a cancel leaves it unchanged.
void AcceptUnits(HWND dialog) {
    UnitsDialogData& data = *UnitsDataOf(dialog);
    const float resolutionX = shell::QueryNumericFieldValue(dialog, units::kXField);
    const float resolutionY = shell::QueryNumericFieldValue(dialog, units::kYField);
    if (!AcceptUnitsResolution(resolutionX, resolutionY)) {
        shell::ShowOutOfRangeMessage();
        return;
    }
    data.canvas->resolutionX = resolutionX;
    data.canvas->resolutionY = resolutionY;
    // The resolutions above are already in this unit, because ChangeUnits converted them when the
    // button was clicked; the three fields belong together.
    data.canvas->unit = CheckedUnit(dialog);
    // Both rulers of the canvas are redrawn in the new unit (rulers).
    platform::DismissDialog(dialog, platform::DID_OK);
}

MRESULT UnitsOfMeasureDialogProcedure(HWND dialog, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case platform::WM_INITDLG:
            InitUnits(dialog, platform::KeepDialogData<UnitsDialogData>(dialog, mp2));
            return 0;
        case platform::WM_CONTROL: {
            const uint16_t id = platform::LowWord(mp1);
            // The id test comes first, so the narrowing cast below sees only unit ids. A click on
            // the unit already in use is passed over and the fields are not rewritten.
            if (IsUnitButton(id) && platform::HighWord(mp1) == platform::BN_CLICKED &&
                id != UnitsDataOf(dialog)->unit) {
                ChangeUnits(dialog, static_cast<uint8_t>(id));
            }
            return 0;
        }
        default:
            return platform::HandleDialogCommands(dialog, msg, mp1, mp2, {{platform::DID_OK, AcceptUnits}});
    }
}

}  // namespace

void ShowCreateCanvasDialog(HWND owner) {
    // Lives here because the dialog keeps only a pointer to it; RunModalDialog must return before
    // it goes.
    CanvasSizeRange range{};
    platform::RunModalDialog(owner, CreateNewCanvasDialogProcedure, create::kDialog, &range);
}

void ShowUnitsDialog(HWND owner, CanvasRecord* canvas) {
    // The canvas must not be null, as its unit is read at once. The dialog writes to this canvas
    // directly on OK, so nothing is copied back afterwards.
    UnitsDialogData data{canvas, canvas->unit};
    platform::RunModalDialog(owner, UnitsOfMeasureDialogProcedure, units::kDialog, &data);
}

}  // namespace canvas
