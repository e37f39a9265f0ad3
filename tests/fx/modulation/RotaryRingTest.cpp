// The rotary speaker's taps and mix, and the ring modulator's carrier law, texts and mix.
#include "fx/FxFamilyTest.h"

#include "DirectRun.h"
#include "dsp/AudioNonLinearCurve.h"
#include "dsp/FiltOnePole.h"
#include "fx/modulation/FxLeslie.h"
#include "fx/modulation/FxMoogRingModulator.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
using namespace vexa::test;

// Checks two modulation effects by running them directly on short signals. For the rotary speaker,
// silence is enough to move the taps, whose delays are read between blocks, and an impulse shows
// how they are mixed. For the ring modulator, the knob-to-frequency law and the texts are checked
// without audio; its sound is compared with a drive, high-pass and curve chain rebuilt in the
// test, and the carrier is recovered by dividing the wet output by the dry one.
class RotaryRing : public FxFamilyTest
{
};

// Lowest and highest delay seen for each tap, in samples. The limits start inverted so that the
// first reading replaces both.
struct Swing
{
    float lo[2] = {1e9f, 1e9f};
    float hi[2] = {-1e9f, -1e9f};
};

// The taps' delays over `frames`, looked at every 8 frames.
Swing swingOf(FxLeslie& fx, int frames)
{
    Swing s;
    const Signal eight = silence(1, 8);
    for (int i = 0; i < frames; i += 8)
    {
        runDirect(fx, eight, 8);
        for (int k = 0; k < 2; ++k)
        {
            s.lo[k] = std::min(s.lo[k], fx.taps().delay(k));
            s.hi[k] = std::max(s.hi[k], fx.taps().delay(k));
        }
    }
    return s;
}

TEST_F(RotaryRing, LeslieDelaysSwingByTheRadiusWhateverTheRate)
{
    for (const auto& [fs, swing] : {std::pair{44100.0f, 23.0f}, std::pair{88200.0f, 46.0f}})
        for (const float value : {0.1f, 0.25f, 1.0f})
        {
            LibCommon::sampleRate = fs;
            auto fx = switchedOn<FxLeslie>();
            fx->setParameter(0, value);
            // One turn takes fs / rateHz frames, so this run covers a whole turn plus 64 frames
            // and meets both extremes from any starting angle. The global sample rate has to be
            // set before the effect is switched on.
            const Swing s = swingOf(*fx, static_cast<int>(fs / fx->rateHz()) + 64);
            // The swing is fixed in time, so its sample count doubles with the rate: 23 / 44100
            // and 46 / 88200 are both about 0.52 ms. The 2,000-sample base does not scale. At 44.1
            // kHz tap A covers 1,977 to 2,023 and tap B 2,000 to 2,046.
            EXPECT_NEAR(s.hi[0] - s.lo[0], 2.0f * swing, 0.3f) << fs << " Hz, " << fx->rateHz();
            EXPECT_NEAR(0.5f * (s.hi[0] + s.lo[0]), 2000.0f, 0.3f) << "tap A around 2,000 samples";
            EXPECT_NEAR(s.lo[1], 2000.0f, 0.3f) << "tap B from 2,000";
            EXPECT_NEAR(s.hi[1], 2000.0f + 2.0f * swing, 0.3f);
            EXPECT_EQ(fx->taps().length(), static_cast<int>(0.1 * fs));
        }
}

TEST_F(RotaryRing, LeslieRateChangeInMidTurnLeavesTheDelays)
{
    auto fx = switchedOn<FxLeslie>();
    swingOf(*fx, 4000);
    const float a = fx->taps().delay(0), b = fx->taps().delay(1);
    fx->setParameter(0, 1.0f);
    runDirect(*fx, silence(1, 1), 1);
    // About 0.033 samples, the furthest a delay may move in the single frame run after the change;
    // a jump in the angle would exceed it.
    const float step = 10.0f * 1.1309734f / 345.12f; // the Doppler ratio at 10 Hz
    EXPECT_NEAR(fx->taps().delay(0), a, step);
    EXPECT_NEAR(fx->taps().delay(1), b, step);
    EXPECT_GT(std::fabs(fx->taps().delay(0) - 2000.0f), 1.0f) << "no return to the start";
}

// Mix 0 is the input; mix 1 the average of the taps, so an impulse comes back as two halves
// about 2,000 samples later.
TEST_F(RotaryRing, LeslieMix)
{
    std::vector<float> x(8192, 0.0f);
    x[100] = 1.0f;
    auto dry = switchedOn<FxLeslie>();
    dry->setParameter(1, 0.0f);
    EXPECT_TRUE(sameSamples(runDirect(*dry, {x}), {x}));
    auto wet = switchedOn<FxLeslie>();
    wet->setParameter(1, 1.0f);
    const std::vector<float> out = runDirect(*wet, {x})[0];
    EXPECT_EQ(out[100], 0.0f);
    // The impulse enters at 100 and the delays lie between about 1,977 and 2,046, so both echoes
    // fall inside 2,000 to 2,199.
    double sum = 0.0;
    for (size_t i = 2000; i < 2200; ++i)
        sum += out[i];
    EXPECT_NEAR(sum, 1.0, 0.01) << "two halves, stretched a little by the Doppler shift";
    // Echoes landing together on one sample would peak near 1; staying near one half shows that
    // the taps are apart.
    EXPECT_LT(*std::max_element(out.begin() + 2000, out.begin() + 2200), 0.51f);
}

TEST_F(RotaryRing, CarrierLaw)
{
    EXPECT_NEAR(FxMoogRingModulator::carrierFor(0.5f, false), 7.70f, 0.005f);
    EXPECT_NEAR(FxMoogRingModulator::carrierFor(0.333f, false), 2.5f, 1e-4f) << "bottom of the middle third";
    EXPECT_NEAR(FxMoogRingModulator::carrierFor(0.333f, true), 120.0f, 1e-3f);
    EXPECT_NEAR(FxMoogRingModulator::carrierFor(1.0f, true), 4009.0f, 0.5f);
    EXPECT_NEAR(FxMoogRingModulator::carrierFor(0.0f, false), 0.6f, 1e-6f);

    FxMoogRingModulator fx;
    EXPECT_NEAR(fx.carrierTarget(), 7.70f, 0.005f);
    fx.setParameter(6, 1.0f);
    EXPECT_NEAR(fx.carrierTarget(), 80.18f, 0.01f);
    fx.setParameter(5, 1.0f); // the range again from the stored frequency knob
    EXPECT_NEAR(fx.carrierTarget(), 4009.0f, 0.5f);
}

TEST_F(RotaryRing, RingTexts)
{
    FxMoogRingModulator fx;
    EXPECT_EQ(fx.getParameterText(6), L"7.70Hz");
    const struct
    {
        float range, value;
        const wchar_t* text;
    } carriers[] = {
        {0.0f, 1.0f, L"80.2Hz"}, {1.0f, 0.0f, L"30.0Hz"}, {1.0f, 0.5f, L"381Hz"}, {1.0f, 1.0f, L"4.01KHz"}};
    // The range is set before the knob in each row, and the last row leaves it high for the HI
    // check below.
    for (const auto& c : carriers)
    {
        fx.setParameter(5, c.range);
        fx.setParameter(6, c.value);
        EXPECT_EQ(fx.getParameterText(6), c.text) << c.value;
    }
    EXPECT_EQ(fx.getParameterText(5), L"HI");
    for (const auto& [value, text] : {std::pair{0.0f, L"Square"}, std::pair{0.3f, L"Square"},
                                      std::pair{0.5f, L"Square"}, std::pair{0.6f, L"Sin"}})
    {
        fx.setParameter(1, value);
        EXPECT_EQ(fx.getParameterText(1), text) << value;
    }
    EXPECT_EQ(fx.getParameterText(2), L"0.10Hz");
    fx.setParameter(2, 1.0f);
    EXPECT_EQ(fx.getParameterText(2), L"25.0Hz"); // 24.97 Hz
}

// Mix 0 is the driven, high-passed and shaped input; mix 1 that times the carrier alone, a
// cosine at 7.7 Hz with no sweep. The caller's input stays as it was.
TEST_F(RotaryRing, RingMixAndCarrier)
{
    const std::vector<float> x = SignalGenerator::noise(44100, 11, 0.5f);
    std::vector<float> shaped = x;
    FiltOnePole hp;
    hp.setHPF(20.0f);
    AudioNonLinearCurve curve;
    curve.setPoly4Bias(0.5f, 2.0f, 0.0f, -0.4534f, 0.4966f, 0.35f, -1.3f, -1.1f, 1.8f, 2.166f);
    const auto drive = static_cast<float>(std::pow(10.0, -0.25));
    // The curve is not linear, so the gain of about 0.56 (-5 dB) has to come before it, as does
    // the high-pass, for the levels to match.
    for (float& v : shaped)
        v *= drive;
    hp.HPF_Process(shaped.data(), shaped.data(), static_cast<unsigned>(shaped.size()));
    curve.poly4BiasProcess(shaped.data(), shaped.data(), static_cast<unsigned>(shaped.size()));

    auto dry = switchedOn<FxMoogRingModulator>();
    dry->setParameter(4, 0.0f);
    const Signal in = {x};
    const Signal out = runDirect(*dry, in);
    EXPECT_TRUE(sameSamples(in, {x}));
    // The fade's silent blocks ran through the high-pass too: alike after its first samples.
    EXPECT_TRUE(closeSamples(slice(out, 4096, 40000), slice({shaped}, 4096, 40000), 1e-3f));

    auto ring = switchedOn<FxMoogRingModulator>();
    ring->setParameter(4, 1.0f);
    // With the sweep off the carrier keeps one frequency, which the crossing count below depends
    // on.
    ring->setParameter(0, 0.0f);
    const std::vector<float> wet = runDirect(*ring, in)[0];
    int crossings = 0;
    float last = 0.0f;
    for (size_t i = 4096; i < wet.size(); ++i)
    {
        // Near-silent samples would blow rounding errors up in the quotient. Skipping them leaves
        // the last sign in place, so a crossing inside a short gap is still counted at the next
        // usable sample.
        if (std::fabs(out[0][i]) < 0.02f)
            continue;
        const float c = wet[i] / out[0][i];
        EXPECT_LE(std::fabs(c), 1.0001f) << i;
        if (c * last < 0.0f)
            ++crossings;
        last = c;
    }
    // A cosine crosses zero twice per cycle, and 40,004 samples remain after the first 4,096,
    // which gives about 14 crossings.
    EXPECT_NEAR(crossings, 2.0 * 7.70 * 40004.0 / 44100.0, 2.0);
}
} // namespace
