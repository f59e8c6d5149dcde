// The Color Editor, which edits one colour in the RGB, CMY, HSB or HLS model, and the Palette
// Editor, which edits the drawing palette's 200 entries on a grid. Both are modal dialogs on the
// main thread; at most one of each is open, and the palette windows reuse the open Color Editor.
#pragma once

#include <cstdint>

#include "platform/win/win.h"

namespace canvas {

constexpr int32_t kColorStrips = 12;  // in grid-type order: red .. yellow, HSB, HLS

// One component strip: a "Palet" grid over a placeholder of the dialog.
struct ColorStrip {
    platform::HWND frame;
    platform::HWND client;
    uint16_t placeholder;
    int32_t columns;
    int32_t rows;
    uint8_t type;
    const char* caption;
};

struct ColorEditorRecord;
using ColorEditorCallback = void (*)(ColorEditorRecord* editor);

struct ColorEditorRecord {
    ColorStrip strips[kColorStrips];
    uint8_t red, green, blue;
    int32_t hsbHue, hsbSaturation, hsbBrightness;
    int32_t hlsHue, hlsLightness, hlsSaturation;
    platform::HWND newSwatchFrame, newSwatch;
    platform::HWND oldSwatch;
    int32_t result;  // 0x00RRGGBB on Apply, -1 after Close
    ColorEditorCallback callback;
    platform::HWND owner;  // the grid that asked for the editor, or 0
    platform::HWND dialog;
};

// The value of a strip type's component (2 to 13): cyan, magenta and yellow are 255 minus red,
// green and blue.
int32_t ComponentOf(const ColorEditorRecord& editor, uint8_t type);
// Sets one component and brings the other models into step with it.
void SetColorComponent(ColorEditorRecord& editor, uint8_t type, int32_t value);
// HSB and HLS computed again from red, green and blue.
void ComputeModelsFromRgb(ColorEditorRecord& editor);

// The open Color Editor, or null.
ColorEditorRecord* OpenColorEditor();
// Activates the open editor, or runs dialog 3600 owned by ownerFrame with the callback and grid.
void ShowColorEditorDialog(platform::HWND ownerFrame, ColorEditorCallback callback, platform::HWND ownerGrid);

// A strip's click: sets the component in the open editor and shows it everywhere.
void ChangeColorComponent(uint8_t type, int32_t value);
// What the palette windows do to edit a colour: activate the open editor and reload it from the
// current colour, or else open one with the callback (a palette grid's double click opens it for
// the selected entry, owned by the grid).
void EditInColorEditor(platform::HWND ownerFrame, ColorEditorCallback callback, platform::HWND ownerGrid);

// What Apply does with the editor's colour: the selected entry takes it and becomes current (the
// owner grid repainted: a palette window's or the Palette Editor's), or it becomes the current
// colour and the lowest equal entry is selected.
void ApplyColorToGridEntry(ColorEditorRecord* editor);
void ApplyColorAsCurrent(ColorEditorRecord* editor);

// The Palette Editor's grid click on entry cell, by its radio buttons.
void ClickPaletteEditorCell(int32_t cell);

}  // namespace canvas
