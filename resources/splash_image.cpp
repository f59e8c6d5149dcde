// Build-time generator of the splash file tnipeng.dll: a 450 x 248 title card drawn here, written
// as a 32-bit little-endian width and height followed by rows of blue, green, red bytes, bottom
// row first, without padding.
//
//   splash_image <output file>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <string_view>
#include <vector>

namespace {

constexpr int kWidth = 450;
constexpr int kHeight = 248;

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
};

// Pixels with y counted from the top, as the picture is drawn.
class Picture {
  public:
    Picture() : pixels_(static_cast<size_t>(kWidth) * kHeight) {}
    // Set drops a pixel outside the picture, so drawing code may run past the edges. At has no
    // such check and needs 0 <= x < kWidth and 0 <= y < kHeight.
    void Set(int x, int y, Rgb c) {
        if (x >= 0 && x < kWidth && y >= 0 && y < kHeight) pixels_[static_cast<size_t>(y) * kWidth + x] = c;
    }
    Rgb At(int x, int y) const { return pixels_[static_cast<size_t>(y) * kWidth + x]; }

  private:
    std::vector<Rgb> pixels_;
};

// Takes 0..1 and rounds to the nearest step: 0.5 becomes 127.5, then 128. The clamp comes before
// the narrowing, since 256 would otherwise wrap to 0.
uint8_t Channel(double v) {
    return static_cast<uint8_t>(std::clamp(std::lround(v * 255.0), 0L, 255L));
}

// t = 0 gives a and t = 1 gives b; channels 18 and 64 at 0.5 give 41.
Rgb Mix(Rgb a, Rgb b, double t) {
    return {Channel((a.r + (b.r - a.r) * t) / 255.0), Channel((a.g + (b.g - a.g) * t) / 255.0),
            Channel((a.b + (b.b - a.b) * t) / 255.0)};
}

// Hue in degrees, saturation and value 0..1.
Rgb FromHsv(double hue, double saturation, double value) {
    // The hue may exceed 360 but has to be at least 0, because fmod keeps the sign. Hue 90 at full
    // saturation and value gives h = 1.5, c = 1, x = 0.5 and sector 1, so {x, c, 0} becomes 128,
    // 255, 0.
    const double h = std::fmod(hue, 360.0) / 60.0;
    const double c = value * saturation;
    const double x = c * (1.0 - std::fabs(std::fmod(h, 2.0) - 1.0));
    const double m = value - c;
    const int sector = static_cast<int>(h);
    const std::array<std::array<double, 3>, 6> rgb = {
        {{c, x, 0}, {x, c, 0}, {0, c, x}, {0, x, c}, {x, 0, c}, {c, 0, x}}};
    const auto& s = rgb[static_cast<size_t>(std::clamp(sector, 0, 5))];
    return {Channel(s[0] + m), Channel(s[1] + m), Channel(s[2] + m)};
}

void DrawBackground(Picture* p) {
    const Rgb top{18, 24, 64};
    const Rgb bottom{64, 20, 72};
    for (int y = 0; y < kHeight; ++y) {
        const Rgb row = Mix(top, bottom, static_cast<double>(y) / (kHeight - 1));
        for (int x = 0; x < kWidth; ++x) p->Set(x, y, row);
    }
}

// Hue runs round the wheel, saturation out from its white centre; the rim is smoothed over a pixel.
void DrawColourWheel(Picture* p, int cx, int cy, double radius) {
    for (int y = cy - static_cast<int>(radius) - 1; y <= cy + radius + 1; ++y) {
        for (int x = cx - static_cast<int>(radius) - 1; x <= cx + radius + 1; ++x) {
            // Distances are taken from pixel centres. y grows downwards in the picture, so dy is
            // turned round to make the hue run anticlockwise from red at the right.
            const double dx = x + 0.5 - cx;
            const double dy = cy - (y + 0.5);
            const double d = std::hypot(dx, dy);
            // Cover falls from 1 at half a pixel inside the radius to 0 at half a pixel outside;
            // at d = 76 with radius 76 it is 0.5, an even mix with the background.
            const double cover = std::clamp(radius - d + 0.5, 0.0, 1.0);
            if (cover <= 0.0) continue;
            // atan2 gives -180 to 180 degrees; adding 360 keeps the hue positive for FromHsv,
            // which wraps it. Straight down is -90, passed as 270.
            const double hue = std::atan2(dy, dx) * 180.0 / std::numbers::pi + 360.0;
            const Rgb colour = FromHsv(hue, std::min(d / radius, 1.0), 1.0);
            p->Set(x, y, Mix(p->At(x, y), colour, cover));
        }
    }
}

// A 5 x 7 block font for the few characters the card shows.
struct Glyph {
    char c;
    std::array<std::string_view, 7> rows;
};
// DrawText indexes seven rows of five characters without checking lengths, so each glyph needs
// that full shape.
constexpr std::array<Glyph, 9> kFont = {{
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'I', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"}},
    {'N', {"#...#", "##..#", "#.#.#", "#.#.#", "#..##", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'0', {".###.", "#..##", "#.#.#", "#.#.#", "#.#.#", "##..#", ".###."}},
    {'.', {".....", ".....", ".....", ".....", ".....", ".##..", ".##.."}},
}};

const Glyph* FindGlyph(char c) {
    for (const Glyph& g : kFont) {
        if (g.c == c) return &g;
    }
    return nullptr;
}

// Each glyph cell becomes a scale x scale block; colour runs from `left` to `right` across the text.
void DrawText(Picture* p, std::string_view text, int x0, int y0, int scale, Rgb left, Rgb right) {
    // Five columns and a blank one make a cell: at scale 6 the advance is 36 and seven letters
    // span 252. The span includes the final blank column, so the right colour is approached but
    // not reached.
    const int advance = 6 * scale;
    const int span = static_cast<int>(text.size()) * advance;
    for (size_t i = 0; i < text.size(); ++i) {
        const Glyph* glyph = FindGlyph(text[i]);
        // A character without a glyph leaves its cell blank; positions come from i, so later
        // letters stay in place.
        if (glyph == nullptr) continue;
        const int gx = x0 + static_cast<int>(i) * advance;
        for (int row = 0; row < 7; ++row) {
            for (int col = 0; col < 5; ++col) {
                if (glyph->rows[static_cast<size_t>(row)][static_cast<size_t>(col)] != '#') continue;
                for (int y = 0; y < scale; ++y) {
                    for (int x = 0; x < scale; ++x) {
                        const int px = gx + col * scale + x;
                        p->Set(px, y0 + row * scale + y,
                               Mix(left, right, static_cast<double>(px - x0) / span));
                    }
                }
            }
        }
    }
}

void DrawHueStrip(Picture* p, int y0, int height) {
    for (int x = 0; x < kWidth; ++x) {
        const Rgb c = FromHsv(360.0 * x / kWidth, 0.9, 1.0);
        for (int y = y0; y < y0 + height; ++y) p->Set(x, y, c);
    }
}

Picture DrawCard() {
    Picture p;
    DrawBackground(&p);
    DrawColourWheel(&p, 96, 112, 76.0);
    const Rgb shadow{8, 8, 24};
    // The shadow is drawn first, three pixels right and down, so the title painted next covers it
    // where they overlap.
    DrawText(&p, "TINTORA", 195, 69, 6, shadow, shadow);
    DrawText(&p, "TINTORA", 192, 66, 6, Rgb{255, 255, 255}, Rgb{255, 214, 120});
    DrawText(&p, "1.0", 381, 132, 3, Rgb{200, 200, 230}, Rgb{200, 200, 230});
    DrawHueStrip(&p, kHeight - 14, 6);
    return p;
}

void PutLittleEndian32(std::vector<uint8_t>* out, int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    // Shifting makes the byte order independent of the host: 450 is written as C2 01 00 00 in
    // hexadecimal.
    for (int shift = 0; shift < 32; shift += 8) out->push_back(static_cast<uint8_t>(u >> shift));
}

std::vector<uint8_t> EncodeSplashFile(const Picture& p) {
    std::vector<uint8_t> bytes;
    // 8 + 450 x 3 x 248 = 334808 bytes, the exact file size.
    bytes.reserve(8 + static_cast<size_t>(kWidth) * 3 * kHeight);
    PutLittleEndian32(&bytes, kWidth);
    PutLittleEndian32(&bytes, kHeight);
    for (int y = kHeight - 1; y >= 0; --y) {
        for (int x = 0; x < kWidth; ++x) {
            const Rgb c = p.At(x, y);
            bytes.insert(bytes.end(), {c.b, c.g, c.r});
        }
    }
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: splash_image <output file>\n");
        return 2;
    }
    const std::vector<uint8_t> bytes = EncodeSplashFile(DrawCard());
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes buffered bytes, so the check has to follow it. A failed open or write leaves
    // its error bit set and is caught here too.
    out.close();
    if (out.fail()) {
        std::fprintf(stderr, "splash_image: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
