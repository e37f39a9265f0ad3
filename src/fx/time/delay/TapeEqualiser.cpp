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

// Skewed: section s works on sample k - s, so that the four recursions run side by side instead
// of one waiting for the other.
void TapeEqualiser::process(float* x, int n) noexcept
{
    BiquadStep eq[4] = {m_sections[0].blockStep(), m_sections[1].blockStep(), m_sections[2].blockStep(),
                        m_sections[3].blockStep()};
    float o0 = 0.0f, o1 = 0.0f, o2 = 0.0f; // outputs of sections 0 to 2 waiting for the next
    for (int k = 0; k < n + 3; ++k)
    {
        if (k >= 3)
            x[k - 3] = eq[3].tick(o2);
        if (k >= 2 && k - 2 < n)
            o2 = eq[2].tick(o1);
        if (k >= 1 && k - 1 < n)
            o1 = eq[1].tick(o0);
        if (k < n)
            o0 = eq[0].tick(x[k]);
    }
    for (int i = 0; i < 4; ++i)
        m_sections[i].keepBlockHistory(eq[i]);
}
