/*
 * Builds a patterned image on the global parameter block and runs banded row work over it. The
 * constructor makes the mutexes, the engine context and the image in that order, and sets the
 * ready flag only when all of them succeeded. A test then takes a snapshot, runs its work from the
 * private block and canvas, and reads the result back through the main context. The global block
 * is reset at both ends, so two of these objects must not be alive at once.
 */
#include "band_fixture.h"

#include <cstdlib>

#include "canvas/operation_snapshot.h"
#include "engine/engine_context.h"
#include "engine/image_list.h"
#include "engine/row_access.h"
#include "engine/row_pair_busy_list.h"
#include "shell/operation_context.h"

namespace band_test {

namespace {
constexpr uint8_t kCacheSlots = 4;
}

// A failing step returns early and leaves ready_ false, so a test has to check ready() before
// using the canvas.
BandCanvas::BandCanvas(const BandImageShape& shape) : shape_(shape) {
    shell::OperationParameterBlock& global = shell::gOperationParameterBlock;
    global = shell::OperationParameterBlock{};
    if (engine::CreateRowCodecMutex(nullptr) != 0) return;
    if (platform::CreateMutexSem(&global.engineMutex, false) != platform::NO_ERROR) return;
    if (shell::InitializeOperationContext(&global) == nullptr) return;
    canvas.width = shape.width;
    canvas.height = shape.height;
    canvas.zoom = 1.0f;
    canvas.compressed = shape.compressed;
    canvas.bytesPerPixel = 3;
    engine::EngineImageParams params{};
    params.engineContext = global.engineContext;
    params.lossless = shape.lossless;
    params.slots = kCacheSlots;
    params.width = shape.width;
    params.height = shape.height;
    // The stride comes from the canvas record, so its format fields are filled in before this
    // call.
    params.bytesPerRow = canvas::ComputeRowStride(&canvas, shape.width);
    params.compressed = shape.compressed;
    params.pixelBuffer = &buffer_;
    params.rowPairsOut = &pairs_;
    if (engine::CreateImageRecord(&params) != 0) return;
    canvas.pixelRows = buffer_;
    canvas.compressedRows = pairs_;
    FillPattern();
    ready_ = true;
}

BandCanvas::~BandCanvas() {
    // Run has already released this block when it was used, so the release can be made twice on
    // the same block.
    canvas::ReleaseOperationContext(&block);
    shell::OperationParameterBlock& global = shell::gOperationParameterBlock;
    if (pairs_ != nullptr) engine::FreeRowPairs(pairs_, engine::RowPairCount(shape_.height));
    if (buffer_ != nullptr) engine::DestroyImageRecord(global.engineContext, buffer_);
    // The pixel buffer is freed apart from its image record, and only after the record is gone.
    std::free(buffer_);
    engine::DestroyEngineContext(global.engineContext, 0);
    platform::CloseMutexSem(global.engineMutex);
    engine::CloseRowCodecMutex();
    global = shell::OperationParameterBlock{};
}

void BandCanvas::FillPattern() {
    engine::EngineContext* context = shell::gOperationParameterBlock.engineContext;
    std::vector<uint8_t> row(3 * static_cast<size_t>(shape_.width));
    for (int32_t y = 0; y < shape_.height; ++y) {
        // Neighbouring bytes and rows get different values, so misplaced data shows up: byte 4 of
        // row 1 is 28 + 13 + 4 = 45, and in row 2 it is 28 + 26 + 3 = 57. Larger sums wrap at 256.
        for (size_t i = 0; i < row.size(); ++i) row[i] = static_cast<uint8_t>(i * 7 + y * 13 + (i * y) % 5);
        engine::WritePixels(context, 0, y, shape_.width, row.data());
    }
    // Rows of a compressed image go through a cache; flushing it brings the pattern into the
    // stored rows before another context reads them.
    if (shape_.compressed == 1) engine::FlushRowCache(context);
}

int BandCanvas::Snapshot(uint8_t processors) {
    shell::gOperationParameterBlock.settings.numberOfProcessors = processors;
    return canvas::PrepareOperationSnapshot(&block, &canvas, &privateCanvas);
}

int BandCanvas::Run(const canvas::ChangeArea& area, canvas::BandRowWork work) {
    const int rc = canvas::SplitIntoBands(&block, &privateCanvas, area, 1, work, &bands);
    // The snapshot is used up here, so each further Run needs a new Snapshot.
    canvas::ReleaseOperationContext(&block);
    return rc;
}

std::vector<uint8_t> BandCanvas::Pixels() {
    engine::EngineContext* context = shell::gOperationParameterBlock.engineContext;
    if (shape_.compressed == 1) engine::FlushRowCache(context);
    // The rows are packed without padding: pixel x of row y starts at 3 * (y * width + x),
    // whatever the stride of the image.
    std::vector<uint8_t> pixels(3 * static_cast<size_t>(shape_.width) * shape_.height);
    for (int32_t y = 0; y < shape_.height; ++y) {
        engine::ReadImagePixels(context, 0, y, shape_.width,
                                pixels.data() + 3 * static_cast<size_t>(shape_.width) * y);
    }
    return pixels;
}

void InvertRow(shell::OperationParameterBlock* block, canvas::CanvasRecord* /*canvas*/,
               const canvas::ChangeArea& area, int32_t row, uint8_t /*filled*/, uint8_t /*progress*/) {
    // Bands run on several threads at once, so each thread keeps its own row buffer and reuses it
    // from row to row.
    thread_local std::vector<uint8_t> pixels;
    // Both edges belong to the area: 0 to 9 is 10 pixels.
    const int32_t count = area.right - area.left + 1;
    pixels.resize(3 * static_cast<size_t>(count));
    engine::ReadImagePixels(block->engineContext, area.left, row, count, pixels.data());
    for (uint8_t& byte : pixels) byte = static_cast<uint8_t>(255 - byte);
    engine::WritePixels(block->engineContext, area.left, row, count, pixels.data());
}

}  // namespace band_test
