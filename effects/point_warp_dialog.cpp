// Point to Point Warp: the user draws lines over a source copy of the image to mark features and
// moves the same lines over a destination copy to where the features shall go; the warp preview
// shows the image moved by all line pairs. In mask mode Apply warps the floating image at once;
// otherwise the lines go to the canvas, whose operation warps the whole image.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "canvas/float_commands.h"
#include "canvas/warp_records.h"
#include "canvas/window_routines.h"
#include "effects/geometry_dialogs.h"
#include "effects/lab_framework.h"
#include "effects/lab_preview.h"
#include "effects/warp_dialog_kit.h"
#include "engine/floating_image.h"
#include "engine/geometric_transforms.h"
#include "engine/point_warp.h"
#include "platform/gpi/gpi.h"
#include "platform/res/resources.h"
#include "platform/win/controls/button.h"
#include "platform/win/dialog_kit.h"
#include "platform/win/frames.h"
#include "platform/win/input.h"
#include "platform/win/system.h"
#include "platform/win/win.h"
#include "resources/dialog_ids.h"
#include "shell/error_reporter.h"
#include "shell/parameter_block.h"
#include "shell/thread_wrappers.h"
#include "shell/window_services.h"

namespace effects {
namespace {

using platform::MPARAM;
using platform::MRESULT;
using platform::POINTL;

namespace ids = dlg::PointWarp;

constexpr uint32_t kTitleString = 296;
constexpr const char* kWindowClass = "ppwarp";
constexpr uint32_t kFlashPauseMs = 50;

// Window word 0 of the dialog; lives on the runner's stack.
struct PointWarpDialog {
    CanvasRecord* canvas = nullptr;
    std::unique_ptr<canvas::PointWarpRecord> lines;
    HWND dialog = 0;
    HWND sourceFrame = 0, destinationFrame = 0, previewFrame = 0;
    HWND current = 0;  // the frame of the control window the pointer last acted in
    int32_t pickedLine = -1, pickedEnd = 0;
    bool drawingLine = false;  // button 1 went down in the current window away from every line end
    int32_t newLine[4] = {};
};

// The pair last blinked under the pointer, -1 while the pointer is over no line end.
int32_t gFlashedWarpLine = -1;

engine::LinePairList& ListOf(PointWarpDialog& d, HWND frame) {
    return frame == d.sourceFrame ? d.lines->sources : d.lines->destinations;
}

int32_t PairCount(const PointWarpDialog& d) {
    return d.lines->sources.lastIndex + 1;
}

bool AnchorBorder(const PointWarpDialog& d) {
    return canvas::IsButtonChecked(d.dialog, ids::kAnchorBorder);
}

// XOR: drawing a line a second time erases it. A hollow square marks the start, a solid one the end.
void DrawWarpLineXor(HWND client, const int32_t* line) {
    const platform::HPS ps = GetXorPS(client);
    if (ps == 0) return;
    const POINTL start{line[0], line[1]}, end{line[2], line[3]};
    platform::Move(ps, &start);
    platform::Line(ps, &end);
    platform::SetMarker(ps, platform::MARKSYM_SQUARE);
    platform::Marker(ps, &start);
    platform::SetMarker(ps, platform::MARKSYM_SOLIDSQUARE);
    platform::Marker(ps, &end);
    platform::ReleasePS(ps);
}

void DrawWarpLines(HWND client, const engine::LinePairList& list) {
    for (int32_t i = 0; i <= list.lastIndex; ++i) DrawWarpLineXor(client, list.lines[i]);
}

struct LineEnd {
    int32_t line = -1;
    int32_t end = 0;  // 0 the start, 1 the end
};

// The first line end of the current window's list within half a marker of the point.
LineEnd HitTestWarpLine(PointWarpDialog& d, POINTL p) {
    const engine::LinePairList& list = ListOf(d, d.current);
    const platform::SIZEL marker = DisplayMarkerSize();
    const int32_t tx = marker.cx / 2, ty = marker.cy / 2;
    for (int32_t i = 0; i <= list.lastIndex; ++i)
        for (int32_t end = 0; end < 2; ++end)
            if (std::abs(p.x - list.lines[i][2 * end]) < tx &&
                std::abs(p.y - list.lines[i][2 * end + 1]) < ty)
                return {i, end};
    return {};
}

void BeginWarpLineEdit(PointWarpDialog& d, POINTL p) {
    const LineEnd hit = HitTestWarpLine(d, p);
    d.pickedLine = hit.line;
    d.pickedEnd = hit.end;
    if (hit.line >= 0) return;
    if (PairCount(d) >= engine::kUserLinePairs) {
        platform::Alarm(platform::WA_NOTE);
        return;
    }
    d.drawingLine = true;
    const int32_t line[4] = {p.x, p.y, p.x, p.y};
    std::memcpy(d.newLine, line, sizeof line);
    DrawWarpLineXor(ClientOf(d.current), d.newLine);
}

// Erase, change, draw: the picked end of a line follows the pointer, or the new line's end does.
void DragWarpLineEnd(PointWarpDialog& d, int32_t* line, int32_t end, POINTL p) {
    const HWND client = ClientOf(d.current);
    DrawWarpLineXor(client, line);
    line[2 * end] = p.x;
    line[2 * end + 1] = p.y;
    DrawWarpLineXor(client, line);
}

// Source line k and destination line k drawn four times, so that they blink and end as they were.
void FlashWarpLinePair(PointWarpDialog& d, int32_t k) {
    for (int i = 0; i < 4; ++i) {
        DrawWarpLineXor(ClientOf(d.sourceFrame), d.lines->sources.lines[k]);
        DrawWarpLineXor(ClientOf(d.destinationFrame), d.lines->destinations.lines[k]);
        if (i < 3) shell::SleepMilliseconds(kFlashPauseMs);
    }
}

void TrackWarpPointer(PointWarpDialog& d, POINTL p, uint16_t pointerFlags) {
    if ((pointerFlags & platform::PF_BUTTON1) != 0) {
        if (d.pickedLine >= 0) {
            DragWarpLineEnd(d, ListOf(d, d.current).lines[d.pickedLine], d.pickedEnd, p);
        } else if (d.drawingLine) {
            DragWarpLineEnd(d, d.newLine, 1, p);
        }
        return;
    }
    const LineEnd hit = HitTestWarpLine(d, p);
    if (hit.line < 0) {
        gFlashedWarpLine = -1;
    } else if (hit.line != gFlashedWarpLine) {
        gFlashedWarpLine = hit.line;
        FlashWarpLinePair(d, hit.line);
    }
}

// A new line becomes a pair, shown in both control windows; one of no length gets a length of one
// pixel each way.
void EndWarpLineEdit(PointWarpDialog& d) {
    if (!d.drawingLine) return;
    d.drawingLine = false;
    if (d.newLine[0] == d.newLine[2] && d.newLine[1] == d.newLine[3]) {
        const POINTL end{d.newLine[2] + 1, d.newLine[3] + 1};
        DragWarpLineEnd(d, d.newLine, 1, end);
    }
    const int32_t k = ++d.lines->sources.lastIndex;
    ++d.lines->destinations.lastIndex;
    std::memcpy(d.lines->sources.lines[k], d.newLine, sizeof d.newLine);
    std::memcpy(d.lines->destinations.lines[k], d.newLine, sizeof d.newLine);
    const HWND other = d.current == d.sourceFrame ? d.destinationFrame : d.sourceFrame;
    DrawWarpLineXor(ClientOf(other), d.newLine);
}

// The pair under the pointer erased from both windows; the last pair takes its place.
void DeleteWarpLinePair(PointWarpDialog& d, POINTL p) {
    const LineEnd hit = HitTestWarpLine(d, p);
    if (hit.line < 0) return;
    engine::LinePairList& sources = d.lines->sources;
    engine::LinePairList& destinations = d.lines->destinations;
    DrawWarpLineXor(ClientOf(d.sourceFrame), sources.lines[hit.line]);
    DrawWarpLineXor(ClientOf(d.destinationFrame), destinations.lines[hit.line]);
    std::memcpy(sources.lines[hit.line], sources.lines[sources.lastIndex], sizeof sources.lines[0]);
    std::memcpy(destinations.lines[hit.line], destinations.lines[destinations.lastIndex],
                sizeof destinations.lines[0]);
    --sources.lastIndex;
    --destinations.lastIndex;
}

// The float the preview sampler reads, set on the dialog's thread before each preview warp.
struct PreviewSource {
    const uint8_t* pixels;
    int32_t width, height;
};
PreviewSource gPreviewSource{};

// Writes output pixel (ox, oy) of the preview from the nearest float pixel, or the key colour
// where the source lies outside the float.
void SamplePointWarpPreview(int32_t sx, int32_t sy, int32_t ox, int32_t oy, uint8_t, float, float,
                            const engine::WarpBuffers& buffers, uint8_t) {
    const PreviewSource& f = gPreviewSource;
    uint8_t* out = buffers.destination + engine::PackedBytes(buffers.width, oy) + 3 * static_cast<size_t>(ox);
    const bool inside = sx >= 0 && sy >= 0 && sx < f.width && sy < f.height;
    std::memcpy(out,
                inside ? f.pixels + engine::PackedBytes(f.width, sy) + 3 * static_cast<size_t>(sx)
                       : engine::kKeyPixel,
                3);
}

// The warp of the float at the preview's size, sampled at the preview's scale, with the lines of
// the source window's space.
void RenderPointWarpPreview(PointWarpDialog& d, HWND client) {
    const engine::FloatingImage* f = MainContext()->currentImage->floatingImage;
    const platform::SIZEL p = WindowClientSize(client);
    const platform::SIZEL s = WindowClientSize(ClientOf(d.sourceFrame));
    if (f == nullptr || f->pixels == nullptr || p.cx <= 0 || p.cy <= 0 || s.cx <= 0 || s.cy <= 0) return;
    const auto [w, h] = FloatSize(*f);
    std::vector<uint8_t> pixels;
    try {
        pixels.resize(engine::PackedBytes(p.cx, p.cy));
    } catch (const std::bad_alloc&) {
        shell::ShowErrorMessage(engine::kOutOfMemory);
        return;
    }
    gPreviewSource = {f->pixels, w, h};
    const auto ratio = [](int32_t a, int32_t b) { return static_cast<float>(a) / static_cast<float>(b); };
    const engine::PointWarpSettings settings{
        ratio(w, p.cx), ratio(h, p.cy), ratio(w, s.cx), ratio(h, s.cy), s.cx, s.cy, AnchorBorder(d) ? 1 : 0};
    const engine::WarpBuffers buffers{f->pixels, pixels.data(), p.cx, p.cy, engine::kNearestNeighbour,
                                      d.canvas};
    engine::WarpPointToPoint(d.lines->sources, d.lines->destinations, settings, SamplePointWarpPreview,
                             buffers);
    ShowPreviewPixels(client, pixels.data());
}

void PaintPointWarpWindow(PointWarpDialog& d, HWND client, HWND frame) {
    platform::EndPaint(platform::BeginPaint(client, nullptr));
    shell::SetSystemPointer(platform::SPTR_WAIT);
    if (frame == d.previewFrame) {
        if (PairCount(d) == 0) {
            RenderFloatPreview(client, d.canvas, nullptr);
        } else {
            RenderPointWarpPreview(d, client);
        }
    } else {
        const platform::HPS ps = platform::GetPS(client);
        if (ps != 0) {
            platform::RECTL area{};
            platform::QueryWindowRect(client, &area);
            platform::FillRect(ps, &area, platform::SYSCLR_WINDOW);
            platform::ReleasePS(ps);
        }
        RenderFloatPreview(client, d.canvas, nullptr);
        DrawWarpLines(client, ListOf(d, frame));
    }
    shell::SetSystemPointer(platform::SPTR_ARROW);
}

void InvalidateClient(HWND frame) {
    platform::InvalidateRect(ClientOf(frame), nullptr, false);
}

// Only the two control windows take the mouse; each message first makes the window the current
// one. A press soon after the last one at the same place is a press all the same.
void HandleControlMouse(PointWarpDialog& d, HWND client, HWND frame, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    if (frame != d.sourceFrame && frame != d.destinationFrame) return;
    d.current = frame;
    const POINTL p = platform::ParamPoint(mp1);
    const uint16_t flags = PointerFlags(mp2);
    switch (msg) {
        case platform::WM_MOUSEMOVE:
            ConfinePointerWhileDragging(client, p, flags);
            TrackWarpPointer(d, p, flags);
            break;
        case platform::WM_BUTTON1DOWN:
        case platform::WM_BUTTON1DBLCLK:
            platform::SetCapture(client);
            BeginWarpLineEdit(d, p);
            break;
        case platform::WM_BUTTON1UP:
            EndWarpLineEdit(d);
            platform::SetCapture(0);
            break;
        default:
            if (PairCount(d) > 0) {
                DeleteWarpLinePair(d, p);
                InvalidateClient(d.previewFrame);
            }
            break;
    }
}

MRESULT PointWarpWindowProcedure(HWND client, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    const HWND frame = platform::QueryWindow(client, platform::QW_PARENT);
    auto* d = platform::DialogDataOf<PointWarpDialog>(PreviewDialogOf(client));
    if (d != nullptr) {
        switch (msg) {
            case platform::WM_PAINT:
                PaintPointWarpWindow(*d, client, frame);
                return 0;
            case platform::WM_MOUSEMOVE:
            case platform::WM_BUTTON1DOWN:
            case platform::WM_BUTTON1DBLCLK:
            case platform::WM_BUTTON1UP:
            case platform::WM_BUTTON2UP:
                HandleControlMouse(*d, client, frame, msg, mp1, mp2);
                break;
            default:
                break;
        }
    }
    return platform::DefaultWindowProc(client, msg, mp1, mp2);
}

PointWarpDialog& DataOf(HWND dialog) {
    return *platform::DialogDataOf<PointWarpDialog>(dialog);
}

void InitPointWarpDialog(HWND dialog, PointWarpDialog* d) {
    d->dialog = dialog;
    char title[64] = {};
    platform::LoadStringResource(0, kTitleString, title, sizeof title);
    platform::SetWindowText(dialog, title);
    canvas::CenterAndActivate(dialog);
    platform::SendDialogItemMessage(dialog, ids::kAnchorBorder, platform::BM_SETCHECK, 1, 0);
    const platform::SIZEL size = PictureSize(d->canvas);
    for (const uint16_t area : {ids::kSourceArea, ids::kDestinationArea, ids::kPreviewArea})
        FitPreviewAreaToImage(dialog, area, size.cx, size.cy);
    CreateLabPreview(dialog, &d->sourceFrame, ids::kSourceArea, kWindowClass, PointWarpWindowProcedure);
    CreateLabPreview(dialog, &d->destinationFrame, ids::kDestinationArea, kWindowClass,
                     PointWarpWindowProcedure);
    CreateLabPreview(dialog, &d->previewFrame, ids::kPreviewArea, kWindowClass, PointWarpWindowProcedure);
    d->current = d->sourceFrame;
    platform::ShowWindow(dialog, true);
    for (const HWND frame : {d->sourceFrame, d->destinationFrame, d->previewFrame})
        if (frame != 0) platform::ShowWindow(frame, true);
}

void FreePointWarpWindows(PointWarpDialog& d) {
    for (HWND* frame : {&d.sourceFrame, &d.destinationFrame, &d.previewFrame}) {
        if (*frame != 0) platform::DestroyWindow(*frame);
        *frame = 0;
    }
}

void ApplyPointWarp(HWND dialog) {
    PointWarpDialog& d = DataOf(dialog);
    shell::SetSystemPointer(platform::SPTR_WAIT);
    platform::ShowWindow(dialog, false);
    const HWND sourceClient = ClientOf(d.sourceFrame);
    const int32_t anchor = AnchorBorder(d) ? 1 : 0;
    if (shell::gOperationParameterBlock.floatMask.MaskMode() != 0) {
        canvas::WarpFloatByLinePairs(d.canvas, *d.lines, WindowClientSize(sourceClient), anchor);
    } else {
        d.canvas->anchorBorder = anchor;
        platform::QueryWindowPos(sourceClient, &d.canvas->pointWarpAreaPos);
        d.canvas->pointWarpRecord = d.lines.release();
    }
    FreePointWarpWindows(d);
    shell::SetSystemPointer(platform::SPTR_ARROW);
    platform::DismissDialog(dialog, platform::DID_OK);
}

void CancelPointWarp(HWND dialog) {
    FreePointWarpWindows(DataOf(dialog));
    platform::DismissDialog(dialog, platform::DID_CANCEL);
}

void ClearControls(HWND dialog) {
    PointWarpDialog& d = DataOf(dialog);
    if (PairCount(d) == 0) return;
    d.lines->sources.lastIndex = -1;
    d.lines->destinations.lastIndex = -1;
    for (const HWND frame : {d.sourceFrame, d.destinationFrame, d.previewFrame}) InvalidateClient(frame);
}

void RepaintWarpPreview(HWND dialog) {
    InvalidateClient(DataOf(dialog).previewFrame);
}

MRESULT PointWarpDialogProcedure(HWND dialog, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    if (msg == platform::WM_INITDLG) {
        InitPointWarpDialog(dialog, platform::KeepDialogData<PointWarpDialog>(dialog, mp2));
        return 1;
    }
    return HandleWarpDialogMessage(dialog, msg, mp1, mp2,
                                   {{platform::DID_OK, ApplyPointWarp},
                                    {platform::DID_CANCEL, CancelPointWarp},
                                    {ids::kClearControls, ClearControls},
                                    {ids::kPreview, RepaintWarpPreview}});
}

}  // namespace

int32_t ShowPointWarpDialog(HWND mainWindow, canvas::CanvasRecord* canvas) {
    PointWarpDialog d;
    d.canvas = canvas;
    d.lines.reset(new (std::nothrow) canvas::PointWarpRecord{});
    if (d.lines != nullptr) d.lines->sources.lastIndex = d.lines->destinations.lastIndex = -1;
    const int32_t answer =
        RunWarpDialog(mainWindow, PointWarpDialogProcedure, ids::kDialog, &d, d.lines != nullptr);
    gFlashedWarpLine = -1;
    return answer;
}

}  // namespace effects
