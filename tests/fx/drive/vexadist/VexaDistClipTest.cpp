// The clipping stages of custom pedals: cut-off laws, clipper choice and bias laws, silence,
// the level-tracking window, mix and level, tables by rate, texts.
#include "VexaDistTest.h"

#include "dsp/GainKnob.h"
#include "dsp/MultiChannelFx.h"
#include "fx/drive/vexadist/VexaDistClipper.h"
#include "fx/drive/vexadist/VexaDistControls.h"
#include "fx/drive/vexadist/VexaDistTables.h"
#include "fx/drive/vexadist/fxVexaDistPostDist.h"
#include "fx/drive/vexadist/fxVexaDistPreDist.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace vexa::test;

class VexaDistClip : public FxFamilyTest
{
protected:
    static std::vector<float> sine(float rate, double hz, int frames, float amplitude)
    {
        return SignalGenerator::sine(rate, hz, frames, amplitude);
    }
};

TEST_F(VexaDistClip, CutoffLaws)
{
    const float P999 = VexaDist::cutoffTaper(0.999f);
    const float P998 = VexaDist::cutoffTaper(0.998f);
    const struct
    {
        float v;
        float highHz, lowHz;
        float tolerance;
    } cases[] = {
        {1.0f, 1250.0f, 8000.0f, 0.0f},
        {0.5f, 20.0f + 1230.0f * VexaDist::cutoffTaper(0.5f), 1250.0f, 0.0f},
        {0.999f, 20.0f + 1230.0f * P999, 1250.0f + 6750.0f * P998, 0.0f},
        {0.0f, 20.0f, 500.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(VexaDist::highPassCutoff(c.v, 99.0f), c.highHz);
        EXPECT_EQ(VexaDist::lowPassCutoff(c.v, 99.0f), c.lowHz);
    }
    EXPECT_NEAR(VexaDist::highPassCutoff(0.5f, 0.0f), 384.4f, 0.1f);
    EXPECT_NEAR(VexaDist::highPassCutoff(0.999f, 0.0f), 1246.0f, 0.1f);
    EXPECT_NEAR(VexaDist::lowPassCutoff(0.999f, 0.0f), 7964.0f, 0.5f);
    EXPECT_EQ(VexaDist::highPassCutoff(1.5f, 99.0f), 99.0f);
    EXPECT_EQ(VexaDist::lowPassCutoff(1.0001f, 77.0f), 77.0f);

    // On the stages: above 1 keeps the cut-off in force, and the texts read it.
    fxVexaDistPreDist pre;
    pre.setParameter(1, 0.5f);
    pre.setParameter(1, 3.0f);
    EXPECT_EQ(pre.getParameter(1), 3.0f);
    EXPECT_EQ(pre.inputFilters().highPassHz(), VexaDist::highPassCutoff(0.5f, 0.0f));
    EXPECT_EQ(pre.getParameterText(1), L"384Hz");
    EXPECT_EQ(pre.getParameterText(3), L"8000Hz");
    pre.setParameter(12, 0.5f);
    EXPECT_EQ(pre.getParameterText(12), L"1250Hz");
    fxVexaDistPostDist post;
    post.setParameter(3, 0.999f);
    EXPECT_EQ(post.getParameterText(3), L"7964Hz");
    EXPECT_EQ(post.getParameterText(0), L"ON");
    EXPECT_EQ(post.getParameterText(2), L"OFF");
}

TEST_F(VexaDistClip, ClipperCodesAndBiasLaws)
{
    const struct
    {
        float code;
        int clipper;
    } codes[] = {{0.004f, 0}, {0.003f, 1}, {0.002f, 2}, {0.001f, 3}, {0.0035f, 4}, {0.0f, 4}, {1.0f, 4}};
    for (const auto& c : codes)
        EXPECT_EQ(VexaDistClipper::indexFor(c.code), c.clipper) << c.code;
    EXPECT_EQ(fxVexaDistPostDist().clipper().index(), 4);
    EXPECT_EQ(fxVexaDistPreDist().clipper().index(), 0);

    fxVexaDistPreDist pre;
    EXPECT_FLOAT_EQ(pre.biasTarget(), 0.1f);
    pre.setParameter(8, 0.0035f);
    EXPECT_FLOAT_EQ(pre.biasTarget(), -0.00255f);
    pre.setParameter(8, 0.004f);
    EXPECT_FLOAT_EQ(pre.biasTarget(), 0.1f);
    pre.setParameter(7, 2.0f); // clamped for the law, stored as given
    EXPECT_FLOAT_EQ(pre.biasTarget(), 0.35f);
    EXPECT_EQ(pre.getParameter(7), 2.0f);
    EXPECT_EQ(pre.getParameterText(8), L"0.0");

    // Gains: offsets plus the gain knob; the second stage's quartic has its own pre offset.
    pre.setParameter(6, 1.0f);
    EXPECT_FLOAT_EQ(pre.preGainTarget(), std::pow(10.0f, (22.0f + 12.0f) / 20.0f));
    EXPECT_FLOAT_EQ(pre.postGain(), std::pow(10.0f, -6.0f / 20.0f));
    fxVexaDistPostDist post;
    post.setParameter(5, 0.004f);
    EXPECT_FLOAT_EQ(post.preGainTarget(), std::pow(10.0f, 14.0f / 20.0f));
    EXPECT_FLOAT_EQ(post.biasTarget(), 0.236f);
    post.setParameter(5, 0.002f);
    EXPECT_FLOAT_EQ(post.postGain(), std::pow(10.0f, 15.0f / 20.0f));
    EXPECT_EQ(post.biasTarget(), 0.0f);
}

// Each curve subtracts its value at the bias point: silence in, silence out, for all five
// clippers in both stages, from the first block (the bias and gain still gliding).
TEST_F(VexaDistClip, SilenceGivesSilenceForEveryClipper)
{
    LibCommon::sampleRate = 48000.0f;
    const float codes[] = {0.004f, 0.003f, 0.002f, 0.001f, 0.0f};
    for (int stage = 0; stage < 2; ++stage)
        for (int c = 0; c < 5; ++c)
        {
            SCOPED_TRACE(std::string(stage == 0 ? "first" : "second") + " stage, clipper " +
                         std::to_string(c));
            std::unique_ptr<VexaDistClipStage> fx;
            if (stage == 0)
                fx = std::make_unique<fxVexaDistPreDist>();
            else
                fx = std::make_unique<fxVexaDistPostDist>();
            fx->setParameter(stage == 0 ? 8 : 5, codes[c]);
            EXPECT_EQ(fx->clipper().index(), c);
            fx->powerOn(true);
            const std::vector<float> out = runMono(*fx, std::vector<float>(48000, 0.0f), 256);
            EXPECT_LT(peakOf(out), 1e-7f);
            if (c == 4)
            {
                EXPECT_EQ(fx->clipper().windowCentre(), 0.01f);
            }
        }
}

TEST_F(VexaDistClip, LevelTrackingWindow)
{
    const struct
    {
        float levelDb, centre;
    } cases[] = {
        {-160.0f, 0.01f},
        {-36.9f, 0.01f},
        {-36.87f, 0.01f},
        {-20.0f, static_cast<float>(0.01 - 0.0008136696501220504 * (-20.0 + 36.87))},
        {-0.001f, static_cast<float>(0.01 - 0.0008136696501220504 * (-0.001 + 36.87))},
        {0.0f, 0.0f},
        {6.0f, 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(VexaDistClipper::windowCentreFor(c.levelDb), c.centre, 1e-7f) << c.levelDb;
    EXPECT_NEAR(VexaDistClipper::windowCentreFor(-0.001f), -0.02f, 1e-5f);

    // Measured on the shaped piece: a steady level a little under full scale puts the centre
    // near -0.02, one of +6 dB at 0.
    LibCommon::sampleRate = 48000.0f;
    for (const float amplitude : {0.7f, 2.0f})
    {
        SCOPED_TRACE(amplitude);
        VexaDistClipper clipper(VexaDistClipper::Stage::First);
        clipper.select(0.0f);
        clipper.beginBlock(1.0f, 1.0f, 0.0f);
        std::vector<float> first(128, amplitude), second(128, -amplitude);
        clipper.shapePair(first.data(), second.data(), 128);
        EXPECT_NEAR(clipper.windowCentre(), VexaDistClipper::windowCentreFor(20.0f * std::log10(amplitude)),
                    1e-6f);
        for (float y : first)
            EXPECT_LE(std::fabs(y), 0.1f);
    }

    // Levels plainly outside the window skip the logarithm: at their edges the centre is still
    // the one the level gives.
    for (const float amplitude :
         {0.0142f, 0.0143f, 0.01433f, 0.014338f, 0.01434f, 0.5f, 0.99999994f, 1.0f, 1.0000001f, 0.0f})
    {
        VexaDistClipper clipper(VexaDistClipper::Stage::Second);
        clipper.select(0.0f);
        clipper.beginBlock(1.0f, 1.0f, 0.0f);
        float first = amplitude, second = -amplitude;
        clipper.shapePair(&first, &second, 1);
        EXPECT_EQ(clipper.windowCentre(),
                  VexaDistClipper::windowCentreFor(VexaDistClipper::levelDb(amplitude)))
            << amplitude;
    }
}

// Tone bands that are all flat are passed over unread from block to block; every change of a
// band or of which bands run must take up as a series set up afresh each block does (the
// reference re-applies a tone value before each block), to the bit, mono and as a pair.
TEST_F(VexaDistClip, PostDistPassedOverBandsTakeUpWhereTheyWould)
{
    LibCommon::sampleRate = 48000.0f;
    const struct
    {
        int block, index;
        float value;
    } changes[] = {{12, 6, 0.8f}, {20, 6, 0.5f}, {30, 10, 0.3f}, {38, 10, 0.5f},
                   {46, 9, 1.0f}, {52, 8, 0.7f}, {60, 8, 0.5f},  {66, 9, 0.0f}};
    for (const int channels : {1, 2})
    {
        SCOPED_TRACE(channels);
        DSPLib::MultiChannelFx fx("VD.PostDist"), reference("VD.PostDist");
        for (DSPLib::MultiChannelFx* m : {&fx, &reference})
        {
            m->setChannels(channels);
            m->setSampleRate(48000.0f);
            m->powerOn(true);
        }
        std::vector<std::vector<float>> in, out(2), expected(2);
        for (int c = 0; c < channels; ++c)
            in.push_back(
                SignalGenerator::pluck(48000.0, 110.0 + 55.0 * c, 80 * 61, static_cast<uint32_t>(3 + c)));
        for (int block = 0, from = 0; block < 80; ++block, from += 61)
        {
            for (const auto& change : changes)
                if (change.block == block)
                {
                    fx.setParameter(change.index, change.value);
                    reference.setParameter(change.index, change.value);
                }
            reference.setParameter(7, reference.getParameter(7));
            for (auto [m, result] : {std::pair{&fx, &out}, std::pair{&reference, &expected}})
            {
                float piece[2][61];
                float* ins[2] = {piece[0], piece[1]};
                float* outs[2];
                for (int c = 0; c < channels; ++c)
                {
                    auto& o = (*result)[static_cast<size_t>(c)];
                    o.resize(static_cast<size_t>(from + 61));
                    std::copy_n(in[static_cast<size_t>(c)].begin() + from, 61, ins[c]);
                    outs[c] = o.data() + from;
                }
                m->process({channels, 61, ins, outs, ins});
            }
        }
        for (int c = 0; c < channels; ++c)
        {
            ASSERT_GT(peakOf(expected[static_cast<size_t>(c)]), 1e-3f);
            const auto& x = out[static_cast<size_t>(c)];
            const auto& y = expected[static_cast<size_t>(c)];
            const auto at = std::mismatch(x.begin(), x.end(), y.begin()).first - x.begin();
            EXPECT_EQ(at, static_cast<std::ptrdiff_t>(x.size())) << "channel " << c;
        }
    }
}

// A piece is shaped four samples at a time in vector lanes and its tail one by one: every
// sample of clippers 0 to 3 must come out as it does alone, whatever its value.
TEST_F(VexaDistClip, CurvesShapeEachSampleOfAPieceAsAlone)
{
    LibCommon::sampleRate = 48000.0f;
    std::vector<float> piece;
    for (int i = 0; i < 120; ++i)
        piece.push_back(-3.0f + 0.05f * static_cast<float>(i));
    for (float v : {0.0f, -0.0f, 1.0e-40f, -1.0e-40f, 1.0e5f, -1.0e5f, std::numeric_limits<float>::infinity(),
                    -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()})
        piece.push_back(v);
    const auto m = static_cast<unsigned>(piece.size()); // not a multiple of 4
    for (const VexaDistClipper::Stage stage : {VexaDistClipper::Stage::First, VexaDistClipper::Stage::Second})
        for (const float code : {0.004f, 0.003f, 0.002f, 0.001f})
            for (const float bias : {-0.01f, 0.0f, 0.002f, 0.3f})
            {
                SCOPED_TRACE(testing::Message() << "code " << code << " bias " << bias);
                VexaDistClipper clipper(stage);
                clipper.select(code);
                clipper.beginBlock(3.0f, 0.5f, bias);
                std::vector<float> first = piece, second(piece.rbegin(), piece.rend());
                clipper.shapePair(first.data(), second.data(), m);
                for (unsigned i = 0; i < m; ++i)
                {
                    const float alone = clipper.shapeOne(piece[i]);
                    ASSERT_EQ(std::memcmp(&first[i], &alone, sizeof alone), 0) << piece[i];
                    const float mirrored = clipper.shapeOne(piece[m - 1 - i]);
                    ASSERT_EQ(std::memcmp(&second[i], &mirrored, sizeof mirrored), 0) << piece[m - 1 - i];
                }
            }
}

TEST_F(VexaDistClip, PostDistMixZeroIsTheInputTimesTheLevel)
{
    LibCommon::sampleRate = 48000.0f;
    const std::vector<float> in = sine(48000.0f, 440.0, 4096, 0.5f);
    for (const float level : {0.5f, 0.75f})
    {
        SCOPED_TRACE(level);
        fxVexaDistPostDist fx;
        fx.setParameter(12, 0.0f);
        fx.setParameter(11, level);
        switchOn(fx);
        const std::vector<float> out = runMono(fx, in, 256, true);
        const float gain = std::pow(10.0f, (24.0f * level - 12.0f) / 20.0f);
        for (size_t i = 0; i < in.size(); ++i)
            ASSERT_EQ(out[i], in[i] * gain) << i;
    }
    fxVexaDistPostDist fx;
    EXPECT_EQ(fx.level(), 1.0f);
    EXPECT_EQ(fx.getParameterText(12), L"100%");
    EXPECT_EQ(fx.getParameterText(9), L"Tilt");
    fx.setParameter(9, 0.6f);
    EXPECT_EQ(fx.getParameterText(9), L"Resonate");
    fxVexaDistPreDist pre;
    EXPECT_EQ(pre.getParameterText(4), L"Vintage");
    pre.setParameter(4, 0.5f);
    EXPECT_EQ(pre.getParameterText(4), L"Modern");
}

// The drive and tone tables by rate: the first stage keeps its 44.1 kHz table at the rates
// below it; the second stage has a table at every rate, made there or moved there.
TEST_F(VexaDistClip, KnobTablesFollowTheRate)
{
    namespace T = DriveTables::VexaDist;
    const struct
    {
        float rate;
        const GainKnob::Table* drive;
        const GainKnob::Table* tone;
    } cases[] = {
        {44100.0f, &T::gainJCM800_44, &T::toneKnobTS9_44()},
        {48000.0f, &T::gainJCM800_48(), &T::toneKnobTS9_48()},
        {88200.0f, &T::gainJCM800_88(), &T::toneKnobTS9_88()},
        {96000.0f, &T::gainJCM800_96(), &T::toneKnobTS9_96()},
        {22050.0f, &T::gainJCM800_44, T::toneKnobTS9().find(22050.0f)},
        {32000.0f, &T::gainJCM800_44, T::toneKnobTS9().find(32000.0f)},
    };
    const auto expectOn = [](const GainKnob& knob, const GainKnob::Table& table)
    {
        GainKnob reference;
        reference.setKnobData(&table);
        reference.setKnob(0.6f);
        EXPECT_EQ(knob.getLowFilter().getB0(), reference.getLowFilter().getB0());
        EXPECT_EQ(knob.getHighFilter().getB0(), reference.getHighFilter().getB0());
        for (int b = 0; b < 3; ++b)
            EXPECT_EQ(knob.getTarget(b), reference.getTarget(b));
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.rate);
        ASSERT_NE(c.tone, nullptr);
        LibCommon::sampleRate = c.rate;
        fxVexaDistPreDist pre;
        fxVexaDistPostDist made;
        pre.setParameter(5, 0.6f);
        made.setParameter(10, 0.6f);
        expectOn(pre.driveKnob().knob(), *c.drive);
        expectOn(made.toneKnob().knob(), *c.tone);

        LibCommon::sampleRate = 44100.0f;
        fxVexaDistPostDist moved;
        moved.setParameter(10, 0.6f);
        LibCommon::sampleRate = c.rate;
        moved.fxOnSampleRateChanged();
        expectOn(moved.toneKnob().knob(), *c.tone);
    }
    // The 22.05 kHz tone table: the 44.1 kHz gains, with coefficients for its rate.
    const GainKnob::Table& low = *T::toneKnobTS9().find(22050.0f);
    EXPECT_EQ(low[2][1], T::toneKnobTS9_44()[2][1]);
    EXPECT_GT(low[2][3], T::toneKnobTS9_44()[2][3]);
}

// The stages on a loud signal: finite, bounded and alive in both drive characters and with
// every filter on, in place and not (the same output).
TEST_F(VexaDistClip, LoudInputStaysBoundedInPlaceOrNot)
{
    LibCommon::sampleRate = 44100.0f;
    const std::vector<float> in = sine(44100.0f, 220.0, 8192, 1.0f);
    for (int stage = 0; stage < 2; ++stage)
        for (float character : {0.0f, 1.0f})
        {
            SCOPED_TRACE(stage * 10 + static_cast<int>(character));
            std::unique_ptr<VexaDistClipStage> a, b;
            if (stage == 0)
            {
                a = std::make_unique<fxVexaDistPreDist>();
                b = std::make_unique<fxVexaDistPreDist>();
            }
            else
            {
                a = std::make_unique<fxVexaDistPostDist>();
                b = std::make_unique<fxVexaDistPostDist>();
            }
            for (auto* fx : {a.get(), b.get()})
            {
                fx->setParameter(stage == 0 ? 4 : 9, character);
                for (int i : stage == 0 ? std::vector<int>{0, 2, 9, 11} : std::vector<int>{0, 2})
                    fx->setParameter(i, 1.0f);
                switchOn(*fx);
            }
            const std::vector<float> separate = runMono(*a, in, 100);
            const std::vector<float> inPlace = runMono(*b, in, 100, true);
            EXPECT_EQ(separate, inPlace);
            EXPECT_GT(peakOf(separate, 4096), 1e-3f);
            EXPECT_LT(peakOf(separate), 20.0f);
        }
}
} // namespace
