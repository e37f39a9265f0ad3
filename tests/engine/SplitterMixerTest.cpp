/*
 * Runs a splitter with two block chains and compares the mix with the input, then checks how its
 * settings, selectors and mixer front end respond. The fixture sets the shared sample rate,
 * creates the chains, applies level, pan and enable to both, and lastly announces the block size.
 * Tests add blocks to a chain and push audio through the splitter, which splits, runs the chains
 * and sums them in a single Process call. The mixer keeps no level or pan of its own here: what is
 * written to it is read back from the splitter.
 */
#include "EngineTestSupport.h"

#include "dsp/LibCommon.h"
#include "engine/block/CFxs.h"
#include "engine/block/Mixer.h"
#include "engine/block/Splitter.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vexa::test;
using cv::audioprocessor::AudioProcessor;

namespace
{
// A splitter with two branch chains, as the facade builds it.
struct DualPath
{
    Splitter splitter;
    // Borrowed pointers to the splitter's own items, filled in by the constructor. A copied
    // fixture would still point at the chains of the original.
    CFxs* branches[2] = {};

    explicit DualPath(int frames = 128)
    {
        LibCommon::sampleRate = 48000.0f;
        addBranches(splitter);
        for (int j = 0; j < 2; ++j)
            branches[j] = dynamic_cast<CFxs*>(splitter.itemAt(j));
        for (int ch = 0; ch < 2; ++ch)
        {
            splitter.setPan(ch, 0.5f);
            splitter.setGain(ch, 0.76f);
            splitter.setEnabled(ch, true);
        }
        // The settings are stored in the AudioProcessor base reached through the group, and then
        // passed to the splitter's change handler, which gets the same values.
        AudioProcessor& node = static_cast<cv::audioprocessor::AudioProcessorGroup&>(splitter);
        node.systemParam = settings(48000, frames);
        splitter.onSystemParamChanged(node.systemParam);
    }
    void add(int branch, const std::string& id)
    {
        AudioProcessor* block = makeDeco(id);
        branches[branch]->Insert(branches[branch]->count(), block);
    }
    bool process(TestBlock& io) { return splitter.Process(io.param()); }
};

// Runs a 1 kHz sine through and returns the peak error of output against input (both channels)
// over the last block.
float mixError(DualPath& path)
{
    // Forty blocks of 128 frames are 5120 frames, about 107 ms at 48 kHz. The phase runs on across
    // blocks, so the sine has no jump at a block edge.
    TestBlock io(128);
    float error = 0.0f;
    for (int b = 0; b < 40; ++b)
    {
        for (int c = 0; c < 2; ++c)
            for (int k = 0; k < 128; ++k)
                io.inputs[c][k] = 0.5f * std::sin(2.0f * LibCommon::pi * 1000.0f *
                                                  static_cast<float>(b * 128 + k) / 48000.0f);
        path.process(io);
        // Resetting here discards the earlier blocks, so start-up fades do not count towards the
        // result. The inputs are read after processing, so the comparison relies on the splitter
        // leaving them as filled.
        error = 0.0f;
        for (int c = 0; c < 2; ++c)
            for (int k = 0; k < 128; ++k)
                error = std::max(error, std::fabs(io.out(c, k) - io.in(c, k)));
    }
    return error;
}
} // namespace

TEST(SplitterBlock, TwoEqualBranchesAtTheFacadesSettingsGiveTheInput)
{
    DualPath path;
    path.add(0, "KELTO.Volume");
    path.add(1, "KELTO.Volume");
    // Level 0.76 is -6.03 dB on each path; the two halves sum to 0.9986 of the input.
    EXPECT_LT(mixError(path), 0.5f * 0.003f);
}

TEST(SplitterBlock, EmptyOrInactiveBranchesPassTheirHalfOn)
{
    DualPath empty;
    // The sine peaks at 0.5, so a mix of 0.9986 is off by about 0.0007, inside the limit of
    // 0.0015. A branch that dropped its half would be off by about 0.25.
    EXPECT_LT(mixError(empty), 0.5f * 0.003f) << "empty branches pass the split input to the mix";
    TestBlock io(128);
    io.fillInput(0.25f);
    EXPECT_TRUE(empty.process(io)) << "the mix was written";

    DualPath inactive;
    // Deactivating a chain differs from disabling a path: the inactive chain still hands its half
    // of the signal to the mix, while setEnabled(false) in the next test silences it.
    inactive.branches[1]->Deactivate();
    inactive.add(0, "KELTO.Volume");
    EXPECT_LT(mixError(inactive), 0.5f * 0.003f);
}

TEST(SplitterBlock, DisabledBranchContributesSilence)
{
    DualPath path;
    path.add(1, "KELTO.Volume");
    path.splitter.setEnabled(1, false);
    TestBlock io(128);
    // Twenty blocks let any ramp finish, and the check then reads the last frame alone. With 0.5
    // on both channels the expected value is 0.4993 * 0.5 * 1.0, about 0.2497.
    for (int b = 0; b < 20; ++b)
    {
        io.fillInput(0.5f);
        path.process(io);
    }
    // Path A alone: level 0.4993 times pan 0.5 times left plus right (1.0).
    EXPECT_NEAR(io.out(0, 127), 0.5f * 0.4993087f, 1e-4f);
}

TEST(SplitterBlock, ProcessingAllocatesNothingOnceSized)
{
    DualPath path;
    path.add(0, "KELTO.Volume");
    path.add(1, "KELTO.StereoPanner");
    TestBlock io(128);
    io.fillInput(0.1f);
    // No block has been processed before counting starts, so the splitter, the chains and these
    // two effects must have their buffers ready from the settings change and the insert. Setup
    // allocations fall outside the count.
    AllocationCounter counter;
    for (int b = 0; b < 8; ++b)
        path.process(io);
    EXPECT_EQ(counter.allocations(), 0u);
}

TEST(SplitterBlock, SettingsAndMidiSelectors)
{
    DualPath path;
    Splitter& s = path.splitter;
    // Bad values are dropped, not clamped: pan stays at 0.5 instead of going to 1. Path index 2
    // does not exist, so its write has no effect and its read gives 0.
    s.setPan(0, 1.2f);
    s.setGain(2, 0.5f);
    s.setDelay(0, -0.1f);
    s.setDelay(1, std::nanf(""));
    EXPECT_FLOAT_EQ(s.getPan(0), 0.5f);
    EXPECT_FLOAT_EQ(s.getDelay(0), 0.0f);
    EXPECT_EQ(s.getGain(2), 0.0f);
    s.setLinked(true);
    // While linked, a write to level B also reaches level A. After unlinking, A moves to 0.9 and B
    // stays at 0.3, which is what makes the copy on relinking visible.
    s.setGain(1, 0.3f);
    EXPECT_FLOAT_EQ(s.getGain(0), 0.3f);
    s.setLinked(false);
    s.setGain(0, 0.9f);
    s.setLinked(true);
    EXPECT_FLOAT_EQ(s.getGain(1), 0.9f) << "linking copies level A into level B";

    s.setMidiForParam(3, 1);
    // The values sit on both sides of each switching point, 41 to 42 and 85 to 86, so a shift of
    // one step in the mapping fails the test.
    const std::pair<int, float> selections[] = {{41, 0.0f}, {42, 0.001f}, {85, 0.001f}, {86, 0.002f}};
    for (auto [value, expected] : selections)
    {
        s.process_midi(3, value);
        EXPECT_FLOAT_EQ(s.getParameter(1), expected) << value;
    }
    s.setParameter(0, 0.001f);
    // The middle of three choices, stored as 0.001, lies halfway on the MIDI scale.
    EXPECT_EQ(s.getMidiParameter(0), 0.5f);
    s.setAutomationForParam(2, 0);
    EXPECT_TRUE(s.process_automation(2, 0.9f));
    EXPECT_FLOAT_EQ(s.getParameter(0), 0.002f);
    EXPECT_TRUE(s.process_automation(2, 0.1f));
    EXPECT_FALSE(s.process_automation(2, std::nanf(""))) << "a NaN would pass as the last choice";
    // The refused NaN leaves the first choice, selected by 0.1 just before, in place.
    EXPECT_EQ(s.getParameter(0), 0.0f);
    EXPECT_EQ(s.getConfigurableParamsCount(), 4);
    EXPECT_TRUE(s.isSplitter());
}

TEST(MixerBlock, ParametersDriveTheSplittersMix)
{
    DualPath path;
    Mixer mixer(&path.splitter);
    // Mixer parameters 0 and 3 are the levels of paths A and B, and 4 is the pan of path B. Each
    // write is checked on the splitter, not on the mixer.
    mixer.setParameter(3, 0.25f);
    EXPECT_FLOAT_EQ(path.splitter.getGain(1), 0.25f);
    mixer.setParameter(4, 0.1f);
    EXPECT_FLOAT_EQ(path.splitter.getPan(1), 0.1f);
    mixer.setParameter(6, 0.5f);
    EXPECT_EQ(mixer.getParameter(6), 0.0f) << "0.5 is not above 0.5";
    mixer.setParameter(6, 0.51f);
    EXPECT_EQ(mixer.getParameter(6), 1.0f);
    EXPECT_EQ(mixer.getParameter(9), 0.0f);
    EXPECT_EQ(mixer.getParameterText(6), L"");
    EXPECT_FALSE(mixer.getParameterText(0).empty());
    mixer.setMidiForParam(1, 0);
    mixer.process_midi(1, 127);
    EXPECT_FLOAT_EQ(path.splitter.getGain(0), 1.0f);
    EXPECT_EQ(mixer.getConfigurableParamsCount(), 6);

    TestBlock io(16);
    // The marker value shows that the output is really untouched, beyond the return value of
    // false: the mixing takes place in the splitter's Process, and the mixer passes audio by.
    io.fillOutput(-1.0f);
    EXPECT_FALSE(mixer.Process(io.param()));
    EXPECT_EQ(io.out(0, 0), -1.0f);
}
