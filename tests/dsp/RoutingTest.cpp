/*
 * Tests the splitter, which turns one or two input channels into path A (channels 0 and 1) and
 * path B (channels 2 and 3), and the mixer, which folds those paths back into one or two channels.
 * A typical test builds Block buffers, calls powerUp so that the power fades are over, sets
 * parameters and then processes through run. The effects keep fades, envelopes and delay lines
 * between calls, so the order of blocks matters and comparisons use separate instances. The sample
 * rate is the global in LibCommon.
 */
#include "dsp/FxRegistry.h"
#include "dsp/fxMixer.h"
#include "dsp/fxSplitter.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr double kPi = 3.14159265358979323846;

// Four channels of one block; pointer arrays hold null where a channel is absent, so that any
// access to a channel the effect must not touch crashes the test.
struct Block
{
    // ptr points into buf, so a Block must not be copied and its vectors must not grow: the
    // pointers would then refer to another Block's storage or to freed memory.
    std::vector<float> buf[4];
    float* ptr[4] = {};

    Block(int frames, std::initializer_list<int> present, float fill = 0.0f)
    {
        for (int c : present)
        {
            buf[c].assign(static_cast<size_t>(frames), fill);
            ptr[c] = buf[c].data();
        }
    }
};

// channels is 1 or 2 even though up to four pointers are passed, since path B sits at index c + 2.
// The frame count must not exceed the length of the buffers.
void run(IFxCommon& fx, Block& in, Block& out, int channels, int frames)
{
    IFxCommon::ProcessParam p;
    p.iChannels = channels;
    p.iFrames = frames;
    p.in = in.ptr;
    p.out = out.ptr;
    p.sideChain = in.ptr;
    fx.process(p);
}

// Switches the effect on and runs it past both power fades on silence.
void powerUp(IFxCommon& fx)
{
    fx.powerOn(true);
    for (int k = 0; k < 2; ++k)
    {
        Block in(512, {0, 1, 2, 3}), out(512, {0, 1, 2, 3});
        run(fx, in, out, 2, 512);
    }
}

double rms(const std::vector<float>& v, size_t from)
{
    double s = 0.0;
    for (size_t i = from; i < v.size(); ++i)
        s += static_cast<double>(v[i]) * v[i];
    return std::sqrt(s / static_cast<double>(v.size() - from));
}

struct TextCase
{
    int index;
    float value;
    const wchar_t* text;
};

// Each case on a fresh effect: the text after setting the value, the value read back, and the
// empty text and ignored set beyond both ends of the range.
template <class Fx, size_t N> void expectTexts(const TextCase (&cases)[N])
{
    for (const auto& k : cases)
    {
        Fx fx;
        fx.setParameter(k.index, k.value);
        EXPECT_EQ(fx.getParameterText(k.index), k.text) << k.index << " " << k.value;
        EXPECT_EQ(fx.getParameter(k.index), k.value);
    }
    Fx fx;
    const int n = fx.getNumParameters();
    EXPECT_EQ(fx.getParameterText(n), L"");
    EXPECT_EQ(fx.getParameterText(-1), L"");
    fx.setParameter(-1, 1.0f);
    fx.setParameter(n, 1.0f);
    EXPECT_EQ(fx.getParameter(n), 0.0f);
    EXPECT_EQ(fx.getParameterName(2), L"2");
}

class Routing : public ::testing::Test
{
protected:
    // Sets the shared rate before each test, so the 96000 used in SplitterMappings does not reach
    // a later test of this fixture.
    void SetUp() override { LibCommon::sampleRate = 44100.0f; }
};
} // namespace

TEST_F(Routing, SplitterParameterTexts)
{
    // Mode and route step by thousandths: 0.0004 rounds down to choice 0, 0.0015 rounds up to
    // choice 2, and a larger value such as 0.5 stays at the last choice.
    const TextCase cases[] = {
        {0, 0.0004f, L"Signal"},      {0, 0.001f, L"Freq"},   {0, 0.0015f, L"Level"}, {1, 0.0f, L"LeftOut"},
        {1, 0.001f, L"LeftRightOut"}, {1, 0.5f, L"RightOut"}, {2, 0.0f, L"100Hz"},    {2, 0.25f, L"152Hz"},
        {2, 0.5f, L"279Hz"},          {2, 0.75f, L"729Hz"},   {2, 1.0f, L"1.95KHz"},  {3, 0.5f, L"-30.0dB"},
        {3, 0.0f, L"-60.0dB"},        {3, 1.0f, L"0.0dB"},
    };
    expectTexts<fxSplitter>(cases);
    EXPECT_EQ(fxSplitter().getNumParameters(), 4);
}

TEST_F(Routing, SplitterMappings)
{
    fxSplitter s;
    EXPECT_EQ(s.getMode(), 0);
    EXPECT_EQ(s.getRoute(), 2); // the constructor's 0.5 is path B only
    EXPECT_FLOAT_EQ(s.getCrossover(), 100.0f);
    // The default threshold is -60 dB, and 10^(-60 / 20) = 0.001. The middle of the range is -30
    // dB, so the later check expects 10^(-1.5) = 0.0316.
    EXPECT_NEAR(s.getThresholdLinear(), 0.001f, 1e-9f);

    s.setParameter(0, 0.001f);
    EXPECT_EQ(s.getMode(), 1);
    s.setParameter(0, 0.0015f);
    EXPECT_EQ(s.getMode(), 2);
    for (auto [x, hz] : {std::pair{0.25f, 152.4f}, {0.5f, 278.6f}, {0.75f, 729.1f}, {1.0f, 1951.2f}})
    {
        s.setParameter(2, x);
        EXPECT_NEAR(s.getCrossover(), hz, 0.05f) << x;
    }
    s.setParameter(3, 0.5f);
    EXPECT_NEAR(s.getThresholdLinear(), 0.0316228f, 1e-7f);
    // A full fade takes half a second: 22050 steps at 44100 Hz, and 48000 at 96000 Hz once
    // onSampleRateChanged has run.
    EXPECT_FLOAT_EQ(s.getFadeStep(), 1.0f / 22050.0f);

    LibCommon::sampleRate = 96000.0f;
    s.onSampleRateChanged();
    EXPECT_FLOAT_EQ(s.getFadeStep(), 1.0f / 48000.0f);
}

TEST_F(Routing, MixerParameterTexts)
{
    // Parameters 0 to 2 are level, pan and delay of path A, 3 to 5 the same for path B. Pan text
    // is the distance from 0.5 in hundredths, so 0.504 gives 0.4, shown as 0.
    const TextCase cases[] = {
        {0, 0.0f, L"-inf"},   {0, 1.0f, L"+6.0dB"},  {0, 0.5f, L"-26dB"}, {3, 0.7f, L"-9.8dB"},
        {3, 0.25f, L"-55dB"}, {0, 0.76f, L"-6.0dB"}, {1, 0.5f, L"0"},     {1, 0.25f, L"25L"},
        {4, 1.0f, L"50R"},    {4, 0.504f, L"0"},     {4, 0.0f, L"50L"},   {2, 1.0f, L"3.0ms"},
        {5, 0.5f, L"1.5ms"},  {5, 0.0f, L"0.0ms"},
    };
    expectTexts<fxMixer>(cases);
    fxMixer m;
    EXPECT_EQ(m.getNumParameters(), 6);
    EXPECT_EQ(m.getParameter(0), 0.76f);
    EXPECT_EQ(m.getGainDb(0), -6.032617f);
    EXPECT_EQ(m.getGain(1), 0.4993087f);

    // The constructor's level is what the mapping gives for 0.76.
    fxMixer mapped;
    mapped.setParameter(0, 0.76f);
    EXPECT_NEAR(mapped.getGainDb(0), -6.032617f, 1e-4f);
    EXPECT_NEAR(mapped.getGain(0), 0.4993087f, 1e-6f);
    mapped.setParameter(2, 1.0f);
    // 3 ms at 44100 Hz is 132.3 samples, cut to 132.
    EXPECT_EQ(mapped.getDelaySamples(0), 132);
}

TEST_F(Routing, SignalModeRoutes)
{
    const int n = 64;
    for (int route = 0; route < 3; ++route)
        for (int channels : {1, 2})
        {
            fxSplitter s;
            powerUp(s);
            s.setParameter(1, 0.001f * static_cast<float>(route));
            Block in = channels == 2 ? Block(n, {0, 1}) : Block(n, {0});
            for (int c = 0; c < channels; ++c)
                for (int t = 0; t < n; ++t)
                    in.buf[c][static_cast<size_t>(t)] = static_cast<float>(c + 1) * (t + 1) * 0.01f;
            // The 9.0 fill proves that an unused path is overwritten with zeros. In mono only
            // channels 0 and 2 exist, so touching 1 or 3 would dereference null.
            Block out = channels == 2 ? Block(n, {0, 1, 2, 3}, 9.0f) : Block(n, {0, 2}, 9.0f);
            run(s, in, out, channels, n);
            const std::vector<float> zeros(n, 0.0f);
            for (int c = 0; c < channels; ++c)
            {
                // Route 0 feeds path A only, 1 feeds both and 2 feeds path B only.
                EXPECT_EQ(out.buf[c], route == 2 ? zeros : in.buf[c]) << route << " " << channels;
                EXPECT_EQ(out.buf[c + 2], route == 0 ? zeros : in.buf[c]) << route << " " << channels;
            }
        }
}

TEST_F(Routing, FrequencyModeSendsHighsToAAndLowsToB)
{
    const int n = 44100; // the second half holds whole periods of both tones
    for (auto [hz, highs] : {std::pair{8000.0, true}, {20.0, false}})
    {
        fxSplitter s;
        powerUp(s);
        s.setParameter(0, 0.001f);
        s.setParameter(2, 0.5f); // 279 Hz
        Block in(n, {0, 1}), out(n, {0, 1, 2, 3});
        for (int t = 0; t < n; ++t)
            in.buf[0][static_cast<size_t>(t)] = in.buf[1][static_cast<size_t>(t)] =
                static_cast<float>(std::sin(2.0 * kPi * hz * t / 44100.0));
        run(s, in, out, 2, n);
        // The first half is left for the filters to settle. The second spans 4000 periods of 8000
        // Hz or 10 of 20 Hz, so a unit sine that passes measures sqrt(0.5).
        const double a = rms(out.buf[0], n / 2), b = rms(out.buf[2], n / 2);
        EXPECT_EQ(out.buf[0], out.buf[1]);
        EXPECT_EQ(out.buf[2], out.buf[3]);
        EXPECT_NEAR(highs ? a : b, std::sqrt(0.5), 0.005) << hz;
        EXPECT_LT(highs ? b : a, 0.005) << hz;
    }
}

TEST_F(Routing, LevelModeFadesLoudSignalToPathA)
{
    fxSplitter s;
    powerUp(s); // in signal mode: fade and envelope keep their 0.5
    s.setParameter(0, 0.002f);
    s.setParameter(3, 0.0f); // -60 dB
    const float step = s.getFadeStep();
    const int n = 22050 + 100;
    Block in(n, {0}, 0.5f), out(n, {0, 2});
    run(s, in, out, 1, n);
    float fade = 0.5f;
    for (int t = 0; t < n; ++t)
    {
        // The fade moves before it is used and stops once it is no longer positive, so it may end
        // up to one step below 0. From 0.5 that takes about 11025 samples, well within n.
        if (fade > 0.0f)
            fade -= step;
        ASSERT_FLOAT_EQ(out.buf[2][static_cast<size_t>(t)], 0.5f * fade) << t;
        ASSERT_FLOAT_EQ(out.buf[0][static_cast<size_t>(t)], (1.0f - fade) * 0.5f) << t;
    }
    EXPECT_LE(s.getFade(), 0.0f);
    EXPECT_GT(s.getFade(), -step);

    // A quiet signal swings back to path B once the envelope has released below the threshold.
    Block quiet(3 * 44100, {0}, 0.0005f), out2(3 * 44100, {0, 2});
    run(s, quiet, out2, 1, 3 * 44100);
    EXPECT_GE(s.getFade(), 1.0f);
    EXPECT_NEAR(out2.buf[2].back(), 0.0005f, 1e-6f);
    EXPECT_NEAR(out2.buf[0].back(), 0.0f, 1e-6f);
}

// A host may hand the same buffers as input and output.
TEST_F(Routing, SplitterInPlaceMatchesOutOfPlace)
{
    const int n = 256;
    for (float mode : {0.0f, 0.001f, 0.002f})
        for (float route : {0.0f, 0.001f, 0.002f})
        {
            fxSplitter a, b;
            for (fxSplitter* s : {&a, &b})
            {
                powerUp(*s);
                s->setParameter(0, mode);
                s->setParameter(1, route);
                s->setParameter(2, 0.5f);
            }
            Block in(n, {0, 1}), out(n, {0, 1, 2, 3});
            for (int t = 0; t < n; ++t)
            {
                in.buf[0][static_cast<size_t>(t)] = static_cast<float>(std::sin(0.05 * t));
                in.buf[1][static_cast<size_t>(t)] = static_cast<float>(std::cos(0.11 * t));
            }
            Block io(n, {0, 1, 2, 3});
            // Equal sizes let the assignment reuse the existing storage, so io.ptr stays valid.
            io.buf[0] = in.buf[0];
            io.buf[1] = in.buf[1];
            run(a, in, out, 2, n);
            run(b, io, io, 2, n);
            for (int c = 0; c < 4; ++c)
                EXPECT_EQ(io.buf[c], out.buf[c]) << mode << " " << route << " " << c;
        }
}

// While bypassed the input passes to path A only; path B is silence, not whatever the caller's
// buffer held. Switching off fades path B out with path A.
TEST_F(Routing, SplitterPathBSilentWhileBypassedAndFadedOut)
{
    fxSplitter s;
    s.setParameter(1, 0.001f); // both paths
    Block in(64, {0, 1}, 0.25f), out(64, {0, 1, 2, 3}, 7.0f);
    // The effect is not powered on yet, so this block is bypassed; the 7.0 fill would show through
    // on path B if it were not cleared.
    run(s, in, out, 2, 64);
    EXPECT_EQ(out.buf[0], in.buf[0]);
    EXPECT_EQ(out.buf[3], std::vector<float>(64, 0.0f));

    powerUp(s);
    s.powerOn(false);
    Block one(512, {0, 1}, 1.0f), faded(512, {0, 1, 2, 3}, 7.0f);
    run(s, one, faded, 2, 512);
    // The fade-out is over within 200 samples. All inputs are 1 and both paths are fed, so the
    // four output channels must follow the same curve.
    EXPECT_LT(faded.buf[0][200], 1e-6f);
    for (int c = 1; c < 4; ++c)
        EXPECT_EQ(faded.buf[c], faded.buf[0]) << c;
}

TEST_F(Routing, MixerFullDelayIs132SamplesAt44100)
{
    fxMixer m;
    powerUp(m);
    m.setParameter(2, 1.0f);
    m.setParameter(5, 1.0f);
    m.setParameter(3, 0.0f); // path B silent, so path A's impulse is read alone
    const int n = 256;
    Block in(n, {0, 1, 2, 3}), out(n, {0, 1});
    // powerUp ran on silence, so the lines hold zeros and the impulse is the only nonzero sample.
    // At centre pan each output takes half of left and half of right, hence the factor 0.5 on both
    // sides.
    in.buf[0][0] = 1.0f;
    run(m, in, out, 2, n);
    for (int t = 0; t < n; ++t)
    {
        const float expected = t == 132 ? m.getGain(0) * 0.5f : 0.0f;
        EXPECT_FLOAT_EQ(out.buf[0][static_cast<size_t>(t)], expected) << t;
        EXPECT_FLOAT_EQ(out.buf[1][static_cast<size_t>(t)], expected) << t;
    }
}

TEST_F(Routing, MixerCentredPathsSumToTheirGains)
{
    const int n = 300;
    fxMixer m;
    powerUp(m);
    m.setParameter(0, 0.9f);
    Block in(n, {0, 1, 2, 3}), out(n, {0, 1});
    for (int c = 0; c < 4; ++c)
        for (int t = 0; t < n; ++t)
            in.buf[c][static_cast<size_t>(t)] = static_cast<float>(std::sin(0.07 * t));
    run(m, in, out, 2, n);
    const float gA = m.getGain(0), gB = m.getGain(1);
    for (int t = 0; t < n; ++t)
    {
        // Left and right carry the same s, so their halves add up to the full path gain.
        const float s = in.buf[0][static_cast<size_t>(t)];
        EXPECT_NEAR(out.buf[0][static_cast<size_t>(t)], gA * s + gB * s, 1e-6f) << t;
        EXPECT_NEAR(out.buf[1][static_cast<size_t>(t)], gA * s + gB * s, 1e-6f) << t;
    }
}

// In mono only the left lines are fed; the right lines must not replay audio of an earlier
// stereo stretch.
TEST_F(Routing, MixerMonoCarriesNoOldRightChannel)
{
    fxMixer m;
    powerUp(m);
    // Longer than a line, so the right lines are filled completely with 0.9 and the mono run
    // passes every position again. One replayed sample would add about 0.9 * 0.4993 * 0.5 = 0.22
    // per path.
    const int n = fxMixer::kLineLength + 500;
    Block loud(n, {0, 1, 2, 3}, 0.0f), out(n, {0, 1});
    for (int t = 0; t < n; ++t)
        loud.buf[1][static_cast<size_t>(t)] = loud.buf[3][static_cast<size_t>(t)] = 0.9f;
    run(m, loud, out, 2, n);

    Block mono(n, {0, 2}, 0.1f), monoOut(n, {0});
    run(m, mono, monoOut, 1, n);
    const float expected = 0.1f * m.getGain(0) * 0.5f + 0.1f * m.getGain(1) * 0.5f;
    for (int t = 0; t < n; ++t)
        ASSERT_NEAR(monoOut.buf[0][static_cast<size_t>(t)], expected, 1e-6f) << t;
}

// A delay value outside the knob's range is limited to it, so it stays inside the lines.
TEST_F(Routing, MixerDelayOutsideTheLineIsLimited)
{
    // NaN makes every ordered comparison false, so a limit built only on less-than and
    // greater-than tests can let it through into the sample count.
    for (float x : {-1.0f, 100.0f, std::nanf("")})
    {
        fxMixer m;
        powerUp(m);
        m.setParameter(2, x);
        EXPECT_GE(m.getDelaySamples(0), 0) << x;
        EXPECT_LT(m.getDelaySamples(0), fxMixer::kLineLength) << x;
        Block in(4096, {0, 1, 2, 3}, 0.5f), out(4096, {0, 1});
        run(m, in, out, 2, 4096);
        for (float v : out.buf[0])
            ASSERT_TRUE(std::isfinite(v)) << x;
    }
    fxMixer m;
    m.setParameter(2, 100.0f);
    EXPECT_EQ(m.getParameter(2), 1.0f);
    EXPECT_EQ(m.getParameterText(2), L"3.0ms");
}

TEST_F(Routing, RegisteredAsAllChannelEffects)
{
    for (const char* id : {"KELTO.Splitter", "KELTO.Mixer"})
    {
        std::unique_ptr<IFxCommon> fx(DSPLib::CreateFx(id));
        ASSERT_NE(fx, nullptr) << id;
        FxCapability c = Mono;
        fx->capability(c);
        EXPECT_EQ(c, AllChannels) << id;
    }
    std::unique_ptr<IFxCommon> s(DSPLib::CreateFx("KELTO.Splitter"));
    EXPECT_NE(dynamic_cast<fxSplitter*>(s.get()), nullptr);
    std::unique_ptr<IFxCommon> m(DSPLib::CreateFx("KELTO.Mixer"));
    EXPECT_NE(dynamic_cast<fxMixer*>(m.get()), nullptr);
}

// Once the first block of a size has sized the crossover histories, nothing allocates.
TEST_F(Routing, SteadyProcessingAllocatesNothing)
{
    fxSplitter s;
    fxMixer m;
    powerUp(s);
    powerUp(m);
    s.setParameter(0, 0.001f);
    Block in(128, {0, 1, 2, 3}, 0.3f), out(128, {0, 1, 2, 3});
    run(s, in, out, 2, 128);
    std::size_t allocations = 0;
    {
        // The counter is read before its scope ends and compared outside it, so that the test
        // framework's own allocations stay out of the count.
        vexa::test::AllocationCounter counter;
        for (float mode : {0.0f, 0.001f, 0.002f})
        {
            s.setParameter(0, mode);
            run(s, in, out, 2, 128);
            // The buffers swap roles: the splitter's four outputs feed the mixer, which writes
            // channels 0 and 1 back into the splitter's next input.
            run(m, out, in, 2, 128);
        }
        allocations = counter.allocations();
    }
    EXPECT_EQ(allocations, 0u);
}
