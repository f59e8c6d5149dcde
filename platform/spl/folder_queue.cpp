// The folder queue: each job becomes one file in the configured folder, named by its document,
// and a line in the folder's "jobs.txt" with its copies, priority and options.
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <mutex>

#include "platform/spl/spooler.h"

namespace platform::spl {

namespace {

namespace fs = std::filesystem;

// Spools a job's bytes into a file with a hidden partial name and renames it when the document
// ends, so a final name stands for a complete document. StartFolderJob prepares the folder and
// opens a FolderJob; its user then calls Write as often as needed and Finish once, or Abort.
// FolderQueue and FolderGeometry describe the folder as a printer from the configuration alone,
// without touching the disk.
constexpr int32_t kFolderDpi = 300;
// A4 in hundredths of millimetres.
constexpr int32_t kFolderPageWidth = 21000;
constexpr int32_t kFolderPageLength = 29700;

// Held by Finish from the search for a free name through the rename and the index line, so two
// jobs of this process cannot settle on one name.
std::mutex& FolderLock() {
    static std::mutex lock;
    return lock;
}

// A document name as a file name: separators and a leading dot are replaced.
std::string FileStem(const std::string& name) {
    std::string stem = name.empty() ? std::string("job") : name;
    for (char& c : stem)
        if (c == '/' || c == '\\') c = '_';
    // The stem is never empty here, since an empty name became "job". Without a leading dot no
    // document can take a ".partial-" name.
    if (stem[0] == '.') stem[0] = '_';
    return stem;
}

class FolderJob final : public JobSink {
  public:
    FolderJob(fs::path folder, JobSettings settings, std::string stem, std::string extension)
        : folder_(std::move(folder)),
          settings_(std::move(settings)),
          stem_(std::move(stem)),
          extension_(std::move(extension)) {}
    // The class is final, so this call reaches the Abort below. After a successful Finish it only
    // tries to remove a path that is already gone.
    ~FolderJob() override { Abort(); }

    bool Open() {
        static std::atomic<unsigned> counter{0};
        // The process id and the atomic counter keep partial names apart between processes and
        // threads.
        partial_ = folder_ / (".partial-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        file_ = std::fopen(partial_.c_str(), "wb");
        return file_ != nullptr;
    }
    bool Write(const void* data, size_t length) override {
        return file_ && std::fwrite(data, 1, length, file_) == length;
    }
    bool Finish() override {
        if (!file_) return false;
        // Buffered data may fail to reach the disk only here, so the result decides whether the
        // file gets its final name.
        const bool written = std::fflush(file_) == 0 && std::fclose(file_) == 0;
        file_ = nullptr;
        if (!written) return Discard();
        std::lock_guard hold(FolderLock());
        fs::path target = folder_ / (stem_ + extension_);
        // With "report.ps" present the next job of that name becomes "report-2.ps", then
        // "report-3.ps". A rename would replace an existing file, hence the search.
        for (int n = 2; fs::exists(target); ++n)
            target = folder_ / (stem_ + "-" + std::to_string(n) + extension_);
        std::error_code error;
        fs::rename(partial_, target, error);
        if (error) return Discard();
        FILE* index = std::fopen((folder_ / "jobs.txt").c_str(), "a");
        if (!index) return false;
        std::fprintf(index, "%s\tcopies=%d\tpriority=%d\t%s\n", target.filename().c_str(), settings_.copies,
                     settings_.priority, settings_.options.c_str());
        return std::fclose(index) == 0;
    }
    void Abort() override {
        if (file_) std::fclose(file_);
        file_ = nullptr;
        Discard();
    }

  private:
    // Always returns false so that failing paths can return its result directly.
    bool Discard() {
        std::error_code error;
        if (!partial_.empty()) fs::remove(partial_, error);
        partial_.clear();
        return false;
    }

    fs::path folder_;
    JobSettings settings_;
    std::string stem_, extension_;
    fs::path partial_;
    FILE* file_ = nullptr;
};

}  // namespace

Queue FolderQueue(const SpoolerConfiguration& configuration) {
    Queue queue;
    queue.alias = kFolderQueueName;
    queue.destination = configuration.folderPostScript ? "PostScript" : "Raster";
    queue.description = ToLatin1("Folder " + configuration.folder, kDescriptionChars);
    queue.isDefault = true;
    queue.folder = true;
    return queue;
}

std::unique_ptr<JobSink> StartFolderJob(const SpoolerConfiguration& configuration,
                                        const JobSettings& settings, const std::string& name,
                                        DocumentKind kind) {
    std::error_code error;
    // An error is not examined here because Open fails when the folder cannot be used.
    fs::create_directories(configuration.folder, error);
    auto job = std::make_unique<FolderJob>(configuration.folder, settings, FileStem(name),
                                           kind == DocumentKind::PostScript ? ".ps" : ".pwg");
    if (!job->Open()) return nullptr;
    return job;
}

PrinterGeometry FolderGeometry(const SpoolerConfiguration& configuration) {
    PrinterGeometry geometry;
    geometry.xDpi = geometry.yDpi = kFolderDpi;
    // There are 2540 hundredths of a millimetre to the inch: 21000 * 300 / 2540 gives 2480 pels,
    // and the length gives 3507, both rounded down.
    geometry.widthPels = kFolderPageWidth * kFolderDpi / 2540;
    geometry.heightPels = kFolderPageLength * kFolderDpi / 2540;
    geometry.postScript = configuration.folderPostScript;
    return geometry;
}

}  // namespace platform::spl
