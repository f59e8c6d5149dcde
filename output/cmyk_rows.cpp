#include "output/cmyk_rows.h"

#include <new>

#include "engine/row_access.h"
#include "output/operation_progress.h"
#include "output/separation_engine.h"
#include "platform/sys/sys.h"

namespace output {

CmykRows::CmykRows(canvas::CanvasRecord* canvas, const shell::OperationParameterBlock* block)
    : canvas_(canvas),
      block_(block),
      rgb_(new (std::nothrow) uint8_t[static_cast<size_t>(canvas->width) * 3]),
      cmyk_(new (std::nothrow) uint8_t[static_cast<size_t>(canvas->width) * 4]) {}

uint8_t* CmykRows::Read(int32_t y) {
    engine::ReadImagePixels(block_->engineContext, 0, y, canvas_->width, rgb_.get());
    return rgb_.get();
}

uint8_t* CmykRows::Convert() {
    ConvertRowToCmyk(rgb_.get(), cmyk_.get(), canvas_->width, &block_->separation, canvas_);
    return cmyk_.get();
}

bool ContinueSaveRow(int32_t step, canvas::CanvasRecord* canvas) {
    if (platform::CheckThreadControl()) return false;
    ShowStepProgress(step, canvas->height, canvas);
    return true;
}

}  // namespace output
