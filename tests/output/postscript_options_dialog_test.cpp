// The PostScript options dialog driven by clicks and keys on the headless display: its fields and
// lists from the options, check boxes that take effect at once, OK storing and Cancel undoing.
#include "output/postscript_options_dialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/win/dialogs.h"
#include "resources/dialog_ids.h"
#include "shell/numeric_fields.h"
#include "shell/record_defaults.h"
#include "tests/platform/win/dialogs/dialog_fixture.h"

namespace {

using namespace platform;
namespace ids = dlg::PostScriptOptions;

// These three tables keep one ink order, cyan, magenta, yellow, black, which is also the order of
// frequency, angle and spotFunction in the options. An index therefore means the same ink in a
// control table and in the record: 2 is kYellowAngle here and options.angle[2] there.
constexpr uint16_t kFrequencies[4] = {ids::kCyanFrequency, ids::kMagentaFrequency, ids::kYellowFrequency,
                                      ids::kBlackFrequency};
constexpr uint16_t kAngles[4] = {ids::kCyanAngle, ids::kMagentaAngle, ids::kYellowAngle, ids::kBlackAngle};
constexpr uint16_t kLists[4] = {ids::kCyanSpot, ids::kMagentaSpot, ids::kYellowSpot, ids::kBlackSpot};

class PostScriptOptionsDialogTest : public dialogs_test::DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        // The numeric field class has to be registered before a dialog with such fields is
        // created, hence the fatal assertion ahead of the tests.
        ASSERT_TRUE(shell::RegisterNumericFieldClass(0));
        shell::SetPostScriptOptionsDefaults(&options);
    }

    // Gives the text as displayed, padding included, so expected values must carry trailing
    // blanks.
    static std::string Field(HWND dialog, uint16_t id) {
        char text[32] = "";
        shell::QueryNumericFieldText(dialog, id, text, sizeof text);
        return text;
    }
    // Returns the text of the selected entry, or "(none)" if the list has no selection. The cast
    // to a signed 16-bit number matters: a low word of 0xFFFF becomes -1 and is caught by the test
    // for negatives, where an unsigned value would pass as an index.
    static std::string Selected(HWND dialog, uint16_t list) {
        const auto index = static_cast<int16_t>(SendDialogItemMessage(dialog, list, LM_QUERYSELECTION, 0, 0));
        if (index < 0) return "(none)";
        char text[64] = "";
        SendDialogItemMessage(dialog, list, LM_QUERYITEMTEXT,
                              MakeParam(static_cast<uint16_t>(index), sizeof text),
                              reinterpret_cast<MPARAM>(text));
        return text;
    }
    // Idle() comes after the click so that callers can check its effect straight away.
    void Click(HWND dialog, uint16_t id) {
        ClickOn(QueryDialogItem(dialog, id));
        Idle();
    }

    shell::PostScriptOptions options{};
};

TEST_F(PostScriptOptionsDialogTest, ShowsTheOptionsAndCancelUndoesTheClicks) {
    std::strcpy(options.spotFunction[2], "Line Screen");
    std::strcpy(options.spotFunction[3], "Square");  // none of the eight: nothing selected
    // Taken after the two names are changed, so that Cancel is measured against what the dialog
    // was given, not against the defaults.
    const shell::PostScriptOptions before = options;
    // The call blocks until the dialog closes, so it runs on a thread of its own while the test
    // clicks. It works on the fixture's record by address, which lets the test watch options
    // change while the dialog is still open.
    dialogs_test::ModalThread run([&] { return output::ShowPostScriptOptionsDialog(owner, &options); });
    const HWND dialog = WaitForOwnedDialog();
    ASSERT_NE(dialog, 0u);
    // The 0.00 has only four characters, so the left-aligned width of five adds the blank.
    const char* angles[4] = {"15.00", "75.00", "0.00 ", "45.00"};  // "%-5.2f"
    for (int ink = 0; ink < 4; ++ink) {
        EXPECT_EQ(Field(dialog, kFrequencies[ink]), "53.00") << ink;
        EXPECT_EQ(Field(dialog, kAngles[ink]), angles[ink]) << ink;
        EXPECT_FALSE(IsWindowEnabled(QueryDialogItem(dialog, kLists[ink]))) << "custom screens are off";
        EXPECT_FALSE(IsWindowEnabled(QueryDialogItem(dialog, kFrequencies[ink])));
    }
    EXPECT_EQ(SendDialogItemMessage(dialog, kLists[0], LM_QUERYITEMCOUNT, 0, 0), 8u);
    EXPECT_EQ(Selected(dialog, kLists[0]), "Round");
    EXPECT_EQ(Selected(dialog, kLists[2]), "Line Screen");
    EXPECT_EQ(Selected(dialog, kLists[3]), "(none)");

    Click(dialog, ids::kCustomScreen);
    EXPECT_EQ(options.customScreen, 1) << "a click takes effect at once";
    EXPECT_TRUE(IsWindowEnabled(QueryDialogItem(dialog, kLists[1])));
    EXPECT_TRUE(IsWindowEnabled(QueryDialogItem(dialog, kAngles[1])));
    Click(dialog, ids::kInterpolate);
    EXPECT_EQ(options.interpolate, 1);
    Click(dialog, DID_CANCEL);
    // Join() hands back the dialog's own result: 2 after Cancel, 1 after OK.
    EXPECT_EQ(run.Join(), 2u);
    EXPECT_EQ(std::memcmp(&options, &before, sizeof options), 0);
}

TEST_F(PostScriptOptionsDialogTest, OkStoresTheScreens) {
    dialogs_test::ModalThread run([&] { return output::ShowPostScriptOptionsDialog(owner, &options); });
    const HWND dialog = WaitForOwnedDialog();
    ASSERT_NE(dialog, 0u);
    Click(dialog, ids::kCustomScreen);
    Click(dialog, ids::kAccurateScreens);
    ui.Run([&] {
        shell::SetNumericFieldText(dialog, ids::kCyanFrequency, "60.5");
        shell::SetNumericFieldText(dialog, ids::kYellowAngle, "22.25");
    });
    // Selects by position, while the options hold a name: entry 1 must arrive in spotFunction[1]
    // as text.
    ui.Run([&] { SendDialogItemMessage(dialog, ids::kMagentaSpot, LM_SELECTITEM, 1, 1); });  // "Euclidean"
    Idle();
    Click(dialog, DID_OK);
    EXPECT_EQ(run.Join(), 1u);
    EXPECT_EQ(options.customScreen, 1);
    EXPECT_EQ(options.accurateScreens, 1);
    EXPECT_EQ(options.interpolate, 0);
    EXPECT_FLOAT_EQ(options.frequency[0], 60.5f);
    // A field nobody edited has to survive the trip through its text "53.00".
    EXPECT_FLOAT_EQ(options.frequency[1], 53.0f);
    EXPECT_FLOAT_EQ(options.angle[2], 22.25f);
    EXPECT_STREQ(options.spotFunction[0], "Round");
    EXPECT_STREQ(options.spotFunction[1], "Euclidean");
}

}  // namespace
