// The switches, names, texts and tone-stack wiring of the clean models.
#include "fx/amps/CleanAmpTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace vexa::test;
using Kind = AmpFilterSpec::Kind;

class CleanSwitches : public AmpTest
{
protected:
    // A plucked string through the model with one knob set.
    static Signal played(const std::string& id, int knob, float value)
    {
        // A new instance per call, so two results differ by nothing but the knob value and can be
        // compared sample for sample.
        auto fx = started(id, 44100.0f, 1);
        fx->fx().setParameter(knob, value);
        return fx->run({SignalGenerator::pluck(44100.0, 196.0, 8192)}, kBlock);
    }
};

// What the switch stage runs at a value: a filter's kind, gain and frequency, or nothing.
struct Runs
{
    Kind kind;
    float gainDb;
    float hz;
};

// A null filter means that the switch stage runs nothing. It maps to Kind::None with zeros, so the
// rows that expect no filter compare like the others.
Runs runsNow(const MadeClean& m)
{
    const AmpFilter* f = m.amp->switchedFilter();
    if (f == nullptr)
        return {Kind::None, 0.0f, 0.0f};
    return {f->spec().kind, f->spec().gainDb, f->spec().hz};
}

TEST_F(CleanSwitches, WhatEachSwitchRuns)
{
    const Runs twinOff{Kind::HighShelf, -3.5f, 3184.0f};
    const Runs twinOn{Kind::HighShelf, 1.5f, 3184.0f};
    const Runs none{Kind::None, 0.0f, 0.0f};
    const Runs jcBright{Kind::HighShelf, 6.0f, 1500.0f};
    // The Bassman switch works the other way round: its low-pass runs at 0 and still at 0.99, and
    // exactly 1 takes it out.
    const Runs bassmanDark{Kind::LowPass1, 0.0f, 2084.0f};
    const Runs channel1{Kind::LowPass, 0.0f, 3500.0f};
    const struct
    {
        const char* id;
        int knob;
        float value;
        Runs want;
    } cases[] = {
        {"Twin", 4, 0.5f, twinOff},
        {"Twin", 4, 0.51f, twinOn},
        {"Twin", 4, 0.0f, twinOff},
        {"TwinTwyl", 5, 0.5f, {Kind::HighShelf, -3.5f, 2584.0f}},
        {"TwinTwyl", 5, 0.51f, {Kind::HighShelf, 6.0f, 2584.0f}},
        {"Deluxe65", 3, 0.5f, {Kind::HighShelf, -3.5f, 3184.0f}},
        {"Deluxe65", 3, 0.51f, {Kind::HighShelf, 3.5f, 3184.0f}},
        {"RolandJC120", 0, 0.99f, none},
        {"RolandJC120", 0, 1.0f, jcBright},
        {"JC120Vorn", 0, 0.99f, none},
        {"JC120Vorn", 0, 1.0f, jcBright},
        {"Bassman", 0, 0.99f, bassmanDark},
        {"Bassman", 0, 0.0f, bassmanDark},
        {"Bassman", 0, 1.0f, none},
        {"Deluxe57", 0, 0.5f, none},
        {"Deluxe57", 0, 0.0f, none},
        {"Deluxe57", 0, 1.0f, channel1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.id << " knob " << c.knob << " at " << c.value);
        MadeClean m(c.id, 44100.0f);
        // The default may already equal the value under test, and then a single call would change
        // nothing. Going by way of 0.25 or 0.5 makes the second call a real change in each row:
        // 0.5 is reached from 0.25, 0.51 from 0.5.
        m.fx->setParameter(c.knob, c.value == 0.5f ? 0.25f : 0.5f); // away first, then to the value
        m.fx->setParameter(c.knob, c.value);
        const Runs got = runsNow(m);
        EXPECT_EQ(got.kind, c.want.kind);
        EXPECT_EQ(got.gainDb, c.want.gainDb);
        EXPECT_EQ(got.hz, c.want.hz);
    }
}

// "Bright" other than exactly 1 is off; "Channel" other than 0 or 1 runs channel 0 (with the tone
// stack as channel 0 left it).
TEST_F(CleanSwitches, InBetweenValuesSoundAsTheLowerSetting)
{
    for (const char* id : {"RolandJC120", "JC120Vorn"})
    {
        EXPECT_TRUE(sameSamples(played(id, 0, 0.99f), played(id, 0, 0.0f))) << id;
        // Without this the equality above would also hold for a switch that does nothing.
        EXPECT_FALSE(sameSamples(played(id, 0, 1.0f), played(id, 0, 0.0f))) << id;
    }
    EXPECT_TRUE(sameSamples(played("Deluxe57", 0, 0.5f), played("Deluxe57", 0, 0.0f)));
    EXPECT_FALSE(sameSamples(played("Deluxe57", 0, 1.0f), played("Deluxe57", 0, 0.0f)));
}

struct Tones
{
    float bass, middle, treble;
};

void expectTones(const MadeClean& m, Tones want)
{
    EXPECT_EQ(m.amp->toneStack().getBass(), want.bass);
    EXPECT_EQ(m.amp->toneStack().getMiddle(), want.middle);
    EXPECT_EQ(m.amp->toneStack().getTreble(), want.treble);
}

TEST_F(CleanSwitches, Deluxe57ChannelPicksTheMiddleKnob)
{
    MadeClean m("Deluxe57", 44100.0f);
    EXPECT_EQ(m.amp->toneStack().getType(), 5);
    expectTones(m, {0.5f, 0.5f, 0.65f});
    m.fx->setParameter(3, 0.9f); // channel 1's middle: stored only
    expectTones(m, {0.5f, 0.5f, 0.65f});
    m.fx->setParameter(0, 1.0f);
    expectTones(m, {0.5f, 0.9f, 0.65f});
    // In between: the tone stack keeps what it had, later changes are stored only.
    m.fx->setParameter(0, 0.5f);
    // Knob i gets 0.2 + 0.1 * i: Treble 0.3, channel 0's middle 0.4 and channel 1's middle 0.5.
    // Three different values show below which knob the stack took.
    for (int i : {1, 2, 3})
        m.fx->setParameter(i, 0.2f + 0.1f * static_cast<float>(i));
    expectTones(m, {0.5f, 0.9f, 0.65f});
    EXPECT_EQ(m.fx->getParameter(2), 0.4f);
    m.fx->setParameter(0, 0.0f);
    // Returning to a channel applies what was stored meanwhile: the middle of channel 0 and the
    // new treble, both set while the switch stood at 0.5.
    expectTones(m, {0.5f, 0.4f, 0.3f});
    m.fx->setParameter(0, 1.0f);
    expectTones(m, {0.5f, 0.5f, 0.3f});
    // A rate set-up applies the channel's middle again.
    m.moveTo(48000.0f);
    expectTones(m, {0.5f, 0.5f, 0.3f});
}

TEST_F(CleanSwitches, ToneStackWiring)
{
    // Defaults: bass, middle and treble from the models' own knobs.
    const struct
    {
        const char* id;
        Tones want;
        int type;
    } defaults[] = {
        {"Twin", {0.6f, 0.6f, 0.63f}, 6},       {"TwinTwyl", {0.6f, 0.6f, 0.73f}, 6},
        {"RolandJC120", {0.6f, 0.8f, 0.4f}, 6}, {"JC120Vorn", {0.6f, 0.8f, 0.4f}, 6},
        {"Deluxe65", {0.4f, 0.6f, 0.7f}, 6},    {"DrZ", {0.6f, 0.5f, 0.7f}, 13},
        {"Bassman", {0.6f, 0.8f, 0.6f}, 0},
    };
    for (const auto& d : defaults)
    {
        SCOPED_TRACE(d.id);
        MadeClean m(d.id, 44100.0f);
        expectTones(m, d.want);
        EXPECT_EQ(m.amp->toneStack().getType(), d.type);
    }

    MadeClean twyl("TwinTwyl", 44100.0f);
    // The stack gets the Treble knob plus 0.1, held at 1: 0.5 gives 0.6, and 0.95 gives 1.0
    // instead of 1.05.
    for (const auto& [treble, driven] :
         {std::pair{0.95f, 1.0f}, std::pair{1.0f, 1.0f}, std::pair{0.5f, 0.6f}})
    {
        twyl.fx->setParameter(3, treble);
        EXPECT_EQ(twyl.amp->toneStack().getTreble(), driven) << "Treble " << treble;
    }

    MadeClean deluxe("Deluxe65", 44100.0f);
    // PreampVol also serves as the middle of this stack, but it is passed on with the next tone
    // knob: 0.9 arrives when Treble is set. Going back to 0.6 then leaves the stack at 0.9 until a
    // rate set-up.
    deluxe.fx->setParameter(0, 0.9f);
    expectTones(deluxe, {0.4f, 0.6f, 0.7f}); // "PreampVol" alone leaves the tone stack
    deluxe.fx->setParameter(1, 0.5f);
    expectTones(deluxe, {0.4f, 0.9f, 0.5f});
    deluxe.fx->setParameter(0, 0.6f);
    expectTones(deluxe, {0.4f, 0.9f, 0.5f});
    // The rate stays the same here, so the set-up has to run even without a change of rate.
    deluxe.moveTo(44100.0f); // the rate set-up takes the stored "PreampVol"
    expectTones(deluxe, {0.4f, 0.6f, 0.5f});

    MadeClean drz("DrZ", 44100.0f);
    ASSERT_EQ(drz.fx->getNumParameters(), 3);
    // Indices 3 to 7 lie past the three knobs. Setting them must leave the tone stack alone and
    // store nothing, so getParameter(3) reads 0 further down.
    for (int i = 3; i < 8; ++i)
        drz.fx->setParameter(i, 0.1f);
    drz.fx->setParameter(0, 0.2f);
    drz.fx->setParameter(1, 0.9f);
    // Knob 0 is treble and knob 1 is bass; the middle has no knob on this model and stays at 0.5.
    expectTones(drz, {0.9f, 0.5f, 0.2f});
    EXPECT_EQ(drz.fx->getParameter(3), 0.0f);
}

TEST_F(CleanSwitches, NamesAndTexts)
{
    const struct
    {
        const char* id;
        int count;
        std::vector<std::wstring> names;
    } models[] = {
        {"Twin", 5, {L"PreampVol", L"Treble", L"Middle", L"Bass", L"Knob"}},
        {"TwinTwyl", 6, {L"PreampVol", L"Bass", L"Middle", L"Treble", L"Knob", L"Knob"}},
        {"RolandJC120", 5, {L"Bright", L"PreampVol", L"Treble", L"Middle", L"Bass"}},
        {"JC120Vorn", 5, {L"Bright", L"PreampVol", L"Treble", L"Middle", L"Bass"}},
        {"Deluxe57", 4, {L"Channel", L"Treble", L"Middle", L"Knob"}},
        {"Deluxe65", 4, {L"PreampVol", L"Treble", L"Bass", L"Knob"}},
        {"DrZ", 3, {L"Treble", L"Bass", L"PreampVol"}},
        {"Bassman", 6, {L"Knob", L"Presence", L"Middle", L"Bass", L"Treble", L"PreampVol"}},
    };
    for (const auto& m : models)
    {
        MadeClean made(m.id, 44100.0f);
        // ASSERT rather than EXPECT: with a wrong count the name checks below would run on the
        // wrong indices.
        ASSERT_EQ(made.fx->getNumParameters(), m.count) << m.id;
        for (int i = 0; i < m.count; ++i)
            EXPECT_EQ(made.fx->getParameterName(i), m.names[static_cast<size_t>(i)]) << m.id << " " << i;
        // An index one past the last knob is answered with the plain name Knob and not an error.
        EXPECT_EQ(made.fx->getParameterName(m.count), L"Knob") << m.id;
    }
    // Continuous knobs read as the value times ten with one decimal, so Treble at its default of
    // 0.63 gives 6.3.
    EXPECT_EQ(MadeClean("Twin", 44100.0f).fx->getParameterText(1), L"6.3");
    EXPECT_EQ(MadeClean("RolandJC120", 44100.0f).fx->getParameterText(3), L"8.0");
    EXPECT_EQ(MadeClean("TwinTwyl", 44100.0f).fx->getParameterText(4), L"6.5");
    // A switch reads the setting that runs.
    const struct
    {
        const char* id;
        int knob;
        float value;
        // The thresholds are those of the switch test above: RolandJC120 at 0.99 reads Off, and
        // Deluxe57 at 0.5 reads 0, the channel that in-between values run.
        std::wstring text;
    } texts[] = {{"Twin", 4, 1.0f, L"On"},          {"Twin", 4, 0.5f, L"Off"},
                 {"RolandJC120", 0, 0.99f, L"Off"}, {"RolandJC120", 0, 1.0f, L"On"},
                 {"Bassman", 0, 0.99f, L"Off"},     {"Deluxe57", 0, 0.5f, L"0"},
                 {"Deluxe57", 0, 1.0f, L"1"},       {"Deluxe65", 3, 0.0f, L"Off"}};
    for (const auto& t : texts)
    {
        MadeClean made(t.id, 44100.0f);
        made.fx->setParameter(t.knob, t.value);
        EXPECT_EQ(made.fx->getParameterText(t.knob), t.text) << t.id << " at " << t.value;
    }
}
} // namespace
