// Palettes: a palette records its entries; selecting it changes no pixel. Realising one is the
// palette device's (system_palette.cpp).
#include "platform/gpi/gpi.h"
#include "platform/gpi/objects.h"

namespace platform {

using gpi::Palette;
using gpi::Palettes;

namespace {
constexpr int32_t kMaxEntries = 256;
}

// Anything outside 1 to 256 entries, or a null array, yields 0. Entries keep their low 24 bits
// only, so 0xFF102030 is stored as 0x102030.
HPAL CreatePalette(int32_t count, const RGBColor* entries) {
    if (count <= 0 || count > kMaxEntries || !entries) return 0;
    auto palette = std::make_shared<Palette>();
    for (int32_t i = 0; i < count; ++i) palette->entries.push_back(entries[i] & 0xFFFFFF);
    return Palettes().Add(std::move(palette));
}

bool DeletePalette(HPAL handle) {
    // Held from the count check to the removal, so SelectPalette cannot select the palette in
    // between.
    std::lock_guard guard(gpi::SelectionLock());
    std::shared_ptr<Palette> palette = Palettes().Find(handle);
    if (!palette || palette->selections > 0) return false;
    return Palettes().Take(handle) != nullptr;
}

HPAL SelectPalette(HPS ps, HPAL handle) {
    return gpi::WithPS(ps, HPAL_ERROR, [handle](gpi::PresentationSpace& space) {
        std::lock_guard guard(gpi::SelectionLock());
        std::shared_ptr<Palette> palette;
        // An unknown handle fails here, before either count has moved, so the old selection
        // stands. Zero is accepted and only deselects.
        if (handle != 0 && !(palette = Palettes().Find(handle))) return HPAL_ERROR;
        const HPAL previous = space.attrs.palette;
        // Reselecting a palette with one selection takes its count to 0 and back to 1, unseen by
        // DeletePalette because the lock is held.
        if (auto old = Palettes().Find(previous)) --old->selections;
        if (palette) ++palette->selections;
        space.attrs.palette = handle;
        return previous;
    });
}

HPAL QueryPalette(HPS ps) {
    return gpi::WithPS(ps, HPAL_ERROR, [](gpi::PresentationSpace& space) { return space.attrs.palette; });
}

int32_t QueryPaletteInfo(HPAL handle, int32_t start, int32_t count, RGBColor* entries) {
    std::shared_ptr<Palette> palette = Palettes().Find(handle);
    if (!palette || start < 0 || count < 0 || (count > 0 && !entries)) return -1;
    const int32_t size = static_cast<int32_t>(palette->entries.size());
    int32_t copied = 0;
    // With 16 entries, start 14 and count 8 copies two; a start past the end copies none and
    // returns 0, not -1.
    for (int32_t i = start; i < size && copied < count; ++i)
        entries[copied++] = palette->entries[static_cast<size_t>(i)];
    return copied;
}

}  // namespace platform
