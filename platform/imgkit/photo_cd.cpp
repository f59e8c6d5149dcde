/*
 * Reads the rotation field of a Photo CD file, after checking its signature, and maps size indexes
 * to resolution numbers.
 */
#include "platform/imgkit/photo_cd.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "platform/imgkit/file_bytes.h"
#include "platform/imgkit/imgkit.h"

namespace platform::imgkit {

namespace {
constexpr uint64_t kSignatureOffset = 0x800;
constexpr uint64_t kRotationOffset = 0xE02;
}  // namespace

int32_t PhotoCdRotation(const ByteReader& file) {
    char signature[7];
    uint8_t rotation = 0;
    if (!file.Read(kSignatureOffset, signature, sizeof signature) ||
        std::memcmp(signature, "PCD_IPI", 7) != 0)
        return 0;
    if (!file.Read(kRotationOffset, &rotation, 1)) return 0;
    // Only the low two bits count: 0x07 gives 3 and so 90 degrees, while 0 and 2 both give 0.
    switch (rotation & 3) {
        case 1:
            return 270;
        case 3:
            return 90;
        default:
            return 0;
    }
}

int32_t PhotoCdResolutionForSizeIndex(int32_t sizeIndex) {
    // Index order of the Open settings: base, base/4, base/16, 4 base, 16 base.
    static constexpr int32_t kResolutions[5] = {3, 2, 1, 4, 5};
    // Index 0 gives 3, the base size, and index 2 gives 1, the smallest.
    return sizeIndex >= 0 && sizeIndex < 5 ? kResolutions[sizeIndex] : 3;
}

}  // namespace platform::imgkit

namespace platform {

// Every failure, such as a null path or a file that cannot be opened, gives 0, the same answer as
// for an unturned picture.
int32_t IMGLOW_get_image_orientation(const char* path) {
    if (path == nullptr) return 0;
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    uint64_t size = 0;
    int32_t rotation = 0;
    if (imgkit::QueryFileSize(fd, &size) == IMGLOW_OK)
        rotation = imgkit::PhotoCdRotation(imgkit::DescriptorByteReader(fd, size));
    close(fd);
    return rotation;
}

}  // namespace platform
