/*
 * Tests the one-pole and biquad filters and the routines that run several biquads in one pass.
 * Designs are checked through their coefficients, through the magnitude response computed from
 * them, or through the output for a known signal. The combined routines are checked against the
 * same sections run one after the other, with exact equality, over blocks of uneven length so that
 * history has to survive each boundary. The designs depend on the global LibCommon::sampleRate,
 * which the fixture sets before each test.
 */
#include "dsp/BiquadCascade.h"
#include "dsp/BiquadSeries.h"
#include "dsp/FiltBiQuad.h"
#include "dsp/FiltOnePole.h"
#include "support/FxTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

namespace
{
using vexa::test::toDb;
constexpr double kPi = 3.14159265358979323846;

// |H(e^jw)| of the biquad's current coefficients at f Hz.
double magnitudeAt(const FiltBiQuad& f, double hz)
{
    const auto c = f.getCoeffs();
    // This is one sample of delay at hz: 1 at DC and -1 at half the sample rate, so 0 and 22050 Hz
    // probe the two ends of the response at 44100 Hz.
    const std::complex<double> z1 = std::polar(1.0, -2.0 * kPi * hz / LibCommon::sampleRate);
    const std::complex<double> z2 = z1 * z1;
    // Widening to double first keeps the rounding of this calculation far below that of the float
    // coefficients being judged.
    const double b0 = c.b0, b1 = c.b1, b2 = c.b2, a1 = c.a1, a2 = c.a2;
    return std::abs((b0 + b1 * z1 + b2 * z2) / (1.0 + a1 * z1 + a2 * z2));
}

std::vector<float> noise(size_t n)
{
    std::vector<float> v(n);
    // The fixed seed gives the same signal on each run. The 16 bits kept are scaled to multiples
    // of 1/32768 from -1 up to just under 1, which a float holds exactly.
    unsigned s = 12345;
    for (float& x : v)
    {
        s = s * 1103515245u + 12345u;
        x = static_cast<float>((s >> 8) & 0xffff) / 32768.0f - 1.0f;
    }
    return v;
}

// The sample rate is global and one test changes it to 48000, so it is put back before each test;
// the expected numbers below assume 44100 Hz.
class Filters : public ::testing::Test
{
protected:
    void SetUp() override { LibCommon::sampleRate = 44100.0f; }
};
} // namespace

TEST_F(Filters, OnePoleLowPassCoefficients)
{
    FiltOnePole f;
    f.setLPF(1000.0f);
    // The pole is exp(-2 pi * 1000 / 44100), about 0.8672. a1 is its negative and b0 is 1 minus
    // it, about 0.1328, which gives a gain of 1 at DC.
    EXPECT_FLOAT_EQ(f.getA1(), -0.8672085f);
    EXPECT_FLOAT_EQ(f.getB0(), 0.13279152f);
    EXPECT_EQ(f.getCutoff(), 1000.0f);

    // A negative pole keeps the DC gain at 1 through 1 + p.
    f.setPole(-0.5f);
    EXPECT_EQ(f.getB0(), 0.5f);
    EXPECT_EQ(f.getA1(), 0.5f);

    // The rate argument is ignored: the stored cutoff is redesigned at the library rate.
    LibCommon::sampleRate = 48000.0f;
    f.setSampleRate(1.0f);
    EXPECT_FLOAT_EQ(f.getA1(), -static_cast<float>(std::exp(-2.0 * LibCommon::pi * 1000.0 / 48000.0)));
}

TEST_F(Filters, OnePoleFreshAndClearedPassSignal)
{
    const auto x = noise(37);
    std::vector<float> y(x.size());
    FiltOnePole f;
    f.process(x.data(), y.data(), static_cast<unsigned>(x.size()));
    EXPECT_EQ(y, x);

    f.setLPF(500.0f);
    // Running the filter first leaves a signal in its state, so the check after clear() covers the
    // state as well as the coefficients.
    f.process(x.data(), y.data(), static_cast<unsigned>(x.size()));
    f.clear();
    // After clear() the stored cutoff is 100 Hz although the coefficients pass the signal
    // unchanged: the two do not describe the same filter until the next design.
    EXPECT_EQ(f.getCutoff(), 100.0f);
    f.LPF_Process(x.data(), y.data(), static_cast<unsigned>(x.size()));
    EXPECT_EQ(y, x);
}

TEST_F(Filters, DcBlockerDecaysByPolePerSample)
{
    FiltOnePole f;
    f.DCBlockSet(0.995f);
    // A step of ones shows the pole directly: the first sample passes as 1, and with no further
    // change in the input the output shrinks by 0.995 per sample, to 0.995, then 0.990025.
    std::vector<float> y(200, 1.0f);
    f.DCBlockProcess(y.data(), y.data(), 200);
    float expected = 1.0f;
    for (float v : y)
    {
        EXPECT_FLOAT_EQ(v, expected);
        expected *= 0.995f;
    }

    // The corner sets the pole as exp(-2 pi * 20 / 44100), about 0.99715; a lower corner puts it
    // closer to 1 and makes the decay longer.
    f.DCBlockSetFc(20.0f);
    EXPECT_FLOAT_EQ(f.getR(), std::exp(-2.0f * LibCommon::pi * 20.0f / 44100.0f));
}

TEST_F(Filters, OnePoleHighPassRemovesDc)
{
    FiltOnePole f;
    f.setHPF(100.0f);
    EXPECT_FLOAT_EQ(f.getC(), static_cast<float>(std::exp(-2.0 * LibCommon::pi * 100.0 / 44100.0)));
    // One second of a constant input: the first output equals the coefficient, about 0.986, and by
    // the last sample the offset has to be gone.
    std::vector<float> y(44100, 1.0f);
    f.HPF_Process(y.data(), y.data(), static_cast<unsigned>(y.size()));
    EXPECT_FLOAT_EQ(y[0], f.getC());
    EXPECT_LT(std::fabs(y.back()), 1e-6f);
}

TEST_F(Filters, SmootherFollowsCoefficient)
{
    FiltOnePole f;
    // The coefficient is the share of the distance to the input covered per call, so 1 jumps to
    // the input and 0 holds the state.
    f.setSmoothCoeff(1.0f);
    EXPECT_EQ(f.processSmooth(0.7f), 0.7f);
    f.setSmoothCoeff(0.0f);
    f.setSmoothState(0.25f);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(f.processSmooth(1.0f), 0.25f);
    f.setSmoothCoeff(0.5f);
    // The state is still 0.25 from the held calls, and half the way from there to 1 is 0.625.
    EXPECT_EQ(f.processSmooth(1.0f), 0.625f);
}

// Every block operation of both classes gives the same result in place as out of place.
TEST_F(Filters, InPlaceMatchesOutOfPlace)
{
    const auto x = noise(101);
    const unsigned n = static_cast<unsigned>(x.size());
    using OnePoleOp = void (FiltOnePole::*)(const float*, float*, unsigned) noexcept;
    for (OnePoleOp op : {&FiltOnePole::process, &FiltOnePole::HPF_Process, &FiltOnePole::DCBlockProcess})
    {
        // The operations carry history, so each run needs its own filter; one filter used twice
        // would start the second run from the first one's leftovers.
        FiltOnePole a, b;
        for (FiltOnePole* f : {&a, &b})
        {
            // Each filter gets all three designs, so whichever operation the loop has reached
            // finds its own coefficients set.
            f->setLPF(800.0f);
            f->setHPF(800.0f);
            f->DCBlockSet(0.99f);
        }
        std::vector<float> out(n), io = x;
        (a.*op)(x.data(), out.data(), n);
        (b.*op)(io.data(), io.data(), n);
        EXPECT_EQ(io, out);
    }
    using BiQuadOp = void (FiltBiQuad::*)(const float*, float*, unsigned) noexcept;
    for (BiQuadOp op : {&FiltBiQuad::process, &FiltBiQuad::vDSP_process})
    {
        FiltBiQuad a, b;
        a.setPK(6.0f, 1000.0f, 2.0f);
        b.setPK(6.0f, 1000.0f, 2.0f);
        std::vector<float> out(n), io = x;
        (a.*op)(x.data(), out.data(), n);
        (b.*op)(io.data(), io.data(), n);
        EXPECT_EQ(io, out);
    }
}

TEST_F(Filters, BiQuadIdentityOnBothPaths)
{
    const auto x = noise(64);
    std::vector<float> y(x.size()), z(x.size()), t(x.size());
    FiltBiQuad f;
    // One filter serves the three paths in turn, so nothing an earlier path left behind may show
    // in a later one's output.
    f.process(x.data(), y.data(), 64);
    f.vDSP_process(x.data(), z.data(), 64);
    for (size_t i = 0; i < x.size(); ++i)
        t[i] = f.tick(x[i]);
    EXPECT_EQ(y, x);
    EXPECT_EQ(z, x);
    EXPECT_EQ(t, x);

    // A flat peaking design is the identity too: numerator equals denominator.
    f.setPK(0.0f, 1234.0f, 0.7f);
    const auto c = f.getCoeffs();
    EXPECT_EQ(c.b0, 1.0f);
    EXPECT_EQ(c.b1, c.a1);
    EXPECT_EQ(c.b2, c.a2);
}

struct DesignCase
{
    const char* name;
    void (FiltBiQuad::*design)(float, float, float) noexcept;
    // For the peak and pass designs q is the Q; for the shelves it is the slope.
    float gain, fc, q;
    double probeHz;    // where the response is read
    double expectedDb; // what it reads there
};

// Each design's defining point: the centre of a peak, the pass band of the pass filters
// (numerator scaled by 10^(gain/40)), the far end of a shelf.
TEST_F(Filters, DesignsMeetTheirDefiningGains)
{
    // The pass and band designs reach half the gain in dB: 6 dB gives a factor 10^(6/40), about
    // 1.41, which is 3 dB. At its corner a pass filter with gain 0 has a magnitude equal to Q, so
    // Q = 4 reads as a factor of 4.
    const DesignCase cases[] = {
        {"PK +12", &FiltBiQuad::setPK, 12.0f, 1000.0f, 1.0f, 1000.0, 12.0},
        {"PK -9 narrow", &FiltBiQuad::setPK, -9.0f, 3000.0f, 8.0f, 3000.0, -9.0},
        {"PK +4 low", &FiltBiQuad::setPK, 4.0f, 82.0f, 0.5f, 82.0, 4.0},
        {"LP gain 6 at DC", &FiltBiQuad::setLP, 6.0f, 2000.0f, 0.707f, 0.0, 3.0},
        {"LP 0 at DC", &FiltBiQuad::setLP, 0.0f, 2000.0f, 4.0f, 0.0, 0.0},
        {"HP 0 at Nyquist", &FiltBiQuad::setHP, 0.0f, 500.0f, 4.0f, 22050.0, 0.0},
        {"HP Q4 at fc", &FiltBiQuad::setHP, 0.0f, 500.0f, 4.0f, 500.0, toDb(4.0)},
        {"BP peak A", &FiltBiQuad::setBP, 6.0f, 700.0f, 2.0f, 700.0, 3.0},
        {"LS at DC", &FiltBiQuad::setLS, 9.0f, 200.0f, 4.0f, 0.0, 9.0},
        {"LS at Nyquist", &FiltBiQuad::setLS, 9.0f, 200.0f, 4.0f, 22050.0, 0.0},
        {"HS at Nyquist", &FiltBiQuad::setHS, -6.0f, 4500.0f, 4.0f, 22050.0, -6.0},
        {"HS at DC", &FiltBiQuad::setHS, -6.0f, 4500.0f, 2.0f, 0.0, 0.0},
    };
    for (const auto& k : cases)
    {
        FiltBiQuad f;
        (f.*k.design)(k.gain, k.fc, k.q);
        EXPECT_NEAR(toDb(magnitudeAt(f, k.probeHz)), k.expectedDb, 0.01) << k.name;
    }
}

TEST_F(Filters, FirstOrderShelfEndGains)
{
    // setSH takes plain factors, not dB: g1 holds at DC and g2 at half the sample rate. The pairs
    // cover a rise, a fall and equal ends.
    for (auto [g1, g2] : {std::pair{1.0, 2.0}, {2.0, 0.5}, {0.25, 3.0}, {1.5, 1.5}})
    {
        FiltBiQuad f;
        f.setSH(g1, g2, 4000.0);
        const auto c = f.getCoeffs();
        // A first-order section has no second-delay terms, so both of these must be exactly 0.
        EXPECT_EQ(c.b2, 0.0f);
        EXPECT_EQ(c.a2, 0.0f);
        EXPECT_NEAR(magnitudeAt(f, 0.0), g1, 1e-5) << g1 << " " << g2;
        EXPECT_NEAR(magnitudeAt(f, 22050.0), g2, 1e-5) << g1 << " " << g2;
    }
}

TEST_F(Filters, FixedPeakGlidesOnePercentPerCall)
{
    FiltBiQuad f;
    f.setFixPK(1000.0f, 1.0f);
    EXPECT_EQ(f.getCoeffs().b0, 1.0f); // setFixPK alone leaves the coefficients alone
    // Each call covers 1 % of what is left to the target: 0.12 dB after the first, 0.2388 after
    // the second, and 12 * (1 - 0.99^20), about 2.185, after twenty. The gain therefore depends on
    // the number of calls, not on time.
    for (int i = 0; i < 20; ++i)
        f.setFixPKGain(12.0f);
    EXPECT_NEAR(f.getFixGainDb(), 12.0 * (1.0 - std::pow(0.99, 20)), 1e-4);
    EXPECT_NEAR(f.getFixGainDb(), 2.185, 5e-4);
    EXPECT_NEAR(toDb(magnitudeAt(f, 1000.0)), f.getFixGainDb(), 1e-3);

    // An ordinary peak designed at the gain reached so far must give the same coefficients, so the
    // glide redesigns the filter on its way rather than jumping to 12 dB.
    FiltBiQuad pk;
    pk.setPK(f.getFixGainDb(), 1000.0f, 1.0f);
    const auto a = f.getCoeffs(), b = pk.getCoeffs();
    EXPECT_FLOAT_EQ(a.b0, b.b0);
    EXPECT_FLOAT_EQ(a.a1, b.a1);
    EXPECT_FLOAT_EQ(a.a2, b.a2);

    f.clear();
    EXPECT_EQ(f.getFixGainDb(), 0.0f);
}

// The block path carries two samples of history from block to block, whatever their sizes:
// equal blocks and blocks of changing size give exactly what one long block gives.
TEST_F(Filters, BlockPathIsSeamlessAcrossBlocks)
{
    const auto x = noise(256);
    FiltBiQuad whole;
    whole.setLP(0.0f, 3000.0f, 4.0f);
    std::vector<float> a(256);
    whole.vDSP_process(x.data(), a.data(), 256);
    // Both lists add up to 256. The block of one sample is shorter than the two samples of
    // history, so one older sample has to be shifted along, not just replaced by the end of the
    // block.
    for (const std::vector<unsigned>& blocks : {std::vector<unsigned>{64, 64, 64, 64}, {64, 32, 1, 100, 59}})
    {
        FiltBiQuad split;
        split.setLP(0.0f, 3000.0f, 4.0f);
        std::vector<float> b(256);
        size_t done = 0;
        for (unsigned n : blocks)
        {
            split.vDSP_process(x.data() + done, b.data() + done, n);
            done += n;
        }
        EXPECT_EQ(a, b) << blocks.size() << " blocks";
    }
}

// Four sections run as one cascade give the bits of their block paths run one after the other,
// for blocks shorter and longer than the cascade's pipeline, history carried between them.
TEST_F(Filters, CascadeMatchesSectionsRunInTurn)
{
    const auto x = noise(710);
    // The four designs differ, so sections that swapped coefficients or history would change the
    // output.
    const auto design = [](FiltBiQuad(&f)[4])
    {
        f[0].setHP(0.0f, 100.0f, 1.0f);
        f[1].setPK(-4.05f, 251.0f, 1.0f);
        f[2].setPK(1.92f, 774.0f, 0.38f);
        f[3].setLP(0.0f, 4000.0f, 1.0f);
    };
    FiltBiQuad inTurn[4], cascade[4];
    design(inTurn);
    design(cascade);
    std::vector<float> a = x, b = x;
    size_t done = 0;
    for (int n : {0, 1, 2, 3, 5, 6, 7, 13, 128, 300, 245})
    {
        for (FiltBiQuad& f : inTurn)
            f.vDSP_process(a.data() + done, a.data() + done, static_cast<unsigned>(n));
        // s lives for one block, so the history it holds after run() has to go back into the
        // filters through keep(); without that step the next block would not continue the signal.
        BiquadCascade::Sections s = BiquadCascade::stepsOf(cascade);
        BiquadCascade::run(s, b.data() + done, n);
        BiquadCascade::keep(cascade, s);
        done += static_cast<size_t>(n);
        ASSERT_EQ(a, b) << "after a block of " << n;
    }
}

// Two channels run as a pair give each the bits of its own cascade, history carried between
// blocks shorter and longer than the pipeline.
TEST_F(Filters, CascadePairMatchesEachCascadeAlone)
{
    const auto x = noise(1420);
    // The channels get different stretches of noise, so a sample or a state crossing from one to
    // the other would show.
    const std::vector<float> left(x.begin(), x.begin() + 710), right(x.begin() + 710, x.end());
    FiltBiQuad alone[2][4], pair[2][4];
    for (auto* f : {&alone[0], &alone[1], &pair[0], &pair[1]})
    {
        (*f)[0].setHP(0.0f, 100.0f, 1.0f);
        (*f)[1].setPK(-4.05f, 251.0f, 1.0f);
        (*f)[2].setPK(1.92f, 774.0f, 0.38f);
        (*f)[3].setLP(0.0f, 4000.0f, 1.0f);
    }
    std::vector<float> a[2] = {left, right}, b[2] = {left, right};
    size_t done = 0;
    for (int n : {0, 1, 2, 5, 6, 7, 13, 128, 300, 248})
    {
        for (int ch = 0; ch < 2; ++ch)
        {
            BiquadCascade::Sections s = BiquadCascade::stepsOf(alone[ch]);
            BiquadCascade::run(s, a[ch].data() + done, n);
            BiquadCascade::keep(alone[ch], s);
        }
        // Each channel keeps its own set of sections, and both sets have to be written back after
        // the paired run.
        BiquadCascade::Sections l = BiquadCascade::stepsOf(pair[0]), r = BiquadCascade::stepsOf(pair[1]);
        BiquadCascade::runPair(l, b[0].data() + done, r, b[1].data() + done, n);
        BiquadCascade::keep(pair[0], l);
        BiquadCascade::keep(pair[1], r);
        done += static_cast<size_t>(n);
        ASSERT_EQ(a[0], b[0]) << "left after a block of " << n;
        ASSERT_EQ(a[1], b[1]) << "right after a block of " << n;
    }
}

// Four and eight filters of different designs run in one pass give each the bits of its own
// process(), state carried between blocks of several lengths (whole groups of four frames and
// the frames past them).
TEST_F(Filters, FourOrEightInOnePassMatchEachAlone)
{
    constexpr int kMost = 8;
    const auto x = noise(500 * kMost);
    const auto design = [](FiltBiQuad* f)
    {
        for (int k = 0; k < kMost; k += 4)
        {
            // The offset k separates the two groups of four: the low pass is at 4000 Hz for k = 0
            // and 400 Hz for k = 4, the high pass at 100 and 260 Hz.
            f[k].setLP(0.0f, 4000.0f - 900.0f * static_cast<float>(k), 0.7f);
            f[k + 1].setLP(0.0f, 1000.0f, 4.0f);
            f[k + 2].setHP(0.0f, 100.0f + 40.0f * static_cast<float>(k), 1.0f);
            f[k + 3].setPK(12.0f, 500.0f, 0.5f);
        }
    };
    for (int count : {4, kMost})
    {
        FiltBiQuad alone[kMost], together[kMost];
        design(alone);
        design(together);
        std::vector<float> a[kMost], b[kMost];
        for (int k = 0; k < kMost; ++k)
        {
            // Each filter gets its own 500 samples, so even filters of equal design have different
            // outputs and a mixed-up lane is noticed.
            a[k].assign(x.begin() + 500 * k, x.begin() + 500 * (k + 1));
            b[k] = a[k];
        }
        size_t done = 0;
        // The lengths add up to the 500 samples. A block of 7 is one group of four frames and
        // three past it, and 1 has no whole group.
        for (unsigned n : {0u, 1u, 7u, 64u, 128u, 300u})
        {
            FiltBiQuad* filters[kMost];
            float* buffers[kMost];
            // The first count entries are filled and the others stay unset, so with a count of 4
            // the arrays may go to processFour() but not to processEight().
            for (int k = 0; k < count; ++k)
            {
                alone[k].process(a[k].data() + done, a[k].data() + done, n);
                filters[k] = &together[k];
                buffers[k] = b[k].data() + done;
            }
            if (count == 4)
                FiltBiQuad::processFour(filters, buffers, n);
            else
                FiltBiQuad::processEight(filters, buffers, n);
            done += n;
            for (int k = 0; k < count; ++k)
                ASSERT_EQ(a[k], b[k]) << "filter " << k << " of " << count << " after a block of " << n;
        }
    }
}

// Up to seven sections run as a series give the bits of their block paths run one after the
// other, in groups and alone, history carried between blocks of any length.
TEST_F(Filters, SeriesMatchesSectionsRunInTurn)
{
    const auto x = noise(710);
    const auto design = [](std::vector<FiltBiQuad>& f)
    {
        for (size_t k = 0; k < f.size(); ++k)
            f[k].setPK(k % 2 ? 3.5f : -4.0f, 120.0f * static_cast<float>(k + 1), 0.7f);
        // back() on an empty vector is undefined, and the count of 0 is tested too: an empty
        // series must leave the signal as it is.
        if (!f.empty())
            f.back().setLP(0.0f, 6000.0f, 0.9f);
    };
    for (size_t count = 0; count <= 7; ++count)
    {
        std::vector<FiltBiQuad> inTurn(count), series(count);
        design(inTurn);
        design(series);
        std::vector<FiltBiQuad*> sections;
        // The pointers refer to elements of series, which keeps its size from here on; growing it
        // could move the filters and leave these pointers dangling.
        for (FiltBiQuad& f : series)
            sections.push_back(&f);
        std::vector<float> a = x, b = x;
        size_t done = 0;
        for (int n : {0, 1, 2, 3, 13, 128, 300, 263})
        {
            for (FiltBiQuad& f : inTurn)
                f.vDSP_process(a.data() + done, a.data() + done, static_cast<unsigned>(n));
            BiquadSeries::run(sections, b.data() + done, static_cast<unsigned>(n));
            done += static_cast<size_t>(n);
            ASSERT_EQ(a, b) << count << " sections, after a block of " << n;
        }
    }
}

// clearBuffer() is what owners' reset() calls: both paths must forget the signal.
TEST_F(Filters, ClearBufferSilencesBothPaths)
{
    const auto x = noise(64);
    const std::vector<float> zeros(64, 0.0f);
    FiltBiQuad f;
    f.setPK(12.0f, 500.0f, 0.5f);
    std::vector<float> y(64);
    // Both paths are run before the clear, so whichever history each of them uses holds a signal
    // that must be gone afterwards.
    f.process(x.data(), y.data(), 64);
    f.vDSP_process(x.data(), y.data(), 64);
    f.clearBuffer();
    f.process(zeros.data(), y.data(), 64);
    // Exact zeros are asked for: with silence going in, anything left in the history of this peak
    // would come out as a tail.
    EXPECT_EQ(y, zeros);
    f.vDSP_process(zeros.data(), y.data(), 64);
    EXPECT_EQ(y, zeros);
}

TEST_F(Filters, PerSamplePathsAgreeWithBlockPath)
{
    const auto x = noise(512);
    FiltBiQuad a, b, c;
    for (FiltBiQuad* f : {&a, &b, &c})
        f->setPK(-8.0f, 2500.0f, 3.0f);
    std::vector<float> ya(512), yb(512), yc(512);
    a.process(x.data(), ya.data(), 512);
    b.vDSP_process(x.data(), yb.data(), 512);
    for (size_t i = 0; i < x.size(); ++i)
        yc[i] = c.tick(x[i]);
    for (size_t i = 0; i < x.size(); ++i)
    {
        // The paths may round differently, so they agree within 1e-5 here, where the combined
        // routines above must match exactly.
        EXPECT_NEAR(ya[i], yb[i], 1e-5f) << i;
        EXPECT_NEAR(ya[i], yc[i], 1e-5f) << i;
    }
}

TEST_F(Filters, NonFiniteDesignKeepsPreviousCoefficients)
{
    FiltBiQuad f;
    // A valid design comes first so that there is something to keep. The three calls that follow
    // are checked together at the end, so a failure here does not tell which one wrote its
    // coefficients.
    f.setLP(0.0f, 1000.0f, 0.707f);
    const auto before = f.getCoeffs();
    f.setPK(6.0f, 1000.0f, 0.0f); // Q = 0
    f.setLS(6.0f, 1000.0f, 0.0f); // slope 0
    f.setSH(-1.0, 2.0, 1000.0);   // no real design for gains of opposite sign
    const auto after = f.getCoeffs();
    EXPECT_EQ(before.b0, after.b0);
    EXPECT_EQ(before.a1, after.a1);
    EXPECT_EQ(before.a2, after.a2);
}
