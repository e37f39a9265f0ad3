#include "fx/FxFamilyTest.h"

#include "dsp/MultiChannelFx.h"
#include "fx/dynamics/gate/fxISPDecimatorG.h"
#include "fx/dynamics/gate/fxNoisegate.h"
#include "fx/dynamics/gate/fxNoisegateBasic.h"
#include "fx/dynamics/gate/fxNoisegateDrask.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace
{
using namespace vexa::test;

class Noisegate : public FxFamilyTest
{
};

// A gate driven directly on one channel, with its band gains readable.
template <class Gate> struct GateProbe : Gate
{
    using Gate::m_band;

    GateProbe() { this->powerOn(true); }

    // Audio and key in blocks of 64, in place; with keyed false the host passes no key inputs.
    void run(std::vector<float> audio, std::vector<float> key, bool keyed = true)
    {
        for (size_t done = 0; done < audio.size(); done += 64)
        {
            float* ip = audio.data() + done;
            float* kp = keyed ? key.data() + done : nullptr;
            IFxCommon::ProcessParam p;
            p.iChannels = 1;
            p.iFrames = static_cast<int>(std::min<size_t>(64, audio.size() - done));
            p.in = &ip;
            p.out = &ip;
            p.sideChain = keyed ? &kp : nullptr;
            this->process(p);
        }
    }

    // Factor by which each band gain (high, mid, low) falls over k samples of silence, once
    // loud noise has held the gate open and the detector has decayed.
    std::array<double, 3> closingRatios(int k)
    {
        const auto rate = static_cast<int>(LibCommon::sampleRate);
        const std::vector<float> loud = SignalGenerator::noise(rate, 5, 0.5f);
        run(loud, loud);
        run(std::vector<float>(1024, 0.0f), std::vector<float>(1024, 0.0f));
        std::array<double, 3> before{};
        for (int b = 0; b < 3; ++b)
            before[static_cast<size_t>(b)] = m_band[b].gain;
        run(std::vector<float>(static_cast<size_t>(k), 0.0f),
            std::vector<float>(static_cast<size_t>(k), 0.0f));
        std::array<double, 3> ratios{};
        for (int b = 0; b < 3; ++b)
            ratios[static_cast<size_t>(b)] = m_band[b].gain / before[static_cast<size_t>(b)];
        return ratios;
    }

    void changeRate(float rate)
    {
        LibCommon::sampleRate = rate;
        this->fxOnSampleRateChanged();
    }
};

// A gain gliding at f Hz falls by exp(-2 pi f k / N) over k samples, N the rate truncated.
void expectSpeeds(const std::array<double, 3>& ratios, const std::array<double, 3>& hz, int k,
                  const std::string& label)
{
    const double rate = static_cast<int>(LibCommon::sampleRate);
    for (size_t b = 0; b < 3; ++b)
        EXPECT_NEAR(ratios[b], std::exp(-2.0 * std::numbers::pi * hz[b] * k / rate), 1e-4)
            << label << ", band " << b << " (high, mid, low)";
}

constexpr int kClose = 256;

TEST_F(Noisegate, BandsCloseAtTheSpeedTheUserSet)
{
    LibCommon::sampleRate = 44100.0f;
    {
        GateProbe<fxNoisegate> gate;
        expectSpeeds(gate.closingRatios(kClose), {16.3, 7.7, 2.2}, kClose, "defaults");
        gate.setParameter(1, 1.0f);
        expectSpeeds(gate.closingRatios(kClose), {145.0, 77.0, 22.0}, kClose, "speed 1");
        gate.changeRate(48000.0f);
        expectSpeeds(gate.closingRatios(kClose), {145.0, 77.0, 22.0}, kClose, "speed 1 after 48 kHz");
    }
    LibCommon::sampleRate = 44100.0f;
    GateProbe<fxNoisegateDrask> drask;
    expectSpeeds(drask.closingRatios(kClose), {80.0, 42.0, 12.0}, kClose, "drask defaults");
    drask.setParameter(1, 0.0f);
    drask.changeRate(96000.0f);
    expectSpeeds(drask.closingRatios(kClose), {15.0, 7.0, 2.0}, kClose, "drask speed 0 after 96 kHz");
}

TEST_F(Noisegate, FixedAndClosingSpeeds)
{
    LibCommon::sampleRate = 48000.0f;
    GateProbe<fxISPDecimatorG> decimator;
    expectSpeeds(decimator.closingRatios(kClose), {80.0, 42.0, 12.0}, kClose, "decimator");
    GateProbe<fxNoisegateBasic> basic;
    expectSpeeds(basic.closingRatios(kClose), {106.0, 106.0, 106.0}, kClose, "basic closing 0.7");
    basic.setParameter(2, 0.0f);
    basic.setParameter(1, 1.0f); // the opening speed leaves the closing speed alone
    basic.changeRate(44100.0f);
    expectSpeeds(basic.closingRatios(kClose), {15.0, 15.0, 15.0}, kClose, "basic closing 0");
}

// The engine's gate in its two-channel host, held open by a loud key and then given a silent
// key under loud audio. A constant input lives in the low band alone, so it falls at the low
// band's speed (2.2 Hz at the default gate speed).
TEST_F(Noisegate, LoudInputUnderSilentKeyFadesToSilence)
{
    constexpr int kSecond = 44100;
    const Signal silent = silence(2, 2 * kSecond);
    const Signal constant = both(std::vector<float>(2 * kSecond, 0.5f));
    const Signal noise = both(SignalGenerator::noise(2 * kSecond, 9));
    for (const Signal* audio : {&constant, &noise})
    {
        auto fx = started("vexa.noisegate", 44100.0f);
        fx->run(*audio, kBlock, audio);
        const Signal out = fx->run(*audio, kBlock, &silent);
        for (const auto& channel : out)
            EXPECT_LT(peak(slice({channel}, kSecond, kSecond)), 1e-6f);
        if (audio != &constant)
            continue;
        const int k = kSecond / 10;
        const double expected = std::exp(-2.0 * std::numbers::pi * 2.2 * k / 44100.0);
        for (const auto& channel : out)
            EXPECT_NEAR(channel[20000 + k] / channel[20000], expected, 1e-3);
    }
}

TEST_F(Noisegate, InputAsKeyPassesTheInput)
{
    auto fx = started("vexa.noisegate", 44100.0f);
    const Signal in = both(SignalGenerator::sine(44100.0, 440.0, 88200, 0.5f));
    fx->process(slice(in, 0, 44100), kBlock);
    const Signal rest = slice(in, 44100, 44100);
    EXPECT_TRUE(closeSamples(fx->process(rest, kBlock), rest, 1e-3f));
}

// Without key inputs the keyed gates decide on their own input.
TEST_F(Noisegate, NoKeyInputsGateOnOwnInput)
{
    LibCommon::sampleRate = 44100.0f;
    GateProbe<fxNoisegate> gate;
    gate.run(SignalGenerator::noise(44100, 3), {}, false);
    for (const auto& band : gate.m_band)
        EXPECT_GT(band.gain, 0.9f);
    gate.run(std::vector<float>(44100, 0.0f), {}, false);
    for (const auto& band : gate.m_band)
        EXPECT_LT(band.gain, 1e-3f);

    DSPLib::MultiChannelFx wrapped("NoisegateDrask");
    ASSERT_TRUE(wrapped.setChannels(2));
    std::vector<float> left(512, 0.3f), right(512, -0.3f);
    float* channels[2] = {left.data(), right.data()};
    float* noKeys[2] = {nullptr, nullptr};
    wrapped.powerOn(true);
    for (float** keys : {static_cast<float**>(nullptr), noKeys})
    {
        IFxCommon::ProcessParam p{2, 512, channels, channels, keys};
        wrapped.process(p);
        EXPECT_TRUE(std::isfinite(left[511]) && std::isfinite(right[511]));
    }
}

// reset() keeps the band gains (a gate switched on again continues where it was), unless a
// non-finite key has reached the detector: then it clears, and the gate closes again.
TEST_F(Noisegate, ResetKeepsGainsUnlessTheKeyWasNotFinite)
{
    LibCommon::sampleRate = 44100.0f;
    GateProbe<fxNoisegate> gate;
    const std::vector<float> loud = SignalGenerator::noise(4410, 3);
    gate.run(loud, loud);
    const float open = gate.m_band[2].gain; // low band
    gate.reset();
    EXPECT_EQ(gate.m_band[2].gain, open);

    gate.run(loud, std::vector<float>(loud.size(), std::numeric_limits<float>::quiet_NaN()));
    gate.reset();
    gate.run(loud, std::vector<float>(loud.size(), 0.0f));
    for (const auto& band : gate.m_band)
        EXPECT_LT(band.gain, 1e-3f);
}

TEST_F(Noisegate, DraskModeTextNamesTheModeThatRuns)
{
    DSPLib::MultiChannelFx drask("NoisegateDrask");
    for (auto [mode, text] :
         {std::pair{0.4f, L"MUTE"}, {0.5f, L"MUTE"}, {0.5000001f, L"REDUC"}, {0.6f, L"REDUC"}})
    {
        drask.setParameter(2, mode);
        EXPECT_EQ(drask.getParameterText(2), std::wstring(text)) << mode;
    }
}

// Under a silent key, MUTE (0.5) silences everything; REDUC (0.6) gates only the band above
// 1 kHz and low-passes the rest at 1 kHz.
TEST_F(Noisegate, DraskModes)
{
    for (auto [mode, low, high] : {std::tuple{0.5f, 0.0, 0.0}, {0.6f, 0.995, 0.0}})
    {
        auto fx = started("NoisegateDrask", 44100.0f);
        fx->fx().setParameter(2, mode);
        for (auto [hz, expected] : {std::pair{100.0, low}, {8000.0, high}})
        {
            const Signal in = both(SignalGenerator::sine(44100.0, hz, 44100, 0.5f));
            const Signal silent = silence(2, 44100);
            const Signal out = fx->run(in, kBlock, &silent);
            EXPECT_NEAR(amplitudeAt(out[0], 44100.0, hz, 22050) / 0.5, expected, 0.02)
                << mode << " at " << hz;
        }
    }
}

// Below the threshold the basic gate leaves 0.1 of the signal in REDUC mode, nothing in MUTE.
TEST_F(Noisegate, BasicGateFloor)
{
    for (auto [mode, floor] : {std::pair{0.5f, 0.1}, {1.0f, 0.0}})
    {
        auto fx = started("KELTO.NoiseGate", 44100.0f);
        fx->fx().setParameter(3, mode);
        EXPECT_EQ(fx->fx().getParameterText(3), mode > 0.5f ? L"MUTE" : L"REDUC");
        EXPECT_NEAR(gainAt(*fx, 1000.0, 0, 1.0, 5e-5f), floor, 2e-3) << mode;
        EXPECT_NEAR(gainAt(*fx, 1000.0, 0, 1.0, 0.25f), 1.0, 2e-3) << mode;
    }
}

// A constant input lives in the low band alone: it opens the gate 2 % above the threshold and
// leaves it closed 2 % below. Linear law: 0.0001 at 0, 0.00081 at 0.5, 0.0024971 at 1;
// decimator: -100 dB at 0, -88.15 dB at 0.5, -60.05 dB at 1.
TEST_F(Noisegate, ThresholdLaws)
{
    struct Case
    {
        const char* id;
        float knob;
        double threshold;
    };
    const Case cases[] = {{"vexa.noisegate", 0.0f, 0.0001},        {"vexa.noisegate", 0.5f, 0.00081098},
                          {"KELTO.NoiseGate", 1.0f, 0.0024971},    {"KELTO.ISPDecimator", 0.0f, 1e-5},
                          {"KELTO.ISPDecimator", 0.5f, 3.9128e-5}, {"KELTO.ISPDecimator", 1.0f, 9.9454e-4}};
    for (const Case& c : cases)
        for (double factor : {1.02, 0.98})
        {
            auto fx = started(c.id, 44100.0f);
            fx->fx().setParameter(0, c.knob);
            const auto level = static_cast<float>(c.threshold * factor);
            const Signal out = fx->process(both(std::vector<float>(44100, level)), kBlock);
            EXPECT_NEAR(out[0].back() / level, factor > 1.0 ? 1.0 : 0.0, 1e-3)
                << c.id << " at " << c.knob << ", level x" << factor;
        }
}

// The scratch buffers follow the block length without touching the output.
TEST_F(Noisegate, BlockLengthChangeKeepsOutput)
{
    const Signal in = both(SignalGenerator::pluck(44100.0, 110.0, 44100));
    auto steady = started("vexa.noisegate", 44100.0f);
    auto changing = started("vexa.noisegate", 44100.0f);
    const Signal expected = steady->process(in, 256);
    Signal out = changing->process(slice(in, 0, 22528), 512);
    append(out, changing->process(slice(in, 22528, 44100), 256));
    EXPECT_TRUE(sameSamples(out, expected));
}

TEST_F(Noisegate, UnusedParameterIsStoredOnly)
{
    auto fx = started("vexa.noisegate", 44100.0f);
    const Signal in = both(SignalGenerator::pluck(44100.0, 110.0, 8192));
    auto reference = started("vexa.noisegate", 44100.0f);
    fx->fx().setParameter(2, 0.7f);
    EXPECT_EQ(fx->fx().getParameter(2), 0.7f);
    EXPECT_TRUE(sameSamples(fx->process(in, kBlock), reference->process(in, kBlock)));
}
} // namespace
