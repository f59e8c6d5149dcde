// Where an encoder writes: encoders write a regular file from its start (some seek back to fill in
// offsets), so any other destination gets a copy of a file written in memory.
#pragma once

#include <cstdint>
#include <functional>

namespace platform::imgkit {

// Writes the whole encoded file into the empty regular file open on fd from its start.
// IMGLOW_OK, IMGLOW_STOPPED or the encoder's failure.
using FileEncoder = std::function<int32_t(int fd)>;

// Writes the file that encode makes at fd's file position and leaves the position after it. A
// regular file at its start and not opened for appending is cut and written by the encoder itself,
// and left empty when the encoder does not succeed; any other destination (a pipe, a device, a file
// written from further on or appended to) gets the file only when the encoder succeeded. IMGLOW_OK,
// the encoder's result, or IMGLOW_ERROR_WRITE.
int32_t WriteEncodedFile(int fd, const FileEncoder& encode);

}  // namespace platform::imgkit
