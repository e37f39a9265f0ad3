// The rack reverb and the dual spring placed through the signal-path facade and run as the
// engine runs the path: the output does not depend on the engine's block length, and a change
// of rate keeps the user's settings.
#include "FacadeTestSupport.h"

#include "dsp/LibCommon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace vexa::test
{
namespace
{
// Silence first (a whole number of 2048-frame blocks), then a signal.
constexpr int kSilentFrames = 8 * 2048;
// Both parts are 16384 frames, a multiple of 128 and of 2048. The signal therefore starts on a
// block boundary and both block lengths collect the same number of samples.
constexpr int kSignalFrames = 8 * 2048;

// A tone that sounds for 2400 of every 9600 frames, leaving gaps in which the reverb tails are
// heard alone. Channel 1 runs at 1.5 times the frequency of channel 0, so the two inputs differ. n
// counts from the start of the signal, whatever the block length.
float sample(long n, int c)
{
    return 0.5f * std::sin(0.0144f * static_cast<float>(n) * (1.0f + 0.5f * static_cast<float>(c))) *
           (n % 9600 < 2400 ? 1.0f : 0.0f);
}

struct ReverbPath
{
    // The rate lives in two places, the global in LibCommon and the model's settings, and both are
    // set before the blocks are added. setRate changes only the model.
    explicit ReverbPath(int blockFrames) : frames(blockFrames)
    {
        LibCommon::sampleRate = 48000.0f;
        setRate(48000);
        EXPECT_NE(rig.add(0, 0, "KELTO.ReverbProRack"), nullptr);
        EXPECT_NE(rig.add(0, 1, "KELTO.DualSpring"), nullptr);
    }
    // The global is shared by all instances, so none may be destroyed while another still has to
    // play.
    ~ReverbPath() { LibCommon::sampleRate = 44100.0f; }

    void setRate(int rate)
    {
        KeltoSoundFlowModel& model = rig.model();
        model.systemParam = settings(rate, frames);
        model.onSystemParamChanged(model.systemParam);
    }

    // Both output channels of the signal part.
    std::vector<std::vector<float>> play()
    {
        std::vector<std::vector<float>> out(2);
        TestBlock block(frames);
        for (long done = 0; done < kSilentFrames + kSignalFrames; done += frames)
        {
            const bool signal = done >= kSilentFrames;
            for (int c = 0; c < 2; ++c)
                for (int k = 0; k < frames; ++k)
                    block.inputs[c][k] = signal ? sample(done - kSilentFrames + k, c) : 0.0f;
            const bool wrote = rig.model().Process(block.param());
            // Silent blocks are processed too but not collected, so what the path does while
            // settling stays out of the comparison.
            if (!signal)
                continue;
            for (int c = 0; c < 2; ++c)
                for (int k = 0; k < frames; ++k)
                    out[static_cast<size_t>(c)].push_back(block.heard(c, k, wrote));
        }
        return out;
    }

    int frames;
    FacadeRig rig;
};
} // namespace

TEST(ReverbPath, SameOutputInSmallAndLargeBlocks)
{
    ReverbPath small(128), large(2048);
    const auto a = small.play(), b = large.play();
    float difference = 0.0f, loudest = 0.0f;
    for (size_t c = 0; c < 2; ++c)
        for (size_t i = 0; i < a[c].size(); ++i)
        {
            difference = std::max(difference, std::fabs(a[c][i] - b[c][i]));
            loudest = std::max(loudest, std::fabs(a[c][i]));
        }
    // Two silent outputs would also agree, so the path must be heard for the comparison to mean
    // anything.
    EXPECT_GT(loudest, 0.1f);
    EXPECT_LE(difference, 1e-6f);
}

TEST(ReverbPath, RateChangeKeepsTheSettings)
{
    ReverbPath path(128);
    const float rack[] = {0.1f, 0.3f, 0.6f, 0.7f, 0.8f, 0.2f, 0.9f, 0.4f};
    const float spring[] = {0.2f, 0.7f, 0.4f, 0.9f, 0.3f, 0.6f};
    for (int i = 0; i < 8; ++i)
        path.rig.path->SetFxParameter(0, 0, i, rack[i]);
    for (int i = 0; i < 6; ++i)
        path.rig.path->SetFxParameter(0, 1, i, spring[i]);
    // Plays at 48000 first, so the change of rate meets blocks that have already run.
    path.play();
    LibCommon::sampleRate = 96000.0f;
    path.setRate(96000);
    // The comparison is exact: a setting that came back slightly rounded after the change would
    // fail.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(path.rig.at(0, 0)->getParameter(i), rack[i]) << "rack " << i;
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(path.rig.at(0, 1)->getParameter(i), spring[i]) << "spring " << i;
    const auto out = path.play();
    float loudest = 0.0f;
    for (const auto& channel : out)
        for (float v : channel)
        {
            ASSERT_TRUE(std::isfinite(v));
            loudest = std::max(loudest, std::fabs(v));
        }
    EXPECT_GT(loudest, 0.1f);
}
} // namespace vexa::test
