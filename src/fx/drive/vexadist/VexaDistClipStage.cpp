/*
 * Keeps the gain and bias targets of a clipping stage and glides toward them once per block. Each
 * change of clipper, gain, bias or rate clears m_atRest, so that the next beginBlock() sets the
 * clipper up again.
 */
#include "fx/drive/vexadist/VexaDistClipStage.h"

#include "fx/drive/vexadist/VexaDistControls.h"

#include <bit>
#include <cstdint>

VexaDistClipStage::VexaDistClipStage(std::span<const FxParameterSpec> parameters,
                                     VexaDistClipper::Stage stage)
    : DriveFx(parameters, RepeatedValues::Apply), m_clipper(stage)
{
    m_biasSmoother.setSmoothCoeff(0.1f);
    m_biasSmoother.setSmoothState(0.1f);
    // Starting from 0, the pre-gain goes 0.5, 0.75 and so on toward a target of 1.
    m_gainSmoother.setSmoothCoeff(0.5f);
    m_gainSmoother.setSmoothState(0.0f);
}

void VexaDistClipStage::prepareClipping()
{
    m_input.prepare();
    m_shaper.prepare();
    // Takes the shaper's polyphase, so the shaper is prepared first.
    m_pairs.prepare(m_shaper.polyphase());
    m_clipper.prepare();
    FiltOnePole blocker;
    blocker.DCBlockSetFc(30.0f);
    // Only the coefficient is copied; both blockers keep their histories.
    m_dc1.R = blocker.getR();
    m_dc2.R = blocker.getR();
    m_atRest = false;
}

void VexaDistClipStage::selectClipper(float code) noexcept
{
    // Selected first, because updateGains() reads the new clipper's offsets.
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
    m_atRest = false;
}

void VexaDistClipStage::beginBlock() noexcept
{
    // At rest, the glides and the clipper's set-up would give again what they gave last block.
    if (m_atRest)
        return;
    const auto bits = [](float v) noexcept { return std::bit_cast<std::uint32_t>(v); };
    const float lastBias = m_biasSmoother.getState(), lastGain = m_gainSmoother.getState();
    const float b = m_biasSmoother.processSmooth(m_biasTarget);
    const float g = m_gainSmoother.processSmooth(m_preGainTarget);
    m_clipper.beginBlock(g, m_postGain, b);
    // A glide whose step no longer changes a bit counts as finished, even just short of its
    // target.
    m_atRest = bits(b) == bits(lastBias) && bits(g) == bits(lastGain) && m_clipper.atRest();
}
