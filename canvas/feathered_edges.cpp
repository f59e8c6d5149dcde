#include "canvas/feathered_edges.h"

#include <array>

#include "canvas/canvas_creation.h"
#include "canvas/operation_progress.h"
#include "canvas/shape_mask.h"
#include "engine/neighbourhood_fetch.h"
#include "engine/neighbourhood_kernels.h"
#include "engine/row_access.h"
#include "platform/gpi/gpi.h"

namespace canvas {

namespace {

// The working mask a feathering erodes into, made for one feathering.
class FeatherMask {
  public:
    explicit FeatherMask(const CanvasRecord* canvas)
        : made_(CreateMaskBitmap(canvas->width, canvas->height, &dc_, &ps_, &bitmap_)) {}
    ~FeatherMask() { DestroyMaskBitmap(dc_, ps_, bitmap_); }
    FeatherMask(const FeatherMask&) = delete;
    FeatherMask& operator=(const FeatherMask&) = delete;

    bool made() const { return made_; }
    platform::HPS ps() const { return ps_; }

  private:
    platform::HDC dc_ = 0;
    platform::HPS ps_ = 0;
    platform::HBITMAP bitmap_ = 0;
    bool made_;
};

// The whole of one 1-bit mask copied over another of the canvas's size.
void CopyWholeMask(platform::HPS target, platform::HPS source, const CanvasRecord* canvas) {
    const platform::POINTL points[3] = {{0, 0}, {canvas->width, canvas->height}, {0, 0}};
    platform::BitBlt(target, source, 3, points, platform::ROP_SRCCOPY, platform::BBO_IGNORE);
}

// The mask rows y - 1, y and y + 1 of one row of the pass; a row outside the change area repeats
// row y.
struct MaskRows {
    const uint8_t* below;
    const uint8_t* row;
    const uint8_t* above;
};

bool IsSet(const uint8_t* row, int32_t x, int32_t width) {
    return x >= 0 && x < width && row[x] != 0;
}

// A set pixel with at least one of its eight neighbours outside the shape (columns beyond the
// canvas count as outside).
bool IsEdgePixel(const MaskRows& rows, int32_t x, int32_t width) {
    if (rows.row[x] == 0) return false;
    for (const uint8_t* r : {rows.below, rows.row, rows.above}) {
        if (!IsSet(r, x - 1, width) || !IsSet(r, x, width) || !IsSet(r, x + 1, width)) return true;
    }
    return false;
}

// Every pixel of the 3 x 3 block around (x, y) inside the canvas, rows outer, gets the average
// of its neighbourhood blended with its own value: keep percent of its own. Written at once, so
// later averages see earlier results.
void BlurBlock(engine::EngineContext* context, const CanvasRecord* canvas, int32_t x, int32_t y,
               int32_t keep) {
    for (int32_t py = y - 1; py <= y + 1; ++py) {
        for (int32_t px = x - 1; px <= x + 1; ++px) {
            if (px < 0 || py < 0 || px >= canvas->width || py >= canvas->height) continue;
            std::array<uint8_t, 3> pixel{};
            engine::ReadImagePixels(context, px, py, 1, pixel.data());
            const int32_t blue = pixel[0], green = pixel[1], red = pixel[2];
            engine::FetchNeighborhood3x3(context, px, py, 0);
            int32_t r = 0, g = 0, b = 0;
            engine::ComputeAverage3x3(context, &r, &g, &b, red, green, blue);
            const auto blend = [keep](int32_t average, int32_t own) {
                return static_cast<uint8_t>(((100 - keep) * average + keep * own) / 100);
            };
            pixel = {blend(b, blue), blend(g, green), blend(r, red)};
            engine::WritePixels(context, px, py, 1, pixel.data());
        }
    }
}

}  // namespace

int FeatherShapeEdges(shell::OperationParameterBlock* privateBlock, CanvasRecord* canvas,
                      const ChangeArea& area, int32_t width) {
    FeatherMask eroded(canvas);
    if (!eroded.made()) return -1;
    platform::SetColor(eroded.ps(), platform::CLR_FALSE);
    CopyWholeMask(eroded.ps(), canvas->shapeMaskPS, canvas);
    engine::EngineContext* context = privateBlock->engineContext;
    MaskRowReader readers[3];
    const int32_t step = 100 / width;
    const int32_t rows = area.bottom > area.top ? area.bottom - area.top : 1;
    for (int32_t pass = 0; pass < width; ++pass) {
        const int32_t base = 50 + pass * (50 / (width + 1));
        for (int32_t y = area.top; y <= area.bottom; ++y) {
            ShowOperationProgress(base + (y - area.top) * 100 / rows / (width + 1), canvas);
            const platform::HPS mask = canvas->shapeMaskPS;
            MaskRows lines{nullptr, readers[1].Read(mask, y, canvas->width), nullptr};
            if (lines.row == nullptr) continue;
            lines.below = y > area.top ? readers[0].Read(mask, y - 1, canvas->width) : lines.row;
            lines.above = y < area.bottom ? readers[2].Read(mask, y + 1, canvas->width) : lines.row;
            if (lines.below == nullptr || lines.above == nullptr) continue;
            for (int32_t x = 0; x < canvas->width; ++x) {
                if (!IsEdgePixel(lines, x, canvas->width)) continue;
                const platform::POINTL point{x, y};
                platform::SetPel(eroded.ps(), &point);
                BlurBlock(context, canvas, x, y, step * pass);
            }
        }
        CopyWholeMask(canvas->shapeMaskPS, eroded.ps(), canvas);
    }
    ShowOperationProgress(kEndProgress, canvas);
    return 0;
}

}  // namespace canvas
