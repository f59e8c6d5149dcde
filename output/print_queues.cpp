// The printer and its job properties, through the spooler.
#include "output/print_queues.h"

#include <cstring>
#include <new>
#include <string>

#include "platform/win/win.h"
#include "shell/parameter_block.h"

namespace output {

namespace {

// Fills the print settings from the spooler. At start-up the default queue is looked up and its
// names and job properties are copied into the settings; later the queues can be listed in a
// dialog and the job properties of a chosen one queried or changed. Spooler data is fetched in two
// calls, the first for the size and the second for the content. The job properties are an owned
// heap copy that QueryJobProperties replaces and FreePrintSettings releases.
constexpr int32_t kProfileTextBytes = 260;
constexpr int32_t kPresetHeaderBytes = 44;

// Cuts the text to N - 1 characters and terminates it, so a target of 4 bytes receives "abc" from
// "abcdef".
template <size_t N>
void CopyText(char (&target)[N], const char* text) {
    const size_t length = strnlen(text, N - 1);
    std::memcpy(target, text, length);
    target[length] = '\0';
}

// An empty copy is fine here, since deleting null does nothing. Clearing pointer and size together
// keeps a second call harmless.
void FreeCopy(int32_t* size, uint8_t** properties) {
    delete[] * properties;
    *properties = nullptr;
    *size = 0;
}

const char* ListText(const platform::PRQINFO3& queue) {
    return queue.pszComment[0] != '\0' ? queue.pszComment : queue.pszName;
}

}  // namespace

int32_t InitializePrintSettings() {
    shell::OperationParameterBlock& block = shell::gOperationParameterBlock;
    shell::PrintSettings& settings = block.print;
    // This also wipes the job properties pointer without freeing it, so the function belongs
    // before any properties are held.
    std::memset(&settings, 0, sizeof settings);
    settings.copies = 1;
    settings.priority = 50;
    settings.centerVertical = 1;
    settings.centerHorizontal = 1;
    settings.printerGamma = 1.0f;

    char queueName[kProfileTextBytes];
    // Having no default queue is no error: the start-up values stand and the printer is not marked
    // available.
    if (platform::QueryDefaultQueueText(queueName, sizeof queueName) == 0) return 0;
    // The name ends at the first semicolon: "QUEUE1;" becomes "QUEUE1".
    if (char* end = std::strchr(queueName, ';')) *end = '\0';
    uint32_t needed = 0;
    platform::SplQueryQueue(nullptr, queueName, 3, nullptr, 0, &needed);
    // At least one byte is requested, so a null pointer means that memory ran out and not that the
    // queue is unknown.
    auto* buffer = new (std::nothrow) uint8_t[needed > 0 ? needed : 1]();
    if (!buffer) return -1;
    if (needed != 0 &&
        platform::SplQueryQueue(nullptr, queueName, 3, buffer, needed, &needed) == platform::SPL_NO_ERROR) {
        const auto& queue = *reinterpret_cast<const platform::PRQINFO3*>(buffer);
        // The result is not looked at: a queue whose driver gives no properties still counts as an
        // available printer. The queue's strings must be copied before the buffer is deleted.
        QueryJobProperties(queue, &settings.jobPropertiesSize, &settings.jobProperties,
                           platform::DPDM_QUERYJOBPROP);
        CopyQueueNames(queue, &settings);
        block.printerAvailable = 1;
    }
    delete[] buffer;
    return 0;
}

void FreePrintSettings() {
    shell::PrintSettings& settings = shell::gOperationParameterBlock.print;
    FreeCopy(&settings.jobPropertiesSize, &settings.jobProperties);
}

platform::PRQINFO3* EnumeratePrintQueues(platform::HWND dialog, uint16_t listId, uint32_t* size,
                                         uint32_t* count, int32_t* index) {
    uint32_t returned = 0, needed = 0;
    platform::SplEnumQueue(nullptr, 3, nullptr, 0, &returned, count, &needed);
    auto* queues =
        needed > 0 ? new (std::nothrow) platform::PRQINFO3[needed / sizeof(platform::PRQINFO3)]() : nullptr;
    // Without memory, without queues or after a failed second call, the array is dropped and the
    // count set to 0, so the loop below adds nothing and the caller gets null.
    if (!queues || platform::SplEnumQueue(nullptr, 3, queues, needed, &returned, count, &needed) !=
                       platform::SPL_NO_ERROR) {
        delete[] queues;
        queues = nullptr;
        *count = 0;
    }
    *size = queues ? needed : 0;
    *index = -1;
    platform::SendDialogItemMessage(dialog, listId, platform::LM_DELETEALL, 0, 0);
    const char* current = shell::gOperationParameterBlock.print.queueDescription;
    for (uint32_t i = 0; i < *count; ++i) {
        const char* text = ListText(queues[i]);
        // Appending at the end keeps the list positions in step with the array, which lets the
        // index found below serve for both.
        platform::SendDialogItemMessage(dialog, listId, platform::LM_INSERTITEM,
                                        static_cast<uint16_t>(platform::LIT_END),
                                        reinterpret_cast<platform::MPARAM>(text));
        // The first match wins when several queues share a description.
        if (*index < 0 && std::strcmp(text, current) == 0) *index = static_cast<int32_t>(i);
    }
    return queues;
}

// Splits the names first: "DRV.Model" gives driver "DRV" and device "Model", and "P1,P2" gives
// printer "P1". Then it drops the old copy, asks the driver for the size and has it fill a new
// one.
int32_t QueryJobProperties(const platform::PRQINFO3& queue, int32_t* size, uint8_t** properties,
                           uint32_t option) {
    const std::string driverName = queue.pszDriverName;
    const size_t dot = driverName.find('.');
    const std::string driver = driverName.substr(0, dot);
    const std::string device = dot == std::string::npos ? std::string() : driverName.substr(dot + 1);
    const std::string printers = queue.pszPrinters;
    const std::string printer = printers.substr(0, printers.find(','));

    FreeCopy(size, properties);
    const int32_t needed =
        platform::PostDeviceModes(nullptr, driver.c_str(), device.c_str(), printer.c_str(), option);
    // A size below that of the structure would let the header fields written next run past the
    // buffer; negative error results end here too.
    if (needed < static_cast<int32_t>(sizeof(platform::DRIVDATA))) return platform::DPDM_ERROR;
    auto* copy = new (std::nothrow) uint8_t[static_cast<size_t>(needed)]();
    if (!copy) return platform::DPDM_ERROR;
    auto* header = reinterpret_cast<platform::DRIVDATA*>(copy);
    header->cb = kPresetHeaderBytes;
    header->lVersion = 0;
    CopyText(header->szDeviceName, device.c_str());
    *properties = copy;
    *size = needed;
    // The copy already belongs to the caller at this point and stays in place whatever the driver
    // answers.
    return platform::PostDeviceModes(header, driver.c_str(), device.c_str(), printer.c_str(), option);
}

void CopyQueueNames(const platform::PRQINFO3& queue, shell::PrintSettings* settings) {
    CopyText(settings->queueDescription, queue.pszComment);
    CopyText(settings->driverName, queue.pszDriverName);
    CopyText(settings->queueName, queue.pszName);
}

}  // namespace output
