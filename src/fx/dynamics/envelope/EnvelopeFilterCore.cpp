#include "fx/dynamics/envelope/EnvelopeFilterCore.h"

#include "dsp/LibCommon.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kAttackSeconds = 0.0159f;
constexpr float kReleaseSeconds = 0.1224f;
constexpr double kPeakA = 7.94328213; // 10^0.9: +36 dB

float coefficientFor(float seconds) noexcept
{
    const float samples = LibCommon::sampleRate * seconds;
    return static_cast<float>(1.0 - std::exp(-1.0 / static_cast<double>(samples)));
}

} // namespace

EnvelopeFilterCore::Type EnvelopeFilterCore::typeOf(float t) noexcept
{
    const double v = t;
    if (v < 0.35)
        return Type::LowPass;
    if (v < 0.45)
        return Type::Peak;
    return v < 0.65 ? Type::HighPass : Type::Mix;
}

void EnvelopeFilterCore::setRate() noexcept
{
    attack = coefficientFor(kAttackSeconds);
    release = coefficientFor(kReleaseSeconds);
}

void EnvelopeFilterCore::clear() noexcept
{
    e = 0.0f;
    z1 = z2 = 0.0;
}

void EnvelopeFilterCore::flush() noexcept
{
    constexpr double kTiny = 1e-30;
    if (std::fabs(e) < kTiny)
        e = 0.0f;
    if (std::fabs(z1) < kTiny)
        z1 = 0.0;
    if (std::fabs(z2) < kTiny)
        z2 = 0.0;
}

float EnvelopeFilterCore::sweep() const noexcept
{
    const float span = hi - lo;
    return std::clamp(rising ? lo + e * span : hi - e * span, lo, hi);
}

EnvelopeFilterCore::Coeffs EnvelopeFilterCore::design(double sinW, double cosW) const noexcept
{
    if (type == Type::LowPass || type == Type::HighPass)
    {
        const double alpha = sinW / (2.0 * q);
        const double a0 = 1.0 + alpha;
        const double a1 = -2.0 * cosW / a0, a2 = (1.0 - alpha) / a0;
        if (type == Type::LowPass)
        {
            const double b = (1.0 - cosW) / 2.0 / a0;
            return {float(b), float((1.0 - cosW) / a0), float(b), float(a1), float(a2)};
        }
        const double b = (1.0 + cosW) / 2.0 / a0;
        return {float(b), float(-(1.0 + cosW) / a0), float(b), float(a1), float(a2)};
    }
    const double alpha = sinW / q;
    const double a0 = 1.0 + alpha / kPeakA;
    const double s = peakScale;
    return {float((1.0 + alpha * kPeakA) * s / a0), float(-2.0 * cosW * s / a0),
            float((1.0 - alpha * kPeakA) * s / a0), float(-2.0 * cosW / a0),
            float((1.0 - alpha / kPeakA) / a0)};
}

float EnvelopeFilterCore::tick(float detector, float x) noexcept
{
    const float level = std::fabs(detector) * gain;
    e = e - e * release;
    if (level > e)
        e = e + (level - e) * attack;
    f = sweep();
    const float w = f * (LibCommon::pi + LibCommon::pi) / LibCommon::sampleRate;
    const Coeffs c = design(std::sin(static_cast<double>(w)), std::cos(static_cast<double>(w)));
    const double y = static_cast<double>(c.b0 * x) + z1;
    z1 = z2 + static_cast<double>(c.b1 * x) - c.a1 * y;
    z2 = static_cast<double>(c.b2 * x) - c.a2 * y;
    if (type == Type::Mix)
        return static_cast<float>(0.5 * x + 0.5 * y);
    return static_cast<float>(y);
}
