// Window positions and visibility come back only on a screen of the stored size, and a position
// only when it lies inside the screen.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/prf/prf.h"
#include "shell/builtin_defaults.h"
#include "shell/parameter_block.h"
#include "shell/program_profiles.h"
#include "shell_test_support.h"

namespace {

using shell::gOperationParameterBlock;
using shell_test::ProgramFolderTest;

// Leaves all other members zero, since the tests here look only at the rectangle.
platform::SWP Position(int32_t x, int32_t y, int32_t cx, int32_t cy) {
    platform::SWP p{};
    p.x = x;
    p.y = y;
    p.cx = cx;
    p.cy = cy;
    return p;
}

// Fixture for the layout readers, which take the current screen size and compare it with the one
// stored by WriteLayout.
class WindowLayoutTest : public ProgramFolderTest {
  protected:
    void WriteLayout(const platform::SWP& tools, int32_t width = 1024, int32_t height = 768) {
        // Style, location and help status reach the file from gWindowLayout and not from the
        // snapshot, so they must be set before the write. A style of 1 can be told from the
        // fallback 2.
        shell::gWindowLayout.toolsWindowStyle = 1;
        shell::gWindowLayout.infoAreaLocation = 1;
        shell::gWindowLayout.infoAreaHelpStatus = 0;
        // In order: info area hidden, palette visible, tools window hidden, continuous palette
        // visible. The mix shows whether a reader picks up another window's flag.
        shell::WriteProgramProfile(
            {0, 1, Position(10, 20, 200, 300), 0, tools, 1, Position(100, 100, 80, 60), width, height});
    }

    void WriteRaw(const char* app, const char* key, const void* data, uint32_t size) {
        WriteProfileValue("TN.INI", app, key, data, size);
    }
};

TEST_F(WindowLayoutTest, SameScreenRestoresPositionsVisibilityAndStyle) {
    WriteLayout(Position(0, 0, 100, 768));
    const shell::StoredWindowLayout tools = shell::ReadToolsWindowLayout(1024, 768);
    EXPECT_TRUE(tools.screenMatches);
    EXPECT_TRUE(tools.positionInside);
    EXPECT_EQ(tools.position.cy, 768);
    EXPECT_TRUE(tools.visibilityStored);
    // The tools window was stored as hidden, so visibilityStored is what separates this answer
    // from having no stored value.
    EXPECT_FALSE(tools.visible);
    EXPECT_EQ(shell::ReadToolsWindowStyle(1024, 768), 1);
    const shell::StoredWindowLayout palette = shell::ReadPaletteWindowLayout(1024, 768);
    EXPECT_TRUE(palette.positionInside);
    EXPECT_EQ(palette.position.x, 10);
    EXPECT_EQ(palette.position.cy, 300);
    EXPECT_TRUE(palette.visible);
    const shell::StoredWindowLayout continuous = shell::ReadContinuousPaletteWindowLayout(1024, 768);
    EXPECT_EQ(continuous.position.y, 100);
    EXPECT_TRUE(continuous.visible);
    shell::InfoAreaLayout info;
    shell::ReadInfoAreaLayout(1024, 768, &info);
    EXPECT_TRUE(info.screenMatches);
    EXPECT_EQ(info.location, 1);
    EXPECT_EQ(info.helpStatus, 0);
    EXPECT_TRUE(info.visibilityStored);
    EXPECT_FALSE(info.visible);
}

// The screen size governs the layout only: the undo count is still read. A height of 767 instead
// of 768 is already enough to refuse the layout.
TEST_F(WindowLayoutTest, OtherScreenRestoresSettingsButNoLayout) {
    gOperationParameterBlock.settings.undoLevels = 7;
    WriteLayout(Position(0, 0, 100, 768));
    shell::SetBuiltInDefaults();
    shell::ReadCanvasCreationProfile();
    EXPECT_EQ(gOperationParameterBlock.settings.undoLevels, 7);
    for (const shell::StoredWindowLayout& layout :
         {shell::ReadToolsWindowLayout(1280, 1024), shell::ReadPaletteWindowLayout(1280, 1024),
          shell::ReadContinuousPaletteWindowLayout(1024, 767)}) {
        EXPECT_FALSE(layout.screenMatches);
        EXPECT_FALSE(layout.positionInside);
        EXPECT_FALSE(layout.visibilityStored);
    }
    EXPECT_EQ(shell::ReadToolsWindowStyle(1280, 1024), 2);
    shell::InfoAreaLayout info;
    // Filled in beforehand with values unlike the stored 1 and 0, so the checks show that the
    // reader leaves them alone on another screen.
    info.location = 0;
    info.helpStatus = 1;
    shell::ReadInfoAreaLayout(1280, 1024, &info);
    EXPECT_FALSE(info.screenMatches);
    EXPECT_EQ(info.location, 0);
    EXPECT_EQ(info.helpStatus, 1);
}

// 925 + 100 = 1025 is one more than the width of 1024. Only the position is refused; visibility
// and style depend on the screen size alone.
TEST_F(WindowLayoutTest, PositionOnePixelPastTheEdgeIsNotUsedButVisibilityIs) {
    WriteLayout(Position(925, 0, 100, 700));
    const shell::StoredWindowLayout tools = shell::ReadToolsWindowLayout(1024, 768);
    EXPECT_TRUE(tools.screenMatches);
    EXPECT_FALSE(tools.positionInside);
    EXPECT_TRUE(tools.visibilityStored);
    EXPECT_EQ(shell::ReadToolsWindowStyle(1024, 768), 1);
}

TEST_F(WindowLayoutTest, MissingOrMisSizedScreenHeightMeansNoLayout) {
    WriteLayout(Position(0, 0, 100, 100));
    // The number is right but takes two bytes instead of four. Unlike the program settings, which
    // accept a shorter value, the screen size must have its exact size.
    const uint16_t shortHeight = 768;
    WriteRaw("SCREENINFO", "SCREENHEIGHT", &shortHeight, sizeof(shortHeight));
    EXPECT_FALSE(shell::ReadToolsWindowLayout(1024, 768).screenMatches);
    platform::HINI ini = platform::OpenProfile(FilePath("TN.INI").c_str());
    // Now the height is missing altogether while the width is still there, so one matching
    // dimension must not be enough.
    ASSERT_TRUE(platform::DeleteProfileKey(ini, "SCREENINFO", "SCREENHEIGHT"));
    platform::CloseProfile(ini);
    EXPECT_FALSE(shell::ReadPaletteWindowLayout(1024, 768).screenMatches);
    EXPECT_EQ(shell::ReadToolsWindowStyle(1024, 768), 2);
}

// Wrongly sized positions and visibility are dropped without affecting the screen match, while
// style and location are limited: 9 becomes 3 and 5 becomes 1.
TEST_F(WindowLayoutTest, MisSizedOrOutOfRangeLayoutValues) {
    WriteLayout(Position(0, 0, 100, 100));
    // One byte short of the 36 a position takes.
    const uint8_t shortPosition[35] = {};
    WriteRaw("TNVIEWS", "TOOLSWINDOWPOS", shortPosition, sizeof(shortPosition));
    const uint16_t shortVisibility = 1;
    WriteRaw("TNVIEWS", "TOOLSWINDOWVISIBILITY", &shortVisibility, sizeof(shortVisibility));
    const shell::StoredWindowLayout tools = shell::ReadToolsWindowLayout(1024, 768);
    EXPECT_TRUE(tools.screenMatches);
    EXPECT_FALSE(tools.positionInside);
    EXPECT_FALSE(tools.visibilityStored);
    const uint8_t style = 9;
    WriteRaw("TNVIEWS", "TOOLSWINDOWSTYLE", &style, 1);
    EXPECT_EQ(shell::ReadToolsWindowStyle(1024, 768), 3);
    const uint8_t location = 5;
    WriteRaw("TNVIEWS", "INFOAREALOCATION", &location, 1);
    shell::InfoAreaLayout info;
    shell::ReadInfoAreaLayout(1024, 768, &info);
    EXPECT_EQ(info.location, 1);
}

TEST(WindowPosition, InsideTheScreenTable) {
    // The right and bottom edges may touch the screen's: 924 + 100 = 1024 and 668 + 100 = 768 are
    // inside, one pixel more is not. In the last row 0x7FFFFFF0 + 100 exceeds the 32-bit range; a
    // sum that wrapped to a negative number would look inside, so the check must not rely on it.
    const struct {
        platform::SWP position;
        bool inside;
    } kCases[] = {
        {Position(0, 0, 1024, 768), true},         {Position(924, 668, 100, 100), true},
        {Position(925, 0, 100, 100), false},       {Position(0, 669, 100, 100), false},
        {Position(-1, 0, 10, 10), false},          {Position(0, -1, 10, 10), false},
        {Position(0x7FFFFFF0, 0, 100, 10), false},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(shell::IsPositionInsideScreen(c.position, 1024, 768), c.inside)
            << c.position.x << "," << c.position.y << " " << c.position.cx << "x" << c.position.cy;
    }
}

}  // namespace
