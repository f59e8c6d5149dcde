// The spooler's configuration: from the environment until a caller sets one.
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>

#include "platform/spl/spooler.h"

namespace platform {

namespace {

// Made on the first call, so it is ready even for code that runs during static initialisation.
std::mutex& ConfigurationLock() {
    static std::mutex lock;
    return lock;
}

// Empty until a configuration is set or first read. Use it only while holding ConfigurationLock.
std::optional<SpoolerConfiguration>& Configured() {
    static std::optional<SpoolerConfiguration> configuration;
    return configuration;
}

// An unset variable and an empty one both give an empty string.
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// "name=uri,name=uri": entries without a name or a uri are left out.
std::vector<SpoolerPrinter> ParsePrinters(const std::string& text) {
    std::vector<SpoolerPrinter> printers;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        const std::string entry = text.substr(start, end - start);
        const size_t equals = entry.find('=');
        if (equals != std::string::npos && equals > 0 && equals + 1 < entry.size())
            printers.push_back({entry.substr(0, equals), entry.substr(equals + 1)});
        start = end + 1;
    }
    return printers;
}

}  // namespace

// Values are matched exactly. System destinations stay on unless the variable is "0", so leaving
// it unset keeps them.
SpoolerConfiguration SpoolerConfigurationFromEnvironment() {
    SpoolerConfiguration configuration;
    if (Environment("TN_SPOOLER") == "folder") configuration.kind = SpoolerConfiguration::Kind::Folder;
    configuration.systemDestinations = Environment("TN_CUPS_SYSTEM") != "0";
    configuration.printers = ParsePrinters(Environment("TN_PRINTERS"));
    configuration.folder = Environment("TN_SPOOL_FOLDER");
    configuration.folderPostScript = Environment("TN_SPOOL_TECHNOLOGY") == "postscript";
    return configuration;
}

void ConfigureSpooler(const SpoolerConfiguration& configuration) {
    std::lock_guard hold(ConfigurationLock());
    Configured() = configuration;
}

namespace spl {

// The environment is read at most once, on the first call with nothing configured; later changes
// to it go unseen. The result is a copy, so callers can use it without the lock.
SpoolerConfiguration CurrentConfiguration() {
    std::lock_guard hold(ConfigurationLock());
    if (!Configured()) Configured() = SpoolerConfigurationFromEnvironment();
    return *Configured();
}

}  // namespace spl

}  // namespace platform
