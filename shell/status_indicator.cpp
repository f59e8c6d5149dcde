// The Status Indicator dialog: its list of the canvas's operations, its buttons and the short
// threads through which they act. Fills run only while a hand-shake sender holds the
// running-operations mutex, so the list is read here without taking it.
#include "shell/status_indicator.h"

#include <atomic>
#include <cstring>

#include "canvas/canvas_frame.h"
#include "canvas/display_palette.h"
#include "canvas/operation_progress.h"
#include "engine/memory.h"
#include "platform/hlp/help.h"
#include "platform/res/resources.h"
#include "platform/win/controls/button.h"
#include "platform/win/controls/list_box.h"
#include "platform/win/controls/presentation_params.h"
#include "platform/win/dialog_kit.h"
#include "platform/win/system.h"
#include "resources/dialog_ids.h"
#include "shell/error_reporter.h"
#include "shell/shell_state.h"
#include "shell/startup.h"
#include "shell/thread_wrappers.h"
#include "shell/window_services.h"

namespace shell {

namespace {

using platform::HWND;
using platform::MPARAM;
using platform::MRESULT;
namespace ids = dlg::StatusIndicator;

constexpr uint32_t kTitleString = 90;
constexpr uint32_t kHeaderString = 117;
constexpr uint32_t kRunningString = 92, kWaitingString = 93, kPausedString = 94;
constexpr uint32_t kHelpPanel = 10103;
// The state text starts after this many characters. The list is plain text, so the columns line up
// only because SetFonts gives it a fixed-pitch font.
constexpr size_t kLabelColumns = 19;
constexpr int32_t kWideScreen = 1024;

struct LabelEntry {
    // A tool, an operation kind or a canvas command, depending on the table.
    int32_t key;
    uint32_t stringId;
};

constexpr LabelEntry kToolLabels[] = {
    {kToolText, 40},    {kToolCurve, 41},         {kToolFill, 31},   {kToolFreeDraw, 39},
    {kToolLine, 38},    {kToolRectangle, 37},     {96, 42},          {kToolTriangle, 36},
    {kToolPolygon, 30}, {kToolParallelogram, 34}, {kToolCircle, 33}, {kToolEllipse, 32},
};
// Kinds 0 and 7 are absent because their labels depend on the tool or the command; LabelString
// deals with them before it looks here.
constexpr LabelEntry kKindLabels[] = {{1, 91}, {5, 411}, {6, 457}, {3, 160}};
// Several commands may share a label: 462, 463, 464 and 494 all show string 287.
constexpr LabelEntry kCommandLabels[] = {
    {4213, 285}, {4214, 286}, {490, 291}, {491, 291}, {929, 291},
    {489, 290},  {462, 287},  {463, 287}, {464, 287}, {494, 287},
};
constexpr int32_t kDrawKind = 0;
constexpr int32_t kCanvasCommandKind = 7;

template <size_t N>
uint32_t LookUpLabel(const LabelEntry (&table)[N], int32_t key) {
    // A linear search, so the tables need no sorting. The result 0 means that the key has no
    // label.
    for (const LabelEntry& entry : table) {
        if (entry.key == key) return entry.stringId;
    }
    return 0;
}

// The kind decides which pointer is followed: a drawing needs its private block, a canvas command
// its canvas. Kind 7 with transform command 463 gives string 287, while kind 5 gives 411 straight
// from the kind table.
uint32_t LabelString(const RunningOperationRecord& record) {
    if (record.kind == kDrawKind) return ToolLabelString(record.privateBlock->currentTool);
    if (record.kind == kCanvasCommandKind)
        return LookUpLabel(kCommandLabels, record.canvas->transformCommand);
    return LookUpLabel(kKindLabels, record.kind);
}

uint32_t StateString(int32_t state) {
    if (state == kOperationRunning) return kRunningString;
    // Any state other than running or paused is shown as waiting.
    return state == kOperationPaused ? kPausedString : kWaitingString;
}

// The dialog procedure tests the result for null because a dialog has no record until WM_INITDLG
// keeps one, and none after CloseStatusIndicator forgets it.
canvas::CanvasRecord* CanvasOfDialog(HWND dialog) {
    return platform::DialogDataOf<canvas::CanvasRecord>(dialog);
}

void StoreStatusDialog(canvas::CanvasRecord* canvas, HWND dialog) {
    // The field is a plain handle, made atomic for this store only. A thread that reads it while
    // it may change must use an atomic access as well.
    std::atomic_ref<HWND>(canvas->statusDialog).store(dialog);
}

// Lets a waiting hand-shake sender go on. Each path through a show or a refresh must come here
// once the list has been read, even when there is no canvas or the dialog failed to load, or the
// sender would stay blocked with the mutex held.
void PostHandshake() {
    platform::PostEventSem(gOperationParameterBlock.handshakeEvent);
}

void StartShortThread(platform::ThreadEntry entry, void* argument) {
    platform::ThreadId thread = 0;
    // The thread id is dropped, so nothing here can wait for the thread; its argument must stay
    // valid until the thread is done with it.
    StartThread(&thread, entry, argument, kThreadStackBytes);
}

void SetCheck(HWND dialog, uint16_t id, bool checked) {
    platform::SendDialogItemMessage(dialog, id, platform::BM_SETCHECK, checked ? 1 : 0, 0);
}

void FillStatusIndicator(HWND dialog, const canvas::CanvasRecord* canvas) {
    // The list is rebuilt from nothing, so repeated refreshes leave no duplicate or stale lines.
    platform::SendDialogItemMessage(dialog, ids::kList, platform::LM_DELETEALL, 0, 0);
    // The buttons follow the first operation alone. With the first paused and a second waiting,
    // Resume is on and Pause off; with no operation, all three are off. Kill is also off while the
    // canvas is compressed.
    const RunningOperationRecord* first = FindStatusDialogOperation(dialog, 0);
    platform::EnableDialogItem(dialog, ids::kKill, first != nullptr && canvas->compressed == 0);
    platform::EnableDialogItem(dialog, ids::kPause, first != nullptr && first->state != kOperationPaused);
    platform::EnableDialogItem(dialog, ids::kResume, first != nullptr && first->state == kOperationPaused);
    SetCheck(dialog, ids::kNormalPriority, canvas->lowPriority == 0);
    SetCheck(dialog, ids::kLowPriority, canvas->lowPriority != 0);
    // Line n of the list must be the operation that FindStatusDialogOperation returns for n, since
    // a kill passes the selected line back as that index. Appending at the end keeps the order; a
    // sorted insertion would stop the wrong operation.
    for (int32_t n = 0;; ++n) {
        const RunningOperationRecord* record = FindStatusDialogOperation(dialog, n);
        if (record == nullptr) break;
        const std::string line = FormatOperationLine(*record);
        // The text lives only for this round of the loop, so the item must be sent, not posted.
        platform::SendDialogItemMessage(dialog, ids::kList, platform::LM_INSERTITEM,
                                        static_cast<MPARAM>(platform::LIT_END),
                                        reinterpret_cast<MPARAM>(line.c_str()));
    }
    // Each fill moves the selection back to the first line, whatever was selected before.
    platform::SendDialogItemMessage(dialog, ids::kList, platform::LM_SELECTITEM, 0, 1);
}

void SetFonts(HWND dialog) {
    // An 800-pel screen gets the 8-point font, one of 1024 or more the 10-point. The header takes
    // the same font as the list, so its headings stand over the columns.
    const char* font =
        platform::QuerySystemValue(platform::SV_CXSCREEN) < kWideScreen ? "8.Courier" : "10.Courier";
    // The length passed includes the terminating null.
    const auto bytes = static_cast<uint32_t>(std::strlen(font) + 1);
    platform::SetPresParam(platform::QueryDialogItem(dialog, ids::kList), platform::PP_FONTNAMESIZE, bytes,
                           font);
    platform::SetPresParam(platform::QueryDialogItem(dialog, ids::kHeader), platform::PP_FONTNAMESIZE, bytes,
                           font);
}

void CentreOnTop(HWND dialog) {
    platform::SWP position{};
    platform::QueryWindowPos(dialog, &position);
    // A dialog 400 pels wide on a 1024-pel screen goes to x = (1024 - 400) / 2 = 312. The zero
    // sizes in the call below are ignored because SWP_SIZE is not given.
    const int32_t x = (platform::QuerySystemValue(platform::SV_CXSCREEN) - position.cx) / 2;
    const int32_t y = (platform::QuerySystemValue(platform::SV_CYSCREEN) - position.cy) / 2;
    platform::SetWindowPos(
        dialog, platform::HWND_TOP, x, y, 0, 0,
        platform::SWP_MOVE | platform::SWP_ZORDER | platform::SWP_SHOW | platform::SWP_ACTIVATE);
}

// The dialog is filled and titled before CentreOnTop shows it. The post comes last, because the
// sender's hold on the mutex is what keeps the operations list still during the fill.
void InitStatusIndicator(HWND dialog, canvas::CanvasRecord* canvas) {
    SetFonts(dialog);
    platform::SetDialogItemText(dialog, ids::kHeader, LoadResourceText(kHeaderString).c_str());
    StoreStatusDialog(canvas, dialog);
    FillStatusIndicator(dialog, canvas);
    platform::SetWindowText(dialog, (LoadResourceText(kTitleString) + canvas->name).c_str());
    CentreOnTop(dialog);
    PostHandshake();
}

// ---- The short threads of the buttons ----

struct KillRequest {
    HWND dialog;
    // The selected line when Kill was pressed, counted from 0.
    int32_t index;
};

// This must not run on the dialog's own thread: it waits for the mutex and then for the dialog to
// handle the refresh message, which that thread could not do while blocked here. The thread owns
// the request and frees it at the end.
void KillSelectedOperationThread(void* argument) {
    auto* request = static_cast<KillRequest*>(argument);
    platform::RequestMutexSem(gOperationParameterBlock.runningOperationsMutex, platform::SEM_INDEFINITE_WAIT);
    // The lookup is made under the mutex, as the operation may have ended since the button was
    // pressed; with no match nothing is stopped.
    RunningOperationRecord* record = FindStatusDialogOperation(request->dialog, request->index);
    if (record != nullptr) {
        // The operation unwinds on its own thread: it releases the operation mutex, frees what it
        // holds, unlists itself and repaints the canvas's views.
        StopOperation(record);
        canvas::DrawScrollBarCorner(record->canvas->frameWindow, 0);
        canvas::ShowOperationProgress(canvas::kEndProgress, record->canvas);
        // The mutex is still held while the dialog refills, which lets FillStatusIndicator read
        // the list without locking.
        PostMessageAndWait(request->dialog, kRefreshStatusIndicatorMessage, 0, 0);
    }
    platform::ReleaseMutexSem(gOperationParameterBlock.runningOperationsMutex);
    engine::FreeMemory(&request);
}

// A thread entry takes a single pointer, so the choice between pausing and resuming, or between
// the two priorities, is made by choosing one of these four entries.
void PauseThread(void* canvas) {
    PauseCanvasOperation(static_cast<canvas::CanvasRecord*>(canvas), true);
}

void ResumeThread(void* canvas) {
    PauseCanvasOperation(static_cast<canvas::CanvasRecord*>(canvas), false);
}

void NormalPriorityThread(void* canvas) {
    SetCanvasOperationPriority(static_cast<canvas::CanvasRecord*>(canvas), 0);
}

void LowPriorityThread(void* canvas) {
    SetCanvasOperationPriority(static_cast<canvas::CanvasRecord*>(canvas), 1);
}

void RequestKill(HWND dialog) {
    auto* request = static_cast<KillRequest*>(engine::AllocateZeroedMemory(sizeof(KillRequest)));
    // Without memory no thread starts, and the Kill button stays enabled for another try.
    if (request == nullptr) {
        ShowErrorMessage(engine::kOutOfMemory);
        return;
    }
    // The list box answers with a 16-bit index. Narrowing to a signed type turns the reply for no
    // selection, 0xFFFF, into -1 instead of 65535.
    const auto selected = static_cast<int16_t>(
        platform::SendDialogItemMessage(dialog, ids::kList, platform::LM_QUERYSELECTION, 0, 0));
    *request = KillRequest{dialog, selected};
    // Disabled at once, so a second press cannot queue another kill; the refill after the kill
    // sets the button again from what is left.
    platform::EnableDialogItem(dialog, ids::kKill, false);
    canvas::ShowOperationProgress(canvas::kEndProgress, CanvasOfDialog(dialog));
    StartShortThread(KillSelectedOperationThread, request);
}

// Shows the new state as soon as the button is pressed, before the thread has acted. The next fill
// sets both buttons again from the first operation's own state.
void SetPauseButtons(HWND dialog, bool paused) {
    platform::EnableDialogItem(dialog, ids::kPause, !paused);
    platform::EnableDialogItem(dialog, ids::kResume, paused);
}

void CloseStatusIndicator(HWND dialog) {
    canvas::CanvasRecord* canvas = CanvasOfDialog(dialog);
    // Cleared only while it still names this dialog, so that closing an old dialog does not wipe
    // the handle of a newer one.
    if (canvas != nullptr && canvas->statusDialog == dialog) StoreStatusDialog(canvas, 0);
    // Forgotten before the window goes, so the WM_DESTROY that follows no longer reaches the
    // canvas through the dialog.
    platform::ForgetDialogData(dialog);
    platform::DestroyWindow(dialog);
}

MRESULT OnCommand(HWND dialog, canvas::CanvasRecord* canvas, uint16_t id) {
    switch (id) {
        case ids::kClose:
        // Escape arrives as this command and closes the dialog like the button.
        case platform::DID_CANCEL:
            CloseStatusIndicator(dialog);
            break;
        case ids::kKill:
            RequestKill(dialog);
            break;
        case ids::kPause:
            SetPauseButtons(dialog, true);
            StartShortThread(PauseThread, canvas);
            break;
        case ids::kResume:
            SetPauseButtons(dialog, false);
            StartShortThread(ResumeThread, canvas);
            break;
        case ids::kInformation:
            canvas::ShowCanvasInformationDialog(dialog, canvas);
            break;
        default:
            break;
    }
    return 0;
}

}  // namespace

uint32_t ToolLabelString(int32_t tool) {
    return LookUpLabel(kToolLabels, tool);
}

std::string FormatOperationLine(const RunningOperationRecord& record) {
    std::string line = LoadResourceText(LabelString(record));
    // A label of 4 characters gets 15 spaces. One of 19 or more is kept whole, and the state then
    // follows it directly.
    if (line.size() < kLabelColumns) line.resize(kLabelColumns, ' ');
    return line + LoadResourceText(StateString(record.state));
}

void ShowStatusIndicator(canvas::CanvasRecord* canvas) {
    const HWND dialog = canvas->statusDialog;
    // A stored handle may outlast its window, so it is reused only when the window still exists;
    // otherwise a new dialog is loaded.
    if (dialog != 0 && platform::IsWindow(dialog)) {
        platform::SetWindowPos(dialog, platform::HWND_TOP, 0, 0, 0, 0,
                               platform::SWP_ZORDER | platform::SWP_SHOW);
        FillStatusIndicator(dialog, canvas);
        PostHandshake();
        return;
    }
    // The dialog's initialisation posts the hand-shake event once it is up.
    if (platform::LoadDialog(platform::HWND_DESKTOP, canvas->frameWindow, StatusIndicatorDialogProcedure, 0,
                             ids::kDialog, canvas) == 0) {
        // A dialog that failed to load cannot post for itself, so it is done here.
        PostHandshake();
    }
}

MRESULT StatusIndicatorDialogProcedure(HWND dialog, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    canvas::CanvasRecord* canvas = CanvasOfDialog(dialog);
    switch (msg) {
        case platform::WM_INITDLG:
            // The record comes from the creation parameter in mp2; the lookup at the top ran
            // before it was kept.
            InitStatusIndicator(dialog, platform::KeepDialogData<canvas::CanvasRecord>(dialog, mp2));
            return 1;
        case kRefreshStatusIndicatorMessage:
            if (canvas != nullptr) FillStatusIndicator(dialog, canvas);
            PostHandshake();
            return 0;
        case platform::WM_COMMAND:
            if (canvas == nullptr) break;
            return OnCommand(dialog, canvas, platform::LowWord(mp1));
        case platform::WM_CONTROL: {
            const uint16_t id = platform::LowWord(mp1);
            if (canvas != nullptr && (id == ids::kNormalPriority || id == ids::kLowPriority)) {
                StartShortThread(id == ids::kLowPriority ? LowPriorityThread : NormalPriorityThread, canvas);
            }
            return 0;
        }
        case platform::WM_HELP:
            if (gShell.help != 0)
                platform::SendMessage(gShell.help, platform::HM_DISPLAY_HELP, kHelpPanel, 0);
            return 0;
        case platform::WM_DESTROY:
            // Covers a dialog destroyed by another route than CloseStatusIndicator, for example
            // along with the canvas frame that owns it, so the canvas does not keep a dead handle.
            if (canvas != nullptr && canvas->statusDialog == dialog) StoreStatusDialog(canvas, 0);
            break;
        default:
            break;
    }
    return platform::DefaultDialogProc(dialog, msg, mp1, mp2);
}

}  // namespace shell
