#include "fx/drive/BrisoltFuzz.h"

#include "fx/drive/DriveKnobTables.h"
#include "fx/drive/FuzzClipper.h"

BrisoltFuzz::BrisoltFuzz(const Model& model, std::span<const FxParameterSpec> parameters)
    : DriveFx(parameters, RepeatedValues::Ignore), m_model(model), m_knob(DriveTables::Brisolt::fuzzVol()),
      m_tone(model.shelf)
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
    if (index == 0 && m_model.stage == Stage::Knob)
        m_knob.setKnob(value);
    else if (index == 0)
        m_drive.setKnob(3, value);
    else if (index == getNumParameters() - 1)
        m_volume.setKnob(3, value);
    else
        m_tone.setKnob(value);
}

void BrisoltFuzz::render(const float* in, float* out, unsigned n) noexcept
{
    DriveStages::Admit admit;
    if (m_model.stage == Stage::Knob)
        DriveStages::run(in, out, n, admit, m_inputHighPass, m_knob.beginBlock());
    else
        DriveStages::run(in, out, n, admit, m_inputHighPass, m_drive);
    m_shaper.process(out, n, [](float* x, unsigned count) { FuzzClipper::process(x, count); });
    finish(out, n);
}

void BrisoltFuzz::finish(float* x, unsigned n) noexcept
{
    DriveStages::Scale trim{kTrim};
    if (m_model.tone == Tone::BeforeVolume)
        DriveStages::run(x, x, n, m_outputHighPass, m_outputLowPass, m_tone.stage(), m_volume, trim);
    else if (m_model.tone == Tone::AfterVolume)
        DriveStages::run(x, x, n, m_outputHighPass, m_outputLowPass, m_volume, m_tone.stage(), trim);
    else
        DriveStages::run(x, x, n, m_outputHighPass, m_outputLowPass, m_volume, trim);
}
