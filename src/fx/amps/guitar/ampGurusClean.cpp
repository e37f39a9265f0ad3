/*
 * Adds a gain switch to the shared GurusChannel. The spec starts with the lead tubes, matching the
 * switch's default of 1. applySwitch handles the lead role itself and passes other roles to the
 * base.
 */
#include "fx/amps/guitar/ampGurusClean.h"

namespace
{
constexpr AmpSwitch kLead = {L"Off", L"On"};

constexpr AmpKnob kKnobs[] = {
    {L"PreampVol", 0.7f, AmpRole::PreampVol},
    {L"Master", 0.6f, AmpRole::Master},
    {L"Bass", 0.6f, AmpRole::Bass},
    {L"Middle", 0.4f, AmpRole::Middle},
    {L"Treble", 0.7f, AmpRole::Treble},
    {L"Lead", 1.0f, AmpRole::Lead, &kLead},
    {L"Freq", 0.0f, AmpRole::Freq, &kGurusFreq},
    {L"Presence", 0.64f, AmpRole::PresenceSwitch, &kGurusPresence},
};

// The two lead stages add up to +45 dB, the clean ones to +32 dB.
constexpr AmpTube kLeadA = {17.782795f, 0.123f};  // +25 dB
constexpr AmpTube kLeadB = {10.0f, 0.12f};        // +20 dB
constexpr AmpTube kCleanA = {6.3095737f, 0.123f}; // +16 dB
constexpr AmpTube kCleanB = {6.3095737f, 0.12f};

constexpr GuitarAmpSpec kLeadChannel = gurusChannelSpec(kKnobs, 184.0f, kLeadA, kLeadB, 2.0f, 8.5f);
} // namespace

ampGurusClean::ampGurusClean() : GurusChannel(kLeadChannel)
{
    start();
}

void ampGurusClean::applySwitch(AmpRole role, bool upper)
{
    // Without this call the "Freq" and "Presence" switches would not reach the base class.
    if (role != AmpRole::Lead)
        GurusChannel::applySwitch(role, upper);
    else if (upper)
        setTubes(kLeadA, kLeadB);
    else
        setTubes(kCleanA, kCleanB);
}
