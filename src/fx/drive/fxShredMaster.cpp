/*
 * Sets the pedal's rate-dependent filters and maps its five knobs onto gain, peak filters and
 * master, while the block loop comes from VoicedDrive, which takes the stages from the class's
 * voice() and shape().
 */
#include "fx/drive/fxShredMaster.h"

namespace
{
constexpr FxParameterSpec kParameters[] = {{0.6f}, {0.5f}, {0.5f}, {0.5f}, {0.6f}};
} // namespace

fxShredMaster::fxShredMaster() : VoicedDrive(kParameters, RepeatedValues::Apply)
{
    start({1, 3, 0, 2, 4});
}

void fxShredMaster::prepareRate()
{
    m_shaper.prepare();
    m_highPass.design(154.0f);
    m_dcBlock.R = 0.997f;
    m_fixed.design(BiquadStage::Kind::Peak, -6.0f, 500.0f, 1.0f);
}

void fxShredMaster::applyParameter(int index, float value)
{
    switch (index)
    {
    case 0:
        m_gain.setKnob(1, value);
        break;
    case 1:
        // The knob's middle is flat: 0.5 gives 0 dB, 0 gives -9 dB and 1 gives +9 dB.
        m_bass.design(BiquadStage::Kind::Peak, 18.0f * value - 9.0f, 120.0f, 1.0f);
        break;
    case 2:
        m_contour.design(BiquadStage::Kind::Peak, -9.0f * value, 1000.0f, 1.0f);
        break;
    case 3:
        m_treble.design(BiquadStage::Kind::Peak, 18.0f * value - 9.0f, 3500.0f, 1.0f);
        break;
    default:
        m_master.setKnob(3, value);
        break;
    }
}
