// The Color Editor (dialog 3600): three scroll bars and three component strips for the chosen
// model, the new colour beside the old one, and Apply handing the colour to the opener's callback.
#include <algorithm>
#include <string>

#include "canvas/colour_editors.h"
#include "canvas/colour_selection.h"
#include "canvas/palette_grid.h"
#include "canvas/tools_window.h"
#include "canvas/window_routines.h"
#include "engine/colour_models.h"
#include "engine/mask_planes.h"
#include "platform/win/controls/button.h"
#include "platform/win/controls/presentation_params.h"
#include "platform/win/controls/scroll_bar.h"
#include "platform/win/dialog_kit.h"
#include "platform/win/frames.h"
#include "resources/dialog_ids.h"
#include "shell/builtin_defaults.h"
#include "shell/parameter_block.h"
#include "shell/window_services.h"

namespace canvas {

namespace {

using platform::HWND;
using platform::MPARAM;
using platform::MRESULT;

namespace ids = dlg::ColorEditor;

// Runs a modal dialog that edits one colour through four models held side by side in a single
// ColorEditorRecord. Red, green and blue are stored, cyan, magenta and yellow are worked out from
// them on reading, and HSB and HLS keep stored values of their own that conversions bring into
// step. A scroll bar move goes from the dialog procedure through Scroll to SetColorComponent,
// after which ShowComponents refreshes the controls, the swatch and the strips. gOpenEditor lets
// code outside the dialog reach the record, so it must be set before the swatch paints and cleared
// before the record goes.
constexpr const char* kFinalColorClass = "FinalColor";
constexpr int32_t kModels = 4;  // RGB, CMY, HSB, HLS: the radio buttons' order
constexpr int32_t kComponentsPerModel = 3;
// Control ids must run without gaps in strip or model order, because Item adds an index to the
// first id of a block and Scroll subtracts it again.
static_assert(ids::kLastModel - ids::kFirstModel == kModels - 1);
static_assert(ids::kLastScrollBar - ids::kFirstScrollBar == kColorStrips - 1);
static_assert(ids::kLastValue - ids::kFirstValue == kColorStrips - 1);
static_assert(ids::kLastLetter - ids::kFirstLetter == kColorStrips - 1);

// The grid needs at least last + 1 cells to have one for each value: 8 x 32 gives 256 for 0 to
// 255, 12 x 30 gives 360 for 0 to 359, and 8 x 13 gives 104 for 0 to 100.
struct StripLayout {
    int32_t columns, rows;
    int32_t last;  // the component's largest value
    const char* caption;
};
// By strip index, grid type - 2.
constexpr StripLayout kStrips[kColorStrips] = {
    {8, 32, 255, "Red"},        {8, 32, 255, "Green"},  {8, 32, 255, "Blue"},      {8, 32, 255, "Cyan"},
    {8, 32, 255, "Magenta"},    {8, 32, 255, "Yellow"}, {12, 30, 359, "Hue"},      {8, 13, 100, "Saturation"},
    {8, 13, 100, "Brightness"}, {12, 30, 359, "Hue"},   {8, 13, 100, "Lightness"}, {8, 13, 100, "Saturation"},
};

// Null while no editor is open. It points at the record on ShowColorEditorDialog's stack and does
// not own it, so it must not outlive that call.
ColorEditorRecord* gOpenEditor = nullptr;

// Strip types are consecutive from kRedStrip in the order of kStrips; StripOfType is the inverse
// and can give a negative or too large index for a foreign type, which callers must check.
uint8_t TypeOfStrip(int32_t strip) {
    return static_cast<uint8_t>(kRedStrip + strip);
}

int32_t StripOfType(uint8_t type) {
    return type - kRedStrip;
}

uint16_t Item(uint16_t first, int32_t strip) {
    return static_cast<uint16_t>(first + strip);
}

// The four models share three places in the dialog: strip 7, the HSB saturation, has 7 % 3 = 1 and
// so uses the second placeholder.
uint16_t PlaceholderOf(int32_t strip) {
    constexpr uint16_t kPlaceholders[kComponentsPerModel] = {ids::kFirstStrip, ids::kSecondStrip,
                                                             ids::kThirdStrip};
    return kPlaceholders[strip % kComponentsPerModel];
}

// The block stores the radio button's id, not a model index. A value outside the four ids, such as
// one never set to a valid button, falls back to the last model, HLS.
int32_t RememberedModel() {
    const int32_t model = shell::gOperationParameterBlock.floatMask.colorEditorValue - ids::kFirstModel;
    return model >= 0 && model < kModels ? model : kModels - 1;
}

// Reads the colour as 0xRRGGBB and ignores the top byte: 0xFF8040 gives red 255, green 128 and
// blue 64. HSB and HLS are stale until ComputeModelsFromRgb runs.
void SetRgbFromColor(ColorEditorRecord& editor, uint32_t color) {
    editor.red = static_cast<uint8_t>(color >> 16);
    editor.green = static_cast<uint8_t>(color >> 8);
    editor.blue = static_cast<uint8_t>(color);
}

uint32_t CurrentColor() {
    return engine::GetPackedDrawingColor(shell::gOperationParameterBlock.engineContext);
}

void RepaintStrips(const ColorEditorRecord& editor) {
    for (const ColorStrip& strip : editor.strips) {
        if (strip.client != 0) platform::InvalidateRect(strip.client, nullptr, false);
    }
}

// Every value text and scroll position from the colour, the new swatch and the strips repainted.
void ShowComponents(const ColorEditorRecord& editor) {
    // Hidden models are updated too, since a change in one model can move components of the
    // others; ShowModel can then switch models without recomputing anything.
    for (int32_t strip = 0; strip < kColorStrips; ++strip) {
        const int32_t value = ComponentOf(editor, TypeOfStrip(strip));
        platform::SetDialogItemText(editor.dialog, Item(ids::kFirstValue, strip),
                                    std::to_string(value).c_str());
        platform::SendDialogItemMessage(editor.dialog, Item(ids::kFirstScrollBar, strip),
                                        platform::SBM_SETPOS, static_cast<MPARAM>(value), 0);
    }
    if (editor.newSwatch != 0) platform::InvalidateRect(editor.newSwatch, nullptr, false);
    RepaintStrips(editor);
}

// Shows the model's strips, scroll bars, values, letters and captions, and hides the others'.
void ShowModel(const ColorEditorRecord& editor, int32_t model) {
    for (int32_t strip = 0; strip < kColorStrips; ++strip) {
        // Three consecutive strips belong to a model, so strips 6 to 8 give 2 and are shown for
        // HSB.
        const bool shown = strip / kComponentsPerModel == model;
        if (editor.strips[strip].frame != 0) platform::ShowWindow(editor.strips[strip].frame, shown);
        for (const uint16_t first : {ids::kFirstScrollBar, ids::kFirstValue, ids::kFirstLetter})
            platform::ShowDialogItem(editor.dialog, Item(first, strip), shown);
        // The three captions are shared by the models, so only the shown strips may write them; a
        // hidden strip would overwrite the text of the visible one.
        if (shown)
            platform::SetDialogItemText(editor.dialog, Item(ids::kFirstCaption, strip % kComponentsPerModel),
                                        kStrips[strip].caption);
    }
}

void CreateStrips(ColorEditorRecord& editor) {
    for (int32_t strip = 0; strip < kColorStrips; ++strip) {
        const StripLayout& layout = kStrips[strip];
        const uint16_t placeholder = PlaceholderOf(strip);
        const HWND frame = CreateGridOverItem(editor.dialog, placeholder, layout.columns, layout.rows,
                                              static_cast<PaletteGridType>(TypeOfStrip(strip)));
        // Frames start hidden because strips of different models lie on the same placeholder;
        // ShowModel reveals the three that belong to the chosen one.
        if (frame != 0) platform::ShowWindow(frame, false);
        editor.strips[strip] = {frame,         platform::WindowFromID(frame, platform::FID_CLIENT),
                                placeholder,   layout.columns,
                                layout.rows,   TypeOfStrip(strip),
                                layout.caption};
    }
}

void SetUpScrollBars(const ColorEditorRecord& editor) {
    for (int32_t strip = 0; strip < kColorStrips; ++strip) {
        const auto last = static_cast<uint16_t>(kStrips[strip].last);
        const uint16_t bar = Item(ids::kFirstScrollBar, strip);
        platform::SendDialogItemMessage(editor.dialog, bar, platform::SBM_SETSCROLLBAR, 0,
                                        platform::MakeParam(0, last));
        // The thumb stands for one visible value out of last + 1, for example 1 of 360 for a hue
        // bar that runs from 0 to 359.
        platform::SendDialogItemMessage(editor.dialog, bar, platform::SBM_SETTHUMBSIZE,
                                        platform::MakeParam(1, static_cast<uint16_t>(last + 1)), 0);
    }
}

MRESULT FinalColorWindowProcedure(HWND window, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    if (msg != platform::WM_PAINT) return platform::DefaultWindowProc(window, msg, mp1, mp2);
    platform::RECTL update{};
    // BeginPaint and EndPaint run even when no editor is open, because they validate the update
    // region; without them the window would keep receiving WM_PAINT.
    const platform::HPS ps = platform::BeginPaint(window, &update);
    if (const ColorEditorRecord* editor = gOpenEditor) {
        // Switches the presentation space to RGB mode, so that FillRect takes the packed colour as
        // a colour value and not as an index into the colour table.
        platform::CreateLogColorTable(ps, 0, platform::LCOLF_RGB, 0, 0, nullptr);
        platform::RECTL all{};
        platform::QueryWindowRect(window, &all);
        const uint32_t color = PackRgb(editor->red, editor->green, editor->blue);
        platform::FillRect(ps, &all, static_cast<int32_t>(color));
    }
    platform::EndPaint(ps);
    return 0;
}

void CreateSwatches(ColorEditorRecord& editor) {
    platform::RegisterClass(kFinalColorClass, FinalColorWindowProcedure, platform::CS_SYNCPAINT, 0);
    editor.newSwatchFrame =
        platform::CreateStdWindow(editor.dialog, platform::WS_VISIBLE, platform::FCF_BORDER, kFinalColorClass,
                                  "", 0, 0, 0, &editor.newSwatch);
    if (editor.newSwatchFrame != 0) {
        platform::SetOwner(editor.newSwatchFrame, editor.dialog);
        shell::PlaceWindowOverItem(editor.newSwatchFrame, editor.dialog, ids::kNewSwatch);
    }
    // The old swatch: a half-tone rectangle between two equal colours shows that colour.
    editor.oldSwatch = platform::QueryDialogItem(editor.dialog, ids::kOldSwatch);
    // The old swatch keeps the colour that was current at opening. Later scrolls and reloads leave
    // it alone, so it stays the reference for comparison.
    const uint32_t opening = CurrentColor() & 0xFFFFFF;
    platform::SetPresParam(editor.oldSwatch, platform::PP_FOREGROUNDCOLOR, 4, &opening);
    platform::SetPresParam(editor.oldSwatch, platform::PP_BACKGROUNDCOLOR, 4, &opening);
}

// The order matters. The record needs its red, green and blue before the models are computed and
// before the new swatch can paint, the scroll bars need their ranges before ShowComponents sets
// positions, and the strips must exist before ShowModel can reveal them.
void InitializeEditor(HWND dialog, ColorEditorRecord* editor) {
    shell::SetSystemPointer(platform::SPTR_WAIT);
    gOpenEditor = editor;
    editor->dialog = dialog;
    SetRgbFromColor(*editor, CurrentColor());
    const int32_t model = RememberedModel();
    platform::SendDialogItemMessage(dialog, Item(ids::kFirstModel, model), platform::BM_SETCHECK, 1, 0);
    CenterAndActivate(dialog);
    CreateStrips(*editor);
    ComputeModelsFromRgb(*editor);
    SetUpScrollBars(*editor);
    CreateSwatches(*editor);
    ShowComponents(*editor);
    ShowModel(*editor, model);
    shell::SetSystemPointer(platform::SPTR_ARROW);
}

// Handles are zeroed after destruction, so RepaintStrips, ShowModel and a second call skip windows
// that are gone. Destroying the swatch's frame takes its client newSwatch with it.
void DestroyEditorWindows(ColorEditorRecord& editor) {
    for (ColorStrip& strip : editor.strips) {
        if (strip.frame != 0) platform::DestroyWindow(strip.frame);
        strip = {};
    }
    if (editor.newSwatchFrame != 0) platform::DestroyWindow(editor.newSwatchFrame);
    editor.newSwatchFrame = editor.newSwatch = 0;
}

// The packed colour goes into result before the callback runs, since the callbacks here read it
// from there. Nothing in this step dismisses the dialog, and a null callback just leaves the
// result in the record.
void Apply(HWND dialog) {
    ColorEditorRecord* editor = platform::DialogDataOf<ColorEditorRecord>(dialog);
    editor->result = static_cast<int32_t>(PackRgb(editor->red, editor->green, editor->blue));
    if (editor->callback != nullptr) editor->callback(editor);
}

// A result of -1 marks a closed editor and cannot be mistaken for a packed 24-bit colour. The
// record stays usable after the dismissal because it belongs to ShowColorEditorDialog, which is
// still waiting in RunModalDialog.
void Close(HWND dialog) {
    ColorEditorRecord* editor = platform::DialogDataOf<ColorEditorRecord>(dialog);
    editor->result = -1;
    platform::DismissDialog(dialog, platform::DID_CANCEL);
    DestroyEditorWindows(*editor);
    gOpenEditor = nullptr;
}

// Only the view changes, not the colour. The id is stored as it is, which is the form
// RememberedModel expects at the next opening or reload.
void ChooseModel(HWND dialog, uint16_t radio) {
    const ColorEditorRecord* editor = platform::DialogDataOf<ColorEditorRecord>(dialog);
    ShowModel(*editor, radio - ids::kFirstModel);
    shell::gOperationParameterBlock.floatMask.colorEditorValue = static_cast<int16_t>(radio);
}

void Scroll(ColorEditorRecord& editor, uint16_t bar, uint16_t command, int32_t position) {
    // Turns the bar's id into a strip index; scroll messages from other controls fall outside the
    // range and are ignored.
    const int32_t strip = bar - ids::kFirstScrollBar;
    if (strip < 0 || strip >= kColorStrips) return;
    const uint8_t type = TypeOfStrip(strip);
    // The position comes back in the low 16 bits of the result, hence the narrowing before it is
    // used as a number.
    const int32_t now = static_cast<int16_t>(
        platform::SendDialogItemMessage(editor.dialog, bar, platform::SBM_QUERYPOS, 0, 0));
    switch (command) {
        // Page steps move by one just as line steps do, and the limits keep the value from passing
        // 0 or the strip's last value.
        case platform::SB_LINELEFT:
        case platform::SB_PAGELEFT:
            SetColorComponent(editor, type, std::max(now - 1, 0));
            break;
        case platform::SB_LINERIGHT:
        case platform::SB_PAGERIGHT:
            SetColorComponent(editor, type, std::min(now + 1, kStrips[strip].last));
            break;
        case platform::SB_SLIDERPOSITION:
            SetColorComponent(editor, type, position);
            break;
        // While the slider is being dragged the colour stays as it is and only the strips repaint;
        // the value is taken when SB_SLIDERPOSITION reports the final place.
        case platform::SB_SLIDERTRACK:
            RepaintStrips(editor);
            return;
        default:
            return;
    }
    // The scroll bar does not move its own slider on a line or page step, so the new position is
    // set here along with the other models' values.
    ShowComponents(editor);
}

MRESULT ColorEditorDialogProcedure(HWND dialog, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case platform::WM_INITDLG:
            // The record arrives in mp2 from RunModalDialog and is kept with the dialog, where
            // Apply, Close and the other handlers fetch it. Returning 0 leaves the initial focus
            // to the system.
            InitializeEditor(dialog, platform::KeepDialogData<ColorEditorRecord>(dialog, mp2));
            return 0;
        case platform::WM_CONTROL: {
            const uint16_t id = platform::LowWord(mp1);
            if (id >= ids::kFirstModel && id <= ids::kLastModel &&
                platform::HighWord(mp1) == platform::BN_CLICKED)
                ChooseModel(dialog, id);
            return 0;
        }
        case platform::WM_HSCROLL:
            if (ColorEditorRecord* editor = platform::DialogDataOf<ColorEditorRecord>(dialog))
                Scroll(*editor, platform::LowWord(mp1), platform::HighWord(mp2),
                       static_cast<int16_t>(platform::LowWord(mp2)));
            return 0;
        default:
            return platform::HandleDialogCommands(dialog, msg, mp1, mp2,
                                                  {{platform::DID_OK, Apply}, {platform::DID_CANCEL, Close}});
    }
}

// The open editor takes the current colour again (the old swatch stays).
void ReloadColorEditor(ColorEditorRecord* editor) {
    SetRgbFromColor(*editor, CurrentColor());
    ComputeModelsFromRgb(*editor);
    ShowComponents(*editor);
    ShowModel(*editor, RememberedModel());
}

}  // namespace

// Entry selectedEntry takes the applied colour and becomes current; the owner grid shows it.
void ApplyColorToGridEntry(ColorEditorRecord* editor) {
    const HWND grid = editor->owner;
    const int32_t selected = shell::gDrawingPalette.selectedEntry;
    // Without a valid selected entry nothing changes: neither the palette, the current colour nor
    // the button. The check also keeps the write below inside the entries array.
    if (selected < 0 || selected >= shell::kPaletteEntries) return;
    shell::gDrawingPalette.entries[selected] = static_cast<uint32_t>(editor->result);
    if (grid != 0) platform::InvalidateRect(grid, nullptr, false);
    // Comes after the entry has been written, because the colour is made current by its index and
    // the entry must already hold the new value.
    shell::SetCurrentColor(selected, 0);
    RepaintCurrentColorButton();
}

// Cyan, magenta and yellow have no fields of their own: they are the complement of red, green and
// blue, so red 200 reads as cyan 55. An unknown type gives -1, which is no component's value.
int32_t ComponentOf(const ColorEditorRecord& editor, uint8_t type) {
    switch (type) {
        case kRedStrip:
            return editor.red;
        case kGreenStrip:
            return editor.green;
        case kBlueStrip:
            return editor.blue;
        case kCyanStrip:
            return 255 - editor.red;
        case kMagentaStrip:
            return 255 - editor.green;
        case kYellowStrip:
            return 255 - editor.blue;
        case kHsbHueStrip:
            return editor.hsbHue;
        case kHsbSaturationStrip:
            return editor.hsbSaturation;
        case kHsbBrightnessStrip:
            return editor.hsbBrightness;
        case kHlsHueStrip:
            return editor.hlsHue;
        case kHlsLightnessStrip:
            return editor.hlsLightness;
        case kHlsSaturationStrip:
            return editor.hlsSaturation;
        default:
            return -1;
    }
}

// Overwrites both stored models, so it suits changes that start from red, green and blue. After an
// HSB or HLS edit it would replace the values just set with rounded ones.
void ComputeModelsFromRgb(ColorEditorRecord& e) {
    engine::ConvertRgbToHsv(e.red, e.green, e.blue, &e.hsbHue, &e.hsbSaturation, &e.hsbBrightness);
    engine::ConvertRgbToHls(e.red, e.green, e.blue, &e.hlsHue, &e.hlsLightness, &e.hlsSaturation);
}

// Sets one component and brings the other models into step. The value is clamped to the strip's
// range, so a hue of 400 becomes 359 and -5 becomes 0; an unknown type changes nothing.
void SetColorComponent(ColorEditorRecord& e, uint8_t type, int32_t value) {
    const int32_t strip = StripOfType(type);
    if (strip < 0 || strip >= kColorStrips) return;
    value = std::clamp(value, 0, kStrips[strip].last);
    // Indexed by component: strips 0 to 2 write directly, and strips 3 to 5 write the complement,
    // so magenta 55 is strip 4, index 1, and sets green to 200.
    uint8_t* rgb[3] = {&e.red, &e.green, &e.blue};
    if (type <= kBlueStrip) {
        *rgb[strip] = static_cast<uint8_t>(value);
    } else if (type <= kYellowStrip) {
        *rgb[strip - 3] = static_cast<uint8_t>(255 - value);
    } else if (type <= kHsbBrightnessStrip) {
        int32_t* hsb[3] = {&e.hsbHue, &e.hsbSaturation, &e.hsbBrightness};
        *hsb[type - kHsbHueStrip] = value;
        engine::ConvertHsvToRgb(e.hsbHue, e.hsbSaturation, e.hsbBrightness, &e.red, &e.green, &e.blue);
        // Only HLS is recomputed, and HSB keeps exactly what was set. Converting back from RGB
        // would lose it: at saturation 0 each hue gives the same grey, so a hue just moved to 200
        // could not be recovered.
        engine::ConvertRgbToHls(e.red, e.green, e.blue, &e.hlsHue, &e.hlsLightness, &e.hlsSaturation);
        return;
    } else {
        int32_t* hls[3] = {&e.hlsHue, &e.hlsLightness, &e.hlsSaturation};
        *hls[type - kHlsHueStrip] = value;
        engine::ConvertHlsToRgb(e.hlsHue, e.hlsLightness, e.hlsSaturation, &e.red, &e.green, &e.blue);
        // The mirror case: HLS keeps its exact values and only HSB is derived from the new RGB.
        engine::ConvertRgbToHsv(e.red, e.green, e.blue, &e.hsbHue, &e.hsbSaturation, &e.hsbBrightness);
        return;
    }
    ComputeModelsFromRgb(e);
}

// Null when no editor is open. The pointer is borrowed and must not be kept, since the record ends
// with the dialog.
ColorEditorRecord* OpenColorEditor() {
    return gOpenEditor;
}

// Returns only when the dialog has ended, unless an editor is already open. In that case the open
// one is activated and goes on with its own callback, grid and colour.
void ShowColorEditorDialog(HWND ownerFrame, ColorEditorCallback callback, HWND ownerGrid) {
    if (gOpenEditor != nullptr) {
        platform::SetActiveWindow(gOpenEditor->dialog);
        return;
    }
    // The record can live on the stack because RunModalDialog does not return before the dialog
    // has ended.
    ColorEditorRecord editor{};
    editor.callback = callback;
    editor.owner = ownerGrid;
    platform::RunModalDialog(ownerFrame, ColorEditorDialogProcedure, ids::kDialog, &editor);
    // Covers a dialog that ends without passing through Close; otherwise gOpenEditor would point
    // at a record that no longer exists and block the next opening.
    gOpenEditor = nullptr;
}

// Lets code outside the dialog set a component by strip type, with the same clamping and refresh
// as a scroll bar move. It does nothing when no editor is open.
void ChangeColorComponent(uint8_t type, int32_t value) {
    if (gOpenEditor == nullptr) return;
    SetColorComponent(*gOpenEditor, type, value);
    ShowComponents(*gOpenEditor);
}

// Differs from ShowColorEditorDialog only when an editor is already open: that one also drops its
// unapplied changes and reloads the current drawing colour.
void EditInColorEditor(HWND ownerFrame, ColorEditorCallback callback, HWND ownerGrid) {
    if (gOpenEditor != nullptr) {
        platform::SetActiveWindow(gOpenEditor->dialog);
        ReloadColorEditor(gOpenEditor);
        return;
    }
    ShowColorEditorDialog(ownerFrame, callback, ownerGrid);
}

// A ready-made callback for openers without a palette entry to change; it relies on Apply having
// filled in result first.
void ApplyColorAsCurrent(ColorEditorRecord* editor) {
    MakeColorCurrent(static_cast<uint32_t>(editor->result));
}

}  // namespace canvas
