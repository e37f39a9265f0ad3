// The two-lane forms of the fused stages against the scalar run(), one chain per channel, on
// inputs that reach every branch: not-a-number, infinities, values past the input guard's limit,
// signed zeros, denormals and plain noise. The bits must agree.
#include "fx/drive/BiquadStage.h"
#include "fx/drive/DriveStages.h"
#include "fx/drive/PedalStages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <tuple>
#include <vector>

namespace
{
// One channel's stages with their coefficients and running states. Two chains built from the same
// seed are identical, which lets one go through the scalar form and its twin through a lane.
struct Chain
{
    DriveStages::Admit admit;
    DriveStages::Limit limit;
    DriveStages::Glide glide;
    DriveStages::LowPass lowPass;
    DriveStages::HighPass highPass;
    DriveStages::DcBlock dcBlock;
    DriveStages::Bands bands;
    DriveStages::Biquad biquad;
    BiquadStage::Step step;
    PedalStages::Tdf2 tdf2;
    DriveStages::Scale scale;

    // Different coefficients and states per seed, so that a swapped lane shows.
    explicit Chain(unsigned seed)
    {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<float> u(0.1f, 0.9f);
        glide = {1.5f, 0.003f, u(rng)};
        lowPass = {u(rng), -u(rng), u(rng)};
        highPass = {u(rng), u(rng), u(rng)};
        // The first value falls between 0.991 and 0.999, so it stays below 1.
        dcBlock = {0.99f + 0.01f * u(rng), u(rng), u(rng)};
        bands.low = {u(rng), -u(rng), 0.0f};
        bands.high = {u(rng), -u(rng), 0.0f};
        bands.gain[0] = u(rng);
        bands.gain[1] = 2.0f * u(rng);
        bands.gain[2] = u(rng);
        biquad = {u(rng), u(rng), u(rng), -0.5f * u(rng), 0.3f * u(rng), u(rng), u(rng), u(rng), u(rng)};
        step = {u(rng), u(rng), u(rng), -0.5f * u(rng), 0.3f * u(rng), u(rng), u(rng), u(rng), u(rng)};
        tdf2 = {u(rng), u(rng), u(rng), -0.5f * u(rng), 0.3f * u(rng), u(rng), u(rng)};
        scale.gain = u(rng);
    }
    // Guarded: every stage; unguarded: the hard limit takes the raw input.
    auto guarded()
    {
        // The tuple holds references, so a run advances this chain's own states and the next run
        // continues from them; the chain must outlive the tuple. The order is the processing
        // order: the input guard comes first, ahead of the stages with memory, and the hard limit
        // last.
        return std::tie(admit, glide, lowPass, highPass, dcBlock, bands, biquad, step, tdf2, scale, limit);
    }
    auto unguarded() { return std::tie(limit, scale, lowPass); }
};

std::vector<float> edgeInput(unsigned seed)
{
    const float specials[] = {std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(),
                              1.0e6f,
                              -1.0e6f,
                              DriveStages::Admit::kLimit,
                              -DriveStages::Admit::kLimit,
                              -0.0f,
                              0.0f,
                              1.0f,
                              -1.0f,
                              1.0e-40f,
                              -1.0e-40f};
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(-2.0f, 2.0f);
    std::vector<float> x;
    // Every seventh sample from index 3 is a special, taken in turn: index 3 gives not-a-number,
    // 10 gives infinity, and 94 starts the list again. That makes 57 specials in 400 samples, with
    // noise between them. Their positions do not depend on the seed, so both lanes meet the same
    // special on the same frame.
    for (int i = 0; i < 400; ++i)
        x.push_back(i % 7 == 3 ? specials[static_cast<unsigned>(i / 7) % std::size(specials)] : u(rng));
    return x;
}

// Bit for bit (so -0 differs from +0), any not-a-number matching any other.
bool sameBits(const std::vector<float>& a, const std::vector<float>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!(std::isnan(a[i]) && std::isnan(b[i])) && std::memcmp(&a[i], &b[i], sizeof(float)) != 0)
            return false;
    return true;
}

template <class Pick> void expectLanesMatchScalar(Pick pick)
{
    // Seeds 1 and 2 each appear once per form, so scalar and lane start alike while the two lanes
    // differ from each other.
    Chain scalarA(1), scalarB(2), laneA(1), laneB(2);
    const std::vector<float> inA = edgeInput(3), inB = edgeInput(4);
    // The lane buffers start as copies of the input because the twin form runs in place; the
    // scalar runs write elsewhere and leave the input intact.
    std::vector<float> wantA(inA.size()), wantB(inB.size()), gotA(inA), gotB(inB);
    const auto n = static_cast<unsigned>(inA.size());
    DriveStages::runChain(inA.data(), wantA.data(), n, pick(scalarA));
    DriveStages::runChain(inB.data(), wantB.data(), n, pick(scalarB));
    DriveStages::runTwin(gotA.data(), gotA.data(), pick(laneA), gotB.data(), gotB.data(), pick(laneB), n);
    EXPECT_TRUE(sameBits(wantA, gotA));
    EXPECT_TRUE(sameBits(wantB, gotB));
    // The states written back carry on alike.
    std::vector<float> moreA(64, 0.25f), moreB(64, -0.5f), wantMoreA(64), wantMoreB(64);
    // The scalar runs must come first, since the twin run overwrites these inputs. A state that
    // was not written back, or went to the other lane's chain, shows up in this second pass.
    DriveStages::runChain(moreA.data(), wantMoreA.data(), 64, pick(scalarA));
    DriveStages::runChain(moreB.data(), wantMoreB.data(), 64, pick(scalarB));
    DriveStages::runTwin(moreA.data(), moreA.data(), pick(laneA), moreB.data(), moreB.data(), pick(laneB),
                         64);
    EXPECT_TRUE(sameBits(wantMoreA, moreA));
    EXPECT_TRUE(sameBits(wantMoreB, moreB));
}

// All stages run as one chain, so a failure tells which lane went wrong but not which stage.
TEST(TwinLanes, EveryStageGivesTheScalarBits)
{
    expectLanesMatchScalar([](Chain& c) { return c.guarded(); });
}

TEST(TwinLanes, TheHardLimitPassesWhatTheScalarFormPasses)
{
    // With no guard in front, the raw specials reach the limiter directly. Whatever it lets
    // through goes on into the low-pass and its state, where the two forms must still agree.
    expectLanesMatchScalar([](Chain& c) { return c.unguarded(); });
}
} // namespace
