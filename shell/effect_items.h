// The live effects that have a menu item of their own (Channel Mask and Clone aside): the item,
// the effect's arming byte and the group of the Effects menu the item lies in.
#pragma once

#include <cstdint>
#include <span>

#include "engine/effect_settings.h"

namespace shell {

enum class EffectGroup { None, ToneAndColor, Filters };

struct EffectItem {
    uint16_t id;
    uint8_t& (*arming)(engine::EffectSettings&);  // Adjust Histogram: its channel byte
    EffectGroup group;
};

std::span<const EffectItem> EffectItems();

}  // namespace shell
