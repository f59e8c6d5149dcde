#include "shell/startup.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>
#include <memory>
#include <new>

#include "canvas/brushes.h"
#include "canvas/canvas_close.h"
#include "canvas/canvas_paint.h"
#include "canvas/colour_selection.h"
#include "canvas/continuous_palette.h"
#include "canvas/drawing_operation.h"
#include "canvas/info_area.h"
#include "canvas/input_hook.h"
#include "canvas/operation_progress.h"
#include "canvas/operation_snapshot.h"
#include "canvas/tools_window.h"
#include "engine/colour_models.h"
#include "engine/engine_context.h"
#include "engine/row_pair_busy_list.h"
#include "output/file_dialogs.h"
#include "output/file_operations.h"
#include "output/print_operation.h"
#include "output/print_queues.h"
#include "platform/gpi/gpi.h"
#include "platform/hlp/help.h"
#include "platform/res/resources.h"
#include "platform/win/window_list.h"
#include "shell/builtin_defaults.h"
#include "shell/command_handlers.h"
#include "shell/error_reporter.h"
#include "shell/exit_signals.h"
#include "shell/help.h"
#include "shell/main_window.h"
#include "shell/menu_state.h"
#include "shell/numeric_fields.h"
#include "shell/object_window.h"
#include "shell/operation_context.h"
#include "shell/program_profiles.h"
#include "shell/running_operations.h"
#include "shell/shell_state.h"
#include "shell/splash_window.h"
#include "shell/thread_wrappers.h"
#include "shell/tool_defaults.h"

namespace shell {

namespace {

constexpr int32_t kMainQueueSize = 30;
constexpr uint32_t kProgramTitleString = 1;
constexpr uint32_t kProgramResources = 1;  // menu, icon and accelerator table
constexpr uint16_t kMainFrameId = 1;       // the main window's entry in the help table
constexpr int32_t kEngineFailure = -10;
constexpr uint32_t kCanvasPointerIds[kCanvasPointerCount] = {101, 102, 503, 533, 829, 830};
constexpr uint32_t kClosingPollMs = 500;

std::atomic<bool> gExitRunning{false};

platform::HWND CreateMainFrame(const char* title, platform::HWND* client) {
    constexpr uint32_t flags = platform::FCF_TITLEBAR | platform::FCF_SYSMENU | platform::FCF_MENU |
                               platform::FCF_SIZEBORDER | platform::FCF_MINMAX | platform::FCF_ICON |
                               platform::FCF_ACCELTABLE | platform::FCF_NOBYTEALIGN;
    return platform::CreateStdWindow(platform::HWND_DESKTOP, platform::WS_VISIBLE | platform::WS_CLIPCHILDREN,
                                     flags, kMainClass, title, 0, 0, kProgramResources, client, kMainFrameId);
}

// The faces of the canvas frames' status button: the small pair when a horizontal scroll bar
// less 2 is at most 12 pels high, else the large pair.
void LoadStatusButtonFaces() {
    const bool small = platform::QuerySystemValue(platform::SV_CYHSCROLL) - 2 <= 12;
    gShell.statusButtonFaces[0] = platform::LoadBitmap(0, small ? 38 : 39);
    gShell.statusButtonFaces[1] = platform::LoadBitmap(0, small ? 40 : 41);
}

void ReadAndApplyInfoAreaLayout() {
    const platform::SIZEL screen = platform::display::QueryScreenSize();
    InfoAreaLayout layout;
    layout.location = gWindowLayout.infoAreaLocation;
    layout.helpStatus = gWindowLayout.infoAreaHelpStatus;
    ReadInfoAreaLayout(screen.cx, screen.cy, &layout);
    gWindowLayout.infoAreaLocation = layout.location;
    gWindowLayout.infoAreaHelpStatus = layout.helpStatus;
    if (layout.visibilityStored) {
        const canvas::InfoAreaWindows info = canvas::InfoArea();
        for (platform::HWND window : {info.area, info.readout, info.hint})
            platform::ShowWindow(window, layout.visible);
    }
    LayoutMainWindow();
}

// The program's entry in the window list: the main frame, visible and jumpable, with its title.
platform::HSWITCH AddProgramSwitchEntry(platform::HWND frame, const char* title) {
    platform::SWCNTRL entry;
    entry.hwnd = frame;
    platform::QueryWindowProcess(frame, &entry.idProcess);
    entry.uchVisibility = platform::SWL_VISIBLE;
    entry.fbJump = platform::SWL_JUMPABLE;
    // The list keeps as much of the title as its entry holds.
    std::memcpy(entry.szSwtitle, title, std::min(std::strlen(title), sizeof entry.szSwtitle - 1));
    return platform::AddSwitchEntry(entry);
}

// The busy-list mutex is the row codec's own: the engine locks the handle it creates.
void CreateSharedSemaphores() {
    OperationParameterBlock& b = gOperationParameterBlock;
    platform::CreateMutexSem(&b.engineMutex, false);
    platform::CreateMutexSem(&b.runningOperationsMutex, false);
    platform::CreateEventSem(&b.handshakeEvent, true);
    engine::CreateRowCodecMutex(&b.rowCodecMutex);
}

void CloseSharedSemaphores() {
    OperationParameterBlock& b = gOperationParameterBlock;
    platform::CloseMutexSem(b.engineMutex);
    platform::CloseMutexSem(b.runningOperationsMutex);
    platform::CloseEventSem(b.handshakeEvent);
    engine::CloseRowCodecMutex();
    b.engineMutex = b.runningOperationsMutex = b.handshakeEvent = b.rowCodecMutex = 0;
}

// Releases the help instance, then the thread's queue with the windows it still owns and the
// anchor block, and clears the shell state; returns what releasing the anchor block answered.
int ReleaseProgram() {
    if (gShell.help != 0) platform::DestroyHelpInstance(gShell.help);
    platform::DestroyMessageQueue(gShell.queue);
    const int released = platform::TerminateAnchorBlock(gShell.anchor);
    gShell = ShellState{};
    return released;
}

// Ends a start-up that failed; nothing is written.
int EndStartup() {
    ReleaseProgram();
    return kStartupFailed;
}

// Steps 1 to 8: queue, main class, main frame over the desktop less its bottom row, object window.
bool CreateMainWindow() {
    gShell.anchor = platform::InitializeAnchorBlock();
    gShell.queue = platform::CreateMessageQueue(gShell.anchor, kMainQueueSize);
    if (!platform::RegisterClass(kMainClass, MainWindowProcedure,
                                 platform::CS_CLIPCHILDREN | platform::CS_SYNCPAINT, 0))
        return false;
    char title[kPathBufferBytes];
    platform::LoadStringResource(0, kProgramTitleString, title, sizeof(title));
    platform::HWND client = 0;
    const platform::HWND frame = CreateMainFrame(title, &client);
    const platform::HWND objectWindow = CreateObjectWindow(gShell.anchor);
    if (frame == 0 || objectWindow == 0) return false;
    PlaceMainFrame(frame, platform::SWP_ZORDER | platform::SWP_SHOW | platform::SWP_ACTIVATE);
    gShell.switchEntry = AddProgramSwitchEntry(frame, title);
    gShell.mainFrame = frame;
    gShell.workspace = client;
    gShell.objectWindow = objectWindow;
    gOperationParameterBlock.objectWindow = objectWindow;
    return true;
}

// The text tool's font: the first outline font among at most 80 public fonts; none when the
// list cannot be had.
void ChooseDefaultTextFont() {
    constexpr int32_t kMostFonts = 80;
    const std::unique_ptr<platform::FONTMETRICS[]> fonts(new (std::nothrow)
                                                             platform::FONTMETRICS[kMostFonts]);
    if (!fonts) return;
    int32_t count = kMostFonts;
    const platform::HPS ps = platform::GetPS(gShell.mainFrame);
    if (platform::QueryFonts(ps, nullptr, &count, fonts.get()) == platform::GPI_ALTERROR) count = 0;
    platform::ReleasePS(ps);
    SetTextFontFromOutlineMetrics(fonts.get(), count);
}

// Steps 13 to 27, none of which can stop the program.
void StartServices() {
    SetSystemPointer(platform::SPTR_WAIT);
    // Pen tablet probe (ProbePenTablet): comes with the pen tablet binding.
    SetBuiltInDefaults();
    engine::InitializeColorMatrices();  // the stored primaries are never singular
    canvas::InitializeBrushes();
    ReadCanvasCreationProfile();
    ReadProgramOperationProfile();
    ReadSeparationAndPostScriptProfile();
    ReadRecentImages();
    output::BuildRecentImagesMenu();
    for (int i = 0; i < kCanvasPointerCount; ++i)
        gShell.canvasPointers[i] = platform::LoadPointer(0, kCanvasPointerIds[i]);
    canvas::CreateInfoArea();
    ReadAndApplyInfoAreaLayout();
    // The colour palette window (and with it the "Palet" class) exists before the menus and the
    // colour dialogs refer to it; it restores its own layout.
    canvas::CreatePaletteWindow();
    ChooseDefaultTextFont();
    canvas::CreateToolsWindow();
    canvas::CreateContinuousPaletteWindow();
    LoadStatusButtonFaces();
    platform::SetInputHook(canvas::InputHook);
    output::InitializePrintSettings();
    // Plug-ins (LoadPlugins, AddPluginMenuItems): come with the plug-in host.
    CreateSharedSemaphores();
}

void RunMessageLoop() {
    platform::QMSG message;
    while (platform::GetMessage(&message)) platform::DispatchMessage(message);
}

void CleanUp() {
    CloseSharedSemaphores();
    output::FreePrintSettings();
    // The tool shape's point arrays, the pen buffer and the plug-in list are freed here by their
    // own parts once they are built.
    engine::DestroyEngineContext(gOperationParameterBlock.engineContext, 1);
    gOperationParameterBlock.engineContext = nullptr;
    WriteRecentImages();
    canvas::ReleaseToolButtonIcons();
    for (platform::HPOINTER& pointer : gShell.canvasPointers) platform::DestroyPointer(pointer);
    for (platform::HBITMAP& face : gShell.statusButtonFaces) platform::DeleteBitmap(face);
    canvas::ReleaseBrushes();
    canvas::DestroyToolsWindow();
    canvas::DestroyPaletteWindow();
    canvas::DestroyContinuousPaletteWindow();
    platform::DestroyWindow(gShell.mainFrame);
}

// Closes the workspace's canvases, topmost first, as their own close commands would; false when
// the user cancels one (the rest stay open). A close takes its frame out of the workspace at once,
// so each round finds the next canvas; a canvas that is found again is not closed twice.
bool CloseEveryCanvas() {
    platform::HWND previous = 0;
    while (canvas::CanvasRecord* canvas = GetActiveCanvas()) {
        const platform::HWND client = canvas->clientWindow;
        if (client == previous) break;
        if (canvas::CloseCanvasWindow(client) == platform::MBID_CANCEL) return false;
        previous = client;
    }
    return true;
}

}  // namespace

void ExitApplicationThread(void* /*unused*/) {
    if (gExitRunning.exchange(true)) return;
    const platform::HMQ queue = platform::CreateWorkerMessageQueue();
    if (!CloseEveryCanvas()) {
        platform::DestroyWorkerMessageQueue(queue);
        gExitRunning = false;
        return;
    }
    const platform::SIZEL screen = platform::display::QueryScreenSize();
    WindowLayoutSnapshot windows{};
    windows.screenWidth = screen.cx;
    windows.screenHeight = screen.cy;
    windows.infoAreaVisible = platform::IsWindowVisible(canvas::InfoArea().area) ? 1 : 0;
    canvas::QueryPaletteWindowLayout(&windows.paletteWindowVisible, &windows.paletteWindowPosition);
    canvas::QueryToolsWindowLayout(&windows.toolsWindowVisible, &windows.toolsWindowPosition);
    canvas::QueryContinuousPaletteLayout(&windows.continuousPaletteWindowVisible,
                                         &windows.continuousPaletteWindowPosition);
    WriteProgramProfile(windows);
    platform::ShowWindow(gShell.mainFrame, false);
    while (gClosingCount.load() != 0) SleepMilliseconds(kClosingPollMs);
    PostMessageWithRetry(gShell.mainFrame, platform::WM_QUIT, 0, 0);
    platform::DestroyWorkerMessageQueue(queue);
    gExitRunning = false;
}

int RunTintora(int argc, char** argv) {
    // A write past the file-size limit fails as on a full disk instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    gShell = ShellState{};
    gShell.programPath = argc > 0 ? argv[0] : "";
    // The canvas library reaches the running-operations list and the file work through these.
    InstallRunningOperations();
    output::InstallFileOperations();
    output::InstallPrintOperation();
    canvas::InstallOperationProgress();
    canvas::InstallCloneAnchorWriter();
    canvas::InstallDrawingOperation();
    InstallWholeCanvasTransforms();
    InstallMenuState();
    if (!CreateMainWindow()) return EndStartup();
    platform::HWND splash = 0;
    const int32_t splashResult = ShowSplashWindow(&splash);
    if (splashResult != 0) {
        ShowErrorMessage(splashResult);
        return EndStartup();
    }
    gShell.help = CreateHelp();
    RegisterNumericFieldClass(gShell.anchor);
    if (InitializeOperationContext(&gOperationParameterBlock) == nullptr) {
        ShowErrorMessage(kEngineFailure);
        return EndStartup();
    }
    StartServices();
    platform::SendMessage(splash, platform::WM_CHAR, 0, 0);
    StartExitOnSignals(gShell.workspace);
    RunMessageLoop();
    StopExitOnSignals();
    CleanUp();
    canvas::WaitForCanvasPaints();
    return ReleaseProgram() == 1 ? 0 : kStartupFailed;
}

}  // namespace shell
