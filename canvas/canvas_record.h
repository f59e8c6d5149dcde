// The canvas record, one per canvas window, reached through window word 0 of its client.
// Operation threads work on byte copies of it, so it stays trivially copyable: the counters
// other threads wait on are plain fields read and written through std::atomic_ref.
#pragma once

#include <atomic>
#include <cstdint>
#include <type_traits>

#include "engine/flood_fill.h"
#include "platform/gpi/gpi.h"
#include "platform/sys/sys.h"
#include "platform/types.h"
#include "platform/win/win.h"
#include "shell/live_field.h"

namespace engine {
struct CompressedRowPair;
}  // namespace engine

namespace canvas {

struct CanvasRecord;
struct UndoRecord;
struct ElasticImageRecord;
struct PointWarpRecord;
struct CoonsWarpRecord;

// What a paint does for the floating image, decided on the window thread when the paint is asked
// for: nothing outside float mode; in float mode the whole client is painted, and on the float's
// canvas the marquee box or the resize rectangle is drawn again after.
enum class FloatRepaint : uint8_t { None, WholeClient, MarqueeBox, ResizeRectangle };

// One paint of a canvas view: the update rectangle (window coordinates, right and top
// exclusive), the canvas, whether it is the record's own request (never freed), the last
// pointer position when the paint was asked for and what it does for the floating image.
struct PaintRequest {
    platform::RECTL update;
    CanvasRecord* canvas;
    uint8_t embedded;
    int16_t pointerX;
    int16_t pointerY;
    FloatRepaint floatRepaint;
};

// Units of a canvas: the ids of the unit radio buttons.
constexpr uint8_t kUnitPixels = 108;
constexpr uint8_t kUnitInches = 109;
constexpr uint8_t kUnitCentimetres = 110;
constexpr uint8_t kUnitMillimetres = 111;

// File format of a canvas that was never opened or saved.
constexpr uint8_t kNeverSavedFormat = 255;

constexpr int kCanvasTextBytes = 260;
constexpr int kCanvasDriveBytes = 272;
constexpr int kPrintOptionBytes = 9;
// Bytes of printOptions, the page set-up: printTitle, cropMarks, registrationMarks, plateNames,
// printType (0 composite, 1 separations), overlayProof, calibrationBars, printNegative, emulsionDown.
constexpr int kPrintTitleOption = 0;
constexpr int kCropMarksOption = 1;
constexpr int kRegistrationMarksOption = 2;
constexpr int kPlateNamesOption = 3;
constexpr int kPrintTypeOption = 4;
constexpr int kOverlayProofOption = 5;
constexpr int kCalibrationBarsOption = 6;
constexpr int kPrintNegativeOption = 7;
constexpr int kEmulsionDownOption = 8;
constexpr uint8_t kPrintComposite = 0;

struct CanvasRecord {
    engine::CompressedRowPair** compressedRows;
    UndoRecord* undoHead;
    UndoRecord* undoNewest;
    PaintRequest paintRequest;
    // Flood fill working state: the row and span being scanned, the span lists and the
    // reference value and tolerance of each channel.
    engine::FillState fill;
    int32_t fillReference[3];
    int32_t fillTolerance[3];
    int32_t lastDrawTool;
    float lastDrawZoom;
    float lastDrawOriginX;
    float lastDrawOriginY;
    uint8_t* pixelRows;
    platform::HMQ threadQueue;
    platform::HAB threadAnchor;
    platform::HDC clientDC;
    platform::HPS clientPS;
    int32_t canvasId;
    int32_t width;
    int32_t height;
    int32_t rowBytes;
    int32_t bytesPerPixel;
    float resolutionX;
    float resolutionY;
    uint8_t unit;
    platform::HWND frameWindow;
    platform::HWND clientWindow;
    platform::HWND horzScrollBar;
    platform::HWND vertScrollBar;
    platform::HWND statusDialog;
    float viewOriginX;
    float viewOriginY;
    int32_t horzScrollPos;
    int32_t vertScrollPos;
    platform::WindowProc oldFrameProc;
    platform::WindowProc oldTitleBarProc;
    int32_t changeCount;
    platform::HPS stripPS;
    platform::HDC stripDC;
    platform::HBITMAP stripBitmap;
    platform::HPS shapeMaskPS;
    platform::HDC shapeMaskDC;
    platform::HBITMAP shapeMaskBitmap;
    float zoom;
    char name[kCanvasTextBytes];
    char extension[kCanvasTextBytes];
    char directory[kCanvasTextBytes];
    char drive[kCanvasDriveBytes];
    char path[kCanvasTextBytes];
    int32_t loadFile;
    int32_t lowPriority;
    uint8_t compressed;
    uint8_t compressionTechnique;
    uint8_t cacheSlots;
    uint8_t customPalette;
    int32_t colorReduction;
    uint8_t dither;
    uint8_t undoLevels;
    int32_t frameLeft;
    int32_t frameBottom;
    int32_t frameRight;
    int32_t frameTop;
    platform::HWND horzRuler;
    platform::HWND vertRuler;
    // Ruler state: the rulers' replaced procedures and their tracking-mark positions.
    platform::WindowProc oldHorzRulerProc;
    platform::WindowProc oldVertRulerProc;
    int32_t horzRulerMark;
    int32_t vertRulerMark;
    uint8_t rulerMode;
    uint8_t rulerStyle;
    uint8_t guidelinesOn;
    uint8_t rulersHidden;
    int16_t lastGuideX;
    int16_t lastGuideY;
    uint8_t guidelinesHeld;
    platform::ThreadId windowThreadId;
    int32_t busyCount;           // atomic_ref: the close waiter polls it
    int32_t startingOperations;  // atomic_ref: operation threads started and not yet listed
    platform::HSEM operationMutex;
    platform::HSEM paintMutex;
    platform::HSEM stripMutex;
    int16_t outlineState;
    int16_t guideState;
    platform::WindowProc oldVertScrollProc;
    platform::WindowProc oldHorzScrollProc;
    uint8_t maskOverlayShown;
    int32_t floatOffsetX;
    int32_t floatOffsetY;
    uint8_t toneShadowLimit;
    uint8_t toneHighlightLimit;
    double gammaRed;
    double gammaGreen;
    double gammaBlue;
    int32_t cloneOffsetX;
    int32_t cloneOffsetY;
    uint8_t printing;  // atomic_ref: the close waiter polls it
    float printWidth;
    float printHeight;
    uint8_t printOptions[kPrintOptionBytes];
    uint8_t pointerInside;
    int32_t fileFormat;  // the save format code (up to 1000, the CMYK TIFF)
    uint8_t paintedOnce;
    uint8_t displayTableRed[256];
    uint8_t displayTableGreen[256];
    uint8_t displayTableBlue[256];
    uint8_t* displayRow;
    // Transform fields: the command, work buffers, sizes, angle and warp records of a geometric
    // transform run on this canvas.
    CanvasRecord* transformResult;
    int32_t transformCommand;
    uint8_t* workBuffer;
    uint8_t* secondWorkBuffer;
    int32_t resultWidth;
    int32_t resultHeight;
    int32_t sourceWidth;
    int32_t sourceHeight;
    double rotationAngle;
    ElasticImageRecord* elasticRecord;
    PointWarpRecord* pointWarpRecord;
    platform::SWP pointWarpAreaPos;
    int32_t anchorBorder;
    CoonsWarpRecord* coonsRecord;
    platform::SWP coonsPreviewPos;
    int32_t coonsTopOffset;
    int32_t coonsLeftOffset;
    int32_t coonsRightOffset;
    int32_t coonsBottomOffset;
    int32_t resizeCanvasPosition;
};

static_assert(std::is_trivially_copyable_v<CanvasRecord>, "operation threads copy the record bytewise");

// The view origin and the scroll positions, which the window thread moves while paint threads read
// the origin and an operation copies the record.
inline float LoadViewOrigin(const float& origin) {
    return std::atomic_ref<float>(const_cast<float&>(origin)).load(std::memory_order_relaxed);
}
inline void StoreViewOrigin(float& origin, float value) {
    std::atomic_ref<float>(origin).store(value, std::memory_order_relaxed);
}
inline void StoreScrollPosition(int32_t& position, int32_t value) {
    std::atomic_ref<int32_t>(position).store(value, std::memory_order_relaxed);
}

// A field of the live record that its window thread changes while an operation may be copying
// the record (the pointer flag, the XOR overlays' states, the clone anchor), or that another
// thread reads (a menu update on the main thread reading the active canvas).
using shell::LoadLiveField;
using shell::StoreLiveField;

// The display-palette choices (customPalette, dither), which Calibrate Palette Settings sets on the
// main thread while paint and operation threads read them.
inline uint8_t LoadPaletteSetting(const uint8_t& setting) {
    return std::atomic_ref<uint8_t>(const_cast<uint8_t&>(setting)).load(std::memory_order_relaxed);
}
inline void StorePaletteSetting(uint8_t& setting, uint8_t value) {
    std::atomic_ref<uint8_t>(setting).store(value, std::memory_order_relaxed);
}

// The busy count and the printing flag, shared between the window thread and the close waiter.
inline std::atomic_ref<int32_t> BusyCountOf(CanvasRecord& canvas) {
    return std::atomic_ref<int32_t>(canvas.busyCount);
}
inline std::atomic_ref<uint8_t> PrintingOf(CanvasRecord& canvas) {
    return std::atomic_ref<uint8_t>(canvas.printing);
}
inline std::atomic_ref<int32_t> StartingOperationsOf(CanvasRecord& canvas) {
    return std::atomic_ref<int32_t>(canvas.startingOperations);
}

}  // namespace canvas

namespace canvas {

// The canvas of a canvas client window (window word 0); null before the window thread stored it.
CanvasRecord* GetCanvasOfWindow(platform::HWND client);
// Sets and returns rowBytes: width pixels (one more when compressed) rounded up to 4 bytes.
int32_t ComputeRowStride(CanvasRecord* canvas, int32_t width);
// Millimetres in one of the canvas's units: 25.6 (an inch, also for pixels), 10 or 1.
float MillimetresPerUnit(uint8_t unit);
// The printed size in millimetres from the pixel size and the resolution.
struct PrintedSize {
    float width, height;
};
PrintedSize NaturalPrintedSize(const CanvasRecord& canvas);
// The canvas's printWidth and printHeight set to its natural printed size.
void ComputePhysicalSize(CanvasRecord* canvas);
// The physical size, and every print option cleared.
void InitPrintLayout(CanvasRecord* canvas);
// The canvas windows in the workspace showing canvas number canvasId.
int32_t CountCanvasViews(int32_t canvasId);
// Views of an image that exist and are not yet destroyed, counted by canvas number whether or not
// they are still in the workspace, so that views whose closes overlap free the image only once.
void AddCanvasView(int32_t canvasId);
// Takes one view away; answers the views left.
int32_t RemoveCanvasView(int32_t canvasId);
// The most canvas windows the workspace lists at once.
constexpr int32_t kMostCanvasWindows = 256;
// The workspace's canvas clients, topmost first: stored up to capacity, all counted.
int32_t ListCanvasClients(platform::HWND* clients, int32_t capacity);

}  // namespace canvas
