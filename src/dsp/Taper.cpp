/*
 * Turns a knob position into a gain through a quartic without a constant term, so knob 0 is
 * silence, and slides the applied gain towards it sample by sample. The type is read when setKnob
 * runs, so a changed type has no effect until the next setKnob.
 */
#include "dsp/Taper.h"

namespace
{
// c1 k + c2 k^2 summed first, then c3 k^3, then c4 k^4, in the precision of T.
template <typename T> T quartic(T k, T c1, T c2, T c3, T c4) noexcept
{
    return c1 * k + c2 * (k * k) + c3 * (k * k * k) + c4 * (k * k * k * k);
}
} // namespace

float audioTaper(float k) noexcept
{
    return quartic(k, 0.37623838f, 0.31467932f, 0.16335705f, 0.1445363f);
}

void Taper::setKnob(float k) noexcept
{
    // These three laws are summed in double and rounded once, while the audio taper stays in float
    // throughout.
    const double kd = k;
    switch (type)
    {
    case 1:
        target = static_cast<float>(
            quartic(kd, 0.104723672082216, 0.015714188195984, -0.250596548961738, 1.10445688471751));
        break;
    case 4:
        target = static_cast<float>(
            quartic(kd, 4.21980554357958, -7.55416888963009, 6.50488331731685, -2.17069664375595));
        break;
    case 5:
        target = static_cast<float>(
            quartic(kd, 2.11527060954362, -1.83435992861297, 0.941062816522106, -0.221074510317038));
        break;
    default:
        target = audioTaper(k);
        break;
    }
}

void Taper::process(const float* in, float* out, unsigned n) noexcept
{
    Glide s = glideStep();
    for (unsigned i = 0; i < n; ++i)
        out[i] = s.tick(in[i]);
    keepGlide(s);
}
