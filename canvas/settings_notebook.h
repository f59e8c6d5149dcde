// The settings notebooks' kit: a modal dialog with a notebook (item 101) of settings pages and the
// push buttons "~Apply" (102), "~Defaults" (103), "~Cancel" (2) and a help button. Each page is a
// dialog of its own, loaded into the notebook the first time it comes on top. A page shows the
// settings it edits when it starts, reads them back when the notebook is applied, and resets them
// at once on its own "Default" button.
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace canvas {

// What a kind of page does. data is the NotebookPage's data word.
struct SettingsPage {
    uint32_t dialogId;
    uint16_t defaultButton;
    // Sets the controls from the settings.
    void (*show)(platform::HWND page, void* data);
    // Reads the controls into the settings.
    void (*apply)(platform::HWND page, void* data);
    // The page's own Default button: resets the settings (the page is then shown again).
    void (*reset)(void* data);
    // A check box or radio button clicked, or another push button pressed; may be null.
    void (*clicked)(platform::HWND page, uint16_t id) = nullptr;
    // The control that has the focus when the page starts; 0 leaves it to the dialog manager.
    uint16_t focusItem = 0;
};

// One page of a notebook: the string ids of its tab and status texts, its help panel, its kind,
// and the data word its kind's routines get (the setting a shared page edits, or null).
struct NotebookPage {
    uint32_t tabString;
    uint32_t statusString;
    uint32_t helpPanel;
    const SettingsPage* kind;
    void* data;
};

constexpr int32_t kMostNotebookPages = 16;

struct SettingsNotebook {
    const NotebookPage* pages;
    int32_t count;  // at most kMostNotebookPages
    // The page on top when the notebook opens.
    int32_t firstPage;
    // The notebook's Defaults button: resets the settings of every page (the loaded pages are then
    // shown again).
    void (*resetAll)();
    // Kept while the dialog runs: the notebook, its page ids in insertion order, and the page
    // windows loaded so far (0 for a page never shown).
    platform::HWND notebook;
    uint32_t pageIds[kMostNotebookPages];
    platform::HWND pageWindows[kMostNotebookPages];
};

// Runs the notebook dialog template modally on the calling thread, owned by owner: the pages
// inserted as major tabs with status lines, sized to the widest and tallest tab text, on the
// dialog background colour; the dialog centred and active at the first page. Apply reads every
// loaded page and closes; Cancel closes without reading; Help shows the top page's panel.
// Answers the dismiss result (DID_OK after Apply).
uint32_t RunSettingsNotebook(platform::HWND owner, uint32_t dialogId, SettingsNotebook& book);

}  // namespace canvas
