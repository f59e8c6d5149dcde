// The geometric transforms on small packed images: exact mirror, flip and turns, rotation by
// shears (sizes, key-coloured corners, direction, the read past a column at 90 degrees), the line
// shear's blends and key rules, the row resampler by interpolation setting and the warp sampler.
#include "engine/geometric_transforms.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "engine/coons_warp.h"
#include "engine/line_bands.h"
#include "engine/operation_progress.h"
#include "engine/point_warp.h"
#include "engine/row_access.h"
#include "engine_test_support.h"
#include "geometry_test_support.h"
#include "platform/sys/sys.h"

namespace {

using geometry_test::kKey;
using geometry_test::Packed;
using geometry_test::Rows;

enum { A = 10, B, C, D, E, F };

std::vector<int32_t> gReports;

class ProgressLog : public ::testing::Test {
  protected:
    void SetUp() override {
        gReports.clear();
        engine::InstallProgressReporter([](int32_t percent, void*) { gReports.push_back(percent); });
    }
    void TearDown() override { engine::InstallProgressReporter(nullptr); }
};

struct TurnCase {
    int32_t command;
    Rows expected;
};

TEST(QuarterTurns, TurnThreeByTwoExactly) {
    const TurnCase cases[] = {
        {engine::kRotate90Command, {{C, F}, {B, E}, {A, D}}},
        {engine::kRotate270Command, {{D, A}, {E, B}, {F, C}}},
        {engine::kRotate180Command, {{F, E, D}, {C, B, A}}},
    };
    for (const TurnCase& c : cases) {
        Packed image({{A, B, C}, {D, E, F}});
        ASSERT_EQ(engine::TurnByCommand(image.get(), c.command, nullptr), engine::kOk);
        EXPECT_EQ(image.Values(), c.expected) << c.command;
    }
}

// A canvas image copied out, mirrored and written back, plain and compressed alike.
TEST(WorkBuffer, CopiesOutAndWritesBackEveryRow) {
    for (bool compressed : {false, true}) {
        engine_test::ContextHolder context;
        engine_test::ImageHolder image(context.get(), {5, 3, compressed, true, uint8_t(compressed ? 2 : 0)});
        ASSERT_EQ(image.result(), 0);
        for (int32_t y = 0; y < 3; ++y) {
            for (int32_t x = 0; x < 5; ++x) {
                const uint8_t pixel[3] = {uint8_t(10 * x + y), uint8_t(y), 7};
                engine::WritePixels(context.get(), x, y, 1, pixel);
            }
        }
        uint8_t* buffer = engine::CopyImageToBuffer(context.get());
        ASSERT_NE(buffer, nullptr);
        EXPECT_EQ(buffer[3 * (5 * 2 + 4)], 42) << compressed;
        engine::PassProgress progress{0, 1, nullptr};
        ASSERT_EQ(engine::MirrorRows(&progress, buffer, 5, 3), engine::kOk);
        engine::WriteBackWorkBuffer(context.get(), buffer);
        engine::FreeMemory(&buffer);
        for (int32_t y = 0; y < 3; ++y) {
            uint8_t row[15];
            engine::ReadImagePixels(context.get(), 0, y, 5, row);
            for (int32_t x = 0; x < 5; ++x) EXPECT_EQ(row[3 * x], 10 * (4 - x) + y) << compressed << " " << x;
        }
    }
}

TEST(QuarterTurns, MirrorAndFlipOddSizesExactly) {
    engine::PassProgress progress{0, 1, nullptr};
    Packed mirrored({{A, B, C}, {D, E, F}});
    ASSERT_EQ(engine::MirrorRows(&progress, mirrored.pixels(), 3, 2), engine::kOk);
    EXPECT_EQ(mirrored.Values(), (Rows{{C, B, A}, {F, E, D}}));
    Packed flipped({{A, B}, {C, D}, {E, F}});
    ASSERT_EQ(engine::FlipRows(&progress, flipped.pixels(), 2, 3), engine::kOk);
    EXPECT_EQ(flipped.Values(), (Rows{{E, F}, {C, D}, {A, B}}));
}

TEST_F(ProgressLog, PassesShareTheBaseAndEndEachPass) {
    engine::PassProgress progress{10, 2, nullptr};
    Packed image(2, 4, A);
    ASSERT_EQ(engine::MirrorRows(&progress, image.pixels(), 2, 4), engine::kOk);
    ASSERT_EQ(engine::FlipRows(&progress, image.pixels(), 2, 4), engine::kOk);
    // Mirror: k / 4 x 100 / 2 for k = 0..3; the flip then starts from 10 + 37 with K = 2.
    EXPECT_EQ(gReports,
              (std::vector<int32_t>{10, 22, 35, 47, engine::kProgressEnd, 47, 72, engine::kProgressEnd}));
    EXPECT_EQ(progress.base, 72);
}

// A 40 x 20 image, grey 100, with its first-row-first-column quadrant 200: where that quadrant
// ends up tells the direction of a turn.
Rows MarkedQuadrant() {
    Rows rows(20, std::vector<int>(40, 100));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) rows[y][x] = 200;
    return rows;
}

// Reduced angle and whether a quarter turn exchanges the sides first.
struct Reduced {
    double angle;
    bool exchanged;
};
Reduced Reduce(double degrees) {
    if (degrees > 270) return {degrees - 270, true};
    if (degrees > 180) return {degrees - 180, false};
    if (degrees > 90) return {degrees - 90, true};
    return {degrees, false};
}

TEST(RotateByAngle, SizesComeFromTheRotatedCanvasSize) {
    for (double degrees : {1.0, 15.0, 45.0, 89.0, 90.0, 91.0, 100.0, 200.0, 359.0}) {
        Packed image(MarkedQuadrant());
        ASSERT_EQ(engine::RotateByAngle(image.get(), degrees, nullptr), engine::kOk) << degrees;
        const Reduced r = Reduce(degrees);
        const engine::RotatedSize size = r.exchanged ? engine::ComputeRotatedCanvasSize(r.angle, 20, 40)
                                                     : engine::ComputeRotatedCanvasSize(r.angle, 40, 20);
        EXPECT_EQ(image.width(), size.width) << degrees;
        EXPECT_EQ(image.height(), size.height) << degrees;
    }
    // A 200 x 100 image by 100 degrees: a quarter turn, then 10 degrees of shear.
    EXPECT_EQ(engine::ComputeRotatedCanvasSize(10, 100, 200).width, 134);
    EXPECT_EQ(engine::ComputeRotatedCanvasSize(30, 100, 50).width, 112);
    EXPECT_EQ(engine::ComputeRotatedCanvasSize(30, 100, 50).height, 94);
}

// Within a degree of a right angle the image is taken large enough that each corner pixel lies
// wholly outside it.
TEST(RotateByAngle, CornersOutsideTheTurnedImageAreKeyColoured) {
    struct Case {
        double degrees;
        int32_t width, height;
    };
    for (const auto& [degrees, width, height] :
         {Case{15, 60, 30}, Case{45, 60, 30}, Case{120, 60, 30}, Case{200, 60, 30}, Case{330, 60, 30},
          Case{1, 400, 200}, Case{89, 400, 200}, Case{91, 400, 200}, Case{359, 400, 200}}) {
        Packed image(width, height, 100);
        ASSERT_EQ(engine::RotateByAngle(image.get(), degrees, nullptr), engine::kOk);
        const int32_t w = image.width() - 1, h = image.height() - 1;
        EXPECT_EQ(image.Value(0, 0), kKey) << degrees;
        EXPECT_EQ(image.Value(w, 0), kKey) << degrees;
        EXPECT_EQ(image.Value(0, h), kKey) << degrees;
        EXPECT_EQ(image.Value(w, h), kKey) << degrees;
        EXPECT_EQ(image.Value(w / 2, h / 2), 100) << degrees;
    }
}

// Near a quarter turn the marked quadrant sits where the exact quarter turn puts it: 90 degrees
// counter-clockwise with row 0 at the top is the turn clockwise on screen (462).
TEST(RotateByAngle, TurnsCounterClockwiseWithRowZeroAtTheTop) {
    struct Case {
        double degrees;
        int32_t command;
    };
    for (const Case c : {Case{89, engine::kRotate90Command}, Case{91, engine::kRotate90Command},
                         Case{179, engine::kRotate180Command}, Case{269, engine::kRotate270Command},
                         Case{1, 0}, Case{359, 0}}) {
        Packed turned(MarkedQuadrant());
        if (c.command != 0) {
            ASSERT_EQ(engine::TurnByCommand(turned.get(), c.command, nullptr), engine::kOk);
        }
        Packed rotated(MarkedQuadrant());
        ASSERT_EQ(engine::RotateByAngle(rotated.get(), c.degrees, nullptr), engine::kOk);
        // The centres of the four quadrants of each image.
        for (int qy : {1, 3}) {
            for (int qx : {1, 3}) {
                EXPECT_EQ(rotated.Value(rotated.width() * qx / 4, rotated.height() * qy / 4),
                          turned.Value(turned.width() * qx / 4, turned.height() * qy / 4))
                    << c.degrees << " quadrant " << qx << "," << qy;
            }
        }
    }
}

TEST(RotateByAngle, ExactRightAnglesAreTheQuarterTurns) {
    for (const auto& [degrees, command] :
         {std::pair{180.0, engine::kRotate180Command}, std::pair{270.0, engine::kRotate270Command}}) {
        Packed turned({{A, B, C}, {D, E, F}});
        Packed rotated({{A, B, C}, {D, E, F}});
        ASSERT_EQ(engine::TurnByCommand(turned.get(), command, nullptr), engine::kOk);
        ASSERT_EQ(engine::RotateByAngle(rotated.get(), degrees, nullptr), engine::kOk);
        EXPECT_EQ(rotated.Values(), turned.Values()) << degrees;
    }
}

// At 90 degrees the column pass's last columns are shifted up by more than the column is long;
// what they would read lies past the source and takes the key colour (the sanitizer build sees
// any such read). The result has the quarter turn's size and first column, and every other pixel
// is a source value or a blend of two with a weight near 0 (cos a is not quite 0).
TEST(RotateByAngle, NinetyDegreesGoesThroughTheShears) {
    const Rows source{{10, 20, 30, 40}, {50, 60, 70, 80}, {90, 100, 110, 120}};
    Packed rotated(source), turned(source);
    ASSERT_EQ(engine::RotateByAngle(rotated.get(), 90, nullptr), engine::kOk);
    ASSERT_EQ(engine::TurnByCommand(turned.get(), engine::kRotate90Command, nullptr), engine::kOk);
    ASSERT_EQ(rotated.width(), turned.width());
    ASSERT_EQ(rotated.height(), turned.height());
    for (int32_t y = 0; y < turned.height(); ++y) {
        EXPECT_EQ(rotated.Value(0, y), turned.Value(0, y));
        for (int32_t x = 0; x < turned.width(); ++x) {
            EXPECT_GE(rotated.Value(x, y), 10) << x << "," << y;
            EXPECT_LE(rotated.Value(x, y), 120) << x << "," << y;
        }
    }
}

TEST(ShearLine, ShiftsBlendsAndKeysAsTheLineRulesSay) {
    const int K = kKey;
    struct Case {
        std::vector<int> source;
        int32_t count;
        double shift;
        std::vector<int> expected;
    };
    const Case cases[] = {
        // Whole shifts copy.
        {{10, 20, 30}, 5, 2, {K, K, 10, 20, 30}},
        {{10, 20, 30, 40}, 3, -1, {20, 30, 40}},
        // 2.5 over four pixels into eight: K, K, the end blend, two running blends, copies of 2 and 3, K.
        {{10, 20, 30, 40}, 8, 2.5, {K, K, 15, 15, 25, 30, 40, K}},
        // A negative fraction: running weights 1 - f and f, the last pixel of the run a copy.
        {{10, 20, 30, 40}, 4, -0.25, {12, 22, 32, 40}},
        // Key-coloured neighbours are never blended in.
        {{K, 20, 30}, 5, 1.5, {K, 20, 20, 20, 30}},
        {{10, K, K}, 4, 0.5, {10, 10, K, K}},
        // A shift past a short line reads nothing beyond it.
        {{10, 20, 30}, 4, -3.5, {K, K, K, K}},
    };
    for (const Case& c : cases) {
        Packed source({c.source});
        // One more pixel after the line, which a read past its end would show.
        Packed line({[&] {
            std::vector<int> v = c.source;
            v.push_back(77);
            return v;
        }()});
        Packed destination(c.count, 1, 0);
        engine::ShearLineInterpolated(line.pixels(), static_cast<int32_t>(c.source.size()), c.count, c.shift,
                                      3, destination.pixels());
        EXPECT_EQ(destination.Values()[0], c.expected) << "shift " << c.shift;
    }
}

TEST(ShearLine, BlendsNeverLandOnTheKeyColoursFirstByte) {
    const uint8_t source[] = {250, 10, 10, 251, 10, 10, 250, 10, 10, 250, 10, 10};
    uint8_t out[12] = {};
    engine::ShearLineInterpolated(source, 4, 4, -0.5, 3, out);
    EXPECT_EQ(out[0], 249);  // (250 + 251) / 2, lowered
    EXPECT_EQ(out[6], 250);  // equal neighbours are copied
}

struct ResampleCase {
    uint8_t interpolation;
    std::vector<int> row, nextRow;
    float rowPosition;
    std::vector<int> expected;
};

TEST(ResampleRow, EachInterpolationSetting) {
    const ResampleCase cases[] = {
        // Nearest repeats when enlarging and skips when reducing.
        {engine::kNearestNeighbour, {10, 20}, {0, 0}, 0, {10, 10, 20, 20}},
        {engine::kNearestNeighbour, {10, 20, 30, 40}, {0, 0, 0, 0}, 0, {10, 30}},
        // Bilinear in whole percent; the last output of an enlargement copies the last source pixel.
        {engine::kBilinear, {0, 100}, {0, 0}, 0.5f, {0, 50, 100, 100}},
        {engine::kBilinear, {0, 100, 200}, {0, 0, 0}, 0, {0, 150}},
        // Bicubic blends with the next row by the row position's fraction.
        {engine::kBicubic, {0, 100}, {200, 200}, 3.5f, {100, 125, 150, 150}},
        {engine::kBicubic, {0, 100}, {200, 200}, 3.25f, {50, 87, 125, 125}},
    };
    for (const ResampleCase& c : cases) {
        Packed row({c.row}), next({c.nextRow});
        Packed out(static_cast<int32_t>(c.expected.size()), 1, 0);
        ASSERT_EQ(engine::ResampleRow(row.pixels(), next.pixels(), row.width(), out.width(), c.rowPosition,
                                      c.interpolation, out.pixels()),
                  engine::kOk);
        EXPECT_EQ(out.Values()[0], c.expected) << int(c.interpolation);
    }
}

TEST(ResizeImage, UpAndDownWithEachSetting) {
    struct Case {
        uint8_t interpolation;
        Rows source;
        int32_t width, height;
        Rows expected;
    };
    const Case cases[] = {
        {engine::kNearestNeighbour,
         {{10, 20}, {30, 40}},
         4,
         3,
         {{10, 10, 20, 20}, {10, 10, 20, 20}, {30, 30, 40, 40}}},
        {engine::kNearestNeighbour, {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}}, 2, 2, {{1, 3}, {5, 7}}},
        // Bilinear takes one row; bicubic blends rows l and l + 1 (the last row with itself).
        {engine::kBilinear,
         {{0, 100}, {200, 200}},
         4,
         4,
         {{0, 50, 100, 100}, {0, 50, 100, 100}, {200, 200, 200, 200}, {200, 200, 200, 200}}},
        {engine::kBicubic,
         {{0, 100}, {200, 200}},
         4,
         4,
         {{0, 50, 100, 100}, {100, 125, 150, 150}, {200, 200, 200, 200}, {200, 200, 200, 200}}},
        {engine::kBicubic,
         {{0, 100, 200, 40}, {200, 0, 0, 0}, {100, 100, 100, 100}},
         2,
         2,
         {{0, 200}, {150, 50}}},
    };
    for (const Case& c : cases) {
        Packed image(c.source);
        ASSERT_EQ(engine::ResizeImage(image.get(), c.width, c.height, c.interpolation, nullptr), engine::kOk);
        EXPECT_EQ(image.Values(), c.expected) << int(c.interpolation);
    }
}

// A one-pixel row enlarged to widths where the float sum of 1 / width reaches 1 before the last
// pixel: the accumulated position stays on that pixel.
TEST(ResizeImage, AccumulatedPositionsStayOnTheLastPixel) {
    for (int32_t count : {8194, 8283, 8484}) {
        Packed image({{40}, {50}});
        ASSERT_EQ(engine::ResizeImage(image.get(), count, 2, engine::kBilinear, nullptr), engine::kOk);
        EXPECT_EQ(image.Value(count - 1, 0), 40) << count;
        EXPECT_EQ(image.Value(count - 1, 1), 50) << count;
    }
}

// Lines and rows spread over threads in chunks give what one thread gives.
// Each kind of work with one thread: 0 rotate, 1 resize, 2 a Coons warp with curved edges, 3 a
// point-to-point warp with two moved pairs.
int TransformForThreads(int kind, Packed& image) {
    switch (kind) {
        case 0:
            return engine::RotateByAngle(image.get(), 33, nullptr);
        case 1:
            return engine::ResizeImage(image.get(), 517, 333, engine::kBicubic, nullptr);
        default:
            break;
    }
    Packed source(image.Values());
    const engine::WarpBuffers buffers{source.pixels(), image.pixels(),    image.width(),
                                      image.height(),  engine::kBilinear, nullptr};
    if (kind == 2) {
        engine::CoonsEdge a{{{0, 149}, {60, 140}, {115, 149}, {170, 160}, {229, 149}}};
        engine::CoonsEdge b{{{229, 0}, {210, 40}, {229, 75}, {240, 110}, {229, 149}}};
        engine::CoonsEdge c{{{0, 0}, {60, 20}, {115, 0}, {170, -10}, {229, 0}}};
        engine::CoonsEdge d{{{0, 0}, {15, 40}, {0, 75}, {-10, 110}, {0, 149}}};
        return engine::WarpByCoonsPatch(&a, &b, &c, &d, image.width(), image.height(), engine::kCurvedEdges,
                                        engine::SampleWarpSource, buffers);
    }
    const engine::LinePairList from{1, {{20, 30, 120, 40}, {50, 100, 200, 90}}};
    const engine::LinePairList to{1, {{25, 35, 110, 50}, {40, 110, 210, 100}}};
    const engine::PointWarpSettings settings{1, 1, 1, 1, image.width(), image.height(), 1};
    return engine::WarpPointToPoint(from, to, settings, engine::SampleWarpSource, buffers);
}

// Lines and rows spread over threads in chunks give what one thread gives.
TEST(TransformThreads, OneThreadAndManyGiveTheSameImage) {
    Rows pattern(150, std::vector<int>(230));
    for (int32_t y = 0; y < 150; ++y)
        for (int32_t x = 0; x < 230; ++x) pattern[y][x] = (x * 13 + y * 7 + x * y) % 250;
    const auto transform = [&](int32_t threads, int kind) {
        engine::SetTransformThreadCount(threads);
        Packed image(pattern);
        EXPECT_EQ(TransformForThreads(kind, image), engine::kOk);
        return image.Values();
    };
    const int32_t machine = engine::TransformThreadCount();
    for (int kind : {0, 1, 2, 3}) {
        const Rows one = transform(1, kind);
        EXPECT_NE(one, pattern) << kind;
        EXPECT_EQ(one, transform(7, kind)) << kind;
    }
    engine::SetTransformThreadCount(machine);
}

// A kill arriving while the work runs (here at its first progress report, which comes before any
// line: helper threads may take every chunk) stops it at the next control point; the image keeps
// its pixels and size. Each run has a thread of its own, since the request stays with the thread.
TEST_F(ProgressLog, AKillStopsTheWorkAndLeavesTheImageAsItWas) {
    engine::InstallProgressReporter([](int32_t percent, void*) {
        gReports.push_back(percent);
        if (gReports.size() == 1) platform::RequestThreadAbort(platform::QueryCurrentThreadId());
    });
    const Rows pattern = MarkedQuadrant();
    for (int kind : {0, 1, 2}) {
        gReports.clear();
        Packed image(pattern);
        uint8_t* before = image.pixels();
        int result = engine::kOk;
        std::thread([&] {
            if (kind == 0) result = engine::RotateByAngle(image.get(), 15, nullptr);
            if (kind == 1) result = engine::RotateByAngle(image.get(), 100, nullptr);
            if (kind == 2) result = engine::ResizeImage(image.get(), 400, 200, engine::kBicubic, nullptr);
        }).join();
        EXPECT_EQ(result, engine::kTransformStopped) << kind;
        EXPECT_EQ(image.pixels(), before) << kind;
        EXPECT_EQ(image.Values(), pattern) << kind;
    }
}

class Sampler : public ::testing::Test {
  protected:
    Packed source{{{0, 100, 7}, {100, 200, 8}}};
    Packed destination{3, 2, 55};
    engine::WarpBuffers buffers{source.pixels(), destination.pixels(), 3, 2, engine::kBilinear, nullptr};

    int Sample(int32_t sx, int32_t sy, float fx, float fy, uint8_t rule,
               uint8_t mode = engine::kWarpSampleMode) {
        engine::SampleWarpSource(sx, sy, 1, 1, mode, fx, fy, buffers, rule);
        return destination.Value(1, 1);
    }
};

TEST_F(Sampler, MixesNeighboursInWholePercent) {
    EXPECT_EQ(Sample(0, 0, 0.5f, 0.5f, engine::kOutsideReflect), 100);
    EXPECT_EQ(Sample(0, 0, 0.25f, 0.0f, engine::kOutsideReflect), 25);
    // Another mode, nearest neighbour, the last column and the last row copy the pixel.
    EXPECT_EQ(Sample(0, 0, 0.5f, 0.5f, engine::kOutsideReflect, 0), 0);
    EXPECT_EQ(Sample(2, 0, 0.5f, 0.5f, engine::kOutsideReflect), 7);
    EXPECT_EQ(Sample(1, 1, 0.5f, 0.5f, engine::kOutsideReflect), 200);
    buffers.interpolation = engine::kNearestNeighbour;
    EXPECT_EQ(Sample(0, 0, 0.5f, 0.5f, engine::kOutsideReflect), 0);
}

TEST_F(Sampler, OutsideTheImageByRule) {
    EXPECT_EQ(Sample(-1, 0, 0.5f, 0.5f, engine::kOutsideReflect), 100);
    EXPECT_EQ(Sample(3, 2, 0.5f, 0.5f, engine::kOutsideReflect), 8);
    EXPECT_EQ(Sample(-1, 0, 0.5f, 0.5f, engine::kOutsideKeyColour), kKey);
    destination.Set(1, 1, 55);
    EXPECT_EQ(Sample(5, 0, 0.5f, 0.5f, 0), 55);
}

TEST(Reflect, FoldsRepeatedlyAtBothEnds) {
    struct Case {
        int64_t coordinate;
        int32_t size, expected;
    };
    for (const Case c : {Case{-1, 5, 1}, Case{5, 5, 4}, Case{10, 5, 1}, Case{-6, 5, 3}, Case{-100, 5, 1},
                         Case{7, 1, 0}, Case{-3, 1, 0}}) {
        // The fold by repeated mirroring, as the rule states it.
        int64_t folded = c.coordinate;
        while (folded < 0 || folded >= c.size) folded = folded < 0 ? -folded : 2 * c.size - folded - 1;
        EXPECT_EQ(folded, c.expected) << c.coordinate;
        EXPECT_EQ(engine::ReflectIntoRange(c.coordinate, c.size), c.expected) << c.coordinate;
    }
}

}  // namespace
