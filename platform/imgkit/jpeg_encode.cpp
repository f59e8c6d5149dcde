/*
 * Encodes a picture as JPEG while its rows are being produced. EncodeJpeg runs a JpegEncoder
 * inside WriteEncodedFile, which supplies the descriptor to write to. Run creates the codec,
 * applies the settings in SetUp and calls WriteRows, which asks the source for each row, expands
 * 8-bit rows through the palette and passes them to libjpeg. libjpeg calls the destination
 * functions when the buffer is full and once more at the end. A failed write is raised as a fatal
 * libjpeg error and comes back to Run through longjmp.
 */
#include <algorithm>
#include <vector>

#include "platform/imgkit/encoded_file.h"
#include "platform/imgkit/file_bytes.h"
#include "platform/imgkit/jpeg_codec.h"
#include "platform/imgkit/jpeg_errors.h"

namespace platform::imgkit {

namespace {

constexpr size_t kWriteChunk = size_t{64} << 10;
// From this quality up the colour is kept at full resolution (no chroma subsampling).
constexpr int32_t kFullColorQuality = 90;

// libjpeg's destination: the encoded bytes written to the file a chunk at a time.
struct FileDestination {
    jpeg_destination_mgr manager;  // first, so libjpeg's pointer to it leads back here
    int fd = -1;
    JOCTET* buffer = nullptr;
};

FileDestination& DestinationOf(j_compress_ptr codec) {
    return *reinterpret_cast<FileDestination*>(codec->dest);
}

void StartDestination(j_compress_ptr codec) {
    FileDestination& destination = DestinationOf(codec);
    destination.manager.next_output_byte = destination.buffer;
    destination.manager.free_in_buffer = kWriteChunk;
}

boolean EmptyDestination(j_compress_ptr codec) {
    FileDestination& destination = DestinationOf(codec);
    // Writes the whole buffer and ignores free_in_buffer, which libjpeg does not keep up to date
    // when it makes this call. ERREXIT does not return, so the buffer is not reused after a failed
    // write.
    if (!WriteAll(destination.fd, destination.buffer, kWriteChunk)) ERREXIT(codec, JERR_FILE_WRITE);
    StartDestination(codec);
    return TRUE;
}

// Called from jpeg_finish_compress to write the part-filled last chunk: with 65000 bytes still
// free, 536 are written.
void EndDestination(j_compress_ptr codec) {
    FileDestination& destination = DestinationOf(codec);
    if (!WriteAll(destination.fd, destination.buffer, kWriteChunk - destination.manager.free_in_buffer))
        ERREXIT(codec, JERR_FILE_WRITE);
}

// The JFIF density fields hold 16 bits and must not be 0, so 0 becomes 1 and 100000 becomes 65535.
UINT16 DensityOf(int32_t resolution) {
    return static_cast<UINT16>(std::clamp<int32_t>(resolution, 1, 65535));
}

class JpegEncoder {
  public:
    // row_ has 3 bytes a pixel even for an 8-bit picture, because the source may fill that much.
    // colors_ is needed only when indexes have to be expanded.
    JpegEncoder(const KitPicture& picture, const SaveRowSource& source, int fd)
        : picture_(picture),
          source_(source),
          buffer_(kWriteChunk),
          row_(picture.RowBytesFor(picture.width, 24)) {
        destination_.manager.init_destination = StartDestination;
        destination_.manager.empty_output_buffer = EmptyDestination;
        destination_.manager.term_destination = EndDestination;
        destination_.fd = fd;
        destination_.buffer = buffer_.data();
        if (picture.bitsPerPixel == 8) colors_.resize(row_.size());
    }
    ~JpegEncoder() { jpeg_destroy_compress(&codec_); }
    JpegEncoder(const JpegEncoder&) = delete;
    JpegEncoder& operator=(const JpegEncoder&) = delete;

    int32_t Run(int32_t quality);

  private:
    void SetUp(int32_t quality);
    int32_t WriteRows();
    JSAMPROW Colors();

    // Held by reference, as is source_, so both must outlive the encoder.
    const KitPicture& picture_;
    const SaveRowSource& source_;
    jpeg_compress_struct codec_{};
    JpegErrors errors_{};
    FileDestination destination_{};
    std::vector<JOCTET> buffer_;
    std::vector<uint8_t> row_;     // the caller's row
    std::vector<uint8_t> colors_;  // an 8-bit row through its colour table
};

void JpegEncoder::SetUp(int32_t quality) {
    codec_.dest = &destination_.manager;
    codec_.image_width = static_cast<JDIMENSION>(picture_.width);
    codec_.image_height = static_cast<JDIMENSION>(picture_.height);
    codec_.input_components = 3;
    codec_.in_color_space = JCS_EXT_BGR;
    // Needs in_color_space already set, since it derives the file's colour space from it. It also
    // resets the sampling factors and the density, so those are assigned afterwards.
    jpeg_set_defaults(&codec_);
    jpeg_set_quality(&codec_, quality, TRUE);
    // The defaults give brightness 2 x 2 samples for each colour sample; 1 x 1 puts both at the
    // same resolution.
    if (quality >= kFullColorQuality)
        codec_.comp_info[0].h_samp_factor = codec_.comp_info[0].v_samp_factor = 1;
    codec_.density_unit = 1;  // dots per inch
    codec_.X_density = DensityOf(picture_.resolutionX);
    codec_.Y_density = DensityOf(picture_.resolutionY);
}

// The caller's 8-bit row of colour-table indexes as blue, green, red pixels.
JSAMPROW JpegEncoder::Colors() {
    uint8_t* out = colors_.data();
    for (int32_t x = 0; x < picture_.width; ++x, out += 3) {
        // The index is a byte and an 8-bit picture's palette has 256 entries, so no index falls
        // outside it.
        const ImageKitColor& color = picture_.palette[row_[static_cast<size_t>(x)]];
        out[0] = color.blue;
        out[1] = color.green;
        out[2] = color.red;
    }
    return colors_.data();
}

int32_t JpegEncoder::WriteRows() {
    for (int32_t y = 0; y < picture_.height; ++y) {
        const int32_t result = source_(y, row_.data());
        // Leaves without jpeg_finish_compress, so the last chunk is not written; the destructor
        // releases the codec.
        if (result != IMGLOW_OK) return result;
        JSAMPROW row = picture_.bitsPerPixel == 8 ? Colors() : row_.data();
        // The returned count need not be checked: EmptyDestination never asks libjpeg to suspend,
        // so the row is taken whole.
        jpeg_write_scanlines(&codec_, &row, 1);
    }
    jpeg_finish_compress(&codec_);
    return IMGLOW_OK;
}

int32_t JpegEncoder::Run(int32_t quality) {
    UseJpegErrors(reinterpret_cast<j_common_ptr>(&codec_), errors_);
    // Reached again by any fatal error below. Apart from lack of memory, each one is reported as a
    // write failure.
    if (setjmp(errors_.escape) != 0) return JpegFailure(errors_, IMGLOW_ERROR_WRITE);
    jpeg_create_compress(&codec_);
    SetUp(quality);
    jpeg_start_compress(&codec_, TRUE);
    return WriteRows();
}

}  // namespace

int32_t EncodeJpeg(const KitPicture& picture, const SaveRowSource& source, int32_t quality, int fd) {
    return WriteEncodedFile(fd, [&](int target) {
        JpegEncoder encoder(picture, source, target);
        return encoder.Run(quality);
    });
}

}  // namespace platform::imgkit
