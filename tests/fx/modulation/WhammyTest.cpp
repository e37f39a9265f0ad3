// The expression-pedal shifters: output in each mode against the shifter's return, the interval
// tables block by block, the shifter's set-up, what unreturned positions carry, the mode text,
// and a pedal sweep to an octave up on the real shifter.
#include "fx/FxFamilyTest.h"

#include "fx/modulation/MonoBlock.h"
#include "fx/modulation/fxDigitechWhammy.h"
#include "fx/modulation/fxWhammy.h"
#include "support/AllocationCounter.h"
#include "support/PitchShifterSpy.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace vexa::test;

constexpr int kFrames = 64;
constexpr int kPedal = 2, kMode = 3; // "KELTO.DigitechWhammy"

class Whammy : public FxFamilyTest
{
protected:
    std::shared_ptr<PitchShifterSpy::Log> log = std::make_shared<PitchShifterSpy::Log>();
    std::vector<float> x = SignalGenerator::sine(44100.0, 220.0, kFrames, 0.5f);

    std::unique_ptr<fxDigitechWhammy> spied()
    {
        auto fx = std::make_unique<fxDigitechWhammy>(std::make_unique<PitchShifterSpy>(log));
        fx->powerOn(true);
        std::vector<float> y(kFrames);
        for (int i = 0; i < 10; ++i) // the power fades, on silence
            block(*fx, std::vector<float>(kFrames, 0.0f), y);
        return fx;
    }

    static void block(IFxCommon& fx, const std::vector<float>& in, std::vector<float>& out)
    {
        runMonoBlock(fx, in, out);
    }
};

// The spy's way of writing a number.
std::string number(double v)
{
    std::string s = std::to_string(v);
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.')
        s.pop_back();
    return s;
}

// The pitch call of each block: the last set-pitch call before each putSamples.
std::vector<std::string> pitchPerBlock(const std::vector<std::string>& calls)
{
    std::vector<std::string> pitches;
    std::string last;
    for (const std::string& c : calls)
        if (c.rfind("setPitch", 0) == 0)
            last = c;
        else if (c == "putSamples")
            pitches.push_back(last);
    return pitches;
}

std::vector<std::string> setUpCalls(const std::string& rate)
{
    return {"setSetting(0,1)",  "setSetting(2,1)", "setSetting(3,20)",
            "setSetting(4,10)", "setSetting(5,5)", "setSampleRate(" + rate + ")",
            "setChannels(1)",   "setRate(1)"};
}

std::vector<std::string> callsBeforeFirstPitch(const std::vector<std::string>& calls)
{
    return {calls.begin(), std::find_if(calls.begin(), calls.end(),
                                        [](const std::string& c) { return c.rfind("setPitch", 0) == 0; })};
}

TEST_F(Whammy, LevelLaw)
{
    fxDigitechWhammy fx(std::make_unique<PitchShifterSpy>(log));
    for (auto [v, level] : {std::pair{0.0f, 0.1}, {0.5f, 0.3666}, {1.0f, 0.9989}})
    {
        fx.setParameter(1, v);
        EXPECT_NEAR(fx.level(), level, 5e-5) << v;
    }
}

// Each case: mode, level knob, pedal; the shifter returns `wet` everywhere; the expected output
// from the input x and the level L.
TEST_F(Whammy, OutputInEachModeAgainstTheShiftersReturn)
{
    constexpr float kWet = 0.25f;
    struct Case
    {
        float mode, levelKnob, pedal, shiftedGain, dryGain;
    };
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f, 0.0f, 1.0f},           // heel: the input itself, whatever the level
        {0.0f, 1.0f, 0.0f, 0.0f, 1.0f},           //
        {0.0f, 0.5f, 0.5f, 0.3666f, 0.0f},        // the shifted signal times L
        {0.0f, 0.0f, 0.5f, 0.1f, 0.0f},           // 0.1 of it at level 0, not silence
        {1.0f, 0.0f, 0.0f, 0.1f, 0.9f},           // Harmony: L shifted, 1 - L dry
        {1.0f, 1.0f, 0.7f, 0.998929f, 0.001071f}, //
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message()
                     << "mode " << c.mode << ", level " << c.levelKnob << ", pedal " << c.pedal);
        auto fx = spied();
        fx->setParameter(kMode, c.mode);
        fx->setParameter(1, c.levelKnob);
        fx->setParameter(kPedal, c.pedal);
        log->returned = kFrames;
        log->value = kWet;
        std::vector<float> y(kFrames);
        block(*fx, x, y);
        for (size_t j = 0; j < x.size(); ++j)
        {
            ASSERT_NEAR(y[j], c.shiftedGain * kWet + c.dryGain * x[j], 2e-5f) << "sample " << j;
        }
        if (c.dryGain == 1.0f)
        {
            EXPECT_EQ(y, x) << "sample for sample";
        }
    }
}

TEST_F(Whammy, IntervalTablesSetThePitchEveryBlock)
{
    struct Case
    {
        float mode, interval;
        std::string call;
        double (*pitch)(double p);
    };
    const Case cases[] = {
        {0.0f, 0.1f, "setPitchSemiTones",
         [](double p) { return static_cast<double>(12.0f * static_cast<float>(p)); }},
        {1.0f, 0.3f, "setPitchSemiTones",
         [](double p) { return static_cast<double>(4.0f * static_cast<float>(p) + 7.0f); }},
        {1.0f, 0.0f, "setPitchOctaves",
         [](double p) { return static_cast<double>(2.0f * static_cast<float>(p) - 1.0f); }},
        {0.0f, 1.0f, "setPitchOctaves",
         [](double p) { return static_cast<double>(-3.0f * static_cast<float>(p)); }},
        {1.0f, 0.9f, "setPitchSemiTones",
         [](double p) { return static_cast<double>(2.0f * static_cast<float>(p) + 2.0f); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << ", interval " << c.interval);
        auto fx = spied();
        fx->setParameter(kMode, c.mode);
        fx->setParameter(0, c.interval);
        fx->setParameter(kPedal, 1.0f);
        log->calls.clear();
        std::vector<std::string> expected;
        float p = 0.0f;
        std::vector<float> y(kFrames);
        for (int b = 0; b < 6; ++b)
        {
            block(*fx, x, y);
            p = static_cast<float>(p + (1.0 - p) * 0.1);
            expected.push_back(c.call + "(" + number(c.pitch(p)) + ")");
        }
        EXPECT_EQ(pitchPerBlock(log->calls), expected);
        EXPECT_FLOAT_EQ(fx->pedalPosition(), p);
    }
}

// The older model's top settings follow the same rows instead of keeping a stale shift.
TEST_F(Whammy, OlderModelFollowsTheTopRowsAndSetsUpAtEveryRate)
{
    fxWhammy fx(std::make_unique<PitchShifterSpy>(log));
    EXPECT_EQ(callsBeforeFirstPitch(log->calls), setUpCalls("44100"));
    fx.powerOn(true);
    std::vector<float> y(kFrames);
    for (int i = 0; i < 10; ++i)
        block(fx, x, y);
    fx.setParameter(2, 0.0f); // Shifter
    fx.setParameter(0, 1.0f);
    log->calls.clear();
    block(fx, x, y);
    const float p = fx.pedalPosition();
    EXPECT_EQ(pitchPerBlock(log->calls),
              std::vector<std::string>{"setPitchOctaves(" + number(static_cast<double>(-3.0f * p)) + ")"});
    fx.setParameter(2, 1.0f); // Harmony
    fx.setParameter(0, 0.9f);
    log->calls.clear();
    block(fx, x, y);
    EXPECT_EQ(pitchPerBlock(log->calls),
              std::vector<std::string>{"setPitchSemiTones(" +
                                       number(static_cast<double>(2.0f * fx.pedalPosition() + 2.0f)) + ")"});
    log->calls.clear();
    LibCommon::sampleRate = 96000.0f;
    fx.fxOnSampleRateChanged();
    EXPECT_EQ(callsBeforeFirstPitch(log->calls), setUpCalls("96000"));
}

TEST_F(Whammy, SetUpAtConstructionAndEveryRate)
{
    fxDigitechWhammy fx(std::make_unique<PitchShifterSpy>(log));
    EXPECT_EQ(callsBeforeFirstPitch(log->calls), setUpCalls("44100"));
    log->calls.clear();
    LibCommon::sampleRate = 48000.0f;
    fx.fxOnSampleRateChanged();
    EXPECT_EQ(callsBeforeFirstPitch(log->calls), setUpCalls("48000"));
    EXPECT_GT(std::count(log->calls.begin(), log->calls.end(), "clear"), 0) << "primed, then cleared";
}

// Where the shifter returns nothing, Shifter mode sends this block's input times L, never the
// output buffer's earlier contents; Harmony mode the dry input.
TEST_F(Whammy, UnreturnedPositionsCarryTheInput)
{
    for (float mode : {0.0f, 1.0f})
    {
        auto fx = spied();
        fx->setParameter(kMode, mode);
        fx->setParameter(kPedal, 1.0f);
        log->returned = 0;
        std::vector<float> y(kFrames, 9.0f);
        block(*fx, x, y);
        EXPECT_EQ(log->atReceive, x) << "mode " << mode;
        for (size_t j = 0; j < x.size(); ++j)
            ASSERT_NEAR(y[j], mode == 0.0f ? fx->level() * x[j] : x[j], 1e-6f) << "mode " << mode;
    }
}

// Shifter mode at the heel neither feeds nor drains the shifter; leaving the heel, it starts
// from a cleared shifter instead of replaying what it held from before.
TEST_F(Whammy, LeavingTheHeelStartsFromAClearedShifter)
{
    auto fx = spied();
    fx->setParameter(kMode, 0.0f);
    std::vector<float> y(kFrames);
    log->calls.clear();
    block(*fx, x, y);
    EXPECT_EQ(std::count(log->calls.begin(), log->calls.end(), "putSamples"), 0);
    fx->setParameter(kPedal, 1.0f);
    log->calls.clear();
    block(*fx, x, y);
    block(*fx, x, y);
    ASSERT_EQ(std::count(log->calls.begin(), log->calls.end(), "clear"), 1);
    EXPECT_LT(std::find(log->calls.begin(), log->calls.end(), "clear"),
              std::find(log->calls.begin(), log->calls.end(), "putSamples"));
}

TEST_F(Whammy, ModeTextNamesWhatRuns)
{
    fxDigitechWhammy fx(std::make_unique<PitchShifterSpy>(log));
    for (auto [v, text] :
         {std::pair{0.0f, L"Shifter"}, {0.5f, L"Shifter"}, {0.7f, L"Shifter"}, {1.0f, L"Harmony"}})
    {
        fx.setParameter(kMode, v);
        EXPECT_EQ(fx.getParameterText(kMode), text) << v;
        EXPECT_EQ(fx.harmonyRuns(), v == 1.0f) << v;
    }
    fxWhammy older(std::make_unique<PitchShifterSpy>(log));
    EXPECT_EQ(older.getParameterText(2), L"10.0");
}

// Shifter, interval 1 (an octave up), the pedal gliding to the toe: a 220 Hz sine comes out at
// 440 Hz once the glide and the pipeline are through.
TEST_F(Whammy, PedalSweepsAnOctaveUpOnTheRealShifter)
{
    constexpr float kRate = 48000.0f;
    auto fx = started("KELTO.DigitechWhammy", kRate, 1);
    fx->fx().setParameter(kMode, 0.0f);
    fx->fx().setParameter(0, 0.1f);
    fx->fx().setParameter(1, 1.0f);
    fx->fx().setParameter(kPedal, 1.0f);
    const Signal out = fx->process(both(SignalGenerator::sine(kRate, 220.0, 24000, 0.5f), 1), 128);
    ASSERT_TRUE(isCleanAudio(out));
    const std::vector<float> tail(out[0].begin() + 9600, out[0].end()); // from 0.2 s
    double best = 0.0, loudest = 0.0;
    for (double hz = 100.0; hz <= 1000.0; hz += 1.0)
        if (const double a = amplitudeAt(tail, kRate, hz); a > loudest)
        {
            loudest = a;
            best = hz;
        }
    EXPECT_NEAR(best, 440.0, 0.02 * 440.0);
    EXPECT_GT(loudest, 0.1);
}

// Neither a held nor a moving pedal costs an allocation: the default pedal's glide, then the
// pedal rocked between heel and toe block by block in both modes.
TEST_F(Whammy, HeldAndMovingPedalsAllocateNothing)
{
    auto fx = started("Whammy", 48000.0f, 2);
    const Signal in = both(SignalGenerator::sine(48000.0, 220.0, 128 * 400, 0.5f), 2);
    fx->run(in, 128); // the default pedal glides to 0.5 and comes to rest
    fx->run(in, 128);
    EXPECT_EQ(fx->lastAllocations(), 0u);

    constexpr int kWhammyMode = 2, kWhammyPedal = 3;
    const Signal piece = slice(in, 0, 128);
    for (float mode : {0.0f, 1.0f})
    {
        fx->fx().setParameter(kWhammyMode, mode);
        std::size_t allocations = 0;
        for (int i = 0; i < 200; ++i)
        {
            fx->fx().setParameter(kWhammyPedal, static_cast<float>(i % 20) / 19.0f);
            ASSERT_TRUE(isCleanAudio(fx->run(piece, 128)));
            allocations += fx->lastAllocations();
        }
        EXPECT_EQ(allocations, 0u) << "mode " << mode;
    }
}
} // namespace

namespace
{
// A block of non-finite input, then reset() as the engine does it: the effect sounds again
// instead of staying silent behind its output guard.
TEST_F(Whammy, SoundsAgainAfterANonFiniteBlockAndReset)
{
    for (const char* id : {"KELTO.DigitechWhammy", "Whammy"})
    {
        auto fx = started(id, 48000.0f, 1);
        const Signal sine = both(SignalGenerator::sine(48000.0, 220.0, 24000, 0.5f), 1);
        fx->process(sine, 128);
        fx->process(both(std::vector<float>(128, std::numeric_limits<float>::quiet_NaN()), 1), 128);
        fx->fx().reset();
        const Signal out = fx->process(sine, 128);
        ASSERT_TRUE(isCleanAudio(out)) << id;
        EXPECT_GT(peak(slice(out, 12000, 12000)), 0.1f) << id;
    }
}
} // namespace
