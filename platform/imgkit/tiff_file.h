// A libtiff handle on a file descriptor, read and written at offsets of its own (the descriptor's
// file position is not used), with libtiff's messages kept quiet.
#pragma once

#include <tiffio.h>

#include <cstdint>
#include <memory>

namespace platform::imgkit {

struct TiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
using TiffPtr = std::unique_ptr<TIFF, TiffCloser>;

// The descriptor and where libtiff is in it; it must outlive the handle.
struct TiffStream {
    int fd = -1;
    uint64_t offset = 0;
    uint64_t size = 0;    // the file's size: as found when reading, as written so far when writing
    bool failed = false;  // a read or write of the descriptor failed, or libtiff reported an error
};

// Opens a handle in libtiff's mode ("r" to read, "w" plus a byte order to write); null on failure.
TiffPtr OpenTiff(TiffStream& stream, const char* mode);

}  // namespace platform::imgkit
