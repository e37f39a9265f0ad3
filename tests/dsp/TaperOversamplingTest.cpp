/*
 * Compares a knob-driven gain, a repeat and keep-last rate changer and an anti-aliasing FIR filter
 * with exact values, tabled figures or a slow reference. Seeded noise goes through the code under
 * test in blocks, and the result is held against a double-precision convolution from silence or
 * against a second object fed in other block lengths. The filter takes its table from the global
 * LibCommon::sampleRate together with the asked factor, so a test sets the rate first and calls
 * setUpSampleFactor after it. Gain glide and filter history live in the objects and carry over
 * between calls, which is what the split-block checks rely on.
 */
#include "dsp/AudioUpDn.h"
#include "dsp/FiltAliasing.h"
#include "dsp/FirDesign.h"
#include "dsp/Taper.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace
{
// Every test here that reads LibCommon::sampleRate sets it; 44.1 kHz is restored afterwards.
class Oversampling : public ::testing::Test
{
protected:
    // The rate is one static value for the whole process, so a value left behind would select
    // other tables in whichever test runs next.
    void TearDown() override { LibCommon::sampleRate = 44100.0f; }
    static void rate(float r) { LibCommon::sampleRate = r; }
};

std::vector<float> noise(size_t n, unsigned seed)
{
    // The fixed seed gives the same samples on each call, so a failure repeats.
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    std::vector<float> x(n);
    for (float& v : x)
        v = dist(gen);
    return x;
}

// Runs x through f in blocks of `block` (the last one may be shorter only if it divides evenly).
std::vector<float> filterInBlocks(FiltAliasing& f, const std::vector<float>& x, unsigned block)
{
    std::vector<float> y(x.size());
    // Each call passes the full block length, so x.size() has to be a multiple of block: 48
    // samples in blocks of 8 make six calls. With a remainder the last call would run past both
    // vectors.
    for (size_t i = 0; i < x.size(); i += block)
        f.vDSP_firProcess(x.data() + i, y.data() + i, block);
    return y;
}

// Direct convolution in double from a silent start.
std::vector<double> convolve(const float* h, int taps, const std::vector<float>& x)
{
    std::vector<double> y(x.size(), 0.0);
    const auto n = static_cast<size_t>(taps);
    for (size_t k = 0; k < x.size(); ++k)
        for (size_t m = 0; m < n && m <= k; ++m)
            y[k] += static_cast<double>(h[m]) * x[k - m];
    return y;
}
} // namespace

// ---- Taper -----------------------------------------------------------------------------------

TEST(Taper, KnobLawsAtFullScale)
{
    struct Row
    {
        int type;
        float full;
    };
    // Types -1 and 42 lie outside the list and are expected to end at the full-scale value of type
    // 0.
    for (Row r : {Row{0, 0.99881f},
                  {1, 0.97430f},
                  {2, 0.99881f},
                  {3, 0.99881f},
                  {4, 0.99982f},
                  {5, 1.00090f},
                  {6, 0.99881f},
                  {-1, 0.99881f},
                  {42, 0.99881f}})
    {
        Taper t;
        t.setType(r.type);
        // The knob comes after the type because the law is applied when the knob is set.
        t.setKnob(1.0f);
        EXPECT_NEAR(t.getTarget(), r.full, 5e-5f) << r.type;
        t.setKnob(0.0f);
        EXPECT_EQ(t.getTarget(), 0.0f) << r.type;
    }
    // No setType here: the law a new Taper starts with gives about 0.296 at half travel, well
    // under the 0.5 of a straight line.
    Taper audio;
    audio.setKnob(0.5f);
    EXPECT_NEAR(audio.getTarget(), 0.2962f, 1e-4f);

    // Type 1 in double, summed from the linear term up, then rounded.
    Taper one;
    one.setType(1);
    one.setKnob(0.3f);
    // Widening 0.3f keeps its value of about 0.3000000119, which is what setKnob receives.
    // Starting from the double 0.3 could round to a neighbouring float and fail the exact
    // comparison.
    const double k = 0.3f;
    const double law = 0.104723672082216 * k + 0.015714188195984 * (k * k) - 0.250596548961738 * (k * k * k) +
                       1.10445688471751 * (k * k * k * k);
    EXPECT_EQ(one.getTarget(), static_cast<float>(law));
}

TEST(Taper, TypeTakesEffectAtTheNextKnob)
{
    Taper t;
    t.setKnob(1.0f);
    t.setType(1);
    EXPECT_NEAR(t.getTarget(), 0.99881f, 5e-5f);
    t.setKnob(1.0f);
    EXPECT_NEAR(t.getTarget(), 0.97430f, 5e-5f);
}

TEST(Taper, GlidesFromSilenceAcrossBlocksAndInPlace)
{
    Taper t;
    t.setKnob(1.0f);
    const float target = t.getTarget();
    float one = 1.0f, out = 0.0f;
    t.process(&one, &out, 1);
    // The first sample already carries one step of the glide: 0.002 of the way from gain 0 to the
    // target, so 0.99881 * 0.002 is about 0.0019976.
    EXPECT_EQ(out, target * 0.002f);
    EXPECT_NEAR(out, 0.0019976f, 1e-7f);

    const std::vector<float> x = noise(256, 3);
    Taper whole, split;
    whole.setKnob(0.7f);
    split.setKnob(0.7f);
    std::vector<float> a(x.size()), b = x;
    whole.process(x.data(), a.data(), 256);
    split.process(b.data(), b.data(), 100); // in place, two blocks
    split.process(b.data() + 100, b.data() + 100, 156);
    EXPECT_EQ(a, b);
    // Equal gains at the end show that a following block would start alike too, which the samples
    // alone do not prove.
    EXPECT_EQ(whole.getGain(), split.getGain());
}

// ---- AudioUpDn -------------------------------------------------------------------------------

TEST(AudioUpDn, RepeatAndKeepLastOfEachGroup)
{
    const float in[2] = {0.25f, -0.5f};
    float up[6];
    // The last two arguments are the factor and the count of low-rate frames, in both directions:
    // factor 3 with 2 frames makes 6 samples here and 2 again below.
    AudioUpDn::upSample(in, up, 3, 2);
    EXPECT_EQ(std::vector<float>(up, up + 6), (std::vector<float>{0.25f, 0.25f, 0.25f, -0.5f, -0.5f, -0.5f}));
    float dn[2];
    AudioUpDn::dnSample(up, dn, 3, 2);
    EXPECT_EQ(dn[0], 0.25f);
    EXPECT_EQ(dn[1], -0.5f);

    // In place both ways.
    std::vector<float> buf = {1.0f, 2.0f, 3.0f, 0.0f, 0.0f, 0.0f};
    // The buffer needs room for factor * frames samples. Working in place must not lose unread
    // input: writing 1, 1 from the front would cover the 2 before it was read.
    AudioUpDn::upSample(buf.data(), buf.data(), 2, 3);
    EXPECT_EQ(buf, (std::vector<float>{1, 1, 2, 2, 3, 3}));
    buf = {1, 2, 3, 4, 5, 6};
    AudioUpDn::dnSample(buf.data(), buf.data(), 2, 3);
    EXPECT_EQ(std::vector<float>(buf.begin(), buf.begin() + 3), (std::vector<float>{2, 4, 6}));

    // Factor 0 reads nothing outside the block: taken as 1.
    const float src[3] = {7, 8, 9};
    float dst[3] = {};
    // The last sample of group i sits at (i + 1) * factor - 1, which for factor 0 would be index
    // -1.
    AudioUpDn::dnSample(src, dst, 0, 3);
    EXPECT_EQ(dst[0], 7.0f);
    EXPECT_EQ(dst[2], 9.0f);
}

// ---- FiltAliasing ----------------------------------------------------------------------------

TEST_F(Oversampling, FiltAliasingSelectsTheRatesTable)
{
    struct Row
    {
        float rate;
        int asked, factor, taps;
    };
    for (Row r : {Row{44100, 2, 2, 22},
                  {44100, 3, 3, 35},
                  {48000, 2, 2, 24},
                  {48000, 3, 3, 38},
                  {88200, 2, 2, 44},
                  {88200, 3, 3, 68},
                  {96000, 2, 2, 48},
                  {96000, 3, 3, 75},
                  {32000, 3, 2, 32},
                  {32000, 2, 2, 32},
                  {22050, 3, 2, 22},
                  {22050, 5, 2, 22}})
    {
        rate(r.rate);
        FiltAliasing f;
        f.setUpSampleFactor(r.asked);
        // The factor in use can differ from the one asked for: at 32 kHz a request for 3 gives 2,
        // and at 22.05 kHz so do 3 and 5. Code that sizes buffers has to go by getFactor().
        EXPECT_EQ(f.getFactor(), r.factor) << r.rate << " " << r.asked;
        EXPECT_EQ(f.getTaps(), r.taps) << r.rate << " " << r.asked;
        ASSERT_NE(f.getTable(), nullptr);
    }

    // A factor without a table changes nothing.
    rate(48000);
    FiltAliasing f;
    f.setUpSampleFactor(3);
    // The request is dropped here and the 38-tap table for factor 3 stays, unlike 22.05 kHz above,
    // where 5 falls back to 2.
    f.setUpSampleFactor(4);
    EXPECT_EQ(f.getFactor(), 3);
    EXPECT_EQ(f.getTaps(), 38);
}

TEST_F(Oversampling, FiltAliasingWithoutTablePassesTheSignal)
{
    rate(50000);
    FiltAliasing f;
    f.setUpSampleFactor(3);
    EXPECT_EQ(f.getTable(), nullptr);
    EXPECT_EQ(f.getFactor(), 0);
    const std::vector<float> x = noise(64, 5);
    std::vector<float> y(64), z = x;
    f.vDSP_firProcess(x.data(), y.data(), 64);
    f.vDSP_firProcess(z.data(), z.data(), 64);
    EXPECT_EQ(y, x);
    EXPECT_EQ(z, x);

    // A later supported rate selects its table as usual.
    rate(44100);
    // The new rate takes hold with this call, so the factor has to be set again after a rate
    // change.
    f.setUpSampleFactor(3);
    EXPECT_EQ(f.getTaps(), 35);
}

TEST_F(Oversampling, FiltAliasingImpulseReproducesTheLiteralTablesAcrossBlocks)
{
    const float first2x[3] = {-0.004654303f, -0.008900823f, -0.0005771717f};
    const float first3x[3] = {0.0047079017f, 0.01810359f, 0.045515038f};
    for (int factor : {2, 3})
    {
        rate(44100);
        FiltAliasing f;
        f.setUpSampleFactor(factor);
        const auto taps = static_cast<size_t>(f.getTaps());
        std::vector<float> x(48, 0.0f);
        // With a single 1.0 in the input, output m is exactly coefficient m. The 22 or 35 taps
        // reach over several blocks of 8, so this works only if the history joins the calls.
        x[0] = 1.0f;
        const std::vector<float> y = filterInBlocks(f, x, 8);
        for (size_t m = 0; m < taps; ++m)
            EXPECT_EQ(y[m], f.getTable()[m]) << factor << " " << m;
        for (size_t m = taps; m < 48; ++m)
            EXPECT_EQ(y[m], 0.0f);
        const float* head = factor == 2 ? first2x : first3x;
        for (int m = 0; m < 3; ++m)
            EXPECT_EQ(f.getTable()[m], head[m]);
    }
    EXPECT_EQ(FiltAliasingTables::find(44100.0f, 2).coeffs[10], 0.35824147f);
    EXPECT_EQ(FiltAliasingTables::find(44100.0f, 3).coeffs[33], 0.0000758614f);
    EXPECT_EQ(FiltAliasingTables::find(44100.0f, 3).coeffs[34], 0.0f);
}

// Tolerances: DC gain within 1e-4 (relative), -3 dB and -40 dB points (relative to DC) within
// 50 Hz of the stated figures, stop band below -45 dB; the literal 44.1 kHz tables are held to the
// same figures (they are within 40 Hz and below -58 dB).
TEST(FiltAliasingTables, EveryTableMeetsItsGainAndEdges)
{
    for (const FiltAliasingTables::Spec& s : FiltAliasingTables::specs)
    {
        const FiltAliasingTables::Table t = FiltAliasingTables::find(s.rate, s.factor);
        ASSERT_NE(t.coeffs, nullptr);
        ASSERT_EQ(t.taps, s.taps);
        // The filter runs at the raised rate, so frequencies are measured against it: 48000 * 3 =
        // 144000 Hz.
        const double rate = static_cast<double>(s.rate) * s.factor;
        const double dc = FirDesign::magnitude(t.coeffs, t.taps, 0.0, rate);
        const double f3 = FirDesign::edgeFrequency(t.coeffs, t.taps, rate, -3.0);
        const double f40 = FirDesign::edgeFrequency(t.coeffs, t.taps, rate, -40.0, f3);
        const std::string name = std::to_string(static_cast<int>(s.rate)) + " x" + std::to_string(s.factor);
        EXPECT_NEAR(dc / s.dcGain, 1.0, 1e-4) << name;
        EXPECT_NEAR(f3, s.f3, 50.0) << name;
        EXPECT_NEAR(f40, s.f40, 50.0) << name;
        // From 5 % above the -40 dB point up to the oversampled Nyquist frequency.
        double peak = 0.0;
        // Dividing by the DC gain makes the peak relative, so one limit fits tables of different
        // gain; -45 dB is a ratio of about 0.0056.
        for (double f = 1.05 * f40; f <= rate / 2.0; f += 5.0)
            peak = std::max(peak, FirDesign::magnitude(t.coeffs, t.taps, f, rate) / dc);
        EXPECT_LT(20.0 * std::log10(peak), -45.0) << name;
        // The 44.1 kHz table for factor 3 starts with 0.0047079017 and ends with 0, so it cannot
        // mirror.
        if (!(s.rate == 44100.0f && s.factor == 3))
        {
            for (int m = 0; m < t.taps; ++m)
                EXPECT_EQ(t.coeffs[m], t.coeffs[t.taps - 1 - m]) << name << " symmetric at " << m;
        }
    }
}

TEST(FiltAliasingTables, DesignIsDeterministic)
{
    const std::vector<float> a = FirDesign::lowPassForEdges(38, 144000.0, 0.99429, 14850.0, 20800.0);
    const std::vector<float> b = FirDesign::lowPassForEdges(38, 144000.0, 0.99429, 14850.0, 20800.0);
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::vector<float>(FiltAliasingTables::find(48000.0f, 3).coeffs,
                                 FiltAliasingTables::find(48000.0f, 3).coeffs + 38),
              a);
}

TEST_F(Oversampling, FiltAliasingHistoryJoinsBlocksInPlaceWithoutAllocating)
{
    rate(48000);
    FiltAliasing f;
    f.setUpSampleFactor(3);
    const std::vector<float> x = noise(512, 9);
    const std::vector<double> ref = convolve(f.getTable(), f.getTaps(), x);

    std::vector<float> y = x;
    // A filter of 38 taps needs 37 earlier samples, more than two of these blocks. In place, the
    // input has to be kept before the output covers it. This first call stays outside the
    // allocation count.
    f.vDSP_firProcess(y.data(), y.data(), 16); // blocks shorter than the history, in place
    {
        vexa::test::AllocationCounter counter;
        for (size_t i = 16; i < 512; i += 16)
        {
            f.vDSP_firProcess(nullptr, nullptr, 0); // an empty call keeps the history
            f.vDSP_firProcess(y.data() + i, y.data() + i, 16);
        }
        const size_t allocations = counter.allocations();
        EXPECT_EQ(allocations, 0u);
    }
    for (size_t k = 0; k < 512; ++k)
        ASSERT_NEAR(y[k], ref[k], 1e-5) << k;

    // A new block size carries the history on.
    FiltAliasing g;
    g.setUpSampleFactor(3);
    std::vector<float> first(128), second(64);
    g.vDSP_firProcess(x.data(), first.data(), 128);
    // The first 37 outputs of this block still depend on samples from the 128 before it.
    g.vDSP_firProcess(x.data() + 128, second.data(), 64);
    for (size_t k = 0; k < 64; ++k)
        ASSERT_NEAR(second[k], ref[128 + k], 1e-5) << k;
}

// Decimating keeps the bits of the full filter's kept samples, across pieces longer than the
// filter's own, in place, between full-rate calls on the same history, and without a table.
TEST_F(Oversampling, FiltAliasingDecimateKeepsTheFilteredSamplesItKeeps)
{
    for (float r : {44100.0f, 48000.0f, 96000.0f, 50000.0f})
        for (unsigned by : {2u, 3u})
        {
            rate(r);
            FiltAliasing full, kept;
            full.setUpSampleFactor(static_cast<int>(by));
            kept.setUpSampleFactor(static_cast<int>(by));
            // Without a table the filter reports factor 0, so the asked factor is used to thin the
            // unfiltered signal; at 50 kHz by 3, f is 3.
            const unsigned f = full.getFactor() > 0 ? static_cast<unsigned>(full.getFactor()) : by;
            const std::vector<float> x = noise(3000 * f, 13);
            size_t at = 0;
            for (unsigned frames : {1u, 7u, 300u, 128u, 600u, 2u})
            {
                const unsigned n = frames * f;
                std::vector<float> y(n), want(frames);
                full.vDSP_firProcess(x.data() + at, y.data(), n);
                AudioUpDn::dnSample(y.data(), want.data(), f, frames);
                std::vector<float> got(x.begin() + static_cast<long>(at),
                                       x.begin() + static_cast<long>(at + n));
                {
                    vexa::test::AllocationCounter counter;
                    // Both objects must consume the same input in either branch, or their
                    // histories would drift apart for the later pieces.
                    if (frames == 128)
                        kept.vDSP_firProcess(got.data(), got.data(), n); // a full-rate call between
                    else
                        kept.vDSP_firDecimate(got.data(), got.data(), n, f);
                    EXPECT_EQ(counter.allocations(), 0u);
                }
                if (frames == 128)
                    AudioUpDn::dnSample(got.data(), got.data(), f, frames);
                got.resize(frames);
                // Comparing bytes is stricter than comparing floats: 0.0 and -0.0 would count as
                // different.
                ASSERT_EQ(std::memcmp(got.data(), want.data(), frames * sizeof(float)), 0)
                    << r << " x" << f << " " << frames;
                at += n;
            }
        }
}

TEST_F(Oversampling, FiltAliasingRateChangeSelectsTheNewTableFromSilence)
{
    rate(44100);
    FiltAliasing f;
    const std::vector<float> x = noise(64, 11);
    std::vector<float> y(64);
    // This fills the history with noise; leftovers would spoil the first 21 outputs after the
    // change, since the new table has 22 taps.
    f.vDSP_firProcess(x.data(), y.data(), 64);
    const float* table44 = f.getTable();

    rate(22050); // same tap count and block size, another table
    f.setUpSampleFactor(2);
    ASSERT_NE(f.getTable(), table44);
    f.vDSP_firProcess(x.data(), y.data(), 64);
    const std::vector<double> ref = convolve(f.getTable(), f.getTaps(), x);
    for (size_t k = 0; k < 64; ++k)
        ASSERT_NEAR(y[k], ref[k], 1e-5) << k;
}
