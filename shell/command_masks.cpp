// Mask and float commands of the Edit menu that the dispatcher runs itself: saving the current
// mask, saving and floating the image mask, cutting the float, drawing or erasing in mask editing
// and switching float undo off.
#include "canvas/canvas_undo_copy.h"
#include "canvas/float_mask_commands.h"
#include "canvas/tools_window.h"
#include "engine/image_list.h"
#include "engine/mask_planes.h"
#include "engine/memory.h"
#include "platform/win/input.h"
#include "shell/command_handlers.h"
#include "shell/parameter_block.h"
#include "shell/window_services.h"

namespace shell {

namespace {

constexpr uint32_t kFloatSavedMaskMessage = 4211;
constexpr uint16_t kEraseMaskCommand = 478;

void OnCanvasImage(const canvas::CanvasRecord* canvas, void (*work)(engine::EngineContext*)) {
    canvas::RunOnCanvasImage(gOperationParameterBlock, canvas, [work](engine::EngineContext* context) {
        work(context);
        return 0;
    });
}

}  // namespace

void SaveAndFloatImageMask(const CommandCall& call) {
    SetSystemPointer(platform::SPTR_WAIT);
    if (canvas::LoadLiveField(call.canvas->maskOverlayShown) == 0) return;
    OnCanvasImage(call.canvas, engine::StoreImageMask);
    PostToActiveCanvas(call, kFloatSavedMaskMessage);
}

// 482 Image, 471 Protection and 470 Distortion Mask: the current mask kept as that saved mask
// while the canvas shows its overlay, else that saved mask cleared.
void SaveCurrentMask(const CommandCall& call) {
    SetSystemPointer(platform::SPTR_WAIT);
    const bool shown = canvas::LoadLiveField(call.canvas->maskOverlayShown) != 0;
    switch (call.id) {
        case 482:
            return OnCanvasImage(call.canvas, shown ? engine::StoreImageMask : engine::ClearSavedImageMask);
        case 471:
            return OnCanvasImage(call.canvas,
                                 shown ? engine::StoreProtectionMask : engine::ClearSavedProtectionMask);
        default:
            return OnCanvasImage(call.canvas,
                                 shown ? engine::StoreDistortionMask : engine::ClearSavedDistortionMask);
    }
}

void CutFloat(const CommandCall& call) {
    canvas::CopyFloatToClipboard(call.canvas);
    canvas::RemoveMaskOverlays(0, true);
    platform::RequestMutexSem(gOperationParameterBlock.engineMutex, platform::SEM_INDEFINITE_WAIT);
    engine::FreeImageWorkBuffers(gOperationParameterBlock.engineContext);
    platform::ReleaseMutexSem(gOperationParameterBlock.engineMutex);
    gOperationParameterBlock.floatMask.SetNoFloat(1);
}

void SetMaskEditing(const CommandCall& call) {
    canvas::SetMaskErasing(call.id == kEraseMaskCommand);
}

void TurnFloatUndoOff(const CommandCall& call) {
    FloatMaskState& state = gOperationParameterBlock.floatMask;
    state.floatUndo = 0;
    if (call.canvas == nullptr || state.FloatResize() != 0) return;
    OnCanvasImage(call.canvas, [](engine::EngineContext* context) {
        engine::FreeMemory(&context->currentImage->floatingImage->backupPixels);
    });
}

}  // namespace shell
