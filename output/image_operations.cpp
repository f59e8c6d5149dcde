// Handing loads and saves to the canvas operation thread: the new canvas an Open fills, the
// global request record, and File > Save.
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "canvas/canvas_creation.h"
#include "canvas/operation_thread.h"
#include "output/file_dialogs.h"
#include "output/image_files.h"
#include "platform/gpi/gpi.h"
#include "platform/win/win.h"
#include "shell/error_reporter.h"
#include "shell/shell_state.h"
#include "shell/window_services.h"

namespace output {
namespace {

constexpr int32_t kWaitPointer = 3;

void SetFileCanvas(canvas::CanvasRecord*& field, canvas::CanvasRecord* canvas) {
    // Stored atomically because these fields may be read while another thread is setting them.
    std::atomic_ref(field).store(canvas);
}

// The request goes to the global record that the operation thread reads.
void HandOver(const char* path, canvas::CanvasRecord* canvas, const shell::ImageFileRecord* record) {
    shell::ImageFileRecord& global = shell::gOperationParameterBlock.imageFile;
    // Copies the whole request, so the caller's record may be a local variable that ends before
    // the operation does. The fields set below replace what was copied.
    global = *record;
    // A path too long for the array is cut, and strncpy then writes no terminator, hence the
    // explicit zero.
    std::strncpy(global.path, path, sizeof global.path - 1);
    global.path[sizeof global.path - 1] = '\0';
    global.canvas = canvas;
    // Must follow the copy, since the caller's record may have no block; the load and save
    // callbacks find the engine context through this pointer.
    global.operationBlock = &shell::gOperationParameterBlock;
}

// The File menu greys Open, Save and the recent images while the load or save runs.
int32_t StartFileOperation(canvas::CanvasRecord* canvas, int32_t kind) {
    canvas::PostMenuRefresh(canvas::kRefreshFileItemsMessage);
    shell::ImageFileOptions& options = shell::gOperationParameterBlock.imageFiles;
    // The callers set the canvas fields before this call, so they are in place when the operation
    // begins. If it cannot start, both are cleared, or the program would go on treating the canvas
    // as busy.
    if (canvas::StartCanvasOperation(canvas, kind) != 0) {
        SetFileCanvas(options.loadingCanvas, nullptr);
        SetFileCanvas(options.savingCanvas, nullptr);
    }
    return 0;
}

void FillWithWindowColor(platform::HWND client) {
    const platform::HPS ps = platform::GetPS(client);
    platform::RECTL rect{};
    platform::QueryWindowRect(client, &rect);
    platform::FillRect(ps, &rect, platform::SYSCLR_WINDOW);
    platform::ReleasePS(ps);
}

}  // namespace

int32_t StartLoadOperation(const char* path, canvas::CanvasRecord* canvas,
                           const shell::ImageFileRecord* record) {
    // The canvas takes the file's path at once, which is where a later File > Save writes.
    std::strncpy(canvas->path, path, sizeof canvas->path - 1);
    canvas->path[sizeof canvas->path - 1] = '\0';
    HandOver(path, canvas, record);
    SetFileCanvas(shell::gOperationParameterBlock.imageFiles.loadingCanvas, canvas);
    return StartFileOperation(canvas, canvas::kOperationLoad);
}

// The canvas keeps its unsaved-changes flag: a failed save must still ask before the canvas
// closes.
int32_t StartSaveOperation(const char* path, canvas::CanvasRecord* canvas, shell::ImageFileRecord* record) {
    HandOver(path, canvas, record);
    shell::ImageFileOptions& options = shell::gOperationParameterBlock.imageFiles;
    // A save sets both fields and a load only loadingCanvas, so savingCanvas is what tells the two
    // apart.
    SetFileCanvas(options.loadingCanvas, canvas);
    SetFileCanvas(options.savingCanvas, canvas);
    return StartFileOperation(canvas, canvas::kOperationSave);
}

// Reads the sides back from the dialog texts, where small sides have already been raised to 101. A
// text that is not a number gives 0 and is refused along with sides that are too large.
bool HeaderFitsCanvas(const shell::ImageFileRecord& record) {
    const int32_t width = std::atoi(record.widthText);
    const int32_t height = std::atoi(record.heightText);
    if (width > 0 && height > 0 && width <= kLargestImageSide && height <= kLargestImageSide) return true;
    shell::ShowErrorMessage(kImageNoMemory);
    return false;
}

int16_t StoredResolution(int32_t resolution) {
    // Limits the value before narrowing it: 40000 becomes 32767 instead of wrapping to a negative
    // number.
    return static_cast<int16_t>(std::clamp<int32_t>(resolution, std::numeric_limits<int16_t>::min(),
                                                    std::numeric_limits<int16_t>::max()));
}

bool OpenImageIntoNewCanvas(shell::ImageFileRecord* record, int16_t resolutionX, int16_t resolutionY,
                            uint8_t compressed, uint8_t customPalette, uint8_t dither) {
    // Checked before the window is created, so a refused picture leaves no empty canvas behind.
    if (!HeaderFitsCanvas(*record)) return false;
    const int32_t width = std::atoi(record->widthText);
    const int32_t height = std::atoi(record->heightText);
    shell::SetSystemPointer(kWaitPointer);
    if (canvas::CreateCanvasWindow(static_cast<float>(width), static_cast<float>(height), nullptr,
                                   resolutionX, resolutionY, canvas::kUnitPixels, nullptr, record->path,
                                   compressed, customPalette, dither) != 0)
        return false;
    // The new canvas is picked up as the active one, so nothing that could activate another canvas
    // may come between creation and this call.
    canvas::CanvasRecord* canvas = shell::GetActiveCanvas();
    if (canvas == nullptr) return false;
    FillWithWindowColor(canvas->clientWindow);
    // The record may still say header only from the dialog's first read. The flag has to change
    // before StartLoadOperation, which copies the record.
    record->stopFlag = kReadWholeImage;
    StartLoadOperation(record->path, canvas, record);
    return true;
}

// A canvas that never had a file is saved through Save As.
void SaveImageToCurrentFile(platform::HWND, canvas::CanvasRecord* canvas) {
    if (canvas == nullptr) return;
    if (canvas->fileFormat == canvas::kNeverSavedFormat || canvas->path[0] == '\0') {
        ShowImageFileDialog(nullptr, kSaveImageAsMode);
        return;
    }
    shell::ImageFileRecord record{};
    record.canvas = canvas;
    // The canvas's format is already a save code, stored when the file was identified for loading,
    // so it needs no translation.
    record.saveFormatCode = canvas->fileFormat;
    StartSaveOperation(canvas->path, canvas, &record);
}

}  // namespace output
