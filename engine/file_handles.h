// The program's file wrappers. OpenFileHandle takes the program's own flag bits.
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

// Program open flags.
constexpr int kOpenAppend = 1;
constexpr int kOpenExclusive = 2;
constexpr int kOpenReadOnly = 4;
constexpr int kOpenReadWrite = 8;
constexpr int kOpenTruncate = 16;
constexpr int kOpenWriteOnly = 32;
constexpr int kOpenBinary = 64;
constexpr int kOpenText = 128;  // no line-end translation exists on this system
constexpr int kOpenCreate = 256;

// Returns a handle, or -1. A created file is readable and writable whatever the permission. A
// file opened only for reading must be a regular one, and the open never blocks.
int OpenFileHandle(const char* path, int flags, int permission);
// Bytes read (fewer at end of file), or -1.
int64_t ReadFileHandle(int handle, void* buffer, size_t bytes);
// Bytes written, or -1.
int64_t WriteFileHandle(int handle, const void* buffer, size_t bytes);
// Origin 0 start, 1 current, 2 end. The new position, or -1.
int64_t SeekFileHandle(int handle, int64_t offset, int origin);
// 0, or -1.
int CloseFileHandle(int handle);

}  // namespace engine
