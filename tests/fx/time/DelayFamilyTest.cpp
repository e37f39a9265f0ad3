// What every delay of the family shares: the sync switch and time text at exactly 0.5, the
// user's settings across a rate change, notes longer than the line, indexes out of range.
#include "DelayTestSupport.h"

#include "dsp/LibCommon.h"
#include "fx/time/delay/DelayEffect.h"

#include <string>

namespace
{
using namespace vexa::test;

struct Row
{
    const char* id;
    int time;     // index of the (first) time
    int sync;     // index of the sync switch
    float free;   // the sync value that runs free
    int channels; // what the delay is run with here
    bool jumps;   // a new rate puts the delay at its time at once (the others glide there)
};
const Row kRows[] = {
    {"KELTO.Delay", 0, 4, 1.0f, 1, false},       {"DelayMono", 2, 4, 1.0f, 1, false},
    {"DelayTwyl", 0, 3, 0.0f, 1, false},         {"DelayEchoFilt", 0, 4, 1.0f, 1, true},
    {"DelayMultiHead", 0, 4, 1.0f, 1, true},     {"KELTO.PingPongDelay", 0, 4, 1.0f, 2, false},
    {"KELTO.ReverseDelay", 3, 4, 1.0f, 1, true}, {"DelayReverse", 3, 4, 1.0f, 1, true},
};

class DelayFamily : public DelayTest
{
protected:
    static DelayEffect& instance(FxHarness& fx) { return dynamic_cast<DelayEffect&>(*fx.fx().instance(0)); }
};

// A sync value of exactly 0.5 follows the tempo in both senses of the switch: it reads "ON"
// and the time names its note.
TEST_F(DelayFamily, SyncAtExactlyHalfReadsOnAndNamesTheNote)
{
    for (const Row& r : kRows)
    {
        SCOPED_TRACE(r.id);
        auto fx = started(r.id, kRate, r.channels);
        fx->fx().setBpm(120.0f);
        fx->fx().setParameter(r.time, 0.55f);
        fx->fx().setParameter(r.sync, 0.5f);
        EXPECT_EQ(fx->fx().getParameterText(r.sync), L"ON");
        EXPECT_EQ(fx->fx().getParameterText(r.time), L"1/4");
        fx->fx().setParameter(r.sync, r.free);
        EXPECT_EQ(fx->fx().getParameterText(r.sync), L"OFF");
        EXPECT_NE(fx->fx().getParameterText(r.time), L"1/4");
    }
}

TEST_F(DelayFamily, IndexesOutsideTheTableReadZeroAndChangeNothing)
{
    for (const Row& r : kRows)
    {
        SCOPED_TRACE(r.id);
        auto fx = started(r.id, kRate, r.channels);
        ASSERT_EQ(fx->fx().getNumParameters(), 5);
        for (int index : {-1, 5, 7, 1000})
        {
            fx->fx().setParameter(index, 0.3f);
            EXPECT_EQ(fx->fx().getParameter(index), 0.0f) << index;
        }
    }
}

// Made at 44.1 kHz, set, then switched to 48 kHz: the settings stay and the delay sounds as one
// made at 48 kHz with the same settings.
TEST_F(DelayFamily, ARateChangeKeepsTheSettings)
{
    for (const Row& r : kRows)
    {
        SCOPED_TRACE(r.id);
        const auto set = [&](FxHarness& fx)
        {
            for (int i = 0; i < 5; ++i)
                fx.fx().setParameter(i, i == r.sync ? r.free : 0.3f + 0.05f * static_cast<float>(i));
        };
        auto moved = started(r.id, kRate, r.channels);
        set(*moved);
        moved->setSampleRate(48000.0f);
        auto fresh = started(r.id, 48000.0f, r.channels);
        set(*fresh);
        for (int i = 0; i < 5; ++i)
        {
            EXPECT_EQ(moved->fx().getParameter(i), fresh->fx().getParameter(i)) << i;
            EXPECT_EQ(moved->fx().getParameterText(i), fresh->fx().getParameterText(i)) << i;
        }
        EXPECT_EQ(instance(*moved).targetDelay(), instance(*fresh).targetDelay());
        if (r.jumps)
        {
            EXPECT_EQ(instance(*moved).smoothedDelay(), instance(*moved).targetDelay());
        }
        moved->runSilence(kPreRoll, kBlock);
        fresh->runSilence(kPreRoll, kBlock);
        const Signal in = both(SignalGenerator::pluck(48000.0, 110.0, 48000, 1, 0.5f, 0.25), r.channels);
        moved->fx().reset();
        fresh->fx().reset();
        EXPECT_EQ(instance(*moved).smoothedDelay(), instance(*fresh).smoothedDelay());
        EXPECT_TRUE(closeSamples(moved->process(in, kBlock), fresh->process(in, kBlock), 1e-6f));
    }
}

// A whole note at 10 bpm (24 s) is longer than any line: it runs as the longest delay the line
// holds, the text says how long that is, and the delay sounds clean.
TEST_F(DelayFamily, NotesLongerThanTheLineRunAtItsLength)
{
    for (const Row& r : kRows)
    {
        SCOPED_TRACE(r.id);
        auto fx = started(r.id, kRate, r.channels);
        fx->fx().setBpm(10.0f);
        fx->fx().setParameter(r.sync, 0.5f);
        fx->fx().setParameter(r.time, 1.0f);
        EXPECT_EQ(instance(*fx).targetDelay(), 265039.0f);
        const std::wstring text = fx->fx().getParameterText(r.time);
        EXPECT_NE(text, L"1/1");
        EXPECT_EQ(text.back(), L's') << "a time in milliseconds";
        fx->runSilence(8 * 4096, 4096);
        const Signal in = both(SignalGenerator::pluck(kRate, 110.0, 44100), r.channels);
        EXPECT_TRUE(isCleanAudio(fx->process(in, 4096)));
    }
}
} // namespace
