// The frame every fixed model shares, on the reference model "Plexi" and across the guitar
// models: knobs, texts, knob tables at every rate, silence, channels.
#include "fx/amps/AmpTest.h"

#include "dsp/MultiChannelFx.h"
#include "fx/amps/AmpFilter.h"
#include "fx/amps/guitar/BritishKnobTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
using namespace vexa::test;

constexpr float kEngineRates[] = {32000.0f, 44100.0f, 48000.0f, 88200.0f, 96000.0f};

TEST_F(AmpTest, PlexiKnobsNamesDefaultsAndTexts)
{
    MadeAmp plexi("Plexi", 44100.0f);
    IFxCommon& fx = *plexi.fx;
    const std::vector<std::pair<std::wstring, float>> knobs = {{L"Presence", 0.64f}, {L"Bass", 0.6f},
                                                               {L"Middle", 0.4f},    {L"Treble", 0.6f},
                                                               {L"Master", 0.7f},    {L"PreampVol", 0.6f}};
    ASSERT_EQ(fx.getNumParameters(), 6);
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(fx.getParameterName(i), knobs[static_cast<size_t>(i)].first);
        EXPECT_EQ(fx.getParameter(i), knobs[static_cast<size_t>(i)].second);
    }
    EXPECT_EQ(fx.getParameterName(6), L"Knob");
    EXPECT_EQ(fx.getParameterName(-1), L"Knob");
    EXPECT_EQ(fx.getParameterText(4), L"7.0");
    EXPECT_EQ(fx.getParameterText(0), L"6.4");
    // Outside 0..5 nothing is stored.
    fx.setParameter(6, 0.3f);
    fx.setParameter(-1, 0.3f);
    EXPECT_EQ(fx.getNumParameters(), 6);
    EXPECT_EQ(fx.getParameter(6), 0.0f);
    // A value that is not finite is ignored; one outside 0..1 is clamped.
    fx.setParameter(4, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(fx.getParameter(4), 0.7f);
    fx.setParameter(4, 1.5f);
    EXPECT_EQ(fx.getParameter(4), 1.0f);
}

// Non-finite or huge input never reaches the filter, sag and FIR states: the block itself and
// everything after it stay clean without a reset.
TEST_F(AmpTest, NonFiniteInputLeavesTheChainClean)
{
    for (const std::string& id : guitarAmps())
    {
        auto fx = started(id, 48000.0f, 1);
        Signal poison = silence(1, kBlock);
        poison[0][3] = std::numeric_limits<float>::quiet_NaN();
        poison[0][5] = std::numeric_limits<float>::infinity();
        poison[0][7] = -std::numeric_limits<float>::infinity();
        poison[0][9] = 3e38f;
        Signal out = fx->run(poison, kBlock);
        append(out, fx->run(Signal{SignalGenerator::pluck(48000.0, 110.0, 4096)}, kBlock));
        EXPECT_TRUE(isCleanAudio(out)) << id;
    }
}

// GainKnob targets and crossover coefficients at knob k, from rows i and i + 1 of `t`.
void expectInterpolated(const GainKnob& g, const GainKnob::Table& t, int i, float w)
{
    const int j = std::min(i + 1, 4);
    for (int band = 0; band < 3; ++band)
        EXPECT_FLOAT_EQ(g.getTarget(band), t[i][band] * (1 - w) + t[j][band] * w) << "band " << band;
    EXPECT_FLOAT_EQ(g.getLowFilter().getB0(), t[i][3] * (1 - w) + t[j][3] * w);
    EXPECT_FLOAT_EQ(g.getHighFilter().getB0(), t[i][4] * (1 - w) + t[j][4] * w);
}

TEST_F(AmpTest, PlexiKnobLooksUpItsTableRows)
{
    MadeAmp plexi("Plexi", 44100.0f);
    GainKnob::Table vol;
    plexiVol.at(44100.0f, vol);
    const struct
    {
        float knob;
        int row;
        float weight;
    } cases[] = {{0.6f, 2, 0.4f}, {0.5f, 2, 0.0f}, {1.0f, 4, 0.0f}, {0.0f, 0, 0.0f}, {0.3f, 1, 0.2f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "PreampVol " << c.knob);
        plexi.fx->setParameter(5, c.knob == 0.6f ? 0.61f : 0.6f); // move off, then to the value
        plexi.fx->setParameter(5, c.knob);
        expectInterpolated(*plexi.amp->preampKnob(), vol, c.row, c.weight);
    }
}

// Setting a knob to the value it holds changes nothing; "OrangeAD30" applies it again, which
// changes nothing either.
TEST_F(AmpTest, SettingTheStoredValueChangesNothing)
{
    for (const std::string& id : guitarAmps())
    {
        SCOPED_TRACE(id);
        auto plain = started(id, 44100.0f, 1);
        auto touched = started(id, 44100.0f, 1);
        const Signal in = {SignalGenerator::pluck(44100.0, 110.0, 8192)};
        const Signal first = slice(in, 0, 4096);
        const Signal rest = slice(in, 4096, 4096);
        Signal a = plain->run(first, kBlock);
        Signal b = touched->run(first, kBlock);
        DSPLib::MultiChannelFx& fx = touched->fx();
        for (int i = 0; i < fx.getNumParameters(); ++i)
            fx.setParameter(i, fx.getParameter(i));
        append(a, plain->run(rest, kBlock));
        append(b, touched->run(rest, kBlock));
        EXPECT_TRUE(sameSamples(a, b));
    }
}

TEST_F(AmpTest, SilenceGivesExactSilence)
{
    for (const std::string& id : guitarAmps())
        for (float rate : kEngineRates)
        {
            SCOPED_TRACE(::testing::Message() << id << " at " << rate << " Hz");
            auto fx = started(id, rate, 1);
            const Signal out = fx->run(silence(1, 8192), kBlock);
            EXPECT_EQ(peak(out), 0.0f);
        }
}

// A rate without tables of the DSP core (the signal path never runs one) is still safe.
TEST_F(AmpTest, UnsupportedRateRunsClean)
{
    for (const std::string& id : guitarAmps())
    {
        auto fx = started(id, 50000.0f, 1);
        EXPECT_TRUE(isCleanAudio(fx->run({SignalGenerator::pluck(50000.0, 110.0, 4096)}, kBlock))) << id;
    }
}

TEST_F(AmpTest, ChannelsAreIndependent)
{
    const std::vector<float> left = SignalGenerator::pluck(44100.0, 110.0, 6000, 1);
    const std::vector<float> right = SignalGenerator::pluck(44100.0, 164.8, 6000, 2, 0.2f);
    auto stereo = started("Plexi", 44100.0f, 2);
    const Signal both = stereo->run({left, right}, kBlock);
    for (size_t c = 0; c < 2; ++c)
    {
        auto mono = started("Plexi", 44100.0f, 1);
        EXPECT_TRUE(sameSamples(mono->run(Signal{c == 0 ? left : right}, kBlock), Signal{both[c]}))
            << "channel " << c;
    }
}

// The crossover frequencies and target gains of a GainKnob.
struct KnobState
{
    float gains[3];
    double lowerHz, upperHz;
};

KnobState stateOf(const GainKnob& g, double fs)
{
    return {{g.getTarget(0), g.getTarget(1), g.getTarget(2)},
            crossoverHz(g.getLowFilter().getB0(), fs),
            crossoverHz(g.getHighFilter().getB0(), fs)};
}

void expectSameKnob(const GainKnob* got, double gotRate, const GainKnob* want, double wantRate)
{
    ASSERT_EQ(got == nullptr, want == nullptr);
    if (got == nullptr)
        return;
    const KnobState a = stateOf(*got, gotRate);
    const KnobState b = stateOf(*want, wantRate);
    for (int band = 0; band < 3; ++band)
        EXPECT_FLOAT_EQ(a.gains[band], b.gains[band]) << "band " << band;
    EXPECT_NEAR(a.lowerHz, b.lowerHz, 1e-4 * b.lowerHz);
    EXPECT_NEAR(a.upperHz, b.upperHz, 1e-4 * b.upperHz);
}

// Puts "PreampVol" and "Presence" on rows of their tables (0.25; a presence switch to its
// lower setting, which is row 2): between rows the crossovers are interpolated as coefficients,
// which gives slightly different frequencies at different rates.
void knobsOnTableRows(IFxCommon& fx)
{
    for (int i = 0; i < fx.getNumParameters(); ++i)
        if (fx.getParameterName(i) == L"PreampVol" || fx.getParameterName(i) == L"Presence")
            fx.setParameter(i, 0.25f);
}

// An instance made at, or moved to, any engine rate has knob tables with the 44.1 kHz gains
// and crossovers, keeps its output gain and its cabinet, and the tone stack of its type.
TEST_F(AmpTest, EveryEngineRateHasTheKnobTablesAndCabinet)
{
    for (const std::string& id : guitarAmps())
    {
        MadeAmp reference(id, 44100.0f);
        knobsOnTableRows(*reference.fx);
        for (float rate : {48000.0f, 88200.0f, 96000.0f})
        {
            SCOPED_TRACE(::testing::Message() << id << " at " << rate << " Hz");
            MadeAmp made(id, rate);
            MadeAmp moved(id, 32000.0f);
            moved.moveTo(rate);
            for (MadeAmp* m : {&made, &moved})
            {
                knobsOnTableRows(*m->fx);
                expectSameKnob(m->amp->preampKnob(), rate, reference.amp->preampKnob(), 44100.0);
                expectSameKnob(m->amp->presenceKnob(), rate, reference.amp->presenceKnob(), 44100.0);
                EXPECT_EQ(m->amp->outputGain(), reference.amp->outputGain());
                EXPECT_EQ(m->amp->cabinet().getType(), reference.amp->cabinet().getType());
                ASSERT_NE(m->amp->cabinet().getResponse(), nullptr);
                // The cabinet's response covers the same time as at 44.1 kHz.
                EXPECT_NEAR(m->amp->cabinet().getFirLength() / rate,
                            reference.amp->cabinet().getFirLength() / 44100.0, 0.6 / rate);
                EXPECT_EQ(m->amp->toneStack().getType(), reference.amp->toneStack().getType());
                EXPECT_EQ(m->amp->oversampling(), 2);
            }
        }
    }
}

// At the higher engine rates each model sounds as at 44.1 kHz, up to each rate's own filters
// and cabinet response. The one-pole crossovers of the knob tables and tone stacks are the same
// frequencies at every rate but not quite the same response; where the preamp table and the tone
// stack both lift the high band far above the middle ("MatchlessDC30": 15 and 22 dB, crossovers
// at 5.2 and 3.4 kHz), 880 Hz moves by up to 1.5 dB.
TEST_F(AmpTest, HigherRatesSoundAsAt44k)
{
    for (const std::string& id : guitarAmps())
    {
        const double tolerance = id == "MatchlessDC30" ? 1.6 : 1.0;
        auto reference = settled(id, 44100.0f);
        for (double hz : {220.0, 880.0})
        {
            const double want = toDb(gainAt(*reference, hz, 0, 0.3, 0.1f));
            for (float rate : {48000.0f, 88200.0f, 96000.0f})
                EXPECT_NEAR(toDb(gainAt(*settled(id, rate), hz, 0, 0.3, 0.1f)), want, tolerance)
                    << id << " at " << rate << " Hz, " << hz << " Hz";
        }
    }
}

// Moved from 44.1 to 32 kHz with untouched knobs, a model has the targets of one made there.
TEST_F(AmpTest, RateChangeGivesTheTablesOfTheNewRate)
{
    for (const std::string& id : guitarAmps())
    {
        SCOPED_TRACE(id);
        MadeAmp made(id, 32000.0f);
        MadeAmp moved(id, 44100.0f);
        moved.moveTo(32000.0f);
        expectSameKnob(moved.amp->preampKnob(), 32000.0, made.amp->preampKnob(), 32000.0);
        expectSameKnob(moved.amp->presenceKnob(), 32000.0, made.amp->presenceKnob(), 32000.0);
        EXPECT_EQ(moved.amp->toneStack().getLowGain(), made.amp->toneStack().getLowGain());
        EXPECT_EQ(moved.amp->toneStack().getHighGain(), made.amp->toneStack().getHighGain());
        EXPECT_EQ(moved.amp->cabinet().getFirLength(), made.amp->cabinet().getFirLength());
    }
}

// The tone stack takes all three knobs at once: a knob just set runs at its new value, the
// same gains the rate set-up then computes from the stored knobs.
TEST_F(AmpTest, ToneKnobTakesItsNewValue)
{
    for (const std::string& id : guitarAmps())
    {
        MadeAmp probe(id, 44100.0f);
        for (int i = 0; i < probe.fx->getNumParameters(); ++i)
        {
            const std::wstring name = probe.fx->getParameterName(i);
            if (name != L"Bass" && name != L"Middle" && name != L"Treble")
                continue;
            SCOPED_TRACE(::testing::Message() << id << " knob " << i);
            MadeAmp set(id, 44100.0f);
            MadeAmp reapplied(id, 44100.0f);
            for (MadeAmp* m : {&set, &reapplied})
                m->fx->setParameter(i, 0.95f);
            reapplied.moveTo(44100.0f);
            EXPECT_EQ(set.amp->toneStack().getLowGain(), reapplied.amp->toneStack().getLowGain());
            EXPECT_EQ(set.amp->toneStack().getMiddleGain(), reapplied.amp->toneStack().getMiddleGain());
            EXPECT_EQ(set.amp->toneStack().getHighGain(), reapplied.amp->toneStack().getHighGain());
        }
    }
}

// Tube stage A of "Plexi": +14.5 dB, bias 0.123, the "12AX7" limits; it inverts, and every
// input beyond a limit gives the curve's value there.
TEST_F(AmpTest, PlexiTubeStageA)
{
    MadeAmp plexi("Plexi", 44100.0f);
    const AmpQuarticTube& a = plexi.amp->tube(0);
    EXPECT_EQ(a.curve().preGain, 5.3088446f);
    EXPECT_EQ(a.curve().bias, 0.123f);
    EXPECT_EQ(a.curve().lo, -0.61768f);
    EXPECT_EQ(a.curve().hi, 0.83328f);
    const auto shape = [&a](float x)
    {
        a.process(&x, 1);
        return x;
    };
    EXPECT_EQ(shape(0.0f), 0.0f);
    EXPECT_LT(shape(0.01f), 0.0f);
    const float top = (0.83328f - 0.123f) / 5.3088446f;
    const float bottom = (-0.61768f - 0.123f) / 5.3088446f;
    EXPECT_EQ(shape(top * 1.01f), shape(10.0f));
    EXPECT_EQ(shape(bottom * 1.01f), shape(-10.0f));
    EXPECT_LT(shape(10.0f), shape(top * 0.9f));
}
// A series of mixed filters gives the bits of running each filter in turn: neighbouring block
// biquads run together, per-sample biquads, one-poles and empty slots break the groups.
TEST_F(AmpTest, FilterSeriesGivesTheBitsOfEachFilterInTurn)
{
    LibCommon::sampleRate = 48000.0f;
    const AmpFilterSpec none{};
    const std::vector<std::vector<AmpFilterSpec>> series = {
        {lowShelf(-6.6f, 739.0f, 4.0f), peak(-5.0f, 1000.0f, 0.13f), highShelf(-5.9f, 4100.0f, 4.0f)},
        {highPass1(157.0f), peak(-6.0f, 430.0f, 0.36f)},
        {lowPass(0.0f, 7800.0f, 0.95f), none, highShelf(4.2f, 3000.0f, 2.0f), peak(3.5f, 100.0f, 1.0f),
         lowPass1(5000.0f), perSample(peak(2.0f, 300.0f, 0.7f)), highPass(0.0f, 60.0f, 0.7f)},
        {peak(1.0f, 200.0f, 1.0f), peak(2.0f, 400.0f, 1.0f), peak(3.0f, 800.0f, 1.0f),
         peak(4.0f, 1600.0f, 1.0f), peak(-4.0f, 3200.0f, 1.0f)},
        {none, none},
    };
    std::vector<float> x(4000);
    unsigned seed = 7;
    for (size_t i = 0; i < x.size(); ++i)
    {
        seed = seed * 1103515245u + 12345u;
        const float hiss = static_cast<float>((seed >> 9) & 0xffff) / 65536.0f - 0.5f;
        x[i] = 0.8f * std::exp(-0.001f * static_cast<float>(i)) * std::sin(0.03f * static_cast<float>(i)) +
               0.1f * hiss;
    }
    for (const std::vector<AmpFilterSpec>& specs : series)
    {
        std::vector<AmpFilter> alone(specs.size()), together(specs.size());
        for (size_t i = 0; i < specs.size(); ++i)
        {
            alone[i].configure(specs[i]);
            together[i].configure(specs[i]);
        }
        std::vector<float> a = x, b = x;
        size_t done = 0;
        for (unsigned n : {1u, 7u, 64u, 300u, 1000u, 2628u})
        {
            for (AmpFilter& f : alone)
                f.process(a.data() + done, n);
            AmpFilter::runSeries(together, b.data() + done, n);
            done += n;
        }
        EXPECT_EQ(a, b) << specs.size() << " filters";
    }
}

} // namespace
