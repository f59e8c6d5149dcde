// The dispatcher's own handlers: the rows of the command table that do more than open another
// part's dialog.
#pragma once

#include <cstdint>

#include "engine/effect_settings.h"
#include "shell/command_dispatcher.h"

namespace shell {

// ---- Live effects --------------------------------------------------------------------------

// The effect settings of the main engine context.
engine::EffectSettings& MainEffects();
// An armed effect (its byte 1) is disarmed, or with Shift held its dialog reopens; an effect
// not armed (any other value) opens its dialog.
void RunLiveEffect(uint8_t& arming, const CommandCall& call, CommandHandler openDialog);
// The same for Adjust Histogram, armed by any non-zero channel byte.
void RunHistogramEffect(uint8_t& channels, const CommandCall& call, CommandHandler openDialog);
// The map effects: when armed (byte 1), Shift up disarms, and the loaded map is freed either way;
// then the dialog opens when the effect was not armed or Shift is held.
void RunMapEffect(uint8_t& armed, engine::LoadedGreyMap& map, const CommandCall& call,
                  CommandHandler openDialog);
void RunCloneCommand(const CommandCall& call);
// The Clone dialog with the active canvas as the source; a compressed canvas cannot be one and
// gets the message that says so.
void OpenCloneSourceDialog(const CommandCall& call);
// Disarms every effect, frees the loaded maps and brings the Effects check marks up to date.
void TurnAllEffectsOff(const CommandCall& call);

// ---- Tools ---------------------------------------------------------------------------------

// The tool command (202 to 216) that a tool-settings command (170 to 181, 233, 439) selects.
uint16_t ToolCommandOfSettingsCommand(uint16_t settingsCommand);
void RunToolSettingsCommand(const CommandCall& call);
// 200: the tools window shown or hidden.
void ToggleToolsWindow(const CommandCall& call);
// 202 to 216: a button-1 press on the tool's button, and the tool made current; the Masking tool
// only gets the press, and only while mask mode is off.
void SelectToolFromMenu(const CommandCall& call);
// 449 and 448: mask mode on or off through the Masking button, unless a canvas is busy.
void TurnMaskModeOn(const CommandCall& call);
void TurnMaskModeOff(const CommandCall& call);

// ---- View ----------------------------------------------------------------------------------

// The zoom factor of commands 106 to 168.
float ZoomFactorOfCommand(uint16_t id);
void RequestZoom(const CommandCall& call);
void FitCanvasToWindow(const CommandCall& call);
// Posts msg (mp1 given) to the active canvas's client.
void PostToActiveCanvas(const CommandCall& call, uint32_t msg, platform::MPARAM mp1 = 0);

// ---- Colours ----------------------------------------------------------------------------

void ToggleColorPaletteWindow(const CommandCall& call);
void ToggleContinuousPaletteWindow(const CommandCall& call);
// The Color Editor for the current colour (217).
void EditCurrentColor(const CommandCall& call);
// Entry id - 235 becomes the selected entry and the current colour (235 to 434).
void SelectPaletteEntry(const CommandCall& call);

// ---- Geometry ------------------------------------------------------------------------------

// In mask mode the floating image takes the command (its dialog or the canvas's message),
// otherwise the whole canvas does through TransformIntoNewCanvas.
void RunGeometryCommand(const CommandCall& call, CommandHandler onFloat);
// Map to Distortion Mask: the float's message 4216 in mask mode, otherwise a new canvas of the
// whole image reshaped into the saved Distortion Mask.
void MapToDistortionMask(const CommandCall& call);
// Installs the whole-canvas transforms: the operation thread's canvas-command work and the
// route by which the canvas window hands mirror and flip to the whole canvas.
void InstallWholeCanvasTransforms();
// Warps first leave float resize mode.
void RunWarpCommand(const CommandCall& call, CommandHandler onFloat);

// ---- Masks and floats (shell/command_masks.cpp) ---------------------------------------------

// 932: the current mask kept as the image mask and floated, while the canvas shows its overlay.
void SaveAndFloatImageMask(const CommandCall& call);
// 482, 471, 470: the current mask kept as the Image, Protection or Distortion Mask.
void SaveCurrentMask(const CommandCall& call);
// 456: the float copied to the clipboard and given up, every mask overlay removed.
void CutFloat(const CommandCall& call);
// 487: float undo off, and the floating image's backup freed unless it is being resized.
void TurnFloatUndoOff(const CommandCall& call);
// 477 draws and 478 erases in mask editing; the tools window's title follows.
void SetMaskEditing(const CommandCall& call);

// ---- Edit ----------------------------------------------------------------------------------

// Empties the clipboard when it can be opened.
void EmptyClipboard(const CommandCall& call);

// ---- Program -------------------------------------------------------------------------------

// Starts the exit thread, unless one is running.
void StartExit(const CommandCall& call);
// Shows the splash window again.
void ShowProductInformation(const CommandCall& call);

// ---- Rows whose work waits for parts not built yet (shell/pending_commands.cpp) --------------

void RunPluginMenuItem(const CommandCall& call);       // the plug-in list
void DuplicateCanvas(const CommandCall& call);         // the canvas record
void ToggleCursorGuidelines(const CommandCall& call);  // the canvas record
void ToggleInfoArea(const CommandCall& call);          // the main window's layout
void PlaceInfoAreaBelow(const CommandCall& call);
void PlaceInfoAreaAbove(const CommandCall& call);
void SelectBrushSizeFromMenu(const CommandCall& call);  // the brushes
void ToggleProtection(const CommandCall& call);         // the float's redisplay
void ReapplyLastDrawing(const CommandCall& call);       // the operation thread

}  // namespace shell
