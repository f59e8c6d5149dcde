// TN.INI: every key written with its size and read back in one replacement of the file, values of
// another size read as far as their field goes, damaged files, and the ranges every value read is
// limited to.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/prf/prf.h"
#include "shell/builtin_defaults.h"
#include "shell/parameter_block.h"
#include "shell/program_profiles.h"
#include "shell_test_support.h"

namespace {

using shell::gOperationParameterBlock;
using shell_test::ProgramFolderTest;

// One row of the expected table below. The size is the byte count the profile must report for the
// key, and the writer test compares it exactly, so a field that changes width in the parameter
// block needs its row changed too.
struct StoredKey {
    const char* app;
    const char* key;
    uint32_t size;
};

// Every TN.INI value in the writer's order.
const StoredKey kTnIniKeys[] = {
    {"TNVIEWS", "INFOAREALOCATION", 1},
    {"TNVIEWS", "INFOAREAHELPSTATUS", 1},
    {"TNVIEWS", "INFOAREAVISIBILITY", 4},
    {"TNVIEWS", "PALETTEWINDOWVISIBILITY", 4},
    {"TNVIEWS", "PALETTEWINDOWPOS", 36},
    {"TNVIEWS", "TOOLSWINDOWSTYLE", 1},
    {"TNVIEWS", "TOOLSWINDOWPOS", 36},
    {"TNVIEWS", "TOOLSWINDOWVISIBILITY", 4},
    {"TNVIEWS", "CONTINUOUSPALETTEWINDOWVISIBILITY", 4},
    {"TNVIEWS", "CONTINUOUSPALETTEWINDOWPOS", 36},
    {"CANVASCREATION", "NUMUNDOS", 1},
    {"CANVASCREATION", "COMPRESSIONTECHNIQUE", 1},
    {"CANVASCREATION", "COMPRESSIONCACHESIZE", 1},
    {"CANVASCREATION", "GAMMARED", 4},
    {"CANVASCREATION", "GAMMAGREEN", 4},
    {"CANVASCREATION", "GAMMABLUE", 4},
    {"CANVASCREATION", "GAMMAREDLOC", 4},
    {"CANVASCREATION", "GAMMAGREENLOC", 4},
    {"CANVASCREATION", "GAMMABLUELOC", 4},
    {"CANVASCREATION", "COLORREDUCTION", 4},
    {"CANVASCREATION", "COLORAUTOCALIBRATE", 1},
    {"CANVASCREATION", "MONITORTONE", 24},
    {"PROGRAMOP", "PANENABLESTATE", 4},
    {"PROGRAMOP", "PANSCROLLSPEED", 4},
    {"PROGRAMOP", "COORDINATEOUTPUT", 4},
    {"PROGRAMOP", "COLORMODELREPORT", 1},
    {"PROGRAMOP", "CANVASREPAINTMODE", 1},
    {"PROGRAMOP", "STATUSINDICATORDISPLAY", 4},
    {"PROGRAMOP", "KEYBOARDZOOMSPEED", 4},
    {"PROGRAMOP", "NUMCPUSETTINGS", 1},
    {"PROGRAMOP", "INTERPOLATION", 1},
    {"PROGRAMOP", "PRESSURECURVEPOINTS", 72},
    {"PROGRAMOP", "PRESSURECURVE", 1024},
    {"SCREENINFO", "SCREENWIDTH", 4},
    {"SCREENINFO", "SCREENHEIGHT", 4},
    {"SEPARATION", "SETUP", 2996},
    {"CUSTOMPS", "EPSFSTRUCTURE", 260},
};

// Every member not named here starts at zero. The nonzero fl and hwnd go into the stored 36 bytes
// with the rectangle, but no test in this file compares them.
platform::SWP Position(int32_t x, int32_t y, int32_t cx, int32_t cy) {
    platform::SWP p{};
    p.fl = 0x8;
    p.x = x;
    p.y = y;
    p.cx = cx;
    p.cy = cy;
    p.hwnd = 77;
    return p;
}

// The initialiser is positional: visibility of the info area and of the palette, the palette
// position, then visibility and position of the tools window and of the continuous palette, then
// the screen size. Adding or moving a member of WindowLayoutSnapshot silently shifts values that
// still convert.
shell::WindowLayoutSnapshot Snapshot(int32_t width, int32_t height) {
    return {1,     0,     Position(10, 20, 200, 300), 1, Position(0, 0, 100, 768), 1, Position(5, 5, 50, 50),
            width, height};
}

// Fixture for tests that go through both the profile in the test's folder and the global parameter
// block. The readers write over whatever the block holds, so a test must reset or record the block
// before reading, or it cannot tell a value read from one left behind.
class TnIniTest : public ProgramFolderTest {
  protected:
    std::string IniPath() const { return FilePath("TN.INI"); }

    // The size is passed on as given and not checked against the field, which is how the tests
    // store values that are too short or too long.
    void WriteRaw(const char* app, const char* key, const void* data, uint32_t size) {
        WriteProfileValue("TN.INI", app, key, data, size);
    }

    // Stores the bytes of the object as they lie in memory, so T must be a plain record or number
    // without pointers that matter later. The stored size is always the full size of T.
    template <typename T>
    void WriteValue(const char* app, const char* key, const T& value) {
        WriteRaw(app, key, &value, sizeof(value));
    }

    // Runs the three readers that fill gOperationParameterBlock. Window layout is left out,
    // because its readers need a screen size and return their result instead of changing the
    // block.
    static void ReadSettings() {
        shell::ReadCanvasCreationProfile();
        shell::ReadProgramOperationProfile();
        shell::ReadSeparationAndPostScriptProfile();
    }

    // The block as the readers must leave it when they take nothing.
    void ExpectBlockUnchanged(const std::vector<uint8_t>& before) {
        // Compares raw bytes rather than fields, so a reader that touches anything in the block
        // fails here, including members no test names.
        EXPECT_EQ(std::memcmp(before.data(), &gOperationParameterBlock, before.size()), 0);
    }

    // Copies with memcpy because assigning the struct need not carry its padding bytes, and a
    // difference there would make the later memcmp fail for no reason.
    static std::vector<uint8_t> BlockBytes() {
        std::vector<uint8_t> bytes(sizeof(gOperationParameterBlock));
        std::memcpy(bytes.data(), &gOperationParameterBlock, bytes.size());
        return bytes;
    }
};

// Reads the file back through the profile calls instead of the program's own readers, so a wrong
// key name or size cannot be hidden by a reader making the same mistake.
TEST_F(TnIniTest, WritesEveryKeyInOrderWithItsSize) {
    shell::WriteProgramProfile(Snapshot(1024, 768));
    platform::HINI ini = platform::OpenProfile(IniPath().c_str());
    ASSERT_NE(ini, 0u);
    std::vector<std::string> apps;
    ASSERT_TRUE(platform::QueryProfileApplications(ini, &apps));
    EXPECT_EQ(apps, (std::vector<std::string>{"TNVIEWS", "CANVASCREATION", "PROGRAMOP", "SCREENINFO",
                                              "SEPARATION", "CUSTOMPS"}));
    // The keys of all applications are joined into one list and compared with the table. This
    // works because the table groups its rows by application in the same order as the list checked
    // above.
    std::vector<std::string> expectedKeys, keys;
    for (const std::string& app : apps) {
        std::vector<std::string> appKeys;
        ASSERT_TRUE(platform::QueryProfileKeys(ini, app.c_str(), &appKeys));
        keys.insert(keys.end(), appKeys.begin(), appKeys.end());
    }
    for (const StoredKey& k : kTnIniKeys) {
        expectedKeys.push_back(k.key);
        uint32_t size = 0;
        // EXPECT rather than ASSERT lets the loop go on, so one run names every missing or wrongly
        // sized key.
        EXPECT_TRUE(platform::QueryProfileSize(ini, k.app, k.key, &size)) << k.key;
        EXPECT_EQ(size, k.size) << k.key;
    }
    EXPECT_EQ(keys, expectedKeys);
    platform::SWP tools{};
    // The length goes in as the room in the buffer and is passed by address, so it has to be set
    // afresh before each query.
    uint32_t length = sizeof(tools);
    ASSERT_TRUE(platform::QueryProfileData(ini, "TNVIEWS", "TOOLSWINDOWPOS", &tools, &length));
    // The height tells which window was stored under the key: 768 is the tools window, while the
    // palette has 300 and the continuous palette 50.
    EXPECT_EQ(tools.cy, 768);
    platform::CloseProfile(ini);
}

// How often a file of that name was put in place in the folder since the watch began.
int CountFilesPutInPlace(int watch, const char* name) {
    // Events are read in place through a cast pointer, so the buffer needs the alignment of
    // inotify_event and not just that of char.
    alignas(inotify_event) char buffer[64 * 1024];
    int count = 0;
    // The watch is non-blocking: once the queue is empty, read returns -1 and the loop ends. With
    // a blocking descriptor this call would hang the test.
    for (ssize_t got; (got = read(watch, buffer, sizeof buffer)) > 0;) {
        for (char* at = buffer; at < buffer + got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            // The name is present only when len is above zero, so len is tested first. Events for
            // other names, such as a temporary file in the same folder, are passed over.
            if (event->len > 0 && std::strcmp(event->name, name) == 0) ++count;
            // Events vary in length: len counts the name with its padding, so the next event
            // starts at the header size plus len.
            at += sizeof(inotify_event) + event->len;
        }
    }
    return count;
}

// Exit writes the whole profile in one replacement of the file, not one per value.
TEST_F(TnIniTest, TheWholeProfileIsWrittenInOneReplacement) {
    // The first write happens before the watch starts, so the counted write meets a file that
    // already exists and has to replace it.
    shell::WriteProgramProfile(Snapshot(1024, 768));
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // IN_CREATE and IN_MOVED_TO cover both ways a name can appear in the folder. Writing to
    // another name and renaming it over TN.INI gives one IN_MOVED_TO for TN.INI, whereas changing
    // the existing file in place gives neither and would count 0.
    ASSERT_GE(inotify_add_watch(watch, folder_.c_str(), IN_CREATE | IN_MOVED_TO), 0);
    // A changed value shows that the single replacement carries new contents, which the read at
    // the end confirms.
    gOperationParameterBlock.settings.undoLevels = 9;
    shell::WriteProgramProfile(Snapshot(1024, 768));
    EXPECT_EQ(CountFilesPutInPlace(watch, "TN.INI"), 1);
    close(watch);
    // Without this reset the 9 would still be in memory and the last check would pass even if
    // nothing were read.
    shell::SetBuiltInDefaults();
    shell::ReadCanvasCreationProfile();
    EXPECT_EQ(gOperationParameterBlock.settings.undoLevels, 9);
}

// Round trip through the file. The references s and pen point into the live block, so they follow
// the reset and the read, while the copies made before writing hold the expected values. Each
// number set here must lie within the range its reader allows, or limiting would change it: the
// cache size 40 lies within 1 to 99, and 64 processors is the upper limit itself.
TEST_F(TnIniTest, SettingsSurviveAWriteAndARead) {
    shell::ProgramSettings& s = gOperationParameterBlock.settings;
    s.undoLevels = 9;
    s.compressionTechnique = 1;
    s.compressionCacheSize = 40;
    s.redGamma = 1.5f;
    s.greenGamma = 2.25f;
    s.blueGamma = 0.5f;
    s.redGammaSlider = 75;
    s.greenGammaSlider = 80;
    s.blueGammaSlider = 25;
    s.colorReduction = 32768;
    s.autoRecalibratePalette = 1;
    s.monitorTone = {10, 240, 20, 230, 30, 220};
    s.panningEnabled = 0;
    s.panScrollSpeed = 17;
    s.coordinateOutput = 1;
    s.colorModelReport = 5;
    s.canvasRepaintMode = 0;
    s.statusIndicatorDisplay = 0;
    s.keyboardZoomSpeed = 4;
    s.numberOfProcessors = 64;
    s.interpolation = 0;
    shell::PenState& pen = gOperationParameterBlock.pen;
    // The curve falls from 255 at entry 0 to 0 at entry 255, so a table that is shifted or only
    // partly read does not match.
    for (int i = 0; i < 256; ++i) pen.pressureCurve[i] = 255 - i;
    // The points run from {0, 255} to {240, 15}, which stays within the limits for both
    // coordinates.
    for (int i = 0; i < 9; ++i) pen.pressureCurvePoints.points[i] = {i * 30, 255 - i * 30};
    gOperationParameterBlock.separation.colorBalanceMode = 0;
    // This field is written as zero, so any other value here would make the byte comparison of the
    // whole separation record fail.
    gOperationParameterBlock.separation.colorBalancePreviewFrame = 0;
    gOperationParameterBlock.separation.totalInkLimit = 350;
    gOperationParameterBlock.separation.dotGainTableK[9] = 77;
    gOperationParameterBlock.postScript.translateX = 100;
    // Set to 1 so that the check for 0 after the read shows the flag being dropped, not merely
    // never set.
    gOperationParameterBlock.postScript.customScreen = 1;
    std::strcpy(gOperationParameterBlock.postScript.spotFunction[2], "Elliptical");
    // These copies must be taken before the defaults are restored, because s and pen are
    // references and lose the test values then.
    const shell::ProgramSettings written = s;
    const shell::PenState writtenPen = pen;
    const shell::SeparationSetup writtenSeparation = gOperationParameterBlock.separation;

    shell::WriteProgramProfile(Snapshot(1024, 768));
    // Puts other values in the block between writing and reading, so the comparisons below depend
    // on what the file gives back.
    shell::SetBuiltInDefaults();
    ReadSettings();

    EXPECT_EQ(s.undoLevels, written.undoLevels);
    EXPECT_EQ(s.compressionTechnique, written.compressionTechnique);
    EXPECT_EQ(s.compressionCacheSize, written.compressionCacheSize);
    EXPECT_EQ(s.redGamma, written.redGamma);
    EXPECT_EQ(s.greenGamma, written.greenGamma);
    EXPECT_EQ(s.blueGamma, written.blueGamma);
    EXPECT_EQ(s.redGammaSlider, written.redGammaSlider);
    EXPECT_EQ(s.greenGammaSlider, written.greenGammaSlider);
    EXPECT_EQ(s.blueGammaSlider, written.blueGammaSlider);
    EXPECT_EQ(s.colorReduction, written.colorReduction);
    EXPECT_EQ(s.autoRecalibratePalette, written.autoRecalibratePalette);
    EXPECT_EQ(std::memcmp(&s.monitorTone, &written.monitorTone, sizeof(s.monitorTone)), 0);
    EXPECT_EQ(s.panningEnabled, written.panningEnabled);
    EXPECT_EQ(s.panScrollSpeed, written.panScrollSpeed);
    EXPECT_EQ(s.coordinateOutput, written.coordinateOutput);
    EXPECT_EQ(s.colorModelReport, written.colorModelReport);
    EXPECT_EQ(s.canvasRepaintMode, written.canvasRepaintMode);
    EXPECT_EQ(s.statusIndicatorDisplay, written.statusIndicatorDisplay);
    EXPECT_EQ(s.keyboardZoomSpeed, written.keyboardZoomSpeed);
    EXPECT_EQ(s.numberOfProcessors, written.numberOfProcessors);
    EXPECT_EQ(s.interpolation, written.interpolation);
    EXPECT_EQ(std::memcmp(pen.pressureCurve, writtenPen.pressureCurve, sizeof(pen.pressureCurve)), 0);
    EXPECT_EQ(
        std::memcmp(&pen.pressureCurvePoints, &writtenPen.pressureCurvePoints, sizeof(shell::ControlCurve)),
        0);
    // Compares the record as bytes, so a separation field added later is covered without a new
    // line here.
    EXPECT_EQ(
        std::memcmp(&gOperationParameterBlock.separation, &writtenSeparation, sizeof(shell::SeparationSetup)),
        0);
    EXPECT_EQ(gOperationParameterBlock.postScript.translateX, 100);
    EXPECT_STREQ(gOperationParameterBlock.postScript.spotFunction[2], "Elliptical");
    EXPECT_EQ(gOperationParameterBlock.postScript.customScreen, 0)
        << "each run starts without custom screens";
    // Neither choice is kept in the profile.
    EXPECT_EQ(s.dithering, 1);
    EXPECT_EQ(s.panWithSliderBars, 0);
}

// The expected state is whatever the block held before the call, compared byte for byte, so no
// default has to be repeated here.
TEST_F(TnIniTest, AbsentFileLeavesEveryDefault) {
    const std::vector<uint8_t> before = BlockBytes();
    ReadSettings();
    ExpectBlockUnchanged(before);
}

TEST_F(TnIniTest, DamagedFileNeverStopsTheReaders) {
    {
        // The text holds zero bytes in the middle, so its length must come from the array size.
        // The 1 taken off is the terminator added by the compiler, and strlen would stop too
        // early.
        static const char kDamaged[] =
            "TNPROF\r\n\x01\x00\x00\x00\xff\xff\xff\xff garbage that runs past the end";
        // The enclosing braces close the stream, which flushes the bytes to disk before any reader
        // opens the file.
        std::ofstream file(IniPath(), std::ios::binary);
        file.write(kDamaged, sizeof(kDamaged) - 1);
    }
    const std::vector<uint8_t> before = BlockBytes();
    ReadSettings();
    ExpectBlockUnchanged(before);
    // Nothing is checked after this call; it only has to return on a damaged file.
    shell::ReadRecentImages();
    // With no readable screen size the stored style is not used and the answer is the fallback, 2.
    EXPECT_EQ(shell::ReadToolsWindowStyle(1024, 768), 2);

    // A profile cut short keeps its whole records and loses the rest.
    gOperationParameterBlock.settings.undoLevels = 5;
    // 60 differs from the default 25, so the last check can tell a value read from the cut record
    // from one that was left alone.
    gOperationParameterBlock.separation.colorBoost = 60;
    // Removes the damaged file so that the writer starts with none and the cut below is the only
    // damage.
    std::filesystem::remove(IniPath());
    shell::WriteProgramProfile(Snapshot(1024, 768));
    // The last value written is the 260-byte CUSTOMPS record and the one before it the 2996-byte
    // SEPARATION record. Cutting 1000 bytes takes the first and reaches into the second, while
    // NUMUNDOS lies far ahead of the cut and survives.
    std::filesystem::resize_file(IniPath(), std::filesystem::file_size(IniPath()) - 1000);
    shell::SetBuiltInDefaults();
    ReadSettings();
    EXPECT_EQ(gOperationParameterBlock.settings.undoLevels, 5);
    EXPECT_EQ(gOperationParameterBlock.separation.colorBoost, 25) << "the cut record is not read";
}

// A directory under the file's name makes opening fail whatever rights the test runs with, which
// file permissions would not do for root.
TEST_F(TnIniTest, ProfileThatCannotBeOpenedLeavesTheDefaults) {
    std::filesystem::create_directory(IniPath());
    const std::vector<uint8_t> before = BlockBytes();
    ReadSettings();
    ExpectBlockUnchanged(before);
    // The writer meets the same obstacle and must return without removing or replacing the
    // directory.
    shell::WriteProgramProfile(Snapshot(1024, 768));
    EXPECT_TRUE(std::filesystem::is_directory(IniPath()));
}

// A stored value out of range, and the value its field takes.
struct ClampCase {
    const char* app;
    const char* key;
    std::vector<uint8_t> stored;
    // Called only after the read, so it fetches the live value then. Returning double lets one
    // table hold bytes, 32-bit integers and floats, as double represents all of them exactly.
    std::function<double()> field;
    // Float limits are written with the f suffix because the field is a float widened to double:
    // 0.001f widens to the same double, whereas plain 0.001 is a different number and would not
    // compare equal.
    double expected;
};

// T sets the stored size, so the callers name it: Bytes<uint8_t>({0}) gives 1 byte and six int32_t
// values give 24. The bytes keep the machine's own order, as in the stored records.
template <typename T>
std::vector<uint8_t> Bytes(std::initializer_list<T> values) {
    std::vector<uint8_t> bytes(values.size() * sizeof(T));
    std::memcpy(bytes.data(), values.begin(), bytes.size());
    return bytes;
}

// Nine equal points of two 32-bit numbers make 9 * 2 * 4 = 72 bytes, the full size of
// PRESSURECURVEPOINTS, so a case may check any point.
std::vector<uint8_t> Curve(int32_t x, int32_t y) {
    std::vector<int32_t> values;
    for (int i = 0; i < 9; ++i) values.insert(values.end(), {x, y});
    std::vector<uint8_t> bytes(values.size() * 4);
    std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

std::vector<uint8_t> Table(int32_t value) {
    // The round brackets make 256 copies of the value. Braces would make a list of two numbers,
    // and the memcpy of 1024 bytes below would read past its end.
    std::vector<int32_t> values(256, value);
    std::vector<uint8_t> bytes(1024);
    std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

// Returns a reference, so the captureless lambdas in the tables see the block as it is when they
// run, not when the table is built.
shell::ProgramSettings& S() {
    return gOperationParameterBlock.settings;
}

// Comparisons with NaN are false, so tests against a lower and an upper limit can both let it
// through. The gamma case with it therefore expects 0.86 and not one of the limits.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
// Infinity also gives 0.86, whereas the finite but too large gamma 100 is cut to the upper limit
// 6.88.
const float kInfinity = std::numeric_limits<float>::infinity();

// Most rows expect the nearest limit, for example 200 becomes 99 for the cache size and 21 becomes
// 20 for the scroll speed. On/off values are limited as well, not tested for being nonzero: 5
// becomes 1 but -1 becomes 0. COLORMODELREPORT differs, since 1 and 6 both fall back to 0 while 3
// is kept. The same six MONITORTONE numbers serve several rows: -3 becomes 0, 300 becomes 255, and
// 5 stays.
std::vector<ClampCase> ClampCases() {
    return {
        {"CANVASCREATION", "NUMUNDOS", Bytes<uint8_t>({0}), [] { return S().undoLevels; }, 1},
        {"CANVASCREATION", "COMPRESSIONTECHNIQUE", Bytes<uint8_t>({7}),
         [] { return S().compressionTechnique; }, 1},
        {"CANVASCREATION", "COMPRESSIONCACHESIZE", Bytes<uint8_t>({0}),
         [] { return S().compressionCacheSize; }, 1},
        {"CANVASCREATION", "COMPRESSIONCACHESIZE", Bytes<uint8_t>({200}),
         [] { return S().compressionCacheSize; }, 99},
        {"CANVASCREATION", "GAMMARED", Bytes<float>({0.0f}), [] { return S().redGamma; }, 0.001f},
        {"CANVASCREATION", "GAMMAGREEN", Bytes<float>({-3.0f}), [] { return S().greenGamma; }, 0.001f},
        {"CANVASCREATION", "GAMMABLUE", Bytes<float>({100.0f}), [] { return S().blueGamma; }, 6.88f},
        {"CANVASCREATION", "GAMMARED", Bytes<float>({kNaN}), [] { return S().redGamma; }, 0.86f},
        {"CANVASCREATION", "GAMMABLUE", Bytes<float>({kInfinity}), [] { return S().blueGamma; }, 0.86f},
        {"CANVASCREATION", "GAMMAREDLOC", Bytes<int32_t>({-5}), [] { return S().redGammaSlider; }, 0},
        {"CANVASCREATION", "GAMMAGREENLOC", Bytes<int32_t>({150}), [] { return S().greenGammaSlider; }, 99},
        {"CANVASCREATION", "GAMMABLUELOC", Bytes<int32_t>({100}), [] { return S().blueGammaSlider; }, 99},
        {"CANVASCREATION", "COLORREDUCTION", Bytes<int32_t>({100}), [] { return S().colorReduction; }, 4096},
        {"CANVASCREATION", "COLORREDUCTION", Bytes<int32_t>({-1}), [] { return S().colorReduction; }, 4096},
        {"CANVASCREATION", "COLORAUTOCALIBRATE", Bytes<uint8_t>({9}),
         [] { return S().autoRecalibratePalette; }, 1},
        {"CANVASCREATION", "MONITORTONE", Bytes<int32_t>({-3, 300, 5, 256, -1, 1000}),
         [] { return S().monitorTone.redBlack; }, 0},
        {"CANVASCREATION", "MONITORTONE", Bytes<int32_t>({-3, 300, 5, 256, -1, 1000}),
         [] { return S().monitorTone.redWhite; }, 255},
        {"CANVASCREATION", "MONITORTONE", Bytes<int32_t>({-3, 300, 5, 256, -1, 1000}),
         [] { return S().monitorTone.greenBlack; }, 5},
        {"CANVASCREATION", "MONITORTONE", Bytes<int32_t>({-3, 300, 5, 256, -1, 1000}),
         [] { return S().monitorTone.blueWhite; }, 255},
        {"PROGRAMOP", "PANENABLESTATE", Bytes<int32_t>({5}), [] { return S().panningEnabled; }, 1},
        {"PROGRAMOP", "PANENABLESTATE", Bytes<int32_t>({-1}), [] { return S().panningEnabled; }, 0},
        {"PROGRAMOP", "PANSCROLLSPEED", Bytes<int32_t>({1}), [] { return S().panScrollSpeed; }, 2},
        {"PROGRAMOP", "PANSCROLLSPEED", Bytes<int32_t>({21}), [] { return S().panScrollSpeed; }, 20},
        {"PROGRAMOP", "COORDINATEOUTPUT", Bytes<int32_t>({2}), [] { return S().coordinateOutput; }, 1},
        {"PROGRAMOP", "COLORMODELREPORT", Bytes<uint8_t>({1}), [] { return S().colorModelReport; }, 0},
        {"PROGRAMOP", "COLORMODELREPORT", Bytes<uint8_t>({6}), [] { return S().colorModelReport; }, 0},
        {"PROGRAMOP", "COLORMODELREPORT", Bytes<uint8_t>({3}), [] { return S().colorModelReport; }, 3},
        {"PROGRAMOP", "CANVASREPAINTMODE", Bytes<uint8_t>({2}), [] { return S().canvasRepaintMode; }, 1},
        {"PROGRAMOP", "STATUSINDICATORDISPLAY", Bytes<int32_t>({-7}),
         [] { return S().statusIndicatorDisplay; }, 0},
        {"PROGRAMOP", "KEYBOARDZOOMSPEED", Bytes<int32_t>({-1}), [] { return S().keyboardZoomSpeed; }, 1},
        {"PROGRAMOP", "KEYBOARDZOOMSPEED", Bytes<int32_t>({9}), [] { return S().keyboardZoomSpeed; }, 5},
        {"PROGRAMOP", "NUMCPUSETTINGS", Bytes<uint8_t>({0}), [] { return S().numberOfProcessors; }, 1},
        {"PROGRAMOP", "NUMCPUSETTINGS", Bytes<uint8_t>({200}), [] { return S().numberOfProcessors; }, 64},
        {"PROGRAMOP", "INTERPOLATION", Bytes<uint8_t>({3}), [] { return S().interpolation; }, 2},
        {"PROGRAMOP", "PRESSURECURVEPOINTS", Curve(-5, 300),
         [] { return gOperationParameterBlock.pen.pressureCurvePoints.points[4].x; }, -1},
        {"PROGRAMOP", "PRESSURECURVEPOINTS", Curve(-5, 300),
         [] { return gOperationParameterBlock.pen.pressureCurvePoints.points[8].y; }, 255},
        {"PROGRAMOP", "PRESSURECURVE", Table(-20),
         [] { return gOperationParameterBlock.pen.pressureCurve[17]; }, 0},
        {"PROGRAMOP", "PRESSURECURVE", Table(70000),
         [] { return gOperationParameterBlock.pen.pressureCurve[255]; }, 255},
    };
}

TEST_F(TnIniTest, EveryValueReadIsLimitedToItsRange) {
    for (const ClampCase& c : ClampCases()) {
        // Each case starts from the defaults, as the value limited in the previous case would
        // otherwise stay in the block.
        shell::SetBuiltInDefaults();
        WriteRaw(c.app, c.key, c.stored.data(), static_cast<uint32_t>(c.stored.size()));
        ReadSettings();
        EXPECT_EQ(c.field(), c.expected) << c.key;
        // Each case needs a file holding only its own key, otherwise values from earlier rows
        // would be read along with it.
        std::filesystem::remove(IniPath());
    }
}

// A value of another size than its field: a shorter one fills the field's first bytes and
// leaves the rest as it was, a longer one gives only the field's size; both are still limited.
std::vector<ClampCase> SizeCases() {
    // Eight of the 24 bytes: only the red black and white points are stored, so green and blue
    // must keep their 0 and 255.
    const std::vector<uint8_t> redPoints = Bytes<int32_t>({10, 200});
    const std::vector<uint8_t> wideRedPoints = Bytes<int32_t>({-5, 300});
    // 28 bytes for a 24-byte field: the sixth number, 6, is the last one taken and the 7 is
    // dropped.
    const std::vector<uint8_t> sevenPoints = Bytes<int32_t>({1, 2, 3, 4, 5, 6, 7});
    // Twelve bytes of the 2996. The first float only makes room for four single bytes, all zero
    // until the next line sets one; 1.5 and 2.5 follow at offsets 4 and 8.
    std::vector<uint8_t> separation = Bytes<float>({0.0f, 1.5f, 2.5f});
    separation[0] = 1;  // display plates in colour, then the grey-balance and dot-gain powers
    // The two-byte 40 for GAMMAREDLOC yields 40 because the low bytes come first in memory and the
    // upper two bytes of the default are zero. In PRESSURECURVE, 100 is kept, 300 is cut to 255,
    // and entry 2, which is not stored, stays 2. The colour boost lies beyond the 12 stored
    // separation bytes and keeps 25.
    return {
        {"CANVASCREATION", "MONITORTONE", redPoints, [] { return S().monitorTone.redBlack; }, 10},
        {"CANVASCREATION", "MONITORTONE", redPoints, [] { return S().monitorTone.redWhite; }, 200},
        {"CANVASCREATION", "MONITORTONE", redPoints, [] { return S().monitorTone.greenBlack; }, 0},
        {"CANVASCREATION", "MONITORTONE", redPoints, [] { return S().monitorTone.blueWhite; }, 255},
        {"CANVASCREATION", "MONITORTONE", wideRedPoints, [] { return S().monitorTone.redBlack; }, 0},
        {"CANVASCREATION", "MONITORTONE", wideRedPoints, [] { return S().monitorTone.redWhite; }, 255},
        {"CANVASCREATION", "MONITORTONE", sevenPoints, [] { return S().monitorTone.blueWhite; }, 6},
        {"CANVASCREATION", "NUMUNDOS", Bytes<uint8_t>({7, 99}), [] { return S().undoLevels; }, 7},
        {"CANVASCREATION", "GAMMAREDLOC", Bytes<uint16_t>({40}), [] { return S().redGammaSlider; }, 40},
        {"CANVASCREATION", "GAMMARED", Bytes<float>({2.0f, kNaN}), [] { return S().redGamma; }, 2.0f},
        {"PROGRAMOP", "PRESSURECURVE", Bytes<int32_t>({100, 300}),
         [] { return gOperationParameterBlock.pen.pressureCurve[0]; }, 100},
        {"PROGRAMOP", "PRESSURECURVE", Bytes<int32_t>({100, 300}),
         [] { return gOperationParameterBlock.pen.pressureCurve[1]; }, 255},
        {"PROGRAMOP", "PRESSURECURVE", Bytes<int32_t>({100, 300}),
         [] { return gOperationParameterBlock.pen.pressureCurve[2]; }, 2},
        {"SEPARATION", "SETUP", separation, [] { return gOperationParameterBlock.separation.dotGainPower; },
         2.5f},
        {"SEPARATION", "SETUP", separation, [] { return gOperationParameterBlock.separation.colorBoost; },
         25},
    };
}

TEST_F(TnIniTest, AValueOfAnotherSizeFillsTheFieldsFirstBytesAndIsStillLimited) {
    for (const ClampCase& c : SizeCases()) {
        // The reset gives the bytes beyond a short value their known contents, which several rows
        // expect to find unchanged.
        shell::SetBuiltInDefaults();
        WriteRaw(c.app, c.key, c.stored.data(), static_cast<uint32_t>(c.stored.size()));
        ReadSettings();
        // The size is part of the message because the same key appears in several rows with values
        // of different lengths.
        EXPECT_EQ(c.field(), c.expected) << c.key << ", " << c.stored.size() << " bytes";
        std::filesystem::remove(IniPath());
    }
}

TEST_F(TnIniTest, StoredSeparationSetupIsMadeSound) {
    // Starts from a valid record so that only the fields spoilt below can be changed by the
    // limits.
    shell::SeparationSetup setup = gOperationParameterBlock.separation;
    setup.blackGeneration = 9;
    setup.totalInkLimit = 1000;
    setup.blackInkLimit = -4;
    setup.colorBoost = 101;
    // NaN has no nearest limit, so the field is expected to return to 0.89.
    setup.greyBalancePower = kNaN;
    // The two coordinates have different limits here: x is cut from 400 to 255, y from 300 to 100.
    setup.dotGainCurveM.points[3] = {400, 300};
    setup.ucrToleranceTable[10] = 250;
    setup.ucaCeiling = 200;
    setup.negatives = 4;
    // A preview frame only has meaning in the run that stored it, so any stored number must come
    // back as 0.
    setup.colorBalancePreviewFrame = 0x12345678;
    WriteValue("SEPARATION", "SETUP", setup);
    ReadSettings();
    const shell::SeparationSetup& s = gOperationParameterBlock.separation;
    EXPECT_EQ(s.blackGeneration, 2);
    EXPECT_EQ(s.totalInkLimit, 400);
    EXPECT_EQ(s.blackInkLimit, 0);
    EXPECT_EQ(s.colorBoost, 100);
    EXPECT_EQ(s.greyBalancePower, 0.89f);
    EXPECT_EQ(s.dotGainCurveM.points[3].x, 255);
    EXPECT_EQ(s.dotGainCurveM.points[3].y, 100);
    EXPECT_EQ(s.ucrToleranceTable[10], 100);
    EXPECT_EQ(s.ucaCeiling, 100);
    EXPECT_EQ(s.negatives, 1);
    EXPECT_EQ(s.colorBalancePreviewFrame, 0);
}

TEST_F(TnIniTest, StoredPostScriptOptionsLoseTheirPointerAndScreens) {
    shell::PostScriptOptions options = gOperationParameterBlock.postScript;
    // A stored address means nothing in a later run, so the reader has to replace it with zero.
    options.backup = 0xDEADBEEF;
    options.customScreen = 1;
    options.interpolate = 1;
    options.accurateScreens = 1;
    options.translateOn = 0;
    options.frequency[1] = kInfinity;
    options.angle[3] = -5.0f;
    // Fills the name to its last byte and leaves no terminator. Used as a string it would run into
    // the next member, so the reader is expected to put "Round" in its place.
    std::memset(options.spotFunction[0], 'A', sizeof(options.spotFunction[0]));
    // A properly ended name must come through unchanged, which shows that only the bad entry is
    // replaced and not the whole list.
    std::strcpy(options.spotFunction[1], "Diamond-Dot");
    WriteValue("CUSTOMPS", "EPSFSTRUCTURE", options);
    ReadSettings();
    const shell::PostScriptOptions& o = gOperationParameterBlock.postScript;
    EXPECT_EQ(o.backup, 0u);
    // A single flag left at 1 makes the sum nonzero.
    EXPECT_EQ(o.customScreen + o.interpolate + o.accurateScreens, 0);
    EXPECT_EQ(o.translateOn, 0);
    EXPECT_EQ(o.frequency[1], 53.0f);
    EXPECT_EQ(o.angle[3], 0.0f);
    EXPECT_STREQ(o.spotFunction[0], "Round");
    EXPECT_STREQ(o.spotFunction[1], "Diamond-Dot");
}

// Checks the writer alone. It queries the file directly because the program's readers clear both
// fields themselves and would hide a nonzero value in the file.
TEST_F(TnIniTest, StoredPointerAndWindowHandleAreWrittenAsZero) {
    gOperationParameterBlock.postScript.backup = 0x1234;
    gOperationParameterBlock.separation.colorBalancePreviewFrame = 99;
    shell::WriteProgramProfile(Snapshot(1024, 768));
    platform::HINI ini = platform::OpenProfile(IniPath().c_str());
    // Both buffers start as zero, so the zero checks below mean something only because the queries
    // are asserted to have succeeded.
    shell::PostScriptOptions options{};
    shell::SeparationSetup setup{};
    uint32_t length = sizeof(options);
    ASSERT_TRUE(platform::QueryProfileData(ini, "CUSTOMPS", "EPSFSTRUCTURE", &options, &length));
    length = sizeof(setup);
    ASSERT_TRUE(platform::QueryProfileData(ini, "SEPARATION", "SETUP", &setup, &length));
    platform::CloseProfile(ini);
    EXPECT_EQ(options.backup, 0u);
    EXPECT_EQ(setup.colorBalancePreviewFrame, 0);
    // The writer has to clear the field in a copy, as the running program goes on using the
    // pointer in the live record.
    EXPECT_EQ(gOperationParameterBlock.postScript.backup, 0x1234u) << "the live record keeps its own";
}

}  // namespace
