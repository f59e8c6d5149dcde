/*
 * Tests a store of binary values, kept under application and key names in one file and reached
 * through HINI handles. The fixture gives each test its own directory and a path where no file
 * exists yet. Tests of what is stored write, close and read back through a new handle, while
 * others compare the raw file bytes before and after a step to show when the disk changes.
 * Failures come from damaged bytes, a file size limit or a read-only directory, and the checks
 * then cover both the file and what the open handle still reads.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/prf/prf.h"
#include "tests/support/file_size_limit.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

class ProfileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/tn-prf-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        path_ = (dir_ / "TN.INI").string();
    }
    // Write permission is put back first, because entries cannot be removed from a directory left
    // at 0555.
    void TearDown() override {
        ::chmod(dir_.c_str(), 0755);
        fs::remove_all(dir_);
    }

    // Gives an empty vector for a missing file as well as for an empty one, so a test that cares
    // about the difference has to ask fs::exists.
    std::vector<uint8_t> FileBytes() const {
        std::ifstream in(path_, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Replaces the whole file behind the store's back. The stream is closed on return, so an
    // OpenProfile that follows sees all the bytes.
    void SetFileBytes(const std::vector<uint8_t>& bytes) const {
        std::ofstream out(path_, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Lists everything except TN.INI, so it suits only tests that put no other file into the
    // directory themselves.
    std::vector<std::string> TemporaryFilesLeft() const {
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            if (entry.path().filename() != "TN.INI") left.push_back(entry.path().filename().string());
        }
        return left;
    }

    fs::path dir_;
    std::string path_;
};

// Bytes rise by 7 and wrap at 256: Pattern(3, 1) is 1, 8, 15. Neighbouring bytes differ, so
// shifted data shows up, and different seeds keep values of equal length apart.
std::vector<uint8_t> Pattern(size_t length, uint8_t seed) {
    std::vector<uint8_t> v(length);
    for (size_t i = 0; i < length; ++i) v[i] = static_cast<uint8_t>(seed + i * 7);
    return v;
}

// Asks for the size first and then reads into a buffer of just that size. A missing key and a
// stored empty value both come back as an empty vector; use QueryProfileSize where that matters.
std::vector<uint8_t> ReadValue(HINI ini, const char* app, const char* key) {
    uint32_t size = 0;
    if (!QueryProfileSize(ini, app, key, &size)) return {};
    std::vector<uint8_t> value(size);
    // Goes in as the room in the buffer and comes back as the number of bytes copied.
    uint32_t length = size;
    EXPECT_TRUE(QueryProfileData(ini, app, key, value.data(), &length));
    EXPECT_EQ(length, size);
    return value;
}

TEST_F(ProfileTest, RawValuesOfEverySizeSurviveCloseAndReopen) {
    struct Record {
        const char* app;
        const char* key;
        std::vector<uint8_t> value;
    };
    // The lengths run from 0 to 300000, which is more than a 16-bit length could hold. For the
    // empty record data() may be null, so a null pointer with length 0 has to be accepted as a
    // write.
    const std::vector<Record> records = {
        {"TNVIEWS", "INFOAREALOCATION", Pattern(1, 1)},   {"TNVIEWS", "TOOLSWINDOWPOS", Pattern(36, 2)},
        {"SEPARATION", "SETUP", Pattern(2996, 3)},        {"PROGRAMOP", "EMPTY", {}},
        {"PROGRAMOP", "PRESSURECURVE", Pattern(1024, 4)}, {"BIG", "VALUE", Pattern(300000, 5)},
    };
    HINI ini = OpenProfile(path_.c_str());
    ASSERT_NE(ini, 0u);
    for (const Record& r : records)
        ASSERT_TRUE(WriteProfileData(ini, r.app, r.key, r.value.data(), r.value.size()));
    ASSERT_TRUE(CloseProfile(ini));

    ini = OpenProfile(path_.c_str());
    ASSERT_NE(ini, 0u);
    for (const Record& r : records) {
        // Starts at 99 so that the empty record proves its size is really set to 0 and not just
        // left alone.
        uint32_t size = 99;
        EXPECT_TRUE(QueryProfileSize(ini, r.app, r.key, &size)) << r.key;
        EXPECT_EQ(size, r.value.size()) << r.key;
        EXPECT_EQ(ReadValue(ini, r.app, r.key), r.value) << r.key;
    }
    EXPECT_TRUE(CloseProfile(ini));
    const std::vector<uint8_t> bytes = FileBytes();
    ASSERT_GE(bytes.size(), 12u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 8), std::string("TNPROF\r\n"));
    // The version byte, right after the 8-byte signature. The damage test below sets it to 2 and
    // expects such a file to be read as empty.
    EXPECT_EQ(bytes[8], 1);
}

TEST_F(ProfileTest, RewritingAKeyReplacesItsValueInPlace) {
    HINI ini = OpenProfile(path_.c_str());
    const auto longer = Pattern(40, 9), shorter = Pattern(3, 1);
    ASSERT_TRUE(WriteProfileData(ini, "A", "K1", longer.data(), longer.size()));
    ASSERT_TRUE(WriteProfileData(ini, "A", "K2", longer.data(), longer.size()));
    // Three bytes over forty: a tail left from the longer value would make the comparison below
    // fail.
    ASSERT_TRUE(WriteProfileData(ini, "A", "K1", shorter.data(), shorter.size()));
    CloseProfile(ini);
    ini = OpenProfile(path_.c_str());
    EXPECT_EQ(ReadValue(ini, "A", "K1"), shorter);
    std::vector<std::string> keys;
    ASSERT_TRUE(QueryProfileKeys(ini, "A", &keys));
    // K1 was written last but still comes first, so a rewrite must keep the key's position and
    // must not add a second entry.
    EXPECT_EQ(keys, (std::vector<std::string>{"K1", "K2"}));
    CloseProfile(ini);
}

TEST_F(ProfileTest, QueryCopiesAtMostTheBufferAndLeavesTheRestAlone) {
    HINI ini = OpenProfile(path_.c_str());
    const std::vector<uint8_t> value = Pattern(8, 0x10);
    ASSERT_TRUE(WriteProfileData(ini, "MONITOR", "TONE", value.data(), value.size()));
    // The room offered and the bytes expected back for the 8-byte value. Too little room still
    // counts as success, with the value cut, and 24 bytes of room get only the 8 that exist.
    struct Case {
        uint32_t buffer;
        uint32_t copied;
    };
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{4, 4}, Case{8, 8}, Case{24, 8}}) {
        std::vector<uint8_t> buffer(c.buffer + 4, 0xEE);  // 4 guard bytes past the stated size
        uint32_t length = c.buffer;
        EXPECT_TRUE(QueryProfileData(ini, "MONITOR", "TONE", buffer.data(), &length)) << c.buffer;
        EXPECT_EQ(length, c.copied) << c.buffer;
        for (uint32_t i = 0; i < buffer.size(); ++i) {
            // Checks unused room inside the buffer as well as the guard bytes. With 4 bytes of
            // room, bytes 0 to 3 are 0x10, 0x17, 0x1E, 0x25 and the next four stay 0xEE; with 24,
            // everything from byte 8 on stays 0xEE.
            EXPECT_EQ(buffer[i], i < c.copied ? value[i] : 0xEE) << "buffer " << c.buffer << " byte " << i;
        }
    }
    uint32_t size = 0;
    EXPECT_TRUE(QueryProfileSize(ini, "MONITOR", "TONE", &size));
    EXPECT_EQ(size, 8u);
    CloseProfile(ini);
}

TEST_F(ProfileTest, MissingFileOpensEmptyAndIsCreatedByTheFirstWrite) {
    HINI ini = OpenProfile(path_.c_str());
    ASSERT_NE(ini, 0u);
    // Opening alone must not create the file, and neither may the failed queries that follow.
    EXPECT_FALSE(fs::exists(path_));
    // Both start above zero, so the checks show that a failed query sets them to 0, while the
    // buffer keeps its old bytes.
    uint32_t size = 7, length = 4;
    uint8_t buffer[4] = {1, 2, 3, 4};
    EXPECT_FALSE(QueryProfileSize(ini, "TNVIEWS", "INFOAREALOCATION", &size));
    EXPECT_EQ(size, 0u);
    EXPECT_FALSE(QueryProfileData(ini, "TNVIEWS", "INFOAREALOCATION", buffer, &length));
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(buffer[0], 1);
    // The stale entry shows that the list is replaced and not added to.
    std::vector<std::string> apps{"stale"};
    EXPECT_TRUE(QueryProfileApplications(ini, &apps));
    EXPECT_TRUE(apps.empty());
    EXPECT_FALSE(fs::exists(path_));

    const uint8_t one = 1;
    ASSERT_TRUE(WriteProfileData(ini, "TNVIEWS", "INFOAREALOCATION", &one, 1));
    EXPECT_TRUE(fs::exists(path_));
    // The application and the key must both match: the first query gets only the application
    // right, the second only the key.
    EXPECT_FALSE(QueryProfileSize(ini, "TNVIEWS", "OTHERKEY", &size));
    EXPECT_FALSE(QueryProfileSize(ini, "OTHERAPP", "INFOAREALOCATION", &size));
    CloseProfile(ini);
}

TEST_F(ProfileTest, RefusesPathsHandlesAndNamesItCannotUse) {
    EXPECT_EQ(OpenProfile(""), 0u);
    EXPECT_EQ(OpenProfile(nullptr), 0u);
    EXPECT_EQ(OpenProfile(dir_.c_str()), 0u);  // a directory
    const std::string fifo = (dir_ / "FIFO.INI").string();
    // Opening a FIFO for reading normally blocks until a writer appears, so an open that did not
    // guard against this would hang the whole test run here.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(OpenProfile(fifo.c_str()), 0u);  // and without waiting for a writer

    HINI ini = OpenProfile(path_.c_str());
    const uint8_t byte = 5;
    EXPECT_FALSE(WriteProfileData(ini, "", "KEY", &byte, 1));
    EXPECT_FALSE(WriteProfileData(ini, "APP", nullptr, &byte, 1));
    // A null pointer is refused because the length is 1; the empty record in the first test writes
    // length 0 and succeeds.
    EXPECT_FALSE(WriteProfileData(ini, "APP", "KEY", nullptr, 1));
    EXPECT_FALSE(WriteProfileData(ini, std::string(65536, 'A').c_str(), "KEY", &byte, 1));
    // 65535 is the longest name accepted, the most a 16-bit length can say; one character more is
    // refused above.
    EXPECT_TRUE(WriteProfileData(ini, std::string(65535, 'A').c_str(), "KEY", &byte, 1));
    EXPECT_TRUE(CloseProfile(ini));

    uint32_t size = 0;
    EXPECT_FALSE(CloseProfile(ini));
    EXPECT_FALSE(WriteProfileData(ini, "APP", "KEY", &byte, 1));
    // This name and key were stored before the close, so the refusal comes from the closed handle
    // and not from a missing key.
    EXPECT_FALSE(QueryProfileSize(ini, std::string(65535, 'A').c_str(), "KEY", &size));
    EXPECT_FALSE(QueryProfileSize(12345, "APP", "KEY", &size));
}

TEST_F(ProfileTest, DeletesKeysAndApplicationsAndEnumeratesInStoredOrder) {
    HINI ini = OpenProfile(path_.c_str());
    const uint8_t v = 1;
    for (const char* app : {"TNVIEWS", "CANVASCREATION", "PROGRAMOP"}) {
        for (const char* key : {"ONE", "TWO", "THREE"}) ASSERT_TRUE(WriteProfileData(ini, app, key, &v, 1));
    }
    std::vector<std::string> apps, keys;
    ASSERT_TRUE(QueryProfileApplications(ini, &apps));
    EXPECT_EQ(apps, (std::vector<std::string>{"TNVIEWS", "CANVASCREATION", "PROGRAMOP"}));

    EXPECT_TRUE(DeleteProfileKey(ini, "CANVASCREATION", "TWO"));
    // Deleting what is already gone reports false, for a key here and for an application below.
    EXPECT_FALSE(DeleteProfileKey(ini, "CANVASCREATION", "TWO"));
    EXPECT_TRUE(DeleteProfileApplication(ini, "TNVIEWS"));
    EXPECT_FALSE(DeleteProfileApplication(ini, "TNVIEWS"));
    EXPECT_TRUE(DeleteProfileKey(ini, "PROGRAMOP", "ONE"));
    EXPECT_TRUE(DeleteProfileKey(ini, "PROGRAMOP", "TWO"));
    EXPECT_TRUE(DeleteProfileKey(ini, "PROGRAMOP", "THREE"));  // its last key: the application goes
    CloseProfile(ini);

    ini = OpenProfile(path_.c_str());
    ASSERT_TRUE(QueryProfileApplications(ini, &apps));
    // TNVIEWS was deleted outright, while PROGRAMOP has to vanish because its three keys were
    // deleted one by one. Reading after a reopen shows that both changes reached the file.
    EXPECT_EQ(apps, (std::vector<std::string>{"CANVASCREATION"}));
    ASSERT_TRUE(QueryProfileKeys(ini, "CANVASCREATION", &keys));
    EXPECT_EQ(keys, (std::vector<std::string>{"ONE", "THREE"}));
    // An unknown application is not an error: the call succeeds and clears the two names left in
    // the list by the query above.
    ASSERT_TRUE(QueryProfileKeys(ini, "NOSUCHAPP", &keys));
    EXPECT_TRUE(keys.empty());
    CloseProfile(ini);
}

TEST_F(ProfileTest, HandlesOnOneFileShareItsContents) {
    HINI first = OpenProfile(path_.c_str());
    // The same file spelled another way, so comparing path strings would not be enough to see that
    // both handles mean one file.
    HINI second = OpenProfile((dir_ / "." / "TN.INI").c_str());
    ASSERT_NE(first, second);
    const uint32_t value = 0x01020304;
    ASSERT_TRUE(WriteProfileData(first, "SCREENINFO", "SCREENWIDTH", &value, 4));
    // If each handle kept its own copy, this write would save contents without SCREENWIDTH and
    // wipe out what the first handle had just stored.
    ASSERT_TRUE(WriteProfileData(second, "SCREENINFO", "SCREENHEIGHT", &value, 4));
    CloseProfile(first);
    CloseProfile(second);
    HINI reopened = OpenProfile(path_.c_str());
    uint32_t size = 0;
    EXPECT_TRUE(QueryProfileSize(reopened, "SCREENINFO", "SCREENWIDTH", &size));
    EXPECT_TRUE(QueryProfileSize(reopened, "SCREENINFO", "SCREENHEIGHT", &size));
    CloseProfile(reopened);
}

// A sound file of three records, and the records a reader still finds after each damage.
TEST_F(ProfileTest, DamagedFilesAreReadAsFarAsTheyAreSound) {
    HINI ini = OpenProfile(path_.c_str());
    const std::vector<uint8_t> value = Pattern(10, 3);
    for (const char* key : {"K1", "K2", "K3"})
        ASSERT_TRUE(WriteProfileData(ini, "APP", key, value.data(), 10));
    CloseProfile(ini);
    const std::vector<uint8_t> sound = FileBytes();
    // Comes to 23 bytes, so the records start at 12, 35 and 58 in a file of 81. The lambdas below
    // use it without capturing it, which works only while it is a constant known at compile time.
    const size_t record = 8 + 3 + 2 + 10;  // header, "APP", "K1", value
    // The damage below pokes at fixed offsets, so the layout is confirmed before any of them are
    // used.
    ASSERT_EQ(sound.size(), 12 + 3 * record);

    using Damage = std::vector<uint8_t> (*)(std::vector<uint8_t>);
    struct Case {
        const char* name;
        // Takes its bytes by value, so each case damages a fresh copy of the sound file. The short
        // lambdas change that copy and then return it through the comma operator.
        Damage damage;
        // Reading ends at the first bad record, and later ones are lost even if they are intact:
        // damage to the second of three leaves 1, damage to the third leaves 2. A bad file header
        // leaves 0.
        int recordsLeft;
    };
    const Case cases[] = {
        {"empty file", [](std::vector<uint8_t>) { return std::vector<uint8_t>{}; }, 0},
        {"header cut", [](std::vector<uint8_t> b) { return b.resize(10), b; }, 0},
        {"wrong magic", [](std::vector<uint8_t> b) { return b[0] = 'X', b; }, 0},
        {"newer version", [](std::vector<uint8_t> b) { return b[8] = 2, b; }, 0},
        {"garbage", [](std::vector<uint8_t> b) { return std::vector<uint8_t>(b.size(), 0xA5); }, 0},
        {"last value cut", [](std::vector<uint8_t> b) { return b.resize(b.size() - 1), b; }, 2},
        {"second record header cut", [](std::vector<uint8_t> b) { return b.resize(12 + record + 5), b; }, 1},
        {"value length past end",
         [](std::vector<uint8_t> b) {
             // Sets the four bytes of the second record's value length, at offsets 39 to 42, to
             // 0xFF. The length becomes 4,294,967,295, so a bounds check that added it to an
             // offset in 32 bits would wrap round and let it through.
             b[12 + record + 4] = 0xFF, b[12 + record + 5] = 0xFF, b[12 + record + 6] = 0xFF;
             b[12 + record + 7] = 0xFF;
             return b;
         },
         1},
        {"name length past end", [](std::vector<uint8_t> b) { return b[12 + 2 * record] = 0xF0, b; }, 2},
        {"empty application name", [](std::vector<uint8_t> b) { return b[12 + record] = 0, b; }, 1},
        {"trailing garbage", [](std::vector<uint8_t> b) { return b.push_back(0x33), b; }, 3},
    };
    for (const Case& c : cases) {
        SetFileBytes(c.damage(sound));
        ini = OpenProfile(path_.c_str());
        // Even a file of pure garbage opens; it just holds no records.
        ASSERT_NE(ini, 0u) << c.name;
        int found = 0;
        for (const char* key : {"K1", "K2", "K3"}) {
            // A lost key reads as an empty vector, which never equals the 10-byte value, so only
            // whole, correct records are counted.
            if (ReadValue(ini, "APP", key) == value) ++found;
        }
        EXPECT_EQ(found, c.recordsLeft) << c.name;
        std::vector<std::string> keys;
        ASSERT_TRUE(QueryProfileKeys(ini, "APP", &keys));
        // Counting the names as well catches a damaged record that is still listed though its
        // value cannot be read.
        EXPECT_EQ(keys.size(), static_cast<size_t>(c.recordsLeft)) << c.name;
        // The next write leaves a sound file holding what was readable plus the new key.
        ASSERT_TRUE(WriteProfileData(ini, "APP", "NEW", value.data(), 10)) << c.name;
        CloseProfile(ini);
        ini = OpenProfile(path_.c_str());
        ASSERT_TRUE(QueryProfileKeys(ini, "APP", &keys));
        // The new handle reads the file as rewritten. With the last value cut, for example, the
        // two surviving keys and NEW make 3; if the damaged tail had been kept in front of NEW,
        // the count would fall short.
        EXPECT_EQ(keys.size(), static_cast<size_t>(c.recordsLeft) + 1) << c.name;
        CloseProfile(ini);
    }
}

TEST_F(ProfileTest, AFailedWriteLeavesTheOldFileAndTheOldContents) {
    HINI ini = OpenProfile(path_.c_str());
    const std::vector<uint8_t> old = Pattern(100, 1);
    ASSERT_TRUE(WriteProfileData(ini, "APP", "KEY", old.data(), old.size()));
    const std::vector<uint8_t> before = FileBytes();

    // A file size limit below the new contents makes the write of the temporary file fail
    // half-way, even for a process that may write anywhere.
    std::signal(SIGXFSZ, SIG_IGN);
    const std::vector<uint8_t> bigger = Pattern(5000, 2);
    bool written;
    {
        // The old file has 12 + 8 + 3 + 3 + 100 = 126 bytes, so the limit is 176 while the new
        // contents need 5026. SIGXFSZ is ignored above because its default action ends the
        // process; ignored, it lets the write return an error. The braces end the limit object's
        // life before the checks run.
        const testsupport::FileSizeLimit limit(before.size() + 50);
        written = WriteProfileData(ini, "APP", "KEY", bigger.data(), bigger.size());
    }

    EXPECT_FALSE(written);
    EXPECT_EQ(FileBytes(), before);
    // The contents in memory must go back as well, or this handle would show a value that the file
    // does not have.
    EXPECT_EQ(ReadValue(ini, "APP", "KEY"), old);
    EXPECT_TRUE(TemporaryFilesLeft().empty());
    CloseProfile(ini);
}

// Held writes change what every handle reads at once and the file only at the last release.
TEST_F(ProfileTest, HeldWritesReachTheFileOnceAtTheLastRelease) {
    HINI ini = OpenProfile(path_.c_str());
    HINI other = OpenProfile(path_.c_str());
    const std::vector<uint8_t> first = Pattern(30, 1), second = Pattern(40, 2);
    ASSERT_TRUE(WriteProfileData(ini, "APP", "OLD", first.data(), first.size()));
    const std::vector<uint8_t> before = FileBytes();
    ASSERT_TRUE(HoldProfileWrites(ini));
    // Holds are counted: the second one here means that two releases are needed before anything is
    // written.
    ASSERT_TRUE(HoldProfileWrites(ini));
    ASSERT_TRUE(WriteProfileData(ini, "APP", "ONE", first.data(), first.size()));
    // The hold was taken through the other handle but covers this write too, because it belongs to
    // the shared contents and not to one handle.
    ASSERT_TRUE(WriteProfileData(other, "APP", "TWO", second.data(), second.size()));
    ASSERT_TRUE(DeleteProfileKey(ini, "APP", "OLD"));
    EXPECT_EQ(ReadValue(other, "APP", "ONE"), first);
    // Empty here means deleted, since OLD held 30 bytes.
    EXPECT_TRUE(ReadValue(ini, "APP", "OLD").empty());
    EXPECT_TRUE(ReleaseProfileWrites(ini));
    EXPECT_EQ(FileBytes(), before) << "an inner release writes nothing";
    EXPECT_TRUE(ReleaseProfileWrites(ini));
    EXPECT_FALSE(ReleaseProfileWrites(ini)) << "nothing is held any more";
    // One write now carries all three changes: ONE, TWO and the removal of OLD. The reopen below
    // checks each of them.
    EXPECT_NE(FileBytes(), before);
    CloseProfile(ini);
    CloseProfile(other);
    HINI reopened = OpenProfile(path_.c_str());
    EXPECT_EQ(ReadValue(reopened, "APP", "ONE"), first);
    EXPECT_EQ(ReadValue(reopened, "APP", "TWO"), second);
    EXPECT_TRUE(ReadValue(reopened, "APP", "OLD").empty());

    // Closing a handle that holds writes releases them.
    ASSERT_TRUE(HoldProfileWrites(reopened));
    ASSERT_TRUE(WriteProfileData(reopened, "APP", "THREE", first.data(), first.size()));
    // Read after the write of THREE but before the close, so the difference found afterwards can
    // only come from the close.
    const std::vector<uint8_t> held = FileBytes();
    EXPECT_TRUE(CloseProfile(reopened));
    EXPECT_NE(FileBytes(), held);
    // A closed handle cannot be held, and neither can the user profile's fixed handle.
    EXPECT_FALSE(HoldProfileWrites(reopened));
    EXPECT_FALSE(HoldProfileWrites(HINI_USERPROFILE));
}

TEST_F(ProfileTest, HeldWritesThatCannotBeWrittenGoBackToTheFile) {
    HINI ini = OpenProfile(path_.c_str());
    const std::vector<uint8_t> old = Pattern(100, 1);
    ASSERT_TRUE(WriteProfileData(ini, "APP", "KEY", old.data(), old.size()));
    const std::vector<uint8_t> before = FileBytes();
    ASSERT_TRUE(HoldProfileWrites(ini));
    const std::vector<uint8_t> bigger = Pattern(5000, 2);
    // Succeeds although the value is too big for the limit set later: while writes are held only
    // memory changes, so the failure can first be reported by the release.
    ASSERT_TRUE(WriteProfileData(ini, "APP", "KEY", bigger.data(), bigger.size()));
    ASSERT_TRUE(WriteProfileData(ini, "APP", "NEW", old.data(), old.size()));
    std::signal(SIGXFSZ, SIG_IGN);
    bool written;
    {
        const testsupport::FileSizeLimit limit(before.size() + 50);
        // Tries to write everything held at once, 5000 bytes and more against a limit of 176, so
        // it fails as a whole.
        written = ReleaseProfileWrites(ini);
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(FileBytes(), before);
    EXPECT_EQ(ReadValue(ini, "APP", "KEY"), old);
    // NEW was a small value, yet it is dropped along with the big one: a failed release undoes all
    // held changes and not just the one that did not fit.
    EXPECT_TRUE(ReadValue(ini, "APP", "NEW").empty());
    EXPECT_TRUE(TemporaryFilesLeft().empty());
    CloseProfile(ini);
}

TEST_F(ProfileTest, AWriteIntoAReadOnlyDirectoryFailsAndLeavesTheOldFile) {
    if (::geteuid() == 0) GTEST_SKIP() << "directory permissions do not bind the superuser";
    HINI ini = OpenProfile(path_.c_str());
    const std::vector<uint8_t> old = Pattern(20, 1), fresh = Pattern(20, 2);
    ASSERT_TRUE(WriteProfileData(ini, "APP", "KEY", old.data(), old.size()));
    const std::vector<uint8_t> before = FileBytes();
    // Mode 0555 stops new files from being made in the directory but leaves TN.INI itself
    // writable. The failures below therefore depend on the store writing a new file beside the old
    // one; overwriting in place would succeed.
    ASSERT_EQ(::chmod(dir_.c_str(), 0555), 0);
    EXPECT_FALSE(WriteProfileData(ini, "APP", "KEY", fresh.data(), fresh.size()));
    // A delete has to save the file as well, so it fails in the same way and the key must still be
    // readable afterwards.
    EXPECT_FALSE(DeleteProfileKey(ini, "APP", "KEY"));
    ::chmod(dir_.c_str(), 0755);
    EXPECT_EQ(FileBytes(), before);
    EXPECT_EQ(ReadValue(ini, "APP", "KEY"), old);
    CloseProfile(ini);
}

TEST_F(ProfileTest, StringsAreCutToTheBufferAndAlwaysTerminated) {
    HINI ini = OpenProfile(path_.c_str());
    ASSERT_TRUE(WriteProfileString(ini, "PM_SPOOLER", "QUEUE", "LASERQ;HP.LaserJet"));
    const char raw[3] = {'A', 'B', 'C'};  // stored without a terminating zero
    ASSERT_TRUE(WriteProfileData(ini, "RAW", "TEXT", raw, 3));
    uint32_t size = 0;
    EXPECT_TRUE(QueryProfileSize(ini, "PM_SPOOLER", "QUEUE", &size));
    // The text has 18 characters, and the stored size counts the terminating zero as well.
    EXPECT_EQ(size, 19u);

    struct Case {
        const char* app;
        const char* key;
        const char* fallback;
        // The room offered, terminating zero included: 7 holds "LASERQ" and its zero, and 4 cuts
        // the fallback "default" to "def". The value stored without a zero gets one too, so "ABC"
        // with room for 3 becomes "AB".
        uint32_t size;
        const char* expected;
    };
    const Case cases[] = {
        {"PM_SPOOLER", "QUEUE", nullptr, 64, "LASERQ;HP.LaserJet"},
        {"PM_SPOOLER", "QUEUE", nullptr, 7, "LASERQ"},
        {"PM_SPOOLER", "QUEUE", nullptr, 1, ""},
        {"RAW", "TEXT", nullptr, 64, "ABC"},
        {"RAW", "TEXT", nullptr, 3, "AB"},
        {"PM_SPOOLER", "NONE", "default", 64, "default"},
        {"PM_SPOOLER", "NONE", "default", 4, "def"},
        {"PM_SPOOLER", "NONE", nullptr, 64, ""},
    };
    for (const Case& c : cases) {
        // Larger than the biggest size used, 64, so the byte just past the stated size can be
        // checked in every case.
        char buffer[80];
        std::memset(buffer, 'x', sizeof buffer);
        const uint32_t length = QueryProfileString(ini, c.app, c.key, c.fallback, buffer, c.size);
        EXPECT_STREQ(buffer, c.expected) << c.key << " " << c.size;
        // The returned length is that of the text after cutting, without the zero.
        EXPECT_EQ(length, std::strlen(c.expected));
        EXPECT_EQ(buffer[c.size], 'x') << "wrote past the buffer";
    }
    char untouched = 'x';
    // With no room at all not even the zero may be written.
    EXPECT_EQ(QueryProfileString(ini, "PM_SPOOLER", "QUEUE", nullptr, &untouched, 0), 0u);
    EXPECT_EQ(untouched, 'x');
    CloseProfile(ini);
}

TEST_F(ProfileTest, TheUserProfileIsUserIniAndHoldsTheSpoolerQueue) {
    SetUserProfilePath("");
    EXPECT_EQ(fs::path(QueryUserProfilePath()).filename(), "USER.INI");
    // /proc/self/exe links to the running program, so the default file is expected in the
    // directory of the test binary itself.
    EXPECT_EQ(fs::path(QueryUserProfilePath()).parent_path(), fs::canonical("/proc/self/exe").parent_path());

    const std::string user = (dir_ / "USER.INI").string();
    SetUserProfilePath(user);
    EXPECT_EQ(QueryUserProfilePath(), user);
    char queue[261];
    // The new path has no file yet, so the queue is missing and the returned length is 0.
    EXPECT_EQ(QueryProfileString(HINI_USERPROFILE, "PM_SPOOLER", "QUEUE", nullptr, queue, sizeof queue), 0u);
    ASSERT_TRUE(WriteProfileString(HINI_USERPROFILE, "PM_SPOOLER", "QUEUE", "PSQ;PSCRIPT.Generic"));
    EXPECT_TRUE(CloseProfile(HINI_USERPROFILE));  // needs no closing; still usable
    EXPECT_GT(QueryProfileString(HINI_USERPROFILE, "PM_SPOOLER", "QUEUE", nullptr, queue, sizeof queue), 0u);
    EXPECT_STREQ(queue, "PSQ;PSCRIPT.Generic");

    HINI byPath = OpenProfile(user.c_str());
    // 19 is the number of characters in this text, as the string query leaves out the zero.
    // Opening by path gives an ordinary handle on the same profile, which must see what was
    // written through the fixed one.
    EXPECT_EQ(QueryProfileString(byPath, "PM_SPOOLER", "QUEUE", nullptr, queue, sizeof queue), 19u);
    CloseProfile(byPath);
    // The path is not tied to the fixture and would outlive this test, while its directory is
    // about to be removed.
    SetUserProfilePath("");
}

}  // namespace
}  // namespace platform
