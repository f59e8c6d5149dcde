// The operation parameter block: the one global record of the program's current tool, operation
// and settings. It is one contiguous record so that an operation thread can take a private copy
// of it with one block copy. It holds its owners' records by value; each owner's records are
// declared in their own header, which a file that needs only those may include alone. Records that
// are stored raw in files or profiles (the separation set-up, the PostScript options, the
// colour-balance curves) have fixed little-endian layouts; everything else lives in memory only.
#pragma once

#include <atomic>
#include <cstdint>
#include <type_traits>

#include "engine/engine.h"
#include "platform/sys/sys.h"
#include "platform/types.h"
#include "shell/canvas_state.h"
#include "shell/image_file_records.h"
#include "shell/lab_memory.h"
#include "shell/path_buffer.h"
#include "shell/pen_settings.h"
#include "shell/print_settings.h"
#include "shell/program_settings.h"
#include "shell/tool_settings.h"

namespace shell {

using platform::HWND;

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
    // 1 from the start of a free-draw stroke until its first drawing step has run.
    uint8_t newStroke;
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
inline const canvas::CanvasRecord* RunningFileOperationCanvas() {
    return std::atomic_ref(gOperationParameterBlock.imageFiles.loadingCanvas).load();
}

}  // namespace shell
