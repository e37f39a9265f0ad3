// The switches of the British models: thresholds, names, texts and what each one sets.
#include "fx/amps/AmpTest.h"

#include "fx/amps/guitar/GurusChannel.h"
#include "fx/amps/guitar/ampHiwatt103.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Every case builds its own MadeAmp, so no switch position leaks from one row or test into the
// next. Thresholds turns knobs and reads the result through the probes below, while the other
// tests look at names, texts and the filters and cabinets of freshly made amps.
class AmpSwitches : public AmpTest
{
};

// Reads the frequency the filter was designed for, not a measured response. It needs an amp whose
// channel is a GurusChannel, so only the three "Channel" identifiers use it.
float freqHz(MadeAmp& m)
{
    return m.as<GurusChannel>().freqFilter().spec().hz;
}
float presencePosition(MadeAmp& m)
{
    return m.amp->presenceKnob()->getKnob();
}
// Turns the filter kind into a number so that it fits the float columns of the table. Any kind but
// a high shelf reads 0, so the last checks of FreshChannelsCutAt560AndHiwattRunsItsLowPass pin
// down which kind the lower setting is.
float brightShelfRuns(MadeAmp& m)
{
    return m.as<ampHiwatt103>().brightFilter().spec().kind == AmpFilterSpec::Kind::HighShelf ? 1.0f : 0.0f;
}

// One row is one effect of one knob; a switch that changes two things, such as knob 6 of
// "LaneyGH50", has two rows.
struct SwitchCase
{
    const char* id;
    int knob;
    Probe probe;
    float lower; // what the probe reads below the threshold
    float upper; // and at the upper setting
};

// Every switch but "Bright" takes its upper setting at exactly 0.5; "Bright" above 0.5 only.
TEST_F(AmpSwitches, Thresholds)
{
    // "Upper" means the upper half of the knob, not the larger value: both "Bogner" readings fall
    // as the knob rises, for instance from 17.782795 to 5.0118723.
    const SwitchCase cases[] = {
        {"JCM800", 6, tubeBPre, 5.0118723f, 12.589254f},
        {"LaneyGH50", 6, tubeAPre, 2.5118864f, 5.0118723f},
        {"LaneyGH50", 6, tubeBPre, 5.0118723f, 10.0f},
        {"Bogner", 6, tubeAPre, 17.782795f, 5.0118723f},
        {"Bogner", 6, tubeBPre, 10.0f, 5.0118723f},
        {"LeadChannel", 5, tubeAPre, 6.3095737f, 17.782795f},
        {"LeadChannel", 5, tubeBPre, 6.3095737f, 10.0f},
        {"LeadChannel", 6, freqHz, 560.0f, 780.0f},
        {"LeadChannel", 7, presencePosition, 0.5f, 0.9f},
        {"CrunchChannel", 5, freqHz, 560.0f, 780.0f},
        {"CrunchChannel", 6, presencePosition, 0.5f, 0.9f},
        {"SexyChannel", 5, freqHz, 560.0f, 780.0f},
        {"SexyChannel", 6, presencePosition, 0.5f, 0.9f},
        {"OrangeAD30", 5, tubeAPre, 1.9952623f, 35.481339f},
        {"OrangeAD30", 5, [](MadeAmp& m) { return m.amp->outputGain(); }, 0.8f, 0.5f},
        {"Hiwatt103", 6, brightShelfRuns, 0.0f, 1.0f},
    };
    // The direct float neighbours of 0.5 leave no value untested in between, so a switch that
    // compares with > cannot pass for one that compares with >=.
    const float justBelow = std::nextafter(0.5f, 0.0f);
    const float justAbove = std::nextafter(0.5f, 1.0f);
    for (const SwitchCase& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.id << " knob " << c.knob);
        MadeAmp m(c.id, 44100.0f);
        const bool bright = std::string(c.id) == "Hiwatt103";
        for (const auto& [value, want] : {std::pair{0.0f, c.lower}, std::pair{justBelow, c.lower},
                                          std::pair{0.5f, bright ? c.lower : c.upper},
                                          std::pair{justAbove, c.upper}, std::pair{1.0f, c.upper}})
        {
            // No audio runs between setting and probing, so setParameter itself must bring the new
            // value into force.
            m.fx->setParameter(c.knob, value);
            EXPECT_EQ(c.probe(m), want) << "at " << value;
        }
    }
}

TEST_F(AmpSwitches, NamesAndTexts)
{
    const struct
    {
        const char* id;
        int knob;
        std::wstring name;
    } names[] = {{"LeadChannel", 5, L"Lead"}, {"JCM800", 6, L"Knob"},     {"LaneyGH50", 6, L"Knob"},
                 {"Bogner", 6, L"Knob"},      {"OrangeAD30", 5, L"Knob"}, {"Hiwatt103", 6, L"Bright"}};
    for (const auto& n : names)
        EXPECT_EQ(MadeAmp(n.id, 44100.0f).fx->getParameterName(n.knob), n.name) << n.id;

    // "Presence" of "LeadChannel" stores 0.64 and runs its block at 0.9: the text says 9.0.
    MadeAmp lead("LeadChannel", 44100.0f);
    // The stored 0.64 lies above the threshold, so the block runs at 0.9 and the text is ten times
    // that. Storing 0.2 selects 0.5, hence "5.0" below.
    EXPECT_EQ(lead.fx->getParameter(7), 0.64f);
    EXPECT_EQ(lead.amp->presenceKnob()->getKnob(), 0.9f);
    EXPECT_EQ(lead.fx->getParameterText(7), L"9.0");
    lead.fx->setParameter(7, 0.2f);
    EXPECT_EQ(lead.fx->getParameterText(7), L"5.0");
    EXPECT_EQ(lead.fx->getParameterText(6), L"560 Hz");
    EXPECT_EQ(lead.fx->getParameterText(0), L"7.0"); // an ordinary knob
    EXPECT_EQ(MadeAmp("OrangeAD30", 44100.0f).fx->getParameterText(5), L"Drive");
    EXPECT_EQ(MadeAmp("JCM800", 44100.0f).fx->getParameterText(6), L"Low");
}

TEST_F(AmpSwitches, FreshChannelsCutAt560AndHiwattRunsItsLowPass)
{
    for (const char* id : {"LeadChannel", "CrunchChannel", "SexyChannel"})
        for (float rate : {44100.0f, 48000.0f})
        {
            MadeAmp m(id, rate);
            // The response is measured on the realised biquad, as the spec alone would not show
            // that the coefficients follow the rate.
            const FiltBiQuad* freq = m.as<GurusChannel>().freqFilter().biquad();
            ASSERT_NE(freq, nullptr) << id;
            EXPECT_NEAR(gainDb(*freq, 560.0, rate), -6.0, 0.01) << id << " at " << rate;
            EXPECT_LT(gainDb(*freq, 560.0, rate), gainDb(*freq, 780.0, rate)) << id;
        }
    MadeAmp hiwatt("Hiwatt103", 44100.0f);
    const AmpFilterSpec& dark = hiwatt.as<ampHiwatt103>().brightFilter().spec();
    EXPECT_EQ(dark.kind, AmpFilterSpec::Kind::LowPass);
    EXPECT_EQ(dark.hz, 2300.0f);
}

// "Plexi" grows with the rate from 512 taps at 44.1 kHz: 512 * 48000 / 44100 = 557.3 gives 557,
// and 96 kHz gives 1114.6, so 1115. At 32 kHz it keeps 512 instead of shrinking.
TEST_F(AmpSwitches, CabinetTapCounts)
{
    const struct
    {
        const char* id;
        float rate;
        int taps;
    } cases[] = {{"OrangeAD30", 32000.0f, 256}, {"OrangeAD30", 44100.0f, 512}, {"JCM900", 32000.0f, 513},
                 {"JCM900", 44100.0f, 513},     {"Bogner", 32000.0f, 513},     {"Bogner", 44100.0f, 513},
                 {"Plexi", 32000.0f, 512},      {"Plexi", 44100.0f, 512},      {"Plexi", 48000.0f, 557},
                 {"Plexi", 88200.0f, 1024},     {"Plexi", 96000.0f, 1115}};
    for (const auto& c : cases)
        EXPECT_EQ(MadeAmp(c.id, c.rate).amp->cabinet().getFirLength(), c.taps) << c.id << " at " << c.rate;
}
} // namespace
