/*
 * Sets up the fuzz chain from a Model: prepareRate() designs its filters and prepares the shaper
 * and fuzz knob, and applyParameter() sends each value to its stage.
 */
#include "fx/drive/BrisoltFuzz.h"

#include "fx/drive/DriveKnobTables.h"

BrisoltFuzz::BrisoltFuzz(const Model& model, std::span<const FxParameterSpec> parameters)
    : VoicedDrive(parameters, RepeatedValues::Ignore), m_model(model),
      m_knob(DriveTables::Brisolt::fuzzVol()), m_tone(model.shelf)
{
}

void BrisoltFuzz::prepareRate()
{
    m_shaper.prepare();
    m_inputHighPass.design(m_model.highPassHz);
    m_outputLowPass.design(m_model.lowPassHz);
    m_outputHighPass.design(60.0f);
    m_knob.prepare();
}

void BrisoltFuzz::applyParameter(int index, float value)
{
    // The model's stage decides which control takes parameter 0; the other stays untouched. The
    // last-index test precedes the tone branch, so index 1 of two is volume.
    if (index == 0 && m_model.stage == Stage::Knob)
        m_knob.setKnob(value);
    else if (index == 0)
        m_drive.setKnob(3, value);
    else if (index == getNumParameters() - 1)
        m_volume.setKnob(3, value);
    else
        m_tone.setKnob(value);
}
