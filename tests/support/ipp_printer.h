// A real IPP printer for tests: ippeveprinter on a free loopback port, keeping its job files in a
// folder of its own. Its DNS-SD client needs a message bus, so a private one is started beside
// it (no daemon answers there, and none is needed); nothing needs root or a system scheduler.
// Both processes are ended by their ids when the printer goes.
#pragma once

#include <arpa/inet.h>
#include <cups/cups.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace testsupport {

// Polls until done() holds or timeout passes; the result of the last poll.
inline bool WaitFor(const std::function<bool()>& done,
                    std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

struct IppJob {
    int id = 0;
    std::string name;
    std::string format;
    int copies = 0;
    int priority = 0;
    int state = 0;  // IPP_JSTATE_*
};

class IppPrinter {
  public:
    // formats: the document formats it takes, e.g. "application/postscript,image/pwg-raster". It
    // is a colour printer (a colour speed is given), and it "prints" by running /bin/true on the
    // job file, so tests do not wait for a simulated print engine.
    IppPrinter(const std::string& name, const std::string& formats) : name_(name) {
        char pattern[] = "/tmp/tn-ipp-XXXXXX";
        folder_ = mkdtemp(pattern) ? pattern : "";
        if (folder_.empty()) return;
        std::filesystem::create_directories(spool());
        const std::string bus = "unix:path=" + folder_ + "/bus";
        busPid_ = Spawn({"dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + bus}, {});
        if (busPid_ <= 0 || !WaitFor([&] { return std::filesystem::exists(folder_ + "/bus"); })) return;
        for (int attempt = 0; attempt < 5 && printerPid_ <= 0; ++attempt) {
            port_ = FreePort();
            const pid_t pid =
                Spawn({"ippeveprinter", "-p", std::to_string(port_), "-n", "localhost", "-k", "-d", spool(),
                       "-f", formats, "-s", "60,60", "-c", "/bin/true", "-r", "off", name},
                      {"DBUS_SYSTEM_BUS_ADDRESS=" + bus});
            if (pid <= 0) break;
            // A printer that could not take the port exits; it is reaped here and tried again.
            bool reaped = false;
            int status;
            const auto exited = [&] { return reaped = reaped || waitpid(pid, &status, WNOHANG) == pid; };
            if (WaitFor([&] { return exited() || Answers(port_); }) && !exited())
                printerPid_ = pid;
            else if (!reaped)
                End(pid);
        }
    }
    ~IppPrinter() {
        End(printerPid_);
        End(busPid_);
        std::error_code error;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, error);
    }
    IppPrinter(const IppPrinter&) = delete;
    IppPrinter& operator=(const IppPrinter&) = delete;

    bool ok() const { return printerPid_ > 0; }
    const std::string& name() const { return name_; }
    std::string uri() const { return "ipp://localhost:" + std::to_string(port_) + "/ipp/print"; }
    std::string spool() const { return folder_ + "/spool"; }

    // Stops and continues the printer process: while it is stopped, a job sent to it waits.
    void Pause() const { kill(printerPid_, SIGSTOP); }
    void Resume() const { kill(printerPid_, SIGCONT); }

    // The job files it kept, sorted by name (not the print command's ".prn" output beside them).
    std::vector<std::filesystem::path> JobFiles() const {
        std::vector<std::filesystem::path> files;
        std::error_code error;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(spool(), error))
            if (entry.is_regular_file() && entry.path().extension() != ".prn") files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        return files;
    }

    // Every job the printer has had, through Get-Jobs.
    std::vector<IppJob> Jobs() const {
        std::vector<IppJob> jobs;
        http_t* http =
            httpConnect2("localhost", port_, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1, 5000, nullptr);
        if (!http) return jobs;
        ipp_t* request = ippNewRequest(IPP_OP_GET_JOBS);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri().c_str());
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "all");
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "all");
        ipp_t* response = cupsDoRequest(http, request, "/ipp/print");
        // Each job's attributes form one group; groups are parted by separators (no name).
        bool next = true;
        for (ipp_attribute_t* a = response ? ippFirstAttribute(response) : nullptr; a;
             a = ippNextAttribute(response)) {
            if (!ippGetName(a)) next = true;
            if (ippGetGroupTag(a) != IPP_TAG_JOB || !ippGetName(a)) continue;
            if (next) jobs.emplace_back();
            next = false;
            IppJob& job = jobs.back();
            const std::string attribute = ippGetName(a);
            if (attribute == "job-id") job.id = ippGetInteger(a, 0);
            if (attribute == "job-name") job.name = ippGetString(a, 0, nullptr);
            if (attribute == "document-format" || attribute == "document-format-supplied")
                job.format = ippGetString(a, 0, nullptr);
            if (attribute == "copies") job.copies = ippGetInteger(a, 0);
            if (attribute == "job-priority") job.priority = ippGetInteger(a, 0);
            if (attribute == "job-state") job.state = ippGetInteger(a, 0);
        }
        ippDelete(response);
        httpClose(http);
        return jobs;
    }

  private:
    // Starts a program found on PATH, its output thrown away. It is killed when the test process
    // ends, even by a crash or a time limit, so no printer outlives its test.
    static pid_t Spawn(const std::vector<std::string>& arguments,
                       const std::vector<std::string>& extraEnvironment) {
        const std::string program = FindOnPath(arguments[0]);
        if (program.empty()) return -1;
        std::vector<std::string> environment(extraEnvironment);
        for (char** e = environ; *e; ++e) environment.emplace_back(*e);
        std::vector<char*> argv, envp;
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
        argv.push_back(nullptr);
        envp.push_back(nullptr);
        const pid_t parent = getpid();
        const pid_t pid = fork();
        if (pid != 0) return pid;
        // The child calls only what is safe between fork and exec.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(127);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execve(program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    static std::string FindOnPath(const std::string& name) {
        const char* path = std::getenv("PATH");
        std::string folders = path ? path : "/usr/bin:/bin";
        folders += ":/usr/sbin:/sbin";  // ippeveprinter lives in sbin
        size_t start = 0;
        while (start <= folders.size()) {
            const size_t end = std::min(folders.find(':', start), folders.size());
            const std::string candidate = folders.substr(start, end - start) + "/" + name;
            if (access(candidate.c_str(), X_OK) == 0) return candidate;
            start = end + 1;
        }
        return {};
    }
    static int FreePort() {
        const int s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
        getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
        close(s);
        return ntohs(address.sin_port);
    }
    static bool Answers(int port) {
        const int s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(port));
        const bool answered = connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        close(s);
        return answered;
    }
    static void End(pid_t pid) {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        int status;
        if (!WaitFor([&] { return waitpid(pid, &status, WNOHANG) != 0; }, std::chrono::seconds(5))) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
    }

    std::string name_;
    std::string folder_;
    int port_ = 0;
    pid_t busPid_ = -1;
    pid_t printerPid_ = -1;
};

}  // namespace testsupport
