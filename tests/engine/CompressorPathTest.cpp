// Compressors placed through the signal-path facade and run as the engine runs the path: the
// rack compressor's meters as the page reads them, and the three-band compressor's output
// against a direct run of the same two effects on separate buffers.
#include "FacadeTestSupport.h"

#include "dsp/LibCommon.h"
#include "dsp/MultiChannelFx.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace vexa::test
{
namespace
{
constexpr int kFrames = 128;
// Silent blocks first: long enough for every glide to come to rest, so that the path and the
// direct run, whose power fades fall on different blocks, hold the same state when the signal
// starts.
constexpr int kSilentBlocks = 100;
constexpr int kSignalBlocks = 200;

float sample(long n, int c)
{
    return 0.8f * std::sin(0.0144f * static_cast<float>(n) * (1.0f + 0.5f * static_cast<float>(c))) *
           (n % 9600 < 4800 ? 1.0f : 0.2f);
}

// A registry effect in its stereo wrapper, run on its own buffers: input copied in, output to a
// separate buffer.
struct DirectFx
{
    explicit DirectFx(const std::string& id) : fx(id)
    {
        fx.setChannels(2);
        fx.setSampleRate(48000.0f);
        fx.powerOn(true);
    }

    // Two channels in, two out.
    const std::vector<float>* run(const std::vector<float>* x) noexcept
    {
        in[0] = x[0];
        in[1] = x[1];
        float* ins[2] = {in[0].data(), in[1].data()};
        float* outs[2] = {out[0].data(), out[1].data()};
        IFxCommon::ProcessParam p{2, kFrames, ins, outs, nullptr};
        fx.process(p);
        return out;
    }

    DSPLib::MultiChannelFx fx;
    std::vector<float> in[2] = {std::vector<float>(kFrames), std::vector<float>(kFrames)};
    std::vector<float> out[2] = {std::vector<float>(kFrames), std::vector<float>(kFrames)};
};

bool metersFinite(FacadeRig& rig)
{
    bool finite = true;
    for (int id = 0; id < 3; ++id)
        finite = finite && std::isfinite(rig.path->GetFxRealtimeData(0, 0, id));
    return finite;
}
} // namespace

TEST(CompressorPath, RackMetersAreFiniteAndTheThreeBandOutputMatchesADirectRun)
{
    FacadeRig rig;
    KeltoSoundFlowModel& model = rig.model();
    model.systemParam = settings(48000, kFrames);
    model.onSystemParamChanged(model.systemParam);
    ASSERT_NE(rig.add(0, 0, "KELTO.CompRack"), nullptr);
    ASSERT_NE(rig.add(0, 1, "KELTO.ThreeBandComp"), nullptr);
    EXPECT_TRUE(metersFinite(rig)) << "before the first block";
    EXPECT_EQ(rig.path->GetFxRealtimeData(0, 0, 1), -100.0f);

    LibCommon::sampleRate = 48000.0f;
    DirectFx rack("KELTO.CompRack"), threeBand("KELTO.ThreeBandComp");

    TestBlock block(kFrames);
    std::vector<float> in[2] = {std::vector<float>(kFrames), std::vector<float>(kFrames)};
    bool finite = true;
    float difference = 0.0f, loudest = 0.0f;
    for (int b = 0; b < kSilentBlocks + kSignalBlocks; ++b)
    {
        const bool signal = b >= kSilentBlocks;
        for (int c = 0; c < 2; ++c)
            for (int k = 0; k < kFrames; ++k)
            {
                in[c][static_cast<size_t>(k)] = signal ? sample((b - kSilentBlocks) * kFrames + k, c) : 0.0f;
                block.inputs[c][k] = in[c][static_cast<size_t>(k)];
            }
        const bool wrote = model.Process(block.param());
        finite = finite && metersFinite(rig);
        const std::vector<float>* direct = threeBand.run(rack.run(in));
        if (!signal)
            continue;
        for (int c = 0; c < 2; ++c)
            for (int k = 0; k < kFrames; ++k)
            {
                const float y = block.heard(c, k, wrote);
                difference = std::max(difference, std::fabs(y - direct[c][static_cast<size_t>(k)]));
                loudest = std::max(loudest, std::fabs(y));
            }
    }
    EXPECT_TRUE(finite);
    EXPECT_GT(loudest, 0.05f);
    EXPECT_LE(difference, 1e-6f);
    const float gain = rig.path->GetFxRealtimeData(0, 0, 1);
    EXPECT_LT(gain, 0.0f);
    EXPECT_GE(gain, -100.0f);
}
} // namespace vexa::test
