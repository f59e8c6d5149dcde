// ByteRun1, the run-length scheme of IFF ILBM bodies: a control byte n of 0..127 is followed by
// n + 1 literal bytes, -1..-127 by one byte repeated 1 - n times; -128 is skipped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::imgkit {

// Unpacks a compressed stream in pieces of any length; a run may go on across pieces.
class ByteRun1Reader {
  public:
    ByteRun1Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    // Fills n bytes; false when the stream ends first.
    bool Fill(uint8_t* destination, size_t n);

  private:
    const uint8_t* data_;
    size_t size_;
    size_t position_ = 0;
    size_t literalLeft_ = 0;
    size_t repeatLeft_ = 0;
    uint8_t repeatValue_ = 0;
};

// Appends the packed form of n bytes to out.
void PackByteRun1(const uint8_t* source, size_t n, std::vector<uint8_t>& out);

}  // namespace platform::imgkit
