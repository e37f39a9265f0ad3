// The bass models' switches, selectors, fixed-peak glide, knob tables and rate changes.
#include "fx/amps/BassAmpTest.h"

#include "fx/amps/bass/ampAD200.h"
#include "fx/amps/bass/ampAcoustic360.h"
#include "fx/amps/bass/ampB15.h"
#include "fx/amps/bass/ampGK700.h"
#include "fx/amps/bass/ampGK800.h"
#include "fx/amps/bass/ampPoweramp.h"
#include "fx/amps/bass/ampRedhead.h"
#include "fx/amps/bass/ampSVT.h"
#include "fx/amps/bass/ampSuperBassman.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace
{
using namespace vexa::test;

using BassSwitch = std::function<bool(vexa::test::FxHarness&)>;

struct SwitchCase
{
    const char* id;
    int index;
    float value;
    BassSwitch on;
    bool expected;
};

// Wraps a model's const getter so that getters of different model classes fit in one table. The
// lambda keeps just the member pointer and looks the model up on each call, so a wrapped getter
// works on harnesses made later.
template <class M> BassSwitch reads(bool (M::*state)() const noexcept)
{
    return [state](FxHarness& fx) { return (modelOf<M>(fx).*state)(); };
}

class BassChain : public AmpTest
{
};

// The two-way switches stay off at 0.5 and are on above it. Knob 3 of the SVT has three states
// instead: 0 runs the cut, 1 runs the boost and exactly 0.5 runs neither, so both getters are
// checked at each value.
TEST_F(BassChain, SwitchesRunTheirFiltersOnlyAboveHalf)
{
    const BassSwitch cut = reads(&ampSVT::ultraLoCutOn), boost = reads(&ampSVT::ultraLoBoostOn);
    const std::vector<SwitchCase> cases = {
        {"SVT", 3, 0.5f, cut, false},
        {"SVT", 3, 0.5f, boost, false},
        {"SVT", 3, 0.0f, cut, true},
        {"SVT", 3, 0.0f, boost, false},
        {"SVT", 3, 1.0f, cut, false},
        {"SVT", 3, 1.0f, boost, true},
        {"SVT", 0, 0.5f, reads(&ampSVT::brightOn), false},
        {"SVT", 0, 0.51f, reads(&ampSVT::brightOn), true},
        {"SVT", 1, 0.5f, reads(&ampSVT::ultraHighOn), false},
        {"SVT", 1, 1.0f, reads(&ampSVT::ultraHighOn), true},
        {"RedHead", 0, 0.5f, reads(&ampRedhead::transencyOn), false},
        {"RedHead", 0, 1.0f, reads(&ampRedhead::transencyOn), true},
        {"RedHead", 1, 0.5f, reads(&ampRedhead::turboOn), false},
        {"RedHead", 1, 1.0f, reads(&ampRedhead::turboOn), true},
        {"GK800", 5, 0.5f, reads(&ampGK800::loCutOn), false},
        {"GK800", 5, 1.0f, reads(&ampGK800::loCutOn), true},
        {"GK800", 6, 0.5f, reads(&ampGK800::hiBoostOn), false},
        {"GK800", 6, 1.0f, reads(&ampGK800::hiBoostOn), true},
        {"GK800", 7, 0.5f, reads(&ampGK800::contourOn), false},
        {"GK800", 7, 1.0f, reads(&ampGK800::contourOn), true},
        {"SuperBassman", 6, 0.5f, reads(&ampSuperBassman::brightOn), false},
        {"SuperBassman", 6, 1.0f, reads(&ampSuperBassman::brightOn), true},
    };
    for (const SwitchCase& c : cases)
    {
        // A new instance per row keeps one row's setting out of the next. No block runs after
        // setParameter, so the switch state has to change in that call.
        auto fx = started(c.id, 44100.0f, 1);
        fx->fx().setParameter(c.index, c.value);
        EXPECT_EQ(c.on(*fx), c.expected) << c.id << " knob " << c.index << " at " << c.value;
    }
}

TEST_F(BassChain, SelectorsCentreTheMiddleBand)
{
    struct Case
    {
        const char* id;
        int index;
        float value;
        float hz;
    };
    const Case cases[] = {
        {"SVT", 2, 0.49f, 200.0f},         {"SVT", 2, 0.5f, 400.0f},     {"SVT", 2, 0.51f, 800.0f},
        {"RedHead", 6, 0.0f, 200.0f},      {"RedHead", 6, 1.0f, 800.0f}, {"SuperBassman", 3, 0.0f, 200.0f},
        {"SuperBassman", 3, 1.0f, 800.0f},
    };
    for (const Case& c : cases)
    {
        auto fx = started(c.id, 44100.0f, 1);
        fx->fx().setParameter(c.index, c.value);
        // One side is made a std::string so that the text is compared and not the pointers. The
        // reference points into the model, so the reads after runSilence see the glided band.
        const FixedPeakEq& eq = c.id == std::string("SVT")       ? modelOf<ampSVT>(*fx).peakEq()
                                : c.id == std::string("RedHead") ? modelOf<ampRedhead>(*fx).peakEq()
                                                                 : modelOf<ampSuperBassman>(*fx).peakEq();
        EXPECT_EQ(eq.centre(1), c.hz) << c.id << " at " << c.value;
        // At 1 % of the remaining distance per block, 400 blocks leave 0.99^400, about 1.8 %, of
        // the way. The check then uses the gain the band has reached, not its target, so this
        // remainder does not matter.
        fx->runSilence(kBlock * 400, kBlock); // the band glides close to its target
        EXPECT_TRUE(peaksAt(eq.band(1), c.hz, eq.band(1).getFixGainDb(), 44100.0)) << c.id;
    }
}

TEST_F(BassChain, NamesAsTheModelsGiveThem)
{
    auto svt = started("SVT", 44100.0f, 1);
    EXPECT_EQ(svt->fx().getParameterName(0), L"Bright ");
    EXPECT_EQ(svt->fx().getParameterName(3), L"Ultra Lo");
    auto gk800 = started("GK800", 44100.0f, 1);
    EXPECT_EQ(gk800->fx().getParameterName(6), L"HiBoostSW");
    EXPECT_EQ(gk800->fx().getParameterName(7), L"Knob");
    auto gk700 = started("GK700RBII", 44100.0f, 1);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(gk700->fx().getParameterName(i), L"Knob");
    auto b15 = started("B15", 44100.0f, 1);
    EXPECT_EQ(b15->fx().getParameterName(3), L"Channel");
    EXPECT_EQ(b15->fx().getParameterText(0), L"7.0");
}

// One model driven directly, block by block, from its first block after the power-on fade.
template <class Model> struct Driven
{
    // The buffers hold one block of silence. The sample rate is set outside the model, in
    // LibCommon, and before powerOn, so a rate left there by an earlier test does not carry into
    // this one.
    explicit Driven(unsigned frames) : in(frames, 0.0f), out(frames)
    {
        LibCommon::sampleRate = 44100.0f;
        model.powerOn(true);
    }
    // The tests here never write to `in`, so each call feeds silence and just moves the model's
    // own glides on by one block.
    void block()
    {
        float* inputs[] = {in.data()};
        float* outputs[] = {out.data()};
        model.process({1, static_cast<int32_t>(in.size()), inputs, outputs});
    }
    // Runs blocks until `started` holds (the power-on fade passes the first ones through).
    template <class Started> void untilStarted(Started&& started)
    {
        // The condition is tested before each block, so the loop stops right after the block that
        // made it true. The limit of 32 makes a model that never starts fail in the caller's
        // checks instead of hanging the test.
        for (int i = 0; i < 32 && !started(model); ++i)
            block();
    }
    Model model;
    std::vector<float> in, out;
};

// Block m of a new instance runs each band at target * (1 - 0.99^m) dB.
TEST_F(BassChain, FixedPeakBandsGlideOnePercentPerBlock)
{
    Driven<ampSVT> svt(64);
    // The gain leaves 0 dB in the first block that runs the bands, so the model stands at block 1
    // when the loop below begins.
    svt.untilStarted([](const ampSVT& m) { return m.peakEq().band(0).getFixGainDb() != 0.0f; });
    const float targets[3] = {3.0f, -3.0f, 3.0f}; // Bass 0.6, Middle 0.4, Treble 0.6
    for (int m = 1; m <= 100; ++m)
    {
        // At the top of pass m the model has run m blocks, since block() comes last in the pass.
        // Bass is at 3 * 0.01 = 0.03 dB for m = 1 and at 3 * (1 - 0.366) = 1.90 dB for m = 100.
        for (int b = 0; b < 3 && (m == 1 || m == 100); ++b)
            EXPECT_NEAR(svt.model.peakEq().band(b).getFixGainDb(), targets[b] * (1.0 - std::pow(0.99, m)),
                        1e-4)
                << "block " << m << " band " << b;
        svt.block();
    }
}

TEST_F(BassChain, RateChangesKeepCentresAndGains)
{
    auto svt = started("SVT", 44100.0f, 1);
    svt->fx().setParameter(2, 1.0f);
    // Stops while the gain is still on its way to -3 dB, so a glide that restarted at 0 or jumped
    // to its target would show after the rate change.
    svt->runSilence(kBlock * 50, kBlock);
    const float glided = modelOf<ampSVT>(*svt).peakEq().band(1).getFixGainDb();
    svt->setSampleRate(32000.0f);
    svt->runSilence(kBlock, kBlock); // the next block redesigns the band for the new rate
    const ampSVT& moved = modelOf<ampSVT>(*svt);
    EXPECT_EQ(moved.peakEq().centre(1), 800.0f);
    const float now = moved.peakEq().band(1).getFixGainDb();
    // One block after the change the gain has moved by 1 % of what was left: from -1.2 dB, for
    // example, it goes to -1.2 + 0.01 * (-1.8) = -1.218 dB.
    EXPECT_NEAR(now, glided + 0.01f * (-3.0f - glided), 1e-5) << "the glide goes on from where it was";
    EXPECT_TRUE(peaksAt(moved.peakEq().band(1), 800.0, now, 32000.0));

    auto power = started("PowerAmp", 44100.0f, 1);
    power->setSampleRate(32000.0f);
    // The test runs no block here, unlike for the SVT: the rate change alone has to leave these
    // filters designed for 32 kHz and at their full gain.
    const ampPoweramp& p = modelOf<ampPoweramp>(*power);
    EXPECT_TRUE(peaksAt(p.tonePeak(0), 82.0, 3.0, 32000.0));   // Bass 0.6
    EXPECT_TRUE(peaksAt(p.tonePeak(1), 700.0, -3.0, 32000.0)); // Middle 0.4
    EXPECT_TRUE(peaksAt(p.tonePeak(2), 4500.0, 3.0, 32000.0)); // Treble 0.6
}

// The knob tables of every rate, for an instance made at the rate and one moved there: the
// crossovers of the row at knob 0.5 in Hz.
TEST_F(BassChain, KnobTablesExistAtEveryRate)
{
    struct Case
    {
        const char* id;
        int index;
        double lowHz, highHz;
        // The lambdas below spell out their reference return type, because a plain lambda would
        // return a copy and the caller's reference would then dangle.
        std::function<const GainKnob&(FxHarness&)> block;
    };
    const Case cases[] = {
        {"RedHead", 3, 35.0, 1161.0,
         [](FxHarness& f) -> const GainKnob& { return modelOf<ampRedhead>(f).auralKnob(); }},
        {"GK700RBII", 2, 260.0, 3000.0,
         [](FxHarness& f) -> const GainKnob& { return modelOf<ampGK700>(f).presenceKnob(); }},
        {"PowerAmp", 1, 140.0, 3000.0,
         [](FxHarness& f) -> const GainKnob& { return modelOf<ampPoweramp>(f).presenceKnob(); }},
    };
    for (const Case& c : cases)
        for (float rate : {48000.0f, 88200.0f, 96000.0f})
        {
            auto made = started(c.id, rate, 1);
            auto moved = started(c.id, 44100.0f, 1);
            moved->setSampleRate(rate);
            for (FxHarness* fx : {made.get(), moved.get()})
            {
                fx->fx().setParameter(c.index, 0.5f);
                const GainKnob& k = c.block(*fx);
                // B0 itself differs from rate to rate for the same crossover. Turning it back into
                // Hz lets one expected frequency serve all three rates.
                EXPECT_NEAR(crossoverHz(k.getLowFilter().getB0(), rate), c.lowHz, 0.01)
                    << c.id << " " << rate;
                EXPECT_NEAR(crossoverHz(k.getHighFilter().getB0(), rate), c.highHz, 0.01)
                    << c.id << " " << rate;
                EXPECT_GT(k.getTarget(1), 0.0f);
                EXPECT_TRUE(isCleanAudio(fx->run({SignalGenerator::pluck(rate, 55.0, 4096)}, kBlock)));
            }
        }
}

// Entry 22 has no response at 22050 Hz: the cabinet step passes the signal on.
TEST_F(BassChain, PowerAmpWithoutACabinetResponsePassesThrough)
{
    auto fx = settled("PowerAmp", 22050.0f);
    EXPECT_EQ(modelOf<ampPoweramp>(*fx).cabinet().getResponse(), nullptr);
    const Signal out = fx->run({SignalGenerator::pluck(22050.0, 55.0, 8192)}, kBlock);
    EXPECT_TRUE(isCleanAudio(out));
    EXPECT_GT(peak(out), 0.01f);
    auto moved = started("PowerAmp", 44100.0f, 1);
    moved->setSampleRate(22050.0f);
    moved->runSilence(44100, kBlock); // the knob glides settle as in the one made at the rate
    EXPECT_EQ(modelOf<ampPoweramp>(*moved).cabinet().getResponse(), nullptr);
    // Both instances get the same pluck after their glides. The tolerance is there because a glide
    // that closes a fraction of the gap per block comes near its target without landing on the
    // same value in both.
    EXPECT_TRUE(closeSamples(moved->run({SignalGenerator::pluck(22050.0, 55.0, 8192)}, kBlock), out, 2e-3f));
}

TEST_F(BassChain, Acoustic360MidSelectorAndDrive)
{
    struct Case
    {
        float value;
        int hz;
    };
    const Case cases[] = {{0.29f, 50},  {0.3f, 100},   {0.35f, 100}, {0.45f, 200},
                          {0.55f, 400}, {0.65f, 1000}, {0.8f, 2200}};
    auto fx = started("Acoustic360", 44100.0f, 1);
    const ampAcoustic360& a = modelOf<ampAcoustic360>(*fx);
    for (const Case& c : cases)
    {
        fx->fx().setParameter(5, c.value);
        EXPECT_EQ(a.midCentre(), static_cast<float>(c.hz)) << c.value;
        EXPECT_EQ(fx->fx().getParameterText(5), std::to_wstring(c.hz));
        EXPECT_TRUE(peaksAt(a.midPeak(), c.hz, -4.8, 44100.0)) << c.value; // knob 6 at 0.3
    }
    fx->fx().setParameter(1, 0.0f);
    // The drive knob spans 0 to 12 dB of pre gain: 0 gives a factor of 1, and 1 gives 10^(12/20) =
    // 3.98.
    EXPECT_EQ(a.tube(0).curve().preGain, 1.0f);
    fx->fx().setParameter(1, 1.0f);
    EXPECT_FLOAT_EQ(a.tube(0).curve().preGain, 3.9810717f);
}

TEST_F(BassChain, BlendsMoveFivePercentPerBlock)
{
    auto fx = started("SuperBassman", 44100.0f, 1);
    fx->fx().setParameter(1, 1.0f);
    EXPECT_EQ(modelOf<ampSuperBassman>(*fx).blend().getTarget(), 0.99881107f);
    fx->fx().setParameter(1, 0.0f);
    EXPECT_EQ(modelOf<ampSuperBassman>(*fx).blend().getTarget(), 0.0f);

    Driven<ampAcoustic360> a(32); // blend target 0.5
    EXPECT_EQ(a.model.blend().getValue(), 0.0f);
    // Stops after the first block that moves the blend, so the value is one step from 0: 0.05 *
    // 0.5 = 0.025. The next step covers 5 % of the remaining 0.475 and ends at 0.04875.
    a.untilStarted([](const ampAcoustic360& m) { return m.blend().getValue() != 0.0f; });
    EXPECT_FLOAT_EQ(a.model.blend().getValue(), 0.025f);
    a.block();
    EXPECT_FLOAT_EQ(a.model.blend().getValue(), 0.025f + 0.475f * 0.05f);
}

// At exactly 0.5 no tube stage runs: at a level below the sag's knee the chain is linear.
TEST_F(BassChain, B15ChannelSwitch)
{
    const std::vector<float> quiet = SignalGenerator::pluck(44100.0, 110.0, 8192, 1, 0.01f);
    std::vector<float> louder = quiet;
    for (float& v : louder)
        v *= 2.0f;
    for (float value : {0.0f, 0.5f, 1.0f})
    {
        auto a = started("B15", 44100.0f, 1);
        auto b = started("B15", 44100.0f, 1);
        a->fx().setParameter(3, value);
        b->fx().setParameter(3, value);
        const ampB15::Channel expected = value < 0.5f   ? ampB15::Channel::One
                                         : value > 0.5f ? ampB15::Channel::Two
                                                        : ampB15::Channel::None;
        EXPECT_EQ(modelOf<ampB15>(*a).channel(), expected);
        const Signal x = a->run({quiet}, kBlock), y = b->run({louder}, kBlock);
        double worst = 0.0;
        // Doubling the input of a linear chain doubles its output, so 2x - y is zero but for
        // rounding; a tube curve breaks that. The two limits are relative to the output peak and
        // lie a factor of 1000 apart.
        for (size_t i = 0; i < x[0].size(); ++i)
            worst = std::max(worst, std::abs(2.0 * x[0][i] - y[0][i]));
        if (value == 0.5f)
        {
            EXPECT_LT(worst, 1e-6 * peak(y)) << "linear at 0.5";
        }
        else
        {
            EXPECT_GT(worst, 1e-3 * peak(y)) << "shaped at " << value;
        }
    }
}

TEST_F(BassChain, OrangeAD200IgnoresAnUnchangedValue)
{
    auto plain = started("OrangeAD200", 44100.0f, 1);
    auto touched = started("OrangeAD200", 44100.0f, 1);
    const Signal in = {SignalGenerator::pluck(44100.0, 55.0, 4096)};
    // The first run puts signal into the filters and glides, so a setParameter that resets or
    // restarts something has state to disturb.
    Signal a = plain->run(in, kBlock), b = touched->run(in, kBlock);
    for (int i = 0; i < 5; ++i)
        touched->fx().setParameter(i, touched->fx().getParameter(i));
    append(a, plain->run(in, kBlock));
    append(b, touched->run(in, kBlock));
    EXPECT_TRUE(sameSamples(a, b));
}

TEST_F(BassChain, Acoustic360TakesTheToneStackTableOfTheNewRate)
{
    auto fx = started("Acoustic360", 44100.0f, 1);
    fx->setSampleRate(48000.0f);
    // Made after the rate change and given no rate of its own, so its tables are those for 48 kHz.
    // The three knob values have to equal the model's defaults, or the exact comparisons below
    // fail.
    Tonestack fresh;
    fresh.setType(1);
    fresh.setKnobs(0.6f, 0.8f, 0.6f);
    const Tonestack& t = modelOf<ampAcoustic360>(*fx).toneStack();
    EXPECT_EQ(t.getType(), 1);
    EXPECT_EQ(t.getLowGain(), fresh.getLowGain());
    EXPECT_EQ(t.getMiddleGain(), fresh.getMiddleGain());
    EXPECT_EQ(t.getHighGain(), fresh.getHighGain());
    EXPECT_EQ(t.getLowFilter().getB0(), fresh.getLowFilter().getB0());
}

TEST_F(BassChain, SilenceGivesSilence)
{
    for (const char* id : kBassAmps)
    {
        auto fx = started(id, 44100.0f, 1);
        // The comparison with 0 has no tolerance: a constant offset from a biased tube stage or a
        // leftover of the power-on would fail.
        EXPECT_EQ(peak(fx->run(silence(1, 8192), kBlock)), 0.0f) << id;
    }
}
} // namespace
