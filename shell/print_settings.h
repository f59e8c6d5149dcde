// The printing records: the printer and job settings (in memory only), and the PostScript options
// and separation set-up, which are stored raw in files and keep fixed little-endian layouts.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/effect_settings.h"
#include "platform/gpi/gpi.h"
#include "platform/types.h"

namespace shell {

using engine::ControlCurve;
using platform::HBITMAP;
using platform::HDC;
using platform::HPS;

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

}  // namespace shell
