// The standard font dialog, driven by keys and clicks: its face and size lists, the sample, OK
// with the chosen font, refused sizes, Cancel, and a program's own procedure chained before the
// standard one.
#include "platform/stddlg/font_dialog.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/win/controls.h"
#include "platform/win/win.h"
#include "tests/platform/win/dialog_items.h"
#include "tests/platform/win/dialogs/dialog_fixture.h"

namespace {

using namespace platform;
using wintest::ItemText;
using wintest::ListItems;
using wintest::SelectedItem;
using Items = std::vector<std::string>;

// The public fonts as the graphics layer lists them.
std::vector<FONTMETRICS> PublicFonts() {
    const HPS ps = GetPS(HWND_DESKTOP);
    int32_t count = 0;
    // With a count of 0 and no buffer, the call only reports how many fonts there are. The second
    // call then gets room for exactly that many.
    count = QueryFonts(ps, nullptr, &count, nullptr);
    std::vector<FONTMETRICS> fonts(static_cast<size_t>(count));
    QueryFonts(ps, nullptr, &count, fonts.data());
    ReleasePS(ps);
    return fonts;
}

std::string FaceOf(const FONTMETRICS& font) {
    // The length is limited to the array, so a name that fills it with no terminator is still read
    // correctly.
    return std::string(font.szFacename, strnlen(font.szFacename, sizeof font.szFacename));
}

const FONTMETRICS& PublicFont(const std::string& face) {
    // The list is read once and kept for the whole run, so the reference handed out stays valid.
    // The face asked for must be one of the public fonts.
    static const std::vector<FONTMETRICS> fonts = PublicFonts();
    const auto found =
        std::find_if(fonts.begin(), fonts.end(), [&](const FONTMETRICS& f) { return FaceOf(f) == face; });
    EXPECT_NE(found, fonts.end()) << face;
    return *found;
}

class FontDialogTest : public dialogs_test::DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        record.fl = FNTS_CENTER | FNTS_OUTLINEONLY;
        // The repeated 102, the unsorted order and the closing blank are deliberate: the list must
        // show five entries just as given, with no empty one at the end.
        record.pszPtSizeList = "9 12 102 36 102 ";
        // The dialog writes the family name into this buffer. It starts empty, so a cancelled
        // dialog can be shown to have left it alone.
        record.pszFamilyname = family;
        record.usFamilyBufLen = sizeof family;
    }
    // Runs the dialog on a thread of its own and waits until it has the focus.
    HWND Run() {
        // The thread works on the fixture's record and family buffer, so a test that opens a
        // second dialog calls Finish() before it changes the record and runs again.
        modal = std::make_unique<dialogs_test::ModalThread>([this] {
            ran = FontDialog(HWND_DESKTOP, owner, &record);
            return record.lReturn;
        });
        return wintest::WaitForFocusedDialog(
            [this](HWND dialog) { return QueryFontDialogRecord(dialog) == &record; });
    }
    uint32_t Finish() { return modal->Join(); }
    // Returns void because ASSERT_TRUE needs it. A failure leaves only this helper, and the
    // calling test goes on.
    static void ChooseFace(HWND dialog, const std::string& face) {
        ASSERT_TRUE(wintest::ChooseListItem(dialog, DID_FONT_NAME_LB, face)) << face;
    }
    // A check box pressed with the space bar.
    void Toggle(HWND dialog, uint16_t id) {
        FocusDialogItem(dialog, id);
        Idle();
        // The space bar is sent with both its key code and its character, unlike typed text, which
        // has key code 0.
        Key(VK_SPACE, ' ');
    }
    // Replaces the size field's text by typing.
    void TypeSize(HWND dialog, const std::string& size) {
        FocusDialogItem(dialog, DID_FONT_SIZE_CB);
        Idle();
        Key(VK_END);
        // End puts the caret behind the text, so the presses delete backwards. Six are enough for
        // the longest size used here, "1000", and extra presses on an empty field do no harm to
        // the test.
        for (int i = 0; i < 6; ++i) Key(VK_BACKSPACE);
        for (char c : size) Key(0, static_cast<uint8_t>(c));
    }
    static RECTL SampleRect(HWND dialog) {
        const HWND sample = QueryDialogItem(dialog, DID_FONT_SAMPLE);
        RECTL rect{};
        QueryWindowRect(sample, &rect);
        // The right and top edges lie just outside the window, so the last pel is one in from
        // each. A window 100 wide and 40 high gives the corners (0, 0) and (99, 39), and the
        // rectangle returned includes both.
        POINTL corners[2] = {{0, 0}, {rect.xRight - 1, rect.yTop - 1}};
        MapWindowPoints(sample, HWND_DESKTOP, corners, 2);
        return RECTL{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    }
    // The pels of the screen bytes whose blue, green and red are all the value.
    static size_t Pels(const std::vector<uint8_t>& bytes, uint8_t value) {
        size_t count = 0;
        // Each pel takes three bytes, and a comparison that holds adds 1. The bytes 0 0 0 255 255
        // 255 give one pel for 0 and one for 255. Testing i + 2 keeps the reads inside the vector,
        // even an empty one.
        for (size_t i = 0; i + 2 < bytes.size(); i += 3)
            count += bytes[i] == value && bytes[i + 1] == value && bytes[i + 2] == value;
        return count;
    }

    FONTDLG record;
    char family[32] = {};
    std::atomic<bool> ran{false};
    std::unique_ptr<dialogs_test::ModalThread> modal;
};

TEST_F(FontDialogTest, ListsThePublicFacesSortedAndTheGivenSizesInOrder) {
    // 14 is not among the listed sizes, so the field must be able to show a size that the list
    // does not offer.
    record.fxPointSize = MAKEFIXED(14, 0);
    const HWND dialog = Run();
    ASSERT_NE(dialog, 0u);
    Items faces;
    for (const FONTMETRICS& font : PublicFonts()) faces.push_back(FaceOf(font));
    // Sorted without regard to case, the order the dialog is expected to use; a plain string sort
    // would put all capitals before small letters.
    std::sort(faces.begin(), faces.end(), [](const std::string& a, const std::string& b) {
        return strcasecmp(a.c_str(), b.c_str()) < 0;
    });
    EXPECT_EQ(ListItems(dialog, DID_FONT_NAME_LB), faces);
    EXPECT_EQ(ListItems(dialog, DID_FONT_SIZE_CB), (Items{"9", "12", "102", "36", "102"})) << "as given";
    EXPECT_EQ(ItemText(dialog, DID_FONT_SIZE_CB), "14") << "the record's size";
    EXPECT_EQ(SelectedItem(dialog, DID_FONT_NAME_LB), faces.front()) << "no face given: the first";
    EXPECT_FALSE(IsWindowVisible(QueryDialogItem(dialog, DID_FONT_HELP_PB)));
    Key(VK_ESC);
    EXPECT_EQ(Finish(), DID_CANCEL);
    EXPECT_TRUE(ran);
}

TEST_F(FontDialogTest, StartsFromTheGivenAttributesWithTheHelpButton) {
    record.fl |= FNTS_INITFROMFATTRS | FNTS_HELPBUTTON;
    std::strcpy(record.fAttrs.szFacename, "courier");  // names match without regard to case
    // Bold is left out on purpose, so the three check boxes must show different states and not
    // simply all be set.
    record.fAttrs.fsSelection = FATTR_SEL_ITALIC | FATTR_SEL_OUTLINE;
    const HWND dialog = Run();
    ASSERT_NE(dialog, 0u);
    EXPECT_EQ(SelectedItem(dialog, DID_FONT_NAME_LB), "Courier");
    EXPECT_EQ(ItemText(dialog, DID_FONT_SIZE_CB), "9") << "no size given: the list's first";
    EXPECT_EQ(SendDialogItemMessage(dialog, DID_FONT_BOLD, BM_QUERYCHECK, 0, 0), 0u);
    EXPECT_EQ(SendDialogItemMessage(dialog, DID_FONT_ITALIC, BM_QUERYCHECK, 0, 0), 1u);
    EXPECT_EQ(SendDialogItemMessage(dialog, DID_FONT_OUTLINE, BM_QUERYCHECK, 0, 0), 1u);
    EXPECT_TRUE(IsWindowVisible(QueryDialogItem(dialog, DID_FONT_HELP_PB)));
    Key(VK_ESC);
    EXPECT_EQ(Finish(), DID_CANCEL);

    // Without a face name the match number chooses.
    std::memset(record.fAttrs.szFacename, 0, sizeof record.fAttrs.szFacename);
    // The number is looked up at run time, and with the name cleared it is the only thing left
    // that points to this face.
    record.fAttrs.lMatch = PublicFont("Tms Rmn").lMatch;
    const HWND again = Run();
    ASSERT_NE(again, 0u);
    EXPECT_EQ(SelectedItem(again, DID_FONT_NAME_LB), "Tms Rmn");
    Key(VK_ESC);
    EXPECT_EQ(Finish(), DID_CANCEL);
}

TEST_F(FontDialogTest, OkGivesTheChosenFaceSizeAndStyle) {
    // These flags are set before the dialog runs because OK must fill in the other attributes and
    // leave them as they are.
    record.fAttrs.fsFontUse = FATTR_FONTUSE_OUTLINE | FATTR_FONTUSE_TRANSFORMABLE;
    const HWND dialog = Run();
    ASSERT_NE(dialog, 0u);
    ChooseFace(dialog, "Courier");
    TypeSize(dialog, "24");
    ClickOn(QueryDialogItem(dialog, DID_FONT_BOLD));
    ClickOn(QueryDialogItem(dialog, DID_OK));
    EXPECT_EQ(Finish(), DID_OK);
    // The expected numbers come from the font list itself, so the test holds whatever metrics the
    // font has.
    const FONTMETRICS& courier = PublicFont("Courier");
    const FATTRS& chosen = record.fAttrs;
    EXPECT_EQ(chosen.usRecordLength, sizeof(FATTRS));
    EXPECT_STREQ(chosen.szFacename, "Courier");
    EXPECT_EQ(chosen.lMatch, courier.lMatch);
    EXPECT_EQ(chosen.lMaxBaselineExt, courier.lMaxBaselineExt);
    EXPECT_EQ(chosen.lAveCharWidth, courier.lAveCharWidth);
    // Compared as a whole, so a style bit besides bold would fail too.
    EXPECT_EQ(chosen.fsSelection, FATTR_SEL_BOLD);
    EXPECT_EQ(chosen.fsFontUse, FATTR_FONTUSE_OUTLINE | FATTR_FONTUSE_TRANSFORMABLE) << "kept";
    EXPECT_EQ(record.fxPointSize, MAKEFIXED(24, 0));
    EXPECT_EQ(std::string(family), std::string(courier.szFamilyname, strnlen(courier.szFamilyname, 32)));
    // The attributes make that font in a presentation space.
    const HPS ps = GetPS(HWND_DESKTOP);
    EXPECT_EQ(CreateLogFont(ps, nullptr, 1, &chosen), FONT_MATCH);
    ReleasePS(ps);
}

TEST_F(FontDialogTest, SizesThatAreNoWholePointsAreRefusedAndCancelKeepsTheRecord) {
    record.fl |= FNTS_INITFROMFATTRS;
    std::strcpy(record.fAttrs.szFacename, "Helv");
    record.fxPointSize = MAKEFIXED(36, 0);
    // A copy of the values to compare with after Cancel. The family name needs its own check,
    // because the record holds only a pointer to that buffer.
    const FONTDLG before = record;
    const HWND dialog = Run();
    ASSERT_NE(dialog, 0u);
    ChooseFace(dialog, "Courier");
    // Read after the face is chosen, so that only the refused sizes below are counted.
    const uint32_t alarms = QueryAlarmCount();
    // Each text is refused for its own reason: nothing typed, zero, a fraction, letters, and a
    // number too large. The dialog must stay open and sound one alarm for each, five in all.
    for (const char* size : {"", "0", "1.5", "abc", "1000"}) {
        TypeSize(dialog, size);
        Key(VK_NEWLINE);
        EXPECT_TRUE(IsWindowVisible(dialog)) << "'" << size << "'";
    }
    EXPECT_EQ(QueryAlarmCount(), alarms + 5);
    ClickOn(QueryDialogItem(dialog, DID_CANCEL));
    EXPECT_EQ(Finish(), DID_CANCEL);
    // Courier was chosen before Cancel, so unchanged attributes show that choices reach the record
    // only through OK.
    EXPECT_EQ(std::memcmp(&record.fAttrs, &before.fAttrs, sizeof(FATTRS)), 0);
    EXPECT_EQ(record.fxPointSize, before.fxPointSize);
    EXPECT_STREQ(family, "");
}

TEST_F(FontDialogTest, SampleShowsTheChosenFaceAndSizeBlackOnWhite) {
    record.fxPointSize = MAKEFIXED(12, 0);
    const HWND dialog = Run();
    ASSERT_NE(dialog, 0u);
    // Taken once, so the dialog must stay where it is for the rest of the test.
    const RECTL sample = SampleRect(dialog);
    // Waits for the drawing to settle, then reads the sample from the screen. Black and white pels
    // together must make up the whole area: 300 bytes are 100 pels, so the two counts must add up
    // to 100. Any grey or coloured pel breaks the sum.
    auto shown = [&] {
        Idle();
        const std::vector<uint8_t> bytes = wintest::ScreenBytes(sample);
        EXPECT_EQ(Pels(bytes, 0) + Pels(bytes, 255), bytes.size() / 3)
            << "nothing but black letters on white";
        return bytes;
    };
    ChooseFace(dialog, "Helv");
    const std::vector<uint8_t> helv12 = shown();
    const size_t small = Pels(helv12, 0);
    EXPECT_GT(small, 0);
    ChooseFace(dialog, "Courier");
    EXPECT_NE(shown(), helv12) << "another face";
    ChooseFace(dialog, "Helv");
    TypeSize(dialog, "24");
    const size_t large = Pels(shown(), 0);
    // Letters twice as high and wide cover roughly four times the area, so asking for more than
    // double leaves room for rounding and for text cut off at the edge.
    EXPECT_GT(large, 2 * small) << "a larger size";
    Toggle(dialog, DID_FONT_OUTLINE);
    // Only the edges of the letters are drawn, so there must be fewer black pels than in the solid
    // letters of the same size, but still some.
    const size_t hollow = Pels(shown(), 0);
    EXPECT_LT(hollow, large) << "hollow letters";
    EXPECT_GT(hollow, 0u);
    Toggle(dialog, DID_FONT_OUTLINE);
    TypeSize(dialog, "12");
    // With face, size and outline set back, every byte must match the first picture, so nothing of
    // the larger or hollow letters may remain.
    EXPECT_EQ(shown(), helv12) << "back as it was";
    Key(VK_ESC);
    EXPECT_EQ(Finish(), DID_CANCEL);
}

// A program procedure that, as the text tool's does, posts itself a message from its start and
// then writes its own size into the field; everything else goes to the standard procedure.
constexpr uint32_t kWriteSize = WM_USER + 101;
// Kept without a lock, so the test clears it before Run() and reads it only after Finish() has
// joined the dialog thread.
std::vector<uint32_t> gProgramSaw;

MRESULT ProgramProc(HWND dialog, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    gProgramSaw.push_back(msg);
    if (msg == WM_INITDLG) {
        EXPECT_EQ(reinterpret_cast<FONTDLG*>(mp2), QueryFontDialogRecord(dialog));
        // Posted, not sent, so it is handled after WM_INITDLG has been passed on and the standard
        // procedure has set up the field. Written at once, the 17 could be replaced by the
        // record's 36.
        PostMessage(dialog, kWriteSize, 0, 0);
    }
    if (msg == kWriteSize) {
        SetDialogItemText(dialog, DID_FONT_SIZE_CB, "17");
        return 0;
    }
    return DefaultFontDialogProc(dialog, msg, mp1, mp2);
}

TEST_F(FontDialogTest, ProgramProcedureSeesMessagesFirstAndPassesTheRestOn) {
    gProgramSaw.clear();
    record.pfnDlgProc = ProgramProc;
    record.fxPointSize = MAKEFIXED(36, 0);
    const HWND dialog = Run();
    ASSERT_NE(dialog, 0u);
    EXPECT_EQ(ItemText(dialog, DID_FONT_SIZE_CB), "17");
    EXPECT_FALSE(ListItems(dialog, DID_FONT_NAME_LB).empty()) << "the standard items are filled";
    Key(VK_NEWLINE);
    EXPECT_EQ(Finish(), DID_OK);
    // OK takes the size from the text in the field, so the program's 17 replaces the 36 the record
    // started with.
    EXPECT_EQ(record.fxPointSize, MAKEFIXED(17, 0));
    // Only the presence of the two messages is checked, as the others and their order are not part
    // of the rule.
    EXPECT_NE(std::find(gProgramSaw.begin(), gProgramSaw.end(), WM_INITDLG), gProgramSaw.end());
    EXPECT_NE(std::find(gProgramSaw.begin(), gProgramSaw.end(), WM_COMMAND), gProgramSaw.end());
}

}  // namespace
