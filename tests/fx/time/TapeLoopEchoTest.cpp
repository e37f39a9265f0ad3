#include "DelayTestSupport.h"

#include "dsp/FiltBiQuad.h"
#include "dsp/LibCommon.h"
#include "fx/time/delay/FxDelayRE201.h"
#include "fx/time/delay/TapeEqualiser.h"
#include "fx/time/delay/fxDelayEchoplex.h"

#include <cmath>
#include <complex>
#include <cstddef>
#include <string>
#include <vector>

namespace
{
using namespace vexa::test;

class TapeLoopEcho : public DelayTest
{
protected:
    static std::string text(FxHarness& fx, int index)
    {
        const std::wstring w = fx.fx().getParameterText(index);
        return std::string(w.begin(), w.end());
    }
    static float target(FxHarness& fx)
    {
        return dynamic_cast<DelayEffect&>(*fx.fx().instance(0)).targetDelay();
    }

    // Largest magnitude in x[from, to).
    static float peakIn(const std::vector<float>& x, int from, int to)
    {
        float p = 0.0f;
        for (int i = from; i < to; ++i)
            p = std::max(p, std::fabs(x[static_cast<size_t>(i)]));
        return p;
    }

    // Energy of the first difference over the energy: larger for a brighter stretch.
    static double brightness(const std::vector<float>& x, int from, int to)
    {
        double d = 0.0, e = 0.0;
        for (int i = from + 1; i < to; ++i)
        {
            const double v = x[static_cast<size_t>(i)], u = x[static_cast<size_t>(i - 1)];
            d += (v - u) * (v - u);
            e += v * v;
        }
        return d / e;
    }
};

TEST_F(TapeLoopEcho, TimeTextsAndDefaults)
{
    struct Case
    {
        const char* id;
        int time;
        float defaultSamples;
        const char* defaultText;
        const char* zero;
        const char* one;
    };
    const Case cases[] = {{"KELTO.Echoplex", 3, 19217.78f, "436ms", "80ms", "699ms"},
                          {"DelayRe201", 3, 27185.49f, "616ms", "100ms", "999ms"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.id);
        auto fx = started(c.id, kRate);
        EXPECT_NEAR(target(*fx), c.defaultSamples, 0.01f);
        EXPECT_EQ(text(*fx, c.time), c.defaultText);
        fx->fx().setParameter(c.time, 0.0f);
        EXPECT_EQ(text(*fx, c.time), c.zero);
        fx->fx().setParameter(c.time, 1.0f);
        EXPECT_EQ(text(*fx, c.time), c.one);
    }
}

// Synced (0.5 and below, which reads "ON"), the time is a note of the tempo and glides to the
// new note length when the tempo changes; a whole note too long for the line is clamped to it
// and the text shows what runs.
TEST_F(TapeLoopEcho, SyncedTimeFollowsTheTempo)
{
    for (const char* id : {"KELTO.Echoplex", "DelayRe201"})
    {
        SCOPED_TRACE(id);
        const int sync = std::string(id) == "DelayRe201" ? 4 : 7;
        auto fx = started(id, kRate);
        fx->fx().setBpm(120.0f);
        fx->fx().setParameter(sync, 0.5f);
        fx->fx().setParameter(3, 7.0f / 13.0f); // "1/4"
        EXPECT_EQ(text(*fx, sync), "ON");
        EXPECT_EQ(text(*fx, 3), "1/4");
        EXPECT_FLOAT_EQ(target(*fx), 22050.0f);
        fx->fx().setBpm(60.0f);
        EXPECT_FLOAT_EQ(target(*fx), 44100.0f);
        fx->runSilence(40000, kBlock);
        const float now = dynamic_cast<DelayEffect&>(*fx->fx().instance(0)).smoothedDelay();
        EXPECT_NEAR(now, 44100.0f + 15.0f, 8.0f) << "glided there, wandering by the wow";

        fx->fx().setBpm(20.0f);
        fx->fx().setParameter(3, 1.0f); // 12 s
        EXPECT_FLOAT_EQ(target(*fx), static_cast<float>(GlidingDelayLine::lengthFor(kRate) - 2));
        EXPECT_EQ(text(*fx, 3), "6010ms");
        EXPECT_TRUE(isCleanAudio(fx->process(both(SignalGenerator::noise(20000, 2)), kBlock)));
    }
}

// An impulse on one side only: which outputs carry its echo.
TEST_F(TapeLoopEcho, EchoplexSpreadPlacesTheEchoes)
{
    struct Case
    {
        float spread;
        bool leftToLeft, leftToRight, rightToLeft, rightToRight;
    };
    const Case cases[] = {
        {0.0f, true, false, true, false}, {0.5f, true, false, false, true}, {1.0f, false, true, false, true}};
    const int d = 3528; // time 0: 80 ms
    for (const Case& c : cases)
    {
        for (int side = 0; side < 2; ++side)
        {
            SCOPED_TRACE(::testing::Message() << "spread " << c.spread << ", impulse on side " << side);
            auto fx = settled("KELTO.Echoplex", {{3, 0.0f}, {1, 0.0f}, {2, 1.0f}, {6, c.spread}}, 2);
            Signal in = silence(2, 6000);
            in[static_cast<size_t>(side)][0] = 0.05f;
            const Signal out = fx->process(in, kBlock);
            const bool toLeft = side == 0 ? c.leftToLeft : c.rightToLeft;
            const bool toRight = side == 0 ? c.leftToRight : c.rightToRight;
            EXPECT_EQ(peakIn(out[0], d - 10, d + 600) > 0.01f, toLeft);
            EXPECT_EQ(peakIn(out[1], d - 10, d + 600) > 0.01f, toRight);
        }
    }
}

// With one channel the echo is added to the input; the spread has nothing to move.
TEST_F(TapeLoopEcho, EchoplexOneChannelAddsItsEcho)
{
    auto fx = settled("KELTO.Echoplex", {{3, 0.0f}, {1, 0.0f}, {2, 1.0f}, {6, 1.0f}}, 1);
    Signal in = silence(1, 6000);
    in[0][0] = 0.05f;
    const Signal out = fx->process(in, kBlock);
    EXPECT_GT(peakIn(out[0], 3500, 4200), 0.01f);
}

// The loop low-pass darkens what feeds back, not the echo heard: the first echo is the same
// with feedback as without, the second is darker than the first.
TEST_F(TapeLoopEcho, EchoplexDarkensEachRepeatButNotTheFirstEcho)
{
    const int d = 3528;
    Signal in = silence(2, 3 * d);
    in[0][0] = in[1][0] = 0.05f;
    auto looped = settled("KELTO.Echoplex", {{3, 0.0f}, {1, 1.0f}, {2, 1.0f}}, 2);
    auto single = settled("KELTO.Echoplex", {{3, 0.0f}, {1, 0.0f}, {2, 1.0f}}, 2);
    const Signal a = looped->process(in, kBlock), b = single->process(in, kBlock);
    for (int i = 1; i < 2 * d - 200; ++i)
        ASSERT_EQ(a[0][static_cast<size_t>(i)], b[0][static_cast<size_t>(i)]) << "sample " << i;
    const double first = brightness(a[0], d - 50, d + 1500),
                 second = brightness(a[0], 2 * d - 50, 2 * d + 1500);
    EXPECT_LT(second, 0.8 * first);
}

TEST_F(TapeLoopEcho, Re201ToneStartsAt500Hz)
{
    LibCommon::sampleRate = kRate;
    FxDelayRE201 re;
    EXPECT_FLOAT_EQ(re.toneCutoff(), 500.0f);
    re.setParameter(2, 1.0f);
    EXPECT_FLOAT_EQ(re.toneCutoff(), 6500.0f);
}

// The tape equaliser: a high-pass at 80 Hz and a cut of 4.05 dB at 251 Hz among its peaks.
TEST_F(TapeLoopEcho, TapeEqualiserVoicing)
{
    LibCommon::sampleRate = kRate;
    TapeEqualiser eq;
    eq.design();
    const auto db = [](const FiltBiQuad& f, double hz)
    {
        const FiltBiQuad::Coeffs k = f.getCoeffs();
        const double b0 = k.b0, b1 = k.b1, b2 = k.b2, a1 = k.a1, a2 = k.a2;
        const std::complex<double> z = std::polar(1.0, -2.0 * M_PI * hz / kRate);
        const std::complex<double> h = (b0 + b1 * z + b2 * z * z) / (1.0 + a1 * z + a2 * z * z);
        return 20.0 * std::log10(std::abs(h));
    };
    EXPECT_NEAR(db(eq.section(0), 80.0), 20.0 * std::log10(1.24), 0.01) << "a Q of 1.24 at its corner";
    EXPECT_LT(db(eq.section(0), 20.0), -20.0);
    EXPECT_NEAR(db(eq.section(0), 5000.0), 0.0, 0.01);
    EXPECT_NEAR(db(eq.section(1), 251.0), -4.05, 0.001);
    EXPECT_NEAR(db(eq.section(2), 774.0), 1.92, 0.001);
    EXPECT_NEAR(db(eq.section(3), 1600.0), -2.69, 0.001);
}
} // namespace
