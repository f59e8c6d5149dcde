// Random access to the bytes of a file, either held in memory or read from a descriptor on demand.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::imgkit {

class ByteReader {
  public:
    virtual ~ByteReader() = default;
    virtual uint64_t Size() const = 0;
    // Copies n bytes at offset; false when they do not all lie inside the file or cannot be read.
    virtual bool Read(uint64_t offset, void* destination, size_t n) const = 0;
};

class MemoryByteReader : public ByteReader {
  public:
    explicit MemoryByteReader(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
    uint64_t Size() const override { return bytes_.size(); }
    bool Read(uint64_t offset, void* destination, size_t n) const override;

  private:
    const std::vector<uint8_t>& bytes_;
};

class DescriptorByteReader : public ByteReader {
  public:
    DescriptorByteReader(int fd, uint64_t size) : fd_(fd), size_(size) {}
    uint64_t Size() const override { return size_; }
    bool Read(uint64_t offset, void* destination, size_t n) const override;

  private:
    int fd_;
    uint64_t size_;
};

}  // namespace platform::imgkit
