/*
 * Wraps the system's file descriptors behind the program's own open flags and a plain -1 for
 * failure. An open either goes to the platform's read-only opener or has its flags translated for
 * open, and the descriptor it gives is what the read, write, seek and close functions take.
 * Reading and writing repeat the system call until the whole count has moved, so partial transfers
 * and interruptions by signals stay hidden from callers.
 */
#include "engine/file_handles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/sys/files.h"
#include "platform/sys/sys.h"

namespace engine {

namespace {

int SystemOpenFlags(int flags) {
    int system = O_CLOEXEC;
    if (flags & kOpenReadWrite) {
        system |= O_RDWR;
    } else if (flags & kOpenWriteOnly) {
        system |= O_WRONLY;
    } else {
        system |= O_RDONLY;
    }
    if (flags & kOpenAppend) system |= O_APPEND;
    if (flags & kOpenTruncate) system |= O_TRUNC;
    if (flags & kOpenCreate) {
        system |= O_CREAT;
        // POSIX defines O_EXCL only together with O_CREAT, so the exclusive bit has no effect on
        // its own.
        if (flags & kOpenExclusive) system |= O_EXCL;
    }
    return system;
}

// A file opened only to be read, never created or changed.
bool OnlyReads(int flags) {
    return (flags & (kOpenReadWrite | kOpenWriteOnly | kOpenAppend | kOpenTruncate | kOpenCreate)) == 0;
}

}  // namespace

int OpenFileHandle(const char* path, int flags, int permission) {
    const std::string native = platform::NativePath(path);
    if (OnlyReads(flags)) return platform::OpenFileForReading(native.c_str());
    // open looks at the mode only when it may create the file, and the umask still takes bits away
    // from 0666.
    const mode_t mode = (flags & kOpenCreate) ? 0666 : static_cast<mode_t>(permission);
    int handle;
    do {
        handle = open(native.c_str(), SystemOpenFlags(flags), mode);
    } while (handle < 0 && errno == EINTR);
    return handle < 0 ? -1 : handle;
}

int64_t ReadFileHandle(int handle, void* buffer, size_t bytes) {
    auto* out = static_cast<uint8_t*>(buffer);
    size_t done = 0;
    while (done < bytes) {
        const ssize_t got = read(handle, out + done, bytes - done);
        if (got < 0) {
            if (errno == EINTR) continue;
            // The count moved so far is dropped here, though the file position may already have
            // advanced by it.
            return -1;
        }
        if (got == 0) break;
        done += static_cast<size_t>(got);
    }
    return static_cast<int64_t>(done);
}

int64_t WriteFileHandle(int handle, const void* buffer, size_t bytes) {
    const auto* in = static_cast<const uint8_t*>(buffer);
    size_t done = 0;
    while (done < bytes) {
        const ssize_t put = write(handle, in + done, bytes - done);
        if (put < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        done += static_cast<size_t>(put);
    }
    return static_cast<int64_t>(done);
}

int64_t SeekFileHandle(int handle, int64_t offset, int origin) {
    static constexpr int kWhence[3] = {SEEK_SET, SEEK_CUR, SEEK_END};
    // Origin is the index into kWhence, so it is checked before the table is read.
    if (origin < 0 || origin > 2) return -1;
    const off_t position = lseek(handle, static_cast<off_t>(offset), kWhence[origin]);
    return position < 0 ? -1 : static_cast<int64_t>(position);
}

int CloseFileHandle(int handle) {
    return close(handle) == 0 ? 0 : -1;
}

}  // namespace engine
