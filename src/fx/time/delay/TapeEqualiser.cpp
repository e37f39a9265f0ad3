/*
 * Sets up four filters in series for one of two voicings and runs them over a block; the voicings
 * differ in the first and last filter.
 */
#include "fx/time/delay/TapeEqualiser.h"

void TapeEqualiser::design(Voicing voicing) noexcept
{
    const bool tape = voicing == Voicing::Tape;
    if (tape)
        m_sections[0].setHP(0.0f, 80.0f, 1.24f);
    else
        m_sections[0].setHP(0.0f, 100.0f, 1.0f);
    m_sections[1].setPK(-4.05f, 251.0f, 1.0f);
    m_sections[2].setPK(1.92f, 774.0f, 0.38f);
    if (tape)
        m_sections[3].setPK(-2.69f, 1600.0f, 1.0f);
    else
        m_sections[3].setLP(0.0f, 4000.0f, 1.0f);
}

void TapeEqualiser::clear() noexcept
{
    for (FiltBiQuad& f : m_sections)
        f.clearBuffer();
}

void TapeEqualiser::process(float* x, int n) noexcept
{
    BiquadCascade::Sections s = steps();
    BiquadCascade::run(s, x, n);
    // Without handing the history back, the next block would start from stale filter state.
    keep(s);
}
