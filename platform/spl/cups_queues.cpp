// CUPS destinations as print queues: the scheduler's and the configured IPP printers, their
// geometry and default options, and jobs sent to them.
#include <cups/cups.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/spl/spooler.h"

namespace platform::spl {

namespace {

constexpr int kConnectTimeoutMs = 10000;

// A destination with its connection and capabilities, released together.
class Printer {
  public:
    // Goes through destination, connection and capabilities in that order. Each step needs the one
    // before, and a failure leaves the remaining members null for ok() to notice.
    explicit Printer(const Queue& queue) {
        if (queue.uri.empty()) {
            dest_ = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.destination.c_str(), nullptr);
        } else if ((dest_ = cupsGetDestWithURI(queue.destination.c_str(), queue.uri.c_str()))) {
            // cupsAddOption may move the option array and returns the new count, so both have to
            // be stored back in the destination.
            dest_->num_options = cupsAddOption("printer-uri-supported", queue.uri.c_str(), dest_->num_options,
                                               &dest_->options);
        }
        if (!dest_) return;
        // A queue with its own uri is connected to directly, the others through the scheduler.
        const unsigned flags = queue.uri.empty() ? CUPS_DEST_FLAGS_NONE : CUPS_DEST_FLAGS_DEVICE;
        char resource[256];
        http_ = cupsConnectDest(dest_, flags, kConnectTimeoutMs, nullptr, resource, sizeof resource, nullptr,
                                nullptr);
        if (http_) info_ = cupsCopyDestInfo(http_, dest_);
    }
    // Releases in the reverse order of the constructor and skips what was never obtained, so a
    // half-made Printer can be destroyed too.
    ~Printer() {
        if (info_) cupsFreeDestInfo(info_);
        if (http_) httpClose(http_);
        if (dest_) cupsFreeDests(1, dest_);
    }
    // A copy would release the same CUPS objects a second time.
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;

    // info_ is obtained last, so having it means the connection and destination are there as well.
    // Check this before the queries below, which pass all three to CUPS.
    bool ok() const { return info_ != nullptr; }
    http_t* http() const { return http_; }
    cups_dest_t* dest() const { return dest_; }
    cups_dinfo_t* info() const { return info_; }

    bool Supports(const char* option, const char* value) const {
        return cupsCheckDestSupported(http_, dest_, info_, option, value) != 0;
    }
    // The default media, or the one the options name.
    bool Media(const std::string& options, cups_size_t* size) const {
        cups_option_t* parsed = nullptr;
        const int count = cupsParseOptions(options.c_str(), 0, &parsed);
        const char* media = cupsGetOption("media", count, parsed);
        // The default is asked for both when the options name no media and when the printer does
        // not know the one they name.
        const bool found = (media && cupsGetDestMediaByName(http_, dest_, info_, media, 0, size)) ||
                           cupsGetDestMediaDefault(http_, dest_, info_, 0, size);
        // Freed only now, because media points into these options.
        cupsFreeOptions(count, parsed);
        return found;
    }
    // The printer's default resolution, when a raster document can take it; else the first one
    // a raster document takes.
    void Resolution(int32_t* x, int32_t* y) const {
        *x = *y = 300;
        ipp_res_t units;
        int yres = 0;
        // A printer that states no default resolution keeps the 300 by 300 set above.
        if (ipp_attribute_t* a = cupsFindDestDefault(http_, dest_, info_, "printer-resolution")) {
            *x = ippGetResolution(a, 0, &yres, &units);
            *y = yres;
        }
        ipp_attribute_t* raster =
            cupsFindDestSupported(http_, dest_, info_, "pwg-raster-document-resolution");
        if (!raster || ippGetCount(raster) == 0) return;
        // A default of 600 with a raster list of 300 and 600 stays 600. A default of 1200 with the
        // same list ends up as 300, the first entry.
        for (int i = 0; i < ippGetCount(raster); ++i) {
            const int xi = ippGetResolution(raster, i, &yres, &units);
            if (xi == *x && yres == *y) return;
        }
        *x = ippGetResolution(raster, 0, &yres, &units);
        *y = yres;
    }
    bool RasterTakesColour() const {
        ipp_attribute_t* types = cupsFindDestSupported(http_, dest_, info_, "pwg-raster-document-type");
        // A printer that does not list its raster types is taken to accept colour.
        return !types || ippContainsString(types, "srgb_8");
    }

  private:
    cups_dest_t* dest_ = nullptr;
    http_t* http_ = nullptr;
    cups_dinfo_t* info_ = nullptr;
};

// LPDEST goes before PRINTER. An empty value and the name "lp" are passed over, and an empty
// result means the environment makes no choice.
std::string EnvironmentDefault() {
    for (const char* name : {"LPDEST", "PRINTER"}) {
        const char* value = std::getenv(name);
        if (value && *value && std::strcmp(value, "lp") != 0) return value;
    }
    return {};
}

// Falls back to the queue's name when the printer has no description or an empty one.
const char* Description(const cups_dest_t& dest) {
    const char* info = cupsGetOption("printer-info", dest.num_options, dest.options);
    return info && *info ? info : dest.name;
}

// A job is spooled to a temporary file while it is written and sent whole when it ends, so
// any number can be open at once, a printer that takes one job at a time is waited for, and a
// job that is dropped never reaches the printer.
class CupsJob final : public JobSink {
  public:
    CupsJob(Queue queue, JobSettings settings, std::string name, DocumentKind kind)
        : queue_(std::move(queue)), settings_(std::move(settings)), name_(std::move(name)), kind_(kind) {}
    // A job destroyed without Finish is dropped; after Finish there is nothing left to close.
    ~CupsJob() override { Abort(); }

    // Must succeed before anything is written. A raster job asks the printer which form its pages
    // should take, preferring PWG raster to PostScript, and is refused here if it takes neither.
    // Other kinds do not contact the printer until Finish.
    bool Start() {
        if (kind_ == DocumentKind::Raster) {
            Printer printer(queue_);
            if (!printer.ok()) return false;
            if (printer.Supports("document-format", "image/pwg-raster"))
                form_ = printer.RasterTakesColour() ? PageForm::ColourRaster : PageForm::GreyRaster;
            else if (printer.Supports("document-format", "application/postscript"))
                form_ = PageForm::PostScript;
            else
                return false;
        }
        // Opened last, so a refused job never creates a file.
        spool_ = std::tmpfile();
        return spool_ != nullptr;
    }
    // A short write counts as failure, as does a write before Start or after Finish or Abort, when
    // there is no spool file.
    bool Write(const void* data, size_t length) override {
        return spool_ && std::fwrite(data, 1, length, spool_) == length;
    }
    bool Finish() override {
        if (!spool_) return false;
        // Flushing first brings out write errors still hidden in the buffer, such as a full disk,
        // before a job is created at the printer.
        const bool sent = std::fflush(spool_) == 0 && Send();
        Abort();
        return sent;
    }
    // Closing a tmpfile also deletes it. The pointer is cleared so that a second call, for
    // instance from the destructor, does nothing.
    void Abort() override {
        if (spool_) std::fclose(spool_);
        spool_ = nullptr;
    }
    PageForm FormOfPages() const override { return form_; }

  private:
    bool Send() {
        // A fresh connection: the one made in Start was released when Start returned, and the
        // printer may have become unreachable since.
        Printer printer(queue_);
        if (!printer.ok()) return false;
        const char* format = form_ == PageForm::PostScript ? "application/postscript" : "image/pwg-raster";
        // A document that is already PostScript ignores form_. When the printer does not list
        // PostScript it is sent as plain bytes, which leaves it to the receiver to recognise the
        // type.
        if (kind_ == DocumentKind::PostScript)
            format = printer.Supports("document-format", "application/postscript")
                         ? "application/postscript"
                         : "application/octet-stream";
        const int job = CreateJob(printer);
        if (job <= 0) return false;
        // The final 1 marks this as the last document of the job.
        if (cupsStartDestDocument(printer.http(), printer.dest(), printer.info(), job, name_.c_str(), format,
                                  0, nullptr, 1) != HTTP_STATUS_CONTINUE)
            return false;
        // After writing, the file position is at the end; without this nothing would be sent.
        std::rewind(spool_);
        std::vector<char> buffer(kSendChunk);
        size_t got;
        while ((got = std::fread(buffer.data(), 1, buffer.size(), spool_)) > 0)
            if (cupsWriteRequestData(printer.http(), buffer.data(), got) != HTTP_STATUS_CONTINUE)
                return false;
        // fread returns 0 at the end of the file and on an error alike, so ferror tells them
        // apart. The IPP statuses up to OK_CONFLICTING are the successful ones.
        return !std::ferror(spool_) && cupsFinishDestDocument(printer.http(), printer.dest(),
                                                              printer.info()) <= IPP_STATUS_OK_CONFLICTING;
    }
    // Creates the job, waiting while the printer is busy with another.
    int CreateJob(const Printer& printer) {
        cups_option_t* options = nullptr;
        int count = cupsParseOptions(settings_.options.c_str(), 0, &options);
        // Added after the option string is parsed, so these replace any copies or job-priority
        // given there.
        count = cupsAddIntegerOption("copies", settings_.copies, count, &options);
        count = cupsAddIntegerOption("job-priority", settings_.priority, count, &options);
        int job = 0;
        // At least one attempt is made. While the printer reports busy it is asked again every 20
        // ms for up to 120 seconds; a steady clock keeps changes of the system time out of this.
        const auto end = std::chrono::steady_clock::now() + kBusyWait;
        ipp_status_t status;
        while ((status = cupsCreateDestJob(printer.http(), printer.dest(), printer.info(), &job,
                                           name_.c_str(), count, options)) == IPP_STATUS_ERROR_BUSY &&
               std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(kBusyRetry);
        cupsFreeOptions(count, options);
        // Still busy at the deadline counts as a failure like any other error, and gives 0, which
        // Send refuses.
        return status <= IPP_STATUS_OK_CONFLICTING ? job : 0;
    }

    static constexpr size_t kSendChunk = 65536;
    static constexpr std::chrono::seconds kBusyWait{120};
    static constexpr std::chrono::milliseconds kBusyRetry{20};

    // The job holds its own copies, as Send needs them long after StartCupsJob has returned.
    Queue queue_;
    JobSettings settings_;
    std::string name_;
    DocumentKind kind_;
    FILE* spool_ = nullptr;
    PageForm form_ = PageForm::ColourRaster;
};

}  // namespace

// Lists the scheduler's destinations first, then the configured printers. The two are not matched
// against each other, so a name found in both appears twice.
std::vector<Queue> ListCupsQueues(const SpoolerConfiguration& configuration) {
    std::vector<Queue> queues;
    const std::string chosen = EnvironmentDefault();
    if (configuration.systemDestinations) {
        cups_dest_t* dests = nullptr;
        const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
        for (int i = 0; i < count; ++i) {
            // An instance is a saved set of options for a printer that is listed anyway.
            if (dests[i].instance) continue;
            Queue queue;
            queue.destination = dests[i].name;
            queue.description = ToLatin1(Description(dests[i]), kDescriptionChars);
            // A name from the environment overrides the scheduler's default. If it matches no
            // queue, none is marked as default.
            queue.isDefault = chosen.empty() ? dests[i].is_default != 0 : chosen == dests[i].name;
            queues.push_back(queue);
        }
        cupsFreeDests(count, dests);
    }
    for (const SpoolerPrinter& printer : configuration.printers) {
        Queue queue;
        queue.destination = printer.name;
        queue.uri = printer.uri;
        queue.description = ToLatin1(printer.name, kDescriptionChars);
        // A configured printer becomes the default only when the environment names it.
        queue.isDefault = chosen == printer.name;
        queues.push_back(queue);
    }
    return queues;
}

std::unique_ptr<JobSink> StartCupsJob(const Queue& queue, const JobSettings& settings,
                                      const std::string& name, DocumentKind kind) {
    auto job = std::make_unique<CupsJob>(queue, settings, name, kind);
    // On failure the half-started job is destroyed here and the caller gets null.
    if (!job->Start()) return nullptr;
    return job;
}

bool QueryCupsGeometry(const Queue& queue, const std::string& options, PrinterGeometry* geometry) {
    Printer printer(queue);
    cups_size_t media;
    if (!printer.ok() || !printer.Media(options, &media)) return false;
    printer.Resolution(&geometry->xDpi, &geometry->yDpi);
    // CUPS gives media sizes in hundredths of a millimetre, 2540 to the inch. A4 at 300 dpi is
    // 21000 * 300 / 2540 = 2480 pels wide, rounded down. The product is formed in 64 bits so that
    // large media cannot overflow it.
    geometry->widthPels = static_cast<int32_t>(int64_t{media.width} * geometry->xDpi / 2540);
    geometry->heightPels = static_cast<int32_t>(int64_t{media.length} * geometry->yDpi / 2540);
    geometry->postScript = printer.Supports("document-format", "application/postscript");
    // Media without a usable width or height counts as a failure, though the geometry has been
    // filled in by then.
    return geometry->widthPels > 0 && geometry->heightPels > 0;
}

// Gives the default media in the same "name=value" form that Media and CreateJob parse, or an
// empty string when the printer cannot be reached or reports none.
std::string CupsDefaultOptions(const Queue& queue) {
    Printer printer(queue);
    cups_size_t media;
    if (!printer.ok() || !printer.Media("", &media)) return {};
    return std::string("media=") + media.media;
}

}  // namespace platform::spl
