// A canvas without windows for the image-file tests: a canvas record, its engine image in a
// context of the program's pixel format, an operation block and the load/save request.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "canvas/canvas_record.h"
#include "engine_test_support.h"
#include "platform/sys/sys.h"
#include "shell/parameter_block.h"
#include "tests/support/temp_folder.h"

namespace output_test {

class ImageFileTest : public ::testing::Test {
  protected:
    void SetUp() override;

    // Makes the canvas and its image (white), the context's current image.
    void MakeCanvas(int32_t width, int32_t height, bool compressed = false);
    // The header read of the Open dialog: stopFlag -1.
    int32_t ReadHeader(const std::string& path);
    // Header read, a canvas of the size it gives, then the whole file into it.
    int32_t Load(const std::string& path, bool compressed = false);
    int32_t Save(const std::string& path, int32_t formatCode, uint8_t bits = 24, int32_t dither = 0);
    // Canvas gammas of every channel and the tables a load (or with save, a save) builds from them.
    void SetGamma(double gamma, bool save);

    // Row y of the image (y 0 the bottom row), 3 bytes a pixel blue, green, red.
    std::vector<uint8_t> Row(int32_t y);
    void WriteRow(int32_t y, const std::vector<uint8_t>& row);
    // Every pixel from the top row down, red, green, blue: the order of gm's "rgb:" output.
    std::vector<uint8_t> TopDownRgb();

    engine_test::ContextHolder context;
    std::unique_ptr<engine_test::ImageHolder> image;
    std::unique_ptr<shell::OperationParameterBlock> block;
    canvas::CanvasRecord canvas{};
    shell::ImageFileRecord record{};
};

// A canvas separated into inks, as the CMYK writers and the prints do: the separation set-up's
// defaults, no canvas or printer gamma, the canvas named "photo".
class InkImageTest : public ImageFileTest {
  protected:
    static void SetUpTestSuite();
    void SetUp() override;
    // The engine's inks of image row y, converted on one thread, folded for a composite when asked.
    std::vector<uint8_t> Inks(int32_t y, bool fold);
};

// 7:05 on 28 December 2026, for printed labels.
platform::DateTime DecemberMorning();

using testsupport::ReadFileBytes;
using testsupport::TempFolder;
using testsupport::WriteFileBytes;

// Runs a shell command; its exit status, the output trimmed in *output when given.
int RunTool(const std::string& command, std::string* output = nullptr);

}  // namespace output_test
