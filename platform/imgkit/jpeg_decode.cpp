/*
 * Decodes a JPEG with libjpeg, from a file descriptor to the caller's header and row callbacks.
 * DecodeJpeg builds a JpegDecoder, whose source functions libjpeg calls when it wants more of the
 * file. Run reads the header, has Describe turn it into a KitPicture, shows that to the caller and
 * lets DeliverRows pull the scanlines. A fatal libjpeg error jumps back into Run, so the state
 * needed afterwards is kept in the decoder object rather than in the frames jumped over. Warnings
 * do not interrupt the rows; those that mean lost pixels change only the final result.
 */
#include <algorithm>
#include <vector>

#include "platform/imgkit/file_bytes.h"
#include "platform/imgkit/jpeg_codec.h"
#include "platform/imgkit/jpeg_errors.h"
#include "platform/imgkit/resolution.h"

namespace platform::imgkit {

namespace {

constexpr size_t kReadChunk = size_t{64} << 10;
const JOCTET kEndOfImage[2] = {0xFF, JPEG_EOI};

// libjpeg's source: the file read a chunk at a time without moving its file position. Past the end
// (or where the file cannot be read) the decoder is given an end-of-image marker after a warning
// that the file ends early, and makes up the rest of the picture.
struct FileSource {
    jpeg_source_mgr manager;  // first, so libjpeg's pointer to it leads back here
    int fd = -1;
    uint64_t size = 0;
    // File position of the next chunk, ahead of the decoder by whatever is still unread in the
    // buffer. It must not pass size, or size - offset in FillSource would wrap round.
    uint64_t offset = 0;
    JOCTET* buffer = nullptr;
};

FileSource& SourceOf(j_decompress_ptr codec) {
    return *reinterpret_cast<FileSource*>(codec->src);
}

// Nothing to set up: source_ starts zeroed, so bytes_in_buffer is 0 and the decoder's first read
// calls FillSource.
void StartSource(j_decompress_ptr) {}
void EndSource(j_decompress_ptr) {}

boolean FillSource(j_decompress_ptr codec) {
    FileSource& source = SourceOf(codec);
    const auto n = static_cast<size_t>(std::min<uint64_t>(kReadChunk, source.size - source.offset));
    if (n == 0 || !ReadFileRange(source.fd, source.offset, source.buffer, n)) {
        // The warning reaches the error manager's Remember, which sets damaged, so a file cut
        // short ends as IMGLOW_ERROR_DAMAGED even if all its rows went out.
        WARNMS(codec, JWRN_JPEG_EOF);
        source.manager.next_input_byte = kEndOfImage;
        source.manager.bytes_in_buffer = sizeof kEndOfImage;
        // TRUE here too: FALSE would mean suspension, and jpeg_read_scanlines could then return 0
        // rows again and again in DeliverRows.
        return TRUE;
    }
    source.offset += n;
    source.manager.next_input_byte = source.buffer;
    source.manager.bytes_in_buffer = n;
    return TRUE;
}

void SkipSource(j_decompress_ptr codec, long count) {
    if (count <= 0) return;
    FileSource& source = SourceOf(codec);
    const auto n = static_cast<uint64_t>(count);
    if (n <= source.manager.bytes_in_buffer) {
        source.manager.next_input_byte += n;
        source.manager.bytes_in_buffer -= n;
        return;
    }
    // The unread buffer bytes are already counted in offset, so only the excess is added. With
    // offset 65536, 100 bytes unread and a skip of 5000, offset becomes 70436 and the emptied
    // buffer makes the next read call FillSource.
    source.offset = std::min(source.size, source.offset + (n - source.manager.bytes_in_buffer));
    source.manager.bytes_in_buffer = 0;
}

// A density with any other unit code is only an aspect ratio, so it becomes kNone and the
// resolution is reported as 0.
ResolutionUnit UnitOf(UINT8 densityUnit) {
    switch (densityUnit) {
        case 1:
            return ResolutionUnit::kInch;
        case 2:
            return ResolutionUnit::kCentimetre;
        default:
            return ResolutionUnit::kNone;
    }
}

class JpegDecoder {
  public:
    JpegDecoder(int fd, uint64_t size) : buffer_(kReadChunk) {
        source_.manager.init_source = StartSource;
        source_.manager.fill_input_buffer = FillSource;
        source_.manager.skip_input_data = SkipSource;
        source_.manager.resync_to_restart = jpeg_resync_to_restart;
        source_.manager.term_source = EndSource;
        source_.fd = fd;
        source_.size = size;
        // buffer_ is never resized, so this pointer holds for the decoder's whole life; a copied
        // decoder would point into the other one's buffer, hence the deleted copies.
        source_.buffer = buffer_.data();
    }
    // Also runs after a failed creation: codec_ starts zeroed, and libjpeg's destroy releases
    // nothing while its memory manager is null.
    ~JpegDecoder() { jpeg_destroy_decompress(&codec_); }
    JpegDecoder(const JpegDecoder&) = delete;
    JpegDecoder& operator=(const JpegDecoder&) = delete;

    int32_t Run(const LoadCallbacks& callbacks);

  private:
    int32_t Describe(KitPicture& picture);
    int32_t DeliverRows(const LoadCallbacks& callbacks);

    jpeg_decompress_struct codec_{};
    JpegErrors errors_{};
    FileSource source_{};
    std::vector<JOCTET> buffer_;
    KitPicture picture_;                 // a member: nothing that needs destroying may live in Run's frame
    volatile bool headerShown_ = false;  // read after a fatal error jumps back
};

// The picture as the header describes it, and the colour space to decode into.
int32_t JpegDecoder::Describe(KitPicture& picture) {
    int bits = 24;
    switch (codec_.jpeg_color_space) {
        case JCS_GRAYSCALE:
            codec_.out_color_space = JCS_GRAYSCALE;
            bits = 8;
            break;
        case JCS_YCbCr:
        case JCS_RGB:
            codec_.out_color_space = JCS_EXT_BGR;
            break;
        default:
            return kLeftToGraphicsMagick;
    }
    const int32_t result = DescribePicture(picture, codec_.image_width, codec_.image_height, bits);
    if (result != IMGLOW_OK) return result;
    // Grey samples go out as palette indexes, so entry i is grey level i: sample 128 shows as 128,
    // 128, 128.
    for (size_t i = 0; bits == 8 && i < picture.palette.size(); ++i) {
        const auto level = static_cast<uint8_t>(i);
        picture.palette[i] = ImageKitColor{level, level, level, 0};
    }
    const ResolutionUnit unit = UnitOf(codec_.density_unit);
    const bool given = unit != ResolutionUnit::kNone;
    picture.resolutionX = ToPixelsPerInch(given ? codec_.X_density : 0, unit);
    picture.resolutionY = ToPixelsPerInch(given ? codec_.Y_density : 0, unit);
    return IMGLOW_OK;
}

int32_t JpegDecoder::DeliverRows(const LoadCallbacks& callbacks) {
    jpeg_start_decompress(&codec_);
    const JDIMENSION rowBytes = codec_.output_width * static_cast<JDIMENSION>(codec_.output_components);
    const auto rowsAtOnce = static_cast<JDIMENSION>(codec_.rec_outbuf_height);
    // The rows belong to libjpeg's image pool, which is freed by finishing or destroying the
    // codec, so neither a jump out of this frame nor an early return leaks them.
    JSAMPARRAY rows = (*codec_.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&codec_), JPOOL_IMAGE,
                                                  rowBytes, rowsAtOnce);
    while (codec_.output_scanline < codec_.output_height) {
        // Read before the call because jpeg_read_scanlines advances it. If it is 16 and two rows
        // come back, they are shown as rows 16 and 17.
        const JDIMENSION first = codec_.output_scanline;
        const JDIMENSION got = jpeg_read_scanlines(&codec_, rows, rowsAtOnce);
        for (JDIMENSION i = 0; i < got; ++i)
            if (!callbacks.ShowRow(rows[i], static_cast<int32_t>(first + i))) return IMGLOW_STOPPED;
    }
    jpeg_finish_decompress(&codec_);
    // Tested only after jpeg_finish_decompress, which reads on to the end-of-image marker and can
    // still raise warnings.
    return errors_.damaged ? IMGLOW_ERROR_DAMAGED : IMGLOW_OK;
}

int32_t JpegDecoder::Run(const LoadCallbacks& callbacks) {
    // Installed before creation, because jpeg_create_decompress can itself fail and needs
    // error_exit in place.
    UseJpegErrors(reinterpret_cast<j_common_ptr>(&codec_), errors_);
    if (setjmp(errors_.escape) != 0)
        return JpegFailure(errors_, headerShown_ ? IMGLOW_ERROR_DAMAGED : IMGLOW_ERROR_NOT_RECOGNISED);
    jpeg_create_decompress(&codec_);
    codec_.src = &source_.manager;
    jpeg_read_header(&codec_, TRUE);
    const int32_t described = Describe(picture_);
    if (described != IMGLOW_OK) return described;
    // Set before the callback runs, so that a fatal error from here on counts as damage to a
    // picture already announced, not as an unrecognised file.
    headerShown_ = true;
    if (!callbacks.ShowHeader(picture_)) return IMGLOW_STOPPED;
    return DeliverRows(callbacks);
}

}  // namespace

int32_t DecodeJpeg(int fd, uint64_t size, const LoadCallbacks& callbacks) {
    JpegDecoder decoder(fd, size);
    return decoder.Run(callbacks);
}

}  // namespace platform::imgkit
