/*
 * Carries out the steps behind the row loop in the header: each row is read into a slot of one BGR
 * buffer, and a filled block is separated in one engine call into a CMYK buffer of the same number
 * of rows.
 */
#include "output/cmyk_rows.h"

#include <new>

#include "canvas/operation_progress.h"
#include "engine/row_access.h"
#include "output/separation_engine.h"
#include "platform/sys/sys.h"

namespace output {

namespace {

size_t BlockPixels(const canvas::CanvasRecord* canvas) {
    return static_cast<size_t>(canvas->width) * CmykRows::kBlockRows;
}

}  // namespace

// Neither allocation throws: a failure leaves a null pointer, so callers test ok() before Run.
CmykRows::CmykRows(canvas::CanvasRecord* canvas, const shell::OperationParameterBlock* block)
    : canvas_(canvas),
      block_(block),
      rgb_(new (std::nothrow) uint8_t[BlockPixels(canvas) * 3]),
      cmyk_(new (std::nothrow) uint8_t[BlockPixels(canvas) * 4]) {}

bool CmykRows::ContinueRow(int32_t step) {
    if (platform::CheckThreadControl()) return false;
    canvas::ShowStepProgress(step, canvas_->height, canvas_);
    return true;
}

uint8_t* CmykRows::Read(int32_t slot, int32_t y) {
    // With 100 pixels a row, slot 2 starts at byte 600.
    uint8_t* row = rgb_.get() + static_cast<size_t>(slot) * canvas_->width * 3;
    engine::ReadImagePixels(block_->engineContext, 0, y, canvas_->width, row);
    return row;
}

void CmykRows::Convert(int32_t rows) {
    ConvertRowToCmyk(rgb_.get(), cmyk_.get(), canvas_->width * rows, &block_->separation, canvas_);
}

}  // namespace output
