// Printer device contexts: queued ones draw each document into a page at the printer's
// resolution and hand it to the spooler; information ones only answer capabilities.
#include <cstring>

#include "platform/gpi/bitmap.h"
#include "platform/gpi/gpi.h"
#include "platform/gpi/objects.h"

namespace platform {

using gpi::DeviceContext;
using gpi::PrinterJob;

namespace {

constexpr uint8_t kPaperWhite = 0xFF;

// A std::string may not be built from a null pointer, so an absent item becomes an empty string.
std::string Item(const char* text) {
    return text ? text : "";
}

// Copies the strings and properties into the job, which then needs nothing of the caller's once
// this returns.
std::shared_ptr<PrinterJob> ReadOpenItems(int32_t count, const DEVOPENSTRUC& data) {
    auto job = std::make_shared<PrinterJob>();
    job->queue = Item(data.pszLogAddress);
    job->driver = Item(data.pszDriverName);
    if (data.pdriv) {
        job->hasProperties = true;
        // Copies no more than the caller's cb states and no more than the job holds; a negative cb
        // counts as 0. The remaining bytes stay zero.
        std::memcpy(&job->properties, data.pdriv,
                    std::min<size_t>(sizeof job->properties, std::max<int32_t>(data.pdriv->cb, 0)));
    }
    // The count tells how many leading items the caller supplied, so the seventh and eighth are
    // read only when it reaches 7 and 8.
    if (count > 6) job->queueProcParams = Item(data.pszQueueProcParams);
    if (count > 7) job->spoolerParams = Item(data.pszSpoolerParams);
    return job;
}

// The result borrows the job's strings and properties, so it must be used before the job changes
// or goes away.
DEVOPENSTRUC OpenItemsOf(const PrinterJob& job) {
    return DEVOPENSTRUC{job.queue.c_str(),
                        job.driver.c_str(),
                        job.hasProperties ? &job.properties : nullptr,
                        "PM_Q_STD",
                        nullptr,
                        nullptr,
                        job.queueProcParams.c_str(),
                        job.spoolerParams.c_str()};
}

std::shared_ptr<PrinterJob> PrinterOf(HDC handle) {
    std::shared_ptr<DeviceContext> dc = gpi::DeviceContexts().Find(handle);
    return dc && dc->kind == DeviceContext::Kind::Printer ? dc->printer : nullptr;
}

// Gives the DC's presentation space the page (or none), with its attributes reset for a new
// document.
void AttachPage(PrinterJob& job, const std::shared_ptr<gpi::Bitmap>& page) {
    // WithPS lets go of the PS lock before ResetPS takes it again; calling ResetPS inside the
    // lambda would lock the same mutex twice.
    gpi::WithPS(job.ps, false, [&page](gpi::PresentationSpace& ps) {
        ps.bitmap = page;
        return true;
    });
    if (page) ResetPS(job.ps);
}

int32_t StartDocument(PrinterJob& job, int32_t inCount, const void* in) {
    // One document at a time, and only once a presentation space is associated to draw it.
    if (job.page || job.ps == 0) return DEVESC_ERROR;
    BITMAPINFOHEADER2 header{};
    header.cbFix = sizeof header;
    header.cx = static_cast<uint32_t>(job.geometry.widthPels);
    header.cy = static_cast<uint32_t>(job.geometry.heightPels);
    header.cPlanes = 1;
    header.cBitCount = 24;
    std::shared_ptr<gpi::Bitmap> page = gpi::MakeBitmap(header);
    if (!page) return DEVESC_ERROR;
    std::memset(page->storage.data(), kPaperWhite, page->storage.size());
    const char* name = static_cast<const char*>(in);
    // The name need not end in a zero byte: inCount bounds the scan, so 4 with "Report" gives
    // "Repo".
    job.documentName =
        name && inCount > 0 ? std::string(name, strnlen(name, static_cast<size_t>(inCount))) : "";
    job.page = page;
    AttachPage(job, page);
    return DEV_OK;
}

int32_t EndDocument(PrinterJob& job, bool send) {
    if (!job.page) return DEVESC_ERROR;
    // The page leaves the job first, so the document is closed even when spooling fails. Detaching
    // it takes the PS lock and so waits for a drawing call in progress; after that the PS no
    // longer reaches the pixels being spooled.
    std::shared_ptr<gpi::Bitmap> page = std::move(job.page);
    AttachPage(job, nullptr);
    if (!send) return DEV_OK;
    std::lock_guard hold(page->lock);
    const Surface& surface = page->surface;
    const PageRaster raster{surface.bits,   surface.width,     surface.height,
                            surface.stride, job.geometry.xDpi, job.geometry.yDpi};
    return SpoolPageDocument(OpenItemsOf(job), job.documentName.c_str(), raster) ? DEV_OK : DEVESC_ERROR;
}

}  // namespace

HDC OpenDC(int32_t type, const char* token, int32_t count, const DEVOPENSTRUC* data) {
    if ((type != OD_QUEUED && type != OD_INFO) || !token || std::strcmp(token, "*") != 0 || !data ||
        count < 4 || count > 8)
        return 0;
    // The data type is the fourth item, which is why a count below 4 is refused above.
    if (!data->pszDataType || std::strcmp(data->pszDataType, "PM_Q_STD") != 0) return 0;
    std::shared_ptr<PrinterJob> job = ReadOpenItems(count, *data);
    if (!QueryPrinterGeometry(job->queue.c_str(), job->hasProperties ? &job->properties : nullptr,
                              &job->geometry))
        return 0;
    auto dc = std::make_shared<DeviceContext>();
    dc->kind = type == OD_QUEUED ? DeviceContext::Kind::Printer : DeviceContext::Kind::Information;
    dc->printer = std::move(job);
    return gpi::DeviceContexts().Add(std::move(dc));
}

int32_t DevEscape(HDC dc, int32_t code, int32_t inCount, const void* in, int32_t* /*outCount*/,
                  void* /*out*/) {
    std::shared_ptr<PrinterJob> job = PrinterOf(dc);
    if (!job) return DEVESC_ERROR;
    // Held through the whole escape. AttachPage takes the PS lock inside it, so code holding that
    // PS lock must not wait for the job lock.
    std::lock_guard hold(job->lock);
    switch (code) {
        case DEVESC_STARTDOC:
            return StartDocument(*job, inCount, in);
        case DEVESC_ENDDOC:
            return EndDocument(*job, true);
        case DEVESC_ABORTDOC:
            return EndDocument(*job, false);
        default:
            return DEVESC_ERROR;
    }
}

namespace gpi {

void DropPrinterDocument(DeviceContext& dc) {
    if (dc.kind != DeviceContext::Kind::Printer) return;
    std::lock_guard hold(dc.printer->lock);
    if (dc.printer->page) EndDocument(*dc.printer, false);
}

bool AssociatePrinterPS(DeviceContext& dc, HPS ps) {
    std::lock_guard hold(dc.printer->lock);
    // The recorded handle counts only while its PS exists, so a new PS can be associated after the
    // old one is destroyed.
    if (dc.printer->ps != 0 && PresentationSpaces().Find(dc.printer->ps)) return false;
    dc.printer->ps = ps;
    return true;
}

}  // namespace gpi

}  // namespace platform
