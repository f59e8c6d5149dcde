// The program's memory wrappers. The byte copy takes its source first.
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

void* AllocateMemory(size_t bytes);
void* AllocateZeroedMemory(size_t bytes);
// The block moved or grown, or null (the old block stays valid).
void* ResizeMemory(void* block, size_t bytes);
void ReleaseMemoryBlock(void* block);
// Frees the block the pointer holds and sets the pointer to null; a null pointer is allowed.
template <typename T>
void FreeMemory(T** pointer) {
    ReleaseMemoryBlock(*pointer);
    *pointer = nullptr;
}
// Returns free heap memory to the system.
void CompactHeap();
void FillMemoryBytes(void* block, uint8_t value, size_t bytes);
// Copies forward; the ranges must not overlap.
void CopyMemoryBytes(const void* source, void* destination, size_t bytes);
void CopyString(char* destination, const char* source);
// Writes the value in the radix (2 to 36) with a leading '-' when negative; the buffer holds 34 bytes.
void ConvertIntegerToText(int32_t value, char* buffer, int radix);
double ComputeSquareRoot(double value);
// The largest integer not above the value.
int32_t FloorToInteger(double value);

}  // namespace engine
