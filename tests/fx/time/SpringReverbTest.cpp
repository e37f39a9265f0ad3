/*
 * Checks the spring reverb at three levels: the dispersion table and filters as plain numbers, the
 * engine called directly on raw channel pointers, and whole effects made by id and run through the
 * harness. The constructors take no rate, so a test that depends on one sets the global
 * LibCommon::sampleRate before it makes an engine. Most audio tests subtract the dry input from
 * the output and judge what is left, which is the spring's own part.
 */
#include "fx/FxFamilyTest.h"
#include "fx/time/ReverbTestSupport.h"

#include "fx/time/reverb/spring/Fx63Spring.h"
#include "fx/time/reverb/spring/fxRCM2RDualSpring.h"
#include "fx/time/reverb/spring/springrevb.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
using namespace vexa::test;
using Channels = std::vector<std::vector<float>>;

class SpringReverb : public FxFamilyTest
{
};

// An all-pass changes phase and leaves level alone, so each row of the table must have magnitude 1
// from 20 Hz to 20 kHz. A mistyped coefficient would show here as a gain other than 1.
TEST_F(SpringReverb, DispersionSectionsPassEveryFrequency)
{
    for (int k = 0; k < springrevb::kNumSections; ++k)
    {
        const auto& r = APBiQuadFenderRev12[static_cast<size_t>(k)];
        for (double f : {20.0, 72.0, 500.0, 2000.0, 10000.0, 20000.0})
            EXPECT_NEAR(reverbtest::magnitude(r[0], r[1], r[2], r[3], r[4], f, 44100.0), 1.0, 1e-6)
                << "row " << k << " at " << f << " Hz";
    }
    // After clear() the section is expected to give three times its input, with no trace of the
    // coefficients set before it or of earlier samples: 0.25 gives 0.75, then 1 and -2 give 3 and
    // -6. The block call runs in place, with one buffer as input and output.
    sprAllPassKelto fresh;
    fresh.setCoeffs(0.5, 0.1, 0.2, 0.3, 0.4);
    fresh.clear();
    EXPECT_DOUBLE_EQ(fresh.tick(0.25), 0.75);
    float x[3] = {1.0f, -2.0f, 0.5f};
    fresh.process(x, x, 3);
    EXPECT_EQ(x[0], 3.0f);
    EXPECT_EQ(x[1], -6.0f);
}

// Reads the response from the coefficients at 44.1 kHz without running audio. Each case has its
// own tolerance in dB around the level expected at one frequency.
TEST_F(SpringReverb, FixedInputFiltersAt44k)
{
    springrevb engine;
    const struct
    {
        int filter;
        double hz, db, tolerance;
    } cases[] = {
        {1, 4300.0, -16.5, 0.5}, {2, 5150.0, -26.0, 0.7}, {3, 6300.0, 9.5, 0.3}, {0, 200.0, 6.9, 0.2}};
    for (const auto& c : cases)
    {
        const FiltBiQuad::Coeffs k = engine.fixedFilter(c.filter).getCoeffs();
        const double db =
            20.0 * std::log10(reverbtest::magnitude(k.b0, k.b1, k.b2, k.a1, k.a2, c.hz, 44100.0));
        EXPECT_NEAR(db, c.db, c.tolerance) << "filter " << c.filter;
    }
}

// Passes the input pointers twice, as the input and again as the last member. The arrays belong to
// the caller and must outlive the process() call.
IFxCommon::ProcessParam call(float** in, float** out, int channels, int n)
{
    return {channels, n, in, out, in};
}

// The wet signal is added to each channel's own dry input; a mono call leaves output 1 alone,
// and wet 0 passes the input.
TEST_F(SpringReverb, WetOverEachDryChannel)
{
    LibCommon::sampleRate = 44100.0f;
    const int n = 4096;
    std::vector<float> l = SignalGenerator::pluck(44100.0, 110.0, n, 1),
                       r = SignalGenerator::pluck(44100.0, 196.0, n, 2);
    springrevb stereo, mono, dry;
    // The 7s in the spare buffer are a marker: a mono call that wrote to output 1 would overwrite
    // them.
    std::vector<float> ol(n), orr(n), om(n), untouched(n, 7.0f), od(n);
    float* in[2] = {l.data(), r.data()};
    float* out[2] = {ol.data(), orr.data()};
    stereo.process(call(in, out, 2, n));
    // The spring is fed the mean of the two channels, so a mono engine given that mean must
    // produce the same wet signal. With 0.4 on the left and 0.2 on the right, both engines feed
    // 0.3 to the spring.
    std::vector<float> sum(n);
    for (int i = 0; i < n; ++i)
        sum[static_cast<size_t>(i)] = (l[static_cast<size_t>(i)] + r[static_cast<size_t>(i)]) * 0.5f;
    float* monoIn[2] = {sum.data(), nullptr};
    float* monoOut[2] = {om.data(), untouched.data()};
    mono.process(call(monoIn, monoOut, 1, n));
    EXPECT_EQ(untouched[100], 7.0f);
    for (int i = 0; i < n; ++i)
    {
        const auto k = static_cast<size_t>(i);
        EXPECT_NEAR(ol[k] - l[k], orr[k] - r[k], 1e-6f) << i;
        EXPECT_NEAR(ol[k] - l[k], om[k] - sum[k], 1e-6f) << i;
    }
    // With nothing wet added the match has to be exact, not just within rounding.
    dry.setParameter(5, 0.0f);
    float* dryOut[1] = {od.data()};
    dry.process(call(in, dryOut, 1, n));
    EXPECT_TRUE(sameSamples({od}, {l}));
}

// The loop reads what was written D - 1 samples earlier; D = 0 reads the oldest sample, 8819
// samples back. With the reverb's wet level at 0 only the spring path adds to the input.
TEST_F(SpringReverb, LoopDelay)
{
    LibCommon::sampleRate = 44100.0f;
    // The knob spans 5000 samples: 0.0002 gives a delay of 1 and 0.0005 gives 2.5, which becomes
    // 2. The first wet sample then falls at D - 1, so at 0 and 1.
    const struct
    {
        float knob;
        int delay, first;
    } cases[] = {{0.0002f, 1, 0}, {0.0005f, 2, 1}, {0.0f, 0, 8819}};
    for (const auto& c : cases)
    {
        springrevb engine;
        engine.setParameter(19, 0.0f);
        engine.setParameter(3, c.knob);
        EXPECT_EQ(engine.loopDelay(), c.delay);
        // 9000 frames reach past sample 8819, where the longest case first sounds. If nothing is
        // ever added, the index stays at -1 and the check fails.
        const int n = 9000;
        std::vector<float> x = SignalGenerator::impulse(n), y(static_cast<size_t>(n));
        float* in[1] = {x.data()};
        float* out[1] = {y.data()};
        engine.process(call(in, out, 1, n));
        int first = -1;
        for (int i = 0; i < n && first < 0; ++i)
            if (y[static_cast<size_t>(i)] - x[static_cast<size_t>(i)] != 0.0f)
                first = i;
        EXPECT_EQ(first, c.first) << "D = " << c.delay;
    }
}

// Above 88.2 kHz the spring path runs at half rate; every frame is written and the result
// does not depend on the host's block length, odd lengths included.
TEST_F(SpringReverb, SameSoundWhateverTheBlockLength)
{
    for (float rate : {48000.0f, 96000.0f})
    {
        const Signal in = both(SignalGenerator::pluck(rate, 110.0, 24000, 3));
        auto a = started("KELTO.63Spring", rate);
        auto b = started("KELTO.63Spring", rate);
        // 77 frames are 38 pairs and one left over, so at half rate a pair straddles two calls.
        // The engine has to carry the odd frame over, or the two outputs drift apart.
        const Signal x = a->process(in, 128), y = b->process(in, 77);
        EXPECT_TRUE(isCleanAudio(y)) << rate;
        EXPECT_TRUE(closeSamples(x, y, 1e-6f)) << rate;
    }
    LibCommon::sampleRate = 96000.0f;
    EXPECT_TRUE(springrevb().halvedRate());
    LibCommon::sampleRate = 48000.0f;
    EXPECT_FALSE(springrevb().halvedRate());
}

// Parameter 4 is a switch that turns just above 0.5: 0.5 itself still gives the first name and
// 0.51 the second.
TEST_F(SpringReverb, EngineTexts)
{
    springrevb e;
    e.setParameter(5, 0.5f);
    EXPECT_EQ(e.getParameterText(5), L"50%");
    e.setParameter(2, 0.0f);
    EXPECT_EQ(e.getParameterText(2), L"0.60");
    e.setParameter(16, 1.0f);
    EXPECT_EQ(e.getParameterText(16), L"0.98");
    e.setParameter(4, 0.5f);
    EXPECT_EQ(e.getParameterText(4), L"Reverb Twin");
    e.setParameter(4, 0.51f);
    EXPECT_EQ(e.getParameterText(4), L"Fender Reverb");
    e.setParameter(3, 0.5f);
    EXPECT_EQ(e.getParameterText(3), L"2500");
}

// After a rate change an effect sounds as one made at the new rate with the same settings.
TEST_F(SpringReverb, RateChangeMatchesAFreshEffect)
{
    for (const char* id : {"KELTO.63Spring", "KELTO.DualSpring"})
    {
        const Signal in = {SignalGenerator::pluck(48000.0, 110.0, 12000, 1),
                           SignalGenerator::pluck(48000.0, 147.0, 12000, 2)};
        auto moved = started(id, 44100.0f);
        moved->fx().setParameter(0, 0.9f);
        moved->fx().setParameter(2, 0.1f);
        // The global rate changes first, then the effect is told, then it rebuilds. The settings
        // were made before the change and must survive it.
        LibCommon::sampleRate = 48000.0f;
        moved->fx().setSampleRate(48000.0f);
        moved->fx().fxOnSampleRateChanged();
        auto fresh = started(id, 48000.0f);
        fresh->fx().setParameter(0, 0.9f);
        fresh->fx().setParameter(2, 0.1f);
        EXPECT_EQ(moved->fx().getParameter(0), 0.9f);
        EXPECT_TRUE(closeSamples(moved->process(in, 128), fresh->process(in, 128), 1e-6f)) << id;
    }
}

// Parameters 0 to 5 and 7 to 12 are two matching sets, and 6 links them. While the link is off the
// second set keeps its own values; switching it on copies each value to the index 7 higher. From
// then on a change on either side reaches the other: 2 sets 9, and 11 sets 4.
TEST_F(SpringReverb, DualSpringLink)
{
    fxRCM2RDualSpring fx;
    const float values[6] = {0.1f, 0.2f, 0.3f, 0.9f, 0.4f, 0.7f};
    for (int i = 0; i < 6; ++i)
        fx.setParameter(i, values[i]);
    fx.setParameter(6, 0.5f);
    EXPECT_EQ(fx.getParameterText(6), L"OFF");
    EXPECT_EQ(fx.getParameter(9), 0.0f);
    fx.setParameter(6, 1.0f);
    EXPECT_EQ(fx.getParameterText(6), L"ON");
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(fx.getParameter(i + 7), values[i]) << i;
    fx.setParameter(2, 0.8f);
    EXPECT_EQ(fx.getParameter(9), 0.8f);
    fx.setParameter(11, 0.25f);
    EXPECT_EQ(fx.getParameter(4), 0.25f);
    EXPECT_EQ(fx.getParameterText(3), L"4");
    EXPECT_EQ(fx.getParameterText(10), L"4");
}

// Meters 0 and 1 each give one 4-byte float between -20 and 3 dB. Silence reads the lower end, and
// a sine of amplitude 30, about 29.5 dB, is held at the upper one.
TEST_F(SpringReverb, DualSpringMeters)
{
    fxRCM2RDualSpring fx;
    reverbtest::start(fx, 44100.0f);
    float db = 1.0f;
    EXPECT_FALSE(fx.getRealtimeData(2, &db, 4));
    EXPECT_FALSE(fx.getRealtimeData(0, nullptr, 4));
    EXPECT_EQ(fx.realtimeDataSize(0), 4);
    EXPECT_EQ(fx.realtimeDataSize(2), 0);
    reverbtest::run(fx, Channels(2, std::vector<float>(44100, 0.0f)), 256);
    ASSERT_TRUE(fx.getRealtimeData(0, &db, 4));
    EXPECT_EQ(db, -20.0f);
    // Loud input on channel 0 only, as a mono call: meter B keeps its value.
    reverbtest::run(fx, Channels(1, SignalGenerator::sine(44100.0, 1000.0, 44100, 30.0f)), 256);
    ASSERT_TRUE(fx.getRealtimeData(0, &db, 4));
    EXPECT_EQ(db, 3.0f);
    ASSERT_TRUE(fx.getRealtimeData(1, &db, 4));
    EXPECT_EQ(db, -20.0f);
}

// Measures the gain at 40 Hz with a new effect for each setting. At 0 the low end stays within 3
// dB, and at 1 it loses more than 6 dB, over half its amplitude.
TEST_F(SpringReverb, DualSpringLowCut)
{
    for (float cut : {0.0f, 1.0f})
    {
        auto fx = started("KELTO.DualSpring", 44100.0f);
        fx->fx().setParameter(2, cut);
        const double db = toDb(gainAt(*fx, 40.0, 0, 1.0));
        EXPECT_TRUE(cut == 0.0f ? db > -3.0 : db < -6.0) << cut << ": " << db << " dB";
    }
}
} // namespace
