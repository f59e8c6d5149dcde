// The pattern every lab dialog follows: a modal dialog with a live preview of its effect on a
// reduced picture of the float or the canvas. In float mode (mask mode with a floating image) OK
// applies the effect to the floating pixels at once; otherwise OK arms the effect, leaving its
// settings and active byte in the main engine context. A lab supplies a LabDefinition: its
// template and ids, the set-up and store of its controls and its row function; the run, the
// preview window, store-and-arm, the float apply and the merge step are written here once.
#pragma once

#include <cstdint>

#include "canvas/canvas_record.h"
#include "canvas/window_routines.h"
#include "effects/merge_blend.h"
#include "engine/effect_settings.h"
#include "engine/floating_image.h"
#include "engine/tone_zone_gate.h"
#include "platform/sys/sys.h"
#include "platform/types.h"
#include "shell/lab_memory.h"
#include "shell/parameter_block.h"

namespace effects {

using canvas::CanvasRecord;
using platform::HWND;

// Asks a lab's dialog to store its controls and arm its effect; sent before a canvas repaint.
constexpr uint32_t WM_LAB_STORE_AND_ARM = 4096 + 141;

// Edits `count` pixels (blue, green, red) of a preview row or a float row in place; y is the
// preview row (0 at the window's lower edge) or 0 from the float apply. Answers count.
using LabRowFunction = int32_t (*)(HWND previewClient, uint8_t* row, int32_t y, int32_t count);

struct LabDialogRecord;

struct LabDefinition {
    uint16_t dialogId;
    const char* previewClass;
    uint16_t placeholderId;
    uint16_t stackBoxId;
    uint16_t previewButtonId;  // 0 for a lab that repaints on its own control changes
    uint8_t operationCode;     // names the float undo
    uint8_t& (*activeByte)();
    // The three hooks run under the engine lock, since they may write the lab's block.
    // Sets up the lab's controls and working values from its saved values (dialog start).
    void (*start)(HWND dialog, LabDialogRecord& record);
    // Copies the controls into the working values, the saved values and the block (not the
    // active byte).
    void (*store)(HWND dialog, LabDialogRecord& record);
    // The lab's own WM_CONTROL; true when the preview should show the change.
    bool (*control)(HWND dialog, LabDialogRecord& record, uint16_t id, uint16_t code, int32_t value);
    LabRowFunction row;
    // The lab's own push buttons (may be null); true when it handled the command.
    bool (*command)(HWND dialog, LabDialogRecord& record, uint16_t id) = nullptr;
    // The item that reads out the grey under the pointer over the preview, 0 for none.
    uint16_t readoutId = 0;
};

// Reached from the dialog's window word 0 by every piece of the lab; lives on the runner's stack.
struct LabDialogRecord {
    CanvasRecord* canvas;
    const LabDefinition* lab;
    void* values;  // the lab's working values
    HWND previewFrame;
    bool opened;  // the controls' settings at dialog start are not changes
};

// Runs the lab's dialog modally with `values` as its working values. Always 0.
uint32_t RunLabDialog(HWND owner, CanvasRecord* canvas, const LabDefinition& lab, void* values);

template <typename T>
T& LabValues(const LabDialogRecord& record) {
    return *static_cast<T*>(record.values);
}

// The record of the dialog that owns a preview client, or null.
LabDialogRecord* LabRecordOfPreview(HWND previewClient);

// Mask mode with a floating image, read anew at every decision.
bool InFloatMode();
engine::EngineContext* MainContext();
// The floating image's width and height, from its inclusive rectangle.
platform::SIZEL FloatSize(const engine::FloatingImage& floating);
// The floating image's size, which outside mask mode is the whole image's; the canvas's without one.
platform::SIZEL PictureSize(const CanvasRecord* canvas);
engine::EffectSettings& MainEffects();

// Writes to the main context are made under the engine lock, so an operation thread copying the
// effect settings never sees half a block.
template <typename Write>
void UnderEngineLock(Write write) {
    const platform::HSEM mutex = shell::gOperationParameterBlock.engineMutex;
    platform::RequestMutexSem(mutex, platform::SEM_INDEFINITE_WAIT);
    write();
    platform::ReleaseMutexSem(mutex);
}
shell::RememberedDialogValues& SavedLabValues();

// What the row contract of a point effect reads once a row: the record, the mode, whether the
// merge changes pixels, whether the zone gate can refuse a pixel, the switches and the canvas's
// tone limits.
struct PointRowSettings {
    const LabDialogRecord* record;  // null when the preview client belongs to no lab dialog
    bool floatMode, merge, gate;
    engine::ToneZoneSwitches zones;
    uint8_t shadowLimit, highlightLimit;
};
PointRowSettings QueryPointRowSettings(HWND previewClient, const engine::ToneZoneSwitches* zones);

namespace detail {

// The row contract's loop over the pixels, the settings held in locals so that the stores to the
// row do not make the loop read them again; the merge, rare, is a loop of its own.
template <bool kMerge, typename Effect>
void PointEffectLoop(const PointRowSettings& settings, uint8_t* row, int32_t count, const Effect& effect) {
    const bool floatMode = settings.floatMode, gate = settings.gate;
    const engine::ToneZoneSwitches zones = settings.zones;
    const uint8_t shadowLimit = settings.shadowLimit, highlightLimit = settings.highlightLimit;
    for (int32_t x = 0; x < count; ++x) {
        uint8_t* pixel = row + 3 * x;
        if (floatMode && engine::IsKeyColourPixel(pixel)) continue;
        int32_t blue = pixel[0], green = pixel[1], red = pixel[2];
        if (gate && !engine::PassesToneZoneGate(zones, shadowLimit, highlightLimit, red, green, blue))
            continue;
        const int32_t redBefore = red, greenBefore = green, blueBefore = blue;
        effect(&red, &green, &blue);
        pixel[0] = static_cast<uint8_t>(blue);
        pixel[1] = static_cast<uint8_t>(green);
        pixel[2] = static_cast<uint8_t>(red);
        if constexpr (kMerge) BlendWithOriginal(redBefore, greenBefore, blueBefore, row, 3 * x);
        // No result is the key colour.
        if (pixel[0] == engine::kKeyBlue) pixel[0] = static_cast<uint8_t>(engine::kKeyBlue + 1);
    }
}

}  // namespace detail

// The pixels of a row through the point effect by the row's settings (the record is not read).
template <typename Effect>
void ApplyPointEffectToPixels(const PointRowSettings& settings, uint8_t* row, int32_t count,
                              const Effect& effect) {
    if (settings.merge) {
        detail::PointEffectLoop<true>(settings, row, count, effect);
    } else {
        detail::PointEffectLoop<false>(settings, row, count, effect);
    }
}

// The row contract of a point effect: key-colour pixels of a float are skipped, the zone gate
// (zones null: none) with the canvas's tone limits, the effect, in float mode the merge with the
// pixel before, and a first byte of 250 becomes 251. makeEffect(record) is called once a row and
// answers the effect on one pixel, effect(&red, &green, &blue), holding the values it needs; the
// loop is written here so that the effect inlines into it.
template <typename MakeEffect>
int32_t ApplyPointEffectToRow(HWND previewClient, uint8_t* row, int32_t count,
                              const engine::ToneZoneSwitches* zones, MakeEffect makeEffect) {
    const PointRowSettings settings = QueryPointRowSettings(previewClient, zones);
    if (settings.record == nullptr) return count;
    ApplyPointEffectToPixels(settings, row, count, makeEffect(*settings.record));
    return count;
}

// ---- Controls shared by the labs ----------------------------------------------------------------

// Gives the frame the size that holds a client of width x height; its place stays.
void SizeFrameToClientArea(HWND frame, int32_t width, int32_t height);
// Moves the window, keeping its size, so that its centre is the dialog item's.
void CenterWindowOnItem(HWND window, HWND dialog, uint16_t itemId);

// The zone check boxes of a lab, in the order Shadows, Midtones, Highlights.
struct ZoneBoxIds {
    uint16_t shadows, midtones, highlights;
};
void CheckZoneBoxes(HWND dialog, const ZoneBoxIds& ids, const shell::ZoneSwitches16& saved);
// Each box checked gives 1, else 0, into the block's switches and the saved values.
void StoreZoneBoxes(HWND dialog, const ZoneBoxIds& ids, engine::ToneZoneSwitches& block,
                    shell::ZoneSwitches16& saved);
void CopyZones(const shell::ZoneSwitches16& saved, engine::ToneZoneSwitches& block);

int32_t QuerySliderTick(HWND dialog, uint16_t id);
void SetSliderTick(HWND dialog, uint16_t id, int32_t tick);
// The arm's position along the shaft in pels.
int32_t QuerySliderPixel(HWND dialog, uint16_t id);
// A 201-tick slider read as 0 ... 100.
int32_t QuerySliderPercent(HWND dialog, uint16_t id);
// A 201-tick slider read as -100 ... 100.
int32_t QueryCenteredSliderValue(HWND dialog, uint16_t id);
// 201 ticks with a detent at the middle, tick marks at 0, 100 and 200 with the three texts, the
// arm at `tick`.
void SetUpPercentSlider(HWND dialog, uint16_t id, int32_t tick, const char* const (&texts)[3]);
void WriteNumberText(HWND dialog, uint16_t id, int32_t value);
// The spin button routines every dialog shares.
using canvas::QuerySpinButtonValue;
using canvas::SetUpSpinButton;

}  // namespace effects
