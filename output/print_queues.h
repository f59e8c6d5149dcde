// The printer and its job properties: the default queue at start-up, the queue list of Printer
// Setup, and the copies of a queue's job properties.
#pragma once

#include <cstdint>

#include "platform/spl/spl.h"
#include "platform/types.h"
#include "shell/print_settings.h"

namespace output {

// The start-up values of the print settings, and the system's default queue with its job
// properties; PrinterAvailable becomes 1 when that queue is found. 0, or -1 when the queue
// buffer cannot be had.
int32_t InitializePrintSettings();
// Frees the print settings' job properties (at exit).
void FreePrintSettings();

// Fills the dialog's list with every queue's description (its name when it has none) and
// answers the queue array (null when there is none; the caller deletes it), its size in bytes,
// its count and the index of the entry whose text equals the current queue's description (-1
// for none).
platform::PRQINFO3* EnumeratePrintQueues(platform::HWND dialog, uint16_t listId, uint32_t* size,
                                         uint32_t* count, int32_t* index);

// Replaces the copy (*size bytes at *properties, owned) by the queue driver's job properties,
// queried (DPDM_QUERYJOBPROP) or shown for change (DPDM_POSTJOBPROP). The driver's result; the
// copy is left empty when the driver gives no size or the copy cannot be had (DPDM_ERROR).
int32_t QueryJobProperties(const platform::PRQINFO3& queue, int32_t* size, uint8_t** properties,
                           uint32_t option);

// Copies the queue's description, driver name and queue name into the settings.
void CopyQueueNames(const platform::PRQINFO3& queue, shell::PrintSettings* settings);

}  // namespace output
