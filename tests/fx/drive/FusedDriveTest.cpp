// The drive pedals' blocks built for AVX2 (three-operand form, no fused multiply-adds) against
// their plain blocks: the same arithmetic in the same order, so the same bits at every length.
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
// fresh pedals.
template <class Pedal> Run run(bool fused, float rate, unsigned block, float knobs)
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
    Run out{std::vector<float>(left.size()), std::vector<float>(left.size())};
    for (size_t done = 0; done < left.size(); done += block)
    {
        const auto n = static_cast<unsigned>(std::min<size_t>(block, left.size() - done));
        a.renderTwinAs(fused, b, left.data() + done, out.left.data() + done, right.data() + done,
                       out.right.data() + done, n);
    }
    return out;
}

template <class Pedal> void expectSameBits(const char* name)
{
    for (float rate : {44100.0f, 96000.0f})
        for (unsigned block : {1u, 37u, 128u, 512u})
            for (float knobs : {0.6f, 1.0f})
            {
                const Run plain = run<Pedal>(false, rate, block, knobs);
                const Run fused = run<Pedal>(true, rate, block, knobs);
                EXPECT_EQ(fused.left, plain.left) << name << ' ' << rate << ' ' << block << ' ' << knobs;
                EXPECT_EQ(fused.right, plain.right) << name << ' ' << rate << ' ' << block << ' ' << knobs;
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

TEST_F(FusedDrive, VoicedPedalsGiveThePlainBlocksBits)
{
    expectSameBits<fxKlonCentaur>("KlonCentaur");
    expectSameBits<fxBKTubeDriver>("BKTubeDriver");
    expectSameBits<fxShredMaster>("ShredMaster");
    expectSameBits<fxBassOverdrive>("BassOverdrive");
    expectSameBits<fxFulltoneOCD>("FulltoneOCD");
}

TEST_F(FusedDrive, OversampledPedalsGiveThePlainBlocksBits)
{
    expectSameBits<fxOverdrivePro>("OverdrivePro");
    expectSameBits<FxDsOne>("DsOne");
    expectSameBits<fxDistortionBasic>("Distortion");
    expectSameBits<fxOverdrive>("Overdrive");
    expectSameBits<fxDistortionOCD>("SABdriver");
    expectSameBits<FxProCoRat>("ProCoRat");
    expectSameBits<FxMetalZoneMT2>("MetalZoneMT2");
}

TEST_F(FusedDrive, PreampPedalsGiveThePlainBlocksBits)
{
    expectSameBits<fxSansamp>("Sansamp");
    expectSameBits<fxPSA1>("PSA1");
}
} // namespace
