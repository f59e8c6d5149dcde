/*
 * Moves image bytes between descriptors and memory. Reads use pread with explicit offsets and
 * leave the file position alone, while writes start at the current position and then cut off what
 * an older, longer file had beyond it.
 */
#include "platform/imgkit/file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>

#include "platform/imgkit/imgkit.h"

namespace platform::imgkit {

int32_t QueryFileSize(int fd, uint64_t* size) {
    struct stat status {};
    if (fd < 0 || fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return IMGLOW_ERROR_FILE;
    // The limit itself is accepted: a file of exactly 2^31 bytes passes.
    if (static_cast<uint64_t>(status.st_size) > kMaxFileBytes) return IMGLOW_ERROR_NO_MEMORY;
    *size = static_cast<uint64_t>(status.st_size);
    return IMGLOW_OK;
}

bool IsOpenForReading(int fd) {
    const int flags = fcntl(fd, F_GETFL);
    // O_RDONLY is zero on Linux and cannot be tested as a bit, so the access mode is compared with
    // write-only instead.
    return flags >= 0 && (flags & O_ACCMODE) != O_WRONLY;
}

bool ReadFileRange(int fd, uint64_t offset, void* destination, size_t n) {
    auto* out = static_cast<uint8_t*>(destination);
    while (n > 0) {
        ssize_t got = pread(fd, out, n, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        // Zero means the file ended early, for example because it shrank after its size was taken.
        // A partial read just continues: 60 of 100 bytes leave 40 to read at offset + 60.
        if (got <= 0) return false;
        out += got;
        offset += static_cast<uint64_t>(got);
        n -= static_cast<size_t>(got);
    }
    return true;
}

int32_t ReadWholeFile(int fd, std::vector<uint8_t>& bytes) {
    uint64_t size = 0;
    int32_t result = QueryFileSize(fd, &size);
    if (result != IMGLOW_OK) return result;
    try {
        bytes.resize(size);
    } catch (const std::bad_alloc&) {
        return IMGLOW_ERROR_NO_MEMORY;
    }
    return ReadFileRange(fd, 0, bytes.data(), bytes.size()) ? IMGLOW_OK : IMGLOW_ERROR_FILE;
}

namespace {

// Cuts a regular file at its file position; other files are left as they are.
int32_t CutAtPosition(int fd) {
    struct stat status {};
    if (fstat(fd, &status) != 0) return IMGLOW_ERROR_WRITE;
    if (S_ISREG(status.st_mode)) {
        off_t end = lseek(fd, 0, SEEK_CUR);
        // Writing 100 bytes from position 50 of a 400-byte file leaves it 150 bytes long.
        if (end < 0 || ftruncate(fd, end) != 0) return IMGLOW_ERROR_WRITE;
    }
    return IMGLOW_OK;
}

}  // namespace

int32_t WriteWholeFile(int fd, const uint8_t* data, size_t size) {
    return WriteAll(fd, data, size) ? CutAtPosition(fd) : IMGLOW_ERROR_WRITE;
}

int32_t CopyWholeFile(int from, int to) {
    std::vector<uint8_t> chunk(size_t{1} << 20);
    uint64_t offset = 0;
    for (;;) {
        ssize_t got = pread(from, chunk.data(), chunk.size(), static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return IMGLOW_ERROR_WRITE;
        // The source is exhausted; an empty source still cuts the destination at its position.
        if (got == 0) return CutAtPosition(to);
        if (!WriteAll(to, chunk.data(), static_cast<size_t>(got))) return IMGLOW_ERROR_WRITE;
        offset += static_cast<uint64_t>(got);
    }
}

}  // namespace platform::imgkit
