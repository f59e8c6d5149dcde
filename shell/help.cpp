/*
 * Creates the help instance in three steps: build the library path, create the instance, associate
 * it with the main frame. A failure in any of them shows the same box and yields 0, so the caller
 * has a single value to test.
 */
#include "shell/help.h"

#include "platform/hlp/help.h"
#include "platform/res/resources.h"
#include "shell/error_reporter.h"
#include "shell/parameter_block.h"
#include "shell/program_profiles.h"
#include "shell/shell_state.h"

namespace shell {

namespace {

constexpr uint32_t kHelpTableId = 819;
constexpr uint32_t kHelpErrorCaption = 392;
constexpr uint32_t kHelpCreateErrorText = 393;
constexpr uint32_t kHelpRunErrorText = 394;

// The desktop is both parent and owner here, so this box does not depend on the main frame.
void ShowHelpBox(uint32_t textId) {
    char caption[260], text[260];
    platform::LoadStringResource(0, kHelpErrorCaption, caption, sizeof(caption));
    platform::LoadStringResource(0, textId, text, sizeof(text));
    platform::MessageBox(platform::HWND_DESKTOP, platform::HWND_DESKTOP, text, caption, 1,
                         platform::MB_OK | platform::MB_NOICON | platform::MB_MOVEABLE);
}

// The library is named by its path in the program folder, which may not be the executable's.
platform::HELPINIT ProgramHelpRecord(const char* libraryPath) {
    // Zero-initialised so that the fields not set below, ulReturnCode among them, start as zero.
    platform::HELPINIT init{};
    init.cb = sizeof(platform::HELPINIT);
    init.helpTableId = kHelpTableId;
    init.helpWindowTitle = platform::MakeHelpText("Help for Tintora");
    init.helpLibraryName = platform::MakeHelpText(libraryPath);
    return init;
}

}  // namespace

platform::HWND CreateHelp() {
    char libraryPath[kPathBufferBytes];
    if (!BuildProgramFilePath("tnhelp", ".hlp", libraryPath)) {
        ShowHelpBox(kHelpCreateErrorText);
        return 0;
    }
    platform::HELPINIT init = ProgramHelpRecord(libraryPath);
    const platform::HWND help = platform::CreateHelpInstance(&init);
    if (help == 0) {
        ShowHelpBox(kHelpCreateErrorText);
        return 0;
    }
    // A nonzero handle is not yet success: the record can still carry an error code, or the
    // association can fail. The instance exists by then and the caller receives only 0, so it must
    // be destroyed here.
    if (init.ulReturnCode != 0 || !platform::AssociateHelpInstance(help, gShell.mainFrame)) {
        ShowHelpBox(kHelpCreateErrorText);
        platform::DestroyHelpInstance(help);
        return 0;
    }
    return help;
}

void ReportHelpError() {
    ShowHelpBox(kHelpRunErrorText);
}

}  // namespace shell
