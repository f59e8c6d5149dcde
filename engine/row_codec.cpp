#include "engine/row_codec.h"

#include <algorithm>
#include <cstring>

#include "engine/memory.h"
#include "engine/row_pair_busy_list.h"

namespace engine {

namespace {

// ---- Delta bit code: writing --------------------------------------------------------------------

// Writes bits most significant first after the plane's first byte.
class BitWriter {
  public:
    explicit BitWriter(uint8_t* code) : out_(code + 1) {}

    void Put(uint32_t value, int count) {  // count <= 32
        accumulator_ = (accumulator_ << count) | value;
        pending_ += count;
        while (pending_ >= 8) {
            pending_ -= 8;
            *out_++ = static_cast<uint8_t>(accumulator_ >> pending_);
        }
        bits_ += static_cast<uint64_t>(count);
    }
    void PutRun(uint32_t bit, uint64_t count) {
        const uint32_t word = bit ? 0xFFFFFFFFu : 0u;
        for (; count >= 32; count -= 32) Put(word, 32);
        if (count > 0) Put(word >> (32 - count), static_cast<int>(count));
    }
    // Length of the code: byte 0 and every byte up to the one the next bit would go into.
    int64_t Length() const { return 2 + static_cast<int64_t>(bits_ / 8); }
    // True when the code has moved past byte 1 and is longer than the limit.
    bool Exceeds(int64_t limit) const { return bits_ >= 8 && Length() > limit; }
    // Writes the partial last byte (zero-padded), or a zero byte the next bit would have used.
    void Finish() { *out_ = pending_ > 0 ? static_cast<uint8_t>(accumulator_ << (8 - pending_)) : 0; }

  private:
    uint8_t* out_;
    uint64_t accumulator_ = 0;
    int pending_ = 0;
    uint64_t bits_ = 0;
};

// Codes n bytes into code; returns the code's length, or 0 when it would exceed the limit. code
// holds at least limit + n / 8 + 48 bytes.
int64_t EncodeDeltaPlane(const uint8_t* plane, size_t n, int64_t limit, uint8_t* code) {
    code[0] = plane[0];
    BitWriter writer(code);
    size_t i = 1;
    while (i < n) {
        const uint8_t previous = plane[i - 1];
        if (plane[i] == previous) {
            size_t end = i + 1;
            while (end < n && plane[end] == previous) ++end;
            writer.PutRun(1, end - i);
            i = end;
        } else {
            const int d = static_cast<int>(plane[i]) - static_cast<int>(previous);
            const uint64_t magnitude = static_cast<uint64_t>(d > 0 ? d : -d);
            writer.Put(0, 1);
            writer.PutRun(d > 0 ? 1 : 0, magnitude);
            writer.Put(d > 0 ? 0 : 1, 1);
            ++i;
        }
        if (writer.Exceeds(limit)) return 0;
    }
    writer.Finish();
    return writer.Length();
}

// ---- Delta bit code: reading --------------------------------------------------------------------

// Reads bits most significant first; past the end of the buffer it reads zeros.
class BitReader {
  public:
    BitReader(const uint8_t* bytes, const uint8_t* end) : next_(bytes), end_(end) {}

    uint64_t Peek() {
        Refill();
        return window_;
    }
    int Available() const { return available_; }
    void Skip(int count) {  // count <= Available()
        window_ = count >= 64 ? 0 : window_ << count;
        available_ -= count;
    }

  private:
    void Refill() {
        while (available_ <= 56) {
            const uint64_t byte = next_ < end_ ? *next_++ : 0;
            window_ |= byte << (56 - available_);
            available_ += 8;
        }
    }

    const uint8_t* next_;
    const uint8_t* end_;
    uint64_t window_ = 0;
    int available_ = 0;
};

constexpr uint32_t kLongestStep = 255;

// Yields the values of a delta-coded plane one at a time.
class DeltaDecoder {
  public:
    DeltaDecoder(const uint8_t* code, int32_t size)
        : reader_(code + 1, code + std::max(size, 1)), previous_(code[0]) {}

    uint8_t First() const { return previous_; }

    uint8_t Next() {
        if (sameRun_ > 0) {
            --sameRun_;
            return previous_;
        }
        const uint64_t window = reader_.Peek();
        if (window >> 63) {
            // A run of "same" bits: each one repeats the previous value.
            const uint64_t zeros = ~window;
            const int run =
                zeros == 0 ? reader_.Available() : std::min(__builtin_clzll(zeros), reader_.Available());
            reader_.Skip(run);
            sameRun_ = static_cast<uint32_t>(run - 1);
            return previous_;
        }
        reader_.Skip(1);
        const bool up = reader_.Peek() >> 63;
        const uint32_t step = CountRun(up);
        previous_ = static_cast<uint8_t>(up ? previous_ + step : previous_ - step);
        return previous_;
    }

  private:
    // Counts the run of equal bits and skips it with its terminating bit.
    uint32_t CountRun(bool ones) {
        uint32_t count = 0;
        for (;;) {
            const uint64_t window = reader_.Peek();
            const uint64_t probe = ones ? ~window : window;
            const int available = reader_.Available();
            const int run = probe == 0 ? available : std::min(__builtin_clzll(probe), available);
            reader_.Skip(run);
            count += static_cast<uint32_t>(run);
            // The terminating bit lies in the window unless the run filled it.
            if (run < available || count > kLongestStep) break;
        }
        reader_.Skip(1);
        return count;
    }

    BitReader reader_;
    uint8_t previous_;
    uint32_t sameRun_ = 0;
};

// ---- Packed forms of the lossy planes -----------------------------------------------------------

constexpr int kChromaPerWord = 5;
constexpr int kGreenPerWord = 6;

uint32_t PackChromaValue(int8_t value) {
    const uint32_t magnitude = static_cast<uint32_t>(value < 0 ? -value : value) & 31u;
    return (value < 0 ? 32u : 0u) | magnitude;
}

int8_t UnpackChromaValue(uint32_t bits) {
    const int magnitude = static_cast<int>(bits & 31u);
    return static_cast<int8_t>((bits & 32u) ? -magnitude : magnitude);
}

int ChromaShift(int slot) {
    return 24 - 6 * slot;
}
int GreenShift(int slot) {
    return 25 - 5 * slot;
}

void StoreWord(uint8_t* out, uint32_t word) {
    out[0] = static_cast<uint8_t>(word);
    out[1] = static_cast<uint8_t>(word >> 8);
    out[2] = static_cast<uint8_t>(word >> 16);
    out[3] = static_cast<uint8_t>(word >> 24);
}

uint32_t LoadWord(const uint8_t* in, const uint8_t* end) {
    uint32_t word = 0;
    for (int i = 0; i < 4; ++i) {
        if (in + i < end) word |= static_cast<uint32_t>(in[i]) << (8 * i);
    }
    return word;
}

int64_t PackedLength(size_t count, int perWord) {
    return static_cast<int64_t>((count + perWord - 1) / perWord) * 4;
}

// Packs the plane; chroma planes hold signed values in sign-magnitude 6-bit fields.
int64_t PackLossyPlane(const uint8_t* plane, size_t count, bool chroma, uint8_t* out) {
    const int perWord = chroma ? kChromaPerWord : kGreenPerWord;
    const int64_t length = PackedLength(count, perWord);
    for (size_t first = 0; first < count; first += perWord) {
        uint32_t word = 0;
        for (int slot = 0; slot < perWord && first + slot < count; ++slot) {
            const uint8_t value = plane[first + slot];
            word |= chroma ? PackChromaValue(static_cast<int8_t>(value)) << ChromaShift(slot)
                           : (value & 31u) << GreenShift(slot);
        }
        StoreWord(out + (first / perWord) * 4, word);
    }
    return length;
}

// Yields the values of one plane of a lossy pair, packed or delta-coded.
class LossyPlaneReader {
  public:
    LossyPlaneReader(const CompressedRowPair* pair, int plane, bool chroma)
        : packed_(pair->rawFlags & (1u << plane)),
          chroma_(chroma),
          code_(pair->buffers[plane]),
          end_(pair->buffers[plane] + std::max(pair->sizes[plane], 0)),
          delta_(pair->buffers[plane], pair->sizes[plane]) {}

    uint8_t Next() {
        if (!packed_) return first_ ? (first_ = false, delta_.First()) : delta_.Next();
        const int perWord = chroma_ ? kChromaPerWord : kGreenPerWord;
        if (slot_ == 0) word_ = LoadWord(code_ + 4 * wordIndex_++, end_);
        const int shift = chroma_ ? ChromaShift(slot_) : GreenShift(slot_);
        slot_ = (slot_ + 1) % perWord;
        const uint32_t bits = word_ >> shift;
        return chroma_ ? static_cast<uint8_t>(UnpackChromaValue(bits)) : static_cast<uint8_t>(bits & 31u);
    }

  private:
    bool packed_;
    bool chroma_;
    const uint8_t* code_;
    const uint8_t* end_;
    DeltaDecoder delta_;
    bool first_ = true;
    uint32_t word_ = 0;
    int slot_ = 0;
    size_t wordIndex_ = 0;
};

// ---- Replacing the record's buffers -------------------------------------------------------------

struct NewCode {
    const uint8_t* bytes;
    int64_t length;
    bool stored;  // raw or packed
};

// Allocates every new buffer first so that a failure leaves the record as it was.
void InstallCodes(CompressedRowPair* pair, const NewCode* codes, const int* planes, int count) {
    uint8_t* buffers[4] = {};
    for (int i = 0; i < count; ++i) {
        buffers[i] = static_cast<uint8_t*>(AllocateMemory(static_cast<size_t>(codes[i].length)));
        if (buffers[i] == nullptr) {
            for (int j = 0; j < i; ++j) FreeMemory(&buffers[j]);
            return;
        }
        CopyMemoryBytes(codes[i].bytes, buffers[i], static_cast<size_t>(codes[i].length));
    }
    pair->rawFlags = 0;
    for (int i = 0; i < count; ++i) {
        const int plane = planes[i];
        FreeMemory(&pair->buffers[plane]);
        pair->buffers[plane] = buffers[i];
        pair->sizes[plane] = static_cast<int32_t>(codes[i].length);
        if (codes[i].stored) pair->rawFlags = static_cast<uint8_t>(pair->rawFlags | (1u << plane));
    }
}

size_t CodeAreaBytes(int64_t limit, size_t count) {
    return static_cast<size_t>(std::max<int64_t>(limit, 2)) + count / 8 + 64;
}

// ---- Lossless coding ----------------------------------------------------------------------------

constexpr int kLosslessPlanes[3] = {0, 1, 3};

void EncodeLossless(const uint8_t* row0, const uint8_t* row1, int32_t width, CompressedRowPair* pair) {
    const size_t w = static_cast<size_t>(width);
    const size_t planeBytes = 2 * w;
    const int64_t limit = static_cast<int64_t>(planeBytes);
    const size_t codeBytes = CodeAreaBytes(limit, planeBytes);
    auto* work = static_cast<uint8_t*>(AllocateMemory(3 * planeBytes + 3 * codeBytes));
    if (work == nullptr) return;
    NewCode codes[3];
    for (int channel = 0; channel < 3; ++channel) {
        uint8_t* plane = work + channel * planeBytes;
        for (size_t x = 0; x < w; ++x) {
            plane[x] = row0[3 * x + channel];
            plane[w + x] = row1[3 * x + channel];
        }
        uint8_t* code = work + 3 * planeBytes + channel * codeBytes;
        const int64_t length = EncodeDeltaPlane(plane, planeBytes, limit, code);
        codes[channel] = length > 0 ? NewCode{code, length, false} : NewCode{plane, limit, true};
    }
    InstallCodes(pair, codes, kLosslessPlanes, 3);
    FreeMemory(&work);
}

void DecodeLosslessPlane(const CompressedRowPair* pair, int plane, int channel, uint8_t* row0, uint8_t* row1,
                         size_t w) {
    const uint8_t* code = pair->buffers[plane];
    if (pair->rawFlags & (1u << plane)) {
        const size_t available = static_cast<size_t>(std::max(pair->sizes[plane], 0));
        for (size_t i = 0; i < 2 * w; ++i) {
            const uint8_t value = i < available ? code[i] : 0;
            (i < w ? row0 + 3 * i : row1 + 3 * (i - w))[channel] = value;
        }
        return;
    }
    DeltaDecoder decoder(code, pair->sizes[plane]);
    row0[channel] = decoder.First();
    for (size_t x = 1; x < w; ++x) row0[3 * x + channel] = decoder.Next();
    for (size_t x = 0; x < w; ++x) row1[3 * x + channel] = decoder.Next();
}

void DecodeLossless(uint8_t* row0, uint8_t* row1, int32_t width, const CompressedRowPair* pair) {
    const size_t w = static_cast<size_t>(width);
    for (int channel = 0; channel < 3; ++channel) {
        DecodeLosslessPlane(pair, kLosslessPlanes[channel], channel, row0, row1, w);
    }
}

// ---- Lossy coding -------------------------------------------------------------------------------

int8_t ChromaOfBlock(const uint8_t* row0, const uint8_t* row1, size_t column, int channel) {
    int sum = 0;
    for (const uint8_t* row : {row0, row1}) {
        for (size_t x = column; x < column + 2; ++x) {
            sum += (row[3 * x + channel] >> 3) - (row[3 * x + 1] >> 3);
        }
    }
    return static_cast<int8_t>(sum / 4);
}

void EncodeLossy(uint8_t* row0, uint8_t* row1, int32_t width, CompressedRowPair* pair) {
    const size_t w = static_cast<size_t>(width);
    const int64_t chromaLimit = static_cast<int64_t>(width) * 10 / 25;
    const int64_t greenLimit = static_cast<int64_t>(width) * 10 / 15;
    if (w % 2 == 1) {
        std::memcpy(row0 + 3 * w, row0 + 3 * (w - 1), 3);
        std::memcpy(row1 + 3 * w, row1 + 3 * (w - 1), 3);
    }
    const size_t evenWidth = w + w % 2;
    const size_t blocks = evenWidth / 2;
    const size_t counts[4] = {blocks, evenWidth, evenWidth, blocks};
    const int64_t limits[4] = {chromaLimit, greenLimit, greenLimit, chromaLimit};
    size_t planeOffsets[4], codeOffsets[4], total = 0;
    for (int p = 0; p < 4; ++p) {
        planeOffsets[p] = total;
        total += counts[p];
    }
    for (int p = 0; p < 4; ++p) {
        codeOffsets[p] = total;
        total +=
            std::max(CodeAreaBytes(limits[p], counts[p]), static_cast<size_t>(PackedLength(counts[p], 5)));
    }
    auto* work = static_cast<uint8_t*>(AllocateZeroedMemory(total));
    if (work == nullptr) return;
    uint8_t* planes[4] = {work + planeOffsets[0], work + planeOffsets[1], work + planeOffsets[2],
                          work + planeOffsets[3]};
    for (size_t i = 0; i < blocks; ++i) {
        planes[0][i] = static_cast<uint8_t>(ChromaOfBlock(row0, row1, 2 * i, 0));
        planes[3][i] = static_cast<uint8_t>(ChromaOfBlock(row0, row1, 2 * i, 2));
    }
    for (size_t x = 0; x < evenWidth; ++x) {
        planes[1][x] = row0[3 * x + 1] >> 3;
        planes[2][x] = row1[3 * x + 1] >> 3;
    }
    NewCode codes[4];
    for (int p = 0; p < 4; ++p) {
        uint8_t* code = work + codeOffsets[p];
        int64_t length = EncodeDeltaPlane(planes[p], counts[p], limits[p], code);
        const bool packed = length == 0;
        if (packed) {
            std::memset(code, 0, static_cast<size_t>(PackedLength(counts[p], 5)));
            length = PackLossyPlane(planes[p], counts[p], p == 0 || p == 3, code);
        }
        codes[p] = NewCode{code, length, packed};
    }
    static constexpr int kLossyPlanes[4] = {0, 1, 2, 3};
    InstallCodes(pair, codes, kLossyPlanes, 4);
    FreeMemory(&work);
}

uint8_t LossyChannel(int chroma, int green) {
    return static_cast<uint8_t>(std::clamp(chroma + green, 0, 31) * 8);
}

void StoreLossyPixel(uint8_t* pixel, int blueChroma, int redChroma, uint8_t green) {
    pixel[0] = LossyChannel(blueChroma, green);
    pixel[1] = static_cast<uint8_t>(green * 8);
    pixel[2] = LossyChannel(redChroma, green);
}

void DecodeLossy(uint8_t* row0, uint8_t* row1, int32_t width, const CompressedRowPair* pair) {
    const size_t w = static_cast<size_t>(width);
    const size_t blocks = (w + w % 2) / 2;
    LossyPlaneReader blue(pair, 0, true), green0(pair, 1, false), green1(pair, 2, false), red(pair, 3, true);
    for (size_t i = 0; i < blocks; ++i) {
        const int b = static_cast<int8_t>(blue.Next());
        const int r = static_cast<int8_t>(red.Next());
        for (size_t x = 2 * i; x < 2 * i + 2; ++x) {
            StoreLossyPixel(row0 + 3 * x, b, r, green0.Next());
            StoreLossyPixel(row1 + 3 * x, b, r, green1.Next());
        }
    }
}

}  // namespace

void EncodeRowPair(uint8_t* row0, uint8_t* row1, int32_t width, CompressedRowPair* pair, uint8_t lossless) {
    if (width < 1) return;
    ClaimRowPair(pair);
    if (lossless == 1) {
        EncodeLossless(row0, row1, width, pair);
    } else {
        EncodeLossy(row0, row1, width, pair);
    }
    ReleaseRowPair(pair);
}

void DecodeRowPair(uint8_t* row0, uint8_t* row1, int32_t width, CompressedRowPair* pair, uint8_t lossless) {
    if (width < 1) return;
    ClaimRowPair(pair);
    if (lossless == 1) {
        DecodeLossless(row0, row1, width, pair);
    } else {
        DecodeLossy(row0, row1, width, pair);
    }
    ReleaseRowPair(pair);
}

}  // namespace engine
