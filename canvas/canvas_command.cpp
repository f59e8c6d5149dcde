// The geometric transforms of whole canvases on the operation thread. Mirror, flip and the warps
// change the canvas in place behind an undo record; the turns and rotations fill the result canvas the
// dispatcher made from the packed source it left in the transform fields. A stop asked for by a kill ends the
// work before anything is written back, so the canvas keeps the image it had.
#include "canvas/canvas_command.h"

#include <atomic>
#include <cstring>
#include <memory>

#include "canvas/operation_thread.h"
#include "canvas/undo_redo.h"
#include "canvas/warp_records.h"
#include "canvas/window_routines.h"
#include "engine/geometric_transforms.h"
#include "engine/memory.h"
#include "engine/point_warp.h"
#include "shell/error_reporter.h"
#include "shell/parameter_block.h"

namespace canvas {
namespace {

std::atomic<WholeCanvasCommand> gWholeCanvasCommand{nullptr};

// The commands that fill a result canvas of another size.
bool MakesNewCanvas(int32_t command) {
    return command == engine::kRotate90Command || command == engine::kRotate180Command ||
           command == engine::kRotate270Command || command == engine::kArbitraryRotateCommand ||
           command == engine::kResizeCommand;
}

bool IsWarp(int32_t command) {
    return command == engine::kPointWarpCommand || command == engine::kElasticImageCommand;
}

bool IsInPlace(int32_t command) {
    return command == engine::kMirrorCommand || command == engine::kFlipCommand || IsWarp(command);
}

// The warp records the dialog left, this thread's from here on: the record keeps no pointer.
struct WarpRecords {
    std::unique_ptr<PointWarpRecord> lines;
    std::unique_ptr<ElasticImageRecord> elastic;
};
WarpRecords TakeWarpRecords(CanvasRecord* privateCanvas, CanvasRecord* canvas) {
    WarpRecords records{std::unique_ptr<PointWarpRecord>(privateCanvas->pointWarpRecord),
                        std::unique_ptr<ElasticImageRecord>(privateCanvas->elasticRecord)};
    privateCanvas->pointWarpRecord = canvas->pointWarpRecord = nullptr;
    privateCanvas->elasticRecord = canvas->elasticRecord = nullptr;
    return records;
}

// The point-to-point warp samples a second copy of the image; without memory for it the command
// ends quietly.
int WarpByLinePairs(const shell::OperationParameterBlock* block, const CanvasRecord* privateCanvas,
                    const PointWarpRecord& lines, engine::PackedImage image, CanvasRecord* canvas) {
    const size_t bytes = engine::PackedBytes(image.width, image.height);
    auto* source = static_cast<uint8_t*>(engine::AllocateMemory(bytes));
    if (source == nullptr) return engine::kTransformStopped;
    std::memcpy(source, image.pixels, bytes);
    const platform::SWP& area = privateCanvas->pointWarpAreaPos;
    const engine::PointWarpSettings settings = engine::PointWarpSettingsForImage(
        image.width, image.height, area.cx, area.cy, privateCanvas->anchorBorder);
    const engine::WarpBuffers buffers{
        source, image.pixels, image.width, image.height, block->settings.interpolation, canvas};
    const int result = engine::WarpPointToPoint(lines.sources, lines.destinations, settings,
                                                engine::SampleWarpSource, buffers);
    engine::FreeMemory(&source);
    return result;
}

// The change of an in-place command on the packed copy of the image.
int ChangeInPlace(const shell::OperationParameterBlock* block, const CanvasRecord* privateCanvas,
                  const WarpRecords& records, engine::PackedImage image, CanvasRecord* canvas) {
    engine::PassProgress progress{0, 1, canvas};
    switch (privateCanvas->transformCommand) {
        case engine::kMirrorCommand:
            return engine::MirrorRows(&progress, image.pixels, image.width, image.height);
        case engine::kFlipCommand:
            return engine::FlipRows(&progress, image.pixels, image.width, image.height);
        case engine::kPointWarpCommand:
            if (records.lines == nullptr) return engine::kTransformStopped;
            return WarpByLinePairs(block, privateCanvas, *records.lines, image, canvas);
        default:
            if (records.elastic == nullptr) return engine::kTransformStopped;
            return engine::RunElasticImage(ElasticControlsOf(*records.elastic), &image, canvas);
    }
}

// Mirror, flip or a warp: a packed copy of the image, undo for the whole canvas, the change and
// the write-back.
void TransformInPlace(shell::OperationParameterBlock* block, CanvasRecord* privateCanvas,
                      CanvasRecord* canvas) {
    const WarpRecords records = TakeWarpRecords(privateCanvas, canvas);
    engine::EngineContext* context = block->engineContext;
    uint8_t* buffer = engine::CopyImageToBuffer(context);
    if (buffer == nullptr) return;
    const int32_t width = privateCanvas->width, height = privateCanvas->height;
    SaveUndoBeforeOperation(context->effects, canvas, UndoRect{0, 0, width - 1, height - 1},
                            block->currentTool);
    const int result = ChangeInPlace(block, privateCanvas, records, {buffer, width, height}, canvas);
    if (result == engine::kOk) {
        engine::WriteBackWorkBuffer(context, buffer);
    } else if (result == engine::kOutOfMemory && IsWarp(privateCanvas->transformCommand)) {
        shell::ShowErrorFromWorker(engine::kOutOfMemory);
    }
    engine::FreeMemory(&buffer);
    InvalidateCanvasViews(canvas, nullptr);
}

// The image turned, rotated or resampled to the result size by the command.
int TransformImage(const shell::OperationParameterBlock* block, const CanvasRecord* privateCanvas,
                   CanvasRecord* canvas, engine::PackedImage* image) {
    switch (privateCanvas->transformCommand) {
        case engine::kArbitraryRotateCommand:
            return engine::RotateByAngle(image, privateCanvas->rotationAngle, canvas);
        case engine::kResizeCommand:
            return engine::ResizeImage(image, privateCanvas->resultWidth, privateCanvas->resultHeight,
                                       block->settings.interpolation, canvas);
        default:
            return engine::TurnByCommand(image, privateCanvas->transformCommand, canvas);
    }
}

// The result of the source the dispatcher copied, into the top-left of the result canvas (which may be
// larger than the turned image).
void TurnIntoResultCanvas(const shell::OperationParameterBlock* block, CanvasRecord* privateCanvas,
                          CanvasRecord* canvas) {
    engine::PackedImage image{privateCanvas->workBuffer, privateCanvas->sourceWidth,
                              privateCanvas->sourceHeight};
    // The buffer is this thread's from here on; the record keeps no pointer to it.
    privateCanvas->workBuffer = nullptr;
    canvas->workBuffer = nullptr;
    const int result = TransformImage(block, privateCanvas, canvas, &image);
    if (result == engine::kOk) {
        CopyRowsToCanvas(canvas, image.pixels, image.width, image.height);
    } else if (result == engine::kOutOfMemory) {
        shell::ShowErrorFromWorker(engine::kOutOfMemory);
    }
    engine::FreeMemory(&image.pixels);
    InvalidateCanvasViews(canvas, nullptr);
}

void RunGeometricTransform(shell::OperationParameterBlock* block, CanvasRecord* privateCanvas,
                           CanvasRecord* canvas) {
    const int32_t command = privateCanvas->transformCommand;
    if (IsInPlace(command)) {
        TransformInPlace(block, privateCanvas, canvas);
    } else if (MakesNewCanvas(command)) {
        TurnIntoResultCanvas(block, privateCanvas, canvas);
    }
}

}  // namespace

int RunCanvasCommand(CanvasRecord* canvas, int32_t command) {
    canvas->transformCommand = command;
    if (!IsInPlace(command) && !MakesNewCanvas(command)) return -1;
    return StartCanvasOperation(canvas, kOperationCanvasCommand);
}

void ReleaseWarpRecords(CanvasRecord* canvas) {
    delete canvas->pointWarpRecord;
    delete canvas->elasticRecord;
    canvas->pointWarpRecord = nullptr;
    canvas->elasticRecord = nullptr;
}

void CopyRowsToCanvas(CanvasRecord* canvas, const uint8_t* buffer, int32_t width, int32_t count) {
    const size_t rowBytes = engine::PackedBytes(width, 1);
    for (int32_t row = 0; row < count; ++row)
        std::memcpy(canvas->pixelRows + static_cast<size_t>(row) * canvas->rowBytes, buffer + rowBytes * row,
                    rowBytes);
}

void InstallCanvasCommandOperation() {
    ReplaceOperationBody(kOperationCanvasCommand, RunGeometricTransform);
}

void InstallWholeCanvasCommand(WholeCanvasCommand command) {
    gWholeCanvasCommand.store(command);
}

bool RunWholeCanvasCommand(CanvasRecord* canvas, uint16_t command) {
    const WholeCanvasCommand run = gWholeCanvasCommand.load();
    if (run == nullptr) return false;
    run(canvas, command);
    return true;
}

}  // namespace canvas
