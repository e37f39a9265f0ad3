#include "fx/drive/vexadist/VexaDistClipStage.h"

#include "fx/drive/vexadist/VexaDistControls.h"

VexaDistClipStage::VexaDistClipStage(std::span<const FxParameterSpec> parameters,
                                     VexaDistClipper::Stage stage)
    : DriveFx(parameters, RepeatedValues::Apply), m_clipper(stage)
{
    m_biasSmoother.setSmoothCoeff(0.1f);
    m_biasSmoother.setSmoothState(0.1f);
    m_gainSmoother.setSmoothCoeff(0.5f);
    m_gainSmoother.setSmoothState(0.0f);
}

void VexaDistClipStage::prepareClipping()
{
    m_input.prepare();
    m_shaper.prepare();
    m_clipper.prepare();
    FiltOnePole blocker;
    blocker.DCBlockSetFc(30.0f);
    m_dc1.R = blocker.getR();
    m_dc2.R = blocker.getR();
}

void VexaDistClipStage::selectClipper(float code) noexcept
{
    m_clipper.select(code);
    updateGains();
}

void VexaDistClipStage::setGainDb(float db) noexcept
{
    m_gainDb = db;
    updateGains();
}

void VexaDistClipStage::updateGains() noexcept
{
    m_preGainTarget = VexaDist::dbToGain(m_clipper.preOffsetDb() + m_gainDb);
    m_postGain = VexaDist::dbToGain(m_clipper.postOffsetDb());
}

void VexaDistClipStage::beginBlock() noexcept
{
    const float b = m_biasSmoother.processSmooth(m_biasTarget);
    const float g = m_gainSmoother.processSmooth(m_preGainTarget);
    m_clipper.beginBlock(g, m_postGain, b);
}
