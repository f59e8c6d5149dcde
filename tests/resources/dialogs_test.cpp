// Every dialog template the program and its parts open: present, and laid out soundly (ids unique,
// controls inside the dialog and apart from each other, groups and control data well formed).
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/res/resources.h"

namespace {

using platform::ControlTemplate;
using platform::DialogTemplate;
using platform::HasStyle;

// A rectangle in dialog units, held as its lower-left corner and its size. y grows upwards, so y +
// cy is the top edge.
struct Rect {
    int32_t x, y, cx, cy;
};

// What a control covers when it is closed: a combination box only its field (the list drops over
// the controls below it).
Rect Covered(const ControlTemplate& c) {
    // The field is the top strip of the template's rectangle. A combination box at y 10 with cy 50
    // covers y 48 to 60, and the 38 units below are left to its list.
    constexpr int32_t kComboField = 12;
    if (c.className == "combobox") return {c.x, c.y + c.cy - kComboField, c.cx, kComboField};
    return {c.x, c.y, c.cx, c.cy};
}

// The comparisons are strict, so rectangles that only share an edge do not intersect: one ending
// at x 10 and one starting at x 10 count as apart.
bool Intersect(const Rect& a, const Rect& b) {
    return a.x < b.x + b.cx && b.x < a.x + a.cx && a.y < b.y + b.cy && b.y < a.y + a.cy;
}

// True when a lies within b. Shared edges are allowed, so a rectangle is inside itself.
bool Inside(const Rect& a, const Rect& b) {
    return b.x <= a.x && a.x + a.cx <= b.x + b.cx && b.y <= a.y && a.y + a.cy <= b.y + b.cy;
}

bool IsGroupBox(const ControlTemplate& c) {
    return HasStyle(c.styles, "SS_GROUPBOX");
}

bool IsRadio(const ControlTemplate& c) {
    return HasStyle(c.styles, "BS_AUTORADIOBUTTON");
}

// Supplies the parameters of the soundness tests. It runs while the tests are registered, before
// any SetUp, so a dialog added to the resources is tested without being listed here.
std::vector<uint32_t> AllDialogIds() {
    std::vector<uint32_t> ids;
    for (const platform::ResourceKey& key : platform::QueryResourceIds(0)) {
        if (key.type == platform::ResourceType::Dialog) ids.push_back(key.id);
    }
    return ids;
}

class DialogSoundnessTest : public ::testing::TestWithParam<uint32_t> {
  protected:
    // A template that fails to load is a fatal failure here, and the test body is then skipped, so
    // the bodies can use dialog_ unchecked.
    void SetUp() override { ASSERT_TRUE(platform::LoadDialogTemplate(0, GetParam(), &dialog_)); }
    DialogTemplate dialog_;
};

TEST_P(DialogSoundnessTest, ControlIdsAreUnique) {
    std::set<int32_t> seen;
    for (const ControlTemplate& c : dialog_.controls) {
        // Negative ids are exempt and may repeat within a dialog.
        if (c.id < 0) continue;
        // insert reports false in second when the id is already in the set, which names the
        // duplicate.
        EXPECT_TRUE(seen.insert(c.id).second) << "control " << c.id;
    }
}

TEST_P(DialogSoundnessTest, ControlsLieInsideTheDialog) {
    const Rect frame{0, 0, dialog_.cx, dialog_.cy};
    for (const ControlTemplate& c : dialog_.controls) {
        // Open Texture Map keeps an empty text outside its area on purpose.
        if (dialog_.id == 6500 && c.id == 6502) continue;
        // The full rectangle is tested here, not the one from Covered, so the dropped list of a
        // combination box has to fit in the dialog as well.
        EXPECT_TRUE(Inside({c.x, c.y, c.cx, c.cy}, frame)) << "control " << c.id;
    }
}

TEST_P(DialogSoundnessTest, VisibleControlsDoNotOverlap) {
    std::vector<const ControlTemplate*> shown;
    for (const ControlTemplate& c : dialog_.controls) {
        // Hidden controls may share their place with others, so they take no part in the
        // comparison.
        if (HasStyle(c.styles, "WS_VISIBLE")) shown.push_back(&c);
    }
    for (size_t i = 0; i < shown.size(); ++i) {
        // Starting at i + 1 compares each pair once and no control with itself.
        for (size_t k = i + 1; k < shown.size(); ++k) {
            const ControlTemplate& a = *shown[i];
            const ControlTemplate& b = *shown[k];
            const Rect ra = Covered(a), rb = Covered(b);
            if (!Intersect(ra, rb)) continue;
            // A group box may only hold whole controls.
            const bool held = (IsGroupBox(a) && Inside(rb, ra)) || (IsGroupBox(b) && Inside(ra, rb));
            // Either control of the pair may be the group box. One that crosses the box's border
            // fails, as do two overlapping controls neither of which is a group box.
            EXPECT_TRUE(held) << "controls " << a.id << " and " << b.id;
        }
    }
}

TEST_P(DialogSoundnessTest, GroupsAndDefaultsAreWellFormed) {
    int defaults = 0;
    bool previousRadio = false;
    for (const ControlTemplate& c : dialog_.controls) {
        defaults += HasStyle(c.styles, "BS_DEFAULT") ? 1 : 0;
        // Radio buttons that follow each other in template order form a run, and only the first of
        // a run is checked for WS_GROUP. Any other control between two radio buttons starts a new
        // run.
        if (IsRadio(c) && !previousRadio) {
            EXPECT_TRUE(HasStyle(c.styles, "WS_GROUP")) << "radio " << c.id;
        }
        previousRadio = IsRadio(c);
    }
    // A dialog may do without a default button, but two would be ambiguous.
    EXPECT_LE(defaults, 1);
}

TEST_P(DialogSoundnessTest, ControlDataIsConsistent) {
    for (const ControlTemplate& c : dialog_.controls) {
        int32_t min = 0, max = 0, chars = 0, positions = 0;
        // The order of the limits is checked only when the control gives both.
        if (platform::FindControlData(c, "min", &min) && platform::FindControlData(c, "max", &max)) {
            EXPECT_LE(min, max) << "control " << c.id;
        }
        if (c.className == "spinbutton" && platform::FindControlData(c, "chars", &chars)) {
            // The field must be wide enough for the digits of its largest value: with limits 0 and
            // 255, chars must be at least 3.
            EXPECT_GE(chars, static_cast<int32_t>(std::to_string(max).size())) << "control " << c.id;
        }
        if (c.className != "slider") continue;
        // Fatal, because the tick checks below have no meaning without the number of positions.
        ASSERT_TRUE(platform::FindControlData(c, "positions", &positions)) << "slider " << c.id;
        EXPECT_GE(positions, 2);
        for (const platform::ControlDataItem& item : c.data) {
            // rfind with start 0 matches only at the beginning of the key, so this keeps the keys
            // that start with "tick".
            if (item.key.rfind("tick", 0) != 0) continue;
            // The number after "tick" is a position counted from 0: "tick5" needs at least 6
            // positions. stoi throws if no number follows the prefix.
            EXPECT_LT(std::stoi(item.key.substr(4)), positions) << "slider " << c.id;
        }
    }
}

// The id makes the test name, as in Dialog100, so each id may occur only once in the list.
INSTANTIATE_TEST_SUITE_P(AllDialogs, DialogSoundnessTest, ::testing::ValuesIn(AllDialogIds()),
                         [](const auto& info) { return "Dialog" + std::to_string(info.param); });

// The soundness tests see only the dialogs that exist; this fixed list is what makes a lost one
// fail.
TEST(DialogTemplateTest, EveryDialogThePartsOpenIsPresent) {
    const uint32_t ids[] = {
        100,  200,  256,  300,  400,  500,  600,   800,   900,   1000,  1100,  1200,  1300, 1400, 1500,
        1600, 1700, 1800, 1900, 2000, 2100, 2200,  2300,  2400,  2500,  2600,  2700,  2800, 2900, 3000,
        3100, 3200, 3300, 3400, 3500, 3600, 3700,  3800,  3900,  4000,  4100,  4200,  4300, 4400, 4500,
        4600, 4700, 4800, 4900, 5000, 5100, 5200,  5300,  5400,  5500,  5600,  5700,  5800, 5900, 6000,
        6100, 6200, 6300, 6400, 6500, 6600, 6800,  6900,  7000,  7100,  7300,  7400,  7500, 7600, 7700,
        7800, 7900, 8000, 8100, 8200, 8300, 8400,  8500,  8600,  8700,  8800,  8900,  9000, 9100, 9200,
        9300, 9400, 9500, 9600, 9700, 9800, 10000, 10100, 10200, 10300, 10400, 10500, 10600};
    for (uint32_t id : ids) {
        DialogTemplate dialog;
        EXPECT_TRUE(platform::LoadDialogTemplate(0, id, &dialog)) << id;
    }
}

// One expected number in a control's data. The key becomes part of the test name, so it must
// consist of letters and digits.
struct DataCase {
    uint32_t dialog;
    int32_t control;
    const char* key;
    int32_t value;
};

// Limits the dialogs' code relies on when it reads the controls back.
const DataCase kControlData[] = {
    {3300, 102, "max", 64},         {3300, 102, "chars", 2},       {2800, 102, "max", 255},
    {2100, 102, "min", 2},          {2100, 102, "max", 20},        {2400, 103, "max", 99},
    {1300, 118, "min", 2},          {1300, 118, "max", 17},        {1900, 102, "max", 5},
    {3400, 103, "chars", 258},      {4200, 101, "max", 100},       {4200, 4203, "positions", 6},
    {4200, 4203, "tick5", 4},       {7400, 7413, "positions", 12}, {7400, 7405, "positions", 16},
    {7000, 7001, "positions", 100}, {3600, 118, "max", 359},       {3600, 114, "max", 255},
    {6300, 6333, "min", -999},      {6300, 6309, "chars", 4},      {8900, 6717, "min", 200},
    {8900, 6717, "max", 400},       {9400, 9433, "min", -50},      {7600, 7605, "max", 99},
    {5800, 5806, "positions", 201}, {4700, 102, "max", 359},       {4400, 108, "max", 10},
    {8600, 110, "max", 359},        {6600, 6616, "min", 1},        {6900, 6902, "max", 255},
};

class ControlDataTest : public ::testing::TestWithParam<DataCase> {};

TEST_P(ControlDataTest, HasTheLimit) {
    const DataCase& c = GetParam();
    DialogTemplate dialog;
    ASSERT_TRUE(platform::LoadDialogTemplate(0, c.dialog, &dialog));
    const auto it = std::find_if(dialog.controls.begin(), dialog.controls.end(),
                                 [&](const ControlTemplate& t) { return t.id == c.control; });
    // Fatal, since the iterator is dereferenced below.
    ASSERT_NE(it, dialog.controls.end());
    int32_t value = 0;
    ASSERT_TRUE(platform::FindControlData(*it, c.key, &value));
    EXPECT_EQ(value, c.value);
}

// Gives names such as Dialog3300Control102_max. The key keeps apart the cases of one control, so a
// dialog, control and key may be combined only once.
INSTANTIATE_TEST_SUITE_P(Limits, ControlDataTest, ::testing::ValuesIn(kControlData), [](const auto& info) {
    return "Dialog" + std::to_string(info.param.dialog) + "Control" + std::to_string(info.param.control) +
           "_" + info.param.key;
});

TEST(DialogTemplateTest, OnlyTheControlsTheProgramShowsLaterStartHidden) {
    // Pairs of dialog and control id whose control must lack WS_VISIBLE.
    const std::pair<uint32_t, int32_t> hidden[] = {
        {2100, 106}, {7400, 7422}, {4000, 102}, {8600, 8603}, {6400, 6404}};
    // Dialog 100 is the counterpart to the pairs: all its controls must be visible from the start.
    DialogTemplate plain;
    ASSERT_TRUE(platform::LoadDialogTemplate(0, 100, &plain));
    for (const ControlTemplate& c : plain.controls) EXPECT_TRUE(HasStyle(c.styles, "WS_VISIBLE")) << c.id;
    for (const auto& [dialog, control] : hidden) {
        DialogTemplate t;
        ASSERT_TRUE(platform::LoadDialogTemplate(0, dialog, &t));
        const auto it = std::find_if(t.controls.begin(), t.controls.end(),
                                     [&](const ControlTemplate& c) { return c.id == control; });
        // A control missing from its template ends the test here, before the iterator is used.
        ASSERT_NE(it, t.controls.end()) << dialog << "/" << control;
        EXPECT_FALSE(HasStyle(it->styles, "WS_VISIBLE")) << dialog << "/" << control;
    }
}

}  // namespace
