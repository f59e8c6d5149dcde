/*
 * Loads the resources of the sample scripts through the public accessors and compares them with
 * the values expected from those scripts. Module 0 stands for the program itself. There is one
 * group of tests per kind of resource; the last group covers missing ids, unknown modules and the
 * listing of all ids. The expected values and the sample scripts have to change together.
 */
#include "platform/res/resources.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/platform/res/sample_ids.h"

namespace platform {
namespace {

std::string LoadText(HMODULE module, uint32_t id) {
    char buffer[256];
    const int length = LoadStringResource(module, id, buffer, sizeof buffer);
    // The returned length leaves out the terminator. The check does not stop the helper, so the
    // caller still gets the text to compare.
    EXPECT_EQ(static_cast<size_t>(length), std::strlen(buffer));
    return buffer;
}

// The tab, the quote and the backslash arrive as single characters, while the tilde that marks a
// mnemonic stays in the text.
TEST(ResourceStringsTest, LoadsTextsWithTheirEscapesResolved) {
    EXPECT_EQ(LoadText(0, 1), "Tintora Test");
    EXPECT_EQ(LoadText(0, 396), "\tShift+Backspace");
    EXPECT_EQ(LoadText(0, 400), "Quote \" backslash \\ and ~mnemonic");
}

// The size counts the terminator: 5 bytes hold "Tint" and a zero, and 13 are just enough for the
// 12 characters of "Tintora Test". A missing string gives length 0 and an empty text.
TEST(ResourceStringsTest, CutsToTheBufferAndTerminatesAlways) {
    struct Case {
        uint32_t id;
        size_t size;
        const char* expected;
        int length;
    };
    for (const Case c : {Case{1, 5, "Tint", 4}, Case{1, 1, "", 0}, Case{1, 13, "Tintora Test", 12},
                         Case{3, 16, "", 0} /* missing */}) {
        // One byte more than the loader is told about; it must still hold 'x' afterwards.
        std::vector<char> buffer(c.size + 1, 'x');
        EXPECT_EQ(LoadStringResource(0, c.id, buffer.data(), c.size), c.length) << c.id << " " << c.size;
        EXPECT_STREQ(buffer.data(), c.expected);
        EXPECT_EQ(buffer[c.size], 'x') << "wrote past the buffer";
    }
    // With size 0 there is no room even for the terminator, so nothing may be written.
    char untouched = 'x';
    EXPECT_EQ(LoadStringResource(0, 1, &untouched, 0), 0);
    EXPECT_EQ(untouched, 'x');
}

// Submenus hold their items in the same structure, so the checks walk down the tree. The size
// assertions come before the indexing because an index past the end would be undefined behaviour.
TEST(ResourceMenuTest, LoadsTheNestedTreeWithStylesAndAttributes) {
    MenuTemplate menu;
    ASSERT_TRUE(LoadMenuTemplate(0, 1, &menu));
    EXPECT_EQ(menu.id, 1u);
    ASSERT_EQ(menu.items.size(), 2u);

    const MenuItemTemplate& file = menu.items[0];
    EXPECT_EQ(file.id, 1010u);
    EXPECT_EQ(file.text, "~File");
    EXPECT_TRUE(file.isSubmenu);
    ASSERT_EQ(file.items.size(), 5u);
    EXPECT_EQ(file.items[1].text, "~Open...\tCtrl+O");
    EXPECT_TRUE(file.items[2].separator);
    EXPECT_TRUE(file.items[3].isSubmenu);  // an empty submenu, filled at run time
    EXPECT_TRUE(file.items[3].items.empty());
    EXPECT_TRUE(file.items[4].disabled);
    EXPECT_FALSE(file.items[4].checked);

    const MenuItemTemplate& tools = menu.items[1];
    EXPECT_TRUE(tools.columnBreak);
    ASSERT_EQ(tools.items.size(), 3u);
    EXPECT_TRUE(tools.items[0].conditionalCascade);
    ASSERT_EQ(tools.items[0].items.size(), 1u);
    EXPECT_EQ(tools.items[0].items[0].id, 170u);
    EXPECT_TRUE(tools.items[1].ownerDrawn);
    EXPECT_TRUE(tools.items[2].bitmap);
    // The bitmap is given by id only; the pixels of bitmap 42 are loaded separately, as the image
    // test does.
    EXPECT_EQ(tools.items[2].bitmapId, 42u);
    EXPECT_TRUE(tools.items[2].checked);
    EXPECT_FALSE(tools.items[2].isSubmenu);
}

// An entry carries either a character or the name of a virtual key; the unused one is 0 or empty.
// Characters keep their case: 'o' and 'X' come back as written.
TEST(ResourceAccelTest, LoadsCharacterAndVirtualKeysWithModifiers) {
    AccelTable table;
    ASSERT_TRUE(LoadAccelTable(0, 1, &table));
    ASSERT_EQ(table.entries.size(), 5u);
    const AccelEntry& open = table.entries[0];
    EXPECT_EQ(open.character, static_cast<uint32_t>('o'));
    EXPECT_TRUE(open.virtualKey.empty());
    EXPECT_EQ(open.command, 102u);
    EXPECT_TRUE(open.ctrl);
    EXPECT_FALSE(open.shift || open.alt || open.sysCommand || open.help);
    EXPECT_EQ(table.entries[1].character, static_cast<uint32_t>('X'));

    const AccelEntry& reapply = table.entries[2];
    EXPECT_EQ(reapply.virtualKey, "VK_BACKSPACE");
    EXPECT_EQ(reapply.character, 0u);
    EXPECT_EQ(reapply.command, 234u);
    EXPECT_TRUE(reapply.shift);
    EXPECT_FALSE(reapply.ctrl);
    EXPECT_TRUE(table.entries[3].help);
    // This command lies above 0x7FFF, so it would turn negative if it passed through a signed
    // 16-bit number.
    EXPECT_EQ(table.entries[4].command, 0x8001u);
    EXPECT_TRUE(table.entries[4].alt && table.entries[4].sysCommand);
}

// Controls are checked by position, because their order in the script must be kept. Negative
// numbers must survive too: a tick size of -4, a y of -4 and the id -1.
TEST(ResourceDialogTest, LoadsTitleFrameAndControlsInOrder) {
    DialogTemplate dialog;
    ASSERT_TRUE(LoadDialogTemplate(0, 4200, &dialog));
    EXPECT_EQ(dialog.title, "Floating Image Merge Control");
    EXPECT_EQ(std::vector<int32_t>({dialog.x, dialog.y, dialog.cx, dialog.cy}),
              std::vector<int32_t>({20, 30, 200, 120}));
    EXPECT_EQ(dialog.styles, (std::vector<std::string>{"FS_DLGBORDER", "FS_TITLEBAR", "FS_SYSMENU"}));
    ASSERT_EQ(dialog.controls.size(), 7u);

    const ControlTemplate& spin = dialog.controls[0];
    EXPECT_EQ(spin.className, "spinbutton");
    EXPECT_EQ(spin.id, 101);
    EXPECT_TRUE(HasStyle(spin.styles, "SPBS_NUMERICONLY"));
    EXPECT_FALSE(HasStyle(spin.styles, "WS_GROUP"));
    int32_t value = 0;
    EXPECT_TRUE(FindControlData(spin, "max", &value));
    EXPECT_EQ(value, 100);
    EXPECT_TRUE(FindControlData(spin, "chars", &value));
    EXPECT_EQ(value, 3);
    // The lookup tells a missing name from a stored value by its result, so the number alone must
    // not be relied on.
    EXPECT_FALSE(FindControlData(spin, "positions", &value));

    EXPECT_TRUE(FindControlData(dialog.controls[2], "tickSize", &value));
    EXPECT_EQ(value, -4);
    EXPECT_EQ(dialog.controls[3].className, "GradientPreviewClass");
    EXPECT_EQ(std::vector<int32_t>(
                  {dialog.controls[3].x, dialog.controls[3].y, dialog.controls[3].cx, dialog.controls[3].cy}),
              std::vector<int32_t>({144, 115, 97, 69}));
    EXPECT_EQ(dialog.controls[4].id, -1);
    EXPECT_EQ(dialog.controls[5].text, "Soft");
    const ControlTemplate& ok = dialog.controls[6];
    EXPECT_EQ(ok.text, "~OK");
    EXPECT_EQ(ok.y, -4);
    EXPECT_EQ(ok.styles, (std::vector<std::string>{"BS_PUSHBUTTON", "BS_DEFAULT", "WS_GROUP", "WS_TABSTOP"}));

    // A dialog with neither title nor controls is still a resource: loading it succeeds, unlike a
    // missing id.
    DialogTemplate empty;
    ASSERT_TRUE(LoadDialogTemplate(0, 8500, &empty));
    EXPECT_TRUE(empty.title.empty());
    EXPECT_TRUE(empty.controls.empty());
}

// The names the script gives reach the header with the ids of the template as loaded; an ID line
// names an id without adding a control.
TEST(ResourceDialogTest, TheIdHeaderNamesTheTemplatesOwnIds) {
    DialogTemplate dialog;
    ASSERT_TRUE(LoadDialogTemplate(0, dlg::MergeControl::kDialog, &dialog));
    EXPECT_EQ(dialog.title, "Floating Image Merge Control");
    ASSERT_EQ(dialog.controls.size(), 7u);
    EXPECT_EQ(dialog.controls[0].id, dlg::MergeControl::kStrength);
    EXPECT_EQ(dialog.controls[2].id, dlg::MergeControl::kEdges);
    EXPECT_EQ(dialog.controls[2].text, "Edges");
    EXPECT_EQ(dialog.controls[6].id, dlg::MergeControl::kOk);
    // kReadout comes from an ID line, so the header has the constant but no loaded control may
    // carry it.
    for (const ControlTemplate& control : dialog.controls) EXPECT_NE(control.id, dlg::MergeControl::kReadout);
}

// An entry of the table ties a window to a subtable and an extended panel by id. The subtable is a
// resource of its own: entry 0 names 820, which is then loaded by a second call.
TEST(ResourceHelpTest, LoadsTablesAndSubtables) {
    HelpTable table;
    ASSERT_TRUE(LoadHelpTable(0, 819, &table));
    ASSERT_EQ(table.entries.size(), 2u);
    EXPECT_EQ(table.entries[0].window, 1u);
    EXPECT_EQ(table.entries[0].subtable, 820u);
    EXPECT_EQ(table.entries[0].extendedPanel, 821u);
    EXPECT_EQ(table.entries[1].extendedPanel, 30101u);
    HelpSubtable subtable;
    ASSERT_TRUE(LoadHelpSubtable(0, 820, &subtable));
    ASSERT_EQ(subtable.entries.size(), 2u);
    EXPECT_EQ(subtable.entries[1].item, 102u);
    EXPECT_EQ(subtable.entries[1].panel, 30102u);
}

// Pixels are 0xAARRGGBB. kClearBlue has alpha 0 but keeps its blue, which sets it apart from the
// plain 0 of an undrawn pixel.
constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kClearBlue = 0x000000FF, kWhite = 0xFFFFFFFF,
                   kBlack = 0xFF000000, kBlue = 0xFF0000FF;

// Pixels run from the top row down, but the hot spot's y counts up from the bottom row. In an
// image 4 rows high the top row is therefore y = 3, and y = 0 is the bottom row.
TEST(ResourceImageTest, PointersComeTopRowFirstWithTheHotSpotFromTheLowerLeft) {
    PointerResource art;
    ASSERT_TRUE(LoadPointerResource(0, 101, &art));
    EXPECT_EQ(art.width, 3);
    EXPECT_EQ(art.height, 4);
    EXPECT_EQ(art.xHotspot, 1);
    EXPECT_EQ(art.yHotspot, 3);  // drawn in the top row
    // Four rows of three: a black plus shape with a white centre, then an empty row.
    const std::vector<uint32_t> expected = {0, kBlack, 0, kBlack, kWhite, kBlack, 0, kBlack, 0, 0, 0, 0};
    EXPECT_EQ(art.pixels, expected);

    PointerResource file;
    ASSERT_TRUE(LoadPointerResource(0, 102, &file));
    EXPECT_EQ(file.xHotspot, 2);
    EXPECT_EQ(file.yHotspot, 0);
    EXPECT_EQ(file.pixels, (std::vector<uint32_t>{kRed, kGreen, kClearBlue, kWhite, kBlack, kBlue}));

    // An icon is returned in the same structure as a pointer, with its hot spot left at 0, 0.
    PointerResource icon;
    ASSERT_TRUE(LoadIconResource(0, 1, &icon));
    EXPECT_EQ(icon.pixels, file.pixels);
    EXPECT_EQ(icon.xHotspot, 0);
    EXPECT_EQ(icon.yHotspot, 0);
    EXPECT_FALSE(LoadPointerResource(0, 1, &icon)) << "icons and pointers are separate kinds";
}

// A row is rounded up to a multiple of 4 bytes: 10 pixels of 1 bit need 2 bytes and take 4, two
// pixels of 24 bits need 6 and take 8. The palette holds just the colours the image defines, and
// at 24 bits it is empty.
TEST(ResourceImageTest, BitmapsPackRowsBottomUpAtEveryDepth) {
    struct Case {
        uint32_t id;
        uint16_t bitCount;
        int32_t width, height;
        uint32_t rowBytes;
        std::vector<RGBColor> palette;
        std::vector<uint8_t> bits;
    };
    // The first bytes are the bottom row. In bitmap 42 they are 00 10, the pixels 0 0 1 0; then
    // come 0 1 0 0 and, at the top, 1 0 0 0, a diagonal falling from the upper left. In bitmap 38
    // the highest bit is the leftmost pixel, so 40 80 sets pixels 1 and 8. Bitmap 39 stores blue,
    // green, red: its bottom row is two blue pixels, its top row red and green.
    const Case cases[] = {
        {42, 4, 4, 3, 4, {0xC0C0C0, 0x000000}, {0x00, 0x10, 0, 0, 0x01, 0x00, 0, 0, 0x10, 0x00, 0, 0}},
        {38, 1, 10, 2, 4, {0x000000, 0xFFFFFF}, {0x40, 0x80, 0, 0, 0x80, 0x40, 0, 0}},
        {39, 24, 2, 2, 8, {}, {0xFF, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0xFF, 0, 0xFF, 0, 0, 0}},
        // From the PNG: colours numbered as they first appear from the top row, alpha ignored.
        {40, 8, 3, 2, 4, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000}, {3, 4, 2, 0, 0, 1, 2, 0}},
    };
    for (const Case& c : cases) {
        BitmapResource bitmap;
        ASSERT_TRUE(LoadBitmapResource(0, c.id, &bitmap)) << c.id;
        EXPECT_EQ(bitmap.bitCount, c.bitCount) << c.id;
        EXPECT_EQ(bitmap.width, c.width) << c.id;
        EXPECT_EQ(bitmap.height, c.height) << c.id;
        EXPECT_EQ(bitmap.rowBytes, c.rowBytes) << c.id;
        EXPECT_EQ(bitmap.palette, c.palette) << c.id;
        EXPECT_EQ(bitmap.bits, c.bits) << c.id;
    }
}

TEST(ResourceLoaderTest, MissingResourcesAndModulesGiveFalse) {
    DialogTemplate dialog;
    // A failed load must leave the caller's structure as it was; the title shows whether it was
    // touched.
    dialog.title = "kept";
    EXPECT_FALSE(LoadDialogTemplate(0, 4201, &dialog));
    EXPECT_EQ(dialog.title, "kept");
    // Dialog 4200 exists, so it is the null output pointer alone that makes this fail.
    EXPECT_FALSE(LoadDialogTemplate(0, 4200, nullptr));
    MenuTemplate menu;
    EXPECT_FALSE(LoadMenuTemplate(0, 2, &menu));
    BitmapResource bitmap;
    EXPECT_FALSE(LoadBitmapResource(0, 101, &bitmap)) << "101 is a pointer";
    char text[8] = "x";
    EXPECT_EQ(LoadStringResource(0xDEAD0, 1, text, sizeof text), 0) << "an unknown module";
    // Strings differ from the structures: on failure the buffer is emptied, so old text cannot be
    // taken for the result.
    EXPECT_STREQ(text, "");
    EXPECT_TRUE(QueryResourceIds(0xDEAD0).empty());
}

// Every id the module lists loads through the accessor of its kind.
TEST(ResourceLoaderTest, ListsEveryResourceAndEachLoads) {
    const std::vector<ResourceKey> keys = QueryResourceIds(0);
    ASSERT_EQ(keys.size(), 18u);
    // Strictly rising order by type, then id, also rules out duplicate keys.
    for (size_t i = 1; i < keys.size(); ++i) {
        EXPECT_TRUE(keys[i - 1].type < keys[i].type ||
                    (keys[i - 1].type == keys[i].type && keys[i - 1].id < keys[i].id));
    }
    // The outputs are declared inside the loop, so nothing is left over from the key before.
    for (const ResourceKey& key : keys) {
        char text[64];
        MenuTemplate menu;
        AccelTable accel;
        DialogTemplate dialog;
        HelpTable help;
        HelpSubtable subtable;
        PointerResource pointer;
        BitmapResource bitmap;
        // Stays false for a kind without a case in the switch, so a kind added later fails here
        // until it gets its own accessor call.
        bool loaded = false;
        switch (key.type) {
            case ResourceType::String:
                // Success shows as a length above 0, so this expects each listed string to have
                // text.
                loaded = LoadStringResource(0, key.id, text, sizeof text) > 0;
                break;
            case ResourceType::Menu:
                loaded = LoadMenuTemplate(0, key.id, &menu);
                break;
            case ResourceType::AccelTable:
                loaded = LoadAccelTable(0, key.id, &accel);
                break;
            case ResourceType::Dialog:
                loaded = LoadDialogTemplate(0, key.id, &dialog);
                break;
            case ResourceType::HelpTable:
                loaded = LoadHelpTable(0, key.id, &help);
                break;
            case ResourceType::HelpSubtable:
                loaded = LoadHelpSubtable(0, key.id, &subtable);
                break;
            case ResourceType::Pointer:
                loaded = LoadPointerResource(0, key.id, &pointer);
                break;
            case ResourceType::Icon:
                loaded = LoadIconResource(0, key.id, &pointer);
                break;
            case ResourceType::Bitmap:
                loaded = LoadBitmapResource(0, key.id, &bitmap);
                break;
        }
        EXPECT_TRUE(loaded) << static_cast<int>(key.type) << " " << key.id;
    }
}

}  // namespace
}  // namespace platform
