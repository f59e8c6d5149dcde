// Separation set-up files (".sep"): the state-file head (a signed 32-bit description length, the
// description, the 260-byte version text), then the 2,996-byte SeparationSetup, all little-endian.
#pragma once

#include <cstdint>

#include "shell/print_settings.h"

namespace output {

constexpr int32_t kSetupFileOk = 0;
constexpr int32_t kSetupFileCannotOpen = -1;
constexpr int32_t kSetupFileDamaged = -7;  // the file's lengths do not fit it

// The version text's field and the most description a load keeps.
constexpr int32_t kVersionTextBytes = 260;
constexpr int32_t kKeptDescriptionBytes = 260;

// Writes the set-up with the description (length bytes) and the program's version text, through
// a file beside the target that replaces it only when complete. The stored window handle is written
// as 0. 0, or -1 when the file cannot be written (the old file is kept).
int32_t SaveSeparationSetupFile(const char* path, const char* description, int32_t length,
                                const shell::SeparationSetup& setup);
// Reads a ".sep" file into setup, its values limited to what the dialogs allow. description, when
// given, receives up to kKeptDescriptionBytes of the stored description and a terminating zero.
// 0, -1 (cannot be opened) or -7 (lengths that do not fit the file); setup is unchanged on failure.
int32_t LoadSeparationSetupFile(const char* path, shell::SeparationSetup* setup, char* description = nullptr);

}  // namespace output
