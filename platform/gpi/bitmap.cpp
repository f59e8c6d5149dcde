// Bitmaps: creation, selection into memory presentation spaces, parameters, deletion.
#include "platform/gpi/bitmap.h"

#include <cstddef>
#include <cstring>
#include <new>

#include "platform/gpi/colour.h"
#include "platform/gpi/pixels.h"

namespace platform {

using gpi::Bitmap;
using gpi::Bitmaps;

namespace {

constexpr int64_t kMaxBitmapBytes = int64_t{1} << 31;
// CopyBgrRow in blit.cpp loads a 3-byte pixel as 4 bytes, so without these a load at the end of
// the last row could run past storage.
constexpr size_t kSpareBytes = 4;

// A field counts only when cbFix covers all four of its bytes: one at offset 16 needs a cbFix of
// 20 or more.
bool HasField(const BITMAPINFOHEADER2& header, size_t offset) {
    return header.cbFix >= offset + 4;
}

}  // namespace

std::shared_ptr<Bitmap> gpi::MakeBitmap(const BITMAPINFOHEADER2& header) {
    PixelFormat format;
    if (header.cbFix < kShortBitmapHeader || header.cPlanes != 1 ||
        !gpi::ParseBitCount(header.cBitCount, &format))
        return nullptr;
    // At the largest width a 24-bit row holds 134217727 x 3 = 402653181 bytes of pixels, which
    // still fits an int32_t stride.
    if (header.cx == 0 || header.cy == 0 || header.cx > 0x7FFFFFF || header.cy > 0x7FFFFFF) return nullptr;
    if (HasField(header, offsetof(BITMAPINFOHEADER2, ulCompression)) && header.ulCompression != 0)
        return nullptr;
    const int32_t width = static_cast<int32_t>(header.cx), height = static_cast<int32_t>(header.cy);
    const int32_t stride = RowStride(width, header.cBitCount);
    // Multiplied in 64 bits, since 40000 x 40000 pixels of 24 bits make 4800000000 bytes, too many
    // for 32.
    const int64_t bytes = static_cast<int64_t>(stride) * height;
    if (bytes > kMaxBitmapBytes) return nullptr;
    auto bitmap = std::make_shared<Bitmap>();
    try {
        // Spare bytes after the last row let blits move pixels as whole words.
        bitmap->storage.assign(static_cast<size_t>(bytes) + kSpareBytes, 0);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    // The surface points into storage, so storage must not be resized or reassigned from here on.
    bitmap->surface = Surface{bitmap->storage.data(), width, height, stride, format};
    bitmap->bitCount = header.cBitCount;
    bitmap->table = gpi::StandardTable(header.cBitCount);
    if (HasField(header, offsetof(BITMAPINFOHEADER2, cxResolution)))
        bitmap->xResolution = header.cxResolution;
    if (HasField(header, offsetof(BITMAPINFOHEADER2, cyResolution)))
        bitmap->yResolution = header.cyResolution;
    return bitmap;
}

// The handle is made last, so a failure on the way just drops the shared_ptr and frees the pixels.
// Until then no other thread can reach the bitmap, which is why WriteBitmapRows may run without
// its lock.
HBITMAP CreateBitmap(HPS /*ps*/, const BITMAPINFOHEADER2* header, uint32_t options, const uint8_t* bits,
                     const BITMAPINFOHEADER2* info) {
    if (!header) return 0;
    std::shared_ptr<Bitmap> bitmap = gpi::MakeBitmap(*header);
    if (!bitmap) return 0;
    if (options & CBM_INIT) {
        if (!bits || !info) return 0;
        if (gpi::WriteBitmapRows(*bitmap, 0, bitmap->surface.height, bits, *info) < 0) return 0;
    }
    return Bitmaps().Add(std::move(bitmap));
}

// Holding the selection lock from the check to Take keeps SetBitmap from selecting the bitmap in
// between. A DrawBitmap call that already holds a shared_ptr keeps the pixels alive.
bool DeleteBitmap(HBITMAP handle) {
    std::lock_guard guard(gpi::SelectionLock());
    std::shared_ptr<Bitmap> bitmap = Bitmaps().Find(handle);
    if (!bitmap || bitmap->selectedIn != 0) return false;
    return Bitmaps().Take(handle) != nullptr;
}

HBITMAP SetBitmap(HPS ps, HBITMAP handle) {
    return gpi::WithPS(ps, HBM_ERROR, [handle, ps](gpi::PresentationSpace& space) {
        if (space.onWindow || space.onPrinter) return HBM_ERROR;
        std::lock_guard guard(gpi::SelectionLock());
        std::shared_ptr<Bitmap> bitmap;
        if (handle != 0) {
            bitmap = Bitmaps().Find(handle);
            // A bitmap is selected in one PS at a time, but selecting it again where it already is
            // works.
            if (!bitmap || (bitmap->selectedIn != 0 && bitmap->selectedIn != ps)) return HBM_ERROR;
        }
        const HBITMAP previous = space.bitmapHandle;
        // The old mark is cleared before the new one is set: when both are the same bitmap, the
        // other order would leave it marked free and open to deletion.
        if (space.bitmap) space.bitmap->selectedIn = 0;
        space.bitmap = bitmap;
        space.bitmapHandle = handle;
        if (bitmap) bitmap->selectedIn = ps;
        return previous;
    });
}

HBITMAP QuerySelectedBitmap(HPS ps) {
    return gpi::WithPS(ps, HBM_ERROR, [](gpi::PresentationSpace& space) { return space.bitmapHandle; });
}

bool QueryBitmapParameters(HBITMAP handle, BITMAPINFOHEADER2* header) {
    std::shared_ptr<Bitmap> bitmap = Bitmaps().Find(handle);
    if (!bitmap || !header || header->cbFix < kShortBitmapHeader) return false;
    std::lock_guard guard(bitmap->lock);
    BITMAPINFOHEADER2 full{};
    // Only the bytes the caller's header has are filled, and a cbFix beyond the structure is cut
    // to its size.
    full.cbFix = header->cbFix < sizeof full ? header->cbFix : static_cast<uint32_t>(sizeof full);
    full.cx = static_cast<uint32_t>(bitmap->surface.width);
    full.cy = static_cast<uint32_t>(bitmap->surface.height);
    full.cPlanes = 1;
    full.cBitCount = static_cast<uint16_t>(bitmap->bitCount);
    full.cbImage =
        static_cast<uint32_t>(static_cast<int64_t>(bitmap->surface.stride) * bitmap->surface.height);
    full.cxResolution = bitmap->xResolution;
    full.cyResolution = bitmap->yResolution;
    full.cclrUsed = static_cast<uint32_t>(bitmap->table.size());
    std::memcpy(header, &full, full.cbFix);
    return true;
}

}  // namespace platform
