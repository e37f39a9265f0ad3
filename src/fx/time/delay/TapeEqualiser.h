#pragma once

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

    const FiltBiQuad& section(int i) const noexcept { return m_sections[i]; }

private:
    FiltBiQuad m_sections[4];
};
