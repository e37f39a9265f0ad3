/*
 * Seeds the wow generator and scales its draws to the offset range.
 */
#include "fx/time/delay/WowOffset.h"

void WowOffset::seed(uint32_t seed) noexcept
{
    m_seed = seed;
    m_random.seed(seed);
    m_iUntilDraw = 0;
}

float WowOffset::draw() noexcept
{
    // minstd_rand starts at 1, hence the subtraction; the added 1.0 keeps r below 1.
    const double r = static_cast<double>(m_random() - std::minstd_rand::min()) /
                     (static_cast<double>(std::minstd_rand::max() - std::minstd_rand::min()) + 1.0);
    return static_cast<float>(m_fLow + (m_fHigh - m_fLow) * r);
}
