/*
 * Turns colour numbers into pixel values in two steps. ResolveColor reduces a number to an RGB
 * colour, or to all bits set or none, asking the installed resolver about system colours;
 * ToDeviceValue then fits the result to a pixel format, searching the target's table when that
 * format is indexed. The resolver pointer is the only state that changes, and it is atomic so that
 * it can be replaced while another thread resolves a colour.
 */
#include "platform/gpi/colour.h"

#include <atomic>

#include "platform/gpi/pixels.h"

namespace platform {

namespace {
std::atomic<SystemColorResolver> systemColors{nullptr};
}

void SetSystemColorResolver(SystemColorResolver resolver) {
    systemColors.store(resolver);
}

}  // namespace platform

namespace platform::gpi {

namespace {

// Not the order of StandardTable(4): here index 0 is white and 7 is black.
constexpr RGBColor kIndexTable[16] = {0xFFFFFF, 0x0000FF, 0xFF0000, 0xFF00FF, 0x00FF00, 0x00FFFF,
                                      0xFFFF00, 0x000000, 0x808080, 0x000080, 0x800000, 0x800080,
                                      0x008000, 0x008080, 0x808000, 0xCCCCCC};

// The cube entry for steps r, g, b sits at r x 36 + g x 6 + b, so 1, 2, 3 gives entry 51,
// 0x336699.
std::vector<RGBColor> MakeByteTable() {
    std::vector<RGBColor> table;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                table.push_back(static_cast<RGBColor>(r * 51 << 16 | g * 51 << 8 | b * 51));
    // The greys bring 216 entries up to 256, running 0, 6, 13 and so on to 255. Black and white
    // are in the cube already, at 0 and 215, and NearestIndex picks those.
    for (int i = 0; i < 40; ++i) {
        const RGBColor v = static_cast<RGBColor>(i * 255 / 39);
        table.push_back(v << 16 | v << 8 | v);
    }
    return table;
}

int ColorDistance(RGBColor a, RGBColor b) {
    const int dr = static_cast<int>((a >> 16) & 0xFF) - static_cast<int>((b >> 16) & 0xFF);
    const int dg = static_cast<int>((a >> 8) & 0xFF) - static_cast<int>((b >> 8) & 0xFF);
    const int db = static_cast<int>(a & 0xFF) - static_cast<int>(b & 0xFF);
    return dr * dr + dg * dg + db * db;
}

}  // namespace

ResolvedColor ResolveColor(const Attributes& attrs, int32_t color, bool background) {
    using Kind = ResolvedColor::Kind;
    if (color == CLR_DEFAULT) color = background ? CLR_BACKGROUND : CLR_NEUTRAL;
    switch (color) {
        case CLR_FALSE:
            return {Kind::NoneSet, 0};
        case CLR_TRUE:
            return {Kind::AllSet, 0xFFFFFF};
        case CLR_WHITE:
            return {Kind::Rgb, 0xFFFFFF};
        case CLR_BLACK:
            return {Kind::Rgb, 0};
        default:
            break;
    }
    // Without a resolver, or when it refuses the value, a background turns white and anything else
    // black.
    if (color < CLR_FALSE) {
        RGBColor rgb = 0;
        SystemColorResolver resolver = systemColors.load();
        if (resolver && resolver(color, &rgb)) return {Kind::Rgb, rgb & 0xFFFFFF};
        return {Kind::Rgb, background ? 0xFFFFFFu : 0u};
    }
    if (attrs.rgbMode) return {Kind::Rgb, static_cast<RGBColor>(color) & 0xFFFFFF};
    return {Kind::Rgb, DefaultIndexColor(color)};
}

RGBColor DefaultIndexColor(int32_t index) {
    return kIndexTable[index & 15];
}

uint32_t NearestIndex(RGBColor rgb, std::span<const RGBColor> table) {
    uint32_t best = 0;
    // This is above the largest distance, 3 x 255 x 255 = 195075, so the first entry is always
    // taken; the strict comparison then keeps the earliest of equals.
    int bestDistance = 1 << 30;
    for (uint32_t i = 0; i < table.size(); ++i) {
        const int d = ColorDistance(rgb, table[i]);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
            if (d == 0) break;
        }
    }
    return best;
}

// AllSet and NoneSet bypass the table: on a 4-bit target they give 15 and 0 whatever colours those
// entries hold, whereas an RGB white is searched for.
uint32_t ToDeviceValue(const ResolvedColor& color, PixelFormat format, const std::vector<RGBColor>& table) {
    const uint32_t allBits = format == PixelFormat::Bgr24 ? 0xFFFFFFu : (1u << BitsPerPixel(format)) - 1;
    switch (color.kind) {
        case ResolvedColor::Kind::AllSet:
            return allBits;
        case ResolvedColor::Kind::NoneSet:
            return 0;
        case ResolvedColor::Kind::Rgb:
            break;
    }
    return format == PixelFormat::Bgr24 ? color.rgb : NearestIndex(color.rgb, table);
}

// Each table is built once, on the first call, and callers may keep the reference.
const std::vector<RGBColor>& StandardTable(int bitCount) {
    static const std::vector<RGBColor> none;
    static const std::vector<RGBColor> mono{0x000000, 0xFFFFFF};
    static const std::vector<RGBColor> sixteen{0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                               0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                               0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    static const std::vector<RGBColor> bytes = MakeByteTable();
    switch (bitCount) {
        case 1:
            return mono;
        case 4:
            return sixteen;
        case 8:
            return bytes;
        default:
            return none;
    }
}

}  // namespace platform::gpi
