#include "engine/neighbourhood_fetch.h"

#include <algorithm>

#include "engine/source_pixel_lookup.h"

namespace engine {

namespace {

NeighborValue ValueAt(const uint8_t* pixel) {
    return NeighborValue{pixel[2], pixel[1], pixel[0]};
}

const uint8_t* Locate(EngineContext* context, int32_t x, int32_t y, int source, int32_t count,
                      int32_t* runFlag, int32_t* rowStep) {
    return LocateSourcePixel(context, context->neighborhoodSource, x, y, source,
                             context->currentImage->decodeBuffer, runFlag, count, rowStep);
}

NeighborValue ReadOne(EngineContext* context, int32_t x, int32_t y, int source) {
    int32_t runFlag = 0;
    int32_t rowStep = 0;
    return ValueAt(Locate(context, x, y, source, 1, &runFlag, &rowStep));
}

// One row of a window: `count` cells from column `first`, each column clamped into the image.
// The run is read from one lookup when its columns all lie in one stretch of the source; the
// lookup's own run test is trusted only when the run really fits the row, which it may not on an
// image narrower than the window.
void ReadRun(EngineContext* context, int32_t first, int32_t row, int source, int32_t count,
             NeighborValue* cells) {
    const int32_t width = context->currentImage->width;
    const int bytesPerPixel = context->pixelFormat->bytesPerPixel;
    if (first >= 0 && first + count <= width) {
        int32_t runFlag = 0;
        int32_t rowStep = 0;
        const uint8_t* pixel = Locate(context, first, row, source, count, &runFlag, &rowStep);
        if (runFlag == 1) {
            for (int32_t i = 0; i < count; ++i) cells[i] = ValueAt(pixel + i * bytesPerPixel);
            return;
        }
    }
    for (int32_t i = 0; i < count; ++i) {
        cells[i] = ReadOne(context, std::clamp(first + i, 0, width - 1), row, source);
    }
}

// A plain image's window that lies wholly inside it, read from the image or the undo copy with one
// lookup and its row step. False when the window does not qualify.
template <int32_t size>
bool ReadPlainWindow(EngineContext* context, int32_t first, int32_t top, int source, NeighborValue* window) {
    const EngineImage* image = context->currentImage;
    if (image->compressed != 0 || source == kSourceSavedArea || first < 0 || first + size > image->width ||
        top < 0 || top + size > image->height) {
        return false;
    }
    int32_t runFlag = 0;
    int32_t rowStep = 0;
    const uint8_t* pixel = Locate(context, first, top, source, size, &runFlag, &rowStep);
    if (runFlag != 1 || rowStep == 0) return false;
    const int bytesPerPixel = context->pixelFormat->bytesPerPixel;
    for (int32_t j = 0; j < size; ++j, pixel += rowStep) {
        for (int32_t i = 0; i < size; ++i) window[j * size + i] = ValueAt(pixel + i * bytesPerPixel);
    }
    return true;
}

// Reads the window around (x, y) and stores it into the cache without its centre cell.
template <int32_t radius>
void FetchNeighborhood(EngineContext* context, int32_t x, int32_t y, int source, NeighborhoodEdges edges,
                       NeighborValue* cache) {
    constexpr int32_t size = 2 * radius + 1;
    constexpr int32_t centre = radius * size + radius;
    const int32_t first = edges == NeighborhoodEdges::kShiftedRuns ? std::max(x - radius, 0) : x - radius;
    const int32_t top = y - radius;
    NeighborValue window[size * size];
    if (!ReadPlainWindow<size>(context, first, top, source, window)) {
        const int32_t lastRow = context->currentImage->height - 1;
        for (int32_t j = 0; j < size; ++j) {
            ReadRun(context, first, std::clamp(top + j, 0, lastRow), source, size, window + j * size);
        }
    }
    std::copy(window, window + centre, cache);
    std::copy(window + centre + 1, window + size * size, cache + centre);
}

}  // namespace

void FetchSourcePixel(EngineContext* context, int32_t x, int32_t y, int source, int32_t* red, int32_t* green,
                      int32_t* blue) {
    const EngineImage* image = context->currentImage;
    const NeighborValue value =
        ReadOne(context, std::clamp(x, 0, image->width - 1), std::clamp(y, 0, image->height - 1), source);
    *red = value.red;
    *green = value.green;
    *blue = value.blue;
}

void FetchNeighborhood3x3(EngineContext* context, int32_t x, int32_t y, int source, NeighborhoodEdges edges) {
    FetchNeighborhood<1>(context, x, y, source, edges, context->neighbors3x3);
}

void FetchInteriorNeighborhood3x3(EngineContext* context, const uint8_t* const rows[3], int32_t x) {
    NeighborValue* cell = context->neighbors3x3;
    const size_t west = 3 * static_cast<size_t>(x - 1);
    for (int j = 0; j < 3; ++j) {
        *cell++ = ValueAt(rows[j] + west);
        if (j != 1) *cell++ = ValueAt(rows[j] + west + 3);
        *cell++ = ValueAt(rows[j] + west + 6);
    }
}

void FetchNeighborhood5x5(EngineContext* context, int32_t x, int32_t y, int source, NeighborhoodEdges edges) {
    FetchNeighborhood<2>(context, x, y, source, edges, context->neighbors5x5);
}

}  // namespace engine
