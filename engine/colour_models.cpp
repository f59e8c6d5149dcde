/*
 * Converts 8-bit RGB to and from several colour models. XYZ has two independent routes: one
 * through global matrices that InitializeColorMatrices must build first, one through constants;
 * both bring results back into range with ScaleIntoGamut before storing bytes. HLS and HSV share
 * their hue arithmetic: SextantHue finds the position on the colour circle, and StoreSextant turns
 * a position back into channels. Integer results are truncated, so a round trip need not return
 * the starting values.
 */
#include "engine/colour_models.h"

#include <algorithm>

#include "engine/pixel_packing.h"

namespace engine {

namespace {

struct Matrix3 {
    double m[3][3];
};

// Chromaticities x, y, z of the red, green and blue primaries, one column each.
constexpr Matrix3 kPrimaries{{{0.6075, 0.2271, 0.2052}, {0.3191, 0.5513, 0.1245}, {0.0734, 0.2216, 0.6703}}};
// The three add up to 1, like each column of kPrimaries. Only their ratios to kWhiteY are used.
constexpr double kWhiteX = 0.3127, kWhiteY = 0.3209, kWhiteZ = 0.3664;

// Built once at start-up by InitializeColorMatrices.
Matrix3 gRgbToXyz{};
// Both matrices are all zeros until the initialisation succeeds, and every conversion through them
// then yields 0.
Matrix3 gXyzToRgb{};

// By cofactors over the determinant (rule of Sarrus); a determinant of exactly 0 leaves the
// target as it is.
bool InvertMatrix(const Matrix3& a, Matrix3* inverse) {
    // This refers to the source itself, not a copy, so the source and the target must be different
    // matrices.
    const auto& m = a.m;
    const double determinant = m[0][0] * m[1][1] * m[2][2] + m[0][1] * m[1][2] * m[2][0] +
                               m[0][2] * m[1][0] * m[2][1] - m[0][2] * m[1][1] * m[2][0] -
                               m[0][0] * m[1][2] * m[2][1] - m[0][1] * m[1][0] * m[2][2];
    if (determinant == 0.0) return false;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // The cofactor of element (j, i), from the rows and columns that skip j and i.
            const int r0 = (j + 1) % 3, r1 = (j + 2) % 3, c0 = (i + 1) % 3, c1 = (i + 2) % 3;
            // Taking the indices cyclically builds in the alternating sign of the cofactors. For i
            // = 0, j = 1 this is m[2][1] * m[0][2] - m[2][2] * m[0][1], already the negated minor.
            inverse->m[i][j] = (m[r0][c0] * m[r1][c1] - m[r0][c1] * m[r1][c0]) / determinant;
        }
    }
    return true;
}

void MultiplyMatrix(const Matrix3& a, double u, double v, double w, float* x, float* y, float* z) {
    *x = static_cast<float>(a.m[0][0] * u + a.m[0][1] * v + a.m[0][2] * w);
    *y = static_cast<float>(a.m[1][0] * u + a.m[1][1] * v + a.m[1][2] * w);
    *z = static_cast<float>(a.m[2][0] * u + a.m[2][1] * v + a.m[2][2] * w);
}

float Unit(uint8_t channel) {
    return static_cast<float>(channel) / 255.0f;
}

// A channel fraction to a byte: truncate(value x 255), keeping the low 8 bits.
uint8_t ByteOfFraction(double value) {
    // Going through int32_t keeps a slightly excessive value well defined, as converting an
    // out-of-range double straight to a byte is not. 0.5 gives 127.5 and so 127.
    return static_cast<uint8_t>(static_cast<int32_t>(value * 255.0));
}

void StoreGamutBytes(float r, float g, float b, uint8_t* red, uint8_t* green, uint8_t* blue) {
    // Must come first: it brings the three values into 0 to 1, so that the products below fit a
    // byte.
    ScaleIntoGamut(&r, &g, &b);
    *red = static_cast<uint8_t>(static_cast<int32_t>(r * 255.0f));
    *green = static_cast<uint8_t>(static_cast<int32_t>(g * 255.0f));
    *blue = static_cast<uint8_t>(static_cast<int32_t>(b * 255.0f));
}

void StoreFractions(double r, double g, double b, uint8_t* red, uint8_t* green, uint8_t* blue) {
    *red = ByteOfFraction(r);
    *green = ByteOfFraction(g);
    *blue = ByteOfFraction(b);
}

// The channels of a hue sextant, shared by the HLS and HSV conversions: in each sextant one
// channel is at the top value, one at the bottom and one rising or falling between them.
void StoreSextant(int32_t sextant, double top, double rising, double falling, double bottom, uint8_t* red,
                  uint8_t* green, uint8_t* blue) {
    // Sextant 0 runs from red to yellow, with red at the top and green rising; the others follow
    // round the circle. A sextant outside 0 to 5 gives black, which is what a hue of 360 would get
    // from the HLS conversion; the HSV one folds it to 0 beforehand.
    switch (sextant) {
        case 0:
            return StoreFractions(top, rising, bottom, red, green, blue);
        case 1:
            return StoreFractions(falling, top, bottom, red, green, blue);
        case 2:
            return StoreFractions(bottom, top, rising, red, green, blue);
        case 3:
            return StoreFractions(bottom, falling, top, red, green, blue);
        case 4:
            return StoreFractions(rising, bottom, top, red, green, blue);
        case 5:
            return StoreFractions(top, bottom, falling, red, green, blue);
        default:
            *red = *green = *blue = 0;
    }
}

// The hue in sextants (0 to 6) of a colour whose largest and smallest channels differ, shared by
// the HLS and HSV conversions.
double SextantHue(double r, double g, double b, double max, double min) {
    // The caller must rule out max == min, which would divide by zero. Each fraction below is a
    // channel's distance from the top, 0 for the largest channel and 1 for the smallest. Pure red
    // gives 5 + 1 = 6 rather than 0, which is why the callers fold 360 degrees to 0; yellow gives
    // 1, green 2 and blue 4. The exact comparisons work because max and min are copies of the
    // channels.
    const double d = max - min;
    const double rc = (max - r) / d, gc = (max - g) / d, bc = (max - b) / d;
    if (r == max) return g == min ? 5 + bc : 1 - gc;
    if (g == max) return b == min ? 1 + rc : 3 - bc;
    return r == min ? 3 + gc : 5 - rc;
}

int32_t Clamp(int32_t value, int32_t maximum) {
    return value < 0 ? 0 : (value > maximum ? maximum : value);
}

}  // namespace

int InitializeColorMatrices() {
    Matrix3 inversePrimaries;
    if (!InvertMatrix(kPrimaries, &inversePrimaries)) return -1;
    // The white point as XYZ with Y set to 1, about 0.974, 1, 1.142.
    const double white[3] = {kWhiteX / kWhiteY, 1.0, kWhiteZ / kWhiteY};
    double scale[3];
    for (int i = 0; i < 3; ++i) {
        // Solves for the weight of each primary that makes equal full channels add up to the white
        // point. Multiplying the columns by these weights then maps RGB 1, 1, 1 to exactly that
        // white, apart from rounding.
        scale[i] = inversePrimaries.m[i][0] * white[0] + inversePrimaries.m[i][1] * white[1] +
                   inversePrimaries.m[i][2] * white[2];
    }
    Matrix3 rgbToXyz;
    for (int i = 0; i < 3; ++i) {
        for (int k = 0; k < 3; ++k) rgbToXyz.m[i][k] = kPrimaries.m[i][k] * scale[k];
    }
    Matrix3 xyzToRgb;
    if (!InvertMatrix(rgbToXyz, &xyzToRgb)) return -1;
    // Stored only after both inversions have succeeded, so a failure cannot leave a matrix without
    // its inverse.
    gRgbToXyz = rgbToXyz;
    gXyzToRgb = xyzToRgb;
    return 0;
}

void ConvertRgbToXyz(uint8_t red, uint8_t green, uint8_t blue, float* x, float* y, float* z) {
    MultiplyMatrix(gRgbToXyz, Unit(red), Unit(green), Unit(blue), x, y, z);
}

void ConvertXyzToRgb(float x, float y, float z, uint8_t* red, uint8_t* green, uint8_t* blue) {
    float r, g, b;
    MultiplyMatrix(gXyzToRgb, x, y, z, &r, &g, &b);
    StoreGamutBytes(r, g, b, red, green, blue);
}

void ConvertRgbToXyzFixed(uint8_t red, uint8_t green, uint8_t blue, float* x, float* y, float* z) {
    // Needs no initialisation. White comes out as about 0.950, 1, 1.089, not the white of the
    // matrix route, so a colour converted by one route should not be brought back by the other.
    const float r = Unit(red), g = Unit(green), b = Unit(blue);
    *x = static_cast<float>(0.412453 * r + 0.357580 * g + 0.180423 * b);
    *y = static_cast<float>(0.212671 * r + 0.715160 * g + 0.072169 * b);
    *z = static_cast<float>(0.019334 * r + 0.119193 * g + 0.950227 * b);
}

void ConvertXyzToRgbFixed(float x, float y, float z, uint8_t* red, uint8_t* green, uint8_t* blue) {
    const auto r = static_cast<float>(3.240479 * x - 1.537150 * y - 0.498535 * z);
    const auto g = static_cast<float>(-0.969256 * x + 1.875991 * y + 0.041556 * z);
    const auto b = static_cast<float>(0.055648 * x - 0.204043 * y + 1.057311 * z);
    StoreGamutBytes(r, g, b, red, green, blue);
}

void ScaleIntoGamut(float* a, float* b, float* c) {
    float* values[3] = {a, b, c};
    // h ends as the reciprocal of the largest value above 1. Scaling all three by it keeps their
    // ratios, and with them the hue, where cutting each off at 1 would not: 2, 1, -0.5 becomes 1,
    // 0.5, 0.
    float h = 1.0f;
    for (float* v : values) {
        if (*v < 0.0f) *v = 0.0f;
        if (*v > 1.0f) h = std::min(h, 1.0f / *v);
    }
    if (h < 1.0f) {
        for (float* v : values) *v *= h;
    }
}

void ConvertRgbToCmy(uint8_t red, uint8_t green, uint8_t blue, uint8_t* cyan, uint8_t* magenta,
                     uint8_t* yellow) {
    *cyan = static_cast<uint8_t>(255 - red);
    *magenta = static_cast<uint8_t>(255 - green);
    *yellow = static_cast<uint8_t>(255 - blue);
}

void ConvertCmyToRgb(uint8_t cyan, uint8_t magenta, uint8_t yellow, uint8_t* red, uint8_t* green,
                     uint8_t* blue) {
    // Complementing is its own inverse, so the same function serves both directions.
    ConvertRgbToCmy(cyan, magenta, yellow, red, green, blue);
}

void ConvertCmykToRgb(uint8_t cyan, uint8_t magenta, uint8_t yellow, uint8_t black, uint8_t* red,
                      uint8_t* green, uint8_t* blue) {
    const double k = black / 255.0;
    const auto ink = [k](uint8_t value) {
        // Black lifts each ink towards full coverage. Cyan 128 with black 51 gives 0.2 + 0.8 x 128
        // / 255, about 0.602; that truncates to 153, so red is 102.
        const double i = std::min(1.0, k + (1 - k) * value / 255.0);
        return static_cast<uint8_t>(255 - static_cast<int32_t>(i * 255.0));
    };
    *red = ink(cyan);
    *green = ink(magenta);
    *blue = ink(yellow);
}

void ConvertHlsToRgb(int32_t hue, int32_t lightness, int32_t saturation, uint8_t* red, uint8_t* green,
                     uint8_t* blue) {
    const double l = lightness / 100.0, s = saturation / 100.0;
    // v is the largest channel and m below the smallest, placed so that the lightness is their
    // mean. Lightness 25 with saturation 50 gives 0.375 and 0.125.
    const double v = l <= 0.5 ? l * (1 + s) : l + s - l * s;
    // Black leaves here because the division by v below needs it above 0.
    if (v <= 0) {
        *red = *green = *blue = 0;
        return;
    }
    const double m = 2 * l - v;
    const double h6 = hue / 360.0 * 6;
    const auto sextant = static_cast<int32_t>(h6);
    const double f = h6 - sextant;
    // Mathematically (v - m) * f, the distance covered within the sextant. Simplifying it could
    // change the rounding and so a truncated byte. Hue 90, lightness 50, saturation 100 has f =
    // 0.5 in sextant 1 and gives 127, 255, 0.
    const double vsf = v * ((v - m) / v) * f;
    const double mid1 = m + vsf, mid2 = v - vsf;
    StoreSextant(sextant, v, mid1, mid2, m, red, green, blue);
}

void ConvertRgbToHls(uint8_t red, uint8_t green, uint8_t blue, int32_t* hue, int32_t* lightness,
                     int32_t* saturation) {
    const double r = red / 255.0, g = green / 255.0, b = blue / 255.0;
    const double max = std::max({r, g, b}), min = std::min({r, g, b});
    const double l = (max + min) / 2;
    double h = 0, s = 0;
    // Greys keep hue and saturation 0. For other colours neither divisor can be 0, as max lies
    // above min and both lie within 0 to 1. For example 255, 128, 0 gives hue 30, lightness 50,
    // saturation 100.
    if (max != min) {
        const double d = max - min;
        s = l <= 0.5 ? d / (max + min) : d / (2 - max - min);
        h = SextantHue(r, g, b, max, min) / 6 * 360;
        if (h == 360) h = 0;
    }
    *hue = static_cast<int32_t>(h);
    *lightness = static_cast<int32_t>(l * 100);
    *saturation = static_cast<int32_t>(s * 100);
}

void ConvertHsvToRgb(int32_t hue, int32_t saturation, int32_t value, uint8_t* red, uint8_t* green,
                     uint8_t* blue) {
    const double s = saturation / 100.0, v = value / 100.0;
    double h6 = hue / 60.0;
    if (h6 == 6) h6 = 0;
    if (s == 0) return StoreFractions(v, v, v, red, green, blue);
    const auto sextant = static_cast<int32_t>(h6);
    const double f = h6 - sextant;
    // p is the bottom channel, q the falling and t the rising one. Hue 90, saturation 50, value
    // 100 gives p = 0.5 and q = t = 0.75, stored as 191, 255, 127.
    const double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    StoreSextant(sextant, v, t, q, p, red, green, blue);
}

void ConvertRgbToHsv(uint8_t red, uint8_t green, uint8_t blue, int32_t* hue, int32_t* saturation,
                     int32_t* value) {
    const double r = red / 255.0, g = green / 255.0, b = blue / 255.0;
    const double max = std::max({r, g, b}), min = std::min({r, g, b});
    *value = static_cast<int32_t>(max * 100);
    *saturation = max == 0 ? 0 : static_cast<int32_t>((max - min) / max * 100);
    *hue = 0;
    // Tests the truncated percentage, so a near-grey such as 255, 255, 253 (0.78 percent) gets hue
    // 0, although the HLS conversion still computes one for it. The test also keeps max == min
    // away from SextantHue.
    if (max == 0 || *saturation == 0) return;
    // The sextant hue lies in 0 ... 6, so the hue is never negative.
    *hue = static_cast<int32_t>(60 * SextantHue(r, g, b, max, min));
    if (*hue == 360) *hue = 0;
}

void ClampToChannelMaxima(int32_t* red, int32_t* green, int32_t* blue, const EngineContext* context) {
    *red = Clamp(*red, context->redMaximum);
    *green = Clamp(*green, context->greenMaximum);
    *blue = Clamp(*blue, context->blueMaximum);
}

int ColoursDiffer(uint32_t first, uint32_t second) {
    return first != second ? 1 : 0;
}

// Sets the channels and the packed value together, so that they stay in step. The channels are not
// limited here; ClampToChannelMaxima does that where it is needed.
void SetContextPaintColor(int32_t red, int32_t green, int32_t blue, EngineContext* context) {
    context->paintRed = red;
    context->paintGreen = green;
    context->paintBlue = blue;
    PackPixelValue(red, green, blue, &context->paintValue, context);
}

}  // namespace engine
