/*
 * Paints reduced pictures of the floating image or the canvas into preview windows and finds the
 * image pixel behind a preview point. A painter measures the client, derives one scale per axis
 * and gives PaintPreviewRows a function that fills a single row, which then goes through a one-row
 * bitmap to the window. The point query maps coordinates with the same index function as the
 * painters, so the grey it returns belongs to the pixel picked for that spot. Frames come from
 * CreateLabPreview, whose owner link leads from a client back to its dialog.
 */
#include "effects/lab_preview.h"

#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "canvas/drawing_operation.h"
#include "canvas/operation_snapshot.h"
#include "engine/effect_pipeline.h"
#include "engine/geometric_transforms.h"
#include "engine/memory.h"
#include "engine/row_access.h"
#include "platform/gpi/gpi.h"
#include "platform/win/dialogs.h"
#include "platform/win/frames.h"
#include "platform/win/input.h"
#include "platform/win/win.h"
#include "shell/error_reporter.h"
#include "shell/parameter_block.h"
#include "shell/thread_wrappers.h"
#include "shell/window_services.h"

namespace effects {

namespace {

using platform::HPS;

// A one-row memory bitmap through which each preview row reaches the window.
struct RowBitmap {
    HPS ps = 0;
    platform::HDC dc = 0;
    platform::HBITMAP bitmap = 0;
};

// Accepts a half-built bitmap, since each handle is tested by itself. The order matters: GPI does
// not delete a bitmap still set in a presentation space, so it is deselected first, and the space
// goes before its device context. The final reset makes a second call harmless.
void ReleaseRowBitmap(RowBitmap& bitmap) {
    if (bitmap.ps != 0) {
        platform::SetBitmap(bitmap.ps, 0);
        platform::DestroyPS(bitmap.ps);
    }
    if (bitmap.dc != 0) platform::CloseDC(bitmap.dc);
    if (bitmap.bitmap != 0) platform::DeleteBitmap(bitmap.bitmap);
    bitmap = {};
}

// 0, or -1 with nothing left open.
int CreateRowBitmap(RowBitmap& bitmap, int32_t width) {
    // Each step needs the handle of the one before, so a failure leaves the later handles at 0 and
    // the single test at the end catches it wherever it happened.
    shell::OpenDisplayMemoryDC(&bitmap.dc);
    const platform::SIZEL page{0, 0};
    if (bitmap.dc != 0)
        bitmap.ps = platform::CreatePS(bitmap.dc, &page,
                                       platform::PU_PELS | platform::GPIT_MICRO | platform::GPIA_ASSOC);
    if (bitmap.ps != 0) bitmap.bitmap = shell::CreateDisplayRowBitmap(bitmap.dc, bitmap.ps, width);
    if (bitmap.bitmap != 0) platform::SetBitmap(bitmap.ps, bitmap.bitmap);
    if (bitmap.dc == 0 || bitmap.ps == 0 || bitmap.bitmap == 0) {
        ReleaseRowBitmap(bitmap);
        return -1;
    }
    return 0;
}

void BlitPreviewRow(const RowBitmap& bitmap, int32_t y, int32_t count, const uint8_t* row, HWND window) {
    platform::BITMAPINFOHEADER2 info{};
    info.cbFix = 16;
    info.cPlanes = 1;
    info.cBitCount = 24;
    shell::SetBitmapBitsWithRetry(bitmap.ps, 0, 1, row, &info);
    const HPS target = platform::GetPS(window);
    // Target corners, upper one exclusive, then the source origin. With y = 5 and count = 200 the
    // blit covers columns 0 to 199 of row 5 alone, unscaled; y counts upwards from the client's
    // lower edge.
    const platform::POINTL points[3] = {{0, y}, {count, y + 1}, {0, 0}};
    shell::BitBltWithRetry(target, bitmap.ps, 3, points, platform::ROP_SRCCOPY, platform::BBO_IGNORE);
    platform::ReleasePS(target);
}

// Copies the nearest source pixel of each preview column from a source row.
void PickRow(const uint8_t* source, int32_t width, uint8_t* row, int32_t count, float fx) {
    // The index is truncated, so a reduction shows the first source pixel of each group: with 1000
    // source and 250 preview columns fx is 4, and column 10 copies pixel 40, at byte 120.
    for (int32_t x = 0; x < count; ++x) {
        const uint8_t* pixel = source + 3 * PreviewSourceIndex(x, fx, width);
        row[3 * x] = pixel[0];
        row[3 * x + 1] = pixel[1];
        row[3 * x + 2] = pixel[2];
    }
}

// The painters' shared loop: a row bitmap and row buffer for the client, each preview row filled
// by fill(y, row) and blitted. false (error reported) when the bitmap or buffer cannot be made.
template <typename Fill>
bool PaintPreviewRows(HWND client, platform::SIZEL size, Fill fill) {
    RowBitmap bitmap;
    // An empty client counts as success, and returning before the bitmap is made leaves nothing to
    // release.
    if (size.cx <= 0 || size.cy <= 0) return true;
    if (CreateRowBitmap(bitmap, size.cx) != 0) {
        shell::ShowErrorMessage(engine::kOutOfMemory);
        return false;
    }
    std::vector<uint8_t> row;
    try {
        // Twelve bytes a column where a pixel takes three, so a row padded to a four-byte boundary
        // still fits: one column needs 4 bytes and has 12.
        row.assign(static_cast<size_t>(4 * 3 * size.cx), 0);
    } catch (const std::bad_alloc&) {
        // RowBitmap has no destructor, so each way out after its creation must release it by hand.
        ReleaseRowBitmap(bitmap);
        shell::ShowErrorMessage(engine::kOutOfMemory);
        return false;
    }
    // One buffer serves all rows, so fill must write every visible pixel or the row before shows
    // through.
    for (int32_t y = 0; y < size.cy; ++y) {
        fill(y, row.data());
        BlitPreviewRow(bitmap, y, size.cx, row.data(), client);
    }
    ReleaseRowBitmap(bitmap);
    return true;
}

// The private snapshot of a stacked preview, made with one processor so that its context reads
// the canvas's own rows.
struct StackedSnapshot {
    shell::OperationParameterBlock block;
    CanvasRecord canvas;
};

// After true the caller owes a ReleaseOperationContext on the block.
bool PrepareStackedSnapshot(StackedSnapshot& snapshot, CanvasRecord* canvas, platform::SIZEL size) {
    if (canvas::PrepareOperationSnapshot(&snapshot.block, canvas, &snapshot.canvas, 1) != 0) return false;
    // A gradient spans the preview.
    if (snapshot.block.engineContext->effects.gradient.gradientActive == 1) {
        // The bounds are in preview pixels, the same space as the x and y that StackedRow hands to
        // the pipeline, not in canvas pixels.
        canvas::DrawingBounds bounds{};
        bounds.shape = {0, 0, size.cx, size.cy};
        canvas::ComputeGradientGeometry(&snapshot.block, bounds);
    }
    return true;
}

// Runs the pipeline in place on a row that PickRow has filled. The context gets the source
// position and the call the preview position: at fx = 4, column 10 has currentX 40 but x 10.
// Pixels lie blue, green, red, hence the offsets 2, 1, 0 for the red, green, blue arguments. The
// context is written to, so it must be the snapshot's own.
void StackedRow(engine::EngineContext* context, int32_t width, uint8_t* row, int32_t y, int32_t sy,
                int32_t count, float fx) {
    context->currentY = sy;
    for (int32_t x = 0; x < count; ++x) {
        context->currentX = PreviewSourceIndex(x, fx, width);
        engine::ApplyEffectPipelineToPixel(context, &row[3 * x + 2], &row[3 * x + 1], &row[3 * x], x, y);
    }
}

}  // namespace

platform::SIZEL WindowClientSize(HWND client) {
    platform::RECTL rect{};
    platform::QueryWindowRect(client, &rect);
    return {rect.xRight - rect.xLeft, rect.yTop - rect.yBottom};
}

platform::SIZEL DisplayMarkerSize() {
    // The display's marker cell never changes, so the device is asked once, not on every pointer move.
    static const platform::SIZEL size = [] {
        platform::HDC dc = 0;
        shell::OpenDisplayMemoryDC(&dc);
        // These defaults stand when no device context opens, and whichever pair results is kept
        // for the life of the process.
        int32_t caps[2] = {platform::kMarkerCellSize, platform::kMarkerCellSize};
        if (dc != 0) {
            platform::QueryDeviceCaps(dc, platform::CAPS_MARKER_WIDTH, 2, caps);
            platform::CloseDC(dc);
        }
        return platform::SIZEL{caps[0], caps[1]};
    }();
    return size;
}

// Both image sides must be above 0, as each divides the other. The cross products that compare the
// shapes are 64-bit so that large images cannot overflow them.
void FitPreviewAreaToImage(HWND dialog, uint16_t itemId, int32_t width, int32_t height) {
    const float r1 = static_cast<float>(width) / static_cast<float>(height);
    const float r2 = static_cast<float>(height) / static_cast<float>(width);
    platform::SWP item{};
    platform::QueryDialogItemPos(dialog, itemId, &item);
    // The image keeps the item's width when it is at least as wide for its height as the item, else
    // the height: either way the picture stays inside the item (and off the dialog's buttons).
    const bool keepsWidth = static_cast<int64_t>(width) * item.cy >= static_cast<int64_t>(height) * item.cx;
    if (keepsWidth) {
        const auto cy = static_cast<int32_t>(static_cast<float>(item.cx) * r2);
        // The new height stays apart until the centring has used the old one. A 400 by 100 image
        // in a 200 by 200 item gives cy = 50 and moves y up by 75.
        item.y += (item.cy - cy) / 2;
        item.cy = cy;
    } else {
        const auto cx = static_cast<int32_t>(static_cast<float>(item.cy) * r1);
        item.x += (item.cx - cx) / 2;
        item.cx = cx;
    }
    platform::SetWindowPos(platform::QueryDialogItem(dialog, itemId), platform::HWND_TOP, item.x, item.y,
                           item.cx, item.cy, platform::SWP_MOVE | platform::SWP_SIZE | platform::SWP_ZORDER);
}

HWND ClientOf(HWND frame) {
    return frame != 0 ? platform::WindowFromID(frame, platform::FID_CLIENT) : 0;
}

// The owner is set by CreateLabPreview only once the frame exists, so a window procedure must
// expect no dialog for messages that arrive during creation.
HWND PreviewDialogOf(HWND client) {
    return platform::QueryWindow(platform::QueryWindow(client, platform::QW_PARENT), platform::QW_OWNER);
}

// The frame is created hidden and the caller shows it. On failure *frame is 0 as well, which
// ClientOf turns into a client of 0.
HWND CreateLabPreview(HWND dialog, HWND* frame, uint16_t itemId, const char* className,
                      platform::WindowProc procedure) {
    platform::RegisterClass(className, procedure, platform::CS_SYNCPAINT, 4);
    HWND client = 0;
    *frame = platform::CreateStdWindow(dialog, 0, platform::FCF_BORDER | platform::FCF_NOBYTEALIGN, className,
                                       "", 0, 0, 0, &client);
    if (*frame == 0) return 0;
    platform::SetOwner(*frame, dialog);
    shell::PlaceWindowOverItem(*frame, dialog, itemId);
    return *frame;
}

platform::POINTL ConfinePointerWhileDragging(HWND window, platform::POINTL p, uint16_t pointerFlags) {
    if ((pointerFlags & platform::PF_BUTTON1) == 0) return p;
    const platform::SIZEL size = WindowClientSize(window);
    // The inner max keeps the upper bound from falling below 0 in an empty client, where
    // std::clamp would be undefined. In a client 200 wide, x = 230 becomes 199.
    const platform::POINTL inside{std::clamp(p.x, 0, std::max(size.cx - 1, 0)),
                                  std::clamp(p.y, 0, std::max(size.cy - 1, 0))};
    if (inside.x != p.x || inside.y != p.y) {
        platform::POINTL desktop = inside;
        // The pointer is placed in desktop coordinates, so the point is converted first; a point
        // already inside leaves the pointer alone.
        platform::MapWindowPoints(window, platform::HWND_DESKTOP, &desktop, 1);
        platform::SetPointerPos(desktop.x, desktop.y);
    }
    return inside;
}

// Needs a client with area and, in float mode, an existing floating image.
int32_t PreviewPointGrey(HWND client, CanvasRecord* canvas, int32_t x, int32_t y) {
    const platform::SIZEL size = WindowClientSize(client);
    const bool floatMode = InFloatMode();
    const engine::FloatingImage* floating = MainContext()->currentImage->floatingImage;
    const auto [w, h] = floatMode ? FloatSize(*floating) : platform::SIZEL{canvas->width, canvas->height};
    const int32_t sx = PreviewSourceIndex(x, static_cast<float>(w) / static_cast<float>(size.cx), w);
    const int32_t sy = PreviewSourceIndex(y, static_cast<float>(h) / static_cast<float>(size.cy), h);
    uint8_t pixel[3] = {};
    if (floatMode) {
        // Float rows are packed end to end, so the offset follows from the width alone: w = 100,
        // sy = 2, sx = 5 gives byte 615. Canvas rows are rowBytes apart instead.
        std::copy_n(floating->pixels + (static_cast<int64_t>(sy) * w + sx) * 3, 3, pixel);
        // The key colour is tested before averaging, since its grey would come out as an ordinary
        // 253.
        if (pixel[0] == 250 && pixel[1] == 255 && pixel[2] == 255) return -1;
    } else if (canvas->compressed == 1) {
        engine::ReadImagePixels(MainContext(), sx, sy, 1, pixel);
    } else {
        std::copy_n(canvas->pixelRows + static_cast<int64_t>(sy) * canvas->rowBytes + 3 * sx, 3, pixel);
    }
    return (pixel[0] + pixel[1] + pixel[2]) / 3;
}

void ShowPreviewGreyReadout(HWND client, CanvasRecord* canvas, platform::MPARAM mp1, uint16_t itemId) {
    const HWND dialog = PreviewDialogOf(client);
    // The casts restore the sign of the packed 16-bit coordinates: 0xFFFF is -1, not 65535.
    const int32_t grey = PreviewPointGrey(client, canvas, static_cast<int16_t>(platform::LowWord(mp1)),
                                          static_cast<int16_t>(platform::HighWord(mp1)));
    platform::SetDialogItemText(dialog, itemId, grey < 0 ? "" : std::to_string(grey).c_str());
}

// The client is measured again here, so it must still have the size for which the pixels were
// made.
void ShowPreviewPixels(HWND client, const uint8_t* pixels) {
    const platform::SIZEL size = WindowClientSize(client);
    const size_t rowBytes = engine::PackedBytes(size.cx, 1);
    PaintPreviewRows(client, size, [&](int32_t y, uint8_t* row) {
        std::copy_n(pixels + rowBytes * static_cast<size_t>(y), rowBytes, row);
    });
}

void RenderFloatPreview(HWND client, CanvasRecord*, LabRowFunction rowFunction) {
    const engine::EngineImage* image = MainContext()->currentImage;
    const engine::FloatingImage* floating = image != nullptr ? image->floatingImage : nullptr;
    if (floating == nullptr || floating->pixels == nullptr) return;
    const auto [w, h] = FloatSize(*floating);
    const platform::SIZEL size = WindowClientSize(client);
    const float fx = static_cast<float>(w) / static_cast<float>(size.cx);
    const float fy = static_cast<float>(h) / static_cast<float>(size.cy);
    // The row function receives the reduced row, so its work depends on the preview's size and not
    // the image's.
    PaintPreviewRows(client, size, [&](int32_t y, uint8_t* row) {
        const int64_t sy = PreviewSourceIndex(y, fy, h);
        PickRow(floating->pixels + sy * 3 * w, w, row, size.cx, fx);
        if (rowFunction != nullptr) rowFunction(client, row, y, size.cx);
    });
}

void RenderCanvasPreview(HWND client, CanvasRecord* canvas, LabRowFunction rowFunction, uint8_t stack) {
    const bool compressed = canvas->compressed == 1;
    // A compressed canvas ignores the stack request and falls back to rowFunction; a stacked
    // preview, in turn, never calls rowFunction.
    const bool stacked = stack == 1 && !compressed;
    const platform::SIZEL size = WindowClientSize(client);
    auto snapshot = stacked ? std::make_unique<StackedSnapshot>() : nullptr;
    if (stacked && !PrepareStackedSnapshot(*snapshot, canvas, size)) return;
    const float fx = static_cast<float>(canvas->width) / static_cast<float>(size.cx);
    const float fy = static_cast<float>(canvas->height) / static_cast<float>(size.cy);
    // Holds one full-width row read through the engine, and stays empty for a plain canvas, whose
    // rows are read where they lie.
    std::vector<uint8_t> sourceRow(compressed ? static_cast<size_t>(3 * canvas->width) : 0);
    PaintPreviewRows(client, size, [&](int32_t y, uint8_t* row) {
        const int32_t sy = PreviewSourceIndex(y, fy, canvas->height);
        const uint8_t* source = canvas->pixelRows + static_cast<int64_t>(sy) * canvas->rowBytes;
        if (compressed) {
            engine::ReadImagePixels(MainContext(), 0, sy, canvas->width, sourceRow.data());
            source = sourceRow.data();
        }
        PickRow(source, canvas->width, row, size.cx, fx);
        if (stacked)
            StackedRow(snapshot->block.engineContext, canvas->width, row, y, sy, size.cx, fx);
        else if (rowFunction != nullptr)
            rowFunction(client, row, y, size.cx);
    });
    // Reached even when PaintPreviewRows fails, because its result is not acted on; an early
    // return added above would have to release the context too.
    if (stacked) canvas::ReleaseOperationContext(&snapshot->block);
}

}  // namespace effects
