/*
 * Glides centre and Q towards targets set by the pedal, redesigns a peaking filter as they move,
 * and runs the block through it. applyParameter() leaves the audible values alone; processBlock()
 * moves them, then changes to a loop with fixed coefficients once a step has no effect.
 */
#include "fx/dynamics/wah/WahPedal.h"

#include <cmath>
#include <numbers>

namespace
{
constexpr FxParameterSpec kPedal[1] = {{0.3f, 0.0f, 1.0f}};
constexpr float kPeakA = 4.4668359f; // 10^(26/40)
constexpr double kGlide = 0.01;
} // namespace

WahPedal::WahPedal(RepeatedValues repeats)
{
    defineParameters(kPedal, repeats);
    reapplyParameters();
}

void WahPedal::applyParameter(int, float value) noexcept
{
    // The default 0.3 gives 880 Hz and a Q of 1.912.
    m_targetCentre = 1600.0f * value + 400.0f;
    m_targetQ = static_cast<float>(2.2 - 0.96 * static_cast<double>(value));
    m_settled = false;
}

// The design is a function of the glided centre and Q alone: once the glide has settled it is
// kept rather than recomputed every sample.
void WahPedal::design(float radiansPerHz) noexcept
{
    const float w0 = m_centre * radiansPerHz;
    const auto alpha = static_cast<float>(std::sin(static_cast<double>(w0)) / (2.0 * m_q));
    // Alpha is multiplied by kPeakA above and divided by it below, so the gain at the centre is
    // kPeakA squared, about 19.95.
    const float a0 = 1.0f + alpha / kPeakA;
    m_peak = {(1.0f + alpha * kPeakA) / a0, -2.0f * std::cos(w0) / a0, (1.0f - alpha * kPeakA) / a0,
              (1.0f - alpha / kPeakA) / a0};
    m_designedCentre = m_centre;
    m_designedQ = m_q;
}

void WahPedal::processBlock(const IFxCommon::ProcessParam& p) noexcept
{
    const float* in = p.in[0];
    float* out = p.out[0];
    const float radiansPerHz = 2.0f * std::numbers::pi_v<float> / LibCommon::sampleRate;
    // Starts at 0, so the first block designs the filter; a new sample rate does so even when the
    // glide has settled.
    if (radiansPerHz != m_designedRadiansPerHz)
    {
        m_designedRadiansPerHz = radiansPerHz;
        design(radiansPerHz);
    }
    int i = 0;
    for (; i < p.iFrames && !m_settled; ++i)
    {
        const float centre = static_cast<float>(m_centre + (m_targetCentre - m_centre) * kGlide);
        // Rounding to float ends the glide: near 880 Hz a step vanishes about 0.003 Hz from the
        // target.
        const float q = static_cast<float>(m_q + (m_targetQ - m_q) * kGlide);
        // A glide step that changes nothing changes nothing until the pedal moves.
        m_settled = centre == m_centre && q == m_q;
        m_centre = centre;
        m_q = q;
        if (m_centre != m_designedCentre || m_q != m_designedQ)
            design(radiansPerHz);
        // The second b1 stands in for a1, which has the same value in this design.
        out[i] = m_filter.tick(in[i], m_peak.b0, m_peak.b1, m_peak.b2, m_peak.b1, m_peak.a2);
    }
    for (; i < p.iFrames; ++i)
        out[i] = m_filter.tick(in[i], m_peak.b0, m_peak.b1, m_peak.b2, m_peak.b1, m_peak.a2);
    m_filter.flush();
    m_guard.finish(out, p.iFrames);
}

void WahPedal::reset()
{
    if (m_guard.takePoisoned())
        m_filter.clear();
}
