// The tremolos: the synchronised rates and their texts, tempo changes, the gain's swing and
// period, the glides, the stereo tremolo's shapes, and the trace lines.
#include "fx/FxFamilyTest.h"

#include "DirectRun.h"
#include "fx/modulation/FxDemeterTremulatorTremolo.h"
#include "fx/modulation/FxTremolo.h"
#include "fx/modulation/FxTremoloStereo.h"
#include "fx/modulation/FxTremoloTremulator.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
using namespace vexa::test;

// Keeps stdout captured through each test, because the effects print trace lines when parameters
// are set. GoogleTest allows one stdout capture at a time, and TearDown closes one, so a test that
// reads the capture itself must leave a new one open.
class Tremolo : public FxFamilyTest
{
protected:
    void SetUp() override { ::testing::internal::CaptureStdout(); } // the trace lines
    void TearDown() override
    {
        ::testing::internal::GetCapturedStdout();
        FxFamilyTest::TearDown();
    }
};

// Indices of the local minima of x beyond `from`.
std::vector<int> minima(const std::vector<float>& x, int from)
{
    std::vector<int> at;
    // Both neighbours of i must exist, hence the bounds. The comparison is strict on the left
    // only, so a flat bottom counts once: 0.5, 0.4, 0.4, 0.5 gives index 1 and not 2.
    for (int i = from + 1; i + 1 < static_cast<int>(x.size()); ++i)
    {
        const auto k = static_cast<size_t>(i);
        if (x[k] < x[k - 1] && x[k] <= x[k + 1])
            at.push_back(i);
    }
    return at;
}

TEST_F(Tremolo, SynchronisedRatesAndTexts)
{
    // At 120 bpm a beat lasts half a second, so 1/4 is 2 Hz, its triplet 3 Hz, 1/1 0.5 Hz and 1/32
    // 16 Hz.
    const struct
    {
        float value;
        const wchar_t* text;
        float hz;
    } cases[] = {{0.42f, L"1/4", 2.0f}, {0.35f, L"1/4t", 3.0f}, {0.0f, L"1/1", 0.5f}, {1.0f, L"1/32", 16.0f}};
    FxDemeterTremulatorTremolo kelto;
    FxTremoloTremulator older;
    for (SyncedTremolo* fx : {static_cast<SyncedTremolo*>(&kelto), static_cast<SyncedTremolo*>(&older)})
    {
        fx->setBpm(120.0f);
        fx->setParameter(2, 0.5f); // exactly 0.5: synchronised, and both texts say so
        EXPECT_TRUE(fx->synced());
        EXPECT_EQ(fx->getParameterText(2), L"ON");
        for (const auto& c : cases)
        {
            fx->setParameter(1, c.value);
            EXPECT_EQ(fx->getParameterText(1), c.text) << c.value;
            EXPECT_NEAR(fx->oscillator().targetRate, c.hz, 1e-4f) << c.value;
        }
        fx->setParameter(2, 0.0f);
        EXPECT_EQ(fx->getParameterText(2), L"OFF");
        // Parameter 1 still holds 1.0 from the last row; with sync off the same value reads as a
        // free rate of 10.0.
        EXPECT_EQ(fx->getParameterText(1), L"10.0");
    }
}

TEST_F(Tremolo, TempoChangesRetuneOnlyASynchronisedRate)
{
    FxDemeterTremulatorTremolo fx;
    fx.setBpm(120.0f);
    // The rate knob stands at 0.4 from construction: 4.9 * 0.4 + 0.1 is 2.06 Hz.
    EXPECT_NEAR(fx.oscillator().targetRate, 4.9f * 0.4f + 0.1f, 1e-6f);
    fx.setBpm(90.0f);
    EXPECT_NEAR(fx.oscillator().targetRate, 2.06f, 1e-6f) << "a free rate stays";
    fx.setParameter(2, 1.0f);
    fx.setParameter(1, 0.42f);
    EXPECT_NEAR(fx.oscillator().targetRate, 1.5f, 1e-5f) << "1/4 at 90 bpm";
    fx.setBpm(120.0f);
    EXPECT_NEAR(fx.oscillator().targetRate, 2.0f, 1e-5f);
}

// Mix 0.6 and depth D: the gain swings between 0.4 and 0.4 + 0.6 D, with its minima half an
// oscillator period apart (the gain follows the cosine's square).
TEST_F(Tremolo, GainSwingAndPeriod)
{
    // The expected peaks are 0.4 plus 1.2 times the depth parameter: 1.12 at 0.6 and 1.6 at 1.
    for (const auto& [depth, peak] : {std::pair{0.6f, 1.12f}, std::pair{1.0f, 1.6f}})
    {
        auto fx = switchedOn<FxDemeterTremulatorTremolo>();
        fx->setBpm(120.0f);
        fx->setParameter(2, 1.0f);
        fx->setParameter(1, 0.42f); // 2 Hz
        fx->setParameter(0, depth);
        // The input is a constant 1, so the output is the gain itself.
        const std::vector<float> out = runDirect(*fx, {constant(88200, 1.0f)})[0];
        // The first of the two seconds is left out, as rate and depth are still gliding to their
        // targets.
        const auto [lo, hi] = std::minmax_element(out.begin() + 44100, out.end());
        EXPECT_NEAR(*lo, 0.4f, 1e-4f);
        EXPECT_NEAR(*hi, peak, 1e-3f);
        const std::vector<int> at = minima(out, 44100);
        // One second holds about four minima, 11025 samples apart; without this check the loop
        // below could pass with nothing to compare.
        ASSERT_GE(at.size(), 3u);
        for (size_t k = 1; k < at.size(); ++k)
            EXPECT_NEAR(at[k] - at[k - 1], 11025, 3) << "2 Hz at 44.1 kHz";
    }
}

TEST_F(Tremolo, RateAndDepthGlideInFromFiveHertzAndOneHalf)
{
    FxTremolo fx;
    EXPECT_EQ(fx.oscillator().rate, 5.0f);
    EXPECT_EQ(fx.oscillator().depth, 0.5f);
    fx.setParameter(0, 0.4f); // unchanged: ignored
    EXPECT_NEAR(fx.oscillator().targetRate, 2.75f, 1e-6f);
    fx.powerOn(true);
    runDirect(fx, silence(1, 2048)); // the fade: the effect runs from its second block
    // The glide has already moved during the fade, so its present values are the starting point
    // for the next 100 samples.
    const float rate = fx.oscillator().rate, depth = fx.oscillator().depth;
    runDirect(fx, silence(1, 100));
    // 100 steps of 1 %: 63 % of the way.
    const double share = 1.0 - std::pow(0.99, 100);
    EXPECT_NEAR(fx.oscillator().rate, rate + (2.75 - rate) * share, 1e-3);
    EXPECT_NEAR(fx.oscillator().depth, depth + (0.6 - depth) * share, 1e-4);
}

TEST_F(Tremolo, StereoDepthZeroIsSilentAndShapeOneATriangle)
{
    auto fx = switchedOn<FxTremoloStereo>(2);
    fx->setParameter(3, 0.5f); // 0 dB in
    fx->setParameter(0, 0.0f);
    const Signal in = both(constant(20000, 1.0f));
    // This run lets the depth glide down to 0; only the next one can be exactly silent.
    runDirect(*fx, in);
    EXPECT_EQ(peak(runDirect(*fx, in)), 0.0f);

    fx->setParameter(0, 1.0f);
    fx->setParameter(1, 1.0f);
    fx->setParameter(2, 0.2f); // 1.08 Hz
    runDirect(*fx, in);        // the glides settle
    // Taken before the run, so that the expected wave starts at the same phase as the output.
    const int n0 = fx->oscillator().counter;
    const Signal out = runDirect(*fx, in, 64);
    // Half a period in samples, about 20417 at 1.08 Hz.
    const float h = 44100.0f / (2.0f * fx->oscillator().rate);
    for (int i = 0; i < 20000; i += 97)
    {
        const int n = (n0 + i) % static_cast<int>(2.0f * h);
        // A triangle from 1 at n = 0 through 0 at h / 2 to -1 at n = h and back. The gain is its
        // square, so it touches 0 twice per period.
        const float t = 1.0f - 2.0f * (h - std::fabs(static_cast<float>(n) - h)) / h;
        EXPECT_NEAR(out[0][static_cast<size_t>(i)], t * t, 2e-3f) << i;
        EXPECT_EQ(out[1][static_cast<size_t>(i)], out[0][static_cast<size_t>(i)]);
    }
}

TEST_F(Tremolo, TraceLines)
{
    ::testing::internal::GetCapturedStdout();
    ::testing::internal::CaptureStdout();
    FxDemeterTremulatorTremolo kelto;
    // Construction sets parameters 1, 0 and 2; setting 2, the sync switch, applies parameter 1
    // again, hence the fourth line. The whole text is compared, so an extra or missing line fails.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "FxTremoloTremulator::setParameter, idx:1, value:0.400000\n"
              "FxTremoloTremulator::setParameter, idx:0, value:0.600000\n"
              "FxTremoloTremulator::setParameter, idx:2, value:0.000000\n"
              "FxTremoloTremulator::setParameter, idx:1, value:0.400000\n");
    FxTremoloTremulator older;
    // No capture is open here, so whatever the construction and this call print stays out of the
    // next comparison.
    older.setBpm(120.0f);
    ::testing::internal::CaptureStdout();
    older.setParameter(2, 1.0f);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "FxTremoloTremulator::setParameter, idx:2, value:1.000000\n"
              "FxTremoloTremulator::setParameter, idx:1, value:0.400000\n"
              "targetRate BPM:2.000000\n");
    ::testing::internal::CaptureStdout();
    // A tempo change on a synchronised rate goes through parameter 1 again: the quarter note falls
    // from 2 Hz to 1 Hz.
    older.setBpm(60.0f);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "FxTremoloTremulator::setParameter, idx:1, value:0.400000\n"
              "targetRate BPM:1.000000\n");
    ::testing::internal::CaptureStdout(); // for TearDown
}
} // namespace
