/*
 * Checks the cabinet convolver, its response tables and the microphone filters against results
 * worked out independently: direct convolution in double precision, single-frequency gains, and
 * filters designed on the spot. The sample rate is a global that is read when a cabinet is made or
 * given a type and when a filter is designed, so tests set it before those steps. Noise, impulses
 * and tones then go through in blocks of various lengths, because the output must not depend on
 * how the signal is cut. The tables are checked both as data and through the cabinet that plays
 * them.
 */
#include "dsp/cabinet/CabSim.h"
#include "dsp/cabinet/CabDatabase.h"
#include "dsp/cabinet/CabResponseModel.h"
#include "dsp/cabinet/MicSim.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

namespace
{
class CabSimTest : public ::testing::Test
{
protected:
    // Runs before the test body, so a CabSim made there without another rate picks the 44.1 kHz
    // table.
    void SetUp() override { LibCommon::sampleRate = 44100.0f; }
    void TearDown() override { LibCommon::sampleRate = 44100.0f; }
};

std::vector<float> noise(size_t n)
{
    // The seed is fixed, so equal lengths give equal noise. The top 24 bits of s fit a float
    // exactly and are mapped to -1 up to just below 1: 12582912 / 8388608 - 1 = 0.5.
    std::vector<float> v(n);
    unsigned s = 987654321u;
    for (float& x : v)
    {
        s = s * 1664525u + 1013904223u;
        x = static_cast<float>(s >> 8) / 8388608.0f - 1.0f;
    }
    return v;
}

// Runs x through the cabinet in place, in blocks of `block` samples (the last one may be shorter).
void runInPlace(CabSim& cab, std::vector<float>& x, unsigned block)
{
    for (size_t at = 0; at < x.size(); at += block)
    {
        // With 3000 samples in blocks of 64, 46 full blocks cover 2944 and the last call gets the
        // 56 left over.
        const auto n = static_cast<unsigned>(std::min<size_t>(block, x.size() - at));
        cab.vDSP_firProcess(x.data() + at, x.data() + at, n);
    }
}

// |H| in dB of the first taps values at f Hz.
double gainDb(const CabDatabaseEntry& e, int taps, double fs, double hz)
{
    // One term of a Fourier transform: turn rotates by this step for each tap, which gives the
    // response at a single frequency without an FFT.
    const std::complex<double> step = std::polar(1.0, -2.0 * std::numbers::pi * hz / fs);
    std::complex<double> turn = 1.0, acc = 0.0;
    for (int i = 0; i < taps; ++i, turn *= step)
        acc += static_cast<double>(e.response[i]) * turn;
    return 20.0 * std::log10(std::abs(acc));
}

double meanGainDb(const CabDatabaseEntry& e, double fromHz, double toHz)
{
    // Averages the dB values at 16 frequencies spaced evenly in pitch, both ends included; from
    // 100 to 5000 Hz each is about 1.3 times the one before. The tap count and rate are fixed, so
    // it suits entries of the 44.1 kHz table only.
    double sum = 0.0;
    for (int k = 0; k < 16; ++k)
        sum += gainDb(e, 471, 44100.0, fromHz * std::pow(toHz / fromHz, k / 15.0));
    return sum / 16.0;
}
} // namespace

TEST_F(CabSimTest, EntryZeroPassesAudioUnchangedAtEveryRate)
{
    for (float rate : {44100.0f, 32000.0f, 22050.0f, 48000.0f, 88200.0f, 96000.0f, 50000.0f})
    {
        // Set before the cabinet is made. 50000 has no table of its own, yet audio must still come
        // through unchanged.
        LibCommon::sampleRate = rate;
        CabSim cab;
        cab.setType(0);
        const std::vector<float> in = noise(300);
        std::vector<float> out(in.size()), inPlace = in;
        cab.vDSP_firProcess(in.data(), out.data(), 300);
        runInPlace(cab, inPlace, 100);
        // Exact equality, not a tolerance: entry 0 must not run the samples through any rounding
        // arithmetic.
        EXPECT_EQ(out, in) << rate;
        EXPECT_EQ(inPlace, in) << rate;
    }
}

TEST_F(CabSimTest, ImpulseReturnsTheStoredResponseAcrossBlocks)
{
    const float* stored = s_CabDatabase_44[1].response;
    for (unsigned block : {64u, 100u, 1000u})
    {
        CabSim cab;
        // No type is set, so this also shows that a new cabinet plays entry 1. An impulse of 1
        // makes the output the response itself.
        std::vector<float> x(3000, 0.0f);
        x[0] = 1.0f;
        runInPlace(cab, x, block);
        for (int i = 0; i < 471; ++i)
            ASSERT_NEAR(x[static_cast<size_t>(i)], stored[i], 1e-6f) << "block " << block << " sample " << i;
        // The stored response is longer than the 471 taps in use, and nothing past them may sound.
        for (size_t i = 471; i < x.size(); ++i)
            ASSERT_NEAR(x[i], 0.0f, 1e-6f) << "block " << block << " sample " << i;
    }
}

TEST_F(CabSimTest, BlockedConvolutionMatchesTheWholeSignalConvolution)
{
    LibCommon::sampleRate = 96000.0f;
    CabSim cab;
    // No audio has run yet, so the new entry counts from the first sample on, without a fade; the
    // comparison below starts at sample 0.
    cab.setType(22);
    const float* h = cab.getResponse();
    const int taps = cab.getFirLength();
    // Blocks of 480 against 1025 taps: the first sample of a block needs the 1024 before it, which
    // reach into three earlier blocks.
    const std::vector<float> in = noise(4 * 480);
    std::vector<float> x = in;
    runInPlace(cab, x, 480);
    for (size_t i = 0; i < in.size(); ++i)
    {
        double want = 0.0;
        for (int q = 0; q < taps && q <= static_cast<int>(i); ++q)
            want += static_cast<double>(h[q]) * in[i - static_cast<size_t>(q)];
        ASSERT_NEAR(x[i], want, 1e-4) << i;
    }
}

// Direct convolution of x with the first taps values of h, in double precision.
std::vector<float> convolved(const float* h, int taps, const std::vector<float>& x)
{
    std::vector<float> y(x.size());
    for (size_t i = 0; i < x.size(); ++i)
    {
        double s = 0.0;
        // Stopping at k = i treats everything before the first sample as silence, as a new cabinet
        // does.
        for (size_t k = 0; k < static_cast<size_t>(taps) && k <= i; ++k)
            s += static_cast<double>(h[k]) * x[i - k];
        y[i] = static_cast<float>(s);
    }
    return y;
}

// Largest difference from `from` on.
float worst(const std::vector<float>& a, const std::vector<float>& b, size_t from, size_t to)
{
    float e = 0.0f;
    for (size_t i = from; i < to; ++i)
        e = std::max(e, std::fabs(a[i] - b[i]));
    return e;
}

// A shorter block continues the convolution.
TEST_F(CabSimTest, BlockLengthChangeKeepsTheHistory)
{
    CabSim cab;
    const float* h = cab.getResponse();
    std::vector<float> x(64, 0.0f);
    x[0] = 1.0f;
    cab.vDSP_firProcess(x.data(), x.data(), 64);
    // Silence goes in, so whatever comes out is carried history; the first sample has to be h[64],
    // the tap after the last one already heard.
    std::vector<float> quiet(32, 0.0f);
    cab.vDSP_firProcess(quiet.data(), quiet.data(), 32);
    for (size_t i = 0; i < quiet.size(); ++i)
        EXPECT_NEAR(quiet[i], h[64 + i], 1e-6f) << i;
}

// A change of entry or tap count while playing neither restarts nor clicks: the old response
// plays on while the new one hears the input, then the new one fades in; afterwards the output
// is the new response's over the whole past input.
TEST_F(CabSimTest, ResponseChangeFadesInOverThePastInput)
{
    const std::vector<float> x = noise(64 * 94);
    // The first block, then 471 samples for the new response to hear the input, then the fade,
    // then one more block of slack. Only from here on is the output held to the new response
    // alone.
    const size_t settled = 64 + 471 + PartitionedConvolver::kFadeFrames + 64;
    for (bool tapChange : {false, true})
    {
        CabSim cab;
        std::vector<float> y(x.size());
        cab.vDSP_firProcess(x.data(), y.data(), 64);
        if (tapChange)
            cab.setFirLength(400);
        else
            cab.setType(3);
        for (size_t at = 64; at < x.size(); at += 64)
            cab.vDSP_firProcess(x.data() + at, y.data() + at, 64);
        const std::vector<float> before = convolved(s_CabDatabase_44[1].response, 471, x);
        const std::vector<float> after =
            convolved(s_CabDatabase_44[tapChange ? 1 : 3].response, tapChange ? 400 : 471, x);
        // The old response must be heard alone until the new one has taken in as many samples as
        // it has taps, counted from the change after the first 64.
        EXPECT_LT(worst(y, before, 0, tapChange ? 64 + 400 : 64 + 471), 1e-5f) << tapChange;
        EXPECT_LT(worst(y, after, settled, x.size()), 1e-5f) << tapChange;
        float step = 0.0f; // no jump larger than the signal's own
        float largest = 0.0f;
        for (size_t i = 1; i < x.size(); ++i)
        {
            // Counts only the part of a jump that exceeds the larger jump of the two pure outputs
            // at the same sample. Noise jumps by itself, so a plain limit on y would say nothing
            // about clicks.
            step = std::max(step, std::fabs(y[i] - y[i - 1]) - std::max(std::fabs(before[i] - before[i - 1]),
                                                                        std::fabs(after[i] - after[i - 1])));
            largest = std::max(largest, std::fabs(before[i]));
        }
        EXPECT_LT(step, 0.01f * largest) << tapChange;
    }
}

// A 220 Hz tone through entry 1 at 48 kHz in blocks of 512 with one of 480: the output is that
// of the steady blocks, with no rise after the short block.
TEST_F(CabSimTest, ShortBlockAmongLongOnesLeavesTheToneAlone)
{
    LibCommon::sampleRate = 48000.0f;
    constexpr unsigned kBlock = 512, kShort = 480, kAt = 20 * kBlock;
    std::vector<float> tone(kAt + 10 * kBlock);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.5f * static_cast<float>(std::sin(2.0 * std::numbers::pi * 220.0 * i / 48000.0));
    CabSim steady, shifted;
    steady.setType(1);
    shifted.setType(1);
    std::vector<float> a = tone, b = tone;
    runInPlace(steady, a, kBlock);
    // No step in the loop header, since the length varies. Only the block that starts at kAt =
    // 10240 has 480 samples; from there all block borders differ from the steady run, and the last
    // block has 32.
    for (size_t at = 0; at < b.size();)
    {
        const auto n = static_cast<unsigned>(std::min<size_t>(at == kAt ? kShort : kBlock, b.size() - at));
        shifted.vDSP_firProcess(b.data() + at, b.data() + at, n);
        at += n;
    }
    double power = 0.0, worst = 0.0;
    // Measured from the short block on, because up to there both cabinets got identical calls.
    for (size_t i = kAt; i < a.size(); ++i)
    {
        power += static_cast<double>(a[i]) * a[i];
        worst = std::max(worst, static_cast<double>(std::fabs(a[i] - b[i])));
    }
    const double rms = std::sqrt(power / static_cast<double>(a.size() - kAt));
    // Relative to the tone's own level: 1e-5 of it is 100 dB down.
    EXPECT_LT(worst, 1e-5 * rms);
}

TEST_F(CabSimTest, NamesFollowTheRecordedEntry)
{
    CabSim cab;
    EXPECT_STREQ(cab.getName(), "Bassman59");
    cab.setType(5);
    EXPECT_STREQ(cab.getName(), "noname");
    // Chooses the response but leaves the name alone, so "noname" from entry 5 remains until
    // setType(0) sets "CabNone" for the same entry.
    cab.setTypeFloat(0.0f);
    EXPECT_STREQ(cab.getName(), "noname");
    EXPECT_EQ(cab.getResponse(), s_CabDatabase_44[0].response);
    cab.setType(0);
    EXPECT_STREQ(cab.getName(), "CabNone");
    EXPECT_STREQ(s_CabDatabase_44[33].responseName, "DeluxeRev12K56_U47_ConeEdge_3in_44");
}

TEST_F(CabSimTest, EachRateHasItsTapCountAndLongerResponses)
{
    struct Case
    {
        const CabDatabase& db;
        int taps;
        unsigned covered;
        const char* name3;
    };
    // The default tap count follows the rate above 44.1 kHz to span the same time, about 10.7 ms:
    // 471 * 96000 / 44100 = 1025.3 gives 1025. At the lower rates it stays at 471.
    const Case cases[] = {
        {s_CabDatabase_44, 471, 49, "Marshall1960A_G12Ms_SM7_CapEdge_1in_44"},
        {s_CabDatabase_32, 471, 40, "Marshall1960A_G12Ms_SM7_CapEdge_1in_32"},
        {s_CabDatabase_22, 471, 19, "Marshall1960A_G12Ms_SM7_CapEdge_1in_22"},
        {s_CabDatabase_48, 512, 49, "Marshall1960A_G12Ms_SM7_CapEdge_1in_48"},
        {s_CabDatabase_88, 942, 49, "Marshall1960A_G12Ms_SM7_CapEdge_1in_88"},
        {s_CabDatabase_96, 1025, 49, "Marshall1960A_G12Ms_SM7_CapEdge_1in_96"},
    };
    for (const Case& c : cases)
    {
        LibCommon::sampleRate = c.db.rate();
        CabSim cab;
        cab.setType(3);
        EXPECT_EQ(cab.getFirLength(), c.taps) << c.db.rate();
        EXPECT_EQ(cab.getResponse(), c.db[3].response);
        EXPECT_STREQ(c.db[3].responseName, c.name3);
        EXPECT_EQ(c.db.covered(), c.covered);
        EXPECT_EQ(CabDatabase::forRate(c.db.rate()), &c.db);
        for (unsigned e = 0; e < CabDatabase::numEntries; ++e)
        {
            const CabDatabaseEntry& entry = c.db[e];
            // Covered entries form an unbroken run from 0, so the count alone tells whether an
            // entry has a response.
            EXPECT_EQ(entry.response != nullptr, e < c.covered) << c.db.rate() << " entry " << e;
            if (entry.response != nullptr)
            {
                // Stored responses run past the default tap count, which leaves room for
                // setFirLength to ask for more.
                EXPECT_GT(entry.length, c.taps);
            }
        }
    }
    EXPECT_EQ(s_CabDatabase_44.length(), 944);
    // The rate-scaled amp models ask for trunc(fs * 512 / 44100) + 1 taps at most.
    EXPECT_GE(s_CabDatabase_96.length(), 1115);
    // By that formula 96000 needs 1114 + 1 = 1115 taps, 88200 needs 1024 + 1 = 1025 and 48000
    // needs 557 + 1 = 558.
    EXPECT_GE(s_CabDatabase_88.length(), 1025);
    EXPECT_GE(s_CabDatabase_48.length(), 558);
}

TEST_F(CabSimTest, EntriesWithoutAResponseAtTheRatePassAudioThrough)
{
    // 19 and 40 are the first entries past the covered run at their rates, 19 entries at 22050 and
    // 40 at 32000; 48 is the last entry of all.
    for (auto [rate, entry] : {std::pair{22050.0f, 19u}, {22050.0f, 48u}, {32000.0f, 40u}})
    {
        LibCommon::sampleRate = rate;
        CabSim cab;
        cab.setType(entry);
        EXPECT_EQ(cab.getResponse(), nullptr);
        std::vector<float> x = noise(256);
        const std::vector<float> in = x;
        runInPlace(cab, x, 64);
        EXPECT_EQ(x, in) << rate << " entry " << entry;
    }
    LibCommon::sampleRate = 32000.0f;
    CabSim cab;
    // The other side of the border: 39 is the last covered entry at 32000.
    cab.setType(39);
    EXPECT_NE(cab.getResponse(), nullptr);
}

TEST_F(CabSimTest, UnknownRateKeepsResponseAndTapCount)
{
    CabSim cab;
    cab.setType(3);
    cab.setFirLength(512);
    LibCommon::sampleRate = 50000.0f;
    // No table matches 50000, so the cabinet stays on entry 3 with its 512 taps and does not fall
    // silent.
    cab.setType(7);
    EXPECT_EQ(cab.getResponse(), s_CabDatabase_44[3].response);
    EXPECT_EQ(cab.getFirLength(), 512);
    EXPECT_STREQ(cab.getName(), "noname");

    CabSim fresh; // made at a rate without a database: nothing to play, passes through
    EXPECT_EQ(fresh.getResponse(), nullptr);
    std::vector<float> x = noise(64);
    const std::vector<float> in = x;
    fresh.vDSP_firProcess(x.data(), x.data(), 64);
    EXPECT_EQ(x, in);
}

TEST_F(CabSimTest, TapCountAndEntryAreKeptInRange)
{
    CabSim cab;
    // Requests are held between 1 and the stored length, 944 in this table.
    cab.setFirLength(5000);
    EXPECT_EQ(cab.getFirLength(), 944);
    cab.setFirLength(0);
    EXPECT_EQ(cab.getFirLength(), 1);
    cab.setTypeFloat(0.5f);
    EXPECT_EQ(cab.getResponse(), s_CabDatabase_44[24].response);
    // Choosing an entry also brings back the default tap count, replacing the 1 set above, so a
    // caller who wants another count must set it afterwards.
    EXPECT_EQ(cab.getFirLength(), 471);
    // setTypeFloat leaves the type number as it was: still the initial 1 while entry 24 plays.
    EXPECT_EQ(cab.getType(), 1u);
    cab.setTypeFloat(3.0f);
    EXPECT_EQ(cab.getResponse(), s_CabDatabase_44[48].response);
    // NaN passes no range comparison, so it needs an outcome of its own: entry 0.
    cab.setTypeFloat(std::nanf(""));
    EXPECT_EQ(cab.getResponse(), s_CabDatabase_44[0].response);
    cab.setType(200);
    EXPECT_EQ(cab.getResponse(), s_CabDatabase_44[48].response);
}

TEST_F(CabSimTest, ProcessingAllocatesNothing)
{
    LibCommon::sampleRate = 96000.0f;
    CabSim cab;
    std::vector<float> x = noise(4096);
    size_t allocations = 0;
    {
        // The counter lives only around the processing, so the noise vector and the preparation of
        // the next response stay out of the count.
        vexa::test::AllocationCounter counter;
        runInPlace(cab, x, 512);
        runInPlace(cab, x, 64);
        allocations = counter.allocations();
    }
    cab.setTypeFloat(0.3f); // prepares the new response here, on the control thread
    {
        vexa::test::AllocationCounter counter;
        runInPlace(cab, x, 64); // warm-up and crossfade included
        runInPlace(cab, x, 64);
        // Frees are counted here as well, because the audio thread must not release the old
        // response when the fade ends.
        allocations += counter.allocations() + counter.deallocations();
    }
    EXPECT_EQ(allocations, 0u);
}

TEST_F(CabSimTest, ResponsesAreDistinctFiniteAndShared)
{
    for (const CabDatabase* db : {&s_CabDatabase_44, &s_CabDatabase_22, &s_CabDatabase_96})
        for (unsigned e = 0; e < db->covered(); ++e)
        {
            const CabDatabaseEntry& a = (*db)[e];
            for (int i = 0; i < a.length; ++i)
                ASSERT_TRUE(std::isfinite(a.response[i]));
            for (unsigned f = e + 1; f < db->covered(); ++f)
            {
                // Entries 0 and 1 hold the same samples although setType(0) passes audio
                // unchanged, so the pass-through depends on the entry chosen and not on its data.
                const bool shared = (e == 0 && f == 1) || (e == 4 && f == 5);
                const CabDatabaseEntry& b = (*db)[f];
                EXPECT_EQ(
                    std::memcmp(a.response, b.response, sizeof(float) * static_cast<size_t>(a.length)) == 0,
                    shared)
                    << db->rate() << ": " << e << " and " << f;
            }
        }
}

TEST_F(CabSimTest, RenderingIsDeterministicAndLevelledToTheBand)
{
    const CabResponseModel::Spec spec = {"TwinJensenC12N_R121_CapEdge_1in",
                                         CabResponseModel::Cabinet::TwinReverb, CabResponseModel::Mic::R121,
                                         CabResponseModel::Position::CapEdge, 1};
    std::vector<float> a(944), b(944);
    CabResponseModel::render(spec, 44100.0, a.data(), 944, 471);
    CabResponseModel::render(spec, 44100.0, b.data(), 944, 471);
    EXPECT_EQ(a, b);
    // The stored entry 28 is exactly what this spec renders to, so a change in the model changes
    // the tables too.
    EXPECT_EQ(a, std::vector<float>(s_CabDatabase_44[28].response, s_CabDatabase_44[28].response + 944));
    // Mean band level near +14 dB for every entry: recorded cabinets play at a level factor of 0.2.
    for (unsigned e = 1; e < CabDatabase::numEntries; ++e)
    {
        // A factor of 0.2 is -14 dB, so a response near +14 dB comes out at about the level that
        // went in.
        const double level = meanGainDb(s_CabDatabase_44[e], 100.0, 5000.0);
        EXPECT_NEAR(level, 14.0, 4.0) << e;
    }
}

TEST_F(CabSimTest, ModelFollowsPositionMicrophoneAndBox)
{
    // Both helpers return dB, so the margins of 3.0 below ask for about twice the power in the
    // band.
    auto treble = [](unsigned e) { return meanGainDb(s_CabDatabase_44[e], 6000.0, 10000.0); };
    auto lows = [](unsigned e) { return meanGainDb(s_CabDatabase_44[e], 50.0, 90.0); };
    EXPECT_GT(treble(1), treble(2) + 3.0);   // Bassman: dust-cap edge brighter than cone edge
    EXPECT_GT(treble(10), treble(9) + 3.0);  // V30s: SM57 on the cap edge over SM7 on the cone edge
    EXPECT_GT(treble(14), treble(28) + 3.0); // Twin: SM57 brighter than the ribbon
    EXPECT_GT(lows(24), lows(28) + 3.0);     // closed 4x12 has more low end than an open 2x12
    EXPECT_GT(lows(36), lows(23));           // the bass cabinet reaches lower than the JC120
    // The same cabinet sounds the same at every rate.
    for (const CabDatabase* db : {&s_CabDatabase_48, &s_CabDatabase_88, &s_CabDatabase_96})
        for (double hz : {100.0, 1000.0, 3000.0})
            EXPECT_NEAR(gainDb((*db)[12], db->taps(), db->rate(), hz),
                        gainDb(s_CabDatabase_44[12], 471, 44100.0, hz), 1.0)
                << db->rate() << " " << hz;
}

TEST(MicSimTest, ModelsSetTheirFiltersAndNames)
{
    LibCommon::sampleRate = 44100.0f;
    MicSim mic;
    EXPECT_EQ(mic.getBiquadNum(), 0u);
    EXPECT_EQ(mic.getName(), L"");
    mic.setType(6);
    FiltBiQuad want;
    // Designed at the same global rate as the microphone's filter, which is what allows exact
    // comparison of coefficients.
    want.setPK(2.25f, 2500.0f, 0.7f);
    EXPECT_EQ(mic.getName(), L"SM57");
    EXPECT_EQ(mic.getBiquadNum(), 3u);
    EXPECT_EQ(mic.filter(2).getCoeffs().b0, want.getCoeffs().b0);
    mic.setType(7);
    EXPECT_EQ(mic.getName(), L"SM57");
    EXPECT_EQ(mic.getBiquadNum(), 3u);
    EXPECT_EQ(mic.filter(2).getCoeffs().b0, want.getCoeffs().b0);
    EXPECT_EQ(mic.getType(), 7u);
    mic.setType(1);
    want.setHP(-0.1f, 60.0f, 0.65f);
    EXPECT_EQ(mic.getName(), L"C 414B");
    EXPECT_EQ(mic.filter(0).getCoeffs().a1, want.getCoeffs().a1);
    mic.setType(0);
    EXPECT_EQ(mic.getName(), L"bypass");
    EXPECT_EQ(mic.getBiquadNum(), 0u);
    // Bypass only sets the count to 0. The old high-pass coefficients are still in filter 0, so
    // the count, not the coefficients, tells which filters are in use.
    EXPECT_EQ(mic.filter(0).getCoeffs().a1, want.getCoeffs().a1);
}

TEST(MicSimTest, AxisRateAndRawCoefficients)
{
    // There is no fixture here to restore the rate, so the last line of the test does it.
    LibCommon::sampleRate = 48000.0f;
    MicSim mic;
    mic.setType(1);
    mic.setAxis(1);
    FiltBiQuad lp;
    lp.setLP(0.0f, 15000.0f, 0.7f);
    EXPECT_EQ(mic.filter(4).getCoeffs().b0, lp.getCoeffs().b0);
    // Axis 3 is stored as 3 but gives the same low-pass in filter 4 as axis 1.
    mic.setAxis(3);
    EXPECT_EQ(mic.getAxis(), 3u);
    EXPECT_EQ(mic.filter(4).getCoeffs().b0, lp.getCoeffs().b0);

    LibCommon::sampleRate = 22050.0f; // 15 kHz lies above Nyquist here: kept stable
    mic.setAxis(0);
    mic.onSampleRateChanged();
    const auto c = mic.filter(4).getCoeffs();
    // a2 is the product of the two poles, so a stable filter must keep it below 1 in size.
    EXPECT_LT(std::abs(c.a2), 1.0f);
    FiltBiQuad hp;
    hp.setHP(-0.1f, 60.0f, 0.65f);
    // hp is designed after the rate changed, so a match shows that onSampleRateChanged designed
    // the filters anew at 22050.
    EXPECT_EQ(mic.filter(0).getCoeffs().b0, hp.getCoeffs().b0);

    const float b0[] = {1, 2, 3, 4, 5}, z[] = {0, 0, 0, 0, 0};
    mic.setBiquadNum(9);
    EXPECT_EQ(mic.getBiquadNum(), 5u);
    // Only as many filters as are in use take raw coefficients: with 2, filter 1 gets the second
    // value and filter 2 does not get the third, though all arrays hold five.
    mic.setBiquadNum(2);
    mic.setCoeffs(b0, z, z, z, z);
    EXPECT_EQ(mic.filter(1).getCoeffs().b0, 2.0f);
    EXPECT_NE(mic.filter(2).getCoeffs().b0, 3.0f);
    mic.setName(L"mine");
    EXPECT_EQ(mic.getName(), L"mine");
    LibCommon::sampleRate = 44100.0f;
}
