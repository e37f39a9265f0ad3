// The clippers' vectorised quartic against the shared curve it stands in for: the same bits, so
// that the sound stays as it was.
#include "fx/FxFamilyTest.h"

#include "dsp/AudioNonLinearCurve.h"
#include "fx/drive/vexadist/VexaDistClipper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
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
} // namespace
