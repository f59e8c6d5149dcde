// The print operation on the canvas's operation thread: the queue's printer queried, then the
// canvas printed as the program's own PostScript or as drawn pages, and the print ended.
#include "output/print_operation.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "canvas/operation_thread.h"
#include "output/postscript_print.h"
#include "output/print_dialogs.h"
#include "output/print_engine.h"
#include "platform/gpi/gpi.h"
#include "platform/spl/spl.h"
#include "shell/error_reporter.h"
#include "shell/parameter_block.h"

namespace output {

namespace {

// Prints a canvas on its operation thread. StartPrintOperation raises the printing flags and
// starts the operation, whose work is PrintBody once InstallPrintOperation has put it in place.
// PrintBody asks the printer for its metrics, then takes one of two paths: raw PostScript written
// to the spooler through RawJobQueue, or drawn pages sent to a queued device context through
// PrinterDocuments. Both paths describe the job with JobOpenItems. A result of 0 means printed;
// another result brings up the error message unless a stop was asked for.
constexpr int32_t kPrintError = -16;  // string 386: "... memory is probably running low."

// The eight open items of a job on the settings' queue.
struct JobOpenItems {
    // The open data holds pointers into these strings and into the settings, so this object and
    // the settings must outlive the open call. A copy of the object would still point into the
    // strings of the first.
    std::string driver, copies, priority;
    platform::DEVOPENSTRUC data;
    // A raw job names the driver up to the first dot, so "DRV.Model" gives "DRV"; a name without a
    // dot is taken whole. A drawn job keeps the full name.
    JobOpenItems(const shell::PrintSettings& settings, bool raw)
        : driver(raw ? std::string(settings.driverName).substr(0, std::string(settings.driverName).find('.'))
                     : settings.driverName),
          copies("COP=" + std::to_string(settings.copies)),
          priority("PRTY=" + std::to_string(settings.priority)) {
        data.pszLogAddress = settings.queueName;
        data.pszDriverName = driver.c_str();
        // The driver's job properties go along with drawn pages; a raw job carries its settings in
        // its own PostScript or not at all.
        data.pdriv = raw ? nullptr : reinterpret_cast<const platform::DRIVDATA*>(settings.jobProperties);
        data.pszDataType = raw ? "PM_Q_RAW" : "PM_Q_STD";
        data.pszQueueProcParams = copies.c_str();
        data.pszSpoolerParams = priority.c_str();
    }
};

// The print under way: the settings' flag greys Print in the File menu, the canvas's keeps it open.
// The operation thread's clean-up clears both.
void SetPrinting(canvas::CanvasRecord* canvas, uint8_t printing) {
    // The flags are plain bytes that the operation thread clears while other threads may read
    // them, hence the atomic stores.
    std::atomic_ref<uint8_t>(shell::gOperationParameterBlock.print.printing).store(printing);
    canvas::PrintingOf(*canvas).store(printing);
}

// Opens an information context, which yields the device's capabilities without starting a job.
// Once the context is open the outputs are written even if the query then fails, so a caller must
// go by the result.
bool QueryPrinter(const shell::PrintSettings& settings, PrinterMetrics* metrics, int32_t* technology) {
    const JobOpenItems items(settings, false);
    const platform::HDC dc = platform::OpenDC(platform::OD_INFO, "*", 8, &items.data);
    if (dc == 0) return false;
    // Zeroed so that a failed query leaves resolutions of 0, which the last test turns down.
    int32_t caps[platform::CAPS_COUNT] = {};
    const bool ok = platform::QueryDeviceCaps(dc, 0, platform::CAPS_COUNT, caps);
    platform::CloseDC(dc);
    // The capability counts pels per metre: 11811 becomes 11.811 pels per millimetre, which is
    // about 300 dots per inch.
    metrics->pelsPerMmX = caps[platform::CAPS_HORIZONTAL_RESOLUTION] / 1000.0f;
    metrics->pelsPerMmY = caps[platform::CAPS_VERTICAL_RESOLUTION] / 1000.0f;
    metrics->pageWidth = caps[platform::CAPS_WIDTH];
    metrics->pageHeight = caps[platform::CAPS_HEIGHT];
    *technology = caps[platform::CAPS_TECHNOLOGY];
    return ok && metrics->pelsPerMmX > 0 && metrics->pelsPerMmY > 0;
}

// A raw job's bytes to the spooler.
class SpoolJob final : public PostScriptOutput {
  public:
    explicit SpoolJob(platform::HSPL spool) : spool(spool) {}
    using PostScriptOutput::Send;
    bool Send(const char* text, size_t length) override {
        return platform::SplQmWrite(spool, static_cast<int32_t>(length), text);
    }
    platform::HSPL spool;
};

// Hands out one spooler job for each successful OpenJob. The job objects stay in jobs_ until the
// queue goes, so the pointers given out remain valid after a job has ended, and growth of the
// vector does not move them.
class RawJobQueue final : public PostScriptJobQueue {
  public:
    explicit RawJobQueue(const shell::PrintSettings& settings) : items_(settings, true) {}
    PostScriptOutput* OpenJob(const std::string& name) override {
        const platform::HSPL spool = platform::SplQmOpen("*", 8, &items_.data);
        if (spool == 0) return nullptr;
        // No job object exists yet to carry the handle to Finish, so a document that fails to
        // start must close it here.
        if (!platform::SplQmStartDoc(spool, name.c_str())) {
            platform::SplQmClose(spool);
            return nullptr;
        }
        jobs_.push_back(std::make_unique<SpoolJob>(spool));
        return jobs_.back().get();
    }
    void EndJob(PostScriptOutput* job) override { Finish(job, platform::SplQmEndDoc); }
    void AbortJob(PostScriptOutput* job) override { Finish(job, platform::SplQmAbort); }

  private:
    // Ends or aborts the document, then closes the handle. The cast relies on the job having come
    // from OpenJob, and a job may be finished just once because its handle is closed here.
    void Finish(PostScriptOutput* job, bool (*how)(platform::HSPL)) {
        const platform::HSPL spool = static_cast<SpoolJob*>(job)->spool;
        how(spool);
        platform::SplQmClose(spool);
    }
    JobOpenItems items_;
    std::vector<std::unique_ptr<SpoolJob>> jobs_;
};

// The documents of a queued printer DC.
class PrinterDocuments final : public PrintDocuments {
  public:
    // Borrows both handles; PrintDrawnPages made them and releases them after this object is gone.
    PrinterDocuments(platform::HDC dc, platform::HPS ps) : dc_(dc), ps_(ps) {}
    bool StartDocument(const std::string& name) override {
        return platform::DevEscape(dc_, platform::DEVESC_STARTDOC, static_cast<int32_t>(name.size()),
                                   name.c_str(), nullptr, nullptr) == platform::DEV_OK;
    }
    platform::HPS PagePs() override { return ps_; }
    bool EndDocument() override {
        return platform::DevEscape(dc_, platform::DEVESC_ENDDOC, 0, nullptr, nullptr, nullptr) ==
               platform::DEV_OK;
    }
    void AbortDocument() override {
        platform::DevEscape(dc_, platform::DEVESC_ABORTDOC, 0, nullptr, nullptr, nullptr);
    }
    void ReportPageFailure() override { shell::ShowErrorFromWorker(kPrintError); }

  private:
    platform::HDC dc_;
    platform::HPS ps_;
};

// Sets up the context, the presentation space and the bitmap in that order, each needing the one
// before, and lets PrintPages do the drawing. Whatever was obtained is released on the way out,
// including after a partial failure.
int32_t PrintDrawnPages(canvas::CanvasRecord* canvas, const shell::OperationParameterBlock* block,
                        const PrinterMetrics& metrics, const platform::DateTime& now) {
    const shell::PrintSettings& settings = block->print;
    const PagePlacement placement = PlaceImageOnPage(
        canvas->printWidth, canvas->printHeight, metrics.pelsPerMmX, metrics.pelsPerMmY, metrics.pageWidth,
        metrics.pageHeight, settings.centerHorizontal == 1, settings.centerVertical == 1);
    const JobOpenItems items(settings, false);
    const platform::HDC dc = platform::OpenDC(platform::OD_QUEUED, "*", 8, &items.data);
    // A page size of 0 by 0 asks for the device's own page size.
    const platform::SIZEL page{0, 0};
    const platform::HPS ps = dc == 0 ? 0
                                     : platform::CreatePS(dc, &page,
                                                          platform::PU_PELS | platform::GPIF_LONG |
                                                              platform::GPIT_NORMAL | platform::GPIA_ASSOC);
    PrintBitmap bitmap;
    // Stands until PrintPages has run, so a failure to get the context, the space or the bitmap
    // counts as a failed print.
    int32_t result = -1;
    if (ps != 0 && CreatePrintBitmap(settings.driverName, canvas->width, canvas->height, &bitmap, dc)) {
        PrinterDocuments documents(dc, ps);
        result = PrintPages(documents, canvas, block, bitmap.ps, placement, metrics.pelsPerMmX, now);
        DestroyPrintBitmap(&bitmap);
    }
    // The presentation space is associated with the context, so it has to go before the context is
    // closed.
    if (ps != 0) platform::DestroyPS(ps);
    if (dc != 0) platform::CloseDC(dc);
    return result;
}

// The operation thread's clean-up ends the print (its flags cleared) however the body ended.
void PrintBody(shell::OperationParameterBlock* block, canvas::CanvasRecord* privateCanvas,
               canvas::CanvasRecord*) {
    platform::DateTime now{};
    // Read once, so that the labels of all pages show the same time however long the printing
    // takes.
    platform::GetDateTime(&now);
    PrinterMetrics metrics{};
    int32_t technology = 0;
    // A printer that cannot be queried skips both paths and leaves this failure to be reported
    // below.
    int32_t result = -1;
    if (QueryPrinter(block->print, &metrics, &technology)) {
        const shell::PostScriptOptions& options = shell::gOperationParameterBlock.postScript;
        if (UsesPostScriptPrinting(technology, options)) {
            RawJobQueue queue(block->print);
            result = PrintPostScriptJobs(queue, privateCanvas, block, options, metrics, now);
        } else {
            result = PrintDrawnPages(privateCanvas, block, metrics, now);
        }
    }
    // A stop from the Status Indicator is no failure to report.
    if (result != 0 && !platform::IsAbortRequested()) shell::ShowErrorFromWorker(kPrintError);
}

}  // namespace

// The flags go up before the thread starts. Raised afterwards, they could follow the clean-up of a
// print that ended quickly and would then stay set.
void StartPrintOperation(canvas::CanvasRecord* canvas) {
    SetPrinting(canvas, 1);
    canvas::PostMenuRefresh(canvas::kRefreshFileItemsMessage);
    // If the operation does not start, its clean-up does not run either, so the flags are lowered
    // here.
    if (canvas::StartCanvasOperation(canvas, canvas::kOperationPrint) != 0) {
        SetPrinting(canvas, 0);
        shell::ShowErrorFromWorker(kPrintError);
    }
}

void InstallPrintOperation() {
    canvas::ReplaceOperationBody(canvas::kOperationPrint, PrintBody);
}

}  // namespace output
