// Creating a canvas window: the record with its starting values, the window thread (the creator
// waits on an event until the frame exists), the engine image or the shared parts of the source
// view, the display strip, the shape mask, the mutexes and the client presentation space.
#include "canvas/canvas_creation.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "canvas/canvas_close.h"
#include "canvas/canvas_frame.h"
#include "canvas/canvas_window.h"
#include "engine/image_list.h"
#include "platform/gpi/gpi.h"
#include "platform/res/resources.h"
#include "platform/win/frames.h"
#include "shell/error_reporter.h"
#include "shell/thread_wrappers.h"

namespace canvas {

namespace {

// Builds a canvas in a fixed order of stages and undoes them when one fails. CreateCanvasWindow
// fills the record first, because the later stages read its sizes and settings, and then has the
// window made on a thread of its own. There the path splits: a first view makes its own display
// strip, engine image and number, while a further view copies the handles of its source. The paths
// meet again for parts such as the shape mask and the client presentation space. Until the window
// exists a failure is undone by hand; after that AbandonCanvas does it.
constexpr int32_t kStripRows = 50;
constexpr int32_t kStripRowsCompressed = 1;
constexpr uint32_t kBitmapResolution = 70;
constexpr uint32_t kDisplayDriverString = 7;
constexpr uint32_t kDisplayTokenString = 8;
constexpr int16_t kNoGuide = -1;

// Returns a reference into the global parameter block, so a read gives the value of the moment and
// the increment of the canvas number in CreateImageParts reaches the shared counter.
shell::ProgramSettings& Settings() {
    return shell::gOperationParameterBlock.settings;
}

// Cuts text that does not fit: a target of 8 bytes takes at most 7 characters. strncpy writes no
// terminator when the text fills its count, so the last byte is set by hand; bytes must be at
// least 1.
void CopyText(char* target, size_t bytes, const std::string& text) {
    std::strncpy(target, text.c_str(), bytes - 1);
    target[bytes - 1] = '\0';
}

// Stores the pixels pointer as given. It may be null, as it is for an untitled canvas;
// CreateCanvasImage later hands the engine the address of this field.
void SetStartingValues(CanvasRecord* canvas, uint8_t* pixels, uint8_t compressed) {
    canvas->changeCount = 0;
    canvas->pixelRows = pixels;
    canvas->paintedOnce = 0;
    canvas->maskOverlayShown = 0;
    canvas->pointerInside = 0;
    canvas->fileFormat = kNeverSavedFormat;
    canvas->cloneOffsetX = -1;
    canvas->cloneOffsetY = -1;
    canvas->toneShadowLimit = 79;
    canvas->toneHighlightLimit = 176;
    canvas->printing = 0;
    canvas->busyCount = 0;
    canvas->compressed = compressed;
    canvas->undoHead = nullptr;
    canvas->undoNewest = nullptr;
    canvas->lastDrawTool = -1;
    canvas->undoLevels = Settings().undoLevels;
    canvas->outlineState = -1;
    canvas->guideState = -1;
    canvas->bytesPerPixel = 3;
    canvas->zoom = 1.0f;
}

// With a source the two sizes count as pixels whatever the unit says; without one, any unit but
// pixels is multiplied by the resolution. Fractions are cut off, not rounded.
void SetSizes(CanvasRecord* canvas, float widthInUnits, float heightInUnits, int16_t resolutionX,
              int16_t resolutionY, int16_t unit, bool hasSource) {
    canvas->width = static_cast<int32_t>(widthInUnits);
    canvas->height = static_cast<int32_t>(heightInUnits);
    canvas->unit = static_cast<uint8_t>(unit & 0xFF);
    // A width of 8.5 units at resolution 133 gives 1130.5, stored as 1130. The product uses the
    // float argument, because canvas->width has already lost the fraction and would give 8 x 133 =
    // 1064.
    if (canvas->unit != kUnitPixels && !hasSource) {
        canvas->width = static_cast<int32_t>(widthInUnits * resolutionX);
        canvas->height = static_cast<int32_t>(heightInUnits * resolutionY);
    }
    // Has to follow the unit conversion, since the stride belongs to the final pixel width.
    ComputeRowStride(canvas, canvas->width);
}

void SetViewAndSettings(CanvasRecord* canvas, int16_t resolutionX, int16_t resolutionY, uint8_t customPalette,
                        uint8_t dither) {
    canvas->viewOriginX = 0.0f;
    canvas->viewOriginY = 0.0f;
    canvas->horzScrollPos = 0;
    canvas->vertScrollPos = 0;
    canvas->guidelinesOn = 0;
    canvas->rulersHidden = 1;
    canvas->rulerMode = 2;
    canvas->rulerStyle = 0;
    canvas->lastGuideX = kNoGuide;
    canvas->lastGuideY = kNoGuide;
    canvas->guidelinesHeld = 0;
    canvas->horzRuler = platform::NULLHANDLE;
    canvas->vertRuler = platform::NULLHANDLE;
    canvas->resolutionX = resolutionX;
    canvas->resolutionY = resolutionY;
    InitPrintLayout(canvas);
    canvas->loadFile = 0;
    // Zero means not made yet: CreateMutexes makes these two mutexes only where ShareSourceParts
    // has not stored the source's handle in the meantime. This reset must therefore come before
    // the sharing.
    canvas->operationMutex = 0;
    canvas->paintMutex = 0;
    canvas->customPalette = customPalette;
    canvas->dither = dither;
    canvas->colorReduction = Settings().colorReduction;
    canvas->lowPriority = 0;
    canvas->statusDialog = platform::NULLHANDLE;
    canvas->compressionTechnique = Settings().compressionTechnique;
    canvas->compressedRows = nullptr;
    canvas->cacheSlots = CacheSlotsFor(Settings().compressionCacheSize);
}

// Starts the window thread and waits until it has made the frame or failed; 0 or -1.
int32_t StartWindowThread(CanvasRecord* canvas) {
    // Lives on this stack while the new thread uses it, so the function may not return before the
    // thread has posted the event.
    CanvasWindowThreadParams params{&canvas->frameWindow, &canvas->clientWindow, -1, 0, 0, canvas};
    if (platform::CreateEventSem(&params.event, true) != platform::NO_ERROR) return -1;
    // Cleared before the thread starts. A reset after the start could wipe out the thread's post,
    // and the wait below would never end.
    platform::ResetEventSem(params.event, &params.postCount);
    int32_t result = -1;
    // If the thread does not start, nobody will post the event, so the wait is skipped and the
    // result stays -1.
    if (shell::StartThread(&canvas->windowThreadId, RunCanvasWindowThread, &params,
                           shell::kThreadStackBytes) == 0) {
        platform::WaitEventSem(params.event, platform::SEM_INDEFINITE_WAIT);
        result = params.result;
    }
    platform::CloseEventSem(params.event);
    return result;
}

// The per-image parts of a canvas that is not a further view; false after reporting a failure.
bool CreateImageParts(CanvasRecord* canvas) {
    // The gammas come from the settings here, while a further view takes those of its source.
    canvas->gammaRed = Settings().redGamma;
    canvas->gammaGreen = Settings().greenGamma;
    canvas->gammaBlue = Settings().blueGamma;
    if (!CreateDisplayStrip(canvas)) {
        shell::ShowErrorMessage(-2);
        return false;
    }
    const int32_t code = CreateCanvasImage(canvas->clientWindow);
    if (code != 0) {
        shell::ShowErrorMessage(code);
        return false;
    }
    // Taken only after the strip and the image exist, so a failed creation uses up no number.
    // fetch_add returns the old value: with the counter at 5 this canvas becomes 5 and the next
    // one 6. Being atomic, it cannot give two creations the same number.
    canvas->canvasId = std::atomic_ref<int32_t>(Settings().nextCanvasNumber).fetch_add(1);
    BuildDisplayToneTables(canvas, Settings().monitorTone);
    return true;
}

// A further view shares the source's image, strip, number, paint mutex and display tables.
platform::HPAL ShareSourceParts(CanvasRecord* canvas, const CanvasRecord* source) {
    canvas->gammaRed = source->gammaRed;
    canvas->gammaGreen = source->gammaGreen;
    canvas->gammaBlue = source->gammaBlue;
    canvas->stripPS = source->stripPS;
    canvas->stripDC = source->stripDC;
    canvas->stripBitmap = source->stripBitmap;
    canvas->canvasId = source->canvasId;
    canvas->colorReduction = source->colorReduction;
    canvas->paintMutex = source->paintMutex;
    std::memcpy(canvas->displayTableRed, source->displayTableRed, sizeof canvas->displayTableRed);
    std::memcpy(canvas->displayTableGreen, source->displayTableGreen, sizeof canvas->displayTableGreen);
    std::memcpy(canvas->displayTableBlue, source->displayTableBlue, sizeof canvas->displayTableBlue);
    canvas->compressionTechnique = source->compressionTechnique;
    canvas->cacheSlots = source->cacheSlots;
    // Only views of a compressed image share the operation mutex along with the rows. For an
    // uncompressed source the field stays 0 and CreateMutexes gives the view a mutex of its own.
    if (source->compressed) {
        canvas->compressedRows = source->compressedRows;
        canvas->operationMutex = source->operationMutex;
    }
    // Only returned here, because the new view has no presentation space yet to select the palette
    // into.
    return shell::QueryPaletteWithRetry(source->clientPS);
}

// Fills in the mutexes that are still 0 and makes a strip mutex for every view, shared image or
// not. The earlier result stands last in each condition, so a failure does not keep the next mutex
// from being tried, yet still makes the whole call false.
bool CreateMutexes(CanvasRecord* canvas) {
    bool made = true;
    if (canvas->operationMutex == 0) made = platform::CreateMutexSem(&canvas->operationMutex, false) == 0;
    if (canvas->paintMutex == 0) made = platform::CreateMutexSem(&canvas->paintMutex, false) == 0 && made;
    return platform::CreateMutexSem(&canvas->stripMutex, false) == 0 && made;
}

// Needs the client window, so it can run only after StartWindowThread has succeeded. The zero page
// size leaves the size of the page to the device.
bool CreateClientSpace(CanvasRecord* canvas) {
    canvas->clientDC = platform::OpenWindowDC(canvas->clientWindow);
    const platform::SIZEL page{0, 0};
    canvas->clientPS = platform::CreatePS(canvas->clientDC, &page,
                                          platform::PU_PELS | platform::GPIT_MICRO | platform::GPIA_ASSOC);
    return canvas->clientPS != 0;
}

// A memory device context on the display and a normal presentation space in pels on it.
bool OpenDisplayMemorySpace(platform::HDC* dc, platform::HPS* ps) {
    char driver[32] = {};
    char token[8] = {};
    platform::LoadStringResource(0, kDisplayDriverString, driver, sizeof driver);
    platform::LoadStringResource(0, kDisplayTokenString, token, sizeof token);
    *dc = platform::OpenMemoryDC(token, driver);
    if (*dc == 0) return false;
    const platform::SIZEL page{0, 0};
    *ps = platform::CreatePS(
        *dc, &page, platform::PU_PELS | platform::GPIF_LONG | platform::GPIT_NORMAL | platform::GPIA_ASSOC);
    return *ps != 0;
}

// A bitmap of width x rows in the given bits per pixel, selected into ps.
platform::HBITMAP CreateSelectedBitmap(platform::HPS ps, int32_t width, int32_t rows, uint16_t bits) {
    platform::BITMAPINFOHEADER2 header{};
    header.cbFix = sizeof header;
    header.cx = static_cast<uint32_t>(width);
    header.cy = static_cast<uint32_t>(rows);
    header.cPlanes = 1;
    header.cBitCount = bits;
    header.cxResolution = kBitmapResolution;
    header.cyResolution = kBitmapResolution;
    const platform::HBITMAP bitmap = platform::CreateBitmap(ps, &header, 0, nullptr, nullptr);
    // A bitmap that cannot be selected is deleted at once, so a nonzero return means that it
    // exists and is selected into ps.
    if (bitmap != 0 && platform::SetBitmap(ps, bitmap) == platform::HBM_ERROR) {
        platform::DeleteBitmap(bitmap);
        return 0;
    }
    return bitmap;
}

}  // namespace

// Half the cache size, but never under 2: a size of 3 gives 2 and a size of 8 gives 4. The record
// and the engine image both use this function, which keeps their slot counts equal for the same
// setting.
uint8_t CacheSlotsFor(uint8_t cacheSize) {
    return cacheSize / 2 < 2 ? 2 : static_cast<uint8_t>(cacheSize / 2);
}

void BuildDisplayToneTables(CanvasRecord* canvas, const shell::MonitorTone& tone) {
    // Entry i = trunc(i x f + low) with f = (high - low) / 255 in single precision, low and high
    // the low bytes of the stored values.
    const auto fill = [](uint8_t* table, int32_t lowValue, int32_t highValue) {
        // Only the low byte counts, so a stored 256 acts as 0. With low 0 and high 255 the scale
        // is 1 and the table changes nothing; with low 16 and high 235 entry 128 is 125. A high
        // below the low gives a falling table: 255 and 0 make entry i equal to 255 - i.
        const auto low = static_cast<float>(static_cast<uint8_t>(lowValue));
        const float scale = (static_cast<float>(static_cast<uint8_t>(highValue)) - low) / 255.0f;
        for (int32_t i = 0; i < 256; ++i)
            table[i] = static_cast<uint8_t>(static_cast<int32_t>(i * scale + low));
    };
    fill(canvas->displayTableRed, tone.redBlack, tone.redWhite);
    fill(canvas->displayTableGreen, tone.greenBlack, tone.greenWhite);
    fill(canvas->displayTableBlue, tone.blueBlack, tone.blueWhite);
}

// A null path is treated as an empty one. The name field holds the file name with its extension,
// which is also kept separately; each part is cut to its field by CopyText.
void SetCanvasNameFromPath(CanvasRecord* canvas, const char* path) {
    const platform::PathParts parts = platform::SplitPath(path == nullptr ? "" : path);
    CopyText(canvas->drive, sizeof canvas->drive, parts.drive);
    CopyText(canvas->directory, sizeof canvas->directory, parts.directory);
    CopyText(canvas->extension, sizeof canvas->extension, parts.extension);
    CopyText(canvas->name, sizeof canvas->name, parts.name + parts.extension);
}

bool CreateDisplayStrip(CanvasRecord* canvas) {
    if (!OpenDisplayMemorySpace(&canvas->stripDC, &canvas->stripPS)) return false;
    // One pair of plane count and bits per pixel, preset to 24 bits in case the query leaves it
    // unchanged. Only the bit count is used, as CreateSelectedBitmap asks for a single plane.
    int32_t format[2] = {1, 24};
    platform::QueryDeviceBitmapFormats(canvas->stripDC, 2, format);
    // The strip is as wide as the canvas but only 50 rows high, or one row when the canvas is
    // compressed.
    const int32_t rows = canvas->compressed ? kStripRowsCompressed : kStripRows;
    canvas->stripBitmap =
        CreateSelectedBitmap(canvas->stripPS, canvas->width, rows, static_cast<uint16_t>(format[1]));
    return canvas->stripBitmap != 0;
}

bool CreateMaskBitmap(int32_t width, int32_t height, platform::HDC* dc, platform::HPS* ps,
                      platform::HBITMAP* bitmap) {
    if (!OpenDisplayMemorySpace(dc, ps)) return false;
    *bitmap = CreateSelectedBitmap(*ps, width, height, 1);
    return *bitmap != 0;
}

// The order matters: a bitmap still selected cannot be deleted, and a device context cannot be
// closed while a presentation space is associated with it.
void DestroyMaskBitmap(platform::HDC dc, platform::HPS ps, platform::HBITMAP bitmap) {
    platform::SetBitmap(ps, 0);
    platform::DestroyPS(ps);
    platform::CloseDC(dc);
    platform::DeleteBitmap(bitmap);
}

bool CreateShapeMaskBitmap(CanvasRecord* canvas) {
    return CreateMaskBitmap(canvas->width, canvas->height, &canvas->shapeMaskDC, &canvas->shapeMaskPS,
                            &canvas->shapeMaskBitmap);
}

// Finds the record through its window, so the window must exist and the sizes and stride must be
// set. Returns 0 or an error code, which CreateImageParts shows to the user.
int32_t CreateCanvasImage(platform::HWND client) {
    CanvasRecord* canvas = GetCanvasOfWindow(client);
    shell::OperationParameterBlock& block = shell::gOperationParameterBlock;
    engine::EngineImageParams params{};
    params.engineContext = block.engineContext;
    params.lossless = block.settings.compressionTechnique;
    params.slots = CacheSlotsFor(block.settings.compressionCacheSize);
    params.width = canvas->width;
    params.height = canvas->height;
    params.bytesPerRow = canvas->rowBytes;
    params.takeSnapshot = 0;
    params.compressed = canvas->compressed;
    // The engine gets the addresses of the record's own pointers, so the record has to stay where
    // it is during the call.
    params.pixelBuffer = &canvas->pixelRows;
    params.rowPairsOut = &canvas->compressedRows;
    // The engine context is shared through the global block, so the mutex is held for this one
    // call and released before the code is looked at.
    platform::RequestMutexSem(block.engineMutex, platform::SEM_INDEFINITE_WAIT);
    const int32_t code = engine::CreateImageRecord(&params);
    platform::ReleaseMutexSem(block.engineMutex);
    return code;
}

int32_t CreateCanvasWindow(float widthInUnits, float heightInUnits, uint8_t* pixels, int16_t resolutionX,
                           int16_t resolutionY, int16_t unit, CanvasRecord* source, const char* name,
                           uint8_t compressed, uint8_t customPalette, uint8_t dither) {
    CanvasRecord* canvas = new (std::nothrow) CanvasRecord{};
    if (canvas == nullptr) {
        shell::ShowErrorMessage(-2);
        return -1;
    }
    SetStartingValues(canvas, pixels, compressed);
    SetSizes(canvas, widthInUnits, heightInUnits, resolutionX, resolutionY, unit, source != nullptr);
    // A stride of zero or less is treated like a failed allocation.
    canvas->displayRow =
        canvas->rowBytes > 0 ? static_cast<uint8_t*>(std::malloc(canvas->rowBytes)) : nullptr;
    if (canvas->displayRow == nullptr) {
        delete canvas;
        return -1;
    }
    SetViewAndSettings(canvas, resolutionX, resolutionY, customPalette, dither);
    // On failure the record holds nothing but its display row, so both are freed here.
    if (StartWindowThread(canvas) != 0) {
        std::free(canvas->displayRow);
        delete canvas;
        shell::ShowErrorMessage(-2);
        return -1;
    }
    canvas->vertScrollBar = platform::WindowFromID(canvas->frameWindow, platform::FID_VERTSCROLL);
    canvas->horzScrollBar = platform::WindowFromID(canvas->frameWindow, platform::FID_HORZSCROLL);
    SetCanvasNameFromPath(canvas, name);
    platform::HPAL sourcePalette = 0;
    if (source == nullptr) {
        if (!CreateImageParts(canvas)) {
            // The window thread is running by now, so a plain delete is no longer enough;
            // AbandonCanvas ends the thread and frees the record too.
            AbandonCanvas(canvas, true);
            return -1;
        }
    } else {
        sourcePalette = ShareSourceParts(canvas, source);
    }
    // Comes after the sharing step, whose mutex handles CreateMutexes must find in place. The flag
    // given to AbandonCanvas on failure is false for a further view, whose image belongs to its
    // source.
    if (!CreateShapeMaskBitmap(canvas) || !CreateMutexes(canvas) || !CreateClientSpace(canvas)) {
        shell::ShowErrorMessage(-2);
        AbandonCanvas(canvas, source == nullptr);
        return -1;
    }
    // No step from here on leads to a failure return, so a canvas that is abandoned has never been
    // added as a view.
    AddCanvasView(canvas->canvasId);
    SubclassCanvasFrame(canvas);
    if (source != nullptr) shell::SelectPaletteWithRetry(canvas->clientPS, sourcePalette);
    return 0;
}

// Raises a side below 100 to 100, so 40 x 300 becomes 100 x 300. As the unit is pixels, the
// resolution of 133 is stored but does not scale the size.
int32_t CreateUntitledCanvas(int32_t width, int32_t height, uint8_t compressed, uint8_t customPalette,
                             uint8_t dither) {
    constexpr int32_t kSmallestSide = 100;
    constexpr int16_t kResolution = 133;
    return CreateCanvasWindow(static_cast<float>(std::max(width, kSmallestSide)),
                              static_cast<float>(std::max(height, kSmallestSide)), nullptr, kResolution,
                              kResolution, kUnitPixels, nullptr, "Untitled", compressed, customPalette,
                              dither);
}

}  // namespace canvas
