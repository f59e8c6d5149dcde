// The delta bit code of the row-pair codec, for a plane of bytes: the first byte as it is, then
// per byte, most significant bit first: 1 = the same as the previous byte; 0, d ones, 0 = up by d;
// 0, d zeros, 1 = down by d. Differences are taken on the bytes as unsigned numbers and decoded
// modulo 256. The code's length counts the first byte and every byte up to the one the next bit
// would go into.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace engine {

// Codes n bytes into code; returns the code's length, or 0 once moving to a new byte makes the
// length exceed the limit. code must hold DeltaCodeAreaBytes(limit, n) bytes.
int64_t EncodeDeltaPlane(const uint8_t* plane, size_t n, int64_t limit, uint8_t* code);
size_t DeltaCodeAreaBytes(int64_t limit, size_t n);

// Up to three whole symbols in the next 12 bits, packed in one word: bits 0-7 their count (0
// when the first symbol is longer), 8-15 their total length, 16-23 the sum of their steps, then
// 24-31, 32-39 and 40-47 the running sums after the first, second and third (modulo 256).
constexpr int kDeltaTableBits = 12;
constexpr int kSymbolsPerLookup = 3;
using DeltaSymbols = uint64_t;

// The first symbol of the bits, as (step, length); length 0 when it does not end within them.
constexpr void FirstSymbol(uint32_t bits, int bitCount, int* step, int* length) {
    auto bit = [&](int i) { return (bits >> (bitCount - 1 - i)) & 1u; };
    *step = 0;
    *length = 0;
    if (bitCount < 1) return;
    if (bit(0)) {
        *length = 1;
        return;
    }
    if (bitCount < 3) return;
    const uint32_t direction = bit(1);
    int run = 1;
    while (1 + run < bitCount && bit(1 + run) == direction) ++run;
    if (1 + run >= bitCount) return;
    *step = direction ? run : -run;
    *length = run + 2;
}

constexpr DeltaSymbols SymbolsOfBits(uint32_t bits) {
    uint64_t count = 0, used = 0, sums = 0;
    int sum = 0;
    while (count < kSymbolsPerLookup) {
        const int left = kDeltaTableBits - static_cast<int>(used);
        int step = 0, length = 0;
        FirstSymbol(bits & ((1u << left) - 1), left, &step, &length);
        if (length == 0) break;
        used += static_cast<uint64_t>(length);
        sum += step;
        sums |= static_cast<uint64_t>(sum & 255) << (24 + 8 * count);
        ++count;
    }
    return count | used << 8 | static_cast<uint64_t>(sum & 255) << 16 | sums;
}

constexpr std::array<DeltaSymbols, 1 << kDeltaTableBits> BuildDeltaSymbolTable() {
    std::array<DeltaSymbols, 1 << kDeltaTableBits> table{};
    for (uint32_t bits = 0; bits < table.size(); ++bits) table[bits] = SymbolsOfBits(bits);
    return table;
}

inline constexpr std::array<DeltaSymbols, 1 << kDeltaTableBits> kDeltaSymbols = BuildDeltaSymbolTable();

// Reads the values of a delta-coded plane in order; past the end of the code it reads zero
// bits, so a damaged code gives wrong values but never reads outside its buffer.
class DeltaDecoder {
  public:
    DeltaDecoder(const uint8_t* code, int32_t size)
        : state_{code + 1, code + std::max(size, 1), 0, 0, code[0]} {}

    uint8_t First() const { return state_.previous; }

    // Decodes the next count values into out, out + stride, ...
    void DecodeInto(uint8_t* out, size_t count, size_t stride) {
        // The state is worked on in a local copy: stores through out could alias the members.
        State state = state_;
        size_t i = 0;
        while (i + kValuesPerGroup <= count) i = DecodeGroup(state, out, i, stride);
        DecodeSingly(state, out, i, count, stride);
        state_ = state;
    }

    // The same for three planes at once: their work is independent, so it overlaps.
    static void DecodeThreeInto(DeltaDecoder* decoders[3], uint8_t* outs[3], size_t count, size_t stride) {
        State a = decoders[0]->state_, b = decoders[1]->state_, c = decoders[2]->state_;
        size_t ia = 0, ib = 0, ic = 0;
        while (ia + kValuesPerGroup <= count && ib + kValuesPerGroup <= count &&
               ic + kValuesPerGroup <= count) {
            ia = DecodeGroup(a, outs[0], ia, stride);
            ib = DecodeGroup(b, outs[1], ib, stride);
            ic = DecodeGroup(c, outs[2], ic, stride);
        }
        State* states[3] = {&a, &b, &c};
        const size_t done[3] = {ia, ib, ic};
        for (int p = 0; p < 3; ++p) {
            size_t i = done[p];
            while (i + kValuesPerGroup <= count) i = DecodeGroup(*states[p], outs[p], i, stride);
            DecodeSingly(*states[p], outs[p], i, count, stride);
            decoders[p]->state_ = *states[p];
        }
    }

  private:
    struct State {
        const uint8_t* next;
        const uint8_t* end;
        uint64_t window;  // unread bits, most significant first
        int available;
        uint8_t previous;
    };

    // One refill serves four lookups (4 x 12 bits fit the 56 bits it leaves), and each lookup
    // yields up to three values; so a group needs room for twelve. Returns the next index.
    static constexpr size_t kLookupsPerRefill = 4;
    static constexpr size_t kValuesPerGroup = kLookupsPerRefill * kSymbolsPerLookup;

    static size_t DecodeGroup(State& state, uint8_t* out, size_t i, size_t stride) {
        Refill(state);
        for (size_t lookup = 0; lookup < kLookupsPerRefill; ++lookup) {
            const DeltaSymbols symbols = kDeltaSymbols[state.window >> (64 - kDeltaTableBits)];
            const uint8_t found = static_cast<uint8_t>(symbols);
            if (found == 0) {
                DecodeLongSymbol(state);
                out[i * stride] = state.previous;
                return i + 1;
            }
            uint8_t* place = out + i * stride;
            place[0] = static_cast<uint8_t>(state.previous + static_cast<uint8_t>(symbols >> 24));
            place[stride] = static_cast<uint8_t>(state.previous + static_cast<uint8_t>(symbols >> 32));
            place[2 * stride] = static_cast<uint8_t>(state.previous + static_cast<uint8_t>(symbols >> 40));
            state.previous = static_cast<uint8_t>(state.previous + static_cast<uint8_t>(symbols >> 16));
            Skip(state, static_cast<uint8_t>(symbols >> 8));
            i += found;
        }
        return i;
    }

    // One symbol at a time up to count: the table's further symbols may lie past the values wanted.
    static void DecodeSingly(State& state, uint8_t* out, size_t i, size_t count, size_t stride) {
        for (; i < count; ++i) {
            Refill(state);
            const uint32_t bits = static_cast<uint32_t>(state.window >> (64 - kDeltaTableBits));
            int step = 0, length = 0;
            FirstSymbol(bits, kDeltaTableBits, &step, &length);
            if (length == 0) {
                DecodeLongSymbol(state);
            } else {
                Skip(state, length);
                state.previous = static_cast<uint8_t>(state.previous + step);
            }
            out[i * stride] = state.previous;
        }
    }

    // Keeps at least 56 bits in the window; away from the end of the code without a branch.
    static void Refill(State& state) {
        if (state.end - state.next >= 8) {
            uint64_t word;
            __builtin_memcpy(&word, state.next, 8);
            state.window |= __builtin_bswap64(word) >> state.available;
            state.next += (63 - state.available) >> 3;
            state.available |= 56;
            return;
        }
        while (state.available <= 56) {
            const uint64_t byte = state.next < state.end ? *state.next++ : 0;
            state.window |= byte << (56 - state.available);
            state.available += 8;
        }
    }
    static void Skip(State& state, int count) {
        state.window = count >= 64 ? 0 : state.window << count;
        state.available -= count;
    }
    // A step whose code is longer than the table's bits.
    static void DecodeLongSymbol(State& state);

    State state_;
};

}  // namespace engine
