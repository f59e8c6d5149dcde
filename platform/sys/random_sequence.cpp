// The run time's pseudo-random sequence, one state per thread so that band threads never race.

#include "platform/sys/sys.h"

namespace platform {
namespace {

thread_local uint32_t randomState = 1;

}  // namespace

int NextRandom() {
    randomState = randomState * 1103515245u + 12345u;
    return static_cast<int>((randomState >> 16) & 0x7FFFu);
}

void SeedRandom(uint32_t seed) {
    randomState = seed;
}

}  // namespace platform
