/*
 * Compares the pixel effect pipeline with short independent formulas, then compares its row
 * version with the pixel version. The fixture writes one picture both into an engine image and
 * into a plain byte copy; the pipeline reads the first and the expected values come from the
 * second, so the two must stay in step. A table of effects, each with a function that arms it and
 * one that predicts its result, drives the runs of single effects and pairs. Further tests cover
 * the tone zones, the final mixing stages, gradient and clone, the JPEG cleaner and noise. The row
 * tests at the end rely on the pixel pipeline as their reference.
 */
#include "engine/effect_pipeline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "engine/engine_context.h"
#include "engine/row_access.h"
#include "engine_test_support.h"
#include "platform/sys/sys.h"
#include "stage_test_values.h"

namespace {

using engine_test::Rgb;

// Window clamps against these sizes. The height also matters to the JPEG cleaner cases that count
// rows from the last one, so changing it changes their expected rules.
constexpr int32_t kWidth = 13, kHeight = 11;

int32_t Clamp(int32_t v) {
    return std::clamp(v, 0, 255);
}

// The pixels the stages see around a point, read the slow way from the test's own copy of the
// picture: every window row is a run from column x - r clamped to 0, each column clamped to the
// last, the rows clamped into the image; the run's middle cell is left out and the stage input
// takes its place.
class Window {
  public:
    // Collects both rings at once, from the unprocessed picture. The centre is not stored, since a
    // formula has to use the stage input there, which an earlier effect may have changed.
    Window(const std::vector<uint8_t>& bgr, int32_t x, int32_t y) {
        for (int32_t r : {1, 2}) {
            std::vector<Rgb>& ring = r == 1 ? ring3_ : ring5_;
            for (int32_t j = -r; j <= r; ++j) {
                for (int32_t i = 0; i <= 2 * r; ++i) {
                    if (j == 0 && i == r) continue;
                    // At x = 0 with r = 1 the run covers columns 0, 1 and 2, so on the middle row
                    // the cell left out is column 1 and the pixel's own column 0 stays in the
                    // ring. At x = 12 the columns are 11, 12 and 13, the last one read as 12.
                    ring.push_back(PixelAt(bgr, std::max(x - r, 0) + i, y + j));
                }
            }
        }
    }
    // Accepts coordinates outside the picture and gives the nearest pixel, turning the stored
    // blue, green, red order into Rgb.
    static Rgb PixelAt(const std::vector<uint8_t>& bgr, int32_t x, int32_t y) {
        const uint8_t* p = &bgr[3 * (std::clamp(y, 0, kHeight - 1) * kWidth + std::clamp(x, 0, kWidth - 1))];
        return Rgb{p[2], p[1], p[0]};
    }
    // NW, N, NE, W, E, SW, S, SE.
    const std::vector<Rgb>& Ring3() const { return ring3_; }
    // The 24 cells row by row; the missing centre would be index 12 of a 5 x 5 kernel.
    const std::vector<Rgb>& Ring5() const { return ring5_; }

  private:
    std::vector<Rgb> ring3_, ring5_;
};

// One formula for each channel: f(centre, the channel of every ring cell).
template <typename F>
Rgb PerChannel(const Rgb& c, const std::vector<Rgb>& ring, F f) {
    // Channels are widened to int32_t so that a formula can go below 0 or above 255 before it
    // clamps.
    std::vector<int32_t> r, g, b;
    for (const Rgb& cell : ring) {
        r.push_back(cell.red);
        g.push_back(cell.green);
        b.push_back(cell.blue);
    }
    return Rgb{f(c.red, r), f(c.green, g), f(c.blue, b)};
}
template <typename F>
Rgb EachChannel(const Rgb& c, F f) {
    return Rgb{f(c.red), f(c.green), f(c.blue)};
}
int32_t Sum(const std::vector<int32_t>& v) {
    int32_t s = 0;
    for (int32_t x : v) s += x;
    return s;
}
// N, W, E, S of a 3 x 3 ring.
std::vector<int32_t> Cross(const std::vector<int32_t>& ring) {
    return {ring[1], ring[3], ring[4], ring[6]};
}

// With the three switches on, the tone gate lets a pixel of any grey through, so a formula need
// not look at the tone limits.
engine::ToneZoneSwitches AllZones() {
    return engine::ToneZoneSwitches{1, 1, 1};
}

// Tables the effects point at; they outlive every context of the tests.
int32_t gRedCurve[257];
// A map of one cell gives the same value at each position, which keeps the expected result
// independent of x and y.
uint8_t gTextureMap[1] = {150};

// The members are plain function pointers, so the lambdas in the table can capture nothing. This
// is why the tables they point at are globals.
struct Effect {
    const char* name;
    // Adds one effect to settings that may already hold another. It must leave other effects'
    // fields alone, or the pairs would not test what their names say.
    void (*arm)(engine::EngineContext*);
    // Here value is the stage input and window the unprocessed surroundings. The result has to be
    // in 0 to 255, as the next formula takes it for its input.
    Rgb (*expect)(const Rgb& value, const Window& window);
};

// Effects that a few lines of arithmetic describe, in the pipeline's order.
const Effect kEffects[] = {
    {"smoothing (mean of nine)",
     [](engine::EngineContext* c) { c->effects.smoothing = {1, 0, AllZones(), 100, 0, 0}; },
     [](const Rgb& v, const Window& w) {
         // Centre and eight neighbours are summed before the one truncating division, so a sum of
         // 899 gives 99.
         return PerChannel(v, w.Ring3(), [](int32_t c, const auto& r) { return (c + Sum(r)) / 9; });
     }},
    {"sharpen (5c - cross)",
     [](engine::EngineContext* c) { c->effects.sharpen = {1, 4, AllZones(), 100, 0, 0}; },
     [](const Rgb& v, const Window& w) {
         // With a centre of 100 and four neighbours of 90 this gives 500 - 360 = 140. On a flat
         // area the centre comes back unchanged.
         return PerChannel(v, w.Ring3(),
                           [](int32_t c, const auto& r) { return Clamp(5 * c - Sum(Cross(r))); });
     }},
    {"noise reduction (cross minimum)",
     [](engine::EngineContext* c) { c->effects.noiseReduction = {1, 4, AllZones(), 100, 0, 0}; },
     [](const Rgb& v, const Window& w) {
         return PerChannel(v, w.Ring3(), [](int32_t c, const auto& r) {
             const std::vector<int32_t> cross = Cross(r);
             return std::min(c, *std::min_element(cross.begin(), cross.end()));
         });
     }},
    {"edge detection (8c - ring)",
     [](engine::EngineContext* c) {
         c->effects.edgeDetection = {1, 4, AllZones(), 100, 0};
     },
     [](const Rgb& v, const Window& w) {
         // A flat area gives 8c - 8c = 0, black; the corners count here as much as the cross.
         return PerChannel(v, w.Ring3(), [](int32_t c, const auto& r) { return Clamp(8 * c - Sum(r)); });
     }},
    {"special filter (mean of 25)",
     [](engine::EngineContext* c) {
         c->effects.specialFilter = {1, 0, AllZones(), 100, 100, 0, 0};
         // The kernel lives in the context, not in the effect's own settings, so it is filled here
         // too. Twenty-five weights of 1 make the plain mean that the formula divides by 25.
         std::fill(std::begin(c->specialKernel.weights), std::end(c->specialKernel.weights), 1);
         c->specialKernel.offset = 0;
     },
     [](const Rgb& v, const Window& w) {
         return PerChannel(v, w.Ring5(), [](int32_t c, const auto& r) { return (c + Sum(r)) / 25; });
     }},
    {"custom filter (24c - ring + 128)",
     [](engine::EngineContext* c) {
         engine::CustomFilterSettings& f = c->effects.customFilter;
         f = engine::CustomFilterSettings{1, AllZones(), 100, 0, {}};
         std::fill(std::begin(f.customKernel.weights), std::end(f.customKernel.weights), -1);
         // Overwrites the centre after the fill. The weights then sum to 24 - 24 = 0, so a flat
         // area comes out as the offset 128, and the expected formula has no division.
         f.customKernel.weights[12] = 24;
         f.customKernel.offset = 128;
     },
     [](const Rgb& v, const Window& w) {
         return PerChannel(v, w.Ring5(),
                           [](int32_t c, const auto& r) { return Clamp(24 * c - Sum(r) + 128); });
     }},
    {"curves (red reversed)",
     [](engine::EngineContext* c) {
         // The table has 257 entries. The min makes entry 256 repeat entry 255, which is 0.
         for (int32_t i = 0; i < 257; ++i) gRedCurve[i] = 255 - std::min(i, 255);
         c->mapSlots[1].table = gRedCurve;
         c->effects.colorMapsActive = 1;
     },
     [](const Rgb& v, const Window&) {
         return Rgb{255 - v.red, v.green, v.blue};
     }},
    {"gamma tables",
     [](engine::EngineContext* c) {
         c->effects.gamma.active = 1;
         for (int i = 0; i < 256; ++i) {
             // The three tables differ, so a channel sent through another channel's table is
             // noticed.
             c->effects.gamma.redTable[i] = static_cast<uint8_t>(i / 2);
             c->effects.gamma.greenTable[i] = static_cast<uint8_t>(255 - i);
             c->effects.gamma.blueTable[i] = static_cast<uint8_t>(i);
         }
     },
     [](const Rgb& v, const Window&) {
         return Rgb{v.red / 2, 255 - v.green, v.blue};
     }},
    {"brightness +40",
     [](engine::EngineContext* c) {
         c->effects.brightnessContrast = {1, 40, 0, AllZones(), {}};
     },
     [](const Rgb& v, const Window&) { return EachChannel(v, [](int32_t x) { return Clamp(x + 40); }); }},
    {"colour balance +30, -50, 0",
     [](engine::EngineContext* c) {
         c->effects.colorBalance = {1, 0, 30, -50, 0, {1, 1, 1}};
     },
     [](const Rgb& v, const Window&) {
         return Rgb{Clamp(v.red + 30), Clamp(v.green - 50), v.blue};
     }},
    {"colour offset tables +10, -10, 0",
     [](engine::EngineContext* c) {
         // Sets one field of the record that the colour balance entry assigns whole. Arming in
         // table order keeps both effects; the other way round the assignment would overwrite this
         // switch.
         c->effects.colorBalance.advancedActive = 1;
         // Offsets are signed and here do not depend on the index, so the formula is a plain
         // clamped addition.
         std::fill(std::begin(c->effects.advancedColorBalance.red),
                   std::end(c->effects.advancedColorBalance.red), 10);
         std::fill(std::begin(c->effects.advancedColorBalance.green),
                   std::end(c->effects.advancedColorBalance.green), -10);
     },
     [](const Rgb& v, const Window&) {
         return Rgb{Clamp(v.red + 10), Clamp(v.green - 10), v.blue};
     }},
    {"histogram (all channels xor 0x55)",
     [](engine::EngineContext* c) {
         // With this setting the one grey table maps red, green and blue alike.
         c->effects.histogram.channels = 1;
         for (int i = 0; i < 256; ++i) c->effects.histogram.greyTable[i] = static_cast<uint8_t>(i ^ 0x55);
     },
     [](const Rgb& v, const Window&) { return EachChannel(v, [](int32_t x) { return x ^ 0x55; }); }},
    {"posterize (top three bits)",
     [](engine::EngineContext* c) {
         engine::PosterizeSettings& p = c->effects.posterize;
         p.active = 1;
         p.zones = AllZones();
         // Leaves eight levels, 0 to 224 in steps of 32; 200 becomes 192.
         for (int i = 0; i < 256; ++i) p.redTable[i] = p.greenTable[i] = p.blueTable[i] = i & 0xE0;
     },
     [](const Rgb& v, const Window&) { return EachChannel(v, [](int32_t x) { return x & 0xE0; }); }},
    {"solarize (128 and above)",
     [](engine::EngineContext* c) {
         c->effects.solarize = {1, 0};
     },
     [](const Rgb& v, const Window&) {
         // 128 turns into 127, and 127 stays 127, so the two halves meet without a jump.
         return EachChannel(v, [](int32_t x) { return x >= 128 ? 255 - x : x; });
     }},
    {"threshold 90 .. 160",
     [](engine::EngineContext* c) {
         c->effects.threshold = {1, 90, 160};
     },
     [](const Rgb& v, const Window&) {
         // Both limits are inclusive: a mean of 90 is black and one of 160 white, while 91 to 159
         // leave the colour as it is. The mean truncates, so a channel sum of 272 still counts as
         // 90.
         const int32_t grey = (v.red + v.green + v.blue) / 3;
         return grey <= 90 ? Rgb{0, 0, 0} : grey >= 160 ? Rgb{255, 255, 255} : v;
     }},
    {"invert 100 %",
     [](engine::EngineContext* c) {
         c->effects.invert = {1, 100, AllZones()};
     },
     [](const Rgb& v, const Window&) { return EachChannel(v, [](int32_t x) { return std::abs(255 - x); }); }},
    {"texture (map 150)",
     [](engine::EngineContext* c) {
         // The map value 150 lies 22 above 128, and the expected result is each channel raised by
         // 22.
         c->effects.texture = {1, {gTextureMap, 1, 1, 0}, 1};
     },
     [](const Rgb& v, const Window&) { return EachChannel(v, [](int32_t x) { return Clamp(x + 22); }); }},
    {"channel swap (red and blue)",
     [](engine::EngineContext* c) {
         c->effects.channelSwap = {1, 0, 1};
     },
     [](const Rgb& v, const Window&) {
         return Rgb{v.blue, v.green, v.red};
     }},
    {"grey conversion (average)",
     [](engine::EngineContext* c) {
         engine::GreyConversionSettings& g = c->effects.greyConversion;
         g.active = 1;
         g.method = 0;
         g.strength = 100;
         // An identity table, so the result is the bare truncated average.
         for (int i = 0; i < 256; ++i) g.greyTable[i] = static_cast<uint8_t>(i);
     },
     [](const Rgb& v, const Window&) {
         const int32_t grey = (v.red + v.green + v.blue) / 3;
         return Rgb{grey, grey, grey};
     }},
};

// Corners, edges, next to the edges and inside.
const std::array<std::array<int32_t, 2>, 9> kPoints{{
    {0, 0},
    {1, 0},
    {kWidth - 1, 0},
    {0, kHeight - 1},
    {kWidth - 1, kHeight - 1},
    {kWidth - 2, 1},
    {1, 5},
    {6, 5},
    {9, 8},
}};

// A main context holding a photograph-like picture and the private context the pipeline runs on,
// filled from it as the stacked preview makes one.
class EffectPipeline : public ::testing::Test {
  protected:
    // Members are initialised before this body runs, so the image and the byte copy already exist
    // and only need to be filled alike.
    EffectPipeline() {
        // Opacity 0 would give back the unprocessed pixel and hide what the effects do, so it is
        // set to 100 before the settings are copied.
        main->effects.merge.mergeOpacity = 100;
        // A grey up to 60 counts as shadow and one from 200 as highlight; the tone zone cases sit
        // right on these limits.
        main->effects.toneShadowLimit = 60;
        main->effects.toneHighlightLimit = 200;
        for (int32_t y = 0; y < kHeight; ++y) {
            engine::WritePixels(main, 0, y, kWidth, &picture[3 * static_cast<size_t>(y) * kWidth]);
        }
        engine::PixelFormatRequest request = engine::TrueColorPixelFormat();
        context = engine::CreateEngineContext(&request);
        engine::CopyEngineContextSettings(context, main);
        // Both contexts then use one image, so a pixel written through main is what Run reads
        // through the private context. Tests that copy the settings again set this again as well.
        context->currentImage = image.image();
    }
    // The body runs before the members are destroyed, so the private context goes while the image
    // and the main context still exist.
    ~EffectPipeline() override { engine::DestroyEngineContext(context, 0); }

    // Writes the engine image and the byte copy together. Changing just one would make Original,
    // and the windows built from the copy, disagree with what the pipeline reads. Channels must be
    // in 0 to 255 because of the narrowing casts.
    void SetPixel(int32_t x, int32_t y, const Rgb& p) {
        const uint8_t bgr[3] = {static_cast<uint8_t>(p.blue), static_cast<uint8_t>(p.green),
                                static_cast<uint8_t>(p.red)};
        engine::WritePixels(main, x, y, 1, bgr);
        std::copy(bgr, bgr + 3, &picture[3 * (static_cast<size_t>(y) * kWidth + x)]);
    }
    Rgb Run(int32_t x, int32_t y) {
        // The position is set in the context as well as passed as arguments, and the two must
        // agree.
        context->currentX = x;
        context->currentY = y;
        // These are outputs: the pipeline fetches the pixel from the image itself, so the zeros do
        // not enter the result.
        uint8_t r = 0, g = 0, b = 0;
        EXPECT_EQ(engine::ApplyEffectPipelineToPixel(context, &r, &g, &b, x, y), 0);
        return Rgb{r, g, b};
    }
    Rgb Original(int32_t x, int32_t y) const { return Window::PixelAt(picture, x, y); }

    // The order of these members matters, because each initialiser uses the ones above it: main
    // comes from the holder and image is built on main.
    engine_test::ContextHolder mainHolder;
    engine::EngineContext* main = mainHolder.get();
    engine_test::ImageHolder image{main, {kWidth, kHeight, false, true, 4}};
    std::vector<uint8_t> picture = engine_test::MakePhotoLikeImage(kWidth, kHeight, 14);
    engine::EngineContext* context = nullptr;
};

TEST_F(EffectPipeline, NothingArmedGivesTheNearestImagePixel) {
    // Points outside are read at the nearest edge: (-3, 4) as (0, 4), (20, -1) as (12, 0), (13,
    // 11) as (12, 10) and (5, 40) as (5, 10).
    const std::array<std::array<int32_t, 2>, 6> points{
        {{0, 0}, {6, 5}, {-3, 4}, {20, -1}, {kWidth, kHeight}, {5, 40}}};
    for (const auto& [x, y] : points) {
        EXPECT_EQ(Run(x, y), Original(x, y)) << x << "," << y;
    }
}

TEST_F(EffectPipeline, EachEffectAloneAndEveryPairInTheFixedOrder) {
    constexpr size_t n = std::size(kEffects);
    for (size_t i = 0; i < n; ++i) {
        // Starting at i includes the effect alone; arming it twice just assigns the same values
        // again. With 19 effects this makes 190 combinations, each run at nine points.
        for (size_t j = i; j < n; ++j) {
            // Copying from main, where no effect is armed, clears what the previous combination
            // switched on.
            engine::CopyEngineContextSettings(context, main);
            context->currentImage = image.image();
            kEffects[i].arm(context);
            kEffects[j].arm(context);
            for (const auto& [x, y] : kPoints) {
                const Window window(picture, x, y);
                Rgb expected = kEffects[i].expect(Original(x, y), window);
                // The second formula takes the first one's result as its centre but the same
                // unprocessed window. Smoothing then sharpening is thus five times the smoothed
                // pixel minus its four original neighbours, as neighbours are not run through
                // earlier stages.
                if (j != i) expected = kEffects[j].expect(expected, window);
                EXPECT_EQ(Run(x, y), expected)
                    << kEffects[i].name << " then " << kEffects[j].name << " at " << x << "," << y;
            }
        }
    }
}

TEST_F(EffectPipeline, ToneZoneGateByTheGreyOfTheStageInput) {
    // Each grey appears twice: with its own zone off and the other two on, where nothing may
    // change, and with its own zone alone on, where the pixel must be inverted. A grey put in the
    // wrong zone fails both.
    struct Case {
        Rgb pixel;
        engine::ToneZoneSwitches zones;  // highlights, shadows, midtones
        bool changed;
    };
    // Grey (R + G + B) / 3 truncates: 182 / 3 = 60 is a shadow, 602 / 3 = 200 a highlight.
    const Case cases[] = {
        {{60, 60, 62}, {1, 0, 1}, false},    {{60, 60, 62}, {0, 1, 0}, true},
        {{61, 61, 61}, {1, 1, 0}, false},    {{61, 61, 61}, {0, 0, 1}, true},
        {{200, 200, 202}, {0, 1, 1}, false}, {{200, 200, 202}, {1, 0, 0}, true},
        {{199, 199, 201}, {1, 1, 0}, false}, {{199, 199, 201}, {0, 0, 1}, true},
    };
    for (const Case& k : cases) {
        SetPixel(4, 4, k.pixel);
        context->effects.invert = {1, 100, k.zones};
        const Rgb inverted{255 - k.pixel.red, 255 - k.pixel.green, 255 - k.pixel.blue};
        EXPECT_EQ(Run(4, 4), k.changed ? inverted : k.pixel) << k.pixel;
    }
}

// Each case inverts the pixel fully and then lets one late stage combine that with the pixel as it
// was before any effect.
TEST_F(EffectPipeline, LastStagesMixWithTheUnprocessedPixel) {
    uint8_t black = 0, white = 255;
    struct Case {
        const char* name;
        // The map byte is a local of the loop below, and these lambdas capture nothing, so its
        // address is passed in.
        void (*arm)(engine::EngineContext*, uint8_t* map);
        uint8_t mapValue;
        Rgb (*expect)(const Rgb& before, const Rgb& inverted);
    };
    const Case cases[] = {
        {"fade map black",
         [](engine::EngineContext* c, uint8_t* m) {
             c->effects.density = {1, {m, 1, 1, 0}, 1};
         },
         black, [](const Rgb& before, const Rgb&) { return before; }},
        {"fade map white",
         [](engine::EngineContext* c, uint8_t* m) {
             c->effects.density = {1, {m, 1, 1, 0}, 1};
         },
         white, [](const Rgb&, const Rgb& inverted) { return inverted; }},
        {"opacity 0", [](engine::EngineContext* c, uint8_t*) { c->effects.merge.mergeOpacity = 0; }, 0,
         [](const Rgb& before, const Rgb&) { return before; }},
        {"opacity 30", [](engine::EngineContext* c, uint8_t*) { c->effects.merge.mergeOpacity = 30; }, 0,
         [](const Rgb& b, const Rgb& i) {
             // For a pixel of 100 the inverted value is 155, and (30 * 155 + 70 * 100) / 100 = 116
             // after truncation. The weighted sum is divided once, not term by term.
             return Rgb{(30 * i.red + 70 * b.red) / 100, (30 * i.green + 70 * b.green) / 100,
                        (30 * i.blue + 70 * b.blue) / 100};
         }},
        {"blend add", [](engine::EngineContext* c, uint8_t*) { c->effects.merge.blendMode = 3; }, 0,
         [](const Rgb& b, const Rgb& i) {
             // A value and its inverse add up to 255, so white is expected at each point.
             return Rgb{Clamp(b.red + i.red), Clamp(b.green + i.green), Clamp(b.blue + i.blue)};
         }},
        {"channel mask keeps red inside its range",
         [](engine::EngineContext* c, uint8_t*) {
             engine::ChannelMaskSettings& m = c->effects.channelMask;
             // The ranges below span 0 to 255, so red counts as inside whatever its value. As only
             // component 0 is switched on, red keeps its old value while green and blue take the
             // inverted one.
             c->effects.channelMaskActive = 1;
             m.rgbSwitch = 1;
             m.insideSwitch = 1;
             m.componentSwitches[0] = 1;
             for (engine::ChannelMaskRange& r : m.ranges) r = {0, 255};
         },
         0,
         [](const Rgb& b, const Rgb& i) {
             return Rgb{b.red, i.green, i.blue};
         }},
    };
    for (const Case& k : cases) {
        engine::CopyEngineContextSettings(context, main);
        context->currentImage = image.image();
        context->effects.invert = {1, 100, AllZones()};
        // The density settings hold the address of this variable, so it has to live until the last
        // Run of this pass.
        uint8_t map = k.mapValue;
        k.arm(context, &map);
        for (const auto& [x, y] : kPoints) {
            const Rgb before = Original(x, y);
            const Rgb inverted{255 - before.red, 255 - before.green, 255 - before.blue};
            EXPECT_EQ(Run(x, y), k.expect(before, inverted)) << k.name << " at " << x << "," << y;
        }
    }
}

TEST_F(EffectPipeline, GradientRunsOnlyWithAnExtentAndCloneGivesTheStageInput) {
    engine::GradientSettings& g = context->effects.gradient;
    g.gradientActive = 1;
    g.gradientStyle = 1;
    // Makes the opacity steps count, and with steps of 0 the gradient undoes the inversion. That
    // gives a visible sign of whether the stage ran.
    g.varyOpacity = 1;
    std::fill(std::begin(g.opacitySteps), std::end(g.opacitySteps), 0);  // the gradient restores the pixel
    context->effects.invert = {1, 100, AllZones()};
    const Rgb before = Original(3, 2);
    const Rgb inverted{255 - before.red, 255 - before.green, 255 - before.blue};
    // The extent is still 0 here, so the stage is skipped although it is active, and the inversion
    // stands.
    EXPECT_EQ(Run(3, 2), inverted) << "extent 0";
    g.gradientExtent = 50;
    EXPECT_EQ(Run(3, 2), before) << "extent 50";

    // The clone's pixel is the one the later stages work on: the stage input is not read again.
    engine::CopyEngineContextSettings(context, main);
    context->currentImage = image.image();
    context->effects.clone = {1, 2, 1, image.image(), 0, 0, nullptr};
    context->effects.invert = {1, 100, AllZones()};
    // The offsets 2 and 1 move the point (3, 3) to (5, 4). The result is the inverse of that
    // source pixel, so inversion worked on the clone's output.
    const Rgb source = Original(5, 4);
    EXPECT_EQ(Run(3, 3), (Rgb{255 - source.red, 255 - source.green, 255 - source.blue}));
}

TEST_F(EffectPipeline, JpegCleanerSmoothsTheBlockGridRows) {
    struct Case {
        int32_t x, y;
        uint8_t fromLastRow;
        const char* rule;  // "cross", "rows", "columns" or "none"
    };
    // Rows 8 and 9 are grid rows, row 7 is not; columns 7 and 8 are grid columns. Counted from
    // the last row of 11, (11 - y) mod 8 is 0 or 1 for rows 3 and 2.
    const Case cases[] = {
        {3, 8, 0, "rows"},    {3, 9, 0, "rows"},  {3, 7, 0, "none"},   {7, 7, 0, "columns"},
        {8, 5, 0, "columns"}, {8, 9, 0, "cross"}, {0, 0, 0, "cross"},  {3, 3, 1, "rows"},
        {3, 8, 1, "none"},    {7, 2, 1, "cross"}, {12, 10, 0, "none"},
    };
    // Counted from row 0, y mod 8 of 0 or 1 marks a grid row; x mod 8 of 7 or 0 marks a grid
    // column. Point (0, 0) is on both and takes the cross, while (12, 10), with remainders 4 and
    // 2, is on neither.
    for (const Case& k : cases) {
        // The second and third switches, for noise and for sharpening again, stay off, so the bare
        // average can be compared.
        context->effects.jpegCleaner = {1, 0, 0, k.fromLastRow};
        // Original clamps, so at (0, 0) the row below and the column to the left repeat the edge
        // pixel and still count in the average.
        const Rgb up = Original(k.x, k.y + 1), down = Original(k.x, k.y - 1);
        const Rgb right = Original(k.x + 1, k.y), left = Original(k.x - 1, k.y);
        const std::string rule = k.rule;
        // Rule "none" matches no branch below and leaves the pixel as it was.
        Rgb expected = Original(k.x, k.y);
        if (rule == "cross") {
            // The four neighbours are added before dividing. Four values of 1 give 1, whereas
            // dividing each first would give 0.
            expected = {(up.red + down.red + right.red + left.red) / 4,
                        (up.green + down.green + right.green + left.green) / 4,
                        (up.blue + down.blue + right.blue + left.blue) / 4};
        } else if (rule == "rows") {
            expected = {(up.red + down.red) / 2, (up.green + down.green) / 2, (up.blue + down.blue) / 2};
        } else if (rule == "columns") {
            expected = {(right.red + left.red) / 2, (right.green + left.green) / 2,
                        (right.blue + left.blue) / 2};
        }
        EXPECT_EQ(Run(k.x, k.y), expected) << k.x << "," << k.y << " " << k.rule;
    }
}

TEST_F(EffectPipeline, JpegCleanerResharpensAgainstTheUnprocessedPixel) {
    context->effects.jpegCleaner = {1, 0, 1, 0};
    // Row 9 is a grid row and column 4 is no grid column, so the first step averages the two rows.
    const int32_t x = 4, y = 9;
    const Rgb up = Original(x, y + 1), down = Original(x, y - 1), before = Original(x, y);
    const Window window(picture, x, y);
    const Rgb mean{(up.red + down.red) / 2, (up.green + down.green) / 2, (up.blue + down.blue) / 2};
    // Three quarters of the mean and one quarter of the old pixel: a mean of 80 and an old value
    // of 120 give 90.
    const Rgb mixed{(75 * mean.red + 25 * before.red) / 100, (75 * mean.green + 25 * before.green) / 100,
                    (75 * mean.blue + 25 * before.blue) / 100};
    // The centre is the mixed value but the ring is still the unprocessed picture. With c = 100
    // and eight cells of 90 the mean is 820 / 9 = 91, so sharpened is 109. Half the difference, -9
    // * 50 / 100, truncates to -4, which makes the result 104.
    const Rgb expected = PerChannel(mixed, window.Ring3(), [](int32_t c, const auto& r) {
        const int32_t sharpened = Clamp(2 * c - (c + Sum(r)) / 9);
        return std::abs(c - (c - sharpened) * 50 / 100);
    });
    EXPECT_EQ(Run(x, y), expected);
}

// The noise amounts of strength s the thread's generator gives after SeedRandom(seed): a draw r
// (bits 16 to 30 of the next state) gives s x r / 32767, negated below 16383.
class NoiseDraws {
  public:
    // Seeds the thread's generator and keeps a separate copy of its state. Next advances the copy
    // alone, so a test can predict the draws before Run uses the real ones.
    explicit NoiseDraws(uint32_t seed) : state_(seed) { platform::SeedRandom(seed); }
    int32_t Next(int32_t strength) {
        // The unsigned arithmetic wraps modulo 2^32, which the recurrence relies on.
        state_ = state_ * 1103515245u + 12345u;
        const auto r = static_cast<int32_t>((state_ >> 16) & 0x7FFF);
        // Division truncates toward 0. At strength 100 the amounts therefore run from 0 to -49 for
        // the lower draws and from 49 to 100 for the others, not evenly around 0.
        return (r < 16383 ? -strength * r : strength * r) / 32767;
    }

  private:
    uint32_t state_;
};

TEST_F(EffectPipeline, NoiseDrawsFromTheThreadsGenerator) {
    context->effects.noise = {1, 100, 1, 1};  // strength 100, a draw per channel, absolute
    // Red at 0 and blue at 250 lie close to the ends of the range, so a negative or a large draw
    // has to be clamped.
    SetPixel(2, 2, Rgb{0, 128, 250});
    NoiseDraws draws(7);
    // The initialisers run left to right, so the draws go to red, green and blue in that order,
    // which must match the pipeline's.
    const int32_t dr = draws.Next(100), dg = draws.Next(100), db = draws.Next(100);
    EXPECT_EQ(Run(2, 2), (Rgb{Clamp(dr), Clamp(128 + dg), Clamp(250 + db)}));
}

TEST_F(EffectPipeline, JpegCleanerAddsLightNoiseToSmoothedPixels) {
    context->effects.jpegCleaner = {1, 1, 0, 0};
    // Row 8 is a grid row and column 3 is no grid column, so rows 9 and 7 are averaged first and
    // the noise goes on top.
    const Rgb up = Original(3, 9), down = Original(3, 7);
    NoiseDraws draws(11);
    // Strength 3, a draw per channel, as a percentage of the value in single precision.
    const auto noisy = [&draws](int32_t c) {
        // A draw of 3 on a value of 20 gives 20.6, cut to 20, while a draw of -1 gives 19.8, cut
        // to 19. Dark pixels can thus go down more easily than up.
        const float f = static_cast<float>(draws.Next(3)) / 100.0f;
        return Clamp(static_cast<int32_t>(static_cast<float>(c) * f + static_cast<float>(c)));
    };
    const int32_t r = noisy((up.red + down.red) / 2), g = noisy((up.green + down.green) / 2);
    // Blue is drawn last, after r and g. It makes no difference whether Run or this draw is
    // evaluated first, because the draws come from the copied state.
    EXPECT_EQ(Run(3, 8), (Rgb{r, g, noisy((up.blue + down.blue) / 2)}));
}

TEST_F(EffectPipeline, RunsOnItsOwnContextAndLeavesTheMainOneAlone) {
    main->effects.merge.antiAliasEdges = 1;
    engine::CopyEngineContextSettings(context, main);
    context->currentImage = image.image();
    // A value other than 0, so that the reset checked below is visible.
    context->brushStamp->intensity = 77;
    context->effects.invert = {1, 100, AllZones()};
    Run(2, 3);
    // The pipeline changes these settings in the context it is given. That is why it runs on a
    // private copy; main, checked next, must keep its edge flag, its span flag and its unarmed
    // invert.
    EXPECT_EQ(context->effects.merge.antiAliasEdges, 0);
    EXPECT_EQ(context->effects.spanFlag, 1);
    EXPECT_EQ(context->brushStamp->intensity, 0);
    EXPECT_EQ(main->effects.merge.antiAliasEdges, 1);
    EXPECT_EQ(main->effects.spanFlag, 0);
    EXPECT_EQ(main->effects.invert.active, 0);
}

TEST(EffectPipelineRows, ApplyOnlyToAPlainCanvas) {
    engine_test::ContextHolder holder;
    engine::EngineContext* c = holder.get();
    c->effects.merge.mergeOpacity = 100;
    c->effects.invert = {1, 100, AllZones()};
    for (bool compressed : {false, true}) {
        engine_test::ImageHolder image(c, {8, 2, compressed, true, 2});
        ASSERT_EQ(image.result(), 0);
        const uint8_t row[3 * 8] = {10,  20,  30,  40,  50,  60,  70,  80,  90,  100, 110, 120,
                                    130, 140, 150, 160, 170, 180, 190, 200, 210, 220, 230, 240};
        engine::WritePixels(c, 0, 1, 8, row);
        // The filler 7 shows whether the row call wrote anything; a refused call must leave the
        // buffer untouched.
        std::vector<uint8_t> out(3 * 6, 7);
        const int result = engine::ApplyEffectPipelineToRow(c, 1, 1, 6, out.data());
        if (compressed) {
            EXPECT_EQ(result, -1);
            EXPECT_EQ(out, std::vector<uint8_t>(3 * 6, 7));
        } else {
            EXPECT_EQ(result, 0);
            // The stretch starts at column 1, so its first byte matches row[3]: out[0] is 255 - 40
            // = 215.
            for (size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i], 255 - row[3 + i]) << i;
        }
    }
}

}  // namespace

namespace {

// Whole rows, and stretches of them, give what the pipeline gives pixel by pixel, whichever way
// the row takes: channel tables, a row convolved whole, or pixel by pixel.
TEST(EffectPipelineRows, MatchThePipelinePixelByPixelOnAPhotograph) {
    constexpr int32_t width = 37, height = 9;
    engine_test::ContextHolder holder;
    engine::EngineContext* c = holder.get();
    engine_test::ImageHolder image(c, {width, height, false, true, 2});
    ASSERT_EQ(image.result(), 0);
    const std::vector<uint8_t> picture = engine_test::MakePhotoLikeImage(width, height, 3);
    for (int32_t y = 0; y < height; ++y)
        engine::WritePixels(c, 0, y, width, &picture[3 * static_cast<size_t>(y) * width]);

    // The record starts zeroed, so an empty list gives a kernel of zeros. A list may hold at most
    // 25 weights, since the copy does not check.
    const auto kernel = [](std::initializer_list<int32_t> weights, int32_t offset) {
        engine::KernelRecord k{};
        std::copy(weights.begin(), weights.end(), k.weights);
        k.offset = offset;
        return k;
    };
    // The weights sum to 1, and negative ones on one side face positive ones on the other, so
    // results can leave the range 0 to 255 at both ends before clamping.
    const engine::KernelRecord emboss =
        kernel({-3, -2, -1, 0, 0, -2, -2, -1, 0, 0, -1, -1, 1, 1, 1, 0, 0, 1, 2, 2, 0, 0, 1, 2, 3}, 128);
    const engine::KernelRecord sharp =
        kernel({0, 0, -1, 0, 0, 0, -1, -2, -1, 0, -1, -2, 19, -2, -1, 0, -1, -2, -1, 0, 0, 0, -1, 0, 0}, -5);
    // 9000000 * 255 is 2295000000, more than a signed 32-bit sum can hold, so bright pixels show
    // whether the row code switches to wider sums.
    const engine::KernelRecord huge =
        kernel({9000000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7}, 0);
    // (1 -2 3 0 1) down times (-1 0 2 1 -1) across, and the same with one weight off.
    engine::KernelRecord split = kernel({}, 40), nearlySplit{};
    const int32_t down[5] = {1, -2, 3, 0, 1}, across[5] = {-1, 0, 2, 1, -1};
    // Weight k is the product of its row and column factors: weight 0 is 1 * -1 = -1, and weight
    // 18 is 0 * 1 = 0.
    for (int k = 0; k < 25; ++k) split.weights[k] = down[k / 5] * across[k % 5];
    nearlySplit = split;
    // Row 3 was all zero and now holds a single 1. That is no multiple of the across factors, so
    // treating the kernel as separable would give wrong pixels.
    nearlySplit.weights[18] += 1;
    // Sums up to just below 2^31, the most the row is convolved with in 32 bits.
    engine::KernelRecord heavy{};
    // 25 * 333331 * 255 is 2124985125, just under the limit of 2147483647.
    std::fill(std::begin(heavy.weights), std::end(heavy.weights), 333331);
    struct Case {
        const char* name;
        // These functions capture the context and the kernels above, which a plain function
        // pointer could not do.
        std::function<void(engine::EffectSettings&)> arm;
    };
    const Case cases[] = {
        {"curves, gamma, brightness and invert",
         [&](engine::EffectSettings& e) {
             for (int32_t i = 0; i < 257; ++i) gRedCurve[i] = (i * i) / 255;
             c->mapSlots[0].table = gRedCurve;
             e.colorMapsActive = 1;
             e.gamma.active = 1;
             for (int i = 0; i < 256; ++i)
                 e.gamma.redTable[i] = e.gamma.greenTable[i] = e.gamma.blueTable[i] =
                     static_cast<uint8_t>(255 - i / 3);
             e.brightnessContrast = {1, -30, 0, AllZones(), {}};
             e.invert = {1, 60, AllZones()};
         }},
        {"invert in the midtones only",
         [](engine::EffectSettings& e) {
             // The switches are highlights, shadows and midtones, so with the limits set below
             // just the greys 61 to 199 are inverted.
             e.invert = {1, 100, {0, 0, 1}};
         }},
        {"custom emboss",
         [&](engine::EffectSettings& e) {
             e.customFilter = {1, AllZones(), 100, 0, emboss};
         }},
        {"custom sharpening, inverted at 70 %, then threshold",
         [&](engine::EffectSettings& e) {
             e.customFilter = {1, AllZones(), 70, 1, sharp};
             e.threshold = {1, 40, 200};
         }},
        {"custom split into rows and columns, at 60 %",
         [&](engine::EffectSettings& e) {
             e.customFilter = {1, AllZones(), 60, 0, split};
         }},
        {"custom one weight away from split, inverted",
         [&](engine::EffectSettings& e) {
             e.customFilter = {1, AllZones(), 100, 1, nearlySplit};
         }},
        {"custom with sums past 32 bits",
         [&](engine::EffectSettings& e) {
             e.customFilter = {1, AllZones(), 100, 0, huge};
         }},
        {"custom with sums near 2^31",
         [&](engine::EffectSettings& e) {
             e.customFilter = {1, AllZones(), 100, 0, heavy};
         }},
        {"custom all zero",
         [&](engine::EffectSettings& e) {
             e.customFilter = {1, AllZones(), 100, 0, kernel({}, 90)};
         }},
        {"special with colour retention, gated",
         [&](engine::EffectSettings& e) {
             // The special filter's kernel belongs to the context, so it is set there. It stays
             // after this case, but the later ones do not arm that filter.
             c->specialKernel = sharp;
             e.specialFilter = {1, 0, {1, 0, 1}, 100, 40, 0, 0};
         }},
        {"smoothing before the custom filter",
         [&](engine::EffectSettings& e) {
             e.smoothing = {1, 0, AllZones(), 100, 0, 0};
             // The custom filter's centre is now a smoothed pixel while its neighbours are the
             // original ones, so convolving the picture's row directly would give another result.
             e.customFilter = {1, AllZones(), 100, 0, emboss};
         }},
        {"sharpen at edges only, then a median",
         [](engine::EffectSettings& e) {
             e.sharpen = {1, 1, AllZones(), 100, 2, 12};
             e.noiseReduction = {1, 0, AllZones(), 80, 0, 0};
         }},
        {"hue shift",
         [](engine::EffectSettings& e) {
             e.hueSaturation = {1, 40, 10, 0, 359};
         }},
    };
    for (const Case& k : cases) {
        // Clears the effects of the previous case, and with them the opacity and the tone limits,
        // which have to be set again before arming.
        c->effects = engine::EffectSettings{};
        c->effects.merge.mergeOpacity = 100;
        c->effects.toneShadowLimit = 60;
        c->effects.toneHighlightLimit = 200;
        // Curve tables hang on the map slots, outside the effect settings, so the first case's
        // table has to be dropped separately.
        c->mapSlots[0].table = nullptr;
        k.arm(c->effects);
        for (int32_t y = 0; y < height; ++y) {
            // A whole row reaches both side edges, where columns are clamped. Columns 3 to 32
            // start and end inside, so they show whether a stretch still sees the neighbours
            // beyond its ends.
            for (const auto& [left, count] : {std::pair{0, width}, std::pair{3, 30}}) {
                std::vector<uint8_t> row(3 * static_cast<size_t>(count));
                ASSERT_EQ(engine::ApplyEffectPipelineToRow(c, left, y, count, row.data()), 0);
                for (int32_t i = 0; i < count; ++i) {
                    // The pixel version needs the position in the context too, so it is set for
                    // each pixel.
                    c->currentX = left + i;
                    c->currentY = y;
                    uint8_t pixel[3];
                    // Red goes to index 2 and blue to index 0, so that the three bytes line up
                    // with the row's order.
                    engine::ApplyEffectPipelineToPixel(c, &pixel[2], &pixel[1], &pixel[0], left + i, y);
                    ASSERT_TRUE(std::equal(pixel, pixel + 3, &row[3 * i]))
                        << k.name << " at " << left + i << "," << y;
                }
            }
        }
    }
}

}  // namespace
