// The print engine's rendering: canvas rows prepared for the page (shared with the PostScript
// writers), the 24-bit print bitmap of the composite or of one plate, and the printer's marks drawn
// around the image on a presentation space.
#pragma once

#include <cstdint>
#include <string>

#include "canvas/canvas_record.h"
#include "output/print_layout.h"
#include "platform/types.h"
#include "shell/parameter_block.h"

namespace output {

// The page set-up's steps on a row (3 bytes a pixel): negative, emulsion down (the row mirrored)
// and the printer gamma's table when there is one.
void ApplyPageSetupToRow(uint8_t* bgr, int32_t width, const canvas::CanvasRecord& canvas,
                         const uint8_t* printerGamma);
// The printer gamma's table in table, or null for a gamma of 1 (or one that is no usable exponent).
const uint8_t* PrinterGammaTable(float gamma, uint8_t* table);

// The plate a canvas's page set-up prints first: the composite page, or cyan for separations.
int32_t FirstPrintPage(const canvas::CanvasRecord& canvas);
// The last page: the composite page again, or black.
int32_t LastPrintPage(const canvas::CanvasRecord& canvas);

// The memory DC, its PS and the selected 24-bit bitmap of the image's size, for the print.
struct PrintBitmap {
    platform::HDC dc = 0;
    platform::HPS ps = 0;
    platform::HBITMAP bitmap = 0;
};
// Made for the driver's device, compatible with a printer DC when one is given; false (with
// nothing left over) when any part cannot be made.
bool CreatePrintBitmap(const char* driverName, int32_t width, int32_t height, PrintBitmap* bitmap,
                       platform::HDC compatible = 0);
void DestroyPrintBitmap(PrintBitmap* bitmap);

// Every image row into the print bitmap (scan line r from image row r): for the composite the
// canvas's monitor gammas, then the page set-up's steps, and for a plate the row separated and
// shown as the plate's pixels. 0; -1 without row buffers; 1 when the operation was asked to stop.
int32_t RenderPrintRows(canvas::CanvasRecord* canvas, const shell::OperationParameterBlock* block,
                        int32_t plate, platform::HPS bitmapPs);

// The label, crop marks, registration marks and calibration bars the canvas's page set-up asks
// for, around the image rectangle x0, y0 to x1, y1 (pels, y upward), at the printer's resolution.
// The colours go back to the default table afterwards, so the next page's marks are black.
void DrawPrinterMarks(platform::HPS ps, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                      const canvas::CanvasRecord& canvas, float pelsPerMmX, int32_t plate,
                      const platform::DateTime& now);

// The documents of a print job as its printer takes them, one page each: a document is started
// with its name, drawn on the page's presentation space, and then ended (sent whole) or aborted
// (nothing of it reaches the printer).
class PrintDocuments {
  public:
    virtual bool StartDocument(const std::string& name) = 0;
    virtual platform::HPS PagePs() = 0;
    virtual bool EndDocument() = 0;
    virtual void AbortDocument() = 0;
    // Shows that a page could not be drawn; the print goes on.
    virtual void ReportPageFailure() = 0;

  protected:
    ~PrintDocuments() = default;
};

// Prints the canvas's pages: the composite, or the four plates in turn, each its own document
// named "<canvas>-<page>": the rows rendered into the print bitmap, the bitmap stretched onto the
// page at the placement, the marks drawn around it, the document ended. 0; -1 when the bitmap rows
// could not be rendered, 1 when the operation was asked to stop: the document under way is then
// aborted, so no page is sent half done. A failed blit is reported
// and the page is finished without its image.
int32_t PrintPages(PrintDocuments& documents, canvas::CanvasRecord* canvas,
                   const shell::OperationParameterBlock* block, platform::HPS bitmapPs,
                   const PagePlacement& placement, float pelsPerMmX, const platform::DateTime& now);

}  // namespace output
