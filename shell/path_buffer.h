// The size of the path and text buffers that the program's records hold.
#pragma once

#include <cstddef>

namespace shell {

constexpr size_t kPathBufferBytes = 260;  // path buffers hold 259 characters and a zero

}  // namespace shell
