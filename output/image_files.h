// Reading image files into a canvas and writing a canvas to an image file through the imaging kit.
//
// The load and save requests are ImageFileRecords (shell/parameter_block.h). Both run on the canvas
// operation thread, the kit calling back synchronously for each row. Around the kit this unit maps
// every row through the operation's gamma tables, expands palette rows to 24 bits and, for 8-bit
// saves, reduces the canvas to a 236-colour palette with Floyd-Steinberg or ordered 4 x 4 dithering.
#pragma once

#include <cstdint>

#include "canvas/canvas_record.h"
#include "engine/engine.h"
#include "engine/palette_indexes.h"
#include "output/optimized_palette.h"
#include "platform/imgkit/imgkit.h"
#include "shell/parameter_block.h"

namespace output {

// Result codes of this unit (the error reporter's codes).
constexpr int32_t kImageFileOk = 0;
constexpr int32_t kImageNoMemory = -2;
constexpr int32_t kImageCannotOpen = -6;
constexpr int32_t kImageDamaged = -7;  // read as far as the file's data allowed, then reported
constexpr int32_t kImageNotRecognised = -11;
constexpr int32_t kImageSaveFailed = -17;  // how the save operation shows any failed save

// stopFlag values of the record.
constexpr int32_t kReadHeaderOnly = -1;
constexpr int32_t kReadWholeImage = 0;

// Save format codes beyond the kit's: the program's own writers.
constexpr int32_t kSaveFormatEps = 14;
constexpr int32_t kSaveFormatCmykTiff = 1000;

// DitherMethod values of an 8-bit save.
constexpr int32_t kDitherOrdered = 9802;
constexpr int32_t kDitherErrorDiffusion = 9803;

// The 8-bit save palette: the optimized palette's entries of blue, green, red and an unused byte.
constexpr int kSavePaletteEntries = kOptimizedPaletteEntries;
constexpr int kSavePaletteBytes = kSavePaletteEntries * 4;
// The nearest-colour cache of 16 x 16 x 16 cells; 255 marks an empty cell.
constexpr int32_t kColorCacheCells = engine::kPaletteCacheCells;
constexpr uint8_t kEmptyCacheCell = engine::kEmptyPaletteCacheCell;

// Reads the file at path into the record: with stopFlag kReadHeaderOnly only its header (size,
// depth, resolution and the texts the dialogs show), with kReadWholeImage the picture into the
// record's canvas, rows bottom-up. 0, -6 (cannot be opened), -11 (type not recognised) or -7 (a
// damaged file, whose rows that could be read, or made up by the decoder, were stored); a failed or
// stopped decode keeps the rows stored so far. fileHandle receives the descriptor while the file is
// open (-1 afterwards).
int32_t ReadImageFile(const char* path, shell::ImageFileRecord* record, int* fileHandle);
// Asks the kit for the file's type and fills the record's format fields; photoCdSize receives the
// Photo CD size index for type 39. 0 or -11.
int32_t IdentifyImageFile(int fileHandle, const char* path, shell::ImageFileRecord* record,
                          int32_t* photoCdSize);
// Writes the record's canvas to the record's path in the format saveFormatCode (EPS and CMYK TIFF
// by the program's own writers, the others by the kit). 0, -6 (cannot be created), -2 (no
// memory), -17 (a write failed) or the kit's failure; the old file survives every failure.
int32_t SaveImageFile(shell::ImageFileRecord* record);

// The kit's callbacks.
int32_t ImageHeaderCallback(platform::ImageKitHeader* header, void* record);
int32_t LoadRowCallback(uint8_t* rowData, void* record, int32_t kitRow);
int32_t SaveRowCallback(void* record, uint8_t* rowBuffer, int32_t kitRow);

// In the operation's copy of the block only: a 24-bit GIF save becomes 8 bits with ordered dither,
// an 8-bit JPEG save 24 bits.
void AdjustSaveDepthForFormat(shell::OperationParameterBlock* block, int32_t formatCode);
// Expands one 1, 4 or 8-bit line into the record's row buffer and stores it as image line `line`.
void ExpandPaletteRow(engine::EngineContext* context, shell::ImageFileRecord* record, int32_t line,
                      const uint8_t* rowData);

// The canvas's 236 most frequent colours into savePalette; 0 or -2.
int32_t BuildSavePalette(shell::ImageFileRecord* record);
// Spreads the palette levels to 0..255, maps them through the save gamma and copies them into the
// header's colour table; for ordered dither the palette then holds 4-bit levels.
void PrepareSavePalette(shell::ImageFileRecord* record, platform::ImageKitColor* headerColorTable);
// Floyd-Steinberg over one row, left to right; nextRow null for the last row (its errors dropped).
void DitherRowErrorDiffusion(uint8_t* currentRow, uint8_t* indices, const uint8_t* palette,
                             const canvas::CanvasRecord* canvas, uint8_t* nextRow);
// Ordered 4 x 4 dither of image row y through the nearest-colour cache.
void DitherRowOrdered(uint8_t* row, uint8_t* indices, const uint8_t* palette,
                      const canvas::CanvasRecord* canvas, uint8_t* cache, int32_t y, bool ditherOn);
// The palette entry nearest to the colour (8-bit values), lower index on ties, with the signed
// differences colour minus entry.
int32_t FindNearestPaletteColor(const uint8_t* palette, int32_t red, int32_t green, int32_t blue,
                                int32_t* errorRed, int32_t* errorGreen, int32_t* errorBlue);

// The canvas resolution in whole pixels per inch.
void ComputeResolutionDpi(const canvas::CanvasRecord* canvas, int32_t* x, int32_t* y);

}  // namespace output
