// The ledger of commands not built yet: each answers with a plain message box and nothing else.
#pragma once

namespace shell {

// Shows "This command is not available yet." for the handler named, owned by the main frame.
void ReportNotAvailable(const char* handler);
// Tests replace the box with a recorder; returns the one used before.
using NotAvailableReporter = void (*)(const char* handler);
NotAvailableReporter SetNotAvailableReporter(NotAvailableReporter reporter);

}  // namespace shell
