// The settings blocks of every adjustment, filter and effect, as they lie in the engine context.
// Each block starts with its arming byte (1 = armed) unless noted. These records live in memory
// only; the graphics-state file writes them field by field in its own order.
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

// Nine control points of a curve, in the curve editor's coordinates.
struct ControlCurvePoint {
    int32_t x;
    int32_t y;
};
struct ControlCurve {
    ControlCurvePoint points[9];
};
static_assert(sizeof(ControlCurve) == 72);

// 25 weights in row order (centre 13th) and an offset; the custom filter file is this record.
struct KernelRecord {
    int32_t weights[25];
    int32_t offset;
};
static_assert(sizeof(KernelRecord) == 104);

// One curve slot: the lookup table built from the curve (null for an identity curve).
struct MapSlot {
    int32_t* table;
    ControlCurve curve;
};
constexpr int kMapSlotCount = 11;  // RGB, Red, Green, Blue, CMY, Cyan, Magenta, Yellow, Hue, Lightness,
                                   // Saturation

// A 256-entry response table followed by the curve it was built from.
struct ResponseMap {
    int32_t table[256];
    ControlCurve curve;
};

// A loaded grey map: one byte per map pixel.
struct LoadedGreyMap {
    uint8_t* data;
    int32_t width;
    int32_t height;
    int32_t reserved;
};

struct ToneZoneSwitches {
    uint8_t highlights;
    uint8_t shadows;
    uint8_t midtones;
};
static_assert(sizeof(ToneZoneSwitches) == 3);

// The colour-balance block alone keeps its zones in this order.
struct ColorBalanceZones {
    uint8_t highlights;
    uint8_t midtones;
    uint8_t shadows;
};
static_assert(sizeof(ColorBalanceZones) == 3);

struct GammaCorrectionSettings {
    uint8_t active;
    uint8_t redTable[256];
    uint8_t greenTable[256];
    uint8_t blueTable[256];
};
static_assert(sizeof(GammaCorrectionSettings) == 769);

struct BrightnessContrastSettings {
    uint8_t active;
    int32_t brightness;
    int32_t contrast;  // non-zero: apply the contrast table
    ToneZoneSwitches zones;
    uint8_t contrastTable[256];
};
static_assert(sizeof(BrightnessContrastSettings) == 272);

struct DodgeBurnSettings {
    uint8_t active;
    int32_t exposure;  // lightness shift in percent points
    ToneZoneSwitches zones;
};
static_assert(sizeof(DodgeBurnSettings) == 12);

// Adjust Histogram: armed while channels is non-zero (1 all, 2 red, 4 green, 8 blue).
struct HistogramSettings {
    uint8_t channels;
    uint8_t greyTable[256];
    uint8_t redTable[256];
    uint8_t greenTable[256];
    uint8_t blueTable[256];
};
static_assert(sizeof(HistogramSettings) == 1025);

struct HueSaturationSettings {
    uint8_t active;
    int32_t hueShift;
    int32_t saturationShift;
    int32_t hueLow;
    int32_t hueHigh;
};
static_assert(sizeof(HueSaturationSettings) == 20);

struct PosterizeSettings {
    uint8_t active;
    uint8_t redTable[256];
    uint8_t greenTable[256];
    uint8_t blueTable[256];
    ToneZoneSwitches zones;
};
static_assert(sizeof(PosterizeSettings) == 772);

struct SolarizeSettings {
    uint8_t active;
    uint8_t mode;  // 0 inverts channels of 128 and above, 1 those below 128
};
static_assert(sizeof(SolarizeSettings) == 2);

struct ThresholdSettings {
    uint8_t active;
    uint8_t lower;
    uint8_t upper;
};
static_assert(sizeof(ThresholdSettings) == 3);

struct InvertSettings {
    uint8_t active;
    uint8_t amount;
    ToneZoneSwitches zones;
};
static_assert(sizeof(InvertSettings) == 5);

// Smoothing, Sharpen and Noise Reduction.
struct FilterSettings {
    uint8_t active;
    uint8_t filter;
    ToneZoneSwitches zones;
    uint8_t strength;
    uint8_t process;  // 0 all pixels, 1 edges below threshold, 2 edges above threshold
    int32_t threshold;
};
static_assert(sizeof(FilterSettings) == 12);

struct EdgeDetectionSettings {
    uint8_t active;
    uint8_t filter;
    ToneZoneSwitches zones;
    uint8_t strength;
    uint8_t invert;
};
static_assert(sizeof(EdgeDetectionSettings) == 7);

struct SpecialFilterSettings {
    uint8_t active;
    uint8_t kernelId;
    ToneZoneSwitches zones;
    uint8_t strength;
    uint8_t chroma;
    uint8_t invert;
    uint8_t rotation;
};
static_assert(sizeof(SpecialFilterSettings) == 9);

struct CustomFilterSettings {
    uint8_t active;
    ToneZoneSwitches zones;
    uint8_t strength;
    uint8_t invert;
    KernelRecord customKernel;
};
static_assert(sizeof(CustomFilterSettings) == 112);

// Texturize, and the fade (density) map that shares its layout.
struct TextureSettings {
    uint8_t textureActive;
    LoadedGreyMap textureMap;
    uint8_t textureTile;  // 1 repeat the map, 0 stretch it over the image
};
static_assert(sizeof(TextureSettings) == 40);
struct DensitySettings {
    uint8_t densityActive;
    LoadedGreyMap densityMap;
    uint8_t densityTile;
};
static_assert(sizeof(DensitySettings) == 40);

struct DisplacementSettings {
    uint8_t displacementActive;
    LoadedGreyMap displacementMap;
    uint8_t displacementTile;
    uint8_t whiteMovement;  // map values above 128: 0 none, 1 horizontal, 2 vertical, 3 both
    uint8_t blackMovement;  // map values below 128: the same
    int32_t horizontalStrength;
    int32_t verticalStrength;
};
static_assert(sizeof(DisplacementSettings) == 48);

struct ChannelSwapSettings {
    uint8_t channelSwapActive;
    uint8_t swapModel;  // 0 RGB, otherwise CMY
    uint8_t swapPair;   // 0 first and second, 1 first and third, 2 second and third
};
static_assert(sizeof(ChannelSwapSettings) == 3);

struct DrawingMergeSettings {
    uint8_t mergeOpacity;  // percent, 100 = no mixing
    uint8_t antiAliasEdges;
    uint8_t blendMode;  // 0 to 8
};
static_assert(sizeof(DrawingMergeSettings) == 3);

struct EngineImage;

struct CloneSettings {
    uint8_t active;
    int32_t sourceOffsetX;
    int32_t sourceOffsetY;
    EngineImage* sourceImage;
    int32_t strokeStartX;  // -1 = not yet set
    int32_t strokeStartY;
    void* anchorCanvas;  // the canvas record that receives a new clone anchor
};
static_assert(sizeof(CloneSettings) == 40);

struct ChannelMaskRange {
    int32_t low;
    int32_t high;
};
struct ChannelMaskSettings {
    // Exactly one model switch is 1: the colour model of the ranges.
    int32_t hlsSwitch;
    int32_t rgbSwitch;
    int32_t cmySwitch;
    int32_t insideSwitch;  // 1 protect the pixels inside the ranges, 0 select them
    int32_t selectSwitch;  // the complement of insideSwitch
    uint8_t componentSwitches[3];
    // hue, lightness, saturation, red, green, blue, cyan, magenta, yellow
    ChannelMaskRange ranges[9];
};
static_assert(sizeof(ChannelMaskSettings) == 96);

// The gradient block is written byte for byte into graphics-state files: 1,444 bytes, 32-bit
// alignment, little-endian. Its colour-table reference is a 32-bit slot written as 0; the table
// itself is EffectSettings::gradientColors.
#pragma pack(push, 4)
struct GradientSettings {
    uint8_t gradientActive;
    uint8_t gradientStyle;  // 0 radial, 1 horizontal, 2 vertical, 3 diagonal, 4 star
    uint8_t gradientInvert;
    uint8_t padding0;
    int32_t gradientExtent;
    int32_t gradientCenterX;
    int32_t gradientCenterY;
    uint8_t varyPaletteColors;
    uint8_t varyOpacity;
    uint8_t padding1[2];
    int32_t gradientHalfSize;
    double gradientAngle;
    uint32_t gradientColorsSlot;
    float gradientNoise;
    double gradientRadius;
    ResponseMap gradientMap;
    uint8_t opacitySteps[100];
    uint8_t colorSteps[200];
};
#pragma pack(pop)
static_assert(sizeof(ResponseMap) == 1096);
static_assert(sizeof(GradientSettings) == 1444);
static_assert(offsetof(GradientSettings, gradientAngle) == 24);
static_assert(offsetof(GradientSettings, gradientNoise) == 36);
static_assert(offsetof(GradientSettings, gradientRadius) == 40);
static_assert(offsetof(GradientSettings, gradientMap) == 48);
static_assert(offsetof(GradientSettings, opacitySteps) == 1144);
static_assert(offsetof(GradientSettings, colorSteps) == 1244);

struct GreyConversionSettings {
    uint8_t active;
    uint8_t method;  // 0 average, 1 weighted 30/59/11, 2 green
    uint8_t greyTable[256];
    uint8_t shades;    // 2 to 255
    uint8_t strength;  // percent
};
static_assert(sizeof(GreyConversionSettings) == 260);

struct ColorBalanceSettings {
    uint8_t active;
    uint8_t advancedActive;
    int32_t redOffset;
    int32_t greenOffset;
    int32_t blueOffset;
    ColorBalanceZones zones;
};
static_assert(sizeof(ColorBalanceSettings) == 20);

struct AdvancedColorBalanceTables {
    int8_t red[256];
    int8_t green[256];
    int8_t blue[256];
};
static_assert(sizeof(AdvancedColorBalanceTables) == 768);

struct TonalCompressionSettings {
    uint8_t active;
    int32_t minimumShadow;
    int32_t maximumHighlight;
};
static_assert(sizeof(TonalCompressionSettings) == 12);

struct NoiseSettings {
    uint8_t active;
    uint8_t amount;
    uint8_t colour;    // 0 one draw for all channels, 1 one per channel
    uint8_t absolute;  // 1 add the amount, 0 add that percentage of the value
};
static_assert(sizeof(NoiseSettings) == 4);

struct JpegCleanerSettings {
    uint8_t active;
    uint8_t randomize;        // light noise on the smoothed pixels
    uint8_t resharpen;        // mix a quarter of the pixel back and sharpen by half
    uint8_t upperLeftOrigin;  // 1: the block grid counts from the last row (the picture's top)
};
static_assert(sizeof(JpegCleanerSettings) == 4);

// Every effect's block, in the order the context holds them.
struct EffectSettings {
    uint8_t colorMapsActive;
    GammaCorrectionSettings gamma;
    BrightnessContrastSettings brightnessContrast;
    DodgeBurnSettings dodgeBurn;
    HistogramSettings histogram;
    uint8_t toneShadowLimit;
    uint8_t toneHighlightLimit;
    HueSaturationSettings hueSaturation;
    PosterizeSettings posterize;
    SolarizeSettings solarize;
    ThresholdSettings threshold;
    InvertSettings invert;
    FilterSettings smoothing;
    FilterSettings sharpen;
    FilterSettings noiseReduction;
    EdgeDetectionSettings edgeDetection;
    SpecialFilterSettings specialFilter;
    CustomFilterSettings customFilter;
    TextureSettings texture;
    DensitySettings density;
    DisplacementSettings displacement;
    uint8_t protectionSwitch;
    uint8_t channelMaskActive;
    uint8_t drawingOperationByte;
    ChannelSwapSettings channelSwap;
    double gammaRed;
    double gammaGreen;
    double gammaBlue;
    DrawingMergeSettings merge;
    CloneSettings clone;
    uint8_t maskTint;  // 0 red, 1 green, 2 blue, 3 cyan, 4 magenta, 5 yellow
    int32_t spanFlag;
    ChannelMaskSettings channelMask;
    GradientSettings gradient;
    uint32_t* gradientColors;  // 200 colours 0x00RRGGBB, a copy of the drawing palette, or null
    GreyConversionSettings greyConversion;
    ColorBalanceSettings colorBalance;
    AdvancedColorBalanceTables advancedColorBalance;
    TonalCompressionSettings tonalCompression;
    NoiseSettings noise;
    JpegCleanerSettings jpegCleaner;
};

}  // namespace engine
