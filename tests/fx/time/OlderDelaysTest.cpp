#include "DelayTestSupport.h"

#include "dsp/FiltBiQuad.h"
#include "dsp/LibCommon.h"
#include "fx/time/delay/FxDelayEchoFilt.h"
#include "fx/time/delay/FxDelayMono.h"
#include "fx/time/delay/FxDelayMultiHead.h"
#include "fx/time/delay/FxDelayTwyl.h"

#include <cmath>
#include <string>

namespace
{
using namespace vexa::test;

class OlderDelays : public DelayTest
{
protected:
    template <class T> static T& instance(FxHarness& fx) { return dynamic_cast<T&>(*fx.fx().instance(0)); }

    static std::string text(FxHarness& fx, int index)
    {
        const std::wstring w = fx.fx().getParameterText(index);
        return std::string(w.begin(), w.end());
    }
};

// Where the echo of an impulse lands: the samples at `at` and `at + 1` carry the interpolation
// weights; level 1, feedback 0.
TEST_F(OlderDelays, MonoRangesSpanOneMillisecondToOneSecond)
{
    struct Case
    {
        float range, time;
        int at;              // first echo sample
        float first, second; // its two weights
        const char* rangeText;
    };
    const Case cases[] = {
        {0.0f, 0.0f, 43, 0.9f, 0.1f, "50ms"},     // 44.1 samples
        {0.7f, 1.0f, 44099, 1.0f, 0.0f, "1s"},    // 44100 samples
        {0.62f, 0.0f, 8819, 1.0f, 0.0f, "500ms"}, // 200 ms: range 2 although the old text said 1 s
        {0.4f, 1.0f, 8819, 1.0f, 0.0f, "200ms"},  // 200 ms
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rangeText);
        auto fx = settled("DelayMono", {{0, 1.0f}, {1, 0.0f}, {3, c.range}, {2, c.time}});
        EXPECT_EQ(text(*fx, 3), c.rangeText);
        const Signal out = impulseResponse(*fx, 45000);
        EXPECT_EQ(out[0][0], 1.0f);
        EXPECT_NEAR(out[0][static_cast<size_t>(c.at)], c.first, 1e-4f);
        EXPECT_NEAR(out[0][static_cast<size_t>(c.at + 1)], c.second, 1e-4f);
        EXPECT_NEAR(sum(out[0], 1, 45000), 1.0, 1e-4);
    }
}

// From 0.75 up the range in force stays, and so does its text.
TEST_F(OlderDelays, MonoRangeAboveThreeQuartersKeepsTheRangeInForce)
{
    auto fx = settled("DelayMono", {{3, 0.3f}, {3, 0.8f}, {2, 1.0f}});
    EXPECT_EQ(instance<FxDelayMono>(*fx).range(), 0);
    EXPECT_EQ(text(*fx, 3), "50ms");
    EXPECT_EQ(text(*fx, 2), "50ms");
    fx->fx().setParameter(3, 0.5f);
    fx->fx().setParameter(3, 0.9f);
    EXPECT_EQ(text(*fx, 3), "500ms");
}

// Colour off: the plain interpolated delay plus the dry signal, nothing filtered. A synced
// quarter note at 120 bpm is a whole number of samples, so the echo is one sample.
TEST_F(OlderDelays, TwylWithoutColourIsThePlainDelay)
{
    auto fx =
        settled("DelayTwyl", {{4, 0.5f}, {1, 0.0f}, {2, 0.8f}, {3, 1.0f}, {0, 0.55f}}, 1, kRate, 120.0f);
    EXPECT_EQ(text(*fx, 0), "1/4");
    EXPECT_EQ(text(*fx, 3), "ON");
    EXPECT_EQ(text(*fx, 4), "OFF");
    const Signal out = impulseResponse(*fx, 30000);
    EXPECT_EQ(out[0][0], 1.0f);
    EXPECT_NEAR(out[0][22049], 0.8f, 1e-6f);
    EXPECT_NEAR(sum(out[0], 1, 30000), 0.8, 1e-6);

    // Sync 0 runs free: 0.1 s + 0.9 s of the audio taper.
    fx->fx().setParameter(3, 0.0f);
    EXPECT_EQ(text(*fx, 3), "OFF");
    fx->fx().setParameter(0, 1.0f);
    EXPECT_EQ(text(*fx, 0), "999ms");
}

// Colour on: the echo passes the colour EQ (a high-pass at 80 Hz and three peaking filters), so
// a steady sine returns at the EQ's gain at its frequency. The wander moves the echo's phase, so
// the gains are compared as levels.
TEST_F(OlderDelays, TwylColourShapesTheEcho)
{
    const auto level = [](const std::vector<float>& x, int from)
    {
        double sum = 0.0;
        for (size_t i = static_cast<size_t>(from); i < x.size(); ++i)
            sum += static_cast<double>(x[i]) * x[i];
        return std::sqrt(sum / static_cast<double>(x.size() - static_cast<size_t>(from)));
    };
    FiltBiQuad eq[4];
    eq[0].setHP(0.0f, 80.0f, 1.24f);
    eq[1].setPK(-4.05f, 251.0f, 1.0f);
    eq[2].setPK(1.92f, 774.0f, 0.38f);
    eq[3].setPK(-2.69f, 1600.0f, 1.0f);
    for (double hz : {60.0, 251.0, 1600.0})
    {
        SCOPED_TRACE(hz);
        const int steady = static_cast<int>(0.7 * kRate);
        const std::vector<float> sine =
            SignalGenerator::sine(kRate, hz, static_cast<int>(1.5 * kRate), 0.25f);
        std::vector<float> filtered = sine;
        for (FiltBiQuad& f : eq)
            f.vDSP_process(filtered.data(), filtered.data(), static_cast<unsigned>(filtered.size()));
        const double expected = level(filtered, steady) / level(sine, steady);

        auto fx = settled("DelayTwyl", {{1, 0.0f}, {2, 1.0f}, {4, 1.0f}});
        std::vector<float> echo = fx->process({sine}, kBlock)[0];
        for (size_t i = 0; i < echo.size(); ++i)
            echo[i] -= sine[i];
        EXPECT_NEAR(level(echo, steady) / level(sine, steady), expected, 0.01 * expected);
    }
}

// Colour on: each draw puts the delay 8.82 to 35.28 samples above the set time; it wanders
// there and never settles on the set time itself.
TEST_F(OlderDelays, TwylColourWandersWithinItsRange)
{
    LibCommon::sampleRate = kRate;
    FxDelayTwyl twyl;
    twyl.seedWander(7);
    twyl.setParameter(4, 0.505f);
    EXPECT_EQ(twyl.getParameterText(4), L"ON");
    const float target = twyl.targetDelay();
    DirectBlock<256> silent;
    twyl.powerOn(true);
    float low = 1e9f, high = -1e9f;
    for (int b = 0; b < 4000; ++b)
    {
        twyl.process(silent.param);
        if (b >= 200) // the glide from the start has come in
        {
            low = std::min(low, twyl.smoothedDelay() - target);
            high = std::max(high, twyl.smoothedDelay() - target);
        }
    }
    EXPECT_GE(low, FxDelayTwyl::kWanderLow);
    EXPECT_LE(high, FxDelayTwyl::kWanderHigh);
    EXPECT_GT(high - low, 10.0f) << "it wanders";
}

// Level and feedback 0: the input plus the input band-passed, first at 500 Hz (the bottom of
// the sweep), then one step up the half sine every 512 frames.
TEST_F(OlderDelays, EchoFiltBandPassesTheSumAlongItsSweep)
{
    auto fx = settled("DelayEchoFilt", {{1, 0.0f}, {2, 0.0f}});
    fx->fx().reset(); // the sweep starts again at its bottom
    const Signal in = {SignalGenerator::noise(1024, 3)};
    const Signal out = fx->process(in, 128);
    const float top = 5800.0f * 0.5f + 700.0f;
    const float centres[2] = {500.0f, (top - 500.0f) * std::sin(LibCommon::pi / 441.0f) + 500.0f};
    FiltBiQuad band;
    for (int step = 0; step < 2; ++step)
    {
        band.setBP(0.0f, centres[step], 2.0f);
        for (int i = step * 512; i < (step + 1) * 512; ++i)
        {
            const float x = in[0][static_cast<size_t>(i)];
            ASSERT_NEAR(out[0][static_cast<size_t>(i)], x + band.tick(x), 1e-6f) << "sample " << i;
        }
    }
}

// A whole-sample delay of D samples comes exactly D samples late.
TEST_F(OlderDelays, EchoFiltEchoIsAWholeNumberOfSamplesLate)
{
    auto fx = settled("DelayEchoFilt", {{1, 0.0f}, {2, 1.0f}, {0, 0.0f}}); // 0.1 s: 4410 samples
    auto dry = settled("DelayEchoFilt", {{1, 0.0f}, {2, 0.0f}, {0, 0.0f}});
    fx->fx().reset();
    dry->fx().reset();
    const Signal out = impulseResponse(*fx, 5000), reference = impulseResponse(*dry, 5000);
    // The echo passes the same band-pass as the dry impulse, 4410 samples later.
    float echo = 0.0f;
    for (int i = 4400; i < 5000; ++i)
        echo =
            std::max(echo, std::fabs(out[0][static_cast<size_t>(i)] - reference[0][static_cast<size_t>(i)]));
    EXPECT_GT(echo, 0.01f);
    for (int i = 0; i < 4410; ++i)
        ASSERT_EQ(out[0][static_cast<size_t>(i)], reference[0][static_cast<size_t>(i)]) << "sample " << i;
}

TEST_F(OlderDelays, MultiHeadTapsAtThirdsOfTheTime)
{
    auto fx = settled("DelayMultiHead", {{1, 0.0f}, {2, 1.0f}, {3, 1.0f}});
    EXPECT_EQ(text(*fx, 0), "613ms"); // T = 1.84 s, the first head shown
    EXPECT_EQ(text(*fx, 3), "4");
    const int e = 81144 / 3;
    const Signal out = impulseResponse(*fx, 3 * e + 10);
    for (int k = 1; k <= 3; ++k)
        EXPECT_NEAR(out[0][static_cast<size_t>(k * e)], 1.0f / 3.0f, 1e-6f) << "head " << k;
    EXPECT_NEAR(sum(out[0], 1, 3 * e + 10), 1.0, 1e-5);
}

TEST_F(OlderDelays, MultiHeadTextNamesTheHeadsInForce)
{
    struct Case
    {
        float value;
        int mode;
        const char* text;
    };
    const Case cases[] = {{0.0f, 0, "1"}, {0.25f, 0, "1"}, {0.3f, 1, "2"}, {0.5f, 1, "2"},
                          {0.6f, 2, "3"}, {0.63f, 2, "3"}, {0.8f, 3, "4"}, {1.0f, 3, "4"}};
    auto fx = started("DelayMultiHead", kRate, 1);
    for (const Case& c : cases)
    {
        fx->fx().setParameter(3, c.value);
        EXPECT_EQ(instance<FxDelayMultiHead>(*fx).headMode(), c.mode) << c.value;
        EXPECT_EQ(text(*fx, 3), c.text) << c.value;
    }
}

// Heads 1 and 2 (mode 1) average the first two taps; heads 2 and 3 (mode 2) the last two.
TEST_F(OlderDelays, MultiHeadModesMixTheirHeads)
{
    const int e = 81144 / 3;
    for (auto [value, heads] : {std::pair{0.5f, 0b011}, std::pair{0.63f, 0b110}, std::pair{0.0f, 0b101}})
    {
        auto fx = settled("DelayMultiHead", {{1, 0.0f}, {2, 1.0f}, {3, value}});
        const Signal out = impulseResponse(*fx, 3 * e + 10);
        for (int k = 1; k <= 3; ++k)
            EXPECT_NEAR(out[0][static_cast<size_t>(k * e)], (heads >> (k - 1)) & 1 ? 0.5f : 0.0f, 1e-6f)
                << value << " head " << k;
    }
}
} // namespace
