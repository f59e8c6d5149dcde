// The string table's texts that the error reporter, the menu state and start-up rely on, and help
// table 819 with its subtables.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/res/resources.h"

namespace {

// The return value copies the text up to its terminator before the buffer goes out of scope. A
// text to be compared has to fit in 512 bytes with that terminator.
std::string LoadString(uint32_t id) {
    char buffer[512];
    platform::LoadStringResource(0, id, buffer, sizeof buffer);
    return buffer;
}

// The text pointers refer to string literals, which last for the whole run, so copying a case into
// gtest's parameter store is cheap and keeps them valid.
struct StringCase {
    uint32_t id;
    const char* text;
};

// The error reporter's title, texts by code, and the texts the design spells its own way.
const StringCase kReportedStrings[] = {
    {1, "Tintora 1.0"},
    {17, "Tintora has encountered an error."},
    {18, "A general error condition was encountered."},
    {19, "Tintora was unable to allocate needed memory, memory is running low."},
    {20, "Tintora was unable to reallocate needed memory, memory is running low."},
    {21, "An invalid parameter was passed to the graphics engine."},
    {22, "An attempt was made to create a background buffer that already exists."},
    {23, "An error was encountered trying to open the file."},
    {24,
     "The image file format structure is not correct, or does not follow the rules of its file "
     "format."},
    {25,
     "The Tintora graphics engine could not start, most likely due to insufficient memory.  Tintora can not "
     "continue."},
    {26, "Tintora could not correctly identify the file format for the selected image."},
    {166, "Tintora was unable to allocate needed memory for undo, memory is running low."},
    {228, "OS/2 system resources are running critically low."},
    {229, "Warning"},
    {262, "An error was encountered trying to create the file."},
    {277, "Tintora was unable to allocate memory for the drag and drop, memory is running low."},
    {386, "Tintora encountered an error trying to print, memory is probably running low."},
    {409, "Error trying saving image, probably insufficient disk space."},
    {412, "The file tnpieng.dll could not be found, Tintora is unable run."},
    {413, "The file tnpieng.dll has been corrupted, Tintora is unable run."},
    {394, "An error occured in the help system. Help may not be available."},
    {440, ", initilization routine could not be found."},
    {296, "Point to Point Warp "},
    {396, "\tShift+Backspace"},
    {117, "Operation          Status"},
};

class ReportedStringTest : public ::testing::TestWithParam<StringCase> {};

// The comparison is exact, so spelling, double blanks, the leading tab of 396 and the trailing
// blank of 296 all count. Correcting a spelling in the resource alone makes this fail.
TEST_P(ReportedStringTest, HasTheSystemsText) {
    EXPECT_EQ(LoadString(GetParam().id), GetParam().text);
}

// The id makes the test name, as in String17, so an id may appear only once in the table.
INSTANTIATE_TEST_SUITE_P(Strings, ReportedStringTest, ::testing::ValuesIn(kReportedStrings),
                         [](const auto& info) { return "String" + std::to_string(info.param.id); });

// These texts are only required to be there; their wording is free to change without touching this
// test.
TEST(StringTableTest, HoldsTheTextsTheMenuStateAndToolsWindowSet) {
    const uint32_t ids[] = {55,  56,  82,  83,  86,  87,  211, 212, 217, 218, 219, 220, 221,
                            222, 223, 224, 236, 237, 269, 270, 272, 273, 274, 275, 276, 280,
                            281, 282, 283, 284, 397, 398, 399, 509, 510, 98,  90,  27,  2};
    for (uint32_t id : ids) EXPECT_FALSE(LoadString(id).empty()) << id;
    // The float-undo labels by operation code and the tool names in tool-table order are complete.
    for (uint32_t id :
         {285u, 286u, 287u, 288u, 290u, 291u, 300u, 304u, 305u, 298u, 297u, 308u, 309u, 310u, 311u, 312u,
          318u, 319u, 325u, 334u, 373u, 414u, 378u, 381u, 383u, 384u, 455u, 456u, 505u, 506u, 507u}) {
        EXPECT_FALSE(LoadString(id).empty()) << id;
    }
    // These sixteen ids form an unbroken run, so a gap in it fails with the missing id.
    for (uint32_t id = 28; id <= 43; ++id) EXPECT_FALSE(LoadString(id).empty()) << id;
}

TEST(HelpTableTest, HoldsTheGivenEntriesAndEverySubtableItNames) {
    platform::HelpTable table;
    ASSERT_TRUE(platform::LoadHelpTable(0, 819, &table));
    // Each row is a window, its subtable and its extended panel. The row {4700, 565, 30711} is the
    // one whose subtable the last test in this group checks control by control.
    const platform::HelpTableEntry given[] = {{1, 820, 821},      {100, 534, 30101},  {2100, 591, 30401},
                                              {2400, 588, 30410}, {8300, 616, 30408}, {10200, 618, 30414},
                                              {4700, 565, 30711}, {4500, 567, 30715}, {4400, 568, 30714},
                                              {4300, 569, 30706}, {10300, 630, 30713}};
    for (const auto& g : given) {
        // All three fields have to agree, so a window that is present with another subtable or
        // panel counts as missing.
        const auto same = [&](const platform::HelpTableEntry& e) {
            return e.window == g.window && e.subtable == g.subtable && e.extendedPanel == g.extendedPanel;
        };
        EXPECT_EQ(std::count_if(table.entries.begin(), table.entries.end(), same), 1) << g.window;
    }
    // This goes through the table as loaded, not the list above, so entries nobody listed are
    // checked too.
    for (const auto& e : table.entries) {
        platform::HelpSubtable sub;
        ASSERT_TRUE(platform::LoadHelpSubtable(0, e.subtable, &sub)) << e.subtable;
        EXPECT_FALSE(sub.entries.empty()) << e.subtable;
        // Window 1 goes with subtable 820, which the next test reads as the main window's, so
        // there is no dialog template to look for.
        if (e.window == 1) continue;
        platform::DialogTemplate dialog;
        EXPECT_TRUE(platform::LoadDialogTemplate(0, e.window, &dialog))
            << "help for a missing dialog " << e.window;
    }
}

TEST(HelpTableTest, MainWindowSubtableMapsTheMenuCommands) {
    platform::HelpSubtable sub;
    ASSERT_TRUE(platform::LoadHelpSubtable(0, 820, &sub));
    // Several items may share a panel, as 833 to 836 share 30120, so a match needs both numbers
    // and has to occur exactly once.
    const platform::HelpSubtableEntry given[] = {{101, 30101}, {102, 30102}, {232, 30121},
                                                 {192, 30427}, {184, 30428}, {833, 30120},
                                                 {834, 30120}, {835, 30120}, {836, 30120}};
    for (const auto& g : given) {
        const auto same = [&](const platform::HelpSubtableEntry& e) {
            return e.item == g.item && e.panel == g.panel;
        };
        EXPECT_EQ(std::count_if(sub.entries.begin(), sub.entries.end(), same), 1) << g.item;
    }
}

TEST(HelpTableTest, DialogSubtablesCoverTheirControls) {
    // Dialog 4700's subtable 565 answers F1 on each of its controls with the dialog's panel.
    platform::DialogTemplate dialog;
    platform::HelpSubtable sub;
    ASSERT_TRUE(platform::LoadDialogTemplate(0, 4700, &dialog));
    ASSERT_TRUE(platform::LoadHelpSubtable(0, 565, &sub));
    for (const auto& control : dialog.controls) {
        // A negative id has no counterpart among the unsigned item numbers: -1 would turn into
        // 4294967295 in the cast below.
        if (control.id < 0) continue;
        const auto same = [&](const platform::HelpSubtableEntry& e) {
            // 30711 is also the extended panel that the help table gives for window 4700, so the
            // two change together.
            return e.item == static_cast<uint32_t>(control.id) && e.panel == 30711;
        };
        // Unlike the checks above, this one accepts an item listed more than once.
        EXPECT_TRUE(std::any_of(sub.entries.begin(), sub.entries.end(), same)) << control.id;
    }
}

}  // namespace
