// Tools Settings (dialog 500): one notebook page a tool, each editing its tool's settings in the
// parameter block, where the tools read them when they draw.
#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <span>
#include <string>

#include "canvas/canvas_dialogs.h"
#include "canvas/settings_notebook.h"
#include "canvas/tool_pages.h"
#include "canvas/window_routines.h"
#include "engine/engine.h"
#include "platform/sys/sys.h"
#include "platform/win/controls/button.h"
#include "platform/win/controls/entry_field.h"
#include "platform/win/controls/list_box.h"
#include "platform/win/dialogs.h"
#include "platform/win/win.h"
#include "resources/dialog_ids.h"
#include "shell/parameter_block.h"
#include "shell/shell_state.h"
#include "shell/tool_defaults.h"

namespace canvas {

namespace {

using platform::HWND;
using platform::MPARAM;

// The groups in use, as opposed to the defaults beside them. Pages write straight into them, so an
// applied value is there for the next drawing.
shell::ToolGroups& Current() {
    return shell::gOperationParameterBlock.tools.current;
}

// The text settings stand outside the current and default groups, so ResetGroup cannot serve them
// and their page calls a reset of its own.
shell::TextToolSettings& Text() {
    return shell::gOperationParameterBlock.tools.text;
}

// ---- Controls ------------------------------------------------------------------------------------

// A radio button and the value it stands for.
struct Choice {
    uint16_t button;
    int32_t value;
};
using Choices = std::span<const Choice>;

void Check(HWND page, uint16_t id, bool on) {
    platform::SendDialogItemMessage(page, id, platform::BM_SETCHECK, on ? 1 : 0, 0);
}

// Checks the button of the value and unchecks the others.
void ShowChoice(HWND page, Choices choices, int32_t value) {
    // A value that matches no choice leaves every button unchecked, and ReadChoice then keeps that
    // value: a linking of 7 would survive a visit to the page.
    for (const Choice& c : choices) Check(page, c.button, c.value == value);
}

// The value of the checked button; the value is kept when none is checked.
template <typename T>
void ReadChoice(HWND page, Choices choices, T& value) {
    // The loop does not stop at the first hit, so with several buttons checked the last in the
    // list would win; a radio group has at most one.
    for (const Choice& c : choices) {
        if (IsButtonChecked(page, c.button)) value = static_cast<T>(c.value);
    }
}

// Settings keep a check box as a 32-bit 1 or 0.
int32_t CheckValue(HWND page, uint16_t id) {
    return IsButtonChecked(page, id) ? 1 : 0;
}

// Copies the tool's default group over its current group.
template <auto Group>
void ResetGroup(void*) {
    // Group is a pointer to member, so each tool's reset is an instance of its own with the
    // signature a page needs; the data argument is not used.
    shell::ToolSettings& tools = shell::gOperationParameterBlock.tools;
    tools.current.*Group = tools.defaults.*Group;
}

// ---- Shape pages: Line, Rectangle, Triangle, Parallelogram, Polygon, Circle, Ellipse --------------

constexpr int32_t kMethodOne = 1, kMethodTwo = 2;  // "Center" or "Diameter"; "End Points" or "Radius"
// These values are stored in the group's linking field, where the tools read them. Renumbering
// them would change the meaning of settings already held.
constexpr int32_t kUnlinked = 0, kSameStart = 1, kChained = 2;
constexpr int32_t kSidesChars = 2;

// The settings a shape page edits in a group: the drawing method, the linking, the one check box
// (filled, or the line's T-Square) and the polygon's sides.
struct ShapeFields {
    // The members point into the live group and are no copies: writing through them changes the
    // tool's settings at once.
    int32_t* method;
    int32_t* linking;
    int32_t* option;
    int32_t* sides;  // null but for the polygon
};
// A shape page's radio buttons and check box, its sides spin button (0: none), the fields they
// edit, and the reset of its group.
struct ShapeIds {
    // The tables below fill these ids by position, so the order here decides which button stores
    // which value: methodOne stores 1, methodTwo 2.
    uint16_t methodOne, methodTwo;
    uint16_t unlinked, sameStart, chained;
    uint16_t option;
};
// What distinguishes one shape page from another. The pages share the show, apply and reset
// functions, which get this record through the notebook's data word. The sides id and the sides
// pointer returned by fields must be set together, since the pointer is tested and the id is then
// used.
struct ShapePage {
    ShapeIds ids;
    uint16_t sides;
    ShapeFields (*fields)(shell::ToolGroups& groups);
    void (*reset)(void*);
};

// The data must be the address of a ShapePage. A table entry with a shape kind and null data would
// crash here.
const ShapePage& ShapeOf(void* data) {
    return *static_cast<const ShapePage*>(data);
}

// On the circle page "Diameter" is methodOne and stores 1, "Radius" stores 2; on the line page
// "Center" stores 1 and "End Points" 2.
std::array<Choice, 2> MethodChoices(const ShapeIds& p) {
    return {{{p.methodOne, kMethodOne}, {p.methodTwo, kMethodTwo}}};
}

// Built from the page's own ids, so the same three values serve all the shape pages.
std::array<Choice, 3> LinkingChoices(const ShapeIds& p) {
    return {{{p.unlinked, kUnlinked}, {p.sameStart, kSameStart}, {p.chained, kChained}}};
}

// The fields are looked up afresh on each call, so the page shows what the group holds now,
// including values just reset.
void ShowShapePage(HWND page, void* data) {
    const ShapePage& p = ShapeOf(data);
    const ShapeFields f = p.fields(Current());
    ShowChoice(page, MethodChoices(p.ids), *f.method);
    ShowChoice(page, LinkingChoices(p.ids), *f.linking);
    Check(page, p.ids.option, *f.option != 0);
    // Only the polygon supplies a sides pointer; the other pages have no such control, and their
    // sides id is 0.
    if (f.sides != nullptr)
        SetUpSpinButton(page, p.sides, shell::kFewestPolygonSides, shell::kMostPolygonSides, *f.sides,
                        kSidesChars);
}

// The mirror of ShowShapePage. The method and linking keep their old values when no button is
// checked, while the check box always writes 0 or 1.
void ApplyShapePage(HWND page, void* data) {
    const ShapePage& p = ShapeOf(data);
    const ShapeFields f = p.fields(Current());
    ReadChoice(page, MethodChoices(p.ids), *f.method);
    ReadChoice(page, LinkingChoices(p.ids), *f.linking);
    *f.option = CheckValue(page, p.ids.option);
    if (f.sides != nullptr) *f.sides = QuerySpinButtonValue(page, p.sides);
}

// The group's type is known only to the ResetGroup instance in the record, so the reset goes
// through it. It needs no data, hence the null.
void ResetShapePage(void* data) {
    ShapeOf(data).reset(nullptr);
}

// Works for any group with drawingMethod and linking members. The group must outlive the returned
// pointers, so it is taken by reference and never by value.
template <typename Group>
ShapeFields FieldsOf(Group& g, int32_t* option) {
    return {&g.drawingMethod, &g.linking, option, nullptr};
}

namespace line = dlg::LinePage;
namespace rectangle = dlg::RectanglePage;
namespace triangle = dlg::TrianglePage;
namespace parallelogram = dlg::ParallelogramPage;
namespace polygon = dlg::PolygonPage;
namespace circle = dlg::CirclePage;
namespace ellipse = dlg::EllipsePage;

// Each page's radio buttons and check box, in the order of ShapeIds.
constexpr ShapeIds kLineIds{line::kCenter,    line::kEndPoints, line::kUnlinked,
                            line::kSameStart, line::kChained,   line::kTSquare};
constexpr ShapeIds kRectangleIds{rectangle::kCenter,    rectangle::kEndPoints, rectangle::kUnlinked,
                                 rectangle::kSameStart, rectangle::kChained,   rectangle::kFilled};
constexpr ShapeIds kTriangleIds{triangle::kCenter,    triangle::kEndPoints, triangle::kUnlinked,
                                triangle::kSameStart, triangle::kChained,   triangle::kFilled};
constexpr ShapeIds kParallelogramIds{parallelogram::kCenter,   parallelogram::kEndPoints,
                                     parallelogram::kUnlinked, parallelogram::kSameStart,
                                     parallelogram::kChained,  parallelogram::kFilled};
constexpr ShapeIds kPolygonIds{polygon::kCenter,    polygon::kEndPoints, polygon::kUnlinked,
                               polygon::kSameStart, polygon::kChained,   polygon::kFilled};
// The circle and the ellipse put "Diameter" and "Radius" where the other shapes have "Center" and
// "End Points", sharing the values 1 and 2.
constexpr ShapeIds kCircleIds{circle::kDiameter,  circle::kRadius,  circle::kUnlinked,
                              circle::kSameStart, circle::kChained, circle::kFilled};
constexpr ShapeIds kEllipseIds{ellipse::kDiameter,  ellipse::kRadius,  ellipse::kUnlinked,
                               ellipse::kSameStart, ellipse::kChained, ellipse::kFilled};

// The line's one check box is the T-Square; the other shapes use theirs for filling.
ShapeFields LineFields(shell::ToolGroups& g) {
    return FieldsOf(g.line, &g.line.tSquare);
}
// The rectangle, triangle and parallelogram keep these fields in a nested settings member. The
// page edits that member, but the reset copies the whole group.
ShapeFields RectangleFields(shell::ToolGroups& g) {
    return FieldsOf(g.rectangle.settings, &g.rectangle.settings.filled);
}
ShapeFields TriangleFields(shell::ToolGroups& g) {
    return FieldsOf(g.triangle.settings, &g.triangle.settings.filled);
}
ShapeFields ParallelogramFields(shell::ToolGroups& g) {
    return FieldsOf(g.parallelogram.settings, &g.parallelogram.settings.filled);
}
// FieldsOf leaves sides null, so the polygon adds its own pointer; this is what makes the spin
// button appear in use on its page.
ShapeFields PolygonFields(shell::ToolGroups& g) {
    ShapeFields f = FieldsOf(g.polygon, &g.polygon.filled);
    f.sides = &g.polygon.sides;
    return f;
}
ShapeFields CircleFields(shell::ToolGroups& g) {
    return FieldsOf(g.circle, &g.circle.filled);
}
ShapeFields EllipseFields(shell::ToolGroups& g) {
    return FieldsOf(g.ellipse, &g.ellipse.filled);
}

// These records are not const because their addresses go into the void* data of the page table,
// and a pointer to const does not convert to that. ShapeOf reads them as const.
ShapePage gLineShape{kLineIds, 0, LineFields, ResetGroup<&shell::ToolGroups::line>};
ShapePage gRectangleShape{kRectangleIds, 0, RectangleFields, ResetGroup<&shell::ToolGroups::rectangle>};
ShapePage gTriangleShape{kTriangleIds, 0, TriangleFields, ResetGroup<&shell::ToolGroups::triangle>};
ShapePage gParallelogramShape{kParallelogramIds, 0, ParallelogramFields,
                              ResetGroup<&shell::ToolGroups::parallelogram>};
// The one record with a sides control, matching the pointer set in PolygonFields.
ShapePage gPolygonShape{kPolygonIds, polygon::kSides, PolygonFields, ResetGroup<&shell::ToolGroups::polygon>};
ShapePage gCircleShape{kCircleIds, 0, CircleFields, ResetGroup<&shell::ToolGroups::circle>};
ShapePage gEllipseShape{kEllipseIds, 0, EllipseFields, ResetGroup<&shell::ToolGroups::ellipse>};

// The kinds differ only in dialog and Default button. Everything else that varies comes from the
// ShapePage passed as data.
constexpr SettingsPage ShapeKind(uint32_t dialogId, uint16_t defaultButton) {
    return {dialogId, defaultButton, ShowShapePage, ApplyShapePage, ResetShapePage};
}

const SettingsPage kLinePage = ShapeKind(line::kDialog, line::kDefault);
const SettingsPage kRectanglePage = ShapeKind(rectangle::kDialog, rectangle::kDefault);
const SettingsPage kTrianglePage = ShapeKind(triangle::kDialog, triangle::kDefault);
const SettingsPage kParallelogramPage = ShapeKind(parallelogram::kDialog, parallelogram::kDefault);
const SettingsPage kPolygonPage = ShapeKind(polygon::kDialog, polygon::kDefault);
const SettingsPage kCirclePage = ShapeKind(circle::kDialog, circle::kDefault);
const SettingsPage kEllipsePage = ShapeKind(ellipse::kDialog, ellipse::kDefault);

// ---- Free Draw -----------------------------------------------------------------------------------

namespace freedraw = dlg::FreeDrawPage;
// Stored in the group's strokeMode, so the numbers must stay as the stroke code reads them.
constexpr int32_t kConnected = 1, kUnconnected = 2;

const SettingsPage kFreeDrawPage = {freedraw::kDialog, freedraw::kDefault,
                                    [](HWND page, void*) {
                                        constexpr Choice kModes[] = {{freedraw::kConnected, kConnected},
                                                                     {freedraw::kUnconnected, kUnconnected}};
                                        ShowChoice(page, kModes, Current().freeDraw.strokeMode);
                                    },
                                    [](HWND page, void*) {
                                        // One test settles both buttons: whenever "Connected" is
                                        // not checked the mode becomes 2, even with neither
                                        // checked. ReadChoice would have kept the old value.
                                        Current().freeDraw.strokeMode =
                                            IsButtonChecked(page, freedraw::kConnected) ? kConnected
                                                                                        : kUnconnected;
                                    },
                                    ResetGroup<&shell::ToolGroups::freeDraw>};

// ---- Fill ----------------------------------------------------------------------------------------

namespace fill = dlg::FillPage;
// Three characters are just enough for the largest tolerance, 100.
constexpr int32_t kMostTolerance = 100, kToleranceChars = 3;
// This array, the label array below and the stored tolerances share one index: item 1 is the
// second field, its label and tolerances[1].
constexpr uint16_t kTolerances[] = {fill::kFirstTolerance, fill::kSecondTolerance, fill::kThirdTolerance};
constexpr uint16_t kToleranceLabels[] = {fill::kFirstLabel, fill::kSecondLabel, fill::kThirdLabel};

constexpr Choice kFillModels[] = {{fill::kRgb, shell::kFillModelRgb}, {fill::kHls, shell::kFillModelHls}};

// The tolerance labels name the channels of the model.
void ShowToleranceLabels(HWND page, int32_t model) {
    // A model other than HLS gets the RGB labels, so an unexpected stored value still names the
    // fields.
    static constexpr const char* kRgbLabels[] = {"Red", "Green", "Blue"};
    static constexpr const char* kHlsLabels[] = {"Hue", "Lightness", "Saturation"};
    const char* const* labels = model == shell::kFillModelHls ? kHlsLabels : kRgbLabels;
    for (int i = 0; i < 3; ++i) platform::SetDialogItemText(page, kToleranceLabels[i], labels[i]);
}

const SettingsPage kFillPage = {
    fill::kDialog, fill::kDefault,
    [](HWND page, void*) {
        const shell::FillToolSettings& s = Current().fill;
        ShowChoice(page, kFillModels, s.colorModel);
        ShowToleranceLabels(page, s.colorModel);
        // One set of three tolerances serves both models: tolerances[1] is green's under RGB and
        // lightness's under HLS. Changing the model renames the fields but keeps their numbers.
        for (int i = 0; i < 3; ++i)
            SetUpSpinButton(page, kTolerances[i], 0, kMostTolerance, s.tolerances[i], kToleranceChars);
    },
    [](HWND page, void*) {
        shell::FillToolSettings& s = Current().fill;
        // Read by reference, so the old model stays when neither button is checked.
        ReadChoice(page, kFillModels, s.colorModel);
        for (int i = 0; i < 3; ++i) s.tolerances[i] = QuerySpinButtonValue(page, kTolerances[i]);
    },
    ResetGroup<&shell::ToolGroups::fill>,
    // The labels follow a click on the other model at once.
    [](HWND page, uint16_t id) {
        // The model comes from the clicked id, because the stored one changes only when the page
        // is applied. Clicks on other controls leave the labels alone.
        if (id == fill::kRgb || id == fill::kHls)
            ShowToleranceLabels(page, id == fill::kHls ? shell::kFillModelHls : shell::kFillModelRgb);
    }};

// ---- Masking -------------------------------------------------------------------------------------

namespace masking = dlg::MaskingPage;
constexpr uint8_t kDefaultMaskTint = 4;  // magenta

// The values are stored as the context's tint.
constexpr Choice kMaskTints[] = {{masking::kRed, 0},  {masking::kGreen, 1},   {masking::kBlue, 2},
                                 {masking::kCyan, 3}, {masking::kMagenta, 4}, {masking::kYellow, 5}};

// The mask overlay's tint lives in the main engine context, which operations copy under the
// engine mutex.
void SetMaskTint(uint8_t tint) {
    // The reference is const, but the context it points to is not, so the tint can be written
    // through it. The lock ends on return.
    const shell::OperationParameterBlock& block = shell::gOperationParameterBlock;
    const platform::MutexHold locked(block.engineMutex);
    block.engineContext->effects.maskTint = tint;
}

const SettingsPage kMaskingPage = {
    masking::kDialog, masking::kDefault,
    [](HWND page, void*) {
        ShowChoice(page, kMaskTints, shell::gOperationParameterBlock.engineContext->effects.maskTint);
    },
    [](HWND page, void*) {
        // The current tint is the starting value, so it is kept when no button is checked.
        // ReadChoice works on the local copy, and the context is then written once, under the lock
        // in SetMaskTint.
        uint8_t tint = shell::gOperationParameterBlock.engineContext->effects.maskTint;
        ReadChoice(page, kMaskTints, tint);
        SetMaskTint(tint);
    },
    [](void*) { SetMaskTint(kDefaultMaskTint); }};

// ---- Curve ---------------------------------------------------------------------------------------

namespace curve = dlg::CurvePage;

// The numbers are the stored curveType, and the apply function below writes the same two.
constexpr Choice kCurveTypes[] = {{curve::kSpline, 0}, {curve::kSharpFillet, 1}};

const SettingsPage kCurvePage = {
    curve::kDialog, curve::kDefault,
    [](HWND page, void*) {
        // The curve settings are not among the current and default groups, so this page resets
        // through a shell function and not through ResetGroup.
        const shell::CurveToolSettings& s = shell::gOperationParameterBlock.tools.curve;
        ShowChoice(page, kCurveTypes, s.curveType);
        Check(page, curve::kFilled, s.filled != 0);
    },
    [](HWND page, void*) {
        shell::CurveToolSettings& s = shell::gOperationParameterBlock.tools.curve;
        // Any state but a checked "Spline" is stored as 1, the sharp fillet.
        s.curveType = IsButtonChecked(page, curve::kSpline) ? 0 : 1;
        s.filled = CheckValue(page, curve::kFilled);
    },
    [](void*) { shell::ResetCurveToolSettings(); }};

// ---- Text ----------------------------------------------------------------------------------------

namespace text = dlg::TextPage;
// The limit counts characters without the terminator.
constexpr int32_t kMostTextChars = 258;

constexpr Choice kTextDirections[] = {
    {text::kLeftRight, 1}, {text::kTopBottom, 2}, {text::kRightLeft, 3}, {text::kBottomTop, 4}};

// The face name (which fills its 32 bytes when it is that long) and the point size.
void ShowFont(HWND page) {
    const shell::TextToolSettings& s = Text();
    // A name of the full 32 bytes has no terminator, and reading it as a C string would run into
    // the next member. strnlen stops at the array's end, and std::string supplies the terminator.
    const std::string face(s.font.faceName, strnlen(s.font.faceName, sizeof s.font.faceName));
    platform::SetDialogItemText(page, text::kFaceName, face.c_str());
    platform::SetDialogItemText(page, text::kPointSize, std::to_string(s.pointHeight).c_str());
}

// The page works in two ways. The typed text and the direction are stored when the page is
// applied, but a font chosen in the font dialog goes into the settings as soon as that dialog is
// accepted.
const SettingsPage kTextPage = {
    text::kDialog,
    text::kDefault,
    [](HWND page, void*) {
        ShowFont(page);
        // The limit is set before the text, so that a long stored text is held to 258 characters
        // and not to the entry field's shorter default.
        platform::SendDialogItemMessage(page, text::kText, platform::EM_SETTEXTLIMIT, kMostTextChars, 0);
        platform::SetDialogItemText(page, text::kText, Text().text);
        ShowChoice(page, kTextDirections, Text().direction);
    },
    [](HWND page, void*) {
        // One more than the limit makes room for the terminator: 258 characters take 259 bytes,
        // and the text array must hold at least that many.
        platform::QueryDialogItemText(page, text::kText, kMostTextChars + 1, Text().text);
        ReadChoice(page, kTextDirections, Text().direction);
    },
    [](void*) { shell::ResetTextToolSettings(); },
    [](HWND page, uint16_t id) {
        if (id != text::kSelectFont) return;
        // The result is not needed: SelectTextFont changes the settings only when a font was
        // chosen, and after a cancel ShowFont writes the same name and size again.
        SelectTextFont(page);
        ShowFont(page);
    },
    text::kText};

// ---- Zoom ----------------------------------------------------------------------------------------

namespace zoom = dlg::ZoomPage;
// The spin button runs from 1 to 5, so one character is enough.
constexpr int32_t kMostZoomIncrement = 5, kZoomIncrementChars = 1;

// Returns a reference, so showing, applying and resetting all work on the caller's own setting.
// The data must point to an int32_t and must not be null.
int32_t& ZoomSetting(void* data) {
    return *static_cast<int32_t*>(data);
}

// ---- Color Picker --------------------------------------------------------------------------------

namespace picker = dlg::ColorPickerPage;
constexpr int32_t kSampleSizes = 10;

// "Single Pixel", then "2 X 2 Grid" to "10 X 10 Grid".
std::string SampleSizeText(int32_t n) {
    // A size of 1 has its own name; 3 gives "3 X 3 Grid".
    return n == 1 ? "Single Pixel" : std::to_string(n) + " X " + std::to_string(n) + " Grid";
}

const SettingsPage kColorPickerPage = {
    picker::kDialog, picker::kDefault,
    [](HWND page, void*) {
        // Emptied first, or showing the page a second time would list the ten sizes twice.
        platform::SendDialogItemMessage(page, picker::kRange, platform::LM_DELETEALL, 0, 0);
        for (int32_t n = 1; n <= kSampleSizes; ++n) {
            // Adding at the end in rising order puts size n at index n - 1, on which the selection
            // here and the apply function rely. The temporary string lives until the call has
            // returned, so the pointer is good while the list box copies the text.
            platform::SendDialogItemMessage(page, picker::kRange, platform::LM_INSERTITEM,
                                            static_cast<MPARAM>(static_cast<int32_t>(platform::LIT_END)),
                                            reinterpret_cast<MPARAM>(SampleSizeText(n).c_str()));
        }
        platform::SetDialogItemText(page, picker::kRange, SampleSizeText(1).c_str());
        // Keeps the index inside the list whatever is stored: 0 becomes 1 and selects index 0, 25
        // becomes 10 and selects index 9.
        const int32_t n = std::clamp<int32_t>(Current().colorPicker.sampleSize, 1, kSampleSizes);
        platform::SendDialogItemMessage(page, picker::kRange, platform::LM_SELECTITEM,
                                        static_cast<MPARAM>(n - 1), 1);
    },
    [](HWND page, void*) {
        shell::ColorPickerToolSettings& s = Current().colorPicker;
        // The index comes back in the low 16 bits, with -1 for no selection; the cast to int16_t
        // restores the sign that the test below needs.
        const auto selected = static_cast<int16_t>(
            platform::SendDialogItemMessage(page, picker::kRange, platform::LM_QUERYSELECTION, 0, 0));
        // With nothing selected, the size and its text both stay as they were, so the two cannot
        // come apart.
        if (selected < 0) return;
        // Index 2 is the third entry, "3 X 3 Grid", and is stored as 3.
        s.sampleSize = static_cast<int16_t>(selected + 1);
        // The text is stored beside the size, cut to the array when it is too long.
        platform::QueryDialogItemText(page, picker::kRange, sizeof s.sampleSizeText, s.sampleSizeText);
    },
    ResetGroup<&shell::ToolGroups::colorPicker>};

// ---- The notebook --------------------------------------------------------------------------------

// The pages in notebook order with their tools; tab texts are strings 41 down to 28 and status
// lines 57 up to 70, in step.
struct ToolPage {
    int32_t tool;
    uint32_t helpPanel;
    const SettingsPage* kind;
    // Passed to the kind's functions: a ShapePage for the shapes, the edited int32_t for the zoom
    // page, and null for pages that reach their settings directly.
    void* data;
};
constexpr uint32_t kFirstTabString = 41, kFirstStatusString = 57;

// The position of an entry picks its strings, so adding or moving one means renumbering both
// string ranges. Masking, at index 6, has tab string 35 and status string 63.
const ToolPage kToolPages[] = {
    {shell::kToolCurve, 20030, &kCurvePage, nullptr},
    {shell::kToolText, 20110, &kTextPage, nullptr},
    {shell::kToolFreeDraw, 20010, &kFreeDrawPage, nullptr},
    {shell::kToolLine, 20020, &kLinePage, &gLineShape},
    {shell::kToolRectangle, 20040, &kRectanglePage, &gRectangleShape},
    {shell::kToolTriangle, 20060, &kTrianglePage, &gTriangleShape},
    {shell::kToolMasking, 20140, &kMaskingPage, nullptr},
    {shell::kToolParallelogram, 20050, &kParallelogramPage, &gParallelogramShape},
    {shell::kToolCircle, 20080, &kCirclePage, &gCircleShape},
    {shell::kToolEllipse, 20090, &kEllipsePage, &gEllipseShape},
    {shell::kToolFill, 20100, &kFillPage, nullptr},
    {shell::kToolPolygon, 20070, &kPolygonPage, &gPolygonShape},
    {shell::kToolZoom, 20150, &kZoomPage, &shell::gOperationParameterBlock.zoomIncrement},
    {shell::kToolColorPicker, 20130, &kColorPickerPage, nullptr},
};
constexpr int32_t kToolPageCount = static_cast<int32_t>(std::size(kToolPages));
// A new page that no longer fits the notebook's limit stops the build here.
static_assert(kToolPageCount <= kMostNotebookPages);

// The mask tint lives in the engine context and not with the tool settings, so it is reset
// separately.
void ResetEveryTool() {
    shell::ResetAllToolSettings();
    SetMaskTint(kDefaultMaskTint);
}

}  // namespace

// Defined outside the unnamed namespace because another notebook uses it too. The extern
// declaration in the header gives this const object external linkage and lets the page table above
// take its address before this definition.
const SettingsPage kZoomPage = {
    zoom::kDialog, zoom::kDefault,
    [](HWND page, void* data) {
        // The range starts at 1, the value the Default button also sets, so the page offers no
        // zero increment.
        SetUpSpinButton(page, zoom::kIncrement, 1, kMostZoomIncrement, ZoomSetting(data),
                        kZoomIncrementChars);
    },
    [](HWND page, void* data) { ZoomSetting(data) = QuerySpinButtonValue(page, zoom::kIncrement); },
    [](void* data) { ZoomSetting(data) = 1; }};

void ShowToolsSettingsDialog(int32_t toolId) {
    NotebookPage pages[kToolPageCount];
    // A tool without a page of its own opens the notebook at index 0, the curve page.
    int32_t first = 0;
    for (int32_t i = 0; i < kToolPageCount; ++i) {
        const ToolPage& t = kToolPages[i];
        // Tab strings count down while status strings count up: index 0 takes 41 and 57, index 13
        // takes 28 and 70.
        pages[i] = {kFirstTabString - static_cast<uint32_t>(i), kFirstStatusString + static_cast<uint32_t>(i),
                    t.helpPanel, t.kind, t.data};
        if (t.tool == toolId) first = i;
    }
    // ResetEveryTool covers all the tools at once, while each page's own reset covers just its
    // tool.
    SettingsNotebook book{pages, kToolPageCount, first, ResetEveryTool, 0, {}, {}};
    RunSettingsNotebook(shell::gShell.mainFrame, dlg::ToolsSettings::kDialog, book);
}

}  // namespace canvas
