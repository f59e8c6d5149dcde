#include "output/file_operations.h"

#include <atomic>
#include <cstring>

#include "canvas/canvas_close.h"
#include "canvas/canvas_creation.h"
#include "canvas/display_palette.h"
#include "canvas/operation_thread.h"
#include "canvas/window_routines.h"
#include "canvas/zoom_view.h"
#include "engine/row_access.h"
#include "output/file_dialogs.h"
#include "output/image_files.h"
#include "output/optimized_palette.h"
#include "platform/win/win.h"
#include "shell/builtin_defaults.h"
#include "shell/error_reporter.h"
#include "shell/shell_state.h"

namespace output {
namespace {

using canvas::CanvasRecord;

// The canvas's frame and Status Indicator take no input while its image is written.
void SaveBody(shell::OperationParameterBlock* block, CanvasRecord*, CanvasRecord* canvas) {
    const platform::HWND dialog = std::atomic_ref<platform::HWND>(canvas->statusDialog).load();
    platform::EnableWindow(canvas->frameWindow, false);
    platform::EnableWindow(dialog, false);
    SaveImageOperation(block, canvas);
    platform::EnableWindow(dialog, true);
    platform::EnableWindow(canvas->frameWindow, true);
}

void LoadBody(shell::OperationParameterBlock* block, CanvasRecord*, CanvasRecord* canvas) {
    LoadImageOperation(block, canvas);
}

// The display palette built again from the image as it is now (the row cache written back first,
// so that the count reads every row as drawn), then shown.
void PaletteBody(shell::OperationParameterBlock* block, CanvasRecord*, CanvasRecord* canvas) {
    engine::EngineContext* context = block->engineContext;
    if (context->currentImage != nullptr && context->currentImage->compressed == 1)
        engine::FlushRowCache(context);
    CreateCanvasDisplayPalette(canvas, context);
    canvas::ShowCanvasThroughItsPalette(canvas);
}

// The canvas is known by the file it was saved to: its name, title, path and save format.
void TakeSavedFile(CanvasRecord* canvas, const shell::ImageFileRecord& file) {
    canvas->fileFormat = file.saveFormatCode;
    canvas::SetCanvasNameFromPath(canvas, file.path);
    std::strcpy(canvas->path, file.path);
    canvas::SetCanvasTitle(*canvas);
}

}  // namespace

void LoadImageOperation(shell::OperationParameterBlock* privateBlock, CanvasRecord* canvas) {
    engine::EngineContext* context = privateBlock->engineContext;
    const engine::EffectSettings& effects = context->effects;
    shell::BuildGammaTables(&context->effects, static_cast<float>(effects.gammaRed),
                            static_cast<float>(effects.gammaGreen), static_cast<float>(effects.gammaBlue));
    shell::ImageFileRecord& file = shell::gOperationParameterBlock.imageFile;
    file.operationBlock = privateBlock;
    const int32_t result = ReadImageFile(canvas->path, &file, &canvas->loadFile);
    // A damaged file is shown as far as it could be read, and then reported.
    if (result != kImageFileOk && result != kImageDamaged) {
        shell::ShowErrorFromWorker(result);
        return;
    }
    if (context->currentImage != nullptr && context->currentImage->compressed == 1)
        engine::FlushRowCache(context);
    CreateCanvasDisplayPalette(canvas, context);
    canvas::ShowCanvasThroughItsPalette(canvas);
    if (result == kImageDamaged) shell::ShowErrorFromWorker(result);
}

void SaveImageOperation(shell::OperationParameterBlock* privateBlock, CanvasRecord* canvas) {
    shell::BuildGammaTables(&privateBlock->engineContext->effects, static_cast<float>(1.0 / canvas->gammaRed),
                            static_cast<float>(1.0 / canvas->gammaGreen),
                            static_cast<float>(1.0 / canvas->gammaBlue));
    shell::ImageFileRecord& file = shell::gOperationParameterBlock.imageFile;
    file.operationBlock = privateBlock;
    if (SaveImageFile(&file) != kImageFileOk) {
        shell::ShowErrorFromWorker(kImageSaveFailed);
        return;
    }
    // Only a save that succeeded leaves the canvas without unsaved changes, and gives it the
    // file's name and format.
    std::atomic_ref<int32_t>(canvas->changeCount).store(0);
    if (std::strcmp(canvas->path, file.path) != 0 || canvas->fileFormat != file.saveFormatCode)
        TakeSavedFile(canvas, file);
}

void SaveCanvasChanges(CanvasRecord* canvas) {
    if (canvas->fileFormat == canvas::kNeverSavedFormat) {
        char path[canvas::kCanvasTextBytes] = {};
        ShowImageFileDialog(path, kSaveImageAsMode);
    } else {
        SaveImageToCurrentFile(shell::gShell.mainFrame, canvas);
    }
}

void InstallFileOperations() {
    canvas::ReplaceOperationBody(canvas::kOperationLoad, LoadBody);
    canvas::ReplaceOperationBody(canvas::kOperationSave, SaveBody);
    canvas::ReplaceOperationBody(canvas::kOperationPalette, PaletteBody);
    canvas::SetCanvasSaver(SaveCanvasChanges);
}

}  // namespace output
