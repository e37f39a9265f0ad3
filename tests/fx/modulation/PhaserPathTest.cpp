// The phasers' block loops: the series sine against the library's, the piece loops of the sweep
// against the frame-by-frame recursion they stand for (one or two channels, any stage count,
// counts switched while running, with and without front ends; the fused form within rounding of
// it), and the one-channel models' twin path against lone instances.
#include "fx/FxFamilyTest.h"
#include "fx/TwinCheck.h"

#include "dsp/AudioNonLinearCurve.h"
#include "dsp/FiltOnePole.h"
#include "fx/modulation/PhaserLfo.h"
#include "fx/modulation/PhaserSweep.h"
#include "platform/VectorKernels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
using namespace vexa::test;
using Lfo = float (*)(int32_t, float, float);

bool sameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(PhaserLfoSines, EqualTheLibrarySineForEveryCounter)
{
    const float rates[] = {0.1f, 1.57f, 5.0f, 9.77f, 250.0f};
    const float fss[] = {22050.0f, 44100.0f, 48000.0f, 96000.0f};
    for (float fs : fss)
        for (float rate : rates)
        {
            // A whole period (at most 200,000 frames), then counters far past it, as one frame
            // after a rise of the rate meets.
            const auto period = std::min<int32_t>(200000, static_cast<int32_t>(fs / rate) + 2);
            std::vector<int32_t> c(static_cast<size_t>(period) + 64);
            for (size_t i = 0; i < c.size(); ++i)
                c[i] =
                    i < static_cast<size_t>(period) ? static_cast<int32_t>(i) : static_cast<int32_t>(i) * 37;
            std::vector<float> t(c.size());
            for (size_t from = 0; from < c.size(); from += 64)
                PhaserLfo::sines(c.data() + from, t.data() + from,
                                 static_cast<int>(std::min<size_t>(64, c.size() - from)), rate, fs);
            int wrong = 0;
            for (size_t i = 0; i < c.size(); ++i)
                wrong += sameBits(t[i], PhaserLfo::sine(c[i], rate, fs)) ? 0 : 1;
            EXPECT_EQ(wrong, 0) << rate << " Hz at " << fs;
        }
}

// One channel frame by frame: the LFO value, the counter, the coefficient and its correction,
// the chain input and the stages, each stage with its own last input and output.
struct ReferenceChannel
{
    std::array<double, PhaserSweep::kMaxStages> lastIn{}, lastOut{};
    int32_t counter = 0;
    float memory = 0.0f;

    float frame(float x, const PhaserSettings& s, float fs, Lfo lfo)
    {
        const float t = lfo(counter, s.rate, fs);
        counter = static_cast<float>(counter + 1) * s.rate >= fs ? 0 : counter + 1;
        float a = (0.5f * t + 0.5f) * s.depth + s.offset;
        if (s.correctRate && fs != 44100.0f)
        {
            const float e = fs * ((1.0f - a) / (1.0f + a)) / 44100.0f;
            a = (1.0f - e) / (1.0f + e);
        }
        float u = s.boostedFeedback ? static_cast<float>(static_cast<double>(s.inputGain) * x +
                                                         1.15 * static_cast<double>(s.feedback) * memory)
                                    : s.inputGain * x + s.feedback * memory;
        const double ad = a;
        for (size_t k = 0; k < static_cast<size_t>(s.stages); ++k)
        {
            const auto y = static_cast<float>(ad * u + lastIn[k] - ad * lastOut[k]);
            lastIn[k] = u;
            lastOut[k] = y;
            u = y;
        }
        memory = u;
        return s.outputGain * u;
    }
};

struct SweepCase
{
    const char* name;
    float fs;
    bool correct, boosted;
    int stages[2];   // of the two lanes
    int laterStages; // lane 0 from a third of the way on (and back to stages[0] at two thirds)
    Lfo lfo;
    bool fronted = false; // drive, high-pass and shaper ahead of each lane's chain
};

// The front end frame by frame through the library's own high-pass and quartic.
struct ReferenceFront
{
    FiltOnePole highPass;
    AudioNonLinearCurve shaper;
    float drive;

    ReferenceFront(float driveGain, float hpf) : drive(driveGain)
    {
        highPass.setHPF(hpf);
        shaper.setPoly4Bias(0.5f, 2.0f, 0.0f, -0.4534f, 0.4966f, 0.35f, -1.3f, -1.1f, 1.8f, 2.166f);
    }
    PhaserFront front() const
    {
        PhaserFront f;
        f.drive = drive;
        f.highPass = highPass.getC();
        f.takeCurve(shaper);
        return f;
    }
    float tick(float x)
    {
        x *= drive;
        highPass.HPF_Process(&x, &x, 1);
        shaper.poly4BiasProcess(&x, &x, 1);
        return x;
    }
};

float rampUp(int32_t c, float rate, float fs)
{
    return PhaserLfo::ramp(c, rate, fs, 0.1);
}

const SweepCase kSweepCases[] = {
    {"four stages at 48 kHz", 48000.0f, true, false, {4, 4}, 4, PhaserLfo::sine},
    {"at 44.1 kHz, uncorrected", 44100.0f, true, false, {4, 4}, 4, PhaserLfo::sine},
    {"never corrected at 96 kHz", 96000.0f, false, false, {4, 4}, 4, PhaserLfo::sine},
    {"boosted feedback, ramp", 48000.0f, true, true, {4, 4}, 4, rampUp},
    {"boosted feedback, steps", 96000.0f, true, true, {4, 4}, 4, PhaserLfo::step},
    {"six then twelve stages", 48000.0f, true, false, {6, 6}, 12, PhaserLfo::sine},
    {"twelve then six stages", 22050.0f, true, false, {12, 12}, 6, PhaserLfo::sine},
    {"lanes of different counts", 48000.0f, true, false, {6, 12}, 6, PhaserLfo::sine},
    {"an odd count", 48000.0f, true, false, {5, 5}, 9, PhaserLfo::sine},
    {"front ends, six stages", 48000.0f, true, false, {6, 6}, 6, PhaserLfo::sine, true},
    {"front ends, twelve then six", 96000.0f, true, false, {12, 12}, 6, PhaserLfo::sine, true},
    {"front ends, boosted, four", 44100.0f, true, true, {4, 4}, 4, rampUp, true},
    {"front ends, lanes of different counts", 48000.0f, true, false, {6, 12}, 6, PhaserLfo::sine, true},
};

using Form = void (*)(const PhaserSweep::Lane*, int, int);

// Every case's two lanes through `form` in pieces of varied lengths against the frame-by-frame
// recursion, over `seconds` of noise and a sine. A tolerance of 0 asks for the same bits and
// states, else max |y - expected| <= tolerance x peak; gives the largest |y - expected| / peak.
double checkPieces(Form form, double seconds, double tolerance)
{
    const int blocks[] = {1, 64, 7, 200, 63, 65, 128, 3, 511};
    double largest = 0.0;
    for (const SweepCase& k : kSweepCases)
    {
        SCOPED_TRACE(k.name);
        const auto kFrames = static_cast<int>(seconds * k.fs);
        PhaserSettings s[2];
        for (int l = 0; l < 2; ++l)
        {
            s[l].rate = l == 0 ? 4.7f : 1.3f; // short periods, so the counters wrap
            s[l].depth = l == 0 ? -0.3f : -0.12f;
            s[l].offset = l == 0 ? -0.6f : -0.45f;
            s[l].feedback = l == 0 ? 0.85f : 0.4f;
            s[l].inputGain = s[l].outputGain = l == 0 ? 1.0f : 2.5f;
            s[l].correctRate = k.correct;
            s[l].boostedFeedback = k.boosted;
            s[l].stages = k.stages[l];
        }
        std::mt19937 rng(3);
        std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
        std::vector<float> x[2], y[2], expected[2];
        for (int l = 0; l < 2; ++l)
            for (int i = 0; i < kFrames; ++i)
                x[l].push_back(0.5f * noise(rng) +
                               0.5f * static_cast<float>(std::sin(1382.3 * (l + 1) * i / k.fs)));
        PhaserSweep sweeps[2];
        ReferenceChannel reference[2];
        // Lane 1 drives hard into the clip.
        ReferenceFront referenceFronts[2] = {{0.56f, 20.0f}, {5.6f, 35.0f}};
        PhaserFront fronts[2] = {referenceFronts[0].front(), referenceFronts[1].front()};
        // The sweep takes the sine's block form.
        const auto shape = [&s, &k](int l)
        {
            return [&s, &k, l](const int32_t* c, float* t, int n)
            {
                if (k.lfo == PhaserLfo::sine)
                    PhaserLfo::sines(c, t, n, s[l].rate, k.fs);
                else
                    for (int i = 0; i < n; ++i)
                        t[i] = k.lfo(c[i], s[l].rate, k.fs);
            };
        };
        for (int from = 0, b = 0; from < kFrames; ++b)
        {
            s[0].stages = from > kFrames / 3 && from < 2 * kFrames / 3 ? k.laterStages : k.stages[0];
            const int n = std::min({blocks[b % 9], PhaserSweep::kPiece, kFrames - from});
            float a[2][PhaserSweep::kPiece];
            PhaserSweep::Lane lanes[2];
            for (int l = 0; l < 2; ++l)
            {
                const auto i = static_cast<size_t>(from);
                sweeps[l].coefficients(a[l], n, s[l], k.fs, shape(l));
                y[l].resize(static_cast<size_t>(kFrames));
                lanes[l] = {&sweeps[l], &s[l],           x[l].data() + i,
                            a[l],       y[l].data() + i, k.fronted ? &fronts[l] : nullptr};
                for (int j = 0; j < n; ++j)
                {
                    const float in = x[l][i + static_cast<size_t>(j)];
                    expected[l].push_back(
                        reference[l].frame(k.fronted ? referenceFronts[l].tick(in) : in, s[l], k.fs, k.lfo));
                }
            }
            form(lanes, b % 5 == 4 ? 1 : 2, n); // now and then the lanes one at a time
            if (b % 5 == 4)
                form(lanes + 1, 1, n);
            from += n;
        }
        for (int l = 0; l < 2; ++l)
        {
            EXPECT_EQ(sweeps[l].lfoCounter(), reference[l].counter);
            if (tolerance > 0.0)
            {
                double peak = 0.0, worst = 0.0;
                for (size_t i = 0; i < y[l].size(); ++i)
                {
                    peak = std::max(peak, std::fabs(static_cast<double>(expected[l][i])));
                    worst = std::max(worst, std::fabs(static_cast<double>(y[l][i]) - expected[l][i]));
                }
                EXPECT_LE(worst, tolerance * peak) << "lane " << l;
                largest = std::max(largest, worst / peak);
                continue;
            }
            EXPECT_TRUE(sameSamples({y[l]}, {expected[l]})) << "lane " << l;
            EXPECT_EQ(sweeps[l].feedbackMemory(), reference[l].memory);
            EXPECT_EQ(fronts[l].lastOut, referenceFronts[l].highPass.getState());
        }
    }
    return largest;
}

TEST(PhaserSweepPieces, GiveTheFrameByFrameRecursion)
{
    checkPieces(PhaserSweep::runBaseline, 0.2, 0.0);
}

TEST(PhaserSweepPieces, FusedFormKeepsWithinRoundingOfIt)
{
    if (!vexa::vec::fusedForms())
        GTEST_SKIP() << "no fused multiply-adds here";
    const double largest = checkPieces(PhaserSweep::runFused, 1.2, 1e-5);
    RecordProperty("largestDifferenceOfPeak", std::to_string(largest));
}

// The one-channel models in a two-channel wrapper, against a lone instance per channel.
class PhaserTwin : public FxFamilyTest
{
};

TEST_F(PhaserTwin, EachChannelAsItsOwnInstanceGivesIt)
{
    constexpr const char* kOneChannel[] = {"KELTO.MutronPhaserII", "Phaser", "KELTO.MoogMF103Phaser"};
    for (const char* id : kOneChannel)
        EXPECT_TRUE(twin::takesTwinPath(id, 48000.0f)) << id;
    twin::expectEachChannelAsAlone(kOneChannel, {48000.0f});
}
} // namespace
