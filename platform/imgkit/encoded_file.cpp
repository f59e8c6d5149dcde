/*
 * Lets the encoder write the destination itself where seeking and cutting work, and otherwise
 * gives it a memory file whose bytes are copied on success.
 */
#include "platform/imgkit/encoded_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/imgkit/file_bytes.h"
#include "platform/imgkit/imgkit.h"

namespace platform::imgkit {

namespace {

bool IsWholeRegularFile(int fd) {
    struct stat status {};
    const int flags = fcntl(fd, F_GETFL);
    // In append mode each write lands at the end, so an encoder that seeks back would not
    // overwrite its earlier bytes. On a pipe lseek fails, which also rules it out.
    return flags >= 0 && (flags & O_APPEND) == 0 && fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
           lseek(fd, 0, SEEK_CUR) == 0;
}

bool Empty(int fd) {
    return ftruncate(fd, 0) == 0 && lseek(fd, 0, SEEK_SET) == 0;
}

int32_t WriteStraight(int fd, const FileEncoder& encode) {
    if (!Empty(fd)) return IMGLOW_ERROR_WRITE;
    const int32_t result = encode(fd);
    if (result != IMGLOW_OK) {
        Empty(fd);
        return result;
    }
    // An encoder may finish anywhere in the file, so the position is moved to the end; an empty
    // result counts as a write failure.
    return lseek(fd, 0, SEEK_END) > 0 ? IMGLOW_OK : IMGLOW_ERROR_WRITE;
}

int32_t WriteThroughMemory(int fd, const FileEncoder& encode) {
    const int scratch = memfd_create("encoded image", MFD_CLOEXEC);
    if (scratch < 0) return IMGLOW_ERROR_WRITE;
    int32_t result = encode(scratch);
    if (result == IMGLOW_OK) result = CopyWholeFile(scratch, fd);
    close(scratch);
    return result;
}

}  // namespace

int32_t WriteEncodedFile(int fd, const FileEncoder& encode) {
    return IsWholeRegularFile(fd) ? WriteStraight(fd, encode) : WriteThroughMemory(fd, encode);
}

}  // namespace platform::imgkit
