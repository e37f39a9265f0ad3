/*
 * Gain and output share the type 3 taper, and the fixed filters are designed anew in
 * prepareRate().
 */
#include "fx/drive/fxKlonCentaur.h"

#include "dsp/FiltOnePole.h"

namespace
{
constexpr FxParameterSpec kParameters[] = {{0.6f}, {0.6f}, {0.6f}};
} // namespace

fxKlonCentaur::fxKlonCentaur() : VoicedDrive(kParameters, RepeatedValues::Apply)
{
    start();
}

void fxKlonCentaur::prepareRate()
{
    m_shaper.prepare();
    m_highPass.design(BiquadStage::Kind::HighPass, 0.0f, 150.0f, 0.7f);
    m_lowShelf.design(BiquadStage::Kind::LowShelf, -8.0f, 1000.0f, 4.0f);
    m_lowPass.design(1200.0f);
    // A temporary filter computes the pole; only R is copied into the blocker.
    FiltOnePole dc;
    dc.DCBlockSetFc(20.0f);
    m_dcBlock.R = dc.getR();
}

void fxKlonCentaur::applyParameter(int index, float value)
{
    // Treble 0.6 gives 16 * 0.6 - 8 = 1.6 dB.
    if (index == 0)
        m_gain.setKnob(3, value);
    else if (index == 1)
        m_treble.design(BiquadStage::Kind::HighShelf, 16.0f * value - 8.0f, 1000.0f, 4.0f);
    else
        m_output.setKnob(3, value);
}
