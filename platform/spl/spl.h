// The spooler of the stand-in layer: print queues, their job properties, and raw jobs.
//
// Queues come from CUPS (the destinations of the system's scheduler and IPP printers named in the
// configuration) or, on machines without CUPS, from one folder queue that writes one file per job.
// Queue names are short aliases of at most 9 characters, mapped to the CUPS destinations in the
// order of their CUPS names; descriptions are at most 63 characters of Latin-1 text.
//
// Jobs are opened with the eight open items of a device open. Raw jobs (data type "PM_Q_RAW") pass
// their bytes to the printer unchanged, as PostScript. A job is spooled while it is written and
// sent whole when its document ends (waiting while the printer is busy with another), so any
// number may be open at once and a job that is aborted never reaches the printer. Copies come from "COP=n" of
// the queue-processor parameters (1 to 99) and the priority from "PRTY=n" of the spooler parameters (1 to
// 100, 50 by default). Every call is safe from any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// ---- Configuration ------------------------------------------------------------------------------

struct SpoolerPrinter {
    std::string name;  // the CUPS destination name it goes by
    std::string uri;   // ipp://host:port/resource
};

struct SpoolerConfiguration {
    enum class Kind { Cups, Folder } kind = Kind::Cups;
    bool systemDestinations = true;        // CUPS: list the scheduler's destinations too
    std::vector<SpoolerPrinter> printers;  // CUPS: IPP printers reached without a scheduler
    std::string folder;                    // Folder: where the job files go
    bool folderPostScript = false;         // Folder: report the queue as a PostScript printer
};

// The configuration the environment gives:
//   TN_SPOOLER=cups|folder          (default cups)
//   TN_PRINTERS=name=uri,name=uri   IPP printers beside the system's destinations
//   TN_CUPS_SYSTEM=0                leave the scheduler's destinations out
//   TN_SPOOL_FOLDER=path            the folder queue's folder
//   TN_SPOOL_TECHNOLOGY=postscript  the folder queue takes PostScript
SpoolerConfiguration SpoolerConfigurationFromEnvironment();
// Replaces the configuration in use (until then, the environment's is used).
void ConfigureSpooler(const SpoolerConfiguration& configuration);

// ---- Queues -------------------------------------------------------------------------------------

enum : int32_t {
    SPL_NO_ERROR = 0,
    SPL_INVALID_PARAMETER = 87,
    SPL_INVALID_LEVEL = 124,
    SPL_BUFFER_TOO_SMALL = 2123,
    SPL_QUEUE_NOT_FOUND = 2150,
};

// A queue record of level 3.
struct PRQINFO3 {
    char pszName[10];         // the queue name, at most 9 characters
    char pszComment[64];      // the description
    char pszDriverName[130];  // "DRIVER.DEVICE"
    char pszPrinters[64];     // the printers, comma-separated
    uint16_t uPriority;       // default job priority
    uint16_t fsType;          // PRQ3_TYPE_*
};
enum : uint16_t { PRQ3_TYPE_RASTER = 0, PRQ3_TYPE_POSTSCRIPT = 1 };

// The default queue as the system profile states it: "NAME;" (the queue name, then ";"), from
// CUPS's default destination (LPDEST, PRINTER, then the scheduler's default) or the folder queue.
// Returns the text's length, 0 when there is no default queue (text is then empty).
int32_t QueryDefaultQueueText(char* text, int32_t size);

// Level 3 only. With a buffer too small (or none) *needed gets the size and the result is
// SPL_BUFFER_TOO_SMALL. computer must be null (the local spooler).
int32_t SplQueryQueue(const char* computer, const char* queueName, int32_t level, void* buffer, uint32_t size,
                      uint32_t* needed);
// Fills buffer with as many level-3 records as fit; *returned and *total count them, *needed is
// the size of all. SPL_BUFFER_TOO_SMALL when not all fitted.
int32_t SplEnumQueue(const char* computer, int32_t level, void* buffer, uint32_t size, uint32_t* returned,
                     uint32_t* total, uint32_t* needed);

// ---- Job properties -----------------------------------------------------------------------------

// The job properties of a queue: a header and the job's CUPS options ("name=value" words). The
// caller presets cb = 44, lVersion = 0 and the device name; the spooler fills the rest.
constexpr uint32_t kJobOptionsCapacity = 1024;
struct DRIVDATA {
    int32_t cb;
    int32_t lVersion;
    char szDeviceName[32];
    uint32_t optionsLength;  // bytes of options before its terminating zero
    char options[kJobOptionsCapacity];
};
static_assert(sizeof(DRIVDATA) == 44 + kJobOptionsCapacity);
constexpr int32_t kJobPropertiesVersion = 1;

enum : uint32_t { DPDM_POSTJOBPROP = 0, DPDM_CHANGEPROP = 1, DPDM_QUERYJOBPROP = 2 };
enum : int32_t { DPDM_ERROR = -1, DPDM_NONE = 0, DEV_OK = 1 };
// Without data: the size of the job properties. With DPDM_QUERYJOBPROP: fills data with the
// queue's default options; DEV_OK. The layer has no job-properties dialog of its own, so
// DPDM_POSTJOBPROP leaves sound properties as they are and answers DPDM_NONE. DPDM_ERROR for an
// unknown printer (the queue name) or a header that was not preset.
int32_t PostDeviceModes(DRIVDATA* data, const char* driverName, const char* deviceName,
                        const char* printerName, uint32_t options);

// ---- Jobs ---------------------------------------------------------------------------------------

// The eight items of a device open.
struct DEVOPENSTRUC {
    const char* pszLogAddress = nullptr;  // the queue name
    const char* pszDriverName = nullptr;
    const DRIVDATA* pdriv = nullptr;    // may be null: the queue's defaults
    const char* pszDataType = nullptr;  // "PM_Q_STD" (drawn pages) or "PM_Q_RAW"
    const char* pszComment = nullptr;
    const char* pszQueueProcName = nullptr;
    const char* pszQueueProcParams = nullptr;  // "COP=n"
    const char* pszSpoolerParams = nullptr;    // "PRTY=n"
};

using HSPL = uint32_t;
// Opens a raw job on the queue (token "*", count 4 to 8 items, data type "PM_Q_RAW"); 0 when
// the queue is unknown or the items are refused.
HSPL SplQmOpen(const char* token, int32_t count, const DEVOPENSTRUC* data);
// Starts the job's one document: the job is created on the printer with that name (control
// characters removed).
bool SplQmStartDoc(HSPL spool, const char* documentName);
bool SplQmWrite(HSPL spool, int32_t length, const void* data);
// Ends the document: the job is complete on the printer.
bool SplQmEndDoc(HSPL spool);
// Cancels the job: nothing of it is printed.
bool SplQmAbort(HSPL spool);
// Closes the handle; a document still open is ended first.
bool SplQmClose(HSPL spool);

// ---- Drawn pages (for printer device contexts) --------------------------------------------------

// Where a queue's printer draws: its resolution and full page in pels, and whether it takes
// PostScript. props may be null (the queue's defaults); its media option chooses the page.
struct PrinterGeometry {
    int32_t xDpi = 0, yDpi = 0;
    int32_t widthPels = 0, heightPels = 0;
    bool postScript = false;
};
bool QueryPrinterGeometry(const char* queueName, const DRIVDATA* props, PrinterGeometry* geometry);

// A drawn page: 24-bit rows blue, green, red, bottom row first.
struct PageRaster {
    const uint8_t* bits;
    int32_t width, height, stride;
    int32_t xDpi, yDpi;
};
// Sends the page as one job of one document named documentName, on the queue and with the
// copies and priority of the open items.
bool SpoolPageDocument(const DEVOPENSTRUC& open, const char* documentName, const PageRaster& page);

}  // namespace platform
