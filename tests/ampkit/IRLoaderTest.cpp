/*
 * Tests an impulse response loader through the effect harness, and a FIR combiner mostly by direct
 * calls. Impulses and seeded noise go in, and the output is compared with values worked out in the
 * test. The IRLoader fixture builds a new harness for each test, so parameters and loaded data do
 * not carry over. Sizes differ between the two: the loader counts binary data in bytes, the
 * combiner in floats.
 */
#include "ampkit/cabinet/CombineFIR.h"
#include "ampkit/cabinet/vexaIRLoader.h"
#include "dsp/Taper.h"
#include "dsp/cabinet/CabDatabase.h"
#include "support/FxTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
using vexa::test::FxHarness;
using vexa::test::Signal;
using vexa::test::SignalGenerator;

constexpr float kRate = 44100.0f;
// The amplitude ratio 10^(-12/20), the loader's level until parameter 5 is changed.
constexpr float kMinus12dB = 0.25118864f;

class IRLoader : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LibCommon::sampleRate = kRate;
        fx = std::make_unique<FxHarness>("vexa.IRLoader", kRate);
    }
    void TearDown() override { LibCommon::sampleRate = 44100.0f; }

    // Looks at the first instance only; the cast relies on the registry name creating a
    // vexaIRLoader.
    vexaIRLoader& module() { return *dynamic_cast<vexaIRLoader*>(fx->fx().instance(0)); }
    bool load(std::vector<float>& ir, int bytes) { return fx->fx().setBinaryData(0, ir.data(), bytes); }
    // An impulse on both channels after `lead` samples of silence, the switch's fades over.
    Signal impulseResponse(int frames, int lead = 0, int block = 128)
    {
        fx->powerOn(true, block);
        return fx->run(vexa::test::both(SignalGenerator::impulse(lead + frames, lead)), block);
    }

    std::unique_ptr<FxHarness> fx;
};

TEST_F(IRLoader, StartsAsAStraightPathAt12dBDown)
{
    EXPECT_EQ(module().impulseLength(), 256);
    EXPECT_EQ(module().tapsUsed(), 256);
    const Signal y = impulseResponse(300);
    for (const auto& channel : y)
    {
        EXPECT_FLOAT_EQ(channel[0], kMinus12dB);
        // The 256 initial taps act as a single one: everything after sample 0 must be exactly
        // zero.
        EXPECT_EQ(vexa::test::peak({std::vector<float>(channel.begin() + 1, channel.end())}), 0.0f);
    }
}

// 4096 bytes load a 1024-float impulse; an impulse returns it scaled by the level on both
// channels, filtered as a whole through blocks of 128.
TEST_F(IRLoader, ImpulseReturnsTheLoadedResponseScaledByTheLevel)
{
    std::vector<float> ir = SignalGenerator::noise(1024, 4, 0.5f);
    ASSERT_TRUE(load(ir, 4096));
    EXPECT_EQ(module().impulseLength(), 1024);
    EXPECT_EQ(module().tapsUsed(), 1024);
    const Signal y = impulseResponse(1100);
    for (const auto& channel : y)
    {
        for (size_t i = 0; i < 1024; ++i)
            ASSERT_NEAR(channel[i], ir[i] * kMinus12dB, 1e-6f) << "sample " << i;
        EXPECT_LT(vexa::test::peak({std::vector<float>(channel.begin() + 1024, channel.end())}), 1e-6f)
            << "nothing past the impulse but the FFT's rounding";
    }
}

TEST_F(IRLoader, ImpulseDataInBytes)
{
    std::vector<float> ir(1025, 0.25f);
    // 4098 bytes are 1024 floats and two bytes over; the vector holds 1025 floats, so even the
    // remainder lies inside it.
    ASSERT_TRUE(load(ir, 4098));
    EXPECT_EQ(module().impulseLength(), 1024) << "the remainder is ignored";
    EXPECT_EQ(fx->fx().getBinaryDataSize(0), 4096);
    // The tap counts checked here follow 64 + 1984 * value, then are limited to the loaded length:
    // 0.25 gives 64 + 496 = 560.
    fx->fx().setParameter(7, 0.0f);
    EXPECT_EQ(module().tapsUsed(), 64);
    fx->fx().setParameter(7, 0.25f);
    EXPECT_EQ(module().tapsUsed(), 560);
    fx->fx().setParameter(7, 0.5f);
    EXPECT_EQ(module().tapsUsed(), 1024) << "1056 from the knob, cut to the impulse";
    EXPECT_FALSE(load(ir, 3)) << "less than one float";
    EXPECT_FALSE(fx->fx().setBinaryData(1, ir.data(), 4096));
    EXPECT_FALSE(fx->fx().setBinaryData(0, nullptr, 4096));
    // The three refused loads above must leave the earlier impulse in place.
    EXPECT_EQ(module().impulseLength(), 1024);
    std::vector<float> back(1024, 0.0f);
    EXPECT_FALSE(fx->fx().getBinaryData(0, back.data(), 4000));
    EXPECT_TRUE(fx->fx().getBinaryData(0, back.data(), 4096));
    EXPECT_EQ(back, std::vector<float>(1024, 0.25f));
    EXPECT_EQ(fx->fx().getBinaryDataSize(1), 0);
}

TEST_F(IRLoader, ParameterTexts)
{
    struct Case
    {
        int index;
        float value;
        const wchar_t* text;
    };
    for (Case c : {Case{0, 1.0f, L"100%"}, Case{7, 0.5f, L"50%"}, Case{1, 0.0f, L"off"},
                   Case{1, 1.0f, L"700Hz"}, Case{1, 0.5f, L"221.4Hz"}, Case{3, 1.0f, L"off"},
                   Case{3, 0.0f, L"3.0kHz"}, Case{3, 0.5f, L"6.3kHz"}, Case{5, 0.4f, L"-12.0dB"},
                   Case{5, 1.0f, L"6.0dB"}, Case{6, 0.5f, L"10.0ms"}, Case{2, 0.3f, L"3.0"}})
    {
        fx->fx().setParameter(c.index, c.value);
        EXPECT_EQ(fx->fx().getParameterText(c.index), c.text) << c.index << " at " << c.value;
    }
    // The taper ends slightly below 1, so a tapered parameter falls just short of its nominal
    // maximum.
    EXPECT_FLOAT_EQ(audioTaper(1.0f), 0.99881105f);
}

// 10 ms and 6 ms of pre-delay, once the delay has glided there; the mix at 0 leaves the dry input.
TEST_F(IRLoader, PreDelayAndMix)
{
    fx->fx().setParameter(6, 0.5f);
    Signal y = impulseResponse(1000, 4096);
    // 10 ms at 44100 Hz are 441 samples; the 4096 samples of silence before the impulse give the
    // delay time to glide.
    EXPECT_NEAR(y[0][4096 + 441], kMinus12dB, 1e-6f);
    EXPECT_EQ(y[0][4096], 0.0f);
    fx->fx().setParameter(6, 0.3f); // 264.6 samples: between two samples
    y = fx->run(vexa::test::both(SignalGenerator::impulse(5000, 4096)), 128);
    // A delay of 264.6 samples splits the impulse linearly, 0.4 on sample 264 and 0.6 on sample
    // 265.
    EXPECT_NEAR(y[1][4096 + 264], 0.4f * kMinus12dB, 1e-5f);
    EXPECT_NEAR(y[1][4096 + 265], 0.6f * kMinus12dB, 1e-5f);

    fx->fx().setParameter(0, 0.0f);
    fx->fx().setParameter(6, 0.0f);
    // A noisy impulse makes any leak of the wet path visible. The comparison starts at sample 0
    // with no settling run, so the dry path must bypass the pre-delay, though the level still
    // scales it.
    std::vector<float> ir = SignalGenerator::noise(512, 4, 0.5f);
    ASSERT_TRUE(load(ir, 2048));
    const Signal x = vexa::test::both(SignalGenerator::noise(2000, 5, 0.5f));
    y = fx->run(x, 100);
    for (size_t i = 0; i < 2000; ++i)
        ASSERT_FLOAT_EQ(y[1][i], x[1][i] * kMinus12dB);
}

TEST_F(IRLoader, LowCutRemovesTheLowEnd)
{
    fx->powerOn(true, 256);
    // Measured first with the filter off, so that the level cancels in the ratio. Far below its
    // corner a second-order high-pass falls with the square of the frequency: (100 / 699.2)^2 is
    // about 0.0205, or -33.8 dB.
    const double open = vexa::test::gainAt(*fx, 100.0);
    fx->fx().setParameter(1, 1.0f); // 699.2 Hz, Q 1
    EXPECT_NEAR(20.0 * std::log10(vexa::test::gainAt(*fx, 100.0) / open), -33.5, 0.5);
}

// Values outside 0..1 keep the pre-delay inside its line, a non-finite value is ignored, and the
// high cut stays a stable filter where its frequency lies above the Nyquist frequency.
TEST(IRLoaderSafety, OutOfRangeValuesStaySafe)
{
    // Puts the Nyquist frequency at 11025 Hz, below the high cut chosen further down.
    LibCommon::sampleRate = 22050.0f;
    FxHarness fx("vexa.IRLoader", 22050.0f);
    fx.fx().setParameter(6, 1000.0f);
    fx.fx().setParameter(6, -3.0f);
    fx.fx().setParameter(7, std::nanf(""));
    // Parameter 7 was not set before the NaN, so 1 is its initial value.
    EXPECT_EQ(fx.fx().getParameter(7), 1.0f);
    fx.fx().setParameter(3, 0.95f); // about 13.2 kHz
    fx.powerOn(true, 64);
    EXPECT_TRUE(
        vexa::test::isCleanAudio(fx.run(vexa::test::both(SignalGenerator::noise(22050, 3, 0.5f)), 64)));
    LibCommon::sampleRate = 44100.0f;
}

// The combination is the plain convolution of the user FIR with the first 471 taps of the
// factory response, recomputed as soon as an input changes and the same each time.
TEST(CombineFIR, ConvolvesTheUserFirWithTheFactoryResponse)
{
    CombineFIR fx;
    std::vector<float> user = SignalGenerator::noise(2048, 9, 0.5f);
    fx.setParameter(0, 0.002f); // entry 27
    ASSERT_TRUE(fx.setBinaryData(0, user.data(), 2048));
    const float* h = s_CabDatabase_44[27].response;
    std::vector<float> expected(512);
    // The full convolution is longer, but only its first 512 samples are returned.
    for (size_t i = 0; i < 512; ++i)
    {
        double s = 0.0;
        // k <= i keeps the index into user from going negative; sample 2 is h[0] * user[2] + h[1]
        // * user[1] + h[2] * user[0].
        for (size_t k = 0; k < CombineFIR::kResponseTaps && k <= i; ++k)
            s += static_cast<double>(h[k]) * user[i - k];
        expected[i] = static_cast<float>(s);
    }
    for (int repeat = 0; repeat < 2; ++repeat)
    {
        std::vector<float> out(512, 0.0f);
        ASSERT_TRUE(fx.getBinaryData(0, out.data(), 512));
        for (size_t i = 0; i < 512; ++i)
            ASSERT_NEAR(out[i], expected[i], 1e-5f) << "sample " << i << ", computation " << repeat;
        // Sending the same data again prompts a second computation, which would differ if sums
        // from the first were left over.
        ASSERT_TRUE(fx.setBinaryData(0, user.data(), 2048));
    }
    std::vector<float> small(511);
    EXPECT_FALSE(fx.getBinaryData(0, small.data(), 511));
}

TEST(CombineFIR, EqualiserCodeCopiesAndShortUserFirIsZeroFilled)
{
    CombineFIR fx;
    std::vector<float> user = SignalGenerator::noise(100, 9, 0.5f);
    ASSERT_TRUE(fx.setFIRData(0.015f, user.data(), 100));
    EXPECT_FALSE(fx.applying());
    // Filled with -1 so that samples left unwritten cannot pass for the zero fill.
    std::vector<float> out(512, -1.0f);
    ASSERT_TRUE(fx.getCombinedFIRData(out.data(), 512));
    for (size_t i = 0; i < 512; ++i)
        ASSERT_EQ(out[i], i < 100 ? user[i] : 0.0f) << "sample " << i;
    // Even a value of 0 turns applying() on, while setFIRData above left it off.
    fx.setParameter(3, 0.0f);
    EXPECT_TRUE(fx.applying());
    EXPECT_FALSE(fx.setBinaryData(0, nullptr, 10));
    // The size does not depend on the index here, whereas the loader reports 0 for index 1.
    EXPECT_EQ(fx.getBinaryDataSize(7), 512);
}

TEST(CombineFIR, AudioPassesUnchanged)
{
    LibCommon::sampleRate = kRate;
    FxHarness fx("vexa.combineFIR", kRate);
    // NaN equals nothing, so an output sample the effect fails to write cannot match the input.
    fx.setOutputFill(std::nanf(""));
    fx.powerOn(true, 64);
    const Signal x = vexa::test::both(SignalGenerator::noise(1000, 5, 0.5f));
    EXPECT_TRUE(vexa::test::sameSamples(fx.run(x, 64), x));
}
} // namespace
