// The window side of Resize Canvas (dlg::ResizeCanvas): the new size in the canvas's unit, the fixed
// aspect ratio and the nine boxes of where the old image goes.
#include <array>
#include <string>

#include "canvas/canvas_size_dialogs.h"
#include "canvas/info_area_text.h"
#include "canvas/window_routines.h"
#include "platform/fef/fef.h"
#include "platform/res/resources.h"
#include "platform/win/controls/button.h"
#include "platform/win/dialog_kit.h"
#include "platform/win/win.h"
#include "resources/dialog_ids.h"
#include "shell/error_reporter.h"
#include "shell/numeric_fields.h"

namespace canvas {

namespace {

using platform::HWND;
using platform::MPARAM;
using platform::MRESULT;

namespace ids = dlg::ResizeCanvas;

constexpr uint32_t kTitleSeparatorString = 382;
// Top row, middle row, bottom row, each left to right.
constexpr std::array<uint16_t, 9> kPositionBoxes = {ids::kTopLeft,    ids::kTop,    ids::kTopRight,
                                                    ids::kLeft,       ids::kMiddle, ids::kRight,
                                                    ids::kBottomLeft, ids::kBottom, ids::kBottomRight};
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
    return *platform::DialogDataOf<ResizeDialogData>(dialog);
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
    const CanvasRecord& canvas = *data->canvas;
    // The command has made the floating rectangle the whole image, so its size is the image's.
    const auto w = static_cast<float>(canvas.width);
    const auto h = static_cast<float>(canvas.height);
    data->widthToHeight = w / h;
    data->heightToWidth = h / w;
    data->position = ids::kMiddle;
    const bool pixels = canvas.unit == kUnitPixels;
    const float shownWidth = pixels ? w : w / canvas.resolutionX;
    const float shownHeight = pixels ? h : h / canvas.resolutionY;
    shell::CreateNumericField(dialog, ids::kWidthFrame, ids::kWidthField, shownWidth, kIntegerDigits,
                              kDecimalDigits);
    shell::CreateNumericField(dialog, ids::kHeightFrame, ids::kHeightField, shownHeight, kIntegerDigits,
                              kDecimalDigits);
    platform::SetDialogItemText(dialog, ids::kOriginalWidth, FormatSizeValue(shownWidth).c_str());
    platform::SetDialogItemText(dialog, ids::kOriginalHeight, FormatSizeValue(shownHeight).c_str());
    platform::SendDialogItemMessage(dialog, ids::kFixedAspect, platform::BM_SETCHECK, 1, 0);
    const std::string suffix = UnitSuffix(canvas.unit);
    AppendUnitToTitle(dialog, ids::kOriginalGroup, suffix);
    AppendUnitToTitle(dialog, ids::kNewGroup, suffix);
    data->range = ComputeResizeRange(canvas.unit, canvas.resolutionX, canvas.resolutionY);
    const std::string range = FormatSizeRange(data->range.minimum, data->range.maximum);
    platform::SetDialogItemText(dialog, ids::kHeightRange, range.c_str());
    platform::SetDialogItemText(dialog, ids::kWidthRange, range.c_str());
    CenterAndActivate(dialog);
}

// With the fixed aspect ratio, a change of one side sets the other.
void FollowAspectRatio(HWND dialog, uint16_t changed) {
    ResizeDialogData& data = DataOf(dialog);
    if (data.writingField || !IsButtonChecked(dialog, ids::kFixedAspect)) return;
    const bool width = changed == ids::kWidthField;
    const float other =
        shell::QueryNumericFieldValue(dialog, changed) * (width ? data.heightToWidth : data.widthToHeight);
    data.writingField = true;
    shell::SetNumericFieldText(dialog, width ? ids::kHeightField : ids::kWidthField,
                               FormatSizeValue(other).c_str());
    data.writingField = false;
}

void ApplyResize(HWND dialog) {
    ResizeDialogData& data = DataOf(dialog);
    float width = shell::QueryNumericFieldValue(dialog, ids::kWidthField);
    float height = shell::QueryNumericFieldValue(dialog, ids::kHeightField);
    if (!AcceptResizeSize(width, height, data.range)) {
        shell::ShowOutOfRangeMessage();  // the dialog stays open with the values as typed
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
            InitResize(dialog, platform::KeepDialogData<ResizeDialogData>(dialog, mp2));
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
            if ((id == ids::kWidthField || id == ids::kHeightField) &&
                platform::HighWord(mp1) == platform::FEFN_CHANGE) {
                FollowAspectRatio(dialog, id);
            }
            return 0;
        }
        default:
            break;
    }
    return platform::HandleDialogCommands(dialog, msg, mp1, mp2, {{platform::DID_OK, ApplyResize}});
}

}  // namespace

int32_t ShowResizeCanvasDialog(HWND owner, CanvasRecord* canvas) {
    ResizeDialogData data{canvas, 0.0f, 0.0f, {}, ids::kMiddle, false};
    const uint32_t result = platform::RunModalDialog(owner, ResizeCanvasDialogProcedure, ids::kDialog, &data);
    return result == platform::DID_OK ? 1 : 2;
}

}  // namespace canvas
