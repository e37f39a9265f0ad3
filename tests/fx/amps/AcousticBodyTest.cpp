// The acoustic body models: body selection, the dry and body terms, voicings, block-size
// independence, rate changes, and the generated body responses.
#include "fx/amps/BassAmpTest.h"

#include "fx/amps/acoustic/BodyResponses.h"
#include "fx/amps/acoustic/ampAcoustic.h"
#include "fx/amps/acoustic/ampAcousticImg.h"
#include "fx/amps/acoustic/ampAcousticPro.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace vexa::test;

// Drives the acoustic models through a one-channel harness and checks them by internal state or by
// output samples, then measures the impulse response arrays without any model. The model tests
// start an effect, set its knobs, run silence where gliding values must settle, and only then feed
// the signal to compare. The response tests walk the list from bodies(), take each length from
// tapsOf() and measure spectra with levelDb() and bandDb(). Both halves read the one BodyResponses
// object, so a changed response can show up in either.
class AcousticBody : public AmpTest
{
};

TEST_F(AcousticBody, ImageSelectsTheBodyByKnobOneAndNamesIt)
{
    struct Case
    {
        float value;
        float gain;
        const wchar_t* name;
    };
    // The bodies sit 0.001 apart on the knob, so the row index is the body number: 0.003 is row 3,
    // the jumbo with gain 0.4.
    const Case cases[] = {{0.0f, 1.0f, L"Dreadnought"}, {0.001f, 0.8f, L"Orchestra"},
                          {0.002f, 0.8f, L"Concert"},   {0.003f, 0.4f, L"Jumbo"},
                          {0.004f, 0.8f, L"Piezo"},     {0.005f, 0.8f, L"Bluegrass"}};
    const BodyResponses& r = BodyResponses::get();
    auto fx = started("AcousticImg", 44100.0f, 1);
    const ampAcousticImg& img = modelOf<ampAcousticImg>(*fx);
    // Knob 1 stays at 0 while the default of knob 6 chose the last body: its text names that one.
    EXPECT_EQ(fx->fx().getParameter(1), 0.0f);
    EXPECT_EQ(img.body(), 5);
    EXPECT_EQ(fx->fx().getParameterText(1), L"Bluegrass");
    for (int i = 0; i < 6; ++i)
    {
        // The first pass sets knob 1 to the 0 it already holds, yet the body must go from 5 to 0.
        // A set to the stored value therefore has to be applied, not skipped.
        fx->fx().setParameter(1, cases[i].value);
        EXPECT_EQ(img.body(), i);
        EXPECT_EQ(img.bodyGain(), cases[i].gain);
        // This compares addresses, not samples: at 44.1 kHz the convolver has to point into the
        // shared response table.
        EXPECT_EQ(img.convolver().getResponse(), r.imageBody(i)->data());
        // Knobs 1 and 6 choose the same body, so setting knob 1 must carry its value over to knob
        // 6.
        EXPECT_EQ(fx->fx().getParameter(6), cases[i].value);
        EXPECT_EQ(fx->fx().getParameterText(1), cases[i].name);
    }
    // The other direction: the loop left body 5 selected, and knob 6 alone must change the text
    // that knob 1 shows.
    fx->fx().setParameter(6, 0.0f);
    EXPECT_EQ(fx->fx().getParameterText(1), L"Dreadnought");
    EXPECT_EQ(fx->fx().getParameterText(3), L"2.4dB"); // 24 * 0.6 - 12
}

TEST_F(AcousticBody, ImageWithoutMixGivesTheDryInputAtTheOutputLevel)
{
    const Signal in = {SignalGenerator::pluck(44100.0, 196.0, 4096)};
    for (float levelKnob : {0.5f, 1.0f})
    {
        // Each level gets a new model, so no filter or convolver state from the previous pass
        // reaches the exact comparison.
        auto fx = started("AcousticImg", 44100.0f, 1);
        fx->fx().setParameter(2, 0.0f);
        fx->fx().setParameter(0, levelKnob);
        const double level = modelOf<ampAcousticImg>(*fx).outputLevel();
        // Knob 0.5 is 0 dB, a factor of exactly 1; knob 1.0 is +12 dB, a factor of about 3.98.
        EXPECT_EQ(level, levelKnob == 0.5f ? 1.0 : std::pow(10.0, 12.0 / 20.0));
        // The silence comes after the knob changes and before the pluck, since a level still
        // gliding would break the sample-exact match below.
        fx->runSilence(4096, kBlock);
        const Signal out = fx->run(in, kBlock);
        for (size_t i = 0; i < in[0].size(); ++i)
            ASSERT_EQ(out[0][i], static_cast<float>(in[0][i] * level)) << i;
    }
}

// The first output of an impulse is the dry term plus the body's first tap, through the
// filters' first coefficients: their ratio between "Body" 1 and 0 is 0.5 + gain * h[0].
TEST_F(AcousticBody, ProBodyAmountSetsTheDryAndBodyTerms)
{
    std::vector<float> impulse(256, 0.0f);
    impulse[0] = 0.01f;
    // Builds a new model for each setting, so that sample 0 of the result depends on the knobs and
    // the impulse alone, with no history in the filters.
    auto first = [&](float body, float type)
    {
        auto fx = started("AcousticPro", 44100.0f, 1);
        fx->fx().setParameter(0, body);
        fx->fx().setParameter(5, type);
        fx->runSilence(4096, kBlock);
        return fx->run({impulse}, kBlock);
    };
    const Signal alone = first(0.0f, 0.0f);
    // All 256 samples are compared here, so a body tail that leaks in after the first sample is
    // caught too.
    EXPECT_TRUE(sameSamples(first(0.0f, 1.0f), alone)) << "no body term at Body 0";
    const float h0 = BodyResponses::get().guitarTypeStandard[0];
    // Dividing by the run at Body 0 cancels the 0.01 of the impulse and the filter coefficients.
    // With a first tap of 0.1 and gain 1.0 the ratio would be 0.6.
    EXPECT_NEAR(first(1.0f, 0.0f)[0][0] / alone[0][0], 0.5 + 1.0 * h0, 1e-5);
    const float p0 = BodyResponses::get().guitarTypePeizo[0];
    EXPECT_NEAR(first(1.0f, 0.003f)[0][0] / alone[0][0], 0.5 + 0.4 * p0, 1e-5);
}

TEST_F(AcousticBody, AcousticVoicingSwitchesAtHalf)
{
    auto fx = started("Acoustic", 44100.0f, 1);
    const ampAcoustic& a = modelOf<ampAcoustic>(*fx);
    EXPECT_EQ(a.voicing(), 2);
    fx->fx().setParameter(4, 0.49f);
    EXPECT_EQ(a.voicing(), 1);
    EXPECT_EQ(a.path(0).filter(0).spec().kind, AmpFilterSpec::Kind::HighPass);
    fx->fx().setParameter(4, 0.5f);
    // The threshold itself belongs to voicing 2. The switch also has to reconfigure the first
    // filter of the path, from high-pass back to peak.
    EXPECT_EQ(a.voicing(), 2);
    EXPECT_EQ(a.path(0).filter(0).spec().kind, AmpFilterSpec::Kind::Peak);
    EXPECT_EQ(a.convolver().getTaps(), BodyResponses::kMartinTaps);
}

TEST_F(AcousticBody, ConstantBlockSizesGiveTheSameSamples)
{
    // 6144 samples are 12 blocks of 512 or 3 of 2048, so no run of the pluck ends in a shorter
    // block.
    const Signal in = {SignalGenerator::pluck(44100.0, 147.0, 6144)};
    for (const char* id : kAcousticAmps)
    {
        Signal first;
        for (int block : {1, 512, 2048})
        {
            // The harness is built directly here, because powerOn() needs the block size under
            // test; the library rate is set before the model is made.
            LibCommon::sampleRate = 44100.0f;
            FxHarness fx(id, 44100.0f, 1);
            fx.powerOn(true, block);
            fx.runSilence(44100, block); // the master's glide settles whatever the warm-up
            const Signal out = fx.run(in, block);
            if (first.empty())
                first = out;
            // The run in blocks of 1 becomes the reference and is compared with itself; the two
            // larger sizes are the real checks.
            EXPECT_TRUE(sameSamples(out, first)) << id << " in blocks of " << block;
        }
    }
}

TEST_F(AcousticBody, KnobPeaksKeepTheirCentresAfterARateChange)
{
    auto img = started("AcousticImg", 44100.0f, 1);
    // The change comes after the start at 44.1 kHz, so the peaks must be recomputed. Coefficients
    // kept from the old rate would move a 700 Hz centre to about 762 Hz.
    img->setSampleRate(48000.0f);
    const ampAcousticImg& i = modelOf<ampAcousticImg>(*img);
    EXPECT_TRUE(peaksAt(i.tonePeak(0), 82.0, 2.4, 48000.0));
    // A cut passes peaksAt() as well, since it compares the size of the gain: at both sides the
    // dip must be shallower than 2.4 dB.
    EXPECT_TRUE(peaksAt(i.tonePeak(1), 700.0, -2.4, 48000.0));
    EXPECT_TRUE(peaksAt(i.tonePeak(2), 4500.0, 2.4, 48000.0));

    auto pro = started("AcousticPro", 44100.0f, 1);
    pro->setSampleRate(48000.0f);
    const ampAcousticPro& p = modelOf<ampAcousticPro>(*pro);
    EXPECT_TRUE(peaksAt(p.midPeak(), 700.0, -2.4, 48000.0));
    EXPECT_TRUE(peaksAt(p.topPeak(), 10500.0, 2.4, 48000.0));
    EXPECT_TRUE(peaksAt(p.stringPeak(), 6000.0, 2.4, 48000.0));

    auto ac = started("Acoustic", 44100.0f, 1);
    ac->setSampleRate(48000.0f);
    const ampAcoustic& a = modelOf<ampAcoustic>(*ac);
    EXPECT_TRUE(peaksAt(a.tonePeak(0), 82.0, 3.0, 48000.0));
    EXPECT_TRUE(peaksAt(a.tonePeak(1), 700.0, -3.0, 48000.0));
    EXPECT_TRUE(peaksAt(a.tonePeak(2), 4500.0, 3.0, 48000.0));
    EXPECT_TRUE(peaksAt(*a.path(0).filter(0).biquad(), 90.0, 4.0, 48000.0)); // voicing 2
}

// ---- the body responses ------------------------------------------------------------------

std::vector<std::pair<const char*, const float*>> bodies()
{
    const BodyResponses& r = BodyResponses::get();
    // The order is fixed by ChecksumsArePinned, which matches entry i with its pinned value i, so
    // a new body belongs at the end. guitarTypeBluegrass is left out because it equals
    // acousticTypeBluegrass and would fail the test that every pair differs.
    return {{"acousticTypeDreadnough", r.acousticTypeDreadnough.data()},
            {"acousticTypeOrchestra", r.acousticTypeOrchestra.data()},
            {"acousticTypeConcert", r.acousticTypeConcert.data()},
            {"acousticTypeJumbo", r.acousticTypeJumbo.data()},
            {"acousticTypeNylon", r.acousticTypeNylon.data()},
            {"acousticTypeBluegrass", r.acousticTypeBluegrass.data()},
            {"guitarTypeStandard", r.guitarTypeStandard.data()},
            {"guitarTypeJumbo", r.guitarTypeJumbo.data()},
            {"guitarTypeEnhanced", r.guitarTypeEnhanced.data()},
            {"guitarTypePeizo", r.guitarTypePeizo.data()},
            {"guitarTypeDreadnought", r.guitarTypeDreadnought.data()},
            {"acMartinD18", r.acMartinD18.data()}};
}

// Recognises the longer Martin response by its address, so it works on the stored arrays only; a
// copy of that response would get the shorter length.
int tapsOf(const float* h)
{
    return h == BodyResponses::get().acMartinD18.data() ? BodyResponses::kMartinTaps : BodyResponses::kTaps;
}

// dB of the response at hz (nominal 44.1 kHz).
double levelDb(const float* h, int taps, double hz)
{
    // Sums the Fourier transform directly at one frequency, which therefore need not fall on an
    // FFT bin.
    std::complex<double> sum = 0.0;
    for (int n = 0; n < taps; ++n)
        sum += static_cast<double>(h[n]) * std::polar(1.0, -2.0 * std::numbers::pi * hz * n / 44100.0);
    // The small offset keeps the logarithm finite when the sum is 0; the result then bottoms out
    // at -240 dB.
    return 20.0 * std::log10(std::abs(sum) + 1e-12);
}

// Band level (dB, mean power) between lo and hi.
double bandDb(const float* h, int taps, double lo, double hi)
{
    double power = 0.0;
    int count = 0;
    // Steps of 5 % give each octave about the same weight: 70 to 160 Hz takes 17 points, 1000 to
    // 3000 Hz takes 23. lo must be above 0, or hz would never grow.
    for (double hz = lo; hz <= hi; hz *= 1.05, ++count)
        power += std::pow(10.0, levelDb(h, taps, hz) / 10.0);
    // The mean is taken over power, so strong points dominate: 0 dB and -20 dB average to about -3
    // dB, not -10 dB.
    return 10.0 * std::log10(power / count);
}

TEST(BodyResponses, StoredLayoutTaperAndFiniteValues)
{
    const BodyResponses& r = BodyResponses::get();
    EXPECT_EQ(r.acousticTypeDreadnough.size(), 456u);
    EXPECT_EQ(r.acMartinD18.size(), 2048u);
    EXPECT_EQ(r.acousticTypeBluegrass, r.guitarTypeBluegrass);
    for (const auto& [name, h] : bodies())
    {
        const int taps = tapsOf(h);
        // The arrays are stored at a fixed size that may exceed the taps in use; the checks below
        // cover the padding as well.
        const int stored = taps == BodyResponses::kTaps ? 456 : 2048;
        float largest = 0.0f;
        for (int i = 0; i < stored; ++i)
        {
            ASSERT_TRUE(std::isfinite(h[i])) << name << " " << i;
            largest = std::max(largest, std::abs(h[i]));
        }
        // Starts at the last tap, not after it: the fade has to end on an exact 0 before the
        // padding begins.
        for (int i = taps - 1; i < stored; ++i)
            EXPECT_EQ(h[i], 0.0f) << name << " " << i;
        // The fade: the last taps fall smoothly to the 0 of the last one.
        for (int i = taps - 8; i < taps - 1; ++i)
            EXPECT_LT(std::abs(h[i]), 1e-2f * largest) << name << " " << i;
        EXPECT_LT(std::abs(h[taps - 2]), 1e-3f * largest) << name;
        // The fade limits above are relative to the largest tap, so this absolute floor is what
        // rejects a response that is nearly silent.
        EXPECT_GT(largest, 0.05f) << name;
    }
}

TEST(BodyResponses, SpectraDifferBelowFiveKilohertz)
{
    const auto all = bodies();
    for (size_t a = 0; a < all.size(); ++a)
        for (size_t b = a + 1; b < all.size(); ++b)
        {
            double widest = 0.0;
            // One frequency more than 3 dB apart is enough for a pair. Steps of 3 % give about 150
            // points for each of the 66 pairs.
            for (double hz = 60.0; hz < 5000.0; hz *= 1.03)
                widest = std::max(widest, std::abs(levelDb(all[a].second, tapsOf(all[a].second), hz) -
                                                   levelDb(all[b].second, tapsOf(all[b].second), hz)));
            EXPECT_GT(widest, 3.0) << all[a].first << " and " << all[b].first;
        }
}

// The low band against the upper middle: the jumbos the deepest, the piezo the thinnest.
TEST(BodyResponses, JumboDeepestPiezoThinnest)
{
    auto depth = [](const float* h) {
        // A difference of two bands cancels the overall gain, so loud and quiet bodies compare by
        // tone alone.
        return bandDb(h, BodyResponses::kTaps, 70.0, 160.0) - bandDb(h, BodyResponses::kTaps, 1000.0, 3000.0);
    };
    const BodyResponses& r = BodyResponses::get();
    // Taking the lesser of the two jumbos means that both must be deeper than every body compared
    // below.
    const double jumbo = std::min(depth(r.acousticTypeJumbo.data()), depth(r.guitarTypeJumbo.data()));
    const double piezo = depth(r.guitarTypePeizo.data());
    for (const auto& [name, h] : bodies())
    {
        // The Martin is skipped because depth() reads kTaps taps and would cut its response short;
        // the other three are the limits themselves.
        if (tapsOf(h) != BodyResponses::kTaps || h == r.acousticTypeJumbo.data() ||
            h == r.guitarTypeJumbo.data() || h == r.guitarTypePeizo.data())
            continue;
        EXPECT_LT(depth(h), jumbo) << name;
        EXPECT_GT(depth(h), piezo) << name;
    }
}

// FNV-1a over the values rounded to 1e-7, so that the generator's output changes only on
// purpose (a change of rounding in the maths library leaves it).
uint64_t checksum(const float* h, int stored)
{
    uint64_t hash = 1469598103934665603ull;
    for (int i = 0; i < stored; ++i)
    {
        // A value of 0.01234567 becomes the integer 123457, so differences far below 1e-7 normally
        // vanish before hashing.
        const auto q = static_cast<int64_t>(std::llround(static_cast<double>(h[i]) * 1e7));
        for (int byte = 0; byte < 8; ++byte)
        {
            // Bytes are taken from the lowest up by shifting, which makes the hash independent of
            // the machine's byte order. A negative value shifts in ones, so -1 gives eight bytes
            // of 0xff.
            hash ^= static_cast<uint64_t>(q >> (8 * byte)) & 0xffu;
            hash *= 1099511628211ull;
        }
    }
    return hash;
}

TEST(BodyResponses, ChecksumsArePinned)
{
    const std::vector<uint64_t> pinned = {
        0x543c9f707f0eb2full,  0x52873b92e8eea140ull, 0x54340251fe2e039full, 0x444f5266567a4cdeull,
        0x1fd071deb89a9539ull, 0x92c314980859cdeeull, 0x6bd3cc9f9270f976ull, 0xabbcb79cbb866ccdull,
        0xc1bda9d331453ebdull, 0x74d3699b93faeb0full, 0x64d78f921951b776ull, 0x185fa3ee7b5b8003ull};
    const auto all = bodies();
    for (size_t i = 0; i < all.size(); ++i)
    {
        const int stored = tapsOf(all[i].second) == BodyResponses::kTaps ? 456 : 2048;
        // The padding is hashed too: a zero byte still multiplies the hash, so a change of the
        // stored length changes the sum.
        const uint64_t sum = checksum(all[i].second, stored);
        // A body without a pinned value fails with its sum printed as a literal, ready to be added
        // to the list.
        if (i < pinned.size())
            EXPECT_EQ(sum, pinned[i]) << all[i].first;
        else
            ADD_FAILURE() << all[i].first << ": 0x" << std::hex << sum << "ull";
    }
}
} // namespace
