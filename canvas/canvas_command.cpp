// The geometric transforms of whole canvases on the operation thread. Mirror, flip and the warps
// change the canvas in place behind an undo record; the turns, rotations, resizes and Resize Canvas
// fill the result canvas the dispatcher made from the packed source it left in the transform fields.
// A stop asked for by a kill ends the work before anything is written back, so the canvas keeps the
// image it had. The transforms use as many threads as the operation's processor setting allows.
#include "canvas/canvas_command.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>

#include "canvas/float_mask_commands.h"
#include "canvas/operation_thread.h"
#include "canvas/undo_redo.h"
#include "canvas/warp_records.h"
#include "canvas/window_routines.h"
#include "engine/geometric_transforms.h"
#include "engine/line_bands.h"
#include "engine/memory.h"
#include "engine/operation_progress.h"
#include "engine/point_warp.h"
#include "platform/sys/sys.h"
#include "resources/dialog_ids.h"
#include "shell/error_reporter.h"
#include "shell/parameter_block.h"

namespace canvas {
namespace {

namespace anchors = dlg::ResizeCanvas;

std::atomic<WholeCanvasCommand> gWholeCanvasCommand{nullptr};

// The commands that fill a result canvas of another size.
bool MakesNewCanvas(int32_t command) {
    return command == engine::kRotate90Command || command == engine::kRotate180Command ||
           command == engine::kRotate270Command || command == engine::kArbitraryRotateCommand ||
           command == engine::kResizeCommand;
}

bool IsInPlace(int32_t command) {
    return command == engine::kMirrorCommand || command == engine::kFlipCommand || IsWarpCommand(command);
}

bool RunsOnOperationThread(int32_t command) {
    return IsInPlace(command) || MakesNewCanvas(command) || command == kResizeCanvasCommand;
}

// The packed source the dispatcher left in the transform fields, the thread's own from here on: the
// records keep no pointer to it.
uint8_t* TakeWorkBuffer(CanvasRecord* privateCanvas, CanvasRecord* canvas) {
    uint8_t* buffer = privateCanvas->workBuffer;
    privateCanvas->workBuffer = nullptr;
    canvas->workBuffer = nullptr;
    return buffer;
}

// The anchor's place in the grid along one side: 0 the left column or bottom row, 1 the middle,
// 2 the right column or top row.
int32_t AnchorColumn(uint16_t anchor) {
    if (anchor == anchors::kTop || anchor == anchors::kMiddle || anchor == anchors::kBottom) return 1;
    if (anchor == anchors::kTopRight || anchor == anchors::kRight || anchor == anchors::kBottomRight)
        return 2;
    return 0;
}
int32_t AnchorRow(uint16_t anchor) {
    if (anchor == anchors::kLeft || anchor == anchors::kMiddle || anchor == anchors::kRight) return 1;
    if (anchor == anchors::kTopLeft || anchor == anchors::kTop || anchor == anchors::kTopRight) return 2;
    return 0;
}
int32_t OffsetAlongSide(int32_t oldSide, int32_t newSide, int32_t place) {
    if (newSide <= oldSide) return 0;
    const int32_t room = newSide - oldSide;
    return place == 1 ? room / 2 : place == 2 ? room : 0;
}

// Copies the rows of the source that fit into the target at the anchor's offsets, reporting each
// row; false when a kill stopped it.
bool PlaceAtAnchor(const engine::PackedImage& source, engine::PackedImage* target, uint16_t anchor,
                   void* canvas) {
    const int32_t rows = std::min(source.height, target->height),
                  cols = std::min(source.width, target->width);
    const CanvasOffset offset =
        ComputeResizedCanvasOffset(source.width, source.height, target->width, target->height, anchor);
    for (int32_t i = 0; i < rows; ++i) {
        engine::ReportOperationProgress(i * 100 / rows, canvas);
        if (platform::CheckThreadControl()) return false;
        std::memcpy(target->pixels + engine::PackedBytes(target->width, i + offset.y) + 3 * offset.x,
                    source.pixels + engine::PackedBytes(source.width, i), engine::PackedBytes(cols, 1));
    }
    engine::ReportOperationProgress(engine::kProgressEnd, canvas);
    return true;
}

// Resize Canvas on the result canvas: the old image laid into a packed copy of the new canvas at
// the chosen anchor, then written back behind an undo record of the whole new canvas.
void CopyIntoResizedCanvas(shell::OperationParameterBlock* block, CanvasRecord* privateCanvas,
                           CanvasRecord* canvas) {
    engine::PackedImage source{TakeWorkBuffer(privateCanvas, canvas), privateCanvas->sourceWidth,
                               privateCanvas->sourceHeight};
    engine::EngineContext* context = block->engineContext;
    engine::PackedImage target{engine::CopyImageToBuffer(context), privateCanvas->width,
                               privateCanvas->height};
    if (target.pixels == nullptr) {
        shell::ShowErrorFromWorker(engine::kOutOfMemory);
    } else if (PlaceAtAnchor(source, &target, static_cast<uint16_t>(privateCanvas->resizeCanvasPosition),
                             canvas)) {
        SaveUndoBeforeOperation(context->effects, canvas, UndoRect{0, 0, target.width - 1, target.height - 1},
                                block->currentTool);
        // Under the paint mutex, so that a paint (of what a closing dialog uncovers, say) never reads
        // rows half written.
        const platform::MutexHold painting(canvas->paintMutex);
        engine::WriteBackWorkBuffer(context, target.pixels);
    }
    engine::FreeMemory(&source.pixels);
    engine::FreeMemory(&target.pixels);
    InvalidateCanvasViews(canvas, nullptr);
}

// The Coons warp of the whole canvas from its record, the sizes and offsets its dialog stored.
int WarpByCoons(const CanvasRecord* privateCanvas, const CoonsWarpRecord& record,
                const engine::WarpBuffers& buffers) {
    engine::CoonsWarpControls controls{};
    std::copy(std::begin(record.edges), std::end(record.edges), controls.edges);
    controls.edgeType = record.edgeType;
    controls.topOffset = privateCanvas->coonsTopOffset;
    controls.leftOffset = privateCanvas->coonsLeftOffset;
    controls.rightOffset = privateCanvas->coonsRightOffset;
    controls.bottomOffset = privateCanvas->coonsBottomOffset;
    controls.areaWidth = privateCanvas->coonsPreviewPos.cx;
    controls.areaHeight = privateCanvas->coonsPreviewPos.cy;
    return engine::RunCoonsWarp(controls, engine::SampleWarpSource, buffers);
}

// The warp records the dialog left, this thread's from here on: the record keeps no pointer.
struct WarpRecords {
    std::unique_ptr<CoonsWarpRecord> coons;
    std::unique_ptr<PointWarpRecord> lines;
    std::unique_ptr<ElasticImageRecord> elastic;
};
WarpRecords TakeWarpRecords(CanvasRecord* privateCanvas, CanvasRecord* canvas) {
    WarpRecords records{std::unique_ptr<CoonsWarpRecord>(privateCanvas->coonsRecord),
                        std::unique_ptr<PointWarpRecord>(privateCanvas->pointWarpRecord),
                        std::unique_ptr<ElasticImageRecord>(privateCanvas->elasticRecord)};
    privateCanvas->coonsRecord = canvas->coonsRecord = nullptr;
    privateCanvas->pointWarpRecord = canvas->pointWarpRecord = nullptr;
    privateCanvas->elasticRecord = canvas->elasticRecord = nullptr;
    return records;
}

// A warp samples a second copy of the image and writes the packed image; without memory for the
// copy it gives noMemory.
int WarpOnSecondCopy(const shell::OperationParameterBlock* block, engine::PackedImage image,
                     CanvasRecord* canvas, int noMemory,
                     const std::function<int(const engine::WarpBuffers&)>& warp) {
    const size_t bytes = engine::PackedBytes(image.width, image.height);
    auto* source = static_cast<uint8_t*>(engine::AllocateMemory(bytes));
    if (source == nullptr) return noMemory;
    std::memcpy(source, image.pixels, bytes);
    const int result = warp(engine::WarpBuffers{source, image.pixels, image.width, image.height,
                                                block->settings.interpolation, canvas});
    engine::FreeMemory(&source);
    return result;
}

// The point-to-point warp of the whole image; without memory for its second copy the command
// ends quietly.
int WarpWholeImageByLinePairs(const shell::OperationParameterBlock* block, const CanvasRecord* privateCanvas,
                              const PointWarpRecord& lines, engine::PackedImage image, CanvasRecord* canvas) {
    const platform::SWP& area = privateCanvas->pointWarpAreaPos;
    return WarpOnSecondCopy(
        block, image, canvas, engine::kTransformStopped, [&](const engine::WarpBuffers& buffers) {
            return WarpByLinePairs(lines, area.cx, area.cy, privateCanvas->anchorBorder, buffers);
        });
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
        case engine::kCoonsWarpCommand:
            if (records.coons == nullptr) return engine::kTransformStopped;
            return WarpOnSecondCopy(block, image, canvas, engine::kOutOfMemory,
                                    [&](const engine::WarpBuffers& buffers) {
                                        return WarpByCoons(privateCanvas, *records.coons, buffers);
                                    });
        case engine::kPointWarpCommand:
            if (records.lines == nullptr) return engine::kTransformStopped;
            return WarpWholeImageByLinePairs(block, privateCanvas, *records.lines, image, canvas);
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
        const platform::MutexHold painting(canvas->paintMutex);
        engine::WriteBackWorkBuffer(context, buffer);
    } else if (result == engine::kOutOfMemory && IsWarpCommand(privateCanvas->transformCommand)) {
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
    engine::PackedImage image{TakeWorkBuffer(privateCanvas, canvas), privateCanvas->sourceWidth,
                              privateCanvas->sourceHeight};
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
    engine::SetTransformThreadCount(block->settings.numberOfProcessors);
    const int32_t command = privateCanvas->transformCommand;
    if (IsInPlace(command)) {
        TransformInPlace(block, privateCanvas, canvas);
    } else if (MakesNewCanvas(command)) {
        TurnIntoResultCanvas(block, privateCanvas, canvas);
    } else if (command == kResizeCanvasCommand) {
        CopyIntoResizedCanvas(block, privateCanvas, canvas);
    }
}

}  // namespace

bool IsWarpCommand(int32_t command) {
    return command == engine::kCoonsWarpCommand || command == engine::kPointWarpCommand ||
           command == engine::kElasticImageCommand;
}

CanvasOffset ComputeResizedCanvasOffset(int32_t oldWidth, int32_t oldHeight, int32_t newWidth,
                                        int32_t newHeight, uint16_t anchor) {
    return {OffsetAlongSide(oldWidth, newWidth, AnchorColumn(anchor)),
            OffsetAlongSide(oldHeight, newHeight, AnchorRow(anchor))};
}

int RunCanvasCommand(CanvasRecord* canvas, int32_t command) {
    canvas->transformCommand = command;
    if (command == kCopyCommand) {
        CopyFloatToClipboard(canvas);
        return 0;
    }
    if (!RunsOnOperationThread(command)) return -1;
    return StartCanvasOperation(canvas, kOperationCanvasCommand);
}

void ReleaseWarpRecords(CanvasRecord* canvas) {
    delete canvas->coonsRecord;
    canvas->coonsRecord = nullptr;
    delete canvas->pointWarpRecord;
    delete canvas->elasticRecord;
    canvas->pointWarpRecord = nullptr;
    canvas->elasticRecord = nullptr;
}

void CopyRowsToCanvas(CanvasRecord* canvas, const uint8_t* buffer, int32_t width, int32_t count) {
    const platform::MutexHold painting(canvas->paintMutex);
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
