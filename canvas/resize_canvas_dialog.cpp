// The window side of Resize Canvas (dlg::ResizeCanvas): the new size in the canvas's unit, the fixed
// aspect ratio and the nine boxes of where the old image goes.
#include <array>

#include "canvas/canvas_size_dialogs.h"
#include "canvas/new_size_fields.h"
#include "canvas/window_routines.h"
#include "platform/win/controls/button.h"
#include "platform/win/dialog_kit.h"
#include "platform/win/win.h"
#include "resources/dialog_ids.h"

namespace canvas {

namespace {

using platform::HWND;
using platform::MPARAM;
using platform::MRESULT;

namespace ids = dlg::ResizeCanvas;

// Top row, middle row, bottom row, each left to right.
constexpr std::array<uint16_t, 9> kPositionBoxes = {ids::kTopLeft,    ids::kTop,    ids::kTopRight,
                                                    ids::kLeft,       ids::kMiddle, ids::kRight,
                                                    ids::kBottomLeft, ids::kBottom, ids::kBottomRight};
constexpr NewSizeIds kSizeIds{ids::kOriginalGroup, ids::kOriginalWidth, ids::kOriginalHeight,
                              ids::kNewGroup,      ids::kWidthFrame,    ids::kWidthField,
                              ids::kHeightFrame,   ids::kHeightField,   ids::kWidthRange,
                              ids::kHeightRange,   ids::kFixedAspect};

// Lives on the stack of ShowResizeCanvasDialog for as long as the modal dialog runs; the dialog
// procedure reaches it through the dialog window.
struct ResizeDialogData {
    NewSizeFields size;
    CanvasRecord* canvas;
    // The dialog item id of the chosen box, one of kPositionBoxes.
    uint16_t position;
};

// Works only after WM_INITDLG has attached the data to the dialog.
ResizeDialogData& DataOf(HWND dialog) {
    return *platform::DialogDataOf<ResizeDialogData>(dialog);
}

// Repaints all nine boxes, so the box chosen before turns white again. The fill stays one pel
// inside each edge to spare the box's border: a box of 20 x 20 is filled from 1, 1 to 19, 19.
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
    // The command has made the floating rectangle the whole image, so its size is the image's.
    InitNewSizeFields(dialog, data->size, data->canvas->width, data->canvas->height);
    CenterAndActivate(dialog);
}

// When the fields give no usable size, the dialog stays open and the canvas record is unchanged.
// Otherwise the size is cut to whole pixels, so 640.7 becomes 640. The canvas is not resized here;
// the record only carries the result to the caller.
void ApplyResize(HWND dialog) {
    ResizeDialogData& data = DataOf(dialog);
    float width = 0, height = 0;
    if (!ReadNewSizeInPixels(dialog, data.size, &width, &height)) return;
    data.canvas->resultWidth = static_cast<int32_t>(width);
    data.canvas->resultHeight = static_cast<int32_t>(height);
    data.canvas->resizeCanvasPosition = data.position;
    platform::DismissDialog(dialog, platform::DID_OK);
}

// The position box under a click of the dialog, 0 when none.
uint16_t PositionBoxAt(HWND dialog, MPARAM point) {
    const platform::POINTL at = platform::ParamPoint(point);
    for (uint16_t id : kPositionBoxes) {
        platform::SWP box{};
        platform::QueryDialogItemPos(dialog, id, &box);
        // The left and bottom edges belong to the box and the right and top ones do not, so boxes
        // that touch never both match. A box at x 10 with a width of 20 takes clicks from 10 to
        // 29.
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
            // The default painting comes first, because it would otherwise draw over the filled
            // boxes.
            const MRESULT result = platform::DefaultDialogProc(dialog, msg, mp1, mp2);
            PaintPositionBoxes(dialog);
            return result;
        }
        case platform::WM_BUTTON1DOWN:
            // Box id 0 means the click hit no box and the choice stays. In both cases the message
            // goes on to the common handling below.
            if (const uint16_t box = PositionBoxAt(dialog, mp1)) {
                DataOf(dialog).position = box;
                PaintPositionBoxes(dialog);
            }
            break;
        case platform::WM_CONTROL:
            // The low word of mp1 is the control's id and the high word its notification code,
            // which let the other size field follow when the aspect ratio is fixed.
            FollowAspectRatio(dialog, DataOf(dialog).size, platform::LowWord(mp1), platform::HighWord(mp1));
            return 0;
        default:
            break;
    }
    return platform::HandleDialogCommands(dialog, msg, mp1, mp2, {{platform::DID_OK, ApplyResize}});
}

}  // namespace

// Returns 1 after OK, with the new size and position stored in the canvas record, and 2 for any
// other ending, when those fields have not been written. The middle box is chosen at the start.
int32_t ShowResizeCanvasDialog(HWND owner, CanvasRecord* canvas) {
    ResizeDialogData data{{kSizeIds, canvas, 0.0f, 0.0f, {}, false}, canvas, ids::kMiddle};
    const uint32_t result = platform::RunModalDialog(owner, ResizeCanvasDialogProcedure, ids::kDialog, &data);
    return result == platform::DID_OK ? 1 : 2;
}

}  // namespace canvas
