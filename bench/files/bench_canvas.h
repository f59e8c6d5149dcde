// A canvas without windows for the file benchmarks: its record, an engine image of the size a
// file's header gives, its operation block and the load/save request. A plain image, as a canvas
// without compression keeps it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "canvas/canvas_record.h"
#include "engine/engine_context.h"
#include "shell/parameter_block.h"

namespace bench {

class Canvas {
  public:
    Canvas();
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // The Open dialog's header read, then the load operation's read into the canvas.
    bool ReadHeader(const std::string& path);
    bool Load(const std::string& path);
    // SaveImageFile in the format; true when it answered 0.
    bool Save(const std::string& path, int32_t formatCode);

    canvas::CanvasRecord& record() { return canvas_; }
    shell::OperationParameterBlock& block() { return *block_; }

  private:
    bool MakeImage(int32_t width, int32_t height);
    void FreeImage();

    engine::EngineContext* context_ = nullptr;
    std::unique_ptr<shell::OperationParameterBlock> block_;
    canvas::CanvasRecord canvas_{};
    shell::ImageFileRecord record_{};
    uint8_t* pixels_ = nullptr;
    engine::CompressedRowPair** pairs_ = nullptr;
};

}  // namespace bench
