/*
 * Sends impulses, noise and sines through the three band linear phase equaliser and compares
 * delay, gain and coefficients with what a 256 tap windowed filter should give. Parameters are set
 * first, then switchOn() runs silence to get past the bypass, and only then does the measured
 * signal start. Each active band adds a delay of 127 samples, while a band that is off leaves the
 * samples bit for bit alone. Other tests read a band's coefficients or designer without any audio.
 */
#include "fx/FxFamilyTest.h"
#include "fx/dynamics/mastering/fxLinearPhaseEQ.h"

#include <cmath>
#include <vector>

namespace
{
using namespace vexa::test;

// The effect's trace lines go to standard output, which ctest keeps out of sight.
class LinearPhaseEQ : public FxFamilyTest
{
protected:
    void SetUp() override { LibCommon::sampleRate = 44100.0f; }
};

// Hamming window at tap 127 of 256, 0.99997.
const double kWindowAtCentre = 0.54 - 0.46 * std::cos(2.0 * 3.14159265358979323846 * 127.0 / 255.0);

// Channel 0 in blocks of `block` (the effect already switched on), through a separate output.
std::vector<float> run(fxLinearPhaseEQ& fx, const std::vector<float>& x, int block)
{
    // The input is copied because the process call takes pointers to non-const samples, while
    // callers still need x for comparison.
    std::vector<float> in = x, out(x.size(), 0.0f);
    for (size_t done = 0; done < x.size(); done += static_cast<size_t>(block))
    {
        float* ip = in.data() + done;
        float* op = out.data() + done;
        // The last block may be shorter than the rest, so any signal length works with any
        // positive block length.
        const int n = static_cast<int>(std::min<size_t>(static_cast<size_t>(block), x.size() - done));
        IFxCommon::ProcessParam p{1, n, &ip, &op, nullptr};
        fx.process(p);
    }
    return out;
}

// Switched on over a block of silence, so that the output that follows is the effect's own.
void switchOn(fxLinearPhaseEQ& fx)
{
    // Call this after the parameters are set. Silence leaves nothing but zeros in the filter
    // histories, so an impulse sent next is measured alone.
    fx.powerOn(true);
    run(fx, std::vector<float>(1024, 0.0f), 256);
}

// Each band owns five parameters: on at 5b, type at 5b + 1, then frequency, gain and Q. The helper
// does not reset the gain, so the band is flat only while its gain parameter has not been changed;
// some tests set a gain first and use this just to switch the band on.
void flatBand(fxLinearPhaseEQ& fx, int b)
{
    fx.setParameter(5 * b + 1, 0.0f); // peaking
    fx.setParameter(5 * b, 1.0f);
}

std::vector<float> impulse(int n)
{
    std::vector<float> x(static_cast<size_t>(n), 0.0f);
    x[0] = 1.0f;
    return x;
}

TEST_F(LinearPhaseEQ, AllBandsOffIsTheIdentity)
{
    fxLinearPhaseEQ fx;
    switchOn(fx);
    const std::vector<float> x = SignalGenerator::noise(2048, 4, 0.5f);
    EXPECT_EQ(run(fx, x, 128), x);
}

TEST_F(LinearPhaseEQ, EachFlatBandDelaysBy127)
{
    for (int bands : {1, 2, 3})
    {
        fxLinearPhaseEQ fx;
        for (int b = 0; b < bands; ++b)
            flatBand(fx, b);
        switchOn(fx);
        const std::vector<float> y = run(fx, impulse(1024), 128);
        // Delays add up because the bands run in series: three of them put the impulse at sample
        // 381.
        const size_t at = static_cast<size_t>(127 * bands);
        // The window costs about 3.5e-5 per band, which is more than the tolerance, so the power
        // of the window value is needed and a plain 1 would fail.
        EXPECT_NEAR(y[at], std::pow(kWindowAtCentre, bands), 1e-5f) << bands;
        EXPECT_NEAR(y[at - 1], 0.0f, 1e-6f) << bands;
        EXPECT_NEAR(y[at + 1], 0.0f, 1e-6f) << bands;
    }
}

TEST_F(LinearPhaseEQ, OnAtExactlyHalfIsOff)
{
    fxLinearPhaseEQ fx;
    flatBand(fx, 0);
    // The switch needs a value strictly above one half; this undoes the 1.0 that flatBand() wrote.
    fx.setParameter(0, 0.5f);
    switchOn(fx);
    const std::vector<float> x = SignalGenerator::noise(512, 2, 0.5f);
    EXPECT_EQ(run(fx, x, 128), x);
}

TEST_F(LinearPhaseEQ, UnknownTypeKeepsThePreviousDesign)
{
    fxLinearPhaseEQ fx;
    fx.setParameter(1, 0.0f);
    fx.setParameter(2, 1000.0f);
    fx.setParameter(3, 6.0f);
    // Copied out because coefficients() points into the band itself. The +6 dB set above makes the
    // design distinct, so falling back to a flat one would be noticed.
    const std::vector<float> before(fx.band(0).coefficients(), fx.band(0).coefficients() + 256);
    ::testing::internal::CaptureStdout();
    fx.setParameter(1, 0.0015f);
    const std::string trace = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(trace.find("LinearPhaseFilterProcess::SetType >> type:0 \n"), std::string::npos) << trace;
    EXPECT_EQ(std::vector<float>(fx.band(0).coefficients(), fx.band(0).coefficients() + 256), before);
}

TEST_F(LinearPhaseEQ, FrequencyIsKeptInHzAcrossARateChange)
{
    fxLinearPhaseEQ fx;
    fx.setParameter(2, 1000.0f);
    // The designer keeps frequency as a fraction of the rate: 1000 / 44100 = 0.022676. At 48 kHz
    // the same 1000 Hz has to become 0.020833, hence the recomputation after the rate change.
    EXPECT_NEAR(fx.band(0).designer().freq(), 0.022676f, 1e-6f);
    EXPECT_EQ(fx.getParameterText(2), L"1000.00Hz");
    EXPECT_EQ(fx.getParameterText(0), L"");
    EXPECT_EQ(fx.getParameterText(1), L"");
    fx.setSampleRate(48000.0f);
    fx.fxOnSampleRateChanged();
    EXPECT_NEAR(fx.band(0).designer().freq(), 1000.0f / 48000.0f, 1e-7f);
}

TEST_F(LinearPhaseEQ, BlockLengthDoesNotChangeTheOutput)
{
    const std::vector<float> x = SignalGenerator::noise(4096, 8, 0.5f);
    std::vector<std::vector<float>> outputs;
    // 64 is shorter than the 256 taps, so history must carry across several blocks; 4096 takes the
    // whole signal at once and is the reference.
    for (int block : {64, 512, 4096})
    {
        fxLinearPhaseEQ fx;
        fx.setParameter(2, 1000.0f);
        fx.setParameter(3, 6.0f);
        flatBand(fx, 0);
        // Parameters 7 and 8 are the frequency and gain of the second band, 5 + 2 and 5 + 3.
        fx.setParameter(7, 300.0f);
        fx.setParameter(8, -4.0f);
        flatBand(fx, 1);
        switchOn(fx);
        outputs.push_back(run(fx, x, block));
    }
    EXPECT_TRUE(closeSamples({outputs[0]}, {outputs[2]}, 1e-6f));
    EXPECT_TRUE(closeSamples({outputs[1]}, {outputs[2]}, 1e-6f));
}

// A 1 kHz, +6 dB, Q 1 peak: +6 dB at the centre and the biquad's own magnitude either side,
// within 0.5 dB: the window's falling half tapers the decaying response, which takes about
// 0.4 dB off the top of the peak.
TEST_F(LinearPhaseEQ, PeakMeetsItsMagnitude)
{
    fxLinearPhaseEQ fx;
    fx.setParameter(2, 1000.0f);
    fx.setParameter(3, 6.0f);
    fx.setParameter(4, 1.0f);
    flatBand(fx, 0);
    switchOn(fx);
    const auto gainDb = [&](double hz)
    {
        const std::vector<float> x = SignalGenerator::sine(44100.0, hz, 44100, 0.25f);
        // The effect is reused between tones, so the start of each output still holds the previous
        // one. Measuring from sample 22050 leaves that tail far behind.
        return toDb(amplitudeAt(run(fx, x, 256), 44100.0, hz, 22050) / 0.25);
    };
    EXPECT_NEAR(gainDb(1000.0), 6.0, 0.5);
    EXPECT_NEAR(gainDb(100.0), 0.0, 0.5);
    EXPECT_NEAR(gainDb(10000.0), 0.0, 0.2);
}
} // namespace
