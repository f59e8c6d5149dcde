// Runs a shell command of a test (the X tools under a virtual X server, the image tools) and
// returns its output without trailing white space.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace testsupport {

// The command's exit status, -1 when it could not be run or did not exit; its output in *output
// when given (left as it was when the command could not be run).
inline int RunCommand(const std::string& command, std::string* output) {
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return -1;
    std::string text;
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, got);
    const int status = pclose(pipe);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    if (output != nullptr) *output = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline std::string RunCommand(const std::string& command) {
    std::string out;
    RunCommand(command, &out);
    return out;
}

}  // namespace testsupport
