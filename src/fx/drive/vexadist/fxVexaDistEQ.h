#pragma once

#include "fx/drive/vexadist/VexaDistBandFx.h"

// "VD.EQ": eight bands of a custom pedal at fixed frequencies, each with a gain of -18 .. +18 dB:
// 0 low shelf at 50 Hz, 1 .. 6 peaks at 120, 250, 500, 1000, 2000 and 4000 Hz, 7 high shelf at
// 8 kHz (Q and slope 0.7); 8 output, 9 mix.
class fxVexaDistEQ : public VexaDistBandFx
{
public:
    fxVexaDistEQ();

    float gainDb(int band) const noexcept { return m_db[band]; }

protected:
    void applyBand(int index, float value) override;
    std::wstring bandText(int index) override;

private:
    float m_db[8] = {};
};
