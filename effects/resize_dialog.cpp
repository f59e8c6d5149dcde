// Resize: the new size of the image in the canvas's unit, optionally keeping the aspect ratio. In
// mask mode Apply resamples the floating image at once; otherwise it leaves the size in pixels in
// the canvas record for the whole-canvas resize that the dispatcher starts afterwards.
#include "canvas/float_commands.h"
#include "canvas/float_state.h"
#include "canvas/new_size_fields.h"
#include "canvas/window_routines.h"
#include "effects/geometry_dialogs.h"
#include "engine/floating_image.h"
#include "platform/win/dialog_kit.h"
#include "platform/win/win.h"
#include "resources/dialog_ids.h"
#include "shell/parameter_block.h"

namespace effects {
namespace {

using platform::HWND;
using platform::MPARAM;
using platform::MRESULT;

namespace ids = dlg::Resize;

constexpr canvas::NewSizeIds kSizeIds{ids::kOriginalGroup, ids::kOriginalWidth, ids::kOriginalHeight,
                                      ids::kNewGroup,      ids::kWidthFrame,    ids::kWidthField,
                                      ids::kHeightFrame,   ids::kHeightField,   ids::kWidthRange,
                                      ids::kHeightRange,   ids::kFixedAspect};

struct ResizeDialogData {
    canvas::NewSizeFields size;
    canvas::CanvasRecord* canvas;
};

ResizeDialogData& DataOf(HWND dialog) {
    return *platform::DialogDataOf<ResizeDialogData>(dialog);
}

// The size starts at the floating image's, which outside mask mode is the whole image.
void InitResize(HWND dialog, ResizeDialogData* data) {
    int32_t width = data->canvas->width, height = data->canvas->height;
    if (shell::gOperationParameterBlock.floatMask.MaskMode() != 0) {
        canvas::OnCanvasImage(data->canvas, [&](engine::EngineContext* context) {
            const engine::FloatingImage& f = *context->currentImage->floatingImage;
            width = engine::FloatWidth(f);
            height = engine::FloatHeight(f);
            return 0;
        });
    }
    canvas::InitNewSizeFields(dialog, data->size, width, height);
    canvas::CenterAndActivate(dialog);
}

void ApplyResize(HWND dialog) {
    ResizeDialogData& data = DataOf(dialog);
    float width = 0, height = 0;
    if (!canvas::ReadNewSizeInPixels(dialog, data.size, &width, &height)) return;
    platform::DismissDialog(dialog, platform::DID_OK);
    if (shell::gOperationParameterBlock.floatMask.MaskMode() == 0) {
        data.canvas->resultWidth = static_cast<int32_t>(width);
        data.canvas->resultHeight = static_cast<int32_t>(height);
    } else {
        canvas::ResizeFloatTo(data.canvas, width, height);
    }
}

MRESULT ResizeDialogProcedure(HWND dialog, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case platform::WM_INITDLG:
            InitResize(dialog, platform::KeepDialogData<ResizeDialogData>(dialog, mp2));
            return 1;
        case platform::WM_CONTROL:
            canvas::FollowAspectRatio(dialog, DataOf(dialog).size, platform::LowWord(mp1),
                                      platform::HighWord(mp1));
            return 1;
        default:
            return platform::HandleDialogCommands(dialog, msg, mp1, mp2, {{platform::DID_OK, ApplyResize}});
    }
}

}  // namespace

int32_t ShowResizeDialog(HWND mainWindow, canvas::CanvasRecord* canvas) {
    ResizeDialogData data{{kSizeIds, canvas, 0.0f, 0.0f, {}, false}, canvas};
    const uint32_t result = platform::RunModalDialog(mainWindow, ResizeDialogProcedure, ids::kDialog, &data);
    return result == platform::DID_OK ? 1 : 2;
}

}  // namespace effects
