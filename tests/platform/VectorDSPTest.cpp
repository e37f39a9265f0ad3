/*
 * Checks the vDSP routines against plain scalar reference code. The table from elementCases()
 * pairs element-wise routines with their formulas, and the parameterised ElementWise tests run its
 * rows at several strides and in place. Reductions, fills, matrix products, polar conversion, the
 * deq22 recursion, convolution and windows have tests of their own with worked values or a direct
 * loop. Random data comes from fixed seeds, and gaps in strided buffers hold marker values, so
 * that a wrong stride changes a result.
 */
#include "platform/VectorDSP.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <vector>

namespace
{
// 37 is 9 * 4 + 1 and 4 * 8 + 5, so loops over four or eight lanes leave one or five elements for
// the scalar tail.
constexpr vDSP_Length kN = 37; // odd, so vectorised loops leave a tail

using Vec = std::vector<float>;
// Runs the routine on up to three inputs (stride si) into out (stride so).
using Run = std::function<void(const float* a, const float* b, const float* c, vDSP_Stride si, float* out,
                               vDSP_Stride so, vDSP_Length n)>;
using Ref = std::function<float(float a, float b, float c)>;

// One table row: run calls the routine on whole arrays, ref gives the expected value of a single
// output element from the inputs at the same index.
struct ElementCase
{
    const char* name;
    // The in-place test lets the output overlap only these inputs, because the others are ignored
    // by the routine.
    int inputs;    // how many of a, b, c the routine reads
    // Set for the division and decibel rows, where a divisor near zero or the logarithm of a
    // negative number would give huge values or NaN.
    bool positive; // inputs in [0.5, 2] instead of [-2, 2]
    Run run;
    Ref ref;
};

// These live at namespace scope so that the lambdas in the table can take their addresses without
// capturing anything.
const float kS = 1.5f, kLo = -0.5f, kHi = 0.75f, kRef = 0.5f;

std::vector<ElementCase> elementCases()
{
    // vsub and vdiv take the second operand first, so b is passed before a to get a - b and a / b.
    // The last argument of vdbcon chooses the factor: for a = 2 and the reference 0.5, 1 gives 20
    // * log10(4), about 12.04 dB, and 0 gives half of that.
    return {
        {"vadd", 2, false,
         [](auto a, auto b, auto, auto s, auto o, auto so, auto n) { vDSP_vadd(a, s, b, s, o, so, n); },
         [](float a, float b, float) { return a + b; }},
        {"vsub", 2, false,
         [](auto a, auto b, auto, auto s, auto o, auto so, auto n) { vDSP_vsub(b, s, a, s, o, so, n); },
         [](float a, float b, float) { return a - b; }},
        {"vmul", 2, false,
         [](auto a, auto b, auto, auto s, auto o, auto so, auto n) { vDSP_vmul(a, s, b, s, o, so, n); },
         [](float a, float b, float) { return a * b; }},
        {"vdiv", 2, true,
         [](auto a, auto b, auto, auto s, auto o, auto so, auto n) { vDSP_vdiv(b, s, a, s, o, so, n); },
         [](float a, float b, float) { return a / b; }},
        {"vsmul", 1, false,
         [](auto a, auto, auto, auto s, auto o, auto so, auto n) { vDSP_vsmul(a, s, &kS, o, so, n); },
         [](float a, float, float) { return a * kS; }},
        {"vsadd", 1, false,
         [](auto a, auto, auto, auto s, auto o, auto so, auto n) { vDSP_vsadd(a, s, &kS, o, so, n); },
         [](float a, float, float) { return a + kS; }},
        {"vsdiv", 1, false,
         [](auto a, auto, auto, auto s, auto o, auto so, auto n) { vDSP_vsdiv(a, s, &kS, o, so, n); },
         [](float a, float, float) { return a / kS; }},
        {"vsma", 2, false,
         [](auto a, auto b, auto, auto s, auto o, auto so, auto n) { vDSP_vsma(a, s, &kS, b, s, o, so, n); },
         [](float a, float b, float) { return a * kS + b; }},
        {"vma", 3, false,
         [](auto a, auto b, auto c, auto s, auto o, auto so, auto n)
         { vDSP_vma(a, s, b, s, c, s, o, so, n); },
         [](float a, float b, float c) { return a * b + c; }},
        {"vsbm", 3, false,
         [](auto a, auto b, auto c, auto s, auto o, auto so, auto n)
         { vDSP_vsbm(a, s, b, s, c, s, o, so, n); },
         [](float a, float b, float c) { return (a - b) * c; }},
        {"vam", 3, false,
         [](auto a, auto b, auto c, auto s, auto o, auto so, auto n)
         { vDSP_vam(a, s, b, s, c, s, o, so, n); },
         [](float a, float b, float c) { return (a + b) * c; }},
        {"vneg", 1, false,
         [](auto a, auto, auto, auto s, auto o, auto so, auto n) { vDSP_vneg(a, s, o, so, n); },
         [](float a, float, float) { return -a; }},
        {"vabs", 1, false,
         [](auto a, auto, auto, auto s, auto o, auto so, auto n) { vDSP_vabs(a, s, o, so, n); },
         [](float a, float, float) { return std::fabs(a); }},
        {"vclip", 1, false,
         [](auto a, auto, auto, auto s, auto o, auto so, auto n) { vDSP_vclip(a, s, &kLo, &kHi, o, so, n); },
         [](float a, float, float) { return std::min(std::max(a, kLo), kHi); }},
        {"vdbcon amplitude", 1, true,
         [](auto a, auto, auto, auto s, auto o, auto so, auto n) { vDSP_vdbcon(a, s, &kRef, o, so, n, 1); },
         [](float a, float, float) { return 20.0f * std::log10(a / kRef); }},
        {"vdbcon power", 1, true,
         [](auto a, auto, auto, auto s, auto o, auto so, auto n) { vDSP_vdbcon(a, s, &kRef, o, so, n, 0); },
         [](float a, float, float) { return 10.0f * std::log10(a / kRef); }},
        {"zvmags", 2, false,
         [](auto a, auto b, auto, auto s, auto o, auto so, auto n)
         {
             // The split struct has non-const pointers even for input, hence the casts. Input a
             // serves as the real part and b as the imaginary part.
             const DSPSplitComplex z{const_cast<float*>(a), const_cast<float*>(b)};
             vDSP_zvmags(&z, s, o, so, n);
         },
         [](float a, float b, float) { return a * a + b * b; }},
        {"zvabs", 2, false,
         [](auto a, auto b, auto, auto s, auto o, auto so, auto n)
         {
             const DSPSplitComplex z{const_cast<float*>(a), const_cast<float*>(b)};
             vDSP_zvabs(&z, s, o, so, n);
         },
         [](float a, float b, float) { return std::sqrt(a * a + b * b); }},
        {"zvphas", 2, false,
         [](auto a, auto b, auto, auto s, auto o, auto so, auto n)
         {
             // The phase is atan2(imaginary, real), so the reference takes b first.
             const DSPSplitComplex z{const_cast<float*>(a), const_cast<float*>(b)};
             vDSP_zvphas(&z, s, o, so, n);
         },
         [](float a, float b, float) { return std::atan2(b, a); }},
    };
}

// The same seed and range give the same data again, so a failing index can be reproduced. The
// positive flag only raises the lower bound.
Vec randomVec(size_t n, bool positive, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> d(positive ? 0.5f : -2.0f, 2.0f);
    Vec v(n);
    for (float& x : v)
        x = d(rng);
    return v;
}

// Inputs spread with stride si; elements between them are NaN so a wrong stride shows.
std::vector<Vec> stridedInputs(vDSP_Stride si, bool positive)
{
    const auto step = static_cast<size_t>(si);
    std::vector<Vec> in;
    for (unsigned j = 0; j < 3; ++j)
    {
        // Seeds 11, 12 and 13 give the three inputs different data; with equal data, swapped
        // arguments would go unnoticed.
        const Vec v = randomVec(kN, positive, 11 + j);
        // For stride 2 this is 74 floats, with values at 0, 2, ... 72 and NaN at the odd indexes.
        Vec s(kN * step, NAN);
        for (size_t i = 0; i < kN; ++i)
            s[i * step] = v[i];
        in.push_back(s);
    }
    return in;
}

class ElementWise : public ::testing::TestWithParam<ElementCase>
{
};

TEST_P(ElementWise, MatchesFormulaAtUnitAndWideStrides)
{
    const ElementCase& c = GetParam();
    for (vDSP_Stride si : {1, 2})
        for (vDSP_Stride so : {1, 3})
        {
            const auto inStep = static_cast<size_t>(si), outStep = static_cast<size_t>(so);
            const auto in = stridedInputs(si, c.positive);
            // The preset value marks elements that the routine has no business writing.
            Vec out(kN * outStep, -7.0f);
            c.run(in[0].data(), in[1].data(), in[2].data(), si, out.data(), so, kN);
            // EXPECT_FLOAT_EQ tolerates 4 units in the last place, so a routine may round
            // differently from the scalar formula. A NaN picked up from a gap still fails, as NaN
            // compares unequal to everything.
            for (size_t i = 0; i < kN; ++i)
                EXPECT_FLOAT_EQ(out[i * outStep],
                                c.ref(in[0][i * inStep], in[1][i * inStep], in[2][i * inStep]))
                    << c.name << " i=" << i << " si=" << si << " so=" << so;
            // At stride 1, out[1] is a real result, so the gap is checked only for the wide
            // stride.
            if (so > 1)
            {
                EXPECT_EQ(out[1], -7.0f) << c.name << " wrote between output elements";
            }
        }
}

TEST_P(ElementWise, InPlaceOnEveryInputGivesSameResult)
{
    const ElementCase& c = GetParam();
    const auto in = stridedInputs(1, c.positive);
    Vec expected(kN);
    c.run(in[0].data(), in[1].data(), in[2].data(), 1, expected.data(), 1, kN);
    for (size_t j = 0; j < static_cast<size_t>(c.inputs); ++j)
    {
        // A fresh copy for each j, since the run overwrites one of its own inputs.
        auto buf = in;
        float* out = buf[j].data();
        c.run(buf[0].data(), buf[1].data(), buf[2].data(), 1, out, 1, kN);
        // Compared exactly: the data are the same as in the run with a separate output, and
        // overlap must not change even the rounding.
        for (size_t i = 0; i < kN; ++i)
            EXPECT_EQ(out[i], expected[i]) << c.name << " in place on input " << j << " i=" << i;
    }
}

INSTANTIATE_TEST_SUITE_P(VectorDSP, ElementWise, ::testing::ValuesIn(elementCases()),
                         [](const auto& test)
                         {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so "vdbcon power" becomes "vdbcon_power".
                             std::string s = test.param.name;
                             for (char& ch : s)
                                 if (ch == ' ')
                                     ch = '_';
                             return s;
                         });

TEST(VectorDSP, DoubleRoutines)
{
    // The values and their products are exact in binary, which is why plain equality works below.
    const double a[3] = {1.5, -2.0, 4.0}, b[3] = {2.0, 3.0, 0.25};
    double c[3], sum = 0.0;
    vDSP_vmulD(a, 1, b, 1, c, 1, 3);
    EXPECT_EQ(c[0], 3.0);
    EXPECT_EQ(c[1], -6.0);
    EXPECT_EQ(c[2], 1.0);
    vDSP_sveD(c, 1, &sum, 3);
    EXPECT_EQ(sum, -2.0);
    vDSP_sveD(a, 2, &sum, 2); // a[0] + a[2]
    EXPECT_EQ(sum, 5.5);
}

TEST(VectorDSP, Reductions)
{
    const float a[5] = {1.0f, -4.0f, 2.0f, 3.0f, -1.0f};
    float r = 0.0f;
    vDSP_maxv(a, 1, &r, 5);
    EXPECT_EQ(r, 3.0f);
    vDSP_minv(a, 1, &r, 5);
    EXPECT_EQ(r, -4.0f);
    // Gives the largest magnitude without its sign, so -4 wins over 3 and comes back as 4.
    vDSP_maxmgv(a, 1, &r, 5);
    EXPECT_EQ(r, 4.0f);
    vDSP_sve(a, 1, &r, 5);
    EXPECT_EQ(r, 1.0f);
    vDSP_sve(a, 2, &r, 3); // 1 + 2 - 1
    EXPECT_EQ(r, 2.0f);
    // 1 + 16 + 4 + 9 + 1 = 31, which the root mean square below divides by 5.
    vDSP_svesq(a, 1, &r, 5);
    EXPECT_EQ(r, 31.0f);
    vDSP_meanv(a, 1, &r, 5);
    EXPECT_FLOAT_EQ(r, 0.2f);
    vDSP_rmsqv(a, 1, &r, 5);
    EXPECT_FLOAT_EQ(r, std::sqrt(31.0f / 5.0f));
    // Pairs each element with its right neighbour; four products are the most that fit, as a + 1
    // has only four elements.
    vDSP_dotpr(a, 1, a + 1, 1, &r, 4); // -4 - 8 + 6 - 3
    EXPECT_EQ(r, -9.0f);

    // Empty inputs give the platform's neutral values and never divide by zero.
    vDSP_maxv(a, 1, &r, 0);
    EXPECT_EQ(r, -INFINITY);
    vDSP_minv(a, 1, &r, 0);
    EXPECT_EQ(r, INFINITY);
    for (auto f : {vDSP_maxmgv, vDSP_sve, vDSP_meanv, vDSP_rmsqv})
    {
        // A stale nonzero value exposes a routine that returns early on a zero count without
        // storing a result.
        r = 9.0f;
        f(a, 1, &r, 0);
        EXPECT_EQ(r, 0.0f);
    }
}

TEST(VectorDSP, FillClearCopy)
{
    float c[6] = {1, 2, 3, 4, 5, 6};
    const float v = 2.5f;
    // Three elements at stride 2 are c[0], c[2] and c[4]; c[1] must keep its 2.
    vDSP_vfill(&v, c, 2, 3);
    EXPECT_EQ(c[0], 2.5f);
    EXPECT_EQ(c[1], 2.0f);
    EXPECT_EQ(c[4], 2.5f);
    // The count of 5 stops just before c[5], which must keep its 6.
    vDSP_vclr(c, 1, 5);
    EXPECT_EQ(c[4], 0.0f);
    EXPECT_EQ(c[5], 6.0f);

    // 2 rows x 3 columns out of a 4-column matrix into a 3-column one.
    const float a[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    float m[6] = {};
    // Columns come before rows in the arguments, followed by the row lengths of source and
    // destination. The source row length of 4 skips the values 4 and 8.
    vDSP_mmov(a, m, 3, 2, 4, 3);
    const float expected[6] = {1, 2, 3, 5, 6, 7};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(m[i], expected[i]);
}

TEST(VectorDSP, MatrixProduct)
{
    // (2 x 3) x (3 x 2)
    const float a[6] = {1, 2, 3, 4, 5, 6};
    const float b[6] = {7, 8, 9, 10, 11, 12};
    float c[4] = {};
    // The last three arguments are the result's rows, its columns and the shared inner length. For
    // example, c[0] = 1 * 7 + 2 * 9 + 3 * 11 = 58.
    vDSP_mmul(a, 1, b, 1, c, 1, 2, 2, 3);
    EXPECT_EQ(c[0], 58.0f);
    EXPECT_EQ(c[1], 64.0f);
    EXPECT_EQ(c[2], 139.0f);
    EXPECT_EQ(c[3], 154.0f);

    // 12 x 12 matrix times a 12-vector, as the reverb's feedback matrix is used.
    float m[144], o[12], r[12];
    // The matrix holds whole numbers from -6 to 6 and the vector multiples of 0.5, so sums are
    // exact in float and a different order of addition cannot upset the equality check.
    for (int i = 0; i < 144; ++i)
        m[i] = static_cast<float>((i * 7) % 13) - 6.0f;
    for (int i = 0; i < 12; ++i)
        o[i] = 0.5f * static_cast<float>(i) - 2.0f;
    vDSP_mmul(m, 1, o, 1, r, 1, 12, 1, 12);
    for (int i = 0; i < 12; ++i)
    {
        float s = 0.0f;
        for (int k = 0; k < 12; ++k)
            s += m[i * 12 + k] * o[k];
        EXPECT_EQ(r[i], s) << i;
    }
}

TEST(VectorDSP, PolarAndRectInPlace)
{
    float p[4] = {3.0f, 4.0f, -1.0f, 0.0f};
    // Strides count floats, so 2 steps from one pair to the next. In place, both halves of a pair
    // must be read before the radius is stored: writing 5 over the 3 first would spoil the angle.
    vDSP_polar(p, 2, p, 2, 2);
    EXPECT_FLOAT_EQ(p[0], 5.0f);
    EXPECT_FLOAT_EQ(p[1], std::atan2(4.0f, 3.0f));
    EXPECT_FLOAT_EQ(p[2], 1.0f);
    EXPECT_FLOAT_EQ(p[3], std::atan2(0.0f, -1.0f));
    // Converting back passes through sine and cosine of rounded angles, so zero may come back as a
    // tiny value; hence the absolute tolerance.
    vDSP_rect(p, 2, p, 2, 2);
    EXPECT_NEAR(p[0], 3.0f, 1e-6f);
    EXPECT_NEAR(p[1], 4.0f, 1e-6f);
    EXPECT_NEAR(p[2], -1.0f, 1e-6f);
    EXPECT_NEAR(p[3], 0.0f, 1e-6f);
}

// ---- deq22 -------------------------------------------------------------------------------------

const float kBiquad[5] = {0.2f, 0.35f, 0.2f, -0.6f, 0.25f};

// Direct form I in float, in order, carrying the history across blocks.
Vec directBiquad(const Vec& x)
{
    // The order is three feedforward and then two feedback coefficients; the coefficient of the
    // current output is an implied 1.
    const auto [b0, b1, b2, a1, a2] = kBiquad;
    Vec y(x.size());
    float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (size_t i = 0; i < x.size(); ++i)
    {
        // Feedback terms are subtracted. The order of the additions matters, because regrouping
        // would change the rounding and the block test compares exactly.
        y[i] = b0 * x[i] + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x[i];
        y2 = y1;
        y1 = y[i];
    }
    return y;
}

TEST(VectorDSP, Deq22MatchesDirectRecursionAcrossBlocks)
{
    const Vec x = randomVec(3 * 40, false, 5);
    const Vec expected = directBiquad(x);
    // 42 elements are two of history followed by a block of 40.
    Vec X(42, 0.0f), Y(42, 0.0f);
    for (size_t blk = 0; blk < 3; ++blk)
    {
        // History: the last two samples of the previous block in front.
        X[0] = X[40];
        X[1] = X[41];
        Y[0] = Y[40];
        Y[1] = Y[41];
        // The first block starts from rest, like the zeroed state in directBiquad().
        if (blk == 0)
            X[0] = X[1] = Y[0] = Y[1] = 0.0f;
        // This overwrites X[40] and X[41], so the history must already have been moved to the
        // front.
        std::copy_n(x.data() + blk * 40, 40, X.begin() + 2);
        // The count leaves out the two history elements; results land in Y[2] to Y[41].
        vDSP_deq22(X.data(), 1, kBiquad, Y.data(), 1, 40);
        for (size_t i = 0; i < 40; ++i)
            ASSERT_EQ(Y[i + 2], expected[blk * 40 + i]) << blk << " " << i;
    }
}

TEST(VectorDSP, Deq22InPlaceAndStrided)
{
    Vec X = randomVec(22, false, 6);
    Vec Y(22);
    // The in-place run finds its output history in X[0] and X[1], so the separate output must
    // start from the same two values.
    Y[0] = X[0];
    Y[1] = X[1];
    vDSP_deq22(X.data(), 1, kBiquad, Y.data(), 1, 20);
    // Has to come second, because it destroys the input of the call above. Here the routine must
    // remember the last two inputs itself, as their places already hold outputs.
    vDSP_deq22(X.data(), 1, kBiquad, X.data(), 1, 20);
    for (size_t i = 0; i < 22; ++i)
        EXPECT_EQ(X[i], Y[i]) << i;

    Vec Xs(44, NAN), Ys(66, NAN);
    const Vec x = randomVec(22, false, 7);
    for (size_t i = 0; i < 22; ++i)
        Xs[2 * i] = x[i];
    // Output history sits at stride 3, in elements 0 and 3. Left as NaN, it would spread through
    // the feedback into the results.
    Ys[0] = 0.1f;
    Ys[3] = -0.2f;
    Vec y(22);
    y[0] = 0.1f;
    y[1] = -0.2f;
    vDSP_deq22(x.data(), 1, kBiquad, y.data(), 1, 20);
    vDSP_deq22(Xs.data(), 2, kBiquad, Ys.data(), 3, 20);
    for (size_t i = 0; i < 22; ++i)
        EXPECT_EQ(Ys[3 * i], y[i]) << i;
}

// ---- conv ----------------------------------------------------------------------------------------

TEST(VectorDSP, ConvWithReversedFilterIsConvolution)
{
    // 150 outputs (several internal blocks), 20 taps, 19 history samples in front.
    constexpr size_t n = 150, p = 20;
    // The last output needs a[149] to a[168], so 150 + 20 - 1 = 169 samples are required.
    const Vec a = randomVec(n + p - 1, false, 8);
    const Vec h = randomVec(p, false, 9);
    Vec expected(n);
    for (size_t i = 0; i < n; ++i)
    {
        float s = 0.0f;
        // The sample index rises while the tap index falls: output 0 pairs a[0] with h[19] and
        // a[19] with h[0].
        for (size_t k = 0; k < p; ++k)
            s += a[i + k] * h[p - 1 - k];
        expected[i] = s;
    }
    Vec c(n);
    // The routine itself only slides the filter along the input. Starting at the last tap and
    // stepping by -1 reverses it, which turns correlation into convolution.
    vDSP_conv(a.data(), 1, h.data() + p - 1, -1, c.data(), 1, n, p);
    for (size_t i = 0; i < n; ++i)
        ASSERT_EQ(c[i], expected[i]) << i;

    // Output i depends on a[i] to a[i + 19] and on nothing earlier, so results can replace the
    // input in ascending order, provided a block is finished before it is stored.
    Vec inPlace = a;
    vDSP_conv(inPlace.data(), 1, h.data() + p - 1, -1, inPlace.data(), 1, n, p);
    for (size_t i = 0; i < n; ++i)
        ASSERT_EQ(inPlace[i], expected[i]) << i;

    // Strided input and output take the general path and agree.
    Vec as(2 * a.size(), NAN), cs(3 * n, NAN);
    for (size_t i = 0; i < a.size(); ++i)
        as[2 * i] = a[i];
    vDSP_conv(as.data(), 2, h.data() + p - 1, -1, cs.data(), 3, n, p);
    for (size_t i = 0; i < n; ++i)
        ASSERT_EQ(cs[3 * i], expected[i]) << i;
}

TEST(VectorDSP, ConvForwardFilterIsCorrelation)
{
    // With the filter read forwards, c[0] = 1 * 1 + 2 * -1 = -1; a reversed filter would give +1.
    const float a[5] = {1, 2, 3, 4, 5};
    const float f[2] = {1, -1};
    float c[4];
    vDSP_conv(a, 1, f, 1, c, 1, 4, 2);
    for (float v : c)
        EXPECT_EQ(v, -1.0f);
}

// ---- windows -------------------------------------------------------------------------------------

TEST(VectorDSP, WindowValues)
{
    float w[9];
    // The angle is 2 pi i / 8, dividing by N and not N - 1. Index 2 is therefore a quarter turn,
    // where the cosine vanishes and 0.54 remains.
    vDSP_hamm_window(w, 8, 0);
    EXPECT_FLOAT_EQ(w[0], 0.08f);
    EXPECT_FLOAT_EQ(w[2], 0.54f);
    EXPECT_FLOAT_EQ(w[4], 1.0f);
    EXPECT_FLOAT_EQ(w[1], static_cast<float>(0.54 - 0.46 * std::cos(2.0 * M_PI / 8.0)));
    EXPECT_FLOAT_EQ(w[7], w[1]); // periodic: symmetric about N / 2

    vDSP_hann_window(w, 8, vDSP_HANN_DENORM);
    EXPECT_EQ(w[0], 0.0f);
    EXPECT_FLOAT_EQ(w[2], 0.5f);
    EXPECT_FLOAT_EQ(w[4], 1.0f);
    // The normalised form scales the same curve, lifting the peak from 1 to 1.633.
    vDSP_hann_window(w, 8, vDSP_HANN_NORM);
    EXPECT_FLOAT_EQ(w[4], 2.0f * 0.8165f);

    vDSP_blkman_window(w, 8, 0);
    // The three terms cancel at index 0 only up to rounding, so this is not an exact comparison.
    EXPECT_NEAR(w[0], 0.0f, 1e-7f);
    EXPECT_FLOAT_EQ(w[4], 1.0f);

    // Half windows fill only the first (N + 1) / 2 values.
    std::fill(w, w + 9, -1.0f);
    // For length 9, (9 + 1) / 2 = 5 values are written, indexes 0 to 4, and w[5] keeps its marker.
    vDSP_hann_window(w, 9, vDSP_HANN_DENORM | vDSP_HALF_WINDOW);
    EXPECT_FLOAT_EQ(w[4], static_cast<float>(0.5 * (1.0 - std::cos(2.0 * M_PI * 4.0 / 9.0))));
    EXPECT_EQ(w[5], -1.0f);
    std::fill(w, w + 9, -1.0f);
    // For length 8 the integer division gives 4, so w[4] stays untouched.
    vDSP_hamm_window(w, 8, vDSP_HALF_WINDOW);
    EXPECT_FLOAT_EQ(w[3], static_cast<float>(0.54 - 0.46 * std::cos(2.0 * M_PI * 3.0 / 8.0)));
    EXPECT_EQ(w[4], -1.0f);
}
} // namespace
