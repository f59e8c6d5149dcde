// tn: opens the screen (a real window, or the headless framebuffer for tests) and runs the
// program. Options: --display=headless|sdl, --display-depth=24|8, --size=WxH, --program-dir=DIR.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/display/display.h"
#include "shell/program_profiles.h"
#include "shell/startup.h"

namespace {

struct Options {
    const char* display = nullptr;                       // null: sdl when a display is there
    int32_t width = 0, height = 0;                       // 0: the display's default
    int32_t depth = platform::display::kTrueColorDepth;  // 8: an 8-bit palette screen
    const char* programDirectory = nullptr;
};

// Returns a pointer into the argument itself, so the value lives as long as argv. An empty value,
// as in --display=, gives an empty string rather than null.
const char* OptionValue(const char* argument, const char* name) {
    const size_t length = std::strlen(name);
    return std::strncmp(argument, name, length) == 0 ? argument + length : nullptr;
}

bool ParseSize(const char* text, Options* options) {
    int width = 0, height = 0;
    char rest = 0;
    // The trailing %c catches leftovers: 800x600 converts two fields and passes, 800x600a converts
    // three and is refused. Options are written only after both sizes pass the minimum of 64.
    if (std::sscanf(text, "%dx%d%c", &width, &height, &rest) != 2 || width < 64 || height < 64) return false;
    options->width = width;
    options->height = height;
    return true;
}

bool ParseOptions(int argc, char** argv, Options* options) {
    for (int i = 1; i < argc; ++i) {
        // The names include the equals sign, so --display= does not match --display-depth=8. When
        // an option is repeated, the last one wins.
        if (const char* v = OptionValue(argv[i], "--display=")) {
            options->display = v;
        } else if (const char* s = OptionValue(argv[i], "--size=")) {
            if (!ParseSize(s, options)) return false;
        } else if (const char* depth = OptionValue(argv[i], "--display-depth=")) {
            // The exact comparison means atoi below sees only 8 or 24.
            if (std::strcmp(depth, "8") != 0 && std::strcmp(depth, "24") != 0) return false;
            options->depth = std::atoi(depth);
        } else if (const char* d = OptionValue(argv[i], "--program-dir=")) {
            options->programDirectory = d;
        } else {
            return false;
        }
    }
    return true;
}

bool IsHeadless(const char* kind) {
    return kind != nullptr && std::strcmp(kind, "headless") == 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, &options)) {
        std::fprintf(
            stderr,
            "usage: tn [--display=headless|sdl] [--display-depth=24|8] [--size=WxH] [--program-dir=DIR]\n");
        return 1;
    }
    const bool headless = IsHeadless(options.display);
    // Zero can stand for "not given" because ParseSize refuses anything below 64. Without --size,
    // the headless screen is 1024 x 768 and a real one 1280 x 800.
    const int32_t width = options.width != 0 ? options.width : headless ? 1024 : 1280;
    const int32_t height = options.height != 0 ? options.height : headless ? 768 : 800;
    if (!platform::display::OpenDisplay(options.display, width, height, options.depth)) {
        std::fprintf(
            stderr,
            "tn: no display could be opened (%s): run it on a desktop, with DISPLAY set to a running X "
            "server, or under a virtual one (xvfb-run -s \"-screen 0 1280x800x24\" tn)\n",
            options.display != nullptr ? options.display : "sdl");
        return 1;
    }
    if (headless) {
        std::fprintf(stderr,
                     "tn: the headless display shows nothing and takes no input from you; it is for tests. "
                     "End the program with Ctrl+C.\n");
    }
    // Must come before RunTintora, so that the program looks for its files in the chosen directory
    // from the start.
    if (options.programDirectory != nullptr) shell::SetProgramDirectory(options.programDirectory);
    const int status = shell::RunTintora(argc, argv);
    // The display is closed only after the program has ended, and the program's own status becomes
    // the exit code. Bad options and a display that fails to open both exit earlier with 1.
    platform::display::CloseDisplay();
    return status;
}
