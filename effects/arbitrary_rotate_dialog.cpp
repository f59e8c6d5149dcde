// Arbitrary Rotate: the angle in whole degrees clockwise, shown as an arrow on a dial. In mask mode
// Apply turns the floating image at once; otherwise it leaves the angle in the canvas record for
// the whole-canvas rotation that the dispatcher starts afterwards.
#include <iterator>

#include "canvas/canvas_window.h"
#include "canvas/float_commands.h"
#include "canvas/window_routines.h"
#include "effects/geometry_dialogs.h"
#include "effects/lab_framework.h"
#include "engine/geometric_transforms.h"
#include "platform/gpi/gpi.h"
#include "platform/win/controls/spin_button.h"
#include "platform/win/dialog_kit.h"
#include "platform/win/input.h"
#include "platform/win/system.h"
#include "platform/win/win.h"
#include "resources/dialog_ids.h"
#include "shell/parameter_block.h"
#include "shell/thread_wrappers.h"
#include "shell/window_services.h"

namespace effects {
namespace {

using platform::MPARAM;
using platform::MRESULT;

namespace ids = dlg::ArbitraryRotate;

constexpr uint32_t kTurnFloatMessage = canvas::kFirstFloatCommandMessage + 5;

// The arrow pointing up from the dial's centre: head 80 wide and 40 high, shaft 30 wide and 40 long.
constexpr platform::POINTL kArrow[] = {{0, 40},    {40, 0},  {15, 0},  {15, -40},
                                       {-15, -40}, {-15, 0}, {-40, 0}, {0, 40}};

void DrawAngleDial(HWND dialog, platform::HPS ps) {
    platform::RECTL area{};
    platform::QueryWindowRect(platform::QueryDialogItem(dialog, ids::kDial), &area);
    const int32_t cx = (area.xRight - area.xLeft) / 2, cy = (area.yTop - area.yBottom) / 2;
    platform::FillRect(ps, &area, platform::SYSCLR_DIALOGBACKGROUND);
    platform::POINTL points[std::size(kArrow)];
    for (size_t i = 0; i < std::size(kArrow); ++i) points[i] = {cx + kArrow[i].x, cy + kArrow[i].y};
    platform::Move(ps, &points[0]);
    platform::PolyLine(ps, static_cast<int32_t>(std::size(points) - 1), points + 1);
}

// The angle in degrees counter-clockwise; the arrow is turned by it about the area's centre.
void ShowAngleOnDial(HWND dialog, int32_t angle) {
    const HWND dial = platform::QueryDialogItem(dialog, ids::kDial);
    const platform::HPS ps = platform::GetPS(dial);
    if (ps == 0) return;
    platform::RECTL area{};
    platform::QueryWindowRect(dial, &area);
    platform::MATRIXLF turn{};
    platform::ComputeRotationMatrix(
        platform::MAKEFIXED(angle, 0),
        platform::POINTL{(area.xRight - area.xLeft) / 2, (area.yTop - area.yBottom) / 2}, &turn);
    platform::SetModelTransform(ps, &turn, platform::TRANSFORM_REPLACE);
    DrawAngleDial(dialog, ps);
    platform::ReleasePS(ps);
}

// The angle as the field shows it while the user types: a number inside the limits is taken, and
// the text is left as typed (a cleared field shows the last angle taken).
int32_t TypedAngle(HWND dialog) {
    int32_t value = 0;
    platform::SendDialogItemMessage(dialog, ids::kAngle, platform::SPBM_QUERYVALUE,
                                    reinterpret_cast<MPARAM>(&value),
                                    platform::MakeParam(0, platform::SPBQ_UPDATEIFVALID));
    return value;
}

void ApplyToFloat(canvas::CanvasRecord* canvas, int32_t degrees) {
    if (degrees % 90 == 0) {
        const int32_t command = engine::kRotate90Command + degrees / 90 - 1;
        shell::PostMessageWithRetry(canvas->clientWindow, kTurnFloatMessage, static_cast<MPARAM>(command), 0);
        return;
    }
    canvas::RotateFloatByDegrees(canvas, degrees);
}

void ApplyRotation(HWND dialog) {
    canvas::CanvasRecord* canvas = platform::DialogDataOf<canvas::CanvasRecord>(dialog);
    platform::DismissDialog(dialog, platform::DID_OK);
    const int32_t degrees = QuerySpinButtonValue(dialog, ids::kAngle);
    if (shell::gOperationParameterBlock.floatMask.MaskMode() == 0) {
        canvas->rotationAngle = degrees;
    } else {
        ApplyToFloat(canvas, degrees);
    }
}

MRESULT ArbitraryRotateDialogProcedure(HWND dialog, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case platform::WM_INITDLG:
            platform::KeepDialogData<canvas::CanvasRecord>(dialog, mp2);
            SetUpSpinButton(dialog, ids::kAngle, 1, 359, 1, 3);
            canvas::CenterAndActivate(dialog);
            platform::SetFocus(platform::QueryDialogItem(dialog, ids::kAngle));
            return 1;
        case platform::WM_CONTROL:
            if (platform::LowWord(mp1) == ids::kAngle && platform::HighWord(mp1) == platform::SPBN_CHANGE)
                ShowAngleOnDial(dialog, -TypedAngle(dialog));
            return 0;
        case platform::WM_PAINT: {
            const MRESULT painted = platform::DefaultDialogProc(dialog, msg, mp1, mp2);
            shell::PostMessageWithRetry(dialog, platform::WM_CONTROL,
                                        platform::MakeParam(ids::kAngle, platform::SPBN_CHANGE), 0);
            return painted;
        }
        default:
            return platform::HandleDialogCommands(dialog, msg, mp1, mp2, {{platform::DID_OK, ApplyRotation}});
    }
}

}  // namespace

int32_t ShowArbitraryRotateDialog(HWND mainWindow, canvas::CanvasRecord* canvas) {
    return static_cast<int32_t>(
        platform::RunModalDialog(mainWindow, ArbitraryRotateDialogProcedure, ids::kDialog, canvas));
}

}  // namespace effects
