#include "platform/imgkit/jpeg_errors.h"

#include "platform/imgkit/imgkit.h"

namespace platform::imgkit {

namespace {

JpegErrors& ErrorsOf(j_common_ptr codec) {
    return *reinterpret_cast<JpegErrors*>(codec->err);
}

[[noreturn]] void Escape(j_common_ptr codec) {
    std::longjmp(ErrorsOf(codec).escape, 1);
}

// Warnings that leave every pixel as the file means it: stray bytes between segments, and unknown
// version or transform numbers that the decoder reads past.
bool KeepsThePixels(int code) {
    return code == JWRN_EXTRANEOUS_DATA || code == JWRN_JFIF_MAJOR || code == JWRN_ADOBE_XFORM ||
           code == JWRN_BOGUS_ICC;
}

void Remember(j_common_ptr codec, int level) {
    JpegErrors& errors = ErrorsOf(codec);
    if (level >= 0) return;  // trace messages
    ++errors.manager.num_warnings;
    if (!KeepsThePixels(errors.manager.msg_code)) errors.damaged = true;
}

void PrintNothing(j_common_ptr) {}

}  // namespace

void UseJpegErrors(jpeg_common_struct* codec, JpegErrors& errors) {
    codec->err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = Escape;
    errors.manager.emit_message = Remember;
    errors.manager.output_message = PrintNothing;
}

int32_t JpegFailure(const JpegErrors& errors, int32_t otherwise) {
    return errors.manager.msg_code == JERR_OUT_OF_MEMORY ? IMGLOW_ERROR_NO_MEMORY : otherwise;
}

}  // namespace platform::imgkit
