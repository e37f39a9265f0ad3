// "VD.Filter", "VD.EQ" and "VD.GEQ": band laws, gains at their frequencies, output and mix,
// the physical-unit bands of the eight-band equaliser, texts.
#include "VexaDistTest.h"

#include "dsp/FiltBiQuad.h"
#include "dsp/FxFormat.h"
#include "fx/drive/vexadist/fxVexaDistEQ.h"
#include "fx/drive/vexadist/fxVexaDistFilter.h"
#include "fx/drive/vexadist/fxVexaDistGEQ.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace
{
using namespace vexa::test;

class VexaDistEq : public FxFamilyTest
{
protected:
    static void expectSame(const FiltBiQuad& a, const FiltBiQuad& b)
    {
        const FiltBiQuad::Coeffs x = a.getCoeffs(), y = b.getCoeffs();
        EXPECT_EQ(x.b0, y.b0);
        EXPECT_EQ(x.b1, y.b1);
        EXPECT_EQ(x.b2, y.b2);
        EXPECT_EQ(x.a1, y.a1);
        EXPECT_EQ(x.a2, y.a2);
    }
    // Steady gain (dB) of a switched-on instance at hz, 44.1 kHz.
    static double gainDbAt(IFxCommon& fx, double hz)
    {
        switchOn(fx);
        const std::vector<float> out = runMono(fx, SignalGenerator::sine(44100.0, hz, 22050, 0.25f), 256);
        return toDb(amplitudeAt(out, 44100.0, hz, 11025) / 0.25);
    }
};

TEST_F(VexaDistEq, SignedDecibelText)
{
    const struct
    {
        float db;
        const wchar_t* text;
    } cases[] = {{10.0f, L"+10.0dB"},  {0.0f, L"+0.00dB"}, {-3.0f, L"-3.00dB"},
                 {-10.0f, L"-10.0dB"}, {9.5f, L"+9.50dB"}, {18.0f, L"+18.0dB"}};
    for (const auto& c : cases)
        EXPECT_EQ(signedDbText(c.db), c.text) << c.db;

    fxVexaDistEQ eq;
    eq.setParameter(3, 1.0f);
    EXPECT_EQ(eq.getParameterText(3), L"+18.0dB");
    EXPECT_EQ(eq.getParameterText(8), L"+0.00dB");
    EXPECT_EQ(eq.getParameterText(9), L"100%");
    fxVexaDistFilter filter;
    filter.setParameter(1, 0.375f);
    EXPECT_EQ(filter.getParameterText(1), L"-3.00dB");
    EXPECT_EQ(filter.getParameterText(0), L"125Hz");
}

TEST_F(VexaDistEq, FilterBandsAndMix)
{
    fxVexaDistFilter fx;
    fx.setParameter(6, 1.0f);
    fx.setParameter(7, 1.0f);
    fx.setParameter(0, 0.0f);
    EXPECT_EQ(fx.frequency(3), 6000.0f);
    EXPECT_EQ(fx.frequency(0), 50.0f);
    EXPECT_EQ(fx.getParameterText(6), L"6000Hz");
    FiltBiQuad reference;
    reference.setPK(12.0f, 6000.0f, 0.7f);
    expectSame(fx.band(3), reference);
    EXPECT_NEAR(gainDbAt(fx, 6000.0), 12.0, 0.1);

    // ((1 - mix) in + mix filtered) gain: at half mix and +18 dB output, a band at +12 dB.
    fxVexaDistFilter mixed;
    mixed.setParameter(6, 1.0f);
    mixed.setParameter(7, 1.0f);
    mixed.setParameter(9, 0.5f);
    mixed.setParameter(8, 1.0f);
    const double expected = toDb((0.5 + 0.5 * std::pow(10.0, 12.0 / 20.0)) * std::pow(10.0, 18.0 / 20.0));
    EXPECT_NEAR(gainDbAt(mixed, 6000.0), expected, 0.1);
    EXPECT_EQ(mixed.getParameterText(8), L"+18.0dB");
    EXPECT_EQ(mixed.getParameterText(9), L"50%");
}

TEST_F(VexaDistEq, EqBandsAtTheirFrequencies)
{
    const double hz[8] = {50.0, 120.0, 250.0, 500.0, 1000.0, 2000.0, 4000.0, 8000.0};
    for (int b = 1; b < 7; ++b)
    {
        SCOPED_TRACE(b);
        fxVexaDistEQ fx;
        fx.setParameter(b, 0.0f);
        EXPECT_NEAR(gainDbAt(fx, hz[b]), -18.0, 0.1);
    }
    fxVexaDistEQ shelves;
    shelves.setParameter(0, 1.0f);
    shelves.setParameter(7, 0.25f);
    FiltBiQuad low, high;
    low.setLS(18.0f, 50.0f, 0.7f);
    high.setHS(-9.0f, 8000.0f, 0.7f);
    expectSame(shelves.band(0), low);
    expectSame(shelves.band(7), high);
}

TEST_F(VexaDistEq, GeqOutputAndBands)
{
    fxVexaDistGEQ fx;
    EXPECT_EQ(fx.getNumParameters(), 34);
    EXPECT_EQ(fx.outputGain(), 1.0f);
    EXPECT_EQ(fx.getParameterText(1), L"0.0dB");
    fx.setParameter(1, 1.0f);
    EXPECT_FLOAT_EQ(fx.outputGain(), std::pow(10.0f, 6.0f / 20.0f));
    EXPECT_EQ(fx.getParameterText(1), L"6.0dB");
    EXPECT_EQ(fx.getParameterText(0), L"100.0%");
    EXPECT_EQ(fx.getParameterText(7), L"100Hz");
    EXPECT_EQ(fx.getParameterText(4), L"0.70");
    EXPECT_EQ(fx.getParameterText(5), L"OFF");
    fx.setParameter(6, -4.5f);
    EXPECT_EQ(fx.getParameterText(6), L"-4.5dB");

    // All bands off, mix 1: the input times the output gain.
    LibCommon::sampleRate = 44100.0f;
    fxVexaDistGEQ plain;
    plain.setParameter(1, 1.0f);
    switchOn(plain);
    const std::vector<float> in = SignalGenerator::pluck(44100.0, 110.0, 4096, 1);
    const std::vector<float> out = runMono(plain, in, 256);
    const auto gain = static_cast<double>(plain.outputGain());
    for (size_t i = 0; i < in.size(); ++i)
        ASSERT_EQ(out[i], static_cast<float>(in[i] * gain)) << i;

    // On only at exactly 1; Q floored at 0.1; a peak at its centre.
    fxVexaDistGEQ band;
    band.setParameter(18, 9.0f);
    band.setParameter(21, 0.5f);
    EXPECT_FALSE(band.band(4).on);
    EXPECT_NEAR(gainDbAt(band, 1000.0), 0.0, 1e-3);
    band.setParameter(21, 1.0f);
    EXPECT_TRUE(band.band(4).on);
    EXPECT_EQ(band.getParameterText(21), L"ON");
    EXPECT_NEAR(gainDbAt(band, 1000.0), 9.0, 0.1);
    band.setParameter(20, 0.0f);
    EXPECT_EQ(band.band(4).q, 0.1f);
    EXPECT_EQ(band.getParameter(20), 0.0f);
    FiltBiQuad reference;
    reference.setPK(9.0f, 1000.0f, 0.1f);
    expectSame(band.filter(4), reference);
    // The pass bands take their gain as the design's: half of it in the pass band.
    band.setParameter(2, 6.0f);
    band.setParameter(3, 20.0f);
    reference.setHP(6.0f, 20.0f, 0.7f);
    expectSame(band.filter(0), reference);
}

// Flat bands are passed over; their histories follow the signal, so that a band whose gain
// moves takes up as a band that ran all along would, and a band made flat again is passed over
// once its transient has died away. Reference: the eight bands always running. The two differ
// by the rounding noise of float sections with poles near 1 (near -80 dB); a band taking up
// from a wrong history would differ by the signal's own order.
TEST_F(VexaDistEq, FlatBandsPassedOverSoundAsRunningOnes)
{
    LibCommon::sampleRate = 44100.0f;
    fxVexaDistEQ fx;
    FiltBiQuad reference[8];
    const auto set = [&](int band, float value)
    {
        fx.setParameter(band, value);
        const float db = 36.0f * value - 18.0f;
        const float hz[8] = {50.0f, 120.0f, 250.0f, 500.0f, 1000.0f, 2000.0f, 4000.0f, 8000.0f};
        if (band == 0)
            reference[band].setLS(db, hz[band], 0.7f);
        else if (band == 7)
            reference[band].setHS(db, hz[band], 0.7f);
        else
            reference[band].setPK(db, hz[band], 0.7f);
    };
    for (int band = 0; band < 8; ++band)
        set(band, 0.5f);
    set(1, 0.7f);
    switchOn(fx);
    const std::vector<float> in = SignalGenerator::pluck(44100.0, 110.0, 256 * 120, 1);
    std::vector<float> expected(in.size());
    std::vector<float> out;
    for (int block = 0; block < 120; ++block)
    {
        if (block == 20)
            set(4, 0.3f);
        if (block == 40)
            set(1, 0.5f);
        if (block == 60)
            set(4, 0.5f);
        const auto from = static_cast<std::ptrdiff_t>(block * 256);
        std::vector<float> piece(in.begin() + from, in.begin() + from + 256);
        const std::vector<float> got = runMono(fx, piece, 256);
        out.insert(out.end(), got.begin(), got.end());
        for (FiltBiQuad& band : reference)
            band.vDSP_process(piece.data(), piece.data(), 256);
        std::copy(piece.begin(), piece.end(), expected.begin() + from);
    }
    float worst = 0.0f;
    for (size_t i = 0; i < in.size(); ++i)
        worst = std::max(worst, std::fabs(out[i] - expected[i]));
    EXPECT_LT(worst, 1e-3f * peakOf(expected));
}

// The enabled bands run on a copy: the caller's input stays as it arrived, and in place gives
// the same output.
TEST_F(VexaDistEq, GeqLeavesTheInputAlone)
{
    LibCommon::sampleRate = 48000.0f;
    fxVexaDistGEQ a, b;
    for (fxVexaDistGEQ* fx : {&a, &b})
    {
        for (int band = 0; band < 8; ++band)
        {
            fx->setParameter(2 + 4 * band, band % 2 == 0 ? 6.0f : -6.0f);
            fx->setParameter(5 + 4 * band, 1.0f);
        }
        fx->setParameter(0, 0.7f);
        switchOn(*fx);
    }
    const std::vector<float> in = SignalGenerator::pluck(48000.0, 110.0, 4096, 1);
    std::vector<float> input = in, output(in.size(), 0.0f);
    for (size_t from = 0; from < in.size(); from += 256)
    {
        float* pin = input.data() + from;
        float* pout = output.data() + from;
        IFxCommon::ProcessParam p;
        p.iChannels = 1;
        p.iFrames = 256;
        p.in = &pin;
        p.out = &pout;
        a.process(p);
    }
    EXPECT_EQ(input, in);
    EXPECT_EQ(runMono(b, in, 256, true), output);
    EXPECT_GT(peakOf(output), 0.1f);
}

// Frequencies beyond what the rate can hold, and zero, still make stable filters.
TEST_F(VexaDistEq, GeqOutOfRangeFrequenciesStayStable)
{
    LibCommon::sampleRate = 22050.0f;
    fxVexaDistGEQ fx;
    const float frequencies[8] = {0.0f, -50.0f, 30000.0f, 11025.0f, 1e9f, 1.0f, 20000.0f, 15000.0f};
    for (int band = 0; band < 8; ++band)
    {
        fx.setParameter(2 + 4 * band, 12.0f);
        fx.setParameter(3 + 4 * band, frequencies[band]);
        fx.setParameter(4 + 4 * band, 30.0f);
        fx.setParameter(5 + 4 * band, 1.0f);
    }
    switchOn(fx);
    const std::vector<float> out = runMono(fx, SignalGenerator::noise(22050, 3, 0.5f), 256);
    EXPECT_TRUE(isCleanAudio({out}));
    EXPECT_LT(peakOf(out, 11025), 1e4f);
    EXPECT_EQ(fx.band(2).hz, 0.49f * 22050.0f);
}
} // namespace
