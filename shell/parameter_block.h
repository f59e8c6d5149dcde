// The operation parameter block: the one global record of the program's current tool, operation
// and settings. It is one contiguous record so that an operation thread can take a private copy
// of it with one block copy. Records that are stored raw in files or profiles (the separation
// set-up, the PostScript options, the colour-balance curves) have fixed little-endian layouts;
// everything else lives in memory only.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "engine/engine.h"
#include "platform/gpi/gpi.h"
#include "platform/sys/sys.h"
#include "platform/types.h"

namespace shell {

using engine::ControlCurve;
using platform::HBITMAP;
using platform::HDC;
using platform::HPS;
using platform::HWND;

constexpr size_t kPathBufferBytes = 260;  // path buffers hold 259 characters and a zero

// ---- Tool settings and shape geometry ----------------------------------------------------------

// Tool ids of the tools window.
constexpr int32_t kToolCircle = 1;
constexpr int32_t kToolTriangle = 3;
constexpr int32_t kToolLine = 4;
constexpr int32_t kToolPolygon = 5;
constexpr int32_t kToolFill = 6;
constexpr int32_t kToolParallelogram = 7;
constexpr int32_t kToolFreeDraw = 8;
constexpr int32_t kToolMasking = 9;
constexpr int32_t kToolEllipse = 11;
constexpr int32_t kToolRectangle = 12;
constexpr int32_t kToolCurve = 97;
constexpr int32_t kToolText = 99;
constexpr int32_t kToolZoom = 101;
constexpr int32_t kToolColorPicker = 102;
constexpr int32_t kToolCloneSource = 103;

// Drawing method 1 "Center" / "Diameter", 2 "End Points" / "Radius"; linking 0 "Unlinked",
// 1 "Same Start", 2 "Chained"; filled 1, outline 0.
struct LineToolSettings {
    int32_t drawingMethod;
    int32_t linking;
    int32_t tSquare;
    engine::LineSegmentShape shape;
};
struct ShapeToolSettings {  // rectangle, triangle, parallelogram
    int32_t drawingMethod;
    int32_t filled;
    int32_t linking;
};
struct RectangleToolSettings {
    ShapeToolSettings settings;
    engine::RectangleShape shape;
};
struct TriangleToolSettings {
    ShapeToolSettings settings;
    engine::TriangleShape shape;
};
struct ParallelogramToolSettings {
    ShapeToolSettings settings;
    engine::ParallelogramShape shape;
};
struct PolygonToolSettings {
    int32_t drawingMethod;
    int32_t linking;
    int32_t filled;
    int32_t sides;  // 2 to 17
    engine::PolygonShape shape;
};
struct CircleToolSettings {
    int32_t drawingMethod;
    int32_t filled;
    int32_t linking;
    engine::CircleShape shape;
};
struct EllipseToolSettings {
    int32_t filled;
    int32_t drawingMethod;
    int32_t linking;
    engine::EllipseShape shape;
};
struct FreeDrawToolSettings {
    int32_t strokeMode;  // 1 "Connected", 2 "Unconnected"
    engine::FreeDrawSegment segment;
};
struct FillToolSettings {
    int32_t colorModel;  // 0 RGB, 4 HLS
    int32_t tolerances[3];
};
struct CurveToolSettings {
    int32_t filled;
    uint8_t curveType;  // 0 "Spline", 1 "Sharp Fillet"
};
// The graphics system's 56-byte logical-font record.
struct FontAttributes {
    uint16_t recordLength;
    uint16_t selection;
    int32_t match;
    char faceName[32];
    uint16_t registry;
    uint16_t codePage;
    int32_t maxBaselineExtent;
    int32_t averageCharWidth;
    uint16_t type;
    uint16_t fontUse;
};
static_assert(sizeof(FontAttributes) == 56);
struct TextToolSettings {
    char text[kPathBufferBytes];
    int32_t direction;  // 1 left-right, 2 top-bottom, 3 right-left, 4 bottom-top
    FontAttributes font;
    int32_t pointWidth;
    int32_t pointHeight;
};
struct ColorPickerToolSettings {
    int16_t sampleSize;  // N of the N x N square, 1 to 10
    char sampleSizeText[130];
};
// The floating image's marquee box and edge softness.
struct FloatEdgeSettings {
    int32_t marqueeLeft, marqueeBottom, marqueeRight, marqueeTop;
    int32_t edgeSoftness;
};

// One group per tool; the default groups have the same layout.
struct ToolGroups {
    LineToolSettings line;
    FreeDrawToolSettings freeDraw;
    CircleToolSettings circle;
    EllipseToolSettings ellipse;
    RectangleToolSettings rectangle;
    FillToolSettings fill;
    TriangleToolSettings triangle;
    PolygonToolSettings polygon;
    FloatEdgeSettings floatEdge;
    ParallelogramToolSettings parallelogram;
    ColorPickerToolSettings colorPicker;
};

struct ToolSettings {
    ToolGroups current;
    ToolGroups defaults;
    TextToolSettings text;
    CurveToolSettings curve;
    platform::POINTL* curvePoints;  // the curve tool's point array, or null
    uint8_t* curveSharpness;        // its sharpness array, or null
};

// ---- Printing, PostScript and separation records ------------------------------------------------

// The printer and job settings; in memory only.
struct PrintSettings {
    HDC memoryDc;
    HPS memoryPs;
    HDC printerDc;
    HPS printerPs;
    platform::SIZEL pageSize;
    int32_t copies;  // 1 to 99
    int32_t priority;
    char queueDescription[64];
    char queueName[10];
    char driverName[130];
    int32_t jobPropertiesSize;
    uint8_t* jobProperties;  // owned: the queue's job properties
    HBITMAP printBitmap;
    uint8_t centerVertical;
    uint8_t centerHorizontal;
    uint8_t printing;
    float printerGamma;
};

// The PostScript options, stored raw (260 bytes) in TN.INI. The backup slot held a pointer to the
// options dialog's backup copy; it is written as 0 and cleared after reading.
struct PostScriptOptions {
    uint8_t translateOn;
    uint8_t scaleOn;
    uint8_t customScreen;
    uint8_t reserved0;
    int32_t translateX;
    int32_t translateY;
    float frequency[4];  // cyan, magenta, yellow, black: lines per inch
    float angle[4];      // degrees
    char spotFunction[4][50];
    int32_t scaleX;
    int32_t scaleY;
    uint8_t interpolate;
    uint8_t accurateScreens;
    uint8_t reserved1[2];
    uint32_t backup;
};
static_assert(sizeof(PostScriptOptions) == 260);
static_assert(offsetof(PostScriptOptions, frequency) == 12);
static_assert(offsetof(PostScriptOptions, angle) == 28);
static_assert(offsetof(PostScriptOptions, spotFunction) == 44);
static_assert(offsetof(PostScriptOptions, scaleX) == 244);
static_assert(offsetof(PostScriptOptions, interpolate) == 252);
static_assert(offsetof(PostScriptOptions, backup) == 256);

// The separation set-up, stored raw (2,996 bytes) in TN.INI and in set-up files. Each table is the
// 256-entry table of the curve that follows it. The preview-frame slot held a window handle; it is
// written as 0 and cleared after reading.
struct SeparationSetup {
    uint8_t displayPlatesInColor;
    uint8_t minimumShadow;
    uint8_t maximumHighlight;
    uint8_t padding0;
    float greyBalancePower;
    float dotGainPower;
    uint8_t blackGeneration;  // 0 none, 1 UCR, 2 GCR
    uint8_t padding1[3];
    int32_t blackInkLimit;  // percent 0 to 100
    int32_t totalInkLimit;  // percent 200 to 400
    int32_t colorBoost;     // percent 0 to 100
    uint8_t blackRampTable[256];
    ControlCurve blackRampCurve;
    uint8_t greyBalanceTableC[256];
    ControlCurve greyBalanceCurveC;
    uint8_t greyBalanceTableM[256];
    ControlCurve greyBalanceCurveM;
    uint8_t greyBalanceTableY[256];
    ControlCurve greyBalanceCurveY;
    uint8_t ucrToleranceTable[256];
    ControlCurve ucrToleranceCurve;
    uint8_t dotGainTableC[256];
    ControlCurve dotGainCurveC;
    uint8_t dotGainTableM[256];
    ControlCurve dotGainCurveM;
    uint8_t dotGainTableY[256];
    ControlCurve dotGainCurveY;
    uint8_t dotGainTableK[256];
    ControlCurve dotGainCurveK;
    uint8_t ucaThreshold;
    uint8_t ucaCeiling;
    uint8_t ucaCyanAmount;
    uint8_t ucaMagentaAmount;
    uint8_t ucaYellowAmount;
    uint8_t colorBalanceMode;
    uint8_t padding2[2];
    int32_t colorBalancePreviewFrame;
    uint8_t negatives;
    uint8_t padding3[3];
};
static_assert(sizeof(SeparationSetup) == 2996);
static_assert(offsetof(SeparationSetup, blackRampTable) == 28);
static_assert(offsetof(SeparationSetup, greyBalanceCurveC) == 612);
static_assert(offsetof(SeparationSetup, ucrToleranceCurve) == 1596);
static_assert(offsetof(SeparationSetup, dotGainCurveK) == 2908);
static_assert(offsetof(SeparationSetup, ucaThreshold) == 2980);
static_assert(offsetof(SeparationSetup, colorBalancePreviewFrame) == 2988);
static_assert(offsetof(SeparationSetup, negatives) == 2992);

// The Advanced Color Balance curves, 984 bytes, kept raw in graphics-state files.
struct ColorBalanceCurveSet {
    ControlCurve cyanCurve;
    uint8_t cyanTable[256];
    ControlCurve magentaCurve;
    uint8_t magentaTable[256];
    ControlCurve yellowCurve;
    uint8_t yellowTable[256];
};
static_assert(sizeof(ColorBalanceCurveSet) == 984);

// ---- Image files --------------------------------------------------------------------------------

struct OperationParameterBlock;

// The load and save request that the Open and Save dialogs fill.
struct ImageFileRecord {
    char widthText[10];
    char heightText[10];
    const char* colorDescription;
    const char* displayable;
    const char* formatDescription;
    char path[kPathBufferBytes];
    int32_t bitsPerPixel;
    int32_t width;
    int32_t lastRow;
    int32_t orientation;
    int32_t stopFlag;  // -1 header only, 0 everything
    void* canvas;      // the canvas record loaded into or saved from
    int32_t rowCount;
    OperationParameterBlock* operationBlock;
    uint8_t* filePalette;
    uint8_t* rowBuffer;
    int32_t saveFormatCode;
    uint8_t* savePalette;
    uint8_t* colorCache;
    uint8_t* currentRow;
    uint8_t* nextRow;
    void* runningOperation;
    int32_t resolutionX;
    int32_t resolutionY;
};

// ---- Program settings ---------------------------------------------------------------------------

// Monitor tone: black and white point of red, green and blue, in that order.
struct MonitorTone {
    int32_t redBlack, redWhite;
    int32_t greenBlack, greenWhite;
    int32_t blueBlack, blueWhite;
};
static_assert(sizeof(MonitorTone) == 24);

// The settings that the settings notebooks edit and TN.INI keeps (apart from the two marked).
struct ProgramSettings {
    int32_t panScrollSpeed;     // 2 to 20
    uint8_t panWithSliderBars;  // not kept in TN.INI
    uint8_t popupLocked;
    uint8_t canvasRepaintMode;   // 1 delayed, 0 immediate
    uint8_t numberOfProcessors;  // 1 to 64
    float redGamma, greenGamma, blueGamma;
    int32_t redGammaSlider, greenGammaSlider, blueGammaSlider;  // 0 to 99
    int32_t panningEnabled;
    int32_t keyboardZoomSpeed;       // 1 to 5
    int32_t coordinateOutput;        // 0 absolute, 1 relative
    int32_t statusIndicatorDisplay;  // 1 manual, 0 automatic
    uint8_t compressionTechnique;    // 0 lossy, 1 lossless
    uint8_t compressionCacheSize;    // 1 to 99 rows
    int32_t nextCanvasNumber;
    int32_t colorReduction;  // at least 4096
    uint8_t autoRecalibratePalette;
    uint8_t dithering;         // not kept in TN.INI
    uint8_t undoLevels;        // 1 to 255
    uint8_t colorModelReport;  // 0 RGB, 2 HSB, 3 CMY, 4 HLS, 5 CMYK
    uint8_t interpolation;     // 2 bicubic, 1 bilinear, 0 nearest neighbour
    MonitorTone monitorTone;
};

// ---- Float, mask and canvas-window state --------------------------------------------------------

struct FloatMaskState {
    uint8_t maskMode;
    uint8_t noFloat;
    void* floatCanvas;  // the canvas record that holds the floating image
    uint8_t maskKind;   // 0 image, 1 protection, 2 distortion
    uint8_t floatUndo;
    uint8_t floatState;
    uint8_t floatOperation;
    uint8_t floatResize;
    int32_t marqueeLeft, marqueeBottom, marqueeRight, marqueeTop;
    uint8_t handleUnderPointer;
    int16_t mapEditorSlot;
    uint8_t cloneState;
    uint8_t blendFilledEdges;
    int16_t colorEditorValue;

    // In mask mode with a floating image.
    bool InFloatMode() const { return maskMode != 0 && noFloat == 0; }
};

// The Open and Save dialogs' remembered choices.
struct ImageFileOptions {
    void* loadingCanvas;
    void* savingCanvas;
    uint8_t jpegQuality;
    uint8_t openChoice;
    uint8_t saveFormatIndex;
    uint8_t openFormatIndex;
    uint8_t saveCheckBoxes[2];
    uint8_t photoCdResolution;  // Photo CD size index 0 to 4
    int32_t ditherMethod;       // 8-bit saves: 9803 error diffusion, 9802 ordered (0 until chosen)
};

// The count of canvases being closed lives outside the block (gClosingCount): threads wait on it,
// so it is atomic, and the block must stay copyable byte for byte.
struct CanvasWindowState {
    uint8_t firstState;
    uint8_t secondState;
    int16_t windowCounter;
};

// ---- Remembered values of the adjustment dialogs ------------------------------------------------

struct ZoneSwitches16 {
    int16_t highlights, shadows, midtones;
};
struct RememberedDialogValues {
    double gammas[3];
    int16_t gammaValues[3];
    int16_t brightnessContrast[4];
    ZoneSwitches16 brightnessContrastZones;
    int16_t dodgeBurn[2];
    ZoneSwitches16 dodgeBurnZones;
    int32_t hueSaturation[4];  // hue shift, saturation shift, hue low, hue high
    int16_t hueSaturationTicks[2];
    uint8_t posterizeLevels[3];
    ZoneSwitches16 posterizeZones;
    uint8_t solarizeMode;
    int32_t thresholdLower, thresholdUpper;
    int16_t invert[2];
    ZoneSwitches16 invertZones;
    int16_t smoothing[3];
    ZoneSwitches16 smoothingZones;
    uint8_t smoothingProcess;
    int32_t smoothingThreshold;
    int16_t texturize[2];
    int16_t displacement;
    int32_t histogramLow[4];  // grey, red, green, blue
    int32_t histogramHigh[4];
    int32_t histogramZoom[4];
    int32_t histogramModes[8];
};

// ---- Pen, brushes and drawing state -------------------------------------------------------------

struct PenState {
    int16_t currentMaximumPressure;
    int16_t deviceMaximumPressures[10];
    uint8_t pressureDevicePresent;
    uint8_t someDeviceHasPressure;
    float colorScale;
    float curveScale;
    float backScale;
    float sizeScale;
    int32_t pressureCurve[256];
    ControlCurve pressureCurvePoints;
    int16_t mapEditorValue;
    uint8_t* penBrushTable;  // 12 masks of 40 x 40 bytes, or null
};
static_assert(sizeof(PenState::pressureCurve) == 1024);

struct PressureVariation {
    uint8_t varyOpacity;
    uint8_t varyBrushSize;
    uint8_t varyPaletteColor;
};

struct SavedDrawingState {
    uint8_t drawingOpacity;
    uint32_t drawingColor;  // 0x00RRGGBB
};

struct BrushSetEntry {
    HDC memoryDc;
    HPS memoryPs;
    HBITMAP bitmap;
};
struct BrushState {
    BrushSetEntry brushSet[12];
    uint8_t brushShape;      // 0 to 5
    int32_t brushSizeId;     // 42 to 53
    int32_t brushSoftening;  // 7410, 7421 or 7422
};

// ---- The block ----------------------------------------------------------------------------------

struct PluginNode;

struct OperationParameterBlock {
    engine::EngineContext* engineContext;  // a private copy points at its private context
    engine::PixelFormatRequest contextRequest;
    ToolSettings tools;
    PrintSettings print;
    uint8_t printerAvailable;
    int32_t popupHomeX, popupHomeY;
    HWND objectWindow;
    ProgramSettings settings;
    platform::ThreadId lastOperationThread;
    platform::HSEM engineMutex;
    platform::HSEM runningOperationsMutex;
    platform::HSEM operationsListMutex;
    platform::HSEM rowCodecMutex;
    platform::HSEM handshakeEvent;
    int32_t currentTool;       // ToolId
    int32_t operationKind;     // OperationKind
    int32_t zoomIncrement;     // 1 to 5
    uint8_t saveBitsPerPixel;  // 24 or 8
    int32_t saveColorChoice;   // control id
    FloatMaskState floatMask;
    ImageFileOptions imageFiles;
    ImageFileRecord imageFile;
    CanvasWindowState canvasWindows;
    char fileTypeText[kPathBufferBytes];
    RememberedDialogValues dialogs;
    PluginNode* pluginList;
    PluginNode* lastEffectPlugin;
    PenState pen;
    PressureVariation pressureVariation;
    SavedDrawingState savedDrawing;
    BrushState brushes;
    SeparationSetup separation;
    ColorBalanceCurveSet colorBalanceCurves;
    PostScriptOptions postScript;
    int32_t clonePreviousTool;
    uint8_t exportItemsPresent;
    uint8_t acquireItemsPresent;
    uint8_t stackPreviews;
};
static_assert(std::is_trivially_copyable_v<OperationParameterBlock>, "operations copy the block whole");

// ---- Program-wide state beside the block --------------------------------------------------------

constexpr int kPaletteEntries = 200;
struct DrawingPalette {
    uint32_t entries[kPaletteEntries];  // 0x00RRGGBB
    int32_t selectedEntry;              // 0 to 199, or -1
    uint32_t currentColor;
};

constexpr int kRecentImages = 4;
// Entries 0 to 3 hold recent images 1 to 4, from the oldest to the newest opened.
struct RecentImageList {
    uint8_t count;
    char paths[kRecentImages][kPathBufferBytes];
};

// Main-window layout values that TN.INI keeps, and the continuous-tone palette's choices.
struct WindowLayoutSettings {
    uint8_t infoAreaLocation;  // 0 bottom, 1 top
    uint8_t infoAreaHelpStatus;
    uint8_t toolsWindowStyle;       // 0 to 3
    uint8_t continuousPaletteMode;  // 0 RGB, 2 HSB, 4 HLS
    uint8_t continuousPaletteCellSize;
};

extern OperationParameterBlock gOperationParameterBlock;
extern DrawingPalette gDrawingPalette;
extern RecentImageList gRecentImageList;
extern WindowLayoutSettings gWindowLayout;
// Canvases whose close has begun and whose windows are not yet destroyed.
extern std::atomic<uint8_t> gClosingCount;

// The canvas a load or a save runs for (both set loadingCanvas), or null when none runs.
inline const void* RunningFileOperationCanvas() {
    return std::atomic_ref<void*>(gOperationParameterBlock.imageFiles.loadingCanvas).load();
}

}  // namespace shell
