/*
 * Checks how the effect base class fades when switched, follows the sample rate, answers default
 * queries and stores parameters, and that the format helpers cut long text. The fade tests feed
 * blocks of ones through ProbeFx, so an output sample shows directly the gain applied to it. A
 * switch has two phases: the old signal fades to zero and the effect is reset, then the next block
 * fades the new signal in. The sample rate and the list of refusals are globals, so small scope
 * objects set them up before the effect is built.
 */
#include "ProbeFx.h"

#include "dsp/FxFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace
{
// Sets the global sample rate for one scope. Declare it before the effect, because the fade length
// is worked out at construction from this rate. The destructor writes 44100 rather than the
// earlier value, so nested guards would not restore an outer rate.
struct RateGuard
{
    explicit RateGuard(float rate) { LibCommon::sampleRate = rate; }
    ~RateGuard() { LibCommon::sampleRate = 44100.0f; }
};

// Runs one block of a constant 1.0 mono input through fx and returns the output.
std::vector<float> runOnes(FxCommon& fx, int frames)
{
    // The output starts at -7, a value no test expects, so a sample the effect leaves unwritten
    // shows up as a mismatch.
    std::vector<float> in(static_cast<size_t>(frames), 1.0f), out(static_cast<size_t>(frames), -7.0f);
    float* ip = in.data();
    float* op = out.data();
    IFxCommon::ProcessParam p{1, frames, &ip, &op, &ip};
    fx.process(p);
    return out;
}

float ramp(int i)
{
    // 132 is the fade length at 44100, so this ramp fits only tests that run at that rate.
    return static_cast<float>(i) / 132.0f;
}
} // namespace

TEST(FxCommon, FadeLengthFollowsRate)
{
    // The lengths are 3 ms in samples, cut to a whole number: 44100 * 0.003 = 132.3 gives 132, and
    // 88200 * 0.003 = 264.6 gives 264, not 265.
    for (auto [rate, length] : {std::pair{22050.f, 66.f},
                                {32000.f, 96.f},
                                {44100.f, 132.f},
                                {48000.f, 144.f},
                                {88200.f, 264.f},
                                {96000.f, 288.f}})
    {
        RateGuard guard(rate);
        ProbeFx fx;
        EXPECT_EQ(fx.fadeLength(), length) << rate;
    }
}

TEST(FxCommon, SetSampleRateAloneKeepsFadeLength)
{
    RateGuard guard(44100.f);
    ProbeFx fx;
    fx.setSampleRate(48000.f);
    EXPECT_EQ(fx.fadeLength(), 132.f);
    // The new rate reaches the fade length only through this call, so a caller needs both steps,
    // in this order.
    fx.fxOnSampleRateChanged();
    EXPECT_EQ(fx.fadeLength(), 144.f);
}

TEST(FxCommon, NewEffectPassesInputUntilSwitchedOn)
{
    RateGuard guard(44100.f);
    ProbeFx fx;
    for (float v : runOnes(fx, 64))
        EXPECT_EQ(v, 1.0f);
    EXPECT_EQ(fx.blocks, 0);
}

TEST(FxCommon, SwitchOnRampsAt44100With512Frames)
{
    RateGuard guard(44100.f);
    ProbeFx fx;
    fx.powerOn(true);
    const auto fadeOut = runOnes(fx, 512);
    // The first sample is already down to 130/132 and sample 130 is the first zero, so the
    // fade-out takes 131 samples and the rest of the block stays silent.
    for (int i = 0; i <= 130; ++i)
        ASSERT_EQ(fadeOut[i], ramp(130 - i)) << i;
    for (int i = 131; i < 512; ++i)
        ASSERT_EQ(fadeOut[i], 0.0f) << i;
    // The reset comes once the fade-out has reached zero, and the effect's own block has not run
    // up to here.
    EXPECT_EQ(fx.resets, 1);
    EXPECT_EQ(fx.blocks, 0);

    // Input and output both rise over 132 samples; the probe doubles its input.
    const auto fadeIn = runOnes(fx, 512);
    // At sample 66 both ramps stand at 0.5, so the output is 2 * 0.5 * 0.5 = 0.5.
    for (int i = 0; i < 132; ++i)
        ASSERT_EQ(fadeIn[i], 2.0f * ramp(i) * ramp(i)) << i;
    for (int i = 132; i < 512; ++i)
        ASSERT_EQ(fadeIn[i], 2.0f) << i;
    EXPECT_EQ(fx.resets, 1);
    EXPECT_EQ(fx.blocks, 1);
}

TEST(FxCommon, SwitchOnWith64FrameBlocksSilencesOnlyTheEndingBlock)
{
    RateGuard guard(44100.f);
    ProbeFx fx;
    fx.powerOn(true);
    std::vector<float> out;
    for (int b = 0; b < 3; ++b)
    {
        const auto block = runOnes(fx, 64);
        out.insert(out.end(), block.begin(), block.end());
        // Two blocks end at sample 127, where the gain is still 3/132. Zero is reached at sample
        // 130, inside the third block, so the reset happens there.
        EXPECT_EQ(fx.resets, b == 2 ? 1 : 0) << b;
    }
    for (int i = 0; i <= 130; ++i)
        ASSERT_EQ(out[i], ramp(130 - i)) << i;
    for (int i = 131; i < 192; ++i)
        ASSERT_EQ(out[i], 0.0f) << i;
    // The fade-in waits for a new block instead of starting in the silent rest of the third one,
    // so it begins at sample 0 here.
    const auto next = runOnes(fx, 64);
    EXPECT_EQ(next[0], 0.0f);
    EXPECT_EQ(next[10], 2.0f * ramp(10) * ramp(10));
}

TEST(FxCommon, SwitchOffFadesOutThenPassesDryInput)
{
    RateGuard guard(44100.f);
    ProbeFx fx;
    fx.powerOn(true);
    // One block fades the dry input out and the next fades the effect in, which leaves the effect
    // at full level before it is switched off.
    runOnes(fx, 512);
    runOnes(fx, 512);
    fx.powerOn(false);
    const auto fadeOut = runOnes(fx, 512);
    // The effect keeps running while it fades out, and only its output is ramped, hence one ramp
    // factor instead of the squared one of the fade-in.
    for (int i = 0; i <= 130; ++i)
        ASSERT_EQ(fadeOut[i], 2.0f * ramp(130 - i)) << i;
    EXPECT_EQ(fadeOut[131], 0.0f);
    EXPECT_TRUE(fx.isBypassed());
    EXPECT_EQ(fx.resets, 2);
    const auto dry = runOnes(fx, 512);
    // The dry signal also returns over 132 samples, on a single ramp. The block count below stays
    // at 2, as the effect no longer runs.
    for (int i = 0; i < 132; ++i)
        ASSERT_EQ(dry[i], ramp(i)) << i;
    EXPECT_EQ(dry[200], 1.0f);
    EXPECT_EQ(fx.blocks, 2);
}

TEST(FxCommon, PowerOnWhileRunningRestartsTheCycle)
{
    RateGuard guard(44100.f);
    ProbeFx fx;
    fx.powerOn(true);
    runOnes(fx, 512);
    runOnes(fx, 512);
    fx.powerOn(true);
    const auto out = runOnes(fx, 512);
    // The running effect is what fades out here, from 2 * 130/132 downwards. It is then reset a
    // second time and stays switched on.
    EXPECT_EQ(out[0], 2.0f * ramp(130));
    EXPECT_EQ(out[300], 0.0f);
    EXPECT_EQ(fx.resets, 2);
    EXPECT_FALSE(fx.isBypassed());
}

TEST(FxCommon, ZeroFramesMovesNoRampButStillRunsTheBlock)
{
    RateGuard guard(44100.f);
    ProbeFx fx;
    fx.powerOn(true);
    runOnes(fx, 0);
    // Had the empty block moved the fade, this first sample would be lower than 130/132.
    EXPECT_EQ(runOnes(fx, 512)[0], ramp(130));
    runOnes(fx, 512);
    const int blocks = fx.blocks;
    runOnes(fx, 0);
    EXPECT_EQ(fx.blocks, blocks + 1);
}

TEST(FxCommon, DefaultsOfTextsTempoAndData)
{
    ProbeFx fx;
    fx.setParameter(0, 0.55f);
    EXPECT_EQ(fx.getParameterText(0), L"5.5");
    EXPECT_EQ(fx.getParameterName(3), L"3");
    EXPECT_EQ(fx.bpm(), 60.0f);
    struct BpmProbe : ProbeFx
    {
        // Counts the notifications, so a tempo change that is announced twice fails as well as one
        // that is not announced.
        int calls = 0;
        void onBpmChanged() override { ++calls; }
    } tempo;
    tempo.setBpm(120.0f);
    EXPECT_EQ(tempo.bpm(), 120.0f);
    EXPECT_EQ(tempo.calls, 1);
    // Starts from a value other than the expected one, so the check proves that the call writes
    // its argument.
    FxCapability c = AllChannels;
    fx.capability(c);
    EXPECT_EQ(c, Mono);
    EXPECT_FALSE(fx.getBinaryData(0, nullptr, 0));
    EXPECT_EQ(fx.getBinaryDataSize(0), 0);
}

TEST(FxCommon, EmptyBlockCallableThrows)
{
    ProbeFx fx;
    fx.powerOn(true);
    // Finishes the fade-out first, since the effect's block is not called during it and the empty
    // callable would go unnoticed.
    runOnes(fx, 512);
    float buffer[8] = {};
    float* ptr = buffer;
    std::function<void()> empty;
    EXPECT_THROW(fx.processWithFade(&ptr, &ptr, 8, 1, empty), std::bad_function_call);
}

namespace
{
// A knob (0..1, default 0.25) and a physical value (-12..12, default 3); records what reaches
// the effect and what was stored at that moment.
class StoreProbe : public FxCommon
{
public:
    // The first entry gives just a default and relies on the spec's own limits, which the range
    // test below expects to be 0 and 1.
    static constexpr FxParameterSpec kSpecs[2] = {{0.25f}, {3.0f, -12.0f, 12.0f}};

    explicit StoreProbe(RepeatedValues repeats = RepeatedValues::Apply) { defineParameters(kSpecs, repeats); }

    struct Call
    {
        int index;
        float value;
        float storedBefore;
    };
    std::vector<Call> calls;

protected:
    // Reads param(index) during the call, which is how the tests see whether the old value is
    // still stored at that moment.
    void applyParameter(int index, float value) override { calls.push_back({index, value, param(index)}); }
};

struct IgnoringStoreProbe : StoreProbe
{
    IgnoringStoreProbe() : StoreProbe(RepeatedValues::Ignore) {}
};

// The refusals the store reports, collected by the reporter the tests install.
std::vector<std::pair<int, float>> refusals;

// Empties the shared list and installs a reporter for one scope. The lambda captures nothing and
// can still fill the list, because the list is a global.
struct ReporterScope
{
    ReporterScope()
    {
        refusals.clear();
        FxParameters::setRefusalReporter([](int index, float value) { refusals.emplace_back(index, value); });
    }
    ~ReporterScope() { FxParameters::setRefusalReporter(nullptr); }
};

constexpr float kInf = std::numeric_limits<float>::infinity();
} // namespace

TEST(FxParameterStore, StartsAtTheDefaultsAndAppliesBeforeStoring)
{
    StoreProbe fx;
    EXPECT_EQ(fx.getNumParameters(), 2);
    EXPECT_EQ(fx.getParameter(0), 0.25f);
    EXPECT_EQ(fx.getParameter(1), 3.0f);
    EXPECT_TRUE(fx.calls.empty()) << "nothing is applied until the effect asks";
    fx.setParameter(1, -4.5f);
    ASSERT_EQ(fx.calls.size(), 1u);
    EXPECT_EQ(fx.calls[0].value, -4.5f);
    EXPECT_EQ(fx.calls[0].storedBefore, 3.0f) << "the mapping runs before the value is stored";
    EXPECT_EQ(fx.getParameter(1), -4.5f);
}

// Every offer against each parameter: what is stored afterwards, whether it reached the effect
// and whether it was reported as refused.
TEST(FxParameterStore, RefusesNonFiniteAndLimitsToTheRange)
{
    struct Case
    {
        const char* name;
        int index;
        float offered;
        float stored;
        bool applied;
        bool reported;
    };
    const Case cases[] = {
        {"NaN", 0, std::nanf(""), 0.25f, false, true},
        {"+inf", 0, kInf, 0.25f, false, true},
        {"-inf", 1, -kInf, 3.0f, false, true},
        {"NaN physical", 1, std::nanf(""), 3.0f, false, true},
        {"1e30", 0, 1e30f, 1.0f, true, false},
        {"-1e30", 0, -1e30f, 0.0f, true, false},
        {"1e30 physical", 1, 1e30f, 12.0f, true, false},
        {"-1e30 physical", 1, -1e30f, -12.0f, true, false},
        {"in range", 1, 7.5f, 7.5f, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ReporterScope reporter;
        StoreProbe fx;
        fx.setParameter(c.index, c.offered);
        EXPECT_EQ(fx.getParameter(c.index), c.stored);
        // 1 - c.index picks the other of the two parameters, which has to stay at its default.
        EXPECT_EQ(fx.getParameter(1 - c.index), StoreProbe::kSpecs[1 - c.index].defaultValue);
        ASSERT_EQ(fx.calls.size(), c.applied ? 1u : 0u);
        if (c.applied)
        {
            EXPECT_EQ(fx.calls[0].value, c.stored) << "the effect sees the limited value";
        }
        ASSERT_EQ(refusals.size(), c.reported ? 1u : 0u);
        if (c.reported)
        {
            EXPECT_EQ(refusals[0].first, c.index);
            // Tests for a non-finite value instead of comparing with the offer, because NaN is not
            // equal to itself.
            EXPECT_TRUE(!std::isfinite(refusals[0].second));
        }
    }
}

TEST(FxParameterStore, UnknownIndexChangesNothing)
{
    ReporterScope reporter;
    StoreProbe fx;
    for (int index : {-1, 2, 64, std::numeric_limits<int>::max()})
    {
        fx.setParameter(index, 0.5f);
        // Reading an unknown index gives 0, although 0.5 was just offered to it. Index 2 is the
        // first one past the end.
        EXPECT_EQ(fx.getParameter(index), 0.0f) << index;
    }
    EXPECT_TRUE(fx.calls.empty());
    EXPECT_EQ(fx.getParameter(0), 0.25f);
    EXPECT_EQ(fx.getParameter(1), 3.0f);
}

TEST(FxParameterStore, IgnoreSkipsAnEqualValueApplyRepeatsIt)
{
    IgnoringStoreProbe ignoring;
    ignoring.setParameter(0, 0.25f); // the default
    ignoring.setParameter(0, 0.5f);
    ignoring.setParameter(0, 0.5f);
    ignoring.setParameter(0, 7.0f); // limited to 1
    // The comparison uses the limited value, so 7 is stored as 1 and this 1 counts as a repeat. Of
    // the five offers only 0.5 and 7 get through.
    ignoring.setParameter(0, 1.0f); // equal to what 7 stored
    ASSERT_EQ(ignoring.calls.size(), 2u);
    EXPECT_EQ(ignoring.calls[0].value, 0.5f);
    EXPECT_EQ(ignoring.calls[1].value, 1.0f);

    StoreProbe applying;
    applying.setParameter(0, 0.25f);
    applying.setParameter(0, 0.25f);
    EXPECT_EQ(applying.calls.size(), 2u);
}

TEST(FxFormat, TruncatesLongOutput)
{
    const std::string longText(5000, 'x');
    // 5000 characters go in and the first 2047 come out, with no failure reported to the caller.
    EXPECT_EQ(stringWithFormat("%s", longText.c_str()).size(), 2047u);
    EXPECT_LE(wstringWithFormat(L"%s", longText.c_str()).size(), 2047u);
    EXPECT_EQ(wstringWithFormat(L"%1.2fdB", 3.14159), L"3.14dB");
}
