// TN.INI: the canvas-creation and program-operation settings, the separation set-up and the
// PostScript options, and the writer of the whole profile.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "shell/parameter_block.h"
#include "shell/profile_access.h"
#include "shell/program_profiles.h"
#include "shell/stored_records.h"

namespace shell {

namespace {

constexpr const char* kCanvasCreation = "CANVASCREATION";
constexpr const char* kProgramOperation = "PROGRAMOP";

// The kind decides how LimitValue checks a value: Byte, Int32 and Float are clamped, ColorModel is
// accepted or refused as a whole.
enum class ValueKind : uint8_t { Byte, Int32, Float, ColorModel };

// One settings value: its key, its field and size, and the range every element is limited to.
struct SettingKey {
    const char* key;
    ValueKind kind;
    // Points straight into the global parameter block, which owns the memory; reading and writing
    // the profile both go through this pointer.
    void* field;
    // Size in bytes, both of the field and of the stored value. For Int32 it must be a multiple of
    // 4, since LimitValue walks the value in steps of 4 and a remainder would take it past the
    // end.
    uint32_t size;
    // Held as double, which represents every int32_t and float exactly, so one pair of limits
    // serves all the numeric kinds. ColorModel does not use them.
    double low, high;
};

constexpr double kMaxInt32 = std::numeric_limits<int32_t>::max();
// Gamma = stretched slider position / 50: at least 0.001, at most (6 x 99 - 250) / 50.
constexpr double kMinimumGamma = 0.001, kMaximumGamma = 6.88;

// The table is built on the first call and then shared by the reader and the writer, so key, field
// and size agree in both directions. It stores addresses within the global block, not values, so
// later changes to the settings are seen. MONITORTONE is a whole structure, limited as a run of
// 32-bit elements.
const std::vector<SettingKey>& CanvasCreationKeys() {
    ProgramSettings& s = gOperationParameterBlock.settings;
    static const std::vector<SettingKey> keys = {
        {"NUMUNDOS", ValueKind::Byte, &s.undoLevels, 1, 1, 255},
        {"COMPRESSIONTECHNIQUE", ValueKind::Byte, &s.compressionTechnique, 1, 0, 1},
        {"COMPRESSIONCACHESIZE", ValueKind::Byte, &s.compressionCacheSize, 1, 1, 99},
        {"GAMMARED", ValueKind::Float, &s.redGamma, 4, kMinimumGamma, kMaximumGamma},
        {"GAMMAGREEN", ValueKind::Float, &s.greenGamma, 4, kMinimumGamma, kMaximumGamma},
        {"GAMMABLUE", ValueKind::Float, &s.blueGamma, 4, kMinimumGamma, kMaximumGamma},
        {"GAMMAREDLOC", ValueKind::Int32, &s.redGammaSlider, 4, 0, 99},
        {"GAMMAGREENLOC", ValueKind::Int32, &s.greenGammaSlider, 4, 0, 99},
        {"GAMMABLUELOC", ValueKind::Int32, &s.blueGammaSlider, 4, 0, 99},
        {"COLORREDUCTION", ValueKind::Int32, &s.colorReduction, 4, 4096, kMaxInt32},
        {"COLORAUTOCALIBRATE", ValueKind::Byte, &s.autoRecalibratePalette, 1, 0, 1},
        {"MONITORTONE", ValueKind::Int32, &s.monitorTone, sizeof(MonitorTone), 0, 255},
    };
    return keys;
}

// Works like CanvasCreationKeys, but also reaches into the pen state. The two pressure entries
// cover many 32-bit elements each; those of PRESSURECURVEPOINTS may go down to -1, so that -1
// survives a reading.
const std::vector<SettingKey>& ProgramOperationKeys() {
    ProgramSettings& s = gOperationParameterBlock.settings;
    PenState& pen = gOperationParameterBlock.pen;
    static const std::vector<SettingKey> keys = {
        {"PANENABLESTATE", ValueKind::Int32, &s.panningEnabled, 4, 0, 1},
        {"PANSCROLLSPEED", ValueKind::Int32, &s.panScrollSpeed, 4, 2, 20},
        {"COORDINATEOUTPUT", ValueKind::Int32, &s.coordinateOutput, 4, 0, 1},
        {"COLORMODELREPORT", ValueKind::ColorModel, &s.colorModelReport, 1, 0, 5},
        {"CANVASREPAINTMODE", ValueKind::Byte, &s.canvasRepaintMode, 1, 0, 1},
        {"STATUSINDICATORDISPLAY", ValueKind::Int32, &s.statusIndicatorDisplay, 4, 0, 1},
        {"KEYBOARDZOOMSPEED", ValueKind::Int32, &s.keyboardZoomSpeed, 4, 1, 5},
        {"NUMCPUSETTINGS", ValueKind::Byte, &s.numberOfProcessors, 1, 1, 64},
        {"INTERPOLATION", ValueKind::Byte, &s.interpolation, 1, 0, 2},
        {"PRESSURECURVEPOINTS", ValueKind::Int32, &pen.pressureCurvePoints, sizeof(ControlCurve), -1, 255},
        {"PRESSURECURVE", ValueKind::Int32, pen.pressureCurve, sizeof(pen.pressureCurve), 0, 255},
    };
    return keys;
}

// Limits every element of the value in place; false when the value cannot be used.
bool LimitValue(const SettingKey& key, uint8_t* value) {
    switch (key.kind) {
        case ValueKind::Byte:
            *value = static_cast<uint8_t>(std::clamp<double>(*value, key.low, key.high));
            return true;
        case ValueKind::ColorModel:
            // Accepts 0 and 2 to 5. The value 1 lies inside the table's range of 0 to 5 but is
            // refused, and clamping could not express that gap.
            return *value == 0 || (*value >= 2 && *value <= 5);
        case ValueKind::Int32:
            for (uint32_t offset = 0; offset < key.size; offset += 4) {
                int32_t element;
                // The value is a plain byte buffer, so each element is copied out and back rather
                // than reached through an int32_t pointer. A PANSCROLLSPEED of 50, for example,
                // comes back as 20.
                std::memcpy(&element, value + offset, 4);
                element = static_cast<int32_t>(std::clamp<double>(element, key.low, key.high));
                std::memcpy(value + offset, &element, 4);
            }
            return true;
        case ValueKind::Float: {
            float element;
            std::memcpy(&element, value, 4);
            // A NaN would pass through the clamp unchanged, so it is refused here, and an infinity
            // with it; the setting then keeps its present value.
            if (!std::isfinite(element)) return false;
            element = static_cast<float>(std::clamp<double>(element, key.low, key.high));
            std::memcpy(value, &element, 4);
            return true;
        }
    }
    // Every case above returns, so only a kind outside the enumeration gets here.
    return false;
}

// Whatever the fields hold before the call serves as their default: a profile that does not open,
// a value that cannot be read or one that LimitValue refuses leaves the field as it was. The
// defaults must therefore be in place first.
void ReadSettingKeys(const char* app, const std::vector<SettingKey>& keys) {
    ProgramProfile profile("TN");
    if (!profile) return;
    std::vector<uint8_t> value;
    for (const SettingKey& key : keys) {
        const auto* field = static_cast<const uint8_t*>(key.field);
        // Reading and limiting work on this copy, so the live field is written once, with a
        // checked value, and never holds an unchecked one.
        value.assign(field, field + key.size);
        if (!ReadStoredValue(profile.handle(), app, key.key, value.data(), key.size)) continue;
        if (LimitValue(key, value.data())) std::memcpy(key.field, value.data(), key.size);
    }
}

// Stores the bytes just as they lie in memory, so the type and layout of a field are also its
// format in the profile.
void WriteValue(platform::HINI ini, const char* app, const char* key, const void* data, uint32_t size) {
    platform::WriteProfileData(ini, app, key, data, size);
}

// Any nonzero flag is stored as 1, in 4 bytes, whatever value the snapshot uses for visible.
void WriteVisibility(platform::HINI ini, const char* key, int32_t visible) {
    const int32_t value = visible != 0 ? 1 : 0;
    WriteValue(ini, kViews, key, &value, 4);
}

// Takes its values from two places: positions and visibility come from the caller's snapshot, the
// three one-byte layout choices from the global window layout. The positions are stored as whole
// SWP records.
void WriteViews(platform::HINI ini, const WindowLayoutSnapshot& w) {
    WriteValue(ini, kViews, "INFOAREALOCATION", &gWindowLayout.infoAreaLocation, 1);
    WriteValue(ini, kViews, "INFOAREAHELPSTATUS", &gWindowLayout.infoAreaHelpStatus, 1);
    WriteVisibility(ini, "INFOAREAVISIBILITY", w.infoAreaVisible);
    WriteVisibility(ini, "PALETTEWINDOWVISIBILITY", w.paletteWindowVisible);
    WriteValue(ini, kViews, "PALETTEWINDOWPOS", &w.paletteWindowPosition, sizeof(platform::SWP));
    WriteValue(ini, kViews, "TOOLSWINDOWSTYLE", &gWindowLayout.toolsWindowStyle, 1);
    WriteValue(ini, kViews, "TOOLSWINDOWPOS", &w.toolsWindowPosition, sizeof(platform::SWP));
    WriteVisibility(ini, "TOOLSWINDOWVISIBILITY", w.toolsWindowVisible);
    WriteVisibility(ini, "CONTINUOUSPALETTEWINDOWVISIBILITY", w.continuousPaletteWindowVisible);
    WriteValue(ini, kViews, "CONTINUOUSPALETTEWINDOWPOS", &w.continuousPaletteWindowPosition,
               sizeof(platform::SWP));
}

// The fields go out without a range check; the limits are applied when they are read back.
void WriteSettingKeys(platform::HINI ini, const char* app, const std::vector<SettingKey>& keys) {
    for (const SettingKey& key : keys) WriteValue(ini, app, key.key, key.field, key.size);
}

void WriteStoredRecords(platform::HINI ini, const WindowLayoutSnapshot& w) {
    WriteValue(ini, kScreenInfo, kScreenWidth, &w.screenWidth, 4);
    WriteValue(ini, kScreenInfo, kScreenHeight, &w.screenHeight, 4);
    // A copy is taken so that the window handle can be cleared in what is stored while the running
    // program keeps its own. A handle means nothing to a later run.
    SeparationSetup separation = gOperationParameterBlock.separation;
    separation.colorBalancePreviewFrame = 0;
    WriteValue(ini, kSeparation, kSeparationKey, &separation, sizeof(separation));
    // Copied for the same reason: the backup pointer is cleared in the stored record only.
    PostScriptOptions postScript = gOperationParameterBlock.postScript;
    postScript.backup = 0;
    WriteValue(ini, kCustomPostScript, kPostScriptKey, &postScript, sizeof(postScript));
}

}  // namespace

void ReadCanvasCreationProfile() {
    ReadSettingKeys(kCanvasCreation, CanvasCreationKeys());
}

void ReadProgramOperationProfile() {
    ReadSettingKeys(kProgramOperation, ProgramOperationKeys());
}

// The two records are handled independently, so a failure to read one does not hold back the
// other. Each is read into a copy, limited, and only then assigned to the global block.
void ReadSeparationAndPostScriptProfile() {
    ProgramProfile profile("TN");
    if (!profile) return;
    SeparationSetup separation = gOperationParameterBlock.separation;
    if (ReadStoredValue(profile.handle(), kSeparation, kSeparationKey, &separation, sizeof(separation))) {
        LimitSeparationSetup(&separation);
        gOperationParameterBlock.separation = separation;
    }
    PostScriptOptions postScript = gOperationParameterBlock.postScript;
    if (ReadStoredValue(profile.handle(), kCustomPostScript, kPostScriptKey, &postScript,
                        sizeof(postScript))) {
        LimitPostScriptOptions(&postScript);
        gOperationParameterBlock.postScript = postScript;
    }
    PostScriptOptions& options = gOperationParameterBlock.postScript;
    // These three switches end at 0 whenever the profile opens, even if the record was missing or
    // had them on. The frequencies, angles and spot functions just read are kept, so turning the
    // custom screen on again finds them.
    options.customScreen = 0;
    options.interpolate = 0;
    options.accurateScreens = 0;
}

// Must be given a snapshot that is already filled, as the window positions and screen size are
// taken from it. If the profile does not open, nothing is written.
void WriteProgramProfile(const WindowLayoutSnapshot& windows) {
    ProgramProfile profile("TN");
    if (!profile) return;
    WriteViews(profile.handle(), windows);
    WriteSettingKeys(profile.handle(), kCanvasCreation, CanvasCreationKeys());
    WriteSettingKeys(profile.handle(), kProgramOperation, ProgramOperationKeys());
    WriteStoredRecords(profile.handle(), windows);
}

}  // namespace shell
