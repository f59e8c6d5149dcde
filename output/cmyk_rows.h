// What the CMYK file writers share: the canvas rows read and converted to inks under the save
// operation's separation set-up, with the per-row progress and kill check of a save. Rows are
// separated a block at a time, in one call of the engine, so its workers start once for the block
// rather than once a row; the inks are the same as row by row.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "canvas/canvas_record.h"
#include "shell/parameter_block.h"

namespace output {

class CmykRows {
  public:
    static constexpr int32_t kBlockRows = 16;

    CmykRows(canvas::CanvasRecord* canvas, const shell::OperationParameterBlock* block);
    // False when the row buffers could not be had.
    bool ok() const { return rgb_ != nullptr && cmyk_ != nullptr; }

    // Every image row, the top one first or the bottom one first: prepare(bgr) may change each row
    // (3 bytes a pixel, blue, green, red) before it is separated, and emit(inks) takes the rows'
    // inks (4 bytes a pixel) in turn. True when all went through; false when the save was asked to
    // stop or emit answered false.
    template <typename Prepare, typename Emit>
    bool Run(bool topFirst, Prepare prepare, Emit emit) {
        const int32_t height = canvas_->height;
        for (int32_t step = 0; step < height; step += kBlockRows) {
            const int32_t rows = std::min(kBlockRows, height - step);
            for (int32_t i = 0; i < rows; ++i) {
                if (!ContinueRow(step + i)) return false;
                uint8_t* bgr = Read(i, topFirst ? height - 1 - (step + i) : step + i);
                prepare(bgr);
            }
            Convert(rows);
            for (int32_t i = 0; i < rows; ++i)
                if (!emit(cmyk_.get() + static_cast<size_t>(i) * canvas_->width * 4)) return false;
        }
        return true;
    }

  private:
    bool ContinueRow(int32_t step);
    uint8_t* Read(int32_t slot, int32_t y);
    void Convert(int32_t rows);

    canvas::CanvasRecord* canvas_;
    const shell::OperationParameterBlock* block_;
    std::unique_ptr<uint8_t[]> rgb_;
    std::unique_ptr<uint8_t[]> cmyk_;
};

}  // namespace output
