// Menu 1 and accelerator table 1 of the program: every command the dispatcher handles and every
// submenu the menu state serves is there, in the form the updaters expect.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "platform/res/resources.h"

namespace {

using platform::AccelEntry;
using platform::MenuItemTemplate;

// Walks the tree depth first. An item with id 0 is not recorded but its children are, and of two
// items with one id the later one wins. The map stores addresses of the items, so the template
// must outlive it and its vectors must not change afterwards.
void Collect(const std::vector<MenuItemTemplate>& items, std::map<uint32_t, const MenuItemTemplate*>* byId) {
    for (const MenuItemTemplate& item : items) {
        if (item.id != 0) (*byId)[item.id] = &item;
        Collect(item.items, byId);
    }
}

// Both ends are included: Range(42, 53) gives 12 ids.
std::vector<uint32_t> Range(uint32_t first, uint32_t last) {
    std::vector<uint32_t> ids;
    for (uint32_t id = first; id <= last; ++id) ids.push_back(id);
    return ids;
}

class MenuTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a menu that
        // did not load.
        ASSERT_TRUE(platform::LoadMenuTemplate(0, 1, &menu_));
        Collect(menu_.items, &byId_);
    }
    const MenuItemTemplate* Find(uint32_t id) const {
        const auto it = byId_.find(id);
        return it == byId_.end() ? nullptr : it->second;
    }
    platform::MenuTemplate menu_;
    std::map<uint32_t, const MenuItemTemplate*> byId_;
};

TEST_F(MenuTest, HoldsEveryCommandOfTheCommandTable) {
    std::vector<uint32_t> ids = {
        101, 102, 824, 825, 826, 169, 530, 531, 532, 831, 832, 923, 837, 232, 440, 441, 515, 520,
        920, 516, 519, 919, 147, 185, 186, 187, 190, 188, 193, 191, 183, 189, 200, 438, 442, 226,
        228, 229, 230, 231, 192, 184, 182, 194, 201, 233, 439, 449, 448, 217, 436, 499, 450, 451,
        456, 452, 453, 454, 932, 457, 458, 488, 485, 486, 487, 460, 461, 462, 463, 464, 469, 482,
        471, 470, 483, 474, 473, 477, 478, 479, 480, 481, 522, 234, 489, 494, 490, 491, 929, 933,
        493, 496, 500, 502, 504, 495, 497, 195, 505, 506, 507, 508, 509, 510, 511, 512, 514, 918,
        517, 498, 921, 922, 926, 927, 928, 931, 523, 521, 528, 501, 524, 526, 525, 823, 838, 839};
    for (const auto& range : {Range(106, 125), Range(127, 146), Range(149, 168), Range(170, 181),
                              Range(202, 216), Range(235, 434), Range(42, 53)}) {
        ids.insert(ids.end(), range.begin(), range.end());
    }
    // EXPECT rather than ASSERT, so that one run lists all the missing commands.
    for (uint32_t id : ids) EXPECT_NE(Find(id), nullptr) << "command " << id;
}

TEST_F(MenuTest, SubmenusTheMenuStateServesAreSubmenus) {
    // 194 and 214 are in the command list above as well: the same item has to be found as a
    // command and be a submenu.
    for (uint32_t id :
         {1010u, 1020u, 1030u, 1040u, 1050u, 1060u, 1070u, 930u, 105u, 126u, 148u, 214u, 227u,
          459u,  475u,  476u,  484u,  840u,  924u,  925u,  472u, 194u, 492u, 513u, 518u, 527u}) {
        const MenuItemTemplate* item = Find(id);
        ASSERT_NE(item, nullptr) << "submenu " << id;
        EXPECT_TRUE(item->isSubmenu) << "submenu " << id;
    }
    // Plug-in items are appended at run time to these three.
    for (uint32_t id : {840u, 924u, 925u}) EXPECT_TRUE(Find(id)->items.empty()) << id;
}

TEST_F(MenuTest, ConditionalCascadesHoldTheirSettingsCommand) {
    // Maps a submenu's id to the one command it holds. From 205 to 216 the command is the id less
    // 35, as in 205 to 170; 214 is left out because it is not a conditional cascade.
    const std::map<uint32_t, uint32_t> cascades = {
        {205, 170}, {206, 171}, {207, 172}, {208, 173}, {209, 174}, {210, 175}, {211, 176}, {212, 177},
        {213, 178}, {215, 180}, {216, 181}, {204, 233}, {203, 439}, {194, 182}, {186, 187}, {193, 188}};
    for (const auto& [id, settings] : cascades) {
        const MenuItemTemplate* item = Find(id);
        ASSERT_NE(item, nullptr) << id;
        EXPECT_TRUE(item->isSubmenu && item->conditionalCascade) << id;
        // Has to be fatal, since items[0] is read next and an empty submenu has none.
        ASSERT_EQ(item->items.size(), 1u) << id;
        EXPECT_EQ(item->items[0].id, settings) << id;
    }
    // The Masking tool's submenu is an ordinary one, holding the mask-mode switches.
    EXPECT_FALSE(Find(214)->conditionalCascade);
    EXPECT_NE(Find(449), nullptr);
}

TEST_F(MenuTest, ColourItemsAreOwnerDrawnAndBrushItemsShowTheirPlaceholders) {
    for (uint32_t id : Range(235, 434)) EXPECT_TRUE(Find(id)->ownerDrawn) << id;
    EXPECT_TRUE(Find(217)->ownerDrawn);

    // Positions 1 to 12 of the brush submenu get the rendered brushes, in size order.
    const MenuItemTemplate* brushes = Find(1060);
    // Position 0 is not one of the brushes, so the twelve of them end at index 12 and need 13
    // items.
    ASSERT_GE(brushes->items.size(), 13u);
    for (uint32_t k = 1; k <= 12; ++k) {
        const MenuItemTemplate& item = brushes->items[k];
        // Position 1 is id 42 and position 12 is id 53, so an item inserted among the brushes
        // shifts the ids and fails here.
        EXPECT_EQ(item.id, 41 + k);
        EXPECT_TRUE(item.bitmap);
        EXPECT_EQ(item.bitmapId, item.id);
        platform::BitmapResource placeholder;
        EXPECT_TRUE(platform::LoadBitmapResource(0, item.bitmapId, &placeholder)) << item.bitmapId;
    }
}

TEST_F(MenuTest, FileMenuEndsWithSeparatorAndExitForTheRecentImages) {
    // Recent images go in at (item count - 2), before the closing separator and Exit.
    const std::vector<MenuItemTemplate>& file = Find(1010)->items;
    // The size is unsigned, so with fewer than two items the subtraction below would wrap to a
    // huge index.
    ASSERT_GE(file.size(), 2u);
    // In a menu of 10 items the separator is at 8 and Exit at 9; inserting at 8 pushes both down
    // and keeps them last.
    EXPECT_TRUE(file[file.size() - 2].separator);
    EXPECT_EQ(file.back().id, 232u);
    EXPECT_EQ(file.back().text, "E~xit\tCtrl+X");
    EXPECT_EQ(Find(102)->text, "~Open...\tCtrl+O");
}

TEST_F(MenuTest, ItemsWithAcceleratorsShowTheirKeys) {
    const std::map<uint32_t, std::string> keys = {
        {102, "\tCtrl+O"}, {232, "\tCtrl+X"}, {932, "\tCtrl+F"}, {234, "\tShift+Backspace"},
        {226, "\tCtrl+I"}, {183, "\tCtrl+T"}, {189, "\tCtrl+M"}};
    for (const auto& [id, key] : keys) {
        const std::string& text = Find(id)->text;
        // Without this check a text shorter than its key would wrap the subtraction below, and
        // substr would throw.
        ASSERT_GE(text.size(), key.size()) << id;
        EXPECT_EQ(text.substr(text.size() - key.size()), key) << id;
    }
}

// Within one submenu a mnemonic letter leads to one item only.
void ExpectUniqueMnemonics(const MenuItemTemplate& submenu) {
    // A fresh map for each call lets different submenus use the same letter; the recursion below
    // never shares it.
    std::map<char, uint32_t> seen;
    for (const MenuItemTemplate& item : submenu.items) {
        const size_t tilde = item.text.find('~');
        // Only the first tilde counts, and a text without one, or with it as the last character,
        // has no mnemonic to compare.
        if (tilde != std::string::npos && tilde + 1 < item.text.size()) {
            const char key =
                static_cast<char>(std::tolower(static_cast<unsigned char>(item.text[tilde + 1])));
            // emplace leaves an existing entry alone, so on a clash first still names the item
            // that had the letter before. Letters are lower-cased, so ~E and ~e clash.
            const auto [first, added] = seen.emplace(key, item.id);
            EXPECT_TRUE(added) << "'" << key << "' in items " << first->second << " and " << item.id
                               << " of submenu " << submenu.id;
        }
        if (item.isSubmenu) ExpectUniqueMnemonics(item);
    }
}

TEST_F(MenuTest, MnemonicsAreUniqueWithinEachSubmenu) {
    // The top level is a plain list of items, so it is wrapped in a template item to have its own
    // mnemonics checked along with those of the submenus.
    MenuItemTemplate bar;
    bar.items = menu_.items;
    ExpectUniqueMnemonics(bar);
}

TEST(AccelTableTest, HoldsTheSevenKeysTheMenusName) {
    platform::AccelTable table;
    ASSERT_TRUE(platform::LoadAccelTable(0, 1, &table));
    // An entry is expected by character or by key name: virtualKey is empty for a character, and
    // character is 0 for a named key.
    struct Key {
        char character;
        const char* virtualKey;
        bool shift, ctrl;
        uint32_t command;
    };
    const Key expected[] = {{'o', "", false, true, 102}, {'x', "", false, true, 232},
                            {'f', "", false, true, 932}, {0, "VK_BACKSPACE", true, false, 234},
                            {'i', "", false, true, 226}, {'t', "", false, true, 183},
                            {'m', "", false, true, 189}};
    // With equal counts and each of these distinct keys matched exactly once below, the table can
    // hold no further entry.
    ASSERT_EQ(table.entries.size(), std::size(expected));
    for (const Key& key : expected) {
        const auto match = [&](const AccelEntry& e) {
            return e.character == static_cast<uint32_t>(key.character) && e.virtualKey == key.virtualKey &&
                   e.shift == key.shift && e.ctrl == key.ctrl && !e.alt && e.command == key.command &&
                   !e.sysCommand && !e.help;
        };
        EXPECT_EQ(std::count_if(table.entries.begin(), table.entries.end(), match), 1) << key.command;
    }
}

}  // namespace
