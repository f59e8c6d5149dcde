// Separation set-up files: written and read back byte for byte, a damaged one refused with the
// record left as it was.
#include "output/separation_setup_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "image_file_fixture.h"
#include "shell/record_defaults.h"

namespace output_test {
namespace {

using shell::SeparationSetup;

// Bytes ahead of the record when the description is empty: a 4-byte length, then a 260-byte block
// that begins with the version text. A description lies between the two, so the record then starts
// at kHead plus its length.
constexpr size_t kHead = 4 + 260;

class SeparationSetupFile : public ::testing::Test {
  protected:
    // The frame handle is zeroed because a save stores it as 0. With another value here the record
    // read back would differ from setup and the byte comparisons would fail.
    void SetUp() override {
        shell::SetSeparationSetupDefaults(&setup);
        setup.colorBalanceMode = 0;
        setup.colorBalancePreviewFrame = 0;
        // An edited record: every table and curve differs from the defaults somewhere.
        setup.blackGeneration = 1;
        setup.totalInkLimit = 260;
        setup.dotGainCurveK.points[4].y = 70;
        // The table is worked out again from the edited curve, so the points and the table in the
        // record agree.
        shell::BuildCurveTable(setup.dotGainCurveK, setup.dotGainTableK);
        setup.ucaCyanAmount = 12;
    }
    // Takes the record's memory as it lies, so a comparison covers the whole struct, fields the
    // tests never name included.
    static std::vector<uint8_t> Bytes(const SeparationSetup& s) {
        const auto* p = reinterpret_cast<const uint8_t*>(&s);
        return std::vector<uint8_t>(p, p + sizeof s);
    }

    SeparationSetup setup{};
    TempFolder folder;
};

TEST_F(SeparationSetupFile, WrittenAndReadBackByteForByte) {
    const std::string path = folder / "press.sep";
    const std::string description = "Coated stock, 150 lpi";
    ASSERT_EQ(output::SaveSeparationSetupFile(path.c_str(), description.data(),
                                              static_cast<int32_t>(description.size()), setup),
              0);
    const std::vector<uint8_t> file = ReadFileBytes(path);
    // 4 + 21 + 260 + 2996 = 3281 bytes for this description.
    ASSERT_EQ(file.size(), kHead + description.size() + 2996);
    // The length is stored low byte first. 21 fits in one byte, so the first byte alone shows it.
    EXPECT_EQ(file[0], description.size());
    EXPECT_EQ(std::string(file.begin() + 4, file.begin() + 4 + 21), description);
    EXPECT_STREQ(reinterpret_cast<const char*>(file.data() + 4 + 21), "Tintora V2.0");
    // The record is the tail of the file and has the same layout as in memory.
    EXPECT_EQ(std::vector<uint8_t>(file.end() - 2996, file.end()), Bytes(setup));

    SeparationSetup loaded{};
    // One byte more than the longest text kept, for the closing zero.
    char text[output::kKeptDescriptionBytes + 1];
    ASSERT_EQ(output::LoadSeparationSetupFile(path.c_str(), &loaded, text), 0);
    EXPECT_EQ(Bytes(loaded), Bytes(setup));
    EXPECT_EQ(std::string(text), description);
}

// The stored window handle is neither written nor taken back; values beyond the dialogs' ranges
// are limited when read.
TEST_F(SeparationSetupFile, StoredHandleClearedAndValuesLimited) {
    const std::string path = folder / "odd.sep";
    // The low byte is 0x34, so a handle that did reach the file would show as a nonzero first byte
    // at record offset 2988.
    setup.colorBalancePreviewFrame = 0x1234;
    // With an empty description the record starts exactly at kHead, which the offsets below count
    // on.
    ASSERT_EQ(output::SaveSeparationSetupFile(path.c_str(), "", 0, setup), 0);
    std::vector<uint8_t> file = ReadFileBytes(path);
    EXPECT_EQ(file[kHead + 2988], 0);
    file[kHead + 12] = 9;        // blackGeneration
    file[kHead + 28 + 7] = 250;  // blackRampTable[7]
    WriteFileBytes(path, file);
    SeparationSetup loaded{};
    ASSERT_EQ(output::LoadSeparationSetupFile(path.c_str(), &loaded), 0);
    EXPECT_EQ(loaded.blackGeneration, 2);
    EXPECT_EQ(loaded.blackRampTable[7], 100);
}

// A long description is cut to 260 bytes and the record still read from its place.
TEST_F(SeparationSetupFile, LongDescriptionCutOnLoad) {
    const std::string path = folder / "long.sep";
    // 40 bytes more than the 260 that are kept, so the returned text fills its buffer up to the
    // closing zero.
    const std::string description(300, 'd');
    ASSERT_EQ(output::SaveSeparationSetupFile(path.c_str(), description.data(), 300, setup), 0);
    SeparationSetup loaded{};
    char text[output::kKeptDescriptionBytes + 1];
    ASSERT_EQ(output::LoadSeparationSetupFile(path.c_str(), &loaded, text), 0);
    EXPECT_EQ(std::string(text), std::string(260, 'd'));
    EXPECT_EQ(Bytes(loaded), Bytes(setup));
}

TEST_F(SeparationSetupFile, DamagedOrMissingFilesAreRefused) {
    const std::string path = folder / "good.sep";
    ASSERT_EQ(output::SaveSeparationSetupFile(path.c_str(), "abc", 3, setup), 0);
    const std::vector<uint8_t> good = ReadFileBytes(path);
    // Changes only the stored length in a copy of the good file. The refusal can then come from
    // nothing but that length.
    auto withLength = [&](int32_t length) {
        std::vector<uint8_t> bytes = good;
        std::memcpy(bytes.data(), &length, 4);
        return bytes;
    };
    // The cut body lacks a single byte, 3262 instead of 4 + 3 + 260 + 2996 = 3263, which tests the
    // exact limit. The largest length would overflow a signed 32-bit sum as soon as the header
    // size is added to it.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"length only", std::vector<uint8_t>(good.begin(), good.begin() + 4)},
        {"body cut short", std::vector<uint8_t>(good.begin(), good.end() - 1)},
        {"negative length", withLength(-5)},
        {"length past the end", withLength(1 << 30)},
        {"largest length", withLength(0x7FFFFFFF)},
    };
    // Defaults instead of zeros, so a load that clears or partly fills the record before refusing
    // the file shows up as a difference.
    SeparationSetup untouched{};
    shell::SetSeparationSetupDefaults(&untouched);
    for (const Case& c : cases) {
        const std::string damaged = folder / "damaged.sep";
        WriteFileBytes(damaged, c.bytes);
        // A fresh copy for each case, so one failure does not spoil the next.
        SeparationSetup loaded = untouched;
        EXPECT_EQ(output::LoadSeparationSetupFile(damaged.c_str(), &loaded), output::kSetupFileDamaged)
            << c.what;
        EXPECT_EQ(Bytes(loaded), Bytes(untouched)) << c.what;
    }
    SeparationSetup loaded = untouched;
    EXPECT_EQ(output::LoadSeparationSetupFile((folder / "none.sep").c_str(), &loaded),
              output::kSetupFileCannotOpen);
    EXPECT_EQ(output::SaveSeparationSetupFile((folder / "no/such/folder.sep").c_str(), "", 0, setup),
              output::kSetupFileCannotOpen);
    // A failed save keeps the file it would have replaced.
    EXPECT_EQ(output::SaveSeparationSetupFile(path.c_str(), "", -1, setup), output::kSetupFileCannotOpen);
    // The damaged copies went to another name, so only the refused save could have altered this
    // file.
    EXPECT_EQ(ReadFileBytes(path), good);
}

}  // namespace
}  // namespace output_test
