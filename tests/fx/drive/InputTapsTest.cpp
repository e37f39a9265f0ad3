// The input taps' lane forms against their scalar stages, one chain per channel: the kept
// samples, the mixes and the positions handed back must carry the scalar bits, on not-a-number,
// infinities, signed zeros, denormals and noise.
#include "fx/drive/InputTaps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <tuple>
#include <vector>

namespace
{
constexpr unsigned kLength = 301; // odd, so that no pairing of samples hides a slip

struct Taps
{
    std::vector<float> kept = std::vector<float>(2 * kLength);
    DriveStages::Admit admit;
    DriveStages::KeepInput keep{kept.data()};
    DriveStages::Scale scale;
    DriveStages::AddInput add{kept.data()};
    DriveStages::BlendInput blend{kept.data(), 0.0f, 0.0f};
    DriveStages::MixInput mix{kept.data(), 0.0f, 0.0f, 0.0f};

    // Other gains per seed, so that swapped lanes show.
    explicit Taps(unsigned seed)
    {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<float> u(0.1f, 1.9f);
        scale.gain = -u(rng);
        blend.wet = u(rng);
        blend.dry = 1.0f - blend.wet;
        mix.dry = u(rng);
        mix.wet = u(rng);
        mix.level = u(rng);
    }
    auto chain() { return std::tie(keep, scale, add, blend, mix); }
    // The guard before the tap: both step four frames at once in the lane loop.
    auto guarded() { return std::tie(admit, keep, scale, add, blend, mix); }
};

std::vector<float> input(unsigned seed)
{
    const float specials[] = {std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(),
                              -0.0f,
                              0.0f,
                              1.0e-40f,
                              -1.0e-40f,
                              3.0e38f};
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(-2.0f, 2.0f);
    std::vector<float> x;
    for (unsigned i = 0; i < kLength; ++i)
        x.push_back(i % 5 == 2 ? specials[(i / 5) % std::size(specials)] : u(rng));
    return x;
}

// Bit for bit, any not-a-number matching any other.
void expectSameBits(const std::vector<float>& want, const std::vector<float>& got)
{
    ASSERT_EQ(want.size(), got.size());
    for (size_t i = 0; i < want.size(); ++i)
    {
        if (!(std::isnan(want[i]) && std::isnan(got[i])))
        {
            EXPECT_EQ(0, std::memcmp(&want[i], &got[i], sizeof(float))) << "sample " << i;
        }
    }
}

template <class Chain> void expectLanesKeepScalarBits(Chain chain)
{
    Taps scalarA(1), scalarB(2), laneA(1), laneB(2);
    const std::vector<float> inA = input(3), inB = input(4);
    std::vector<float> wantA(kLength), wantB(kLength), gotA(inA), gotB(inB);
    // Two runs each: the second starts where the positions handed back point.
    for (int run = 0; run < 2; ++run)
    {
        DriveStages::runChain(inA.data(), wantA.data(), kLength, chain(scalarA));
        DriveStages::runChain(inB.data(), wantB.data(), kLength, chain(scalarB));
        gotA = inA;
        gotB = inB;
        DriveStages::runTwin(gotA.data(), gotA.data(), chain(laneA), gotB.data(), gotB.data(), chain(laneB),
                             kLength);
        expectSameBits(wantA, gotA);
        expectSameBits(wantB, gotB);
    }
    expectSameBits(scalarA.kept, laneA.kept);
    expectSameBits(scalarB.kept, laneB.kept);
}

TEST(InputTaps, LaneFormsGiveEachChannelItsScalarBits)
{
    expectLanesKeepScalarBits([](Taps& t) { return t.chain(); });
    expectLanesKeepScalarBits([](Taps& t) { return t.guarded(); });
}
} // namespace
