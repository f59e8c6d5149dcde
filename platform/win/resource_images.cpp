/*
 * Turns resources of a module into graphics handles. A bitmap's size, depth and palette are packed
 * into one header-plus-table buffer and passed with its bits to CreateBitmap. Pointers and icons
 * differ just in the loader that fills the PointerResource; both then share one conversion to a
 * display image. A resource that fails to load ends the call with 0 before anything is created.
 */
#include "platform/win/resource_images.h"

#include <vector>

#include "platform/res/resources.h"

namespace platform {
namespace {

HPOINTER PointerFromResource(PointerResource& resource) {
    display::PointerImage image;
    image.width = resource.width;
    image.height = resource.height;
    image.hotX = resource.xHotspot;
    image.hotY = resource.yHotspot;
    // Takes the pixels out of the resource, so the caller must not use them afterwards; both
    // callers pass a local that ends with the call.
    image.argb = std::move(resource.pixels);
    return CreatePointer(image);
}

}  // namespace

HBITMAP LoadBitmap(HMODULE module, uint32_t id) {
    BitmapResource resource;
    if (!LoadBitmapResource(module, id, &resource)) return 0;
    // The header followed by the colour table, as CreateBitmap reads an indexed bitmap's rows.
    std::vector<uint8_t> info(sizeof(BITMAPINFOHEADER2) + resource.palette.size() * sizeof(RGB2));
    auto* header = reinterpret_cast<BITMAPINFOHEADER2*>(info.data());
    *header = BITMAPINFOHEADER2{};
    header->cbFix = sizeof(BITMAPINFOHEADER2);
    header->cx = static_cast<uint32_t>(resource.width);
    header->cy = static_cast<uint32_t>(resource.height);
    header->cPlanes = 1;
    header->cBitCount = resource.bitCount;
    header->cclrUsed = static_cast<uint32_t>(resource.palette.size());
    auto* table = reinterpret_cast<RGB2*>(info.data() + sizeof(BITMAPINFOHEADER2));
    for (size_t i = 0; i < resource.palette.size(); ++i) {
        const RGBColor c = resource.palette[i];
        // Splits 0x00RRGGBB from its low byte upward, so 0x3050A0 is stored as A0, 50, 30 and a
        // zero byte.
        table[i] =
            RGB2{static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c >> 16), 0};
    }
    return CreateBitmap(0, header, CBM_INIT, resource.bits.data(), header);
}

HPOINTER LoadPointer(HMODULE module, uint32_t id) {
    PointerResource resource;
    if (!LoadPointerResource(module, id, &resource)) return 0;
    return PointerFromResource(resource);
}

HPOINTER LoadIcon(HMODULE module, uint32_t id) {
    PointerResource resource;
    if (!LoadIconResource(module, id, &resource)) return 0;
    return PointerFromResource(resource);
}

}  // namespace platform
