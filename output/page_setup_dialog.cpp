// The Page Setup dialog: the printed size, the printer gamma, the printer's marks and centring.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "canvas/canvas_size_dialogs.h"
#include "canvas/window_routines.h"
#include "output/postscript_options_dialog.h"
#include "output/print_dialogs.h"
#include "platform/fef/fef.h"
#include "platform/res/resources.h"
#include "platform/win/dialog_kit.h"
#include "platform/win/win.h"
#include "resources/dialog_ids.h"
#include "shell/error_reporter.h"
#include "shell/numeric_fields.h"
#include "shell/parameter_block.h"

namespace output {
namespace {

using platform::HWND;
using platform::MPARAM;
using platform::MRESULT;

namespace page = dlg::PageSetup;

// Digits before and after the point for the numeric fields; four before the point match the 9,999
// in the range texts.
constexpr uint16_t kSizeIntegerDigits = 4;
constexpr uint16_t kGammaIntegerDigits = 1;
constexpr uint16_t kDecimalDigits = 2;
constexpr int32_t kSizeTextBytes = 21;  // up to 20 characters

// The check boxes that set the canvas's page set-up bytes.
struct OptionBox {
    uint16_t id;
    int option;  // the index in printOptions
};
constexpr OptionBox kOptionBoxes[] = {
    {page::kTitle, canvas::kPrintTitleOption},
    {page::kCropMarks, canvas::kCropMarksOption},
    {page::kRegistrationMarks, canvas::kRegistrationMarksOption},
    {page::kPlateNames, canvas::kPlateNamesOption},
    {page::kCalibrationBars, canvas::kCalibrationBarsOption},
    {page::kNegative, canvas::kPrintNegativeOption},
    {page::kEmulsionDown, canvas::kEmulsionDownOption},
};

// The unit the dialog shows sizes in, by the canvas's measuring unit.
struct SizeUnit {
    uint32_t labelString;  // "Inches: " ...
    // Copied into the dialog record on opening and compared with both sides on OK.
    float smallest;        // in the unit
    const char* range;
};
constexpr SizeUnit kInchUnit{3, 0.04f, "(0.04...9,999)"};
constexpr SizeUnit kCentimetreUnit{4, 0.1f, "(0.10...9,999)"};
constexpr SizeUnit kMillimetreUnit{5, 1.0f, "(1...9,999)"};

// Any unit other than centimetres or millimetres is shown as inches.
const SizeUnit& UnitOf(const canvas::CanvasRecord& canvas) {
    if (canvas.unit == canvas::kUnitCentimetres) return kCentimetreUnit;
    if (canvas.unit == canvas::kUnitMillimetres) return kMillimetreUnit;
    return kInchUnit;
}

// The state of one run of the dialog. It lives in the frame of ShowPageSetupDialog, and the dialog
// window holds only a pointer to it.
struct PageSetupDialogRecord {
    canvas::CanvasRecord* canvas;
    float widthToHeight;
    float heightToWidth;
    float smallest;
    bool writingField;  // a side written for the aspect ratio does not echo back
};

PageSetupDialogRecord& RecordOf(HWND dialog) {
    return *platform::DialogDataOf<PageSetupDialogRecord>(dialog);
}

void SetCheck(HWND dialog, uint16_t id, bool on) {
    platform::SendDialogItemMessage(dialog, id, platform::BM_SETCHECK, on ? 1 : 0, 0);
}

// Drops the fraction but never returns zero, because each side is a divisor in one of the two
// ratios: 215.9 gives 215, and 0.7 gives 1 instead of 0.
float WholeOrOne(float millimetres) {
    const float whole = std::trunc(millimetres);
    return whole == 0.0f ? 1.0f : whole;
}

void ShowUnitTexts(HWND dialog, const SizeUnit& unit) {
    char label[64] = "";
    platform::LoadStringResource(0, unit.labelString, label, sizeof label);
    std::string shown = label;
    // The size test keeps the unsigned subtraction from wrapping when the string is empty or a
    // single character; the unit text is then empty.
    shown.resize(shown.size() >= 2 ? shown.size() - 2 : 0);  // "Inches: " shows as "Inches"
    platform::SetDialogItemText(dialog, page::kWidthUnit, shown.c_str());
    platform::SetDialogItemText(dialog, page::kHeightUnit, shown.c_str());
    platform::SetDialogItemText(dialog, page::kWidthRange, unit.range);
    platform::SetDialogItemText(dialog, page::kHeightRange, unit.range);
}

// Fills the controls from the canvas and the global print settings. The ratios come from the print
// size in whole millimetres, while the two fields show pixels divided by resolution, so the texts
// shown at first need not match the ratios exactly; writingField stays set until both fields
// exist.
void InitializePageSetup(HWND dialog, PageSetupDialogRecord* record) {
    canvas::CanvasRecord& canvas = *record->canvas;
    const shell::PrintSettings& settings = shell::gOperationParameterBlock.print;
    SetCheck(dialog, page::kFixedAspect, true);
    canvas::ComputePhysicalSize(&canvas);
    const float w = WholeOrOne(canvas.printWidth), h = WholeOrOne(canvas.printHeight);
    record->widthToHeight = w / h;
    record->heightToWidth = h / w;
    const SizeUnit& unit = UnitOf(canvas);
    record->smallest = unit.smallest;
    // The fields show the natural size: their first texts do not set each other.
    record->writingField = true;
    ShowUnitTexts(dialog, unit);
    shell::CreateNumericField(dialog, page::kGammaFrame, page::kGammaField, settings.printerGamma,
                              kGammaIntegerDigits, kDecimalDigits);
    // 1500 pixels at a resolution of 300 show as 5. A resolution of zero or less shows 0 instead
    // of dividing, and 0 is below the smallest size of every unit, so OK refuses it until a size
    // is entered.
    const float width = canvas.resolutionX > 0.0f ? canvas.width / canvas.resolutionX : 0.0f;
    const float height = canvas.resolutionY > 0.0f ? canvas.height / canvas.resolutionY : 0.0f;
    shell::CreateNumericField(dialog, page::kWidthFrame, page::kWidthField, width, kSizeIntegerDigits,
                              kDecimalDigits);
    shell::CreateNumericField(dialog, page::kHeightFrame, page::kHeightField, height, kSizeIntegerDigits,
                              kDecimalDigits);
    record->writingField = false;
    SetCheck(dialog, page::kCenterHorizontal, settings.centerHorizontal == 1);
    SetCheck(dialog, page::kCenterVertical, settings.centerVertical == 1);
    for (const OptionBox& box : kOptionBoxes) SetCheck(dialog, box.id, canvas.printOptions[box.option] == 1);
    canvas::CenterAndActivate(dialog);
}

// With the fixed aspect ratio, a change of one side sets the other once.
void FollowAspectRatio(HWND dialog, uint16_t changed) {
    PageSetupDialogRecord& record = RecordOf(dialog);
    // Writing the other field raises a change notice of its own. Without the flag that notice
    // would compute the first field again from a rounded text and overwrite what the user is
    // typing.
    if (record.writingField || !canvas::IsButtonChecked(dialog, page::kFixedAspect)) return;
    const bool width = changed == page::kWidthField;
    // A changed width is multiplied by height over width, a changed height by the inverse: with a
    // print size of 200 by 100, a width of 5 sets the height to 5 * 0.5 = 2.5.
    const float other = shell::QueryNumericFieldValue(dialog, changed) *
                        (width ? record.heightToWidth : record.widthToHeight);
    record.writingField = true;
    shell::SetNumericFieldText(dialog, width ? page::kHeightField : page::kWidthField,
                               canvas::FormatSizeValue(other).c_str());
    record.writingField = false;
}

// An empty text or one that doesn't start with a number reads as 0, which the size check on OK
// turns down; characters after a leading number are ignored.
float ReadSize(HWND dialog, uint16_t field) {
    char text[kSizeTextBytes] = "";
    shell::QueryNumericFieldText(dialog, field, text, sizeof text);
    return std::strtof(text, nullptr);
}

// Stores the dialog's values and closes it. Both sizes are checked before the canvas is touched,
// so a refused size leaves the print size, the centring and the printer's marks as they were, and
// the dialog stays open for another try.
void AcceptPageSetup(HWND dialog) {
    PageSetupDialogRecord& record = RecordOf(dialog);
    canvas::CanvasRecord& canvas = *record.canvas;
    shell::PrintSettings& settings = shell::gOperationParameterBlock.print;
    const float width = ReadSize(dialog, page::kWidthField);
    const float height = ReadSize(dialog, page::kHeightField);
    // The gamma is kept at once, before the sizes are checked; a value that is no number is not.
    const float gamma = shell::QueryNumericFieldValue(dialog, page::kGammaField);
    if (std::isfinite(gamma)) settings.printerGamma = gamma;
    // Written as a negated "both large enough" so that a size that is not a number is refused too;
    // testing for "smaller than" would let it through.
    if (!(width >= record.smallest && height >= record.smallest)) {
        shell::ShowOutOfRangeMessage();
        return;
    }
    // The print size is kept in whole millimetres whatever unit was typed: 8.5 inches at 25.4 give
    // 215.9, stored as 215.
    const float perUnit = canvas::MillimetresPerUnit(canvas.unit);
    canvas.printWidth = std::trunc(width * perUnit);
    canvas.printHeight = std::trunc(height * perUnit);
    settings.centerHorizontal = canvas::IsButtonChecked(dialog, page::kCenterHorizontal) ? 1 : 0;
    settings.centerVertical = canvas::IsButtonChecked(dialog, page::kCenterVertical) ? 1 : 0;
    for (const OptionBox& box : kOptionBoxes)
        canvas.printOptions[box.option] = canvas::IsButtonChecked(dialog, box.id) ? 1 : 0;
    platform::DismissDialog(dialog, platform::DID_OK);
}

// The nested dialog works on the global options directly, not on a copy held here, so what its OK
// stores stays even when Page Setup itself is cancelled afterwards.
void OpenPostScriptOptions(HWND dialog) {
    ShowPostScriptOptionsDialog(dialog, &shell::gOperationParameterBlock.postScript);
}

// Keeps the record on WM_INITDLG, before any handler asks for it through RecordOf. A control
// message carries the control's id in the low word of mp1 and the notice code in the high word;
// only text changes of the two size fields are acted on, the other controls being read when OK is
// pressed.
MRESULT PageSetupDialogProcedure(HWND dialog, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case platform::WM_INITDLG:
            InitializePageSetup(dialog, platform::KeepDialogData<PageSetupDialogRecord>(dialog, mp2));
            return 0;
        case platform::WM_CONTROL: {
            const uint16_t id = platform::LowWord(mp1);
            if ((id == page::kWidthField || id == page::kHeightField) &&
                platform::HighWord(mp1) == platform::FEFN_CHANGE)
                FollowAspectRatio(dialog, id);
            return 0;
        }
        default:
            return platform::HandleDialogCommands(
                dialog, msg, mp1, mp2,
                {{platform::DID_OK, AcceptPageSetup}, {page::kPostScriptOptions, OpenPostScriptOptions}});
    }
}

}  // namespace

uint32_t ShowPageSetupDialog(HWND mainWindow, canvas::CanvasRecord* canvas) {
    // The ratios of 1 and the smallest size of 0 are only starting values; InitializePageSetup
    // replaces them. The record may be local because the call below returns only when the modal
    // dialog has ended.
    PageSetupDialogRecord record{canvas, 1.0f, 1.0f, 0.0f, false};
    return platform::RunModalDialog(mainWindow, PageSetupDialogProcedure, page::kDialog, &record);
}

}  // namespace output
