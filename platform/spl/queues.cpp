// Print queues: their names, descriptions and records, the default queue and job properties.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <set>

#include "platform/spl/spooler.h"

namespace platform {

using spl::Queue;

namespace spl {

namespace {

// Turns the configuration into a list of queues and answers queries about them. ListQueues builds
// the list afresh on each call, and FindQueue searches it by alias, so the aliases must come out
// the same each time for the same destinations. The Spl calls copy queues into fixed-size records,
// while PostDeviceModes and JobOptionsOf form a pair: the first fills job properties, the second
// accepts them only if they are consistent. Text passes through helpers that drop control
// characters or cut it to its field.
bool IsControl(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

// Characters a queue name keeps: letters, digits, "_" and "-".
std::string NameCharacters(const std::string& name) {
    std::string kept;
    // The unsigned type matters: isalnum is undefined for negative values, which bytes above 0x7F
    // could be as plain char.
    for (unsigned char c : name)
        if (std::isalnum(c) || c == '_' || c == '-') kept += static_cast<char>(c);
    return kept.empty() ? std::string("QUEUE") : kept;
}

// size must be at least 1, as size - 1 would wrap at zero. Longer text is cut and the result is
// always terminated.
void CopyText(char* target, size_t size, const std::string& text) {
    const size_t length = std::min(text.size(), size - 1);
    std::memcpy(target, text.data(), length);
    target[length] = '\0';
}

void FillRecord(const Queue& queue, PRQINFO3* record) {
    // Clearing the whole record first means that bytes after each text and unset fields are zero.
    std::memset(record, 0, sizeof *record);
    CopyText(record->pszName, sizeof record->pszName, queue.alias);
    CopyText(record->pszComment, sizeof record->pszComment, queue.description);
    CopyText(record->pszDriverName, sizeof record->pszDriverName,
             std::string(queue.folder ? "FOLDER." : "IPP.") + queue.destination.substr(0, 31));
    CopyText(record->pszPrinters, sizeof record->pszPrinters, queue.alias);
    record->uPriority = 50;
}

}  // namespace

std::string ToLatin1(const std::string& utf8, size_t maxChars) {
    std::string text;
    for (size_t i = 0; i < utf8.size() && text.size() < maxChars;) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        // The lead byte's high bits give the sequence length. A stray continuation byte counts as
        // one byte and becomes "?".
        size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        // A sequence cut off by the end of the text is taken byte by byte, which keeps the read of
        // utf8[i + 1] inside the string.
        if (i + length > utf8.size()) length = 1;
        if (length == 1) {
            if (c >= 0x80)
                text += '?';
            else if (!IsControl(c))
                text += static_cast<char>(c);
        } else {
            // Bytes C3 A9 give (3 << 6) | 0x29 = 0xE9, an e with acute accent. Longer sequences
            // lie outside Latin-1, so 0x100 stands for them and yields "?".
            const uint32_t code = length == 2 ? ((c & 0x1Fu) << 6) | (utf8[i + 1] & 0x3Fu) : 0x100;
            text += code >= 0xA0 && code <= 0xFF ? static_cast<char>(code) : '?';
        }
        i += length;
    }
    return text;
}

std::string WithoutControlCharacters(const char* text) {
    std::string kept;
    for (const char* p = text ? text : ""; *p; ++p)
        if (!IsControl(static_cast<unsigned char>(*p))) kept += *p;
    return kept;
}

// Earlier queues get the plain name, so the result depends on the order, which ListQueues fixes by
// sorting. With 9 characters, "OfficeLaser-1" becomes "OfficeLas" and "OfficeLaser-2" becomes
// "OfficeL~2".
void AssignAliases(std::vector<Queue>* queues) {
    std::set<std::string> taken;
    for (Queue& queue : *queues) {
        const std::string base = NameCharacters(queue.destination);
        std::string alias = base.substr(0, kQueueNameChars);
        for (int n = 2; taken.count(alias); ++n) {
            const std::string suffix = "~" + std::to_string(n);
            // The base is shortened by the suffix's own length, so "~10" still fits.
            // NameCharacters drops "~", so a suffixed alias never equals a plain one.
            alias = base.substr(0, kQueueNameChars - suffix.size()) + suffix;
        }
        taken.insert(alias);
        queue.alias = alias;
    }
}

std::vector<Queue> ListQueues(const SpoolerConfiguration& configuration) {
    if (configuration.kind == SpoolerConfiguration::Kind::Folder) {
        if (configuration.folder.empty()) return {};
        return {FolderQueue(configuration)};
    }
    std::vector<Queue> queues = ListCupsQueues(configuration);
    std::stable_sort(queues.begin(), queues.end(),
                     [](const Queue& a, const Queue& b) { return a.destination < b.destination; });
    AssignAliases(&queues);
    return queues;
}

// The match is exact, including case. *queue is left untouched when nothing matches.
bool FindQueue(const SpoolerConfiguration& configuration, const char* alias, Queue* queue) {
    if (!alias) return false;
    for (const Queue& candidate : ListQueues(configuration))
        if (candidate.alias == alias) {
            *queue = candidate;
            return true;
        }
    return false;
}

std::string JobOptionsOf(const DRIVDATA* props) {
    // The order of the tests matters: cb is checked before the later fields are read, and
    // optionsLength before it serves as an index. A header preset with cb = 44 fails at once and
    // yields no options.
    if (!props || props->cb != static_cast<int32_t>(sizeof(DRIVDATA)) ||
        props->lVersion != kJobPropertiesVersion || props->optionsLength >= kJobOptionsCapacity ||
        props->options[props->optionsLength] != '\0')
        return {};
    return std::string(props->options, props->optionsLength);
}

}  // namespace spl

int32_t QueryDefaultQueueText(char* text, int32_t size) {
    if (!text || size <= 0) return 0;
    text[0] = '\0';
    for (const Queue& queue : spl::ListQueues(spl::CurrentConfiguration())) {
        if (!queue.isDefault) continue;
        const std::string value = queue.alias + ";";
        // The terminating zero needs room too: "OFFICE;" has 7 characters and needs a size of 8. A
        // text that does not fit is not cut; the result is 0 and the text stays empty.
        if (static_cast<int32_t>(value.size()) >= size) return 0;
        std::memcpy(text, value.c_str(), value.size() + 1);
        return static_cast<int32_t>(value.size());
    }
    return 0;
}

int32_t SplQueryQueue(const char* computer, const char* queueName, int32_t level, void* buffer, uint32_t size,
                      uint32_t* needed) {
    if (computer || !needed) return SPL_INVALID_PARAMETER;
    if (level != 3) return SPL_INVALID_LEVEL;
    Queue queue;
    if (!spl::FindQueue(spl::CurrentConfiguration(), queueName, &queue)) return SPL_QUEUE_NOT_FOUND;
    *needed = sizeof(PRQINFO3);
    if (!buffer || size < sizeof(PRQINFO3)) return SPL_BUFFER_TOO_SMALL;
    spl::FillRecord(queue, static_cast<PRQINFO3*>(buffer));
    return SPL_NO_ERROR;
}

int32_t SplEnumQueue(const char* computer, int32_t level, void* buffer, uint32_t size, uint32_t* returned,
                     uint32_t* total, uint32_t* needed) {
    if (computer || !returned || !total || !needed) return SPL_INVALID_PARAMETER;
    if (level != 3) return SPL_INVALID_LEVEL;
    const std::vector<Queue> queues = spl::ListQueues(spl::CurrentConfiguration());
    *total = static_cast<uint32_t>(queues.size());
    *needed = *total * sizeof(PRQINFO3);
    // Only whole records are written. With no queues both counts are 0, so even a null buffer
    // gives SPL_NO_ERROR.
    const uint32_t fit = buffer ? std::min<uint32_t>(*total, size / sizeof(PRQINFO3)) : 0;
    for (uint32_t i = 0; i < fit; ++i) spl::FillRecord(queues[i], static_cast<PRQINFO3*>(buffer) + i);
    *returned = fit;
    return fit == *total ? SPL_NO_ERROR : SPL_BUFFER_TOO_SMALL;
}

int32_t PostDeviceModes(DRIVDATA* data, const char* /*driverName*/, const char* /*deviceName*/,
                        const char* printerName, uint32_t options) {
    const SpoolerConfiguration configuration = spl::CurrentConfiguration();
    Queue queue;
    if (!spl::FindQueue(configuration, printerName, &queue)) return DPDM_ERROR;
    // Callers use this size to allocate; the filling below writes the whole structure, beyond the
    // 44 bytes of the preset header.
    if (!data) return static_cast<int32_t>(sizeof(DRIVDATA));
    if (data->cb < 44) return DPDM_ERROR;
    // Properties that are unsound or hold no options fall through and are filled with the
    // defaults, still answering DPDM_NONE.
    if (options == DPDM_POSTJOBPROP && !spl::JobOptionsOf(data).empty()) return DPDM_NONE;
    if (options != DPDM_QUERYJOBPROP && options != DPDM_POSTJOBPROP) return DPDM_ERROR;
    const std::string defaults = queue.folder ? std::string() : spl::CupsDefaultOptions(queue);
    data->cb = sizeof(DRIVDATA);
    data->lVersion = kJobPropertiesVersion;
    data->szDeviceName[sizeof data->szDeviceName - 1] = '\0';
    std::memset(data->options, 0, sizeof data->options);
    spl::CopyText(data->options, sizeof data->options, defaults);
    // Measured after CopyText may have cut the text, so the length points at the terminating zero,
    // as JobOptionsOf demands.
    data->optionsLength = static_cast<uint32_t>(std::strlen(data->options));
    return options == DPDM_QUERYJOBPROP ? DEV_OK : DPDM_NONE;
}

bool QueryPrinterGeometry(const char* queueName, const DRIVDATA* props, PrinterGeometry* geometry) {
    if (!geometry) return false;
    const SpoolerConfiguration configuration = spl::CurrentConfiguration();
    Queue queue;
    if (!spl::FindQueue(configuration, queueName, &queue)) return false;
    if (queue.folder) {
        *geometry = spl::FolderGeometry(configuration);
        return true;
    }
    // Null or unsound properties become an empty option string here.
    return spl::QueryCupsGeometry(queue, spl::JobOptionsOf(props), geometry);
}

}  // namespace platform
