// Rasterisers shared by the drawing calls: Bresenham lines and scan-line polygon fills.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/gpi/objects.h"

namespace platform::gpi {

// Calls plot(x, y, i) for every pixel of the line from a to b, i counting 0 at a up to the
// number of steps at b. Pixels are picked walking from the end with the smaller major
// coordinate, a tie going to the smaller minor coordinate, or, for the outline of a closed
// figure, to the side nearer the figure's centre (so symmetric figures come out symmetric).
// Either way a line and its reverse cover the same pixels. Only the pixels whose major
// coordinate lies within window are walked; the others are skipped, not visited.
template <class Plot>
void RasterLine(POINTL a, POINTL b, const RECTL& window, Plot&& plot, const DPoint* centre = nullptr) {
    const int32_t dx = b.x - a.x, dy = b.y - a.y;
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    const int64_t major = xMajor ? std::abs(dx) : std::abs(dy);
    const int64_t minor = xMajor ? std::abs(dy) : std::abs(dx);
    // Walk from the end with the smaller major coordinate.
    const bool reversed = xMajor ? dx < 0 : dy < 0;
    const POINTL from = reversed ? b : a;
    const int32_t minorStep = (xMajor ? (reversed ? -dy : dy) : (reversed ? -dx : dx)) >= 0 ? 1 : -1;
    const int32_t m0 = xMajor ? from.x : from.y;
    const int32_t n0 = xMajor ? from.y : from.x;
    const double centreMinor = centre ? (xMajor ? centre->y : centre->x) : 0;
    // At a tie the exact line is halfway between n and the next pixel.
    auto stepOnTie = [&](int32_t n) {
        if (!centre) return minorStep < 0;
        return minorStep > 0 ? n + 0.5 < centreMinor : n - 0.5 > centreMinor;
    };
    const int64_t first = std::max<int64_t>(0, (xMajor ? window.xLeft : window.yBottom) - int64_t{m0});
    const int64_t last = std::min<int64_t>(major, (xMajor ? window.xRight : window.yTop) - 1 - int64_t{m0});
    if (first > last) return;
    // The state at step first: steps taken so far and what is left over, as the walk has them.
    int64_t steps = major > 0 ? 2 * minor * first / (2 * major) : 0;
    int64_t remainder = 2 * minor * first - 2 * major * steps;
    if (major > 0 &&
        (remainder > major || (remainder == major && stepOnTie(n0 + minorStep * int32_t(steps))))) {
        ++steps;
        remainder -= 2 * major;
    }
    int32_t m = m0 + static_cast<int32_t>(first);
    int32_t n = n0 + minorStep * static_cast<int32_t>(steps);
    for (int64_t k = first; k <= last; ++k) {
        const auto i = static_cast<int32_t>(reversed ? major - k : k);
        if (xMajor)
            plot(m, n, i);
        else
            plot(n, m, i);
        ++m;
        remainder += 2 * minor;
        // Step when past half a pixel; at exactly half as the tie rule says.
        if (remainder > major || (remainder == major && major > 0 && stepOnTie(n))) {
            n += minorStep;
            remainder -= 2 * major;
        }
    }
}

// Calls span(y, x0, x1) for the pixels (x0 .. x1 - 1 on row y) whose centres lie inside the
// closed figures, rows y0 .. y1 - 1; winding selects the non-zero rule, else alternate.
template <class Span>
void ScanPolygons(const std::vector<std::vector<DPoint>>& figures, bool winding, int32_t y0, int32_t y1,
                  Span&& span) {
    struct Crossing {
        double x;
        int direction;
    };
    std::vector<Crossing> crossings;
    for (int32_t y = y0; y < y1; ++y) {
        crossings.clear();
        for (const std::vector<DPoint>& figure : figures) {
            const size_t count = figure.size();
            for (size_t i = 0; i < count && count > 2; ++i) {
                const DPoint& p = figure[i];
                const DPoint& q = figure[(i + 1) % count];
                if (p.y == q.y) continue;
                const bool up = q.y > p.y;
                const double low = up ? p.y : q.y, high = up ? q.y : p.y;
                if (y < low || y >= high) continue;
                crossings.push_back({p.x + (y - p.y) * (q.x - p.x) / (q.y - p.y), up ? 1 : -1});
            }
        }
        std::sort(crossings.begin(), crossings.end(),
                  [](const Crossing& l, const Crossing& r) { return l.x < r.x; });
        int inside = 0;
        for (size_t i = 0; i + 1 < crossings.size(); ++i) {
            inside += winding ? crossings[i].direction : 1;
            const bool filled = winding ? inside != 0 : (inside & 1) != 0;
            if (!filled) continue;
            const auto x0 = static_cast<int32_t>(std::ceil(crossings[i].x));
            const auto x1 = static_cast<int32_t>(std::ceil(crossings[i + 1].x));
            if (x0 < x1) span(y, x0, x1);
        }
    }
}

}  // namespace platform::gpi
