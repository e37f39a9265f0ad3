/*
 * Adds a float block path beside the inherited double per-sample path; setCoeffs feeds both, and
 * each keeps its own history.
 */
#include "fx/time/reverb/spring/sprAllPassKelto.h"

void sprAllPassKelto::clear() noexcept
{
    sprAllPass::clear();
    block = BiquadStep{};
    // Matches the gain that the base class has after its own clear().
    block.b0 = 3.0f;
}

void sprAllPassKelto::setCoeffs(double nb0, double nb1, double nb2, double na1, double na2) noexcept
{
    sprAllPass::setCoeffs(nb0, nb1, nb2, na1, na2);
    block.b0 = static_cast<float>(nb0);
    block.b1 = static_cast<float>(nb1);
    block.b2 = static_cast<float>(nb2);
    block.a1 = static_cast<float>(na1);
    block.a2 = static_cast<float>(na2);
}

void sprAllPassKelto::process(const float* src, float* dst, int count) noexcept
{
    if (count != lastCount)
    {
        block.clearHistory();
        lastCount = count;
    }
    // The recursion runs on a local copy, which must be stored back for the next call to continue
    // from it.
    BiquadStep s = block;
    for (int i = 0; i < count; ++i)
        dst[i] = s.tick(src[i]);
    block = s;
}

void sprAllPassKelto::clearHistory() noexcept
{
    x0 = x1 = x2 = y0 = y1 = y2 = 0.0;
    block.clearHistory();
}
