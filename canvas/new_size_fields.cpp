/*
 * Fills, links and reads the width and height fields of a dialog, working on a NewSizeFields
 * record that the caller passes to each call. The caller sets its ids and canvas first;
 * InitNewSizeFields then computes the ratios and the range that the other two functions depend on.
 * FollowAspectRatio takes the fields' notifications and rewrites the opposite field, and
 * ReadNewSizeInPixels checks the typed values and converts them.
 */
#include "canvas/new_size_fields.h"

#include <string>

#include "canvas/info_area_text.h"
#include "canvas/window_routines.h"
#include "platform/fef/fef.h"
#include "platform/res/resources.h"
#include "platform/win/controls/button.h"
#include "platform/win/win.h"
#include "shell/error_reporter.h"
#include "shell/numeric_fields.h"

namespace canvas {

namespace {

constexpr uint32_t kTitleSeparatorString = 382;
constexpr uint16_t kIntegerDigits = 5;
constexpr uint16_t kDecimalDigits = 2;

void AppendUnitToTitle(platform::HWND dialog, uint16_t group, const std::string& suffix) {
    char title[96] = "";
    platform::QueryDialogItemText(dialog, group, sizeof title, title);
    platform::SetDialogItemText(dialog, group, (title + suffix).c_str());
}

// " - " and the unit's readout label without its closing ": ".
std::string UnitSuffix(uint8_t unit) {
    char separator[16] = "";
    platform::LoadStringResource(0, kTitleSeparatorString, separator, sizeof separator);
    const std::string label = UnitReadoutLabel(unit);
    // Cuts the last two characters, so "Inches: " becomes "Inches"; the label must have at least
    // two.
    return separator + label.substr(0, label.size() - 2);
}

}  // namespace

void InitNewSizeFields(platform::HWND dialog, NewSizeFields& fields, int32_t width, int32_t height) {
    const CanvasRecord& canvas = *fields.canvas;
    const NewSizeIds& ids = fields.ids;
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    // For 800 x 600 these are 1.333 and 0.75. They come from the pixel size, and neither side may
    // be 0.
    fields.widthToHeight = w / h;
    fields.heightToWidth = h / w;
    const bool pixels = canvas.unit == kUnitPixels;
    // Resolution is pixels per unit: 600 pixels at 300 show as 2.
    const float shownWidth = pixels ? w : w / canvas.resolutionX;
    const float shownHeight = pixels ? h : h / canvas.resolutionY;
    shell::CreateNumericField(dialog, ids.widthFrame, ids.widthField, shownWidth, kIntegerDigits,
                              kDecimalDigits);
    shell::CreateNumericField(dialog, ids.heightFrame, ids.heightField, shownHeight, kIntegerDigits,
                              kDecimalDigits);
    platform::SetDialogItemText(dialog, ids.originalWidth, FormatSizeValue(shownWidth).c_str());
    platform::SetDialogItemText(dialog, ids.originalHeight, FormatSizeValue(shownHeight).c_str());
    platform::SendDialogItemMessage(dialog, ids.fixedAspect, platform::BM_SETCHECK, 1, 0);
    const std::string suffix = UnitSuffix(canvas.unit);
    AppendUnitToTitle(dialog, ids.originalGroup, suffix);
    AppendUnitToTitle(dialog, ids.newGroup, suffix);
    fields.range = ComputeResizeRange(canvas.unit, canvas.resolutionX, canvas.resolutionY);
    const std::string range = FormatSizeRange(fields.range.minimum, fields.range.maximum);
    platform::SetDialogItemText(dialog, ids.heightRange, range.c_str());
    platform::SetDialogItemText(dialog, ids.widthRange, range.c_str());
}

bool FollowAspectRatio(platform::HWND dialog, NewSizeFields& fields, uint16_t changed, uint16_t code) {
    const NewSizeIds& ids = fields.ids;
    // True means the control is one of the two size fields, even when nothing needs to be
    // rewritten.
    if (changed != ids.widthField && changed != ids.heightField) return false;
    if (code != platform::FEFN_CHANGE || fields.writingField || !IsButtonChecked(dialog, ids.fixedAspect))
        return true;
    const bool width = changed == ids.widthField;
    const float other = shell::QueryNumericFieldValue(dialog, changed) *
                        (width ? fields.heightToWidth : fields.widthToHeight);
    // Writing the other field raises its own change notification; without the flag that would
    // rewrite the field being typed in. With a ratio of 0.75, a typed width of 400 sets the height
    // to 300.
    fields.writingField = true;
    shell::SetNumericFieldText(dialog, width ? ids.heightField : ids.widthField,
                               FormatSizeValue(other).c_str());
    fields.writingField = false;
    return true;
}

bool ReadNewSizeInPixels(platform::HWND dialog, const NewSizeFields& fields, float* width, float* height) {
    *width = shell::QueryNumericFieldValue(dialog, fields.ids.widthField);
    *height = shell::QueryNumericFieldValue(dialog, fields.ids.heightField);
    // The check comes before the conversion because the range is in the canvas's unit. On failure
    // the outputs hold the values as typed, not pixels.
    if (!AcceptResizeSize(*width, *height, fields.range)) {
        shell::ShowOutOfRangeMessage();
        return false;
    }
    if (fields.canvas->unit != kUnitPixels) {
        *width *= fields.canvas->resolutionX;
        *height *= fields.canvas->resolutionY;
    }
    return true;
}

}  // namespace canvas
