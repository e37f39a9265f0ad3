/*
 * Turns each band value into a gain and redesigns that band's filter at its fixed frequency,
 * keeping the gain for the display text.
 */
#include "fx/drive/vexadist/fxVexaDistEQ.h"

#include "dsp/FxFormat.h"
#include "fx/drive/vexadist/VexaDistControls.h"

namespace
{
constexpr float kHz[8] = {50.0f, 120.0f, 250.0f, 500.0f, 1000.0f, 2000.0f, 4000.0f, 8000.0f};
} // namespace

fxVexaDistEQ::fxVexaDistEQ() : VexaDistBandFx(8)
{
    reapplyParameters();
}

void fxVexaDistEQ::applyBand(int index, float value)
{
    // An applied value of 0.5 gives 36 x 0.5 - 18 = 0 dB.
    const float db = 36.0f * VexaDist::applied(value) - 18.0f;
    const float hz = VexaDist::designHz(kHz[index]);
    m_db[index] = db;
    if (index == 0)
        m_bands[index].setLS(db, hz, 0.7f);
    else if (index == 7)
        m_bands[index].setHS(db, hz, 0.7f);
    else
        m_bands[index].setPK(db, hz, 0.7f);
}

std::wstring fxVexaDistEQ::bandText(int index)
{
    return signedDbText(m_db[index]);
}
