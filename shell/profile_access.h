// Opening the program's profiles and reading raw values of an exact size.
#pragma once

#include <cstdint>

#include "platform/prf/prf.h"

namespace shell {

// A profile beside the program, open for the lifetime of the object. Its writes are held
// meanwhile, so that all it changes is written to the file once, when it closes.
class ProgramProfile {
  public:
    // name without extension: "TN" or "RECALL". The handle is 0 when the path is refused or the
    // file cannot be opened.
    explicit ProgramProfile(const char* name);
    ~ProgramProfile();
    ProgramProfile(const ProgramProfile&) = delete;
    ProgramProfile& operator=(const ProgramProfile&) = delete;

    platform::HINI handle() const { return handle_; }
    explicit operator bool() const { return handle_ != 0; }

  private:
    platform::HINI handle_ = 0;
};

// Copies at most size bytes of the value of (app, key) into buffer: a shorter value fills the
// buffer's first bytes and leaves the rest as it was. False (buffer unchanged) when it is absent.
bool ReadStoredValue(platform::HINI ini, const char* app, const char* key, void* buffer, uint32_t size);

// Copies the value of (app, key) into buffer when it holds exactly size bytes; otherwise false
// with the buffer unchanged.
bool ReadExactValue(platform::HINI ini, const char* app, const char* key, void* buffer, uint32_t size);

}  // namespace shell
