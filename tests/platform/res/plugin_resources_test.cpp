#include <gtest/gtest.h>

#include <string>

#include "platform/res/resources.h"

namespace platform {
namespace {

// The test plug-in's table uses ids that the program's table uses too; the module handle decides
// which one is read.
TEST(PluginResourcesTest, LoadsAPlugInsOwnResourcesThroughItsModuleHandle) {
    HMODULE plugin = 0;
    char failed[256] = "";
    ASSERT_EQ(LoadModule(TN_SAMPLE_PLUGIN_PATH, failed, sizeof failed, &plugin), NO_ERROR) << failed;
    ASSERT_NE(plugin, 0u);

    char text[64];
    EXPECT_EQ(LoadStringResource(plugin, 1, text, sizeof text), 14);
    EXPECT_STREQ(text, "Sample plug-in");
    LoadStringResource(0, 1, text, sizeof text);
    EXPECT_STREQ(text, "Tintora Test");
    LoadStringResource(plugin, 7, text, sizeof text);
    EXPECT_STREQ(text, "Only in the plug-in");
    EXPECT_EQ(LoadStringResource(0, 7, text, sizeof text), 0);
    EXPECT_EQ(LoadStringResource(plugin, 2, text, sizeof text), 0) << "the program's string 2";

    DialogTemplate dialog;
    ASSERT_TRUE(LoadDialogTemplate(plugin, 4200, &dialog));
    EXPECT_EQ(dialog.title, "Plug-in Dialog");
    ASSERT_EQ(dialog.controls.size(), 1u);
    EXPECT_EQ(QueryResourceIds(plugin),
              (std::vector<ResourceKey>{
                  {ResourceType::String, 1}, {ResourceType::String, 7}, {ResourceType::Dialog, 4200}}));

    // The copy outlives the module.
    EXPECT_EQ(FreeModule(plugin), NO_ERROR);
    EXPECT_EQ(dialog.controls[0].text, "~OK");
}

}  // namespace
}  // namespace platform
