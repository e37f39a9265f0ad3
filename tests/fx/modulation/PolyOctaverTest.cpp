// The polyphonic octaver: its voices' set-up, the strict mode and Q thresholds, voices at level
// 0, the unheard detune line, the swell in mode 0, and octaves on the real shifters.
#include "fx/FxFamilyTest.h"

#include "fx/modulation/MonoBlock.h"
#include "fx/modulation/OctaveDetune.h"
#include "fx/modulation/fxPOG2PolyOctaver.h"
#include "support/PitchShifterSpy.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace vexa::test;

constexpr int kFrames = 64;
constexpr int kVoices = fxPOG2PolyOctaver::kVoices;

class PolyOctaver : public FxFamilyTest
{
protected:
    std::array<std::shared_ptr<PitchShifterSpy::Log>, kVoices> logs{
        std::make_shared<PitchShifterSpy::Log>(), std::make_shared<PitchShifterSpy::Log>(),
        std::make_shared<PitchShifterSpy::Log>(), std::make_shared<PitchShifterSpy::Log>()};
    std::vector<float> x = SignalGenerator::sine(44100.0, 220.0, kFrames, 0.5f);

    std::unique_ptr<fxPOG2PolyOctaver> spied(bool started = true)
    {
        auto fx = std::make_unique<fxPOG2PolyOctaver>(std::array<std::unique_ptr<PitchShifter>, kVoices>{
            std::make_unique<PitchShifterSpy>(logs[0]), std::make_unique<PitchShifterSpy>(logs[1]),
            std::make_unique<PitchShifterSpy>(logs[2]), std::make_unique<PitchShifterSpy>(logs[3])});
        if (started)
        {
            fx->powerOn(true);
            std::vector<float> y(kFrames);
            for (int i = 0; i < 10; ++i)
                block(*fx, std::vector<float>(kFrames, 0.0f), y);
        }
        return fx;
    }

    void voicesReturn(unsigned count, float value)
    {
        for (auto& log : logs)
        {
            log->returned = count;
            log->value = value;
        }
    }

    static void block(IFxCommon& fx, const std::vector<float>& in, std::vector<float>& out)
    {
        runMonoBlock(fx, in, out);
    }
};

std::vector<std::string> callsBeforePriming(const std::vector<std::string>& calls)
{
    return {calls.begin(), std::find(calls.begin(), calls.end(), "putSamples")};
}

long count(const std::vector<std::string>& calls, const std::string& name)
{
    return std::count(calls.begin(), calls.end(), name);
}

TEST_F(PolyOctaver, VoicesSetUpWithTheirOctaves)
{
    auto fx = spied(false);
    const char* octaves[] = {"-2", "-1", "1", "2"};
    for (int v = 0; v < kVoices; ++v)
        EXPECT_EQ(callsBeforePriming(logs[static_cast<size_t>(v)]->calls),
                  (std::vector<std::string>{"setSetting(0,1)", "setSetting(2,1)", "setSetting(3,50)",
                                            "setSetting(4,25)", "setSetting(5,10)", "setSampleRate(44100)",
                                            "setChannels(1)", "setRate(1)",
                                            std::string("setPitchOctaves(") + octaves[v] + ")"}))
            << "voice " << v;
}

TEST_F(PolyOctaver, ModeAndQThresholdsAreStrict)
{
    auto fx = spied(false);
    const struct
    {
        float v;
        int mode;
        float q;
        const wchar_t* modeText;
    } cases[] = {{0.0f, 0, 0.7f, L"BYPASS"},       {0.1999f, 0, 0.7f, L"BYPASS"},
                 {0.2f, 1, 1.0f, L"ATTACK"},       {0.5f, 2, 2.0f, L"ATTACK+LP"},
                 {0.7999f, 2, 2.0f, L"ATTACK+LP"}, {0.8f, 3, 4.0f, L"ATTACK+LP+DETUNE"}};
    for (const auto& c : cases)
    {
        fx->setParameter(5, c.v);
        fx->setParameter(6, c.v);
        EXPECT_EQ(fx->mode(), c.mode) << c.v;
        EXPECT_EQ(fx->filterQ(), c.q) << c.v;
        EXPECT_EQ(fx->getParameterText(5), c.modeText) << c.v;
    }
    fx->setParameter(6, 0.5f);
    EXPECT_EQ(fx->getParameterText(6), L"Q:2.0");
}

// A voice at level 0 is neither fed nor drained; raised again, it starts from a cleared shifter
// and silence where nothing returns, not from what it last held.
TEST_F(PolyOctaver, VoiceAtLevelZeroStopsAndRestartsCleared)
{
    // One history for two instances; only the second raises the first voice in its last block.
    const auto run = [&](bool raise)
    {
        voicesReturn(0, 0.0f);
        auto fx = spied();
        voicesReturn(kFrames, 0.5f);
        std::vector<float> y(kFrames);
        block(*fx, x, y);
        fx->setParameter(1, 0.0f);
        for (auto& log : logs)
            log->calls.clear();
        block(*fx, x, y);
        EXPECT_EQ(count(logs[0]->calls, "putSamples") + count(logs[0]->calls, "receiveSamples"), 0);
        EXPECT_EQ(count(logs[1]->calls, "putSamples"), 1);
        voicesReturn(0, 0.0f);
        if (raise)
            fx->setParameter(1, 0.5f);
        logs[0]->calls.clear();
        block(*fx, x, y);
        return y;
    };
    const std::vector<float> stayed = run(false);
    const std::vector<float> raised = run(true);
    EXPECT_EQ(logs[0]->calls, (std::vector<std::string>{"clear", "putSamples", "receiveSamples"}));
    // Its buffer still holds its filtered last block: where nothing returns that must not sound.
    EXPECT_EQ(raised, stayed);
}

// With the detune depth at 0 the line still runs on the upper voices, unheard: raised, it is
// heard at once with what it was filled with.
TEST_F(PolyOctaver, DetuneLineRunsUnheard)
{
    auto fx = spied();
    for (int i : {0, 1, 2})
        fx->setParameter(i, 0.0f); // dry and the lower voices off
    voicesReturn(kFrames, 0.25f);
    const std::vector<float> quiet(kFrames, 0.0f);
    std::vector<float> before(kFrames), after(kFrames);
    for (int i = 0; i < 40; ++i)
        block(*fx, quiet, before);
    auto same = spied();
    for (int i : {0, 1, 2})
        same->setParameter(i, 0.0f);
    for (int i = 0; i < 40; ++i)
        block(*same, quiet, after);
    ASSERT_EQ(before, after);
    fx->setParameter(9, 0.5f);
    block(*fx, quiet, after);
    block(*same, quiet, before);
    EXPECT_GT(std::fabs(after[0] - before[0]), 0.05f) << "the line's content is heard from the first sample";
}

// Fed while unheard, across the line's wrap, its 2 Hz period and a rate that falls below the
// count reached, the detune line is left as processing every sample leaves it: the depth glide,
// counter and contents agree to the bit.
TEST(OctaveDetune, FeedingLeavesTheLineAsProcessingDoes)
{
    LibCommon::sampleRate = 44100.0f;
    const std::vector<float> u = SignalGenerator::noise(60000);
    OctaveDetune processed, fed;
    for (OctaveDetune* d : {&processed, &fed})
    {
        d->prepare();
        d->setDepth(80.0);
    }
    size_t done = 0;
    for (auto [n, fs] : {std::pair{1, 44100.0f}, std::pair{64, 44100.0f}, std::pair{4000, 44100.0f},
                         std::pair{25000, 96000.0f}, std::pair{13, 44100.0f}, std::pair{15000, 44100.0f}})
    {
        for (int j = 0; j < n; ++j)
            processed.process(u[done + static_cast<size_t>(j)], fs);
        fed.feed(u.data() + done, n, fs);
        done += static_cast<size_t>(n);
    }
    for (size_t j = done; j < u.size(); ++j)
        ASSERT_EQ(processed.process(u[j], 44100.0f), fed.process(u[j], 44100.0f)) << j;
}

// Mode 0 with a swell: the dry signal is heard at once at full level while the voices are fed
// the swelling signal.
TEST_F(PolyOctaver, BypassModeSwellLeavesTheDryAlone)
{
    auto fx = spied();
    fx->setParameter(7, 0.5f); // a 3 s swell
    voicesReturn(0, 0.0f);
    std::vector<float> y(kFrames);
    block(*fx, x, y);
    for (size_t j = 0; j < x.size(); ++j)
    {
        ASSERT_FLOAT_EQ(y[j], 0.5f * x[j]) << "sample " << j;
        ASSERT_LT(std::fabs(logs[1]->put[j]), 0.01f * std::fabs(x[j]) + 1e-9f);
    }
}

// The +1 and -1 octave voices on the real shifters: a 440 Hz sine gives 880 Hz and 220 Hz.
TEST_F(PolyOctaver, OctavesOnTheRealShifters)
{
    constexpr float kRate = 48000.0f;
    for (auto [voice, hz] : {std::pair{2, 220.0}, {3, 880.0}})
    {
        auto fx = started("KELTO.POG2PolyOctaver", kRate, 1);
        for (int i = 0; i <= 4; ++i)
            fx->fx().setParameter(i, i == voice ? 1.0f : 0.0f);
        const Signal out = fx->process(both(SignalGenerator::sine(kRate, 440.0, 24000, 0.5f), 1), 128);
        ASSERT_TRUE(isCleanAudio(out));
        const double wanted = amplitudeAt(out[0], kRate, hz, 12000);
        EXPECT_GT(wanted, 0.1) << hz;
        EXPECT_GT(wanted, 4.0 * amplitudeAt(out[0], kRate, 440.0, 12000)) << hz;
    }
}
} // namespace

namespace
{
// A block of non-finite input, then reset() as the engine does it: the voices sound again
// instead of staying silent behind the output guard.
TEST_F(PolyOctaver, VoicesSoundAgainAfterANonFiniteBlockAndReset)
{
    auto fx = started("KELTO.POG2PolyOctaver", 48000.0f, 1);
    fx->fx().setParameter(0, 0.0f); // voices only
    const Signal sine = both(SignalGenerator::sine(48000.0, 440.0, 24000, 0.5f), 1);
    fx->process(sine, 128);
    fx->process(both(std::vector<float>(128, std::numeric_limits<float>::quiet_NaN()), 1), 128);
    fx->fx().reset();
    const Signal out = fx->process(sine, 128);
    ASSERT_TRUE(isCleanAudio(out));
    EXPECT_GT(peak(slice(out, 12000, 12000)), 0.1f);
}
} // namespace

namespace
{
// Two channels run as twins in one pass give each channel what a lone instance gives it, in
// every mode (the dry low-pass and the heard detune line included) and over block lengths that
// split into pieces.
TEST_F(PolyOctaver, TwinChannelsAreWhatALoneInstanceGives)
{
    const int frames = 12000;
    const std::vector<float> l = SignalGenerator::pluck(48000.0, 196.0, frames, 9);
    const std::vector<float> r = SignalGenerator::pluck(48000.0, 146.83, frames, 4);
    struct Setting
    {
        float mode, swell, detune;
    };
    for (const Setting s : {Setting{0.0f, 0.0f, 0.0f}, Setting{0.3f, 0.2f, 0.0f}, Setting{0.9f, 0.1f, 0.7f}})
        for (float rate : {44100.0f, 96000.0f})
            for (int block : {37, 128, 600})
            {
                auto stereo = started("KELTO.POG2PolyOctaver", rate, 2);
                auto left = started("KELTO.POG2PolyOctaver", rate, 1);
                auto right = started("KELTO.POG2PolyOctaver", rate, 1);
                for (FxHarness* fx : {stereo.get(), left.get(), right.get()})
                {
                    fx->fx().setParameter(5, s.mode);
                    fx->fx().setParameter(7, s.swell);
                    fx->fx().setParameter(9, s.detune);
                    fx->fx().setParameter(6, 0.6f);
                }
                const Signal both = stereo->run({l, r}, block);
                EXPECT_TRUE(sameSamples({both[0]}, left->run({l}, block)))
                    << s.mode << " " << rate << " " << block;
                EXPECT_TRUE(sameSamples({both[1]}, right->run({r}, block)))
                    << s.mode << " " << rate << " " << block;
            }
}
} // namespace
