// What the CMYK file writers share: the canvas rows read and converted to inks under the save
// operation's separation set-up, and the per-row progress and kill check of a save.
#pragma once

#include <cstdint>
#include <memory>

#include "canvas/canvas_record.h"
#include "shell/parameter_block.h"

namespace output {

class CmykRows {
  public:
    CmykRows(canvas::CanvasRecord* canvas, const shell::OperationParameterBlock* block);
    // False when the row buffers could not be had.
    bool ok() const { return rgb_ != nullptr && cmyk_ != nullptr; }
    int32_t width() const { return canvas_->width; }
    // Image row y (0 the bottom) into the scratch row, 3 bytes a pixel blue, green, red.
    uint8_t* Read(int32_t y);
    // The scratch row converted to inks, 4 bytes a pixel; the scratch row is used up.
    uint8_t* Convert();

  private:
    canvas::CanvasRecord* canvas_;
    const shell::OperationParameterBlock* block_;
    std::unique_ptr<uint8_t[]> rgb_;
    std::unique_ptr<uint8_t[]> cmyk_;
};

// Shows the progress of row step of the canvas's rows; false when the save was asked to stop.
bool ContinueSaveRow(int32_t step, canvas::CanvasRecord* canvas);

}  // namespace output
