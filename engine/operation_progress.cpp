/*
 * Keeps the installed reporter in an atomic and loads it once per report, so an install cannot
 * come between test and call.
 */
#include "engine/operation_progress.h"

#include <atomic>

namespace engine {

namespace {

std::atomic<ProgressReporter> gReporter{nullptr};

}  // namespace

void InstallProgressReporter(ProgressReporter reporter) {
    gReporter.store(reporter);
}

void ReportOperationProgress(int32_t percent, void* canvas) {
    if (const ProgressReporter reporter = gReporter.load()) reporter(percent, canvas);
}

}  // namespace engine
