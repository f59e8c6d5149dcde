// The spooler's inner parts: the queue list, job settings and the job sinks of CUPS and of the
// folder queue.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/spl/spl.h"

namespace platform::spl {

struct Queue {
    std::string alias;        // the queue name the program sees
    std::string description;  // Latin-1, at most 63 characters
    std::string destination;  // the CUPS destination name (or the folder queue's device)
    std::string uri;          // an IPP printer of the configuration; empty for the scheduler's
    bool isDefault = false;
    bool folder = false;
};

constexpr int32_t kQueueNameChars = 9;
constexpr int32_t kDescriptionChars = 63;
constexpr const char* kFolderQueueName = "FOLDER";

SpoolerConfiguration CurrentConfiguration();
// Every queue of the configuration, in a stable order, with unique aliases.
std::vector<Queue> ListQueues(const SpoolerConfiguration& configuration);
// Gives each queue a unique alias of at most 9 characters made from its destination name.
void AssignAliases(std::vector<Queue>* queues);
// UTF-8 text as Latin-1 (characters outside it as "?"), control characters left out, cut to
// at most maxChars characters.
std::string ToLatin1(const std::string& utf8, size_t maxChars);
// Text with its control characters removed, for job and file names.
std::string WithoutControlCharacters(const char* text);
bool FindQueue(const SpoolerConfiguration& configuration, const char* alias, Queue* queue);

struct JobSettings {
    int32_t copies = 1;
    int32_t priority = 50;
    std::string options;  // CUPS options of the job properties
};
// Reads copies and priority from the open items, and the options of sound job properties.
JobSettings ReadJobSettings(const DEVOPENSTRUC& open, int32_t count);
// The options of job properties that the spooler wrote, or empty for unsound ones.
std::string JobOptionsOf(const DRIVDATA* props);

enum class DocumentKind { PostScript, Raster };
// Drawn pages go as PWG raster in colour or grey, or, to a printer that takes no raster, as a
// PostScript page holding the image.
enum class PageForm { ColourRaster, GreyRaster, PostScript };

// One job of one document, being sent.
class JobSink {
  public:
    virtual ~JobSink() = default;
    virtual bool Write(const void* data, size_t length) = 0;
    // Completes the job; false when the printer did not take it.
    virtual bool Finish() = 0;
    // Drops the job: nothing of it prints.
    virtual void Abort() = 0;
    // How a drawn page goes to the printer.
    virtual PageForm FormOfPages() const { return PageForm::ColourRaster; }
};

std::unique_ptr<JobSink> StartJob(const SpoolerConfiguration& configuration, const Queue& queue,
                                  const JobSettings& settings, const std::string& name, DocumentKind kind);

// CUPS.
std::vector<Queue> ListCupsQueues(const SpoolerConfiguration& configuration);
std::unique_ptr<JobSink> StartCupsJob(const Queue& queue, const JobSettings& settings,
                                      const std::string& name, DocumentKind kind);
bool QueryCupsGeometry(const Queue& queue, const std::string& options, PrinterGeometry* geometry);
std::string CupsDefaultOptions(const Queue& queue);

// The folder queue.
Queue FolderQueue(const SpoolerConfiguration& configuration);
std::unique_ptr<JobSink> StartFolderJob(const SpoolerConfiguration& configuration,
                                        const JobSettings& settings, const std::string& name,
                                        DocumentKind kind);
PrinterGeometry FolderGeometry(const SpoolerConfiguration& configuration);

// Writes the page as one document in the sink's form of pages.
bool WritePageDocument(JobSink& sink, const PageRaster& page);

}  // namespace platform::spl
