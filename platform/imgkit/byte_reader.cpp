/*
 * Range checks come first in both readers, so a request outside the file fails without copying or
 * reading anything.
 */
#include "platform/imgkit/byte_reader.h"

#include <cstring>

#include "platform/imgkit/file_bytes.h"

namespace platform::imgkit {

namespace {
bool InsideFile(uint64_t size, uint64_t offset, size_t n) {
    // Subtracting avoids the wrap that offset + n could suffer: with size 10 and offset 8, n may
    // be 2.
    return offset <= size && n <= size - offset;
}
}  // namespace

bool MemoryByteReader::Read(uint64_t offset, void* destination, size_t n) const {
    if (!InsideFile(bytes_.size(), offset, n)) return false;
    if (n > 0) std::memcpy(destination, bytes_.data() + offset, n);
    return true;
}

bool DescriptorByteReader::Read(uint64_t offset, void* destination, size_t n) const {
    return InsideFile(size_, offset, n) && ReadFileRange(fd_, offset, destination, n);
}

}  // namespace platform::imgkit
