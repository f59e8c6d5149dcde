// Bit-block transfers between presentation spaces, with stretching and format conversion.
// Stretching maps target pixel t to source pixel trunc(t x source size / target size) through
// a column map built once per call (a running quotient, no division per pixel); rows that map
// to the same source row as the row below them are copied from that row.
#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>

#include "platform/gpi/colour.h"
#include "platform/gpi/gpi.h"
#include "platform/gpi/objects.h"
#include "platform/gpi/stroke.h"
#include "platform/gpi/target.h"

namespace platform::gpi {

namespace {

struct SourceView {
    const Surface* surface = nullptr;
    const std::vector<RGBColor>* table = nullptr;
    int32_t dx = 0, dy = 0;  // source PS coordinates plus these are surface coordinates
    bool overread = false;   // a byte past the last pixel may be read (bitmaps keep spare bytes)
};

bool KnownRop(int32_t rop) {
    return rop == ROP_SRCCOPY || rop == ROP_SRCINVERT || rop == ROP_NOTSRCCOPY || rop == ROP_DSTINVERT;
}

// Running quotient: source position start + trunc(i x span / count) for steps i = first, first + 1, ...
class Stepper {
  public:
    Stepper(int32_t start, int32_t span, int32_t count, int32_t first)
        : quotient_(span / count), remainder_(span % count), count_(count) {
        const int64_t offset = int64_t{first} * span;
        value_ = start + static_cast<int32_t>(offset / count);
        error_ = static_cast<int32_t>(offset % count);
    }
    int32_t value() const { return value_; }
    void Next() {
        value_ += quotient_;
        error_ += remainder_;
        if (error_ >= count_) {
            error_ -= count_;
            ++value_;
        }
    }

  private:
    int32_t value_, quotient_, remainder_, count_, error_;
};

// Maps source device values to target device values.
class ValueMapper {
  public:
    ValueMapper(const Surface& from, const std::vector<RGBColor>& fromTable, const Surface& to,
                const std::vector<RGBColor>& toTable)
        : fromIndexed_(from.format != PixelFormat::Bgr24),
          toIndexed_(to.format != PixelFormat::Bgr24),
          same_(from.format == to.format),
          fromTable_(fromTable),
          toTable_(toTable) {}
    uint32_t Map(uint32_t value) {
        if (same_) return value;
        if (fromIndexed_) value = value < fromTable_.size() ? fromTable_[value] : 0;
        if (!toIndexed_) return value;
        if (!cached_ || value != lastIn_) {
            lastIn_ = value;
            lastOut_ = NearestIndex(value, toTable_);
            cached_ = true;
        }
        return lastOut_;
    }

  private:
    bool fromIndexed_, toIndexed_, same_;
    const std::vector<RGBColor>& fromTable_;
    const std::vector<RGBColor>& toTable_;
    bool cached_ = false;
    uint32_t lastIn_ = 0, lastOut_ = 0;
};

uint32_t ApplyRop(int32_t rop, uint32_t source, uint32_t dest, uint32_t mask) {
    switch (rop) {
        case ROP_SRCINVERT:
            return source ^ dest;
        case ROP_NOTSRCCOPY:
            return ~source & mask;
        case ROP_DSTINVERT:
            return ~dest & mask;
        default:
            return source;
    }
}

struct BlitJob {
    DrawTarget& target;
    const SourceView& source;
    RECTL to;    // target rectangle, PS coordinates
    RECTL from;  // source rectangle, source PS coordinates
    int32_t rop;
    ColumnMap& columnMap;
    const int32_t* columns = nullptr;  // the source column of target column to.xLeft onwards
};

// Makes the column map (source surface columns) for the target columns in visible, unless the
// last blit left the same one, and narrows the target's columns to those whose source column
// lies on the source surface.
bool BuildColumnMap(BlitJob& job, const RECTL& visible) {
    const int32_t width = job.to.xRight - job.to.xLeft;
    const int32_t begin = visible.xLeft - job.to.xLeft, end = visible.xRight - job.to.xLeft;
    const int32_t start = job.from.xLeft + job.source.dx, span = job.from.xRight - job.from.xLeft;
    const std::array<int32_t, 6> key{start, span, width, begin, end, job.source.surface->width};
    ColumnMap& map = job.columnMap;
    if (!map.valid || map.key != key) {
        map.key = key;
        map.valid = true;
        map.columns.resize(static_cast<size_t>(end - begin));
        Stepper step(start, span, width, begin);
        for (int32_t& column : map.columns) {
            column = step.value();
            step.Next();
        }
        // The map only grows, so the columns on the source form one run.
        int32_t first = 0, last = end - begin - 1;
        while (first <= last && map.columns[static_cast<size_t>(first)] < 0) ++first;
        while (last >= first && map.columns[static_cast<size_t>(last)] >= key[5]) --last;
        map.first = begin + first;
        map.last = begin + last;
    }
    if (map.last < map.first) return false;
    job.columns = map.columns.data() + (map.first - begin);
    job.to.xRight = job.to.xLeft + map.last + 1;
    job.to.xLeft += map.first;
    return true;
}

// Copies 24-bit pixels through the column map. A source that may be read a byte past its last
// pixel moves each pixel as one 4-byte word, the next pixel overwriting the spare byte.
void CopyBgrRow(const uint8_t* source, uint8_t* target, const int32_t* map, int32_t count, bool unstretched,
                bool overread) {
    if (unstretched) {
        std::memcpy(target, source + static_cast<int64_t>(map[0]) * 3, static_cast<size_t>(count) * 3);
        return;
    }
    int32_t i = 0;
    if (overread)
        for (; i + 1 < count; ++i, target += 3) {
            uint32_t pixel;
            std::memcpy(&pixel, source + static_cast<int64_t>(map[i]) * 3, 4);
            std::memcpy(target, &pixel, 4);
        }
    for (; i < count; ++i, target += 3) std::memcpy(target, source + static_cast<int64_t>(map[i]) * 3, 3);
}

// Copies count pixels of a packed row (1, 4 or 8 bits) unchanged when source and target pixels
// sit at the same place within their bytes: whole bytes in the middle, single pixels at the
// ends. False when they do not line up.
bool CopyPackedRow(const Surface& from, int32_t sy, int32_t sx, const Surface& to, int32_t ty, int32_t tx,
                   int32_t count) {
    const int perByte = 8 / BitsPerPixel(to.format);
    if (sx % perByte != tx % perByte) return false;
    auto copyPixel = [&](int32_t i) {
        WriteSpan(to, ty, tx + i, tx + i + 1, ReadPixel(from, sx + i, sy), Mix::Overpaint);
    };
    int32_t i = 0;
    for (; i < count && (tx + i) % perByte != 0; ++i) copyPixel(i);
    const int32_t bytes = (count - i) / perByte;
    std::memcpy(RowAddress(to, ty) + (tx + i) / perByte, RowAddress(from, sy) + (sx + i) / perByte,
                static_cast<size_t>(bytes));
    for (i += bytes * perByte; i < count; ++i) copyPixel(i);
    return true;
}

void CopyGenericRow(const Surface& from, int32_t sy, const Surface& to, int32_t ty, int32_t x0,
                    const int32_t* map, int32_t count, int32_t rop, ValueMapper& mapper) {
    const uint32_t mask = to.format == PixelFormat::Bgr24 ? 0xFFFFFFu : (1u << BitsPerPixel(to.format)) - 1;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t x = x0 + i;
        const uint32_t s = rop == ROP_DSTINVERT ? 0 : mapper.Map(ReadPixel(from, map[i], sy));
        WriteSpan(to, ty, x, x + 1, ApplyRop(rop, s, ReadPixel(to, x, ty), mask), Mix::Overpaint);
    }
}

void RunBlit(BlitJob& job) {
    const bool unstretched = job.from.xRight - job.from.xLeft == job.to.xRight - job.to.xLeft;
    const int32_t dx = job.target.dx(), dy = job.target.dy();
    const RECTL visible = IntersectRect(job.to, job.target.drawableBounds());
    if (IsRectEmpty(visible)) return;
    const int32_t height = job.to.yTop - job.to.yBottom;
    const int32_t firstRow = visible.yBottom - job.to.yBottom, endRow = visible.yTop - job.to.yBottom;
    if (!BuildColumnMap(job, visible)) return;
    const Surface& to = job.target.surface();
    const Surface& from = *job.source.surface;
    const bool copy = job.rop == ROP_SRCCOPY && to.format == from.format;
    const bool fast = copy && to.format == PixelFormat::Bgr24;
    const bool packed = copy && !fast && unstretched;
    ValueMapper mapper(from, *job.source.table, to, job.target.table());
    Stepper rowStep(job.from.yBottom + job.source.dy, job.from.yTop - job.from.yBottom, height, firstRow);
    int32_t previous = -1;
    for (int32_t row = firstRow; row < endRow; ++row, rowStep.Next()) {
        const int32_t sy = rowStep.value();
        const int32_t ty = job.to.yBottom + row + dy;
        if (sy < 0 || sy >= from.height) continue;
        const bool repeat = sy == previous && row > firstRow;
        previous = sy;
        for (const RECTL& rect : job.target.clips()) {
            if (ty < rect.yBottom || ty >= rect.yTop) continue;
            const int32_t x0 = std::max(job.to.xLeft + dx, rect.xLeft);
            const int32_t x1 = std::min(job.to.xRight + dx, rect.xRight);
            if (x0 >= x1) continue;
            const int32_t* map = job.columns + (x0 - job.to.xLeft - dx);
            if (fast) {
                uint8_t* out = RowAddress(to, ty) + static_cast<int64_t>(x0) * 3;
                if (repeat && ty - 1 >= rect.yBottom)
                    std::memcpy(out, out - to.stride, static_cast<size_t>(x1 - x0) * 3);
                else
                    CopyBgrRow(RowAddress(from, sy), out, map, x1 - x0, unstretched, job.source.overread);
            } else if (!packed || !CopyPackedRow(from, sy, map[0], to, ty, x0, x1 - x0)) {
                CopyGenericRow(from, sy, to, ty, x0, map, x1 - x0, job.rop, mapper);
            }
            job.target.Touch(RECTL{x0, ty, x1, ty + 1});
        }
    }
}

// A copy of the source rectangle, for a blit within one presentation space.
struct SourceCopy {
    std::vector<uint8_t> storage;
    Surface surface;
};

void CopySourceRect(const DrawTarget& target, const RECTL& from, SourceCopy* copy, SourceView* view) {
    const Surface& s = target.surface();
    const RECTL area = IntersectRect(RECTL{from.xLeft + target.dx(), from.yBottom + target.dy(),
                                           from.xRight + target.dx(), from.yTop + target.dy()},
                                     RECTL{0, 0, s.width, s.height});
    const int32_t width = std::max(area.xRight - area.xLeft, 1),
                  height = std::max(area.yTop - area.yBottom, 1);
    const int bits = BitsPerPixel(s.format);
    const int32_t stride = RowStride(width, bits);
    copy->storage.assign(static_cast<size_t>(stride) * height, 0);
    copy->surface = Surface{copy->storage.data(), width, height, stride, s.format};
    for (int32_t y = 0; y < area.yTop - area.yBottom; ++y)
        for (int32_t x = 0; x < area.xRight - area.xLeft; ++x)
            WriteSpan(copy->surface, y, x, x + 1, ReadPixel(s, area.xLeft + x, area.yBottom + y),
                      Mix::Overpaint);
    *view = SourceView{&copy->surface, &target.table(), target.dx() - area.xLeft, target.dy() - area.yBottom};
}

// Reads a window PS as a source: the desktop, at the window's place.
bool WindowSource(PresentationSpace& ps, const DrawTarget& target, std::unique_lock<std::mutex>* desktop,
                  SourceView* view) {
    WindowDrawingHost* host = QueryWindowDrawingHost();
    if (!host) return false;
    if (!target.holdsDesktop()) *desktop = std::unique_lock(host->DesktopLock());
    WindowPlacement placement;
    if (!host->QueryWindowPlacement(ps.window, &placement)) return false;
    *view = SourceView{&host->DesktopSurface(), &StandardTable(24), placement.origin.x, placement.origin.y};
    return true;
}

RECTL SourceRect(int32_t count, const POINTL* points) {
    const int32_t w = points[1].x - points[0].x, h = points[1].y - points[0].y;
    if (count == 3) return RECTL{points[2].x, points[2].y, points[2].x + w, points[2].y + h};
    return RECTL{points[2].x, points[2].y, points[3].x, points[3].y};
}

int32_t BlitBetween(PresentationSpace& to, PresentationSpace& from, bool same, int32_t count,
                    const POINTL* points, int32_t rop) {
    const bool fromBitmap = !same && !from.onWindow;
    if (fromBitmap && !from.bitmap && rop != ROP_DSTINVERT) return GPI_ERROR;
    DrawTarget target(to, fromBitmap && from.bitmap ? &from.bitmap->lock : nullptr);
    if (!target.ok()) return GPI_ERROR;
    const RECTL toRect{points[0].x, points[0].y, points[1].x, points[1].y};
    const RECTL fromRect = SourceRect(count, points);
    if (IsRectEmpty(toRect) || IsRectEmpty(fromRect)) return GPI_OK;
    SourceView view;
    SourceCopy copy;
    std::unique_lock<std::mutex> desktop;
    if (same) {
        CopySourceRect(target, fromRect, &copy, &view);
    } else if (from.onWindow) {
        if (!WindowSource(from, target, &desktop, &view)) return GPI_ERROR;
    } else if (from.bitmap) {
        view = SourceView{&from.bitmap->surface, &from.bitmap->table, 0, 0, true};
    } else {
        return GPI_OK;  // inverting the target needs no source
    }
    BlitJob job{target, view, toRect, fromRect, rop, to.columnMap};
    RunBlit(job);
    return GPI_OK;
}

}  // namespace

}  // namespace platform::gpi

namespace platform {

int32_t BitBlt(HPS target, HPS source, int32_t count, const POINTL* given, int32_t rop,
               uint32_t /*options*/) {
    if ((count != 3 && count != 4) || !given || !gpi::KnownRop(rop)) return GPI_ERROR;
    POINTL points[4];
    for (int32_t i = 0; i < count; ++i) points[i] = gpi::ClampPoint(given[i]);
    auto to = gpi::PresentationSpaces().Find(target);
    auto from = gpi::PresentationSpaces().Find(source);
    if (!to || !from) return GPI_ERROR;
    if (to == from) {
        std::lock_guard guard(to->lock);
        return gpi::BlitBetween(*to, *to, true, count, points, rop);
    }
    std::scoped_lock guard(to->lock, from->lock);
    return gpi::BlitBetween(*to, *from, false, count, points, rop);
}

bool DrawBitmap(HPS ps, HBITMAP handle, const POINTL* point) {
    std::shared_ptr<gpi::Bitmap> bitmap = gpi::Bitmaps().Find(handle);
    if (!bitmap || !point) return false;
    return gpi::WithPS(ps, false, [&](gpi::PresentationSpace& space) {
        gpi::DrawTarget target(space, &bitmap->lock);
        if (!target.ok()) return false;
        const gpi::SourceView view{&bitmap->surface, &bitmap->table, 0, 0, true};
        const POINTL at = gpi::ClampPoint(*point);
        const RECTL to{at.x, at.y, at.x + bitmap->surface.width, at.y + bitmap->surface.height};
        gpi::BlitJob job{target,      view,
                         to,          RECTL{0, 0, bitmap->surface.width, bitmap->surface.height},
                         ROP_SRCCOPY, space.columnMap};
        gpi::RunBlit(job);
        return true;
    });
}

}  // namespace platform
