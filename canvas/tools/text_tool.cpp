// The Text tool: three clicks. The first starts the text in the text tool's font, the string
// following the pointer; the second places it, after which the baseline turns towards the
// pointer (drawn as the string along it and a line from its start to the pointer); the third
// draws the text along that baseline.
#include <cstring>

#include "canvas/drawing_operation.h"
#include "canvas/tools/shape_tool.h"
#include "canvas/tools/tools.h"
#include "platform/keys.h"
#include "platform/win/input.h"
#include "shell/error_reporter.h"
#include "shell/parameter_block.h"

namespace canvas {

namespace {

// "Text must first be defined in the text settings menu. ..."
constexpr uint32_t kNoTextString = 508;

// 0 while the string follows the pointer, 1 once the second click placed it.
uint8_t gPlaced = 0;

shell::TextToolSettings& Text() {
    return shell::gOperationParameterBlock.tools.text;
}

int32_t TextLength() {
    return static_cast<int32_t>(strnlen(Text().text, sizeof Text().text));
}

platform::POINTL Position() {
    return platform::POINTL{Text().positionX, Text().positionY};
}

// The pointer the baseline was last turned to.
platform::POINTL AngleEnd() {
    return platform::POINTL{Text().positionX + Text().angleX, Text().positionY + Text().angleY};
}

// Sets the character box of the client's presentation space to the text tool's point size at
// the client's font resolution and the canvas's zoom.
void SetTextCharBoxForZoom(const CanvasRecord& canvas) {
    int32_t resolution[2] = {72, 72};
    platform::QueryDeviceCaps(canvas.clientDC, platform::CAPS_HORIZONTAL_FONT_RES, 2, resolution);
    // Whole pels at the resolution, as the drawing sizes the text in the image, then zoomed.
    const auto scaled = [&](int32_t points, int32_t perInch) {
        return static_cast<platform::FIXED>(static_cast<double>(points * perInch / 72) * canvas.zoom *
                                            65536.0);
    };
    const platform::SIZEF box{scaled(Text().pointWidth, resolution[0]),
                              scaled(Text().pointHeight, resolution[1])};
    platform::SetCharBox(canvas.clientPS, &box);
}

int StartText(CanvasRecord& canvas, platform::POINTL at) {
    if (TextLength() == 0) {
        // The box needs the pointer, which the first click captured.
        platform::SetCapture(0);
        shell::ShowStringMessage(kNoTextString);
        return -1;
    }
    const platform::HPS ps = canvas.clientPS;
    SelectTextFont(Text(), ps);
    SetTextCharBoxForZoom(canvas);
    Text().angleX = 1;
    Text().angleY = 0;
    const platform::GRADIENTL angle{Text().angleX, Text().angleY};
    platform::SetCharAngle(ps, &angle);
    platform::SetCharDirection(ps, Text().direction);
    Text().extraSpacing = 0;
    platform::SetCharExtra(ps, 0);
    Text().positionX = at.x;
    Text().positionY = at.y;
    gPlaced = 0;
    return 0;
}

void DrawTextBand(platform::HPS ps, platform::POINTL at, bool recompute) {
    if (recompute && gPlaced == 0) {
        Text().positionX = at.x;
        Text().positionY = at.y;
    } else if (recompute) {
        Text().angleX = at.x - Text().positionX;
        Text().angleY = at.y - Text().positionY;
    }
    const platform::POINTL position = Position();
    const platform::GRADIENTL angle{Text().angleX, Text().angleY};
    platform::SetCharAngle(ps, &angle);
    platform::CharStringAt(ps, &position, TextLength(), Text().text);
    if (gPlaced == 0) return;
    const platform::POINTL end = AngleEnd();
    platform::Move(ps, &position);
    platform::Line(ps, &end);
}

// The second click places the text; the third completes it.
int AdvanceText(CanvasRecord& canvas, platform::POINTL at) {
    if (gPlaced != 0) return 2;
    DrawToolOutline(canvas, at, 0);
    gPlaced = 1;
    DrawToolOutline(canvas, at, 1);
    return 1;
}

bool IsPlaced() {
    return gPlaced != 0;
}

// Once placed, the text's start stays on its image pixel through a scroll or zoom; before, it
// follows the pointer.
void ForEachTextPoint(const ViewPointVisitor& visit) {
    if (gPlaced != 0) visit(Text().positionX, Text().positionY);
}

// The arrows size the text while it is drawn: Up and Down its height, and its width too unless
// Shift is held, by 2 points; Right and Left its spacing by a pel, or with Shift its width by 2
// points.
void AdjustTextWithArrows(CanvasRecord& canvas, uint16_t key) {
    constexpr int32_t kPointStep = 2;
    const bool shift = IsKeyDown(platform::VK_SHIFT);
    const bool grow = key == platform::VK_UP || key == platform::VK_RIGHT;
    const bool upright = key == platform::VK_UP || key == platform::VK_DOWN;
    const int32_t step = grow ? 1 : -1;
    const platform::POINTL at = LastPointer();
    DrawToolOutline(canvas, at, 0);
    if (upright || shift) {
        if (upright) Text().pointHeight += kPointStep * step;
        // Shift keeps the width on Up and Down, and turns Right and Left to it.
        if (upright != shift) Text().pointWidth += kPointStep * step;
        SetTextCharBoxForZoom(canvas);
    } else {
        Text().extraSpacing += step;
        platform::SetCharExtra(canvas.clientPS, platform::MAKEFIXED(Text().extraSpacing, 0));
    }
    DrawToolOutline(canvas, at, 1);
}

bool TextKeyDown(CanvasRecord& canvas, uint16_t key) {
    if (!IsArrowKey(key)) return ShapeToolKey(canvas, key);
    if (!HoldsCapture(canvas)) return false;
    AdjustTextWithArrows(canvas, key);
    return true;
}

const ShapeSteps kTextSteps = {.start = StartText,
                               .advance = AdvanceText,
                               .band = DrawTextBand,
                               .singleClick = false,
                               .pastFirstStage = IsPlaced,
                               .forEachViewPoint = ForEachTextPoint,
                               .followZoom = SetTextCharBoxForZoom};

constexpr ToolHandlers TextToolHandlers() {
    ToolHandlers handlers = ShapeToolHandlers(&kTextSteps);
    handlers.keyDown = TextKeyDown;
    return handlers;
}

}  // namespace

const ToolHandlers kTextTool = TextToolHandlers();

}  // namespace canvas
