/*
 * Sets up an in-memory canvas with its engine image and drives image-file reads and saves through
 * one shared request record. SetUp links that record to the operation block and the canvas, so
 * reads, saves and pixel helpers work on the same state. A load runs in two passes, because the
 * header pass supplies the size of the canvas that the second pass fills. Pixel helpers take their
 * row length from the canvas record, so MakeCanvas or Load must come before them.
 */
#include "image_file_fixture.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/colour_models.h"
#include "engine/row_access.h"
#include "output/image_files.h"
#include "output/separation_engine.h"
#include "shell/record_defaults.h"
#include "tests/support/run_command.h"

namespace output_test {

void ImageFileTest::SetUp() {
    ASSERT_NE(context.get(), nullptr);
    block = std::make_unique<shell::OperationParameterBlock>();
    block->engineContext = context.get();
    block->saveBitsPerPixel = 24;
    SetGamma(1.0, false);
    canvas.unit = canvas::kUnitPixels;
    canvas.resolutionX = canvas.resolutionY = 72.0f;
    canvas.colorReduction = output::kColorCacheCells;
    record.operationBlock = block.get();
    record.canvas = &canvas;
}

void ImageFileTest::MakeCanvas(int32_t width, int32_t height, bool compressed) {
    // The old holder is destroyed before the new one is built; plain assignment would run its
    // destructor after the new image was already set up in the same context.
    image.reset();
    image = std::make_unique<engine_test::ImageHolder>(
        context.get(), engine_test::ImageShape{width, height, compressed, true, 4});
    ASSERT_EQ(image->result(), 0);
    canvas.width = width;
    canvas.height = height;
    canvas.compressed = compressed ? 1 : 0;
    const std::vector<uint8_t> white(static_cast<size_t>(width) * 3, 255);
    // WriteRow reads canvas.width, so the sizes must already be stored by now.
    for (int32_t y = 0; y < height; ++y) WriteRow(y, white);
}

int32_t ImageFileTest::ReadHeader(const std::string& path) {
    record.stopFlag = output::kReadHeaderOnly;
    int fd = 0;
    return output::ReadImageFile(path.c_str(), &record, &fd);
}

int32_t ImageFileTest::Load(const std::string& path, bool compressed) {
    const int32_t header = ReadHeader(path);
    if (header != 0) return header;
    // The text fields can exceed the picture's own size: a 50 x 40 file gives 101 x 101, and the
    // surplus stays white.
    MakeCanvas(std::atoi(record.widthText), std::atoi(record.heightText), compressed);
    record.stopFlag = output::kReadWholeImage;
    int fd = 0;
    const int32_t result = output::ReadImageFile(path.c_str(), &record, &fd);
    // Compressed canvases are written through the row cache, so it is flushed before the caller
    // inspects the image, even after a failed read.
    if (canvas.compressed) engine::FlushRowCache(context.get());
    return result;
}

int32_t ImageFileTest::Save(const std::string& path, int32_t formatCode, uint8_t bits, int32_t dither) {
    std::snprintf(record.path, sizeof record.path, "%s", path.c_str());
    record.saveFormatCode = formatCode;
    block->saveBitsPerPixel = bits;
    block->imageFiles.ditherMethod = dither;
    return output::SaveImageFile(&record);
}

// Loads and saves share one set of tables, so call this again when changing direction. Results are
// truncated: with gamma 2 a load maps 128 to 64, and a save maps 64 back to 127.
void ImageFileTest::SetGamma(double gamma, bool save) {
    engine::EffectSettings& effects = context.get()->effects;
    effects.gammaRed = effects.gammaGreen = effects.gammaBlue = gamma;
    const double exponent = save ? 1.0 / gamma : gamma;
    for (int i = 0; i < 256; ++i) {
        const auto value = static_cast<uint8_t>(255.0 * std::pow(i / 255.0, exponent));
        effects.gamma.redTable[i] = effects.gamma.greenTable[i] = effects.gamma.blueTable[i] = value;
    }
}

std::vector<uint8_t> ImageFileTest::Row(int32_t y) {
    std::vector<uint8_t> row(static_cast<size_t>(canvas.width) * 3);
    engine::ReadImagePixels(context.get(), 0, y, canvas.width, row.data());
    return row;
}

void ImageFileTest::WriteRow(int32_t y, const std::vector<uint8_t>& row) {
    engine::WritePixels(context.get(), 0, y, canvas.width, row.data());
}

std::vector<uint8_t> ImageFileTest::TopDownRgb() {
    std::vector<uint8_t> out;
    out.reserve(static_cast<size_t>(canvas.width) * canvas.height * 3);
    for (int32_t y = canvas.height - 1; y >= 0; --y) {
        const std::vector<uint8_t> row = Row(y);
        // Swaps each pixel's outer bytes, so stored 10, 20, 30 comes out as 30, 20, 10.
        for (size_t i = 0; i < row.size(); i += 3) out.insert(out.end(), {row[i + 2], row[i + 1], row[i]});
    }
    return out;
}

int RunTool(const std::string& command, std::string* output) {
    // In a pipeline the redirection applies to the last command only.
    return testsupport::RunCommand(command + " 2>/dev/null", output);
}

void InkImageTest::SetUpTestSuite() {
    ASSERT_EQ(engine::InitializeColorMatrices(), 0);
}

void InkImageTest::SetUp() {
    // The base set-up must run first, since it creates the block filled in below.
    ImageFileTest::SetUp();
    shell::SetSeparationSetupDefaults(&block->separation);
    block->print.printerGamma = 1.0f;
    canvas.gammaRed = canvas.gammaGreen = canvas.gammaBlue = 1.0;
    std::snprintf(canvas.name, sizeof canvas.name, "photo");
}

std::vector<uint8_t> InkImageTest::Inks(int32_t y, bool fold) {
    std::vector<uint8_t> rgb = Row(y), cmyk(static_cast<size_t>(canvas.width) * 4);
    output::ConvertPixelsToCmyk(rgb.data(), cmyk.data(), canvas.width, &block->separation, &canvas);
    // Folding works in place on the four-byte ink pixels, after conversion from three-byte ones.
    if (fold) output::FoldBlackIntoInks(cmyk.data(), canvas.width);
    return cmyk;
}

platform::DateTime DecemberMorning() {
    platform::DateTime now{};
    now.hours = 7;
    now.minutes = 5;
    now.day = 28;
    now.month = 12;
    now.year = 2026;
    return now;
}

}  // namespace output_test
