/*
 * Moves pictures between image files and canvases one row at a time, with the imaging kit decoding
 * or encoding the file and calling back into this code. A load first identifies the file type,
 * then the header callback sets up sizes and palette buffers, and each row callback stores one
 * line in the engine. A save settles the depth, opens a replacement file, picks a writer by format
 * code and commits only on success. The ImageFileRecord carries all state between callbacks:
 * buffers, sizes, stop flag and the progress counter. Row callbacks rely on the header or save
 * preparation having run before them.
 */
#include "output/image_files.h"

#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "canvas/operation_progress.h"
#include "engine/row_access.h"
#include "output/cmyk_tiff.h"
#include "output/eps_file.h"
#include "platform/sys/files.h"
#include "platform/sys/sys.h"
#include "shell/error_reporter.h"

namespace output {

namespace {

using platform::ImageKitColor;
using platform::ImageKitHeader;
using shell::ImageFileRecord;

// ---- File types ----------------------------------------------------------------------------------

struct FileTypeEntry {
    const char* description;
    int32_t saveFormatCode;
};

constexpr const char* kTiffText = "TIF - Tagged image file format";

// The description and the save format code of a kit type; a null description for types this
// program does not open.
FileTypeEntry EntryForType(int32_t type) {
    // Several type codes share one TIFF entry, so the save code is coarser than the type code: of
    // the TIFF kinds, only the LZW one keeps a save code of its own.
    switch (type) {
        case 0:
        case 7:
        case 8:
        case 10:
        case 16:
        case 17:
            return {kTiffText, platform::IMGLOW_SAVE_TIFF};
        case platform::IMGLOW_TYPE_TIFF_LZW:
            return {kTiffText, platform::IMGLOW_SAVE_TIFF_LZW};
        case platform::IMGLOW_TYPE_BMP:
        case platform::IMGLOW_TYPE_BMP_OS2:
            return {"BMP - Bit Map image file format", platform::IMGLOW_SAVE_BMP};
        case platform::IMGLOW_TYPE_PCX:
            return {"PCX - image file format", platform::IMGLOW_SAVE_PCX};
        case platform::IMGLOW_TYPE_TGA:
            return {"TGA - Targa image file format", platform::IMGLOW_SAVE_TGA};
        case platform::IMGLOW_TYPE_GIF:
            return {"GIF - image file format", platform::IMGLOW_SAVE_GIF};
        case platform::IMGLOW_TYPE_SUN_RASTER:
            return {"RAS - Sun Raster image file format", platform::IMGLOW_SAVE_SUN_RASTER};
        case platform::IMGLOW_TYPE_JPEG:
            return {"JPG - image file format", platform::IMGLOW_SAVE_JPEG};
        case platform::IMGLOW_TYPE_EPS:
            return {"EPS - postscript file format", kSaveFormatEps};
        case platform::IMGLOW_TYPE_PICT:
            return {"PCT - image file format", platform::IMGLOW_SAVE_PICT};
        case platform::IMGLOW_TYPE_IFF:
            return {"IFF - Amiga image file format", platform::IMGLOW_SAVE_IFF};
        case platform::IMGLOW_TYPE_PHOTO_CD:
            return {"PCD - Photo CD image file format", platform::IMGLOW_TYPE_PHOTO_CD};
        default:
            return {nullptr, 0};
    }
}

const char* ColorDescriptionFor(int32_t bits) {
    switch (bits) {
        case 1:
            return "2 - 1 bit color mapped";
        case 4:
            return "16 - 4 bit color mapped";
        case 8:
            return "256 - 8 bit color mapped";
        default:
            // Every depth from 24 up shares the true-colour text, so a 32-bit file is described as
            // 24-bit too.
            return bits >= 24 ? "16,777,216 - 24 bit RGB True-Color" : "";
    }
}

// ---- Shared helpers ------------------------------------------------------------------------------

engine::EngineContext* ContextOf(const ImageFileRecord* record) {
    // The record's operationBlock must be set before any row callback runs, because the engine
    // context is reached only through it.
    return record->operationBlock->engineContext;
}

// rowCount is the operation's progress, also read by others while the operation runs.
int32_t LoadRowCount(const ImageFileRecord* record) {
    // The const_cast is needed because atomic_ref is made over a non-const object; nothing is
    // written here. Relaxed order is enough, since the counter announces no other data.
    return std::atomic_ref<int32_t>(const_cast<int32_t&>(record->rowCount)).load(std::memory_order_relaxed);
}
void StoreRowCount(ImageFileRecord* record, int32_t value) {
    // Callers advance the counter with a separate load and store, not an atomic increment. That
    // holds as long as the operation running the callbacks is the only writer.
    std::atomic_ref<int32_t>(record->rowCount).store(value, std::memory_order_relaxed);
}

// Setting the pointers to null makes a second call harmless. This happens when TakeFilePalette
// runs out of memory: it frees here, and ReadImageFile frees again after the decode returns.
void FreeLoadBuffers(ImageFileRecord* record) {
    std::free(record->filePalette);
    std::free(record->rowBuffer);
    record->filePalette = nullptr;
    record->rowBuffer = nullptr;
}

// Also runs after 24-bit saves, which allocate none of these. SaveImageFile has set all four
// pointers to null by then, and free accepts null.
void FreeSaveBuffers(ImageFileRecord* record) {
    std::free(record->savePalette);
    std::free(record->colorCache);
    std::free(record->currentRow);
    std::free(record->nextRow);
    record->savePalette = record->colorCache = record->currentRow = record->nextRow = nullptr;
}

// ---- Reading -------------------------------------------------------------------------------------

// A side under 100 pixels gives a canvas of 101, the picture in its lower left part. The kit's
// sides have at most six digits.
void WriteSizeText(char* text, int32_t value) {
    // A width of 64 is shown as 101, while 640 stays 640. The upper limit keeps the text to six
    // digits and a terminator, within the 10 bytes given to snprintf. The exact side stays in
    // record->width and lastRow, which the row arithmetic uses.
    const auto shown = static_cast<uint32_t>(value < 100 ? 101 : (value > 999999 ? 999999 : value));
    std::snprintf(text, 10, "%u", shown);
}

// The depths whose rows are expanded through the file's colour table.
bool IsPaletteDepth(int32_t bits) {
    return bits == 1 || bits == 4 || bits == 8;
}

// The palette and one expanded row of a palette image; false when memory ran out or the header's
// colour table lies outside the kit's header buffer.
bool TakeFilePalette(ImageFileRecord* record, const ImageKitHeader* header) {
    // The shift doubles the size once per bit, giving one entry for each possible index: 2, 16 or
    // 256 entries for 1, 4 or 8 bits.
    const size_t paletteBytes = sizeof(ImageKitColor) << header->bitsPerPixel;
    // The colour table starts headerSize bytes into the kit's buffer. Both ends are checked before
    // anything is allocated, so the copy below cannot read past the buffer.
    if (header->headerSize < sizeof(ImageKitHeader) ||
        header->headerSize + paletteBytes > platform::kImageKitHeaderBufferBytes)
        return false;
    record->filePalette = static_cast<uint8_t*>(std::malloc(paletteBytes));
    // Three bytes per pixel, for the expanded 24-bit row that ExpandPaletteRow builds here.
    record->rowBuffer = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(header->width) * 3));
    if (record->filePalette == nullptr || record->rowBuffer == nullptr) {
        FreeLoadBuffers(record);
        return false;
    }
    std::memcpy(record->filePalette, reinterpret_cast<const uint8_t*>(header) + header->headerSize,
                paletteBytes);
    return true;
}

// Runs once per decode and returns what the kit is to do next: 0 goes on to the rows, -1 ends
// after the header. For a turned picture the caller has already exchanged the sides, so width and
// lastRow describe the canvas rather than the file.
int32_t TakeHeader(ImageKitHeader* header, ImageFileRecord* record) {
    record->resolutionX = header->resolutionX;
    record->resolutionY = header->resolutionY;
    WriteSizeText(record->widthText, header->width);
    WriteSizeText(record->heightText, header->height);
    record->width = header->width;
    record->lastRow = header->height - 1;
    // Must be set even when the palette step below fails: ReadImageFile takes a nonzero depth as
    // proof that a header was read.
    record->bitsPerPixel = header->bitsPerPixel;
    StoreRowCount(record, 0);
    record->displayable = "Yes";
    record->colorDescription = ColorDescriptionFor(header->bitsPerPixel);
    // The buffers are taken only when rows will follow; a header-only read needs no palette.
    if (IsPaletteDepth(header->bitsPerPixel) && record->stopFlag == kReadWholeImage &&
        !TakeFilePalette(record, header)) {
        // The flag is changed along with the -1 result, so the record no longer asks for the whole
        // picture. The error is shown here because ReadImageFile does not report this case through
        // its own result.
        record->stopFlag = kReadHeaderOnly;
        shell::ShowErrorFromWorker(kImageNoMemory);
        return -1;
    }
    return record->stopFlag;
}

// The line of the picture that kit row n fills: an image row counted from the bottom, or for a
// turned picture the canvas column it becomes.
int32_t LineForKitRow(const ImageFileRecord* record, int32_t kitRow) {
    return record->orientation == 0 ? record->lastRow - kitRow : record->width - 1 - kitRow;
}

int32_t PixelsPerLine(const ImageFileRecord* record) {
    // In the turned 768 x 512 case lastRow is 767, so each kit row holds 768 pixels, the height of
    // the canvas.
    return record->orientation == 0 ? record->width : record->lastRow + 1;
}

// Progress of a load: rows, or columns for a turned picture; the display ends after the last one.
void ShowLoadProgress(ImageFileRecord* record) {
    const int32_t done = LoadRowCount(record);
    const int32_t last = record->orientation == 0 ? record->lastRow : record->width - 1;
    const int32_t total = record->orientation == 0 ? record->lastRow : record->width;
    // A picture with a single line has a last index of 0 and shows no steps, which also avoids a
    // total of zero.
    if (last > 0) canvas::ShowStepProgress(done, total, record->canvas);
    StoreRowCount(record, done + 1);
    // With 480 rows the last call finds done at 479, and 480 > 479 ends the display. A load
    // stopped earlier never gets here.
    if (done + 1 > last) canvas::ShowOperationProgress(canvas::kEndProgress, record->canvas);
}

// ---- Saving --------------------------------------------------------------------------------------

bool UsesErrorDiffusion(const shell::OperationParameterBlock* block) {
    return block->imageFiles.ditherMethod == kDitherErrorDiffusion;
}

void FillSaveHeader(const ImageFileRecord* record, ImageKitHeader* header) {
    const canvas::CanvasRecord* canvas = record->canvas;
    // Any depth other than 8 is written as 24. SaveRowCallback makes the same choice, and the two
    // must agree or the row data would not match the header.
    const int32_t bits = record->operationBlock->saveBitsPerPixel == 8 ? 8 : 24;
    header->headerSize = sizeof(ImageKitHeader);
    header->width = canvas->width;
    header->height = canvas->height;
    header->planes = 1;
    header->bitsPerPixel = static_cast<uint16_t>(bits);
    ComputeResolutionDpi(canvas, &header->resolutionX, &header->resolutionY);
    header->colorsUsed = header->colorsImportant = bits == 8 ? 256 : 0;
}

// The palette, cache and row buffers of an 8-bit save, the palette built and put into the
// header; -2 when any of it cannot be had (nothing is left allocated).
int32_t PrepareEightBitSave(ImageFileRecord* record, ImageKitHeader* header) {
    const canvas::CanvasRecord* canvas = record->canvas;
    // The cache never has fewer than kColorCacheCells cells, whatever the canvas's colorReduction
    // is.
    const size_t cacheBytes =
        canvas->colorReduction > kColorCacheCells ? canvas->colorReduction : kColorCacheCells;
    const size_t rowBytes = static_cast<size_t>(canvas->width) * 3;
    record->savePalette = static_cast<uint8_t*>(std::calloc(kSavePaletteEntries, 4));
    record->colorCache = static_cast<uint8_t*>(std::malloc(cacheBytes));
    record->currentRow = static_cast<uint8_t*>(std::malloc(rowBytes));
    record->nextRow = static_cast<uint8_t*>(std::malloc(rowBytes));
    // The tests run left to right, so BuildSavePalette is called only when all four buffers exist.
    if (record->savePalette == nullptr || record->colorCache == nullptr || record->currentRow == nullptr ||
        record->nextRow == nullptr || BuildSavePalette(record) != engine::kOk) {
        FreeSaveBuffers(record);
        return kImageNoMemory;
    }
    // The table follows directly after the header, so headerSize must already have been filled in
    // by FillSaveHeader.
    auto* table = reinterpret_cast<ImageKitColor*>(reinterpret_cast<uint8_t*>(header) + header->headerSize);
    PrepareSavePalette(record, table);
    // Ordered dithering compares 4-bit levels, so 255 becomes 15 and 128 becomes 8. This has to
    // come after PrepareSavePalette, which gives the file's table the full 8-bit levels. Error
    // diffusion keeps the 8-bit palette.
    if (!UsesErrorDiffusion(record->operationBlock))
        for (int32_t i = 0; i < kSavePaletteBytes; ++i) record->savePalette[i] >>= 4;
    // Done after the palette is built, so that the first row finds every cell empty and no cell
    // names an entry of some other palette.
    std::memset(record->colorCache, kEmptyCacheCell, cacheBytes);
    return kImageFileOk;
}

// Reads one canvas row and applies the gamma in place; row must hold three bytes for each pixel of
// the canvas width.
void ReadGammaRow(ImageFileRecord* record, int32_t y, uint8_t* row) {
    engine::EngineContext* context = ContextOf(record);
    const int32_t width = record->canvas->width;
    engine::ReadImagePixels(context, 0, y, width, row);
    engine::MapRowThroughGamma(context, row, width);
}

// Works on a window of two rows, moving down from the top image row, y = height - 1, to y = 0. The
// dither adds part of each row's error to nextRow, and the following call takes that adjusted row
// as its current one. Rows must therefore be asked for in order and without gaps; a skipped row
// would put the wrong picture line into the file.
void DiffuseRow(ImageFileRecord* record, int32_t y, uint8_t* indices) {
    const canvas::CanvasRecord* canvas = record->canvas;
    const size_t rowBytes = static_cast<size_t>(canvas->width) * 3;
    // The first row has no predecessor that could have loaded it, so it is read from the canvas.
    // Later rows must come from nextRow, since reading them again would lose the errors spread
    // into them.
    if (y == canvas->height - 1)
        ReadGammaRow(record, y, record->currentRow);
    else
        std::memcpy(record->currentRow, record->nextRow, rowBytes);
    if (y > 0) ReadGammaRow(record, y - 1, record->nextRow);
    DitherRowErrorDiffusion(record->currentRow, indices, record->savePalette, canvas,
                            y > 0 ? record->nextRow : nullptr);
}

int32_t WriteWithKit(ImageFileRecord* record, int fd) {
    // One zeroed buffer holds the header and, behind it, the colour table of an 8-bit save. The
    // alignment lets the bytes be used as an ImageKitHeader.
    alignas(ImageKitHeader) uint8_t buffer[platform::kImageKitHeaderBufferBytes] = {};
    auto* header = reinterpret_cast<ImageKitHeader*>(buffer);
    FillSaveHeader(record, header);
    if (header->bitsPerPixel == 8) {
        const int32_t prepared = PrepareEightBitSave(record, header);
        // Nothing needs freeing on this path, as the preparation has already released its buffers.
        if (prepared != kImageFileOk) return prepared;
    }
    // The counter must start at 0 before the kit asks for its first row, because SaveRowCallback
    // only adds to it.
    StoreRowCount(record, 0);
    const int32_t result =
        platform::IMGLOW_save_bitmap(fd, header, record->saveFormatCode, SaveRowCallback, record);
    // Ends the display here, whether the kit finished, failed or was stopped by a callback.
    canvas::ShowOperationProgress(canvas::kEndProgress, record->canvas);
    FreeSaveBuffers(record);
    return result;
}

// The program's own writers for EPS and CMYK TIFF, the kit for every other format.
int32_t WriteInFormat(ImageFileRecord* record, int fd) {
    canvas::CanvasRecord* canvas = record->canvas;
    switch (record->saveFormatCode) {
        case kSaveFormatEps:
            // An EPS file is always a composite.
            std::atomic_ref<uint8_t>(canvas->printOptions[canvas::kPrintTypeOption])
                .store(canvas::kPrintComposite);
            return WriteEpsFile(canvas, record->path, fd, record->operationBlock);
        case kSaveFormatCmykTiff:
            return WriteCmykTiff(canvas, fd, record->operationBlock);
        default:
            return WriteWithKit(record, fd);
    }
}

}  // namespace

// ---- Reading -------------------------------------------------------------------------------------

int32_t ReadImageFile(const char* path, ImageFileRecord* record, int* fileHandle) {
    *fileHandle = platform::OpenFileForReading(path);
    if (*fileHandle < 0) return kImageCannotOpen;
    // Stays 0 for every type but Photo CD.
    int32_t photoCdSize = 0;
    const int32_t identified = IdentifyImageFile(*fileHandle, path, record, &photoCdSize);
    if (identified != kImageFileOk) {
        close(*fileHandle);
        *fileHandle = -1;
        return identified;
    }
    // The thread's own abort flag carries the Status Indicator's kill request.
    record->runningOperation = nullptr;
    // Clears pointers left from an earlier use of the record, which FreeLoadBuffers would
    // otherwise free.
    record->filePalette = record->rowBuffer = nullptr;
    record->bitsPerPixel = 0;  // stays 0 when the kit never reaches the header
    const int32_t decoded = platform::IMGLOW_decompress_bitmap(*fileHandle, 0, photoCdSize, LoadRowCallback,
                                                               record, ImageHeaderCallback);
    const bool headerRead = record->bitsPerPixel != 0;
    // Only palette depths have buffers; for other depths below 24 the pointers are still null and
    // the call does nothing.
    if (record->bitsPerPixel < 24) FreeLoadBuffers(record);
    close(*fileHandle);
    *fileHandle = -1;
    // A file whose header cannot be decoded is no image; a failure after the header keeps the rows
    // stored so far, and a damaged file is never taken for a sound one.
    if (!headerRead) return kImageNotRecognised;
    // Only damage is reported as a failure. A header-only read and a load stopped by the user also
    // end the decode early, and both return 0 here.
    return decoded == platform::IMGLOW_ERROR_DAMAGED ? kImageDamaged : kImageFileOk;
}

int32_t IdentifyImageFile(int fileHandle, const char* path, ImageFileRecord* record, int32_t* photoCdSize) {
    // The record may be reused, so a turn left by an earlier Photo CD must not carry over to this
    // file.
    record->orientation = 0;
    const int32_t type = platform::IMGLOW_get_filetype_fd(fileHandle);
    if (type < 0) return kImageNotRecognised;
    const FileTypeEntry entry = EntryForType(type);
    if (entry.description == nullptr) return kImageNotRecognised;
    // The comparison includes equality because the terminating zero needs a byte as well.
    if (std::strlen(path) >= sizeof record->path) return kImageCannotOpen;
    // A caller may pass record->path itself, and strcpy must not be given overlapping strings.
    if (record->path != path) std::strcpy(record->path, path);
    record->formatDescription = entry.description;
    // Remembers the save code on the canvas, so that File > Save can later write the same format.
    // A header-only read leaves the canvas untouched.
    if (record->stopFlag == kReadWholeImage && record->canvas != nullptr)
        record->canvas->fileFormat = static_cast<uint8_t>(entry.saveFormatCode);
    if (type == platform::IMGLOW_TYPE_PHOTO_CD) {
        *photoCdSize =
            record->operationBlock != nullptr ? record->operationBlock->imageFiles.photoCdResolution : 0;
        record->orientation = platform::IMGLOW_get_image_orientation(path);
    }
    return kImageFileOk;
}

// The sides are exchanged only while TakeHeader reads them and are then put back, so the kit goes
// on decoding with its own width and height.
int32_t ImageHeaderCallback(ImageKitHeader* header, void* userData) {
    auto* record = static_cast<ImageFileRecord*>(userData);
    const bool turned = record->orientation != 0;
    if (turned) std::swap(header->width, header->height);
    const int32_t result = TakeHeader(header, record);
    if (turned) std::swap(header->width, header->height);
    return result;
}

int32_t LoadRowCallback(uint8_t* rowData, void* userData, int32_t kitRow) {
    auto* record = static_cast<ImageFileRecord*>(userData);
    // Checked on every row, so a kill request takes effect within one row; lines already stored
    // stay in the canvas.
    if (platform::CheckThreadControl()) return -1;
    engine::EngineContext* context = ContextOf(record);
    const int32_t line = LineForKitRow(record, kitRow);
    // True-colour rows need no conversion and go straight to the engine.
    if (record->bitsPerPixel >= 24)
        engine::StoreDecodedFileRow(context, 0, PixelsPerLine(record), line, rowData, record->orientation);
    else if (IsPaletteDepth(record->bitsPerPixel) && record->orientation == 0)
        ExpandPaletteRow(context, record, line, rowData);
    // Other depths, and turned palette pictures, are not expanded: their rows are left out.
    ShowLoadProgress(record);
    return 0;
}

void ExpandPaletteRow(engine::EngineContext* context, ImageFileRecord* record, int32_t line,
                      const uint8_t* rowData) {
    const int32_t width = record->width;
    const uint8_t* palette = record->filePalette;
    uint8_t* out = record->rowBuffer;
    for (int32_t x = 0; x < width; ++x, out += 3) {
        switch (record->bitsPerPixel) {
            case 8:
                // An entry takes four bytes, of which the first three are the colour: index 10
                // starts at byte 40.
                std::memcpy(out, palette + 4 * rowData[x], 3);
                break;
            case 4: {
                // The left pixel of a pair is in the high half: 0x3A gives index 3 for even x,
                // then 10 for odd x.
                const uint8_t pair = rowData[x / 2];
                std::memcpy(out, palette + 4 * ((x % 2 == 0) ? pair >> 4 : pair & 0x0F), 3);
                break;
            }
            case 1:
                // The leftmost pixel is the highest bit. For x = 10 this tests byte 1 with the
                // mask 0x20.
                std::memset(out, (rowData[x / 8] & (0x80 >> (x % 8))) != 0 ? 255 : 0, 3);
                break;
            default:
                return;  // other palette depths are not expanded
        }
    }
    engine::StoreDecodedFileRow(context, 0, width, line, record->rowBuffer, record->orientation);
}

// ---- Saving --------------------------------------------------------------------------------------

void AdjustSaveDepthForFormat(shell::OperationParameterBlock* block, int32_t formatCode) {
    // GIF holds at most 256 colours per image, and JPEG has no colour table, so each is moved to
    // the depth it can store. Other formats keep the chosen depth.
    if (formatCode == platform::IMGLOW_SAVE_GIF && block->saveBitsPerPixel == 24) {
        block->saveBitsPerPixel = 8;
        block->imageFiles.ditherMethod = kDitherOrdered;
    } else if (formatCode == platform::IMGLOW_SAVE_JPEG && block->saveBitsPerPixel == 8) {
        block->saveBitsPerPixel = 24;
    }
}

int32_t SaveImageFile(ImageFileRecord* record) {
    // Comes first because the header, the buffers and the row callback all read the depth from the
    // block.
    AdjustSaveDepthForFormat(record->operationBlock, record->saveFormatCode);
    record->savePalette = record->colorCache = record->currentRow = record->nextRow = nullptr;
    // A path without a terminator inside its array is refused before anything reads it as a
    // string.
    if (strnlen(record->path, sizeof record->path) == sizeof record->path) return kImageCannotOpen;
    platform::FileReplacement file;
    if (!file.Open(record->path)) return kImageCannotOpen;
    int32_t result;
    try {
        result = WriteInFormat(record, file.handle());
    } catch (const std::bad_alloc&) {
        // An allocation failure in any writer becomes an ordinary result code, so the row cache is
        // still dropped and the exception does not leave this function.
        result = kImageNoMemory;
    }
    engine::DropRowCacheAfterReading(ContextOf(record));
    // The commit puts the new file in place, so it is tried only after a complete write. On any
    // other result the replacement is left uncommitted.
    if (result == platform::IMGLOW_OK && !file.Commit()) result = kImageSaveFailed;
    return result;
}

int32_t SaveRowCallback(void* userData, uint8_t* rowBuffer, int32_t kitRow) {
    auto* record = static_cast<ImageFileRecord*>(userData);
    // A stopped save leaves the old file as it was, so the kill request is honoured here too.
    if (platform::CheckThreadControl()) return -1;
    const canvas::CanvasRecord* canvas = record->canvas;
    const int32_t done = LoadRowCount(record);
    canvas::ShowStepProgress(done, canvas->height, record->canvas);
    StoreRowCount(record, done + 1);
    // The kit counts from the top, the canvas from the bottom: with a height of 480, kit row 0
    // reads y = 479.
    const int32_t y = canvas->height - 1 - kitRow;
    // Refuses a kit row outside the picture; with 480 rows, kit row 480 would give y = -1.
    if (y < 0 || y >= canvas->height) return -1;
    if (record->operationBlock->saveBitsPerPixel != 8)
        ReadGammaRow(record, y, rowBuffer);
    else if (UsesErrorDiffusion(record->operationBlock))
        DiffuseRow(record, y, rowBuffer);
    else {
        // Ordered dithering carries nothing from row to row, so currentRow is only scratch space.
        // The colour cache, however, is kept for the whole save.
        ReadGammaRow(record, y, record->currentRow);
        DitherRowOrdered(record->currentRow, rowBuffer, record->savePalette, canvas, record->colorCache, y,
                         true);
    }
    return 0;
}

void ComputeResolutionDpi(const canvas::CanvasRecord* canvas, int32_t* x, int32_t* y) {
    const double perInch = canvas->unit == canvas::kUnitCentimetres   ? 25.6 / 10
                           : canvas->unit == canvas::kUnitMillimetres ? 25.6
                                                                      : 1.0;
    auto toDpi = [perInch](float resolution) {
        // The added half makes the cast round to the nearest whole number: with a factor of 1,
        // 299.7 becomes 300.2 and then 300.
        const double dpi = static_cast<double>(resolution) * perInch + 0.5;
        // A resolution that is no number or out of range gives 0, which the kit writes as 72.
        return std::isfinite(dpi) && dpi >= 0 && dpi < 2147483647.0 ? static_cast<int32_t>(dpi) : 0;
    };
    *x = toDpi(canvas->resolutionX);
    *y = toDpi(canvas->resolutionY);
}

}  // namespace output
