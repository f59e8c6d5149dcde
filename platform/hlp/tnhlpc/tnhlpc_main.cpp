// tnhlpc: compiles help sources into the help library file.
//   tnhlpc -o tnhelp.hlp a.hlpsrc b.hlpsrc ...
// Errors go to standard error as "file:line: message"; the output is written beside its target
// and renamed over it only when everything succeeded.
#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/hlp/tnhlpc/help_source.h"
#include "platform/prf/file_io.h"

namespace {

bool ReadWholeFile(const std::string& path, std::string* text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    *text = s.str();
    return !in.bad();
}

}  // namespace

int main(int argc, char** argv) {
    std::string output;
    std::vector<std::string> sources;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-o" && i + 1 < argc) {
            output = argv[++i];
        } else {
            sources.push_back(arg);
        }
    }
    if (output.empty() || sources.empty()) {
        std::cerr << "usage: tnhlpc -o library.hlp source.hlpsrc ...\n";
        return 2;
    }
    platform::HelpSourceCompiler compiler;
    for (const std::string& source : sources) {
        std::string text;
        if (!ReadWholeFile(source, &text)) {
            std::cerr << source << ": cannot be read\n";
            return 1;
        }
        compiler.AddSource(text, source);
    }
    platform::HelpLibrary library;
    if (!compiler.Finish(&library)) {
        for (const platform::HelpSourceError& e : compiler.Errors()) {
            std::cerr << (e.file.empty() ? "tnhlpc" : e.file) << ":" << e.line << ": " << e.message << "\n";
        }
        return 1;
    }
    if (!platform::prf::ReplaceFile(output, platform::EncodeHelpLibrary(library))) {
        std::cerr << output << ": cannot be written\n";
        return 1;
    }
    return 0;
}
