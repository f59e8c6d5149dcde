/*
 * Packs a picture's description into one block, the header followed directly by the colour table,
 * and passes it to the caller's header callback.
 */
#include "platform/imgkit/row_callbacks.h"

#include <cstring>

namespace platform::imgkit {

bool LoadCallbacks::ShowHeader(const KitPicture& picture) const {
    // The block lives in this frame, so the callback's pointer is valid only until it returns.
    alignas(ImageKitHeader) uint8_t buffer[kImageKitHeaderBufferBytes] = {};
    ImageKitHeader header{};
    header.headerSize = sizeof(ImageKitHeader);
    header.width = picture.width;
    header.height = picture.height;
    header.planes = 1;
    header.bitsPerPixel = static_cast<uint16_t>(picture.bitsPerPixel);
    header.resolutionX = picture.resolutionX;
    header.resolutionY = picture.resolutionY;
    // 0 for a 24-bit picture, whose palette is empty.
    header.colorsUsed = header.colorsImportant = static_cast<uint32_t>(picture.palette.size());
    std::memcpy(buffer, &header, sizeof header);
    if (!picture.palette.empty())
        std::memcpy(buffer + sizeof header, picture.palette.data(),
                    picture.palette.size() * sizeof(ImageKitColor));
    return header_(reinterpret_cast<ImageKitHeader*>(buffer), userData_) == 0;
}

}  // namespace platform::imgkit
