/*
 * Turns pedal knob positions into the coefficients and decibel threshold of the shared compressor
 * stage. The time coefficients belong to the current sample rate, so derived effects set them
 * again when it changes.
 */
#include "fx/dynamics/comp/DecibelPedal.h"

#include "dsp/Taper.h"

namespace
{
constexpr float kReleaseSeconds = 0.25f;
} // namespace

DecibelPedal::DecibelPedal(float ratio)
{
    m_stage.ratio = ratio;
}

void DecibelPedal::setRelease() noexcept
{
    m_stage.releaseCoeff = CompressorLaw::timeCoeff(kReleaseSeconds);
}

void DecibelPedal::setAttackKnob(float x) noexcept
{
    m_stage.attackCoeff = CompressorLaw::timeCoeff(CompressorLaw::pedalAttackTime(x));
}

void DecibelPedal::setThresholdKnob(float x, float spanDb) noexcept
{
    m_stage.setThreshold(spanDb * audioTaper(x) - spanDb);
}
