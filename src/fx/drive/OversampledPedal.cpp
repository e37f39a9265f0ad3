/*
 * Turns a pedal's Model row into working stages. The constructor picks the tone table and sets the
 * curve from the row, prepareRate() designs the filters the row asks for and then lets the pedal
 * add its own, and applyParameter() routes a knob value to the drive, level or tone stage, or else
 * to the pedal's applyKnob().
 */
#include "fx/drive/OversampledPedal.h"

#include "dsp/FiltOnePole.h"
#include "fx/drive/DriveKnobTables.h"
#include "fx/drive/PedalKnobTables.h"

#include <cmath>
#include <span>

namespace
{
// R's denominator, shared by every curve of the family.
constexpr float kB0 = 0.0011872788f;
constexpr float kB1 = 0.2602066f;
constexpr float kB2 = -0.0825595f;

const KnobTableSet& toneSet(OversampledPedal::Tone tone)
{
    // A pedal without a tone knob keeps set A unused.
    return tone == OversampledPedal::Tone::SetB ? DriveTables::TS9::toneKnobTS9()
                                                : DriveTables::Oversampled::toneKnobTS9();
}
} // namespace

OversampledPedal::OversampledPedal(const Model& model)
    : DriveFx(std::span(model.parameters, static_cast<size_t>(model.count)),
              model.ignoresRepeats ? RepeatedValues::Ignore : RepeatedValues::Apply),
      m_tone(toneSet(model.tone)), m_model(model), m_shaper(model.fir), m_curve(model.curveGain)
{
    m_curve.setRational(model.curveGain, model.curvePost, model.a1, model.a2, kB0, kB1, kB2);
}

void OversampledPedal::prepareRate()
{
    m_shaper.prepare();
    if (m_model.highPassHz > 0.0f)
        m_highPass.design(m_model.highPassHz);
    if (m_model.lowPassHz > 0.0f)
        m_lowPass.design(m_model.lowPassHz);
    if (m_model.dcPoleAt50Hz)
    {
        // This filter only serves to work out the pole; the DC blocker that runs is m_dcBlock.
        FiltOnePole f;
        f.DCBlockSetFc(50.0f);
        m_dcBlock.R = f.getR();
    }
    else
        m_dcBlock.R = 0.997f;
    m_tone.prepare();
    prepareFilters();
}

void OversampledPedal::applyParameter(int index, float value)
{
    // Without a tone knob toneIndex is -1, which matches no index from 0 up, so the remaining
    // knobs reach applyKnob().
    if (index == m_model.driveIndex)
        m_drive.setKnob(m_model.driveType, value);
    else if (index == m_model.levelIndex)
        m_level.setKnob(3, value);
    else if (index == m_model.toneIndex)
        m_tone.setKnob(value);
    else
        applyKnob(index, value);
}
