// Drawn pages as documents: PWG raster, the format IPP printers take for rendered pages, or a
// PostScript page for printers that take no raster.
#include <cups/cups.h>
#include <cups/raster.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/spl/spooler.h"

namespace platform::spl {

namespace {

// Encodes one drawn page into a JobSink, in the form the sink asks for. WritePageDocument picks
// the encoder, and both encoders fetch rows through ConvertRow, top row first, stopping at the
// first failed write. The PostScript encoder writes text straight to the sink, while the raster
// one goes through the CUPS raster library, which calls back here and takes -1 as failure. Neither
// finishes nor aborts the sink; that is left to the caller.
ssize_t WriteToSink(void* context, unsigned char* buffer, size_t length) {
    return static_cast<JobSink*>(context)->Write(buffer, length) ? static_cast<ssize_t>(length) : -1;
}

// One row top-down from the bottom-up BGR page: RGB, or grey by the usual luma weights.
void ConvertRow(const PageRaster& page, int32_t topRow, bool colour, std::vector<unsigned char>* row) {
    // For a height of 100, top row 0 is stored row 99. The cast makes the offset a size_t product,
    // which a 32-bit one could overflow on large pages. Rows are stride bytes apart, which may
    // exceed width * 3.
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

bool WriteText(JobSink& sink, const std::string& text) {
    return sink.Write(text.data(), text.size());
}

// The page as the whole sheet: an RGB image at the page's size in points, rows top-down in
// hexadecimal, one line a row.
bool WritePostScriptPage(JobSink& sink, const PageRaster& page) {
    // A point is 1/72 inch: 2480 pels at 300 dpi are 595.2 points. The bounding box, in whole
    // points, is rounded up to 596 so that it covers the page.
    const double width = page.width * 72.0 / page.xDpi, height = page.height * 72.0 / page.yDpi;
    char head[512];
    // The scale makes the unit square the whole sheet. The image matrix has a negative height
    // because the rows arrive top-down while PostScript's y axis points up.
    std::snprintf(head, sizeof head,
                  "%%!PS-Adobe-3.0\n%%%%BoundingBox: 0 0 %d %d\n%%%%Pages: 1\n%%%%EndComments\n"
                  "%%%%Page: 1 1\n<< /PageSize [%.3f %.3f] >> setpagedevice\ngsave\n%.3f %.3f scale\n"
                  "/DeviceRGB setcolorspace\n<< /ImageType 1 /Width %d /Height %d /BitsPerComponent 8 "
                  "/Decode [0 1 0 1 0 1] /ImageMatrix [%d 0 0 -%d 0 %d] "
                  "/DataSource currentfile /ASCIIHexDecode filter >>\nimage\n",
                  static_cast<int>(width + 0.999), static_cast<int>(height + 0.999), width, height, width,
                  height, page.width, page.height, page.width, page.height, page.height);
    if (!WriteText(sink, head)) return false;
    static const char kHex[] = "0123456789ABCDEF";
    std::vector<unsigned char> row(static_cast<size_t>(page.width) * 3);
    // Two digits a byte plus a line feed. The loop overwrites only the digits, so the line feed
    // set here ends every row.
    std::string line(row.size() * 2 + 1, '\n');
    for (int32_t y = 0; y < page.height; ++y) {
        ConvertRow(page, y, true, &row);
        for (size_t i = 0; i < row.size(); ++i) {
            line[2 * i] = kHex[row[i] >> 4];
            line[2 * i + 1] = kHex[row[i] & 15];
        }
        if (!WriteText(sink, line)) return false;
    }
    // The ">" ends the hexadecimal data; the interpreter then reads the rest as program text
    // again.
    return WriteText(sink, ">\ngrestore\nshowpage\n%%EOF\n");
}

bool WriteRaster(JobSink& sink, const PageRaster& page, bool colour) {
    // The product is formed in 64 bits to avoid overflow. 2480 pels at 300 dpi give 20997, just
    // short of A4's 21000 because the pel count was itself rounded down.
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
    // Must follow the width set above, since it is both the size of the row buffer and the count
    // handed over for each row.
    header.cupsBytesPerLine = header.cupsWidth * (colour ? 3 : 1);
    cups_raster_t* raster = cupsRasterOpenIO(WriteToSink, &sink, CUPS_RASTER_WRITE_PWG);
    if (!raster) return false;
    bool ok = cupsRasterWriteHeader2(raster, &header) != 0;
    std::vector<unsigned char> row(header.cupsBytesPerLine);
    for (int32_t y = 0; ok && y < page.height; ++y) {
        ConvertRow(page, y, colour, &row);
        ok = cupsRasterWritePixels(raster, row.data(), header.cupsBytesPerLine) == header.cupsBytesPerLine;
    }
    // Reached after a failed header or row as well, so the stream is released on every path from
    // here.
    cupsRasterClose(raster);
    return ok;
}

}  // namespace

bool WritePageDocument(JobSink& sink, const PageRaster& page) {
    switch (sink.FormOfPages()) {
        case PageForm::PostScript:
            return WritePostScriptPage(sink, page);
        case PageForm::GreyRaster:
            return WriteRaster(sink, page, false);
        // Any other form gets colour raster.
        default:
            return WriteRaster(sink, page, true);
    }
}

}  // namespace platform::spl
