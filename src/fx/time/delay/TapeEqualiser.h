#pragma once

#include "dsp/BiquadCascade.h"
#include "dsp/FiltBiQuad.h"

// The fixed four-section voicing after the echo of the tape and bucket-brigade delays: a
// high-pass and three peaking filters (the tape voicing), or the analog delay's high-pass, two
// peaks and a low-pass. Designs read LibCommon::sampleRate; owners design again after a rate
// change. Processing gives the bits of the sections' block paths run one after the other.
class TapeEqualiser
{
public:
    enum class Voicing
    {
        Tape,          // high-pass 80 Hz, peaks at 251, 774 and 1600 Hz
        BucketBrigade, // high-pass 100 Hz, peaks at 251 and 774 Hz, low-pass 4000 Hz
    };

    void design(Voicing voicing = Voicing::Tape) noexcept;
    void clear() noexcept;
    // In place over n frames.
    void process(float* x, int n) noexcept;
    // The sections' block recursions, for a loop that runs them itself, and the history it leaves
    // taken back.
    BiquadCascade::Sections steps() const noexcept { return BiquadCascade::stepsOf(m_sections); }
    void keep(const BiquadCascade::Sections& s) noexcept { BiquadCascade::keep(m_sections, s); }

    const FiltBiQuad& section(int i) const noexcept { return m_sections[i]; }

private:
    FiltBiQuad m_sections[4];
};
