/*
 * Turns a Model row into filter designs, drive and output gain. The constructor stores the row and
 * sets the curve, prepareRate() designs the filters with fixed frequencies, and applyParameter()
 * sends each knob to one stage through the role table. The shelves and the tone low-pass are
 * designed in applyParameter() alone, so a new sample rate needs the parameters applied again.
 */
#include "fx/drive/BoosterPedal.h"

#include <cmath>
#include <span>

BoosterPedal::BoosterPedal(const Model& model)
    : DriveFx(std::span(model.parameters, static_cast<size_t>(model.count)), RepeatedValues::Apply),
      m_model(model), m_fLowPassHz(model.lowPassHz)
{
    m_curve.set(model.curveGain, 0.2f, -0.60028f, 1.0f, 0.49206388f, -2.206259f, -0.6478665f, 1.3620616f);
}

void BoosterPedal::prepareRate()
{
    m_firstDc.R = 0.997f;
    m_secondDc.R = 0.997f;
    // At 0 chain() leaves this filter out, so it needs no design.
    if (m_model.inputHighPassHz > 0.0f)
        m_highPass.design(m_model.inputHighPassHz);
    if (m_model.lowPassHz > 0.0f)
        m_lowPass.design(m_model.lowPassHz);
    PedalStages::design(m_midBoost, [](FiltBiQuad& f) { f.setPK(5.0f, 400.0f, 0.7f); });
    // Both boosts are designed for each model, but run only where its voice() names them.
    PedalStages::design(m_lowBoost, [](FiltBiQuad& f) { f.setLS(5.0f, 200.0f, 0.7f); });
}

void BoosterPedal::applyParameter(int index, float value)
{
    // 0 gives -12 dB, 0.5 gives 0 dB and 1 gives +12 dB.
    const float db = 24.0f * value - 12.0f;
    switch (m_model.roles[index])
    {
    case Role::Drive:
        m_drive.setKnob(3, value);
        break;
    case Role::ScaledDrive:
        m_drive.setKnob(3, static_cast<float>(0.9 * static_cast<double>(value)));
        break;
    case Role::Volume:
        // Recomputed in double instead of using db, which is already rounded to single; 0.7 gives
        // 4.8 dB, a gain of about 1.738.
        m_gain.gain = static_cast<float>(std::pow(10.0, (24.0 * value - 12.0) / 20.0));
        break;
    case Role::SingleVolume:
        m_gain.gain = std::pow(10.0f, db / 20.0f);
        break;
    case Role::Treble:
        PedalStages::design(m_treble, [db](FiltBiQuad& f) { f.setHS(db, 3000.0f, 4.0f); });
        break;
    case Role::Bass:
        PedalStages::design(m_bass, [db](FiltBiQuad& f) { f.setLS(db, 100.0f, 4.0f); });
        break;
    case Role::Voice:
        m_fVoice = value;
        break;
    case Role::Tone:
        // A knob at 0.4 gives 4900 Hz.
        m_fLowPassHz = 1500.0f + 8500.0f * value;
        m_lowPass.design(m_fLowPassHz);
        break;
    }
}
