// libjpeg's error manager for the kit: a fatal error jumps back to the caller's setjmp, messages are
// never printed, and warnings that mean lost pixels are remembered.
#pragma once

#include <csetjmp>
#include <cstdint>
#include <cstdio>

// jpeglib.h needs the declarations of <cstdio> before it.
#include <jerror.h>
#include <jpeglib.h>

namespace platform::imgkit {

struct JpegErrors {
    jpeg_error_mgr manager;  // first, so libjpeg's pointer to it leads back here
    std::jmp_buf escape;
    bool damaged = false;  // data was missing or broken and the decoder made up pixels
};

// Installs errors as the error manager of a compress or decompress object before it is created.
void UseJpegErrors(jpeg_common_struct* codec, JpegErrors& errors);

// The kit's result for the fatal error that jumped back: IMGLOW_ERROR_NO_MEMORY for memory not had,
// otherwise the given failure.
int32_t JpegFailure(const JpegErrors& errors, int32_t otherwise);

}  // namespace platform::imgkit
