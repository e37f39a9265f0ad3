/*
 * Turns pairs of control values into a tube stage's bias figures and keeps them for the owner to
 * read. Several setters write the same DC offset, so the last call decides it; setFixedDC and
 * setBias also switch the follow flag, while setBiasDC leaves it alone.
 */
#include "dsp/AmpBias.h"

#include <cmath>

namespace
{
// 2x/y (+ offset) into `value`, unless y is 0.
void setRatio(float& value, float x, float y, float offset) noexcept
{
    // With x = 3, y = 4 and offset 1 the value becomes 2.5.
    if (y != 0.0f)
        value = 2.0f * x / y + offset;
}

float smoothingCoefficient(double seconds) noexcept
{
    // 1 ms at 48000 Hz gives 1 - exp(-1/48), about 0.0206. The rate is read at the call, so a
    // later rate change needs a new setBias.
    return static_cast<float>(1.0 - std::exp(-1.0 / (seconds * LibCommon::sampleRate)));
}
} // namespace

AmpBias::AmpBias()
{
    dcBlocker.DCBlockSet(0.995f);
}

void AmpBias::clear() noexcept
{
    // Settings and the DC blocker are left as they are.
    state[0] = state[1] = 0.0f;
}

void AmpBias::setBiasDC(float x, float y) noexcept
{
    setRatio(dcOffset, x, y, 1.0f);
}

void AmpBias::setFixedDC(float x, float y) noexcept
{
    setRatio(dcOffset, x, y, 1.0f);
    biasFollows = 0;
}

void AmpBias::setScale(float x, float y) noexcept
{
    setRatio(scale, x, y, 0.0f);
}

void AmpBias::setDCFilter(float pole) noexcept
{
    dcBlocker.DCBlockSet(pole);
}

void AmpBias::setBias(float a0, float a1, float b, float d, float c) noexcept
{
    stage[0] = a0;
    stage[1] = a1;
    setRatio(secondOffset, b, c, 0.0f);
    setRatio(dcOffset, d, c, 1.0f);
    biasFollows = 1;
    smoothing[0] = smoothingCoefficient(0.001);
    smoothing[1] = smoothingCoefficient(0.0025);
}
