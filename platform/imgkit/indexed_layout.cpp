/*
 * Chooses the depth, palette and index translation for an indexed picture, then allocates the
 * picture to match. Colours that are all pure black or white, two at most, become 1 bit; otherwise
 * up to 16 take 4 bits and more take 8.
 */
#include "platform/imgkit/indexed_layout.h"

#include <algorithm>

namespace platform::imgkit {

namespace {

bool IsBlack(const ImageKitColor& c) {
    return c.red == 0 && c.green == 0 && c.blue == 0;
}
bool IsWhite(const ImageKitColor& c) {
    return c.red == 255 && c.green == 255 && c.blue == 255;
}

bool IsBlackAndWhite(const std::vector<ImageKitColor>& colors) {
    return colors.size() <= 2 && std::all_of(colors.begin(), colors.end(),
                                             [](const ImageKitColor& c) { return IsBlack(c) || IsWhite(c); });
}

}  // namespace

IndexedLayout ChooseIndexedLayout(const std::vector<ImageKitColor>& colors) {
    IndexedLayout layout;
    if (IsBlackAndWhite(colors)) {
        layout.bits = 1;
        layout.palette = {ImageKitColor{0, 0, 0, 0}, ImageKitColor{255, 255, 255, 0}};
        // The 1-bit palette is fixed as black then white, so a file listing white first gets its
        // indexes swapped.
        for (size_t i = 0; i < colors.size(); ++i) layout.kitIndex[i] = IsWhite(colors[i]) ? 1 : 0;
        return layout;
    }
    layout.bits = colors.size() <= 16 ? 4 : 8;
    layout.palette = colors;
    // Fills the palette with black to the full 16 or 256 entries; file indexes beyond the given
    // colours map to entry 0.
    layout.palette.resize(size_t{1} << layout.bits, ImageKitColor{0, 0, 0, 0});
    for (size_t i = 0; i < layout.kitIndex.size(); ++i)
        layout.kitIndex[i] = i < colors.size() ? static_cast<uint8_t>(i) : 0;
    return layout;
}

int32_t AllocateIndexedPicture(KitPicture& picture, int64_t width, int64_t height,
                               const IndexedLayout& layout) {
    int32_t result = AllocatePicture(picture, width, height, layout.bits);
    if (result == IMGLOW_OK) picture.palette = layout.palette;
    return result;
}

}  // namespace platform::imgkit
