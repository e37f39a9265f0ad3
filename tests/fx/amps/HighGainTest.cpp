// The high-gain and class-A guitar models: knobs, switches, tone-stack wiring, the tables and
// cabinets of every rate, and the rate the DSP core has no tables for.
#include "fx/amps/AmpTest.h"

#include "fx/amps/guitar/ClassAKnobTables.h"
#include "fx/amps/guitar/HighGainKnobTables.h"
#include "fx/amps/guitar/ampAC30TB.h"
#include "fx/amps/guitar/ampEvhDrask.h"
#include "fx/amps/guitar/ampRectifier.h"
#include "fx/amps/guitar/ampRectifierTwyl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace vexa::test;

using Knobs = std::vector<std::pair<std::wstring, float>>;

TEST_F(AmpTest, HighGainKnobNamesAndDefaults)
{
    const Knobs engl = {{L"PreampVol", 0.7f}, {L"Bass", 0.6f},   {L"Middle", 0.6f},
                        {L"Treble", 0.4f},    {L"Master", 0.7f}, {L"Presence", 0.6f}};
    const Knobs evh = {{L"PreampVol", 0.6f}, {L"Bass", 0.6f},      {L"Middle", 0.3f}, {L"Treble", 0.7f},
                       {L"Master", 0.7f},    {L"Presence", 0.64f}, {L"Knob", 1.0f}};
    const std::pair<const char*, Knobs> models[] = {
        {"Rectifier",
         {{L"Master", 0.7f},
          {L"Presence", 0.6f},
          {L"Bass", 0.6f},
          {L"Middle", 0.2f},
          {L"Treble", 0.7f},
          {L"PreampVol", 0.6f},
          {L"Knob", 1.0f}}},
        {"RectifierTwyl",
         {{L"Master", 0.6f},
          {L"Presence", 0.7f},
          {L"Bass", 0.6f},
          {L"Middle", 0.3f},
          {L"Treble", 0.7f},
          {L"PreampVol", 0.6f},
          {L"Knob", 0.4f},
          {L"Knob", 0.6f}}},
        {"ENGL", engl},
        {"ENGLDrask", engl},
        {"ENGLVorn",
         {{L"PreampVol", 0.6f},
          {L"Bass", 0.6f},
          {L"Middle", 0.25f},
          {L"Treble", 0.6f},
          {L"Presence", 0.7f},
          {L"Master", 0.7f},
          {L"Knob", 1.0f}}},
        {"EVH", evh},
        {"EvhDrask", evh},
        {"AC Boost",
         {{L"PreampVol", 0.55f},
          {L"Treble", 0.65f},
          {L"Bass", 0.45f},
          {L"Presence", 0.05f},
          {L"Master", 0.7f},
          {L"Boost Swtich", 1.0f}}},
        {"MatchlessDC30",
         {{L"PreampVol", 0.6f}, {L"Bass", 0.6f}, {L"Treble", 0.7f}, {L"Presence", 0.1f}, {L"Master", 0.6f}}},
    };
    for (const auto& [id, knobs] : models)
    {
        SCOPED_TRACE(id);
        MadeAmp m(id, 44100.0f);
        const int n = static_cast<int>(knobs.size());
        ASSERT_EQ(m.fx->getNumParameters(), n);
        for (int i = 0; i < n; ++i)
        {
            EXPECT_EQ(m.fx->getParameterName(i), knobs[static_cast<size_t>(i)].first) << "knob " << i;
            EXPECT_EQ(m.fx->getParameter(i), knobs[static_cast<size_t>(i)].second) << "knob " << i;
        }
        EXPECT_EQ(m.fx->getParameterName(n), L"Knob");
        m.fx->setParameter(n, 0.3f); // outside the knobs: nothing is stored
        EXPECT_EQ(m.fx->getParameter(n), 0.0f);
    }
    // A switch reads as any knob: ten times its value.
    EXPECT_EQ(MadeAmp("AC Boost", 44100.0f).fx->getParameterText(5), L"10.0");
    EXPECT_EQ(MadeAmp("EVH", 44100.0f).fx->getParameterText(5), L"6.4");
}

float tubeABias(MadeAmp& m)
{
    return m.amp->tube(0).curve().bias;
}
float inputShelfHz(MadeAmp& m)
{
    return m.amp->inputFilter(0).spec().hz;
}
Probe interStageHz(int slot)
{
    return [slot](MadeAmp& m) { return m.amp->interStageFilter(slot).spec().hz; };
}
float toneType(MadeAmp& m)
{
    return static_cast<float>(m.amp->toneStack().getType());
}
float trebleCut(MadeAmp& m)
{
    return m.as<ampRectifier>().trebleCutRuns() ? 1.0f : 0.0f;
}
float draskHighVoice(MadeAmp& m)
{
    return m.as<ampEVHDrask>().highVoice() ? 1.0f : 0.0f;
}
float boostOn(MadeAmp& m)
{
    return m.as<ampAC30TB>().boostOn() ? 1.0f : 0.0f;
}
float boostInterStageDb(MadeAmp& m)
{
    return m.as<ampAC30TB>().interStageShelf().spec().gainDb;
}
Probe twylShelfDb(int knob)
{
    return [knob](MadeAmp& m) { return m.as<ampRectifierTwyl>().shelf(knob).spec().gainDb; };
}

struct SwitchCase
{
    const char* id;
    int knob;
    float value;
    Probe probe;
    float want;
};

TEST_F(AmpTest, HighGainSwitchThresholds)
{
    const float aboveHalf = std::nextafter(0.5f, 1.0f);
    const float belowHalf = std::nextafter(0.5f, 0.0f);
    const SwitchCase cases[] = {
        // The treble cut runs below 0.5 only.
        {"Rectifier", 6, 0.5f, trebleCut, 0.0f},
        {"Rectifier", 6, 0.49f, trebleCut, 1.0f},
        {"Rectifier", 6, 1.0f, trebleCut, 0.0f},
        // "ENGLVorn" takes its high-gain voice above 0.5 only.
        {"ENGLVorn", 6, 0.5f, tubeAPre, 19.952623f},
        {"ENGLVorn", 6, 0.5f, tubeBPre, 26.60725f},
        {"ENGLVorn", 6, 0.5f, inputShelfHz, 150.0f},
        {"ENGLVorn", 6, 0.5f, interStageHz(0), 2308.0f},
        {"ENGLVorn", 6, 0.5f, interStageHz(1), 2550.0f},
        {"ENGLVorn", 6, aboveHalf, tubeAPre, 39.81072f},
        {"ENGLVorn", 6, aboveHalf, tubeBPre, 53.088444f},
        {"ENGLVorn", 6, aboveHalf, inputShelfHz, 350.0f},
        {"ENGLVorn", 6, aboveHalf, interStageHz(0), 1900.0f},
        {"ENGLVorn", 6, aboveHalf, interStageHz(1), 1550.0f},
        // The EVH pair takes its high-gain voice from 0.5 up.
        {"EVH", 6, 0.5f, tubeAPre, 43.651585f},
        {"EVH", 6, 0.5f, tubeABias, 0.17f},
        {"EVH", 6, 0.5f, tubeBPre, 53.088444f},
        {"EVH", 6, belowHalf, tubeAPre, 12.589254f},
        {"EVH", 6, belowHalf, tubeABias, 0.123f},
        {"EVH", 6, belowHalf, tubeBPre, 12.589254f},
        {"EvhDrask", 6, 0.5f, tubeAPre, 43.651585f},
        {"EvhDrask", 6, 0.5f, draskHighVoice, 1.0f},
        {"EvhDrask", 6, 0.5f, toneType, 2.0f},
        {"EvhDrask", 6, belowHalf, tubeBPre, 12.589254f},
        {"EvhDrask", 6, belowHalf, draskHighVoice, 0.0f},
        {"EvhDrask", 6, belowHalf, toneType, 1.0f},
        // The boost is on at 1 only.
        {"AC Boost", 5, 0.99f, boostOn, 0.0f},
        {"AC Boost", 5, 0.99f, boostInterStageDb, -6.5f},
        {"AC Boost", 5, 1.0f, boostOn, 1.0f},
        {"AC Boost", 5, 1.0f, boostInterStageDb, 3.5f},
        // The shelf knobs span -15 to +15 dB, flat at 0.5.
        {"RectifierTwyl", 6, 0.0f, twylShelfDb(6), -15.0f},
        {"RectifierTwyl", 6, 0.5f, twylShelfDb(6), 0.0f},
        {"RectifierTwyl", 6, 1.0f, twylShelfDb(6), 15.0f},
        {"RectifierTwyl", 7, 0.0f, twylShelfDb(7), -15.0f},
        {"RectifierTwyl", 7, 0.5f, twylShelfDb(7), 0.0f},
        {"RectifierTwyl", 7, 1.0f, twylShelfDb(7), 15.0f},
    };
    for (const SwitchCase& c : cases)
    {
        MadeAmp m(c.id, 44100.0f);
        m.fx->setParameter(c.knob, c.value);
        EXPECT_EQ(c.probe(m), c.want) << c.id << " knob " << c.knob << " at " << c.value;
    }
}

// The shelf knobs of "RectifierTwyl" as heard: flat at 0.5, the full swing at the ends.
TEST_F(AmpTest, RectifierTwylShelvesSpanFifteenDecibels)
{
    MadeAmp m("RectifierTwyl", 44100.0f);
    const auto& twyl = m.as<ampRectifierTwyl>();
    const struct
    {
        int knob;
        double hz; // deep in the shelf
    } shelves[] = {{6, 15.0}, {7, 20000.0}};
    for (const auto& s : shelves)
        for (const auto& [value, db] : {std::pair{0.0f, -15.0}, std::pair{0.5f, 0.0}, std::pair{1.0f, 15.0}})
        {
            m.fx->setParameter(s.knob, value);
            EXPECT_NEAR(gainDb(*twyl.shelf(s.knob).biquad(), s.hz, 44100.0), db, 0.3)
                << "knob " << s.knob << " at " << value;
        }
}

// Switched back and forth between two blocks, a model runs on as if never switched: no switch
// clears a filter, and a filter it leaves out resumes from its own memory.
TEST_F(AmpTest, SwitchingBackAndForthKeepsEveryState)
{
    const std::pair<const char*, int> switches[] = {{"Rectifier", 6}, {"RectifierTwyl", 6}, {"ENGLVorn", 6},
                                                    {"EVH", 6},       {"EvhDrask", 6},      {"AC Boost", 5}};
    const Signal in = {SignalGenerator::pluck(44100.0, 110.0, 8192)};
    for (const auto& [id, knob] : switches)
    {
        auto plain = started(id, 44100.0f, 1);
        auto switched = started(id, 44100.0f, 1);
        Signal a = plain->run(slice(in, 0, 4096), kBlock);
        Signal b = switched->run(slice(in, 0, 4096), kBlock);
        DSPLib::MultiChannelFx& fx = switched->fx();
        const float value = fx.getParameter(knob);
        fx.setParameter(knob, 0.0f);
        fx.setParameter(knob, value);
        append(a, plain->run(slice(in, 4096, 4096), kBlock));
        append(b, switched->run(slice(in, 4096, 4096), kBlock));
        EXPECT_TRUE(sameSamples(a, b)) << id;
    }
}

TEST_F(AmpTest, ACBoostIsOnAtOneOnly)
{
    const auto output = [this](float boost)
    {
        auto fx = started("AC Boost", 44100.0f, 1);
        fx->fx().setParameter(5, boost);
        return fx->run({SignalGenerator::pluck(44100.0, 110.0, 8192)}, kBlock);
    };
    const Signal off = output(0.0f);
    EXPECT_TRUE(sameSamples(output(0.99f), off));
    EXPECT_FALSE(sameSamples(output(1.0f), off));
}

// The gains and crossovers of the tone stack equal those of a stack of `type` at the knobs.
void expectToneStack(const Tonestack& got, int type, float bass, float middle, float treble)
{
    Tonestack want;
    want.setType(type);
    want.setKnobs(bass, middle, treble);
    EXPECT_EQ(got.getType(), type);
    EXPECT_EQ(got.getLowGain(), want.getLowGain());
    EXPECT_EQ(got.getMiddleGain(), want.getMiddleGain());
    EXPECT_EQ(got.getHighGain(), want.getHighGain());
    EXPECT_EQ(got.getLowFilter().getB0(), want.getLowFilter().getB0());
    EXPECT_EQ(got.getHighFilter().getB0(), want.getHighFilter().getB0());
}

// Each step sets a knob and then reads the tone stack: the type and the knobs it runs at.
TEST_F(AmpTest, ToneStackWiring)
{
    const struct
    {
        const char* id;
        int knob; // -1: none is set (the defaults); -2: the rate is set to `value`
        float value;
        int type;
        float bass, middle, treble;
    } steps[] = {
        // "AC Boost": the middle is always 0.5.
        {"AC Boost", -1, 0.0f, 4, 0.45f, 0.5f, 0.65f},
        {"AC Boost", 1, 0.9f, 4, 0.45f, 0.5f, 0.9f},
        {"AC Boost", 2, 0.2f, 4, 0.2f, 0.5f, 0.9f},
        // "MatchlessDC30": the middle is the stored "PreampVol", taken up by "Bass" or "Treble".
        {"MatchlessDC30", -1, 0.0f, 10, 0.6f, 0.6f, 0.7f},
        {"MatchlessDC30", 0, 0.9f, 10, 0.6f, 0.6f, 0.7f},
        {"MatchlessDC30", 2, 0.5f, 10, 0.6f, 0.9f, 0.5f},
        // "EvhDrask": the switch picks the type and applies the current knobs at once, and after
        // a rate change it is applied again after the knobs.
        {"EvhDrask", 2, 0.8f, 2, 0.6f, 0.8f, 0.7f},
        {"EvhDrask", 6, 0.0f, 1, 0.6f, 0.8f, 0.7f},
        {"EvhDrask", 6, 1.0f, 2, 0.6f, 0.8f, 0.7f},
        {"EvhDrask", 6, 0.2f, 1, 0.6f, 0.8f, 0.7f},
        {"EvhDrask", -2, 48000.0f, 1, 0.6f, 0.8f, 0.7f},
    };
    std::unique_ptr<MadeAmp> m;
    std::string model;
    for (const auto& s : steps)
    {
        SCOPED_TRACE(::testing::Message() << s.id << " knob " << s.knob << " at " << s.value);
        if (model != s.id) // each model's steps run on one instance
        {
            m = std::make_unique<MadeAmp>(s.id, 44100.0f);
            model = s.id;
        }
        if (s.knob == -2)
            m->moveTo(s.value);
        else if (s.knob >= 0)
            m->fx->setParameter(s.knob, s.value);
        expectToneStack(m->amp->toneStack(), s.type, s.bass, s.middle, s.treble);
    }
}

TEST_F(AmpTest, CutKnobAtOneRemovesTheHighBand)
{
    for (const char* id : {"AC Boost", "MatchlessDC30"})
    {
        MadeAmp m(id, 44100.0f);
        m.fx->setParameter(3, 1.0f);
        const GainKnob& cut = *m.amp->presenceKnob();
        EXPECT_EQ(cut.getTarget(2), 0.0f) << id;
        EXPECT_EQ(cut.getTarget(0), 0.69171715f) << id;
        EXPECT_EQ(cut.getTarget(1), 0.4437174f) << id;
    }
}

// The preamp and presence blocks hold exactly row 1 of their tables at the rate.
void expectRow1(const GainKnob& g, const AmpKnobTableDef& def, float rate)
{
    GainKnob::Table t;
    def.at(rate, t);
    for (int band = 0; band < 3; ++band)
        EXPECT_EQ(g.getTarget(band), t[1][band]) << "band " << band;
    EXPECT_EQ(g.getLowFilter().getB0(), t[1][3]);
    EXPECT_EQ(g.getHighFilter().getB0(), t[1][4]);
}

// The six-rate models at every rate: the tables of that rate and a cabinet of
// trunc(fs * 512 / 44100) taps, made there or moved there.
TEST_F(AmpTest, SixRateModelsFollowTheRate)
{
    const struct
    {
        const char* id;
        const AmpKnobTableDef& preamp;
        int presenceKnob;
    } models[] = {{"RectifierTwyl", rect2Gain, 1},
                  {"ENGLVorn", gainENGL, 4},
                  {"ENGLDrask", gainENGL, 5},
                  {"EvhDrask", gainEVH, 5}};
    const std::pair<float, int> taps[] = {
        {32000.0f, 371}, {44100.0f, 512}, {48000.0f, 557}, {88200.0f, 1024}, {96000.0f, 1114}};
    for (const auto& model : models)
        for (const auto& [rate, count] : taps)
        {
            SCOPED_TRACE(::testing::Message() << model.id << " at " << rate << " Hz");
            MadeAmp made(model.id, rate);
            MadeAmp moved(model.id, 44100.0f);
            moved.moveTo(rate);
            for (MadeAmp* m : {&made, &moved})
            {
                const int preampKnob = m->fx->getParameterName(0) == L"PreampVol" ? 0 : 5;
                m->fx->setParameter(preampKnob, 0.25f);
                m->fx->setParameter(model.presenceKnob, 0.25f);
                expectRow1(*m->amp->preampKnob(), model.preamp, rate);
                expectRow1(*m->amp->presenceKnob(), presnPlexi, rate);
                EXPECT_EQ(m->amp->cabinet().getFirLength(), count);
                EXPECT_NE(m->amp->cabinet().getResponse(), nullptr);
            }
        }
}

// "EVH" runs the lower gains of its 32 kHz table there; "EvhDrask" keeps the common ones.
TEST_F(AmpTest, EvhAt32kRunsItsLowerGains)
{
    const struct
    {
        const char* id;
        float rate;
        float gains[3]; // row 2
    } cases[] = {{"EVH", 32000.0f, {0.0f, 0.029778f, 0.087378f}},
                 {"EVH", 44100.0f, {0.0f, 0.14889f, 0.43689f}},
                 {"EVH", 48000.0f, {0.0f, 0.14889f, 0.43689f}},
                 {"EvhDrask", 32000.0f, {0.0f, 0.14889f, 0.43689f}}};
    for (const auto& c : cases)
    {
        MadeAmp made(c.id, c.rate);
        MadeAmp moved(c.id, 96000.0f);
        moved.moveTo(c.rate);
        for (MadeAmp* m : {&made, &moved})
        {
            m->fx->setParameter(0, 0.5f);
            for (int band = 0; band < 3; ++band)
                EXPECT_EQ(m->amp->preampKnob()->getTarget(band), c.gains[band])
                    << c.id << " at " << c.rate << " Hz, band " << band;
        }
    }
}

// The cabinets of the other models at every engine rate, made there or moved there from 44.1
// kHz: "EVH" keeps entry 32 everywhere, its 513 taps scaled above 44.1 kHz.
TEST_F(AmpTest, CabinetsAtEveryRate)
{
    const struct
    {
        const char* id;
        unsigned entry;
        int taps[5]; // at 32, 44.1, 48, 88.2 and 96 kHz
    } models[] = {{"EVH", 32, {513, 513, 558, 1026, 1117}},
                  {"Rectifier", 12, {512, 512, 557, 1024, 1115}},
                  {"ENGL", 32, {512, 512, 557, 1024, 1115}},
                  {"AC Boost", 18, {512, 512, 557, 1024, 1115}},
                  {"MatchlessDC30", 38, {512, 512, 557, 1024, 1115}}};
    const float rates[] = {32000.0f, 44100.0f, 48000.0f, 88200.0f, 96000.0f};
    for (const auto& model : models)
        for (int r = 0; r < 5; ++r)
        {
            MadeAmp made(model.id, rates[r]);
            MadeAmp moved(model.id, 44100.0f);
            moved.moveTo(rates[r]);
            for (MadeAmp* m : {&made, &moved})
            {
                EXPECT_EQ(m->amp->cabinet().getType(), model.entry) << model.id << " at " << rates[r];
                EXPECT_EQ(m->amp->cabinet().getFirLength(), model.taps[r]) << model.id << " at " << rates[r];
            }
        }
}

// Tube curves of the Rectifier pair: stage B's post gain of +9 dB comes after the re-zeroing,
// so 0 still gives 0.
TEST_F(AmpTest, RectifierCurvesMapZeroToZero)
{
    for (const char* id : {"Rectifier", "RectifierTwyl"})
    {
        MadeAmp m(id, 44100.0f);
        const AudioNonLinearCurve& b = m.amp->tube(1).curve();
        EXPECT_EQ(b.postGain, 2.818383f);
        EXPECT_EQ(b.bias, 0.67f);
        EXPECT_EQ(b.lo, 0.20388f);
        EXPECT_EQ(m.amp->tube(0).curve().preGain, 15.667511f);
        EXPECT_EQ(m.amp->tube(0).curve().lo, 0.08478f);
        for (int stage = 0; stage < 2; ++stage)
        {
            float x[2] = {0.0f, 0.0f};
            m.amp->tube(stage).process(x, 2);
            EXPECT_EQ(x[0], 0.0f) << id << " stage " << stage;
        }
    }
}

// At 22050 Hz the DSP core has no "Fire625" tone stack and no response of cabinet entry 20:
// the tone stack of "ENGLDrask" is left out (flat) and both cabinets pass the signal through;
// the output stays clean. Back at 44.1 kHz both run again.
TEST_F(AmpTest, DraskModelsAt22050RunWithoutTheMissingTables)
{
    for (const char* id : {"ENGLDrask", "EvhDrask"})
    {
        SCOPED_TRACE(id);
        const bool fire625 = std::string(id) == "ENGLDrask";
        MadeAmp made(id, 22050.0f);
        MadeAmp moved(id, 44100.0f);
        moved.moveTo(22050.0f);
        for (MadeAmp* m : {&made, &moved})
        {
            EXPECT_EQ(m->amp->cabinet().getResponse(), nullptr);
            EXPECT_EQ(m->amp->toneStackFlat(), fire625);
        }
        moved.moveTo(44100.0f);
        EXPECT_NE(moved.amp->cabinet().getResponse(), nullptr);
        EXPECT_FALSE(moved.amp->toneStackFlat());

        auto fx = started(id, 22050.0f, 1);
        const Signal out = fx->run({SignalGenerator::pluck(22050.0, 110.0, 8192)}, kBlock);
        EXPECT_TRUE(isCleanAudio(out));
        EXPECT_GT(peak(out), 0.01f);
    }
}
} // namespace
