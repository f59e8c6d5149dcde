// Runs a shell command of a test (the X tools under a virtual X server) and returns its output
// without trailing white space.
#pragma once

#include <cstdio>
#include <string>

namespace testsupport {

inline std::string RunCommand(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
        pclose(pipe);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
}

}  // namespace testsupport
