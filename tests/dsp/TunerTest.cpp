/*
 * Drives Tuner with synthetic tones, silence and bad input and checks what it reports through its
 * numbered parameters. SineFeed generates a tone and pushes it through process in blocks; after
 * kSettled hops readingOf collects the parameters, and settledReading bundles these steps for a
 * fresh tuner. An accepted setSampleRate has to come before process, which otherwise collects
 * nothing. Notes are indexed in semitones from C0, so an index is 12 * octave + label and A4 is
 * 57.
 */
#include "dsp/tuner/Tuner.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace
{
struct Reading
{
    std::wstring note;
    float octave, cents, frequency, noSignal;

    // Floats are compared exactly, so two readings match only if both runs gave the same numbers,
    // and a NaN makes them unequal.
    bool operator==(const Reading&) const = default;
};

Reading readingOf(Tuner& t)
{
    // The parameter indices are out of order because they follow the member order of Reading:
    // octave is 2, cents 1, frequency 0.
    return {t.getParameterText(0), t.getParameter(2), t.getParameter(1), t.getParameter(0),
            t.getParameter(3)};
}

// Feeds a sine (phase continuous across calls) in blocks; `analyses` hops of input in all.
class SineFeed
{
public:
    SineFeed(float fs, double hz, float amplitude = 0.5f) : rate(fs), freq(hz), amp(amplitude) {}

    // The last call is cut to what remains, so the total is exactly analyses * hop. Twenty hops
    // are 40960 samples, which at block 480 makes 85 full calls and one of 160. A block of 0 would
    // never end the loop.
    void run(Tuner& t, int analyses, int block)
    {
        std::vector<float> x(static_cast<size_t>(block));
        for (long left = static_cast<long>(analyses) * Tuner::hop; left > 0; left -= block)
        {
            const int n = static_cast<int>(std::min<long>(block, left));
            for (int i = 0; i < n; ++i, ++count)
                x[static_cast<size_t>(i)] =
                    amp * static_cast<float>(
                              std::sin(2.0 * std::numbers::pi * freq * static_cast<double>(count) / rate));
            t.process(x.data(), n);
        }
    }

private:
    double rate, freq;
    float amp;
    // Samples generated so far; it carries over between run calls, which keeps the phase from
    // jumping where one run ends and the next begins.
    long count = 0;
};

// 20 hops fill the 8192-sample decimated window completely at decimation 4.
constexpr int kSettled = 20;

Reading settledReading(float fs, double hz, int block = 512, float amplitude = 0.5f)
{
    Tuner t;
    t.setSampleRate(fs);
    SineFeed(fs, hz, amplitude).run(t, kSettled, block);
    return readingOf(t);
}

void feedSilence(Tuner& t, int analyses)
{
    std::vector<float> zeros(Tuner::hop, 0.0f);
    for (int a = 0; a < analyses; ++a)
        t.process(zeros.data(), Tuner::hop);
}
} // namespace

TEST(TunerTest, ReadsNotesAndCentsAt44100)
{
    struct Case
    {
        double hz;
        const wchar_t* note;
        float octave, cents;
    };
    // 113 Hz lies 1200 * log2(113 / 110) = 46.6 cents above A2, just short of the 50-cent
    // midpoint, so it still reads A and not A#.
    const Case cases[] = {{110.0, L"A", 2, 0.0f},
                          {116.5, L"A#", 2, -0.6f},
                          {113.0, L"A", 2, 46.6f},
                          {82.41, L"E", 2, 0.1f},
                          {440.0, L"A", 4, 0.0f}};
    for (const Case& c : cases)
    {
        const Reading r = settledReading(44100.0f, c.hz);
        EXPECT_EQ(r.note, c.note) << c.hz;
        EXPECT_EQ(r.octave, c.octave) << c.hz;
        EXPECT_NEAR(r.cents, c.cents, 1.0f) << c.hz;
        EXPECT_NEAR(r.frequency, c.hz, 0.1) << c.hz;
        EXPECT_EQ(r.noSignal, 0.0f) << c.hz;
    }
}

TEST(TunerTest, ReadsTheSameAtTheOtherRates)
{
    for (float fs : {48000.0f, 96000.0f, 32000.0f, 88200.0f})
    {
        Tuner t;
        t.setSampleRate(fs);
        // At 88.2 and 96 kHz the decimation is 8, so 20 hops give 20 * 2048 / 8 = 5120 samples,
        // short of the 8192-sample window; 40 hops give 10240 and fill it.
        SineFeed(fs, 110.0).run(t, 2 * kSettled, 512);
        EXPECT_EQ(t.getParameterText(0), L"A") << fs;
        EXPECT_EQ(t.getParameter(2), 2.0f) << fs;
        EXPECT_NEAR(t.getParameter(1), 0.0f, 1.0f) << fs;
    }
}

TEST(TunerTest, EveryInputSampleCountsWhateverTheBlockSize)
{
    const Reading reference = settledReading(44100.0f, 110.0, Tuner::hop);
    // 480 and 3000 do not divide the hop, so calls straddle its boundary, and 1 is the finest
    // split. Exact equality fails if a sample is dropped or an analysis starts at another point.
    for (int block : {64, 480, 512, 3000, 1})
        EXPECT_EQ(settledReading(44100.0f, 110.0, block), reference) << block;
    // Tuners that detected nothing would also agree, on the initial C; this rules that out.
    EXPECT_EQ(reference.note, L"A");
}

TEST(TunerTest, BlockOverrunningTheHopIsCarriedIntoTheNext)
{
    Tuner t;
    t.setSampleRate(44100.0f);
    std::vector<float> x(5000, 0.25f);
    // The hop is 2048, so 3000 samples complete one and leave 952; another 1096 bring the count to
    // exactly 2048 and it returns to 0.
    t.process(x.data(), 3000);
    EXPECT_EQ(t.samplesCollected(), 952);
    t.process(x.data(), 1096);
    EXPECT_EQ(t.samplesCollected(), 0);
    t.process(x.data(), 5000); // two hops in one call
    EXPECT_EQ(t.samplesCollected(), 904);
    t.setSampleRate(48000.0f); // the collected samples were cleared with the buffers
    EXPECT_EQ(t.samplesCollected(), 0);
}

TEST(TunerTest, DecimationFollowsTheRate)
{
    struct Case
    {
        float fs;
        int decimation;
        float decimatedRate;
    };
    for (const Case& c : {Case{44100, 4, 11025},
                          {88200, 8, 11025},
                          {48000, 4, 12000},
                          {96000, 8, 12000},
                          {32000, 3, 32000.0f / 3.0f},
                          {5756, 1, 5756}})
    {
        Tuner t;
        t.setSampleRate(c.fs);
        EXPECT_EQ(t.getDecimation(), c.decimation) << c.fs;
        EXPECT_EQ(t.getDecimatedRate(), c.decimatedRate) << c.fs;
    }
}

TEST(TunerTest, RateTooLowForDecimationIsRefused)
{
    Tuner fresh;
    // NaN compares false with everything, so a plain check for a rate below the minimum would let
    // it through.
    for (float fs : {5000.0f, 0.0f, -44100.0f, std::numeric_limits<float>::quiet_NaN()})
        fresh.setSampleRate(fs);
    EXPECT_EQ(fresh.getDecimation(), 0);
    std::vector<float> x(4096, 0.5f);
    fresh.process(x.data(), 4096); // not prepared: nothing happens
    EXPECT_EQ(fresh.samplesCollected(), 0);
    EXPECT_EQ(fresh.getParameter(3), 1.0f);

    Tuner t;
    t.setSampleRate(44100.0f);
    SineFeed feed(44100.0f, 110.0);
    feed.run(t, 4, 512);
    // A refused rate leaves the earlier setup at work: the decimation stays 4 and the same 44.1
    // kHz feed goes on with its phase unbroken.
    t.setSampleRate(4000.0f);
    EXPECT_EQ(t.getDecimation(), 4);
    feed.run(t, kSettled, 512);
    EXPECT_EQ(t.getParameterText(0), L"A");
    EXPECT_NEAR(t.getParameter(1), 0.0f, 1.0f);
}

TEST(TunerTest, SilenceSetsNoSignalAndKeepsTheLastNote)
{
    Tuner t;
    t.setSampleRate(44100.0f);
    SineFeed(44100.0f, 110.0).run(t, kSettled, 512);
    // Without a signal here, the no-signal checks below would pass on the initial state alone.
    ASSERT_TRUE(t.hasSignal());
    feedSilence(t, kSettled);
    EXPECT_FALSE(t.hasSignal());
    EXPECT_EQ(t.getParameter(3), 1.0f);
    EXPECT_EQ(t.getParameterText(0), L"A");
    EXPECT_NEAR(t.getParameter(0), 110.0f, 0.5f); // the last detection saw the tone leaving the window
    EXPECT_EQ(t.note(), 9);
}

TEST(TunerTest, InitialStateAndParameterTexts)
{
    std::unique_ptr<ITuner> t(ITuner::create());
    EXPECT_EQ(t->getParameterText(0), L"C");
    EXPECT_EQ(t->scale(), 1.0f);
    // 261.63 / 8 = 32.70375, three octaves below C4, which makes the initial note C1.
    EXPECT_FLOAT_EQ(t->freq(), 32.70375f);
    EXPECT_EQ(t->getParameter(3), 1.0f);
    EXPECT_EQ(t->getParameter(0), 32.70375f);
    EXPECT_EQ(t->getParameter(7), -1.0f);
    EXPECT_EQ(t->getParameterName(0), L"Note");
    EXPECT_EQ(t->getParameterName(1), L"Cent");
    EXPECT_EQ(t->getParameterName(2), L"Scale");
    EXPECT_EQ(t->getParameterName(3), L"");
    EXPECT_EQ(t->getParameterText(1), L"Cent");
    EXPECT_EQ(t->getParameterText(2), L"");
    // The count is 1 although these tests use indices up to 5, so it does not give the range of
    // valid indices.
    EXPECT_EQ(t->getNumParameters(), 1);
    EXPECT_EQ(Tuner::ORIGINAL_NOTE_TABLE[0].frequency, 261.63f / 16.0f);
    EXPECT_EQ(Tuner::ORIGINAL_NOTE_TABLE[83].frequency, 493.88f * 4.0f);
}

TEST(TunerTest, TranspositionGivesTheWrittenNoteAndOctave)
{
    Tuner t;
    t.setSampleRate(44100.0f);
    t.setTransposition(2);
    // The written note is the sounding index minus the transposition: 33 - 2 = 31 is label 7 in
    // octave 2, while 24 - 2 = 22 crosses the octave line to label 10 in octave 1. The frequency
    // stays that of the sounding note.
    const TunerNote a2 = t.noteAt(33), c2 = t.noteAt(24), b2 = t.noteAt(35);
    EXPECT_EQ(a2.label, 7);
    EXPECT_EQ(a2.octave, 2);
    EXPECT_EQ(c2.label, 10);
    EXPECT_EQ(c2.octave, 1);
    EXPECT_EQ(b2.octave, 2);
    EXPECT_EQ(a2.frequency, Tuner::ORIGINAL_NOTE_TABLE[33].frequency);

    SineFeed(44100.0f, 110.5).run(t, kSettled, 512); // concert A2 (+8 cents)
    EXPECT_EQ(t.getParameterText(0), L"G");
    EXPECT_EQ(t.getParameter(2), 2.0f);

    t.setTransposition(-3);
    EXPECT_EQ(t.noteAt(33).label, 0);
    EXPECT_EQ(t.noteAt(33).octave, 3);
    t.setTransposition(7); // out of range: unchanged
    // Had 7 been applied, 33 - 7 = 26 would give label 2; 0 is still the result of -3.
    EXPECT_EQ(t.noteAt(33).label, 0);
    t.setTransposition(0);
    // Zero restores the original labels and octaves, so successive transpositions replace each
    // other and do not add up.
    for (int i = 0; i < Tuner::numNotes; ++i)
    {
        EXPECT_EQ(t.noteAt(i).label, Tuner::ORIGINAL_NOTE_TABLE[static_cast<size_t>(i)].label) << i;
        EXPECT_EQ(t.noteAt(i).octave, Tuner::ORIGINAL_NOTE_TABLE[static_cast<size_t>(i)].octave) << i;
    }
}

TEST(TunerTest, A4ReferenceMovesTheTableNotTheGrid)
{
    Tuner t;
    t.setSampleRate(44100.0f);
    t.setA4Freq(442.0f);
    EXPECT_EQ(t.noteAt(57).frequency, 442.0f);
    // C4 is nine semitones below A4, and 2^(-9/12) is about 0.5946; index 45 is A3, half of 442.
    EXPECT_EQ(t.noteAt(48).frequency, 442.0f * 0.5946033f);
    EXPECT_EQ(t.noteAt(45).frequency, 221.0f);
    SineFeed(44100.0f, 440.0).run(t, kSettled, 512);
    EXPECT_EQ(t.getParameterText(0), L"A");
    // 440 Hz measured against a 442 Hz reference is 1200 * log2(440 / 442) = -7.85 cents.
    EXPECT_NEAR(t.getParameter(1), -7.85f, 0.5f);
    t.setA4Freq(std::numeric_limits<float>::quiet_NaN()); // refused
    EXPECT_EQ(t.noteAt(57).frequency, 442.0f);

    Tuner other; // tables are per instance
    EXPECT_EQ(other.noteAt(57).frequency, 440.0f);
    other.setTemperament(0);
    EXPECT_EQ(other.noteAt(48).frequency, 440.0f * 0.5946033f);
}

TEST(TunerTest, TemperamentsRebuildTheOctaveFromA)
{
    Tuner t;
    t.setTemperament(1);
    // A is 27/16 of C here, so C4 = 440 * 2 / 3.375, about 260.74 Hz. The comparisons are exact,
    // so regrouping this arithmetic can change the last bit and fail the test.
    const float cP = 440.0f * 2.0f / 3.375f;
    EXPECT_EQ(t.noteAt(48).frequency, cP);
    EXPECT_EQ(t.noteAt(52).frequency, cP * (81.0f / 64.0f));
    EXPECT_EQ(t.noteAt(59).frequency, cP * (243.0f / 128.0f));
    EXPECT_EQ(t.noteAt(57).frequency, 440.0f);
    t.setTemperament(2);
    EXPECT_EQ(t.noteAt(52).frequency, 440.0f * 2.0f / 3.3437018f * 1.25f);
    t.setTemperament(3);
    // A is 5/3 of C in this temperament, so C4 = 440 * 3 / 5 = 264, and index 24, two octaves
    // lower, is 66.
    EXPECT_EQ(t.noteAt(48).frequency, 264.0f);
    EXPECT_EQ(t.noteAt(24).frequency, 66.0f);
    EXPECT_EQ(t.noteAt(55).frequency, 264.0f * 1.5f);
    t.setTemperament(9); // unknown: the table follows the octave as it is
    EXPECT_EQ(t.noteAt(48).frequency, 264.0f);
}

TEST(TunerTest, ThresholdAndFloorParameters)
{
    // The same 0.01 amplitude is detected at the default threshold, so the rejection below comes
    // from parameter 4 and not from the level alone.
    EXPECT_EQ(settledReading(44100.0f, 110.0, 512, 0.01f).note, L"A");

    Tuner strict;
    strict.setSampleRate(44100.0f);
    strict.setParameter(4, 8.0f); // threshold 1.0, above a quiet tone's normalised magnitude
    SineFeed(44100.0f, 110.0, 0.01f).run(strict, kSettled, 512);
    EXPECT_FALSE(strict.hasSignal());

    Tuner noFloor;
    noFloor.setSampleRate(44100.0f);
    noFloor.setParameter(5, 0.0f);
    // Silence comes first with the floor at 0, so a non-finite value left behind by it would show
    // up in the tone's reading.
    feedSilence(noFloor, 4);
    SineFeed(44100.0f, 110.0).run(noFloor, kSettled, 512);
    EXPECT_EQ(noFloor.getParameterText(0), L"A");
    EXPECT_TRUE(std::isfinite(noFloor.cent()));
}

TEST(TunerTest, RecoversFromANaNBlock)
{
    Tuner t;
    t.setSampleRate(44100.0f);
    std::vector<float> bad(Tuner::hop, std::numeric_limits<float>::quiet_NaN());
    t.process(bad.data(), Tuner::hop);
    // Twenty hops also push the NaN samples out of the window, so what could still spoil the
    // reading is a NaN retained in running state.
    SineFeed(44100.0f, 110.0).run(t, kSettled, 512);
    EXPECT_EQ(t.getParameterText(0), L"A");
    EXPECT_NEAR(t.getParameter(1), 0.0f, 1.0f);
    EXPECT_TRUE(std::isfinite(t.freq()));
}

TEST(TunerTest, AnalysisAllocatesNothing)
{
    Tuner t;
    t.setSampleRate(48000.0f);
    SineFeed(48000.0f, 110.0).run(t, 1, 128);
    std::vector<float> x(6 * Tuner::hop);
    // 0.0144 rad per sample at 48 kHz is 0.0144 * 48000 / (2 * pi), about 110 Hz. The buffer is
    // filled before the counter exists, so its own allocation is not counted.
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = 0.5f * std::sin(0.0144f * static_cast<float>(i));
    vexa::test::AllocationCounter counter;
    for (size_t at = 0; at < x.size(); at += 128)
        t.process(x.data() + at, 128);
    // The count is taken before the assertions, so nothing they allocate can enter it.
    const size_t allocations = counter.allocations();
    EXPECT_EQ(allocations, 0u);
    EXPECT_TRUE(t.hasSignal());
}
