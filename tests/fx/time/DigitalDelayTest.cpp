#include "DelayTestSupport.h"

#include "dsp/LibCommon.h"
#include "fx/time/delay/FxDelayBasic.h"

#include <cmath>
#include <string>

namespace
{
using namespace vexa::test;

class DigitalDelay : public DelayTest
{
};

std::string text(FxHarness& fx, int index)
{
    const std::wstring w = fx.fx().getParameterText(index);
    return std::string(w.begin(), w.end());
}

TEST_F(DigitalDelay, AnImpulseReturnsOneSecondLessOneSampleLaterAtTheLevel)
{
    auto fx = settled("KELTO.Delay", {{3, 1.0f}, {0, 1.0f}, {1, 0.0f}});
    const Signal out = impulseResponse(*fx, 50000);
    EXPECT_NEAR(out[0][0], 1.0f, 1e-6f) << "unity dry";
    EXPECT_EQ(loudestAt(out[0], 1, 50000), 44099);
    EXPECT_NEAR(out[0][44099], 0.6f, 1e-4f);
    EXPECT_NEAR(sum(out[0], 1, 50000), 0.6, 1e-4) << "nothing else comes back";
}

TEST_F(DigitalDelay, SyncedTimeIsTheNoteAtTheTempo)
{
    auto fx = settled("KELTO.Delay", {{3, 1.0f}, {1, 0.0f}, {4, 0.0f}, {0, 0.55f}}, 1, kRate, 120.0f);
    EXPECT_EQ(text(*fx, 0), "1/4");
    EXPECT_EQ(text(*fx, 4), "ON");
    const Signal out = impulseResponse(*fx, 30000);
    EXPECT_EQ(loudestAt(out[0], 1, 30000), 22049);
    EXPECT_NEAR(out[0][22049], 0.6f, 1e-4f);

    // A new tempo moves the synced echo (after its glide).
    fx->fx().setBpm(60.0f);
    fx->runSilence(kPreRoll, kBlock);
    const Signal slower = impulseResponse(*fx, 50000);
    EXPECT_EQ(loudestAt(slower[0], 1, 50000), 44099);
}

// Feedback takes the raw echo, so each repeat is half the previous one and the tone shelf
// darkens each repeat once, not once more per pass.
TEST_F(DigitalDelay, FeedbackHalvesEachRepeatAndTheToneActsOncePerRepeat)
{
    constexpr int kD = 4410; // time 0.099099 free: 100 ms
    auto fx = settled("KELTO.Delay", {{0, static_cast<float>(0.099 / 0.999)}, {1, 0.5f}, {3, 0.0f}});
    const Signal out = impulseResponse(*fx, 4 * kD + 1000);
    const std::vector<float>& y = out[0];
    double first = 0.0, second = 0.0;
    for (int i = 0; i < 600; ++i)
    {
        const float a = y[static_cast<size_t>(kD - 1 + i)], b = y[static_cast<size_t>(2 * kD - 1 + i)];
        EXPECT_NEAR(b, 0.5f * a, 1e-6f) << "sample " << i << " of the repeats";
        first += std::fabs(a);
        second += std::fabs(b);
    }
    EXPECT_GT(first, 0.1);
    EXPECT_NEAR(second / first, 0.5, 1e-4);
    // The shelf cuts the echo's high end: its first sample is far below the level.
    EXPECT_LT(y[kD - 1], 0.5f * 0.6f);
}

// A new instance glides up from no delay: a hundredth of the way in its first sample, landing
// exactly on the time.
TEST_F(DigitalDelay, ANewDelayGlidesUpFromZero)
{
    LibCommon::sampleRate = kRate;
    FxDelayBasic fx;
    const float target = fx.targetDelay();
    EXPECT_EQ(target, static_cast<float>(44100.0 * (0.999 * static_cast<double>(0.6f) + 0.001)));
    EXPECT_EQ(fx.smoothedDelay(), 0.0f);
    DirectBlock<1> block;
    fx.powerOn(true);
    while (fx.smoothedDelay() == 0.0f)
        fx.process(block.param); // the power fade runs first
    EXPECT_FLOAT_EQ(fx.smoothedDelay(), 0.01f * target);
    for (int i = 0; i < 5000; ++i)
        fx.process(block.param);
    EXPECT_EQ(fx.smoothedDelay(), target);
}

TEST_F(DigitalDelay, TimeTextsUseTheirThreeForms)
{
    struct Case
    {
        float time;
        const char* text;
    };
    const Case cases[] = {
        {0.0f, "1.00ms"},
        {static_cast<float>(0.009 / 0.999), "10.0ms"},
        {static_cast<float>(0.099 / 0.999), "100ms"},
        {1.0f, "1000ms"},
    };
    auto fx = started("KELTO.Delay", kRate, 1);
    for (const Case& c : cases)
    {
        fx->fx().setParameter(0, c.time);
        EXPECT_EQ(text(*fx, 0), c.text) << c.time;
    }
    EXPECT_EQ(text(*fx, 4), "OFF");
    EXPECT_EQ(text(*fx, 1), "6.0");
}

// The longest notes at slow tempos and high rates: what fits runs exactly, what does not is
// shortened to the line and says so in milliseconds.
TEST_F(DigitalDelay, WholeNotesRunWhereTheyFitAndStayInsideTheLineWhereTheyDoNot)
{
    constexpr float kHigh = 96000.0f;
    auto fx = settled("KELTO.Delay", {{3, 1.0f}, {1, 0.0f}, {4, 0.0f}, {0, 1.0f}}, 1, kHigh, 60.0f);
    EXPECT_EQ(text(*fx, 0), "1/1");
    Signal out = impulseResponse(*fx, 400000);
    EXPECT_EQ(loudestAt(out[0], 1, 400000), 383999) << "4 s at 96 kHz";

    fx->fx().setBpm(30.0f);
    EXPECT_EQ(text(*fx, 0), "6010ms") << "8 s asked, the line's 6.01 s run";
    fx->runSilence(kPreRoll, kBlock);
    fx->fx().reset(); // the first impulse is still in the line
    out = impulseResponse(*fx, 600000);
    const int longest = 576960 - 2;
    EXPECT_EQ(loudestAt(out[0], 1, 600000), longest - 1);
    EXPECT_TRUE(isCleanAudio(out));
}
} // namespace
