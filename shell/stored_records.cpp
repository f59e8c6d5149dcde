/*
 * Brings separation set-ups and PostScript options that come from storage back into range, field
 * by field and in place. Numbers are clamped to their limits, on/off bytes become 0 or 1, and a
 * float that is not a number gives way to a default. Curves are limited together with the
 * 256-entry tables that go with them. Spot-function names are looked up in the program's string
 * resources, and a name without a match is replaced. The records are plain memory owned by the
 * caller, and no errors are reported.
 */
#include "shell/stored_records.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/res/resources.h"
#include "shell/record_defaults.h"

namespace shell {

namespace {

constexpr float kMaximumScreenValue = 999.99f;  // three digits before the point, two after

// Each point is limited on its own, so x 300 becomes 255 and y 120 becomes 100; the number of
// points and their order stay as they were.
void LimitCurve(ControlCurve* curve) {
    for (engine::ControlCurvePoint& p : curve->points) {
        p.x = std::clamp(p.x, 0, 255);
        p.y = std::clamp(p.y, 0, 100);
    }
}

void LimitTable(uint8_t* table) {
    for (int i = 0; i < 256; ++i) table[i] = std::clamp<uint8_t>(table[i], 0, 100);
}

void LimitCurveAndTable(ControlCurve* curve, uint8_t* table) {
    LimitCurve(curve);
    LimitTable(table);
}

// The finite test has to come first, because std::clamp hands a NaN back unchanged. With the
// screen limits, 1200 becomes 999.99, while an infinity becomes the fallback and not the nearer
// limit.
float FiniteOr(float value, float fallback, float low, float high) {
    return std::isfinite(value) ? std::clamp(value, low, high) : fallback;
}

uint8_t Switch(uint8_t value) {
    return value != 0 ? 1 : 0;
}

}  // namespace

// The comparison is exact, including case. An index whose string cannot be loaded is passed over,
// and the search goes on with the next.
int32_t FindSpotFunction(const char* name) {
    for (int32_t i = 0; i < kSpotFunctionCount; ++i) {
        char known[64] = {};
        if (platform::LoadStringResource(0, kSpotFunctionNames + i, known, sizeof known) > 0 &&
            std::strcmp(name, known) == 0)
            return i;
    }
    return -1;
}

void LimitSeparationSetup(SeparationSetup* s) {
    s->displayPlatesInColor = Switch(s->displayPlatesInColor);
    s->greyBalancePower = FiniteOr(s->greyBalancePower, kDefaultCurvePower, 0.0f, kMaximumScreenValue);
    s->dotGainPower = FiniteOr(s->dotGainPower, kDefaultCurvePower, 0.0f, kMaximumScreenValue);
    s->blackGeneration = std::clamp<uint8_t>(s->blackGeneration, 0, 2);
    s->blackInkLimit = std::clamp(s->blackInkLimit, 0, 100);
    // The lower limit is 200, not 0, so a record holding 0 comes out as 200.
    s->totalInkLimit = std::clamp(s->totalInkLimit, 200, 400);
    s->colorBoost = std::clamp(s->colorBoost, 0, 100);
    LimitCurveAndTable(&s->blackRampCurve, s->blackRampTable);
    LimitCurveAndTable(&s->greyBalanceCurveC, s->greyBalanceTableC);
    LimitCurveAndTable(&s->greyBalanceCurveM, s->greyBalanceTableM);
    LimitCurveAndTable(&s->greyBalanceCurveY, s->greyBalanceTableY);
    LimitCurveAndTable(&s->ucrToleranceCurve, s->ucrToleranceTable);
    LimitCurveAndTable(&s->dotGainCurveC, s->dotGainTableC);
    LimitCurveAndTable(&s->dotGainCurveM, s->dotGainTableM);
    LimitCurveAndTable(&s->dotGainCurveY, s->dotGainTableY);
    LimitCurveAndTable(&s->dotGainCurveK, s->dotGainTableK);
    s->ucaThreshold = std::clamp<uint8_t>(s->ucaThreshold, 0, 100);
    s->ucaCeiling = std::clamp<uint8_t>(s->ucaCeiling, 0, 100);
    s->ucaCyanAmount = std::clamp<uint8_t>(s->ucaCyanAmount, 0, 100);
    s->ucaMagentaAmount = std::clamp<uint8_t>(s->ucaMagentaAmount, 0, 100);
    s->ucaYellowAmount = std::clamp<uint8_t>(s->ucaYellowAmount, 0, 100);
    s->colorBalanceMode = Switch(s->colorBalanceMode);
    s->colorBalancePreviewFrame = 0;
    s->negatives = Switch(s->negatives);
}

void LimitPostScriptOptions(PostScriptOptions* o) {
    o->translateOn = Switch(o->translateOn);
    o->scaleOn = Switch(o->scaleOn);
    o->customScreen = Switch(o->customScreen);
    for (int plate = 0; plate < 4; ++plate) {
        o->frequency[plate] =
            FiniteOr(o->frequency[plate], kDefaultScreenFrequency, 0.0f, kMaximumScreenValue);
        o->angle[plate] = FiniteOr(o->angle[plate], kDefaultScreenAngles[plate], 0.0f, kMaximumScreenValue);
        char* name = o->spotFunction[plate];
        // The terminator is looked for first because FindSpotFunction runs strcmp on the name;
        // without one the comparison could read past the end of the array.
        if (std::memchr(name, '\0', sizeof(o->spotFunction[plate])) == nullptr || FindSpotFunction(name) < 0)
            std::strcpy(name, kDefaultSpotFunction);
    }
    o->scaleX = std::clamp(o->scaleX, 0, std::numeric_limits<int32_t>::max());
    o->scaleY = std::clamp(o->scaleY, 0, std::numeric_limits<int32_t>::max());
    o->interpolate = Switch(o->interpolate);
    o->accurateScreens = Switch(o->accurateScreens);
    o->backup = 0;
}

}  // namespace shell
