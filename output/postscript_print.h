// PostScript printing: the program's own page program for a PostScript printer, written to one raw
// job for a composite or to four plate jobs for separations, each a complete page with its screen,
// colour space, printer's marks and image.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "canvas/canvas_record.h"
#include "output/eps_file.h"
#include "output/print_layout.h"
#include "shell/parameter_block.h"

namespace output {

// The open jobs of a print: the composite job (a composite print), or the cyan, magenta, yellow and
// black jobs (separations). A job that could not be opened is null and receives nothing.
struct PostScriptJobSet {
    static constexpr int kCompositeJob = 0;
    canvas::CanvasRecord* canvas;
    std::array<PostScriptOutput*, 5> jobs;  // composite, then the plates in order

    bool Separations() const;
    // The job of a page (kCompositePage or a plate).
    PostScriptOutput* Job(int32_t page) const { return jobs[static_cast<size_t>(page + 1)]; }
};

// The text to the composite job, or to all four plate jobs.
void WriteToPostScriptJobs(const PostScriptJobSet& set, const std::string& text);

// The printer's resolution and page size, as the print engine queries them.
struct PrinterMetrics {
    float pelsPerMmX, pelsPerMmY;
    int32_t pageWidth, pageHeight;  // pels
};

// The canvas's printed size in whole points (its millimetres truncated first).
void PrintSizeInPoints(const canvas::CanvasRecord& canvas, int32_t* width, int32_t* height);
// The image's lower-left corner in points: 32 mm in from each edge, or centred on the printer's page
// on the axes the print settings centre.
void PageOffsetInPoints(const canvas::CanvasRecord& canvas, const shell::PrintSettings& settings,
                        const PrinterMetrics& metrics, int32_t* x, int32_t* y);

// The printer's marks of one page at the image corner x, y of size width, height (points).
std::string PostScriptMarksText(const canvas::CanvasRecord& canvas, int32_t plate, int32_t x, int32_t y,
                                int32_t width, int32_t height, const platform::DateTime& now);

// The whole page program to every open job of the set: the screens, marks, placement and image of
// the block's page set-up (its print settings, separation set-up and rows), with the PostScript
// options given. 0; kImageNoMemory without row buffers, kImageSaveFailed when a job's write failed or
// the print was asked to stop. After a failure the jobs hold a partial page and must be abandoned.
int32_t WritePostScriptPage(const PostScriptJobSet& set, const shell::OperationParameterBlock* block,
                            const PostScriptOptions& options, const PrinterMetrics& metrics,
                            const platform::DateTime& now);

// Whether a print goes to the printer as the program's own PostScript: only a PostScript printer
// (technology 5), and only when the options ask for custom screens or interpolation.
constexpr int32_t kPostScriptTechnology = 5;
bool UsesPostScriptPrinting(int32_t technology, const PostScriptOptions& options);

// The raw jobs of a queue, as a PostScript print opens them.
class PostScriptJobQueue {
  public:
    // Opens a job with its document started under that name; null when it cannot be opened.
    virtual PostScriptOutput* OpenJob(const std::string& documentName) = 0;
    // Ends the document (the job is sent whole) or aborts it (nothing reaches the printer), and
    // closes the job.
    virtual void EndJob(PostScriptOutput* job) = 0;
    virtual void AbortJob(PostScriptOutput* job) = 0;

  protected:
    ~PostScriptJobQueue() = default;
};

// The print as raw PostScript: one job "<canvas>-Composite", or four "<canvas>-Cyan" ... "-Black"
// opened in plate order, the page program written to each, and every job ended; when the page
// could not be written whole (no memory, a failed write, a stop) every job is aborted instead, so
// none reaches the printer half sent. The result of WritePostScriptPage.
int32_t PrintPostScriptJobs(PostScriptJobQueue& queue, canvas::CanvasRecord* canvas,
                            const shell::OperationParameterBlock* block, const PostScriptOptions& options,
                            const PrinterMetrics& metrics, const platform::DateTime& now);

}  // namespace output
