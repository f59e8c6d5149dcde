// Progress of long engine work on a canvas: the engine reports percentages through a reporter
// the program installs (it draws the canvas's progress box); without one nothing is shown.
#pragma once

#include <cstdint>

namespace engine {

constexpr int32_t kProgressEnd = -1;

using ProgressReporter = void (*)(int32_t percent, void* canvas);

void InstallProgressReporter(ProgressReporter reporter);
// percent 0 to 100, or kProgressEnd when the work is over; canvas is the caller's opaque handle.
void ReportOperationProgress(int32_t percent, void* canvas);

}  // namespace engine
