/*
 * Turns knob values into gain tapers and shelf designs and sets up the filters that no knob moves;
 * VoicedDrive renders the audio through the header's voice() and shape().
 */
#include "fx/drive/fxBKTubeDriver.h"

namespace
{
constexpr FxParameterSpec kParameters[] = {{0.6f}, {0.5f}, {0.5f}, {0.6f}};
} // namespace

fxBKTubeDriver::fxBKTubeDriver() : VoicedDrive(kParameters, RepeatedValues::Apply)
{
    start({3, 1, 2, 0});
}

void fxBKTubeDriver::prepareRate()
{
    m_shaper.prepare();
    m_highPass.design(100.0f);
    m_mid.design(BiquadStage::Kind::Peak, -6.0f, 500.0f, 1.0f);
    m_dcBlock.R = 0.997f;
}

void fxBKTubeDriver::applyParameter(int index, float value)
{
    switch (index)
    {
    case 0:
        m_level.setKnob(3, value);
        break;
    case 1:
        // 20 * 0.5 - 10 = 0 dB, so the default is flat; 0 and 1 give -10 and +10 dB.
        m_treble.design(BiquadStage::Kind::HighShelf, 20.0f * value - 10.0f, 3500.0f, 4.0f);
        break;
    case 2:
        m_bass.design(BiquadStage::Kind::LowShelf, 20.0f * value - 10.0f, 150.0f, 4.0f);
        break;
    default:
        m_drive.setKnob(1, value);
        break;
    }
}
