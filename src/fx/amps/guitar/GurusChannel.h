#pragma once

#include "fx/amps/AmpFilter.h"
#include "fx/amps/GuitarAmp.h"
#include "fx/amps/guitar/BritishKnobTables.h"

#include <span>

// The three channel models ("LeadChannel", "CrunchChannel", "SexyChannel"): "Presence" is a
// two-position switch of the presence block, and "Freq" moves a -6 dB peak after the tone
// stack between 560 and 780 Hz.
class GurusChannel : public GuitarAmp
{
public:
    const AmpFilter& freqFilter() const noexcept { return freq; }

protected:
    explicit GurusChannel(const GuitarAmpSpec& channelSpec) : GuitarAmp(channelSpec) {}

    void applySwitch(AmpRole role, bool upper) override;

private:
    void runModelStage(float* x, unsigned n) noexcept override { freq.process(x, n); }

    AmpFilter freq;
};

inline constexpr AmpSwitch kGurusPresence = {L"5.0", L"9.0"}; // the presence block's position
inline constexpr AmpSwitch kGurusFreq = {L"560 Hz", L"780 Hz"};

// The chain of a channel: its knobs, input high-pass, tube stages, the argument of the high
// shelf and the gain of the 100 Hz peak among the post filters.
constexpr GuitarAmpSpec gurusChannelSpec(std::span<const AmpKnob> knobs, float highPassHz, AmpTube a,
                                         AmpTube b, float shelfArgument, float peak100Db)
{
    using S = AmpStage;
    return {
        .knobs = knobs,
        .order = {S::Input, S::Preamp, S::Tubes, S::OuterDc, S::Presence, S::ToneStack, S::Model, S::Master,
                  S::Sag, S::Post, S::Cabinet},
        .input = {highPass1(highPassHz)},
        .preampTable = &gainJCM800,
        .tubeA = a,
        .tubeB = b,
        .innerDcHz = 40.0f,
        .interStage = lowShelf(-8.5f, 2200.0f, 2.0f),
        .outerDcHz = 10.0f,
        .presenceTable = &presnJCM800,
        .sag = {0.005f, 0.075f, 0.14962357f, 6.5f},
        .post = {highShelf(2.5f, 3500.0f, shelfArgument), peak(7.0f, 58.0f, 6.0f),
                 peak(peak100Db, 100.0f, 1.0f)},
        .cabEntry = 20, // Marhshall_Greenbacks_SM7_OnAxis_Eleven
        .outputGain = 0.8f,
    };
}

// The knobs of "CrunchChannel" and "SexyChannel".
inline constexpr AmpKnob kGurusKnobs[] = {
    {L"PreampVol", 0.7f, AmpRole::PreampVol},
    {L"Master", 0.4f, AmpRole::Master},
    {L"Bass", 0.5f, AmpRole::Bass},
    {L"Middle", 0.5f, AmpRole::Middle},
    {L"Treble", 0.5f, AmpRole::Treble},
    {L"Freq", 0.0f, AmpRole::Freq, &kGurusFreq},
    {L"Presence", 1.0f, AmpRole::PresenceSwitch, &kGurusPresence},
};
