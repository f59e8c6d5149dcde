// Elastic Image: the user draws up to 35 rectangles over a preview of the image, each with a
// control point that starts at its centre and can be dragged anywhere inside it; the picture in
// each rectangle is stretched so that its centre follows the point, the controls acting one after
// another. The preview shows the result at every paint. In mask mode Apply warps the floating
// image at once; otherwise the controls go to the canvas, whose operation warps the whole image.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "canvas/float_commands.h"
#include "canvas/operation_progress.h"
#include "canvas/warp_records.h"
#include "canvas/window_routines.h"
#include "effects/geometry_dialogs.h"
#include "effects/lab_framework.h"
#include "effects/lab_preview.h"
#include "effects/warp_dialog_kit.h"
#include "engine/geometric_transforms.h"
#include "engine/point_warp.h"
#include "platform/gpi/gpi.h"
#include "platform/win/dialog_kit.h"
#include "platform/win/frames.h"
#include "platform/win/input.h"
#include "platform/win/win.h"
#include "resources/dialog_ids.h"
#include "shell/parameter_block.h"
#include "shell/shell_state.h"
#include "shell/window_services.h"

namespace effects {
namespace {

using engine::ElasticControl;
using platform::MPARAM;
using platform::MRESULT;
using platform::POINTL;

namespace ids = dlg::ElasticImage;

constexpr const char* kWindowClass = "elastic";
constexpr int32_t kSmallestSide = 10;  // a rectangle of 9 pixels or less either way is dropped
constexpr int kDrawPointerIndex = 5;   // pointer 830 among the canvas pointers
constexpr uint8_t kDrawingControls = 0, kMovingPoint = 2;

// Window word 0 of the dialog; lives on the runner's stack.
struct ElasticDialog {
    CanvasRecord* canvas = nullptr;
    std::unique_ptr<canvas::ElasticImageRecord> record;
    HWND frame = 0, client = 0;
    platform::SIZEL space{};  // the client's size, the space of the controls
    // The preview rows of the source and the warped result, space-sized; empty when they could
    // not be had (the preview then shows no warp).
    std::vector<uint8_t> source, result;
    POINTL corner{}, anchor{};  // the rubber band
    uint8_t mode = kDrawingControls;
    int32_t selected = 0;
    bool drawingControl = false;  // button 1 went down in the window away from every point
};

ElasticControl* Controls(ElasticDialog& d) {
    return d.record->controls;
}

int32_t ControlsInUse(const ElasticDialog& d) {
    int32_t count = 0;
    while (count < canvas::kElasticControlRoom && d.record->controls[count].inUse == 1) ++count;
    return count;
}

void ClearControl(ElasticControl& c) {
    c.inUse = 0;
    c.centreX = c.centreY = -1;
}

void ClearElasticControls(canvas::ElasticImageRecord& record) {
    for (ElasticControl& c : record.controls) ClearControl(c);
}

ElasticDialog* DialogOfClient(HWND client) {
    return platform::DialogDataOf<ElasticDialog>(PreviewDialogOf(client));
}

// ---- Drawing ------------------------------------------------------------------------------------

void DrawPointMarker(HWND client, const ElasticControl& c) {
    const platform::HPS ps = GetXorPS(client);
    if (ps == 0) return;
    platform::SetMarker(ps, platform::MARKSYM_SQUARE);
    const POINTL point{c.draggedX, c.draggedY};
    platform::Marker(ps, &point);
    platform::ReleasePS(ps);
}

// The closed outline between the band's corner and anchor.
void DrawControlRubberBand(const ElasticDialog& d) {
    const platform::HPS ps = GetXorPS(d.client);
    if (ps == 0) return;
    const POINTL outline[4] = {{d.anchor.x, d.corner.y}, d.anchor, {d.corner.x, d.anchor.y}, d.corner};
    platform::Move(ps, &d.corner);
    platform::PolyLine(ps, 4, outline);
    platform::ReleasePS(ps);
}

// ---- The preview --------------------------------------------------------------------------------

// Each preview row of the plain picture goes into both buffers; the row itself is not changed.
int32_t ElasticPreviewRow(HWND client, uint8_t* row, int32_t y, int32_t count) {
    ElasticDialog* d = DialogOfClient(client);
    if (d == nullptr || d->source.empty() || y >= d->space.cy || count != d->space.cx) return count;
    const size_t rowBytes = engine::PackedBytes(count, 1), at = rowBytes * static_cast<size_t>(y);
    std::memcpy(d->source.data() + at, row, rowBytes);
    std::memcpy(d->result.data() + at, row, rowBytes);
    return count;
}

// Every control in order on the result of the ones before it.
void WarpElasticPreview(ElasticDialog& d) {
    if (d.source.empty()) return;
    engine::ElasticProgress progress{
        0, engine::SumElasticControlAreas(canvas::ElasticControlsOf(*d.record), 1.0f, 1.0f), d.canvas};
    const size_t stride = engine::PackedBytes(d.space.cx, 1);
    for (int32_t k = 0; k < ControlsInUse(d); ++k) {
        const ElasticControl& c = Controls(d)[k];
        const size_t origin = stride * static_cast<size_t>(c.top) + 3 * static_cast<size_t>(c.left);
        engine::WarpQuadrantsAroundCenter(
            d.source.data() + origin, d.result.data() + origin, c.draggedX - c.left, c.draggedY - c.top,
            c.centreX - c.left, c.centreY - c.top, true, c.width - 1, c.height - 1, stride, &progress);
        d.source = d.result;
    }
    canvas::ShowOperationProgress(-1, d.canvas);
}

void ShowElasticPreview(const ElasticDialog& d) {
    const platform::SIZEL size = WindowClientSize(d.client);
    if (d.result.empty() || size.cx != d.space.cx || size.cy != d.space.cy) return;
    ShowPreviewPixels(d.client, d.result.data());
}

void PaintElasticWindow(ElasticDialog& d) {
    platform::EndPaint(platform::BeginPaint(d.client, nullptr));
    shell::SetSystemPointer(platform::SPTR_WAIT);
    RenderFloatPreview(d.client, d.canvas, ElasticPreviewRow);
    WarpElasticPreview(d);
    ShowElasticPreview(d);
    for (int32_t k = 0; k < ControlsInUse(d); ++k) DrawPointMarker(d.client, Controls(d)[k]);
    if (ControlsInUse(d) > 0) d.selected = ControlsInUse(d) - 1;
    shell::SetSystemPointer(platform::SPTR_ARROW);
}

// ---- The mouse ----------------------------------------------------------------------------------

bool NearPoint(const ElasticControl& c, POINTL p, platform::SIZEL marker) {
    return std::abs(p.x - c.draggedX) < marker.cx && std::abs(p.y - c.draggedY) < marker.cy;
}

// The first control whose point lies under the pointer, or -1.
int32_t ControlPointAt(ElasticDialog& d, POINTL p) {
    const platform::SIZEL marker = DisplayMarkerSize();
    for (int32_t k = 0; k < ControlsInUse(d); ++k)
        if (NearPoint(Controls(d)[k], p, marker)) return k;
    return -1;
}

bool PickControlPoint(ElasticDialog& d, POINTL p) {
    const int32_t k = ControlPointAt(d, p);
    if (k < 0) return false;
    d.selected = k;
    d.mode = kMovingPoint;
    return true;
}

void UpdateElasticPointer(ElasticDialog& d, POINTL p) {
    if (ControlPointAt(d, p) >= 0) {
        shell::SetSystemPointer(platform::SPTR_ARROW);
    } else {
        platform::SetPointer(shell::gShell.canvasPointers[kDrawPointerIndex]);
    }
}

void MovePointerTo(const ElasticDialog& d, POINTL p) {
    platform::MapWindowPoints(d.client, platform::HWND_DESKTOP, &p, 1);
    platform::SetPointerPos(p.x, p.y);
}

// The pointer, and with it the point, kept inside the selected control's rectangle.
POINTL ConfinePointerToControl(const ElasticDialog& d, POINTL p) {
    const ElasticControl& c = d.record->controls[d.selected];
    const POINTL kept{std::clamp(p.x, c.left, c.left + c.width - 1),
                      std::clamp(p.y, c.top, c.top + c.height - 1)};
    if (kept.x != p.x || kept.y != p.y) MovePointerTo(d, kept);
    return kept;
}

void MoveControlPoint(ElasticDialog& d, POINTL p) {
    ElasticControl& c = Controls(d)[d.selected];
    const POINTL kept = ConfinePointerToControl(d, p);
    DrawPointMarker(d.client, c);
    c.draggedX = kept.x;
    c.draggedY = kept.y;
    DrawPointMarker(d.client, c);
}

// The band grows symmetrically about the new control's start point.
void TrackNewControl(ElasticDialog& d, POINTL p) {
    const ElasticControl& c = Controls(d)[ControlsInUse(d)];
    DrawControlRubberBand(d);
    d.anchor = p;
    d.corner = {2 * c.centreX - p.x, 2 * c.centreY - p.y};
    DrawControlRubberBand(d);
}

void BeginNewControl(ElasticDialog& d, POINTL p) {
    ElasticControl& c = Controls(d)[ControlsInUse(d)];
    c.draggedX = c.centreX = p.x;
    c.draggedY = c.centreY = p.y;
    d.corner = d.anchor = p;
    d.drawingControl = true;
    DrawControlRubberBand(d);
}

// The band's rectangle, cut at the window's edges, becomes a control when it is large enough; the
// pointer then moves to its middle.
void FinishNewControl(ElasticDialog& d) {
    d.drawingControl = false;
    DrawControlRubberBand(d);
    const auto inside = [&](POINTL p) {
        return POINTL{std::clamp(p.x, 0, d.space.cx - 1), std::clamp(p.y, 0, d.space.cy - 1)};
    };
    const POINTL a = inside(d.corner), b = inside(d.anchor);
    const int32_t k = ControlsInUse(d);
    ElasticControl& c = Controls(d)[k];
    c.left = std::min(a.x, b.x);
    c.top = std::min(a.y, b.y);
    c.width = std::max(a.x, b.x) - c.left + 1;
    c.height = std::max(a.y, b.y) - c.top + 1;
    if (c.width < kSmallestSide || c.height < kSmallestSide) return;
    c.inUse = 1;
    d.selected = k;
    MovePointerTo(d, {c.left + c.width / 2, c.top + c.height / 2});
    DrawPointMarker(d.client, c);
}

// The control leaves the list; the ones after it move down a place, keeping their order.
void DeleteSelectedControl(ElasticDialog& d) {
    ElasticControl* controls = Controls(d);
    const int32_t count = ControlsInUse(d);
    DrawPointMarker(d.client, controls[d.selected]);
    std::copy(controls + d.selected + 1, controls + count, controls + d.selected);
    ClearControl(controls[count - 1]);
}

void Repaint(const ElasticDialog& d) {
    platform::InvalidateRect(d.client, nullptr, false);
}

// A press soon after the last one at the same place is a press all the same.
void HandleElasticMouse(ElasticDialog& d, uint32_t msg, POINTL p, uint16_t pointerFlags) {
    const bool room = ControlsInUse(d) < canvas::kElasticControlRoom;
    switch (msg) {
        case platform::WM_MOUSEMOVE:
            UpdateElasticPointer(d, p);
            ConfinePointerWhileDragging(d.client, p, pointerFlags);
            if (d.mode == kMovingPoint) {
                MoveControlPoint(d, p);
            } else if (d.drawingControl && room) {
                TrackNewControl(d, p);
            }
            break;
        case platform::WM_BUTTON1DOWN:
        case platform::WM_BUTTON1DBLCLK:
            platform::SetCapture(d.client);
            if (PickControlPoint(d, p)) {
                const ElasticControl& c = Controls(d)[d.selected];
                d.corner = {c.left + c.width - 1, c.top + c.height - 1};
                d.anchor = {c.left, c.top};
                DrawControlRubberBand(d);
            } else if (room) {
                BeginNewControl(d, p);
            }
            break;
        case platform::WM_BUTTON1UP:
            platform::SetCapture(0);
            if (d.mode == kMovingPoint) {
                DrawControlRubberBand(d);
                Repaint(d);
                d.mode = kDrawingControls;
            } else if (d.drawingControl && room) {
                FinishNewControl(d);
            }
            break;
        default:
            if (PickControlPoint(d, p)) {
                DeleteSelectedControl(d);
                Repaint(d);
            }
            d.mode = kDrawingControls;
            break;
    }
}

MRESULT ElasticImageWindowProcedure(HWND client, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    ElasticDialog* d = DialogOfClient(client);
    if (d != nullptr && d->client == client) {
        switch (msg) {
            case platform::WM_PAINT:
                PaintElasticWindow(*d);
                return 0;
            case platform::WM_MOUSEMOVE:
                HandleElasticMouse(*d, msg, platform::ParamPoint(mp1), PointerFlags(mp2));
                return 1;
            case platform::WM_BUTTON1DOWN:
            case platform::WM_BUTTON1DBLCLK:
            case platform::WM_BUTTON1UP:
            case platform::WM_BUTTON2UP:
                HandleElasticMouse(*d, msg, platform::ParamPoint(mp1), PointerFlags(mp2));
                break;
            default:
                break;
        }
    }
    return platform::DefaultWindowProc(client, msg, mp1, mp2);
}

// ---- The dialog ---------------------------------------------------------------------------------

ElasticDialog& DataOf(HWND dialog) {
    return *platform::DialogDataOf<ElasticDialog>(dialog);
}

// The preview window over the area, and the two buffers of its client's size.
void CreateElasticPreview(HWND dialog, ElasticDialog& d) {
    if (CreateLabPreview(dialog, &d.frame, ids::kPictureArea, kWindowClass, ElasticImageWindowProcedure) == 0)
        return;
    d.client = ClientOf(d.frame);
    d.space = WindowClientSize(d.client);
    try {
        d.source.resize(engine::PackedBytes(d.space.cx, d.space.cy));
        d.result.resize(d.source.size());
    } catch (const std::bad_alloc&) {
        d.source = {};
        d.result = {};
    }
}

void InitElasticDialog(HWND dialog, ElasticDialog* d) {
    canvas::CenterAndActivate(dialog);
    const platform::SIZEL size = PictureSize(d->canvas);
    FitPreviewAreaToImage(dialog, ids::kPictureArea, size.cx, size.cy);
    CreateElasticPreview(dialog, *d);
    platform::ShowWindow(dialog, true);
    if (d->frame != 0) platform::ShowWindow(d->frame, true);
}

void FreeElasticPreview(ElasticDialog& d) {
    d.source = {};
    d.result = {};
    if (d.frame != 0) platform::DestroyWindow(d.frame);
    d.frame = d.client = 0;
}

void ApplyElastic(HWND dialog) {
    ElasticDialog& d = DataOf(dialog);
    shell::SetSystemPointer(platform::SPTR_WAIT);
    platform::ShowWindow(dialog, false);
    d.record->pictureWidth = d.space.cx;
    d.record->pictureHeight = d.space.cy;
    if (shell::gOperationParameterBlock.floatMask.MaskMode() != 0) {
        canvas::WarpFloatElastically(d.canvas, *d.record);
    } else {
        d.canvas->elasticRecord = d.record.release();
    }
    FreeElasticPreview(d);
    shell::SetSystemPointer(platform::SPTR_ARROW);
    platform::DismissDialog(dialog, platform::DID_OK);
}

void CancelElastic(HWND dialog) {
    FreeElasticPreview(DataOf(dialog));
    platform::DismissDialog(dialog, platform::DID_CANCEL);
}

void ClearControls(HWND dialog) {
    ElasticDialog& d = DataOf(dialog);
    ClearElasticControls(*d.record);
    Repaint(d);
}

MRESULT ElasticImageDialogProcedure(HWND dialog, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    if (msg == platform::WM_INITDLG) {
        InitElasticDialog(dialog, platform::KeepDialogData<ElasticDialog>(dialog, mp2));
        return 1;
    }
    return HandleWarpDialogMessage(dialog, msg, mp1, mp2,
                                   {{platform::DID_OK, ApplyElastic},
                                    {platform::DID_CANCEL, CancelElastic},
                                    {ids::kClearControls, ClearControls}});
}

}  // namespace

int32_t ShowElasticImageDialog(HWND mainWindow, canvas::CanvasRecord* canvas) {
    ElasticDialog d;
    d.canvas = canvas;
    d.record.reset(new (std::nothrow) canvas::ElasticImageRecord{});
    if (d.record != nullptr) ClearElasticControls(*d.record);
    return RunWarpDialog(mainWindow, ElasticImageDialogProcedure, ids::kDialog, &d, d.record != nullptr);
}

}  // namespace effects
