// Drawn pages as PWG raster documents, the format IPP printers take for rendered pages.
#include <cups/cups.h>
#include <cups/raster.h>

#include <vector>

#include "platform/spl/spooler.h"

namespace platform::spl {

namespace {

ssize_t WriteToSink(void* context, unsigned char* buffer, size_t length) {
    return static_cast<JobSink*>(context)->Write(buffer, length) ? static_cast<ssize_t>(length) : -1;
}

// One row top-down from the bottom-up BGR page: RGB, or grey by the usual luma weights.
void ConvertRow(const PageRaster& page, int32_t topRow, bool colour, std::vector<unsigned char>* row) {
    const uint8_t* source = page.bits + static_cast<size_t>(page.height - 1 - topRow) * page.stride;
    unsigned char* out = row->data();
    for (int32_t x = 0; x < page.width; ++x, source += 3) {
        if (colour) {
            *out++ = source[2];
            *out++ = source[1];
            *out++ = source[0];
        } else {
            *out++ = static_cast<unsigned char>((source[2] * 299 + source[1] * 587 + source[0] * 114 + 500) /
                                                1000);
        }
    }
}

}  // namespace

bool WriteRasterDocument(JobSink& sink, const PageRaster& page) {
    const bool colour = sink.TakesColour();
    const int32_t widthHundredths = static_cast<int32_t>(int64_t{page.width} * 2540 / page.xDpi);
    const int32_t lengthHundredths = static_cast<int32_t>(int64_t{page.height} * 2540 / page.yDpi);
    pwg_media_t* media = pwgMediaForSize(widthHundredths, lengthHundredths);
    cups_page_header2_t header;
    if (!media || !cupsRasterInitPWGHeader(&header, media, colour ? "srgb_8" : "sgray_8", page.xDpi,
                                           page.yDpi, "one-sided", nullptr))
        return false;
    // The page's own pixel size governs, whatever the media's rounding gives.
    header.cupsWidth = static_cast<unsigned>(page.width);
    header.cupsHeight = static_cast<unsigned>(page.height);
    header.cupsBytesPerLine = header.cupsWidth * (colour ? 3 : 1);
    cups_raster_t* raster = cupsRasterOpenIO(WriteToSink, &sink, CUPS_RASTER_WRITE_PWG);
    if (!raster) return false;
    bool ok = cupsRasterWriteHeader2(raster, &header) != 0;
    std::vector<unsigned char> row(header.cupsBytesPerLine);
    for (int32_t y = 0; ok && y < page.height; ++y) {
        ConvertRow(page, y, colour, &row);
        ok = cupsRasterWritePixels(raster, row.data(), header.cupsBytesPerLine) == header.cupsBytesPerLine;
    }
    cupsRasterClose(raster);
    return ok;
}

}  // namespace platform::spl
