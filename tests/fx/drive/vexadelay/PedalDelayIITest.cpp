// "VPDelay.DelayII": decoding, line lengths per rate, the echo timing, mix modes, the start-up
// rise and the output filters.
#include "fx/drive/vexadist/VexaDistTest.h"

#include "fx/drive/vexadelay/FxVexaPedalDelayII.h"

#include <cmath>
#include <vector>

namespace
{
using namespace vexa::test;

float coefficientAt(double seconds, float rate)
{
    return static_cast<float>(1.0 - std::exp(-1.0 / (seconds * static_cast<double>(rate))));
}

class PedalDelayII : public FxFamilyTest
{
protected:
    static std::vector<float> sine(double hz, int n, float amplitude = 0.1f)
    {
        std::vector<float> x(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            x[static_cast<size_t>(i)] =
                amplitude * static_cast<float>(std::sin(2.0 * M_PI * hz * i / 44100.0));
        return x;
    }

    // Steady gain at hz of a switched-on instance.
    static double gainOf(FxVexaPedalDelayII& fx, double hz)
    {
        switchOn(fx);
        const std::vector<float> out = runMono(fx, sine(hz, 22050), 256);
        return amplitudeAt(out, 44100.0, hz, 11025) / 0.1;
    }
};

// Exposes the block body, without the power fades.
class DirectDelayII : public FxVexaPedalDelayII
{
public:
    std::vector<float> run(std::vector<float> x)
    {
        float* io = x.data();
        IFxCommon::ProcessParam p;
        p.iChannels = 1;
        p.iFrames = static_cast<int>(x.size());
        p.in = &io;
        p.out = &io;
        processBlock(p);
        return x;
    }
};

TEST_F(PedalDelayII, DecodingAndTexts)
{
    FxVexaPedalDelayII fx;
    struct Case
    {
        float value;
        float ratio;
    };
    for (const Case c :
         {Case{0.04f, 1.0f}, {0.05f, 4.0f}, {0.2f, 8.0f}, {0.5f, 12.0f}, {0.8f, 20.0f}, {0.9f, 50.0f}})
        EXPECT_EQ(FxVexaPedalDelayII::ratioFor(c.value), c.ratio) << c.value;
    fx.setParameter(6, 0.05f);
    EXPECT_EQ(fx.ratio(), 4.0f);

    EXPECT_EQ(fx.getParameterText(2), L"13Bit");
    fx.setParameter(2, 1.0f);
    EXPECT_EQ(fx.bitDepth(), 21);
    EXPECT_EQ(fx.getParameterText(2), L"3Bit");
    EXPECT_EQ(fx.getParameterText(8), L"Dry/Wet");
    fx.setParameter(8, 0.5f);
    EXPECT_EQ(fx.getParameterText(8), L"Mix");
    EXPECT_EQ(fx.getParameterText(1), L"8000.00Hz");
    EXPECT_EQ(fx.getParameterText(5), L"-50.00dB");
    EXPECT_EQ(fx.getParameterText(9), L"1.00");
    fx.setParameter(10, 0.3f); // ignored
    EXPECT_EQ(fx.getParameter(10), 0.0f);
}

TEST_F(PedalDelayII, TheBitReducerKeepsTheLeadingBits)
{
    EXPECT_EQ(FxVexaPedalDelayII::reduceBits(1.2345f, 21), 1.25f);  // 3 bits
    const float kept = FxVexaPedalDelayII::reduceBits(1.2345f, 11); // 13 bits: steps of 2^-12
    EXPECT_EQ(std::fmod(kept * 4096.0f, 1.0f), 0.0f);
    EXPECT_NEAR(kept, 1.2345f, 1.0f / 8192.0f);
}

// Every line gives its nominal delay: the lines are longer than the longest scaled length.
TEST_F(PedalDelayII, LengthsPerRateAndARateChangeRecomputesThem)
{
    struct Row
    {
        float rate;
        int lengths[6];
    };
    const Row rows[] = {
        {22050.0f, {149, 517, 471, 142, 43, 104}},    {32000.0f, {216, 750, 683, 206, 62, 150}},
        {44100.0f, {298, 1034, 942, 284, 86, 208}},   {48000.0f, {324, 1125, 1025, 309, 93, 226}},
        {88200.0f, {596, 2068, 1884, 568, 172, 416}}, {96000.0f, {648, 2250, 2050, 618, 187, 452}}};
    LibCommon::sampleRate = 44100.0f;
    FxVexaPedalDelayII fx;
    for (const Row& row : rows)
    {
        LibCommon::sampleRate = row.rate;
        fx.fxOnSampleRateChanged();
        for (int k = 0; k < 6; ++k)
        {
            EXPECT_EQ(fx.delayLength(k), row.lengths[k]) << row.rate << " line " << k;
            EXPECT_LT(fx.delayLength(k), fx.lineLength());
        }
        EXPECT_EQ(fx.attackCoefficient(), coefficientAt(0.0401, row.rate));
        EXPECT_EQ(fx.releaseCoefficient(), coefficientAt(0.575, row.rate));
    }
    EXPECT_EQ(fx.lineLength(), 2251);
}

// The echo network's first echo (line 5) arrives at its scaled length: the output with echoes
// differs from the one without from that sample on, not before.
TEST_F(PedalDelayII, TheFirstEchoArrivesOnTime)
{
    for (const float rate : {48000.0f, 96000.0f})
    {
        LibCommon::sampleRate = rate;
        DirectDelayII dry, wet;
        wet.setParameter(4, 0.5f);
        std::vector<float> impulse(400, 0.0f);
        impulse[0] = 0.5f;
        const std::vector<float> a = dry.run(impulse), b = wet.run(impulse);
        int first = -1;
        for (int i = 0; i < 400 && first < 0; ++i)
            if (a[static_cast<size_t>(i)] != b[static_cast<size_t>(i)])
                first = i;
        EXPECT_EQ(first, wet.delayLength(4)) << rate;
    }
}

TEST_F(PedalDelayII, MixModes)
{
    FxVexaPedalDelayII dryWet; // mix 0: the processed signal only, input gain +10 dB
    dryWet.setParameter(3, 1.0f);
    EXPECT_NEAR(gainOf(dryWet, 200.0), 3.1623, 0.1);
    FxVexaPedalDelayII mix; // mix 0: the dry input times the output gain (+15 dB)
    mix.setParameter(3, 1.0f);
    mix.setParameter(8, 1.0f);
    mix.setParameter(9, 1.0f);
    EXPECT_NEAR(gainOf(mix, 200.0), 5.6234, 0.15);
}

TEST_F(PedalDelayII, LowPassZeroDarkensTheDryToo)
{
    FxVexaPedalDelayII open, dark;
    for (FxVexaPedalDelayII* fx : {&open, &dark})
        fx->setParameter(8, 1.0f); // "Mix" at mix 0: dry only
    dark.setParameter(1, 0.0f);
    EXPECT_LT(gainOf(dark, 5000.0), 0.25 * gainOf(open, 5000.0));
}

// The processed signal rises from silence by 1 % per sample: about 63 % after 100 samples.
TEST_F(PedalDelayII, TheProcessedSignalRisesOverAboutAHundredSamples)
{
    DirectDelayII fresh, warm;
    warm.run(std::vector<float>(3000, 0.0f));
    const std::vector<float> x = sine(1000.0, 200, 0.3f);
    const std::vector<float> a = fresh.run(x), b = warm.run(x);
    double ea = 0.0, eb = 0.0;
    for (size_t i = 90; i < 111; ++i)
    {
        ea += static_cast<double>(a[i]) * a[i];
        eb += static_cast<double>(b[i]) * b[i];
    }
    EXPECT_NEAR(std::sqrt(ea / eb), 1.0 - std::pow(0.99, 101.0), 0.05);
}
} // namespace
