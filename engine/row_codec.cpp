/*
 * Converts two rows of three-byte pixels to and from separately coded planes held in a
 * CompressedRowPair. Lossless coding makes one plane per colour channel spanning both rows; lossy
 * coding makes a green plane per row and two chroma planes shared by both. A plane is offered to
 * the delta coder first and is stored raw or packed when that yields no code, and its bit in
 * rawFlags tells the decoder which form to read. The new codes are built in a work area and
 * replace the record's buffers only after all of them have been copied.
 */
#include "engine/row_codec.h"

#include <algorithm>
#include <cstring>

#include "engine/delta_bit_code.h"
#include "engine/memory.h"
#include "engine/row_pair_busy_list.h"

namespace engine {

namespace {

// ---- Packed forms of the lossy planes -----------------------------------------------------------

constexpr int kChromaPerWord = 5;
// Six 5-bit greens take 30 of a word's 32 bits, as do five 6-bit chroma values.
constexpr int kGreenPerWord = 6;

// -5 becomes 32 + 5 = 37. ChromaOfBlock stays within -31 to 31, so the magnitude fits its five
// bits.
uint32_t PackChromaValue(int8_t value) {
    const uint32_t magnitude = static_cast<uint32_t>(value < 0 ? -value : value) & 31u;
    return (value < 0 ? 32u : 0u) | magnitude;
}

// Looks only at the low six bits, so UnpackChunk can pass a shifted word with the earlier slots
// still above them.
int8_t UnpackChromaValue(uint32_t bits) {
    const int magnitude = static_cast<int>(bits & 31u);
    return static_cast<int8_t>((bits & 32u) ? -magnitude : magnitude);
}

// Slot 0 is the highest: the shifts are 24, 18, 12, 6 and 0, which leaves the word's top two bits
// zero.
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

// Bytes at or past the end count as 0, so a reader that fetches whole chunks gets zeros beyond a
// short plane.
uint32_t LoadWord(const uint8_t* in, const uint8_t* end) {
    uint32_t word = 0;
    for (int i = 0; i < 4; ++i) {
        if (in + i < end) word |= static_cast<uint32_t>(in[i]) << (8 * i);
    }
    return word;
}

// Rounds up to whole words: 7 chroma values need two words, so 8 bytes, with three slots of the
// second left zero.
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

// Yields the values of one plane of a lossy pair, packed or delta-coded, decoding a chunk at a time.
class LossyPlaneReader {
  public:
    // Fills the first chunk at once, so Next starts with data. The delta code hands out its first
    // value separately, hence one value from First and 59 decoded after it. The record's buffers
    // must stay in place while the reader lives, as it keeps pointers into them.
    LossyPlaneReader(const CompressedRowPair* pair, int plane, bool chroma)
        : packed_(pair->rawFlags & (1u << plane)),
          chroma_(chroma),
          code_(pair->buffers[plane]),
          end_(pair->buffers[plane] + std::max(pair->sizes[plane], 0)),
          delta_(pair->buffers[plane], pair->sizes[plane]) {
        if (!packed_) {
            chunk_[0] = delta_.First();
            delta_.DecodeInto(chunk_ + 1, kChunk - 1, 1);
        } else {
            UnpackChunk();
        }
    }

    // Gives no sign when the plane's values run out, so the caller has to know how many to take.
    uint8_t Next() {
        if (cursor_ == kChunk) {
            if (packed_) {
                UnpackChunk();
            } else {
                delta_.DecodeInto(chunk_, kChunk, 1);
            }
            cursor_ = 0;
        }
        return chunk_[cursor_++];
    }

  private:
    // A chunk is 12 chroma words or 10 green words, so no word is split between two chunks.
    static constexpr int kChunk = 60;  // whole packed words of both kinds

    void UnpackChunk() {
        const int perWord = chroma_ ? kChromaPerWord : kGreenPerWord;
        for (int first = 0; first < kChunk; first += perWord) {
            const uint32_t word = LoadWord(code_ + 4 * wordIndex_++, end_);
            for (int slot = 0; slot < perWord; ++slot) {
                const int shift = chroma_ ? ChromaShift(slot) : GreenShift(slot);
                const uint32_t bits = word >> shift;
                chunk_[first + slot] = chroma_ ? static_cast<uint8_t>(UnpackChromaValue(bits))
                                               : static_cast<uint8_t>(bits & 31u);
            }
        }
    }

    bool packed_;
    bool chroma_;
    const uint8_t* code_;
    const uint8_t* end_;
    DeltaDecoder delta_;
    size_t wordIndex_ = 0;
    uint8_t chunk_[kChunk];
    int cursor_ = 0;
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
    // No step from here on can fail. The flags are rebuilt from zero, so a plane that was stored
    // before and is delta-coded now loses its old bit; planes not in the list keep their buffers.
    pair->rawFlags = 0;
    for (int i = 0; i < count; ++i) {
        const int plane = planes[i];
        FreeMemory(&pair->buffers[plane]);
        pair->buffers[plane] = buffers[i];
        pair->sizes[plane] = static_cast<int32_t>(codes[i].length);
        if (codes[i].stored) pair->rawFlags = static_cast<uint8_t>(pair->rawFlags | (1u << plane));
    }
}

// ---- Lossless coding ----------------------------------------------------------------------------

constexpr int kLosslessPlanes[3] = {0, 1, 3};

// The work area holds three planes, then three code areas. Each plane is one channel of the first
// row followed by the same channel of the second: 200 bytes at width 100, which is also what the
// raw form takes.
void EncodeLossless(const uint8_t* row0, const uint8_t* row1, int32_t width, CompressedRowPair* pair) {
    const size_t w = static_cast<size_t>(width);
    const size_t planeBytes = 2 * w;
    const int64_t limit = static_cast<int64_t>(planeBytes);
    const size_t codeBytes = DeltaCodeAreaBytes(limit, planeBytes);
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

// If the buffer is shorter than two rows, the remaining values become 0 instead of being read past
// its end.
void CopyRawPlane(const CompressedRowPair* pair, int plane, int channel, uint8_t* row0, uint8_t* row1,
                  size_t w) {
    const uint8_t* code = pair->buffers[plane];
    const size_t available = static_cast<size_t>(std::max(pair->sizes[plane], 0));
    for (size_t i = 0; i < 2 * w; ++i) {
        const uint8_t value = i < available ? code[i] : 0;
        (i < w ? row0 + 3 * i : row1 + 3 * (i - w))[channel] = value;
    }
}

void DecodeLossless(uint8_t* row0, uint8_t* row1, int32_t width, const CompressedRowPair* pair) {
    const size_t w = static_cast<size_t>(width);
    bool anyRaw = false;
    for (int channel = 0; channel < 3; ++channel) {
        anyRaw = anyRaw || (pair->rawFlags & (1u << kLosslessPlanes[channel]));
    }
    if (anyRaw) {
        // Raw planes are copied; the coded ones are decoded one after the other.
        for (int channel = 0; channel < 3; ++channel) {
            const int plane = kLosslessPlanes[channel];
            if (pair->rawFlags & (1u << plane)) {
                CopyRawPlane(pair, plane, channel, row0, row1, w);
                continue;
            }
            DeltaDecoder decoder(pair->buffers[plane], pair->sizes[plane]);
            row0[channel] = decoder.First();
            decoder.DecodeInto(row0 + 3 + channel, w - 1, 3);
            decoder.DecodeInto(row1 + channel, w, 3);
        }
        return;
    }
    // With no raw plane the three decoders run side by side. First gives each channel's first
    // value, so w - 1 remain for the first row; the second row continues in the same decoders
    // without a fresh start, because both rows were coded as one plane.
    DeltaDecoder blue(pair->buffers[0], pair->sizes[0]);
    DeltaDecoder green(pair->buffers[1], pair->sizes[1]);
    DeltaDecoder red(pair->buffers[3], pair->sizes[3]);
    DeltaDecoder* decoders[3] = {&blue, &green, &red};
    row0[0] = blue.First();
    row0[1] = green.First();
    row0[2] = red.First();
    uint8_t* firstRow[3] = {row0 + 3, row0 + 4, row0 + 5};
    DeltaDecoder::DecodeThreeInto(decoders, firstRow, w - 1, 3);
    uint8_t* secondRow[3] = {row1, row1 + 1, row1 + 2};
    DeltaDecoder::DecodeThreeInto(decoders, secondRow, w, 3);
}

// ---- Lossy coding -------------------------------------------------------------------------------

int8_t ChromaOfBlock(const uint8_t* row0, const uint8_t* row1, size_t column, int channel) {
    int sum = 0;
    for (const uint8_t* row : {row0, row1}) {
        for (size_t x = column; x < column + 2; ++x) {
            sum += (row[3 * x + channel] >> 3) - (row[3 * x + 1] >> 3);
        }
    }
    // Each difference lies within -31 to 31, so the mean does too. The division drops the fraction
    // toward zero: sums of 7 and -7 give 1 and -1.
    return static_cast<int8_t>(sum / 4);
}

void EncodeLossy(uint8_t* row0, uint8_t* row1, int32_t width, CompressedRowPair* pair) {
    const size_t w = static_cast<size_t>(width);
    // At width 100 the limits are 40 bytes for chroma and 66 for green; the packed forms take 40
    // and 68.
    const int64_t chromaLimit = static_cast<int64_t>(width) * 10 / 25;
    const int64_t greenLimit = static_cast<int64_t>(width) * 10 / 15;
    // An odd width repeats the last pixel to complete the 2 x 2 block. It is written into the rows
    // themselves, so both need room for width + 1 pixels.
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
        // Each area must be able to take either form. Five values a word gives the longer packed
        // length, so it covers green too: 80 bytes reserved for 100 greens that need 68.
        total += std::max(DeltaCodeAreaBytes(limits[p], counts[p]),
                          static_cast<size_t>(PackedLength(counts[p], 5)));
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
        // A length of 0 from the coder selects the packed form, which InstallCodes then records in
        // the plane's flag bit.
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

// Chroma is a mean over four pixels, so adding it to one pixel's green can leave the range 0 to
// 31: -5 with green 3 gives -2, held at 0. Results are multiples of 8, at most 248.
uint8_t LossyChannel(int chroma, int green) {
    return static_cast<uint8_t>(std::clamp(chroma + green, 0, 31) * 8);
}

void StoreLossyPixel(uint8_t* pixel, int blueChroma, int redChroma, uint8_t green) {
    pixel[0] = LossyChannel(blueChroma, green);
    pixel[1] = static_cast<uint8_t>(green * 8);
    pixel[2] = LossyChannel(redChroma, green);
}

// Takes one blue and one red chroma per 2 x 2 block and one green per pixel. At an odd width the
// last block still writes two columns, so both rows need room for width + 1 pixels.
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

// The width check comes before the claim, so returning there leaves nothing to release.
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

// The caller must pass the width and mode used for encoding, since the two modes give planes 0, 1
// and 3 different contents.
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
