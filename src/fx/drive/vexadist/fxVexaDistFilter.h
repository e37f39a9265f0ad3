#pragma once

#include "fx/drive/vexadist/VexaDistBandFx.h"

// "VD.Filter": four peaking bands (Q 0.7) of a custom pedal, each with a frequency and a gain
// (-12 .. +12 dB): 0, 1 band 1 (50 .. 200 Hz); 2, 3 band 2 (200 .. 800 Hz); 4, 5 band 3
// (800 .. 2000 Hz); 6, 7 band 4 (2 .. 6 kHz); 8 output, 9 mix.
class fxVexaDistFilter : public VexaDistBandFx
{
public:
    fxVexaDistFilter();

    float frequency(int band) const noexcept { return m_hz[band]; }
    float gainDb(int band) const noexcept { return m_db[band]; }

protected:
    void applyBand(int index, float value) override;
    std::wstring bandText(int index) override;

private:
    float m_hz[4] = {125.0f, 500.0f, 1400.0f, 4000.0f};
    float m_db[4] = {};
};
