// The program settings that the settings notebooks edit.
#pragma once

#include <cstdint>

namespace shell {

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

}  // namespace shell
