// The pseudo-random numbers of the effect stages: one generator per thread, as the run-time
// library's, state := state x 1103515245 + 12345 (mod 2^32), each number bits 16 to 30 of the state.
#pragma once

#include <cstdint>

namespace engine {

constexpr int32_t kRandomNumberMaximum = 32767;

// Starts the calling thread's sequence again from the seed (a thread starts from seed 1).
void SeedRandomNumbers(uint32_t seed);
// The next number of the calling thread's sequence, 0 to 32767.
int32_t NextRandomNumber();

}  // namespace engine
