#include "engine/memory.h"

#include <malloc.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/sys/sys.h"

namespace engine {

void* AllocateMemory(size_t bytes) {
    void* block = std::malloc(bytes);
    platform::AdviseLargeBlock(block, bytes);
    return block;
}

void* AllocateZeroedMemory(size_t bytes) {
    void* block = std::calloc(1, bytes);
    platform::AdviseLargeBlock(block, bytes);
    return block;
}

void* ResizeMemory(void* block, size_t bytes) {
    void* resized = std::realloc(block, bytes);
    platform::AdviseLargeBlock(resized, bytes);
    return resized;
}

void ReleaseMemoryBlock(void* block) {
    std::free(block);
}

// Under a sanitizer the allocator is the sanitizer's own: the C library's heap
// is never set up, and trimming it from two threads at once races on its setup.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
void CompactHeap() {}
#else
void CompactHeap() {
    malloc_trim(0);
}
#endif

void FillMemoryBytes(void* block, uint8_t value, size_t bytes) {
    if (bytes > 0) std::memset(block, value, bytes);
}

void CopyMemoryBytes(const void* source, void* destination, size_t bytes) {
    if (bytes > 0) std::memcpy(destination, source, bytes);
}

void CopyString(char* destination, const char* source) {
    std::strcpy(destination, source);
}

void ConvertIntegerToText(int32_t value, char* buffer, int radix) {
    if (radix < 2 || radix > 36) radix = 10;
    char digits[33];
    int count = 0;
    // Work on the magnitude as unsigned so that the most negative value has one.
    uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    do {
        const uint32_t digit = magnitude % static_cast<uint32_t>(radix);
        digits[count++] = static_cast<char>(digit < 10 ? '0' + digit : 'a' + digit - 10);
        magnitude /= static_cast<uint32_t>(radix);
    } while (magnitude != 0);
    char* out = buffer;
    if (value < 0) *out++ = '-';
    while (count > 0) *out++ = digits[--count];
    *out = '\0';
}

double ComputeSquareRoot(double value) {
    return std::sqrt(value);
}

int32_t FloorToInteger(double value) {
    return static_cast<int32_t>(std::floor(value));
}

}  // namespace engine
