// Conversions between the program's 8-bit red, green, blue and the colour models its tools,
// effects and separations work in: HLS, HSV, CMY, CMYK and CIE XYZ; and three small operations on
// colour values and on a context's paint colour.
//
// Precision: the XYZ triples, the r, g, b of the XYZ paths and the values ScaleIntoGamut works on
// are 32-bit floats; the matrices are 64-bit. HLS, HSV and CMYK arithmetic is done in doubles, in
// the order the formulas are written, and every conversion to an integer truncates toward zero.
#pragma once

#include <cstdint>

#include "engine/engine.h"

namespace engine {

// Builds the RGB-to-XYZ matrix from the stored primaries and white point, and its inverse. Called
// once at start-up, before any thread converts; 0, or -1 when a matrix is singular.
int InitializeColorMatrices();

// Through the matrices of InitializeColorMatrices; no gamma. X, Y, Z on the scale where 255 is 1.0.
void ConvertRgbToXyz(uint8_t red, uint8_t green, uint8_t blue, float* x, float* y, float* z);
void ConvertXyzToRgb(float x, float y, float z, uint8_t* red, uint8_t* green, uint8_t* blue);
// Through the fixed coefficients of the BT.709 primaries with the D65 white.
void ConvertRgbToXyzFixed(uint8_t red, uint8_t green, uint8_t blue, float* x, float* y, float* z);
void ConvertXyzToRgbFixed(float x, float y, float z, uint8_t* red, uint8_t* green, uint8_t* blue);
// Negative values become 0; then, when any value is above 1, all three are scaled so that the
// largest is 1.
void ScaleIntoGamut(float* a, float* b, float* c);

// Each result is the complement (255 - value) of the input in the same position.
void ConvertRgbToCmy(uint8_t red, uint8_t green, uint8_t blue, uint8_t* cyan, uint8_t* magenta,
                     uint8_t* yellow);
void ConvertCmyToRgb(uint8_t cyan, uint8_t magenta, uint8_t yellow, uint8_t* red, uint8_t* green,
                     uint8_t* blue);
// The display colour of a CMYK pixel: each ink raised by black, min(1, k + (1 - k) x ink).
void ConvertCmykToRgb(uint8_t cyan, uint8_t magenta, uint8_t yellow, uint8_t black, uint8_t* red,
                      uint8_t* green, uint8_t* blue);

// Hue in degrees 0 to 359, lightness and saturation in percent 0 to 100.
void ConvertHlsToRgb(int32_t hue, int32_t lightness, int32_t saturation, uint8_t* red, uint8_t* green,
                     uint8_t* blue);
void ConvertRgbToHls(uint8_t red, uint8_t green, uint8_t blue, int32_t* hue, int32_t* lightness,
                     int32_t* saturation);
// Hue in degrees (360 converts like 0), saturation and value in percent.
void ConvertHsvToRgb(int32_t hue, int32_t saturation, int32_t value, uint8_t* red, uint8_t* green,
                     uint8_t* blue);
void ConvertRgbToHsv(uint8_t red, uint8_t green, uint8_t blue, int32_t* hue, int32_t* saturation,
                     int32_t* value);

// Each channel raised to 0 and lowered to the context's maximum of that channel.
void ClampToChannelMaxima(int32_t* red, int32_t* green, int32_t* blue, const EngineContext* context);
// 1 when the two packed values differ, else 0.
int ColoursDiffer(uint32_t first, uint32_t second);
// The context's paint colour and its packed value.
void SetContextPaintColor(int32_t red, int32_t green, int32_t blue, EngineContext* context);

}  // namespace engine
