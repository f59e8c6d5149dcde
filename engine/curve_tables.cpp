#include "engine/curve_tables.h"

#include <climits>
#include <cmath>
#include <cstdlib>

#include "engine/colour_models.h"
#include "engine/line_points.h"
#include "engine/memory.h"

namespace engine {

namespace {

// Marks the entries no segment wrote.
constexpr int32_t kUnwritten = INT32_MIN;
// Segments longer than this cannot come from a curve editor; their list is not made.
constexpr int64_t kLongestSegmentPoints = int64_t{1} << 24;

int32_t MapSlotRange(int slot) {
    if (slot == kMapHue) return 360;
    return slot > kMapHue ? 100 : 256;
}

// The product as a float, rounded half up to an integer.
int32_t ScaleCoordinate(int32_t value, float scale) {
    const float product = static_cast<float>(value) * scale;
    return static_cast<int32_t>(std::floor(static_cast<double>(product) + 0.5));
}

// Each column from the first to the last x of the list takes the y of the first point in it.
void WriteSegmentColumns(const LinePoint* points, int32_t count, int32_t x0, int32_t x1, int32_t* table,
                         int32_t entries) {
    int32_t j = 0;
    for (int32_t x = x0; x <= x1; ++x) {
        if (x >= 0 && x < entries) table[x] = points[j].y;
        int32_t next = j + 1;
        while (next < count && points[next].x == points[j].x) ++next;
        j = next < count ? next : count - 1;
    }
}

// Entries outside the curve's x range are left by the curve: they take the nearest entry it
// wrote (all of them their own index when it wrote none), so that every value maps somewhere.
void FillUnwrittenEntries(int32_t* table, int32_t entries) {
    int32_t first = 0;
    while (first < entries && table[first] == kUnwritten) ++first;
    if (first == entries) {
        for (int32_t i = 0; i < entries; ++i) table[i] = i;
        return;
    }
    for (int32_t i = 0; i < first; ++i) table[i] = table[first];
    for (int32_t i = first + 1; i < entries; ++i) {
        if (table[i] == kUnwritten) table[i] = table[i - 1];
    }
}

uint8_t MapByte(const int32_t* table, uint8_t value) {
    return static_cast<uint8_t>(table[value]);
}

uint8_t MapComplement(const int32_t* table, uint8_t value) {
    return static_cast<uint8_t>(255 - MapByte(table, static_cast<uint8_t>(255 - value)));
}

// One of the hue, lightness and saturation slots: to HLS, that component through the table, back.
void MapHlsComponent(const int32_t* table, int slot, uint8_t* red, uint8_t* green, uint8_t* blue) {
    int32_t hls[3];
    ConvertRgbToHls(*red, *green, *blue, &hls[0], &hls[1], &hls[2]);
    int32_t& component = hls[slot - kMapHue];
    component = table[component];
    ConvertHlsToRgb(hls[0], hls[1], hls[2], red, green, blue);
}

}  // namespace

int32_t MapSlotEntries(int slot) {
    return MapSlotRange(slot) + 1;
}

int IsMapChanged(const ControlCurve* curve) {
    for (const ControlCurvePoint& p : curve->points) {
        if (p.y != p.x) return 1;
    }
    return 0;
}

int BuildMapTable(const ControlCurve* curve, float xScale, float yScale, int32_t* table, int32_t entries) {
    for (int k = 0; k < 8; ++k) {
        const ControlCurvePoint& from = curve->points[k];
        const ControlCurvePoint& to = curve->points[k + 1];
        const int32_t x0 = ScaleCoordinate(from.x, xScale), y0 = ScaleCoordinate(from.y, yScale);
        const int32_t x1 = ScaleCoordinate(to.x, xScale), y1 = ScaleCoordinate(to.y, yScale);
        const int64_t length = std::llabs(int64_t{x1} - x0) + std::llabs(int64_t{y1} - y0) + 2;
        if (length > kLongestSegmentPoints) return kOutOfMemory;
        int32_t capacity = static_cast<int32_t>(length), count = 0;
        auto* points =
            static_cast<LinePoint*>(AllocateZeroedMemory(static_cast<size_t>(length) * sizeof(LinePoint)));
        if (points == nullptr) return kOutOfMemory;
        points = AppendLinePoints(x0, y0, x1, y1, nullptr, points, &capacity, &count);
        WriteSegmentColumns(points, count, x0, x1, table, entries);
        FreeMemory(&points);
    }
    return kOk;
}

int BuildCurveLookupTables(EngineContext* context) {
    for (MapSlot& slot : context->mapSlots) slot.table = nullptr;
    if (context->mapAreaWidth <= 0) return kOk;  // no editor size: no tables, the stage changes nothing
    for (int slot = 0; slot < kMapSlotCount; ++slot) {
        MapSlot& map = context->mapSlots[slot];
        if (IsMapChanged(&map.curve) == 0) continue;
        const int32_t entries = MapSlotEntries(slot);
        map.table = static_cast<int32_t*>(AllocateMemory(static_cast<size_t>(entries) * sizeof(int32_t)));
        if (map.table == nullptr) {
            FreeCurveLookupTables(context);
            return kOutOfMemory;
        }
        for (int32_t i = 0; i < entries; ++i) map.table[i] = kUnwritten;
        const float scale =
            static_cast<float>(MapSlotRange(slot)) / static_cast<float>(context->mapAreaWidth);
        if (BuildMapTable(&map.curve, scale, scale, map.table, entries) != kOk) {
            FreeCurveLookupTables(context);
            return kOutOfMemory;
        }
        FillUnwrittenEntries(map.table, entries);
    }
    return kOk;
}

void FreeCurveLookupTables(EngineContext* context) {
    for (MapSlot& slot : context->mapSlots) {
        if (IsMapChanged(&slot.curve) == 1 && slot.table != nullptr) FreeMemory(&slot.table);
    }
}

void ApplyCurveTables(const EngineContext* context, int32_t* red, int32_t* green, int32_t* blue) {
    const MapSlot* slots = context->mapSlots;
    uint8_t c[3] = {static_cast<uint8_t>(*red), static_cast<uint8_t>(*green), static_cast<uint8_t>(*blue)};
    // RGB, then Red, Green, Blue; CMY, then Cyan, Magenta, Yellow on the complements.
    const auto mapChannels = [&](int all, int first, uint8_t (*map)(const int32_t*, uint8_t)) {
        if (const int32_t* t = slots[all].table) {
            for (uint8_t& v : c) v = map(t, v);
        }
        for (int i = 0; i < 3; ++i) {
            if (const int32_t* t = slots[first + i].table) c[i] = map(t, c[i]);
        }
    };
    mapChannels(kMapRgb, kMapRed, MapByte);
    mapChannels(kMapCmy, kMapCyan, MapComplement);
    for (int slot = kMapHue; slot <= kMapSaturation; ++slot) {
        if (slots[slot].table != nullptr) MapHlsComponent(slots[slot].table, slot, &c[0], &c[1], &c[2]);
    }
    *red = c[0];
    *green = c[1];
    *blue = c[2];
}

}  // namespace engine
