// Opening and saving images, the recent images, map files and graphics states.
#pragma once

#include <cstdint>

#include "canvas/canvas_record.h"
#include "platform/types.h"
#include "platform/win/messages.h"
#include "shell/parameter_block.h"

namespace output {

constexpr uint16_t kOpenImageMode = 102;
constexpr uint16_t kSaveImageAsMode = 825;

// Runs the open or save file dialog and starts the load or the save; the chosen path goes to
// result (260 bytes).
void ShowImageFileDialog(char* result, uint16_t mode);
void SaveImageToCurrentFile(platform::HWND mainWindow, canvas::CanvasRecord* canvas);
// Command 833 to 836: recent image id - 832.
void OpenRecentImage(uint16_t commandId);

// ---- The image file dialog and its sub-dialogs -------------------------------------------------

constexpr int kOpenFormatCount = 11;
constexpr int kSaveFormatCount = 8;
constexpr int kAllFormatsIndex = 10;
// The largest side a canvas opened from a file may have.
constexpr int32_t kLargestImageSide = 12000;
// The Save dialog's two TIFF check boxes in ImageFileOptions::saveCheckBoxes.
constexpr int kTiffLzwBox = 0;
constexpr int kTiffCmykBox = 1;

platform::MRESULT ImageFileDialogProcedure(platform::HWND dialog, uint32_t msg, platform::MPARAM mp1,
                                           platform::MPARAM mp2);
platform::MRESULT SaveFormatSettingsDialogProcedure(platform::HWND dialog, uint32_t msg, platform::MPARAM mp1,
                                                    platform::MPARAM mp2);
platform::MRESULT OpenFileSettingsDialogProcedure(platform::HWND dialog, uint32_t msg, platform::MPARAM mp1,
                                                  platform::MPARAM mp2);
// Creation parameter: the ImageFileRecord whose texts it shows.
platform::MRESULT ImageInformationDialogProcedure(platform::HWND dialog, uint32_t msg, platform::MPARAM mp1,
                                                  platform::MPARAM mp2);

// The entry text of format list entry index (pattern and description); null outside the list.
const char* FormatEntryText(int index);
// The format code of the Save list's selection, -1 when it matches no entry.
int32_t FormatCodeFromSelection(platform::HWND dialog);
// Gives path (260 bytes) the extension of the Save list's selection, replacing its own; false
// (path unchanged) when the selection matches no entry or the result would not fit.
bool SetExtensionFromSelection(platform::HWND dialog, char* path);

// Empties the list, then lists the pattern's files; for "All Formats" the ten readable patterns
// one after the other. directoryAndPattern is the directory followed by pattern.
void ListImageFiles(const char* directoryAndPattern, platform::HWND dialog, uint16_t listId,
                    const char* pattern);

// Reads the header of the named file into the record (stopFlag -1): for OK the dialog's full file
// name, else the dialog's directory and the name field; shows an error, else (not OK) the image
// information. 0 or the error code.
int32_t ReadImageHeaderForDialog(platform::HWND dialog, uint16_t command, shell::ImageFileRecord* record);

// ---- Starting loads and saves --------------------------------------------------------------------

// Hand the record to the canvas operation thread, kind 1 (load into the canvas) or kind 5 (save
// of the canvas). 0.
int32_t StartLoadOperation(const char* path, canvas::CanvasRecord* canvas,
                           const shell::ImageFileRecord* record);
int32_t StartSaveOperation(const char* path, canvas::CanvasRecord* canvas, shell::ImageFileRecord* record);
// The resolution of a canvas opened from a file that gives none, and of every recent image.
constexpr int16_t kOpenedImageResolution = 133;
// A file's resolution as a canvas takes it, in 16 bits: values past 32,767 are clamped to it.
int16_t StoredResolution(int32_t resolution);
// Whether a canvas of the header's size may be made; else shows the out-of-memory message.
bool HeaderFitsCanvas(const shell::ImageFileRecord& record);
// Makes a canvas of the header's size (resolution, compression, palette and dithering given)
// with its client filled with the window colour, and starts loading the file into it. False when
// no canvas was made (a header that does not fit is refused as above).
bool OpenImageIntoNewCanvas(shell::ImageFileRecord* record, int16_t resolutionX, int16_t resolutionY,
                            uint8_t compressed, uint8_t customPalette, uint8_t dither);

// ---- The recent images in the File menu ----------------------------------------------------------

constexpr uint16_t kFirstRecentImageCommand = 833;
constexpr size_t kRecentImageTextBytes = shell::kPathBufferBytes + 8;
// "~n. " and the path, or its last 35 characters when it has 36 or more, into text of
// kRecentImageTextBytes.
void RecentImageMenuText(int n, const char* path, char* text);
// Start-up: a separator and one item per recent image in the File menus.
void BuildRecentImagesMenu();
// After a successful Open: the path becomes the newest entry unless the list holds it already.
void AddRecentImage(const char* path);
// kind: the record's first word, 0 for a palette.
void ShowSaveMapFileDialog(platform::HWND owner, const int32_t* kind);
void ShowLoadGraphicsStateDialog(platform::HWND mainWindow, canvas::CanvasRecord* canvas, uint16_t commandId);
void ShowSaveGraphicsStateDialog(platform::HWND mainWindow, canvas::CanvasRecord* canvas, uint16_t commandId);

}  // namespace output
