/*
 * Stores a biased rational curve's parameters and derives the offset that process() subtracts.
 */
#include "fx/drive/PedalStages.h"

namespace PedalStages
{
void BiasedRational::set(float inputGain, float biasValue, float low, float high, float n0, float n1,
                         float d1, float d2) noexcept
{
    pre = inputGain;
    bias = biasValue;
    lo = low;
    hi = high;
    a0 = n0;
    a1 = n1;
    b1 = d1;
    b2 = d2;
    // Comes last because raw() reads the fields set above.
    offset = raw(0.0f);
}
} // namespace PedalStages
