// The help library file: a round trip, and damaged files refused without reading past the end.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>

#include "platform/hlp/help_library.h"
#include "tests/platform/hlp/test_files.h"

namespace {

using namespace platform;

// Checks the binary form of a help library: a sample must survive encoding and decoding, and a
// changed image must be refused with the right error. The images all come from SampleLibrary, and
// the offsets used to damage them are worked out from its shape. Adding a panel, paragraph or run
// to the sample therefore means working out the offsets again. The file tests take the same image
// through the disk.
HelpLibrary SampleLibrary() {
    HelpLibrary library;
    library.contentsPanel = 10;
    library.usingHelpPanel = 20;
    library.panels = {
        {10, "Contents", {{HelpParagraphKind::ListItem, {{20, "Using help"}}}}},
        {20, "Using help", {{HelpParagraphKind::Text, {{0, "Read "}, {10, "this"}, {0, "."}}}}},
    };
    return library;
}

// Stores the low byte first, as the image does: 1000 becomes E8 03 00 00. The four bytes from the
// offset on must already exist, as nothing here makes the vector longer.
void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

TEST(HelpLibraryFile, RoundTripKeepsEveryPanel) {
    const std::vector<uint8_t> bytes = EncodeHelpLibrary(SampleLibrary());
    EXPECT_EQ(std::memcmp(bytes.data(), "TNHL", 4), 0);
    HelpLibrary read;
    ASSERT_EQ(DecodeHelpLibrary(bytes.data(), bytes.size(), &read), HelpLibraryError::None);
    EXPECT_EQ(read, SampleLibrary());
    ASSERT_NE(FindHelpPanel(read, 20), nullptr);
    EXPECT_EQ(FindHelpPanel(read, 20)->title, "Using help");
    // 15 lies between the two ids present, so a search that settled for a neighbour would fail
    // here.
    EXPECT_EQ(FindHelpPanel(read, 15), nullptr);
}

// Offsets in the sample's image: header 32 bytes, two panels of 20, two paragraphs of 12, four
// runs of 12, then the text.
constexpr size_t kPanel0 = 32, kPanel1 = 52, kParagraph0 = 72, kRun0 = 96;

// The change is made in place and may also shorten or lengthen the image. The name becomes part of
// the test's name, so it must be unique and free of spaces.
struct Damage {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> apply;
    HelpLibraryError expected;
};

class HelpLibraryDamage : public ::testing::TestWithParam<Damage> {};

TEST_P(HelpLibraryDamage, IsRefused) {
    std::vector<uint8_t> bytes = EncodeHelpLibrary(SampleLibrary());
    GetParam().apply(bytes);
    // The library starts out full, so finding it empty afterwards proves that the decoder cleared
    // it.
    HelpLibrary read = SampleLibrary();
    EXPECT_EQ(DecodeHelpLibrary(bytes.data(), bytes.size(), &read), GetParam().expected);
    EXPECT_TRUE(read.panels.empty());
}

// Each case breaks one rule of the format. Panel ids must rise strictly: giving the second panel
// id 10, the same as the first, is refused. Tables and text must be used up exactly, with no
// sharing and no rest: kRun0 + 3 * 12 + 8 is the length of the fourth run, and setting it to 0
// leaves its full stop unclaimed. The huge values try the arithmetic, as 0xFFFFFFFF panels of 20
// bytes overflow a 32-bit product.
INSTANTIATE_TEST_SUITE_P(
    Table, HelpLibraryDamage,
    ::testing::Values(
        Damage{"Empty", [](auto& b) { b.clear(); }, HelpLibraryError::TooShort},
        Damage{"HeaderCut", [](auto& b) { b.resize(31); }, HelpLibraryError::TooShort},
        Damage{"TextCut", [](auto& b) { b.pop_back(); }, HelpLibraryError::TooShort},
        Damage{"TrailingBytes", [](auto& b) { b.push_back(0); }, HelpLibraryError::BadTable},
        Damage{"Magic", [](auto& b) { b[0] = 'X'; }, HelpLibraryError::BadMagic},
        Damage{"Version", [](auto& b) { b[4] = 9; }, HelpLibraryError::BadVersion},
        Damage{"HugePanelCount", [](auto& b) { Put32(b, 8, 0xFFFFFFFF); }, HelpLibraryError::TooShort},
        Damage{"HugeTextBytes", [](auto& b) { Put32(b, 20, 0xFFFFFFF0); }, HelpLibraryError::TooShort},
        Damage{"TitlePastText", [](auto& b) { Put32(b, kPanel0 + 4, 0xFFFFFFF0); },
               HelpLibraryError::BadTable},
        Damage{"TitleLengthWraps", [](auto& b) { Put32(b, kPanel0 + 8, 0xFFFFFFFF); },
               HelpLibraryError::BadTable},
        Damage{"ParagraphsPastTable", [](auto& b) { Put32(b, kPanel1 + 16, 5); }, HelpLibraryError::BadTable},
        Damage{"RunsPastTable", [](auto& b) { Put32(b, kParagraph0 + 8, 0x7FFFFFFF); },
               HelpLibraryError::BadTable},
        Damage{"RunTextPastText", [](auto& b) { Put32(b, kRun0 + 8, 1000); }, HelpLibraryError::BadTable},
        Damage{"PanelsShareParagraphs", [](auto& b) { Put32(b, kPanel1 + 12, 0); },
               HelpLibraryError::BadTable},
        Damage{"ParagraphsShareRuns", [](auto& b) { Put32(b, kParagraph0 + 12 + 4, 0); },
               HelpLibraryError::BadTable},
        Damage{"RunsShareText", [](auto& b) { Put32(b, kRun0 + 12 + 4, 0); }, HelpLibraryError::BadTable},
        Damage{"TextLeftOver", [](auto& b) { Put32(b, kRun0 + 3 * 12 + 8, 0); }, HelpLibraryError::BadTable},
        Damage{"ParagraphKind", [](auto& b) { b[kParagraph0] = 7; }, HelpLibraryError::BadTable},
        Damage{"PanelIdZero", [](auto& b) { Put32(b, kPanel0, 0); }, HelpLibraryError::BadTable},
        Damage{"PanelsOutOfOrder", [](auto& b) { Put32(b, kPanel1, 10); }, HelpLibraryError::BadTable},
        Damage{"LinkToNothing", [](auto& b) { Put32(b, kRun0, 99); }, HelpLibraryError::BadLink},
        Damage{"NoContentsPanel", [](auto& b) { Put32(b, 24, 11); }, HelpLibraryError::BadLink}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HelpLibraryFile, MissingFileIsUnreadable) {
    HelpLibrary read;
    EXPECT_EQ(ReadHelpLibraryFile("/nonexistent/tnhelp.hlp", &read), HelpLibraryError::Unreadable);
}

TEST(HelpLibraryFile, FileReadsAsItsImage) {
    const std::vector<uint8_t> bytes = EncodeHelpLibrary(SampleLibrary());
    const std::string path = TestFilePath("hlp_reader_test.hlp");
    // Binary mode matters, as text mode would change newline bytes on some platforms.
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    // Closing flushes the buffer, so the whole image is on disk before it is read back.
    std::fclose(f);
    HelpLibrary read;
    EXPECT_EQ(ReadHelpLibraryFile(path, &read), HelpLibraryError::None);
    EXPECT_EQ(read, SampleLibrary());
    // The checks above are EXPECTs, so the file is removed even when one of them fails.
    std::remove(path.c_str());
}

}  // namespace
