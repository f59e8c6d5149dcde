/*
 * Moves pictures between a canvas's floating image and the system clipboard, using a memory
 * presentation space as the place where bitmap bits are read or written. Copying builds a complete
 * display-format bitmap from the float first and opens the clipboard only to hand it over. Pasting
 * works the other way round: the bits are copied into a buffer while the clipboard is open, and
 * the new canvas is made from that buffer after it is closed. Both directions pass pixels as
 * 24-bit rows, and canvas pixels are reached through OnCanvasImage.
 */
#include "canvas/float_clipboard.h"

#include <algorithm>
#include <vector>

#include "canvas/canvas_creation.h"
#include "canvas/float_marquee.h"
#include "canvas/float_mask_commands.h"
#include "canvas/float_state.h"
#include "canvas/window_routines.h"
#include "engine/floating_image.h"
#include "engine/row_access.h"
#include "platform/gpi/gpi.h"
#include "platform/win/clipboard.h"
#include "platform/win/input.h"
#include "shell/parameter_block.h"
#include "shell/shell_state.h"
#include "shell/thread_wrappers.h"
#include "shell/window_services.h"

namespace canvas {

namespace {

constexpr uint32_t kClipboardResolution = 70;

// 24-bit rows are padded to 4 bytes.
int32_t PaddedRowBytes(int32_t width) {
    // Integer division rounds up to the next multiple of 4: a width of 5 gives 15 bytes, and 18 /
    // 4 * 4 = 16; a width of 4 gives 12, which stays 12.
    return (width * 3 + 3) / 4 * 4;
}

// Describes the caller's buffer, not the bitmap: 24-bit rows in one plane, with cbFix covering
// just the short form of the header.
platform::BITMAPINFOHEADER2 RowFormat(int32_t width, int32_t height) {
    platform::BITMAPINFOHEADER2 header{};
    header.cbFix = platform::kShortBitmapHeader;
    header.cx = static_cast<uint32_t>(width);
    header.cy = static_cast<uint32_t>(height);
    header.cPlanes = 1;
    header.cBitCount = 24;
    return header;
}

// A memory device context of the display with a presentation space in pels on it.
class MemoryPS {
  public:
    // ps_ stays 0 when the device context cannot be opened, so ok() covers the failure of either
    // step.
    MemoryPS() : dc_(platform::OpenMemoryDC("*", "Display")) {
        const platform::SIZEL page{0, 0};
        if (dc_ != 0)
            ps_ = platform::CreatePS(
                dc_, &page,
                platform::PU_PELS | platform::GPIF_LONG | platform::GPIT_NORMAL | platform::GPIA_ASSOC);
    }
    // The presentation space is associated with the device context and so has to go first.
    ~MemoryPS() {
        if (ps_ != 0) platform::DestroyPS(ps_);
        if (dc_ != 0) platform::CloseDC(dc_);
    }
    // A copy would destroy the same two handles a second time.
    MemoryPS(const MemoryPS&) = delete;
    MemoryPS& operator=(const MemoryPS&) = delete;
    bool ok() const { return ps_ != 0; }
    platform::HDC dc() const { return dc_; }
    platform::HPS ps() const { return ps_; }

  private:
    platform::HDC dc_;
    platform::HPS ps_ = 0;
};

// The float's pixels as a bitmap of the display's preferred format, scan line i from float row i.
platform::HBITMAP FloatBitmap(const MemoryPS& memory, const CanvasRecord* canvas) {
    const engine::FloatingImage f = FloatOfCanvas(canvas);
    const int32_t w = engine::FloatWidth(f), h = engine::FloatHeight(f);
    if (f.pixels == nullptr || w <= 0 || h <= 0) return 0;
    // One plane of 24 bits stands if the query leaves the array untouched; otherwise the first
    // pair the device reports is used.
    int32_t format[2] = {1, 24};
    platform::QueryDeviceBitmapFormats(memory.dc(), 2, format);
    platform::BITMAPINFOHEADER2 header{};
    header.cbFix = sizeof header;
    header.cx = static_cast<uint32_t>(w);
    header.cy = static_cast<uint32_t>(h);
    header.cPlanes = static_cast<uint16_t>(format[0]);
    header.cBitCount = static_cast<uint16_t>(format[1]);
    header.cxResolution = kClipboardResolution;
    header.cyResolution = kClipboardResolution;
    const platform::HBITMAP bitmap = platform::CreateBitmap(memory.ps(), &header, 0, nullptr, nullptr);
    if (bitmap == 0) return 0;
    // Scan lines can be set only while the bitmap is selected into the presentation space.
    platform::SetBitmap(memory.ps(), bitmap);
    std::vector<uint8_t> row(static_cast<size_t>(PaddedRowBytes(w)));
    const platform::BITMAPINFOHEADER2 rowFormat = RowFormat(w, 1);
    OnCanvasImage(canvas, [&](engine::EngineContext* context) {
        const uint8_t* pixels = context->currentImage->floatingImage->pixels;
        for (int32_t i = 0; i < h; ++i) {
            // Float rows lie w * 3 bytes apart without padding, so each is copied into the padded
            // row: at a width of 5, 15 bytes are copied and the 16th stays 0.
            std::copy_n(pixels + static_cast<size_t>(i) * w * 3, static_cast<size_t>(w) * 3, row.begin());
            shell::SetBitmapBitsWithRetry(memory.ps(), i, 1, row.data(), &rowFormat);
        }
        return 0;
    });
    // Deselected before it is handed out, since a bitmap still selected into a presentation space
    // can be neither deleted nor used elsewhere.
    platform::SetBitmap(memory.ps(), 0);
    return bitmap;
}

}  // namespace

int NewCanvasFromRows(int32_t width, int32_t height, const uint8_t* rows, int32_t rowBytes) {
    shell::SetSystemPointer(platform::SPTR_WAIT);
    const int32_t rc = CreateUntitledCanvas(width, height, 0, 0, 0);
    CanvasRecord* canvas = shell::GetActiveCanvas();
    // Creation can report success with no canvas active; the caller then gets -1 rather than 0.
    if (rc != 0 || canvas == nullptr) return rc != 0 ? rc : -1;
    OnCanvasImage(canvas, [&](engine::EngineContext* context) {
        for (int32_t y = 0; y < height; ++y)
            engine::WritePixels(context, 0, y, width, rows + static_cast<size_t>(y) * rowBytes);
        // Rows written to a compressed image may still sit in the row cache, so they are flushed
        // before the views are asked to repaint.
        if (context->currentImage->compressed != 0) engine::FlushRowCache(context);
        return 0;
    });
    InvalidateCanvasViews(canvas, nullptr);
    return 0;
}

// Building the bitmap before the clipboard is opened means that a failure there leaves the
// clipboard's present contents alone.
void CopyFloatToClipboard(CanvasRecord* canvas) {
    shell::SetSystemPointer(platform::SPTR_WAIT);
    const MemoryPS memory;
    if (!memory.ok()) return;
    const platform::HBITMAP bitmap = FloatBitmap(memory, canvas);
    if (bitmap == 0) return;
    const platform::HAB anchor = shell::gShell.anchor;
    if (!platform::OpenClipboard(anchor)) {
        // The bitmap still belongs to this function here; once it has been given to the clipboard,
        // the system owns it and it must not be deleted.
        platform::DeleteBitmap(bitmap);
        return;
    }
    platform::EmptyClipboard(anchor);
    platform::SetClipboardData(anchor, bitmap, platform::CF_BITMAP);
    platform::CloseClipboard(anchor);
}

void PasteClipboardAsCanvas() {
    const platform::HAB anchor = shell::gShell.anchor;
    if (!platform::OpenClipboard(anchor)) return;
    const auto bitmap =
        static_cast<platform::HBITMAP>(platform::QueryClipboardData(anchor, platform::CF_BITMAP));
    platform::BITMAPINFOHEADER2 size{};
    size.cbFix = platform::kShortBitmapHeader;
    const MemoryPS memory;
    // Selecting the bitmap is tested last, so no failure path has a bitmap to deselect; each one
    // still has to close the clipboard.
    if (bitmap == 0 || !platform::QueryBitmapParameters(bitmap, &size) || !memory.ok() ||
        platform::SetBitmap(memory.ps(), bitmap) == platform::HBM_ERROR) {
        platform::CloseClipboard(anchor);
        return;
    }
    const auto width = static_cast<int32_t>(size.cx), height = static_cast<int32_t>(size.cy);
    const int32_t rowBytes = PaddedRowBytes(width);
    std::vector<uint8_t> rows(static_cast<size_t>(rowBytes) * height);
    platform::BITMAPINFOHEADER2 format = RowFormat(width, height);
    shell::QueryBitmapBitsWithRetry(memory.ps(), 0, height, rows.data(), &format);
    // The bitmap belongs to the clipboard, so it is released from the presentation space before
    // the clipboard is closed and is not deleted here.
    platform::SetBitmap(memory.ps(), 0);
    platform::CloseClipboard(anchor);
    NewCanvasFromRows(width, height, rows.data(), rowBytes);
}

}  // namespace canvas
