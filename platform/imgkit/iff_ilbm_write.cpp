#include <algorithm>
#include <cstring>

#include "platform/imgkit/byte_run1.h"
#include "platform/imgkit/iff_ilbm.h"

namespace platform::imgkit {

namespace {

constexpr int64_t kMaxIlbmSide = 65535;

void PutBe16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

void PutBe32(std::vector<uint8_t>& out, uint32_t value) {
    PutBe16(out, value >> 16);
    PutBe16(out, value & 0xFFFF);
}

void PutId(std::vector<uint8_t>& out, const char* id) {
    out.insert(out.end(), id, id + 4);
}

// Writes a chunk's id and a length to be patched by EndChunk; returns where the data starts.
size_t BeginChunk(std::vector<uint8_t>& out, const char* id) {
    PutId(out, id);
    PutBe32(out, 0);
    return out.size();
}

void PatchBe32(std::vector<uint8_t>& out, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

// Patches the chunk's length and pads odd chunks to an even size.
void EndChunk(std::vector<uint8_t>& out, size_t dataStart) {
    PatchBe32(out, dataStart - 4, static_cast<uint32_t>(out.size() - dataStart));
    if ((out.size() - dataStart) & 1) out.push_back(0);
}

void PutBitmapHeader(std::vector<uint8_t>& out, const KitPicture& picture, int planes) {
    size_t start = BeginChunk(out, "BMHD");
    PutBe16(out, static_cast<uint32_t>(picture.width));
    PutBe16(out, static_cast<uint32_t>(picture.height));
    PutBe32(out, 0);                                                 // x, y
    out.insert(out.end(), {static_cast<uint8_t>(planes), 0, 1, 0});  // planes, no mask, ByteRun1, pad
    PutBe16(out, 0);                                                 // transparent colour
    out.insert(out.end(), {1, 1});                                   // square pixels
    PutBe16(out, static_cast<uint32_t>(std::min(picture.width, 32767)));
    PutBe16(out, static_cast<uint32_t>(std::min(picture.height, 32767)));
    EndChunk(out, start);
}

void PutColorMap(std::vector<uint8_t>& out, const KitPicture& picture) {
    size_t start = BeginChunk(out, "CMAP");
    for (const ImageKitColor& c : picture.palette) out.insert(out.end(), {c.red, c.green, c.blue});
    EndChunk(out, start);
}

// The value of plane p at pixel x: bits of the index, or of red, green, blue for 24 planes.
inline unsigned PlaneValue(const uint8_t* row, int32_t x, int planes, int p) {
    if (planes == 8) return (row[x] >> p) & 1u;
    static constexpr int kByteOfChannel[3] = {2, 1, 0};  // red, green, blue in a blue-green-red pixel
    return (row[3 * x + kByteOfChannel[p / 8]] >> (p % 8)) & 1u;
}

void PutBody(std::vector<uint8_t>& out, const KitPicture& picture, int planes) {
    size_t start = BeginChunk(out, "BODY");
    size_t planeBytes = static_cast<size_t>((picture.width + 15) / 16 * 2);
    std::vector<uint8_t> planeRow(planeBytes);
    for (int32_t y = 0; y < picture.height; ++y) {
        const uint8_t* row = picture.Row(y);
        for (int p = 0; p < planes; ++p) {
            std::fill(planeRow.begin(), planeRow.end(), 0);
            for (int32_t x = 0; x < picture.width; ++x)
                planeRow[x >> 3] |= static_cast<uint8_t>(PlaneValue(row, x, planes, p) << (7 - (x & 7)));
            PackByteRun1(planeRow.data(), planeBytes, out);
        }
    }
    EndChunk(out, start);
}

}  // namespace

int32_t EncodeIlbm(const KitPicture& picture, std::vector<uint8_t>& file) {
    if (picture.width > kMaxIlbmSide || picture.height > kMaxIlbmSide) return IMGLOW_ERROR_WRITE;
    int planes = picture.bitsPerPixel == 8 ? 8 : 24;
    file.assign({'F', 'O', 'R', 'M', 0, 0, 0, 0, 'I', 'L', 'B', 'M'});  // the form's length is patched last
    PutBitmapHeader(file, picture, planes);
    if (planes == 8) PutColorMap(file, picture);
    PutBody(file, picture, planes);
    PatchBe32(file, 4, static_cast<uint32_t>(file.size() - 8));
    return IMGLOW_OK;
}

}  // namespace platform::imgkit
