// The drive pedals' blocks built for AVX2 with FMA against their plain blocks: the same chains
// with fused multiply-adds. A high-gain drive magnifies any rounding, so "within rounding" is
// measured against what the plain blocks do with the input one rounding step away.
#include "fx/FxFamilyTest.h"

#include "fx/drive/OversampledPedals.h"
#include "fx/drive/fxBKTubeDriver.h"
#include "fx/drive/fxBassOverdrive.h"
#include "fx/drive/fxFulltoneOCD.h"
#include "fx/drive/fxKlonCentaur.h"
#include "fx/drive/fxPSA1.h"
#include "fx/drive/fxSansamp.h"
#include "fx/drive/fxShredMaster.h"
#include "platform/VectorKernels.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
using namespace vexa::test;

struct Run
{
    std::vector<float> left, right;
};

// Noise and a sine, the noise channel ending on a sine beyond full scale, through a pair of
// fresh pedals; `nudge` scales the input.
template <class Pedal> Run run(bool fused, float rate, unsigned block, float knobs, float nudge = 1.0f)
{
    LibCommon::sampleRate = rate;
    Pedal a, b;
    for (int i = 0; i < a.getNumParameters(); ++i)
    {
        a.setParameter(i, knobs);
        b.setParameter(i, knobs);
    }
    const int frames = static_cast<int>(rate * 1.5f);
    std::vector<float> left = SignalGenerator::noise(frames, 3, 0.5f);
    std::vector<float> right = SignalGenerator::sine(rate, 220.0, frames, 0.9f);
    const std::vector<float> tail = SignalGenerator::sine(rate, 1000.0, frames / 3, 2.0f);
    std::copy(tail.begin(), tail.end(), left.end() - static_cast<long>(tail.size()));
    for (std::vector<float>* channel : {&left, &right})
        for (float& x : *channel)
            x *= nudge;
    Run out{std::vector<float>(left.size()), std::vector<float>(left.size())};
    for (size_t done = 0; done < left.size(); done += block)
    {
        const auto n = static_cast<unsigned>(std::min<size_t>(block, left.size() - done));
        a.renderTwinAs(fused, b, left.data() + done, out.left.data() + done, right.data() + done,
                       out.right.data() + done, n);
    }
    return out;
}

float worstOf(const std::vector<float>& x, const std::vector<float>& y)
{
    float peak = 0.0f, worst = 0.0f;
    for (size_t i = 0; i < x.size(); ++i)
    {
        peak = std::max(peak, std::fabs(y[i]));
        worst = std::max(worst, std::fabs(x[i] - y[i]));
    }
    return worst / std::max(peak, 1e-30f);
}

template <class Pedal> void expectWithinRounding(const char* name)
{
    for (float rate : {44100.0f, 96000.0f})
        for (unsigned block : {1u, 37u, 128u, 512u})
            for (float knobs : {0.6f, 1.0f})
            {
                const Run plain = run<Pedal>(false, rate, block, knobs);
                const Run fused = run<Pedal>(true, rate, block, knobs);
                const Run nudged = run<Pedal>(false, rate, block, knobs, 1.0f + 0x1p-23f);
                const float leftBound = 8.0f * worstOf(nudged.left, plain.left) + 1e-5f;
                const float rightBound = 8.0f * worstOf(nudged.right, plain.right) + 1e-5f;
                EXPECT_LE(worstOf(fused.left, plain.left), leftBound) << name << ' ' << rate << ' ' << block;
                EXPECT_LE(worstOf(fused.right, plain.right), rightBound)
                    << name << ' ' << rate << ' ' << block;
            }
}

class FusedDrive : public FxFamilyTest
{
protected:
    void SetUp() override
    {
        if (!vexa::vec::fusedForms())
            GTEST_SKIP() << "no AVX2 with FMA here";
    }
};

TEST_F(FusedDrive, VoicedPedalsWithinRoundingOfThePlainBlocks)
{
    expectWithinRounding<fxKlonCentaur>("KlonCentaur");
    expectWithinRounding<fxBKTubeDriver>("BKTubeDriver");
    expectWithinRounding<fxShredMaster>("ShredMaster");
    expectWithinRounding<fxBassOverdrive>("BassOverdrive");
    expectWithinRounding<fxFulltoneOCD>("FulltoneOCD");
}

TEST_F(FusedDrive, OversampledPedalsWithinRoundingOfThePlainBlocks)
{
    expectWithinRounding<fxOverdrivePro>("OverdrivePro");
    expectWithinRounding<FxDsOne>("DsOne");
    expectWithinRounding<fxDistortionBasic>("Distortion");
    expectWithinRounding<fxOverdrive>("Overdrive");
    expectWithinRounding<fxDistortionOCD>("SABdriver");
    expectWithinRounding<FxProCoRat>("ProCoRat");
    expectWithinRounding<FxMetalZoneMT2>("MetalZoneMT2");
}

TEST_F(FusedDrive, PreampPedalsWithinRoundingOfThePlainBlocks)
{
    expectWithinRounding<fxSansamp>("Sansamp");
    expectWithinRounding<fxPSA1>("PSA1");
}
} // namespace
