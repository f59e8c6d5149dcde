// Reads the first page of a PWG raster file (as IPP printers keep rendered jobs) through libcups.
#pragma once

#include <cups/raster.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct PwgPage {
    uint32_t width = 0, height = 0;
    uint32_t xDpi = 0, yDpi = 0;
    uint32_t bitsPerPixel = 0;
    std::vector<uint8_t> rows;  // top row first, as the file has them
    // Red, green, blue of pixel (x, y) counted from the top left (grey pages repeat the grey).
    void Pixel(uint32_t x, uint32_t y, uint8_t rgb[3]) const {
        const size_t bytes = bitsPerPixel / 8, at = (size_t{y} * width + x) * bytes;
        for (int i = 0; i < 3; ++i) rgb[i] = rows[at + (bytes == 3 ? i : 0)];
    }
};

// False when the file is not a PWG raster of 8-bit grey or 24-bit colour.
inline bool ReadPwgPage(const std::string& path, PwgPage* page) {
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) return false;
    cups_raster_t* raster = cupsRasterOpen(fd, CUPS_RASTER_READ);
    cups_page_header2_t header;
    bool ok = raster && cupsRasterReadHeader2(raster, &header) &&
              (header.cupsBitsPerPixel == 8 || header.cupsBitsPerPixel == 24);
    if (ok) {
        page->width = header.cupsWidth;
        page->height = header.cupsHeight;
        page->xDpi = header.HWResolution[0];
        page->yDpi = header.HWResolution[1];
        page->bitsPerPixel = header.cupsBitsPerPixel;
        page->rows.resize(size_t{header.cupsBytesPerLine} * header.cupsHeight);
        for (uint32_t y = 0; ok && y < header.cupsHeight; ++y)
            ok = cupsRasterReadPixels(raster, page->rows.data() + size_t{y} * header.cupsBytesPerLine,
                                      header.cupsBytesPerLine) == header.cupsBytesPerLine;
    }
    if (raster) cupsRasterClose(raster);
    close(fd);
    return ok;
}

}  // namespace testsupport
