// The program's help library holds every panel its help tables and windows ask for.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/hlp/help_library.h"
#include "platform/res/resources.h"

namespace {

using namespace platform;

// Checks the program's real help library against the places that ask for its panels.
// ProgramLibrary reads the file afresh for each test, and PanelsOfHelpTable gathers the ids named
// by a help table and its subtables. Those ids and a list kept by hand must all be found in the
// library, while the last two tests look into the contents and keys panels. A failed read is
// reported but doesn't stop the test, so look at that failure first.
HelpLibrary ProgramLibrary() {
    HelpLibrary library;
    EXPECT_EQ(ReadHelpLibraryFile(TN_HELP_LIBRARY_PATH, &library), HelpLibraryError::None);
    return library;
}

std::set<uint32_t> PanelsOfHelpTable(uint32_t tableId) {
    // A set, because several items may name the same panel and each needs just one lookup.
    std::set<uint32_t> panels;
    HelpTable table;
    EXPECT_TRUE(LoadHelpTable(0, tableId, &table));
    for (const HelpTableEntry& entry : table.entries) {
        panels.insert(entry.extendedPanel);
        HelpSubtable subtable;
        EXPECT_TRUE(LoadHelpSubtable(0, entry.subtable, &subtable)) << "subtable " << entry.subtable;
        for (const HelpSubtableEntry& item : subtable.entries) panels.insert(item.panel);
    }
    return panels;
}

TEST(ProgramHelp, EveryPanelOfTheHelpTableIsInTheLibrary) {
    const HelpLibrary library = ProgramLibrary();
    const std::set<uint32_t> panels = PanelsOfHelpTable(819);
    // Without this, a table that loaded empty would pass, as the loop below would have nothing to
    // check.
    EXPECT_GT(panels.size(), 100u);
    for (uint32_t panel : panels) EXPECT_NE(FindHelpPanel(library, panel), nullptr) << "panel " << panel;
}

TEST(ProgramHelp, PanelsTheWindowsAskForByIdAreInTheLibrary) {
    // These ids are typed in by hand, not read from a table, so a window that asks for a new panel
    // by id needs it added here.
    std::set<uint32_t> panels = {9070,  10103, 30102, 30105, 30110, 30111, 30112, 30113, 30114, 30115,
                                 30415, 30416, 30417, 30418, 30419, 30420, 30421, 30422, 30425, 30426,
                                 30806, 30817, 30818, 30819, 30820, 30821, 30822, 30823, 30824, 30825,
                                 30827, 31007, 31008, 31009, 31010, 31011, 31012, 31013};
    for (uint32_t p = 30401; p <= 30408; ++p) panels.insert(p);
    // The two ranges leave out 30409; 30415 and up are in the list above.
    for (uint32_t p = 30410; p <= 30414; ++p) panels.insert(p);
    for (uint32_t p :
         {20010, 20020, 20030, 20040, 20050, 20060, 20070, 20080, 20090, 20100, 20110, 20130, 20140, 20150}) {
        panels.insert(p);
    }
    const HelpLibrary library = ProgramLibrary();
    for (uint32_t panel : panels) EXPECT_NE(FindHelpPanel(library, panel), nullptr) << "panel " << panel;
}

TEST(ProgramHelp, ContentsReachesTheMainTopicsAndEveryPanelHasTitleAndText) {
    const HelpLibrary library = ProgramLibrary();
    const HelpPanel* contents = FindHelpPanel(library, library.contentsPanel);
    ASSERT_NE(contents, nullptr);
    std::set<uint32_t> linked;
    for (const HelpParagraph& paragraph : contents->paragraphs) {
        // Plain runs add 0 to the set. Only links in the contents panel itself count, not those
        // reached through another panel.
        for (const HelpRun& run : paragraph.runs) linked.insert(run.link);
    }
    // The u suffixes give each value the type of usingHelpPanel, which a braced list in a for loop
    // needs.
    for (uint32_t topic : {library.usingHelpPanel, 821u, 9070u, 30427u, 30428u, 20000u}) {
        EXPECT_TRUE(linked.count(topic)) << "contents lacks " << topic;
    }
    for (const HelpPanel& panel : library.panels) {
        EXPECT_FALSE(panel.title.empty()) << panel.id;
        EXPECT_FALSE(panel.paragraphs.empty()) << panel.id;
    }
}

// The Keys panel has a list item for each key of the main window and the canvases, the zoom keys
// and the pop-up menu's Tab among them.
TEST(ProgramHelp, TheKeysPanelListsEveryKeyOfTheWindows) {
    const HelpLibrary library = ProgramLibrary();
    const HelpPanel* keys = FindHelpPanel(library, 9070);
    ASSERT_NE(keys, nullptr);
    std::set<std::string> listed;
    for (const HelpParagraph& paragraph : keys->paragraphs) {
        // An item without runs is passed over, as front() below needs at least one.
        if (paragraph.kind != HelpParagraphKind::ListItem || paragraph.runs.empty()) continue;
        const std::string& text = paragraph.runs.front().text;
        // Keeps what stands before the first colon: an item starting "F1:" is stored as "F1".
        // Without a colon the whole run is kept. The key's name must therefore be in the item's
        // first run.
        listed.insert(text.substr(0, text.find(':')));
    }
    // The match is exact, so an item naming two keys before its colon counts for neither.
    for (const char* key : {"Ctrl+O", "Ctrl+X", "F1", "F2", "F3", "F4", "F5", "Tab"})
        EXPECT_TRUE(listed.count(key)) << key;
}

}  // namespace
