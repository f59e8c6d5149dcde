/*
 * Runs the 3x3 and 5x5 kernels, the median helper and the edge threshold check on small windows
 * with known results. Each kernel test first fills the context's neighbour array, because the
 * kernels read the neighbours from there but take the centre pixel as arguments and return the
 * three channels through pointers. The arrays leave out the centre and run in row order, so in the
 * 3x3 array index 4 is east and 6 is south. The 3x3 results are compared with fixed numbers, while
 * the random 5x5 kernels are compared with a plain reference sum.
 */
#include "engine/neighbourhood_kernels.h"

#include <gtest/gtest.h>

#include <random>

#include "engine_test_support.h"
#include "stage_test_values.h"

namespace {

using engine::Kernel3x3;
using engine::NeighborValue;
using engine_test::CacheWorkedNeighbourhood;
using engine_test::ContextHolder;
using engine_test::kWorkedCentre;

struct KernelCase {
    const char* name;
    Kernel3x3 kernel;
    int32_t red, green, blue;
};

TEST(NeighbourhoodKernels, WorkedNeighbourhoodGivesEachKernelsResult) {
    ContextHolder context;
    CacheWorkedNeighbourhood(context.get());
    // The rows support each other. With a green centre of 100, a HighPass result of 160 means the
    // eight neighbours add up to 900 - 160 = 740. Average is then 840 / 9 = 93 truncated,
    // Laplacian 800 - 740 = 60 and UnsharpMask 200 - 93 = 107. A 0 or 255 can be a clamped result,
    // so it says less about the weights than the values between.
    const KernelCase cases[] = {
        {"Average", engine::ComputeAverage3x3, 96, 93, 106},
        {"AverageCross", engine::ComputeAverageCross3x3, 78, 98, 102},
        {"AverageRows", engine::ComputeAverageRows3x3, 105, 89, 110},
        {"AverageColumns", engine::ComputeAverageColumns3x3, 92, 95, 105},
        {"Gaussian", engine::ComputeGaussian3x3, 83, 95, 104},
        {"HighPass", engine::ComputeHighPass3x3, 0, 160, 40},
        {"SharpenNoHorizontal", engine::ComputeSharpenNoHorizontal3x3, 0, 175, 25},
        {"SharpenNoVertical", engine::ComputeSharpenNoVertical3x3, 0, 135, 65},
        {"SharpenCorners", engine::ComputeSharpenCorners3x3, 0, 70, 130},
        {"HighPassCross", engine::ComputeHighPassCross3x3, 0, 110, 90},
        {"UnsharpMask", engine::ComputeUnsharpMask3x3, 0, 107, 94},
        {"Median", engine::ComputeMedian3x3, 40, 95, 105},
        {"WeightedMedian", engine::ComputeWeightedMedian3x3, 40, 100, 100},
        {"HorizontalSobel", engine::ComputeHorizontalSobel3x3, 255, 0, 60},
        {"VerticalSobel", engine::ComputeVerticalSobel3x3, 0, 0, 10},
        {"DiagonalSobel", engine::ComputeDiagonalSobel3x3, 255, 0, 50},
        {"MultiPassSobel", engine::ComputeMultiPassSobel3x3, 255, 0, 60},
        {"Laplacian", engine::ComputeLaplacian3x3, 0, 60, 0},
        {"LaplacianCross", engine::ComputeLaplacianCross3x3, 190, 0, 10},
        {"LaplacianCorners", engine::ComputeLaplacianCorners3x3, 0, 0, 30},
    };
    for (const KernelCase& c : cases) {
        // Starting at -1, outside the byte range of the expected results, makes a channel that the
        // kernel fails to write show up as a mismatch.
        int32_t r = -1, g = -1, b = -1;
        c.kernel(context.get(), &r, &g, &b, kWorkedCentre.red, kWorkedCentre.green, kWorkedCentre.blue);
        EXPECT_EQ(r, c.red) << c.name;
        EXPECT_EQ(g, c.green) << c.name;
        EXPECT_EQ(b, c.blue) << c.name;
    }
}

TEST(NeighbourhoodKernels, CrossKernelsPlainAndWeighted) {
    ContextHolder context;
    CacheWorkedNeighbourhood(context.get());
    using CrossKernel =
        void (*)(const engine::EngineContext*, int32_t*, int32_t*, int32_t*, int32_t, int32_t, int32_t, int);
    struct Case {
        CrossKernel kernel;
        int weighted;
        int32_t red, green, blue;
    };
    // The red results fit a centre of 40 that joins in when weighted is 1: (10 + 210) / 2 = 110
    // becomes (10 + 210 + 40) / 3 = 86 truncated, the minimum becomes (10 + 40) / 2 = 25 and the
    // maximum (210 + 40) / 2 = 125.
    const Case cases[] = {
        {engine::ComputeMidRangeCross, 0, 110, 95, 105}, {engine::ComputeMidRangeCross, 1, 86, 96, 103},
        {engine::ComputeMinimumCross, 0, 10, 80, 90},    {engine::ComputeMinimumCross, 1, 25, 90, 95},
        {engine::ComputeMaximumCross, 0, 210, 110, 120}, {engine::ComputeMaximumCross, 1, 125, 105, 110},
    };
    for (const Case& c : cases) {
        int32_t r = -1, g = -1, b = -1;
        c.kernel(context.get(), &r, &g, &b, kWorkedCentre.red, kWorkedCentre.green, kWorkedCentre.blue,
                 c.weighted);
        EXPECT_EQ(r, c.red);
        EXPECT_EQ(g, c.green);
        EXPECT_EQ(b, c.blue);
    }
}

TEST(NeighbourhoodKernels, FlatAreaKeepsSmoothingAndRankKernelsAndZeroesEdgeKernels) {
    ContextHolder context;
    for (NeighborValue& cell : context.get()->neighbors3x3) cell = {77, 77, 77};
    // UnsharpMask belongs here although it sharpens: twice the centre minus the average is 2 x 77
    // - 77 = 77 where nothing varies.
    const Kernel3x3 keeping[] = {engine::ComputeAverage3x3,        engine::ComputeAverageCross3x3,
                                 engine::ComputeAverageRows3x3,    engine::ComputeAverageColumns3x3,
                                 engine::ComputeGaussian3x3,       engine::ComputeMedian3x3,
                                 engine::ComputeWeightedMedian3x3, engine::ComputeUnsharpMask3x3};
    for (Kernel3x3 kernel : keeping) {
        int32_t r, g, b;
        kernel(context.get(), &r, &g, &b, 77, 77, 77);
        EXPECT_EQ(r, 77);
        EXPECT_EQ(b, 77);
    }
    // On equal pixels the positive and negative weights of these kernels cancel, as in 8 x 77 - 8
    // x 77 for the Laplacian, so the brightness of the area must not leak into the result.
    const Kernel3x3 edges[] = {engine::ComputeMultiPassSobel3x3,  engine::ComputeHorizontalSobel3x3,
                               engine::ComputeVerticalSobel3x3,   engine::ComputeDiagonalSobel3x3,
                               engine::ComputeLaplacian3x3,       engine::ComputeLaplacianCross3x3,
                               engine::ComputeLaplacianCorners3x3};
    for (Kernel3x3 kernel : edges) {
        int32_t r, g, b;
        kernel(context.get(), &r, &g, &b, 77, 77, 77);
        EXPECT_EQ(r, 0);
        EXPECT_EQ(g, 0);
    }
}

// The centre is only 10 above its neighbours, but the kernel adds that difference eight times. The
// result has to saturate, since keeping just the low byte of 280 would give 24.
TEST(NeighbourhoodKernels, SharpenOfABrightCentreClampsTo255) {
    ContextHolder context;
    for (NeighborValue& cell : context.get()->neighbors3x3) cell = {190, 190, 190};
    int32_t r, g, b;
    engine::ComputeHighPass3x3(context.get(), &r, &g, &b, 200, 200, 200);
    EXPECT_EQ(r, 255);  // 9 x 200 - 8 x 190 = 280
}

TEST(NeighbourhoodKernels, MedianOfNine) {
    const int32_t values[9] = {9, 1, 8, 2, 7, 3, 6, 4, 5};
    EXPECT_EQ(engine::MedianOfNine(values), 5);
    // With duplicates the median is still the fifth value in sorted order: four zeros come first,
    // so the fifth is 255 and no mean of the two values is taken.
    const int32_t repeated[9] = {0, 0, 0, 0, 255, 255, 255, 255, 255};
    EXPECT_EQ(engine::MedianOfNine(repeated), 255);
}

// The 25 cells of the window in row order, the centre 13th, as the reference sees them.
int32_t ReferenceConvolve(const int32_t cells[25], const engine::KernelRecord& kernel) {
    int64_t sum = 0;
    int64_t weights = 0;
    bool zero = true;
    for (int k = 0; k < 25; ++k) {
        sum += int64_t{kernel.weights[k]} * cells[k];
        weights += kernel.weights[k];
        zero = zero && kernel.weights[k] == 0;
    }
    // An all-zero kernel returns the centre before the offset is looked at. It has to be told
    // apart from a kernel whose weights merely add up to zero, which still goes through the offset
    // and the clamp.
    if (zero) return cells[12];
    // The division truncates toward zero and comes before the offset, and this order affects the
    // result: a sum of -7 with weights of 2 and an offset of 1 gives -3 + 1 = -2, not (-7 + 1) / 2
    // = -3.
    if (weights != 0) sum /= weights;
    sum += kernel.offset;
    return static_cast<int32_t>(sum < 0 ? 0 : (sum > 255 ? 255 : sum));
}

TEST(Convolve5x5, MatchesTheWeightedSumOfTheWindow) {
    ContextHolder context;
    // The fixed seed repeats the same kernels and windows on each run, so a reported round can be
    // reproduced.
    std::mt19937 random(5);
    for (int round = 0; round < 400; ++round) {
        engine::KernelRecord kernel{};
        const int spread = round % 4 == 0 ? 0 : 6;  // every fourth kernel is all zero but for one weight
        for (int32_t& weight : kernel.weights)
            weight = spread == 0 ? 0 : static_cast<int32_t>(random() % 13) - spread;
        // The single weight lies between -2 and 2 and can itself be 0, which lets these rounds
        // also reach the all-zero case.
        if (spread == 0) kernel.weights[random() % 25] = static_cast<int32_t>(random() % 5) - 2;
        kernel.offset = static_cast<int32_t>(random() % 257) - 128;
        int32_t cells[3][25];
        for (auto& channel : cells) {
            for (int32_t& cell : channel) cell = static_cast<int32_t>(random() % 256);
        }
        // Two indices are needed because the context has no slot for the centre: up to k = 11 they
        // agree, and from k = 13 on n is one behind, so window cell 13 goes to slot 12.
        for (int k = 0, n = 0; k < 25; ++k) {
            if (k == 12) continue;
            context.get()->neighbors5x5[n++] = NeighborValue{cells[0][k], cells[1][k], cells[2][k]};
        }
        int32_t r, g, b;
        engine::Convolve5x5(context.get(), &r, &g, &b, cells[0][12], cells[1][12], cells[2][12], kernel);
        ASSERT_EQ(r, ReferenceConvolve(cells[0], kernel)) << round;
        ASSERT_EQ(g, ReferenceConvolve(cells[1], kernel)) << round;
        ASSERT_EQ(b, ReferenceConvolve(cells[2], kernel)) << round;
    }
}

TEST(Convolve5x5, ZeroSumKernelIsNotDividedAndZeroKernelIgnoresTheOffset) {
    ContextHolder context;
    for (NeighborValue& cell : context.get()->neighbors5x5) cell = {10, 10, 10};
    context.get()->neighbors5x5[12] = {30, 10, 60};  // east of the centre: window cell 14, weight 13
    engine::KernelRecord edge{};
    edge.weights[13] = 1;
    edge.weights[11] = -1;  // east minus west
    edge.offset = 128;
    int32_t r, g, b;
    // Red is 30 - 10 + 128 = 148, green 10 - 10 + 128 = 128 and blue 60 - 10 + 128 = 178. The
    // centre of 99 has weight 0 and must not show in any of them.
    engine::Convolve5x5(context.get(), &r, &g, &b, 99, 99, 99, edge);
    EXPECT_EQ(r, 148);
    EXPECT_EQ(g, 128);
    EXPECT_EQ(b, 178);
    engine::KernelRecord zero{};
    zero.offset = 100;
    // Three different centre values show that each channel returns its own; an applied offset
    // would have added 100.
    engine::Convolve5x5(context.get(), &r, &g, &b, 1, 2, 3, zero);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(g, 2);
    EXPECT_EQ(b, 3);
}

TEST(IsWithinEdgeThreshold, ComparesMidValuesWithTheSouthAndEastNeighboursOnly) {
    ContextHolder context;
    engine::EngineContext* c = context.get();
    // A mid-value of 127 is 12 away from the pixel's 115, beyond both thresholds used below, so
    // looking at any of these other neighbours would turn the expected 1 into 0.
    for (NeighborValue& cell : c->neighbors3x3) cell = {0, 255, 0};  // mid-value 127 everywhere else
    c->neighbors3x3[4] = {100, 110, 120};                            // east: mid-value 110
    c->neighbors3x3[6] = {90, 100, 140};                             // south: mid-value 115
    // The pixel's mid-value is (100 + 130) / 2 = 115.
    EXPECT_EQ(engine::IsWithinEdgeThreshold(c, 100, 130, 110, 6), 1);
    EXPECT_EQ(engine::IsWithinEdgeThreshold(c, 100, 130, 110, 5), 0);  // |115 - 110| is not below 5
    // East still passes at a distance of 5, but south is now 85 away: both neighbours must be
    // within the threshold.
    c->neighbors3x3[6] = {200, 200, 200};
    EXPECT_EQ(engine::IsWithinEdgeThreshold(c, 100, 130, 110, 6), 0);
}

}  // namespace
