// tnrc: compiles resource scripts into a C++ source holding their bundle, and optionally a header
// of the named dialogs' ids.
//
//   tnrc -o OUTPUT.cpp [-i IDS.h] [-d OUTPUT.d] SCRIPT.rc ...
//
// Every error is printed as "file:line: message"; with any error nothing is written and the exit
// status is 1 (2 for wrong arguments).
#include <cstdio>
#include <string>
#include <vector>

#include "platform/res/tnrc/bundle_source.h"
#include "platform/res/tnrc/id_header.h"
#include "platform/res/tnrc/rc_compiler.h"

namespace {

struct Arguments {
    std::string output;
    std::string idHeader;
    std::string depfile;
    std::vector<std::string> scripts;
};

bool ParseArguments(int argc, char** argv, Arguments* args) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        std::string* value = arg == "-o"   ? &args->output
                             : arg == "-i" ? &args->idHeader
                             : arg == "-d" ? &args->depfile
                                           : nullptr;
        if (value != nullptr && i + 1 < argc) {
            *value = argv[++i];
        } else if (!arg.empty() && arg[0] != '-') {
            args->scripts.push_back(arg);
        } else {
            return false;
        }
    }
    return !args->output.empty() && !args->scripts.empty();
}

}  // namespace

int main(int argc, char** argv) {
    Arguments args;
    if (!ParseArguments(argc, argv, &args)) {
        std::fprintf(stderr, "usage: tnrc -o OUTPUT.cpp [-i IDS.h] [-d OUTPUT.d] SCRIPT.rc ...\n");
        return 2;
    }
    tnrc::ResourceCompiler compiler;
    for (const std::string& script : args.scripts) compiler.CompileFile(script);
    compiler.CheckReferences();
    for (const std::string& error : compiler.Errors()) std::fprintf(stderr, "%s\n", error.c_str());
    if (!compiler.Errors().empty()) return 1;

    const std::vector<uint8_t> bundle = platform::res::EncodeBundle(compiler.Entries());
    const char* failed = nullptr;
    if (!tnrc::WriteBundleSource(args.output, bundle, args.scripts)) {
        failed = args.output.c_str();
    } else if (!args.idHeader.empty() && !tnrc::WriteIdHeader(args.idHeader, compiler.NamedDialogs())) {
        failed = args.idHeader.c_str();
    } else if (!args.depfile.empty() && !tnrc::WriteDepfile(args.depfile, args.output, compiler.Inputs())) {
        failed = args.depfile.c_str();
    }
    if (failed == nullptr) return 0;
    std::fprintf(stderr, "tnrc: cannot write %s\n", failed);
    return 1;
}
