/*
 * Fills settings records with their starting values and turns nine-point control curves into
 * 256-entry byte tables. The separation and colour-balance functions place the points of their
 * curves first and then build the tables from them, so points and tables agree. A table comes from
 * an integer line walk over the eight segments between neighbouring points.
 */
#include "shell/record_defaults.h"

#include <cstring>

namespace shell {

namespace {

// The largest integer not above numerator / denominator, for a positive denominator.
int32_t FloorDivide(int32_t numerator, int32_t denominator) {
    int32_t quotient = numerator / denominator;
    // Integer division cuts towards zero, so an inexact negative quotient is one too high: -7 / 2
    // gives -3, while the floor is -4.
    if (numerator % denominator != 0 && numerator < 0) --quotient;
    return quotient;
}

// Point k of the line from (x0, y0) to (x1, y1): one point per unit step along the longer axis,
// the other coordinate floored.
engine::ControlCurvePoint LinePoint(const engine::ControlCurvePoint& a, const engine::ControlCurvePoint& b,
                                    int32_t k) {
    const int32_t dx = b.x - a.x, dy = b.y - a.y;
    const int32_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    if (adx >= ady) {
        const int32_t x = a.x + (dx < 0 ? -k : k);
        // adx is 0 here only when both points coincide, and a.y is then returned without dividing.
        // From (0, 0) to (32, 6), k = 10 gives x = 10 and y = 60 / 32 floored, which is 1.
        return {x, adx == 0 ? a.y : a.y + FloorDivide(k * dy, adx)};
    }
    return {a.x + FloorDivide(k * dx, ady), a.y + (dy < 0 ? -k : k)};
}

void WriteSegment(const engine::ControlCurvePoint& a, const engine::ControlCurvePoint& b, uint8_t* table) {
    const int32_t adx = b.x > a.x ? b.x - a.x : a.x - b.x;
    const int32_t ady = b.y > a.y ? b.y - a.y : a.y - b.y;
    // Number of the last step, at which LinePoint returns b itself.
    const int32_t last = adx > ady ? adx : ady;
    int32_t j = 0;
    for (int32_t x = a.x; x <= b.x; ++x) {
        const engine::ControlCurvePoint p = LinePoint(a, b, j);
        // An x outside the table is walked without being written, so that j keeps in step with x.
        if (x >= 0 && x < 256) table[x] = static_cast<uint8_t>(p.y);
        // Moves j on to the first line point of the next x. From (0, 0) to (2, 6) the steps 0 to 2
        // share x = 0 and 3 to 5 share x = 1, so the table takes the points at j = 0, 3 and 6.
        ++j;
        while (j <= last && LinePoint(a, b, j).x == LinePoint(a, b, j - 1).x) ++j;
    }
}

// A curve with x = 0, 32, ..., 224, 255 and the given nine y values.
void SetCurvePoints(ControlCurve* curve, const int32_t (&y)[9]) {
    // The last x is 255 rather than 256, so the final segment is 31 wide and ends on the last
    // table entry.
    for (int i = 0; i < 9; ++i) curve->points[i] = {i == 8 ? 255 : 32 * i, y[i]};
}

constexpr int32_t kNeutral[9] = {50, 50, 50, 50, 50, 50, 50, 50, 50};
// Zero up to x = 64, then rising: between (64, 0) and (96, 6), x = 80 takes 16 * 6 / 32 = 3.
constexpr int32_t kBlackRamp[9] = {0, 0, 0, 6, 18, 40, 66, 89, 99};
constexpr int32_t kGreyBalanceCyan[9] = {54, 57, 61, 62, 61, 60, 55, 54, 53};
constexpr int32_t kUcrTolerance[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr int32_t kDotGain[9] = {50, 60, 62, 64, 62, 60, 58, 55, 50};

void SetSeparationCurves(SeparationSetup* s) {
    SetCurvePoints(&s->blackRampCurve, kBlackRamp);
    SetCurvePoints(&s->ucrToleranceCurve, kUcrTolerance);
    SetCurvePoints(&s->greyBalanceCurveY, kNeutral);
    SetCurvePoints(&s->greyBalanceCurveM, kNeutral);
    SetCurvePoints(&s->greyBalanceCurveC, kGreyBalanceCyan);
    SetCurvePoints(&s->dotGainCurveY, kDotGain);
    SetCurvePoints(&s->dotGainCurveM, kDotGain);
    SetCurvePoints(&s->dotGainCurveC, kDotGain);
    SetCurvePoints(&s->dotGainCurveK, kDotGain);
}

void BuildSeparationTables(SeparationSetup* s) {
    BuildCurveTable(s->blackRampCurve, s->blackRampTable);
    BuildCurveTable(s->ucrToleranceCurve, s->ucrToleranceTable);
    BuildCurveTable(s->greyBalanceCurveY, s->greyBalanceTableY);
    BuildCurveTable(s->greyBalanceCurveM, s->greyBalanceTableM);
    BuildCurveTable(s->greyBalanceCurveC, s->greyBalanceTableC);
    BuildCurveTable(s->dotGainCurveY, s->dotGainTableY);
    BuildCurveTable(s->dotGainCurveM, s->dotGainTableM);
    BuildCurveTable(s->dotGainCurveC, s->dotGainTableC);
    BuildCurveTable(s->dotGainCurveK, s->dotGainTableK);
}

}  // namespace

void BuildCurveTable(const ControlCurve& curve, uint8_t* table) {
    // Neighbouring segments share a point, and the later one writes it again. Where two points
    // have the same x, the y of the second therefore replaces that of the first.
    for (int i = 0; i < 8; ++i) WriteSegment(curve.points[i], curve.points[i + 1], table);
}

void SetSeparationSetupDefaults(SeparationSetup* setup) {
    setup->blackGeneration = 2;
    setup->blackInkLimit = 100;
    setup->totalInkLimit = 300;
    setup->colorBoost = 25;
    setup->minimumShadow = 0;
    setup->maximumHighlight = 255;
    setup->greyBalancePower = kDefaultCurvePower;
    setup->dotGainPower = kDefaultCurvePower;
    setup->ucaThreshold = 95;
    setup->ucaCeiling = 100;
    setup->ucaCyanAmount = 0;
    setup->ucaMagentaAmount = 0;
    setup->ucaYellowAmount = 0;
    setup->displayPlatesInColor = 0;
    setup->negatives = 0;
    // Padding is zeroed so that a bytewise copy of the record carries no leftover memory.
    setup->padding0 = 0;
    std::memset(setup->padding1, 0, sizeof(setup->padding1));
    std::memset(setup->padding2, 0, sizeof(setup->padding2));
    std::memset(setup->padding3, 0, sizeof(setup->padding3));
    SetSeparationCurves(setup);
    BuildSeparationTables(setup);
}

void SetPostScriptOptionsDefaults(PostScriptOptions* options) {
    // Has to come before the other assignments, which it would wipe out. It also clears the rest
    // of each spot-function name, since strcpy writes only the name and its terminating zero.
    std::memset(options, 0, sizeof(*options));
    options->translateOn = 1;
    options->scaleOn = 1;
    options->translateX = 36;
    options->translateY = 36;
    for (int plate = 0; plate < 4; ++plate) {
        options->frequency[plate] = kDefaultScreenFrequency;
        options->angle[plate] = kDefaultScreenAngles[plate];
        std::strcpy(options->spotFunction[plate], kDefaultSpotFunction);
    }
}

// All nine points have y = 50, so no segment rises and all 256 entries of each table become 50.
void ResetColorBalanceCurves(ColorBalanceCurveSet* curves) {
    SetCurvePoints(&curves->cyanCurve, kNeutral);
    SetCurvePoints(&curves->magentaCurve, kNeutral);
    SetCurvePoints(&curves->yellowCurve, kNeutral);
    BuildCurveTable(curves->cyanCurve, curves->cyanTable);
    BuildCurveTable(curves->magentaCurve, curves->magentaTable);
    BuildCurveTable(curves->yellowCurve, curves->yellowTable);
}

}  // namespace shell
