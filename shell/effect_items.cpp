/*
 * Holds one fixed table that ties a menu command id to the byte that arms its effect and to a menu
 * group. Each row reaches its byte through a small function that returns a reference into
 * whichever EffectSettings it is given, so one loop can read or write the bytes without knowing
 * the separate settings types. ClearAllEffects uses it that way, storing 0 through each row. The
 * table holds no effect state itself.
 */
#include "shell/effect_items.h"

namespace shell {
namespace {

using engine::EffectSettings;

constexpr EffectGroup kTone = EffectGroup::ToneAndColor;
constexpr EffectGroup kFilter = EffectGroup::Filters;
// For effects that have an item but lie in neither of the two named groups, such as the gradient
// and the map effects.
constexpr EffectGroup kOther = EffectGroup::None;

// The ids are neither sorted nor contiguous (195 stands between 497 and 921), so finding one takes
// a scan. An effect added without a row here would stay armed after ClearAllEffects. Color balance
// has two rows because its advanced form has an arming byte of its own in the same record.
constexpr EffectItem kEffectItems[] = {
    {493, [](EffectSettings& e) -> uint8_t& { return e.colorMapsActive; }, kTone},
    {496, [](EffectSettings& e) -> uint8_t& { return e.gamma.active; }, kTone},
    {500, [](EffectSettings& e) -> uint8_t& { return e.brightnessContrast.active; }, kTone},
    {922, [](EffectSettings& e) -> uint8_t& { return e.colorBalance.active; }, kTone},
    {926, [](EffectSettings& e) -> uint8_t& { return e.colorBalance.advancedActive; }, kTone},
    {927, [](EffectSettings& e) -> uint8_t& { return e.tonalCompression.active; }, kTone},
    {928, [](EffectSettings& e) -> uint8_t& { return e.noise.active; }, kTone},
    {931, [](EffectSettings& e) -> uint8_t& { return e.jpegCleaner.active; }, kTone},
    {502, [](EffectSettings& e) -> uint8_t& { return e.dodgeBurn.active; }, kTone},
    {504, [](EffectSettings& e) -> uint8_t& { return e.histogram.channels; }, kTone},
    {495, [](EffectSettings& e) -> uint8_t& { return e.hueSaturation.active; }, kTone},
    {497, [](EffectSettings& e) -> uint8_t& { return e.posterize.active; }, kTone},
    {195, [](EffectSettings& e) -> uint8_t& { return e.solarize.active; }, kTone},
    {921, [](EffectSettings& e) -> uint8_t& { return e.greyConversion.active; }, kTone},
    {505, [](EffectSettings& e) -> uint8_t& { return e.threshold.active; }, kTone},
    {506, [](EffectSettings& e) -> uint8_t& { return e.invert.active; }, kTone},
    {498, [](EffectSettings& e) -> uint8_t& { return e.gradient.gradientActive; }, kOther},
    {507, [](EffectSettings& e) -> uint8_t& { return e.smoothing.active; }, kFilter},
    {508, [](EffectSettings& e) -> uint8_t& { return e.sharpen.active; }, kFilter},
    {509, [](EffectSettings& e) -> uint8_t& { return e.noiseReduction.active; }, kFilter},
    {510, [](EffectSettings& e) -> uint8_t& { return e.edgeDetection.active; }, kFilter},
    {511, [](EffectSettings& e) -> uint8_t& { return e.specialFilter.active; }, kFilter},
    {512, [](EffectSettings& e) -> uint8_t& { return e.customFilter.active; }, kFilter},
    {514, [](EffectSettings& e) -> uint8_t& { return e.texture.textureActive; }, kOther},
    {918, [](EffectSettings& e) -> uint8_t& { return e.density.densityActive; }, kOther},
    {517, [](EffectSettings& e) -> uint8_t& { return e.displacement.displacementActive; }, kOther},
    {523, [](EffectSettings& e) -> uint8_t& { return e.channelSwap.channelSwapActive; }, kOther},
};

}  // namespace

// The span points at static storage, so callers may keep it, and its length follows the table when
// rows are added.
std::span<const EffectItem> EffectItems() {
    return kEffectItems;
}

}  // namespace shell
