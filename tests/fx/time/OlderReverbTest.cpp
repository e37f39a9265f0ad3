// "FreeVerb", "AcousticReverb" and "RevbRoom": type presets and their texts, the zones of the
// acoustic knob, its gain and trace, the fixed early-reflection taps, the dry signal in place.
#include "fx/FxFamilyTest.h"
#include "fx/time/ReverbTestSupport.h"

#include "fx/time/reverb/FxDigitalReverb.h"
#include "fx/time/reverb/FxFreeverb.h"
#include "fx/time/reverb/FxRevbAcoustic.h"
#include "platform/VectorKernels.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace vexa::test;

class OlderReverb : public FxFamilyTest
{
};

TEST_F(OlderReverb, FreeverbTypesAndTheirTexts)
{
    struct Case
    {
        float value;
        const ReverbVoicing* voicing;
        const wchar_t* text;
    };
    // 0.5 and 0.2 select no type: the chamber (then the hall) keeps running and is shown.
    const Case cases[] = {
        {0.3f, &ReverbVoicings::kPlate, L"PLATE"},  {0.4f, &ReverbVoicings::kHall, L"HALL"},
        {0.5f, &ReverbVoicings::kHall, L"HALL"},    {0.6f, &ReverbVoicings::kChamber, L"CHAM"},
        {0.2f, &ReverbVoicings::kChamber, L"CHAM"}, {0.7f, &ReverbVoicings::kRoom, L"ROOM"}};
    LibCommon::sampleRate = 48000.0f;
    FxFreeverb fx;
    EXPECT_EQ(&fx.voicing(), &ReverbVoicings::kChamber);
    EXPECT_EQ(fx.getParameterText(3), L"CHAM");
    for (const Case& c : cases)
    {
        fx.setParameter(3, c.value);
        EXPECT_EQ(&fx.voicing(), c.voicing) << c.value;
        EXPECT_EQ(fx.getParameterText(3), c.text) << c.value;
    }
}

// The room range is the chamber's from the start: the room knob sweeps 0.75 to 0.85.
TEST_F(OlderReverb, FreeverbRoomStartsInTheChamberRange)
{
    FxFreeverb fx;
    EXPECT_NEAR(fx.engine().getroomsize(), 0.8f, 1e-6f);
    fx.setParameter(2, 1.0f);
    EXPECT_NEAR(fx.engine().getroomsize(), 0.85f, 1e-6f);
    fx.setParameter(3, 0.7f);
    EXPECT_NEAR(fx.engine().getroomsize(), 0.8f, 1e-6f) << "room type at room 1";
}

TEST_F(OlderReverb, AcousticZonesEndAtOne)
{
    FxRevbAcoustic fx;
    fx.setParameter(1, 0.7f);
    EXPECT_EQ(fx.zone(), FxRevbAcoustic::Room);
    EXPECT_LE(fx.roomValue(), 1.0f) << "just below 1 in double, which rounds to 1 as a float";
    EXPECT_GT(fx.roomValue(), 0.9999f);
    EXPECT_EQ(fx.voicing().earlyWeight, ReverbVoicings::kRoom.earlyWeight);
    fx.setParameter(1, 0.26f);
    EXPECT_EQ(fx.zone(), FxRevbAcoustic::Plate);
    EXPECT_LT(fx.roomValue(), 1.0f);
    EXPECT_GT(fx.roomValue(), 0.9999f);
    EXPECT_NEAR(fx.voicing().damp, 0.14f, 1e-6f);
    fx.setParameter(1, 0.85f);
    EXPECT_EQ(fx.zone(), FxRevbAcoustic::Hall);
    EXPECT_NEAR(fx.roomValue(), 0.5f, 1e-6f);
    EXPECT_NEAR(fx.voicing().damp, 0.11f, 1e-6f);
}

TEST_F(OlderReverb, AcousticGainAndItsText)
{
    FxRevbAcoustic fx;
    EXPECT_EQ(fx.outputGain(), 1.0f);
    EXPECT_EQ(fx.getParameterText(0), L"0.0dB");
    fx.setParameter(0, 0.0f);
    EXPECT_EQ(fx.getParameterText(0), L"-18.0dB");
    EXPECT_NEAR(fx.outputGain(), std::pow(10.0, -18.0 / 20.0), 1e-7);
}

TEST_F(OlderReverb, AcousticTracesEveryChangeOnly)
{
    FxRevbAcoustic fx;
    ::testing::internal::CaptureStdout();
    fx.setParameter(2, 0.25f);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "FxRevbAcoustic::setParameter, idx:2, value:0.250000\n");
    ::testing::internal::CaptureStdout();
    fx.setParameter(2, 0.25f);
    fx.setParameter(7, 0.25f);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

// The taps keep their sample counts at every rate: after the dry impulse the output is silent
// up to the shortest tap, 43 samples.
TEST_F(OlderReverb, FirstReflectionAt43SamplesAtEveryRate)
{
    for (const char* id : {"FreeVerb", "AcousticReverb", "RevbRoom"})
        for (float rate : {48000.0f, 96000.0f})
        {
            auto fx = started(id, rate);
            if (std::string(id) == "RevbRoom")
                fx->fx().setParameter(3, 1.0f);
            Signal in = silence(2, 256);
            in[0][0] = in[1][0] = 1.0f;
            const Signal out = fx->process(in, 128);
            for (int i = 1; i < 43; ++i)
                ASSERT_EQ(out[0][static_cast<size_t>(i)], 0.0f) << id << " at " << rate << ", sample " << i;
            EXPECT_NE(out[0][43], 0.0f) << id << " at " << rate;
        }
}

// Each channel's own input is its dry signal, also when the output overwrites the input.
TEST_F(OlderReverb, DrySignalTheSameInPlace)
{
    const Signal in = {SignalGenerator::pluck(48000.0, 110.0, 8192, 1),
                       SignalGenerator::pluck(48000.0, 164.8, 8192, 2)};
    for (const char* id : {"FreeVerb", "AcousticReverb", "KELTO.DigitalReverb", "SpringReverb"})
    {
        auto apart = started(id, 48000.0f);
        auto inPlace = started(id, 48000.0f);
        inPlace->setInPlace(true);
        EXPECT_TRUE(sameSamples(inPlace->process(in, 128), apart->process(in, 128))) << id;
    }
}

// The stereo mixes run a shelf some frames ahead of the rest (or a second shelf some frames
// behind the first, as the spring and the rooms do) and hand their states from block to block:
// short blocks and blocks around that lead give the bits of long ones.
TEST_F(OlderReverb, StereoMixTheSameInAnyBlocks)
{
    const Signal in = {SignalGenerator::pluck(48000.0, 110.0, 3000, 1),
                       SignalGenerator::pluck(48000.0, 164.8, 3000, 2)};
    for (const char* id : {"FreeVerb", "AcousticReverb", "KELTO.DigitalReverb", "SpringReverb", "RevbRoom",
                           "vexa.roomControl"})
    {
        const Signal whole = started(id, 48000.0f)->process(in, 256);
        for (int block : {1, 2, 3, 4, 5, 37})
            EXPECT_TRUE(sameSamples(started(id, 48000.0f)->process(in, block), whole))
                << id << ", blocks of " << block;
    }
}

// The stereo mix's fused form against the plain one on the same input, two different channels.
TEST_F(OlderReverb, FusedMixKeepsWithinRoundingOfThePlainOne)
{
    if (!vexa::vec::fusedForms())
        GTEST_SKIP() << "no fused multiply-adds here";
    const auto make = [](int which) -> std::unique_ptr<FreeverbFamily>
    {
        if (which == 0)
            return std::make_unique<FxFreeverb>();
        if (which == 1)
            return std::make_unique<FxRevbAcoustic>();
        return std::make_unique<FxDigitalReverb>();
    };
    double largest = 0.0;
    for (float rate : {44100.0f, 96000.0f})
    {
        const int frames = static_cast<int>(1.2f * rate);
        std::vector<std::vector<float>> x = {SignalGenerator::noise(frames, 3),
                                             std::vector<float>(static_cast<size_t>(frames))};
        for (int i = 0; i < frames; ++i)
            x[1][static_cast<size_t>(i)] =
                0.5f * std::sin(2.0f * 3.14159265f * 440.0f * static_cast<float>(i) / rate);
        for (int which = 0; which < 3; ++which)
            for (int length : {37, 128, 512})
            {
                std::unique_ptr<FreeverbFamily> fused = make(which), plain = make(which);
                plain->keepPlainForms();
                for (FreeverbFamily* fx : {fused.get(), plain.get()})
                {
                    reverbtest::start(*fx, rate);
                    fx->setParameter(0, 0.8f);
                    fx->setParameter(1, 0.3f);
                }
                const auto a = reverbtest::run(*fused, x, length), b = reverbtest::run(*plain, x, length);
                double peak = 0.0, difference = 0.0;
                for (size_t c = 0; c < 2; ++c)
                    for (size_t i = 0; i < a[c].size(); ++i)
                    {
                        peak = std::max(peak, std::fabs(static_cast<double>(b[c][i])));
                        difference = std::max(difference, std::fabs(static_cast<double>(a[c][i]) - b[c][i]));
                    }
                EXPECT_LE(difference, 1e-5 * peak) << rate << " effect " << which << " block " << length;
                largest = std::max(largest, difference / peak);
            }
    }
    RecordProperty("largestDifferenceOfPeak", std::to_string(largest));
}
} // namespace
