/*
 * Sets up a clipper pedal whose mode switch redesigns three filters instead of changing the chain.
 * VoicedDrive renders through voice() and shape(), and the wide blocks may clip through histories
 * of their own that share the shaper's filter.
 */
#include "fx/drive/fxFulltoneOCD.h"

#include "dsp/FiltOnePole.h"
#include "fx/drive/DriveKnobTables.h"

namespace
{
constexpr FxParameterSpec kParameters[] = {{0.6f}, {0.6f}, {0.6f}, {0.0f}};
} // namespace

fxFulltoneOCD::fxFulltoneOCD()
    : VoicedDrive(kParameters, RepeatedValues::Apply), m_tone(DriveTables::Overdrive::toneKnobTS9())
{
    start({2, 1, 0, 3});
}

std::wstring fxFulltoneOCD::getParameterText(int index)
{
    // The text names the filters that run, 0.5 included.
    if (index == 3)
        return highMode(param(3)) ? L"HP" : L"LP";
    return VoicedDrive::getParameterText(index);
}

void fxFulltoneOCD::prepareRate()
{
    m_shaper.prepare();
    // Takes the polyphase filter from m_shaper, so it has to follow that object's prepare().
    m_oversampled.prepare(m_shaper.polyphase());
    m_highPass.design(750.0f);
    FiltOnePole dc;
    dc.DCBlockSetFc(50.0f);
    m_dcBlock.R = dc.getR();
    m_tone.prepare();
}

void fxFulltoneOCD::applyParameter(int index, float value)
{
    switch (index)
    {
    case 0:
        m_volume.setKnob(3, value);
        break;
    case 1:
        m_tone.setKnob(value);
        break;
    case 2:
        m_drive.setKnob(1, value);
        break;
    default:
        // Shares highMode() with getParameterText, so exactly 0.5 selects the high set in both.
        if (highMode(value))
        {
            m_peak.design(BiquadStage::Kind::Peak, -10.0f, 825.0f, 0.65f);
            m_shelf.design(BiquadStage::Kind::LowShelf, 6.5f, 125.0f, 3.0f);
            m_lowPass.design(1350.0f);
        }
        else
        {
            m_peak.design(BiquadStage::Kind::Peak, -10.0f, 525.0f, 0.65f);
            // At 0 dB the shelf is flat but stays in the chain, as voice() lists the same stages
            // in both modes.
            m_shelf.design(BiquadStage::Kind::LowShelf, 0.0f, 125.0f, 3.0f);
            m_lowPass.design(1000.0f);
        }
        break;
    }
}
