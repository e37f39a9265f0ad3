/*
 * Checks a reverb engine built on twelve delay lines and the two-channel rack effect that drives
 * two such engines, by feeding them impulses, noise and plucked notes and comparing the samples
 * that come out. Engines take their rate from the global LibCommon::sampleRate when they are
 * constructed, so tests that depend on a rate set it first. An engine keeps its lines and filter
 * histories from call to call, hence comparisons use a fresh engine for each run, unless carrying
 * state on is the point. Some comparisons demand equal samples; those between differently rounded
 * forms allow a bound relative to the peak.
 */
#include "fx/FxFamilyTest.h"
#include "fx/time/ReverbTestSupport.h"

#include "fx/time/reverb/fdn/FDNNetworkWide.h"
#include "fx/time/reverb/fdn/FDNReverb.h"
#include "fx/time/reverb/fdn/FxReverbProRack.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
using namespace vexa::test;
using Channels = std::vector<std::vector<float>>;

class FdnReverb : public FxFamilyTest
{
protected:
    // Runs the signal in place: input and output are the same pointer into a copy of x. The last
    // piece is shorter when block does not divide the length. The engine is not reset, so a second
    // call on it continues the signal where the first one ended.
    static std::vector<float> blockPath(FDNReverb& e, const std::vector<float>& x, int block)
    {
        std::vector<float> y = x;
        for (size_t done = 0; done < y.size(); done += static_cast<size_t>(block))
        {
            float* p[1] = {y.data() + done};
            e.process_vDSP(p, p,
                           static_cast<int>(std::min<size_t>(static_cast<size_t>(block), y.size() - done)));
        }
        return y;
    }
    // Hands the whole signal over in one call with separate input and output buffers. The input is
    // copied because the pointer array holds non-const pointers.
    static std::vector<float> samplePath(FDNReverb& e, const std::vector<float>& x)
    {
        std::vector<float> in = x, y(x.size());
        float* i[1] = {in.data()};
        float* o[1] = {y.data()};
        e.process(i, o, static_cast<int>(x.size()));
        return y;
    }
    // Compares with exact zero, so even a subnormal sample counts as the start of a signal;
    // returns -1 when there is none.
    static int firstNonZero(const std::vector<float>& y, int from = 0)
    {
        for (size_t i = static_cast<size_t>(from); i < y.size(); ++i)
            if (y[i] != 0.0f)
                return static_cast<int>(i);
        return -1;
    }
};

TEST_F(FdnReverb, FeedbackMatrixIsOrthogonal)
{
    for (int r = 0; r < 12; ++r)
        for (int c = 0; c < 12; ++c)
        {
            // The 144 coefficients lie row by row, so this is the dot product of rows r and c: 1
            // for a row with itself, 0 for two different rows. An orthogonal feedback matrix
            // neither adds nor removes energy, which leaves the decay to the rest of the loop.
            double dot = 0.0;
            for (int j = 0; j < 12; ++j)
                dot += FDNReverb::FB[static_cast<size_t>(r * 12 + j)] *
                       FDNReverb::FB[static_cast<size_t>(c * 12 + j)];
            EXPECT_NEAR(dot, r == c ? 1.0 : 0.0, 0.00002) << r << "," << c;
        }
    // The single-precision copy has the same element order, not a transposed one, and each entry
    // is exactly the rounded double.
    for (size_t i = 0; i < 144; ++i)
        EXPECT_EQ(FDNReverb::FB_vDSP[i], static_cast<float>(FDNReverb::FB[i]));
}

// Wet only, no pre-delay: the early part starts at the shortest comb, the late part at the
// shortest network line. Dry only gives dry gain x input.
TEST_F(FdnReverb, ImpulseTimingAndMix)
{
    LibCommon::sampleRate = 44100.0f;
    const std::vector<float> x = SignalGenerator::impulse(4096);
    FDNReverb a, b;
    for (FDNReverb* e : {&a, &b})
    {
        e->setParameter(28, 1.0f);
        e->setParameter(29, 0.0f);
    }
    // Only parameter 2 differs between the engines, and it touches the late part alone. Both
    // outputs therefore agree through the early part, and the first sample where they part marks
    // the arrival of the late part.
    b.setParameter(2, 0.9f);
    const std::vector<float> ya = blockPath(a, x, 512), yb = blockPath(b, x, 512);
    EXPECT_EQ(firstNonZero(ya), 86);
    int differ = -1;
    for (size_t i = 0; i < ya.size() && differ < 0; ++i)
        if (ya[i] != yb[i])
            differ = static_cast<int>(i);
    // The shortest line is 1666 samples at 48 kHz, and 1666 * 44100 / 48000 = 1530.6, which rounds
    // to 1531.
    EXPECT_EQ(differ, 1531);

    FDNReverb dry;
    dry.setParameter(28, 0.0f);
    const std::vector<float> noise = SignalGenerator::noise(1000, 4);
    const std::vector<float> y = blockPath(dry, noise, 128);
    // The untouched dry level of 0.2 on a scale from -15 to +15 dB: 30 * 0.2 - 15 = -9 dB, a
    // factor of about 0.355.
    const double gain = std::pow(10.0, (30.0 * 0.2 - 15.0) / 20.0);
    for (size_t i = 0; i < y.size(); ++i)
        EXPECT_NEAR(y[i], gain * noise[i], 1e-6) << i;
}

TEST_F(FdnReverb, NewEngineAppliesItsPreDelay)
{
    LibCommon::sampleRate = 44100.0f;
    FDNReverb e;
    // 20 ms at 44.1 kHz. No parameter is set beforehand, so the constructor itself has to turn the
    // default into samples.
    EXPECT_EQ(e.preDelay(), 882);
}

TEST_F(FdnReverb, LineLengthsAndCrossover)
{
    LibCommon::sampleRate = 48000.0f;
    FDNReverb e;
    EXPECT_EQ(e.lineDelay(0), 1666);
    EXPECT_EQ(e.lineDelay(11), 3037);
    // The two ends of the parameter's range, 50 Hz and 16 kHz.
    e.setParameter(27, 0.0f);
    EXPECT_NEAR(e.crossover(), 50.0, 1e-9);
    e.setParameter(27, 1.0f);
    EXPECT_NEAR(e.crossover(), 16000.0, 1e-6);
}

// Equal decay times above and below the crossover: about 60 dB less after that time.
TEST_F(FdnReverb, DecayTime)
{
    LibCommon::sampleRate = 44100.0f;
    FDNReverb e;
    // Solves the two decay scales for one second: 0.01 + 9.99 * p = 1 and 0.01 + 5.99 * p = 1.
    // With both bands at the same time, the crossover's place hardly matters to the measured
    // decay.
    e.setParameter(25, (1.0f - 0.01f) / 9.99f);
    e.setParameter(26, (1.0f - 0.01f) / 5.99f);
    e.setParameter(28, 1.0f);
    e.setParameter(29, 0.0f);
    const std::vector<float> y = blockPath(e, SignalGenerator::impulse(3 * 44100), 256);
    // Energy in dB of a 0.1 s window. Summing 4410 squares evens out the single echoes, which
    // would make a comparison of two samples meaningless.
    const auto level = [&](int from)
    {
        double s = 0.0;
        for (int i = from; i < from + 4410; ++i)
            s += static_cast<double>(y[static_cast<size_t>(i)]) * y[static_cast<size_t>(i)];
        return 10.0 * std::log10(s);
    };
    // The first window starts 0.2 s in, past the onset, and the second exactly one second later.
    // The 10 dB margin allows for the uneven density of the echoes.
    EXPECT_NEAR(level(8820) - level(8820 + 44100), 60.0, 10.0);
}

TEST_F(FdnReverb, BlockPathMatchesSamplePathForAnyBlock)
{
    LibCommon::sampleRate = 44100.0f;
    const std::vector<float> x = SignalGenerator::pluck(44100.0, 110.0, 16384, 5);
    FDNReverb reference;
    reference.setParameter(28, 0.7f);
    const std::vector<float> expected = samplePath(reference, x);
    // The bound scales with the loudest expected sample, since the two paths may round
    // differently.
    float peakValue = 0.0f;
    for (float v : expected)
        peakValue = std::max(peakValue, std::fabs(v));
    for (int block : {64, 512, 2048, 4096})
    {
        FDNReverb e;
        e.setParameter(28, 0.7f);
        EXPECT_TRUE(closeSamples({blockPath(e, x, block)}, {expected}, 1e-4f * peakValue)) << block;
    }
}

// The block path runs the network in pieces of up to 64 samples; how a signal is cut into
// blocks changes no bit of the result.
TEST_F(FdnReverb, BlockPathGivesTheSameBitsForAnyBlock)
{
    for (float rate : {44100.0f, 8000.0f, 96000.0f})
    {
        LibCommon::sampleRate = rate;
        const std::vector<float> x = SignalGenerator::pluck(static_cast<double>(rate), 110.0, 9000, 5);
        FDNReverb whole;
        whole.setParameter(28, 0.7f);
        // Loads parameters 0 to 27 from row 1 of the rack's table; the loop stops short of 28, so
        // the mix set above stays.
        for (int i = 0; i < 28; ++i)
            whole.setParameter(i, FxReverbProRack::engineTable(1, i));
        const std::vector<float> expected = blockPath(whole, x, 9000);
        // Single samples, one less than the 64-sample piece, and a length that is no multiple of
        // 64, so the pieces are cut at different places in each run.
        for (int block : {1, 63, 1531})
        {
            FDNReverb e;
            e.setParameter(28, 0.7f);
            for (int i = 0; i < 28; ++i)
                e.setParameter(i, FxReverbProRack::engineTable(1, i));
            EXPECT_EQ(blockPath(e, x, block), expected) << rate << " block " << block;
        }
    }
    // The rate is global and outlives the test, so it is put back for whatever runs next.
    LibCommon::sampleRate = 44100.0f;
}

// An engine switched to the plain forms mid-signal takes its lines along (the AVX2 form lays them
// out frame by frame): it goes on within rounding of one that ran plain from the start.
TEST_F(FdnReverb, PlainFormsTakeOverTheLinesMidSignal)
{
    // Without a wide form both engines would run the same code and the comparison would prove
    // nothing.
    if (FdnNetworkWide::form() == FdnNetworkWide::Form::plain)
        GTEST_SKIP() << "no wide forms here";
    LibCommon::sampleRate = 44100.0f;
    const std::vector<float> x = SignalGenerator::pluck(44100.0, 110.0, 12000, 5);
    const std::vector<float> head(x.begin(), x.begin() + 6000), tail(x.begin() + 6000, x.end());
    FDNReverb switched, plain;
    plain.keepPlainForms();
    for (FDNReverb* e : {&switched, &plain})
    {
        e->setParameter(28, 0.7f);
        for (int i = 0; i < 28; ++i)
            e->setParameter(i, FxReverbProRack::engineTable(1, i));
        // The output is dropped; this call only fills the lines and filters. As 6000 is no
        // multiple of 128, the head ends with a block of 112 samples, and the switch follows that
        // short block.
        blockPath(*e, head, 128);
    }
    switched.keepPlainForms();
    const std::vector<float> a = blockPath(switched, tail, 128), b = blockPath(plain, tail, 128);
    double peak = 0.0, difference = 0.0;
    for (size_t i = 0; i < a.size(); ++i)
    {
        peak = std::max(peak, std::fabs(static_cast<double>(b[i])));
        difference = std::max(difference, std::fabs(static_cast<double>(a[i]) - b[i]));
    }
    // Guards against an empty result: with a silent tail, peak and difference would both be 0 and
    // the next check would pass.
    EXPECT_GT(peak, 1e-3);
    EXPECT_LE(difference, 5e-4 * peak);
}

// The pair path keeps both engines' filter histories in its lanes from block to block: a parameter
// change, a block run alone, cleared filters, a reset or the engines paired the other way round
// between its blocks find and keep each engine's latest state, as if each ran alone throughout.
TEST_F(FdnReverb, PairPathHandsItsStateOverBetweenBlocks)
{
    LibCommon::sampleRate = 44100.0f;
    // Gives 60 blocks, numbered 0 to 59 by `at`, which schedules the events and the changes of
    // path below.
    const int frames = 6000, block = 100;
    const std::vector<float> a = SignalGenerator::pluck(44100.0, 110.0, frames, 7);
    const std::vector<float> b = SignalGenerator::noise(frames, 8, 0.3f);
    FDNReverb pairA, pairB, aloneA, aloneB;
    for (FDNReverb* e : {&pairA, &pairB, &aloneA, &aloneB})
        e->setParameter(28, 0.7f);
    // Applied identically to the paired engines and to those running alone, just before the block
    // is processed. It must stay one shared function: an event reaching only one set would make
    // the outputs differ for that reason alone.
    const auto events = [](int at, FDNReverb& first, FDNReverb& second)
    {
        if (at == 10)
        {
            second.setParameter(17, 0.9f); // a chain filter
            first.setParameter(26, 0.3f);  // the line filters
        }
        if (at == 20)
            second.clearFilters();
        if (at == 30)
            first.reset();
    };
    std::vector<float> ya = a, yb = b, ea = a, eb = b;
    for (int done = 0; done < frames; done += block)
    {
        const int at = done / block, n = std::min(frames - done, block);
        events(at, pairA, pairB);
        events(at, aloneA, aloneB);
        float* const p[2] = {ya.data() + done, yb.data() + done};
        // Block 15 runs B alone and then A, block 25 A and then B, so either engine is the first
        // to fetch its state from the pair's lanes. From block 40 on the engines trade places in
        // the pair call.
        if (at == 15)
            pairB.runBlock(p[1], p[1], n);
        if (at == 15 || at == 25)
            pairA.runBlock(p[0], p[0], n);
        if (at == 25)
            pairB.runBlock(p[1], p[1], n);
        if (at != 15 && at != 25)
        {
            if (at < 40)
                FDNReverb::runBlockPair(pairA, p[0], p[0], pairB, p[1], p[1], n);
            else
                FDNReverb::runBlockPair(pairB, p[1], p[1], pairA, p[0], p[0], n);
        }
        // The references take every block through the single path, so any state lost or stale at a
        // handover shows as a differing sample.
        aloneA.runBlock(ea.data() + done, ea.data() + done, n);
        aloneB.runBlock(eb.data() + done, eb.data() + done, n);
    }
    EXPECT_EQ(ya, ea);
    EXPECT_EQ(yb, eb);
}

// At 22.05 kHz the input low-pass's 15 kHz lies above the Nyquist frequency; the engine and the
// rack stay bounded.
TEST_F(FdnReverb, FilterCornersAboveNyquistStayStable)
{
    LibCommon::sampleRate = 22050.0f;
    const std::vector<float> x = SignalGenerator::noise(22050, 4, 0.3f);
    FDNReverb e;
    e.setParameter(5, 1.0f);
    e.setParameter(28, 0.7f);
    // One engine runs both paths in turn, the second continuing from the first's state. A NaN also
    // fails the check below, because it compares false with any bound.
    for (const std::vector<float>& y : {blockPath(e, x, 128), samplePath(e, x)})
        for (float v : y)
            ASSERT_LT(std::fabs(v), 4.0f);
    LibCommon::sampleRate = 44100.0f;
    auto rack = started("KELTO.ReverbProRack", 22050.0f);
    for (const std::vector<float>& channel : rack->process({x, x}, 128))
        for (float v : channel)
            ASSERT_LT(std::fabs(v), 4.0f);
}

class RackReverb : public FxFamilyTest
{
};

// A rack at `rate` of the given type with a long tail and both output shelves at work (one cuts,
// one lifts, so that their forms differ), wide or plain.
void setUpRack(FxReverbProRack& fx, float rate, int type, bool plain)
{
    LibCommon::sampleRate = rate;
    if (plain)
        fx.keepPlainForms();
    reverbtest::start(fx, rate);
    // Aims at the middle of the type's tenth, such as 0.35 for type 3, so that rounding cannot tip
    // it into a neighbour.
    fx.setParameter(0, 0.1f * static_cast<float>(type) + 0.05f);
    fx.setParameter(14, 1.0f);
    fx.setParameter(6, 1.0f);
    fx.setParameter(11, 0.2f);
    fx.setParameter(13, 0.9f);
}

// Builds a new rack for each call, so no tail from one run reaches the next.
Channels rackOutput(float rate, int type, bool plain, const Channels& x, int block)
{
    FxReverbProRack fx;
    setUpRack(fx, rate, type, plain);
    return reverbtest::run(fx, x, block);
}

// Noise, then a decaying sine on the right, at each rate and block length, through every type: the
// wide forms stay within rounding of the plain ones. The engines' resonant single-precision
// filters amplify rounding, so the bound is twice what a one-ulp change of every input sample moves
// the plain forms by (3e-4 to 7e-3 of peak here).
TEST_F(RackReverb, WideFormsKeepWithinRoundingOfThePlainOnes)
{
    if (FdnNetworkWide::form() == FdnNetworkWide::Form::plain)
        GTEST_SKIP() << "no wide forms here";
    double largest = 0.0;
    for (float rate : {44100.0f, 96000.0f})
    {
        const int frames = static_cast<int>(1.5f * rate);
        Channels x = {SignalGenerator::noise(frames, 5, 0.3f), SignalGenerator::noise(frames, 6, 0.1f)};
        // The sine keeps a steady level on the right to the end, while the left falls silent
        // halfway, after 0.75 s. From there on, the left output comes from the tail and from what
        // crosses over from the right.
        for (int i = 0; i < frames; ++i)
            x[1][static_cast<size_t>(i)] +=
                0.5f * std::sin(2.0f * 3.14159265f * 330.0f * static_cast<float>(i) / rate);
        for (size_t i = static_cast<size_t>(frames) / 2; i < static_cast<size_t>(frames); ++i)
            x[0][i] = 0.0f;
        Channels nudged = x;
        for (std::vector<float>& channel : nudged)
            for (float& v : channel)
                v = std::nextafter(v, 2.0f * v + 1.0f);
        for (int type = 0; type < FxReverbProRack::kNumTypes; ++type)
        {
            // The plain forms give the same bits at any block length.
            const Channels plain = rackOutput(rate, type, true, x, 512);
            // Measures how strongly this type, at this rate, amplifies rounding, so each type gets
            // its own limit rather than one loose enough for the worst.
            const double ulp =
                reverbtest::largestDifferenceOfPeak(rackOutput(rate, type, true, nudged, 512), plain);
            for (int length : {37, 128, 512})
            {
                const double gap =
                    reverbtest::largestDifferenceOfPeak(rackOutput(rate, type, false, x, length), plain);
                EXPECT_LE(gap, 2.0 * ulp) << rate << " type " << type << " block " << length;
                largest = std::max(largest, gap / ulp);
            }
        }
    }
    std::printf("largest difference %.3g of the plain forms' one-ulp change\n", largest);
    LibCommon::sampleRate = 44100.0f;
}

TEST_F(RackReverb, NewInstanceIsTheLongPlate)
{
    LibCommon::sampleRate = 44100.0f;
    FxReverbProRack rack;
    EXPECT_EQ(rack.getParameterText(0), L"Long Plate");
    EXPECT_EQ(rack.getParameterText(14), L"25%");
    EXPECT_EQ(rack.getParameterText(8), L"50%");
    EXPECT_EQ(rack.getParameterText(1), L"-8.00dB");
    EXPECT_EQ(rack.getParameterText(11), L"+0.00dB");
    // 25 ms at 44.1 kHz is 1102.5 samples, cut to 1102.
    EXPECT_EQ(rack.engine(0).preDelay(), 1102);
    FDNReverb& a = rack.engine(0);
    for (int i = 0; i < FDNReverb::kNumParameters; ++i)
    {
        // These five are not compared with the table's row for type 3; two of them, 29 and 1, are
        // checked by value below.
        if (i != 1 && i != 2 && i != 25 && i != 26 && i != 29)
        {
            EXPECT_EQ(a.getParameter(i), FxReverbProRack::engineTable(3, i)) << i;
        }
    }
    EXPECT_EQ(a.getParameter(29), 0.25f);
    EXPECT_EQ(a.getParameter(1), 0.4f);
}

TEST_F(RackReverb, ImpulseWetStartsAfterPreDelayAndEarlyComb)
{
    LibCommon::sampleRate = 44100.0f;
    FxReverbProRack rack;
    reverbtest::start(rack, 44100.0f);
    const std::vector<float> x = SignalGenerator::impulse(2048);
    const Channels y = reverbtest::run(rack, {x}, 256);
    int first = -1;
    // At the default mix of 25% the dry gain is exactly 0.75. Subtracting it leaves the wet part,
    // which starts at 1102 samples of pre-delay plus 86 for the shortest comb, 1188.
    for (size_t i = 0; i < x.size() && first < 0; ++i)
        if (y[0][i] - 0.75f * x[i] != 0.0f)
            first = static_cast<int>(i);
    EXPECT_EQ(first, 1188);
}

TEST_F(RackReverb, WidthBalanceAndTexts)
{
    FxReverbProRack rack;
    rack.setParameter(8, 1.0f);
    // Full width lowers the middle by 12 dB, to about 0.25, and lifts the sides by 12 dB, to about
    // 3.98.
    EXPECT_NEAR(rack.midGain(), std::pow(10.0, -0.6), 1e-6);
    EXPECT_NEAR(rack.sideGain(), std::pow(10.0, 0.6), 1e-5);
    const struct
    {
        // Balance only ever turns one side down: the ends give -12 dB on the named side and leave
        // the other at 1. The centre is written as the right side at 0 dB.
        float p;
        const wchar_t* text;
        float left, right;
    } cases[] = {{0.0f, L"L:-12.0dB", 0.25118864f, 1.0f},
                 {1.0f, L"R:-12.0dB", 1.0f, 0.25118864f},
                 {0.5f, L"R:0.0dB", 1.0f, 1.0f}};
    for (const auto& c : cases)
    {
        rack.setParameter(9, c.p);
        EXPECT_EQ(rack.getParameterText(9), c.text);
        EXPECT_NEAR(rack.leftGain(), c.left, 1e-6);
        EXPECT_NEAR(rack.rightGain(), c.right, 1e-6);
    }
    rack.setParameter(0, 0.0f);
    // 0.85 names no type, so the rack stays at type 0, while the text shows ten times the stored
    // value.
    rack.setParameter(0, 0.85f);
    EXPECT_EQ(rack.type(), 0);
    EXPECT_EQ(rack.getParameterText(0), L"8.5");
    // Set under one type and read back after changing to another: loading a type must not
    // overwrite the user's value, and the second engine must hold it too.
    rack.setParameter(4, 0.9f);
    rack.setParameter(0, 0.5f);
    EXPECT_EQ(rack.engine(1).getParameter(30), 0.9f);
    EXPECT_EQ(rack.getParameterText(0), L"Short Plate");
}

TEST_F(RackReverb, MixZeroPassesDryAndSilentMeter)
{
    auto fx = started("KELTO.ReverbProRack", 44100.0f);
    fx->fx().setParameter(14, 0.0f);
    const Signal in = {SignalGenerator::pluck(44100.0, 110.0, 8192, 1),
                       SignalGenerator::pluck(44100.0, 150.0, 8192, 2)};
    EXPECT_TRUE(sameSamples(fx->process(in, 128), in));
    // A fresh rack, so that the meter has seen nothing but silence; it then reads -20 dB, a finite
    // floor.
    auto quiet = started("KELTO.ReverbProRack", 44100.0f);
    quiet->process(silence(2, 8192), 128);
    float db = 0.0f;
    ASSERT_TRUE(quiet->fx().getRealtimeData(0, &db, 4));
    EXPECT_EQ(db, -20.0f);
}

// The same input in small and large blocks; after a rate change the user's settings stay.
TEST_F(RackReverb, BlockLengthAndRateChange)
{
    const Signal in = {SignalGenerator::noise(16384, 1, 0.3f),
                       SignalGenerator::pluck(48000.0, 150.0, 16384, 2)};
    auto b = started("KELTO.ReverbProRack", 48000.0f);
    const Channels whole = b->process(in, 2048);
    for (int block : {1, 37})
        EXPECT_TRUE(sameSamples(started("KELTO.ReverbProRack", 48000.0f)->process(in, block), whole))
            << block;
    auto a = started("KELTO.ReverbProRack", 48000.0f);
    // Besides checking a third block length, this leaves the rack with a ringing tail before the
    // rate changes.
    EXPECT_TRUE(sameSamples(a->process(in, 128), whole));

    const float user[] = {0.3f, 0.6f, 0.7f, 0.8f, 0.1f, 0.2f, 0.9f};
    for (int i = 0; i < 7; ++i)
        a->fx().setParameter(i + 1, user[i]);
    // The global rate comes first, then the effect's own, and the notification last, so that it
    // finds both already updated.
    LibCommon::sampleRate = 96000.0f;
    a->fx().setSampleRate(96000.0f);
    a->fx().fxOnSampleRateChanged();
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(a->fx().getParameter(i + 1), user[i]) << i + 1;
    auto fresh = started("KELTO.ReverbProRack", 96000.0f);
    for (int i = 0; i < 7; ++i)
        fresh->fx().setParameter(i + 1, user[i]);
    // Agreement with a rack started at 96 kHz shows that the settings were applied again at the
    // new rate and that nothing of the 48 kHz tail is left.
    EXPECT_TRUE(closeSamples(a->process(in, 128), fresh->process(in, 128), 1e-6f));
}
} // namespace
