/*
 * Turns a knob position and a tempo into a note length in seconds or its label. Both lookups go
 * through indexOf(), so the time and the name shown for a knob value agree.
 */
#include "dsp/DelayBPM.h"

#include <cmath>

// Triplets are 2/3 of the plain value and dotted notes 3/2. The order is the knob's order, so
// moving an entry changes the note a given position selects.
const DelayBPMEntry DelayBPM::s_DelayBPMDatabase[kNumEntries] = {
    {L"1/32", 1.0f / 32.0f}, {L"1/16", 1.0f / 16.0f}, {L"1/16t", 1.0f / 24.0f}, {L"1/16d", 3.0f / 32.0f},
    {L"1/8", 1.0f / 8.0f},   {L"1/8t", 1.0f / 12.0f}, {L"1/8d", 3.0f / 16.0f},  {L"1/4", 1.0f / 4.0f},
    {L"1/4t", 1.0f / 6.0f},  {L"1/4d", 3.0f / 8.0f},  {L"1/2", 1.0f / 2.0f},    {L"1/2t", 1.0f / 3.0f},
    {L"1/2d", 3.0f / 4.0f},  {L"1/1", 1.0f},
};

namespace
{
constexpr float kDefaultBpm = 60.0f;
constexpr float kMinBpm = 1.0f;

float safeBpm(float bpm) noexcept
{
    if (!std::isfinite(bpm) || bpm <= 0.0f)
        return kDefaultBpm;
    return bpm < kMinBpm ? kMinBpm : bpm;
}
} // namespace

int DelayBPM::indexOf(float knob) noexcept
{
    const float position = knob * static_cast<float>(kNumEntries - 1);
    if (!(position > 0.0f)) // also NaN
        return 0;
    // Tested before the cast, since converting a float too large for int is undefined.
    if (position >= static_cast<float>(kNumEntries - 1))
        return kNumEntries - 1;
    return static_cast<int>(position);
}

float DelayBPM::getBPMTime(float knob, float bpm) const noexcept
{
    const double fraction = s_DelayBPMDatabase[indexOf(knob)].fraction;
    // A beat is a quarter note, hence the 4: 1/8d at 120 bpm gives 3/16 * 2 = 0.375 s.
    return static_cast<float>(fraction * (60.0 / static_cast<double>(safeBpm(bpm)) * 4.0));
}

std::wstring DelayBPM::getBPMName(float knob) const
{
    return s_DelayBPMDatabase[indexOf(knob)].name;
}
