// The small shell services: numeric fields over placeholders, windows placed over items, the
// open-canvas test, measuring of the colour items and the map-folder search.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/fef/fef.h"
#include "shell/map_file_search.h"
#include "shell/numeric_fields.h"
#include "shell/program_profiles.h"
#include "shell/window_services.h"
#include "tests/platform/win/dialogs/dialog_fixture.h"

namespace {

using namespace platform;

class SmallServicesTest : public dialogs_test::DialogTest {
  protected:
    // A static placeholder of the "dialog" (the owner window) at (20, 30), 100 by 24.
    HWND MakePlaceholder(uint16_t id) {
        // The window is created on the UI thread, because a window belongs to the thread that
        // creates it and gets its messages there. Run has to finish before the handle is returned.
        HWND placeholder = 0;
        ui.Run([&] {
            placeholder = CreateWindow(owner, kStaticClass, "", WS_VISIBLE, 20, 30, 100, 24, owner, HWND_TOP,
                                       id, nullptr);
        });
        return placeholder;
    }
};

TEST_F(SmallServicesTest, ANumericFieldLiesOverItsPlaceholderWithTheValueFormatted) {
    const HWND placeholder = MakePlaceholder(10);
    ui.Run([&] {
        ASSERT_TRUE(shell::RegisterNumericFieldClass(0));
        // The placeholder is item 10 and the new field becomes item 11, with the value 1.5, one
        // integer digit and two decimals.
        shell::CreateNumericField(owner, 10, 11, 1.5f, 1, 2);
    });
    const HWND field = WindowFromID(owner, 11);
    ASSERT_NE(field, 0u);
    SWP place{};
    QueryWindowPos(field, &place);
    // The field lies one pixel inside the placeholder on every side: 20 + 1, 30 + 1, 100 - 2 and
    // 24 - 2.
    EXPECT_EQ(place.x, 21);
    EXPECT_EQ(place.y, 31);
    EXPECT_EQ(place.cx, 98);
    EXPECT_EQ(place.cy, 22);
    EXPECT_TRUE(IsWindow(placeholder));
    EXPECT_EQ(QueryWindow(field, QW_NEXT), placeholder);  // above it
    const uint32_t style = QueryWindowStyle(field);
    EXPECT_EQ(style & (WS_VISIBLE | WS_GROUP | WS_TABSTOP), WS_VISIBLE | WS_GROUP | WS_TABSTOP);

    char text[16];
    shell::QueryNumericFieldText(owner, 11, text, sizeof text);
    // The text comes with a space after the two decimals, which callers of the query must expect.
    EXPECT_STREQ(text, "1.50 ");
    uint16_t integerDigits = 0, decimalDigits = 0;
    ASSERT_TRUE(SeiFefQueryFormat(field, &integerDigits, &decimalDigits));
    EXPECT_EQ(integerDigits, 1);
    EXPECT_EQ(decimalDigits, 2);

    shell::SetNumericFieldText(owner, 11, "12.25");
    // A buffer of 4 bytes gets three characters and the terminating zero, so "12.25" is cut to
    // "12.".
    shell::QueryNumericFieldText(owner, 11, text, 4);
    EXPECT_STREQ(text, "12.");
    // The buffer still holds "12." here, so the empty string below shows that the query clears it
    // for a field that does not exist.
    shell::QueryNumericFieldText(owner, 99, text, sizeof text);  // no such field
    EXPECT_STREQ(text, "");
}

TEST_F(SmallServicesTest, AWindowPlacedOverAnItemTakesItsRectangleOnTop) {
    const HWND item = MakePlaceholder(12);
    HWND preview = 0;
    ui.Run([&] {
        // Starts at the bottom of the stack and with another size, so that both the rectangle and
        // the order have to change.
        preview =
            CreateWindow(owner, kStaticClass, "", WS_VISIBLE, 0, 0, 5, 5, owner, HWND_BOTTOM, 13, nullptr);
        shell::PlaceWindowOverItem(preview, owner, 12);
    });
    Idle();
    SWP place{};
    QueryWindowPos(preview, &place);
    EXPECT_EQ((std::array{place.x, place.y, place.cx, place.cy}), (std::array{20, 30, 100, 24}));
    EXPECT_EQ(QueryWindow(owner, QW_TOP), preview);
    // The item is covered and no longer the topmost child.
    EXPECT_NE(QueryWindow(owner, QW_TOP), item);
}

// The owner window serves as the workspace. Any child counts, even a plain static one, and the
// answer follows the children as they come and go.
TEST_F(SmallServicesTest, ACanvasIsOpenWhileTheWorkspaceHasAChild) {
    EXPECT_FALSE(shell::IsAnyCanvasOpen(owner));
    const HWND child = MakePlaceholder(14);
    EXPECT_TRUE(shell::IsAnyCanvasOpen(owner));
    DestroyWindow(child);
    EXPECT_FALSE(shell::IsAnyCanvasOpen(owner));
}

TEST_F(SmallServicesTest, TheDisplayMemoryContextAnswersTheDisplaysCapabilities) {
    HDC dc = 0;
    shell::OpenDisplayMemoryDC(&dc);
    ASSERT_NE(dc, 0u);
    int32_t width = 0;
    // A memory context has no screen of its own, yet it must report the width of the headless
    // display.
    EXPECT_TRUE(QueryDeviceCaps(dc, CAPS_WIDTH, 1, &width));
    EXPECT_EQ(width, kWidth);
    CloseDC(dc);
}

// The ids 235 to 434 are measured, both ends included, and so is 217; the neighbours 234, 435 and
// 216 are not. A measured item answers 15 and gets its right edge set to -5. Its top becomes 15,
// but 25 for item 217, so the top and the answer are separate values.
TEST(MeasureMenuItem, OnlyTheColourItemsAreMeasured) {
    struct Case {
        int32_t id;
        MRESULT answer;
        int32_t right, top;
    } cases[] = {{234, 0, 77, 9}, {235, 15, -5, 15}, {300, 15, -5, 15}, {434, 15, -5, 15},
                 {435, 0, 77, 9}, {217, 15, -5, 25}, {216, 0, 77, 9}};
    for (const Case& c : cases) {
        OWNERITEM item{};
        item.idItem = c.id;
        // The edges 77 and 9 are markers: an item that is not measured must answer 0 and keep
        // them.
        item.rclItem = RECTL{0, 0, 77, 9};
        EXPECT_EQ(shell::MeasureMenuItem(&item), c.answer) << c.id;
        EXPECT_EQ(item.rclItem.xRight, c.right) << c.id;
        EXPECT_EQ(item.rclItem.yTop, c.top) << c.id;
    }
}

// Zero means that a file was found, as with a system return code; any other value means no maps.
TEST(SearchMapFiles, OnlyAFolderHoldingFilesOfTheExtensionHasMaps) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("tn_maps_" + std::to_string(::getpid()));
    fs::create_directories(dir / "texture");
    fs::create_directories(dir / "displace");
    // A folder whose name has the right extension must not count as a map.
    fs::create_directories(dir / "density" / "inner.txr");  // a folder is no file
    std::ofstream(dir / "displace" / "wave.bmp") << "x";
    shell::SetProgramDirectory(dir.string());
    EXPECT_NE(shell::SearchMapFiles("texture", ".txr"), 0);   // empty
    EXPECT_NE(shell::SearchMapFiles("displace", ".txr"), 0);  // another extension only
    EXPECT_NE(shell::SearchMapFiles("density", ".txr"), 0);
    EXPECT_NE(shell::SearchMapFiles("missing", ".txr"), 0);
    // The name is in capitals while the search asks for ".txr", so the extension is matched
    // without regard to case.
    std::ofstream(dir / "texture" / "Stone.TXR") << "x";
    EXPECT_EQ(shell::SearchMapFiles("texture", ".txr"), 0);
    EXPECT_EQ(shell::AnyFileMatches((dir / "displace" / "*.bmp").c_str()), 0);
    // 300 characters are too long for a path, which gives an error code of its own instead of a
    // cut name that might match something else.
    const std::string tooLong(300, 'f');
    EXPECT_EQ(shell::SearchMapFiles(tooLong.c_str(), ".txr"), ERROR_FILENAME_EXCED_RANGE);
    fs::remove_all(dir);
}

}  // namespace
