/*
 * Drives one stereo effect object directly and compares its output, sample by sample, with a
 * closed-form gain on the input. A test sets the parameters it needs, then switchedOn powers the
 * effect and run feeds it noise in place. expectEach skips the opening frames and checks the rest
 * against a lambda giving the expected left and right. Other tests read gains and texts straight
 * from the object, or capture its trace lines.
 */
#include "fx/FxFamilyTest.h"
#include "fx/dynamics/mastering/fxStereoImaging.h"

#include <cmath>
#include <vector>

namespace
{
using namespace vexa::test;

// The effect's trace lines go to standard output, which ctest keeps out of sight.
class StereoImaging : public FxFamilyTest
{
protected:
    // gtest calls this before each test body, so an effect made in the body is constructed with
    // the rate already set.
    void SetUp() override { LibCommon::sampleRate = 48000.0f; }
};

// Must stay a multiple of 128, because run steps by whole blocks and has no shorter last one; 2048
// is 16 blocks.
constexpr int kFrames = 2048;
constexpr int kSwitchedOn = 512; // past the bypassed first block and the fades of the switch-on

struct Stereo
{
    std::vector<float> l, r;
};

Stereo input()
{
    // The channels get different noise, so a swap or a fold to mono shows up in the comparison.
    return {SignalGenerator::noise(kFrames, 11, 0.4f), SignalGenerator::noise(kFrames, 12, 0.4f)};
}

// Both channels in blocks of 128, in place.
Stereo run(fxStereoImaging& fx, Stereo s)
{
    for (int done = 0; done < kFrames; done += 128)
    {
        // The same pointer array serves as input and output; s is a by-value copy, so the caller's
        // signal stays intact as the reference.
        float* io[2] = {s.l.data() + done, s.r.data() + done};
        IFxCommon::ProcessParam p{2, 128, io, io, nullptr};
        fx.process(p);
    }
    return s;
}

// Within what the 1 Hz mono-low crossover, always on, takes from a short noise.
template <class Expect> void expectEach(const Stereo& in, const Stereo& out, Expect expected)
{
    for (int i = kSwitchedOn; i < kFrames; ++i)
    {
        const auto [l, r] = expected(in.l[static_cast<size_t>(i)], in.r[static_cast<size_t>(i)]);
        // A failed ASSERT leaves this helper at the first bad frame, which keeps one fault from
        // printing some 1500 messages.
        ASSERT_NEAR(out.l[static_cast<size_t>(i)], l, 2e-3f) << i;
        ASSERT_NEAR(out.r[static_cast<size_t>(i)], r, 2e-3f) << i;
    }
}

Stereo switchedOn(fxStereoImaging& fx, const Stereo& in)
{
    fx.powerOn(true);
    return run(fx, in);
}

TEST_F(StereoImaging, DefaultsPassBothChannelsAt1414)
{
    fxStereoImaging fx;
    EXPECT_EQ(fx.getParameterText(0), L"0.0Hz");
    EXPECT_EQ(fx.getParameterText(1), L"0.0dB");
    EXPECT_EQ(fx.getParameterText(2), L"100.0L");
    EXPECT_EQ(fx.getParameterText(3), L"100.0R");
    const Stereo in = input();
    // The 1 Hz mono-low crossover takes practically nothing from noise.
    expectEach(in, switchedOn(fx, in), [](float l, float r) { return std::pair{1.414f * l, 1.414f * r}; });
}

TEST_F(StereoImaging, WidthSetsSideAndMidGains)
{
    fxStereoImaging fx;
    fx.setParameter(1, 1.0f);
    // The knob's ends are +12 dB and -12 dB on the side: 10^(12/20) = 3.981 and 10^(-12/20) =
    // 0.2512.
    EXPECT_NEAR(fx.dsp().sideGain(), 3.981f, 1e-3f);
    EXPECT_NEAR(fx.dsp().midGain(), 0.707f, 1e-6f);
    fx.setParameter(1, 0.0f);
    EXPECT_NEAR(fx.dsp().sideGain(), 0.2512f, 1e-4f);
    EXPECT_EQ(fx.dsp().midGain(), 1.0f);
    EXPECT_EQ(fx.getParameterText(1), L"-12.0dB");
    // A knob set to 0 reads 1.0Hz, while an untouched effect reads 0.0Hz.
    fx.setParameter(0, 0.0f);
    EXPECT_EQ(fx.getParameterText(0), L"1.0Hz");
    fx.setParameter(0, 1.0f);
    EXPECT_EQ(fx.getParameterText(0), L"430.0Hz");
}

TEST_F(StereoImaging, CentredPansSkipThePanStage)
{
    fxStereoImaging fx;
    fx.setParameter(2, 0.5f);
    fx.setParameter(3, 0.5f);
    EXPECT_EQ(fx.getParameterText(2), L"-0.0L");
    EXPECT_EQ(fx.getParameterText(3), L"0.0R");
    const Stereo in = input();
    expectEach(in, switchedOn(fx, in), [](float l, float r) { return std::pair{1.414f * l, 1.414f * r}; });
}

TEST_F(StereoImaging, MonoFoldsBothChannels)
{
    fxStereoImaging fx;
    fx.setParameter(5, 1.0f);
    fx.setParameter(1, 0.9f);
    const Stereo in = input();
    expectEach(in, switchedOn(fx, in),
               [](float l, float r)
               {
                   // The width set above has no term here: l = 0.2 and r = 0.4 give 0.4242 on both
                   // sides.
                   const float m = 0.707f * (l + r);
                   return std::pair{m, m};
               });
}

TEST_F(StereoImaging, InversionsThenFlip)
{
    fxStereoImaging fx;
    for (int i : {4, 6, 7})
        fx.setParameter(i, 1.0f);
    const Stereo in = input();
    expectEach(in, switchedOn(fx, in), [](float l, float r) { return std::pair{-1.414f * r, -1.414f * l}; });
}

// A crossover set in Hz keeps its frequency when the rate changes: the same effect made at
// the new rate gives the same output.
TEST_F(StereoImaging, CrossoverKeepsItsFrequencyAtANewRate)
{
    fxStereoImaging moved;
    moved.setParameter(0, 0.5f);
    moved.setSampleRate(96000.0f);
    moved.fxOnSampleRateChanged();
    fxStereoImaging made;
    made.setParameter(0, 0.5f);
    const Stereo in = input();
    const Stereo a = switchedOn(moved, in);
    const Stereo b = switchedOn(made, in);
    EXPECT_EQ(a.l, b.l);
    EXPECT_EQ(a.r, b.r);
}

TEST_F(StereoImaging, IndexBeyondTheTableTracesAndChangesNothing)
{
    // Constructed before the capture starts, so that anything the constructor prints stays out of
    // the compared text.
    fxStereoImaging fx;
    ::testing::internal::CaptureStdout();
    fx.setParameter(9, 0.2f);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "StereoImaging setParameter >> index:9, Value:0.200000\n");
    ::testing::internal::CaptureStdout();
    // A known index adds the DSP's own line after the effect's; the match is exact, down to the
    // space before the newline.
    fx.setParameter(1, 0.5f);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "StereoImaging setParameter >> index:1, Value:0.500000\n"
              "StereoImagingDSP::SetStereoWidth >> width:0.500000 \n");
}
} // namespace
