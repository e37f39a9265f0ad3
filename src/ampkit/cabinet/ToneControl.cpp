/*
 * Runs three equaliser bands in series; set() redesigns one band and ignores other indexes.
 */
#include "ampkit/cabinet/ToneControl.h"

void ToneControl::set(int band, float knob) noexcept
{
    // Knob 0 gives -15 dB, 0.5 gives 0 dB and 1 gives +15 dB.
    const float db = 30.0f * knob - 15.0f;
    if (band == 0)
        m_band[0].setLS(db, 150.0f, 0.7f);
    else if (band == 1)
        m_band[1].setPK(db, 2000.0f, 0.7f);
    else if (band == 2)
        m_band[2].setHS(db, 5000.0f, 0.7f);
}

void ToneControl::process(float* y, int n) noexcept
{
    for (FiltBiQuad& f : m_band)
        f.process(y, y, static_cast<unsigned>(n));
}

void ToneControl::clear() noexcept
{
    for (FiltBiQuad& f : m_band)
        f.clearBuffer();
}
