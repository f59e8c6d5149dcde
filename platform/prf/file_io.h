// Whole-file reads and crash-safe whole-file replacement.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::prf {

enum class ReadResult { Read, Missing, Unreadable };

// Reads at most maxBytes of a regular file. Missing: nothing exists at path; Unreadable: it is
// not a regular file or cannot be opened or read.
ReadResult ReadFileBytes(const std::string& path, size_t maxBytes, std::vector<uint8_t>* bytes);

// Replaces the file at path by bytes through a FileReplacement: on any failure path is untouched
// and nothing is left beside it.
bool ReplaceFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace platform::prf
