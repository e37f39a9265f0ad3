// The twin path: a stereo wrapper of a drive model with a two-chain form runs both channel
// instances in one pass; each channel must come out exactly as its own instance alone gives it,
// whatever the settings of either channel, the block lengths, the buffers and the power state.
#include "DriveTestIds.h"
#include "fx/FxFamilyTest.h"

#include "dsp/MultiChannelFx.h"
#include "fx/drive/DriveStages.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
using namespace vexa::test;
using DSPLib::MultiChannelFx;

// This list stands on its own and is not a part of kDriveIds: VD.PreDist, for one, appears only
// here.
const char* const kTwinIds[] = {
    "VD.PreDist",    "VD.PostDist",      "KELTO.TS9",         "DistortionTS9",
    "OverdriveVorn", "DistortionDrask",  "VisionOctavia",     "KELTO.OverdrivePro",
    "KELTO.DsOne",   "KELTO.Distortion", "Overdrive",         "SABdriver",
    "ProCoRat",      "MetalZoneMT2",     "KELTO.KlonCentaur", "KELTO.BKTubeDriver",
};

// The boosters, muffs, fuzzes, preamp pedals and the remaining overdrives.
const char* const kMoreTwinIds[] = {
    "KELTO.ShredMaster",
    "KELTO.BassOverdrive",
    "KELTO.FulltoneOCD",
    "Booster",
    "KELTO.Booster",
    "KELTO.SparkBooster",
    "KELTO.VoxV810",
    "KELTO.TrebleBooster",
    "TrebleBooster",
    "GuitarMuff",
    "KELTO.HarmonixBigMuff",
    "BassBigMuff",
    "Sansamp",
    "KELTO.PSA1",
    "Fuzz",
    "KELTO.Fuzz",
    "KELTO.Axis",
    "KELTO.Octavia",
    "KELTO.OctaviaClassic",
    "KELTO.VoodooAxe",
    "KELTO.Page1Classic",
    "KELTO.Spitfire",
    "KELTO.Voodoo1",
    "KELTO.VoodooBlues",
};

// The lengths repeat in a cycle of 1131 samples. Odd ones such as 7, 127 and 257 leave samples
// over after whole vectors, and 1 and 3 may not fill even one.
constexpr int kBlocks[] = {1, 7, 64, 127, 257, 33, 511, 128, 3};
constexpr int kFrames = 12000;

// valueFor turns a setting into one parameter value at a time; apply walks the channels and
// parameters.
enum class Setting
{
    Defaults,
    AllZero,
    AllOne,
    Random,
    EachChannelItsOwn, // random, different per channel
};

struct Case
{
    Setting setting;
    // True when the outputs are written over the inputs.
    bool inPlace;
};

// The two extremes share the buffer modes between them: AllZero runs with separate buffers and
// AllOne in place. Defaults and EachChannelItsOwn run both ways.
const Case kCases[] = {
    {Setting::Defaults, false},         {Setting::Defaults, true},
    {Setting::AllZero, false},          {Setting::AllOne, true},
    {Setting::Random, false},           {Setting::EachChannelItsOwn, false},
    {Setting::EachChannelItsOwn, true},
};

// A parameter's value for `channel` under a setting (Defaults keeps `current`).
float valueFor(Setting s, int channel, float current, std::mt19937& rng)
{
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    switch (s)
    {
    case Setting::Defaults:
        return current;
    case Setting::AllZero:
        return 0.0f;
    case Setting::AllOne:
        return 1.0f;
    case Setting::Random:
        return unit(rng);
    case Setting::EachChannelItsOwn:
        // Channel 1 mirrors its draw and stays off zero: a draw of 0 gives 1, 0.5 gives 0.5005,
        // and the lower end is about 0.001.
        return channel == 0 ? unit(rng) : 1.0f - unit(rng) * 0.999f;
    }
    // Reached only by a value outside the enumerators; it keeps control from running off the end
    // of the function.
    return current;
}

std::vector<float> noise(unsigned seed, float amplitude)
{
    // The fixed seed gives the same samples on each call, so a failure can be repeated.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(-amplitude, amplitude);
    std::vector<float> x(kFrames);
    // The first 400 of every 3000 samples are eight times louder, four bursts in 12000 samples.
    // With an amplitude of 0.4 they reach 3.2, which takes the models through loud and quiet
    // stretches in one run.
    for (int i = 0; i < kFrames; ++i)
        x[static_cast<size_t>(i)] = u(rng) * (i % 3000 < 400 ? 8.0f : 1.0f); // loud bursts
    return x;
}

// One block of `fx` on the given channel buffers, from `from`.
void processBlock(MultiChannelFx& fx, std::vector<std::vector<float>>& in,
                  std::vector<std::vector<float>>& out, int from, int n, bool inPlace)
{
    // There is room for two channels, so the callers may pass one or two vectors and no more.
    float* ins[2];
    float* outs[2];
    const int channels = static_cast<int>(in.size());
    for (int c = 0; c < channels; ++c)
    {
        ins[c] = in[static_cast<size_t>(c)].data() + from;
        outs[c] = inPlace ? ins[c] : out[static_cast<size_t>(c)].data() + from;
    }
    fx.process({channels, n, ins, outs, ins});
}

// Noise through `twin` (two channels) and through each lone instance, block lengths from
// kBlocks, everyBlock(block) before each block; each channel must match its lone instance.
template <class EveryBlock>
void runAndCompare(MultiChannelFx& twin, MultiChannelFx* const alone[2], bool inPlace,
                   const EveryBlock& everyBlock)
{
    // The channels differ in seed and in level, so swapped channels or state shared between them
    // would change the result.
    std::vector<std::vector<float>> twinIn = {noise(1, 0.4f), noise(2, 0.1f)};
    // The lone inputs are copied before anything runs, because in-place processing overwrites the
    // twin's input.
    std::vector<std::vector<float>> loneIn[] = {{twinIn[0]}, {twinIn[1]}};
    std::vector<std::vector<float>> twinOut(2, std::vector<float>(kFrames, 0.0f));
    std::vector<std::vector<float>> loneOut[] = {{std::vector<float>(kFrames, 0.0f)},
                                                 {std::vector<float>(kFrames, 0.0f)}};
    size_t block = 0;
    for (int from = 0; from < kFrames; ++block)
    {
        // The callback runs before either side processes the block, so a change of settings or
        // power reaches the twin and the lone instances at the same sample.
        everyBlock(block);
        // The last block is cut to fit: block 96 would take 511 samples, but only 201 are left.
        const int n = std::min(kBlocks[block % std::size(kBlocks)], kFrames - from);
        processBlock(twin, twinIn, twinOut, from, n, inPlace);
        for (int c = 0; c < 2; ++c)
            processBlock(*alone[c], loneIn[c], loneOut[c], from, n, inPlace);
        from += n;
    }
    // In place, the results lie in the input vectors and the output vectors stay at zero, so
    // comparing those would prove nothing.
    const auto& twinResult = inPlace ? twinIn : twinOut;
    for (int c = 0; c < 2; ++c)
    {
        const auto& loneResult = inPlace ? loneIn[c] : loneOut[c];
        EXPECT_TRUE(sameSamples({twinResult[static_cast<size_t>(c)]}, loneResult)) << "channel " << c;
    }
}

class DriveTwin : public FxFamilyTest, public ::testing::WithParamInterface<const char*>
{
protected:
    void SetUp() override { LibCommon::sampleRate = 48000.0f; }

    static std::unique_ptr<MultiChannelFx> make(int channels)
    {
        auto fx = std::make_unique<MultiChannelFx>(GetParam());
        fx->setChannels(channels);
        fx->setSampleRate(48000.0f);
        return fx;
    }

    // Channel c's settings to the twin wrapper's channel c and to the lone instance `alone[c]`.
    static void apply(Setting s, MultiChannelFx& twin, MultiChannelFx* const alone[2], unsigned seed)
    {
        // One generator serves both channels in turn: channel 1 carries on where channel 0
        // stopped, and the same seed brings back the same settings.
        std::mt19937 rng(seed);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < twin.getNumParameters(); ++i)
            {
                // The value is drawn once and given to both sides, so the twin's channel and its
                // lone instance cannot drift apart. Under Defaults it is the twin's own current
                // value written back.
                const float v = valueFor(s, c, twin.getParameter(i, c), rng);
                twin.setParameter(i, v, c);
                alone[c]->setParameter(i, v);
            }
    }
};

// The comparison test would also pass if the wrapper quietly ran its instances one after the
// other. This one asks the first instance directly whether it accepts its neighbour for a shared
// pass.
TEST_P(DriveTwin, TakesTheTwinPath)
{
    auto fx = make(2);
    std::vector<float> left(64, 0.1f), right(64, -0.1f);
    float* ins[] = {left.data(), right.data()};
    EXPECT_TRUE(fx->instance(0)->processWithTwin(*fx->instance(1), {2, 64, ins, ins, ins}));
}

TEST_P(DriveTwin, EachChannelAsItsOwnInstanceGivesIt)
{
    for (const Case& k : kCases)
    {
        SCOPED_TRACE(testing::Message()
                     << "setting " << static_cast<int>(k.setting) << (k.inPlace ? " in place" : ""));
        // The wrappers are made anew for each case, so no filter tail or glide from the previous
        // setting is left in them.
        auto twin = make(2);
        std::unique_ptr<MultiChannelFx> lone[] = {make(1), make(1)};
        MultiChannelFx* const alone[] = {lone[0].get(), lone[1].get()};
        apply(k.setting, *twin, alone, 7);
        twin->powerOn(true);
        alone[0]->powerOn(true);
        alone[1]->powerOn(true);

        runAndCompare(*twin, alone, k.inPlace,
                      [&](size_t block)
                      {
                          // Block 20 begins at sample 2270, two cycles of 1131 plus the blocks of
                          // 1 and 7.
                          if (block == 20) // the settings move while running
                              apply(Setting::EachChannelItsOwn, *twin, alone, 11);
                          // Channel 1 goes off at block 30 (sample 3465) and on again at block 45
                          // (sample 5655), while channel 0 keeps running. In between, the pair has
                          // one channel on and one off.
                          if (block == 30 || block == 45) // one channel's power switch
                          {
                              // The switch goes to the second instance directly, since the
                              // wrapper's own powerOn names no channel. The lone wrapper holds a
                              // single instance and can be switched as a whole.
                              twin->instance(1)->powerOn(block == 45);
                              alone[1]->powerOn(block == 45);
                          }
                      });
    }
}

// Both channels on the same settings, so that their chains run in the lanes of one vector:
// each clipper of the first clipping stage, its filters all on or all off, either drive.
TEST(DriveTwinSameSettings, PreDistGivesEachChannelItsLoneOutput)
{
    // This test has no fixture, so it sets the global rate itself before any wrapper is made.
    LibCommon::sampleRate = 48000.0f;
    const auto make = [](int channels)
    {
        auto fx = std::make_unique<MultiChannelFx>("VD.PreDist");
        fx->setChannels(channels);
        fx->setSampleRate(48000.0f);
        return fx;
    };
    // Four codes, two switch positions and two vintage values make 16 runs, each on new wrappers.
    for (const float code : {0.004f, 0.003f, 0.002f, 0.001f})
        for (const float switches : {0.0f, 1.0f})
            for (const float vintage : {0.0f, 1.0f})
            {
                SCOPED_TRACE(testing::Message()
                             << "code " << code << " switches " << switches << " vintage " << vintage);
                auto twin = make(2);
                std::unique_ptr<MultiChannelFx> lone[] = {make(1), make(1)};
                MultiChannelFx* const alone[] = {lone[0].get(), lone[1].get()};
                // One loop sets the twin and both lone wrappers, so the three cannot end up with
                // different values.
                for (MultiChannelFx* fx : {twin.get(), alone[0], alone[1]})
                {
                    for (const int i : {0, 2, 9, 11})
                        fx->setParameter(i, switches);
                    fx->setParameter(4, vintage);
                    fx->setParameter(8, code);
                    fx->powerOn(true);
                }
                // The callback is empty on purpose: a change to one channel would end the equal
                // settings this test depends on.
                runAndCompare(*twin, alone, false, [](size_t) {});
            }
}

// Every stage with a lane form, in two settings.
struct LaneChain
{
    DriveStages::Scale scale;
    DriveStages::Admit admit;
    DriveStages::Glide glide;
    DriveStages::HighPass highPass;
    DriveStages::LowPass lowPass;
    DriveStages::DcBlock dcBlock;
    DriveStages::Bands bands;
    DriveStages::Biquad biquad;
    DriveStages::Limit limit;
    DriveStages::Biquad sections[5];

    // One number sets the whole chain, so two values of k give two chains that differ in most
    // stages. With 0.3 and 0.8 the gain is 1.9 and 3.4, and the high-pass is designed for 370 and
    // 820 Hz.
    explicit LaneChain(float k)
    {
        scale.gain = 1.0f + 3.0f * k;
        glide.setKnob(3, k);
        highPass.design(100.0f + 900.0f * k);
        lowPass.design(2000.0f + 5000.0f * k);
        // For k from 0 to 1 this stays between 0.995 and 0.999, so below 1.
        dcBlock.R = 0.995f + 0.004f * k;
        bands.low.design(300.0f * (1.0f + k));
        bands.high.design(3000.0f * (1.0f + k));
        bands.gain[0] = 0.5f + k;
        bands.gain[1] = 1.5f - k;
        bands.gain[2] = 0.25f + k;
        biquad = {0.3f * k, 0.2f, 0.1f * k, -0.5f, 0.2f * k};
        // The first coefficient rises from 0.2 to 0.6 across the five sections, so skipping one or
        // running one twice changes the output.
        for (int i = 0; i < 5; ++i)
            sections[i] = {0.2f + 0.1f * static_cast<float>(i), 0.1f * k, 0.05f, -0.4f + 0.1f * k, 0.1f};
    }
    // std::tie gives a tuple of references, so the stages keep their state in this object from
    // block to block. The chain must therefore outlive the tuple.
    auto all() { return std::tie(scale, admit, glide, highPass, lowPass, dcBlock, bands, biquad, limit); }
    auto limitOnly() { return std::tie(limit); } // sees the non-finite inputs too
    // Runs of sections of one type, each section's input its neighbour's output.
    auto sectionRuns()
    {
        // The order makes a run of three biquads and a run of two, with stages of other types
        // between and after them.
        return std::tie(sections[0], sections[1], sections[2], admit, lowPass, sections[3], sections[4],
                        glide);
    }
};

TEST(DriveTwinLanes, EachLaneGivesItsScalarChainsBits)
{
    // Set before the chains are built, because the design calls are given frequencies without a
    // rate.
    LibCommon::sampleRate = 44100.0f;
    // This fails the build if one of the listed stages has no lane form.
    static_assert(DriveStages::kAllInLanes<DriveStages::Scale, DriveStages::Admit, DriveStages::Glide,
                                           DriveStages::HighPass, DriveStages::LowPass, DriveStages::DcBlock,
                                           DriveStages::Bands, DriveStages::Biquad, DriveStages::Limit>);
    std::vector<float> in[] = {noise(3, 2.0f), noise(4, 0.5f)};
    const float specials[] = {std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(),
                              3.0e5f,
                              -2.0e5f,
                              -0.0f,
                              1.0e-40f,
                              -1.0f,
                              1.0f};
    for (size_t i = 0; i < std::size(specials); ++i)
    {
        // The special values replace single samples, in reverse order in the second channel, so
        // the lanes mostly meet them at different times. They coincide only at sample 1028, where
        // one lane gets -2.0e5 and the other 3.0e5.
        in[0][1000 + 7 * i] = specials[i];
        in[1][1003 + 5 * i] = specials[std::size(specials) - 1 - i];
    }
    enum class Chain
    {
        All,
        LimitOnly,
        SectionRuns
    };
    for (Chain chain : {Chain::All, Chain::LimitOnly, Chain::SectionRuns})
    {
        LaneChain twin[] = {LaneChain(0.3f), LaneChain(0.8f)};
        // The lone chains are copied before the first block, so both sides start from the same
        // settings and state.
        LaneChain lone[] = {twin[0], twin[1]};
        std::vector<float> twinOut[] = {std::vector<float>(kFrames), std::vector<float>(kFrames)};
        std::vector<float> loneOut[] = {std::vector<float>(kFrames), std::vector<float>(kFrames)};
        size_t block = 0;
        for (int from = 0; from < kFrames; ++block)
        {
            const int n = std::min(kBlocks[block % std::size(kBlocks)], kFrames - from);
            // pick is applied separately to each chain object, so the twin and lone sides use the
            // same stages in the same order but never share state.
            const auto run = [&](auto pick)
            {
                DriveStages::runTwin(in[0].data() + from, twinOut[0].data() + from, pick(twin[0]),
                                     in[1].data() + from, twinOut[1].data() + from, pick(twin[1]),
                                     static_cast<unsigned>(n));
                for (int c = 0; c < 2; ++c)
                    DriveStages::runChain(in[c].data() + from, loneOut[c].data() + from,
                                          static_cast<unsigned>(n), pick(lone[c]));
            };
            // Each choice returns a different tuple type, so the branches call run with separate
            // lambdas and cannot pick one into a common variable.
            if (chain == Chain::LimitOnly)
                run([](LaneChain& c) { return c.limitOnly(); });
            else if (chain == Chain::SectionRuns)
                run([](LaneChain& c) { return c.sectionRuns(); });
            else
                run([](LaneChain& c) { return c.all(); });
            from += n;
        }
        // The comparison is on bytes, not values: a NaN matches the same NaN, which == would
        // refuse, and -0.0 differs from 0.0, which == would accept.
        for (int c = 0; c < 2; ++c)
            EXPECT_EQ(std::memcmp(twinOut[c].data(), loneOut[c].data(), sizeof(float) * kFrames), 0)
                << "channel " << c << ", chain " << static_cast<int>(chain);
    }
}

// Both lists run the same DriveTwin tests; the prefixes Drive and MoreDrives keep the two suites
// apart.
INSTANTIATE_TEST_SUITE_P(Drive, DriveTwin, ::testing::ValuesIn(kTwinIds), idTestName);
INSTANTIATE_TEST_SUITE_P(MoreDrives, DriveTwin, ::testing::ValuesIn(kMoreTwinIds), idTestName);
} // namespace
