// The menu-state updaters, one per submenu, and the routines they share.
#include "shell/menu_state.h"

#include <array>
#include <atomic>
#include <string>

#include "canvas/brushes.h"
#include "canvas/canvas_record.h"
#include "canvas/colour_selection.h"
#include "canvas/continuous_palette.h"
#include "canvas/display_palette.h"
#include "canvas/info_area.h"
#include "canvas/initial_zoom.h"
#include "canvas/menu_refresh.h"
#include "canvas/popup_menu.h"
#include "canvas/tools_window.h"
#include "canvas/undo_redo.h"
#include "canvas/window_routines.h"
#include "engine/engine.h"
#include "engine/mask_planes.h"
#include "shell/builtin_defaults.h"
#include "shell/command_handlers.h"
#include "shell/effect_items.h"
#include "shell/map_file_search.h"
#include "shell/parameter_block.h"
#include "shell/running_operations.h"
#include "shell/shell_state.h"
#include "shell/status_indicator.h"
#include "shell/thread_wrappers.h"
#include "shell/window_services.h"

namespace shell {

namespace {

using engine::EffectSettings;
using platform::HWND;

// ---- The state the items follow --------------------------------------------------------------

FloatMaskState& FloatMask() {
    return gOperationParameterBlock.floatMask;
}

// Requires that the engine context has been set: it is dereferenced without a test, so updaters
// that use it must not run earlier.
engine::EngineContext& Context() {
    return *gOperationParameterBlock.engineContext;
}

bool InMaskMode() {
    return FloatMask().MaskMode() != 0;
}

bool FloatExists() {
    return FloatMask().NoFloat() == 0;
}

// Mask mode on and no floating image: the mask is being painted.
bool PaintingMask() {
    return InMaskMode() && !FloatExists();
}

bool CanvasOpen() {
    return IsAnyCanvasOpen(gShell.workspace);
}

// No canvas counts as not busy, so callers that need one must test for it separately.
bool IsBusy(canvas::CanvasRecord* canvas) {
    return canvas != nullptr && IsCanvasBusy(canvas) != 0;
}

bool ShowsMaskOverlay(const canvas::CanvasRecord* canvas) {
    return canvas != nullptr && canvas::LoadLiveField(canvas->maskOverlayShown) != 0;
}

bool HasUndoRecords(const canvas::CanvasRecord* canvas) {
    return canvas != nullptr && canvas::CountUndoRecords(canvas) > 0;
}

// A handle of 0 counts as hidden, so windows that have not been created need no special case.
bool IsShown(HWND window) {
    return window != 0 && platform::IsWindowVisible(window);
}

bool FrameControlShown(uint16_t id) {
    return IsShown(platform::WindowFromID(gShell.mainFrame, id));
}

// Asks only whether a bitmap handle is present and closes the clipboard at once, since other
// programs cannot open it meanwhile. If it cannot be opened the answer is false, which disables
// the items that depend on it.
bool ClipboardHoldsBitmap() {
    if (!platform::OpenClipboard(gShell.anchor)) return false;
    const bool holds = platform::QueryClipboardData(gShell.anchor, platform::CF_BITMAP) != 0;
    platform::CloseClipboard(gShell.anchor);
    return holds;
}

// ---- Items of the menu being brought up to date --------------------------------------------------

// The pop-up menu while it is shown, else the main frame's menu bar; items are found by id in
// every submenu. Posted changes reach the menu after the updater has returned, so that an
// updater running on another thread never waits for the menu's thread.
class MenuItems {
  public:
    // The choice of menu is made once, here. An object therefore serves a single update and should
    // not be kept, as the pop-up menu may be shown or hidden afterwards.
    MenuItems() {
        const HWND popup = canvas::PopupMenuWindow();
        menu_ = IsShown(popup) ? popup : platform::WindowFromID(gShell.mainFrame, platform::FID_MENU);
    }

    void Enable(uint16_t id, bool enabled) const { SetAttribute(id, platform::MIA_DISABLED, !enabled); }
    void Check(uint16_t id, bool checked) const { SetAttribute(id, platform::MIA_CHECKED, checked); }
    // The 1 beside the id makes the menu search its submenus too, as in the other attribute
    // messages here.
    bool IsDisabled(uint16_t id) const {
        return (platform::SendMessage(menu_, platform::MM_QUERYITEMATTR, platform::MakeParam(id, 1),
                                      platform::MIA_DISABLED) &
                platform::MIA_DISABLED) != 0;
    }
    // Can be posted because both parameters hold plain values; nothing in them points to memory of
    // the caller.
    void PostEnable(uint16_t id, bool enabled) const {
        PostMessageWithRetry(menu_, platform::MM_SETITEMATTR, platform::MakeParam(id, 1),
                             AttributeParam(platform::MIA_DISABLED, !enabled));
    }
    // Must be sent, not posted: the parameter points into the caller's string, which may be a
    // temporary that is gone once the call returns.
    void SetText(uint16_t id, const std::string& text) const {
        platform::SendMessage(menu_, platform::MM_SETITEMTEXT, id,
                              reinterpret_cast<platform::MPARAM>(text.c_str()));
    }
    // The text of the first string id, or of the second when the condition holds, then the keys.
    void SetToggleText(uint16_t id, uint32_t offText, uint32_t onText, bool on, uint32_t keys = 0) const {
        SetText(id, LoadResourceText(on ? onText : offText) +
                        (keys != 0 ? LoadResourceText(keys) : std::string()));
    }

  private:
    // The low half names the attribute bits to change and the high half gives their new value.
    // Checking passes MIA_CHECKED in both halves; unchecking passes it in the low half with 0 in
    // the high half.
    static platform::MPARAM AttributeParam(uint16_t attribute, bool set) {
        return platform::MakeParam(attribute, set ? attribute : 0);
    }
    void SetAttribute(uint16_t id, uint16_t attribute, bool set) const {
        platform::SendMessage(menu_, platform::MM_SETITEMATTR, platform::MakeParam(id, 1),
                              AttributeParam(attribute, set));
    }

    HWND menu_ = 0;
};

// ---- Effects ------------------------------------------------------------------------------------

constexpr uint16_t kToneGroupItem = 492, kFilterGroupItem = 513;
constexpr uint16_t kHoldUndoItem = 522, kAllEffectsOffItem = 525, kMergeControlItem = 526;
constexpr uint16_t kCloneItem = 528, kGradientsItem = 498, kChannelSwapItem = 523;
constexpr uint16_t kTextureItem = 514, kDensityItem = 918, kDisplacementItem = 517;

// Stops at the first armed effect of the group; a group without items gives false.
bool AnyArmedIn(EffectGroup group) {
    for (const EffectItem& item : EffectItems()) {
        if (item.group == group && item.arming(Context().effects) != 0) return true;
    }
    return false;
}

// The neutral settings are blend mode 0, opacity 100, no anti-aliased edges and no blended filled
// edges. One departure from them is enough to put the check mark on the merge control item.
bool MergeSettingsChanged() {
    const engine::DrawingMergeSettings& merge = Context().effects.merge;
    return merge.blendMode != 0 || merge.mergeOpacity != 100 || merge.antiAliasEdges != 0 ||
           FloatMask().blendFilledEdges != 0;
}

// A menu item that is of use only while its folder holds ".txr" files.
struct MapItem {
    uint16_t id;
    const char* folder;
};
constexpr MapItem kMapItems[] = {
    {kTextureItem, "texture"}, {kDensityItem, "density"}, {kDisplacementItem, "displace"}};

// Enabled or disabled as every drawing option is (X), for the items outside float mode.
void UpdateDrawingOptions(const MenuItems& items, canvas::CanvasRecord* active) {
    const bool floatMode = FloatMask().InFloatMode();
    // Needs an open canvas and no mask being painted. Float mode also blocks the options, unless
    // the active canvas shows its mask overlay; in that case the merge, tone and channel swap
    // items stay enabled, while the filters, maps and gradients are still turned off below.
    const bool x = CanvasOpen() && !(floatMode && !ShowsMaskOverlay(active)) && !PaintingMask();
    for (uint16_t id : {kMergeControlItem, kToneGroupItem, kGradientsItem, kChannelSwapItem})
        items.Enable(id, x);
    items.Enable(kFilterGroupItem, x && !floatMode);
    // The folder search comes last in the condition, so the disk is read only when the item could
    // be enabled at all.
    for (const MapItem& map : kMapItems)
        items.Enable(map.id, x && !floatMode && SearchMapFiles(map.folder, ".txr") == 0);
    // Has to follow the first loop, which enables this item along with the others whenever x
    // holds.
    if (floatMode) items.Enable(kGradientsItem, false);
    items.Enable(kHoldUndoItem, x && HasUndoRecords(active) && !InMaskMode());
    items.Enable(kCloneItem, x && !InMaskMode());
}

// ---- File ------------------------------------------------------------------------------------------

constexpr uint16_t kOpenItem = 102, kSaveItem = 824, kSaveAsItem = 825, kCloseItem = 826;
constexpr uint16_t kAcquireItem = 924, kExportItem = 925;
constexpr uint16_t kPrintItem = 530, kPrinterSetupItem = 531, kPageSetupItem = 532;
constexpr uint16_t kSaveMapItem = 518, kSaveTextureMapItem = 516, kSaveDisplacementMapItem = 519;
constexpr uint16_t kFirstRecentItem = 833, kLastRecentItem = 836;

// ---- Edit ------------------------------------------------------------------------------------------

constexpr uint16_t kUndoRedoItem = 194, kReapplyItem = 234;
constexpr uint32_t kReapplyText = 276, kReapplyKeys = 396;
constexpr size_t kReapplyTextLimit = 65;

// When enabled is true, active must not be null, because its last drawing tool supplies the label.
// The caller derives enabled from that same test.
std::string ReapplyText(bool enabled, const canvas::CanvasRecord* active) {
    std::string text = LoadResourceText(kReapplyText);
    if (enabled)
        text += LoadResourceText(ToolLabelString(active->lastDrawTool)) + LoadResourceText(kReapplyKeys);
    // The cut is made after the keys are added, so an overlong tool label costs the end of the
    // text: 70 characters become 65 and the last five are lost.
    if (text.size() > kReapplyTextLimit) text.resize(kReapplyTextLimit);
    return text;
}

// Plain means no edge softness, full opacity, all three colour channels on and merge mode 0. The
// Edit menu checks item 458 as soon as one of these differs.
bool MergeSettingsArePlain() {
    const engine::EngineContext& c = Context();
    return gOperationParameterBlock.tools.current.floatEdge.edgeSoftness == 0 && c.floatMergeOpacity == 100 &&
           c.floatChannelRed != 0 && c.floatChannelGreen != 0 && c.floatChannelBlue != 0 &&
           c.floatMergeMode == 0;
}

// ---- View and zoom ---------------------------------------------------------------------------------

constexpr uint16_t kActualSizeItem = 147, kFitToWindowItem = 190, kRecalibrateItem = 193;
constexpr uint16_t kGuidelinesItem = 185, kRulersItem = 186;
constexpr uint16_t kZoomInMenu = 105, kZoomOutMenu = 126, kZoomOutWithinMenu = 148;
constexpr uint16_t kZoomItemsPerMenu = 20;

// Both conditions count: the ruler window has to exist and must not be marked as hidden.
bool ShowsRulers(const canvas::CanvasRecord* canvas) {
    return canvas != nullptr && canvas->horzRuler != 0 && canvas->rulersHidden == 0;
}

// Also vouches for the active canvas being non-null, which UpdateZoomItems relies on when it reads
// the zoom.
bool ZoomItemsUsable(canvas::CanvasRecord* active) {
    return CanvasOpen() && active != nullptr && canvas::BusyCountOf(*active).load() <= 0 &&
           !canvas::IsFrameMaximised(active->frameWindow);
}

// A zoom submenu's 20 items: the first zoom-in item follows the menu's id. Mode kEveryZoomItem:
// every item enabled; 0 and 1: as GetZoomItemState says.
constexpr int kEveryZoomItem = -1;

// Item ids run from menuId + 1 to menuId + 20, so menu 105 covers 106 to 125, menu 126 covers 127
// to 146 and menu 148 covers 149 to 168. New commands must stay clear of these ranges.
void UpdateZoomItems(uint16_t menuId, int mode) {
    const MenuItems items;
    canvas::CanvasRecord* active = GetActiveCanvas();
    const bool usable = ZoomItemsUsable(active);
    platform::RECTL workspace{};
    // Measured once before the loop, since the same workspace size applies to all twenty factors.
    platform::QueryWindowRect(gShell.workspace, &workspace);
    for (uint16_t n = 0; n < kZoomItemsPerMenu; ++n) {
        const auto id = static_cast<uint16_t>(menuId + 1 + n);
        const float factor = ZoomFactorOfCommand(id);
        const bool enabled =
            usable && (mode == kEveryZoomItem || GetZoomItemState(workspace, factor, mode) == 0);
        items.Enable(id, enabled);
        // The comparison is exact, so a zoom that matches none of the factors leaves the whole
        // submenu unchecked. Testing usable first also keeps a null canvas from being read.
        items.Check(id, usable && canvas::LoadLiveField(active->zoom) == factor);
    }
}

// ---- Tools, brushes and the small submenus ---------------------------------------------------

constexpr uint16_t kMaskingItem = 214;

constexpr uint16_t kFirstBrushItem = 42, kLastBrushItem = 77;

void UpdateToolItems() {
    const MenuItems items;
    // The masking item is left out because its check mark follows mask mode and not the current
    // tool; it is set after the loop.
    for (const ToolCommand& item : kToolCommands)
        if (item.command != kMaskingItem)
            items.Check(item.command, item.tool == gOperationParameterBlock.currentTool);
    items.Check(kMaskingItem, InMaskMode());
}

void UpdateBrushItems() {
    const MenuItems items;
    // Every id in the range is visited, so the mark of the previous size is removed in the same
    // pass that sets the new one.
    for (uint16_t id = kFirstBrushItem; id <= kLastBrushItem; ++id)
        items.Check(id, id == gOperationParameterBlock.brushes.brushSizeId);
    canvas::UpdateBrushMenuBitmaps();
}

void UpdateOptionsItems() {
    const MenuItems items;
    const bool open = CanvasOpen();
    items.Check(481, Context().effects.protectionSwitch != 0);
    items.Enable(481, open);
    // These items need an open canvas and are also off in mask mode, whereas item 481 above needs
    // only the canvas.
    for (uint16_t id : {521, 831, 832}) items.Enable(id, open && !InMaskMode());
    items.Check(521, Context().effects.channelMaskActive != 0);
}

// The two items work as a pair of radio buttons: both marks come from one condition, so exactly
// one is checked.
void UpdateMaskModeItems() {
    const MenuItems items;
    items.Check(448, !InMaskMode());
    items.Check(449, InMaskMode());
}

void UpdateInfoBarItems() {
    const MenuItems items;
    // Visibility governs only whether the placement can be changed. The check marks follow the
    // stored location, so they still show the current choice while the area is hidden.
    const bool visible = IsShown(canvas::InfoArea().area);
    items.Check(228, gWindowLayout.infoAreaLocation == 0);
    items.Check(229, gWindowLayout.infoAreaLocation == 1);
    items.Enable(228, visible);
    items.Enable(229, visible);
}

void UpdateFloatingImageItems() {
    const MenuItems items;
    items.Enable(469, GetActiveCanvas() != nullptr && engine::IsSavedDistortionMaskInUse(&Context()) != 0);
    items.Enable(527, FloatMask().InFloatMode());
    // Only the check mark is set here; whether item 488 is enabled is decided in
    // UpdateImageMenuItems.
    items.Check(488, FloatMask().FloatResize() != 0);
}

void UpdateShowMaskItems() {
    const MenuItems items;
    struct MaskItem {
        uint16_t id;
        uint32_t text;
        int (*inUse)(engine::EngineContext*);
    };
    const MaskItem masks[] = {{483, 280, engine::IsSavedImageMaskInUse},
                              {474, 282, engine::IsSavedProtectionMaskInUse},
                              {473, 289, engine::IsSavedDistortionMaskInUse}};
    const bool open = CanvasOpen();
    for (const MaskItem& mask : masks) {
        // The suffix appears only with a canvas open and the saved mask not in use. The text is
        // rebuilt from the resource strings each time, so a suffix from an earlier update does not
        // linger.
        const bool empty = open && mask.inUse(&Context()) == 0;
        items.SetText(mask.id, LoadResourceText(mask.text) + (empty ? LoadResourceText(281) : std::string()));
    }
}

void UpdateMaskEditItems() {
    const MenuItems items;
    items.Check(478, Context().eraseMask != 0);
    items.Check(477, Context().eraseMask == 0);
}

// The labels of the float operation codes 0 to 31. Code 26, a plug-in's effect, is labelled with
// the plug-in's menu text once the plug-in host is built; until then it has no label.
constexpr std::array<uint32_t, 32> kFloatOperationLabels = {
    285, 286, 287, 288, 290, 291, 300, 304, 305, 298, 297, 308, 309, 310, 311, 312,
    318, 319, 325, 334, 373, 414, 378, 381, 383, 384, 0,   455, 456, 505, 506, 507};
constexpr uint16_t kFloatUndoItem = 485;
constexpr uint32_t kUndoLabel = 283, kRedoLabel = 284;

// Each link is tested before the next is followed, so a missing image, float or backup gives
// false.
bool FloatHoldsBackup() {
    const engine::EngineImage* image = Context().currentImage;
    return image != nullptr && image->floatingImage != nullptr &&
           image->floatingImage->backupPixels != nullptr;
}

// The size test comes before the lookup, so a code of 32 or more gives an empty label, as does an
// entry of 0. Code 2, for example, loads string 287.
std::string FloatOperationLabel(uint8_t code) {
    const uint32_t label = code < kFloatOperationLabels.size() ? kFloatOperationLabels[code] : 0;
    return label != 0 ? LoadResourceText(label) : std::string();
}

void UpdateFloatUndoItems() {
    const MenuItems items;
    const FloatMaskState& mask = FloatMask();
    items.Check(486, mask.floatUndo != 0);
    items.Check(487, mask.floatUndo == 0);
    // Three things are needed: an open canvas, float undo switched on and backup pixels to return
    // to.
    const bool enabled = CanvasOpen() && mask.floatUndo != 0 && FloatHoldsBackup();
    // "Redo" is shown only while the item is enabled and floatState is nonzero. A disabled item
    // falls back to the undo label with no operation name after it.
    std::string text = LoadResourceText(enabled && mask.floatState != 0 ? kRedoLabel : kUndoLabel);
    if (enabled) text += FloatOperationLabel(mask.floatOperation);
    items.SetText(kFloatUndoItem, text);
    items.Enable(kFloatUndoItem, enabled);
}

}  // namespace

// Goes beyond the effect table: an active clone or held undo also counts, so the item that turns
// all effects off is available for them too.
int AnyEffectArmed() {
    for (const EffectItem& item : EffectItems()) {
        if (item.arming(Context().effects) != 0) return 1;
    }
    const EffectSettings& e = Context().effects;
    return e.clone.active != 0 || Context().holdUndo != 0 ? 1 : 0;
}

// Returns menu attribute bits, not a yes or no: 0 means enabled. Mode 0 asks ZoomFitsFrame for its
// variant with a true last argument, other modes for the false one. Without an active canvas the
// answer is disabled.
uint16_t GetZoomItemState(const platform::RECTL& workspace, float factor, int mode) {
    const canvas::CanvasRecord* active = GetActiveCanvas();
    if (active == nullptr) return platform::MIA_DISABLED;
    const platform::SIZEL area{workspace.xRight - workspace.xLeft, workspace.yTop - workspace.yBottom};
    return canvas::ZoomFitsFrame(*active, area, factor, mode == 0) ? 0 : platform::MIA_DISABLED;
}

// Changes settings as well as marks: effects are cleared in float mode, and the clone is switched
// off in mask mode. Each change comes before the check mark that reports it, so calling this
// merely to refresh the menu can alter what the next stroke uses.
void UpdateEffectCheckMarks() {
    const MenuItems items;
    canvas::CanvasRecord* active = GetActiveCanvas();
    if (FloatMask().InFloatMode()) ClearAllEffects();
    for (const EffectItem& item : EffectItems()) items.Check(item.id, item.arming(Context().effects) != 0);
    // Held undo is shown as checked only if the active canvas has undo records, even when the
    // setting itself is on.
    items.Check(kHoldUndoItem, Context().holdUndo != 0 && HasUndoRecords(active));
    items.Enable(kAllEffectsOffItem, AnyEffectArmed() != 0);
    if (InMaskMode()) Context().effects.clone.active = 0;
    items.Check(kCloneItem, Context().effects.clone.active != 0);
    items.Check(kToneGroupItem, AnyArmedIn(EffectGroup::ToneAndColor));
    items.Check(kFilterGroupItem, AnyArmedIn(EffectGroup::Filters));
    items.Check(kMergeControlItem, MergeSettingsChanged());
    UpdateDrawingOptions(items, active);
}

void UpdateFileMenuItems() {
    const MenuItems items;
    canvas::CanvasRecord* active = GetActiveCanvas();
    const ImageFileOptions& files = gOperationParameterBlock.imageFiles;
    const bool open = CanvasOpen();
    // A running file operation on one canvas blocks opening, saving and the recent files for all
    // of them.
    const bool loading = RunningFileOperationCanvas() != nullptr;
    const bool printer =
        gOperationParameterBlock.printerAvailable != 0 && gOperationParameterBlock.print.printing == 0;
    for (uint16_t id : {kSaveTextureMapItem, kSaveDisplacementMapItem, kSaveMapItem}) items.Enable(id, open);
    items.Enable(kPrintItem, open && printer);
    items.Enable(kPageSetupItem, open && printer);
    items.Enable(kPrinterSetupItem, printer);
    // Closing is refused only for the canvas that is being saved; if another one is being saved,
    // the active canvas can still be closed.
    items.Enable(kCloseItem,
                 open && !(active != nullptr && std::atomic_ref(files.savingCanvas).load() == active));
    items.Enable(kOpenItem, !loading);
    // Includes the null test that the format and change count below depend on.
    const bool savable = !loading && open && active != nullptr && !IsBusy(active);
    items.Enable(kSaveAsItem, savable);
    items.Enable(kExportItem, savable && gOperationParameterBlock.exportItemsPresent != 0);
    items.Enable(kAcquireItem, gOperationParameterBlock.acquireItemsPresent != 0);
    // Besides the conditions for Save As, this needs a format that can be saved to and at least
    // one recorded change.
    items.Enable(kSaveItem, savable && active->fileFormat != canvas::kNeverSavedFormat &&
                                canvas::LoadLiveField(active->changeCount) != 0);
    for (uint16_t id = kFirstRecentItem; id <= kLastRecentItem; ++id) items.Enable(id, !loading);
}

void UpdateEditMenuItems() {
    const MenuItems items;
    canvas::CanvasRecord* active = GetActiveCanvas();
    const bool busy = IsBusy(active);
    items.PostEnable(kUndoRedoItem, CanvasOpen() && Context().holdUndo == 0 && !busy && !InMaskMode());

    // A label id of 0 means the last tool has nothing to reapply. This flag also guards the call
    // to ReapplyText, which reads the canvas only when it is true.
    const bool reapply = active != nullptr && ToolLabelString(active->lastDrawTool) != 0 && !InMaskMode();
    items.SetText(kReapplyItem, ReapplyText(reapply, active));
    items.Enable(kReapplyItem, reapply);

    const bool savedMask = active != nullptr && engine::IsSavedImageMaskInUse(&Context()) != 0;
    // Looks at every canvas, not just the active one: an operation running elsewhere also disables
    // the two items.
    const bool floatable = savedMask && PaintingMask() && IsAnyCanvasBusy() == 0;
    items.PostEnable(454, floatable);
    items.PostEnable(932, floatable && ShowsMaskOverlay(active) && engine::IsMaskPlaneInUse(&Context()) != 0);

    // The float must belong to the active canvas for these three items. Item 456 drops that
    // condition, so it stays enabled when the float lies on another canvas.
    const bool floatHere = ShowsMaskOverlay(active) && FloatExists() && FloatMask().FloatCanvas() == active;
    for (uint16_t id : {450, 457, 458}) items.Enable(id, floatHere);
    items.Enable(456, ShowsMaskOverlay(active) && FloatExists());

    // Asked once for both items, so the clipboard is opened a single time per update.
    const bool clipboard = ClipboardHoldsBitmap();
    items.Enable(453, clipboard);
    items.Enable(452, clipboard);

    const bool maskEditable = active != nullptr && PaintingMask();
    for (uint16_t id : {475, 472, 479, 480}) items.PostEnable(id, maskEditable && !busy);
    // Unlike the four items before it, this one stays enabled while the canvas is busy.
    items.PostEnable(476, maskEditable);
    items.PostEnable(451, active != nullptr && !PaintingMask());
    items.Check(458, !MergeSettingsArePlain());
}

void UpdateImageMenuItems() {
    const MenuItems items;
    const bool active = GetActiveCanvas() != nullptr;
    for (uint16_t id : {191, 501, 524, 933}) items.Enable(id, active);
    // These are also barred while a mask is being painted, which the four items above are not.
    for (uint16_t id : {459, 840}) items.Enable(id, active && !PaintingMask());
    items.Enable(488, FloatMask().InFloatMode());
}

void UpdateViewMenuItems() {
    const MenuItems items;
    canvas::CanvasRecord* active = GetActiveCanvas();
    // Covers the null test as well, so the conditions below may read the canvas once open is true.
    const bool open = CanvasOpen() && active != nullptr;
    items.Enable(kActualSizeItem, open && canvas::BusyCountOf(*active).load() == 0);
    items.Check(kActualSizeItem, open && canvas::LoadLiveField(active->zoom) == 1.0f);
    for (uint16_t id : {169, 185, 105, 126, 148, 186}) items.Enable(id, open);
    items.Enable(kFitToWindowItem, open && !canvas::IsFrameMaximised(active->frameWindow));
    items.Enable(kRecalibrateItem, open && canvas::DisplayHasPaletteManager());

    // The string passed second is used while the window is hidden and the third while it is shown:
    // a visible info area gives string 82, a hidden one string 83, each followed by the keys from
    // string 399.
    items.SetToggleText(226, 83, 82, IsShown(canvas::InfoArea().area), 399);
    items.SetToggleText(230, 87, 86, gWindowLayout.infoAreaHelpStatus != 0);
    items.SetToggleText(200, 55, 56, IsShown(canvas::ToolsWindow()));
    items.SetToggleText(438, 237, 236, IsShown(canvas::PaletteWindowFrame()));
    items.SetToggleText(442, 269, 270, IsShown(canvas::ContinuousPaletteWindow()));
    items.SetToggleText(183, 211, 212, FrameControlShown(platform::FID_TITLEBAR), 397);
    items.SetToggleText(189, 221, 222, FrameControlShown(platform::FID_MENU), 398);
    items.SetToggleText(231, 223, 224, gOperationParameterBlock.settings.popupLocked != 0);
    items.SetToggleText(kGuidelinesItem, 217, 218, open && canvas::LoadLiveField(active->guidelinesOn) != 0);
    items.SetToggleText(kRulersItem, 219, 220, open && ShowsRulers(active));
}

// Re-enables the view items for a canvas that has become usable while the menu may still show them
// disabled. A call for a canvas other than the active one is ignored, since the items describe the
// active one.
void UpdateCanvasViewItems(canvas::CanvasRecord* canvas) {
    if (!CanvasOpen() || canvas != GetActiveCanvas()) return;
    const MenuItems items;
    // The actual size item serves as the marker for the whole group: if it is enabled, the items
    // are taken to be up to date and nothing is sent.
    if (!items.IsDisabled(kActualSizeItem)) return;
    for (uint16_t id : {kActualSizeItem, kZoomInMenu, kZoomOutMenu, kZoomOutWithinMenu, kRulersItem})
        items.Enable(id, true);
    items.Enable(kFitToWindowItem, !canvas::IsFrameMinimised(canvas->frameWindow));
    items.Enable(kRecalibrateItem, canvas::DisplayHasPaletteManager());
    items.Check(kActualSizeItem, canvas::LoadLiveField(canvas->zoom) == 1.0f);
    // The zoom submenus need their own pass, because their items are disabled one by one. The
    // modes must match those in RouteMenuInitialization.
    UpdateZoomItems(kZoomInMenu, kEveryZoomItem);
    UpdateZoomItems(kZoomOutMenu, 1);
    UpdateZoomItems(kZoomOutWithinMenu, 0);
}

// Hands the canvas code its three refresh calls, and their order matters: the first brings effects
// and view items up to date, the second the view items of a given canvas, the third the effects
// alone.
void InstallMenuState() {
    canvas::InstallMenuRefreshCalls({[] {
                                         UpdateEffectCheckMarks();
                                         UpdateViewMenuItems();
                                     },
                                     UpdateCanvasViewItems, UpdateEffectCheckMarks});
}

// Runs when a submenu is about to open, so states are computed on demand. Several ids, such as
// 105, 214 and 476, are both an item in a parent menu and the submenu it opens. An id not listed
// changes nothing.
void RouteMenuInitialization(uint16_t submenuId) {
    switch (submenuId) {
        case 1010:
            return UpdateFileMenuItems();
        case 1020:
            return UpdateEditMenuItems();
        case 1030:
            return UpdateViewMenuItems();
        case 1040:
            return UpdateOptionsItems();
        case 1050:
            return UpdateToolItems();
        case 1060:
            return UpdateBrushItems();
        case 1070:
            return UpdateEffectCheckMarks();
        case 930:
            return UpdateImageMenuItems();
        case kZoomInMenu:
            return UpdateZoomItems(kZoomInMenu, kEveryZoomItem);
        case kZoomOutMenu:
            return UpdateZoomItems(kZoomOutMenu, 1);
        case kZoomOutWithinMenu:
            return UpdateZoomItems(kZoomOutWithinMenu, 0);
        case 214:
            return UpdateMaskModeItems();
        case 227:
            return UpdateInfoBarItems();
        case 459:
            return UpdateFloatingImageItems();
        case 475:
            return UpdateShowMaskItems();
        case 476:
            return UpdateMaskEditItems();
        case 484:
            return UpdateFloatUndoItems();
        default:
            return;
    }
}

}  // namespace shell
