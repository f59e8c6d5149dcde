// Coons Warp: the image bent so that its four borders follow four edges the user shapes in a
// control window, curves through five points each or straight lines. A preview beside it shows the
// floating image bent at the preview's own size. In mask mode Apply bends the float at once;
// otherwise the dispatcher has floated a copy of the whole image, and Apply leaves the edges and
// offsets in the canvas record for the whole-canvas warp. Edge sets are saved to and loaded from
// warp controls files in the program's "cwarp" folder.
#include "effects/coons_warp_dialog.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "canvas/canvas_command.h"
#include "canvas/canvas_undo_copy.h"
#include "canvas/float_commands.h"
#include "canvas/window_routines.h"
#include "effects/geometry_dialogs.h"
#include "effects/lab_framework.h"
#include "effects/lab_preview.h"
#include "effects/warp_controls_file.h"
#include "effects/warp_dialog_kit.h"
#include "engine/coons_warp.h"
#include "engine/floating_image.h"
#include "platform/gpi/gpi.h"
#include "platform/res/resources.h"
#include "platform/stddlg/file_dialog.h"
#include "platform/sys/files.h"
#include "platform/win/controls/button.h"
#include "platform/win/controls/combo_box.h"
#include "platform/win/controls/list_box.h"
#include "platform/win/dialog_kit.h"
#include "platform/win/frames.h"
#include "platform/win/input.h"
#include "platform/win/system.h"
#include "platform/win/win.h"
#include "resources/dialog_ids.h"
#include "shell/error_reporter.h"
#include "shell/map_file_search.h"
#include "shell/parameter_block.h"
#include "shell/shell_state.h"
#include "shell/thread_wrappers.h"
#include "shell/window_services.h"

namespace effects {
namespace {

using platform::MPARAM;
using platform::MRESULT;
using platform::POINTL;

namespace ids = dlg::CoonsWarp;

// The control window and the preview share this class and one window procedure, which tells them
// apart by comparing the client with the control frame's client.
constexpr const char* kWindowClass = "Coons";
constexpr uint32_t kSaveTitleString = 292, kDefaultNameString = 295;
constexpr int kFlashDraws = 3;
constexpr uint32_t kFlashMilliseconds = 50;
constexpr int32_t kCannotCreateFile = -14;
constexpr const char* kControlsPattern = "*.cwc";

// The point picked while button 1 was up, which a drag moves, and the edge that blinked last (one
// modal dialog at a time).
struct EdgePick {
    // -1 means that no point is picked; point has a meaning only when edge is 0 to 3.
    int32_t edge = -1;
    int32_t point = 0;
};
// Kept between pointer messages and shared by both windows, so a point picked over the preview is
// the same pick as over the control window. InitCoonsWarpDialog resets both variables for each new
// dialog.
EdgePick gPicked;
int32_t gFlashedEdge = -1;

// The preview's row length, which the preview sampler writes by (set before each walk).
int32_t gPreviewWidth = 0;

// The size of the frame window, not of its client area. Saving and loading controls both measure
// with this, so the size in a file and the size it is rescaled to are of the same kind.
platform::SIZEL FrameSize(HWND frame) {
    platform::SWP position{};
    platform::QueryWindowPos(frame, &position);
    return {position.cx, position.cy};
}

CoonsDialogRecord* RecordOfWindow(HWND client) {
    return platform::DialogDataOf<CoonsDialogRecord>(PreviewDialogOf(client));
}

// The floating image's size, 0 x 0 when it has no pixels.
platform::SIZEL FloatPixelsSize(const CanvasRecord* canvas) {
    // The size stays 0 x 0 unless the float is found with pixels, and InitCoonsWarpDialog then
    // leaves the preview areas unfitted.
    platform::SIZEL size{0, 0};
    canvas::RunOnCanvasImage(shell::gOperationParameterBlock, canvas, [&](engine::EngineContext* context) {
        const engine::FloatingImage* f = context->currentImage->floatingImage;
        if (f != nullptr && f->pixels != nullptr) size = {engine::FloatWidth(*f), engine::FloatHeight(*f)};
        return 0;
    });
    return size;
}

// ---- Edges --------------------------------------------------------------------------------------

void SetDefaultLineEdges(engine::CoonsEdge* edges, platform::SIZEL area, platform::SIZEL marker) {
    // The lines stop one marker short of the corners, so the end points of neighbouring edges can
    // be told apart. With a marker 10 wide, the ends near a corner lie 9 apart in x, while a hit
    // reaches only 4 to each side. Points 2 to 4 are left as they were, since straight edges use
    // only the first two.
    const int32_t w = area.cx, h = area.cy, mw = marker.cx, mh = marker.cy;
    const engine::ControlPoint ends[4][2] = {{{mw, h - 1}, {w - mw, h - 1}},
                                             {{w - 1, mh}, {w - 1, h - mh}},
                                             {{mw, 1}, {w - mw, 1}},
                                             {{1, mh}, {1, h - mh}}};
    for (int e = 0; e < 4; ++e) {
        edges[e].points[0] = ends[e][0];
        edges[e].points[1] = ends[e][1];
    }
}

void SetDefaultCurveEdges(engine::CoonsEdge* edges, platform::SIZEL area, platform::SIZEL marker) {
    const int32_t w = area.cx, h = area.cy, mw = marker.cx, mh = marker.cy;
    // The inner points sit at whole sixths, rounded down: a width of 100 gives w6 = 16 and points
    // at 64, 48 and 32. The curves run round the border in one direction, edge 0 from right to
    // left and edge 3 from high to low y, whereas opposite straight lines run the same way. Code
    // that fills in edges must keep the direction of its type.
    const int32_t w6 = w / 6, h6 = h / 6;
    edges[0] = {{{w - mw, h}, {4 * w6, h}, {3 * w6, h}, {2 * w6, h}, {mw, h}}};
    edges[1] = {{{w, mh}, {w, 2 * h6}, {w, 3 * h6}, {w, 4 * h6}, {w, h - mh}}};
    edges[2] = {{{mw, 1}, {2 * w6, 1}, {3 * w6, 1}, {4 * w6, 1}, {w - mw, 1}}};
    edges[3] = {{{1, h - mh}, {1, 4 * h6}, {1, 3 * h6}, {1, 2 * h6}, {1, mh}}};
}

// Edge coordinates are pixels of the control window's client area, so that window must exist and
// have its final size before this is called.
void SetDefaultEdges(CoonsDialogRecord& record) {
    const platform::SIZEL area = WindowClientSize(ClientOf(record.controlFrame));
    canvas::CoonsWarpRecord& warp = *record.warp;
    if (warp.edgeType == engine::kCurvedEdges) {
        SetDefaultCurveEdges(warp.edges, area, DisplayMarkerSize());
    } else {
        SetDefaultLineEdges(warp.edges, area, DisplayMarkerSize());
    }
}

// Straight edges still have room for five points. Drawing and hit testing take their count from
// here, so stale points beyond the second are neither shown nor picked.
int32_t CountedPoints(uint8_t edgeType) {
    return edgeType == engine::kCurvedEdges ? engine::kEdgeControlPoints : 2;
}

POINTL ToPointl(const engine::ControlPoint& p) {
    return {p.x, p.y};
}

// XOR-draws one edge: the curve through its points, or the line from its first to its second
// point, with a hollow marker at each point but the last, which is solid. Drawing twice erases.
void DrawEdgeXor(platform::HPS ps, const engine::CoonsEdge& edge, uint8_t edgeType) {
    platform::SetMix(ps, platform::FM_XOR);
    platform::SetColor(ps, platform::CLR_TRUE);
    const int32_t count = CountedPoints(edgeType);
    if (edgeType == engine::kCurvedEdges) {
        // The curve must have at least one point, because the first is the starting position and
        // only the rest go to PolyLine.
        const std::vector<engine::ControlPoint> curve = engine::BuildEdgeCurve(edge);
        std::vector<POINTL> points;
        points.reserve(curve.size());
        for (const engine::ControlPoint& p : curve) points.push_back(ToPointl(p));
        platform::Move(ps, &points[0]);
        platform::PolyLine(ps, static_cast<int32_t>(points.size() - 1), points.data() + 1);
    } else {
        const POINTL start = ToPointl(edge.points[0]), end = ToPointl(edge.points[1]);
        platform::Move(ps, &start);
        platform::PolyLine(ps, 1, &end);
    }
    for (int32_t i = 0; i < count; ++i) {
        platform::SetMarker(ps, i + 1 < count ? platform::MARKSYM_SQUARE : platform::MARKSYM_SOLIDSQUARE);
        const POINTL at = ToPointl(edge.points[i]);
        platform::Marker(ps, &at);
    }
}

// Draws straight onto the window outside WM_PAINT. Because of the XOR mix, the same call shows an
// edge or takes it away, so callers must keep count of their draws.
void DrawEdgeInControlWindow(const CoonsDialogRecord& record, int32_t edge) {
    const platform::HPS ps = platform::GetPS(ClientOf(record.controlFrame));
    if (ps == 0) return;
    DrawEdgeXor(ps, record.warp->edges[edge], record.warp->edgeType);
    platform::ReleasePS(ps);
}

void PaintControlWindow(const CoonsDialogRecord& record, HWND client) {
    const platform::HPS ps = platform::GetPS(client);
    if (ps == 0) return;
    platform::RECTL rect{};
    platform::QueryWindowRect(client, &rect);
    // The background is cleared first because the edges are XOR-drawn: over an old picture, each
    // unchanged edge would vanish instead of being repainted.
    platform::FillRect(ps, &rect, platform::SYSCLR_WINDOW);
    for (const engine::CoonsEdge& edge : record.warp->edges) DrawEdgeXor(ps, edge, record.warp->edgeType);
    platform::ReleasePS(ps);
}

// ---- Editing in the control window --------------------------------------------------------------

// The first point of edges 0 to 3 (lowest index first) within half a marker of p in both
// directions.
EdgePick HitTestEdgePoint(const CoonsDialogRecord& record, POINTL p) {
    const platform::SIZEL marker = DisplayMarkerSize();
    const int32_t tx = marker.cx / 2, ty = marker.cy / 2;
    const int32_t count = CountedPoints(record.warp->edgeType);
    for (int32_t e = 0; e < 4; ++e) {
        for (int32_t i = 0; i < count; ++i) {
            const engine::ControlPoint& q = record.warp->edges[e].points[i];
            // The comparison is strict: with a marker 10 wide, tx is 5 and a point is hit from at
            // most 4 pixels away. Where points overlap, the lower edge number wins, then the lower
            // point number.
            if (std::abs(q.x - p.x) < tx && std::abs(q.y - p.y) < ty) return {e, i};
        }
    }
    return {};
}

// Three draws in the loop and one after it make four, an even number, so the XOR leaves the edge
// as it was. An odd total would leave it erased. The pointer message being handled waits about 150
// milliseconds for this.
void FlashEdge(const CoonsDialogRecord& record, int32_t edge) {
    for (int i = 0; i < kFlashDraws; ++i) {
        DrawEdgeInControlWindow(record, edge);
        shell::SleepMilliseconds(kFlashMilliseconds);
    }
    DrawEdgeInControlWindow(record, edge);
}

void DragEdgePoint(const CoonsDialogRecord& record, POINTL p) {
    // The first draw erases the edge at its old place, so it must come before the point changes;
    // the second shows it at the new one. Only the control window follows the drag, and the
    // preview keeps its picture until it is repainted.
    DrawEdgeInControlWindow(record, gPicked.edge);
    // The record is const here, but the edges lie behind its warp pointer, so this changes the
    // edges that are applied and saved.
    record.warp->edges[gPicked.edge].points[gPicked.point] = {p.x, p.y};
    DrawEdgeInControlWindow(record, gPicked.edge);
}

bool ButtonOneDown() {
    return (platform::QueryKeyState(platform::VK_BUTTON1) & 0x8000) != 0;
}

// A point of the preview is the point at the same place of the control window: both windows show
// the image's shape, at one size.
POINTL MapIntoControlWindow(HWND window, HWND control, POINTL p) {
    if (window == control) return p;
    const platform::SIZEL from = WindowClientSize(window), to = WindowClientSize(control);
    // A window without a size would mean dividing by zero, so the point is passed on unmapped.
    // Otherwise x = 50 in a window 200 wide becomes 100 in one 400 wide.
    if (from.cx <= 0 || from.cy <= 0) return p;
    return {p.x * to.cx / from.cx, p.y * to.cy / from.cy};
}

// A pointer move over the control window or the preview (mapped into the control window): with
// button 1 up it picks the point under it and blinks a newly touched edge; with it down it drags
// the picked point.
void TrackCoonsPointer(const CoonsDialogRecord& record, HWND window, POINTL p) {
    p = MapIntoControlWindow(window, ClientOf(record.controlFrame), p);
    if (!ButtonOneDown()) {
        gPicked = HitTestEdgePoint(record, p);
        if (gPicked.edge < 0) {
            // Forgetting the edge once the pointer is off every point lets the same edge blink
            // again on the next touch. Moving straight from one point to another of the same edge
            // does not blink.
            gFlashedEdge = -1;
        } else if (gPicked.edge != gFlashedEdge) {
            gFlashedEdge = gPicked.edge;
            FlashEdge(record, gPicked.edge);
        }
    } else if (gPicked.edge < 0) {
        // The button is down but nothing was picked before, so this move only picks; the point
        // starts to follow with the next move. Once picked it is not tested again, so a drag
        // across other points keeps its own.
        gPicked = HitTestEdgePoint(record, p);
    } else {
        DragEdgePoint(record, p);
    }
}

// ---- Preview -----------------------------------------------------------------------------------

// The dialog's edges with the four offsets, the control space of areaSize.
engine::CoonsWarpControls CurrentControls(HWND dialog, const CoonsDialogRecord& record,
                                          platform::SIZEL area) {
    engine::CoonsWarpControls controls{};
    // The edges are copied, so a caller may scale the result, as RenderCoonsPreview does, without
    // disturbing the edges being edited.
    std::memcpy(controls.edges, record.warp->edges, sizeof controls.edges);
    controls.edgeType = record.warp->edgeType;
    controls.topOffset = QuerySpinButtonValue(dialog, ids::kTopOffset);
    controls.leftOffset = QuerySpinButtonValue(dialog, ids::kLeftOffset);
    controls.rightOffset = QuerySpinButtonValue(dialog, ids::kRightOffset);
    controls.bottomOffset = QuerySpinButtonValue(dialog, ids::kBottomOffset);
    controls.areaWidth = area.cx;
    controls.areaHeight = area.cy;
    return controls;
}

// The preview's sampler: the nearest floating pixel, reflected into the float, into the preview
// picture (rows of gPreviewWidth pixels).
void SampleCoonsPreview(int32_t sx, int32_t sy, int32_t ox, int32_t oy, uint8_t, float, float,
                        const engine::WarpBuffers& buffers, uint8_t) {
    const int32_t x = engine::ReflectIntoRange(sx, buffers.width);
    const int32_t y = engine::ReflectIntoRange(sy, buffers.height);
    // Pixels are three bytes each, and PackedBytes gives the offset of the row. The source row
    // uses the float's width.
    const uint8_t* from = buffers.source + engine::PackedBytes(buffers.width, y) + 3 * static_cast<size_t>(x);
    // The width in the buffers is the float's, not the picture's, which is why the row length here
    // comes from gPreviewWidth.
    uint8_t* to = buffers.destination + engine::PackedBytes(gPreviewWidth, oy) + 3 * static_cast<size_t>(ox);
    std::memcpy(to, from, 3);
}

void RenderCoonsPreview(HWND dialog, const CoonsDialogRecord& record, HWND client) {
    const platform::SIZEL size = WindowClientSize(client);
    if (size.cx <= 0 || size.cy <= 0) return;
    std::vector<uint8_t> picture;
    try {
        // The picture starts as zeros, so a pixel the warp does not write stays 0. The allocation
        // failure is caught here and reported rather than thrown through the window procedure.
        picture.assign(engine::PackedBytes(size.cx, size.cy), 0);
    } catch (const std::bad_alloc&) {
        shell::ShowErrorMessage(engine::kOutOfMemory);
        return;
    }
    engine::CoonsWarpControls controls = CurrentControls(dialog, record, size);
    const int rc = canvas::RunOnCanvasImage(
        shell::gOperationParameterBlock, record.canvas, [&](engine::EngineContext* context) {
            const engine::FloatingImage* f = context->currentImage->floatingImage;
            // Without floating pixels there is nothing to sample. The code returned is not kOk, so
            // no picture is shown.
            if (f == nullptr || f->pixels == nullptr) return -1;
            const int32_t w = engine::FloatWidth(*f), h = engine::FloatHeight(*f);
            // The edges go from window pixels to the float's pixels, because the sampler reads the
            // float at the places the patch computes. The output grid keeps the preview's size, so
            // only as many pixels are computed as are shown.
            engine::ScaleCoonsEdgesToImage(&controls, w, h);
            gPreviewWidth = size.cx;
            const engine::WarpBuffers buffers{f->pixels, picture.data(), w, h, engine::kNearestNeighbour,
                                              nullptr};
            engine::CoonsEdge* e = controls.edges;
            return engine::WarpByCoonsPatch(&e[0], &e[1], &e[2], &e[3], size.cx, size.cy, controls.edgeType,
                                            SampleCoonsPreview, buffers);
        });
    if (rc == engine::kOutOfMemory) shell::ShowErrorMessage(engine::kOutOfMemory);
    if (rc == engine::kOk) ShowPreviewPixels(client, picture.data());
}

MRESULT CoonsWarpWindowProcedure(HWND client, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    CoonsDialogRecord* record = RecordOfWindow(client);
    // Messages can arrive while there are no edges to work on. When ApplyCoonsWarp has handed the
    // warp to the canvas record, those sent as the windows are destroyed end up here and get the
    // default handling.
    if (record == nullptr || !record->warp) return platform::DefaultWindowProc(client, msg, mp1, mp2);
    switch (msg) {
        case platform::WM_PAINT: {
            // This pair only marks the window as painted, without which WM_PAINT would keep
            // coming. The drawing itself uses other means and covers the whole client area, not
            // just the part that was uncovered.
            platform::EndPaint(platform::BeginPaint(client, nullptr));
            if (client == ClientOf(record->controlFrame)) {
                PaintControlWindow(*record, client);
                return 0;
            }
            shell::SetSystemPointer(platform::SPTR_WAIT);
            // The offsets are read from the dialog's spin buttons, so the preview needs the dialog
            // that owns its frame, not just the record.
            const HWND dialog = platform::QueryWindow(record->previewFrame, platform::QW_OWNER);
            RenderCoonsPreview(dialog, *record, client);
            shell::SetSystemPointer(platform::SPTR_ARROW);
            return 0;
        }
        case platform::WM_MOUSEMOVE: {
            TrackCoonsPointer(
                *record, client,
                ConfinePointerWhileDragging(client, platform::ParamPoint(mp1), PointerFlags(mp2)));
            return 1;
        }
        case platform::WM_BUTTON1DOWN:
            // With the pointer captured, moves and the release still reach this window when the
            // drag leaves it. The release of button 1 gives the capture back.
            platform::SetCapture(client);
            return 1;
        case platform::WM_BUTTON1UP:
            platform::SetCapture(0);
            return 1;
        default:
            return platform::DefaultWindowProc(client, msg, mp1, mp2);
    }
}

// ---- The controls list -------------------------------------------------------------------------

void ListWarpControls(HWND dialog) {
    // An empty path means there is no folder to search, and the list is then left alone. Emptying
    // the list before a refresh is up to the caller, as in SaveControlsCommand.
    const std::string pattern = WarpControlsFolderPath(kControlsPattern);
    if (!pattern.empty()) shell::ListMatchingFiles(pattern.c_str(), dialog, ids::kControlsList);
}

void ShowDefaultControlsName(HWND dialog) {
    char text[32] = {};
    platform::LoadStringResource(0, kDefaultNameString, text, sizeof text);
    platform::SetDialogItemText(dialog, ids::kControlsList, text);
}

// Only marks both windows for repainting; the edges and the warp are drawn when their WM_PAINT
// arrives.
void RepaintWindows(const CoonsDialogRecord& record) {
    for (const HWND frame : {record.controlFrame, record.previewFrame})
        platform::InvalidateRect(ClientOf(frame), nullptr, false);
}

void ReportDamagedControls(HWND dialog, const std::string& name) {
    const std::string text = "The warp controls file " + name +
                             " is damaged (it must hold four edges, an edge type of 0 or 1 and the size"
                             " of the window they were drawn in, 169 bytes); nothing was loaded.";
    platform::MessageBox(platform::HWND_DESKTOP, dialog, text.c_str(), "Load Controls", 0,
                         platform::MB_OK | platform::MB_ERROR | platform::MB_MOVEABLE);
}

// The file of list item n, rescaled to the control window; true when the edges were replaced.
bool LoadWarpControls(HWND dialog, CoonsDialogRecord& record, int32_t n) {
    char name[platform::kFileDialogPathBytes] = {};
    platform::SendDialogItemMessage(dialog, ids::kControlsList, platform::LM_QUERYITEMTEXT,
                                    platform::MakeParam(static_cast<uint16_t>(n), sizeof name),
                                    reinterpret_cast<MPARAM>(name));
    const std::string path = WarpControlsFolderPath(name);
    WarpControls controls{};
    const WarpControlsFileResult result =
        path.empty() ? WarpControlsFileResult::Unreadable : ReadWarpControlsFile(path, &controls);
    if (result == WarpControlsFileResult::Damaged) ReportDamagedControls(dialog, name);
    // Only a damaged file gets a message. One that cannot be read leaves the current edges in
    // place silently.
    if (result != WarpControlsFileResult::Read) return false;
    const platform::SIZEL frame = FrameSize(record.controlFrame);
    RescaleWarpControls(&controls, frame.cx, frame.cy);
    std::memcpy(record.warp->edges, controls.edges, sizeof controls.edges);
    // Compared before the type is overwritten. When the posted click is handled, ChooseEdgeType
    // finds the type already equal and stops; otherwise it would replace the edges just loaded
    // with the defaults.
    const bool typeChanged = record.warp->edgeType != controls.edgeType;
    record.warp->edgeType = controls.edgeType;
    // The click only moves the radio mark: the type is set already.
    if (typeChanged)
        platform::PostMessage(platform::QueryDialogItem(dialog, controls.edgeType ? ids::kCurve : ids::kLine),
                              platform::BM_CLICK, 0, 0);
    return true;
}

// The file name without its folder and extension.
std::string BareName(const char* path) {
    std::string name = path;
    // The folder goes first, so a dot in a folder name is not taken for the extension. Only the
    // last extension is cut: "set\wave.old.cwc" becomes "wave.old".
    const size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos) name.erase(0, slash + 1);
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos) name.erase(dot);
    return name;
}

// The standard file dialog, starting in the "cwarp" folder (made when missing); the name chosen
// is saved there with the extension .cwc.
void SaveWarpControls(HWND dialog, const CoonsDialogRecord& record) {
    const std::string folder = WarpControlsFolderPath("");
    if (folder.empty()) return;
    // The result is not checked, since the folder may exist already; if it cannot be used, writing
    // the file fails below and that is reported.
    platform::CreateFolder(folder.c_str());
    char title[64] = {};
    platform::LoadStringResource(0, kSaveTitleString, title, sizeof title);
    const char* const filters[] = {kControlsPattern, nullptr};
    platform::FILEDLG file;
    file.fl = platform::FDS_CENTER | platform::FDS_SAVEAS_DIALOG;
    file.pszTitle = title;
    file.papszFilters = filters;
    std::snprintf(file.szFullFile, sizeof file.szFullFile, "%s%s", folder.c_str(), kControlsPattern);
    if (!platform::FileDialog(platform::HWND_DESKTOP, dialog, &file) || file.lReturn != platform::DID_OK)
        return;
    // Only the bare name of the choice is kept. "wave.txt" picked in another folder is saved as
    // "wave.cwc" in the warp controls folder, where the list looks for it.
    const std::string path = WarpControlsFolderPath(BareName(file.szFullFile) + ".cwc");
    WarpControls controls{};
    std::memcpy(controls.edges, record.warp->edges, sizeof controls.edges);
    controls.edgeType = record.warp->edgeType;
    // The size is stored with the edges so that LoadWarpControls can rescale them to a control
    // window of another size.
    const platform::SIZEL frame = FrameSize(record.controlFrame);
    controls.width = frame.cx;
    controls.height = frame.cy;
    if (path.empty() || !WriteWarpControlsFile(path, controls)) shell::ShowErrorMessage(kCannotCreateFile);
}

// ---- The dialog --------------------------------------------------------------------------------

void FreeCoonsWarpWindows(CoonsDialogRecord& record) {
    // Each handle is set to 0 after its window is destroyed, so a window that was not created, or
    // is already gone, is skipped.
    for (HWND* frame : {&record.controlFrame, &record.previewFrame}) {
        if (*frame != 0) platform::DestroyWindow(*frame);
        *frame = 0;
    }
}

HWND CreateCoonsWindow(HWND dialog, HWND* frame, uint16_t areaId) {
    return CreateLabPreview(dialog, frame, areaId, kWindowClass, CoonsWarpWindowProcedure);
}

void InitCoonsWarpDialog(HWND dialog, MPARAM mp2) {
    CoonsDialogRecord& record = *platform::KeepDialogData<CoonsDialogRecord>(dialog, mp2);
    gPicked = {};
    gFlashedEdge = -1;
    ListWarpControls(dialog);
    ShowDefaultControlsName(dialog);
    // The mark must agree with the edge type ShowCoonsWarpDialog puts in the record, as setting it
    // here does not set the type.
    platform::SendDialogItemMessage(dialog, ids::kCurve, platform::BM_SETCHECK, 1, 0);
    for (const uint16_t id : {ids::kTopOffset, ids::kRightOffset, ids::kBottomOffset, ids::kLeftOffset})
        SetUpSpinButton(dialog, id, 0, 10, 0, 2);
    canvas::CenterAndActivate(dialog);
    // The order matters from here on: the areas are fitted to the image's shape before the windows
    // are created from them, the default edges need the control window's client size, and the
    // windows are shown last so that their first painting finds the edges in place.
    const platform::SIZEL image = FloatPixelsSize(record.canvas);
    for (const uint16_t area : {ids::kControlArea, ids::kPreviewArea}) {
        if (image.cx > 0 && image.cy > 0) FitPreviewAreaToImage(dialog, area, image.cx, image.cy);
    }
    CreateCoonsWindow(dialog, &record.controlFrame, ids::kControlArea);
    CreateCoonsWindow(dialog, &record.previewFrame, ids::kPreviewArea);
    SetDefaultEdges(record);
    for (const HWND frame : {record.controlFrame, record.previewFrame}) {
        if (frame != 0) platform::ShowWindow(frame, true);
    }
}

void ApplyCoonsWarp(HWND dialog) {
    CoonsDialogRecord& record = *platform::DialogDataOf<CoonsDialogRecord>(dialog);
    shell::SetSystemPointer(platform::SPTR_WAIT);
    platform::ShowWindow(dialog, false);
    const HWND control = ClientOf(record.controlFrame);
    // Everything is read while the windows and the warp still exist. Further down the warp may be
    // given away and the windows are destroyed, after which neither the area nor the edges could
    // be had from the record.
    const engine::CoonsWarpControls controls = CurrentControls(dialog, record, WindowClientSize(control));
    CanvasRecord* canvas = record.canvas;
    if (shell::gOperationParameterBlock.floatMask.MaskMode() != 0) {
        // The controls are captured by value, so the warp does not depend on this function's
        // locals or on the dialog's record.
        canvas::WarpFloat(canvas, [controls](const engine::WarpBuffers& buffers) {
            return engine::RunCoonsWarp(controls, engine::SampleWarpSource, buffers);
        });
    } else {
        canvas->coonsTopOffset = controls.topOffset;
        canvas->coonsLeftOffset = controls.leftOffset;
        canvas->coonsRightOffset = controls.rightOffset;
        canvas->coonsBottomOffset = controls.bottomOffset;
        // Must come before FreeCoonsWarpWindows, because the position is taken from the control
        // window's client. It tells the later warp the size of the space the edges were drawn in.
        platform::QueryWindowPos(control, &canvas->coonsPreviewPos);
        // Ownership passes to the canvas record, so the edges outlive the dialog. In mask mode the
        // warp stays with the dialog record and is freed with it.
        canvas->coonsRecord = record.warp.release();
    }
    FreeCoonsWarpWindows(record);
    shell::SetSystemPointer(platform::SPTR_ARROW);
    platform::DismissDialog(dialog, platform::DID_OK);
}

// The canvas record is not touched, and the edited edges are freed with the dialog record when
// ShowCoonsWarpDialog returns.
void CancelCoonsWarp(HWND dialog) {
    FreeCoonsWarpWindows(*platform::DialogDataOf<CoonsDialogRecord>(dialog));
    platform::DismissDialog(dialog, platform::DID_CANCEL);
}

// The warp is computed in the preview's WM_PAINT, so repainting is all that is needed to pick up
// dragged points and changed offsets.
void PreviewCoonsWarp(HWND dialog) {
    const CoonsDialogRecord& record = *platform::DialogDataOf<CoonsDialogRecord>(dialog);
    platform::InvalidateRect(ClientOf(record.previewFrame), nullptr, false);
}

void SaveControlsCommand(HWND dialog) {
    SaveWarpControls(dialog, *platform::DialogDataOf<CoonsDialogRecord>(dialog));
    // The list is emptied and filled again so that a new file shows up without doubling the names
    // already there. This also happens when saving was cancelled.
    platform::SendDialogItemMessage(dialog, ids::kControlsList, platform::LM_DELETEALL, 0, 0);
    ListWarpControls(dialog);
}

// Curve or Line chosen: the defaults of that type, and "Default" in the list's field.
bool ChooseEdgeType(HWND dialog, CoonsDialogRecord& record, uint8_t edgeType) {
    // Clicking the type already in use keeps the user's edges. The click posted by
    // LoadWarpControls relies on this too.
    if (record.warp->edgeType == edgeType) return false;
    record.warp->edgeType = edgeType;
    SetDefaultEdges(record);
    platform::SendDialogItemMessage(dialog, ids::kControlsList, platform::LM_SELECTITEM,
                                    static_cast<MPARAM>(platform::LIT_NONE), 0);
    ShowDefaultControlsName(dialog);
    return true;
}

// The list's and the radio buttons' notices; true when the edges changed.
bool HandleEdgeControl(HWND dialog, CoonsDialogRecord& record, uint16_t id, uint16_t code) {
    if (id == ids::kControlsList && code == platform::CBN_EFCHANGE) {
        // The field also changes when no list item is selected, as when ChooseEdgeType writes the
        // default name into it. The selection is then LIT_NONE and nothing is loaded.
        const auto n = static_cast<int16_t>(
            platform::SendDialogItemMessage(dialog, ids::kControlsList, platform::LM_QUERYSELECTION,
                                            static_cast<MPARAM>(platform::LIT_FIRST), 0));
        return n != platform::LIT_NONE && LoadWarpControls(dialog, record, n);
    }
    if ((id == ids::kCurve || id == ids::kLine) && code == platform::BN_CLICKED)
        return ChooseEdgeType(dialog, record,
                              id == ids::kCurve ? engine::kCurvedEdges : engine::kStraightEdges);
    return false;
}

MRESULT CoonsWarpDialogProcedure(HWND dialog, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case platform::WM_INITDLG:
            InitCoonsWarpDialog(dialog, mp2);
            return 1;
        case platform::WM_CONTROL: {
            const uint16_t id = platform::LowWord(mp1);
            // Notices from other controls, such as the spin buttons, go on to the shared handler
            // below.
            if (id != ids::kControlsList && id != ids::kCurve && id != ids::kLine) break;
            CoonsDialogRecord& record = *platform::DialogDataOf<CoonsDialogRecord>(dialog);
            if (HandleEdgeControl(dialog, record, id, platform::HighWord(mp1))) RepaintWindows(record);
            return 0;
        }
        default:
            break;
    }
    return HandleWarpDialogMessage(dialog, msg, mp1, mp2,
                                   {{platform::DID_OK, ApplyCoonsWarp},
                                    {platform::DID_CANCEL, CancelCoonsWarp},
                                    {ids::kPreview, PreviewCoonsWarp},
                                    {ids::kSaveControls, SaveControlsCommand}});
}

}  // namespace

int32_t ShowCoonsWarpDialog(HWND mainWindow, canvas::CanvasRecord* canvas) {
    // The record lives on this stack frame for the whole dialog and starts with both window
    // handles at 0. The warp is allocated without throwing, so a failure gives a null pointer,
    // which RunWarpDialog is told of through its last argument.
    CoonsDialogRecord record{
        canvas, std::unique_ptr<canvas::CoonsWarpRecord>(new (std::nothrow) canvas::CoonsWarpRecord{}), 0, 0};
    if (record.warp) record.warp->edgeType = engine::kCurvedEdges;
    return RunWarpDialog(mainWindow, CoonsWarpDialogProcedure, ids::kDialog, &record, record.warp != nullptr);
}

}  // namespace effects
