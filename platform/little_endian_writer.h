// Building a file image of fixed-width little-endian numbers and raw bytes in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// Appends numbers low byte first, and raw bytes as they are, to one growing buffer. Put32 goes
// through Put16, low half first, so 0x12345678 becomes 78 56 34 12. No padding or length is added.
// Take moves the buffer out, so call it last.
class LittleEndianWriter {
  public:
    void Put16(uint16_t v) {
        bytes_.push_back(static_cast<uint8_t>(v));
        bytes_.push_back(static_cast<uint8_t>(v >> 8));
    }
    void Put32(uint32_t v) {
        Put16(static_cast<uint16_t>(v));
        Put16(static_cast<uint16_t>(v >> 16));
    }
    void PutBytes(const void* data, size_t size) {
        const auto* bytes = static_cast<const uint8_t*>(data);
        bytes_.insert(bytes_.end(), bytes, bytes + size);
    }
    void PutBytes(const std::string& s) { PutBytes(s.data(), s.size()); }
    const std::vector<uint8_t>& bytes() const { return bytes_; }
    std::vector<uint8_t> Take() { return std::move(bytes_); }

  private:
    std::vector<uint8_t> bytes_;
};

}  // namespace platform
