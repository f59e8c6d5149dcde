/*
 * Advances a per-thread state by one multiply-and-add that wraps at 32 bits; from seed 1 the first
 * number is 16838.
 */
#include "engine/random_numbers.h"

namespace engine {

namespace {

thread_local uint32_t tRandomState = 1;

}  // namespace

void SeedRandomNumbers(uint32_t seed) {
    tRandomState = seed;
}

int32_t NextRandomNumber() {
    tRandomState = tRandomState * 1103515245u + 12345u;
    return static_cast<int32_t>((tRandomState >> 16) & 0x7fffu);
}

}  // namespace engine
