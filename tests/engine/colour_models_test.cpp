/*
 * Checks conversions between 8-bit RGB and the HLS, HSV, CMY, CMYK and XYZ models, along with
 * gamut scaling, channel clamping and the paint colour. Small adapters turn the converters' output
 * pointers into returned values, so tables and photo-like pixels can be compared component by
 * component. Primaries and greys are held against written numbers, HLS of photo-like pixels
 * against integer arithmetic done here, and XYZ against its own way back. The computed XYZ
 * matrices are initialised before their converters are used; the fixed ones are used without that
 * step.
 */
#include "engine/colour_models.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine_test_support.h"

namespace {

struct Rgb {
    uint8_t r, g, b;
};
// Components in the order of the model at hand: hue, lightness, saturation for HLS, but hue,
// saturation, value for HSV.
struct Triple {
    int32_t a, b, c;
};

using ToModel = void (*)(uint8_t, uint8_t, uint8_t, int32_t*, int32_t*, int32_t*);
using FromModel = void (*)(int32_t, int32_t, int32_t, uint8_t*, uint8_t*, uint8_t*);

// The outputs start unset, so the converter has to write all three, even for greys, where the hue
// carries no meaning.
Triple To(ToModel convert, Rgb p) {
    Triple t;
    convert(p.r, p.g, p.b, &t.a, &t.b, &t.c);
    return t;
}
Rgb From(FromModel convert, Triple t) {
    Rgb p;
    convert(t.a, t.b, t.c, &p.r, &p.g, &p.b);
    return p;
}
Triple ToHls(Rgb p) {
    return To(engine::ConvertRgbToHls, p);
}
Rgb FromHls(Triple t) {
    return From(engine::ConvertHlsToRgb, t);
}
Rgb FromHsv(Triple t) {
    return From(engine::ConvertHsvToRgb, t);
}

void ExpectTriple(Triple got, Triple want) {
    EXPECT_EQ(got.a, want.a);
    EXPECT_EQ(got.b, want.b);
    EXPECT_EQ(got.c, want.c);
}
void ExpectRgb(Rgb got, Rgb want) {
    EXPECT_EQ(got.r, want.r);
    EXPECT_EQ(got.g, want.g);
    EXPECT_EQ(got.b, want.b);
}

struct ModelCase {
    Rgb rgb;
    Triple hls;
    Triple hsv;
};

TEST(ColourModels, HlsAndHsvOfPrimariesGreysAndSecondaries) {
    // Hue is in degrees and the rest in whole percent, truncated: 128 / 255 is 50.2 percent and
    // gives 50. Greys have hue 0 and saturation 0.
    const ModelCase cases[] = {
        {{255, 0, 0}, {0, 50, 100}, {0, 100, 100}},     {{0, 255, 0}, {120, 50, 100}, {120, 100, 100}},
        {{0, 0, 255}, {240, 50, 100}, {240, 100, 100}}, {{255, 255, 0}, {60, 50, 100}, {60, 100, 100}},
        {{128, 128, 128}, {0, 50, 0}, {0, 0, 50}},      {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
        {{255, 255, 255}, {0, 100, 0}, {0, 0, 100}},    {{255, 0, 255}, {300, 50, 100}, {300, 100, 100}},
    };
    for (const ModelCase& c : cases) {
        // The casts make the bytes print as numbers; a uint8_t would be streamed as a character.
        SCOPED_TRACE(testing::Message() << int(c.rgb.r) << "," << int(c.rgb.g) << "," << int(c.rgb.b));
        ExpectTriple(ToHls(c.rgb), c.hls);
        ExpectTriple(To(engine::ConvertRgbToHsv, c.rgb), c.hsv);
    }
}

TEST(ColourModels, HlsAndHsvBackToRgb) {
    ExpectRgb(FromHls({0, 50, 100}), {255, 0, 0});
    ExpectRgb(FromHls({0, 50, 0}), {127, 127, 127});  // 0.5 x 255 truncated
    ExpectRgb(FromHls({120, 50, 100}), {0, 255, 0});
    ExpectRgb(FromHls({240, 50, 100}), {0, 0, 255});
    ExpectRgb(FromHls({200, 0, 100}), {0, 0, 0});  // no lightness: black
    ExpectRgb(FromHsv({0, 100, 100}), {255, 0, 0});
    ExpectRgb(FromHsv({360, 100, 100}), {255, 0, 0});  // 360 converts like 0
    ExpectRgb(FromHsv({120, 100, 100}), {0, 255, 0});
    // With saturation 0 the hue of 77 has no effect, and 0.5 x 255 truncates to 127.
    ExpectRgb(FromHsv({77, 0, 50}), {127, 127, 127});
}

// The hue, lightness and saturation of a byte triple worked in exact integer arithmetic.
struct ExactHls {
    Triple value;
    Triple isWhole;  // 1 where the exact value is a whole number
};
// Works on the bytes without dividing by 255 first, so the remainders tell whether a result is
// whole. For (200, 100, 50), d is 150 and sum 250: lightness is 25000 / 510 = 49 with a remainder,
// saturation 15000 / 250 = 60 and hue 50 x 60 / 150 = 20, both whole.
ExactHls ReferenceHls(Rgb p) {
    const int r = p.r, g = p.g, b = p.b;
    const int max = std::max({r, g, b}), min = std::min({r, g, b}), d = max - min, sum = max + min;
    ExactHls out{{0, sum * 100 / 510, 0}, {1, (sum * 100) % 510 == 0, 1}};
    // Greys stop here with hue and saturation 0; going on would divide by d = 0, and for black or
    // white by a zero sDen too.
    if (d == 0) return out;
    const int sDen = sum <= 255 ? sum : 510 - sum;
    out.value.c = d * 100 / sDen;
    out.isWhole.c = (d * 100) % sDen == 0;
    // The hue in sextants as a fraction over d, times 60.
    int sextants;
    // Red is tested first, so on a tie for the maximum it wins over green, and green over blue.
    // Yellow then takes d - 0 = d, one sextant, which is 60 degrees.
    if (r == max)
        sextants = g == min ? 5 * d + (max - b) : d - (max - g);
    else if (g == max)
        sextants = b == min ? d + (max - r) : 3 * d - (max - b);
    else
        sextants = r == min ? 3 * d + (max - g) : 5 * d - (max - r);
    // Pure red has both g and b at the minimum and reaches 5d + d = 6d, or 360 degrees; the
    // remainder brings it to 0.
    out.value.a = sextants * 60 / d % 360;
    out.isWhole.a = (sextants * 60) % d == 0;
    return out;
}

// A computed component agrees with the exact one, or, where the exact value is whole, lies one
// below it (the written order of the floating-point operations may land just under it).
void ExpectNearExact(int32_t got, int32_t exact, int whole, int32_t wrapBelow) {
    if (got == exact) return;
    // One below a hue of 0 is 359, round the circle, so the caller supplies the value for that
    // case.
    const int32_t below = exact == 0 ? wrapBelow : exact - 1;
    EXPECT_TRUE(whole && got == below) << "got " << got << ", exact " << exact;
}

TEST(ColourModels, HlsOfPhotographRowsMatchesExactArithmetic) {
    const std::vector<uint8_t> photo = engine_test::MakePhotoLikeImage(256, 24, 3);
    for (size_t i = 0; i + 2 < photo.size(); i += 3) {
        // The photo's bytes are stored blue first, so red is at i + 2.
        const Rgb p{photo[i + 2], photo[i + 1], photo[i]};
        const Triple got = ToHls(p);
        const ExactHls want = ReferenceHls(p);
        ExpectNearExact(got.a, want.value.a, want.isWhole.a, 359);
        ExpectNearExact(got.b, want.value.b, want.isWhole.b, -1);
        ExpectNearExact(got.c, want.value.c, want.isWhole.c, -1);
        // The expectations do not stop the test themselves; this ends it at the first bad pixel
        // and names it, instead of reporting up to 6144 of them.
        if (HasFailure()) FAIL() << "pixel " << int(p.r) << "," << int(p.g) << "," << int(p.b);
    }
}

TEST(ColourModels, CmyIsTheComplementAndFullBlackIsBlack) {
    uint8_t c, m, y;
    engine::ConvertRgbToCmy(0, 100, 255, &c, &m, &y);
    EXPECT_EQ(c, 255);
    EXPECT_EQ(m, 155);
    EXPECT_EQ(y, 0);
    Rgb p;
    engine::ConvertCmyToRgb(c, m, y, &p.r, &p.g, &p.b);
    ExpectRgb(p, {0, 100, 255});

    // Rgb only carries the three inks here: r, g and b stand for cyan, magenta and yellow.
    for (const Rgb inks : {Rgb{0, 0, 0}, Rgb{255, 255, 255}, Rgb{10, 200, 90}}) {
        engine::ConvertCmykToRgb(inks.r, inks.g, inks.b, 255, &p.r, &p.g, &p.b);
        ExpectRgb(p, {0, 0, 0});
    }
    engine::ConvertCmykToRgb(0, 0, 0, 0, &p.r, &p.g, &p.b);
    ExpectRgb(p, {255, 255, 255});
    // Cyan is full already and leaves red at 0; the other two inks rise from 0 to 0.2, leaving 0.8
    // x 255 = 204.
    engine::ConvertCmykToRgb(255, 0, 0, 51, &p.r, &p.g, &p.b);  // k = 0.2 raises every ink by a fifth
    ExpectRgb(p, {0, 204, 204});
}

TEST(ColourModels, ScaleIntoGamutKeepsRatiosUnderOne) {
    struct Case {
        float in[3], out[3];
    };
    // Negatives become 0, and a largest component above 1 divides all three: {4, 2, 3} over 4 is
    // {1, 0.5, 0.75}. Triples already under 1 are not scaled up.
    const Case cases[] = {
        {{2, 1, -1}, {1, 0.5f, 0}},
        {{0.5f, 0.2f, 0.1f}, {0.5f, 0.2f, 0.1f}},
        {{-1, -2, 0.5f}, {0, 0, 0.5f}},
        {{4, 2, 3}, {1, 0.5f, 0.75f}},
    };
    for (const Case& c : cases) {
        float a = c.in[0], b = c.in[1], d = c.in[2];
        engine::ScaleIntoGamut(&a, &b, &d);
        EXPECT_FLOAT_EQ(a, c.out[0]);
        EXPECT_FLOAT_EQ(b, c.out[1]);
        EXPECT_FLOAT_EQ(d, c.out[2]);
    }
}

// Photograph pixels through XYZ and back come within 1 of themselves (truncation may drop one).
void ExpectXyzRoundTrip(void (*toXyz)(uint8_t, uint8_t, uint8_t, float*, float*, float*),
                        void (*fromXyz)(float, float, float, uint8_t*, uint8_t*, uint8_t*)) {
    const std::vector<uint8_t> photo = engine_test::MakePhotoLikeImage(64, 8, 5);
    for (size_t i = 0; i + 2 < photo.size(); i += 3) {
        float x, y, z;
        Rgb back;
        toXyz(photo[i + 2], photo[i + 1], photo[i], &x, &y, &z);
        fromXyz(x, y, z, &back.r, &back.g, &back.b);
        // The byte differences are taken as int, so a result one below the original gives -1 and
        // not 255.
        EXPECT_LE(std::abs(back.r - photo[i + 2]), 1);
        EXPECT_LE(std::abs(back.g - photo[i + 1]), 1);
        EXPECT_LE(std::abs(back.b - photo[i]), 1);
    }
}

TEST(ColourModels, FixedXyzOfWhiteAndRoundTrip) {
    float x, y, z;
    engine::ConvertRgbToXyzFixed(255, 255, 255, &x, &y, &z);
    EXPECT_NEAR(x, 0.950456, 1e-6);
    EXPECT_NEAR(y, 1.0, 1e-6);
    EXPECT_NEAR(z, 1.088754, 1e-6);
    ExpectXyzRoundTrip(engine::ConvertRgbToXyzFixed, engine::ConvertXyzToRgbFixed);
}

TEST(ColourModels, ComputedMatrixMapsWhiteToTheWhitePointAndPrimariesToTheirChromaticities) {
    ASSERT_EQ(engine::InitializeColorMatrices(), 0);
    float x, y, z;
    engine::ConvertRgbToXyz(255, 255, 255, &x, &y, &z);
    // The white point has chromaticity x 0.3127 and y 0.3209, leaving 0.3664 for z. Dividing by y
    // gives the XYZ whose Y is 1.
    EXPECT_NEAR(x, 0.3127 / 0.3209, 1e-6);
    EXPECT_NEAR(y, 1.0, 1e-6);
    EXPECT_NEAR(z, 0.3664 / 0.3209, 1e-6);
    engine::ConvertRgbToXyz(255, 0, 0, &x, &y, &z);
    // Dividing by the sum removes the brightness and leaves the chromaticity of the primary.
    EXPECT_NEAR(x / (x + y + z), 0.6075, 1e-6);
    EXPECT_NEAR(y / (x + y + z), 0.3191, 1e-6);
    engine::ConvertRgbToXyz(0, 0, 255, &x, &y, &z);
    EXPECT_NEAR(z / (x + y + z), 0.6703, 1e-6);
    ExpectXyzRoundTrip(engine::ConvertRgbToXyz, engine::ConvertXyzToRgb);
}

TEST(ColourModels, ClampDifferAndPaintColour) {
    engine_test::ContextHolder context;
    // One value below the range, one above and one inside it; only the last may pass unchanged.
    int32_t r = -5, g = 300, b = 17;
    engine::ClampToChannelMaxima(&r, &g, &b, context.get());
    EXPECT_EQ(r, 0);
    EXPECT_EQ(g, 255);
    EXPECT_EQ(b, 17);
    EXPECT_EQ(engine::ColoursDiffer(0x102030, 0x102030), 0);
    // The colours differ in the lowest bit of one channel, the smallest difference there is.
    EXPECT_EQ(engine::ColoursDiffer(0x102030, 0x102031), 1);
    engine::SetContextPaintColor(0x12, 0x34, 0x56, context.get());
    EXPECT_EQ(context.get()->paintGreen, 0x34);
    // The packed value holds red in the highest of its three bytes and blue in the lowest.
    EXPECT_EQ(context.get()->paintValue, 0x123456u);
}

}  // namespace
