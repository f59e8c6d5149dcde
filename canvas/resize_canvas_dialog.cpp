// The window side of Resize Canvas (dialog 10600): the new size in the canvas's unit, the fixed
// aspect ratio and the nine boxes of where the old image goes.
#include <array>
#include <string>

#include "canvas/canvas_size_dialogs.h"
#include "canvas/info_area_text.h"
#include "canvas/window_routines.h"
#include "platform/fef/fef.h"
#include "platform/res/resources.h"
#include "platform/win/controls/button.h"
#include "platform/win/dialogs.h"
#include "platform/win/win.h"
#include "shell/numeric_fields.h"

namespace canvas {

namespace {

using platform::HWND;
using platform::MPARAM;
using platform::MRESULT;

constexpr uint32_t kResizeDialog = 10600;
constexpr uint32_t kTitleSeparatorString = 382;
constexpr uint16_t kOriginalGroup = 10601, kNewGroup = 10611;
constexpr uint16_t kOriginalWidthText = 10613, kOriginalHeightText = 10614;
constexpr uint16_t kWidthField = 10607, kWidthFrame = 10604;
constexpr uint16_t kHeightField = 10606, kHeightFrame = 10605;
constexpr uint16_t kWidthRangeText = 10610, kHeightRangeText = 10609;
constexpr uint16_t kFixedAspectBox = 10612;
constexpr uint16_t kMiddleBox = 6702;
// Top row, middle row, bottom row, each left to right.
constexpr std::array<uint16_t, 9> kPositionBoxes = {6704, 6705, 6706, 6701, 6702, 6703, 10615, 10616, 10617};
constexpr uint16_t kIntegerDigits = 5;
constexpr uint16_t kDecimalDigits = 2;

struct ResizeDialogData {
    CanvasRecord* canvas;
    float widthToHeight;
    float heightToWidth;
    ResizeRange range;
    uint16_t position;
    bool writingField;  // a field written for the aspect ratio does not echo back
};

ResizeDialogData& DataOf(HWND dialog) {
    return *static_cast<ResizeDialogData*>(platform::QueryWindowPtr(dialog, 0));
}

void AppendUnitToTitle(HWND dialog, uint16_t group, const std::string& suffix) {
    char title[96] = "";
    platform::QueryDialogItemText(dialog, group, sizeof title, title);
    platform::SetDialogItemText(dialog, group, (title + suffix).c_str());
}

// " - " and the unit's readout label without its closing ": ".
std::string UnitSuffix(uint8_t unit) {
    char separator[16] = "";
    platform::LoadStringResource(0, kTitleSeparatorString, separator, sizeof separator);
    const std::string label = UnitReadoutLabel(unit);
    return separator + label.substr(0, label.size() - 2);
}

void PaintPositionBoxes(HWND dialog) {
    const uint16_t chosen = DataOf(dialog).position;
    for (uint16_t id : kPositionBoxes) {
        const HWND box = platform::QueryDialogItem(dialog, id);
        platform::RECTL inside{};
        platform::QueryWindowRect(box, &inside);
        inside = {inside.xLeft + 1, inside.yBottom + 1, inside.xRight - 1, inside.yTop - 1};
        const platform::HPS ps = platform::GetPS(box);
        platform::FillRect(ps, &inside, id == chosen ? platform::CLR_BLACK : platform::CLR_WHITE);
        platform::ReleasePS(ps);
    }
}

void InitResize(HWND dialog, ResizeDialogData* data) {
    platform::SetWindowPtr(dialog, 0, data);
    const CanvasRecord& canvas = *data->canvas;
    // The command has made the floating rectangle the whole image, so its size is the image's.
    const auto w = static_cast<float>(canvas.width);
    const auto h = static_cast<float>(canvas.height);
    data->widthToHeight = w / h;
    data->heightToWidth = h / w;
    data->position = kMiddleBox;
    const bool pixels = canvas.unit == kUnitPixels;
    const float shownWidth = pixels ? w : w / canvas.resolutionX;
    const float shownHeight = pixels ? h : h / canvas.resolutionY;
    shell::CreateNumericField(dialog, kWidthFrame, kWidthField, shownWidth, kIntegerDigits, kDecimalDigits);
    shell::CreateNumericField(dialog, kHeightFrame, kHeightField, shownHeight, kIntegerDigits,
                              kDecimalDigits);
    platform::SetDialogItemText(dialog, kOriginalWidthText, FormatSizeValue(shownWidth).c_str());
    platform::SetDialogItemText(dialog, kOriginalHeightText, FormatSizeValue(shownHeight).c_str());
    platform::SendDialogItemMessage(dialog, kFixedAspectBox, platform::BM_SETCHECK, 1, 0);
    const std::string suffix = UnitSuffix(canvas.unit);
    AppendUnitToTitle(dialog, kOriginalGroup, suffix);
    AppendUnitToTitle(dialog, kNewGroup, suffix);
    data->range = ComputeResizeRange(canvas.unit, canvas.resolutionX, canvas.resolutionY);
    const std::string range = FormatSizeRange(data->range.minimum, data->range.maximum);
    platform::SetDialogItemText(dialog, kHeightRangeText, range.c_str());
    platform::SetDialogItemText(dialog, kWidthRangeText, range.c_str());
    CenterAndActivate(dialog);
}

// With the fixed aspect ratio, a change of one side sets the other.
void FollowAspectRatio(HWND dialog, uint16_t changed) {
    ResizeDialogData& data = DataOf(dialog);
    if (data.writingField || !IsButtonChecked(dialog, kFixedAspectBox)) return;
    const bool width = changed == kWidthField;
    const float other =
        shell::QueryNumericFieldValue(dialog, changed) * (width ? data.heightToWidth : data.widthToHeight);
    data.writingField = true;
    shell::SetNumericFieldText(dialog, width ? kHeightField : kWidthField, FormatSizeValue(other).c_str());
    data.writingField = false;
}

void ApplyResize(HWND dialog) {
    ResizeDialogData& data = DataOf(dialog);
    float width = shell::QueryNumericFieldValue(dialog, kWidthField);
    float height = shell::QueryNumericFieldValue(dialog, kHeightField);
    if (!AcceptResizeSize(width, height, data.range)) {
        // The out-of-range message box comes with the services of the adjustment dialogs; the
        // dialog stays open with the values as typed.
        return;
    }
    CanvasRecord& canvas = *data.canvas;
    if (canvas.unit != kUnitPixels) {
        width *= canvas.resolutionX;
        height *= canvas.resolutionY;
    }
    canvas.resultWidth = static_cast<int32_t>(width);
    canvas.resultHeight = static_cast<int32_t>(height);
    canvas.resizeCanvasPosition = data.position;
    platform::DismissDialog(dialog, platform::DID_OK);
}

// The position box under a click of the dialog, 0 when none.
uint16_t PositionBoxAt(HWND dialog, MPARAM point) {
    const platform::POINTL at = platform::ParamPoint(point);
    for (uint16_t id : kPositionBoxes) {
        platform::SWP box{};
        platform::QueryDialogItemPos(dialog, id, &box);
        if (at.x >= box.x && at.x < box.x + box.cx && at.y >= box.y && at.y < box.y + box.cy) {
            return id;
        }
    }
    return 0;
}

MRESULT ResizeCanvasDialogProcedure(HWND dialog, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case platform::WM_INITDLG:
            InitResize(dialog, reinterpret_cast<ResizeDialogData*>(mp2));
            return 0;
        case platform::WM_PAINT: {
            const MRESULT result = platform::DefaultDialogProc(dialog, msg, mp1, mp2);
            PaintPositionBoxes(dialog);
            return result;
        }
        case platform::WM_BUTTON1DOWN:
            if (const uint16_t box = PositionBoxAt(dialog, mp1)) {
                DataOf(dialog).position = box;
                PaintPositionBoxes(dialog);
            }
            break;
        case platform::WM_CONTROL: {
            const uint16_t id = platform::LowWord(mp1);
            if ((id == kWidthField || id == kHeightField) &&
                platform::HighWord(mp1) == platform::FEFN_CHANGE) {
                FollowAspectRatio(dialog, id);
            }
            return 0;
        }
        case platform::WM_COMMAND:
            if (platform::LowWord(mp1) == platform::DID_OK) {
                ApplyResize(dialog);
                return 0;
            }
            break;
        default:
            break;
    }
    return platform::DefaultDialogProc(dialog, msg, mp1, mp2);
}

}  // namespace

int32_t ShowResizeCanvasDialog(HWND owner, CanvasRecord* canvas) {
    ResizeDialogData data{canvas, 0.0f, 0.0f, {}, kMiddleBox, false};
    const uint32_t result = platform::RunDialog(platform::HWND_DESKTOP, owner, ResizeCanvasDialogProcedure, 0,
                                                kResizeDialog, &data);
    return result == platform::DID_OK ? 1 : 2;
}

}  // namespace canvas
