// The clippers' vectorised quartic against the shared curve it stands in for: the same bits, so
// that the sound stays as it was.
#include "VexaDistTest.h"

#include "dsp/AudioNonLinearCurve.h"
#include "dsp/FiltOnePole.h"
#include "fx/drive/vexadist/VexaDistClipper.h"
#include "fx/drive/vexadist/fxVexaDistPreDist.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{
using namespace vexa::test;

class VexaDistQuartic : public FxFamilyTest
{
};

bool sameBits(const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// Clipper 0 against the preamp-tube quartic it is built on, over gains and biases, on every kind of
// sample (the wide form's lanes and its scalar tail).
TEST_F(VexaDistQuartic, QuarticClipperGivesTheCurvesBits)
{
    std::vector<float> piece;
    for (int i = 0; i < 203; ++i)
        piece.push_back(-2.0f + 0.02f * static_cast<float>(i));
    for (float v : {0.0f, -0.0f, 1.0e-40f, 1.0e5f, -1.0e5f, std::numeric_limits<float>::infinity(),
                    -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()})
        piece.push_back(v);
    const auto m = static_cast<unsigned>(piece.size());
    for (const VexaDistClipper::Stage stage : {VexaDistClipper::Stage::First, VexaDistClipper::Stage::Second})
        for (const float gain : {0.3f, 12.6f})
            for (const float bias : {-0.15f, 0.1f, 0.35f})
            {
                VexaDistClipper clipper(stage);
                clipper.select(0.004f);
                clipper.beginBlock(gain, 0.5f, bias);
                AudioNonLinearCurve curve;
                curve.setPoly4Bias(1.0f, 1.0f, 0.1f, -0.61768f, 0.83328f, -0.47988397f, 1.7458496f,
                                   1.4632617f, -0.82414556f, -1.0662631f);
                curve.setBias(bias);
                curve.poly4UpdateDC();
                curve.setPreGain(gain);
                curve.setPostGain(0.5f);
                std::vector<float> first = piece, second = piece, want(m);
                clipper.shapePair(first.data(), second.data(), m);
                curve.vDSP_poly4BiasProcess(piece.data(), want.data(), m);
                EXPECT_TRUE(sameBits(first, want)) << gain << " " << bias;
                EXPECT_TRUE(sameBits(second, want)) << gain << " " << bias;
            }
}

// The glides and the quartic's re-zero run every block as the shared filters and curve do them,
// through bias, gain and clipper changes mid-stream and after both glides have come to rest.
TEST_F(VexaDistQuartic, BlockSetUpFollowsEveryChange)
{
    LibCommon::sampleRate = 48000.0f;
    fxVexaDistPreDist fx;
    fx.setParameter(8, 0.004f);
    switchOn(fx);
    FiltOnePole glideBias, glideGain;
    glideBias.setSmoothCoeff(0.1f);
    glideBias.setSmoothState(fx.smoothedBias());
    glideGain.setSmoothCoeff(0.5f);
    glideGain.setSmoothState(fx.smoothedPreGain());
    AudioNonLinearCurve want;
    const auto restart = [&]
    {
        want.setPoly4Bias(1.0f, 1.0f, 0.1f, -0.61768f, 0.83328f, -0.47988397f, 1.7458496f, 1.4632617f,
                          -0.82414556f, -1.0662631f);
    };
    restart();
    const auto bits = [](float v) { return std::bit_cast<std::uint32_t>(v); };
    const std::vector<float> block(32, 0.25f);
    // {parameter, value, blocks after it}; clipper 0 is in force whenever the last code is 0.004.
    const struct
    {
        int index;
        float value;
        int blocks;
    } steps[] = {{7, 0.5f, 400}, {7, 0.8f, 400}, {8, 0.003f, 5}, {8, 0.004f, 400},
                 {7, 0.2f, 3},   {7, 0.2f, 400}, {6, 0.9f, 300}, {8, 0.0f, 300}};
    bool quartic = true;
    for (const auto& step : steps)
    {
        SCOPED_TRACE(std::to_string(step.index) + " at " + std::to_string(step.value));
        fx.setParameter(step.index, step.value);
        if (step.index == 8)
        {
            quartic = step.value == 0.004f;
            restart();
        }
        std::uint32_t last = 0;
        int unchanged = 0;
        for (int b = 0; b < step.blocks; ++b)
        {
            runMono(fx, block, 32);
            const float wantBias = glideBias.processSmooth(fx.biasTarget());
            const float wantGain = glideGain.processSmooth(fx.preGainTarget());
            ASSERT_EQ(bits(fx.smoothedBias()), bits(wantBias)) << b;
            ASSERT_EQ(bits(fx.smoothedPreGain()), bits(wantGain)) << b;
            if (!quartic)
                continue;
            want.setBias(wantBias);
            want.poly4UpdateDC();
            const vexa::vec::BiasedQuartic c = fx.clipper().quarticCurve();
            ASSERT_EQ(bits(c.a0), bits(want.a0)) << b;
            ASSERT_EQ(bits(c.bias), bits(wantBias)) << b;
            ASSERT_EQ(bits(c.pre), bits(wantGain)) << b;
            ASSERT_EQ(bits(c.post), bits(fx.postGain())) << b;
            unchanged = bits(c.a0) == last ? unchanged + 1 : 0;
            last = bits(c.a0);
        }
        if (quartic && step.blocks > 100)
        {
            EXPECT_GT(unchanged, 50) << "the glides should have come to rest";
        }
    }
    // A fresh selection at a bias at rest.
    for (const float bias : {0.1f, -0.15f, 0.35f, 0.2731f})
    {
        VexaDistClipper clipper(VexaDistClipper::Stage::First);
        clipper.select(0.004f);
        for (int b = 0; b < 8; ++b)
            clipper.beginBlock(1.0f, 1.0f, bias);
        clipper.select(0.004f);
        clipper.beginBlock(1.0f, 1.0f, bias);
        restart();
        want.setBias(bias);
        want.poly4UpdateDC();
        EXPECT_EQ(std::bit_cast<std::uint32_t>(clipper.quarticCurve().a0),
                  std::bit_cast<std::uint32_t>(want.a0))
            << bias;
    }
}
} // namespace
