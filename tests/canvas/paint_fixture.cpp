/*
 * Builds a canvas whose paint results can be checked pel by pel against a formula. The constructor
 * fills an image from ImagePixel, keeps it plain or encodes it in row pairs, and gives the canvas
 * a display strip and a client bitmap in memory. A test then paints through canvas() and compares
 * ClientPixel with Shown(ImagePixel(...)), which applies the same display tables the canvas holds.
 * The canvas points into vectors of the fixture, so it must not outlive it.
 */
#include "tests/canvas/paint_fixture.h"

#include "engine/memory.h"
#include "engine/row_codec.h"
#include "engine/row_pair_busy_list.h"

namespace canvas::test {

namespace {

using namespace platform;

BITMAPINFOHEADER2 Header(int32_t width, int32_t height) {
    BITMAPINFOHEADER2 header{};
    header.cbFix = kShortBitmapHeader;
    header.cx = static_cast<uint32_t>(width);
    header.cy = static_cast<uint32_t>(height);
    header.cPlanes = 1;
    header.cBitCount = 24;
    return header;
}

HPS MemoryPS(HDC& dc, HBITMAP& bitmap, int32_t width, int32_t height) {
    dc = OpenMemoryDC("*", "Display");
    // PU_PELS makes one unit one pel, and GPIA_ASSOC ties the presentation space to the memory DC
    // as it is created, so a bitmap can be selected into it straight away.
    const SIZEL page{0, 0};
    HPS ps = CreatePS(dc, &page, PU_PELS | GPIA_ASSOC);
    const BITMAPINFOHEADER2 header = Header(width, height);
    bitmap = CreateBitmap(ps, &header, 0, nullptr, nullptr);
    SetBitmap(ps, bitmap);
    return ps;
}

// Bytes of a 24-bit row, rounded up to a multiple of four: 5 pels take 15 bytes, and (15 + 3) / 4
// * 4 gives 16.
int32_t Stride(int32_t width) {
    return (width * 3 + 3) / 4 * 4;
}

}  // namespace

Pixel ImagePixel(int32_t column, int32_t row) {
    // The casts keep the low eight bits, so larger coordinates wrap: column 100 in row 0 has blue
    // 300 - 256 = 44.
    return {static_cast<uint8_t>(column * 3 + row), static_cast<uint8_t>(row * 5 + column * 2),
            static_cast<uint8_t>((column * 7) ^ (row * 11))};
}

PaintFixture::PaintFixture(int32_t width, int32_t height, int32_t clientWidth, int32_t clientHeight,
                           bool compressed)
    : clientWidth_(clientWidth), clientHeight_(clientHeight) {
    canvas_.width = width;
    canvas_.height = height;
    canvas_.rowBytes = Stride(width);
    canvas_.bytesPerPixel = 3;
    canvas_.zoom = 1.0f;
    // One spare zero row follows the image. With an odd height the last pair reads it: 5 rows make
    // 3 pairs, and the third encodes rows 4 and 5.
    pixels_.assign(static_cast<size_t>(canvas_.rowBytes) * (height + 1), 0);
    for (int32_t row = 0; row < height; ++row) {
        for (int32_t column = 0; column < width; ++column) {
            const Pixel p = ImagePixel(column, row);
            uint8_t* at = &pixels_[static_cast<size_t>(row) * canvas_.rowBytes + column * 3];
            at[0] = p.blue;
            at[1] = p.green;
            at[2] = p.red;
        }
    }
    for (int32_t v = 0; v < 256; ++v) {
        canvas_.displayTableRed[v] = static_cast<uint8_t>(255 - v);
        canvas_.displayTableGreen[v] = static_cast<uint8_t>(v);
        canvas_.displayTableBlue[v] = static_cast<uint8_t>(v);
    }
    displayRow_.assign(static_cast<size_t>(canvas_.rowBytes), 0);
    canvas_.displayRow = displayRow_.data();
    if (compressed) {
        // The codec's busy list is guarded by the mutex the program creates at start-up.
        engine::CreateRowCodecMutex(nullptr);
        canvas_.compressed = 1;
        canvas_.compressionTechnique = 1;
        for (int32_t pair = 0; pair < (height + 1) / 2; ++pair) {
            auto* record = static_cast<engine::CompressedRowPair*>(
                engine::AllocateZeroedMemory(sizeof(engine::CompressedRowPair)));
            uint8_t* first = &pixels_[static_cast<size_t>(2 * pair) * canvas_.rowBytes];
            engine::EncodeRowPair(first, first + canvas_.rowBytes, width, record, 1);
            pairs_.push_back(record);
        }
        // Taken only after the loop, since push_back may move the array of pointers.
        canvas_.compressedRows = pairs_.data();
    } else {
        canvas_.pixelRows = pixels_.data();
    }
    HBITMAP stripBitmap = 0;
    // The strip is a single row high for a compressed image and 50 rows for a plain one.
    canvas_.stripPS = MemoryPS(stripDC_, stripBitmap, width, compressed ? 1 : 50);
    canvas_.stripBitmap = stripBitmap;
    // The fixture keeps its own copy of the handle because a test may put another presentation
    // space in canvas_.clientPS; the destructor destroys this one.
    clientPS_ = canvas_.clientPS = MemoryPS(clientDC_, clientBitmap_, clientWidth, clientHeight);
    CreateMutexSem(&canvas_.stripMutex, false);
    ClearClient();
}

PaintFixture::~PaintFixture() {
    // The bitmaps are still selected into the presentation spaces, so the spaces go first, then
    // the bitmaps, then the device contexts.
    for (HPS ps : {canvas_.stripPS, clientPS_}) {
        DestroyPS(ps);
    }
    DeleteBitmap(canvas_.stripBitmap);
    DeleteBitmap(clientBitmap_);
    CloseDC(stripDC_);
    CloseDC(clientDC_);
    CloseMutexSem(canvas_.stripMutex);
    // Pairs exist only for a compressed image with rows, which is also when the constructor made
    // the codec mutex.
    if (!pairs_.empty()) {
        engine::CloseRowCodecMutex();
    }
    for (engine::CompressedRowPair* pair : pairs_) {
        // Each record owns the buffers the encoder left in it, so they are freed before the record
        // itself.
        for (uint8_t*& buffer : pair->buffers) {
            engine::FreeMemory(&buffer);
        }
        engine::ReleaseMemoryBlock(pair);
    }
}

Pixel PaintFixture::Shown(const Pixel& image) const {
    // Each channel goes through its own table: a red of 10 becomes 245, while green and blue keep
    // their values.
    return {canvas_.displayTableBlue[image.blue], canvas_.displayTableGreen[image.green],
            canvas_.displayTableRed[image.red]};
}

void PaintFixture::ClearClient() {
    const int32_t stride = Stride(clientWidth_);
    std::vector<uint8_t> bits(static_cast<size_t>(stride) * clientHeight_);
    for (int32_t y = 0; y < clientHeight_; ++y) {
        for (int32_t x = 0; x < clientWidth_; ++x) {
            uint8_t* at = &bits[static_cast<size_t>(y) * stride + x * 3];
            at[0] = kUntouched.blue;
            at[1] = kUntouched.green;
            at[2] = kUntouched.red;
        }
    }
    const BITMAPINFOHEADER2 header = Header(clientWidth_, clientHeight_);
    SetBitmapBits(clientPS_, 0, clientHeight_, bits.data(), &header);
}

Pixel PaintFixture::ClientPixel(int32_t x, int32_t y) const {
    std::vector<uint8_t> row(static_cast<size_t>(Stride(clientWidth_)));
    BITMAPINFOHEADER2 header = Header(clientWidth_, 1);
    // Reads just scan line y, with a header one row high to match the one-row buffer.
    QueryBitmapBits(clientPS_, y, 1, row.data(), &header);
    const uint8_t* at = &row[static_cast<size_t>(x) * 3];
    return {at[0], at[1], at[2]};
}

}  // namespace canvas::test
