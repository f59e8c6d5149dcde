#include "engine/delta_bit_code.h"

#include <array>

namespace engine {

namespace {

// Writes bits most significant first after the plane's first byte. Each put stores eight bytes
// (the code area has room past the code), so it needs no branch.
class BitWriter {
  public:
    explicit BitWriter(uint8_t* code) : out_(code + 1) {}

    void Put(uint32_t value, int count) {  // 1 <= count <= 32
        accumulator_ = (accumulator_ << count) | value;
        pending_ += count;
        bits_ += static_cast<uint64_t>(count);
        const uint64_t word = __builtin_bswap64(accumulator_ << (64 - pending_));
        __builtin_memcpy(out_, &word, 8);
        out_ += pending_ >> 3;
        pending_ &= 7;
    }
    void PutRun(uint32_t bit, uint32_t count) {
        const uint32_t word = bit ? 0xFFFFFFFFu : 0u;
        for (; count >= 32; count -= 32) Put(word, 32);
        if (count > 0) Put(word >> (32 - count), static_cast<int>(count));
    }
    int64_t Length() const { return 2 + static_cast<int64_t>(bits_ / 8); }
    bool Exceeds(int64_t limit) const { return bits_ >= 8 && Length() > limit; }
    // The byte the next bit would go into, zero-padded.
    void Finish() { *out_ = pending_ > 0 ? static_cast<uint8_t>(accumulator_ << (8 - pending_)) : 0; }

  private:
    uint8_t* out_;
    uint64_t accumulator_ = 0;
    int pending_ = 0;
    uint64_t bits_ = 0;
};

// The code of a step of -30..30 in at most 32 bits: 1; 0 1..1 0; 0 0..0 1.
struct StepCode {
    uint32_t bits;
    uint8_t length;
};
constexpr int kLongestShortStep = 30;

constexpr StepCode CodeOfStep(int step) {
    if (step == 0) return {1, 1};
    const int magnitude = step > 0 ? step : -step;
    const uint32_t bits = step > 0 ? ((1u << magnitude) - 1) << 1 : 1u;
    return {bits, static_cast<uint8_t>(magnitude + 2)};
}

constexpr std::array<StepCode, 2 * kLongestShortStep + 1> BuildStepCodes() {
    std::array<StepCode, 2 * kLongestShortStep + 1> codes{};
    for (int step = -kLongestShortStep; step <= kLongestShortStep; ++step) {
        codes[step + kLongestShortStep] = CodeOfStep(step);
    }
    return codes;
}

constexpr auto kStepCodes = BuildStepCodes();

constexpr uint32_t kLongestStep = 255;

bool IsShortStep(int step) {
    return step >= -kLongestShortStep && step <= kLongestShortStep;
}

void PutStep(BitWriter& writer, int step) {
    if (IsShortStep(step)) {
        const StepCode code = kStepCodes[step + kLongestShortStep];
        writer.Put(code.bits, code.length);
        return;
    }
    writer.Put(0, 1);
    writer.PutRun(step > 0 ? 1 : 0, static_cast<uint32_t>(step > 0 ? step : -step));
    writer.Put(step > 0 ? 0 : 1, 1);
}

// Two steps; their codes go as one put when together they fit 32 bits.
void PutStepPair(BitWriter& writer, int first, int second) {
    if (IsShortStep(first) && IsShortStep(second)) {
        const StepCode a = kStepCodes[first + kLongestShortStep];
        const StepCode b = kStepCodes[second + kLongestShortStep];
        if (a.length + b.length <= 32) {
            writer.Put(a.bits << b.length | b.bits, a.length + b.length);
            return;
        }
    }
    PutStep(writer, first);
    PutStep(writer, second);
}

int StepAt(const uint8_t* plane, size_t i) {
    return static_cast<int>(plane[i]) - static_cast<int>(plane[i - 1]);
}

}  // namespace

size_t DeltaCodeAreaBytes(int64_t limit, size_t n) {
    return static_cast<size_t>(std::max<int64_t>(limit, 2)) + n / 8 + 96;
}

int64_t EncodeDeltaPlane(const uint8_t* plane, size_t n, int64_t limit, uint8_t* code) {
    code[0] = plane[0];
    BitWriter writer(code);
    // The length only grows, so testing it after every second step decides as testing it after each.
    size_t i = 1;
    for (; i + 1 < n; i += 2) {
        PutStepPair(writer, StepAt(plane, i), StepAt(plane, i + 1));
        if (writer.Exceeds(limit)) return 0;
    }
    if (i < n) {
        PutStep(writer, StepAt(plane, i));
        if (writer.Exceeds(limit)) return 0;
    }
    writer.Finish();
    return writer.Length();
}

void DeltaDecoder::DecodeLongSymbol(State& state) {
    Skip(state, 1);
    Refill(state);
    const bool up = state.window >> 63;
    // The run of equal bits may go past the window; a damaged code is cut at the longest step.
    uint32_t step = 0;
    for (;;) {
        Refill(state);
        const uint64_t probe = up ? ~state.window : state.window;
        const int available = state.available;
        const int run = probe == 0 ? available : std::min(__builtin_clzll(probe), available);
        Skip(state, run);
        step += static_cast<uint32_t>(run);
        if (run < available || step > kLongestStep) break;
    }
    Refill(state);
    Skip(state, 1);
    state.previous = static_cast<uint8_t>(up ? state.previous + step : state.previous - step);
}

}  // namespace engine
