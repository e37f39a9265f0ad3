/*
 * Maps five parameters onto the stages that VoicedDrive runs. Four of them redesign or retune a
 * stage, while the last sets a flag that voice() reads on each block to choose a chain with or
 * without the mid peak.
 */
#include "fx/drive/fxBassOverdrive.h"

#include "dsp/FiltOnePole.h"
#include "fx/drive/DriveKnobTables.h"

namespace
{
constexpr FxParameterSpec kParameters[] = {{0.6f}, {0.6f}, {0.6f}, {0.6f}, {0.0f}};
} // namespace

fxBassOverdrive::fxBassOverdrive()
    : VoicedDrive(kParameters, RepeatedValues::Apply), m_tone(DriveTables::Overdrive::toneKnobTS9())
{
    start();
}

std::wstring fxBassOverdrive::getParameterText(int index)
{
    // Same 0.5 threshold as applyParameter, so the text and the sound must change together.
    if (index == 4)
        return param(4) < 0.5f ? L"ON" : L"OFF";
    return VoicedDrive::getParameterText(index);
}

void fxBassOverdrive::prepareRate()
{
    m_shaper.prepare();
    m_highPass.design(500.0f);
    m_fixed.design(BiquadStage::Kind::Peak, -3.0f, 550.0f, 0.65f);
    m_lowPass.design(1000.0f);
    FiltOnePole dc;
    dc.DCBlockSetFc(50.0f);
    m_dcBlock.R = dc.getR();
    m_tone.prepare();
}

void fxBassOverdrive::applyParameter(int index, float value)
{
    switch (index)
    {
    case 0:
        m_drive.setKnob(1, value);
        break;
    case 1:
        m_tone.setKnob(value);
        break;
    case 2:
        m_level.setKnob(3, value);
        break;
    case 3:
        // The default 0.6 gives 18 * 0.6 - 3 = 7.8 dB; 0 dB sits at 1/6, not at mid travel.
        m_mid.design(BiquadStage::Kind::Peak, static_cast<float>(18.0 * value - 3.0), 750.0f, 0.7f);
        break;
    default:
        m_bMid = value < 0.5f;
        break;
    }
}
