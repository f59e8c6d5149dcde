// The image-file records: the load or save request that the Open and Save dialogs fill and the
// operation thread carries out, and the dialogs' remembered choices. They live in memory only.
#pragma once

#include <cstdint>

#include "shell/path_buffer.h"

namespace canvas {
struct CanvasRecord;
}  // namespace canvas

namespace shell {

struct OperationParameterBlock;
struct RunningOperationRecord;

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
    int32_t stopFlag;              // -1 header only, 0 everything
    canvas::CanvasRecord* canvas;  // the canvas record loaded into or saved from
    int32_t rowCount;
    OperationParameterBlock* operationBlock;
    uint8_t* filePalette;
    uint8_t* rowBuffer;
    int32_t saveFormatCode;
    uint8_t* savePalette;
    uint8_t* colorCache;
    uint8_t* currentRow;
    uint8_t* nextRow;
    RunningOperationRecord* runningOperation;
    int32_t resolutionX;
    int32_t resolutionY;
};

// The Open and Save dialogs' remembered choices.
struct ImageFileOptions {
    canvas::CanvasRecord* loadingCanvas;
    canvas::CanvasRecord* savingCanvas;
    uint8_t jpegQuality;
    uint8_t openChoice;
    uint8_t saveFormatIndex;
    uint8_t openFormatIndex;
    uint8_t saveCheckBoxes[2];
    uint8_t photoCdResolution;  // Photo CD size index 0 to 4
    int32_t ditherMethod;       // 8-bit saves: 9803 error diffusion, 9802 ordered (0 until chosen)
};

}  // namespace shell
