// Reading an image file whole from a descriptor, and writing an encoded file to one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/sys/files.h"

namespace platform::imgkit {

// Files larger than this are not read.
constexpr uint64_t kMaxFileBytes = uint64_t{1} << 31;

// The size of the regular file open on fd. IMGLOW_OK, IMGLOW_ERROR_FILE (no regular file, or fstat
// failed) or IMGLOW_ERROR_NO_MEMORY (larger than kMaxFileBytes).
int32_t QueryFileSize(int fd, uint64_t* size);

// True when fd is open for reading.
bool IsOpenForReading(int fd);

// Reads exactly n bytes at offset without moving the file position. False on a short read or error.
bool ReadFileRange(int fd, uint64_t offset, void* destination, size_t n);

// The whole file, read from its start. IMGLOW_OK or the failure of QueryFileSize / the read.
int32_t ReadWholeFile(int fd, std::vector<uint8_t>& bytes);

// Writes size bytes at the file position and, for a regular file, cuts it there. IMGLOW_OK or
// IMGLOW_ERROR_WRITE.
int32_t WriteWholeFile(int fd, const uint8_t* data, size_t size);
inline int32_t WriteWholeFile(int fd, const std::vector<uint8_t>& bytes) {
    return WriteWholeFile(fd, bytes.data(), bytes.size());
}

// Writes the whole of the file open on from (read from its start) at to's file position and, for a
// regular file, cuts it there. IMGLOW_OK or IMGLOW_ERROR_WRITE.
int32_t CopyWholeFile(int from, int to);

}  // namespace platform::imgkit
