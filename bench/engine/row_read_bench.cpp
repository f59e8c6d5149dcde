// Reading every row of a 6000 x 4000 image through the engine, plain and compressed (lossless
// and lossy), beside memcpy of the same bytes in the same run; and the memory a compressed
// photograph-like image takes against the plain one.
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/bench_support.h"
#include "engine/engine_context.h"
#include "engine/image_list.h"
#include "engine/row_access.h"
#include "engine/row_codec.h"
#include "engine/row_pair_busy_list.h"
#include "synthetic_images.h"

namespace {

// Measures how close engine row reads come to a plain memcpy. main makes one synthetic picture,
// times the memcpy baseline, then for each storage kind builds an image with MakeImage, reads it
// through ReadEveryRow and frees it. Compressed kinds are also decoded pair by pair without the
// row reader, and their memory is set against the plain size. One checksum runs through all the
// timed loops and is printed at the end, so the copied bytes have a visible use.
constexpr int32_t kWidth = 6000;
constexpr int32_t kHeight = 4000;
constexpr int32_t kRowBytes = 3 * (kWidth + 1);
constexpr int kRepeats = 5;

// Holds what the engine hands out for one image; FreeImage must release it. pairs is tested for
// null there, as a plain image needs no row pairs.
struct BenchImage {
    engine::EngineContext* context = nullptr;
    uint8_t* buffer = nullptr;
    engine::CompressedRowPair** pairs = nullptr;
};

bool MakeImage(BenchImage* image, bool compressed, bool lossless, const std::vector<uint8_t>& picture) {
    engine::PixelFormatRequest request = engine::TrueColorPixelFormat();
    image->context = engine::CreateEngineContext(&request);
    if (image->context == nullptr) return false;
    engine::EngineImageParams params{};
    params.engineContext = image->context;
    params.lossless = lossless ? 1 : 0;
    params.slots = 4;
    params.width = kWidth;
    params.height = kHeight;
    params.bytesPerRow = kRowBytes;
    params.compressed = compressed ? 1 : 0;
    params.pixelBuffer = &image->buffer;
    params.rowPairsOut = &image->pairs;
    if (engine::CreateImageRecord(&params) != 0) return false;
    // The source rows are packed at 18000 bytes, unlike the engine's stride of 18003.
    for (int32_t y = 0; y < kHeight; ++y) {
        engine::WritePixels(image->context, 0, y, kWidth, &picture[static_cast<size_t>(y) * 3 * kWidth]);
    }
    // The pairs are later measured and decoded directly, so rows still held in the cache have to
    // be written out to them first.
    if (compressed) engine::FlushRowCache(image->context);
    return true;
}

// The context goes last because DestroyImageRecord still needs it.
void FreeImage(BenchImage* image) {
    if (image->pairs != nullptr) engine::FreeRowPairs(image->pairs, engine::RowPairCount(kHeight));
    engine::DestroyImageRecord(image->context, image->buffer);
    std::free(image->buffer);
    engine::DestroyEngineContext(image->context, 0);
}

// Adds up each pair's record and its encoded sizes. Valid only for a compressed image, since it
// follows pairs without a null test.
size_t CompressedBytes(const BenchImage& image) {
    size_t bytes = 0;
    for (int32_t n = 0; n < engine::RowPairCount(kHeight); ++n) {
        bytes += sizeof(engine::CompressedRowPair);
        for (int32_t size : image.pairs[n]->sizes) bytes += static_cast<size_t>(size);
    }
    // Two rows for each of the 4 slots asked for in MakeImage, 8 x 18003 = 144,024 bytes; change
    // both together.
    return bytes + 2 * 4 * static_cast<size_t>(kRowBytes);  // the cache's slot rows
}

// Best of several runs, in seconds.
template <typename Work>
double BestSeconds(Work work) {
    return bench::BestSeconds(kRepeats, work);
}

// Adds one byte of each row to the checksum, at a column that moves with y, which costs little
// beside the read itself.
double ReadEveryRow(engine::EngineContext* context, uint8_t* row, uint32_t* checksum) {
    return BestSeconds([&] {
        for (int32_t y = 0; y < kHeight; ++y) {
            engine::ReadImagePixels(context, 0, y, kWidth, row);
            *checksum += row[y % (3 * kWidth)];
        }
    });
}

// One call decodes two rows, the second placed kRowBytes after the first, so the buffer must hold
// 2 * kRowBytes. The lossless flag has to match the one the image was made with.
double DecodeEveryPair(const BenchImage& image, uint8_t* rows, uint8_t lossless, uint32_t* checksum) {
    return BestSeconds([&] {
        for (int32_t n = 0; n < engine::RowPairCount(kHeight); ++n) {
            engine::DecodeRowPair(rows, rows + kRowBytes, kWidth, image.pairs[n], lossless);
            *checksum += rows[n % (3 * kWidth)];
        }
    });
}

// Counts pixel bytes without the stride's padding, in millions: 72 MB read in 0.01 s is 7200 MB/s.
double MegabytesPerSecond(double seconds) {
    return 3.0 * kWidth * kHeight / seconds / 1e6;
}

}  // namespace

int main() {
    if (engine::CreateRowCodecMutex(nullptr) != 0) return 1;
    const std::vector<uint8_t> picture = engine_test::MakePhotoLikeImage(kWidth, kHeight, 1);
    std::vector<uint8_t> row(2 * kRowBytes);
    uint32_t checksum = 0;

    // Copies row by row into the same small buffer the engine reads use, so the baseline has the
    // same access pattern as ReadEveryRow.
    const double memcpySeconds = BestSeconds([&] {
        for (int32_t y = 0; y < kHeight; ++y) {
            std::memcpy(row.data(), &picture[static_cast<size_t>(y) * 3 * kWidth], 3 * kWidth);
            checksum += row[y % (3 * kWidth)];
        }
    });

    struct Kind {
        const char* name;
        bool compressed, lossless;
    };
    const Kind kinds[] = {
        {"plain", false, true}, {"compressed lossless", true, true}, {"compressed lossy", true, false}};
    std::printf("image %d x %d, photograph-like; best of %d runs\n", kWidth, kHeight, kRepeats);
    std::printf("%-22s %10.1f MB/s\n", "memcpy of the rows", MegabytesPerSecond(memcpySeconds));
    // Includes the stride padding, 4000 x 18003 = 72,012,000 bytes, as the plain buffer does.
    const double plainBytes = static_cast<double>(kHeight) * kRowBytes;
    for (const Kind& kind : kinds) {
        BenchImage image;
        if (!MakeImage(&image, kind.compressed, kind.lossless, picture)) return 1;
        const double readSeconds = ReadEveryRow(image.context, row.data(), &checksum);
        std::printf("%-22s %10.1f MB/s   ratio to memcpy %.3f", kind.name, MegabytesPerSecond(readSeconds),
                    memcpySeconds / readSeconds);
        if (kind.compressed) {
            engine::InvalidateRowCache(image.context);
            const double decodeSeconds = DecodeEveryPair(image, row.data(), kind.lossless ? 1 : 0, &checksum);
            std::printf("   (decode only %.1f MB/s, ratio %.3f)   memory %.3f of plain",
                        MegabytesPerSecond(decodeSeconds), memcpySeconds / decodeSeconds,
                        static_cast<double>(CompressedBytes(image)) / plainBytes);
        }
        std::printf("\n");
        // Freed within the loop, so the kinds do not pile up in memory.
        FreeImage(&image);
    }
    std::printf("checksum %u\n", checksum);
    engine::CloseRowCodecMutex();
    return 0;
}
