/*
 * Turns the bitmaps of the selected brush shape into the byte mask painted with, and into grey
 * pictures for the brush menu. LoadBrushShapeBitmaps supplies the bitmaps, SelectBrushSize
 * thresholds one into the main engine context's stamp and keeps a hard copy, and softening then
 * works on the stamp in place. Menu rendering borrows that same stamp as its work area, so a size
 * has to be chosen again after BuildBrushSet. The state lives in the shared parameter block, whose
 * engine context has to exist before a mask is made.
 */
#include "canvas/brushes.h"

#include <algorithm>
#include <array>
#include <utility>

#include "canvas/popup_menu.h"
#include "engine/brush_stamp.h"
#include "engine/memory.h"
#include "platform/gpi/gpi.h"
#include "platform/win/frames.h"
#include "platform/win/menus.h"
#include "platform/win/resource_images.h"
#include "platform/win/system.h"
#include "platform/win/win.h"
#include "shell/error_reporter.h"
#include "shell/parameter_block.h"
#include "shell/shell_state.h"
#include "shell/window_services.h"

namespace canvas {

namespace {

using shell::kBrushMaskBytes;
using shell::kBrushSide;
using shell::kBrushSizeCount;

constexpr uint32_t kShapeBitmapBases[] = {841, 858, 870, 882, 894, 906};
constexpr uint16_t kBrushSubmenu = 1060;
constexpr int32_t kBitmapResolution = 70;

struct Offset {
    int32_t dx, dy;
};
// The divisor equals the number of positions summed (5, 9 or 25), so an evenly filled area keeps
// its value and only edges change.
struct SofteningKernel {
    int32_t id;
    int32_t radius;  // the square's half side; 1 with `cross` is the 5-point cross
    bool cross;
    int32_t divisor;
};
constexpr SofteningKernel kKernels[] = {
    {kLightSoftening, 1, true, 5}, {kHeavySoftening, 1, false, 9}, {kWideSoftening, 2, false, 25}};

shell::BrushState& Brushes() {
    return shell::gOperationParameterBlock.brushes;
}

engine::EngineContext* MainContext() {
    return shell::gOperationParameterBlock.engineContext;
}

const SofteningKernel& KernelOf(int32_t id) {
    for (const SofteningKernel& kernel : kKernels) {
        if (kernel.id == id) return kernel;
    }
    // An unknown id falls back to the 3 x 3 kernel, so the caller always has a usable divisor.
    return kKernels[1];
}

// Maps a menu command to an array index: 46 gives 4, while 41 and 54 lie outside the range and
// give 0, so the result can index the 12-entry arrays unchecked.
int32_t SizeIndex(int32_t sizeId) {
    const int32_t index = sizeId - kFirstBrushSizeId;
    return index >= 0 && index < kBrushSizeCount ? index : 0;
}

// The main stamp, made 40 x 40 when it is not; null when it cannot be.
uint8_t* StampMask() {
    engine::EngineContext* context = MainContext();
    const engine::BrushStamp* stamp = context->brushStamp;
    if (stamp->shape == nullptr || stamp->width != kBrushSide || stamp->height != kBrushSide) {
        if (engine::AllocateBrushShape(context, kBrushSide, kBrushSide) != engine::kOk) return nullptr;
    }
    // Read again from the stamp, since the allocation above may have replaced the buffer. Callers
    // likewise fetch the pointer anew instead of keeping it.
    return stamp->shape;
}

// Describes a 40 x 40 bitmap. At 8 bits a row takes 40 bytes and at 24 bits 120; both are
// multiples of 4, so rows carry no padding and the buffers can be indexed as plain arrays.
platform::BITMAPINFOHEADER2 BitmapHeader(uint16_t bitCount) {
    platform::BITMAPINFOHEADER2 header{};
    header.cbFix = sizeof(header);
    header.cx = kBrushSide;
    header.cy = kBrushSide;
    header.cPlanes = 1;
    header.cBitCount = bitCount;
    header.cxResolution = kBitmapResolution;
    header.cyResolution = kBitmapResolution;
    return header;
}

// The bitmap's palette indices, bottom row first, one byte a pixel; false when it cannot be read.
bool ReadBrushBitmapIndices(platform::HBITMAP bitmap, uint8_t* indices) {
    platform::HDC dc = 0;
    shell::OpenDisplayMemoryDC(&dc);
    if (dc == 0) return false;
    const platform::SIZEL page{0, 0};
    const platform::HPS ps = platform::CreatePS(dc, &page, platform::PU_PELS | platform::GPIA_ASSOC);
    bool read = false;
    if (ps != 0 && platform::SetBitmap(ps, bitmap) != platform::HBM_ERROR) {
        // The query writes the colour table straight after the header, so an 8-bit read needs room
        // for 256 entries there even though the colours are not used.
        struct {
            platform::BITMAPINFOHEADER2 header;
            platform::RGB2 colors[256];
        } info{BitmapHeader(8), {}};
        // The call returns the number of rows copied; anything but all 40 counts as a failure.
        read = platform::QueryBitmapBits(ps, 0, kBrushSide, indices, &info.header) == kBrushSide;
        // A bitmap can be selected into only one presentation space at a time, and this one still
        // belongs to the shape array, so it is deselected before the space goes.
        platform::SetBitmap(ps, 0);
    }
    if (ps != 0) platform::DestroyPS(ps);
    platform::CloseDC(dc);
    return read;
}

void WriteBrushSetBitmap(const shell::BrushSetEntry& entry, const uint8_t* mask) {
    std::array<uint8_t, 3 * kBrushMaskBytes> rows{};
    for (int32_t i = 0; i < kBrushMaskBytes; ++i) {
        // Equal bytes in all three channels make a grey pixel: mask byte 5 fills bytes 15 to 17.
        // The row order stays as it was read, so no flip is needed.
        rows[3 * i] = rows[3 * i + 1] = rows[3 * i + 2] = mask[i];
    }
    const platform::BITMAPINFOHEADER2 info = BitmapHeader(24);
    platform::SetBitmapBits(entry.memoryPs, 0, kBrushSide, rows.data(), &info);
}

// The grey level of dialog backgrounds, or 255 when they are not a grey.
bool DialogBackgroundGrey(uint8_t* level) {
    const platform::RGBColor color = platform::QuerySystemColor(platform::SYSCLR_DIALOGBACKGROUND);
    const uint8_t red = (color >> 16) & 0xFF, green = (color >> 8) & 0xFF, blue = color & 0xFF;
    *level = red;
    return red == green && green == blue;
}

void CopyPenBrushSlot(int32_t index, const uint8_t* stamp) {
    const shell::PenState& pen = shell::gOperationParameterBlock.pen;
    if (pen.pressureDevicePresent == 0 || pen.penBrushTable == nullptr) return;
    // Slots follow one another in size order; index 2 starts 3200 bytes in. The table must hold a
    // full mask for each of the 12 sizes.
    uint8_t* slot = pen.penBrushTable + static_cast<size_t>(index) * kBrushMaskBytes;
    std::copy(stamp, stamp + kBrushMaskBytes, slot);
    SoftenCurrentBrush(slot);
}

void RenderBrushSetEntry(int32_t index) {
    SelectBrushSize(kFirstBrushSizeId + index);
    uint8_t* stamp = StampMask();
    if (stamp == nullptr) return;
    // Has to come before the grey replacement below: the pen slot takes the hard 0 and 255 mask
    // and softens its own copy.
    CopyPenBrushSlot(index, stamp);
    uint8_t grey = 255;
    const bool isGrey = DialogBackgroundGrey(&grey);
    // Replacing the outside before softening lets the edge fade into the dialog colour. With grey
    // 204, a pixel with three of its nine kernel positions outside the brush becomes 3 * 204 / 9 =
    // 68.
    if (isGrey) std::replace(stamp, stamp + kBrushMaskBytes, uint8_t{255}, grey);
    SoftenCurrentBrush(stamp);
    const uint8_t cap = isGrey ? grey : 255;
    std::transform(stamp, stamp + kBrushMaskBytes, stamp, [cap](uint8_t v) { return std::min(v, cap); });
    WriteBrushSetBitmap(Brushes().brushSet[index], stamp);
}

// On failure the handles made so far stay in the entry, and ReleaseBrushes tests each one
// separately. On success the bitmap stays selected, which is what lets WriteBrushSetBitmap write
// through the presentation space.
bool CreateBrushSetEntry(shell::BrushSetEntry& entry) {
    shell::OpenDisplayMemoryDC(&entry.memoryDc);
    if (entry.memoryDc == 0) return false;
    const platform::SIZEL page{0, 0};
    entry.memoryPs = platform::CreatePS(entry.memoryDc, &page, platform::PU_PELS | platform::GPIA_ASSOC);
    const platform::BITMAPINFOHEADER2 header = BitmapHeader(24);
    entry.bitmap =
        entry.memoryPs != 0 ? platform::CreateBitmap(entry.memoryPs, &header, 0, nullptr, nullptr) : 0;
    return entry.bitmap != 0 && platform::SetBitmap(entry.memoryPs, entry.bitmap) != platform::HBM_ERROR;
}

void DeleteShapeBitmaps() {
    for (platform::HBITMAP& bitmap : Brushes().shapeBitmaps) {
        if (bitmap != 0) platform::DeleteBitmap(bitmap);
        // Zeroed so that a later call does not delete the same handle twice.
        bitmap = 0;
    }
}

platform::HWND BrushSubmenu(platform::HWND menu) {
    platform::MENUITEM item{};
    if (menu == 0 ||
        platform::SendMessage(menu, platform::MM_QUERYITEM, platform::MakeParam(kBrushSubmenu, 1),
                              reinterpret_cast<platform::MPARAM>(&item)) == 0)
        return 0;
    return item.hwndSubMenu;
}

}  // namespace

// Shape 2 with size 46 gives 870 + 4 = 874. A shape number past the table uses the first shape's
// base.
uint32_t BrushBitmapId(uint8_t shape, int32_t sizeId) {
    const uint32_t base =
        shape < std::size(kShapeBitmapBases) ? kShapeBitmapBases[shape] : kShapeBitmapBases[0];
    return base + static_cast<uint32_t>(SizeIndex(sizeId));
}

void LoadBrushShapeBitmaps() {
    DeleteShapeBitmaps();
    for (int32_t i = 0; i < kBrushSizeCount; ++i) {
        Brushes().shapeBitmaps[i] =
            platform::LoadBitmap(0, BrushBitmapId(Brushes().brushShape, kFirstBrushSizeId + i));
    }
}

void SelectBrushSize(int32_t sizeId) {
    // Stored before anything can fail, so the chosen id stands even when the bitmap cannot be read
    // and no new mask is copied.
    Brushes().brushSizeId = sizeId;
    std::array<uint8_t, kBrushMaskBytes> mask{};
    const platform::HBITMAP bitmap = Brushes().shapeBitmaps[SizeIndex(sizeId)];
    uint8_t* stamp = StampMask();
    if (bitmap == 0 || stamp == nullptr || !ReadBrushBitmapIndices(bitmap, mask.data())) return;
    // Palette index 0 is the brush and every other index is outside it, whatever colours the
    // palette holds.
    for (uint8_t& byte : mask) byte = byte != 0 ? 255 : 0;
    engine::CopyBrushShape(mask.data(), MainContext());
    // Copied while still hard. RestoreKeptBrush softens from this copy, so softening does not
    // build up from stroke to stroke.
    std::copy(stamp, stamp + kBrushMaskBytes, Brushes().keptBrushMask);
}

// Source and target must be different buffers, because later pixels still read the unsoftened
// neighbours of earlier ones.
void SoftenBrushMaskOnce(const uint8_t* source, uint8_t* target, int32_t kernelId) {
    const SofteningKernel& kernel = KernelOf(kernelId);
    for (int32_t y = 0; y < kBrushSide; ++y) {
        for (int32_t x = 0; x < kBrushSide; ++x) {
            const uint8_t centre = source[y * kBrushSide + x];
            int32_t sum = 0;
            for (int32_t dy = -kernel.radius; dy <= kernel.radius; ++dy) {
                for (int32_t dx = -kernel.radius; dx <= kernel.radius; ++dx) {
                    // Skips the diagonals, leaving 5 of the 9 positions.
                    if (kernel.cross && dx != 0 && dy != 0) continue;
                    const int32_t nx = x + dx, ny = y + dy;
                    const bool inside = nx >= 0 && nx < kBrushSide && ny >= 0 && ny < kBrushSide;
                    // Using the centre for missing neighbours keeps the count equal to the
                    // divisor, so the mask's border does not darken.
                    sum += inside ? source[ny * kBrushSide + nx] : centre;
                }
            }
            // The division truncates: a single 255 among zeros under the cross gives 255 / 5 = 51.
            // An average of bytes always fits a byte.
            target[y * kBrushSide + x] = static_cast<uint8_t>(sum / kernel.divisor);
        }
    }
}

void SoftenCurrentBrush(uint8_t* mask) {
    auto* first = static_cast<uint8_t*>(engine::AllocateMemory(kBrushMaskBytes));
    auto* second = static_cast<uint8_t*>(engine::AllocateMemory(kBrushMaskBytes));
    if (first == nullptr || second == nullptr) {
        engine::FreeMemory(&first);
        engine::FreeMemory(&second);
        shell::ShowErrorMessage(engine::kOutOfMemory);
        return;
    }
    std::copy(mask, mask + kBrushMaskBytes, first);
    for (int32_t pass = 0; pass < MainContext()->brushSoftness; ++pass) {
        SoftenBrushMaskOnce(first, second, Brushes().brushSoftening);
        // After the swap, first holds the newest result whatever the number of passes. With
        // softness 0 it still holds the input, and the mask is written back unchanged.
        std::swap(first, second);
    }
    std::copy(first, first + kBrushMaskBytes, mask);
    engine::FreeMemory(&first);
    engine::FreeMemory(&second);
}

// Needs no allocation because the caller's two buffers alternate as source and target. If the
// stamp is unavailable, both are left holding the softened mask.
void SoftenBrushBuffers(uint8_t* a, uint8_t* b) {
    std::copy(a, a + kBrushMaskBytes, b);
    for (int32_t pass = 0; pass < MainContext()->brushSoftness; ++pass) {
        SoftenBrushMaskOnce(b, a, Brushes().brushSoftening);
        std::copy(a, a + kBrushMaskBytes, b);
    }
    const uint8_t* stamp = StampMask();
    if (stamp == nullptr) return;
    std::transform(stamp, stamp + kBrushMaskBytes, a,
                   [](uint8_t v) { return v != 0 ? uint8_t{255} : uint8_t{0}; });
}

// Each round goes through SelectBrushSize, so afterwards the size id is 53, the kept mask is that
// of the last size, and the stamp holds its menu picture.
void BuildBrushSet() {
    for (int32_t i = 0; i < kBrushSizeCount; ++i) RenderBrushSetEntry(i);
}

void InitializeBrushes() {
    Brushes().brushShape = 0;
    Brushes().brushSoftening = kHeavySoftening;
    LoadBrushShapeBitmaps();
    for (shell::BrushSetEntry& entry : Brushes().brushSet) CreateBrushSetEntry(entry);
    BuildBrushSet();
    // Must follow BuildBrushSet, which leaves a menu picture in the stamp; this puts a real brush
    // back.
    ChooseBrushSize(46);
}

void ReleaseBrushes() {
    for (shell::BrushSetEntry& entry : Brushes().brushSet) {
        if (entry.memoryPs != 0) {
            // The bitmap is deselected first, since one still selected into a presentation space
            // cannot be deleted.
            platform::SetBitmap(entry.memoryPs, 0);
            platform::DestroyPS(entry.memoryPs);
        }
        if (entry.bitmap != 0) platform::DeleteBitmap(entry.bitmap);
        if (entry.memoryDc != 0) platform::CloseDC(entry.memoryDc);
        entry = {};
    }
    DeleteShapeBitmaps();
}

void UpdateBrushMenuBitmaps() {
    LoadBrushShapeBitmaps();
    const platform::HWND popup = PopupMenuWindow();
    ShowBrushSetInMenu(popup != 0 && platform::IsWindowVisible(popup)
                           ? popup
                           : platform::WindowFromID(shell::gShell.mainFrame, platform::FID_MENU));
}

void ShowBrushSetInMenu(platform::HWND menu) {
    const platform::HWND submenu = BrushSubmenu(menu);
    if (submenu == 0) return;
    for (int16_t position = 1; position <= kBrushSizeCount; ++position) {
        // The handle message addresses items by id, so the position is translated first. Position
        // 0 is passed over, and position 1 shows entry 0.
        const auto id = static_cast<uint16_t>(platform::SendMessage(submenu, platform::MM_ITEMIDFROMPOSITION,
                                                                    platform::MakeParam(position, 0), 0));
        platform::SendMessage(submenu, platform::MM_SETITEMHANDLE, platform::MakeParam(id, 0),
                              static_cast<platform::MPARAM>(Brushes().brushSet[position - 1].bitmap));
    }
}

void RestoreKeptBrush() {
    // Called before the copy so that the stamp has its 40 x 40 size when the kept mask goes in.
    uint8_t* stamp = StampMask();
    if (stamp == nullptr) return;
    engine::CopyBrushShape(Brushes().keptBrushMask, MainContext());
    SoftenCurrentBrush(stamp);
}

void ChooseBrushSize(int32_t sizeId) {
    SelectBrushSize(sizeId);
    uint8_t* stamp = StampMask();
    if (stamp != nullptr) SoftenCurrentBrush(stamp);
}

}  // namespace canvas
