/*
 * Connects libtiff to a file descriptor through callbacks that keep position, size and failure in
 * a TiffStream. OpenTiff passes the stream both as the handle of the I/O callbacks and as the user
 * data of the error handler, so both set the same failed flag. Reads and writes go to the stream's
 * own offset and move it on; seeking only changes that offset.
 */
#include "platform/imgkit/tiff_file.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace platform::imgkit {

namespace {

// Large enough for any strip of a picture the kit accepts, small enough that a file declaring a
// huge strip is refused before memory is taken for it.
constexpr tmsize_t kMaxAllocation = tmsize_t{1} << 31;

TiffStream& StreamOf(thandle_t handle) {
    return *static_cast<TiffStream*>(handle);
}

tmsize_t ReadStream(thandle_t handle, void* buffer, tmsize_t size) {
    TiffStream& stream = StreamOf(handle);
    auto* out = static_cast<uint8_t*>(buffer);
    tmsize_t done = 0;
    while (done < size) {
        const ssize_t got =
            pread(stream.fd, out + done, static_cast<size_t>(size - done), static_cast<off_t>(stream.offset));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) stream.failed = true;
        // End of file ends the loop with a short count but is not marked as a failure; libtiff
        // judges the count.
        if (got <= 0) break;
        done += got;
        stream.offset += static_cast<uint64_t>(got);
    }
    return done;
}

tmsize_t WriteStream(thandle_t handle, void* buffer, tmsize_t size) {
    TiffStream& stream = StreamOf(handle);
    const auto* in = static_cast<const uint8_t*>(buffer);
    tmsize_t done = 0;
    while (done < size) {
        const ssize_t put =
            pwrite(stream.fd, in + done, static_cast<size_t>(size - done), static_cast<off_t>(stream.offset));
        if (put < 0 && errno == EINTR) continue;
        // A write of 0 bytes counts as a failure too, as retrying it could loop for ever.
        if (put <= 0) {
            stream.failed = true;
            break;
        }
        done += put;
        stream.offset += static_cast<uint64_t>(put);
    }
    // Going back to rewrite earlier bytes must not shrink the size: 8 bytes written at offset 0 of
    // a 5000-byte file leave 5000.
    stream.size = std::max(stream.size, stream.offset);
    return done;
}

toff_t SeekStream(thandle_t handle, toff_t offset, int whence) {
    TiffStream& stream = StreamOf(handle);
    // SEEK_SET falls to base 0. A negative offset arrives as a large unsigned number and wraps to
    // the right place: 100 plus -4 gives 96.
    const uint64_t base = whence == SEEK_CUR ? stream.offset : whence == SEEK_END ? stream.size : 0;
    stream.offset = base + offset;
    return stream.offset;
}

int CloseStream(thandle_t) {
    return 0;  // the descriptor belongs to the caller
}

toff_t SizeOfStream(thandle_t handle) {
    return StreamOf(handle).size;
}

// Returning 0 tells libtiff that no mapping exists, so it uses ReadStream.
int MapNothing(thandle_t, void**, toff_t*) {
    return 0;
}

void UnmapNothing(thandle_t, void*, toff_t) {}

int RecordError(TIFF*, void* userData, const char*, const char*, va_list) {
    static_cast<TiffStream*>(userData)->failed = true;
    return 1;  // handled: nothing is printed
}

int IgnoreWarning(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

struct OptionsDeleter {
    void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};

}  // namespace

TiffPtr OpenTiff(TiffStream& stream, const char* mode) {
    std::unique_ptr<TIFFOpenOptions, OptionsDeleter> options(TIFFOpenOptionsAlloc());
    if (!options) return nullptr;
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), kMaxAllocation);
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), RecordError, &stream);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), IgnoreWarning, nullptr);
    return TiffPtr(TIFFClientOpenExt("image", mode, &stream, ReadStream, WriteStream, SeekStream, CloseStream,
                                     SizeOfStream, MapNothing, UnmapNothing, options.get()));
}

}  // namespace platform::imgkit
