// Help instances: creation from the initialisation record, the instance window that answers
// the HM_* requests, association and destruction.
#include "platform/hlp/help_internal.h"
#include "platform/hlp/help_viewer.h"
#include "platform/win/win.h"

namespace platform {
namespace {

using namespace help;

// Creates help instances and answers the requests sent to them. CreateHelpInstance reads the
// library and help table into a shared InstanceData, then makes a window whose procedure keeps an
// InstanceState behind its window pointer. Requests arrive as messages: InstanceProc hands them to
// AnswerRequest, and the display requests look up a panel id and end in DisplayPanel, which
// creates the viewer when needed. Association hooks a window so that its F1 reaches the instance,
// and destruction takes the hooks off before the instance window goes.
constexpr const char* kInstanceClass = "TintoraHelpInstance";
// Internal: answers the viewer window (mp1 0) or the panel it shows (mp1 1).
constexpr uint32_t HM_QUERY_VIEWER = 0x031F;

// What the instance window keeps; used only on the instance's thread.
struct InstanceState {
    std::shared_ptr<const InstanceData> data;
    // NULLHANDLE until a panel is first shown. DisplayPanel tests the handle with IsWindow and
    // makes a new viewer if the old one is gone.
    HWND viewer = NULLHANDLE;
    std::map<uint32_t, HelpSubtable> subtables;  // loaded when first asked for
};

// Null before WM_CREATE has stored the state and after WM_DESTROY has cleared it, so the result
// must be tested.
InstanceState* StateOf(HWND help) {
    return static_cast<InstanceState*>(QueryWindowPtr(help, 0));
}

// Tells the associated window about the failure; answers its code.
MRESULT ReportError(HWND help, uint32_t code) {
    const HWND target = QueryAssociatedWindow(help);
    // Posted rather than sent, so the request returns its code without waiting for the window to
    // handle the error.
    if (target != NULLHANDLE) PostMessage(target, HM_ERROR, code, 0);
    return code;
}

MRESULT DisplayPanel(HWND help, InstanceState& s, uint32_t panel) {
    // Checked before the viewer is touched: an unknown id neither opens a window nor changes the
    // panel on show.
    if (FindHelpPanel(*s.data->library, panel) == nullptr) return ReportError(help, HMERR_NO_PANEL);
    if (s.viewer == NULLHANDLE || !IsWindow(s.viewer))
        s.viewer = CreateViewer(s.data, QueryAssociatedWindow(help));
    if (s.viewer == NULLHANDLE || !ShowViewerPanel(s.viewer, panel))
        return ReportError(help, HMERR_INVALID_HELP_INSTANCE);
    return 0;
}

// The reference stays valid while other subtables are loaded, because inserting into a std::map
// does not move its elements.
const HelpSubtable& Subtable(InstanceState& s, uint32_t id) {
    const auto it = s.subtables.find(id);
    if (it != s.subtables.end()) return it->second;
    HelpSubtable& table = s.subtables[id];
    // A failed load is kept as an empty table, so it is not tried again and its items count as not
    // found.
    if (!LoadHelpSubtable(s.data->tableModule, id, &table)) table = HelpSubtable{id, {}};
    return table;
}

// Goes from the window id to its table entry, then through the entry's subtable to the item's
// panel. An item that is not listed is first offered to the associated window; a nonzero answer
// means it dealt with the item, otherwise the entry's extended panel is shown.
MRESULT DisplayContextHelp(HWND help, InstanceState& s, uint32_t windowId, uint16_t item) {
    const HelpTableEntry* entry = FindTableEntry(*s.data, windowId);
    if (entry == nullptr) return ReportError(help, HMERR_NO_HELP_ENTRY);
    for (const HelpSubtableEntry& e : Subtable(s, entry->subtable).entries) {
        if (e.item == item) return DisplayPanel(help, s, e.panel);
    }
    const HWND target = QueryAssociatedWindow(help);
    if (target != NULLHANDLE && SendMessage(target, HM_HELPSUBITEM_NOT_FOUND, windowId, item) != 0) return 0;
    return DisplayPanel(help, s, entry->extendedPanel);
}

MRESULT DisplayExtendedHelp(HWND help, InstanceState& s) {
    const HWND target = QueryAssociatedWindow(help);
    // Without an associated window there is nobody to post HM_ERROR to, so the code is only
    // returned.
    if (target == NULLHANDLE) return HMERR_NO_FRAME_WND_IN_CHAIN;
    const HelpTableEntry* entry = FindTableEntry(*s.data, QueryWindowId(target));
    if (entry == nullptr) return ReportError(help, HMERR_NO_HELP_ENTRY);
    return DisplayPanel(help, s, entry->extendedPanel);
}

MRESULT DisplayKeysHelp(HWND help, InstanceState& s) {
    const HWND target = QueryAssociatedWindow(help);
    if (target == NULLHANDLE) return HMERR_NO_FRAME_WND_IN_CHAIN;
    // The window's answer is the panel id. An answer of 0 ends in HMERR_NO_PANEL, since the
    // decoder refuses a panel with id 0.
    return DisplayPanel(help, s, static_cast<uint32_t>(SendMessage(target, HM_QUERY_KEYS_HELP, 0, 0)));
}

MRESULT AnswerRequest(HWND help, InstanceState& s, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case HM_DISPLAY_HELP:
            return DisplayPanel(help, s,
                                mp1 == 0 ? s.data->library->usingHelpPanel : static_cast<uint32_t>(mp1));
        case HM_EXT_HELP:
            return DisplayExtendedHelp(help, s);
        case HM_HELP_CONTENTS:
            return DisplayPanel(help, s, s.data->library->contentsPanel);
        case HM_KEYS_HELP:
            return DisplayKeysHelp(help, s);
        case HM_CONTEXT_HELP:
            return DisplayContextHelp(help, s, static_cast<uint32_t>(mp1), static_cast<uint16_t>(mp2));
        case HM_QUERY_VIEWER:
            if (mp1 == 0) return s.viewer;
            return s.viewer != NULLHANDLE ? QueryViewerPanel(s.viewer) : 0;
        default:
            return 0;
    }
}

MRESULT InstanceProc(HWND help, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_CREATE) {
        // mp1 is the last argument of CreateWindow, the address of a shared_ptr. The cast must
        // name exactly that pointer type; the state takes its own copy, because the original is a
        // local of CreateHelpInstance.
        auto* data = static_cast<const std::shared_ptr<const InstanceData>*>(reinterpret_cast<void*>(mp1));
        SetWindowPtr(help, 0, new InstanceState{*data, NULLHANDLE, {}});
        return 0;
    }
    InstanceState* s = StateOf(help);
    if (msg == WM_DESTROY && s != nullptr) {
        if (s->viewer != NULLHANDLE) DestroyWindow(s->viewer);
        // Cleared before the delete, so a later message finds null and goes to the default
        // procedure.
        SetWindowPtr(help, 0, nullptr);
        delete s;
        return 0;
    }
    if (s != nullptr && msg >= HM_DISPLAY_HELP && msg <= HM_QUERY_VIEWER)
        return AnswerRequest(help, *s, msg, mp1, mp2);
    return DefaultWindowProc(help, msg, mp1, mp2);
}

std::string LibraryPath(const std::string& name) {
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos) return NativePath(name);
    // Nothing is put between the two parts, so the directory has to end with its separator.
    return QueryProgramDirectory() + name;
}

// The first step to fail decides the code. The data may then be half filled, and the caller drops
// it.
uint32_t ReadInstanceData(const HELPINIT& init, InstanceData* data) {
    auto library = std::make_shared<HelpLibrary>();
    const HelpLibraryError error =
        ReadHelpLibraryFile(LibraryPath(LookUpHelpText(init.helpLibraryName)), library.get());
    if (error == HelpLibraryError::Unreadable) return HMERR_LOAD_LIBRARY;
    if (error != HelpLibraryError::None) return HMERR_DAMAGED_LIBRARY;
    data->library = std::move(library);
    data->tableModule = init.helpTableModule;
    if (!LoadHelpTable(data->tableModule, init.helpTableId, &data->table)) return HMERR_LOAD_HELP_TABLE;
    data->title = LookUpHelpText(init.helpWindowTitle);
    data->showPanelIds = init.showPanelId != 0;
    return 0;
}

HWND Refuse(HELPINIT* init, uint32_t code) {
    init->ulReturnCode = code;
    return NULLHANDLE;
}

MRESULT AnswerDialogHelp(HWND dialog, uint16_t item) {
    ShowContextHelp(dialog, item);
    return 0;
}

}  // namespace

HWND CreateHelpInstance(HELPINIT* init) {
    if (init == nullptr) return NULLHANDLE;
    // The size is checked before other fields are read, as a record of another size may lay them
    // out differently.
    if (init->cb != sizeof(HELPINIT)) return Refuse(init, HMERR_BAD_RECORD);
    if (QueryCurrentQueue() == 0) return Refuse(init, HMERR_NO_QUEUE);
    auto data = std::make_shared<InstanceData>();
    init->ulReturnCode = ReadInstanceData(*init, data.get());
    if (init->ulReturnCode != 0) return NULLHANDLE;
    RegisterClass(kInstanceClass, InstanceProc, 0, sizeof(void*));
    std::shared_ptr<const InstanceData> shared = data;
    // The shared pointer refers to this same object, so the handle set here is also seen through
    // the copy the window took in WM_CREATE. It must be set before AddInstance, which is given no
    // separate handle.
    data->window =
        CreateWindow(HWND_OBJECT, kInstanceClass, "", 0, 0, 0, 0, 0, NULLHANDLE, HWND_TOP, 0, &shared);
    if (data->window == NULLHANDLE) return Refuse(init, HMERR_INVALID_HELP_INSTANCE);
    AddInstance(shared);
    SetDialogHelpHook(AnswerDialogHelp);
    return data->window;
}

// A null help handle ends the association and takes the hook off; a handle that is not registered
// is refused.
bool AssociateHelpInstance(HWND help, HWND window) {
    if (!IsWindow(window) || (help != NULLHANDLE && FindInstance(help) == nullptr)) return false;
    SetAssociation(window, help);
    if (help != NULLHANDLE) {
        HookWindow(window);
    } else {
        UnhookWindow(window);
    }
    return true;
}

bool DestroyHelpInstance(HWND help) {
    if (FindInstance(help) == nullptr) return false;
    // Done while the registry can still list the associated windows.
    for (HWND window : QueryAssociatedWindows(help)) UnhookWindow(window);
    RemoveInstance(help);
    if (QueryHelpInstance(NULLHANDLE) == NULLHANDLE) SetDialogHelpHook(nullptr);
    // Comes last: WM_DESTROY closes the viewer and frees the state.
    return DestroyWindow(help);
}

HWND QueryHelpViewer(HWND help) {
    return static_cast<HWND>(SendMessage(help, HM_QUERY_VIEWER, 0, 0));
}

uint32_t QueryHelpViewerPanel(HWND help) {
    return static_cast<uint32_t>(SendMessage(help, HM_QUERY_VIEWER, 1, 0));
}

}  // namespace platform
