// The clippers' own oversampler and quartic against the shared pieces they stand in for: the
// same bits, so that the sound stays as it was.
#include "fx/FxFamilyTest.h"

#include "dsp/AudioNonLinearCurve.h"
#include "fx/drive/OversampledShaper.h"
#include "fx/drive/vexadist/VexaDistClipper.h"
#include "fx/drive/vexadist/VexaDistOversampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace
{
using namespace vexa::test;

class VexaDistOversampling : public FxFamilyTest
{
};

bool sameBits(const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// Noise with a piece-dependent shaper (it scales by the piece's first sample), in blocks of
// uneven lengths, some longer than a piece, at every rate with its own table: each FIR's taps,
// history and piece boundaries must match.
TEST_F(VexaDistOversampling, OversamplerGivesTheSharedShapersBits)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> d(-1.5f, 1.5f);
    std::vector<float> in(6000);
    for (float& v : in)
        v = d(rng);
    const auto shape = [](float* first, float* second, unsigned m) noexcept
    {
        const float k = 1.0f + 0.25f * first[0];
        for (unsigned i = 0; i < m; ++i)
        {
            first[i] = std::tanh(k * first[i]);
            second[i] = std::tanh(k * second[i] + 0.1f);
        }
    };
    const unsigned blocks[] = {1, 7, 64, 255, 256, 257, 600, 33};
    for (float rate : {44100.0f, 48000.0f, 88200.0f, 96000.0f})
    {
        LibCommon::sampleRate = rate;
        OversampledShaper shared(OversampledShaper::Fir::BeforeAndAfter);
        VexaDistOversampler own;
        shared.prepare();
        own.prepare();
        ASSERT_EQ(own.taps(), shared.taps());
        std::vector<float> a = in, b = in;
        for (unsigned done = 0, k = 0; done < in.size(); ++k)
        {
            const unsigned n =
                std::min<unsigned>(blocks[k % std::size(blocks)], static_cast<unsigned>(in.size()) - done);
            shared.processPairs(a.data() + done, n, shape);
            own.processPairs(b.data() + done, n, shape);
            done += n;
        }
        EXPECT_TRUE(sameBits(a, b)) << rate;
    }
}

// Clipper 0 against the preamp-tube quartic it is built on, over gains and biases, on every kind of
// sample (the wide form's lanes and its scalar tail).
TEST_F(VexaDistOversampling, QuarticClipperGivesTheCurvesBits)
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
} // namespace
