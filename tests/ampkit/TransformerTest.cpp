/*
 * Checks the transformer module through its knob values, its display texts and the audio it
 * renders. Each test builds a fresh module, so no knob or envelope state passes from one to
 * another. Where sound matters, the order is a RateScope for the sample rate, then the module and
 * its knobs, then switchOn, then a mono sine. The result is read from the output samples or from
 * the sag value that getRealtimeData copies out afterwards.
 */
#include "AmpModuleTestSupport.h"

#include "ampkit/transformer/vexaTransformer.h"
#include "support/FxTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using ampkit::test::RateScope;

TEST(Transformer, DefaultTexts)
{
    vexaTransformer t;
    EXPECT_EQ(t.getParameterText(0), L"Rectifier Type: Solid State");
    EXPECT_EQ(t.getParameterText(1), L"Rectifier Tube: GZ 34");
    EXPECT_EQ(t.getParameterText(2), L"0.00dB");
    EXPECT_EQ(t.getParameterText(3), L"2.782");
    EXPECT_NEAR(t.attackSeconds() * 1000.0f, 4.737f, 0.001f);
    EXPECT_NEAR(t.releaseSeconds() * 1000.0f, 90.15f, 0.01f);
    EXPECT_EQ(t.getParameterText(6), L"-15.50dB");
    EXPECT_EQ(t.getParameterText(7), L"0.00dB");
    EXPECT_EQ(t.getParameterText(8), L"Transformer Type: American");
    t.setParameter(8, 0.001f);
    EXPECT_EQ(t.getParameterText(8), L"Transformer Type: British");
    t.setParameter(8, 0.5f);
    EXPECT_EQ(t.getParameterText(8), L"Transformer Type: Fat Style");
}

// Release times are not monotonic in the knob near 0.
TEST(Transformer, ReleaseNearZero)
{
    vexaTransformer t;
    t.setParameter(5, 0.0f);
    // The knob at 0 releases more slowly than at 0.3: 10.14 ms against 6.95 ms.
    EXPECT_NEAR(t.releaseSeconds() * 1000.0f, 10.14f, 0.01f);
    t.setParameter(5, 0.3f);
    EXPECT_NEAR(t.releaseSeconds() * 1000.0f, 6.95f, 0.01f);
}

// The rectifier offset is part of the threshold, applied as soon as the rectifier changes in
// either direction.
TEST(Transformer, RectifierOffsetMovesTheThreshold)
{
    vexaTransformer t;
    t.setParameter(1, 0.3f); // solid state: only stored
    EXPECT_EQ(t.getParameterText(6), L"-15.50dB");
    EXPECT_FLOAT_EQ(t.levelFactor(), 1.0f);
    // Leaving solid state brings in the tube stored above: its -3 dB offset takes the threshold
    // from -15.5 to -18.5 dB. Tube 0.0 then gives +3 dB, hence -12.5 dB.
    t.setParameter(0, 0.0f);
    EXPECT_EQ(t.getParameterText(6), L"-18.50dB");
    EXPECT_FLOAT_EQ(t.levelFactor(), 0.707f);
    t.setParameter(1, 0.0f);
    EXPECT_EQ(t.getParameterText(6), L"-12.50dB");
    t.setParameter(0, 1.0f);
    EXPECT_EQ(t.getParameterText(6), L"-15.50dB");
    EXPECT_NEAR(t.thresholdDb(), -15.5f, 1e-4f);
}

// Renders 0.2 s (9600 samples at 48 kHz) on a new module, so two results differ only through the
// rectifier value. The tube and ratio are set first.
std::vector<float> loudOutput(float rectifier)
{
    RateScope rate(48000.0f);
    vexaTransformer t;
    t.setParameter(1, 0.5f);
    t.setParameter(3, 1.0f); // strongest ratio
    t.setParameter(0, rectifier);
    ampkit::test::switchOn(t);
    return ampkit::test::runMono(t, vexa::test::SignalGenerator::sine(48000.0, 200.0, 9600, 0.9f));
}

// 0.5 is solid state for the processing, the text and the threshold offset.
TEST(Transformer, HalfIsSolidState)
{
    const std::vector<float> half = loudOutput(0.5f);
    EXPECT_TRUE(vexa::test::sameSamples({half}, {loudOutput(1.0f)}));
    // 0.49 must sound different, otherwise the equality above would also hold if the rectifier had
    // no effect at this level.
    EXPECT_FALSE(vexa::test::sameSamples({half}, {loudOutput(0.49f)}));
    vexaTransformer t;
    t.setParameter(1, 0.5f);
    t.setParameter(0, 0.5f);
    EXPECT_EQ(t.getParameterText(0), L"Rectifier Type: Solid State");
    EXPECT_EQ(t.getParameterText(6), L"-15.50dB");
}

TEST(Transformer, RatioOneGivesNoSag)
{
    for (float rectifier : {0.0f, 1.0f})
    {
        RateScope rate(48000.0f);
        vexaTransformer t;
        t.setParameter(0, rectifier);
        // Knob 3 at 0 means a ratio of 1, which reduces nothing: the makeup stays at 1 and the
        // meter reads exactly 1 even for a full-scale sine.
        t.setParameter(3, 0.0f);
        EXPECT_FLOAT_EQ(t.ratio(), 1.0f);
        EXPECT_NEAR(t.makeupTarget(), 1.0f, 1e-6f);
        ampkit::test::switchOn(t);
        ampkit::test::runMono(t, vexa::test::SignalGenerator::sine(48000.0, 200.0, 4800, 1.0f));
        float sag = 0.0f;
        ASSERT_TRUE(t.getRealtimeData(0, &sag, 4));
        EXPECT_EQ(sag, 1.0f);
    }
}

TEST(Transformer, SagMeterServesFourBytesOnly)
{
    RateScope rate(48000.0f);
    vexaTransformer t;
    ampkit::test::switchOn(t);
    ampkit::test::runMono(t, vexa::test::SignalGenerator::sine(48000.0, 200.0, 4800, 1.0f));
    EXPECT_EQ(t.realtimeDataSize(0), 4);
    EXPECT_EQ(t.realtimeDataSize(1), 0);
    // The -7 marks the buffer, so a refused read can be seen to have written nothing.
    float wide[2] = {-7.0f, -7.0f};
    EXPECT_FALSE(t.getRealtimeData(0, wide, 8));
    EXPECT_EQ(wide[0], -7.0f);
    EXPECT_FALSE(t.getRealtimeData(1, wide, 4));
    float sag = 0.0f;
    ASSERT_TRUE(t.getRealtimeData(0, &sag, 4));
    EXPECT_GT(sag, 0.0f);
    EXPECT_LT(sag, 1.0f); // a loud signal sags
}
} // namespace
