// A canvas image set up for banded operations: the global block with its engine mutex and main
// context, an image made the way a canvas makes one, and an operation snapshot of it.
#pragma once

#include <cstdint>
#include <vector>

#include "canvas/canvas_record.h"
#include "canvas/processor_bands.h"
#include "shell/parameter_block.h"

namespace band_test {

struct BandImageShape {
    int32_t width;
    int32_t height;
    uint8_t compressed;
    uint8_t lossless;
};

class BandCanvas {
  public:
    explicit BandCanvas(const BandImageShape& shape);
    ~BandCanvas();
    BandCanvas(const BandCanvas&) = delete;
    BandCanvas& operator=(const BandCanvas&) = delete;

    bool ready() const { return ready_; }
    // Takes the operation's snapshot with this processor setting; 0 or -1.
    int Snapshot(uint8_t processors);
    // Runs the work over the area in bands from the snapshot; the snapshot is released after.
    int Run(const canvas::ChangeArea& area, canvas::BandRowWork work);
    // Every row of the image, bottom row first, read through the main context.
    std::vector<uint8_t> Pixels();
    canvas::ChangeArea WholeImage() const { return {0, 0, shape_.width - 1, shape_.height - 1}; }

    // The private block and canvas copy of one operation.
    struct Frame {
        shell::OperationParameterBlock block{};
        canvas::CanvasRecord canvas{};
    };

    canvas::CanvasRecord canvas{};
    shell::OperationParameterBlock block{};
    canvas::CanvasRecord privateCanvas{};
    canvas::OperationBands bands{};

  private:
    void FillPattern();
    BandImageShape shape_;
    uint8_t* buffer_ = nullptr;
    engine::CompressedRowPair** pairs_ = nullptr;
    bool ready_ = false;
};

// The band work of the tests and the benchmark: every pixel of the row inverted through the
// band's row access.
void InvertRow(shell::OperationParameterBlock* block, canvas::CanvasRecord* canvas,
               const canvas::ChangeArea& area, int32_t row, uint8_t filled, uint8_t progress);

}  // namespace band_test
