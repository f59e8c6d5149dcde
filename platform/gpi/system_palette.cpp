// The palette device: a system palette of 256 colours, the 20 static ones of the system at both
// ends and 236 that the realised palette sets, and the screen shown through it.
#include <algorithm>
#include <array>
#include <mutex>
#include <unordered_map>

#include "platform/gpi/colour.h"
#include "platform/gpi/gpi.h"
#include "platform/gpi/objects.h"

namespace platform {

namespace {

constexpr int32_t kDynamicEntries = kSystemPaletteEntries - kStaticPaletteEntries;
constexpr int32_t kStaticHalf = kStaticPaletteEntries / 2;

// The system's static colours: ten dark and light ones at the start, ten at the end.
constexpr RGBColor kStaticColors[kStaticPaletteEntries] = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0, 0xC0DCC0, 0xA6CAF0,
    0xFFFBF0, 0xA0A0A4, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

struct SystemPalette {
    std::mutex lock;
    bool device = false;
    std::array<RGBColor, kSystemPaletteEntries> entries{};
    std::unordered_map<RGBColor, RGBColor> nearest;  // emptied whenever an entry changes
};

SystemPalette& System() {
    static SystemPalette palette;
    return palette;
}

// The default palette's 236: a 6 x 6 x 6 cube and a ramp of 20 greys.
std::array<RGBColor, kDynamicEntries> DefaultEntries() {
    std::array<RGBColor, kDynamicEntries> entries{};
    size_t i = 0;
    for (int32_t r = 0; r < 6; ++r)
        for (int32_t g = 0; g < 6; ++g)
            for (int32_t b = 0; b < 6; ++b)
                entries[i++] = static_cast<RGBColor>(r * 51 << 16 | g * 51 << 8 | b * 51);
    for (int32_t k = 1; i < entries.size(); ++k) {
        const auto grey = static_cast<RGBColor>(k * 12);
        entries[i++] = grey << 16 | grey << 8 | grey;
    }
    return entries;
}

// Sets the 236 dynamic entries; answers how many took a new colour. The caller holds the lock.
uint32_t SetDynamicEntries(SystemPalette& system, const RGBColor* entries) {
    uint32_t changed = 0;
    std::copy(kStaticColors, kStaticColors + kStaticHalf, system.entries.begin());
    std::copy(kStaticColors + kStaticHalf, kStaticColors + kStaticPaletteEntries,
              system.entries.end() - kStaticHalf);
    for (int32_t i = 0; i < kDynamicEntries; ++i) {
        RGBColor& slot = system.entries[static_cast<size_t>(kStaticHalf + i)];
        if (slot != (entries[i] & 0xFFFFFF)) ++changed;
        slot = entries[i] & 0xFFFFFF;
    }
    if (changed != 0) system.nearest.clear();
    return changed;
}

RGBColor Nearest(SystemPalette& system, RGBColor color) {
    const auto found = system.nearest.find(color);
    if (found != system.nearest.end()) return found->second;
    const RGBColor best = system.entries[gpi::NearestIndex(color, system.entries)];
    system.nearest.emplace(color, best);
    return best;
}

}  // namespace

void SetPaletteDevice(bool on) {
    SystemPalette& system = System();
    std::lock_guard guard(system.lock);
    system.device = on;
    SetDynamicEntries(system, DefaultEntries().data());
}

bool IsPaletteDevice() {
    SystemPalette& system = System();
    std::lock_guard guard(system.lock);
    return system.device;
}

void QuerySystemPalette(RGBColor* entries) {
    SystemPalette& system = System();
    std::lock_guard guard(system.lock);
    std::copy(system.entries.begin(), system.entries.end(), entries);
}

void MapAreaToSystemPalette(Surface& surface, const RECTL& area) {
    SystemPalette& system = System();
    std::lock_guard guard(system.lock);
    if (!system.device || surface.bits == nullptr) return;
    const int32_t left = std::max(area.xLeft, 0), right = std::min(area.xRight, surface.width);
    const int32_t bottom = std::max(area.yBottom, 0), top = std::min(area.yTop, surface.height);
    for (int32_t y = bottom; y < top; ++y) {
        uint8_t* p = surface.bits + static_cast<size_t>(y) * surface.stride + 3 * static_cast<size_t>(left);
        for (int32_t x = left; x < right; ++x, p += 3) {
            const RGBColor color = Nearest(system, static_cast<RGBColor>(p[2] << 16 | p[1] << 8 | p[0]));
            p[0] = static_cast<uint8_t>(color);
            p[1] = static_cast<uint8_t>(color >> 8);
            p[2] = static_cast<uint8_t>(color >> 16);
        }
    }
}

int32_t RealizePalette(HWND /*window*/, HPS ps, uint32_t* changed) {
    if (changed == nullptr) return -1;
    HPAL selected = 0;
    if (ps != 0) {
        selected = QueryPalette(ps);
        if (selected == HPAL_ERROR) return -1;
    }
    *changed = 0;
    SystemPalette& system = System();
    std::lock_guard guard(system.lock);
    if (!system.device) return 0;
    std::array<RGBColor, kDynamicEntries> entries = DefaultEntries();
    if (selected != 0) {
        // A palette shorter than 236 keeps the default colours past its end.
        QueryPaletteInfo(selected, 0, kDynamicEntries, entries.data());
    }
    *changed = SetDynamicEntries(system, entries.data());
    return 0;
}

}  // namespace platform
