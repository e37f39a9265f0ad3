#include "AmpModuleTestSupport.h"

#include "ampkit/cabinet/ProcessFIR.h"
#include "ampkit/cabinet/vexaCab.h"
#include "ampkit/cabinet/vexaCabAMCombine.h"
#include "dsp/cabinet/CabSim.h"
#include "dsp/cabinet/MicSim.h"
#include "support/FxTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <vector>

namespace
{
using ampkit::test::RateScope;
using ampkit::test::runMono;
using ampkit::test::switchOn;
using vexa::test::SignalGenerator;

constexpr float kRate = 44100.0f;
constexpr int kBlock = 64;

double rms(const std::vector<float>& x, size_t from)
{
    double s = 0.0;
    for (size_t i = from; i < x.size(); ++i)
        s += static_cast<double>(x[i]) * x[i];
    return std::sqrt(s / static_cast<double>(x.size() - from));
}

float worstError(const std::vector<float>& a, const std::vector<float>& b, size_t from)
{
    float e = 0.0f;
    for (size_t i = from; i < a.size(); ++i)
        e = std::max(e, std::fabs(a[i] - b[i]));
    return e;
}

// The SM57 model's filters alone, as the module runs them.
std::vector<float> throughSm57(std::vector<float> x)
{
    MicSim mic;
    mic.setType(6);
    for (unsigned i = 0; i < mic.getBiquadNum(); ++i)
        mic.filter(i).process(x.data(), x.data(), static_cast<unsigned>(x.size()));
    return x;
}

// A switched-on module with the given parameters, run over x in blocks of kBlock.
template <class Module>
std::vector<float> run(const std::vector<std::pair<int, float>>& params, const std::vector<float>& x)
{
    Module fx;
    for (auto [index, value] : params)
        fx.setParameter(index, value);
    switchOn(fx, kBlock);
    return runMono(fx, x, kBlock);
}

// Two seconds: the level glide (5 % per block) is over after the first half.
const std::vector<float>& noise()
{
    static const std::vector<float> x = SignalGenerator::noise(static_cast<int>(2 * kRate), 21, 0.25f);
    return x;
}
constexpr size_t kSettled = 44100;

struct CirclePoint
{
    float first, second;
};

void PrintTo(const CirclePoint& p, std::ostream* os)
{
    *os << "(" << p.first << ", " << p.second << ")";
}

class CabOnPositionCircle : public ::testing::TestWithParam<CirclePoint>
{
};

// On the circle of radius 0.375 around the centre both position filters are at 0 dB: code 0
// passes the audio through the microphone model only, once the level has glided in.
TEST_P(CabOnPositionCircle, CodeZeroPassesAudioThroughTheMicrophone)
{
    RateScope rate(kRate);
    const std::vector<float> y = run<vexaCab>({{3, GetParam().first}, {4, GetParam().second}}, noise());
    const std::vector<float> expected = throughSm57(noise());
    const auto firstBlock = [](const std::vector<float>& v)
    { return std::vector<float>(v.begin(), v.begin() + kBlock); };
    EXPECT_LT(rms(firstBlock(y), 0), 0.7 * rms(firstBlock(expected), 0)) << "the level glides in from 0";
    EXPECT_LT(worstError(y, expected, kSettled), 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Points, CabOnPositionCircle,
                         ::testing::Values(CirclePoint{0.875f, 0.5f}, CirclePoint{0.5f, 0.125f},
                                           CirclePoint{0.5f + 0.375f * 0.6f, 0.5f + 0.375f * 0.8f}));

// A recorded response is 20 log10(0.2) quieter than the same response put in front of no cabinet.
TEST(Cab, RecordedResponseIsAbout14dBQuieter)
{
    RateScope rate(kRate);
    std::vector<float> cabinetFirst = noise();
    CabSim response;
    response.setType(33);
    for (size_t at = 0; at < cabinetFirst.size(); at += kBlock)
        response.vDSP_firProcess(cabinetFirst.data() + at, cabinetFirst.data() + at,
                                 static_cast<unsigned>(std::min<size_t>(kBlock, cabinetFirst.size() - at)));
    const std::vector<float> none = run<vexaCab>({}, cabinetFirst);
    const std::vector<float> recorded = run<vexaCab>({{0, 0.001f}}, noise());
    EXPECT_NEAR(20.0 * std::log10(rms(recorded, kSettled) / rms(none, kSettled)), -13.979, 0.01);
}

// +12 dB at 6 kHz and +3 dB at 110 Hz at the centre, against 0 dB on the circle of radius 0.375.
TEST(Cab, CentrePositionBoosts6kHzBy12dB)
{
    struct Probe
    {
        double hz, db;
    };
    for (Probe probe : {Probe{6000.0, 12.0}, Probe{110.0, 3.0}})
    {
        double level[2];
        for (int k = 0; k < 2; ++k)
        {
            auto fx = std::make_unique<vexa::test::FxHarness>("vexa.cab", kRate, 1);
            fx->fx().setParameter(3, k == 0 ? 0.5f : 0.875f);
            fx->fx().setParameter(4, 0.5f);
            fx->powerOn(true, 256);
            // The position gain moves 1 % of the way per block: 1200 blocks settle it.
            level[k] = vexa::test::gainAt(*fx, probe.hz, 0, 7.0, 0.25f, 256);
        }
        EXPECT_NEAR(20.0 * std::log10(level[0] / level[1]), probe.db, 0.05) << probe.hz << " Hz";
    }
    LibCommon::sampleRate = 44100.0f;
}

// 0.0155 is no code: an equaliser cabinet chosen before keeps running; a recorded response is
// switched off while its level factor stays.
TEST(Cab, UnmatchedCodeKeepsModeAndLevelFactor)
{
    RateScope rate(kRate);
    const std::vector<float> equaliser = run<vexaCab>({{0, 0.015f}}, noise());
    EXPECT_EQ(worstError(run<vexaCab>({{0, 0.015f}, {0, 0.0155f}}, noise()), equaliser, 0), 0.0f);
    EXPECT_GT(worstError(equaliser, run<vexaCab>({}, noise()), kSettled), 0.01f);

    vexaCab fx;
    fx.setParameter(0, 0.001f);
    fx.setParameter(0, 0.0155f);
    EXPECT_EQ(fx.cabinet().getType(), 0u);
    const std::vector<float> none = run<vexaCab>({}, noise());
    const std::vector<float> offButQuiet = run<vexaCab>({{0, 0.001f}, {0, 0.0155f}}, noise());
    EXPECT_NEAR(rms(offButQuiet, kSettled) / rms(none, kSettled), 0.2, 1e-4);
}

TEST(Cab, OnlyExactlyZeroSelectsTheSm57)
{
    vexaCab fx;
    EXPECT_EQ(fx.getParameter(1), 0.0f);
    fx.setParameter(1, 0.5f);
    EXPECT_EQ(fx.getParameter(1), 0.5f);
    const std::vector<float> x = SignalGenerator::noise(4096, 3, 0.25f);
    EXPECT_GT(worstError(run<vexaCab>({{1, 0.5f}}, x), run<vexaCab>({}, x), 0), 1e-3f);
    EXPECT_EQ(worstError(run<vexaCab>({{1, 0.0f}}, x), run<vexaCab>({}, x), 0), 0.0f);
}

// The combiner is the cabinet module's chain (here: no cabinet) followed by the match FIR,
// mixed with its input by the match amount and scaled by the output gain.
TEST(CabAMCombine, MatchFilterFollowsTheCabinetChain)
{
    RateScope rate(kRate);
    const std::vector<float> h = SignalGenerator::noise(300, 8, 0.1f);
    const std::vector<std::pair<int, float>> voicing = {{3, 0.3f}, {4, 0.9f}, {5, 0.4f}};
    const std::vector<float> chain = run<vexaCab>(voicing, noise());
    std::vector<float> matched = chain;
    ProcessFIR fir;
    fir.SetFIRLength(300);
    fir.SetFIRCoef(h.data());
    fir.Process(matched.data(), matched.data(), static_cast<int>(matched.size()));

    struct Case
    {
        float amount, outputKnob;
        double gain;
        const std::vector<float>* expected;
    };
    for (Case c : {Case{1.0f, 0.5f, 1.0, &matched}, Case{0.0f, 1.0f, std::pow(10.0, 0.75), &chain}})
    {
        vexaCabAMCombine fx;
        EXPECT_TRUE(fx.setBinaryData(0, const_cast<float*>(h.data()), 300 * 4 + 3));
        EXPECT_EQ(fx.matchLength(), 300);
        for (auto [index, value] : voicing)
            fx.setParameter(index, value);
        for (auto [index, value] :
             {std::pair{6, c.amount}, {7, c.outputKnob}, {8, 0.5f}, {9, 0.5f}, {10, 0.5f}})
            fx.setParameter(index, value);
        switchOn(fx, kBlock);
        const std::vector<float> y = runMono(fx, noise(), kBlock);
        std::vector<float> expected = *c.expected;
        for (float& v : expected)
            v = static_cast<float>(v * c.gain);
        EXPECT_LT(worstError(y, expected, kSettled), 2e-4f) << "match amount " << c.amount;
    }
}

TEST(CabAMCombine, MatchFirDataInBytes)
{
    vexaCabAMCombine fx;
    EXPECT_EQ(fx.getBinaryDataSize(0), 2048);
    std::vector<float> h(1024, 0.5f), back(1024, 0.0f);
    EXPECT_FALSE(fx.setBinaryData(0, h.data(), 3));
    EXPECT_FALSE(fx.setBinaryData(1, h.data(), 4096));
    EXPECT_FALSE(fx.setBinaryData(0, nullptr, 4096));
    EXPECT_EQ(fx.matchLength(), 512);
    EXPECT_TRUE(fx.setBinaryData(0, h.data(), 4096));
    EXPECT_EQ(fx.getBinaryDataSize(0), 4096);
    EXPECT_FALSE(fx.getBinaryData(0, back.data(), 4092)) << "too small a buffer";
    EXPECT_TRUE(fx.getBinaryData(0, back.data(), 4096));
    EXPECT_EQ(back, h);
}
} // namespace
