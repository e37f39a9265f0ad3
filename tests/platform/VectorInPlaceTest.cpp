#include "platform/VectorDSP.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

// Every routine of the vector layer that writes a vector gives, in place (an output on one of its
// inputs), the bits it gives out of place. The element-wise routines are checked input by input
// in VectorDSPTest (ElementWise.InPlaceOnEveryInputGivesSameResult).
namespace
{
using Vec = std::vector<float>;

Vec randomVec(size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> d(-2.0f, 2.0f);
    Vec v(n);
    for (float& x : v)
        x = d(rng);
    return v;
}

// Runs a routine on inputs taken from `buffer`; in place, the output goes over one of them, else
// into a separate vector. Returns the output.
using Run = std::function<Vec(Vec& buffer, bool inPlace)>;

struct InPlaceCase
{
    const char* name;
    size_t size; // floats of the buffer holding the inputs
    Run run;
};

// A (m x p) at the front of the buffer, B (p x n) after it; the output goes on A or B, or
// separate. s: the stride of every matrix.
Run mmul(vDSP_Length m, vDSP_Length n, vDSP_Length p, int on, vDSP_Stride s = 1)
{
    return [=](Vec& buf, bool inPlace)
    {
        const size_t span = std::max({m * p, p * n, m * n}) * static_cast<size_t>(s);
        Vec a(buf.begin(), buf.begin() + span), b(buf.begin() + span, buf.begin() + 2 * span);
        Vec c(span, 0.0f);
        if (on == 2) // A = B: the product of one matrix with itself
            b = a;
        float* out = !inPlace ? c.data() : on == 1 ? b.data() : a.data();
        vDSP_mmul(a.data(), s, on == 2 && inPlace ? a.data() : b.data(), s, out, s, m, n, p);
        Vec r;
        for (size_t k = 0; k < m * n; ++k)
            r.push_back(out[k * s]);
        return r;
    };
}

// Interleaved complex in `buf`; the split arrays are its halves (re first or im first), its
// lanes, its swapped lanes, or separate.
enum class Layout
{
    HalvesReFirst,
    HalvesImFirst,
    Lanes,
    SwappedLanes
};

DSPSplitComplex splitOn(float* x, size_t n, Layout l, vDSP_Stride& iz)
{
    iz = l == Layout::Lanes || l == Layout::SwappedLanes ? 2 : 1;
    switch (l)
    {
    case Layout::HalvesReFirst:
        return {x, x + n};
    case Layout::HalvesImFirst:
        return {x + n, x};
    case Layout::Lanes:
        return {x, x + 1};
    default:
        return {x + 1, x};
    }
}

Run ctoz(size_t n, Layout l)
{
    return [=](Vec& buf, bool inPlace)
    {
        Vec re(2 * n), im(2 * n);
        vDSP_Stride iz = 1;
        const DSPSplitComplex z =
            inPlace ? splitOn(buf.data(), n, l, iz) : DSPSplitComplex{re.data(), im.data()};
        vDSP_ctoz(reinterpret_cast<const DSPComplex*>(buf.data()), 2, &z, iz, n);
        Vec r;
        for (size_t k = 0; k < n; ++k)
            r.insert(r.end(), {z.realp[k * iz], z.imagp[k * iz]});
        return r;
    };
}

Run ztoc(size_t n, Layout l)
{
    return [=](Vec& buf, bool inPlace)
    {
        vDSP_Stride iz = 1;
        const DSPSplitComplex z = splitOn(buf.data(), n, l, iz);
        if (inPlace)
        {
            vDSP_ztoc(&z, iz, reinterpret_cast<DSPComplex*>(buf.data()), 2, n);
            return Vec(buf.begin(), buf.begin() + static_cast<long>(2 * n));
        }
        // The same split values, moved off the buffer first.
        Vec re(n), im(n), out(2 * n);
        for (size_t k = 0; k < n; ++k)
        {
            re[k] = z.realp[k * iz];
            im[k] = z.imagp[k * iz];
        }
        const DSPSplitComplex separate{re.data(), im.data()};
        vDSP_ztoc(&separate, 1, reinterpret_cast<DSPComplex*>(out.data()), 2, n);
        return out;
    };
}

// Routines of one input vector (buf) and one output of the same stride s; the separate output
// starts as a copy of the input, so that deq22 reads the same two history values either way.
Run single(size_t n, vDSP_Stride s, std::function<void(const float*, float*)> f)
{
    return [=](Vec& buf, bool inPlace)
    {
        Vec out = buf;
        float* o = inPlace ? buf.data() : out.data();
        f(buf.data(), o);
        Vec r;
        for (size_t k = 0; k < n; ++k)
            r.push_back(o[k * s]);
        return r;
    };
}

const float kBiquad[5] = {0.2f, 0.35f, 0.2f, -0.6f, 0.25f};
const float kTaps[5] = {0.5f, -0.25f, 0.125f, 1.0f, -2.0f};

std::vector<InPlaceCase> cases()
{
    using L = Layout;
    return {
        {"mmul_C_on_B_square", 64, mmul(3, 2, 3, 1)},
        {"mmul_C_on_B_wide", 64, mmul(2, 3, 4, 1)},
        {"mmul_C_on_A_rows_kept", 64, mmul(2, 3, 3, 0)},
        {"mmul_C_on_A_rows_shrink", 64, mmul(3, 2, 4, 0)},
        {"mmul_C_on_A_rows_grow", 64, mmul(3, 4, 2, 0)},
        {"mmul_C_on_A_and_B", 64, mmul(4, 4, 4, 2)},
        {"mmul_C_on_B_strided", 96, mmul(3, 2, 3, 1, 2)},
        {"mmul_C_on_B_matrix_vector", 400, mmul(12, 1, 12, 1)},
        {"ctoz_halves_re_first", 2 * 301, ctoz(301, L::HalvesReFirst)},
        {"ctoz_halves_im_first", 2 * 301, ctoz(301, L::HalvesImFirst)},
        {"ctoz_halves_short", 2 * 5, ctoz(5, L::HalvesReFirst)},
        {"ctoz_lanes", 2 * 37, ctoz(37, L::Lanes)},
        {"ctoz_swapped_lanes", 2 * 37, ctoz(37, L::SwappedLanes)},
        {"ztoc_halves_re_first", 2 * 301, ztoc(301, L::HalvesReFirst)},
        {"ztoc_halves_im_first", 2 * 301, ztoc(301, L::HalvesImFirst)},
        {"ztoc_halves_short", 2 * 5, ztoc(5, L::HalvesImFirst)},
        {"ztoc_lanes", 2 * 37, ztoc(37, L::Lanes)},
        {"ztoc_swapped_lanes", 2 * 37, ztoc(37, L::SwappedLanes)},
        {"polar", 2 * 37, single(2 * 37, 1, [](const float* a, float* c) { vDSP_polar(a, 2, c, 2, 37); })},
        {"rect", 2 * 37, single(2 * 37, 1, [](const float* a, float* c) { vDSP_rect(a, 2, c, 2, 37); })},
        {"deq22", 42, single(42, 1, [](const float* a, float* c) { vDSP_deq22(a, 1, kBiquad, c, 1, 40); })},
        {"deq22_strided", 84,
         single(42, 2, [](const float* a, float* c) { vDSP_deq22(a, 2, kBiquad, c, 2, 40); })},
        {"conv", 104,
         single(100, 1, [](const float* a, float* c) { vDSP_conv(a, 1, kTaps + 4, -1, c, 1, 100, 5); })},
        {"conv_strided", 208,
         single(100, 2, [](const float* a, float* c) { vDSP_conv(a, 2, kTaps, 1, c, 2, 100, 5); })},
        {"mmov", 24, single(24, 1, [](const float* a, float* c) { vDSP_mmov(a, c, 4, 6, 4, 4); })},
    };
}

void PrintTo(const InPlaceCase& c, std::ostream* os)
{
    *os << c.name;
}

class InPlace : public ::testing::TestWithParam<InPlaceCase>
{
};

TEST_P(InPlace, GivesTheOutOfPlaceResult)
{
    const InPlaceCase& c = GetParam();
    const Vec input = randomVec(c.size, 41);
    Vec separate = input, shared = input;
    const Vec expected = c.run(separate, false);
    const Vec got = c.run(shared, true);
    ASSERT_EQ(got.size(), expected.size());
    for (size_t k = 0; k < got.size(); ++k)
        ASSERT_EQ(got[k], expected[k]) << c.name << " at " << k;
}

INSTANTIATE_TEST_SUITE_P(VectorDSP, InPlace, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(VectorDSP, MatrixTimesVectorInPlace)
{
    const float a[4] = {1, 2, 3, 4};
    float v[2] = {1, 1};
    vDSP_mmul(a, 1, v, 1, v, 1, 2, 1, 2);
    EXPECT_EQ(v[0], 3.0f);
    EXPECT_EQ(v[1], 7.0f);
}
} // namespace
