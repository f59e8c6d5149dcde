// Geometric commands: on the floating image in mask mode, otherwise on the whole canvas.
#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>

#include "canvas/canvas_command.h"
#include "canvas/canvas_creation.h"
#include "canvas/canvas_size_dialogs.h"
#include "canvas/canvas_undo_copy.h"
#include "canvas/float_distortion_map.h"
#include "canvas/float_mask_commands.h"
#include "effects/geometry_dialogs.h"
#include "engine/coons_warp.h"
#include "engine/floating_image.h"
#include "engine/geometric_transforms.h"
#include "engine/memory.h"
#include "shell/command_handlers.h"
#include "shell/error_reporter.h"
#include "shell/parameter_block.h"
#include "shell/pending_commands.h"
#include "shell/shell_state.h"

namespace shell {
namespace {

// A new canvas has each side at least this long, 133 pixels a unit.
constexpr int32_t kSmallestResultSide = 101;
constexpr int16_t kResultResolution = 133;

// The transform fields are the last group of the canvas record.
char* TransformFields(canvas::CanvasRecord* canvas) {
    return reinterpret_cast<char*>(&canvas->transformResult);
}
size_t TransformFieldBytes(canvas::CanvasRecord* canvas) {
    return static_cast<size_t>(reinterpret_cast<char*>(canvas + 1) - TransformFields(canvas));
}

// One more unsaved change, counted once the command's work has been started.
void CountChange(canvas::CanvasRecord* canvas) {
    std::atomic_ref<int32_t>(canvas->changeCount).fetch_add(1);
}

bool IsQuarterTurn(uint16_t command) {
    return command == engine::kRotate90Command || command == engine::kRotate180Command ||
           command == engine::kRotate270Command;
}

int OnImage(canvas::CanvasRecord* c, const std::function<int(engine::EngineContext*)>& work) {
    return canvas::RunOnCanvasImage(gOperationParameterBlock, c, work);
}

// The whole image becomes the selection: the floating rectangle covers it, pasted at the origin.
// A floating image shown in mask mode (Resize Canvas may be chosen then) keeps the rectangle its
// pixels have.
void SelectWholeImage(canvas::CanvasRecord* c) {
    if (gOperationParameterBlock.floatMask.InFloatMode()) return;
    OnImage(c, [c](engine::EngineContext* context) {
        engine::FloatingImage* f = context->currentImage->floatingImage;
        if (f == nullptr) return -1;
        f->left = f->top = f->pasteX = f->pasteY = 0;
        f->right = c->width - 1;
        f->bottom = c->height - 1;
        return 0;
    });
}

void FillWithWindowColour(platform::HWND window) {
    platform::RECTL all{};
    platform::QueryWindowRect(window, &all);
    const platform::HPS ps = platform::GetPS(window);
    platform::FillRect(ps, &all, platform::SYSCLR_WINDOW);
    platform::ReleasePS(ps);
}

// The packed source of a command that makes a new canvas, kept in c's transform fields, and its
// old size; false after error -2 was shown.
bool CopySource(canvas::CanvasRecord* c) {
    canvas::RunOnCanvasImage(gOperationParameterBlock, c, [c](engine::EngineContext* context) {
        c->workBuffer = engine::CopyImageToBuffer(context);
        return 0;
    });
    if (c->workBuffer == nullptr) {
        ShowErrorMessage(engine::kOutOfMemory);
        return false;
    }
    c->sourceWidth = c->width;
    c->sourceHeight = c->height;
    return true;
}

// The "Untitled" result canvas of the new size, now the active canvas, with c's transform fields,
// its client filled with the window colour until the command's work shows. Only Resize Canvas keeps
// the compression of c.
canvas::CanvasRecord* CreateResultCanvas(canvas::CanvasRecord* c, uint16_t command) {
    const float width = static_cast<float>(std::max(c->resultWidth, kSmallestResultSide));
    const float height = static_cast<float>(std::max(c->resultHeight, kSmallestResultSide));
    const uint8_t compressed = command == canvas::kResizeCanvasCommand ? c->compressed : 0;
    if (canvas::CreateCanvasWindow(width, height, nullptr, kResultResolution, kResultResolution,
                                   canvas::kUnitPixels, nullptr, "Untitled", compressed, c->customPalette,
                                   c->dither) != 0)
        return nullptr;
    canvas::CanvasRecord* result = GetActiveCanvas();
    if (result == nullptr || result == c) return nullptr;
    c->transformResult = result;
    std::memcpy(TransformFields(result), TransformFields(c), TransformFieldBytes(c));
    FillWithWindowColour(result->clientWindow);
    return result;
}

// Copies the source, makes the result canvas of c's result size and starts the command on it.
void TransformIntoResultCanvas(canvas::CanvasRecord* c, uint16_t command) {
    if (!CopySource(c)) return;
    canvas::CanvasRecord* result = CreateResultCanvas(c, command);
    if (result != nullptr && canvas::RunCanvasCommand(result, command) == 0) {
        CountChange(result);
    } else {
        if (result != nullptr) result->workBuffer = nullptr;
        engine::FreeMemory(&c->workBuffer);
    }
    // The result canvas's thread owns the buffer now.
    c->workBuffer = nullptr;
}

void TurnIntoNewCanvas(canvas::CanvasRecord* c, uint16_t command) {
    const bool exchanged = command != engine::kRotate180Command;
    c->resultWidth = exchanged ? c->height : c->width;
    c->resultHeight = exchanged ? c->width : c->height;
    TransformIntoResultCanvas(c, command);
}

// The angle from the dialog; exactly a half or three-quarter turn is that turn. Otherwise the size
// is the one the shears make after the quarter or half turn that comes first past 90 degrees.
void RotateIntoNewCanvas(platform::HWND window, canvas::CanvasRecord* c) {
    if (effects::ShowArbitraryRotateDialog(window, c) != platform::DID_OK) return;
    double angle = c->rotationAngle;
    if (angle == 180 || angle == 270) {
        TransformIntoNewCanvas(window, c,
                               angle == 180 ? engine::kRotate180Command : engine::kRotate270Command);
        return;
    }
    int32_t width = c->width, height = c->height;
    if (angle > 90) {
        const double turned = angle > 270 ? 270 : angle > 180 ? 180 : 90;
        if (turned != 180) std::swap(width, height);
        angle -= turned;
    }
    const engine::RotatedSize size = engine::ComputeRotatedCanvasSize(angle, width, height);
    c->resultWidth = size.width;
    c->resultHeight = size.height;
    TransformIntoResultCanvas(c, engine::kArbitraryRotateCommand);
}

// The float's pixels, which a warp dialog outside mask mode works on.
int FreeFloatPixels(engine::EngineContext* context) {
    engine::FreeMemory(&context->currentImage->floatingImage->pixels);
    return 0;
}

int32_t ShowWarpDialog(platform::HWND window, canvas::CanvasRecord* c, uint16_t command) {
    if (command == engine::kCoonsWarpCommand) return effects::ShowCoonsWarpDialog(window, c);
    if (command == engine::kPointWarpCommand) return effects::ShowPointWarpDialog(window, c);
    return effects::ShowElasticImageDialog(window, c);
}

// A warp's dialog works on the floating image: the whole image is floated for its previews and
// the float's pixels freed once it closes. After Apply the dialog has left its controls in the
// canvas, and the canvas operation warps the canvas in place.
void WarpWholeCanvas(platform::HWND window, canvas::CanvasRecord* c, uint16_t command) {
    const int floated = OnImage(c, engine::FloatWholeImage);
    if (floated != engine::kOk) {
        if (floated == engine::kOutOfMemory) ShowErrorMessage(engine::kOutOfMemory);
        return;
    }
    const int32_t answer = ShowWarpDialog(window, c, command);
    OnImage(c, FreeFloatPixels);
    if (answer != platform::DID_OK) return;
    if (canvas::RunCanvasCommand(c, command) == 0) {
        CountChange(c);
    } else {
        canvas::ReleaseWarpRecords(c);
    }
}

// Map to Distortion Mask without a float: a canvas of the mask's bounding box takes the image
// reshaped into the mask.
void MapIntoNewCanvas(canvas::CanvasRecord* c) {
    if (!canvas::SelectDistortionMaskBounds(c)) return;
    OnImage(c, [c](engine::EngineContext* context) {
        const engine::FloatingImage& f = *context->currentImage->floatingImage;
        c->resultWidth = engine::FloatWidth(f);
        c->resultHeight = engine::FloatHeight(f);
        return 0;
    });
    c->sourceWidth = c->width;
    c->sourceHeight = c->height;
    canvas::CanvasRecord* result = CreateResultCanvas(c, canvas::kMapToDistortionMaskCommand);
    if (result != nullptr && canvas::MapImageToDistortionMask(c, result) == 0) CountChange(result);
}

// Copy without a float: the whole image floated for the copy to the clipboard, its pixels freed
// afterwards since no float stays.
void CopyWholeImage(canvas::CanvasRecord* c) {
    if (OnImage(c, engine::FloatWholeImage) == engine::kOutOfMemory) {
        ShowErrorMessage(engine::kOutOfMemory);
        return;
    }
    CountChange(c);
    canvas::RunCanvasCommand(c, canvas::kCopyCommand);
    OnImage(c, FreeFloatPixels);
}

void TransformWholeCanvas(canvas::CanvasRecord* canvas, uint16_t command) {
    TransformIntoNewCanvas(gShell.mainFrame, canvas, command);
}

}  // namespace

void TransformIntoNewCanvas(platform::HWND window, canvas::CanvasRecord* canvas, uint16_t commandId) {
    if (canvas == nullptr) return;
    // An operation of this canvas that has not taken its snapshot yet still reads the transform
    // fields (the source a result canvas is to be filled from, say): they stay as they are.
    if (canvas::StartingOperationsOf(*canvas).load() != 0) {
        platform::Alarm(platform::WA_WARNING);
        return;
    }
    std::memset(TransformFields(canvas), 0, TransformFieldBytes(canvas));
    SelectWholeImage(canvas);
    if (IsQuarterTurn(commandId)) {
        TurnIntoNewCanvas(canvas, commandId);
    } else if (commandId == engine::kArbitraryRotateCommand) {
        RotateIntoNewCanvas(window, canvas);
    } else if (commandId == engine::kResizeCommand) {
        // The dialogs leave the new size (and Resize Canvas its anchor) in the transform fields.
        if (effects::ShowResizeDialog(window, canvas) == 1) TransformIntoResultCanvas(canvas, commandId);
    } else if (commandId == canvas::kResizeCanvasCommand) {
        if (canvas::ShowResizeCanvasDialog(window, canvas) == 1) TransformIntoResultCanvas(canvas, commandId);
    } else if (commandId == canvas::kMapToDistortionMaskCommand) {
        MapIntoNewCanvas(canvas);
    } else if (commandId == canvas::kCopyCommand) {
        CopyWholeImage(canvas);
    } else if (canvas::IsWarpCommand(commandId)) {
        WarpWholeCanvas(window, canvas, commandId);
    } else if (commandId == engine::kMirrorCommand || commandId == engine::kFlipCommand) {
        if (canvas::RunCanvasCommand(canvas, commandId) == 0) CountChange(canvas);
    } else {
        ReportNotAvailable("TransformIntoNewCanvas");
    }
}

void InstallWholeCanvasTransforms() {
    canvas::InstallCanvasCommandOperation();
    canvas::InstallWholeCanvasCommand(TransformWholeCanvas);
}

void RunGeometryCommand(const CommandCall& call, CommandHandler onFloat) {
    if (gOperationParameterBlock.floatMask.MaskMode() != 0) {
        onFloat(call);
    } else {
        TransformIntoNewCanvas(call.window, call.canvas, call.id);
    }
}

void MapToDistortionMask(const CommandCall& call) {
    if (gOperationParameterBlock.floatMask.MaskMode() != 0) {
        PostToActiveCanvas(call, canvas::kMapToDistortionMaskCommand);
    } else {
        TransformIntoNewCanvas(call.window, call.canvas, canvas::kMapToDistortionMaskCommand);
    }
}

void RunWarpCommand(const CommandCall& call, CommandHandler onFloat) {
    if (gOperationParameterBlock.floatMask.FloatResize() != 0) canvas::LeaveFloatResizeMode(call.canvas);
    RunGeometryCommand(call, onFloat);
}

}  // namespace shell
