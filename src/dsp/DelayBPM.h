#pragma once

#include "dsp/LibCommon.h"

#include <string>

struct DelayBPMEntry
{
    const wchar_t* name;
    float fraction; // of a whole note
};

// Tempo-synchronised note values: a 0..1 knob picks one of 14 entries (not sorted by length:
// triplet and dotted values sit next to their plain value). No state; any thread.
class DelayBPM : public LibCommon
{
public:
    static constexpr int kNumEntries = 14;
    static const DelayBPMEntry s_DelayBPMDatabase[kNumEntries];

    // Seconds of the note value at `bpm` beats per minute. A knob outside 0..1 (or NaN) is
    // clamped into the table; a tempo that is not a positive finite number counts as 60 bpm
    // and one below 1 bpm as 1 bpm, so the result is always finite and positive.
    float getBPMTime(float knob, float bpm) const noexcept;
    std::wstring getBPMName(float knob) const;

    // Table index of a knob value: int(knob * 13), clamped to 0..13.
    static int indexOf(float knob) noexcept;
};
