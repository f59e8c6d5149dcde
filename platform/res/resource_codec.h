// The binary form of compiled resources, shared by the compiler and the loader.
//
// A bundle is "TNRS", a uint32 version, a uint32 count, then count directory entries of uint32
// type, id, offset and length (offsets from the bundle's start, entries sorted by type and id),
// then the resources' bytes. All integers are little-endian. A string resource is its text; every
// other resource is its record, encoded field by field in the order resources.h declares them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/res/resources.h"

namespace platform::res {

constexpr uint32_t kBundleVersion = 1;

class ByteWriter {
  public:
    void U8(uint8_t v) { bytes_.push_back(v); }
    void U16(uint16_t v);
    void U32(uint32_t v);
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void Text(const std::string& s);  // uint32 length, then the bytes
    void Raw(const void* data, size_t length);
    std::vector<uint8_t>& Bytes() { return bytes_; }

  private:
    std::vector<uint8_t> bytes_;
};

// Reads with every length checked against the bytes left; after the first overrun ok() is false
// and every further read gives zero.
class ByteReader {
  public:
    ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint8_t U8();
    uint16_t U16();
    uint32_t U32();
    int32_t I32() { return static_cast<int32_t>(U32()); }
    std::string Text();
    // A count of elements that each take at least minBytes: refused when they cannot fit.
    uint32_t Count(size_t minBytes);
    const uint8_t* Take(size_t length);
    bool ok() const { return ok_; }
    bool AtEnd() const { return ok_ && at_ == size_; }

  private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
    bool ok_ = true;
};

void Encode(ByteWriter& w, const MenuTemplate& menu);
void Encode(ByteWriter& w, const AccelTable& table);
void Encode(ByteWriter& w, const DialogTemplate& dialog);
void Encode(ByteWriter& w, const HelpTable& table);
void Encode(ByteWriter& w, const HelpSubtable& table);
void Encode(ByteWriter& w, const PointerResource& image);
void Encode(ByteWriter& w, const BitmapResource& image);

// Each is true when the record was read whole and sound, and the reader is at its end.
bool Decode(ByteReader& r, MenuTemplate* menu);
bool Decode(ByteReader& r, AccelTable* table);
bool Decode(ByteReader& r, DialogTemplate* dialog);
bool Decode(ByteReader& r, HelpTable* table);
bool Decode(ByteReader& r, HelpSubtable* table);
bool Decode(ByteReader& r, PointerResource* image);
bool Decode(ByteReader& r, BitmapResource* image);

struct BundleEntry {
    ResourceType type;
    uint32_t id;
    std::vector<uint8_t> data;
};
std::vector<uint8_t> EncodeBundle(std::vector<BundleEntry> entries);

// The bytes of one resource inside a bundle; false when it is absent or the bundle is damaged.
bool FindInBundle(const uint8_t* bundle, size_t size, ResourceType type, uint32_t id, const uint8_t** data,
                  size_t* length);
// Every resource of a sound bundle; empty for a damaged one.
std::vector<ResourceKey> ListBundle(const uint8_t* bundle, size_t size);

// Row bytes of a bitmap row: width pixels of bitCount bits, padded to 4 bytes.
uint32_t BitmapRowBytes(int32_t width, uint16_t bitCount);

}  // namespace platform::res
