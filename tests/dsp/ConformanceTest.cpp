// Every registry effect through the same checks: each supported rate, block sizes 1, 64, 77
// and 512, parameters at 0, at 1 and at random values, output free of NaN, infinity and
// denormals (with flush-to-zero off), no click at the power switch, identical output after
// reset(), recovery after a NaN block, and no allocation while processing, also when the block
// size changes. The checks share the work out (every rate at one block size, every block size
// at one rate, the parameter sets at one rate) to keep each effect near half a second.
#include "support/FxTestSupport.h"

#include "dsp/LibCommon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace
{
using namespace vexa::test;

// Exemptions; each entry says why the effect cannot pass. Keep them short.
// Output is not repeatable after reset(), although reset() and the input repeat: reset() keeps
// envelopes or a reverb's tank by design, or the effect runs its own noise or free oscillator.
const std::set<std::string> kResetNotRepeatable = {
    "Axis",                    // reset() keeps filter, knob-glide and taper states
    "DistortionDrask",         // reset() keeps filter, knob-glide and taper states
    "DistortionTS9",           // reset() keeps filter, knob-glide and taper states
    "KELTO.Axis",              // reset() keeps filter, knob-glide and taper states
    "KELTO.Page1Classic",      // reset() keeps filter, knob-glide and taper states
    "KELTO.Spitfire",          // reset() keeps filter, knob-glide and taper states
    "KELTO.TS9",               // reset() keeps filter, knob-glide and taper states
    "KELTO.Voodoo1",           // reset() keeps filter, knob-glide and taper states
    "KELTO.VoodooAxe",         // reset() keeps filter, knob-glide and taper states
    "KELTO.VoodooBlues",       // reset() keeps filter, knob-glide and taper states
    "Octavia",                 // reset() keeps filter, knob-glide and taper states
    "OverdriveVorn",           // reset() keeps filter, knob-glide and taper states
    "Spitfire",                // reset() keeps filter, knob-glide and taper states
    "SpitfireX",               // reset() keeps filter, knob-glide and taper states
    "VisionOctavia",           // reset() keeps filter, knob-glide and taper states
    "Voodoo1",                 // reset() keeps filter, knob-glide and taper states
    "VoodooAxe",               // reset() keeps filter, knob-glide and taper states
    "VoodooBlues",             // reset() keeps filter, knob-glide and taper states
    "KELTO.FuzzFactory",       // reset() keeps filter, knob-glide and taper states
    "KELTO.Fuzz",              // reset() keeps filter, knob-glide and taper states
    "Fuzz",                    // reset() keeps filter, knob-glide and taper states
    "MaestroBassmaster",       // reset() keeps filter, knob-glide and taper states
    "GuitarMuff",              // reset() keeps filter, knob-glide and taper states
    "KELTO.HarmonixBigMuff",   // reset() keeps filter, knob-glide and taper states
    "BassBigMuff",             // reset() keeps filter, knob-glide and taper states
    "KELTO.KlonCentaur",       // reset() keeps filter, knob-glide and taper states
    "KELTO.ShredMaster",       // reset() keeps filter, knob-glide and taper states
    "KELTO.BassOverdrive",     // reset() keeps filter, knob-glide and taper states
    "KELTO.FulltoneOCD",       // reset() keeps filter, knob-glide and taper states
    "KELTO.BKTubeDriver",      // reset() keeps filter, knob-glide and taper states
    "KELTO.Booster",           // reset() keeps filter, knob-glide and taper states
    "KELTO.Distortion",        // reset() keeps filter, knob-glide and taper states
    "KELTO.DsOne",             // reset() keeps filter, knob-glide and taper states
    "KELTO.OverdrivePro",      // reset() keeps filter, knob-glide and taper states
    "KELTO.PSA1",              // reset() keeps filter, knob-glide and taper states
    "KELTO.SparkBooster",      // reset() keeps filter, knob-glide and taper states
    "MetalZoneMT2",            // reset() keeps filter, knob-glide and taper states
    "Overdrive",               // reset() keeps filter, knob-glide and taper states
    "ProCoRat",                // reset() keeps filter, knob-glide and taper states
    "SABdriver",               // reset() keeps filter, knob-glide and taper states
    "Sansamp",                 // reset() keeps filter, knob-glide and taper states
    "vexa.preamp",             // reset() keeps the gain glides and filter states
    "vexa.crunchpreamp",       // reset() keeps the gain glides and filter states
    "vexa.glassypreamp",       // reset() keeps the gain glides and filter states
    "vexa.metalpreamp",        // reset() keeps the gain glides and filter states
    "vexa.poweramp",           // reset() keeps the gain glides and filter states
    "vexa.crunchpoweramp",     // reset() keeps the gain glides and filter states
    "vexa.glassypoweramp",     // reset() keeps the gain glides and filter states
    "vexa.metalpoweramp",      // reset() keeps the gain glides and filter states
    "vexa.transformer",        // reset() keeps the gain glides and filter states
    "AttackEQ",                // reset() keeps the per-block gain glides and filter states
    "AutoWah01",               // reset() keeps the oscillator phase, the glides and the filter state
    "MuTron",                  // reset() keeps the envelope and filter states
    "KELTO.MuTronIII",         // reset() keeps the envelope and filter states
    "QTron",                   // reset() keeps the envelope and filter states
    "Bogner",                  // reset() keeps filter, sag and cabinet states and the knob glides
    "CrunchChannel",           // reset() keeps filter, sag and cabinet states and the knob glides
    "Hiwatt103",               // reset() keeps filter, sag and cabinet states and the knob glides
    "JCM800",                  // reset() keeps filter, sag and cabinet states and the knob glides
    "JCM900",                  // reset() keeps filter, sag and cabinet states and the knob glides
    "LaneyGH50",               // reset() keeps filter, sag and cabinet states and the knob glides
    "LeadChannel",             // reset() keeps filter, sag and cabinet states and the knob glides
    "OrangeAD30",              // reset() keeps filter, sag and cabinet states and the knob glides
    "Plexi",                   // reset() keeps filter, sag and cabinet states and the knob glides
    "SexyChannel",             // reset() keeps filter, sag and cabinet states and the knob glides
    "Rectifier",               // reset() keeps filter, sag and cabinet states and the knob glides
    "RectifierTwyl",           // reset() keeps filter, sag and cabinet states and the knob glides
    "ENGL",                    // reset() keeps filter, sag and cabinet states and the knob glides
    "ENGLVorn",                // reset() keeps filter, sag and cabinet states and the knob glides
    "ENGLDrask",               // reset() keeps filter, sag and cabinet states and the knob glides
    "EVH",                     // reset() keeps filter, sag and cabinet states and the knob glides
    "EvhDrask",                // reset() keeps filter, sag and cabinet states and the knob glides
    "AC Boost",                // reset() keeps filter, sag and cabinet states and the knob glides
    "MatchlessDC30",           // reset() keeps filter, sag and cabinet states and the knob glides
    "Twin",                    // reset() keeps filter, sag and cabinet states and the knob glides
    "TwinTwyl",                // reset() keeps filter, sag and cabinet states and the knob glides
    "RolandJC120",             // reset() keeps filter, sag and cabinet states and the knob glides
    "JC120Vorn",               // reset() keeps filter, sag and cabinet states and the knob glides
    "Deluxe57",                // reset() keeps filter, sag and cabinet states and the knob glides
    "Deluxe65",                // reset() keeps filter, sag and cabinet states and the knob glides
    "DrZ",                     // reset() keeps filter, sag and cabinet states and the knob glides
    "Bassman",                 // reset() keeps filter, sag and cabinet states and the knob glides
    "SVT",                     // reset() keeps filter, sag and cabinet states and the knob glides
    "RedHead",                 // reset() keeps filter, sag and cabinet states and the knob glides
    "GK800",                   // reset() keeps filter, sag and cabinet states and the knob glides
    "GK700RBII",               // reset() keeps filter, sag and cabinet states and the knob glides
    "PowerAmp",                // reset() keeps filter, sag and cabinet states and the knob glides
    "Acoustic360",             // reset() keeps filter, sag and cabinet states and the knob glides
    "SuperBassman",            // reset() keeps filter, sag and cabinet states and the knob glides
    "OrangeAD200",             // reset() keeps filter, sag and cabinet states and the knob glides
    "B15",                     // reset() keeps filter, sag and cabinet states and the knob glides
    "AcousticImg",             // reset() keeps the body convolution history and the filter states
    "AcousticPro",             // reset() keeps the body convolution history and the filter states
    "Acoustic",                // reset() keeps the body convolution history and the filter states
    "KELTO.EQ10",              // reset() keeps the sections' histories
    "KELTO.ISPDecimator",      // reset() keeps band gains and filter states
    "Noisegate",               // reset() keeps band gains and filter states
    "NoisegateDrask",          // reset() keeps band gains and filter states
    "vexa.CabAMCombine",       // reset() keeps the level and position glides and the filters
    "vexa.cab",                // reset() keeps the level and position glides and the filters
    "vexa.noisegate",          // reset() keeps band gains and filter states
    "vexa.roomControl",        // reset() clears the early reflections only; the tail runs on
    "vexa.roomControlDesktop", // reset() clears the early reflections only; the tail runs on
    "BlueComp",                // reset() keeps envelopes, glides and filter states
    "Compressor",              // reset() keeps envelopes, glides and filter states
    "KELTO.BBEOpticalComp",    // reset() keeps envelopes, glides and filter states
    "KELTO.BlueComp",          // reset() keeps envelopes, glides and filter states
    "KELTO.Compressor",        // reset() keeps envelopes, glides and filter states
    "KELTO.KeeleyComp",        // reset() keeps envelopes, glides and filter states
    "KELTO.LA2A",              // reset() keeps envelopes, glides and filter states
    "KELTO.RedComp",           // reset() keeps envelopes, glides and filter states
    "KELTO.ThreeBandComp",     // reset() keeps envelopes, glides and filter states
    "mastering.multiComp",     // reset() keeps envelopes, glides and filter states
    "mastering.stereoImaging", // reset() keeps the crossover states
    "VD.EQ",                   // reset() keeps the filter states
    "VD.PreDist",              // reset() keeps filter, glide and FIR states
    "VD.PostDist",             // reset() keeps filter, glide and FIR states
    "Cloner",                  // reset() clears the delay lines only; the oscillators run on
    "ChorusAnalog",            // reset() clears the delay lines only; the oscillators run on
    "ChorusTwyl",              // reset() clears the delay lines only; the oscillators run on
    "KELTO.CE1",               // reset() clears the delay lines only; the oscillators run on
    "KELTO.StereoChorusRack",  // reset() clears the delay lines only; the oscillators run on
    "KELTO.BassStereoChorus",  // reset() clears the delay lines only; the oscillators run on
    "KELTO.ChorusStereoPro",   // reset() clears the delay lines only; the oscillators run on
    "KELTO.ChorusPro",         // reset() clears the delay lines only; the oscillators run on
    "KELTO.ChorusStereo",      // reset() clears the delay lines only; the oscillators run on
    "KELTO.SmallClone",        // reset() clears the delay lines only; the oscillators run on
    "KELTO.UniVibe",           // reset() keeps the stages, feedback and oscillators
    "KELTO.MutronPhaserII",    // reset() clears the stages only; the LFO and feedback run on
    "KELTO.MoogMF103Phaser",   // reset() clears the stages only; the LFO and feedback run on
    "KELTO.OrangePhaser",      // reset() clears the stages only; the LFO and feedback run on
    "KELTO.PhaserPro",         // reset() clears the stages only; the LFO and feedback run on
    "Phaser",                  // reset() keeps the stages, LFO and feedback
    "Octave",                  // reset() keeps the divider, envelopes, filters and level glides
    "BassOctaveEBS",           // reset() keeps the divider, envelopes, filters and level glides
    "KELTO.Octaver",           // reset() keeps the voices' pipelines, filters and level glides
    "FreeVerb",                // reset() clears the early reflections only; the tail runs on
    "AcousticReverb",          // reset() clears the early reflections only; the tail runs on
    "RevbRoom",                // reset() clears the early reflections only; the tail runs on
    "SpringReverb",            // reset() clears the tap line only; the tail runs on
    "KELTO.DigitalReverb",     // reset() keeps the reverb's loop filter states
    "KELTO.AmbientReverb",     // reset() keeps the chorus, shimmer, shifter and oscillators
    "mastering.Reverb",        // reset() keeps the reverb's loop filter states
    "KELTO.EVH117",            // reset() clears the line only; the oscillator and glides run on
    "KELTO.Flanger",           // reset() clears the lines only; the oscillators and glides run on
    "Flanger",                 // reset() clears the lines only; the oscillators and glides run on
    "KELTO.FlangerPro",        // reset() clears the lines only; the oscillators and glides run on
    "KELTO.Tremulator",        // reset() keeps the oscillator and glides
    "Tremolator",              // reset() keeps the oscillator and glides
    "Tremolo",                 // reset() keeps the oscillator and glides
    "KELTO.TremoloStereo",     // reset() keeps the oscillator and glides
    "KELTO.MicroVibe",         // reset() keeps the stages, feedback and oscillator
    "MiniVibe",                // reset() keeps the stages, feedback and oscillator
    "UniVibe",                 // reset() clears the rotor lines only; oscillators and voicing run on
    "Vibrato01",               // reset() clears the line only; the oscillator and glides run on
    "Leslie01",                // reset() clears the lines only; the rotor angle and delays run on
    "KELTO.MoogRingModulator", // reset() keeps the oscillators, the high-pass and the carrier glide
    "KELTO.POG2PolyOctaver",   // reset() keeps the voices' pipelines, swell, filters and detune line
    "KELTO.DigitechWhammy",    // reset() keeps the shifter's pipeline and the pedal glide
    "Whammy",                  // reset() keeps the shifter's pipeline and the pedal glide
};
// Blocks of a new size still allocate (effects maintained elsewhere; to be mended there):
const std::set<std::string> kBlockSizeChangeAllocates = {};
// Output after a rate change differs from that of an instance made at the new rate:
const std::set<std::string> kRateChangeDiffers = {};
// The sound follows the block boundaries by design: a curve set from each block's level.
const std::set<std::string> kPerBlockLevel = {
    "VD.PostDist",         // its default clipper centres its window on each block's mean level
    "KELTO.AmbientReverb", // its shimmer returns into the reverb one block later
};
// Switching off stops the output's tail at once, by design, rather than fading it:
const std::set<std::string> kTailStopsAtSwitchOff = {"mastering.Reverb"};

// Routers that carry two stereo pairs: the splitter writes outputs 0..3, the mixer reads
// inputs 0..3. The other effects read and write channels 0 and 1.
const std::set<std::string> kFourOutputs = {"KELTO.Splitter"};
const std::set<std::string> kFourInputs = {"KELTO.Mixer"};

constexpr double kSignalSeconds = 0.1;
constexpr double kTailSeconds = 0.05; // silence after the signal: decaying tails must stay clean
constexpr int kBlock = 64;
constexpr int kBlockSizes[] = {1, 64, 77, 512};
constexpr float kBlockRate = 48000.0f;
constexpr float kParamRate = 44100.0f;
constexpr float kStartupRate = 44100.0f; // the rate LibCommon starts with
constexpr int kRandomSets = 3;

// A plucked string with a little noise on each channel, each channel different, then silence.
Signal testInput(float rate, int channels, double seconds = kSignalSeconds)
{
    const int n = static_cast<int>(seconds * rate);
    Signal s;
    for (int c = 0; c < channels; ++c)
    {
        const auto seed = static_cast<uint32_t>(c + 1);
        std::vector<float> x = SignalGenerator::pluck(rate, 110.0 * (1.0 + 0.25 * c), n, seed, 0.5f);
        const std::vector<float> hiss = SignalGenerator::noise(n, 100 + seed, 0.05f);
        for (int i = 0; i < n; ++i)
            x[static_cast<size_t>(i)] += hiss[static_cast<size_t>(i)];
        x.resize(static_cast<size_t>(n + static_cast<int>(kTailSeconds * rate)), 0.0f);
        s.push_back(std::move(x));
    }
    return s;
}

float maxStep(const std::vector<float>& x, int from, int to)
{
    float step = 0.0f;
    for (int i = std::max(from, 1); i < std::min(to, static_cast<int>(x.size())); ++i)
        step = std::max(step, std::fabs(x[static_cast<size_t>(i)] - x[static_cast<size_t>(i - 1)]));
    return step;
}

class Conformance : public ::testing::TestWithParam<std::string>
{
protected:
    void TearDown() override { LibCommon::sampleRate = kStartupRate; }

    const std::string& id() const { return GetParam(); }
    int inputs() const { return kFourInputs.contains(id()) ? 4 : 2; }
    int outputs() const { return kFourOutputs.contains(id()) ? 4 : 2; }

    // A new instance made while the library runs at constructionRate, then switched to `rate`
    // (the host's order). Output buffers start as NaN, so output left unwritten shows.
    std::unique_ptr<FxHarness> make(float rate, float constructionRate = 0.0f)
    {
        LibCommon::sampleRate = constructionRate > 0.0f ? constructionRate : rate;
        auto fx = std::make_unique<FxHarness>(id(), rate);
        fx->setOutputFill(std::numeric_limits<float>::quiet_NaN());
        return fx;
    }

    Signal run(FxHarness& fx, const Signal& in, int block) { return fx.run(in, block, nullptr, outputs()); }

    void queryEverything(FxHarness& fx)
    {
        DSPLib::MultiChannelFx& wrapper = fx.fx();
        for (int i = 0; i < wrapper.getNumParameters(); ++i)
        {
            EXPECT_LT(wrapper.getParameterText(i).size(), 2048u) << "parameter " << i;
            EXPECT_LT(wrapper.getParameterName(i).size(), 2048u) << "parameter " << i;
        }
        for (int dataId = 0; dataId < 16; ++dataId)
        {
            const int size = wrapper.realtimeDataSize(dataId);
            ASSERT_GE(size, 0) << "realtime data " << dataId;
            std::vector<char> buffer(static_cast<size_t>(size));
            wrapper.getRealtimeData(dataId, buffer.data(), size);
        }
    }

    // Flush-to-zero and denormals-are-zero off, so that denormal output is seen.
    ScopedFloatMode keepDenormals{false};
};

TEST_P(Conformance, CleanAtEveryRateAndAfterARateChange)
{
    for (float rate : kSupportedRates)
    {
        SCOPED_TRACE(::testing::Message() << rate << " Hz");
        const Signal in = testInput(rate, inputs());
        auto fresh = make(rate);
        fresh->powerOn(true, kBlock);
        const Signal out = run(*fresh, in, kBlock);
        const ::testing::AssertionResult clean = isCleanAudio(out);
        EXPECT_TRUE(clean);
        if (!clean || rate == kStartupRate || kRateChangeDiffers.contains(id()))
            continue;
        auto moved = make(rate, kStartupRate);
        moved->powerOn(true, kBlock);
        EXPECT_TRUE(closeSamples(run(*moved, in, kBlock), out, 1e-4f + 1e-3f * peak(out)))
            << "made at " << kStartupRate << " Hz and switched, against one made at " << rate << " Hz";
    }
}

TEST_P(Conformance, CleanAtEveryBlockSize)
{
    const Signal in = testInput(kBlockRate, inputs());
    for (int block : kBlockSizes)
    {
        auto fx = make(kBlockRate);
        fx->powerOn(true, block);
        EXPECT_TRUE(isCleanAudio(run(*fx, in, block))) << "blocks of " << block;
    }
}

TEST_P(Conformance, InPlaceMatchesSeparateBuffers)
{
    const Signal in = testInput(kBlockRate, inputs());
    auto separate = make(kBlockRate);
    auto inPlace = make(kBlockRate);
    inPlace->setInPlace(true);
    separate->powerOn(true, 77);
    inPlace->powerOn(true, 77);
    EXPECT_TRUE(sameSamples(run(*inPlace, in, 77), run(*separate, in, 77)));
}

TEST_P(Conformance, CleanAtParameterExtremes)
{
    const int count = make(kParamRate)->fx().getNumParameters();
    const Signal in = testInput(kParamRate, inputs());
    std::vector<std::vector<float>> sets = {std::vector<float>(static_cast<size_t>(count), 0.0f),
                                            std::vector<float>(static_cast<size_t>(count), 1.0f)};
    for (int k = 0; k < kRandomSets; ++k)
    {
        std::mt19937 random(static_cast<uint32_t>(1000 + k));
        auto& values = sets.emplace_back(static_cast<size_t>(count));
        for (float& v : values)
            v = static_cast<float>(random() >> 8) / 16777216.0f;
    }
    for (size_t s = 0; s < sets.size(); ++s)
    {
        SCOPED_TRACE(s == 0 ? "every parameter at 0" : s == 1 ? "every parameter at 1" : "random values");
        auto fx = make(kParamRate);
        for (int i = 0; i < count; ++i)
            fx->fx().setParameter(i, sets[s][static_cast<size_t>(i)]);
        fx->powerOn(true, kBlock);
        ASSERT_TRUE(isCleanAudio(run(*fx, in, kBlock)));
        queryEverything(*fx);
    }
}

// Each parameter moved to 0 and to 1 while the effect runs, the others at their defaults.
TEST_P(Conformance, CleanWhileEachParameterMoves)
{
    auto fx = make(kParamRate);
    fx->powerOn(true, kBlock);
    const Signal chunk = slice(testInput(kParamRate, inputs()), 0, static_cast<int>(0.02 * kParamRate));
    DSPLib::MultiChannelFx& wrapper = fx->fx();
    for (int i = 0; i < wrapper.getNumParameters(); ++i)
    {
        const float initial = wrapper.getParameter(i);
        for (float v : {0.0f, 1.0f})
        {
            wrapper.setParameter(i, v);
            ASSERT_TRUE(isCleanAudio(run(*fx, chunk, kBlock))) << "parameter " << i << " at " << v;
        }
        wrapper.setParameter(i, initial);
    }
    queryEverything(*fx);
}

// The power switch fades over 3 ms (L samples). For a signal x of peak P and slope at most
// w·P, a linear fade g changes the output by at most |dg|·P + g·|dx| <= P·(1/L + w) per
// sample; the effect's own output may step further, as measured away from the switch. A
// factor of 4 over the larger of the two leaves room for start-up transients after reset()
// (a compressor's first attack, a filter settling), while a jump to or from silence at the
// peak of the sine, the click an unfaded switch makes, is more than ten times the bound.
TEST_P(Conformance, NoClickWhenSwitchedOnAndOff)
{
    constexpr double kHz = 100.0;
    const float rate = kParamRate;
    const double w = 2.0 * std::numbers::pi * kHz / rate;
    const int fade = static_cast<int>(std::floor(rate * 0.003f));
    for (int block : {64, 512})
    {
        SCOPED_TRACE(::testing::Message() << "blocks of " << block);
        auto fx = make(rate);
        const int chunk = (static_cast<int>(0.05 * rate) / block + 1) * block;
        // The sine peaks where the effect is switched on.
        const double phase = std::numbers::pi / 2 - w * chunk;
        const Signal in = both(SignalGenerator::sine(rate, kHz, 3 * chunk, 0.5f, phase), inputs());
        Signal out = run(*fx, slice(in, 0, chunk), block);
        fx->fx().powerOn(true);
        append(out, run(*fx, slice(in, chunk, chunk), block));
        fx->fx().powerOn(false);
        append(out, run(*fx, slice(in, 2 * chunk, chunk), block));
        ASSERT_TRUE(isCleanAudio(out));

        const int window = fx->settleFrames(block);
        for (size_t c = 0; c < out.size(); ++c)
        {
            const std::vector<float>& x = out[c];
            const float steady = std::max({maxStep(x, 0, chunk), maxStep(x, chunk + window, 2 * chunk),
                                           maxStep(x, 2 * chunk + window, 3 * chunk)});
            const double p = std::fabs(*std::max_element(
                x.begin(), x.end(), [](float a, float b) { return std::fabs(a) < std::fabs(b); }));
            const double bound = 4.0 * std::max<double>(steady, p * (w + 1.0 / fade));
            EXPECT_LE(maxStep(x, chunk, chunk + window), bound) << "channel " << c << " switched on";
            if (!kTailStopsAtSwitchOff.contains(id()))
            {
                EXPECT_LE(maxStep(x, 2 * chunk, 2 * chunk + window), bound)
                    << "channel " << c << " switched off";
            }
        }
    }
}

// reset() keeps some smoothing state by design (a volume's gain glide, a panner's phase): a
// first pass lets it settle, then two passes after reset() must agree.
TEST_P(Conformance, ResetRepeatsOutput)
{
    if (kResetNotRepeatable.contains(id()))
        GTEST_SKIP() << "exempt: see kResetNotRepeatable";
    auto fx = make(kBlockRate);
    fx->powerOn(true, kBlock);
    const Signal in = testInput(kBlockRate, inputs());
    run(*fx, in, kBlock);
    fx->fx().reset();
    const Signal first = run(*fx, in, kBlock);
    fx->fx().reset();
    EXPECT_TRUE(sameSamples(run(*fx, in, kBlock), first));
}

// The engine resets an effect after a block with non-finite input; from then on its output
// must be clean. An effect whose reset() keeps its state by design (envelopes, a reverb's tank)
// must still clear state that is no longer finite.
TEST_P(Conformance, RecoversAfterNaNBlock)
{
    auto fx = make(kBlockRate);
    fx->powerOn(true, kBlock);
    const Signal in = testInput(kBlockRate, inputs());
    run(*fx, slice(in, 0, 2048), kBlock);
    Signal poison = silence(inputs(), kBlock);
    for (auto& channel : poison)
        std::fill(channel.begin(), channel.end(), std::numeric_limits<float>::quiet_NaN());
    poison[0][10] = std::numeric_limits<float>::infinity();
    poison[1][20] = -std::numeric_limits<float>::infinity();
    run(*fx, poison, kBlock);
    fx->fx().reset();
    EXPECT_TRUE(isCleanAudio(run(*fx, in, kBlock)));
}

// After a warm-up at the block size in use, processing allocates and frees nothing, the power
// transitions (and the reset() inside them) included. The runs are whole blocks: the block size
// stays the same.
TEST_P(Conformance, ProcessingAllocatesNothing)
{
    for (int block : {64, 77, 512})
    {
        auto fx = make(kBlockRate);
        fx->powerOn(true, block);
        Signal in = testInput(kBlockRate, inputs(), 0.03);
        for (auto& channel : in)
            channel.resize(channel.size() / static_cast<size_t>(block) * static_cast<size_t>(block));
        run(*fx, in, block);
        size_t total = 0;
        for (bool on : {false, true})
        {
            run(*fx, in, block);
            total += fx->lastAllocations();
            fx->fx().powerOn(on);
            run(*fx, in, block);
            total += fx->lastAllocations();
        }
        EXPECT_EQ(total, 0u) << "blocks of " << block;
    }
}

// After a warm-up at one block size, blocks of changing sizes allocate and free nothing and the
// output stays clean: no buffer may grow with the block.
TEST_P(Conformance, ChangingBlockSizesAllocateNothing)
{
    if (kBlockSizeChangeAllocates.contains(id()))
        GTEST_SKIP() << "exempt: see kBlockSizeChangeAllocates";
    auto fx = make(kBlockRate);
    fx->powerOn(true, kBlock);
    const Signal in = testInput(kBlockRate, inputs());
    run(*fx, slice(in, 0, 16 * kBlock), kBlock);
    Signal out;
    size_t total = 0;
    int from = 16 * kBlock;
    for (int block : {1, 77, 512, 64, 1024, 3, 4096, 128})
    {
        append(out, run(*fx, slice(in, from, block), block));
        total += fx->lastAllocations();
        from += block;
    }
    EXPECT_EQ(total, 0u);
    EXPECT_TRUE(isCleanAudio(out));
}

// A steady stream in blocks of kSteadyBlock, once with one block of another length: no state
// may restart because the length changed. The stream is warmed up first, so that gains which
// glide once per block (the slowest by 1 % a block) have come to rest before the odd block
// shifts the block boundaries.
constexpr int kSteadyBlock = 128;
constexpr int kWarmUpBlocks = 1500;
constexpr double kCompareSeconds = 0.25;
constexpr float kRoundingDb = -100.0f;

// Runs `in` in steady blocks, except one block of `odd` frames at frame `at` (none when 0).
Signal runWithOddBlock(FxHarness& fx, const Signal& in, int at, int odd, int outChannels)
{
    Signal out = fx.run(slice(in, 0, at), kSteadyBlock, nullptr, outChannels);
    if (odd > 0)
        append(out, fx.run(slice(in, at, odd), odd, nullptr, outChannels));
    append(out, fx.run(slice(in, at + odd, frames(in)), kSteadyBlock, nullptr, outChannels));
    return out;
}

double rms(const Signal& s, int from)
{
    double sum = 0.0;
    size_t count = 0;
    for (const auto& channel : s)
        for (size_t i = static_cast<size_t>(from); i < channel.size(); ++i, ++count)
            sum += static_cast<double>(channel[i]) * channel[i];
    return count > 0 ? std::sqrt(sum / static_cast<double>(count)) : 0.0;
}

float peakDifference(const Signal& a, const Signal& b, int from)
{
    float d = 0.0f;
    for (size_t c = 0; c < a.size() && c < b.size(); ++c)
        for (size_t i = static_cast<size_t>(from); i < a[c].size() && i < b[c].size(); ++i)
            d = std::max(d, std::fabs(a[c][i] - b[c][i]));
    return d;
}

TEST_P(Conformance, OddBlockLengthChangesNothing)
{
    if (kPerBlockLevel.contains(id()))
        GTEST_SKIP() << "exempt: see kPerBlockLevel";
    const int at = kWarmUpBlocks * kSteadyBlock;
    const int length = at + static_cast<int>(kCompareSeconds * kBlockRate);
    Signal in;
    for (int c = 0; c < inputs(); ++c)
    {
        const auto seed = static_cast<uint32_t>(c + 1);
        in.push_back(SignalGenerator::pluck(kBlockRate, 110.0 * (1.0 + 0.25 * c), length, seed, 0.5f, 0.25));
    }
    auto steadyFx = make(kBlockRate);
    steadyFx->powerOn(true, kSteadyBlock);
    const Signal steady = runWithOddBlock(*steadyFx, in, at, 0, outputs());
    const double level = rms(steady, at);
    ASSERT_GT(level, 0.0);
    for (int odd : {100, 37})
    {
        auto fx = make(kBlockRate);
        fx->powerOn(true, kSteadyBlock);
        const Signal out = runWithOddBlock(*fx, in, at, odd, outputs());
        const double db = toDb(peakDifference(out, steady, at) / level);
        EXPECT_LT(db, kRoundingDb) << "one block of " << odd << " among blocks of " << kSteadyBlock;
    }
}

// Silence in gives silence out, at the defaults and with every parameter at 0 and at 1: from
// the first sample after power-on, and across a block of another length.
TEST_P(Conformance, SilenceStaysSilent)
{
    constexpr float kFloor = 1.0e-5f; // -100 dBFS
    const auto second = static_cast<int>(kBlockRate);
    const Signal quiet = silence(inputs(), second);
    for (float setting : {-1.0f, 0.0f, 1.0f})
    {
        SCOPED_TRACE(setting < 0.0f    ? "defaults"
                     : setting == 0.0f ? "every parameter at 0"
                                       : "every parameter at 1");
        auto fx = make(kBlockRate);
        for (int i = 0; setting >= 0.0f && i < fx->fx().getNumParameters(); ++i)
            fx->fx().setParameter(i, setting);
        fx->fx().powerOn(true);
        EXPECT_LT(peak(fx->run(quiet, kSteadyBlock, nullptr, outputs())), kFloor) << "after power-on";
        for (int odd : {100, 37})
            EXPECT_LT(peak(runWithOddBlock(*fx, quiet, kSteadyBlock * 10, odd, outputs())), kFloor)
                << "one block of " << odd << " among blocks of " << kSteadyBlock;
    }
}

// Decaying tails pass through the subnormal range, where they cost time and, in recirculating
// lines, never end: 20 s after a signal the output holds no subnormal sample (flush-to-zero
// off). The tail runs in long blocks to keep the check cheap.
TEST_P(Conformance, LongTailHasNoSubnormals)
{
    constexpr int kTailBlock = 4096;
    constexpr int kLongTailSeconds = 20;
    auto fx = make(kParamRate);
    fx->powerOn(true, kBlock);
    ASSERT_TRUE(isCleanAudio(run(*fx, testInput(kParamRate, inputs()), kBlock)));
    const Signal second = silence(inputs(), static_cast<int>(kParamRate));
    for (int s = 0; s < kLongTailSeconds; ++s)
        ASSERT_TRUE(isCleanAudio(run(*fx, second, kTailBlock))) << "in second " << s + 1 << " of the tail";
}

// A parameter offered NaN, an infinity or a huge value while the effect runs: the output stays
// finite, the parameter then reads a finite value, and once given a valid value again the effect
// sounds clean, without reset().
TEST_P(Conformance, SurvivesNonFiniteAndHugeParameterValues)
{
    auto fx = make(kParamRate);
    fx->powerOn(true, kBlock);
    const Signal chunk = slice(testInput(kParamRate, inputs()), 0, static_cast<int>(0.01 * kParamRate));
    DSPLib::MultiChannelFx& wrapper = fx->fx();
    const float inf = std::numeric_limits<float>::infinity();
    for (int i = 0; i < wrapper.getNumParameters(); ++i)
    {
        const float initial = wrapper.getParameter(i);
        for (float v : {std::numeric_limits<float>::quiet_NaN(), inf, -inf, 1e30f})
        {
            wrapper.setParameter(i, v);
            const Signal out = run(*fx, chunk, kBlock);
            for (const std::vector<float>& channel : out)
                ASSERT_TRUE(
                    std::all_of(channel.begin(), channel.end(), [](float x) { return std::isfinite(x); }))
                    << "parameter " << i << " at " << v;
            ASSERT_TRUE(std::isfinite(wrapper.getParameter(i))) << "parameter " << i << " after " << v;
        }
        wrapper.setParameter(i, initial);
        ASSERT_TRUE(isCleanAudio(run(*fx, chunk, kBlock))) << "parameter " << i << " back at " << initial;
    }
}

std::string testName(const ::testing::TestParamInfo<std::string>& info)
{
    std::string name = info.param;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
}
} // namespace

INSTANTIATE_TEST_SUITE_P(Registry, Conformance, ::testing::ValuesIn(productIds()), testName);
