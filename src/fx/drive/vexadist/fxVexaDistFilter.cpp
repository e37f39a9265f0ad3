/*
 * Treats parameters as pairs, even indices setting a band's frequency and odd ones its gain, and
 * redesigns the band's single peak after either.
 */
#include "fx/drive/vexadist/fxVexaDistFilter.h"

#include "dsp/FxFormat.h"
#include "fx/drive/vexadist/VexaDistControls.h"

namespace
{
// Each band's frequency law: base + span x value, Hz.
constexpr float kBaseHz[4] = {50.0f, 200.0f, 800.0f, 2000.0f};
constexpr float kSpanHz[4] = {150.0f, 600.0f, 1200.0f, 4000.0f};
} // namespace

fxVexaDistFilter::fxVexaDistFilter() : VexaDistBandFx(4)
{
    reapplyParameters();
}

void fxVexaDistFilter::applyBand(int index, float value)
{
    const int band = index / 2;
    const float v = VexaDist::applied(value);
    // At v = 0.5 the bands come to 125, 500, 1400 and 4000 Hz, the initial values of m_hz.
    if (index % 2 == 0)
        m_hz[band] = VexaDist::designHz(kBaseHz[band] + kSpanHz[band] * v);
    else
        m_db[band] = 24.0f * v - 12.0f;
    // The design needs both values, so the one not being set comes from its member.
    m_bands[band].setPK(m_db[band], m_hz[band], 0.7f);
}

std::wstring fxVexaDistFilter::bandText(int index)
{
    if (index % 2 == 0)
        return VexaDist::hertzText(m_hz[index / 2]);
    return signedDbText(m_db[index / 2]);
}
