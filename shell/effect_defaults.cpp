// SetEffectDefaults: the effect settings of the main engine context, the float and mask state and
// the remembered dialog values.
#include <cmath>
#include <cstring>

#include "engine/memory.h"
#include "shell/builtin_defaults.h"
#include "shell/effect_items.h"

namespace shell {

namespace {

using engine::EffectSettings;

constexpr engine::ToneZoneSwitches kAllZones{1, 1, 1};
constexpr float kDefaultMonitorGamma = 0.86f;
// 43 / 50 = 0.86, the same ratio that pairs slider value 50 with gamma 1.0 in the remembered
// dialog values. Change this and kDefaultMonitorGamma together.
constexpr int32_t kDefaultGammaSlider = 43;

void FreeGreyMap(engine::LoadedGreyMap* map) {
    engine::FreeMemory(&map->data);
}

void SetUnsetCurvePoints(ControlCurve* curve) {
    for (engine::ControlCurvePoint& p : curve->points) p = {-1, -1};
}

void ClearKernelRecord(engine::KernelRecord* kernel) {
    std::memset(kernel, 0, sizeof(*kernel));
}

// With n shades, a = 255 / n and step = 255 / (n - 1); s grows by step whenever i reaches a + s.
void BuildGreyShadesTable(engine::GreyConversionSettings* grey) {
    // The clamp to 2 keeps n - 1 from becoming zero in the next division.
    const int32_t n = grey->shades < 2 ? 2 : grey->shades;
    // Both quotients are whole numbers. Four shades give a = 63 and step = 85, so the output rises
    // to 85 at i = 63, to 170 at 148 and to 255 at 233. The default of 255 shades gives a = 1 and
    // step = 1, which makes the table an identity.
    const int32_t a = 255 / n, step = 255 / (n - 1);
    int32_t s = 0;
    for (int32_t i = 0; i < 256; ++i) {
        if (i == a + s) s += step;
        grey->greyTable[i] = static_cast<uint8_t>(s);
    }
}

// entry i = trunc(table[trunc(i x s)] / s) with s = 256 / count.
void ResampleMapTable(const int32_t* table, int32_t count, uint8_t* destination) {
    // The same factor scales the index up to the 256 entries and the value down to the count. For
    // count 100, s is 2.56: i = 99 reads entry 253, and an identity table then gives 253 / 2.56,
    // stored as 98. A table value of 255 ends as 99, so results stay below count as long as the
    // table holds 0 to 255.
    const float s = 256.0f / static_cast<float>(count);
    for (int32_t i = 0; i < count; ++i) {
        destination[i] = static_cast<uint8_t>(static_cast<float>(table[static_cast<int32_t>(i * s)]) / s);
    }
}

// Takes the whole context, not just its effect settings, because the float's merge mode, opacity
// and channel switches lie beside them. The drawing opacity kept in the parameter block is reset
// to the same 100.
void SetMergeDefaults(engine::EngineContext* c) {
    c->effects.merge = {100, 0, 0};
    gOperationParameterBlock.savedDrawing.drawingOpacity = 100;
    c->floatMergeMode = 0;
    c->floatMergeOpacity = 100;
    c->floatChannelRed = c->floatChannelGreen = c->floatChannelBlue = 1;
    c->eraseMask = 0;
    c->useUndoCopy = 0;
}

void SetToneDefaults(EffectSettings* e) {
    e->brightnessContrast.brightness = 0;
    e->brightnessContrast.contrast = 0;
    e->dodgeBurn.exposure = 0;
    e->channelSwap.swapModel = 0;
    e->channelSwap.swapPair = 0;
    // Clears the kernel only; the zones, strength and invert switch of the custom filter are set
    // later by SetFilterLabDefaults.
    ClearKernelRecord(&e->customFilter.customKernel);
}

// Writes the parameter block directly: the Line tool becomes the current tool without any tool
// button being pressed, and canvas numbering starts again from 0.
void SetBlockStateDefaults() {
    OperationParameterBlock& b = gOperationParameterBlock;
    b.floatMask.maskKind = 0;
    b.floatMask.floatUndo = 1;
    b.floatMask.SetFloatResize(0);
    b.floatMask.handleUnderPointer = 0;
    b.currentTool = kToolLine;
    b.settings.popupLocked = 0;
    b.floatMask.SetMaskMode(0);
    b.floatMask.SetNoFloat(1);
    b.settings.nextCanvasNumber = 0;
}

// Sets the gamma values and their slider positions but builds no tables. BuildMonitorGammaTables
// reads these values, so it has to run afterwards.
void SetMonitorGammaDefaults() {
    ProgramSettings& s = gOperationParameterBlock.settings;
    s.redGamma = s.greenGamma = s.blueGamma = kDefaultMonitorGamma;
    s.redGammaSlider = s.greenGammaSlider = s.blueGammaSlider = kDefaultGammaSlider;
    gOperationParameterBlock.floatMask.mapEditorSlot = 0;
}

void SetPressureCurveDefaults() {
    PenState& pen = gOperationParameterBlock.pen;
    // An identity curve: input i gives output i until a curve is set.
    for (int32_t i = 0; i < 256; ++i) pen.pressureCurve[i] = i;
    SetUnsetCurvePoints(&pen.pressureCurvePoints);
}

void BuildMonitorGammaTables(EffectSettings* e) {
    const ProgramSettings& s = gOperationParameterBlock.settings;
    BuildGammaTables(e, s.redGamma, s.greenGamma, s.blueGamma);
}

// Each range starts at its full width, so no component is narrowed: 0 to 359 for the first, 0 to
// 100 for the next two and 0 to 255 for the remaining six. Of the three colour model switches only
// the HLS one starts on.
void SetChannelMaskDefaults(EffectSettings* e) {
    engine::ChannelMaskSettings& m = e->channelMask;
    m.hlsSwitch = 1;
    m.rgbSwitch = 0;
    m.cmySwitch = 0;
    m.insideSwitch = 1;
    m.selectSwitch = 0;
    m.ranges[0] = {0, 359};
    m.ranges[1] = {0, 100};
    m.ranges[2] = {0, 100};
    for (int i = 3; i < 9; ++i) m.ranges[i] = {0, 255};
    std::memset(m.componentSwitches, 0, sizeof(m.componentSwitches));
}

void SetRememberedDialogValues() {
    constexpr ZoneSwitches16 kOn{1, 1, 1};
    RememberedDialogValues& d = gOperationParameterBlock.dialogs;
    // Replaces the whole record at once. A member left out of this list would become zero, and the
    // designated initialisers must keep the order in which lab_memory.h declares the members.
    d = RememberedDialogValues{
        .gammas = {1.0, 1.0, 1.0},
        .gammaValues = {50, 50, 50},
        .brightnessContrast = {0, 0, 100, 100},
        .brightnessContrastZones = kOn,
        .dodgeBurn = {0, 100},
        .dodgeBurnZones = kOn,
        .hueSaturation = {0, 0, 0, 359},
        .hueSaturationTicks = {100, 100},
        .posterizeLevels = {4, 4, 4},
        .posterizeZones = kOn,
        .solarizeMode = 0,
        .thresholdLower = 127,
        .thresholdUpper = 128,
        .invert = {100, 200},
        .invertZones = kOn,
        .smoothing = {0, 200, 100},
        .smoothingZones = kOn,
        .smoothingProcess = 0,
        .smoothingThreshold = 40,
        .texturize = {0, 0},
        .displacement = 0,
        .histogramLow = {0, 0, 0, 0},
        .histogramHigh = {255, 255, 255, 255},
        .histogramZoom = {1, 1, 1, 1},
        .histogramModes = {},
    };
}

// Sharpen and noise reduction share one settings record and differ only in the filter chosen.
void SetFilterDefaults(engine::FilterSettings* f, uint8_t filter) {
    // The active byte is not touched here; ClearAllEffects has already cleared it through the
    // effect table.
    f->filter = filter;
    f->zones = kAllZones;
    f->strength = 100;
    f->process = 0;
    f->threshold = 40;
}

void SetFilterLabDefaults(EffectSettings* e) {
    SetFilterDefaults(&e->sharpen, 5);
    SetFilterDefaults(&e->noiseReduction, 0);
    e->edgeDetection.filter = 0;
    e->edgeDetection.zones = kAllZones;
    e->edgeDetection.strength = 100;
    e->edgeDetection.invert = 0;
    e->specialFilter.kernelId = 0;
    e->specialFilter.zones = kAllZones;
    e->specialFilter.strength = 100;
    e->specialFilter.chroma = 100;
    e->specialFilter.invert = 0;
    e->specialFilter.rotation = 0;
    e->customFilter.zones = kAllZones;
    e->customFilter.strength = 100;
    e->customFilter.invert = 0;
}

void SetMapEffectDefaults(EffectSettings* e) {
    e->texture.textureTile = 1;
    e->density.densityTile = 1;
    e->displacement.displacementTile = 1;
    e->displacement.whiteMovement = 3;
    e->displacement.blackMovement = 3;
    e->displacement.horizontalStrength = 10;
    e->displacement.verticalStrength = 10;
}

void SetGradientDefaults(EffectSettings* e) {
    engine::GradientSettings& g = e->gradient;
    g.gradientStyle = 4;
    g.gradientExtent = 0;
    g.gradientCenterX = 0;
    g.gradientInvert = 0;
    g.varyPaletteColors = 0;
    g.varyOpacity = 1;
    g.gradientNoise = 0.0f;
    // The identity map is also the source for the opacity and color steps that
    // SetGreyConversionDefaults derives, so this function must run before that one.
    for (int32_t i = 0; i < 256; ++i) g.gradientMap.table[i] = i;
    SetUnsetCurvePoints(&g.gradientMap.curve);
}

void SetGreyConversionDefaults(EffectSettings* e) {
    e->greyConversion.method = 0;
    e->greyConversion.shades = 255;
    e->greyConversion.strength = 100;
    // Reads the shades value set just above, so it cannot move ahead of that assignment.
    BuildGreyShadesTable(&e->greyConversion);
    // These two tables belong to the gradient, not to the grey conversion. They are resampled from
    // the gradient map to 100 opacity steps and 200 color steps, and must be rebuilt whenever that
    // map changes.
    ResampleMapTable(e->gradient.gradientMap.table, 100, e->gradient.opacitySteps);
    ResampleMapTable(e->gradient.gradientMap.table, 200, e->gradient.colorSteps);
}

void SetColorDefaults(EffectSettings* e) {
    e->colorBalance.redOffset = 0;
    e->colorBalance.greenOffset = 0;
    e->colorBalance.blueOffset = 0;
    e->colorBalance.zones = {1, 1, 1};
    e->tonalCompression.minimumShadow = 0;
    e->tonalCompression.maximumHighlight = 255;
    e->noise.amount = 10;
    e->noise.colour = 0;
    e->noise.absolute = 1;
    e->jpegCleaner.randomize = 1;
    e->jpegCleaner.resharpen = 1;
    e->jpegCleaner.upperLeftOrigin = 1;
}

}  // namespace

// Fills 256 entries with 255 x (i / 255)^gamma, cut down to a whole number. At gamma 0.86 entry 64
// becomes 77, so a gamma below 1 brightens the middle tones. For a positive gamma the ends stay at
// 0 and 255.
void BuildGammaTable(float gamma, uint8_t* table) {
    for (int i = 0; i < 256; ++i) {
        table[i] = static_cast<uint8_t>(255.0 * std::pow(i / 255.0, static_cast<double>(gamma)));
    }
}

// Only the three tables are written; gamma.active keeps its value, so building tables does not
// switch the effect on.
void BuildGammaTables(EffectSettings* effects, float red, float green, float blue) {
    BuildGammaTable(red, effects->gamma.redTable);
    BuildGammaTable(green, effects->gamma.greenTable);
    BuildGammaTable(blue, effects->gamma.blueTable);
}

void ClearAllEffects() {
    EffectSettings& e = gOperationParameterBlock.engineContext->effects;
    // Clearing goes through the effect table, so an effect with a menu item is disarmed only if it
    // has a row there. Clone has no row and is cleared by hand below; Channel Mask has none
    // either, and SetEffectDefaults clears it.
    for (const EffectItem& item : EffectItems()) item.arming(e) = 0;
    e.clone.active = 0;
    gOperationParameterBlock.engineContext->holdUndo = 0;
    gOperationParameterBlock.floatMask.blendFilledEdges = 0;
    // The three map effects own loaded grey map data, which is released along with disarming them.
    FreeGreyMap(&e.texture.textureMap);
    FreeGreyMap(&e.density.densityMap);
    FreeGreyMap(&e.displacement.displacementMap);
}

// Needs an engine context already in the parameter block. Two orders matter: the monitor gamma
// values come before the tables built from them, and the gradient map before the grey conversion
// defaults that resample it. Disarming comes first, and the setters after it fill in values
// without arming an effect.
void SetEffectDefaults() {
    engine::EngineContext* context = gOperationParameterBlock.engineContext;
    EffectSettings* e = &context->effects;
    ClearAllEffects();
    SetMergeDefaults(context);
    SetToneDefaults(e);
    SetBlockStateDefaults();
    SetMonitorGammaDefaults();
    SetPressureCurveDefaults();
    BuildMonitorGammaTables(e);
    SetChannelMaskDefaults(e);
    gOperationParameterBlock.floatMask.cloneNonAligned = 0;
    e->channelMaskActive = 0;
    gOperationParameterBlock.floatMask.colorEditorValue = 111;
    SetRememberedDialogValues();
    SetFilterLabDefaults(e);
    SetMapEffectDefaults(e);
    SetGradientDefaults(e);
    SetGreyConversionDefaults(e);
    SetColorDefaults(e);
}

}  // namespace shell
