/*
 * Draws pointer, colour and tool texts directly into two small panes of the main frame,
 * remembering what they hold so that repeated pointer moves cause little redrawing. CreateInfoArea
 * has to succeed first, since it makes the windows and publishes their handles. The Show functions
 * for readouts and hints note the reporting window, then blank a pane or format a text and pass it
 * to DrawTextInWindow. Tool-button hints and canvas hints share one pane but keep separate blank
 * flags and separate records of the text shown.
 */
#include "canvas/info_area.h"

#include <atomic>
#include <string>

#include "canvas/info_area_text.h"
#include "canvas/tools/tool_table.h"
#include "canvas/view_transform.h"
#include "canvas/window_routines.h"
#include "platform/win/controls.h"
#include "platform/win/controls/presentation_params.h"
#include "platform/win/controls/static.h"
#include "platform/win/frames.h"
#include "platform/win/input.h"
#include "platform/win/system.h"
#include "platform/win/win.h"
#include "shell/error_reporter.h"
#include "shell/parameter_block.h"
#include "shell/shell_state.h"
#include "shell/window_services.h"

namespace canvas {

namespace {

using platform::HWND;

// The area and both panes get this same id, so they are told apart by handle.
constexpr uint16_t kInfoAreaId = 3;
constexpr int32_t kSmallScreenWidth = 640;
constexpr const char* kSmallScreenFont = "10.Helv";
constexpr int32_t kReadoutDx = 3, kHintDx = 4, kTextDy = 2;

// Drawn on the main thread and on canvas threads.
std::atomic<HWND> gArea{0}, gReadout{0}, gHint{0};
// Written by the readout and hint functions before they decide whether to draw, so it changes even
// when the text stays as it was.
std::atomic<HWND> gLastReported{0};
// These start true because new panes hold no text; a blank requested before the first draw does
// nothing.
std::atomic<bool> gReadoutBlank{true}, gHintBlank{true};
// Keeps its value when the pane is blanked, so it means something only together with gHintBlank.
std::atomic<int32_t> gHintTool{0};
platform::WindowProc gStaticProcedure = nullptr;
// The canvas hint: whether it is blank, which text is shown (0 none, 1 to 3 a tool's texts, 4 and 5
// the float-mode texts) and the pointer capture when it was drawn.
std::atomic<bool> gCanvasHintBlank{true};
std::atomic<int32_t> gCanvasHintState{0};
std::atomic<HWND> gHintCapture{0};
// These lie above the tool text numbers 1 to 3, so changing between a tool's hint and a float hint
// shows up as a change of state.
constexpr int32_t kFloatMoveState = 4, kFloatResizeState = 5;
// Both measuring calls pass its length, 5, as a literal, which has to change along with the text.
constexpr const char* kPickerOffsetText = "tests";
constexpr int32_t kPickerOffsetExtra = 8;
// The Color Picker's swatch in the hint pane, as wide and high as "tests".
constexpr int32_t kSwatchX = 4, kSwatchY = 2;

// The static control paints first and the bevel goes on top; in the other order the control's own
// painting would cover the bevel.
platform::MRESULT PaneProcedure(HWND window, uint32_t msg, platform::MPARAM mp1, platform::MPARAM mp2) {
    const platform::MRESULT result = gStaticProcedure(window, msg, mp1, mp2);
    if (msg == platform::WM_PAINT) {
        const platform::HPS ps = platform::GetPS(window);
        shell::Draw3DFrame(window, ps, true, nullptr);
        platform::ReleasePS(ps);
    }
    return result;
}

// The window is created with no size, so nothing shows until it is given a rectangle.
HWND MakeInfoWindow(HWND parent, HWND owner) {
    const int32_t paleGrey = platform::CLR_PALEGRAY;
    const char* font = kSmallScreenFont;
    // The colour comes first so that a count of 1 drops just the font. The font's size of 8 is the
    // seven characters of "10.Helv" and the terminator.
    const platform::PresParam params[] = {{platform::PP_FOREGROUNDCOLORINDEX, sizeof paleGrey, &paleGrey},
                                          {platform::PP_FONTNAMESIZE, 8, font}};
    const bool smallScreen = platform::QuerySystemValue(platform::SV_CXSCREEN) <= kSmallScreenWidth;
    return platform::CreateWindowWithPresParams(
        parent, platform::kStaticClass, "", platform::WS_VISIBLE | platform::SS_HALFTONERECT, 0, 0, 0, 0,
        owner, platform::HWND_TOP, kInfoAreaId, nullptr, params, smallScreen ? 2 : 1);
}

// With the help status off, text is drawn in the background colour: it cannot be seen, but drawing
// and state tracking carry on unchanged.
int32_t TextColour() {
    return shell::gWindowLayout.infoAreaHelpStatus != 0 ? platform::SYSCLR_OUTPUTTEXT
                                                        : platform::CLR_PALEGRAY;
}

// Overpainting fills the background behind the new text, but not beyond it. Remains of a longer
// earlier text need a blank first or trailing spaces in the new one.
void DrawPaneText(HWND pane, const std::string& text, int32_t dx) {
    DrawTextInWindow(pane, text.c_str(), TextColour(), platform::CLR_PALEGRAY, dx, kTextDy,
                     platform::DT_LEFT | platform::DT_BOTTOM, platform::BM_OVERPAINT, -1);
}

// Fills the pane inside its bevel with its background once, until text is drawn again.
void BlankPane(HWND pane, std::atomic<bool>& blank) {
    // The exchange tests and sets the flag in one step, so when two threads ask together, one of
    // them fills the pane.
    if (blank.exchange(true)) {
        return;
    }
    platform::RECTL inside{};
    platform::QueryWindowRect(pane, &inside);
    // One pixel is left on each side for the bevel: a 200 by 20 pane is filled from (1, 1) to
    // (199, 19).
    inside = {inside.xLeft + 1, inside.yBottom + 1, inside.xRight - 1, inside.yTop - 1};
    const platform::HPS ps = platform::GetPS(pane);
    platform::FillRect(ps, &inside, platform::CLR_PALEGRAY);
    platform::ReleasePS(ps);
}

bool IsStagedTool(int32_t tool) {
    return tool == shell::kToolTriangle || tool == shell::kToolParallelogram || tool == shell::kToolText ||
           tool == shell::kToolCurve;
}

// Whether the tool's shape in progress is past its first stage.
bool IsPastFirstStage(int32_t tool) {
    // A tool without handlers, a shape or a stage test counts as being in its first stage.
    const ToolHandlers* handlers = FindTool(tool);
    return handlers != nullptr && handlers->shape != nullptr && handlers->shape->pastFirstStage != nullptr &&
           handlers->shape->pastFirstStage();
}

// The Color Picker's hint starts past the width of "tests" in the pane's font.
int32_t PickerHintOffset(HWND pane) {
    platform::POINTL box[platform::TXTBOX_COUNT]{};
    const platform::HPS ps = platform::GetPS(pane);
    platform::QueryTextBox(ps, 5, kPickerOffsetText, platform::TXTBOX_COUNT, box);
    platform::ReleasePS(ps);
    // The concatenation point is where text following "tests" would start. If that is 25, the
    // swatch spans 4 to 29 and the hint starts at 33, leaving a gap of 4.
    return box[platform::TXTBOX_CONCAT].x + kPickerOffsetExtra;
}

// Without blankFirst the rest of the pane, such as a swatch at its start, is left standing. The
// blank flag must be cleared after drawing, or the next BlankPane call would skip its fill.
void DrawCanvasHint(HWND pane, const std::string& text, int32_t state, bool blankFirst, int32_t dx) {
    if (blankFirst) {
        BlankPane(pane, gCanvasHintBlank);
    }
    DrawPaneText(pane, text, dx);
    gCanvasHintState = state;
    gCanvasHintBlank = false;
}

void ShowFloatModeHint(HWND pane) {
    const bool resizing = shell::gOperationParameterBlock.floatMask.FloatResize() != 0;
    const int32_t state = resizing ? kFloatResizeState : kFloatMoveState;
    // Redraws when the float changes between moving and resizing or when the pane has been
    // blanked, not on each pointer move.
    if (state != gCanvasHintState.load() || gCanvasHintBlank.load()) {
        DrawCanvasHint(pane, FloatModeHintText(resizing), state, true, kHintDx);
    }
}

}  // namespace

bool CreateInfoArea() {
    const HWND frame = shell::gShell.mainFrame;
    const HWND area = MakeInfoWindow(frame, frame);
    if (area == 0) {
        return false;
    }
    // The panes are children of the area, so it has to exist before them.
    const HWND readout = MakeInfoWindow(area, area);
    const HWND hint = MakeInfoWindow(area, area);
    if (readout == 0 || hint == 0) {
        return false;
    }
    gStaticProcedure = platform::SubclassWindow(readout, PaneProcedure);
    // The returned procedure is not kept here: both panes are of the static class, so the one
    // saved from the readout serves both.
    platform::SubclassWindow(hint, PaneProcedure);
    // The handles are published once both panes exist and are subclassed; after a failure they all
    // stay 0.
    gArea = area;
    gReadout = readout;
    gHint = hint;
    return true;
}

HWND LastReportedWindow() {
    return gLastReported.load();
}

InfoAreaWindows InfoArea() {
    return {gArea.load(), gReadout.load(), gHint.load()};
}

void DrawTextInWindow(HWND window, const char* text, int32_t foreground, int32_t background, int32_t dx,
                      int32_t dy, uint32_t flags, int32_t backMix, int32_t length) {
    platform::RECTL rect{};
    platform::QueryWindowRect(window, &rect);
    // The rectangle is shifted, not shrunk: with dx 3 and dy 2, a 200 by 20 window gives (3, 2) to
    // (203, 22). Bottom-aligned text therefore sits 2 above the lower edge.
    rect = {rect.xLeft + dx, rect.yBottom + dy, rect.xRight + dx, rect.yTop + dy};
    const platform::HPS ps = platform::GetPS(window);
    platform::SetBackMix(ps, backMix);
    platform::DrawText(ps, length, text, &rect, foreground, background, flags);
    platform::ReleasePS(ps);
}

void ShowColorReadout(HWND window, uint8_t red, uint8_t green, uint8_t blue) {
    gLastReported = window;
    if (window == 0) {
        BlankPane(gReadout.load(), gReadoutBlank);
        return;
    }
    DrawPaneText(
        gReadout.load(),
        FormatColorReadout(shell::gOperationParameterBlock.settings.colorModelReport, red, green, blue),
        kReadoutDx);
    gReadoutBlank = false;
}

void ShowPackedColorReadout(HWND window, uint32_t color) {
    // The narrowing casts keep the low byte of each shift: 0x00FF8000 gives 255, 128 and 0.
    ShowColorReadout(window, static_cast<uint8_t>(color >> 16), static_cast<uint8_t>(color >> 8),
                     static_cast<uint8_t>(color));
}

void ShowPickerSwatch(uint32_t color) {
    const HWND pane = gHint.load();
    platform::POINTL box[platform::TXTBOX_COUNT]{};
    const platform::HPS ps = platform::GetPS(pane);
    platform::QueryTextBox(ps, 5, kPickerOffsetText, platform::TXTBOX_COUNT, box);
    const platform::RECTL swatch{
        kSwatchX, kSwatchY, kSwatchX + box[platform::TXTBOX_CONCAT].x,
        kSwatchY + box[platform::TXTBOX_TOPLEFT].y - box[platform::TXTBOX_BOTTOMLEFT].y};
    // Puts the presentation space in RGB mode; without this FillRect would take color as a colour
    // index.
    platform::CreateLogColorTable(ps, 0, platform::LCOLF_RGB, 0, 0, nullptr);
    platform::FillRect(ps, &swatch, static_cast<int32_t>(color));
    platform::ReleasePS(ps);
}

void ShowPointerPosition(int16_t x, int16_t y, const CanvasRecord& canvas) {
    // Moving the rulers' tracking marks to x and y comes with the rulers.
    if (canvas.zoom != 1.0f) {
        const platform::RECTL client = QueryClientRect(canvas);
        MapWindowPointToViewOffset(canvas.zoom, client.xRight, client.yTop, x, y);
    }
    int32_t imageX = x;
    int32_t imageY = y;
    // A setting of 0 reports image coordinates: an offset of 10 in a view starting at 120 reads
    // 130. Other settings leave the position relative to the view.
    if (shell::gOperationParameterBlock.settings.coordinateOutput == 0) {
        imageX += static_cast<int32_t>(canvas.viewOriginX);
        imageY += static_cast<int32_t>(canvas.viewOriginY);
    }
    gLastReported = canvas.clientWindow;
    DrawPaneText(gReadout.load(),
                 FormatPointerPosition(canvas.unit, imageX, imageY, canvas.resolutionX, canvas.resolutionY),
                 kReadoutDx);
    gReadoutBlank = false;
}

void ShowToolButtonHint(int32_t toolId, HWND window) {
    gLastReported = window;
    const HWND pane = gHint.load();
    if (toolId == 0) {
        BlankPane(pane, gHintBlank);
        return;
    }
    if (!gHintBlank.load() && toolId == gHintTool.load()) {
        return;
    }
    // Another tool's text may be shorter than the one shown, so the old one is cleared first.
    if (toolId != gHintTool.load()) {
        BlankPane(pane, gHintBlank);
    }
    DrawPaneText(pane, ToolButtonHintText(toolId, shell::gOperationParameterBlock.floatMask.MaskMode() != 0),
                 kHintDx);
    gHintTool = toolId;
    gHintBlank = false;
}

void ShowCanvasToolHint(int16_t x, int16_t y, HWND window) {
    const shell::OperationParameterBlock& block = shell::gOperationParameterBlock;
    const bool floatMode = block.floatMask.InFloatMode();
    const HWND pane = gHint.load();
    gLastReported = window;
    if (x == -1 || y == -1 ||
        !shell::IsAnyCanvasOpen(platform::WindowFromID(shell::gShell.mainFrame, platform::FID_CLIENT))) {
        BlankPane(pane, gCanvasHintBlank);
        gCanvasHintState = 0;
        return;
    }
    const int32_t tool = block.currentTool;
    const HWND capture = platform::QueryCapture();
    // These tools change their text while the capture stays the same, so they must get past the
    // early return below. The curve tool has a single text and is left out, unlike in
    // IsStagedTool.
    const bool staged =
        tool == shell::kToolTriangle || tool == shell::kToolParallelogram || tool == shell::kToolText;
    if (!gCanvasHintBlank.load() && capture == gHintCapture.load() && !staged && !floatMode) {
        return;
    }
    // Float mode takes precedence over the current tool and does its own check for changes.
    if (floatMode) {
        ShowFloatModeHint(pane);
        return;
    }
    gHintCapture = capture;
    const CanvasToolHint hint = CanvasToolHintText(tool, capture == window, IsPastFirstStage(tool));
    // A tool without a canvas text leaves the pane and its recorded state as they were.
    if (hint.text.empty()) {
        return;
    }
    // A triangle in progress passes from state 3 to 2 when its base is set and is redrawn then;
    // further moves in the same state stop here.
    if (IsStagedTool(tool) && hint.state == gCanvasHintState.load() && !gCanvasHintBlank.load()) {
        return;
    }
    if (tool == shell::kToolZoom) {
        DrawCanvasHint(pane, hint.text, hint.state, false, kHintDx);
    } else if (tool == shell::kToolColorPicker) {
        DrawCanvasHint(pane, hint.text, hint.state, false, PickerHintOffset(pane));
    } else {
        DrawCanvasHint(pane, hint.text, hint.state, true, kHintDx);
    }
}

}  // namespace canvas
